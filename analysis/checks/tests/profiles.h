// Width profiles of the tests, as node lines of the kind the input check writes (full width at a
// depth below the top edge; two lines at the depth of a horizontal edge).
#pragma once

#include <vector>

#include "analysis/mechanics/node_lines.h"

namespace varl::checks::fixtures {

using mechanics::NodeLine;

// 2.0 x 1.0 rectangle.
inline std::vector<NodeLine> rectangle(float b = 2.0f, float h = 1.0f) { return {{b, 0}, {b, h}}; }

// T-beam: flange 2.0 wide and 0.15 thick, haunches from 0.6 under the flange to the 0.2 web at
// 0.25, web down to 1.1, a bottom bulb widening to 0.5 at 1.25, bottom at 1.5.
inline std::vector<NodeLine> t_beam() {
    return {{2.0f, 0}, {2.0f, 0.15f}, {0.6f, 0.15f}, {0.2f, 0.25f}, {0.2f, 1.1f}, {0.5f, 1.25f}, {0.5f, 1.5f}};
}

// One-cell box 2.0 deep: a 12 m deck with cantilevers 0.2 thick at the tip thickening to the webs'
// outer faces (7 m apart) at 0.5; the cell's roof at 0.25 with 0.6 x 0.2 fillets (cell 3.8 wide at
// the roof, 5.0 between the webs), its floor at 1.75 with 0.5 x 0.2 fillets (4.0 wide).
inline std::vector<NodeLine> box() {
    const float outer025 = 12.0f - 5.0f * 0.05f / 0.3f, outer045 = 12.0f - 5.0f * 0.25f / 0.3f;
    return {{12.0f, 0},        {12.0f, 0.2f},           {outer025, 0.25f}, {outer025 - 3.8f, 0.25f},
            {outer045 - 5.0f, 0.45f}, {2.0f, 0.5f},     {2.0f, 1.55f},     {3.0f, 1.75f},
            {7.0f, 1.75f},     {7.0f, 2.0f}};
}

}  // namespace varl::checks::fixtures
