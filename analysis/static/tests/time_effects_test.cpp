// Creep, shrinkage, temperature and settlement loads on small models solved with the
// finite-element library, against the closed forms of beam theory.
#include "analysis/static/tests/time_effects_fixture.h"

#include "common/gbk.h"

namespace varl::staged {
namespace {

using namespace test;

TEST(TemperatureLoads, UniformChangeOnAFixedMemberGivesEAalphaDT) {
    // 30 m, A = 5 m2, dT = 20: N = E A alpha dT = 34500 kN, compression in every member.
    const ModelData d = beam(30, 6, 1, 5.0, 2.9, {1, 1});
    model::ServiceLoads service;
    service.dt1 = 20;
    service.dt2 = -12;
    for (int k : {2, 3}) {
        const double N = kE * 5.0 * kAlpha * (k == 2 ? 20.0 : -12.0);
        std::vector<fem::ForceRecord> forces;
        const StageSolution s = solve_temperature(d, k, service, {}, forces);
        EXPECT_NEAR(std::fabs(s.reactions[0][RW]), std::fabs(N), 0.005 * std::fabs(N)) << k;
        EXPECT_NEAR(s.reactions[0][RW], -s.reactions[1][RW], 1e-6 * std::fabs(N)) << k;
        // Nothing moves, so the fixed-end forces are the member forces: -N (a rise compresses).
        for (const fem::ForceRecord& r : forces) {
            EXPECT_NEAR(r[0], -N, 0.005 * std::fabs(N)) << k;
            EXPECT_NEAR(r[9], -N, 0.005 * std::fabs(N)) << k;
        }
    }
}

// A linear change over a rectangle b x h, top dt, bottom 0, per degree of the top: S1 = b h / 2
// and S2 = b h^2 / 12 about the centroid; the free curvature is kappa = alpha dt / h.
TEST(TemperatureLoads, LinearGradientBowsASimpleBeamAndLoadsTwoSpans) {
    const double b = 2.0, h = 2.5, A = b * h, Ix = b * h * h * h / 12, L = 30, dt = 20;
    const double kappa = kAlpha * dt / h, EI = kE * Ix;
    model::ServiceLoads service;
    service.dt = dt;
    const std::vector<std::array<float, 2>> gradient = {{float(b * h / 2), float(b * h * h / 12)}};
    std::vector<fem::ForceRecord> forces;
    {
        // Simple beam free to slide: no reactions, midspan rises by kappa L^2 / 8 (a warmer top
        // bows the beam up, against the way its own weight bends it).
        ModelData d = beam(L, 10, 1, A, Ix, {2, 3});
        const StageSolution s = solve_temperature(d, 4, service, gradient, forces);
        EXPECT_NEAR(std::fabs(s.at(6, V)), kappa * L * L / 8, 0.005 * kappa * L * L / 8);
        d.materials[0].gamma = 25;
        const std::vector<int> elems = all_elements(d);
        const StageSolution g = fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
            std::vector<fem::ForceRecord> rec(elems.size());
            fem::StageLoads st;
            st.stage = 1;
            st.elements = elems;
            st.self_weight = elems;
            fem::apply_element_loads(st, fem::LoadTargets{load, id, rec}, d.model(), w, files);
        });
        EXPECT_LT(s.at(6, V) * g.at(6, V), 0.0);
        for (const auto& r : s.reactions)
            for (int c : {RU, RV, RW}) EXPECT_NEAR(r[c], 0.0, 1e-3);
    }
    {
        // Two equal spans: the middle support holds the bow down; 3 EI kappa / 2 over it, so end
        // reactions 3 EI kappa / (2 L) and the middle one twice that, opposite.
        const ModelData d = beam(L, 10, 2, A, Ix, {2, 3, 3});
        const StageSolution s = solve_temperature(d, 4, service, gradient, forces);
        const double M = 1.5 * EI * kappa;
        EXPECT_NEAR(std::fabs(s.reactions[0][RV]) * L, M, 0.005 * M);
        EXPECT_NEAR(std::fabs(s.reactions[2][RV]) * L, M, 0.005 * M);
        EXPECT_NEAR(s.reactions[1][RV], -2 * s.reactions[0][RV], 0.005 * std::fabs(s.reactions[1][RV]));
        EXPECT_NEAR(std::fabs(s.reactions[1][RV]), 2 * M / L, 0.005 * 2 * M / L);
    }
}

