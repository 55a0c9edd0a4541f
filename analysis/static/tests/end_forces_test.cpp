// End forces and fibre stresses of solved small structures against statics: every structure here
// is statically determinate (or its forces follow from nodal equilibrium), so the end forces of
// every member end are known in closed form whatever the element does.
//
// Sign conventions checked by hand on a cantilever fixed at z = 0 with a downward tip load P at
// z = L: the support pushes the member up (force P) and turns it with the moment P L, so at end i
// Qy = -P and Mx = +P L: Mx is positive where the bottom fibre is compressed (hogging), Qy =
// dMx/dz, N is positive in tension; the same pattern holds for the plan bending My, Qx with u in
// the place of v (a load towards +u acts as an upward load does), and a torque T applied at a free
// end gives Mz = T.
#include "analysis/static/end_forces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "analysis/fem/element_loads.h"
#include "analysis/fem/tests/fem_structure.h"

namespace varl::staged {
namespace {

using fem::ForceRecord;
using fem::test::ModelData;

constexpr double kE = 3.45e7, kG = 1.4375e7;  // concrete, kN/m2
constexpr float kRigid = 1.0e13f;
enum { W, U, TY, V, TX, W2, KZ, W1, TZ };
// Reported components of an end.
enum { cN, cQx, cMy, cQy, cMx, cB1, cMd, cB2, cMz, cMs };

// A single-cell box of realistic proportions, from its rectangles: deck slab 13.0 x 0.28 at the
// top, bottom slab 7.0 x 0.25, two webs 0.5 thick between them, height 2.8 m.
struct Box {
    double H = 2.8, top_w = 13.0, top_t = 0.28, bot_w = 7.0, bot_t = 0.25, web_t = 0.5;
    double A = 0, Y0 = 0, Ix = 0, Iy = 0;
    Box() {
        const double web_h = H - top_t - bot_t;
        struct R {
            double b, h, yc, xc;
        };  // width, height, centre height, |lateral centre|
        const R parts[] = {{top_w, top_t, H - top_t / 2, 0},
                           {bot_w, bot_t, bot_t / 2, 0},
                           {web_t, web_h, bot_t + web_h / 2, bot_w / 2 - web_t / 2},
                           {web_t, web_h, bot_t + web_h / 2, -(bot_w / 2 - web_t / 2)}};
        double S = 0;
        for (const R& p : parts) {
            A += p.b * p.h;
            S += p.b * p.h * p.yc;
        }
        Y0 = S / A;
        for (const R& p : parts) {
            Ix += p.b * p.h * p.h * p.h / 12 + p.b * p.h * (p.yc - Y0) * (p.yc - Y0);
            Iy += p.h * p.b * p.b * p.b / 12 + p.b * p.h * p.xc * p.xc;
        }
    }
    // Section type with the box's A, Ix, Iy and thin-walled constants of a box of this size;
    // Y0, Y10 in the geometry record, the bottom width D2 and the top width D4.
    fem::SectionType type(double y10 = 0) const {
        fem::SectionType s;
        s.p = {static_cast<float>(A),
               static_cast<float>(Ix),
               static_cast<float>(Iy),
               8.14f,
               0.9f,
               1.6f,
               2.1f,
               0.45f,
               1.6f,
               0.31f,
               0.12f};
        s.g[2] = static_cast<float>(Y0);
        s.g[3] = static_cast<float>(y10 == 0 ? Y0 : y10);
        s.g[7] = 0.37f;  // Ms
        s.t[1] = static_cast<float>(bot_w);
        s.t[3] = static_cast<float>(top_w);
        return s;
    }
    EndSection end() const {
        return {static_cast<float>(Ix), static_cast<float>(A), static_cast<float>(Y0),
                static_cast<float>(Y0 - H)};
    }
};

fem::SupportType rigid(std::initializer_list<int> comps) {
    fem::SupportType t;
    for (int c : comps) t.k[c] = kRigid;
    return t;
}

// Node 1 held in all nine terms.
void fix_node_1(ModelData& md) {
    md.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ})};
    md.supports = {{1, 1, 99, 1}};
}

// A model with its solution of one load case, the element files and the fixed-end records kept.
struct Solved {
    ModelData md;
    fem::test::TempFiles tf;
    fem::ElementWork w;
    std::vector<int> id, elems;
    std::vector<double> d;
    std::vector<ForceRecord> records;
    model::BridgeModel m;
    EndSectionTables sections;
    ResultTables results;

    using Loads = std::function<void(Solved&, std::vector<double>& load)>;

    // Every element end gets the end-section values `end`.
    Solved(ModelData data, const EndSection& end) : md(std::move(data)) {
        const int ne = static_cast<int>(md.elements.size());
        elems.resize(ne);
        std::iota(elems.begin(), elems.end(), 1);
        records.assign(ne, {});
        sections.table.assign(ne, {end, end});
        results.allocate(ne, static_cast<int>(md.nodes.size()), static_cast<int>(md.supports.size()),
                         static_cast<int>(md.pairs.size()));
    }
    fem::Model model() const { return md.model(); }

