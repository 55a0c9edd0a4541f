// Small structures solved through assembly, supports and the skyline solver, against closed forms
// of beam theory.
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <numbers>
#include <numeric>
#include <string>

#include "analysis/fem/end_forces.h"
#include "analysis/fem/mechanism.h"
#include "analysis/fem/tests/fem_structure.h"
#include "analysis/fem/transform.h"

namespace varl::fem {
namespace {

constexpr double kE = 3.45e7, kG = 1.4375e7;  // concrete, nu = 0.2
constexpr float kRigid = 1.0e13f;              // a support spring that does not yield
enum { W, U, TY, V, TX, W2, KZ, W1, TZ };

// Box girder: every thin-walled constant present (A, Ix, Iy, Ic11, Ic12, Ic22, Iw11, Iw12, Iw22,
// Ad, k1).
SectionType box_girder() {
    SectionType s;
    s.p = {6.52f, 4.21f, 25.3f, 8.14f, 0.9f, 1.6f, 2.1f, 0.45f, 1.6f, 0.31f, 0.12f};
    return s;
}

// Support type with the given components rigid.
SupportType rigid(std::initializer_list<int> comps) {
    SupportType t;
    for (int c : comps) t.k[c] = kRigid;
    return t;
}

// Girder of n equal members along z from 0 to `length` (girder type 1, straight).
test::ModelData straight_girder(double length, int n, const SectionType& sec, int type_kind) {
    test::ModelData d = test::member_chain(length, n, 1);
    d.materials = {{static_cast<float>(kE), static_cast<float>(kG), 26.0f}};
    d.sections = {sec};
    // type_kind 0: girder type; 1: solid-pier type (closed-form member).
    d.counts.n_girder = type_kind == 0 ? 1 : 0;
    d.counts.n_geo = type_kind == 0 ? 1 : 0;
    d.counts.n_data = 1;
    d.counts.n_solid = type_kind == 0 ? 0 : 1;
    d.counts.ncell = 0;  // not a box code: the girder's warping terms are locked at the nodes
    return d;
}

TEST(Structure, SimpleBeamMidspanDeflection) {
    // 30 m, 20 members, P = 1000 kN down at midspan: delta = P L^3 / (48 E Ix).
    for (int kind : {0, 1}) {
        test::ModelData d = straight_girder(30.0, 20, box_girder(), kind);
        d.support_types = {rigid({W, U, V, TZ}), rigid({U, V, TZ})};
        d.supports = {{1, 1, 99, 1}, {21, 1, 99, 2}};
        const double P = 1000.0;
        auto s = test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
            test::nodal_load(load, id, 11, V, -P);
        });
        const double want = P * 30.0 * 30.0 * 30.0 / (48 * kE * 4.21);
        EXPECT_NEAR(-s.at(11, V), want, 0.005 * want) << "kind " << kind;
        // Both supports carry P/2 (the reaction entry is the spring force, K_s d).
        EXPECT_NEAR(s.reactions[0][1], -P / 2, 0.005 * P);
        EXPECT_NEAR(s.reactions[1][1], -P / 2, 0.005 * P);
    }
}

TEST(Structure, TwoSpanMiddleReaction) {
    // Two 30 m spans, P at each midspan: the middle support carries 2 x 11P/16.
    test::ModelData d = straight_girder(60.0, 40, box_girder(), 0);
    d.support_types = {rigid({W, U, V, TZ}), rigid({U, V, TZ})};
    d.supports = {{1, 1, 99, 1}, {21, 1, 99, 2}, {41, 1, 99, 2}};
    const double P = 800.0;
    auto s = test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
        test::nodal_load(load, id, 11, V, -P);
        test::nodal_load(load, id, 31, V, -P);
    });
    EXPECT_NEAR(s.reactions[1][1], -2 * 11 * P / 16, 0.005 * 2 * 11 * P / 16);
    EXPECT_NEAR(s.reactions[0][1], -5 * P / 16, 0.005 * 5 * P / 16);
}

TEST(Structure, SupportsSharingANodeShareItsReaction) {
    // A 30 m simple span, P down and H along the axis at z = 7.5 m; node 1 holds two supports A and
    // B, node 21 one that holds u, v, theta_z. Statics: node 1 carries 0.75 P of the weight and all
    // of H, node 21 0.25 P. Each support at node 1 takes its spring's part of each component:
    // k_A / (k_A + k_B). Reaction entries are spring forces (K d): -R for a load -R.
    const double P = 1000.0, H = 200.0;
    struct Case {
        float vA, vB, wA, wB;  // vertical and axial springs of A and B
        double vshareA, wshareA;
    };
    const Case cases[] = {
        {kRigid, kRigid, kRigid, kRigid, 0.5, 0.5},        // equal supports: halves
        {3.0e12f, 1.0e12f, kRigid, kRigid, 0.75, 0.5},     // 3 : 1 vertically
        {kRigid, 0.0f, 1.0e12f, 3.0e12f, 1.0, 0.25},       // v on A alone; w 1 : 3
    };
    for (const Case& c : cases) {
        test::ModelData d = straight_girder(30.0, 20, box_girder(), 0);
        SupportType a = rigid({U, TZ}), b = rigid({U, TZ});
        a.k[V] = c.vA;
        b.k[V] = c.vB;
        a.k[W] = c.wA;
        b.k[W] = c.wB;
        d.support_types = {a, b, rigid({U, V, TZ})};
        // A for good, B removed at stage 2, the far end for good.
        d.supports = {{1, 1, 99, 1}, {1, 1, 2, 2}, {21, 1, 99, 3}};
        const auto s1 = test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
            test::nodal_load(load, id, 6, V, -P);
            test::nodal_load(load, id, 6, W, -H);
        });
        const std::string at = "case " + std::to_string(c.vshareA) + " " + std::to_string(c.wshareA);
        const double tol = 1e-4 * P;
        // Column 1 is v (vertical), column 2 w (axial).
        EXPECT_NEAR(s1.reactions[0][1], -0.75 * P * c.vshareA, tol) << at;
        EXPECT_NEAR(s1.reactions[1][1], -0.75 * P * (1 - c.vshareA), tol) << at;
        EXPECT_NEAR(s1.reactions[2][1], -0.25 * P, tol) << at;
        EXPECT_NEAR(s1.reactions[0][2], -H * c.wshareA, tol) << at;
        EXPECT_NEAR(s1.reactions[1][2], -H * (1 - c.wshareA), tol) << at;
        // Removing B releases its own share only: A then carries the whole 0.75 P and H at node 1,
        // the far end keeps 0.25 P.
        const Model model = d.model();
        const auto s2 = test::solve_stage(d, 2, [&](auto& load, auto id, auto&, auto&) {
            std::vector<std::array<float, 9>> table = s1.reactions;
            release_support_loads(load, table, id, 2, model);
        });
        EXPECT_NEAR(s1.reactions[0][1] + s2.reactions[0][1], -0.75 * P, tol) << at;
        EXPECT_NEAR(s1.reactions[0][2] + s2.reactions[0][2], -H, tol) << at;
        EXPECT_NEAR(s1.reactions[2][1] + s2.reactions[2][1], -0.25 * P, tol) << at;
    }
}

