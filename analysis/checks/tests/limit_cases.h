// What the tests of the stress limits share: a value one float step beyond a limit, and a table of
// fibre stresses holding one value.
#pragma once

#include <cmath>
#include <limits>

#include "analysis/checks/stress_checks.h"

namespace varl::checks::limit_cases {

// One float step beyond `limit`, away from the allowed side (`upper`: the limit bounds from above).
inline float beyond(float limit, bool upper) {
    return std::nextafter(limit, upper ? std::numeric_limits<float>::infinity()
                                       : -std::numeric_limits<float>::infinity());
}

inline FibreStresses filled(float v) {
    FibreStresses s;
    for (auto& row : s) row.fill(v);
    return s;
}

}  // namespace varl::checks::limit_cases
