// What the tendon chapter takes from the earlier chapters: the number of stages (chapter 1) and
// the deck line (element end nodes and radii of chapter 3, node Z and deck nodes of chapter 4).
// Kept in a header of its own so that the tendon code can read these values without including
// control.h and model.h next to tendon_geometry.h (they define constants of the same names).
#pragma once

#include <cstdint>
#include <vector>

namespace varl::input {

struct RunState;  // run_state.h

struct TendonModelInputs {
    int nstage = 0;
    std::vector<float> node_z;        // Z of nodes 1..NPOIN
    std::vector<std::int32_t> ipoin;  // i-end node of elements 1..NELEM
    std::vector<std::int32_t> jpoin;  // j-end node
    std::vector<float> radius;        // curvature radius in plan
    std::vector<std::int32_t> deck_nodes;
    int deck_element_count = 0;  // the first elements, whose two ends are deck nodes
};

// A copy of the values as the earlier chapters of this run left them.
TendonModelInputs tendon_model_inputs(RunState& run);

}  // namespace varl::input