TEST(TemperatureLoads, CurvedCantileverDeformsFreely) {
    // A curved girder (R = 60 m, 30 m of arc) held at one end only deforms without stress: the
    // support takes no force or moment, and the free end moves as the free deformation says. A
    // mean strain eps scales the arc about the support (the free end moves by eps times the chord
    // vector); a vertical curvature kappa lifts the free end by kappa R^2 (1 - cos(L / R)).
    const double R = 60, L = 30, b = 2.0, h = 2.5, dt = 20;
    const int n = 12;
    ModelData d = beam(L, n, 1, b * h, b * h * h * h / 12, {1, 1});
    d.supports.pop_back();
    for (fem::Element& e : d.elements) {
        e.radius = float(R);
        e.alpha_i = d.nodes[e.i - 1].z / float(R);
        e.alpha_j = d.nodes[e.j - 1].z / float(R);
    }
    model::ServiceLoads service;
    service.dt1 = float(dt);
    service.dt = float(dt);
    // A linear change, top dt, bottom 0: mean strain alpha dt / 2, curvature alpha dt / h.
    const std::vector<std::array<float, 2>> gradient = {{float(b * h / 2), float(b * h * h / 12)}};
    const double chord_w = R * std::sin(L / R), chord_u = R * (1 - std::cos(L / R));
    for (int k : {2, 4}) {
        const double eps = k == 2 ? kAlpha * dt : kAlpha * dt / 2;
        const double N = kE * b * h * eps;
        std::vector<fem::ForceRecord> forces;
        const StageSolution s = solve_temperature(d, k, service, gradient, forces);
        // Forces and moments (u, v, w, theta_x, theta_y, theta_z); the distortion and warping
        // terms, locked at every node here, settle to 0 only as the members get shorter.
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(s.reactions[0][c], 0.0, 1e-4 * N) << "case " << k << " component " << c;
        const double miss = std::hypot(s.at(n + 1, W) - eps * chord_w, s.at(n + 1, U) - eps * chord_u);
        EXPECT_LT(miss, 0.01 * eps * std::hypot(chord_w, chord_u)) << "case " << k;
        const double lift = k == 4 ? kAlpha * dt / h * R * R * (1 - std::cos(L / R)) : 0.0;
        EXPECT_NEAR(std::fabs(s.at(n + 1, V)), lift, 0.005 * lift + 1e-12) << "case " << k;
    }
}