TEST(Structure, SharesOfSupportsFollowTheirOwnDirections) {
    // Node 1 is end i of a member with the plan angle a = 0.5 at that end. Support A has a spring
    // along its local u' = -sin a w + cos a u only, B along w' = cos a w + sin a u only; a node
    // reaction R (global w, u) splits into its projections on those directions:
    // A: (R . e_u') e_u', B: (R . e_w') e_w'.
    test::ModelData d = straight_girder(10.0, 1, box_girder(), 0);
    const double a = 0.5;
    d.elements[0].alpha_i = static_cast<float>(a);
    d.support_types = {rigid({U}), rigid({W})};
    d.supports = {{1, 1, 99, 1}, {1, 1, 99, 2}};
    const ReactionShares shares = reaction_shares(1, d.model());
    const double Rw = 30.0, Ru = -40.0;
    const double eu[2] = {-std::sin(a), std::cos(a)}, ew[2] = {std::cos(a), std::sin(a)};  // (w, u)
    const double pu = Rw * eu[0] + Ru * eu[1], pw = Rw * ew[0] + Ru * ew[1];
    const double want[2][2] = {{pu * eu[0], pu * eu[1]}, {pw * ew[0], pw * ew[1]}};
    for (std::size_t s = 0; s < 2; ++s) {
        std::array<double, 9> R{};  // support component order: u, v, w, ...
        R[0] = Ru;
        R[2] = Rw;
        R[1] = 7.0;  // v: neither support holds it, so each takes half
        take_share(shares, s, R);
        EXPECT_NEAR(R[2], want[s][0], 1e-9) << "support " << s + 1;
        EXPECT_NEAR(R[0], want[s][1], 1e-9) << "support " << s + 1;
        EXPECT_NEAR(R[1], 3.5, 1e-12) << "support " << s + 1;
    }
}

TEST(Structure, InclinedCantileverTipDisplacement) {
    // A cantilever at 30 degrees in the vertical plane, vertical tip load P. With t the axis and n
    // its normal, the tip moves t (F.t) L/(EA) + n (F.n) L^3/(3 E I); both terms matter for this
    // short deep member (L = 4 m, A = 0.2 m2, Ix = 2 m4).
    SectionType sec;
    sec.p = {0.2f, 2.0f, 1.5f, 1.2f, 0.0f, 0.1f, 0.05f, 0.01f, 0.04f, 0.05f, 0.0f};
    const double L = 4.0, a = std::numbers::pi / 6, P = 500.0;
    for (int kind : {0, 1}) {
        test::ModelData d = straight_girder(L, 8, sec, kind);
        for (int k = 0; k <= 8; ++k)
            d.nodes[k] = {static_cast<float>(L * k / 8 * std::sin(a)),
                          static_cast<float>(L * k / 8 * std::cos(a))};
        d.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ})};
        d.supports = {{1, 1, 99, 1}};
        auto s = test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
            test::nodal_load(load, id, 9, V, -P);
        });
        const double ft = -P * std::sin(a), fn = -P * std::cos(a);
        const double dt = ft * L / (kE * 0.2), dn = fn * L * L * L / (3 * kE * 2.0);
        const double want_y = dt * std::sin(a) + dn * std::cos(a);
        const double want_z = dt * std::cos(a) - dn * std::sin(a);
        EXPECT_NEAR(s.at(9, V), want_y, 0.005 * std::fabs(want_y)) << "kind " << kind;
        EXPECT_NEAR(s.at(9, W), want_z, 0.005 * std::fabs(want_z)) << "kind " << kind;
    }
}

TEST(Structure, QuarterCircleCantilever) {
    // Quarter circle in plan, R = 10 m, fixed at its start, P = 100 kN at the tip. Square 1 x 1
    // section: I = 1/12, J = 0.1406; no shear-centre offsets, no warping coupling (Ic12 = k1 = 0),
    // a stiff distortion (Ad) so that the girder bends and twists as a solid bar.
    // Out of plane: P R^3 [pi/(4EI) + (3pi/4 - 2)/(GJ)] = 0.04494 m. In plane, a load along the
    // tangent of the fixed end: pi P R^3 / (4EI).
    const double R = 10.0, P = 100.0, I = 1.0 / 12;
    const int n = 40;
    SectionType sec;
    sec.p = {1.0f, static_cast<float>(I), static_cast<float>(I), 0.1406f, 0.0f, 0.02f,
             0.01f, 0.002f, 0.01f, 100.0f, 0.0f};
    test::ModelData d = straight_girder(R * std::numbers::pi / 2, n, sec, 0);
    for (int k = 0; k < n; ++k) {
        d.elements[k].radius = static_cast<float>(R);
        d.elements[k].alpha_i = static_cast<float>(d.nodes[k].z / R);
        d.elements[k].alpha_j = static_cast<float>(d.nodes[k + 1].z / R);
    }
    d.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ})};
    d.supports = {{1, 1, 99, 1}};
    auto out = test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
        test::nodal_load(load, id, n + 1, V, -P);
    });
    const double want_out = P * R * R * R *
                            (std::numbers::pi / (4 * kE * I) +
                             (3 * std::numbers::pi / 4 - 2) / (kG * 0.1406));
    EXPECT_NEAR(want_out, 0.04494, 0.00001);
    EXPECT_NEAR(-out.at(n + 1, V), want_out, 0.001 * want_out);
    auto in = test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
        test::nodal_load(load, id, n + 1, W, P);
    });
    const double want_in = std::numbers::pi * P * R * R * R / (4 * kE * I);
    EXPECT_NEAR(in.at(n + 1, W), want_in, 0.005 * want_in);
}

}  // namespace
}  // namespace varl::fem

