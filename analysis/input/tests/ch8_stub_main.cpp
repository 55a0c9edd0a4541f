// A test build of varl-in for the tendon chapter: chapter 1, chapter 8, the trailing sections and
// the driver are the program's own; the other chapters are small stand-ins:
//   chapter 3  reads NELEM lines "i j R" (end nodes and plan radius) with free-format reads;
//   chapter 4  reads the NPOIN node Z values in one free-format read; every node is a deck node
//              and every element a deck element.
// The other chapters read nothing.
#include <cstdint>
#include <vector>

#include "analysis/input/control.h"
#include "analysis/input/driver.h"
#include "analysis/input/run_state.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model.h"
#include "analysis/input/tendon_chapter.h"
#include "analysis/shell/shell.h"

namespace {

using namespace varl::input;

void nothing(RunState&, ChapterHandoff&) {}

void elements(RunState& run, ChapterHandoff&) {
    const ControlData& c = run.control;
    ModelTables& m = run.model;
    m = ModelTables{};
    for (int e = 1; e <= c.nelem; ++e) {
        std::int32_t i = 0, j = 0;
        float r = 0;
        read_list(run, {&i, &j, &r});
        m.end_nodes.push_back(i);
        m.end_nodes.push_back(j);
        m.radius.push_back(r);
        m.element_material.push_back(1);
    }
    m.deck_element_count = c.nelem;
}

void nodes(RunState& run, ChapterHandoff&) {
    const ControlData& c = run.control;
    ModelTables& m = run.model;
    m.z.assign(static_cast<std::size_t>(c.npoin), 0.0f);
    m.y.assign(static_cast<std::size_t>(c.npoin), 0.0f);
    std::vector<varl::ListTarget> targets;
    for (float& z : m.z) targets.push_back(&z);
    read_list(run, targets);
    for (int k = 1; k <= c.npoin; ++k) m.deck_nodes.push_back(k);
}

int run_stubbed() {
    ChapterTable t = base_chapter_table();
    for (int k = 1; k < 12; ++k) t.chapters[k].read = &nothing;
    t.chapters[2].read = &elements;
    t.chapters[3].read = &nodes;
    t.chapters[7].read = &read_chapter8_tendons;
    t.tendon_coordinate_report = &report_tendon_coordinates;
    return run_input_module_with(t);
}

}  // namespace

int main() {
    return varl::run_module(&run_stubbed);
}
