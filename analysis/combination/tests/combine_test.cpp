// The combinations of one check point on plain tables against hand calculations with the codes'
// factors: JTG D60-2004 4.1.6 and 4.1.7 (basic, short-term, long-term and standard-value
// combinations, the favourable dead load at 1.0, the seismic combinations), JTJ 023-85 4.1.2 (the
// increase coefficients, the dead-load factor 0.9 against a live load of the opposite sign, the
// envelope of I and II) and TB 10002.1-99 (principal plus additional forces).
#include <gtest/gtest.h>

#include <string>

#include "analysis/combination/combine.h"

namespace varl::combination {
namespace {

// A live load's matrices at the check point: the extremes of Mx (max, min) and the value of Qy
// that goes with each; every other entry 0.
LiveExtremes live(float mx_max, float qy_at_max, float mx_min, float qy_at_min) {
    LiveExtremes e;
    e.max[(kMx - 1) + 7 * (kMx - 1)] = mx_max;
    e.max[(kMx - 1) + 7 * (kQy - 1)] = qy_at_max;
    e.min[(kMx - 1) + 7 * (kMx - 1)] = mx_min;
    e.min[(kMx - 1) + 7 * (kQy - 1)] = qy_at_min;
    return e;
}

// One check point: dead load Mx 100, N -10, Qy 20 of which the secondary part B + C is Mx 20, Qy 4
// (StageForceAuxFile holds -(B + C)).
CombinationInputs one_point() {
    CombinationInputs in;
    in.dead = {{100, -10, 20, 0, 0, 5, 0}};
    in.aux = {{-20, 0, -4, 0, 0, 0, 0}};
    in.distortion = {2};
    return in;
}

struct Case {
    LoadData d;
    FactorTables t;
    PassSettings s;
    std::vector<CombinationResult> pass(const CombinationInputs& in, int g) {
        begin_pass(t, d, s.family, s.edition, s.mode, g);
        return combine_pass(in, d, t, s, g);
    }
};

Case highway_2004(int grade, std::vector<LiveLoad> loads) {
    Case r;
    r.d.v = grade;
    r.d.loads = std::move(loads);
    r.s = {Edition::Highway2004, Family::Highway, Mode::Automatic, importance_factor(grade)};
    return r;
}

float mx_max(const CombinationResult& r) { return r.points[0].max[kMx - 1][kMx - 1]; }
float mx_min(const CombinationResult& r) { return r.points[0].min[kMx - 1][kMx - 1]; }

TEST(Combination2004, ServiceAndBasicWithImpactCountedOnce) {
    // 公路-I (type 15) with 1 + mu = 1.2: its stored values hold the impact, Mx 60 = 1.2 x 50.
    // Crowd (type 0) Mx 10 and -2.
    Case r = highway_2004(2, {{15, 1.2f}, {0, 1.0f}});
    CombinationInputs in = one_point();
    in.live = {{live(60, 12, -30, -6)}, {live(10, 1, -2, 0)}};
    in.live[0][0].dm_max = 3;  // distortion of the vehicle, with its impact
    const std::vector<CombinationResult> service = r.pass(in, 1);
    ASSERT_EQ(service.size(), 3u);
    // Short-term (frequent): vehicle 0.7 without impact, crowd 1.0.
    EXPECT_FLOAT_EQ(mx_max(service[0]), 100 + 0.7f * 50 + 10);
    EXPECT_FLOAT_EQ(mx_min(service[0]), 100 - 0.7f * 25 - 2);
    EXPECT_FLOAT_EQ(service[0].points[0].max[kMx - 1][kQy - 1], 20 + 0.7f * 10 + 1);
    EXPECT_FLOAT_EQ(service[0].points[0].dm_max, 2 + 0.7f * 2.5f);
    // Long-term (quasi-permanent): 0.4 both.
    EXPECT_FLOAT_EQ(mx_max(service[1]), 100 + 0.4f * 50 + 0.4f * 10);
    // Standard values: the vehicle with its impact.
    EXPECT_FLOAT_EQ(mx_max(service[2]), 100 + 60 + 10);

    const std::vector<CombinationResult> ultimate = r.pass(in, 2);
    // Without earthquake data the seismic combinations 2 and 3 are formed all the same, as zeros
    // (the drawings and estimates read six groups).
    ASSERT_EQ(ultimate.size(), 3u);
    EXPECT_EQ(mx_max(ultimate[1]), 0.0f);
    EXPECT_EQ(mx_min(ultimate[2]), 0.0f);
    // Basic: dead 1.2 (1.0 where favourable), vehicle 1.4 (1 + mu), crowd 0.8 x 1.4 = 1.12.
    EXPECT_NEAR(mx_max(ultimate[0]), 1.2 * 80 + 1.2 * 20 + 1.4 * 1.2 * 50 + 1.12 * 10, 1e-3);
    EXPECT_NEAR(mx_min(ultimate[0]), 1.0 * 100 - 1.4 * 1.2 * 25 - 1.12 * 2, 1e-3);
    // N = -10 alone: -12 in the minimum, -10 in the maximum.
    EXPECT_FLOAT_EQ(ultimate[0].points[0].min[kN - 1][kN - 1], -12);
    EXPECT_FLOAT_EQ(ultimate[0].points[0].max[kN - 1][kN - 1], -10);
    // The Qy that goes with the maximum of Mx: dead 1.2 x 20, the vehicle's 12 and the crowd's 1.
    EXPECT_NEAR(ultimate[0].points[0].max[kMx - 1][kQy - 1], 1.2 * 20 + 1.4 * 12 + 1.12 * 1, 1e-4);
    // The distortion moments with the basic combination's own factors.
    EXPECT_NEAR(ultimate[0].points[0].dm_max, 1.2 * 2 + 1.4 * 3, 1e-5);
}

TEST(Combination2004, TheImportanceFactorMultipliesTheUltimateForces) {
    Case r = highway_2004(1, {{15, 1.2f}});
    CombinationInputs in = one_point();
    in.live = {{live(60, 0, -30, 0)}};
    const std::vector<CombinationResult> ultimate = r.pass(in, 2);
    EXPECT_NEAR(mx_max(ultimate[0]), 1.1 * (1.2 * 100 + 1.4 * 60), 1e-3);
}

TEST(Combination2004, OneLoadOfAClassGoverns) {
    // Lane load and vehicle of one class: alternatives. The vehicle (type 16, stored 72 = 1.2 x 60)
    // governs the maximum, the lane load (type 15, -30 = 1.2 x -25) the minimum.
    Case r = highway_2004(2, {{15, 1.2f}, {16, 1.2f}});
    CombinationInputs in = one_point();
    in.live = {{live(60, 0, -30, 0)}, {live(72, 0, -12, 0)}};
    const std::vector<CombinationResult> service = r.pass(in, 1);
    EXPECT_FLOAT_EQ(mx_max(service[0]), 100 + 0.7f * 60);
    EXPECT_FLOAT_EQ(mx_min(service[0]), 100 - 0.7f * 25);
    const std::vector<CombinationResult> ultimate = r.pass(in, 2);
    EXPECT_NEAR(mx_max(ultimate[0]), 1.2 * 100 + 1.4 * 72, 1e-3);
    EXPECT_NEAR(mx_min(ultimate[0]), 1.0 * 100 - 1.4 * 30, 1e-3);
}

TEST(Combination2004, OfTwoLoadsThatTieTheRowKeepsTheWorseAccompanyingValues) {
    // Lane load and vehicle of one class give the same Mx 60 (stored with 1 + mu = 1.2); with the
    // maximum the vehicle brings Qy 9, the lane load 2: the row keeps the vehicle's Qy, 0.7 x 9 / 1.2
    // in the short-term combination, in either order of the loads.
    for (bool vehicle_first : {false, true}) {
        SCOPED_TRACE(vehicle_first);
        Case r = highway_2004(2, {{15, 1.2f}, {16, 1.2f}});
        CombinationInputs in = one_point();
        in.live = {{live(60, 2, -30, 0)}, {live(60, 9, -12, 0)}};
        if (vehicle_first) std::swap(in.live[0], in.live[1]);
        const std::vector<CombinationResult> service = r.pass(in, 1);
        EXPECT_FLOAT_EQ(mx_max(service[0]), 100 + 0.7f * 50);
        EXPECT_NEAR(service[0].points[0].max[kMx - 1][kQy - 1], 20 + 0.7 * 9 / 1.2, 1e-4);
    }
    // The rule on its own: the first accompanying component whose magnitudes differ decides, in the
    // record's order, the governing component left out; signs do not count.
    EXPECT_TRUE(worse_accompanying({5, -3, 1, 0, 0, 0, 0}, {5, 2, 7, 0, 0, 0, 0}, kMx));
    EXPECT_FALSE(worse_accompanying({5, 2, 7, 0, 0, 0, 0}, {5, -3, 1, 0, 0, 0, 0}, kMx));
    EXPECT_TRUE(worse_accompanying({9, 2, 7, 0, 0, 0, 0}, {5, -2, 1, 0, 0, 0, 0}, kN));
    EXPECT_FALSE(worse_accompanying({5, 2, 1, 0, 0, 0, 0}, {5, -2, -1, 0, 0, 0, 0}, kMx));
}

TEST(Combination2004, ValuesWithinTheRoundOffLevelOfTheirTableDecideNothing) {
    // A second check point carries the tables' largest values, Mx 50000 kN m and Qy 4000 kN: the
    // round-off levels are tau = 1E-5 x 50000 = 0.5 kN m for the moments and 0.04 kN for the forces.
    // At the first point the lane load gives Mx 60.0001 with N -0.001 and Qy 2, the vehicle Mx 60
    // with N 0.003 and Qy 9: the extremes tie within 0.5, the N within 0.04, and the vehicle's Qy
    // decides, in either order of the loads (exactly compared, the lane load's Mx alone would win,
    // and in a tie N's 0.003 would).
    const auto with_n = [](LiveExtremes e, float n) {
        e.max[(kMx - 1) + 7 * (kN - 1)] = n;
        return e;
    };
    for (bool vehicle_first : {false, true}) {
        SCOPED_TRACE(vehicle_first);
        Case r = highway_2004(2, {{15, 1.2f}, {16, 1.2f}});
        CombinationInputs in = one_point();
        in.dead.push_back({1000, 0, 0, 0, 0, 0, 0});
        in.aux.push_back({0, 0, 0, 0, 0, 0, 0});
        in.distortion.push_back(0);
        in.live = {{with_n(live(60.0001f, 2, -30, 0), -0.001f), live(50000, 4000, 0, 0)},
                   {with_n(live(60, 9, -12, 0), 0.003f), live(50000, 4000, 0, 0)}};
        if (vehicle_first) std::swap(in.live[0], in.live[1]);
        const std::vector<CombinationResult> service = r.pass(in, 1);
        EXPECT_NEAR(service[0].points[0].max[kMx - 1][kQy - 1], 20 + 0.7 * 9 / 1.2, 1e-4);
        EXPECT_NEAR(service[0].points[0].max[kMx - 1][kN - 1], -10 + 0.7 * 0.003 / 1.2, 1e-6);
    }
    // A case whose Mx at a point, 2E-5, is within its table's round-off level (0.5 kN m) neither
    // raises nor lowers it: none of its row is added there, where exactly compared its Qy 30 would
    // be; at the point of its largest values the whole row is.
    std::vector<PointResult> rows(2);
    add_case(rows, {{2.0e-5f, 0, 30, 0, 0, 0, 0}, {50000, 0, 4000, 0, 0, 0, 0}}, 1, 1, false);
    EXPECT_EQ(rows[0].max[kMx - 1][kQy - 1], 0);
    EXPECT_EQ(rows[0].min[kMx - 1][kQy - 1], 0);
    EXPECT_EQ(rows[1].max[kMx - 1][kQy - 1], 4000);
    // The rule on its own: magnitudes within the level are equal, and the next component decides.
    const RoundOff level{0.04f, 0.5f};
    EXPECT_TRUE(worse_accompanying({5, -0.001f, 9, 0, 0, 0, 0}, {5, 0.003f, 2, 0, 0, 0, 0}, kMx, level));
    EXPECT_FALSE(worse_accompanying({5, 0.003f, 2, 0, 0, 0, 0}, {5, -0.001f, 9, 0, 0, 0, 0}, kMx, level));
    EXPECT_TRUE(worse_accompanying({5, 0.003f, 2, 0, 0, 0, 0}, {5, -0.001f, 9, 0, 0, 0, 0}, kMx));
}

TEST(Combination2004, SeismicCombinationsKeepTheirOwnValues) {
    // Z: Mx 30, N 2; Y (vertical): Mx 10. Dead 1.2 (1.0 favourable) with the earthquake 1.0 and
    // 0.5 vertical, either way; importance factor at least 1.
    Case r = highway_2004(3, {{15, 1.2f}});
    r.d.iearth = 1;
    CombinationInputs in = one_point();
    in.live = {{live(60, 0, -30, 0)}};
    for (SeismicDirection& dir : in.seismic) {
        dir.forces = {{0, 0, 0, 0, 0, 0, 0}};
        dir.warping = {0};
    }
    in.seismic[0].forces[0] = {30, 2, 0, 0, 0, 0, 0};
    in.seismic[0].warping[0] = 1;
    in.seismic[2].forces[0] = {10, 0, 0, 0, 0, 0, 0};
    const std::vector<CombinationResult> ultimate = r.pass(in, 2);
    ASSERT_EQ(ultimate.size(), 3u);
    const CombinationResult& z = ultimate[1];
    EXPECT_EQ(z.k, 2);
    EXPECT_NEAR(mx_max(z), 1.2 * 100 + 30 + 0.5 * 10, 1e-3);
    EXPECT_NEAR(mx_min(z), 1.0 * 100 - 30 - 0.5 * 10, 1e-3);
    // The response has no sign: each row adds it with its governing component's sign to every
    // component. The Mx rows' N: the dead part's -10 at the row's factor (1.2 for the maximum, 1.0 for
    // the minimum, as its Mx 80 is with or against the row), the secondary part's 0, and the
    // earthquake's N of 2 taken with the sign of the row's Mx: -12 + 2 and -10 - 2. Their Qy, the
    // permanent parts' 16 + 4 at the row's factor alone (the earthquake gives no Qy).
    EXPECT_NEAR(z.points[0].max[kMx - 1][kN - 1], 1.2 * -10 + 2, 1e-5);
    EXPECT_NEAR(z.points[0].min[kMx - 1][kN - 1], 1.0 * -10 - 2, 1e-5);
    EXPECT_NEAR(z.points[0].max[kMx - 1][kQy - 1], 1.2 * 20, 1e-5);
    EXPECT_NEAR(z.points[0].min[kMx - 1][kQy - 1], 1.0 * 20, 1e-5);
    // A negative maximum stays what it is: N = -10 x 1.0 + 2.
    EXPECT_NEAR(z.points[0].max[kN - 1][kN - 1], -8, 1e-5);
    EXPECT_NEAR(z.points[0].dm_max, 1.2 * 2 + 1, 1e-5);
    // The transverse combination has no transverse response here: the vertical half alone.
    EXPECT_NEAR(mx_max(ultimate[2]), 1.2 * 100 + 0.5 * 10, 1e-3);
    // The basic combination takes gamma0 = 0.9 of grade 3.
    EXPECT_NEAR(mx_max(ultimate[0]), 0.9 * (1.2 * 100 + 1.4 * 60), 1e-3);
}

TEST(Combination2004, TemperatureAndGradientTakenUnfavourably) {
    // Uniform change T1 = 20, T2 = -10 (variant -0.5), gradient with -0.5 for the negative one.
    Case r = highway_2004(2, {{15, 1.2f}});
    r.d.itemp = 1;
    r.d.t1 = 20;
    r.d.t2 = -10;
    CombinationInputs in = one_point();
    in.live = {{live(60, 0, -30, 0)}};
    in.temperature[0] = {{8, 0, 0, 0, 0, 0, 0}};
    in.temperature[1] = {{-6, 0, 0, 0, 0, 0, 0}};
    const std::vector<CombinationResult> service = r.pass(in, 1);
    // Short-term: temperature 1.0; the maximum takes the rise, +8, and the negative gradient,
    // -0.5 x -6 = +3; the minimum the fall, -10 / 20 x 8 = -4, and the gradient, -6.
    EXPECT_NEAR(mx_max(service[0]), 100 + 0.7 * 50 + 8 + 3, 1e-4);
    EXPECT_NEAR(mx_min(service[0]), 100 - 0.7 * 25 - 4 - 6, 1e-4);
    const std::vector<CombinationResult> ultimate = r.pass(in, 2);
    // Basic: vehicle leads, temperature 1.4 x 0.8 = 1.12 (one other action).
    EXPECT_NEAR(mx_max(ultimate[0]), 1.2 * 100 + 1.4 * 60 + 1.12 * (8 + 3), 1e-3);
}

TEST(Combination2004, EveryRowOfTheBasicCombinationIsOneLoadingState) {
    // The dead load without its secondary part, Mx 80, N -10, Qy 16, Mz 5, and the secondary part
    // B + C, Mx 20, Qy 4 (one_point): each takes 1.2, or 1.0 where its value of the row's own
    // component is favourable, for the whole row. The secondary part's N and Mz are 0: either
    // factor gives the row's extreme, and the worse accompanying values decide, here its Mx at
    // 1.2. 公路-I (1 + mu = 1.2) Mx 60 with Qy 12, and -30 with Qy -6, at 1.4 (1 + mu); gamma0 1.
    struct Row {
        bool maximum;
        int b;
        double mx, n, qy, mz;
    } rows[] = {
        {true, kMx, 1.2 * 100 + 1.4 * 60, 1.2 * -10, 1.2 * 20 + 1.4 * 12, 1.2 * 5},
        {false, kMx, 1.0 * 100 - 1.4 * 30, 1.0 * -10, 1.0 * 20 - 1.4 * 6, 1.0 * 5},
        {true, kN, 1.0 * 80 + 1.2 * 20, 1.0 * -10, 1.0 * 16 + 1.2 * 4, 1.0 * 5},
        {false, kN, 1.2 * 80 + 1.2 * 20, 1.2 * -10, 1.2 * 16 + 1.2 * 4, 1.2 * 5},
        {true, kQy, 1.2 * 100, 1.2 * -10, 1.2 * 20, 1.2 * 5},
        {false, kQy, 1.0 * 100, 1.0 * -10, 1.0 * 20, 1.0 * 5},
        {true, kMz, 1.2 * 80 + 1.2 * 20, 1.2 * -10, 1.2 * 16 + 1.2 * 4, 1.2 * 5},
        {false, kMz, 1.0 * 80 + 1.2 * 20, 1.0 * -10, 1.0 * 16 + 1.2 * 4, 1.0 * 5},
    };
    Case r = highway_2004(2, {{15, 1.2f}});
    CombinationInputs in = one_point();
    in.live = {{live(60, 12, -30, -6)}};
    const PointResult p = r.pass(in, 2)[0].points[0];
    for (const Row& w : rows) {
        SCOPED_TRACE(std::string(w.maximum ? "MAX " : "MIN ") + std::to_string(w.b));
        const Forces& got = (w.maximum ? p.max : p.min)[w.b - 1];
        EXPECT_NEAR(got[kMx - 1], w.mx, 1e-4);
        EXPECT_NEAR(got[kN - 1], w.n, 1e-5);
        EXPECT_NEAR(got[kQy - 1], w.qy, 1e-5);
        EXPECT_NEAR(got[kMz - 1], w.mz, 1e-5);
    }

    // A straight girder's dead torque is 0 but for round-off, of either sign as its numbering or
    // its mirror image has it: 1E-4 kN m, within the moments' level 1E-5 x 80. Both permanent
    // parts give the extremes of Mz alike, and the maximum and the minimum row of Mz carry the
    // same accompanying values, both parts at 1.2 (their Mx the larger), whatever the sign.
    for (float torque : {1.0e-4f, -1.0e-4f}) {
        SCOPED_TRACE(torque);
        in.dead[0][kMz - 1] = torque;
        const PointResult q = r.pass(in, 2)[0].points[0];
        for (const Forces* row : {&q.max[kMz - 1], &q.min[kMz - 1]}) {
            EXPECT_NEAR((*row)[kMx - 1], 1.2 * 100, 1e-4);
            EXPECT_NEAR((*row)[kN - 1], 1.2 * -10, 1e-5);
            EXPECT_NEAR((*row)[kQy - 1], 1.2 * 20, 1e-5);
        }
    }
}

Case earlier(Family family, std::vector<LiveLoad> loads) {
    Case r;
    r.d.v = 0;
    r.d.loads = std::move(loads);
    r.s = {Edition::Earlier, family, Mode::Automatic, 1.0f};
    return r;
}

TEST(CombinationEarlier, IncreaseCoefficientOpposedDeadLoadAndTheEnvelope) {
    // 汽车-20 (type 2), Mx 25 and -30; wind Mx 50 (combination II).
    Case r = earlier(Family::Highway, {{2, 1.3f}});
    r.d.iwind = 1;
    CombinationInputs in = one_point();
    in.aux = {{0, 0, 0, 0, 0, 0, 0}};
    in.live = {{live(25, 0, -30, 0)}};
    in.wind = {{50, 0, 0, 0, 0, 0, 0}};
    const std::vector<CombinationResult> service = r.pass(in, 1);
    ASSERT_EQ(service.size(), 2u);
    EXPECT_FLOAT_EQ(mx_max(service[0]), 125);
    EXPECT_FLOAT_EQ(mx_min(service[0]), 70);
    EXPECT_FLOAT_EQ(mx_max(service[1]), 175);
    EXPECT_FLOAT_EQ(mx_min(service[1]), 20);

    // I: r = 25 / 125 = 0.2 gives 1.05 on 1.2 and 1.4; the minimum, live -30 against dead 100,
    // takes the dead factor 0.9 and r = 30 / 70 = 0.43 gives 1.03 on the live factor.
    const double i_max = 1.05 * (1.2 * 100 + 1.4 * 25), i_min = 0.9 * 100 - 1.03 * 1.4 * 30;
    // II: dead 1.1, live and wind 1.3; the same shares.
    const double ii_max = 1.3 * 50 + 1.05 * (1.1 * 100 + 1.3 * 25), ii_min = -1.3 * 50 + 0.8 * 100 - 1.03 * 1.3 * 30;
    const std::vector<CombinationResult> ultimate = r.pass(in, 2);
    ASSERT_EQ(ultimate.size(), 1u);
    EXPECT_NEAR(mx_max(ultimate[0]), std::max(i_max, ii_max), 1e-3);
    EXPECT_NEAR(mx_min(ultimate[0]), std::min(i_min, ii_min), 1e-3);

    // Without wind, combination I alone.
    Case alone = earlier(Family::Highway, {{2, 1.3f}});
    in.wind.clear();
    const std::vector<CombinationResult> only_i = alone.pass(in, 2);
    EXPECT_NEAR(mx_max(only_i[0]), i_max, 1e-3);
    EXPECT_NEAR(mx_min(only_i[0]), i_min, 1e-3);
}

TEST(CombinationEarlier, ADeadLoadOfNoSignTakesTheStateOfTheWorseAccompanyingValues) {
    // At the first point the dead load's Mx, 1E-4, is within the moments' level (1E-5 x 1000 of
    // the second point): neither with the live load nor opposed to it. 汽车-20 Mx 25 with N 30 in
    // combination I: share r = 1, coefficient 1.00, live 1.4. Dead 1.2 gives N -12 + 42 = 30, dead
    // 0.9 gives -9 + 42 = 33: the worse, and the whole row takes 0.9 (Qy 0.9 x 20). With the
    // minimum, Mx -30 with N 0, 1.2 gives the worse N, -12.
    Case r = earlier(Family::Highway, {{2, 1.3f}});
    CombinationInputs in;
    in.dead = {{1.0e-4f, -10, 20, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0, 0}};
    in.aux = {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}};
    in.distortion = {0, 0};
    LiveExtremes e = live(25, 0, -30, 0);
    e.max[(kMx - 1) + 7 * (kN - 1)] = 30;
    in.live = {{e, live(0, 0, 0, 0)}};
    const PointResult p = r.pass(in, 2)[0].points[0];
    EXPECT_NEAR(p.max[kMx - 1][kMx - 1], 1.4 * 25, 1e-3);
    EXPECT_NEAR(p.max[kMx - 1][kN - 1], 0.9 * -10 + 1.4 * 30, 1e-4);
    EXPECT_NEAR(p.max[kMx - 1][kQy - 1], 0.9 * 20, 1e-4);
    EXPECT_NEAR(p.min[kMx - 1][kN - 1], 1.2 * -10, 1e-4);
    EXPECT_NEAR(p.min[kMx - 1][kQy - 1], 1.2 * 20, 1e-4);
}

TEST(CombinationEarlier, AnUrbanLoadLeavesCombinationIIIOutOfTheEnvelope) {
    // Urban load (type 12) Mx 25 and a trailer (type 8) Mx 200: III (dead 1.2, trailer 1.1, r = 2/3
    // giving 1.03) would govern with 1.03 (120 + 220); with an urban load the envelope is I alone.
    Case r = earlier(Family::Highway, {{12, 1.3f}, {8, 1.0f}});
    CombinationInputs in = one_point();
    in.aux = {{0, 0, 0, 0, 0, 0, 0}};
    in.live = {{live(25, 0, -30, 0)}, {live(200, 0, -10, 0)}};
    const std::vector<CombinationResult> service = r.pass(in, 1);
    ASSERT_EQ(service.size(), 2u);  // I and III
    EXPECT_FLOAT_EQ(mx_max(service[1]), 300);
    const std::vector<CombinationResult> ultimate = r.pass(in, 2);
    EXPECT_NEAR(mx_max(ultimate[0]), 1.05 * (1.2 * 100 + 1.4 * 25), 1e-3);
    Case highway = earlier(Family::Highway, {{2, 1.3f}, {8, 1.0f}});
    EXPECT_NEAR(mx_max(highway.pass(in, 2)[0]), 1.03 * (1.2 * 100 + 1.1 * 200), 1e-3);
}

TEST(CombinationEarlier, RailwayPrincipalPlusAdditionalForcesAddEveryLoad) {
    // China-railway live load (50) and braking force (53): principal forces alone in 主力, all
    // loads with the wind in 主+附.
    Case r = earlier(Family::Railway, {{50, 1.1f}, {53, 1.0f}});
    r.d.iwind = 1;
    CombinationInputs in = one_point();
    in.live = {{live(25, 0, -30, 0)}, {live(8, 0, -8, 0)}};
    in.wind = {{50, 0, 0, 0, 0, 0, 0}};
    const std::vector<CombinationResult> service = r.pass(in, 1);
    ASSERT_EQ(service.size(), 2u);
    EXPECT_FLOAT_EQ(mx_max(service[0]), 125);
    EXPECT_FLOAT_EQ(mx_max(service[1]), 100 + 25 + 8 + 50);
    EXPECT_FLOAT_EQ(mx_min(service[1]), 100 - 30 - 8 - 50);
}

TEST(CombinationTables, ATableOfTheWrongLengthIsRefused) {
    Case r = highway_2004(2, {{15, 1.2f}});
    CombinationInputs in = one_point();
    in.live = {{}};
    EXPECT_THROW(r.pass(in, 1), std::invalid_argument);
}

}  // namespace
}  // namespace varl::combination