namespace varl::fem {
namespace {

TEST(Structure, ReversedMembersBendLikeForwardOnes) {
    // A cantilever running towards -z, fixed at z = 0, vertical tip load: P L^3 / (3 E Ix). Every
    // other member runs backwards (end i at the larger z), so reversed and forward members meet at
    // each node; the members are exactly horizontal, within the 0.001 slope taken as horizontal,
    // or just steeper than that.
    const double L = 8.0, P = 300.0;
    for (double slope : {0.0, 0.0005, 0.002}) {
        test::ModelData d = test::member_chain(L, 8, 1);
        for (int k = 0; k <= 8; ++k)
            d.nodes[k] = {static_cast<float>(slope * L * k / 8), static_cast<float>(-L * k / 8)};
        for (int k = 1; k < 8; k += 2) std::swap(d.elements[k].i, d.elements[k].j);
        d.materials = {{static_cast<float>(kE), static_cast<float>(kG), 26.0f}};
        d.sections = {box_girder()};
        d.counts = {1, 1, 1, 0, 0};
        d.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ})};
        d.supports = {{1, 1, 99, 1}};
        auto s = test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
            test::nodal_load(load, id, 9, V, -P);
        });
        const double want = P * L * L * L / (3 * kE * 4.21);
        EXPECT_NEAR(-s.at(9, V), want, 0.005 * want) << "slope " << slope;
    }
}

// End offsets from the supports at a member's end nodes, with the model's index of the supports
// by node and without it (every support looked at): the same values, by hand. Node 2 has a
// support of type 1 (ex 0.3) from stage 1 and one of type 2 (ex 0.5) from stage 3, later in the
// table, which then replaces it; node 3 one of type 2 from stage 2; a support at node 9 lies
// outside the model's nodes. The member slopes (c1 0.6, c2 0.8): an offset across it stays as typed.
TEST(EndOffsets, SupportsAtTheEndNodesWithAndWithoutTheIndex) {
    test::ModelData md;
    md.nodes.resize(4);
    md.support_types = {{{}, 0.3f}, {{}, 0.5f}};
    md.supports = {{2, 1, 99, 1}, {3, 2, 99, 2}, {9, 1, 99, 2}, {2, 3, 99, 2}, {1, 1, 99, 2}};
    const SupportIndex index = support_index(md.supports, 4);
    struct Case {
        int stage;
        double xi, xj;
    } cases[] = {{1, 0.3f, 0.0}, {2, 0.3f, 0.5f}, {3, 0.5f, 0.5f}};  // the offset across the member as typed, at any slope
    for (const bool indexed : {false, true}) {
        Model model = md.model();
        if (indexed) {
            model.supports_start = index.start;
            model.supports_at = index.at;
        }
        for (const Case& c : cases) {
            MemberFrame f;
            f.c1 = 0.6;
            f.c2 = 0.8;
            member_end_offsets(0, 2, 3, c.stage, model, f);
            EXPECT_DOUBLE_EQ(f.xi, c.xi) << "stage " << c.stage << (indexed ? " indexed" : "");
            EXPECT_DOUBLE_EQ(f.xj, c.xj) << "stage " << c.stage << (indexed ? " indexed" : "");
            EXPECT_EQ(f.offset_flag, 1);
        }
    }
    EXPECT_EQ(index.start, (std::vector<int>{0, 1, 3, 4, 4})) << "node 9 left out";
    EXPECT_EQ(index.at, (std::vector<int>{4, 0, 3, 1}));
}

// The forces of member 1's transformed matrix under rigid motions of its two nodes: a rotation
// phi = 1e-3 in the vertical plane (w = -phi y, v = phi z, theta_x = phi at each node, y and z the
// node's) and a vertical translation 0.01. Each is zero in a member whose axis, length and end
// eccentricities fit its nodes.
void expect_rigid_body_free(const test::ModelData& d, int kind, const std::string& what) {
    test::TempFiles tf;
    ElementWork w;
    if (kind == 0) {
        curved_element_stiffness(w, 1, 0, 1, d.model(), tf.files);
    } else {
        w.frame.ei = w.frame.ej = 0;
        straight_element_stiffness(w, 1, 1, 0.0, 0, 1, d.model(), tf.files);
    }
    copy_condensed_block(1, w.K, w.K18);
    transform_element_matrix(1, &w.K18[0][0], 0, 18, w.frame);
    const double phi = 1e-3;
    const Element& el = d.elements[0];
    for (int motion = 0; motion < 2; ++motion) {
        double u[18] = {};
        for (int end = 0; end < 2; ++end) {
            const Node& n = d.nodes[static_cast<std::size_t>((end == 0 ? el.i : el.j) - 1)];
            if (motion == 0) {
                u[9 * end + W] = -phi * n.y;
                u[9 * end + V] = phi * n.z;
                u[9 * end + TX] = phi;
            } else {
                u[9 * end + V] = 0.01;
            }
        }
        for (int a = 0; a < 18; ++a) {
            double f = 0;
            for (int b = 0; b < 18; ++b) f += w.K18[a][b] * u[b];
            EXPECT_NEAR(f, 0.0, 1e-3) << what << " kind " << kind << " motion " << motion << " term " << a;
        }
    }
}

