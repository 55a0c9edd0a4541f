// Members, geometry and transformations on plain inputs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "analysis/fem/element.h"
#include "analysis/fem/mechanism.h"
#include "analysis/fem/tests/fem_test_util.h"
#include "analysis/fem/transform.h"

namespace varl::fem {
namespace {

TEST(Rotation, OrthonormalForAnyDirectionAndAngle) {
    const double cases[][2] = {{0.0, 0.0}, {0.5, 0.3}, {-0.8, 2.9}, {1.0, -1.2}, {0.3, 4.0}};
    for (const auto& c : cases) {
        const double c1 = std::sin(c[0]), c2 = std::cos(c[0]);
        const auto T = rotation_block(c1, c2, c[1]);
        for (int a = 0; a < 9; ++a)
            for (int b = 0; b < 9; ++b) {
                double s = 0, t = 0;
                for (int k = 0; k < 9; ++k) {
                    s += T[a][k] * T[b][k];
                    t += T[k][a] * T[k][b];
                }
                EXPECT_NEAR(s, a == b ? 1.0 : 0.0, 1e-14);
                EXPECT_NEAR(t, a == b ? 1.0 : 0.0, 1e-14);
            }
    }
}

// A girder section with every thin-walled constant non-zero.
SectionType girder_section() {
    SectionType s;
    s.p = {6.52f, 4.21f, 25.3f, 8.14f, 0.9f, 1.6f, 2.1f, 0.45f, 1.6f, 0.31f, 0.12f};
    s.g = {0, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0};
    return s;
}

// One curved box-girder member of radius R from arc length s0 to s1 (nodes on z = arc length).
test::ModelData curved_model(double R, double s0, double s1) {
    test::ModelData d;
    d.nodes = {{0.0f, static_cast<float>(s0)}, {0.0f, static_cast<float>(s1)}};
    Element e;
    e.i = 1;
    e.j = 2;
    e.si = e.sj = 1;
    e.material = 1;
    e.radius = static_cast<float>(R);
    e.alpha_i = static_cast<float>(s0 / R);
    e.alpha_j = static_cast<float>(s1 / R);
    d.elements = {e};
    d.materials = {{3.45e7f, 1.4375e7f, 26.0f}};
    d.sections = {girder_section()};
    d.counts.n_girder = 1;
    d.counts.n_geo = 1;
    d.counts.n_data = 1;
    d.counts.ncell = 1;  // a box: the member has warping and distortion rigidity of its own
    return d;
}

// Global stiffness C^T K C of member e from the mode-0 result left in w.K.
Mat18 global_matrix(ElementWork& w) {
    copy_condensed_block(1, w.K, w.K18);
    transform_element_matrix(1, &w.K18[0][0], 0, 18, w.frame);
    return w.K18;
}

// Rigid-body motions of nodes on a plan circle (w_g, u_g horizontal, v vertical): translations,
// rotation about the vertical (u = phi X, w = -phi U, theta_y = phi), about the w_g axis (v = U,
// theta_z = 1) and about the u_g axis (v = X, theta_x = 1).
std::array<double, 18> rigid_motion(int mode, double R, double s0, double s1, double h) {
    std::array<double, 18> d{};
    const double s[2] = {s0, s1};
    for (int end = 0; end < 2; ++end) {
        const double X = R * std::sin(s[end] / R), U = R * (1 - std::cos(s[end] / R));
        double* n = d.data() + 9 * end;
        switch (mode) {
            case 0: n[0] = 1; break;
            case 1: n[1] = 1; break;
            case 2: n[3] = 1; break;
            case 3: n[0] = -U; n[1] = X; n[2] = 1; break;
            case 4: n[3] = U; n[8] = 1; break;
            case 5: n[3] = X; n[4] = 1; break;
        }
        // theta_y is the section's plan rotation at the node whatever the member's radius (the
        // member's transformation turns it into its own u' = phi - (w - h theta_x)/R).
        if (std::fabs(R) < 1e10) {
            const double a = s[end] / R;
            // u belongs to the shear centre, h = Y10 - Y0 from the centroid: a twist t about the
            // axis moves it by -h t across the axis.
            const double t = mode == 4 ? std::cos(a) : mode == 5 ? -std::sin(a) : 0.0;
            n[0] += h * t * std::sin(a);
            n[1] -= h * t * std::cos(a);
        }
    }
    return d;
}

// Rigid motions, translations and rotations in global directions, of straight and curved members
// give no end forces. For a curved member the polynomial fields only approximate the circular
// motion, an error that grows as (L/R)^6; members up to L/R = 0.05 stay within 1e-8.
// Row vectors turned to the global directions (mode 1) and back (mode 2) come back as they were
// (T is orthonormal), for members of changing frames in turn; the turned vector keeps its length
// per end, and an axial force turns by the frame's direction cosines and plan angles.
TEST(Rotation, RowVectorsTurnAndTurnBackForFramesInTurn) {
    const double frames[][3] = {{0.0, 1.0, 0.0}, {0.6, 0.8, 0.4}, {0.6, 0.8, 0.4}, {0.0, -1.0, 2.5}, {0.0, 1.0, 0.0}};
    for (const auto& fr : frames) {
        MemberFrame f;
        f.c1 = fr[0];
        f.c2 = fr[1];
        f.alpha_i = fr[2];
        f.alpha_j = -0.5 * fr[2];
        double v[18], x[18];
        for (int k = 0; k < 18; ++k) v[k] = x[k] = 1.0 + 0.37 * k - 0.02 * k * k;
        transform_element_matrix(1, x, 0, 1, f);
        for (int end = 0; end < 2; ++end) {
            double a = 0, b = 0;
            for (int k = 9 * end; k < 9 * end + 9; ++k) {
                a += v[k] * v[k];
                b += x[k] * x[k];
            }
            EXPECT_NEAR(a, b, 1e-12 * a);
        }
        transform_element_matrix(2, x, 0, 1, f);
        for (int k = 0; k < 18; ++k) EXPECT_NEAR(x[k], v[k], 1e-13 * 10) << k;
        // An axial force w' = 1 at each end has the global components c2 cos a, c2 sin a on w, u
        // and c1 on v, a the end's plan angle.
        double n[18] = {};
        n[0] = n[9] = 1;
        transform_element_matrix(1, n, 0, 1, f);
        for (int end = 0; end < 2; ++end) {
            const double a = end == 0 ? f.alpha_i : f.alpha_j;
            EXPECT_NEAR(n[9 * end + 0], f.c2 * std::cos(a), 1e-15);
            EXPECT_NEAR(n[9 * end + 1], f.c2 * std::sin(a), 1e-15);
            EXPECT_NEAR(n[9 * end + 3], f.c1, 1e-15);
        }
    }
}

TEST(ThinWalledMember, RigidBodyMotionsGiveNoEndForces) {
    struct Case {
        double R, s0, s1, h;
    };
    const Case cases[] = {{1.0e20, 0.0, 3.0, 0.0}, {60.0, 0.0, 3.0, 0.0}, {80.0, 12.0, 16.0, 0.0},
                          {-40.0, 5.0, 7.5, 0.0}, {60.0, 0.0, 3.0, 0.35}, {-40.0, 5.0, 7.5, -0.6},
                          {1.0e20, 0.0, 3.0, 0.35}};
    for (const Case& c : cases) {
        test::ModelData d = curved_model(c.R, c.s0, c.s1);
        d.sections[0].g[2] = 1.1f;  // Y0
        d.sections[0].g[3] = static_cast<float>(1.1 + c.h);  // Y10
        d.sections[0].g[4] = 1.6f;  // Y20
        const double h = static_cast<double>(d.sections[0].g[3]) - d.sections[0].g[2];
        test::TempFiles tf;
        ElementWork w;
        curved_element_stiffness(w, 1, 0, 1, d.model(), tf.files);
        const Mat18 K = global_matrix(w);
        double kmax = 0;
        for (int a = 0; a < 18; ++a) kmax = std::max(kmax, std::fabs(K[a][a]));
        for (int mode = 0; mode < 6; ++mode) {
            const auto u = rigid_motion(mode, c.R, c.s0, c.s1, h);
            double fmax = 0;
            for (int a = 0; a < 18; ++a) {
                double f = 0;
                for (int b = 0; b < 18; ++b) f += K[a][b] * u[b];
                fmax = std::max(fmax, std::fabs(f));
            }
            EXPECT_LE(fmax, 1e-8 * kmax) << "R=" << c.R << " s0=" << c.s0 << " h=" << c.h << " motion " << mode;
        }
    }
}

}  // namespace
}  // namespace varl::fem