// A uniform change dT makes a free arc a scaled copy of itself about the centre of its circle
// (every fibre and the section alike grow by eps = alpha dT; R becomes R (1 + eps)), and so does
// shrinkage d_eps (eps = -d_eps, the rule's value over a stage): a node at
// plan angle a moves by eps R (sin a, -cos a) in (w, u), and nothing is strained. Arcs of 30 m at
// R = 60, 100, 150 m, angle th = L/R, (a) held at one end in every term: the same copy moved to
// keep that end, eps times the chord; (b) on bearings at both ends guided along the radius
// (holding the tangential movement, the plan slope, the vertical movement and the twist): the
// scaled copy about the centre, which no bearing holds, so no bearing takes a force; (c) on
// bearings at both ends held radially (and along the axis at the first): the copy scaled about
// the meeting point C = (R tan(th/2), 0) of the end tangents, whose ends move along their own
// tangents, turned about the centre by eps tan(th/2) to keep the first end in place:
// eps (p - C) + eps R tan(th/2) (cos a, sin a), p = R (sin a, 1 - cos a).
TEST(TemperatureLoads, UniformChangeOrShrinkageScalesAnArcAboutItsCentre) {
    const double L = 30, b = 2.0, h = 2.5, dt = 25;
    const int n = 12;
    model::ServiceLoads service;
    service.dt1 = float(dt);
    const float times[] = {0, 28, 400};
    model::BridgeModel m = creep_run(-2, n);
    m.creep.ifcreep = 0;
    const double shrink = creep_shrinkage_step(concrete_ages(28, 400, 0, 7), 40, true, false, m.creep, -2).shrinkage;
    enum Hold { kCantilever, kGuided, kRadial };
    for (double R : {60.0, 100.0, 150.0})
        for (Hold hold : {kCantilever, kGuided, kRadial})
            for (bool shrinkage : {false, true}) {
                const bool guided = hold == kGuided;
                const char* held[] = {"cantilever", "guided radially", "held radially"};
                SCOPED_TRACE("R = " + std::to_string(R) + ", " + held[hold] +
                             (shrinkage ? ", shrinkage" : ", temperature"));
                const double eps = shrinkage ? -shrink : kAlpha * dt, N = kE * b * h * std::fabs(eps);
                ModelData d = beam(L, n, 1, b * h, b * h * h * h / 12, hold == kRadial ? std::vector<int>{2, 3}
                                                                                        : std::vector<int>{1, 1});
                for (fem::Element& e : d.elements) {
                    e.radius = float(R);
                    e.alpha_i = d.nodes[e.i - 1].z / float(R);
                    e.alpha_j = d.nodes[e.j - 1].z / float(R);
                }
                if (guided) {
                    fem::SupportType radial;
                    for (int c : {W, TY, V, TZ}) radial.k[c] = kFix;
                    d.support_types.push_back(radial);
                    for (fem::Support& s : d.supports) s.type = static_cast<int>(d.support_types.size());
                } else if (hold == kCantilever) {
                    d.supports.pop_back();
                }
                std::vector<fem::ForceRecord> forces(n);
                const fem::Model model = d.model();
                const std::vector<int> elems = all_elements(d);
                ResultTables results;
                results.allocate(n, n + 1, 2, 0);
                const auto shrink_loads = [&](auto& load, auto id, auto& w, auto& files) {
                    stage_creep_shrinkage_loads(elems, 2, 0, times, m, m.creep, results,
                                                fem::LoadTargets{load, id, forces}, model, w, files);
                };
                const StageSolution s = shrinkage ? fem::test::solve_stage(d, 1, shrink_loads)
                                                  : solve_temperature(d, 2, service, {}, forces);
                for (const auto& r : s.reactions)
                    for (int c = 0; c < 6; ++c) EXPECT_NEAR(r[c], 0.0, 1e-4 * N) << "component " << c;
                for (int k = 0; k <= n; ++k) {
                    const double a = L * k / n / R;
                    double w = eps * R * std::sin(a), u = -eps * R * std::cos(a);
                    if (hold == kCantilever) u += eps * R;  // the copy moved back to the held end
                    if (hold == kRadial) {
                        const double t = std::tan(L / R / 2);
                        w = eps * (R * std::sin(a) - R * t) + eps * R * t * std::cos(a);
                        u = eps * R * (1 - std::cos(a)) + eps * R * t * std::sin(a);
                    }
                    const double miss = std::hypot(s.at(k + 1, W) - w, s.at(k + 1, U) - u);
                    const double chord = std::hypot(R * std::sin(a), R * (1 - std::cos(a)));
                    const double reach = hold == kGuided ? R : hold == kCantilever ? chord : 2 * R * std::tan(L / R / 2);
                    EXPECT_LT(miss, 0.005 * std::fabs(eps) * reach + 1e-12) << "node " << k + 1;
                }
            }
}

// A linear change over the depth of a thin-walled girder that warps and distorts (box shape code
// NCELL 1), curved in plan (R = 60, +-100, 400 m; 30 m of arc) or straight, in 6 or 12 members,
// held in every term at one end only: statically determinate, so the free strain (mean strain
// alpha dt / 2, vertical curvature alpha dt / h) leaves every reaction 0 by statics, those of the
// distortion and warping terms too (within 1E-6 of the restrained axial force), and the free end
// rises by kappa R^2 (1 - cos(L / R)) (kappa L^2 / 2 straight), the free arc's own lift.
TEST(TemperatureLoads, GradientOnADeterminateDistortingGirderLeavesNoReaction) {
    const double L = 30, b = 2.0, h = 2.5, dt = 20;
    const double kappa = kAlpha * dt / h, N = kE * b * h * kAlpha * dt / 2;
    model::ServiceLoads service;
    service.dt = float(dt);
    const std::vector<std::array<float, 2>> gradient = {{float(b * h / 2), float(b * h * h / 12)}};
    for (const double R : {60.0, 100.0, -100.0, 400.0, 1.0e20})
        for (const int n : {6, 12}) {
            SCOPED_TRACE("R = " + std::to_string(R) + ", " + std::to_string(n) + " members");
            ModelData d = beam(L, n, 1, b * h, b * h * h * h / 12, {1, 1});
            d.supports.pop_back();
            d.counts.ncell = 1;
            for (fem::Element& e : d.elements) {
                e.radius = float(R);
                e.alpha_i = d.nodes[e.i - 1].z / float(R);
                e.alpha_j = d.nodes[e.j - 1].z / float(R);
            }
            std::vector<fem::ForceRecord> forces;
            const StageSolution s = solve_temperature(d, 4, service, gradient, forces);
            for (int c = 0; c < 9; ++c) EXPECT_NEAR(s.reactions[0][c], 0.0, 1e-6 * N) << "component " << c;
            const double lift = R > 1e10 ? kappa * L * L / 2 : kappa * R * R * (1 - std::cos(L / R));
            EXPECT_NEAR(std::fabs(s.at(n + 1, V)), lift, 0.005 * lift);
        }
}

