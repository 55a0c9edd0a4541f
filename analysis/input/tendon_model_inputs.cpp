/*
 * Copies the stage count, node Z, deck nodes and each element's end nodes and plan radius out of
 * the run's control data and model tables into one TendonModelInputs value.
 */
#include "analysis/input/run_state.h"
#include "analysis/input/tendon_model_inputs.h"

#include <algorithm>

#include "analysis/input/control.h"
#include "analysis/input/model.h"

namespace varl::input {

TendonModelInputs tendon_model_inputs(RunState& run) {
    const ControlData& c = run.control;
    const ModelTables& m = run.model;
    TendonModelInputs in;
    in.nstage = c.nstage;
    in.node_z = m.z;
    // Elements are counted as the smaller of the end-node pairs and the radii, so indexing stays
    // in range: 10 end nodes and 4 radii give 4 elements.
    const std::size_t nelem = std::min(m.end_nodes.size() / 2, m.radius.size());
    in.ipoin.reserve(nelem);
    in.jpoin.reserve(nelem);
    for (std::size_t e = 0; e < nelem; ++e) {
        // end_nodes holds each element's two nodes together: index 2e is its i-end, 2e + 1 its
        // j-end.
        in.ipoin.push_back(m.end_nodes[2 * e]);
        in.jpoin.push_back(m.end_nodes[2 * e + 1]);
    }
    in.radius.assign(m.radius.begin(), m.radius.begin() + static_cast<std::ptrdiff_t>(nelem));
    in.deck_nodes = m.deck_nodes;
    in.deck_element_count = m.deck_element_count;
    return in;
}

}  // namespace varl::input