    // Numbering, assembly, supports, factorisation and the solution of the loads.
    void solve(const Loads& loads) {
        const fem::Model mod = model();
        const int npoin = mod.npoin();
        std::vector<int> nodes(npoin);
        std::iota(nodes.begin(), nodes.end(), 1);
        id.assign(9 * npoin, 0);
        const int neq = fem::number_equations(id, 1, 9 * npoin, nodes, nodes);
        fem::Skyline sky;
        fem::skyline_profile(sky, id, neq, 1, npoin, elems, nodes, 1, mod);
        fem::assemble_stiffness(sky, id, elems, elems, false, nodes, 1, mod, w, tf.files);
        fem::add_support_springs(sky, id, 1, npoin, elems, 1, mod, fem::rotated_support_springs(mod, w));
        std::vector<double> load(neq, 0.0);
        fem::factor_skyline(sky, load, load, 2);
        std::fill(load.begin(), load.end(), 0.0);
        std::fill(records.begin(), records.end(), ForceRecord{});
        loads(*this, load);
        fem::factor_skyline(sky, load, load, 3);
        d = load;
    }
    void end_forces(int case_number) {
        element_end_forces(d, id, elems, 1, case_number, records, results, m, sections, model(), tf.files);
    }
    void nodal(std::vector<double>& load, int node, int comp, double P) const {
        fem::test::nodal_load(load, id, node, comp, P);
    }
    // Element loads of the list (distributed loads over whole members).
    void member_loads(std::vector<double>& load, const std::vector<fem::ElementLoad>& list) {
        fem::StageLoads s;
        s.stage = 1;
        s.elements = elems;
        s.loads = list;
        const fem::Model mod = model();
        fem::apply_element_loads(s, fem::LoadTargets{load, id, records}, mod, w, tf.files);
    }
    const float* at(int e, int end) const { return &results.forces[e - 1][10 * end]; }
};

// n members along z from 0 to L of section type 1 and material 1.
ModelData girder(double L, int n, const fem::SectionType& sec, int ncell) {
    ModelData d = fem::test::member_chain(L, n, 1);
    d.materials = {{static_cast<float>(kE), static_cast<float>(kG), 0.0f}};
    d.sections = {sec};
    d.counts = {1, 1, 1, 0, ncell};
    return d;
}

TEST(EndForces, SimpleGirderEndForcesAndFibreStressesAreStatics) {
    // 30 m simple span of the box in 10 members: uniform q down and p towards +u along every
    // member (fixed-end forces in the records), an axial pull P at the roller and a torque T at
    // midspan (both ends held in torsion). Statics at z: M(z) = q z (L - z)/2 sagging, so
    // Mx = -M; the plan load bends the girder the other way round, My = p z (L - z)/2; N = P;
    // torque T/2 before midspan and -T/2 after it.
    const double L = 30.0, q = 120.0, p = 15.0, P = 2500.0, T = 800.0;
    const int n = 10;
    const Box box;
    ModelData md = girder(L, n, box.type(), 1);
    md.support_types = {rigid({W, U, V, TZ}), rigid({U, V, TZ})};
    md.supports = {{1, 1, 99, 1}, {n + 1, 1, 99, 2}};
    Solved s(md, box.end());
    s.solve([&](Solved& x, std::vector<double>& load) {
        std::vector<fem::ElementLoad> loads;
        for (int e = 1; e <= n; ++e) {
            loads.push_back({e, 8, static_cast<float>(-q), static_cast<float>(L / n)});
            loads.push_back({e, 4, static_cast<float>(p), static_cast<float>(L / n)});
        }
        x.member_loads(load, loads);
        x.nodal(load, n + 1, W, P);
        x.nodal(load, n / 2 + 1, TZ, T);
    });
    s.end_forces(0);
    const double b1 = box.bot_w / 2, b2 = box.top_w / 2;  // NCELL 1: the top fibre uses the top width
    for (int e = 1; e <= n; ++e)
        for (int end = 0; end < 2; ++end) {
            const double z = L * (e - 1 + end) / n;
            const double Msag = q * z * (L - z) / 2, Mplan = p * z * (L - z) / 2;
            const float* v = s.at(e, end);
            const std::string where = "element " + std::to_string(e) + " end " + std::to_string(end);
            EXPECT_NEAR(v[cN], P, 1e-3 * P) << where;
            EXPECT_NEAR(v[cMx], -Msag, 2e-3 * q * L * L / 8) << where;
            EXPECT_NEAR(v[cQy], q * (z - L / 2), 2e-3 * q * L / 2) << where;
            EXPECT_NEAR(v[cMy], Mplan, 2e-3 * p * L * L / 8) << where;
            EXPECT_NEAR(v[cQx], p * (L / 2 - z), 2e-3 * p * L / 2) << where;
            EXPECT_NEAR(v[cMz], e <= n / 2 ? T / 2 : -T / 2, 1e-3 * T) << where;
            // Bottom fibre (y = -Y0 from the centroid) and top fibre (H - Y0), compression
            // positive, then the plan bending at the flange edges.
            const double bottom = -Msag * box.Y0 / box.Ix - P / box.A;
            const double top = Msag * (box.H - box.Y0) / box.Ix - P / box.A;
            const double want[2] = {
                bottom < 0 ? bottom - std::fabs(b1 * Mplan / box.Iy)
                           : bottom + std::fabs(b1 * Mplan / box.Iy),
                top < 0 ? top - std::fabs(b2 * Mplan / box.Iy) : top + std::fabs(b2 * Mplan / box.Iy)};
            for (int f = 0; f < 2; ++f)
                EXPECT_NEAR(s.results.check_stress[e - 1][2 * end + f], want[f],
                            2e-3 * q * L * L / 8 * box.H / box.Ix + 1.0)
                    << where << " fibre " << f + 1;
        }
    // Case 1 goes to its own table and adds to the fibre stresses; case 2 touches neither.
    const auto stress0 = s.results.check_stress;
    const auto forces0 = s.results.forces;
    s.end_forces(1);
    EXPECT_EQ(s.results.forces, forces0);
    EXPECT_NEAR(s.results.forces_case1[n / 2 - 1][10 + cMx], -q * L * L / 8, 2e-3 * q * L * L / 8);
    const double mid_bottom = 2 * (-q * L * L / 8 * box.Y0 / box.Ix - P / box.A);
    EXPECT_NEAR(s.results.check_stress[n / 2 - 1][2], mid_bottom - 2 * b1 * p * L * L / 8 / box.Iy,
                5e-3 * std::fabs(mid_bottom));
    const auto stress1 = s.results.check_stress;
    s.end_forces(2);
    EXPECT_EQ(s.results.check_stress, stress1);
    EXPECT_NE(stress1, stress0);
    EXPECT_NEAR(s.results.forces[n / 2 - 1][10 + cMx], 2 * (-q * L * L / 8), 4e-3 * q * L * L / 8);
}

