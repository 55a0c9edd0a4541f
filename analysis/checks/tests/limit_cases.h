// What the tests of the stress limits share: a value one float step beyond a limit, a table of
// fibre stresses holding one value, the construction limits' check at and beyond them.
#pragma once

#include <gtest/gtest.h>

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

// The construction limits of an edition at a grade with the data's strengths: the compressive and
// tensile limits as worked by hand, the edges at them passing, one float step beyond failing.
inline void expect_construction_limits(const StressLimitEdition& e, double grade, double fc_data, double ft_data,
                                       float compression, float tension) {
    const ConstructionLimits l = construction_limits(e, grade, fc_data, ft_data);
    EXPECT_EQ(l.compression, compression);
    EXPECT_EQ(l.tension, tension);
    const ConstructionCheck at = check_construction_edges(compression, tension, l);
    EXPECT_EQ(at.top, ' ');
    EXPECT_EQ(at.bottom, ' ');
    const ConstructionCheck out = check_construction_edges(beyond(compression, true), beyond(tension, false), l);
    EXPECT_EQ(out.top, '*');
    EXPECT_EQ(out.bottom, '*');
}

}  // namespace varl::checks::limit_cases