// A propped cantilever (held in every term at one end, on a roller at the other) under a linear
// change over the depth, free curvature kappa = alpha dt / h: the prop holds the bow with
// 3 E I kappa / (2 L), the clamp with the moment 3 E I kappa / 2 (compatibility of the free
// rotation kappa L with the prop's deflection).
TEST(TemperatureLoads, GradientOnAProppedCantilever) {
    const double b = 2.0, h = 2.5, Ix = b * h * h * h / 12, L = 30, dt = 20;
    const double kappa = kAlpha * dt / h, M = 1.5 * kE * Ix * kappa;
    model::ServiceLoads service;
    service.dt = float(dt);
    const std::vector<std::array<float, 2>> gradient = {{float(b * h / 2), float(b * h * h / 12)}};
    for (const int n : {5, 10}) {
        SCOPED_TRACE(std::to_string(n) + " members");
        const ModelData d = beam(L, n, 1, b * h, Ix, {1, 3});
        std::vector<fem::ForceRecord> forces;
        const StageSolution s = solve_temperature(d, 4, service, gradient, forces);
        EXPECT_NEAR(std::fabs(s.reactions[1][RV]), M / L, 0.005 * M / L);
        EXPECT_NEAR(s.reactions[0][RV], -s.reactions[1][RV], 1e-6 * M / L);
        // The clamp's moment about the transverse axis (support component theta_x, 4th).
        EXPECT_NEAR(std::fabs(s.reactions[0][3]), M, 0.005 * M);
    }
}

TEST(TemperatureLoads, GradientOnlyOnGirderMembers) {
    // A member whose end types are not girder types has no gradient resultants: no load, no
    // read beyond the resultant table.
    ModelData d = beam(30, 2, 1, 5.0, 2.9, {1, 1});
    d.sections.push_back(girder_section(5.0, 2.9));
    d.counts = {1, 2, 2, 0, 0};
    d.elements[1].si = d.elements[1].sj = 2;
    model::ServiceLoads service;
    service.dt = 20;
    std::vector<fem::ForceRecord> forces;
    solve_temperature(d, 4, service, {{2.5f, 1.0f}}, forces);
    EXPECT_NE(forces[0][4], 0.0f);
    for (float v : forces[1]) EXPECT_EQ(v, 0.0f);
    // Fewer resultants than girder section types: a clear stop, not a read past the table.
    EXPECT_THROW(solve_temperature(d, 4, service, {}, forces), fem::FemError);
}

