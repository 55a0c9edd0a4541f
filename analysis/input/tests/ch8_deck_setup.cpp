#include "analysis/input/tests/ch8_deck_setup.h"

#include "analysis/input/control.h"
#include "analysis/input/model.h"
#include "analysis/input/run_state.h"

namespace varl::input::test {

void set_deck_model(RunState& state, int nstage, const std::vector<float>& node_z, const std::vector<DeckElement>& elements) {
    ControlData& c = state.control;
    c = ControlData{};
    c.nstage = nstage;
    c.npoin = static_cast<int>(node_z.size());
    c.nelem = static_cast<int>(elements.size());
    ModelTables& m = state.model;
    m = ModelTables{};
    m.z = node_z;
    m.y.assign(node_z.size(), 0.0f);
    for (const DeckElement& e : elements) {
        m.end_nodes.push_back(e.i);
        m.end_nodes.push_back(e.j);
        m.radius.push_back(e.r);
        m.element_material.push_back(1);
    }
    for (int k = 1; k <= c.npoin; ++k) m.deck_nodes.push_back(k);
    m.deck_element_count = c.nelem;
}

}  // namespace varl::input::test
