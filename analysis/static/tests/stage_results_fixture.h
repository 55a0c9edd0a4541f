// A small hand-made model for the tests of the stage outputs, with its result tables.
//
// Nodes (Z, Y): 1 (0, 0), 2 (20, 0), 3 (40, 1), 4 (60, 0), node 4 an end of no element.
// Elements: 1 from node 1 to 2, straight, plan angles 0.1 and 0.2; 2 from node 2 to 3, plan radius
// 50 m, plan angles 0.3 and 0.7. One material (E = 3.45E7 kN/m2), one girder section type with
// Y0 = 1.2, Y10 = 1.5, Ms = 0.25.
// Support types: 1 with ex = 0.5, 2 with ex = 0. Supports (node, IASM, IRMV, type), NSTAGE = 2:
//   1 (1, 1, 99, 1)  2 (3, 1, 99, 2)  3 (2, 1, 2, 1) removed in stage 2
//   4 (2, 3, 99, 1) never installed   5 (4, 2, 99, 2) at the lone node
// so the supports present in the operation stage are 1, 2 and 5.
// Check points: element 1 end J, element 2 end I, element 2 end J, one group.
// Result tables: A(e, end, c) = 100 e + 10 end + c + 1, B = 0.5, C(e, end, c) = 0.25 (c + 1)
// (c the 0-based component).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdio.h>
#include <string>
#include <vector>

#include "analysis/model/fem_tables.h"
#include "analysis/runtime/tests/files_test_util.h"
#include "analysis/static/stage_results.h"

namespace varl::staged::test {

namespace fs = std::filesystem;

inline model::BridgeModel small_model() {
    model::BridgeModel m;
    auto& c = m.header.counts;
    c.nelem = 2;
    c.npoin = 4;
    c.nsupp = 5;
    c.nsupt = 2;
    c.nmate = 1;
    c.nsect = 1;
    c.npchk = 3;
    c.ngroup = 1;
    c.npdis = 2;
    c.nstage = 2;
    m.materials = {model::Material{3.45e7f, 0.2f, 1e-5f, 26.0f, 1.4375e7f, 50}};
    m.elements.end_nodes = {{1, 2}, {2, 3}};
    m.elements.materials = {1, 1};
    m.elements.radii = {1.0e20f, 50.0f};
    m.elements.install_times = {0, 0};
    m.nodes.displacement_nodes = {2, 3};
    m.nodes.group_last_sections = {3};
    m.nodes.check_sections = {{1, 1}, {2, 0}, {2, 1}};
    m.group_counts = {0, 3};
    m.sections.end_sections = {{1, 1}, {1, 1}};
    m.sections.nsect_girder = 1;
    m.sections.ncell = 1;
    m.sections.node_zy = {{0, 0}, {20, 0}, {40, 1}, {60, 0}};
    m.sections.yr = {0.7f, 0.8f, 0.9f, 1.0f};
    m.nsgeo = 1;
    m.nsect_data = 1;
    m.nsect = 1;
    model::SectionData s;
    s.has_geometry = true;
    s.property.y0 = 1.2f;
    s.property.y10 = 1.5f;
    s.property.ms = 0.25f;
    m.section_data = {s};
    files::ModelSupportType t1, t2;
    t1.ex = 0.5f;
    t2.ex = 0.0f;
    m.supports.types = {t1, t2};
    m.supports.supports = {{1, 1, 99, 1}, {3, 1, 99, 2}, {2, 1, 2, 1}, {2, 3, 99, 1}, {4, 2, 99, 2}};
    m.tendons.nstlg = 1;
    m.largest_stage_loads = 7;
    m.service.itemp = 1;
    m.service.iwind = 1;
    m.service.idispt = 1;
    m.service.dt1 = 0.0f;
    m.service.dt2 = 5.0f;
    m.service.dt = -10.0f;
    m.service.settlements = {{3, 0.001f, -0.02f, 0.0f}};
    return m;
}

inline model::PlanGeometry small_plan() {
    model::PlanGeometry p;
    p.theta = {{0.1f, 0.2f}, {0.3f, 0.7f}};
    return p;
}

inline void fill_forces(ResultTables& t) {
    for (std::size_t e = 0; e < t.forces.size(); ++e) {
        for (int end = 0; end < 2; ++end) {
            for (int c = 0; c < 10; ++c) {
                t.forces[e][static_cast<std::size_t>(10 * end + c)] = static_cast<float>(100 * (e + 1) + 10 * end + c + 1);
                t.forces_case1[e][static_cast<std::size_t>(10 * end + c)] = 0.5f;
                if (c < 9) t.prestress_forces[e][static_cast<std::size_t>(9 * end + c)] = 0.25f * static_cast<float>(c + 1);
            }
        }
    }
}

// A folder of its own, removed with the object (dir / "name" is a path in it), and the
// environment's settings, as the other tests have them.
using varl::testing::command_output;
using varl::testing::env_or;
using varl::testing::TempDir;

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

inline std::vector<std::string> file_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return lines_of(s.str());
}

// The decoder's "<name> = <values>" lines; "status" holds its exit status.
using Decoded = std::map<std::string, std::vector<double>>;
inline Decoded decode(const std::string& args) {
    const std::string py = env_or("VARL_PYTHON", "/usr/bin/python3");
    const std::string script = varl::testing::source_file("analysis/files/tests/stage_files_oracle.py");
    int status = 0;
    const std::string out = command_output("'" + py + "' '" + script + "' " + args + " 2>&1", &status);
    Decoded d;
    d["status"] = {static_cast<double>(status)};
    for (const std::string& l : lines_of(out)) {
        const auto eq = l.find(" = ");
        if (eq == std::string::npos) {
            d["message"].push_back(0);
            d["message text " + l] = {};
            continue;
        }
        std::istringstream v(l.substr(eq + 3));
        std::vector<double> values;
        double x;
        while (v >> x) values.push_back(x);
        d[l.substr(0, eq)] = values;
    }
    return d;
}

}  // namespace varl::staged::test
