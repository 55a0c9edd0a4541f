// Statics of every node of every shipped model: each template and example runs through varl-in and
// varl-dd, and in every stage report, for every load case, every node balances in one global
// frame under what acts on it:
//   - the end forces of each member that ends there, as the report prints them (N, Qx, My, Qy, Mx,
//     Mz at the end section's centroid, in the member's own axes), carried back to the node over the
//     member's rigid arm (the step of the centroid line, d along y) and its end offset (a bearing's
//     or a joint's ex across the bridge), and turned from the member's axes (its direction cosines
//     from the node coordinates, its plan angle at that end) to the global ones; the member's
//     curvature in plan plays no part: the printed forces are the physical ones;
//   - the reaction of each support at the node, as printed in the axes of the member end the reports
//     take there (turned back by the plan angle of that end);
//   - in the dead-load case (the totals of the stages so far) the loads placed at member ends: the
//     diaphragms' weights (f t11 gamma A of each diaphragm at a deck member's end node, f = 1 at the
//     girder's end nodes and 0.5 elsewhere, for the members new in each stage) and the concentrated
//     element loads of the stages within 1 % of a member's half length from its end.
// The residue of each node's three forces and three moments must be round-off: within 2E-5 of the
// largest force (moment) of the case plus the printed figures' last digits, and in a temperature
// case 2.4E-7 (two steps of a 4-byte real) of the largest restrained force E alpha |dT| A of a
// member (template.003's rigid arms hold 3E6 kN at 20 deg C, kept in the members' 4-byte load
// records: 0.13 kN of it shows at the piers' heads). The two nodes of an
// active master-slave pair with springs balance as one body (the pair's forces are not printed):
// its forces, and its moments where the two nodes stand at one place. Left out: the common node of a
// rigid-frame joint (its links' forces are passed to the pier head's members, not printed at the
// common node); its neighbours are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/fem/element.h"
#include "analysis/fem/end_forces.h"
#include "analysis/fem/transform.h"
#include "analysis/files/model_file.h"
#include "analysis/model/fem_tables.h"
#include "analysis/model/model_reading.h"
#include "analysis/model/plan_geometry.h"
#include "analysis/runtime/files.h"
#include "analysis/static/tests/report_reader.h"
#include "analysis/static/tests/static_fixture.h"