TEST(SettlementLoads, MiddleSupportOfTwoEqualSpans) {
    // EI = 1e8, L = 30, settlement 0.01: middle reaction 6 EI d / L^3 = 222.2 kN, end reactions
    // half of it, moment over the middle support 3 EI d / L^2 = 3333.3 kN m.
    const double L = 30, EI = 1.0e8, delta = 0.01;
    const ModelData d = beam(L, 10, 2, 5.0, EI / kE, {2, 3, 3});
    const fem::Model model = d.model();
    const std::vector<int> elems = all_elements(d);
    const std::vector<files::DisplacedSupport> settlements = {{3, 0, 0, 0}, {2, 0, float(-delta), 0}};
    const StageSolution s = fem::test::solve_stage(
        d, 1, [&](auto& load, auto id, fem::ElementWork&, fem::ElementFiles&) {
            settlement_loads(2, settlements, elems, model, id, load);
        });
    EXPECT_NEAR(s.at(11, V), -delta, 1e-6);
    // Force of the middle support's spring on the beam, from the settlement as the data hold it.
    const double spring = double(kFix) * (double(float(-delta)) - s.at(11, V));
    EXPECT_NEAR(spring, -6 * EI * delta / (L * L * L), 0.005 * 222.2);
    for (int e : {0, 2}) EXPECT_NEAR(std::fabs(s.reactions[e][RV]), 3 * EI * delta / (L * L * L), 0.005 * 111.1);
    EXPECT_NEAR(std::fabs(s.reactions[0][RV]) * L, 3 * EI * delta / (L * L), 0.005 * 3333.3);
    // A settlement at a node that no listed member touches adds nothing.
    std::vector<double> load(s.d.size(), 0.0);
    const std::vector<int> far = {1, 2};
    settlement_loads(2, settlements, far, model, s.id, load);
    for (double v : load) EXPECT_EQ(v, 0.0);
    EXPECT_THROW(settlement_loads(3, settlements, elems, model, s.id, load), fem::FemError);
}

TEST(CreepShrinkage, CantileverCreepsFreely) {
    // A cantilever is statically determinate: creep under its tip load P adds deformation and no
    // force. Over a stage with d_phi the tip moves a further (1 - exp(-d_phi)) times the elastic
    // deflection, and the support takes nothing more.
    const double L = 12, P = 350;
    const int n = 24;
    ModelData d = beam(L, n, 1, 5.0, 2.9, {1, 1});
    d.supports.pop_back();
    const fem::Model model = d.model();
    const std::vector<int> elems = all_elements(d);
    const StageSolution elastic = fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
        fem::test::nodal_load(load, id, n + 1, V, P);
    });
    // The moment P (L - x) has the sense of the fixed-end moments of a load P between two
    // clamped ends, whose sign the force records show.
    const int sense = fixed_end_moment_sign(L, 2.9, {1, 7, float(P), float(L / 2)});
    ResultTables results;
    results.allocate(n, n + 1, 1, 0);
    for (int e = 0; e < n; ++e) {
        results.forces[e][4] = float(sense * P * (L - e * L / n));
        results.forces[e][14] = float(sense * P * (L - (e + 1) * L / n));
    }
    model::BridgeModel m = creep_run(-2, n);
    m.creep.ifshrink = 0;
    const float times[] = {0, 60, 1500};
    const double c = 1 - std::exp(-creep_shrinkage_step(concrete_ages(60, 1500, 0, 7), 40, false, true, m.creep, -2).creep);
    std::vector<fem::ForceRecord> forces(n);
    const StageSolution s = fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
        stage_creep_shrinkage_loads(elems, 2, 0, times, m, m.creep, results, fem::LoadTargets{load, id, forces}, model,
                                    w, files);
    });
    EXPECT_NEAR(s.at(n + 1, V), c * elastic.at(n + 1, V), 0.005 * c * std::fabs(elastic.at(n + 1, V)));
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(s.reactions[0][k], 0.0, 1e-3 * P) << k;
}