// A tapered girder member between nodes on the centroids of its end sections (Y0 0.90 and 0.98 m
// below a level deck top, 4 m long: the chord slopes by 2 %) is free to move as a rigid body. End
// eccentricities that move the ends to the mean centroid level would strain it: the rotation by
// 1e-3 gave an end force of 4497 kN.
TEST(Structure, TaperedMemberMovesAsARigidBody) {
    for (int kind : {0, 1}) {
        test::ModelData d = straight_girder(4.0, 1, box_girder(), kind);
        SectionType deep = box_girder();
        d.sections[0].g[2] = 0.90f;
        deep.g[2] = 0.98f;
        deep.p[1] = 4.9f;
        d.sections.push_back(deep);
        d.counts.n_girder = d.counts.n_geo = kind == 0 ? 2 : 0;
        d.counts.n_data = 2;
        d.counts.n_solid = kind == 0 ? 0 : 2;
        d.elements[0].sj = 2;
        d.nodes = {{0.90f, 0.0f}, {0.98f, 4.0f}};
        d.deck = {1, 2};
        const std::vector<std::array<float, 2>> offsets = centroid_offsets(d.model());
        EXPECT_EQ(offsets[0], (std::array<float, 2>{0.0f, 0.0f}));
        expect_rigid_body_free(d, kind, "tapered");
    }
}

// Members whose end centroids lie off their nodes (steps of the centroid line) on a sloping chord:
// the member runs between its end centroids, so its length is their distance sqrt(dy^2 + dz^2) (here
// 4 to 10 cm other than the nodes' chord), and each node hangs on a rigid arm d along y to its end
// centroid, d c1 along the axis and -d c2 across it. A wrong arm (its part along the axis left out,
// a sign turned) shows as end forces under the rigid motions.
TEST(Structure, SteppedMemberOnASlopingChordMovesAsARigidBody) {
    struct Case {
        const char* what;
        Node i, j;     // (y, z)
        float di, dj;  // centroid offsets along y (m)
    };
    const Case cases[] = {
        {"step at i, chord falling", {0.8f, 0.0f}, {1.6f, 4.0f}, 0.4f, 0.0f},
        {"step at j, chord rising", {1.6f, 0.0f}, {0.5f, 4.0f}, 0.0f, 0.5f},
        {"steps at both ends", {0.8f, 0.0f}, {1.0f, 4.0f}, -0.3f, 0.6f},
        {"reversed member", {1.6f, 4.0f}, {0.8f, 0.0f}, 0.0f, 0.4f},
    };
    for (const Case& c : cases) {
        for (int kind : {0, 1}) {
            test::ModelData d = straight_girder(4.0, 1, box_girder(), kind);
            d.nodes = {c.i, c.j};
            d.centroid_offsets = {{c.di, c.dj}};
            const MemberFrame f = element_geometry(1, d.model());
            const double dy = (c.j.y + c.dj) - (c.i.y + c.di), dz = c.j.z - c.i.z;
            EXPECT_NEAR(f.L, std::hypot(dy, dz), 1e-6) << c.what;  // dy of 4-byte reals
            // Not a degenerate case: the arm along the axis matters.
            ASSERT_GT(std::fabs(f.ai) + std::fabs(f.aj), 0.03) << c.what;
            expect_rigid_body_free(d, kind, c.what);
        }
    }
}

// A step of the centroid line at a node: a cantilever of two 4 m members fixed at node 1, the
// first of a section whose centroid is 0.8 m below the deck top, the second 1.2 m (node 1 on the
// first one's centroid, node 3 on the second's, node 2 halfway between them at 1.0 m, each member
// end at node 2 on a 0.2 m arm to its own centroid). A pull P along the axis at
// node 3 acts on the second member's axis, 0.4 m below the first member's: the first member bends
// under the constant sagging moment 0.4 P, the second follows it rigidly, so the tip rises by
// 0.4 P (L1^2 / 2 + L1 L2) / (E Ix) and moves along by P (L1 / A1 + L2 / A2) / E and by the swing
// 0.4 theta of the 0.4 m arm below node 2, theta = 0.4 P L1 / (E Ix).
TEST(Structure, StepOfTheCentroidLineAtANode) {
    const double P = 1000.0, L = 4.0;
    test::ModelData d = straight_girder(2 * L, 2, box_girder(), 0);
    SectionType deep = box_girder();
    d.sections[0].g[2] = 0.8f;
    deep.g[2] = 1.2f;
    deep.p[0] = 8.0f;
    deep.p[1] = 6.0f;
    d.sections.push_back(deep);
    d.counts.n_girder = d.counts.n_geo = d.counts.n_data = 2;
    d.elements[1].si = d.elements[1].sj = 2;
    d.nodes = {{0.8f, 0.0f}, {1.0f, 4.0f}, {1.2f, 8.0f}};
    d.deck = {1, 2, 3};
    const std::vector<std::array<float, 2>> offsets = centroid_offsets(d.model());
    EXPECT_EQ(offsets[0][0], 0.0f);
    EXPECT_NEAR(offsets[0][1], -0.2f, 1e-6f);
    EXPECT_NEAR(offsets[1][0], 0.2f, 1e-6f);
    EXPECT_EQ(offsets[1][1], 0.0f);
    d.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ})};
    d.supports = {{1, 1, 99, 1}};
    d.centroid_offsets = offsets;
    const MemberFrame f = element_geometry(2, d.model());
    EXPECT_NEAR(f.L, L, 1e-9);
    EXPECT_EQ(f.c1, 0.0);
    EXPECT_NEAR(f.ei, -0.2, 1e-6);
    auto s = test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) { test::nodal_load(load, id, 3, W, P); });
    const double EI = kE * 4.21;
    EXPECT_NEAR(s.at(3, V), -0.4 * P * (L * L / 2 + L * L) / EI, 1e-3 * 0.4 * P * 1.5 * L * L / EI);
    const double along = P * (L / 6.52 + L / 8.0) / kE + 0.4 * (0.4 * P * L / EI);
    EXPECT_NEAR(s.at(3, W), along, 1e-3 * along);
}

