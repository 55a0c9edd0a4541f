// The creep and shrinkage increments of a stage against an independent numpy evaluation of the
// creep rules, and the creep restraint moment they build in simple spans made continuous.
#include "analysis/static/tests/time_effects_fixture.h"

namespace varl::staged {
namespace {

using namespace test;

TEST(CreepShrinkage, IncrementsMatchTheRules) {
    // Ages: (start, end, installed) of the stage; To = 7.
    struct Stage {
        double start, end, installed;
    };
    const Stage stages[] = {{0, 28, 0}, {28, 400, 0}, {28, 400, 30}, {100, 3000, 20}, {10, 60, 10}};
    std::ostringstream ages;
    for (const Stage& s : stages) {
        const ConcreteAges a = concrete_ages(s.start, s.end, s.installed, 7.0);
        ages << "(" << a.t0 << ", " << a.t << ", " << (a.new_in_stage ? "True" : "False") << "),";
    }
    const std::vector<double> v = numpy_increments(ages.str());
    ASSERT_EQ(v.size(), 4 * std::size(stages));
    for (std::size_t i = 0; i < std::size(stages); ++i) {
        const Stage& s = stages[i];
        const ConcreteAges a = concrete_ages(s.start, s.end, s.installed, 7.0);
        model::BridgeModel m = creep_run(-2, 1);
        const CreepShrinkageStep ceb = creep_shrinkage_step(a, 40, true, true, m.creep, -2);
        EXPECT_NEAR(ceb.creep, v[4 * i], 1e-6 * std::fabs(v[4 * i]) + 1e-12) << i;
        EXPECT_NEAR(ceb.shrinkage, v[4 * i + 1], 1e-6 * std::fabs(v[4 * i + 1]) + 1e-15) << i;
        EXPECT_EQ(m.creep.k1, 1.0f);
        for (int selector : {1, -1}) {
            model::BridgeModel o = creep_run(selector, 1);
            const CreepShrinkageStep old = creep_shrinkage_step(a, 40, true, true, o.creep, selector);
            EXPECT_NEAR(old.creep, v[4 * i + 2], 1e-6 * std::fabs(v[4 * i + 2])) << i;
            EXPECT_NEAR(old.shrinkage, v[4 * i + 3], 1e-6 * std::fabs(v[4 * i + 3])) << i;
        }
    }
}

TEST(CreepShrinkage, RestraintMomentOfSimpleSpansMadeContinuous) {
    // Two simple spans under q, made continuous; the creep of the stage, d_phi, builds the
    // restraint moment (1 - exp(-d_phi)) q L^2 / 8 over the middle support.
    const double L = 30, q = -120, Ix = 2.9;
    const int n = 20;
    const ModelData d = beam(L, n, 2, 5.0, Ix, {2, 3, 3});
    const fem::Model model = d.model();
    const std::vector<int> elems = all_elements(d);
    const float times[] = {0, 60, 1500};
    model::BridgeModel m = creep_run(-2, 2 * n);
    m.creep.ifshrink = 0;

    // The sign of a hogging moment in the end-force tables: the fixed-end moment of a uniform
    // load on a member held at both ends.
    const int hogging = fixed_end_moment_sign(L, Ix, {1, 8, float(q), float(L)});
    // The simple-span moments q x (L - x) / 2 (sagging) at the member ends.
    ResultTables results;
    results.allocate(2 * n, 2 * n + 1, 3, 0);
    for (int e = 0; e < 2 * n; ++e) {
        const double xi = (e % n) * L / n, xj = xi + L / n;
        results.forces[e][4] = float(-hogging * std::fabs(q) * xi * (L - xi) / 2);
        results.forces[e][14] = float(-hogging * std::fabs(q) * xj * (L - xj) / 2);
    }
    const ConcreteAges ages = concrete_ages(60, 1500, 0, 7);
    const std::vector<double> v =
        numpy_increments('(' + std::to_string(ages.t0) + ", " + std::to_string(ages.t) + ", False)");
    ASSERT_EQ(v.size(), 4u);
    const double c = 1 - std::exp(-v[0]);
    std::vector<fem::ForceRecord> forces(2 * n);
    const StageSolution s = fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
        stage_creep_shrinkage_loads(elems, 2, 0, times, m, m.creep, results, fem::LoadTargets{load, id, forces},
                                    model, w, files);
    });
    const double M = c * std::fabs(q) * L * L / 8;
    EXPECT_NEAR(std::fabs(s.reactions[0][RV]) * L, M, 0.01 * M);
    EXPECT_NEAR(std::fabs(s.reactions[2][RV]) * L, M, 0.01 * M);
    // Hogging over the middle support: the ends are held down, against the way q bears on them.
    const StageSolution g = fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
        std::vector<fem::ForceRecord> rec(2 * n);
        std::vector<fem::ElementLoad> uniform;
        for (int e : elems) uniform.push_back({e, 8, float(q), float(L / n)});
        fem::StageLoads st;
        st.stage = 1;
        st.elements = elems;
        st.loads = uniform;
        fem::apply_element_loads(st, fem::LoadTargets{load, id, rec}, model, w, files);
    });
    EXPECT_LT(s.reactions[0][RV] * g.reactions[0][RV], 0.0f);
}

}  // namespace
}  // namespace varl::staged
