// Member loads through interpolation, condensation and assembly, against fixed-end forces of beam
// theory.
#include <cmath>

#include "analysis/fem/element_loads.h"
#include "analysis/fem/tests/fem_structure.h"

namespace varl::fem {
namespace {

constexpr double kE = 3.45e7, kG = 1.4375e7;
enum { W, U, TY, V, TX, W2, KZ, W1, TZ };
// Support component order: u, v, w, theta_x, ...
enum { RU, RV, RW, RTX, RTY };

// A fixed-fixed beam of n members along z (girder type 1 or solid-pier type 2).
test::ModelData fixed_beam(double length, int n, int type) {
    test::ModelData d = test::member_chain(length, n, type);
    d.materials = {{static_cast<float>(kE), static_cast<float>(kG), 25.0f}};
    SectionType s;
    s.p = {6.52f, 4.21f, 25.3f, 8.14f, 0.9f, 1.6f, 2.1f, 0.45f, 1.6f, 0.31f, 0.12f};
    d.sections = {s, s};
    d.counts = {1, 1, 2, 1, 0};  // girder 1, box piers none, solid pier 2
    SupportType all;
    all.k.fill(1.0e13f);
    d.support_types = {all};
    d.supports = {{1, 1, 99, 1}, {n + 1, 1, 99, 1}};
    return d;
}

test::StageSolution solve_with(const test::ModelData& d, std::vector<ElementLoad> loads,
                               std::vector<int> self_weight, StageLoads extra = {}) {
    const Model model = d.model();
    std::vector<int> elems(model.nelem());
    for (int k = 0; k < model.nelem(); ++k) elems[k] = k + 1;
    std::vector<ForceRecord> forces(model.nelem());
    return test::solve_stage(d, 1, [&](auto& load, auto id, ElementWork& w, ElementFiles& files) {
        StageLoads s = extra;
        s.stage = 1;
        s.elements = elems;
        s.self_weight = self_weight;
        s.loads = loads;
        apply_element_loads(s, LoadTargets{load, id, forces}, model, w, files);
    });
}

// A vertical load rising linearly from 0 at end i to q at end j over a member of length L,
// interpolated at the Gauss points: the value terms of v (mid, end i, end j) take the resultant
// q L / 2, and with the slope terms its moment about end i, q L^2 / 3 (the quintic family
// reproduces v = x exactly; the six-point rule's seven-digit constants leave 1e-8). One work area serves members of different lengths in turn, as the
// stage loop does.
TEST(ElementLoads, GaussLoadsFollowTheMemberLength) {
    ElementWork w;
    const double q = 12.5;
    for (const double L : {2.0, 7.5, 2.0, 31.0, 31.0, 7.5}) {
        double F[32] = {};
        add_gauss_loads(w, L, F, [&](const GaussPoint& gp, double* v) {
            v[V] = q * (1 + gp.xi) / 2 * gp.weight * L / 2;
        });
        // v's terms: mid value 4, mid slope 5, end i value 17, slope 18, end j value 26, slope 27.
        EXPECT_NEAR(F[4] + F[17] + F[26], q * L / 2, 1e-7 * q * L) << L;
        EXPECT_NEAR(L / 2 * F[4] + F[5] + F[18] + L * F[26] + F[27], q * L * L / 3, 1e-7 * q * L * L) << L;
    }
}

TEST(ElementLoads, FixedBeamEndMoments) {
    const double L = 12.0, q = -85.0, P = -640.0, a = 4.3, b = L - a;
    struct Case {
        const char* what;
        int type;  // section type: 1 thin-walled girder, 2 solid member
        std::vector<ElementLoad> loads;
        double Mi, Mj, Vi;  // end moments and the shear reaction at end i
    };
    std::vector<ElementLoad> uniform;
    for (int e = 1; e <= 4; ++e) uniform.push_back({e, 8, static_cast<float>(q), 3.0f});
    // P at a = 4.3 m: 1.3 m into member 2 (interpolated, not at a node).
    const std::vector<ElementLoad> point = {{2, 7, static_cast<float>(P), 1.3f}};
    const Case cases[] = {
        {"uniform q, girder", 1, uniform, q * L * L / 12, q * L * L / 12, q * L / 2},
        {"uniform q, solid", 2, uniform, q * L * L / 12, q * L * L / 12, q * L / 2},
        {"P at a, girder", 1, point, P * a * b * b / (L * L), P * a * a * b / (L * L),
         P * b * b * (3 * a + b) / (L * L * L)},
        {"P at a, solid", 2, point, P * a * b * b / (L * L), P * a * a * b / (L * L),
         P * b * b * (3 * a + b) / (L * L * L)},
    };
    for (const Case& c : cases) {
        const test::ModelData d = fixed_beam(L, 4, c.type);
        const auto s = solve_with(d, c.loads, {});
        // The supports carry the loads: |reactions| equal the fixed-end forces.
        EXPECT_NEAR(std::fabs(s.reactions[0][RTX]), std::fabs(c.Mi), 0.005 * std::fabs(c.Mi))
            << c.what;
        EXPECT_NEAR(std::fabs(s.reactions[1][RTX]), std::fabs(c.Mj), 0.005 * std::fabs(c.Mj))
            << c.what;
        EXPECT_NEAR(s.reactions[0][RV], c.Vi, 0.005 * std::fabs(c.Vi)) << c.what;
        // Opposite end moments.
        EXPECT_LT(s.reactions[0][RTX] * s.reactions[1][RTX], 0.0) << c.what;
    }
}

TEST(ElementLoads, SelfWeightIsTheUniformLoadGammaA) {
    const double L = 12.0, gammaA = 25.0 * 6.52;
    for (int type : {1, 2}) {
        const test::ModelData d = fixed_beam(L, 4, type);
        const auto s = solve_with(d, {}, {1, 2, 3, 4});
        EXPECT_NEAR(std::fabs(s.reactions[0][RTX]), gammaA * L * L / 12, 0.005 * gammaA * L * L / 12)
            << "type " << type;
        EXPECT_NEAR(std::fabs(s.reactions[0][RV]), gammaA * L / 2, 0.005 * gammaA * L / 2);
        EXPECT_NEAR(std::fabs(s.reactions[1][RV]), gammaA * L / 2, 0.005 * gammaA * L / 2);
    }
}

TEST(ElementLoads, SecondPhaseDeadLoadActsWhereItsTimeFalls) {
    // q2 on the deck members: in the stage whose time span contains DATE2 on every deck member;
    // in a later stage only on the new ones (here member 2, from 3 to 6 m of the 12 m beam, whose
    // fixed-end moment is q/L^2 * integral of x (L - x)^2 over 3..6).
    const double L = 12.0, q2 = -42.0;
    auto F = [&](double x) { return L * L * x * x / 2 - 2 * L * x * x * x / 3 + x * x * x * x / 4; };
    const double partial = q2 / (L * L) * (F(6) - F(3));
    struct Case {
        double t_start, t_next;
        std::vector<int> fresh;
        double Mi;
    };
    const Case cases[] = {
        {10, 30, {}, q2 * L * L / 12},  // DATE2 = 20 falls in the stage
        {20, 30, {}, q2 * L * L / 12},  // the stage starts at DATE2
        {30, 40, {}, 0.0},              // later, nothing new
        {0, 15, {}, 0.0},               // earlier
        {30, 40, {2}, partial},         // later: the new deck member only
    };
    for (const Case& c : cases) {
        test::ModelData d = fixed_beam(L, 4, 1);
        d.materials[0].gamma = 0;
        d.deck = {1, 2, 3, 4, 5};
        StageLoads extra;
        extra.t_start = c.t_start;
        extra.t_next = c.t_next;
        extra.date2 = 20;
        extra.q2 = q2;
        const auto s = solve_with(d, {}, c.fresh, extra);
        EXPECT_NEAR(std::fabs(s.reactions[0][RTX]), std::fabs(c.Mi), 0.005 * std::fabs(c.Mi) + 1e-3)
            << "stage " << c.t_start << ".." << c.t_next;
    }
}

TEST(ElementLoads, WindOnGirderAndSolidMembers) {
    // Lateral wind p on the exposed height H (plus 3p for the traffic band on a girder): the
    // fixed ends take the lateral shear aL/2 and the plan moment aL^2/12 of the intensity a.
    const double L = 12.0, p = 1.5;
    for (int type : {1, 2}) {
        test::ModelData d = fixed_beam(L, 4, type);
        for (auto& sec : d.sections) sec.t[0] = 2.2f;  // depth t1; t6, t7 zero
        const Model model = d.model();
        const std::vector<int> elems = {1, 2, 3, 4};
        std::vector<ForceRecord> forces(4);
        const auto s = test::solve_stage(d, 1, [&](auto& load, auto id, ElementWork& w,
                                                   ElementFiles& files) {
            apply_wind_loads(elems, p, 0.0, 1, LoadTargets{load, id, forces}, model, w, files);
        });
        const double a = type == 1 ? p * 2.2 + 3 * p : p * 2.2;
        EXPECT_NEAR(std::fabs(s.reactions[0][RU]), a * L / 2, 0.005 * a * L / 2) << "type " << type;
        EXPECT_NEAR(std::fabs(s.reactions[0][RTY]), a * L * L / 12, 0.005 * a * L * L / 12)
            << "type " << type;
    }
}

TEST(ElementLoads, FixedEndForcesAndLoadsAtTheEndNodes) {
    // One 10 m girder member, P = -100 kN (component Qy) at ZPQ: interpolated inside the member,
    // the fixed-end moments P a b^2/L^2 and P a^2 b/L^2 and the shears go to the member's force
    // record; within 1 % of the half length from an end the load is placed on the end node and
    // gives no fixed-end force.
    const double L = 10.0, P = -100.0;
    struct Case {
        double zpq;
        bool at_node;
    };
    const Case cases[] = {{0.006 * L, false}, {3.7, false}, {0.004 * L, true}, {L - 0.004 * L, true}};
    for (const Case& c : cases) {
        test::ModelData d = fixed_beam(L, 1, 1);
        d.materials[0].gamma = 0;
        const Model model = d.model();
        test::TempFiles tf;
        ElementWork w;
        curved_element_stiffness(w, 1, 0, 1, model, tf.files);
        std::vector<int> id(18);
        for (int k = 0; k < 18; ++k) id[k] = k + 1;
        std::vector<double> load(18, 0.0);
        std::vector<ForceRecord> forces(1);
        const std::vector<int> elems = {1};
        const std::vector<ElementLoad> loads = {{1, 7, static_cast<float>(P), static_cast<float>(c.zpq)}};
        StageLoads s;
        s.stage = 1;
        s.elements = elems;
        s.loads = loads;
        apply_element_loads(s, LoadTargets{load, id, forces}, model, w, tf.files);
        const double a = c.zpq, b = L - a;
        // The nodal loads always carry the whole load.
        EXPECT_NEAR(load[3] + load[12], P, 1e-6 * std::fabs(P));
        const ForceRecord& r = forces[0];
        if (c.at_node) {
            for (float v : r) EXPECT_EQ(v, 0.0f) << "ZPQ " << c.zpq;
            continue;
        }
        const double Mi = P * a * b * b / (L * L), Mj = P * a * a * b / (L * L);
        EXPECT_NEAR(std::fabs(r[4]), std::fabs(Mi), 1e-3 * std::fabs(Mi) + 1e-4) << "ZPQ " << c.zpq;
        EXPECT_NEAR(std::fabs(r[13]), std::fabs(Mj), 1e-3 * std::fabs(Mj) + 1e-4) << "ZPQ " << c.zpq;
        EXPECT_NEAR(std::fabs(r[3]) + std::fabs(r[12]), std::fabs(P), 1e-3 * std::fabs(P));
    }
}

TEST(ElementLoads, BadLoadStopsNamingStageElementAndLoad) {
    const test::ModelData d = fixed_beam(12.0, 4, 1);
    struct Case {
        ElementLoad load;
    };
    const Case cases[] = {
        {{3, 19, 10.0f, 1.0f}},    // no such type
        {{3, 0, 10.0f, 1.0f}},
        {{3, 7, 10.0f, -0.5f}},    // before end i
        {{3, 8, 10.0f, 3.002f}},   // beyond the 3 m member
    };
    for (const Case& c : cases) {
        try {
            solve_with(d, {{1, 7, 5.0f, 1.0f}, c.load}, {});
            ADD_FAILURE() << "type " << c.load.type << " at " << c.load.position << " accepted";
        } catch (const FemError& e) {
            EXPECT_NE(std::string(e.what()).find("STAGE   1 ELEMENT    3 LOAD   2"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_NO_THROW(solve_with(d, {{3, 8, 10.0f, 3.0009f}}, {}));
}

}  // namespace
}  // namespace varl::fem