// Three deck members over deck nodes 1-2-3-4 (Z 0, 30, 60, 90) and a pier from deck node 2 down to
// node 5, numbered in the orders below: `order[k]` is the number that member k of the deck-first
// list (deck 1-2, 2-3, 3-4, then the pier) takes. By hand, whatever the numbers: the deck along
// the deck, then the pier; node 2 is read at the j-end of deck member 1-2, node 3 at the j-end of
// 2-3, node 5 at the pier's j-end; among the pier and 3-4 alone, node 2 at the pier's i-end.
TEST(ReportEnds, FollowTheDeckWhateverTheNumbering) {
    const std::array<int, 2> ends[] = {{1, 2}, {2, 3}, {3, 4}, {2, 5}};
    const std::array<int, 4> orders[] = {{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 3, 4, 1}, {3, 1, 4, 2}};
    for (const auto& order : orders) {
        test::ModelData md;
        for (float z : {0.0f, 30.0f, 60.0f, 90.0f, 30.0f}) md.nodes.push_back({0.0f, z});
        md.elements.resize(4);
        for (std::size_t k = 0; k < 4; ++k) {
            Element& el = md.elements[static_cast<std::size_t>(order[k] - 1)];
            el.i = ends[k][0];
            el.j = ends[k][1];
        }
        md.deck = {1, 2, 3, 4};
        const Model model = md.model();
        const std::string label = std::to_string(order[0]) + std::to_string(order[1]) +
                                  std::to_string(order[2]) + std::to_string(order[3]);
        EXPECT_EQ(report_member_order(model), std::vector<int>(order.begin(), order.end())) << label;
        const std::vector<std::array<int, 2>> all = report_ends(model);
        const std::vector<std::array<int, 2>> want = {
            {order[0], 0}, {order[0], 1}, {order[1], 1}, {order[2], 1}, {order[3], 1}};
        EXPECT_EQ(all, want) << label;
        const std::vector<int> pier_and_last = {order[3], order[2]};
        EXPECT_EQ(report_ends(model, pier_and_last)[1], (std::array<int, 2>{order[3], 0})) << label;
    }
}