// A cantilever curved in plan (R = 60 m, 30 m of arc) under a plan couple M at its free end
// carries the plan moment M and nothing else (statics: a couple moves no force along the arc).
// Creep of that state over a stage adds the deformation (1 - exp(-d_phi)) times the elastic one
// and no force: the support takes nothing. (The creep of a plan moment is end couples with their
// curvature terms; a radial load M/R^2 along the member would be unbalanced.)
TEST(CreepShrinkage, CurvedCantileverCreepsFreelyUnderAPlanMoment) {
    const double L = 30, R = 60, M = 2000;
    const int n = 12;
    ModelData d = beam(L, n, 1, 5.0, 2.9, {1, 1});
    d.supports.pop_back();
    for (fem::Element& e : d.elements) {
        e.radius = float(R);
        e.alpha_i = d.nodes[e.i - 1].z / float(R);
        e.alpha_j = d.nodes[e.j - 1].z / float(R);
    }
    const fem::Model model = d.model();
    const std::vector<int> elems = all_elements(d);
    // The couple turns the section: the node's theta_y is its plan rotation phi, whatever the
    // member's radius, and takes M alone.
    const StageSolution elastic = fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
        fem::test::nodal_load(load, id, n + 1, TY, M);
    });
    model::BridgeModel m = creep_run(-2, n);
    m.creep.ifshrink = 0;
    const float times[] = {0, 60, 1500};
    const double c = 1 - std::exp(-creep_shrinkage_step(concrete_ages(60, 1500, 0, 7), 40, false, true, m.creep, -2).creep);
    // The reported lateral moment is the same at every member end; its sign is the one whose creep
    // moves the free end the way the couple did.
    bool moved_as_the_couple = false;
    for (double sense : {1.0, -1.0}) {
        ResultTables results;
        results.allocate(n, n + 1, 1, 0);
        for (int e = 0; e < n; ++e) results.forces[e][2] = results.forces[e][12] = float(sense * M);
        std::vector<fem::ForceRecord> forces(n);
        const StageSolution s = fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
            stage_creep_shrinkage_loads(elems, 2, 0, times, m, m.creep, results, fem::LoadTargets{load, id, forces},
                                        model, w, files);
        });
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(s.reactions[0][k], 0.0, 1e-4 * M) << "sense " << sense << " component " << k;
        if (s.at(n + 1, TY) * elastic.at(n + 1, TY) < 0) continue;
        moved_as_the_couple = true;
        for (int k : {W, U, TY})
            EXPECT_NEAR(s.at(n + 1, k), c * elastic.at(n + 1, k), 0.005 * c * std::fabs(elastic.at(n + 1, U)))
                << "component " << k;
    }
    EXPECT_TRUE(moved_as_the_couple);
}

TEST(CreepShrinkage, AgesNeverRunBackwards) {
    // The age at the stage's start is at least To and 3 days; stage times that run backwards
    // leave t at t0, so nothing develops and no root of a negative number is taken.
    EXPECT_EQ(concrete_ages(0, 10, 0, 1.0).t0, 3.0);
    EXPECT_EQ(concrete_ages(0, 10, 5, 7.0).t0, 7.0);
    const ConcreteAges back = concrete_ages(50, 20, 0, 1.0);
    EXPECT_EQ(back.t, back.t0);
    model::BridgeModel m = creep_run(-2, 1);
    m.creep.t0 = 1.0f;  // To below 3: the shrinkage root sqrt(t - 3) would turn negative
    m.creep.h = 0.0f;
    const CreepShrinkageStep s = creep_shrinkage_step(concrete_ages(0, 2, 0, 1.0), 40, true, true, m.creep, -2);
    EXPECT_EQ(s.shrinkage, 0.0);
    EXPECT_TRUE(std::isfinite(s.creep));
    // Stage times running backwards and an element installed in a later stage: nothing develops.
    for (int selector : {-2, 1}) {
        model::BridgeModel r = creep_run(selector, 1);
        const CreepShrinkageStep z = creep_shrinkage_step(back, 40, true, true, r.creep, selector);
        EXPECT_EQ(z.shrinkage, 0.0);
        EXPECT_EQ(z.creep, 0.0);
    }
}

TEST(CreepShrinkage, SizeFactorAndFinalValues) {
    EXPECT_NEAR(creep_size_factor(0.075), 1.85, 1e-12);
    EXPECT_NEAR(creep_size_factor(0.076), 1.759, 5e-4);
    EXPECT_NEAR(creep_size_factor(0.8), 1.25, 1e-12);
    EXPECT_NEAR(creep_size_factor(0.8 + 1e-9), 1.25, 1e-8);
    EXPECT_NEAR(creep_size_factor(3.2), 1.25 - 0.26, 1e-12);
    // The older rules run on the effective size b = h K2; the CEB-FIP rules keep the notional
    // size 2 A / u that their formulas are defined on.
    for (const int selector : {1, -1, -2}) {
        files::ModelCreep c;
        c.h = 0.25f;
        c.k2 = 1.6f;
        c.k1 = 2.0f;
        creep_size_factor(c, selector);
        EXPECT_NEAR(c.h, selector == -2 ? 0.25 : 0.4, 1e-6) << selector;
        EXPECT_NEAR(c.k1, 2.0 * (1.85 - 0.15 * 3), 1e-5) << selector;
    }
    // The selectors reach the three rule families (values from the code tables and formulas).
    EXPECT_NEAR(final_creep_shrinkage(2, 0.65f, 28, 0.2f, 40, 1), 2.6, 1e-5);
    EXPECT_NEAR(final_creep_shrinkage(1, 0.3f, 7, 0.15f, 40, -1), 0.000273, 1e-8);
    EXPECT_NEAR(final_creep_shrinkage(2, 0.8f, 28, 0.8f, 40, -2), 1.5758, 5e-5);
}

