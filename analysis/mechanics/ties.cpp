#include "analysis/mechanics/ties.h"

#include <cmath>
#include <cstddef>

namespace varl::mechanics {

bool worse_accompanying(std::span<const float> a, std::span<const float> b, int g, std::span<const float> tau) {
    for (std::size_t k = 0; k < a.size() && k < b.size() && k < tau.size(); ++k) {
        if (static_cast<int>(k) == g) continue;
        const float x = std::fabs(a[k]), y = std::fabs(b[k]);
        if (std::fabs(x - y) > tau[k]) return x > y;
    }
    return false;
}

}  // namespace varl::mechanics