TEST(EndForces, FibreStressExactlyZeroTakesTheLateralTermAsTension) {
    // No displacement, only a plan moment in the fixed-end record: sigma is exactly 0 before the
    // plan bending term, which then counts as tension: -|b My / Iy| at both fibres.
    const Box box;
    ModelData md = girder(6.0, 1, box.type(), 0);
    fix_node_1(md);
    Solved s(md, box.end());
    s.solve([](Solved& x, std::vector<double>&) { (void)x; });
    std::fill(s.d.begin(), s.d.end(), 0.0);
    const double My = 350.0;
    s.records[0][cMy] = static_cast<float>(My);
    s.end_forces(0);
    const double tau = box.bot_w / 2 * My / box.Iy;  // NCELL 0: both fibres use D2
    EXPECT_FLOAT_EQ(s.results.check_stress[0][0], static_cast<float>(-tau));
    EXPECT_FLOAT_EQ(s.results.check_stress[0][1], static_cast<float>(-tau));
    EXPECT_FLOAT_EQ(s.results.check_stress[0][2], 0.0f);
}

TEST(EndForces, CheckSectionWithoutAreaOrInertiaStops) {
    // A zero divisor would write an infinite stress into the check-section files: the run stops
    // naming the element end instead. Only cases 0 and 1 compute stresses.
    const Box box;
    ModelData md = girder(6.0, 2, box.type(), 0);
    fix_node_1(md);
    Solved s(md, box.end());
    s.solve([](Solved& x, std::vector<double>& load) { x.nodal(load, 3, V, -10.0); });
    s.sections.table[1][1].a = 0;
    try {
        s.end_forces(0);
        ADD_FAILURE() << "no stop";
    } catch (const fem::FemError& e) {
        EXPECT_NE(std::string(e.what()).find("element 2 end J"), std::string::npos) << e.what();
    }
    EXPECT_NO_THROW(s.end_forces(2));
}

TEST(EndForces, CurvedCantileverCorrections) {
    // A quarter circle in plan, R = 40 m, fixed at its start, tip loads Fw, Fu (plan) and Pv
    // (down); the global w axis is the tangent at the root, the centre of the circle lies on the
    // +u side. At the node of angle phi, with r = tip - node, t and n the tangent and the normal
    // towards the centre, statics gives the normal force F.t, the plan shear F.n, the plan moment
    // My = -(r x F), Mx = Pv (r.t), Qy = -Pv and the torque Mz = -Pv (r.n). The member's own
    // axial term is F.t - My/R: the curved-girder term q = My/R, here larger than the normal force
    // itself, brings N back to statics, also when the reference level Y10 of the twist lies below
    // the centroid.
    const double R = 40.0, Fw = 300.0, Fu = -220.0, Pv = 500.0;
    const int n = 24;
    const Box box;
    for (double dy10 : {0.0, -0.7}) {
        const double y10 = box.Y0 + dy10;
        ModelData md = girder(R * std::numbers::pi / 2, n, box.type(y10), 1);
        for (int k = 0; k < n; ++k) {
            md.elements[k].radius = static_cast<float>(R);
            md.elements[k].alpha_i = static_cast<float>(md.nodes[k].z / R);
            md.elements[k].alpha_j = static_cast<float>(md.nodes[k + 1].z / R);
        }
        fix_node_1(md);
        Solved s(md, box.end());
        s.solve([&](Solved& x, std::vector<double>& load) {
            x.nodal(load, n + 1, W, Fw);
            x.nodal(load, n + 1, U, Fu);
            x.nodal(load, n + 1, V, -Pv);
        });
        s.end_forces(0);
        const double scale = std::hypot(Fw, Fu, Pv);
        for (int e = 1; e <= n; ++e)
            for (int end = 0; end < 2; ++end) {
                const double phi = md.nodes[e - 1 + end].z / R;
                const double rw = R - R * std::sin(phi), ru = R - R * (1 - std::cos(phi));
                const double t[2] = {std::cos(phi), std::sin(phi)};
                const double nn[2] = {-std::sin(phi), std::cos(phi)};
                const double My = -(rw * Fu - ru * Fw), N = Fw * t[0] + Fu * t[1];
                const double rt = rw * t[0] + ru * t[1], rn = rw * nn[0] + ru * nn[1];
                const float* v = s.at(e, end);
                const std::string where = "Y10 - Y0 " + std::to_string(dy10) + " element " +
                                          std::to_string(e) + " end " + std::to_string(end);
                EXPECT_NEAR(v[cN], N, 1e-3 * scale) << where;
                EXPECT_NEAR(v[cQx], Fw * nn[0] + Fu * nn[1], 1e-3 * scale) << where;
                EXPECT_NEAR(v[cMy], My, 1e-3 * scale * R) << where;
                EXPECT_NEAR(v[cQy], -Pv, 1e-3 * scale) << where;
                if (dy10 != 0) continue;  // Mx and Mz then refer to the level Y10
                EXPECT_NEAR(v[cMx], Pv * rt, 1e-3 * scale * R) << where;
                EXPECT_NEAR(v[cMz], -Pv * rn, 1e-3 * scale * R) << where;
            }
        if (dy10 != 0) continue;
        // At the root the inner flange edges take the curvature factors 1 + D/(2R) of their
        // widths.
        const double l1 = 1 + box.bot_w / (2 * R), l2 = 1 + box.top_w / (2 * R);
        const double My0 = -(R * Fu - R * Fw), Mx0 = Pv * R;
        const double s1 = (box.Y0 * Mx0 / box.Ix - Fw / box.A) * l1;
        const double s2 = ((box.Y0 - box.H) * Mx0 / box.Ix - Fw / box.A) * l2;
        const double tau1 = std::fabs(box.bot_w / 2 * My0 / box.Iy) * l1;
        const double tau2 = std::fabs(box.top_w / 2 * My0 / box.Iy) * l2;
        EXPECT_NEAR(s.results.check_stress[0][0], s1 <= 0 ? s1 - tau1 : s1 + tau1, 2e-3 * std::fabs(s1) + 1);
        EXPECT_NEAR(s.results.check_stress[0][1], s2 <= 0 ? s2 - tau2 : s2 + tau2, 2e-3 * std::fabs(s2) + 1);
    }
}