// A 30 m girder on rigid springs (1.0E13) whose supports leave it free to move: each stops at a
// pivot (the rounding residue of the springs lies far above a fixed limit of 0.001, so that such
// a girder was solved and its motion reported), and the stop names the stage, a node, its freedom
// and the cause in the supports. Held as the data mean it, the same girder is solved.
TEST(Mechanism, GirderFreeToMoveStopsAtItsCause) {
    struct Case {
        const char* what;
        std::vector<Support> supports;
        std::vector<SupportType> types;
        const char* cause;  // nullptr: the girder stands
    };
    const std::vector<SupportType> bearings = {rigid({W, U, V, KZ, TZ}), rigid({U, V, KZ, TZ})};
    const Case cases[] = {
        {"simply supported", {{1, 1, 99, 1}, {21, 1, 99, 2}}, bearings, nullptr},
        {"both bearings at node 1", {{1, 1, 99, 1}, {1, 1, 99, 2}}, bearings, "该部分的支座1, 2都在节点1上(6.2)"},
        {"the movable bearing without vertical stiffness",
         {{1, 1, 99, 1}, {21, 1, 99, 2}},
         {rigid({W, U, V, KZ, TZ}), rigid({U, KZ, TZ})},
         "竖向有刚度的支座只在节点1上(支座类型2的v(竖向位移)刚度为0(6.1))"},
        {"no longitudinal stiffness", {{1, 1, 99, 2}, {21, 1, 99, 2}}, bearings,
         "该部分没有一个支座在w(纵向位移)方向有刚度(支座类型2的w(纵向位移)刚度为0(6.1))"},
        {"no support before stage 2", {{1, 2, 99, 1}, {21, 2, 99, 2}}, bearings,
         "所在的结构部分在该阶段没有支座, 也不与有支座的部分相连"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ModelData d = straight_girder(30.0, 20, box_girder(), 0);
        d.counts.ncell = 1;  // a box: the warping and distortion terms are free
        d.support_types = c.types;
        d.supports = c.supports;
        const Model model = d.model();
        std::vector<int> id(9 * 21), nodes(21), elements(20);
        std::iota(nodes.begin(), nodes.end(), 1);
        std::iota(elements.begin(), elements.end(), 1);
        number_equations(id, 1, 9 * 21, nodes, nodes);
        try {
            const auto s = test::solve_stage(d, 1, [&](auto& load, auto ids, auto&, auto&) {
                test::nodal_load(load, ids, 11, V, -1000.0);
            });
            EXPECT_EQ(c.cause, nullptr) << "solved, midspan v = " << s.at(11, V);
            // A girder that stands moves less than its 30 m.
            EXPECT_EQ(structure_extent(model), 30.0);
            EXPECT_FALSE(motion_beyond_extent(s.d, s.id, 30.0).has_value()) << "midspan v = " << s.at(11, V);
        } catch (const PivotError& e) {
            ASSERT_NE(c.cause, nullptr) << e.what();
            const std::string text = mechanism_text(e, id, 1, &model, elements);
            EXPECT_EQ(text.rfind("错误！第1施工阶段的结构是机构(几何可变): 在节点", 0), 0u) << text;
            EXPECT_NE(text.find("的自由度"), std::string::npos) << text;
            EXPECT_NE(text.find(c.cause), std::string::npos) << text;
            EXPECT_LT(e.pivot(), kPivotRatio * e.diagonal()) << text;
        }
    }
}

// A support type with the given components rigid and one of them a spring of stiffness k.
SupportType with_spring(std::initializer_list<int> rigid_comps, int comp, float k) {
    SupportType t = rigid(rigid_comps);
    t.k[comp] = k;
    return t;
}

// The 30 m box girder simply supported, its movable bearing (node 21) held vertically by a soft
// spring k: the girder turns about node 1, the spring taking half of the 1000 kN at midspan, so
// that node 21 settles 500 / k (statics). A spring of 10 kN/m settles it 50 m, beyond the
// girder's 30 m, while every pivot holds: the motion is found at node 21's v and told with the
// soft spring as its cause. A spring of 1.0E-3 kN/m leaves a pivot that no longer holds against
// its diagonal; the stop names the same cause. A spring of 1.0E4 kN/m (an elastic bearing)
// settles 0.05 m and stands.
TEST(Mechanism, AGirderOnASpringOfNextToNoStiffnessIsRefusedWithItsCause) {
    struct Case {
        float k;
        double v21;     // statics: -500 / k
        bool refused;
        const char* cause;
    };
    const Case cases[] = {
        {1.0e-3f, -5.0e5, true, "竖向有刚度的支座只在节点1上(支座类型2的v(竖向位移)刚度1.000E-03小于1.000E+03"},
        {10.0f, -50.0, true, "竖向有刚度的支座只在节点1上(支座类型2的v(竖向位移)刚度1.000E+01小于1.000E+03"},
        {1.0e4f, -0.05, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        test::ModelData d = straight_girder(30.0, 20, box_girder(), 0);
        d.counts.ncell = 1;
        d.support_types = {rigid({W, U, V, KZ, TZ}), with_spring({U, KZ, TZ}, V, c.k)};
        d.supports = {{1, 1, 99, 1}, {21, 1, 99, 2}};
        const Model model = d.model();
        std::vector<int> elements(20);
        std::iota(elements.begin(), elements.end(), 1);
        std::string text;
        try {
            const auto s = test::solve_stage(d, 1, [&](auto& load, auto ids, auto&, auto&) {
                test::nodal_load(load, ids, 11, V, -1000.0);
            });
            EXPECT_NEAR(s.at(21, V), c.v21, 1e-3 * std::fabs(c.v21) + 1e-4);
            // The load: 1000 kN at node 11's v.
            std::vector<double> f(s.d.size(), 0.0);
            f[static_cast<std::size_t>(s.id[9 * 10 + V]) - 1] = -1000.0;
            const std::optional<ExcessiveMotion> far = motion_beyond_extent(s.d, s.id, structure_extent(model), f);
            ASSERT_EQ(far.has_value(), c.refused);
            if (!far) continue;
            EXPECT_EQ(far->node, 21);
            EXPECT_EQ(far->slot, V);
            EXPECT_NEAR(far->value, c.v21, 1e-3 * std::fabs(c.v21));
            text = excessive_motion_text(*far, 30.0, 1, "第0工况", model, elements);
            EXPECT_EQ(text.rfind("错误！第1施工阶段第0工况的结构是机构或接近机构(几何可变): 节点21的自由度v(竖向位移)为", 0), 0u)
                << text;
            EXPECT_NE(text.find("超过结构自身的全长3.000E+01m"), std::string::npos) << text;
        } catch (const PivotError& e) {
            ASSERT_TRUE(c.refused) << e.what();
            std::vector<int> id(9 * 21), nodes(21);
            std::iota(nodes.begin(), nodes.end(), 1);
            number_equations(id, 1, 9 * 21, nodes, nodes);
            text = mechanism_text(e, id, 1, &model, elements);
        }
        EXPECT_NE(text.find(c.cause), std::string::npos) << text;
    }
}

// The guessed cause names what the data show, and nothing the data contradict:
//  - a cantilever clamped at node 1 in all nine freedoms whose two halves are joined at midspan
//    (nodes 11 and 12 at one Z) by a link that leaves θx free: a hinge. Its one support stands on
//    one node, but that node turns in nothing: the hinge is named, not the support's node;
//  - (TheCauseOfASectionTermIsTheSection below) a pivot that fails at a section term.
TEST(Mechanism, TheCauseIsWhatTheDataShow) {
    struct Case {
        const char* what;
        std::function<test::ModelData()> build;
        const char* named;    // in the cause
        const char* not_named;  // not in the stop
    };
    const auto hinged_cantilever = [] {
        test::ModelData d = straight_girder(30.0, 20, box_girder(), 1);
        // Nodes 12..22 carry the second half: node 12 at Z 15 beside node 11.
        d.nodes.clear();
        for (int k = 0; k <= 10; ++k) d.nodes.push_back({0.0f, 1.5f * static_cast<float>(k)});
        for (int k = 10; k <= 20; ++k) d.nodes.push_back({0.0f, 1.5f * static_cast<float>(k)});
        for (int e = 11; e <= 20; ++e) {
            d.elements[static_cast<std::size_t>(e) - 1].i = e + 1;
            d.elements[static_cast<std::size_t>(e) - 1].j = e + 2;
        }
        d.pairs = {test::stage_pair(11, 12, {W, U, TY, V, KZ, TZ}, kRigid)};
        d.support_types = {rigid({W, U, TY, V, TX, W2, KZ, W1, TZ})};
        d.supports = {{1, 1, 99, 1}};
        return d;
    };
    const Case cases[] = {
        {"a hinge in a cantilever", hinged_cantilever, "主从节点第1对(主节点11, 从节点12)不连接θx(绕横轴转角)(4.4)",
         "都在节点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ModelData d = c.build();
        const Model model = d.model();
        const int npoin = model.npoin();
        std::vector<int> id(9 * static_cast<std::size_t>(npoin)), nodes(static_cast<std::size_t>(npoin)),
            elements(static_cast<std::size_t>(model.nelem()));
        std::iota(nodes.begin(), nodes.end(), 1);
        std::iota(elements.begin(), elements.end(), 1);
        number_equations(id, 1, 9 * npoin, nodes, nodes);
        std::string text;
        try {
            const auto s = test::solve_stage(d, 1, [&](auto& load, auto ids, auto&, auto&) {
                test::nodal_load(load, ids, npoin, V, -1000.0);
            });
            const std::optional<ExcessiveMotion> far = motion_beyond_extent(s.d, s.id, structure_extent(model));
            ASSERT_TRUE(far.has_value()) << "stood: tip v = " << s.at(npoin, V);
            text = excessive_motion_text(*far, structure_extent(model), 1, "第0工况", model, elements);
        } catch (const PivotError& e) {
            text = mechanism_text(e, id, 1, &model, elements);
        } catch (const ElementStiffnessError& e) {
            text = element_stiffness_text(e, 1, model);
        }
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        EXPECT_EQ(text.find(c.not_named), std::string::npos) << text;
        EXPECT_EQ(text.find("Main element"), std::string::npos) << text;
    }
}

// A pivot that fails at a section term (W2, κz or W1) of a girder node, as a section outline that
// crosses itself leaves it: the term belongs to the sections of the members at the node (here
// members 10 and 11 of section type 1 at node 11), which alone hold it in a sound girder; the
// supports, free in those terms as every bearing of the templates is, are not blamed.
TEST(Mechanism, TheCauseOfASectionTermIsTheSection) {
    test::ModelData d = straight_girder(30.0, 20, box_girder(), 0);
    d.counts.ncell = 1;
    d.support_types = {rigid({W, U, V, KZ, TZ}), rigid({U, V, KZ, TZ})};
    d.supports = {{1, 1, 99, 1}, {21, 1, 99, 2}};
    const Model model = d.model();
    std::vector<int> elements(20);
    std::iota(elements.begin(), elements.end(), 1);
    for (const int slot : {W2, KZ, W1}) {
        SCOPED_TRACE(slot);
        const std::string causes = mechanism_causes(model, elements, 1, 11, slot);
        EXPECT_NE(causes.find(std::string(kFreedomNames[static_cast<std::size_t>(slot)]) +
                              "是节点11处单元10, 11的截面(截面类型1)的变形"),
                  std::string::npos)
            << causes;
        EXPECT_EQ(causes.find("支座"), causes.find("支座不约束它")) << causes;
    }
}

// The stops name the data lines of what they are about, from the index of the data lines of the
// input check. The 30 m box girder of 20 members on two bearings (nodes 1 and 21), as typed in a
// data file whose lines are chosen here: 3.1 rows on lines 20 (member 1, generating) and 21 (member
// 20), 3.2 on line 25 (all members), 3.5 on lines 30 (members 1 to 10) and 31 (11 to 20), node Z
// generated from line 41 (node 1) to 42 (node 21) and Y from 45 to 46, the outline of section
// type 1 on lines 60 and 61, support types 1 and 2 on lines 76 and 77, supports 1 (node 1) and 2
// (node 21) on lines 80 and 81. Each case's stop names the lines of its cause as the engineer reads
// them off that file; without the index the stop is the one the data without it give, naming no line.
TEST(Mechanism, TheStopNamesTheDataLinesOfWhatItIsAbout) {
    files::DataLines lines;
    for (int e = 1; e <= 20; ++e) {
        lines.add(files::DataItem::element_nodes, e, {20, 21});
        lines.add(files::DataItem::element_sections, e, {25});
        lines.add(files::DataItem::element_install, e, {e <= 10 ? 30L : 31L});
    }
    for (int n = 1; n <= 21; ++n) lines.add(files::DataItem::node, n, {n == 21 ? 0L : 41L, n == 1 ? 0L : 42L, 45, 46});
    lines.add(files::DataItem::section_type, 1, {60, 61});
    lines.add(files::DataItem::support_type, 1, {76});
    lines.add(files::DataItem::support_type, 2, {77});
    lines.add(files::DataItem::support, 1, {80});
    lines.add(files::DataItem::support, 2, {81});

    SupportType twisted = rigid({U, V, KZ});
    twisted.k[TZ] = -1.0e12f;
    struct Case {
        const char* what;
        std::vector<SupportType> types;
        std::vector<Support> supports;
        int built;              // members 1..built act in stage 1
        int node, slot;         // where the pivot fails
        const char* named;      // in the stop with the index
    };
    const std::vector<SupportType> bearings = {rigid({W, U, V, KZ, TZ}), rigid({U, V, KZ, TZ})};
    const Case cases[] = {
        {"the movable bearing without vertical stiffness", {rigid({W, U, V, KZ, TZ}), rigid({U, KZ, TZ})},
         {{1, 1, 99, 1}, {21, 1, 99, 2}}, 20, 21, TX,
         "竖向有刚度的支座只在节点1上(支座类型2的v(竖向位移)刚度为0(6.1, 数据文件第77行)), "
         "结构可在竖平面内绕该节点转动(节点1上的支座1见6.2, 数据文件第80行)"},
        {"the movable bearing installed a stage late", bearings, {{1, 1, 99, 1}, {21, 2, 99, 2}}, 20, 21, TX,
         "该部分的支座1都在节点1上(6.2, 数据文件第80行), 结构可绕该节点转动; 该部分的支座2在该阶段不起作用"
         "(支座2在第2阶段安装、第99阶段拆除; 6.2, 数据文件第81行)"},
        {"half the girder built, its bearings later", bearings, {{1, 2, 99, 1}, {21, 2, 99, 2}}, 10, 5, V,
         "节点5所在的结构部分在该阶段没有支座, 也不与有支座的部分相连; 与它相连的单元11在该阶段尚未安装"
         "(3.5 单元安装时间, 数据文件第31行; 两端节点3.1, 数据文件第20至21行); 该部分在该阶段已安装的单元1, 2, 3等"
         "(3.5 单元安装时间, 数据文件第30行; 两端节点3.1, 数据文件第20至21行); 该部分的支座1在该阶段不起作用"
         "(支座1在第2阶段安装、第99阶段拆除; 6.2, 数据文件第80行); 全桥的支座见6.2(数据文件第80至81行); 请检查"},
        {"half the girder built, both bearings at the far end", bearings, {{21, 1, 99, 1}, {21, 1, 99, 2}}, 10, 5, V,
         "与它相连的单元11在该阶段尚未安装(3.5 单元安装时间, 数据文件第31行; 两端节点3.1, 数据文件第20至21行); "
         "该部分在该阶段已安装的单元1, 2, 3等(3.5 单元安装时间, 数据文件第30行; 两端节点3.1, 数据文件第20至21行); "
         "全桥的支座见6.2(数据文件第80至81行); 请检查"},
        {"half the girder built, on its fixed bearing alone", bearings, {{1, 1, 99, 1}, {21, 1, 99, 2}}, 10, 11, TX,
         "该部分的支座1都在节点1上(6.2, 数据文件第80行), 结构可绕该节点转动; 与该部分相连的单元11在该阶段尚未安装"
         "(3.5 单元安装时间, 数据文件第31行; 两端节点3.1, 数据文件第20至21行); 全桥的支座见6.2(数据文件第80至81行); 请检查"},
        {"a torsion spring typed negative", {rigid({W, U, V, KZ, TZ}), twisted}, {{1, 1, 99, 1}, {21, 1, 99, 2}}, 20,
         21, TZ, "支座类型2的θz(扭转角)刚度为负值(-1.000E+12; 6.1, 数据文件第77行), 负刚度不能支承结构, 使刚度矩阵不正定"},
        {"a warping term at midspan", bearings, {{1, 1, 99, 1}, {21, 1, 99, 2}}, 20, 11, W2,
         "W2(翘曲W2)是节点11处单元10, 11的截面(截面类型1, 数据文件第60至61行)的变形, 其刚度只来自这些截面, "
         "支座不约束它: 请检查第五章的截面尺寸(截面轮廓是否自交, 板件的宽度或厚度是否为0)和单元的截面类型"
         "(3.2, 数据文件第25行)"},
        {"no cause shows: the data behind the node", bearings, {{1, 1, 99, 1}, {21, 1, 99, 2}}, 20, 11, V,
         "; 请核对与节点11有关的数据: 其坐标(4.1, 4.2, 数据文件第41至42行、第45至46行), 该处单元10, 11的两端节点"
         "(3.1, 数据文件第20至21行)和截面类型(3.2, 数据文件第25行), 该部分的支座1, 2(6.2, 数据文件第80至81行)"
         "及其支座类型(6.1, 数据文件第76至77行); 请检查"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ModelData d = straight_girder(30.0, 20, box_girder(), 0);
        d.counts.ncell = 1;
        d.support_types = c.types;
        d.supports = c.supports;
        const Model model = d.model();
        std::vector<int> elements(static_cast<std::size_t>(c.built)), id(9 * 21), nodes(21);
        std::iota(elements.begin(), elements.end(), 1);
        std::iota(nodes.begin(), nodes.end(), 1);
        number_equations(id, 1, 9 * 21, nodes, nodes);
        const PivotError e({}, id[static_cast<std::size_t>(9 * (c.node - 1) + c.slot)], 1.0e-3, 1.0e8);
        const std::string told = mechanism_text(e, id, 1, &model, elements, &lines);
        EXPECT_NE(told.find(c.named), std::string::npos) << told;
        const std::string plain = mechanism_text(e, id, 1, &model, elements);
        EXPECT_EQ(plain.find("数据文件"), std::string::npos) << plain;
    }

    // The motion beyond the extent: the extent is the span of Z from node 1 to node 21.
    test::ModelData d = straight_girder(30.0, 20, box_girder(), 0);
    d.support_types = {rigid({W, U, V, KZ, TZ}), rigid({U, V, KZ, TZ})};
    d.supports = {{1, 1, 99, 1}, {21, 1, 99, 2}};
    const Model model = d.model();
    std::vector<int> elements(20);
    std::iota(elements.begin(), elements.end(), 1);
    const std::string far = excessive_motion_text({11, V, -50.0}, 30.0, 1, "第0工况", model, elements, &lines);
    EXPECT_NE(far.find("超过结构自身的全长3.000E+01m(全长为节点1与节点21的Z坐标之差, "
                       "数据文件第41至42行、第45至46行), 该阶段的支座或连接几乎没有刚度"),
              std::string::npos)
        << far;

    // An internal freedom without stiffness: the element's section types and its 3.2 row.
    const std::string member = element_stiffness_text(ElementStiffnessError({}, 3, 11), 1, model, &lines);
    EXPECT_NE(member.find("该单元的截面(i端截面类型1, j端截面类型1, 数据文件第60至61行)有宽度或厚度为0的板件(如宽度为0的翼缘), "
                          "请检查第五章的截面尺寸和该单元的截面类型(3.2, 数据文件第25行)"),
              std::string::npos)
        << member;
    EXPECT_EQ(element_stiffness_text(ElementStiffnessError({}, 3, 11), 1, model).find("数据文件"), std::string::npos);
}

// The rule over node values as a report prints them (the stages' displacement totals, the
// combined seismic displacements) is the rule over a solution: on a 30 m structure, a translation
// beyond 30 m or a rotation beyond 1 rad is named by its node (the user's number) and freedom,
// translations before rotations, the larger beyond first; warping and distortion terms are not
// lengths and never count; at or within the bounds nothing is named.
TEST(Mechanism, NodeValuesBeyondTheExtentAreNamedAsASolutionsAre) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::array<double, 9>>> nodes;  // (node number, its nine values)
        int node, slot;  // the motion named; node 0 for none
    };
    auto at = [](int slot, double v) {
        std::array<double, 9> a{};
        a[static_cast<std::size_t>(slot)] = v;
        return a;
    };
    std::array<double, 9> both = at(V, -35.1);
    both[TX] = 1.19;
    const Case cases[] = {
        {"within", {{4, at(V, -29.9)}, {7, at(TX, 0.99)}}, 0, 0},
        {"at the bounds", {{4, at(V, 30.0)}, {7, at(TZ, -1.0)}}, 0, 0},
        {"a settlement beyond", {{4, at(V, -29.9)}, {23, both}}, 23, V},
        {"the larger of two", {{12, at(W, 31.0)}, {5, at(U, -45.0)}}, 5, U},
        {"a rotation alone", {{8, at(TY, 0.5)}, {9, at(TZ, -1.5)}}, 9, TZ},
        {"a translation before a larger rotation", {{3, at(TX, 40.0)}, {6, at(W, 30.5)}}, 6, W},
        {"section terms never", {{2, at(W2, 1.0e4)}, {3, at(KZ, -50.0)}, {4, at(W1, 2.0)}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> numbers;
        std::vector<std::array<double, 9>> values;
        for (const auto& [n, v] : c.nodes) numbers.push_back(n), values.push_back(v);
        const std::optional<ExcessiveMotion> far = values_beyond_extent(numbers, values, 30.0);
        ASSERT_EQ(far.has_value(), c.node != 0);
        if (!far) continue;
        EXPECT_EQ(far->node, c.node);
        EXPECT_EQ(far->slot, c.slot);
    }
    // The stiffness along a motion: a bearing's 1.0E3 kN/m holds it, less does not.
    EXPECT_TRUE(holds_along(-1.0e3 * 4.0, 4.0));
    EXPECT_FALSE(holds_along(1.0e2 * 4.0, 4.0));
}

}  // namespace
}  // namespace varl::fem
