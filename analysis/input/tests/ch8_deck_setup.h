// Test helper: sets the values chapter 8 takes from the earlier chapters (the stage count and a
// deck line of elements along Z) without including the chapter-1 and model headers next to the
// tendon headers.
#pragma once

#include "analysis/input/run_state.h"

#include <vector>

namespace varl::input::test {

struct DeckElement {
    int i = 0, j = 0;   // end nodes
    float r = 1.0E10f;  // plan radius
};

// NSTAGE, node Z values 1..n and elements whose ends are all deck nodes.
void set_deck_model(RunState& state, int nstage, const std::vector<float>& node_z, const std::vector<DeckElement>& elements);

}  // namespace varl::input::test