TEST(EndForces, PierTypesAreStraightWhateverTheirRadius) {
    // An 8 m box-pier column (section type 2, between the girder and the solid types) with a
    // radius of 10 m in its element data, fixed at the foot; at its head a vertical load Pv
    // down, a horizontal load H along +z, a sideways load Fu and a torque T. Statics: N = -Pv,
    // Qy and Mx from H (the member's own v points along -z), My from Fu, Mz = T; no curved-girder
    // term (the member is straight: its stiffness used no radius) and curvature factors 1.
    const double L = 8.0, Pv = 3000.0, H = 150.0, Fu = 90.0, T = 400.0;
    const int n = 4;
    const Box box;
    ModelData md = fem::test::member_chain(L, n, 2);
    for (int k = 0; k <= n; ++k) md.nodes[k] = {static_cast<float>(L * k / n), 0.0f};
    for (auto& e : md.elements) e.radius = 10.0f;
    md.materials = {{static_cast<float>(kE), static_cast<float>(kG), 0.0f}};
    md.sections = {box.type(), box.type()};
    md.counts = {1, 2, 2, 0, 1};
    fix_node_1(md);
    Solved s(md, box.end());
    s.solve([&](Solved& x, std::vector<double>& load) {
        x.nodal(load, n + 1, V, -Pv);
        x.nodal(load, n + 1, W, H);
        x.nodal(load, n + 1, U, Fu);
        x.nodal(load, n + 1, TY, T);  // about the vertical: the column's twist
    });
    s.end_forces(0);
    for (int e = 1; e <= n; ++e)
        for (int end = 0; end < 2; ++end) {
            const double x = L * (e - 1 + end) / n;
            const float* v = s.at(e, end);
            const std::string where = "element " + std::to_string(e) + " end " + std::to_string(end);
            EXPECT_NEAR(v[cN], -Pv, 1e-3 * Pv) << where;
            // H along +z is a load along -v of the member: as a downward load on a cantilever.
            EXPECT_NEAR(v[cQy], -H, 1e-3 * Pv) << where;
            EXPECT_NEAR(v[cMx], H * (L - x), 1e-3 * H * L) << where;
            EXPECT_NEAR(v[cQx], Fu, 1e-3 * Pv) << where;
            EXPECT_NEAR(v[cMy], -Fu * (L - x), 1e-3 * H * L) << where;
            EXPECT_NEAR(v[cMz], T, 1e-3 * T) << where;
        }
    const double s1 = box.Y0 * H * L / box.Ix + Pv / box.A;
    const double s2 = (box.Y0 - box.H) * H * L / box.Ix + Pv / box.A;
    const double tau = box.bot_w / 2 * Fu * L / box.Iy;  // both fibres: D2 for a pier type
    EXPECT_NEAR(s.results.check_stress[0][0], s1 <= 0 ? s1 - tau : s1 + tau, 2e-3 * std::fabs(s1));
    EXPECT_NEAR(s.results.check_stress[0][1], s2 <= 0 ? s2 - tau : s2 + tau, 2e-3 * std::fabs(s1));
}