namespace varl::test {
namespace {

// The report's cases of a stage: the lines from each element-force heading to the next one (the
// reaction table of the case lies between them), and whether it is the dead-load case.
struct ReportCase {
    std::string heading;
    bool dead = false;
    ReportTables tables;
};
std::vector<ReportCase> report_cases(const std::vector<std::string>& lines) {
    std::vector<std::size_t> heads;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("单元内力---") != std::string::npos) heads.push_back(i);
    std::vector<ReportCase> out;
    for (std::size_t k = 0; k < heads.size(); ++k) {
        const std::size_t end = k + 1 < heads.size() ? heads[k + 1] : lines.size();
        const std::vector<std::string> part(lines.begin() + static_cast<long>(heads[k]), lines.begin() + static_cast<long>(end));
        ReportCase c;
        c.heading = lines[heads[k]];
        c.dead = c.heading.find("恒载") != std::string::npos;
        c.tables = read_report_tables(part, "");
        out.push_back(c);
    }
    return out;
}

// Member end terms (18, node order, member axes at the member's ends) carried to its nodes and
// turned to the global directions: f E O T, the arm E and the end offsets O of `stage`, the
// rotation T of the member's direction cosines and plan angles; no plan-curvature term.
void to_global(double* f, int e, int stage, const fem::Model& model) {
    const fem::Element& el = model.element(e);
    fem::MemberFrame g = fem::element_geometry(e, model);
    fem::member_end_offsets(0, el.i, el.j, stage, model, g);
    g.plan_curvature = 0;
    fem::add_eccentricity_terms(0, f, 1, g);
    if (g.offset_flag == 1) fem::offset_transform(0, f, 1, g.xi, g.xj);
    fem::transform_element_matrix(1, f, 0, 1, g);
}

// The model as varl-dd reads it from the project's TEMP files.
struct ReadModel {
    explicit ReadModel(const TempProject& p)
        : file(files::read_model_file(p.temp("1-2.001").string())), bridge(read(p)),
          plan(plan_of(bridge)), tables(bridge, plan) {}
    static model::BridgeModel read(const TempProject& p) {
        StreamFile s(p.temp("1-2.001").string(), OpenMode::Existing);
        files::WordSource w(s, "ModelFile");
        s.close();
        return model::read_bridge_model(
            w, {p.temp("in-live.002").string(), p.temp("1-2.003").string(), p.temp("1-2.004").string()});
    }
    static model::PlanGeometry plan_of(const model::BridgeModel& m) {
        std::vector<model::PlanGeometryProblem> problems;
        const std::vector<std::array<int, 4>> joints = model::joint_nodes(m.elements.joints);
        return model::compute_plan_angles(
            {m.sections.node_zy, m.elements.end_nodes, m.elements.radii, m.nodes.deck_nodes, joints}, problems);
    }
    files::ModelFile file;
    model::BridgeModel bridge;
    model::PlanGeometry plan;
    model::FemTables tables;
};

// The loads varl-dd places at the member ends of stage s (global directions, per node, node order):
// the diaphragms' weights of the members new in the stage and the stage's concentrated element
// loads at a member's end.
void add_end_loads(const ReadModel& r, int s, std::map<int, std::array<double, 9>>& loads) {
    const fem::Model& model = r.tables.model();
    const files::ModelStage& st = r.file.stages.stages[static_cast<std::size_t>(s - 1)];
    const std::set<int> deck(model.deck_nodes.begin(), model.deck_nodes.end());
    auto place = [&](int e, double* f) {
        to_global(f, e, s, model);
        const fem::Element& el = model.element(e);
        for (int c = 0; c < 9; ++c) {
            loads[el.i][static_cast<std::size_t>(c)] += f[c];
            loads[el.j][static_cast<std::size_t>(c)] += f[9 + c];
        }
    };
    for (const int e : st.new_elements) {
        const fem::Element& el = model.element(e);
        const double gamma = model.material(el.material, e).gamma;
        if (std::fabs(gamma) < 1.0e-5 || !deck.count(el.i) || !deck.count(el.j)) continue;
        const fem::MemberFrame g = fem::element_geometry(e, model);
        for (const fem::Diaphragm& d : model.diaphragms) {
            const int base = d.node == el.i ? 0 : d.node == el.j ? 9 : -1;
            if (base < 0) continue;
            const fem::SectionType& ds = model.section(model.counts.n_data + d.type, e);
            const bool end = base == 0 ? d.node == model.deck_nodes.front() : d.node == model.deck_nodes.back();
            const double P = (end ? 1.0 : 0.5) * ds.t[10] * gamma * ds.p[0];
            double f[18] = {};
            f[base] = g.c1 * P;
            f[base + 3] = g.c2 * P;
            place(e, f);
        }
    }
    const std::set<int> active(st.active_elements.begin(), st.active_elements.end());
    for (const files::ModelStageLoad& l : st.loads) {
        if (l.ildtp % 2 == 0 || !active.count(l.ielem)) continue;
        const double L = fem::element_geometry(l.ielem, model).L;
        const double xi = l.zpq / (L / 2) - 1;
        if (std::fabs(xi) <= 0.99) continue;
        double f[18] = {};
        f[(xi < 0 ? 0 : 9) + (l.ildtp + 1) / 2 - 1] = l.pq;
        place(l.ielem, f);
    }
}

// The temperature change of a report case heading ("(dt=  20.0)"), 0 when it names none.
double heading_dt(const std::string& heading) {
    const std::size_t at = heading.find("(dt=");
    return at == std::string::npos ? 0.0 : std::stod(heading.substr(at + 4));
}

// The largest restrained axial force E alpha |dT| A of the model's members (kN).
double restrained_force(const ReadModel& r, double dt) {
    const fem::Model& model = r.tables.model();
    double out = 0;
    for (int e = 1; e <= model.nelem(); ++e) {
        const fem::Element& el = model.element(e);
        const model::Material& m = r.bridge.materials[static_cast<std::size_t>(el.material - 1)];
        const double a = std::max(std::fabs(model.section(el.si, e).p[0]), std::fabs(model.section(el.sj, e).p[0]));
        out = std::max(out, static_cast<double>(model.material(el.material, e).E) * m.alpha * std::fabs(dt) * a);
    }
    return out;
}

// The six rigid-body terms of the node order: w, u, theta_y, v, theta_x, theta_z.
constexpr int kForceTerms[3] = {0, 1, 3}, kMomentTerms[3] = {2, 4, 8};

TEST(NodeStatics, EveryNodeOfEveryShippedModelBalancesInEveryStageAndCase) {
    const std::vector<fs::path> data = template_and_example_data_files();
    ASSERT_GE(data.size(), 12u);
    analyse_each(data, [](const fs::path& name, const TempProject& p, const RunResult&) {
        const ReadModel r(p);
        const fem::Model& model = r.tables.model();
        const int nstage = static_cast<int>(r.file.stages.stages.size());
        // Nodes whose forces are not all printed.
        std::set<int> skipped;
        for (const fem::RigidJoint& j : model.joints) skipped.insert(j.common);
        const std::vector<int> order = fem::report_member_order(model);
        std::map<int, std::array<double, 9>> dead_loads;  // the end loads of the stages so far
        double worst = 0;
        int checked = 0;
        for (int s = 1; s <= nstage; ++s) {
            add_end_loads(r, s, dead_loads);
            const files::ModelStage& st = r.file.stages.stages[static_cast<std::size_t>(s - 1)];
            // The node each node balances with: the master of an active pair with springs for its
            // slave (the two at one place), itself otherwise.
            std::map<int, int> body;
            std::set<int> apart;  // bodies whose nodes stand apart: forces only
            for (const fem::NodePair& q : model.pairs) {
                if (!fem::active_in(q.first_stage, q.end_stage, s)) continue;
                if (std::none_of(q.k.begin(), q.k.end(), [](float k) { return k != 0.0f; })) continue;
                const fem::Node& a = model.node(q.master, "master");
                const fem::Node& b = model.node(q.slave, "slave");
                const int at = body.count(q.master) ? body[q.master] : q.master;
                body[q.slave] = at;
                if (std::fabs(a.y - b.y) + std::fabs(a.z - b.z) >= 0.001) apart.insert(at);
            }
            const std::vector<std::array<int, 2>> ends = fem::report_ends(model, order, st.active_elements);
            for (const ReportCase& c : report_cases(stage_report(p, s))) {
                SCOPED_TRACE("stage " + std::to_string(s) + ": " + c.heading);
                std::map<int, std::array<double, 9>> sum;
                double force_scale = 1.0, moment_scale = 1.0;
                for (const auto& [e, v] : c.tables.elements) {
                    ASSERT_EQ(v.size(), 18u) << "element " << e;
                    const fem::Element& el = model.element(e);
                    double f[18];
                    for (int end = 0; end < 2; ++end)
                        for (int k = 0; k < 9; ++k)
                            f[9 * end + k] = (end == 0 ? 1 : -1) * fem::kEndSign[k] * v[static_cast<std::size_t>(9 * end + k)];
                    for (int k : {0, 1, 3}) force_scale = std::max({force_scale, std::fabs(f[k]), std::fabs(f[9 + k])});
                    for (int k : {2, 4, 8}) moment_scale = std::max({moment_scale, std::fabs(f[k]), std::fabs(f[9 + k])});
                    // The warping and distortion terms are no rigid-body terms.
                    for (int k : {5, 6, 7}) f[k] = f[9 + k] = 0;
                    to_global(f, e, s, model);
                    for (int k = 0; k < 9; ++k) {
                        sum[el.i][static_cast<std::size_t>(k)] += f[k];
                        sum[el.j][static_cast<std::size_t>(k)] += f[9 + k];
                    }
                }
                // Each support's reaction: the force of the node on its support (the printed
                // components turned back from the member end's axes), so that the members' end
                // forces on the node and the loads there make it up.
                for (const auto& [k, rv] : c.tables.supports) {
                    const fem::Support& sp = model.supports[static_cast<std::size_t>(k - 1)];
                    const auto [e, end] = ends[static_cast<std::size_t>(sp.node - 1)];
                    const double theta = e == 0 ? 0.0 : (end == 0 ? model.element(e).alpha_i : model.element(e).alpha_j);
                    const double cs = std::cos(theta), sn = std::sin(theta);
                    // Rx = c r1 - s r3, Rz = s r1 + c r3, Rmx = c r4 + s r6, Rmz = c r6 - s r4.
                    const double r1 = cs * rv[0] + sn * rv[2], r3 = -sn * rv[0] + cs * rv[2];
                    const double r4 = cs * rv[3] - sn * rv[5], r6 = sn * rv[3] + cs * rv[5];
                    const std::array<double, 9> node = {r3, r1, rv[4], rv[1], r4, 0, 0, 0, r6};
                    for (int q = 0; q < 9; ++q) sum[sp.node][static_cast<std::size_t>(q)] += node[static_cast<std::size_t>(q)];
                }
                std::map<int, std::array<double, 9>> residues;
                for (const auto& [n, f] : sum) {
                    if (skipped.count(n)) continue;
                    std::array<double, 9>& residue = residues[body.count(n) ? body.at(n) : n];
                    for (int q = 0; q < 9; ++q) residue[static_cast<std::size_t>(q)] += f[static_cast<std::size_t>(q)];
                    if (c.dead && dead_loads.count(n))
                        for (int q = 0; q < 9; ++q) residue[static_cast<std::size_t>(q)] -= dead_loads.at(n)[static_cast<std::size_t>(q)];
                }
                for (const auto& [n, residue] : residues) {
                    const double held = 2.4e-7 * restrained_force(r, heading_dt(c.heading));
                    for (int q : kForceTerms) {
                        EXPECT_NEAR(residue[static_cast<std::size_t>(q)], 0.0, 2e-5 * force_scale + 0.05 + held)
                            << "node " << n << " force term " << q;
                        worst = std::max(worst, std::fabs(residue[static_cast<std::size_t>(q)]) / force_scale);
                    }
                    if (apart.count(n)) continue;
                    for (int q : kMomentTerms) {
                        EXPECT_NEAR(residue[static_cast<std::size_t>(q)], 0.0, 2e-5 * moment_scale + 0.05 + held)
                            << "node " << n << " moment term " << q;
                        worst = std::max(worst, std::fabs(residue[static_cast<std::size_t>(q)]) / moment_scale);
                    }
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 0);
        std::printf("%s: %d node balances, largest residue %.2e of the case's largest force or moment\n",
                    name.filename().c_str(), checked, worst);
    });
}

}  // namespace
}  // namespace varl::test
