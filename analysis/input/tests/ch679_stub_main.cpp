// A test build of varl-in for chapters 6, 7 and 9: chapter 1, chapters 6, 7 and 9 and the driver
// are the program's own; the other chapters are small stand-ins:
//   chapter 2  reads NMATE lines "E grade" (E in MPa, held in kPa as chapter 2 holds it);
//   chapter 3  reads NELEM lines "i j material DATEI" (straight elements);
//   chapter 4  reads the NPOIN node Z values in one free-format read; no deck nodes;
//   chapter 5  reads nothing; chapter 7 sees one girder type, a 2 x 1 rectangle (A = 2, u = 6).
// The other chapters read nothing.
#include <cstdint>
#include <vector>

#include "analysis/input/chapters_6_9.h"
#include "analysis/input/control.h"
#include "analysis/input/driver.h"
#include "analysis/input/run_state.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model.h"
#include "analysis/shell/shell.h"

namespace {

using namespace varl::input;

void nothing(RunState&, ChapterHandoff&) {}

void materials(RunState& run, ChapterHandoff&) {
    ModelTables& m = run.model;
    m = ModelTables{};
    for (int k = 1; k <= run.control.nmate; ++k) {
        Material mat;
        read_list(run, {&mat.e, &mat.grade});
        mat.e *= 1000.0f;
        m.materials.push_back(mat);
    }
}

void elements(RunState& run, ChapterHandoff&) {
    ModelTables& m = run.model;
    for (int e = 1; e <= run.control.nelem; ++e) {
        std::int32_t i = 0, j = 0, mat = 0;
        float t = 0;
        read_list(run, {&i, &j, &mat, &t});
        m.end_nodes.push_back(i);
        m.end_nodes.push_back(j);
        m.element_material.push_back(mat);
        m.radius.push_back(1.0E10f);
        m.install_time.push_back(t);
    }
}

void nodes(RunState& run, ChapterHandoff&) {
    ModelTables& m = run.model;
    m.z.assign(static_cast<std::size_t>(run.control.npoin), 0.0f);
    m.y.assign(m.z.size(), 0.0f);
    std::vector<varl::ListTarget> targets;
    for (float& z : m.z) targets.push_back(&z);
    read_list(run, targets);
}

void creep(RunState& run, ChapterHandoff&) {
    CreepSectionInput s;
    s.nsect_girder = 1;
    s.box_last = 1;
    s.npt = 7;
    SectionOutline o;
    const float points[7][2] = {{0, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {1, 1}, {0.5f, 1}, {0, 1}};
    for (int k = 0; k < 7; ++k) o.set(k + 1, points[k][0], points[k][1]);
    s.outline = {o};
    s.area = {2.0f};
    read_chapter7_creep(run, s);
}

int run_stubbed() {
    ChapterTable t = base_chapter_table();
    for (int k = 1; k < 12; ++k) t.chapters[k].read = &nothing;
    t.chapters[1].read = &materials;
    t.chapters[2].read = &elements;
    t.chapters[3].read = &nodes;
    t.chapters[5].read = &read_chapter6;
    t.chapters[6].read = &creep;
    t.chapters[8].read = &read_chapter9;
    return run_input_module_with(t);
}

}  // namespace

int main() {
    return varl::run_module(&run_stubbed);
}