TEST(EndForces, ThinWalledValuesOfGirdersOnlyForBoxShapeCodes) {
    // A 12 m box cantilever fixed with its warping held, twisted by an eccentric tip load: the
    // fixed end carries a bimoment and the box distorts. With NCELL 1 the thin-walled values
    // appear; with NCELL 0 (not a box) they stay 0 at every end, the others are unchanged.
    const Box box;
    std::vector<std::array<float, 20>> with_cells;
    for (int ncell : {1, 0}) {
        ModelData md = girder(12.0, 4, box.type(), ncell);
        fix_node_1(md);
        Solved s(md, box.end());
        s.solve([&](Solved& x, std::vector<double>& load) {
            x.nodal(load, 5, V, -400.0);
            x.nodal(load, 5, TZ, 400.0 * 3.0);
            x.nodal(load, 5, KZ, 400.0 * 3.0);
        });
        s.end_forces(0);
        if (ncell == 1) {
            with_cells = s.results.forces;
            EXPECT_GT(std::fabs(with_cells[0][cB1]), 1.0);
            double ms = 0;
            for (const auto& f : with_cells)
                ms = std::max({ms, std::fabs(double{f[cMs]}), std::fabs(double{f[10 + cMs]})});
            EXPECT_GT(ms, 1.0);
            continue;
        }
        for (int e = 0; e < 4; ++e)
            for (int c = 0; c < 20; ++c) {
                const bool thin = c % 10 == cB1 || c % 10 == cMd || c % 10 == cB2 || c % 10 == cMs;
                if (thin) {
                    EXPECT_EQ(s.results.forces[e][c], 0.0f) << e << " " << c;
                } else if (c % 10 == cMx || c % 10 == cQy) {
                    EXPECT_NEAR(s.results.forces[e][c], with_cells[e][c], 1e-3 * 400 * 12) << e << " " << c;
                }
            }
    }
}

// A 20 m girder at y = 9 m on a 2 m x 2 m column (foot fixed at y = 0, head at y = 8 m, element
// 5) joined by a rigid-frame joint: the column head (common node 2) reaches the girder nodes 3, 4,
// 5 at z = 8, 10, 12 through three members; the girder elements 2 (3-4) and 3 (4-5) receive their
// forces. The far end slides sideways, so the column takes most of the sideways load.
// A frame's member from node i to node j of section type `type` (1 the box girder, 2 the column).
fem::Element frame_member(int i, int j, int type) {
    fem::Element e;
    e.i = i;
    e.j = j;
    e.si = e.sj = type;
    e.material = 1;
    return e;
}

// The material and the two section types of the frames: the box girder and a 2 m x 2 m column.
void frame_sections(ModelData& md, const Box& box) {
    md.materials = {{static_cast<float>(kE), static_cast<float>(kG), 0.0f}};
    fem::SectionType column;
    column.p = {4.0f, 1.3333f, 1.3333f, 2.25f};
    column.t[0] = 2.0f;
    column.t[1] = 2.0f;
    md.sections = {box.type(), column};
    md.counts = {1, 1, 2, 1, 1};
}

ModelData joint_frame(const Box& box) {
    ModelData md;
    md.nodes = {{0, 10}, {8, 10}, {9, 8}, {9, 10}, {9, 12}, {9, 0}, {9, 20}};
    const auto el = frame_member;
    md.elements = {el(6, 3, 1), el(3, 4, 1), el(4, 5, 1), el(5, 7, 1), el(1, 2, 2)};
    frame_sections(md, box);
    md.joints = {{2, {3, 4, 5}, -5, 0.0f}};
    md.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ}), rigid({U, V, TZ}), rigid({V, TZ})};
    md.supports = {{1, 1, 99, 1}, {6, 1, 99, 2}, {7, 1, 99, 3}};
    return md;
}
// Loads on the joint frame: q down and pu sideways along the girder, a pull Fw at its far end.
constexpr double kJointQ = 150.0, kJointPu = 40.0, kJointFw = 900.0;

void solve_joint_frame(Solved& s) {
    // As the input check writes the joint: nodes a..d, the signed element, ex, then T1, T2, T3.
    s.m.elements.joints = {files::ModelRigidJoint{2, 3, 4, 5, -5, 0.0f, 5, 2, 3}};
    s.solve([&](Solved& x, std::vector<double>& load) {
        std::vector<fem::ElementLoad> loads;
        const float lengths[4] = {8, 2, 2, 8};
        for (int e = 1; e <= 4; ++e) {
            loads.push_back({e, 8, static_cast<float>(-kJointQ), lengths[e - 1]});
            loads.push_back({e, 4, static_cast<float>(kJointPu), lengths[e - 1]});
        }
        x.member_loads(load, loads);
        x.nodal(load, 7, W, kJointFw);
    });
}