namespace varl::fem {
namespace {

TEST(ElementGeometry, ZeroLengthStopsWithNodesAndCoordinates) {
    test::ModelData d = curved_model(1.0e20, 0.0, 3.0);
    d.nodes = {{1.0f, 25.0f}, {1.0f, 25.0008f}};
    try {
        element_geometry(1, d.model());
        ADD_FAILURE() << "no stop";
    } catch (const FemError& e) {
        ASSERT_EQ(e.lines().size(), 3u);
        EXPECT_EQ(e.lines()[0], "");
        // The nodes stand 0.0008 m apart along Z (as 4-byte reals), below the shortest member of 0.001 m.
        // float32(25.0008) - 25 = 7.9918E-4 (numpy).
        EXPECT_EQ(e.lines()[1].rfind(" 错误！单元   1的长度 0.79918E-03m", 0), 0u) << e.lines()[1];
        EXPECT_NE(e.lines()[1].find("m小于0.001m"), std::string::npos) << e.lines()[1];
        EXPECT_EQ(e.lines()[2],
                  " 节点i,j与Y(i),Y(j),Z(i),Z(j):    1    2    0.10000E+01    0.10000E+01    0.25000E+02"
                  "    0.25001E+02");
    }
}

TEST(ElementGeometry, DirectionCosines) {
    struct Case {
        float yi, zi, yj, zj;
        double c1, c2;
    };
    const Case cases[] = {
        {0, 0, 3, 4, 0.6, 0.8},
        {0, 4, 3, 0, 0.6, -0.8},
        {2, 0, 2, 5, 0.0, 1.0},
        {2, 5, 2, 0, 0.0, -1.0},          // horizontal, reversed: c2 = -1
        {0, 5, 0.004f, 0, 0.0, -1.0},     // |dy/L| < 0.001
        {0, 0, -6, 0, -1.0, 0.0},
    };
    for (const Case& c : cases) {
        test::ModelData d = curved_model(1.0e20, 0.0, 3.0);
        d.nodes = {{c.yi, c.zi}, {c.yj, c.zj}};
        const MemberFrame f = element_geometry(1, d.model());
        EXPECT_NEAR(f.c1, c.c1, 1e-6);
        EXPECT_NEAR(f.c2, c.c2, 1e-6);
    }
}

// A deck node lies halfway between the highest and the lowest centroid of the deck members' end
// sections there: where the centroid line steps (ends of different Y0 at the node) each end's
// centroid lies Y0(end) - (Y0min + Y0max) / 2 from the node, whatever the members' numbers;
// members that are not deck members, and offsets below 1 mm, have none.
TEST(ElementGeometry, CentroidOffsetsOfTheEnds) {
    test::ModelData d = curved_model(1.0e20, 0.0, 3.0);
    d.sections = {girder_section(), girder_section(), girder_section()};
    d.sections[0].g[2] = 0.80f;
    d.sections[1].g[2] = 1.10f;
    d.sections[2].g[2] = 0.8005f;
    d.nodes = {{0.8f, 0.0f}, {0.95f, 3.0f}, {1.1f, 6.0f}, {0.8f, 9.0f}, {5.0f, 3.0f}};
    const Element base = d.elements[0];
    auto member = [&](int i, int j, int si, int sj) {
        Element e = base;
        e.i = i;
        e.j = j;
        e.si = si;
        e.sj = sj;
        return e;
    };
    // 1: 1-2 (1, 1); 2: 2-3 (2, 2), a step of 0.3 m at node 2 (its level 0.95); 3: 3-4 (2, 3); 4:
    // 4-3 (1, 2), types 3 and 1 at node 4 0.5 mm apart (0.25 mm each: none); 5: a pier 2-5.
    // The same members in the other order give the same offsets.
    const std::vector<Element> members = {member(1, 2, 1, 1), member(2, 3, 2, 2), member(3, 4, 2, 3),
                                          member(4, 3, 1, 2), member(2, 5, 1, 1)};
    const std::array<float, 2> want[] = {{0.0f, -0.15f}, {0.15f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    d.deck = {1, 2, 3, 4};
    d.counts.n_girder = d.counts.n_geo = d.counts.n_data = 3;
    d.elements.assign(members.rbegin(), members.rend());
    const std::vector<std::array<float, 2>> reversed = centroid_offsets(d.model());
    d.elements = members;
    const std::vector<std::array<float, 2>> got = centroid_offsets(d.model());
    ASSERT_EQ(got.size(), 5u);
    ASSERT_EQ(reversed.size(), 5u);
    for (std::size_t e = 0; e < 5; ++e)
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(got[e][k], want[e][k], 1e-6) << "member " << e + 1 << " end " << k;
            EXPECT_EQ(reversed[4 - e][k], got[e][k]) << "member " << e + 1 << " end " << k;
        }
    // Member 2's axis runs level at its centroids (y 1.1) from z 3 to 6; node 2 lies 0.15 above it
    // (e = -0.15 along the local v, which points along +y), as member 1's axis (y 0.8) lies 0.15
    // above node 2.
    d.centroid_offsets = got;
    const MemberFrame f = element_geometry(2, d.model());
    EXPECT_NEAR(f.L, 3.0, 1e-6);
    EXPECT_EQ(f.c1, 0.0);
    EXPECT_NEAR(f.ei, -0.15, 1e-6);
    EXPECT_EQ(f.ej, 0.0);
    const MemberFrame f1 = element_geometry(1, d.model());
    EXPECT_EQ(f1.c1, 0.0);
    EXPECT_NEAR(f1.ej, 0.15, 1e-6);
    // Without the table every end is on its node.
    d.centroid_offsets.clear();
    const MemberFrame plain = element_geometry(2, d.model());
    EXPECT_EQ(plain.ei, 0.0);
    EXPECT_NEAR(plain.c1, 0.15 / std::hypot(0.15, 3.0), 1e-6);
}

TEST(ThinWalledMember, BadDataStopsNamingTheMember) {
    // A girder whose warping and distortion constants were left out (the mid-point W2 has no
    // stiffness), and one with a zero radius: each stops before anything is written.
    struct Case {
        bool no_warping;
        float radius;
        const char* line;
    };
    const Case cases[] = {
        {true, 50.0f, " ERROR! ELEMENT    1 INTERNAL DOF  7 HAS NO STIFFNESS, PIVOT="},
        {false, 0.0f, " ERROR! ELEMENT    1 STIFFNESS IS NOT FINITE: CHECK ITS RADIUS AND SECTION "
                      "CONSTANTS"},
    };
    for (const Case& c : cases) {
        test::ModelData d = curved_model(60.0, 0.0, 3.0);
        d.elements[0].radius = c.radius;
        if (c.no_warping)
            for (int k = 4; k < 11; ++k) d.sections[0].p[k] = 0;
        test::TempFiles tf;
        ElementWork w;
        try {
            curved_element_stiffness(w, 1, 0, 1, d.model(), tf.files);
            ADD_FAILURE() << "no stop";
        } catch (const FemError& e) {
            const std::string line = e.lines().at(1);
            EXPECT_EQ(line.substr(0, std::strlen(c.line)), c.line);
            // The term without stiffness is told in Chinese with the member's sections.
            const auto* term = dynamic_cast<const ElementStiffnessError*>(&e);
            ASSERT_EQ(term != nullptr, c.no_warping);
            if (term != nullptr) {
                EXPECT_EQ(term->element(), 1);
                EXPECT_EQ(term->term(), 7);
                const std::string text = element_stiffness_text(*term, 2, d.model());
                EXPECT_EQ(text.rfind("错误！第2施工阶段: 单元1的内部自由度7没有刚度; 可能的原因: 该单元的截面(i端截面类型" +
                                         std::to_string(d.elements[0].si) + ", j端截面类型" +
                                         std::to_string(d.elements[0].sj) + ")有宽度或厚度为0的板件",
                                     0),
                          0u)
                    << text;
                // The Chinese text stands alone: no English solver line follows it.
                EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
            }
        }
        Mat32 K{};
        EXPECT_THROW(tf.files.read_block(1, K), FemError);  // no block record written
    }
}

TEST(StraightMember, JointMembersModesAndLength) {
    // Modes 2 and 4 keep the axial term only; mode 3 has bending and torsion; a length of 0 is
    // taken as 0.01.
    test::ModelData d = curved_model(1.0e20, 0.0, 3.0);
    d.joints = {{1, {2, 2, 2}, 1, 0.0f}};
    test::TempFiles tf;
    ElementWork w;
    const double E = 3.45e7, A = 6.52;
    for (int mode : {2, 3, 4}) {
        w.frame.ei = w.frame.ej = 0;
        straight_element_stiffness(w, 1, mode, 0.0, joint_link_record(d.model(), 1, 0, mode), 1, d.model(), tf.files);
        EXPECT_NEAR(w.K[14][14], E * A / 0.01, 1e-6 * E * A / 0.01);
        const double bend = 12 * E * 4.21 / 1e-6;
        EXPECT_NEAR(w.K[17][17], mode == 3 ? bend : 0.0, 1e-6 * bend) << "mode " << mode;
        EXPECT_EQ(w.K[22][22] != 0.0, mode == 3) << "mode " << mode;
    }
}

TEST(StraightMember, AJointsLinkTakesOnePlanAngleAtBothEnds) {
    // A girder member curved in plan (R = 40 m, from arc length 6 to 10 m: its end angles are
    // 6 / 40 and 10 / 40 rad, by hand) with nodes 3 and 4 two metres below its nodes 1 and 2. A link
    // of a joint at node 1 (the member's i end, g = +1) takes the member's angle at node 1 at both
    // its ends, one at node 2 (its j end, g = -1) the angle at node 2; and a translation of both its
    // nodes along either horizontal direction, a rigid motion, strains it nowhere (a link turned
    // otherwise at each end would shear under it).
    struct Case {
        int g, common, further;
        double angle;
    };
    const Case cases[] = {{1, 1, 3, 6.0 / 40}, {-1, 2, 4, 10.0 / 40}};
    for (const Case& c : cases) {
        test::ModelData d = curved_model(40.0, 6.0, 10.0);
        d.nodes.push_back({2.0f, 6.0f});
        d.nodes.push_back({2.0f, 10.0f});
        d.joints = {{c.common, {c.further, c.further, c.further}, c.g, 0.0f}};
        const MemberFrame f = joint_link_frame(c.g, c.common, c.further, d.model());
        EXPECT_NEAR(f.alpha_i, c.angle, 1e-7) << "g " << c.g;
        EXPECT_NEAR(f.alpha_j, c.angle, 1e-7) << "g " << c.g;
        test::TempFiles tf;
        ElementWork w;
        w.frame = f;
        const long record = joint_link_record(d.model(), 1, 0, 3);
        straight_element_stiffness(w, 1, 3, 2.0, record, 1, d.model(), tf.files);
        Mat32 K{};
        tf.files.read_block(record, K);
        double largest = 0;
        for (int r = 14; r < 32; ++r)
            for (int q = 14; q < 32; ++q) largest = std::max(largest, std::fabs(K[r][q]));
        for (int along : {0, 1}) {  // w, then u, at both ends
            double d18[18] = {};
            d18[along] = d18[9 + along] = 1.0;
            for (int r = 0; r < 18; ++r) {
                double force = 0;
                for (int q = 0; q < 18; ++q) force += K[14 + r][14 + q] * d18[q];
                EXPECT_NEAR(force, 0.0, 1e-9 * largest) << "g " << c.g << ", translation " << along << ", term " << r;
            }
        }
    }
}

TEST(StraightMember, TorsionConstantOfThinWalledSections) {
    // A joint member takes the section of its element: J = p4 for a solid section, but for a
    // girder or box-pier section p4 is Ic11 and the Saint-Venant part is (1 - k1) Ic11.
    struct Case {
        int n_girder, n_geo;  // the element's type 1 is a girder, box-pier or solid type
        double J;
    };
    const double Ic11 = 8.14, k1 = 0.12;
    const Case cases[] = {{1, 1, (1 - k1) * Ic11}, {0, 1, (1 - k1) * Ic11}, {0, 0, Ic11}};
    for (const Case& c : cases) {
        test::ModelData d = curved_model(1.0e20, 0.0, 3.0);
        d.counts.n_girder = c.n_girder;
        d.counts.n_geo = c.n_geo;
        d.joints = {{1, {2, 2, 2}, 1, 0.0f}};
        test::TempFiles tf;
        ElementWork w;
        w.frame.ei = w.frame.ej = 0;
        straight_element_stiffness(w, 1, 3, 2.0, joint_link_record(d.model(), 1, 0, 3), 1, d.model(), tf.files);
        const double want = 1.4375e7 * c.J / 2.0;
        EXPECT_NEAR(w.K[22][22], want, 1e-6 * want) << "types " << c.n_girder << c.n_geo;
    }
}

TEST(ThinWalledMember, DiaphragmStiffnessOnTheDistortionTerms) {
    // Deck nodes 1, 2, 3; the member 1-2 has diaphragms at both ends: at the girder's first node
    // the full term t11 E Ad, at the interior node 2 half of it (shared with the next member).
    test::ModelData d = curved_model(60.0, 0.0, 3.0);
    d.nodes.push_back({0.0f, 6.0f});
    d.deck = {1, 2, 3};
    SectionType dia;
    dia.p[0] = 1.2f;   // area
    dia.p[9] = 0.05f;  // Ad
    dia.t[10] = 0.4f;  // t11
    d.sections.push_back(dia);  // diaphragm type 1 = section n_data + 1 = 2
    test::TempFiles tf;
    ElementWork w;
    curved_element_stiffness(w, 1, 0, 1, d.model(), tf.files);
    const double bare_i = w.K[20][20], bare_j = w.K[29][29];
    d.diaphragms = {{1, 1}, {2, 1}};
    curved_element_stiffness(w, 1, 0, 1, d.model(), tf.files);
    const double term = 0.4 * 3.45e7 * 0.05;
    EXPECT_NEAR(w.K[20][20] - bare_i, term, 1e-6 * term);
    EXPECT_NEAR(w.K[29][29] - bare_j, 0.5 * term, 1e-6 * term);
}

TEST(ThinWalledMember, DiaphragmStiffnessFromTheModelsIndex) {
    // Deck nodes 1, 2, 3 (members 1-2, 2-3) and node 4 off the deck (member 3-4); diaphragms of
    // type 1 (t11 E Ad = term) at the ends, two at node 2. Each end takes f term per diaphragm,
    // f = 1 at the girder's first and last deck nodes, 0.5 at an interior one; a member with an
    // end off the deck takes none. The model's index (diaphragm_index, as the analyses make it)
    // gives the terms the lists give.
    test::ModelData d = curved_model(60.0, 0.0, 3.0);
    d.nodes.push_back({0.0f, 6.0f});
    d.nodes.push_back({-5.0f, 6.0f});
    Element e2 = d.elements[0], e3 = d.elements[0];
    e2.i = 2, e2.j = 3;
    e3.i = 3, e3.j = 4;
    d.elements.push_back(e2);
    d.elements.push_back(e3);
    d.deck = {1, 2, 3};
    SectionType dia;
    dia.p[9] = 0.05f;  // Ad
    dia.t[10] = 0.4f;  // t11
    d.sections.push_back(dia);
    d.diaphragms = {{2, 1}, {3, 1}, {1, 1}, {2, 1}, {4, 1}};
    const double term = 0.4 * 3.45e7 * 0.05;
    const std::array<std::array<double, 2>, 3> want = {{{term, 2 * 0.5 * term}, {2 * 0.5 * term, term}, {0, 0}}};
    const Model listed = d.model();
    const DiaphragmIndex index = diaphragm_index(d.diaphragms, d.deck, static_cast<int>(d.nodes.size()));
    Model indexed = listed;
    indexed.deck_marks = index.deck;
    indexed.diaphragms_start = index.start;
    indexed.diaphragms_at = index.at;
    for (int e = 1; e <= 3; ++e)
        for (const Model* m : std::array<const Model*, 2>{&listed, &indexed}) {
            const std::array<double, 2> k = diaphragm_stiffness(e, *m);
            for (std::size_t end = 0; end < 2; ++end)
                EXPECT_NEAR(k[end], want[static_cast<std::size_t>(e - 1)][end], 1e-6 * term)
                    << "member " << e << " end " << end << (m == &indexed ? " (index)" : " (lists)");
        }
}

}  // namespace
}  // namespace varl::fem
