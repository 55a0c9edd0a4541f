// The tie rule of the chain's rows (ties.h) on states worked by hand.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/mechanics/ties.h"

namespace varl::mechanics {
namespace {

TEST(TieRule, TheFirstMagnitudeBeyondItsLevelDecides) {
    // Rows of Mx, N, Qy, Qx, My, Mz, Md (kN, kN m); N governs (index 1). Levels 0.01 for the
    // forces, 0.1 for the moments.
    const std::array<float, 7> tau = {0.1f, 0.01f, 0.01f, 0.01f, 0.1f, 0.1f, 0.1f};
    struct Case {
        std::string what;
        std::array<float, 7> a, b;
        bool a_worse, b_worse;
    };
    const std::vector<Case> cases = {
        // |Mx| 4648 against 1452: the first component decides, whatever the signs.
        {"Mx by magnitude", {-4648.0f, 570.3f, 91.5f, 10.1f, -819.4f, 48.6f, 23.5f},
         {1451.9f, 570.3f, 91.5f, 10.1f, -143.9f, 48.6f, 81.7f}, true, false},
        // Mx equal within 0.1: Qy decides (the governing N is left out even where it differs).
        {"Mx within its level, Qy next", {100.05f, 1.0f, -30.0f, 0, 0, 0, 0}, {100.0f, 9.0f, 20.0f, 0, 0, 0, 0}, true,
         false},
        // Every magnitude equal: mirror images (Qy, Qx, Mz, Md of the other sign) are no worse.
        {"mirror images", {3070.8f, 0, 217.9f, 13.3f, 39.2f, 704.6f, 528.5f},
         {3070.8f, 0, -217.9f, -13.3f, 39.2f, -704.6f, -528.5f}, false, false},
        // Differences inside the levels only: a tie of every value.
        {"within every level", {10.0f, 5.0f, 2.0f, 0, 0, 0, 0}, {10.09f, 5.0f, 2.009f, 0, 0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(worse_accompanying(c.a, c.b, 1, tau), c.a_worse) << c.what;
        EXPECT_EQ(worse_accompanying(c.b, c.a, 1, tau), c.b_worse) << c.what;
    }
}

}  // namespace
}  // namespace varl::mechanics