TEST(EndForces, RigidJointMembersSpreadTheirForcesOverTheJointElements) {
    // The joint passes vertical, sideways and longitudinal forces into the column. Without the
    // joint members' shares the girder's end forces jump at nodes 3, 4, 5 by the forces the
    // members bring there (nodal equilibrium); with them (a quarter of the middle member to each
    // of its two elements, the end members' whole) they are continuous.
    const Box box;
    ModelData md = joint_frame(box);
    Solved s(md, box.end());
    solve_joint_frame(s);
    const double q = kJointQ, pu = kJointPu, Fw = kJointFw;
    const std::vector<ForceRecord> loads_only = s.records;
    s.end_forces(0);
    // The joint members changed the records of elements 2 and 3 only.
    for (int e : {1, 4, 5}) EXPECT_EQ(s.records[e - 1], loads_only[e - 1]) << e;
    const struct { int left, right; } nodes[3] = {{1, 2}, {2, 3}, {3, 4}};  // nodes 3, 4, 5
    for (const auto& pr : nodes)
        for (int c : {cN, cQx, cMy, cQy, cMx, cMz}) {
            const double a = s.at(pr.left, 1)[c], b = s.at(pr.right, 0)[c];
            const double tol = c == cN || c == cQx || c == cQy ? 1e-3 * q * 20 : 1e-3 * q * 20 * 20 / 8;
            EXPECT_NEAR(a, b, tol) << "elements " << pr.left << "-" << pr.right << " component " << c;
        }
    // The joint does pass forces at these nodes: without the shares the values jump.
    ResultTables bare;
    bare.allocate(5, 7, 3, 0);
    std::vector<ForceRecord> records = loads_only;
    fem::Model model = s.model();
    model.joints = {};
    element_end_forces(s.d, s.id, s.elems, 1, 0, records, bare, s.m, s.sections, model, s.tf.files);
    EXPECT_GT(std::fabs(bare.forces[1][10 + cN] - bare.forces[2][cN]), 0.1 * Fw);
    EXPECT_GT(std::fabs(bare.forces[1][10 + cQx] - bare.forces[2][cQx]), 0.2 * pu * 20);
    EXPECT_GT(std::fabs(bare.forces[0][10 + cQy] - bare.forces[1][cQy]), 0.05 * q * 20);
}

// A symmetric frame: a girder of two 10 m members (1 - 2 - 3) on rollers at its ends, framed at
// its middle node 2 into a pier head of three nodes 1 m apart 2 m below it (4 - 5 - 6, its two
// members the joint's receiving elements) on a column 5 - 7 fixed at its foot. The joint's common
// node is a girder node with no receiving element: it acts through both girder members, whichever
// has the higher number. Under a uniform load on the girder the two joint faces carry the same
// moment, the pier head's two members mirror each other, and the column stays straight (no
// moment); numbered the other way round, the girder members give the same figures.
TEST(EndForces, RigidJointAtAGirderNodeActsAlikeOnBothSides) {
    const Box box;
    auto frame = [&](bool swapped) {
        ModelData md;
        md.nodes = {{0, 0}, {0, 10}, {0, 20}, {2, 9}, {2, 10}, {2, 11}, {12, 10}};
        const auto el = frame_member;
        md.elements = {el(1, 2, 1), el(2, 3, 1), el(4, 5, 2), el(5, 6, 2), el(5, 7, 2)};
        if (swapped) std::swap(md.elements[0], md.elements[1]);
        frame_sections(md, box);
        md.joints = {{2, {4, 5, 6}, swapped ? -1 : 2, 0.0f}};
        md.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ}), rigid({U, V, TZ})};
        md.supports = {{1, 1, 99, 2}, {3, 1, 99, 2}, {7, 1, 99, 1}};
        return md;
    };
    constexpr double q = 100.0;
    std::array<std::array<double, 10>, 4> faces[2];  // left face, right face, cap ends 4 and 6
    for (const bool swapped : {false, true}) {
        const int left = swapped ? 2 : 1, right = swapped ? 1 : 2;
        Solved s(frame(swapped), box.end());
        s.m.elements.joints = {files::ModelRigidJoint{2, 4, 5, 6, swapped ? -1 : 2, 0.0f, swapped ? 1 : 2, 3, 4}};
        s.solve([&](Solved& x, std::vector<double>& load) {
            x.member_loads(load, {{1, 8, static_cast<float>(-q), 10.0f}, {2, 8, static_cast<float>(-q), 10.0f}});
        });
        s.end_forces(0);
        const float* ends[4] = {s.at(left, 1), s.at(right, 0), s.at(3, 0), s.at(4, 1)};
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 10; ++c) faces[swapped][k][c] = ends[k][c];
        SCOPED_TRACE(swapped ? "girder members numbered right to left" : "left to right");
        const double m = std::fabs(faces[swapped][0][cMx]);
        ASSERT_GT(m, 0.05 * q * 100 / 8);  // the joint does hold the girder
        EXPECT_NEAR(faces[swapped][0][cMx], faces[swapped][1][cMx], 1e-4 * m);
        EXPECT_NEAR(faces[swapped][0][cN], faces[swapped][1][cN], 1e-4 * m);
        EXPECT_NEAR(faces[swapped][2][cN], faces[swapped][3][cN], 1e-4 * m);
        EXPECT_NEAR(faces[swapped][2][cMx], faces[swapped][3][cMx], 1e-4 * m);
        EXPECT_NEAR(s.at(5, 0)[cMx], 0.0, 1e-4 * m);
    }
    for (int k = 0; k < 4; ++k)
        for (int c : {cN, cQy, cMx}) EXPECT_NEAR(faces[0][k][c], faces[1][k][c], 1e-4 * std::fabs(faces[0][0][cMx])) << k << " " << c;
}