TEST(CreepShrinkage, DataThatWouldStopInAStageStopsWhenRead) {
    model::BridgeModel m = creep_run(1, 2);
    EXPECT_TRUE(time_effect_data_problems(m).empty());
    m.materials[0].grade = 81;
    const std::vector<std::string> grade = time_effect_data_problems(m);
    ASSERT_EQ(grade.size(), 1u);
    EXPECT_EQ(grade[0], gbk(" 错误！混凝土等级超规范范围C15-C80"));
    m.creep_code = -1;  // the size-and-age tables never look the grade up
    EXPECT_TRUE(time_effect_data_problems(m).empty());
    m.creep_code = -2;
    EXPECT_EQ(time_effect_data_problems(m).size(), 1u);
    m.creep.ifcreep = m.creep.ifshrink = 0;
    EXPECT_TRUE(time_effect_data_problems(m).empty());
    // h = 0 (no girder or box-pier outline counted) under the older creep rule.
    model::BridgeModel h = creep_run(1, 2);
    h.creep.h = 0;
    EXPECT_EQ(time_effect_data_problems(h).size(), 1u);
    files::ModelCreep run = h.creep;
    EXPECT_THROW(creep_shrinkage_step(concrete_ages(0, 28, 0, 7), 40, false, true, run, 1), fem::FemError);
    h.creep_code = -2;
    EXPECT_TRUE(time_effect_data_problems(h).empty());
    h.creep_code = 1;
    h.creep.ifcreep = 0;  // shrinkage alone needs no h
    EXPECT_TRUE(time_effect_data_problems(h).empty());
}

TEST(CreepShrinkage, ShrinkageOfAFixedMember) {
    // N = A E d_eps in a member held at both ends, formed in case 0 only.
    const ModelData d = beam(30, 4, 1, 5.0, 2.9, {1, 1});
    const fem::Model model = d.model();
    const std::vector<int> elems = all_elements(d);
    const float times[] = {0, 28, 400};
    model::BridgeModel m = creep_run(-2, 4);
    m.creep.ifcreep = 0;
    const double deps = creep_shrinkage_step(concrete_ages(28, 400, 0, 7), 40, true, false, m.creep, -2).shrinkage;
    const double N = 5.0 * kE * deps;
    ResultTables results;
    results.allocate(4, 5, 2, 0);
    for (int k : {0, 1}) {
        std::vector<fem::ForceRecord> forces(4);
        const StageSolution s = fem::test::solve_stage(d, 1, [&](auto& load, auto id, auto& w, auto& files) {
            stage_creep_shrinkage_loads(elems, 2, k, times, m, m.creep, results, fem::LoadTargets{load, id, forces},
                                        model, w, files);
        });
        const double expected = k == 0 ? N : 0.0;
        EXPECT_NEAR(std::fabs(s.reactions[0][RW]), expected, 0.005 * N) << k;
        // Shortening held back: tension in the member.
        EXPECT_NEAR(forces[1][0], expected, 0.005 * N) << k;
    }
}

// The stops raised inside a stage's creep step reach standard error as what() of the FemError:
// in UTF-8, as every message of the run.
TEST(CreepStepStops, MessagesAreUtf8) {
    struct Case {
        double grade;
        int selector;
        float h;
        const char* text;
    };
    const Case cases[] = {
        {90, -2, 0.5f, "混凝土等级超规范范围C15-C80"},
        {40, 1, 0.0f, "构件理论厚度h不大于0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        files::ModelCreep creep;
        creep.h = c.h;
        creep.creep = 2.0f;
        creep.t0 = 7;
        try {
            (void)creep_shrinkage_step(concrete_ages(28, 400, 0, 7), c.grade, false, true, creep, c.selector);
            ADD_FAILURE() << "no stop";
        } catch (const fem::FemError& e) {
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace varl::staged