// A pier head standing vertical: the joint's common node a = b (node 1, y = 0) at the top of the
// column, its further nodes c (node 2, 1 m down) and d (node 3, the foot 12 m down, fixed), its
// receiving elements 1 (1 -> 2) and 2 (2 -> 3) the column itself. The links' forces join the
// column's records in the column's own axes, so that a vertical load is its N and a sideways one its
// Qy: under loads at the nodes the foot carries what statics says (the links end there too), the
// records balance at node 2, and vertical loads leave no shear or moment anywhere.
TEST(EndForces, RigidJointLinksJoinAVerticalMemberInItsOwnAxes) {
    const Box box;
    ModelData md;
    md.nodes = {{0, 10}, {1, 10}, {12, 10}};
    md.elements = {frame_member(1, 2, 2), frame_member(2, 3, 2)};
    frame_sections(md, box);
    md.joints = {{1, {1, 2, 3}, 1, 0.0f}};
    md.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ}), rigid({W2, KZ, W1})};
    md.supports = {{3, 1, 99, 1}, {1, 1, 99, 2}, {2, 1, 99, 2}};
    const double P = 5000.0, G = 800.0, H = 300.0, Lc = 12.0;  // loads along v downward, as y
    const struct {
        const char* name;
        double top_v, head_v, top_w;
    } cases[] = {{"vertical loads", P, G, 0.0}, {"sideways load", 0.0, 0.0, H}};
    for (const auto& lc : cases) {
        SCOPED_TRACE(lc.name);
        Solved s(md, box.end());
        s.m.elements.joints = {files::ModelRigidJoint{1, 1, 2, 3, 1, 0.0f, 1, 1, 2}};
        s.solve([&](Solved& x, std::vector<double>& load) {
            x.nodal(load, 1, V, lc.top_v);
            x.nodal(load, 2, V, lc.head_v);
            x.nodal(load, 1, W, lc.top_w);
        });
        s.end_forces(0);
        const float* foot = s.at(2, 1);
        const double vertical = std::fabs(lc.top_v + lc.head_v), sideways = std::fabs(lc.top_w);
        const double tol = 1e-4 * (P + G + H * Lc);
        // The foot: the reaction, axial from the vertical loads, shear and moment from the sideways one.
        EXPECT_NEAR(foot[cN], -vertical, tol);
        EXPECT_NEAR(std::fabs(foot[cQy]), sideways, tol);
        EXPECT_NEAR(std::fabs(foot[cMx]), sideways * Lc, tol);
        // Node 2 carries the load G only: the column's records jump by it and by nothing else.
        EXPECT_NEAR(s.at(1, 1)[cN] - s.at(2, 0)[cN], std::fabs(lc.head_v), tol);
        for (int c : {cQx, cMy, cQy, cMx, cMz}) EXPECT_NEAR(s.at(1, 1)[c], s.at(2, 0)[c], tol) << c;
        if (sideways == 0) {
            for (int e = 1; e <= 2; ++e)
                for (int end = 0; end < 2; ++end) {
                    EXPECT_LT(s.at(e, end)[cN], 0.0) << e << " " << end;  // in compression
                    for (int c : {cQx, cMy, cQy, cMx, cMz}) EXPECT_NEAR(s.at(e, end)[c], 0.0, tol) << e << " " << end << " " << c;
                }
        }
    }
}

// A box girder of two 15 m members (nodes 1 - 2 - 3, forked at both ends) on a box pier 10 m high
// at its middle node, under a distributed torque and a distributed distortional moment on the
// left member. The pier's warping and distortion belong to the pier's vertical axis, the girder's
// to the girder's: the pier standing at the girder node (its top end i or end j there) gives what
// the pier on a node of its own gives, tied to the girder node by a stiff master-slave pair in
// every term but W2, kz, W1. The pier's free top carries no bimoment or distortional moment. The
// same holds where the horizontal members are no deck (a pier head of two members in line on a
// pier, all off the deck): the two in line share the node's terms, the pier keeps its own.
TEST(EndForces, BoxPierAtAGirderNodeKeepsItsOwnWarping) {
    const Box box;
    enum Variant { kPierDown, kPierUp, kPierOnItsOwnNode };
    constexpr double mz = 60.0, md = 25.0;
    for (const bool deck : {true, false}) {
    auto frame = [&](Variant v) {
        ModelData md;
        md.nodes = {{0, 0}, {0, 15}, {0, 30}, {10, 15}};
        if (v == kPierOnItsOwnNode) md.nodes.push_back({0, 15});
        md.elements = {frame_member(1, 2, 1), frame_member(2, 3, 1)};
        const int top = v == kPierOnItsOwnNode ? 5 : 2;
        md.elements.push_back(v == kPierUp ? frame_member(4, top, 2) : frame_member(top, 4, 2));
        md.materials = {{static_cast<float>(kE), static_cast<float>(kG), 0.0f}};
        md.sections = {box.type(), box.type()};
        md.counts = {1, 2, 2, 0, 1};
        if (deck) md.deck = {1, 2, 3};
        md.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ}), rigid({U, V, TZ}), rigid({W, U, V, TZ})};
        md.supports = {{4, 1, 99, 1}, {1, 1, 99, 3}, {3, 1, 99, 2}};
        if (v == kPierOnItsOwnNode) {
            md.pairs = {fem::test::stage_pair(2, 5, {W, U, TY, V, TX, TZ}, kRigid)};
        }
        md.own_warping = fem::own_warping_ends(md.model());
        return md;
    };
    std::array<std::array<double, 10>, 3> faces[3];  // left face, right face, pier top
    for (const Variant v : {kPierDown, kPierUp, kPierOnItsOwnNode}) {
        Solved s(frame(v), box.end());
        s.solve([&](Solved& x, std::vector<double>& load) {
            x.member_loads(load, {{1, 18, static_cast<float>(mz), 15.0f}, {1, 14, static_cast<float>(md), 15.0f}});
        });
        s.end_forces(0);
        const float* ends[3] = {s.at(1, 1), s.at(2, 0), s.at(3, v == kPierUp ? 1 : 0)};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 10; ++c) faces[v][static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] = ends[k][c];
    }
    double scale = 0;
    for (int c : {cB1, cMd, cB2}) scale = std::max(scale, std::fabs(faces[kPierOnItsOwnNode][0][static_cast<std::size_t>(c)]));
    ASSERT_GT(scale, 1.0);  // the girder does warp and distort there
    // The girder's faces in every variant; the pier top where it is the pier's end i.
    for (const Variant v : {kPierDown, kPierUp})
        for (int k = 0; k < (v == kPierDown ? 3 : 2); ++k)
            for (int c : {cN, cQy, cMx, cMz, cB1, cMd, cB2, cMs})
                EXPECT_NEAR(faces[v][static_cast<std::size_t>(k)][static_cast<std::size_t>(c)],
                            faces[kPierOnItsOwnNode][static_cast<std::size_t>(k)][static_cast<std::size_t>(c)],
                            1e-4 * (scale + mz * 15))
                    << (v == kPierDown ? "pier from the girder node down" : "pier up to the girder node")
                    << (deck ? "" : ", off the deck") << ", end " << k << ", value " << c;
    for (int c : {cB1, cMd, cB2})
        EXPECT_NEAR(faces[kPierDown][2][static_cast<std::size_t>(c)], 0.0, 1e-6 * scale) << c << (deck ? "" : ", off the deck");
    }
}

TEST(EndForces, JointForcesUnchangedByASpringlessPairElsewhere) {
    // The same frame with the column first in the stage list (its joint members are built before
    // the master-slave pairs, which follow the last element) and a pair without springs between
    // the girder's ends: the pair adds no stiffness, so every end force stays as it was; its
    // element-block record must not take the place of a joint member's.
    const Box box;
    Solved plain(joint_frame(box), box.end());
    solve_joint_frame(plain);
    plain.end_forces(0);
    ModelData md = joint_frame(box);
    md.pairs = {fem::test::stage_pair(6, 7, {}, 0.0f)};  // no springs
    Solved paired(md, box.end());
    paired.elems = {5, 1, 2, 3, 4};
    solve_joint_frame(paired);
    paired.end_forces(0);
    for (int e = 0; e < 5; ++e)
        for (int c = 0; c < 20; ++c)
            EXPECT_NEAR(paired.results.forces[e][c], plain.results.forces[e][c], 1e-5 * kJointQ * 20 * 20 / 8)
                << "element " << e + 1 << " value " << c;
    EXPECT_EQ(paired.results.pair_forces[0], (std::array<float, 18>{}));
}

TEST(EndForces, MasterSlavePairCarriesTheCantileverAhead) {
    // Two 8 m cantilevers in line: the first fixed at z = 0, the second hung on the first's tip by
    // a stiff master-slave pair (master node 3, slave node 4 at the same place), tip load P down at
    // z = 16. The pair carries P and the moment 8 P: at the master node the forces on the pair are
    // +P and +8 P, at the slave node -P and -8 P. Case 1 goes to the case-1 table. A second pair
    // without springs, between the fixed end and the tip, carries nothing.
    const double P = 250.0;
    const Box box;
    ModelData md;
    md.nodes = {{0, 0}, {0, 4}, {0, 8}, {0, 8}, {0, 12}, {0, 16}};
    for (auto [i, j] : {std::pair{1, 2}, {2, 3}, {4, 5}, {5, 6}}) {
        fem::Element e;
        e.i = i;
        e.j = j;
        e.si = e.sj = 1;
        e.material = 1;
        md.elements.push_back(e);
    }
    md.materials = {{static_cast<float>(kE), static_cast<float>(kG), 0.0f}};
    md.sections = {box.type()};
    md.counts = {1, 1, 1, 0, 0};
    const fem::NodePair pair = fem::test::stage_pair(3, 4, {W, U, TY, V, TX, W2, KZ, W1, TZ}, 1.0e11f);
    // A pair without springs elsewhere changes nothing.
    const fem::NodePair slack = fem::test::stage_pair(1, 6, {}, 0.0f);
    md.pairs = {pair, slack};
    fix_node_1(md);
    Solved s(md, box.end());
    s.solve([&](Solved& x, std::vector<double>& load) { x.nodal(load, 6, V, -P); });
    s.end_forces(1);
    const auto& f = s.results.pair_forces_case1[0];
    EXPECT_NEAR(f[V], P, 1e-3 * P);
    EXPECT_NEAR(f[TX], 8 * P, 1e-3 * 8 * P);
    EXPECT_NEAR(f[9 + V], -P, 1e-3 * P);
    EXPECT_NEAR(f[9 + TX], -8 * P, 1e-3 * 8 * P);
    for (int c : {W, U, TY, TZ}) EXPECT_NEAR(f[c], 0.0, 1e-3 * P) << c;
    EXPECT_EQ(s.results.pair_forces[0], (std::array<float, 18>{}));
    EXPECT_EQ(s.results.pair_forces_case1[1], (std::array<float, 18>{}));
    // The cantilevers themselves: Mx = P (16 - z) at every end, the same on both sides of the pair.
    EXPECT_NEAR(s.results.forces_case1[1][10 + cMx], 8 * P, 1e-3 * 8 * P);
    EXPECT_NEAR(s.results.forces_case1[2][cMx], 8 * P, 1e-3 * 8 * P);
}

}  // namespace
}  // namespace varl::staged
