// The staged static analysis against the closed forms of beam theory, through varl-in and varl-dd on
// the beams of beam_fixture.h (E I = 3.45e7 x 0.341333 kN m2, q = 41.6 kN/m self weight, L = 30 m):
//   simple span:       midspan deflection 5 q L^4 / (384 E I), midspan moment q L^2 / 8,
//                      end reactions q L / 2;
//   two equal spans:   reactions 3 q L / 8, 10 q L / 8, 3 q L / 8, moment -q L^2 / 8 over the pier;
//   two simple spans made continuous in stage 2, then q2 = 20 kN/m: midspan q L^2 / 8 + q2 L^2 / 16,
//                      pier -q2 L^2 / 8 (superposition of the two structural systems);
//   fibre stresses at the midspan check section: M y / I at the top and bottom (y from the centroid,
//                      compression positive), read from CheckSectionStageFile with numpy.
// Values are read from the stage reports and, for the section forces, from StageForceFile with
// scipy.io.FortranFile (not our readers), within 0.5 %.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/static/tests/chain_run.h"

namespace varl::test {
namespace {

constexpr double kL = 30.0;


void expect_close(double got, double want, const std::string& what) {
    EXPECT_NEAR(got, want, std::fabs(want) * 0.005) << what;
}

// Mx and N at check point `point` (1-based) of the first stage's dead-load records in
// StageForceFile, decoded from the layout.
std::vector<double> stage_force_mx_n(const fs::path& file, int point) {
    const std::vector<std::vector<double>> rows = stage_force_dead_records(file.string());
    if (point < 1 || static_cast<std::size_t>(point) > rows.size() || rows[point - 1].size() < 2) return {NAN, NAN};
    return {rows[point - 1][0], rows[point - 1][1]};
}

TEST(StaticMechanics, SimpleSpanUnderSelfWeight) {
    ChainRun run(BeamCase{});
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    const ReportTables t = run.tables(1);
    const double q = kBeamWeight, ei = kBeamModulus * kBeamInertia;
    const int mid = run.layout.node_at(0, 5);
    ASSERT_TRUE(t.nodes.count(mid)) << "no line of node " << mid;
    expect_close(std::fabs(t.nodes.at(mid)[3]), 5 * q * std::pow(kL, 4) / (384 * ei), "midspan deflection");
    ASSERT_TRUE(t.elements.count(5));
    const double m_mid = t.elements.at(5)[9 + 4];  // Mx at the J end of element 5
    expect_close(std::fabs(m_mid), q * kL * kL / 8, "midspan moment");
    ASSERT_EQ(t.supports.size(), 2u);
    for (const auto& [k, r] : t.supports) expect_close(std::fabs(r[1]), q * kL / 2, "reaction");

    // The same moment in StageForceFile, check point 1 (the midspan).
    const std::vector<double> f = stage_force_mx_n(run.project.temp("sta-forc.012"), 1);
    expect_close(f[0], m_mid, "StageForceFile Mx");
    EXPECT_NEAR(f[1], 0.0, 1.0);

    // Fibre stresses at the midspan check section, stage 1 (the only check stage): records 1 and 2
    // of CheckSectionStageFile are the two check sections' end-table values (fibres at Y0 and at
    // the bottom), then the final stage's (Mx, N) records.
    const std::vector<float> seck = [&] {
        const std::string b = read_file(run.project.temp("sta-seck.029"));
        std::vector<float> v(b.size() / 4);
        std::memcpy(v.data(), b.data(), v.size() * 4);
        return v;
    }();
    ASSERT_GE(seck.size(), 8u);
    const double sigma = q * kL * kL / 8 * kBeamCentroid / kBeamInertia;  // y = 0.8 m either side
    expect_close(seck[0], sigma, "top fibre, compression positive");
    expect_close(seck[1], -sigma, "bottom fibre");
    expect_close(std::fabs(seck[4]), q * kL * kL / 8, "final-stage Mx record");
}

TEST(StaticMechanics, TwoEqualSpans) {
    BeamCase beam;
    beam.spans = 2;
    ChainRun run(beam);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    const ReportTables t = run.tables(1);
    const double q = kBeamWeight;
    ASSERT_EQ(t.supports.size(), 3u);
    expect_close(t.supports.at(1)[1], 3 * q * kL / 8, "end reaction");
    expect_close(t.supports.at(2)[1], 10 * q * kL / 8, "pier reaction");
    expect_close(t.supports.at(3)[1], 3 * q * kL / 8, "end reaction");
    const double m_pier = t.elements.at(10)[9 + 4], m_mid = t.elements.at(5)[9 + 4];
    expect_close(std::fabs(m_pier), q * kL * kL / 8, "pier moment");
    EXPECT_LT(m_pier * m_mid, 0) << "the pier moment hogs where the midspan sags";
}

TEST(StaticMechanics, SimpleSpansMadeContinuous) {
    BeamCase beam;
    beam.spans = 2;
    beam.joined = true;
    beam.stages = 2;
    beam.date2 = 40.0;
    beam.q2 = 20.0;
    ChainRun run(beam);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    const double q = kBeamWeight, q2 = beam.q2;
    // Stage 1: simple spans, the pier ends carry no moment.
    const ReportTables t1 = run.tables(1);
    expect_close(std::fabs(t1.elements.at(5)[13]), q * kL * kL / 8, "stage 1 midspan");
    EXPECT_NEAR(t1.elements.at(10)[13], 0.0, 1.0);
    // Stage 2 totals: the second-phase load on the continuous beam added.
    const ReportTables t2 = run.tables(2);
    const double m_mid = t2.elements.at(5)[13], m_pier = t2.elements.at(10)[13];
    expect_close(std::fabs(m_mid), q * kL * kL / 8 + q2 * kL * kL / 16, "stage 2 midspan");
    expect_close(std::fabs(m_pier), q2 * kL * kL / 8, "stage 2 pier");
    EXPECT_LT(m_pier * m_mid, 0);
}

// Operation-stage cases through the whole chain. A member held along its axis at both ends and
// heated uniformly by 20 deg C carries N = E A alpha dT (E = 3.45e7 kN/m2, A = 5 m2, alpha = 1e-5:
// 34500 kN, compression); two equal spans whose middle support settles by 0.01 m get the reaction
// 6 E I d / L^3 there, 3 E I d / L^3 at the ends and the moment 3 E I d / L^2 over it.
TEST(StaticMechanics, UniformTemperatureOnARestrainedMember) {
    BeamCase beam;
    beam.half_width = 1.25;
    beam.depth = 2.0;  // A = 2.5 x 2.0 = 5 m2
    beam.fixed_both_ends = true;
    beam.dt1 = 20.0;
    beam.dt2 = -20.0;
    ChainRun run(beam);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    const std::vector<std::string> report = stage_report(run.project, 1);
    const double n = 3.45e7 * 5.0 * 1e-5 * 20.0;
    const ReportTables heated = read_report_tables(report, "由均匀温度变化引起");
    ASSERT_FALSE(heated.elements.empty());
    for (const auto& [e, v] : heated.elements) {
        expect_close(std::fabs(v[0]), n, "N at end I of element " + std::to_string(e));
        expect_close(std::fabs(v[9]), n, "N at end J of element " + std::to_string(e));
        EXPECT_NEAR(v[4], 0.0, 1.0) << "no bending, element " << e;
    }
    // The two changes give opposite forces: the first table is dt1's, the second dt2's.
    const std::size_t second = [&] {
        std::size_t found = 0, count = 0;
        for (std::size_t i = 0; i < report.size(); ++i)
            if (report[i].find("单元内力---由均匀温度变化引起") != std::string::npos && ++count == 2) found = i;
        return found;
    }();
    ASSERT_GT(second, 0u);
    const ReportTables cooled = read_report_tables(
        std::vector<std::string>(report.begin() + static_cast<long>(second) - 1, report.end()), "由均匀温度变化引起");
    ASSERT_FALSE(cooled.elements.empty());
    EXPECT_LT(cooled.elements.begin()->second[0] * heated.elements.begin()->second[0], 0);
}

TEST(StaticMechanics, SettlementOfTheMiddleSupport) {
    BeamCase beam;
    beam.spans = 2;
    beam.settled_support = 2;
    beam.settlement = 0.01;
    ChainRun run(beam);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    const ReportTables t = read_report_tables(stage_report(run.project, 1), "由支座沉降引起");
    const double ei = kBeamModulus * kBeamInertia, d = 0.01;
    ASSERT_EQ(t.supports.size(), 3u);
    expect_close(std::fabs(t.supports.at(2)[1]), 6 * ei * d / std::pow(kL, 3), "middle reaction");
    expect_close(std::fabs(t.supports.at(1)[1]), 3 * ei * d / std::pow(kL, 3), "end reaction");
    EXPECT_LT(t.supports.at(1)[1] * t.supports.at(2)[1], 0) << "the ends hold the beam down";
    expect_close(std::fabs(t.elements.at(10)[13]), 3 * ei * d / (kL * kL), "moment over the settled support");
}

// A user gradient linear over the depth h = 1.6 m, 20 deg C from top to bottom: the curvature
// kappa = alpha dT / h. A simple beam free to slide takes no forces and bends by kappa L^2 / 8 at
// midspan; two equal spans get 3 E I kappa / 2 over the middle support.
TEST(StaticMechanics, LinearTemperatureGradient) {
    const double kappa = 1e-5 * 20.0 / 1.6;
    BeamCase simple;
    simple.gradient = 20.0;
    ChainRun one(simple);
    ASSERT_TRUE(one.ok);
    ASSERT_EQ(one.result.exit_code, 0) << one.result.out << one.result.err;
    const ReportTables t = read_report_tables(stage_report(one.project, 1), "由非均匀温度变化引起");
    ASSERT_TRUE(t.nodes.count(6));
    expect_close(std::fabs(t.nodes.at(6)[3]), kappa * kL * kL / 8, "midspan deflection");
    for (const auto& [e, v] : t.elements) {
        EXPECT_NEAR(v[4], 0.0, 0.5) << "no moment in element " << e;
        EXPECT_NEAR(v[0], 0.0, 0.5) << "no axial force in element " << e;
    }
    BeamCase two;
    two.spans = 2;
    two.gradient = 20.0;
    ChainRun both(two);
    ASSERT_TRUE(both.ok);
    ASSERT_EQ(both.result.exit_code, 0) << both.result.out << both.result.err;
    const ReportTables u = read_report_tables(stage_report(both.project, 1), "由非均匀温度变化引起");
    expect_close(std::fabs(u.elements.at(10)[13]), 1.5 * kBeamModulus * kBeamInertia * kappa, "pier moment");
}

// `spans` spans of two stages, the second ending on day `end`, creeping by the CEB-FIP rule
// (IFCREEP 5), without check sections.
BeamCase creeping_beam(int spans, double end) {
    BeamCase beam;
    beam.spans = spans;
    beam.stages = 2;
    beam.ifcreep = 5;
    beam.last_stage_end = end;
    beam.check_sections = false;
    return beam;
}

// Two simple spans (20 elements each) made continuous at day 30 creep until day 1500: the creep
// of the continuous stage builds over the pier the restraint moment (1 - e^-dphi) q L^2 / 8, dphi
// the CEB-FIP creep increment of the concrete's ages over the stage, evaluated in numpy from the
// published formula with the creep values varl-in wrote into ModelFile (notional coefficient phi,
// notional size h = 2 A / u, humidity, age at loading To).
TEST(StaticMechanics, CreepRestraintOfSimpleSpansMadeContinuous) {
    BeamCase beam = creeping_beam(2, 1500.0);
    beam.per_span = 20;
    beam.joined = true;
    ChainRun run(beam);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    // Chapter 7's segment of ModelFile follows chapter 6 (10 words per support type, 4 per
    // support): IFCREEP IFSHRINK FA FD K1 K2 eps_cs To h phi M.
    const std::vector<std::uint32_t> words = file_words(run.project.temp("1-2.001"));
    const std::size_t at = static_cast<std::size_t>(chapter6_word(run.project.temp("1-2.001")) - 1) + 10 * 2 +
                           4 * (beam.spans + 2);
    ASSERT_LT(at + 10, words.size());
    ASSERT_EQ(as_int(words[at]), 5) << "IFCREEP 5: creep by the CEB-FIP rule";
    auto real = [&](int k) { return std::to_string(as_real(words[at + static_cast<std::size_t>(k)])); };
    // Ages: installed on day 1, loaded at To: the stage runs from 30 - 1 + To to 1500 - 1 + To.
    const std::string script =
        "import numpy as np\n"
        "To, h, phi, M = " + real(7) + ", " + real(8) + ", " + real(9) + ", " + real(10) + "\n"
        "bH = min(150 * (1 + (1.2 * M) ** 18) * h / 0.1 + 250, 1500)\n"
        "bc = lambda a: ((a - To) / (bH + a - To)) ** 0.3\n"
        "t0, t = 30 - 1 + To, 1500 - 1 + To\n"
        "print('dphi = %.9g' % (phi * (bc(t) - bc(t0))))\n";
    write_file(run.project.dir() / "dphi.py", script);
    const std::string out = command_output(env_or("VARL_PYTHON", "/usr/bin/python3") + " '" +
                                           (run.project.dir() / "dphi.py").string() + "'");
    const std::size_t p = out.find("dphi = ");
    ASSERT_NE(p, std::string::npos) << out;
    const double dphi = std::stod(out.substr(p + 7));
    ASSERT_GT(dphi, 0.1);
    const ReportTables t = run.tables(2);
    const double want = (1 - std::exp(-dphi)) * kBeamWeight * kL * kL / 8;
    // Over the pier: the J end of span 1's last element.
    EXPECT_NEAR(std::fabs(t.elements.at(beam.per_span)[13]), want, 0.01 * want) << "dphi " << dphi;
    // Hogging, against the sagging of the simple spans' own weight.
    EXPECT_LT(t.elements.at(beam.per_span)[13] * t.elements.at(beam.per_span / 2)[13], 0);
}

// Girders curved in plan, cast and loaded by their own weight in one stage, then creeping for ten
// years (CEB-FIP rule) without any change of the structure. A structure of one concrete age whose
// supports do not move creeps without any change of its forces: every creep strain is the elastic
// strain times one factor, which the structure takes up freely, so the end torques, the pier moment
// and the reactions stay, while the deflection grows with the creep coefficient. The stage rule of
// the creep loads (the restrained creep loaded back as member end loads) moves them a little; the
// bounds below hold what it moves (printed).
TEST(StaticMechanics, CreepOfAGirderCastInOneStageKeepsItsForces) {
    struct Case {
        const char* name;
        int spans;
        double radius;
    };
    for (const Case& c : {Case{"two spans, R = 60 m", 2, 60.0}, Case{"one span, R = 60 m", 1, 60.0},
                          Case{"two spans, R = 200 m", 2, 200.0}}) {
        SCOPED_TRACE(c.name);
        BeamCase beam = creeping_beam(c.spans, 3650.0);
        beam.radius = c.radius;
        ChainRun run(beam);
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
        const ReportTables loaded = run.tables(1), crept = run.tables(2);
        const int mid = run.layout.node_at(0, beam.per_span / 2);
        const double end_torque = loaded.elements.at(1)[8], crept_torque = crept.elements.at(1)[8];
        std::printf("%s: end torque %.3f -> %.3f kNm (%+.3f %%), midspan deflection %.6g -> %.6g m\n", c.name,
                    end_torque, crept_torque, 100 * (crept_torque / end_torque - 1), loaded.nodes.at(mid)[3],
                    crept.nodes.at(mid)[3]);
        EXPECT_GT(std::fabs(crept.nodes.at(mid)[3]), 1.5 * std::fabs(loaded.nodes.at(mid)[3]));
        EXPECT_NEAR(crept_torque, end_torque, 0.006 * std::fabs(end_torque));
        if (c.spans == 2) {
            const double pier = loaded.elements.at(beam.per_span)[13];
            const double crept_pier = crept.elements.at(beam.per_span)[13];
            std::printf("  pier moment %.3f -> %.3f kNm (%+.3f %%)\n", pier, crept_pier, 100 * (crept_pier / pier - 1));
            EXPECT_NEAR(crept_pier, pier, 0.006 * std::fabs(pier));
        }
        for (const auto& [k, r] : loaded.supports) {
            std::printf("  support %d: vertical %.3f -> %.3f kN\n", k, r[1], crept.supports.at(k)[1]);
            EXPECT_NEAR(crept.supports.at(k)[1], r[1], 0.006 * std::fabs(r[1])) << "support " << k;
        }
    }
}

// Shrinkage of a member held along its axis at both ends over one stage to day 400 (CEB-FIP rule,
// RH 0.75, To = 7 days, installed on day 1, C50): N = E A d_eps, with the model code's final
// strain eps_cs0 = (160 + 10 x 5 (9 - fcm/10)) 1e-6 x 1.55 (1 - RH^3), fcm = 0.8 x 50 + 8 MPa,
// developed from the age t0 = 7 to t = 406 days by beta_s(t - 3) - beta_s(t0 - 3),
// beta_s(a) = sqrt(a / (a + 350 (h/0.1)^2)) on the notional size h = 2 A / u (A = 1.6 m2,
// u = 5.2 m), evaluated in numpy. (On h K2, K2 = 2.375 at this humidity, the shrinkage would
// develop 2.2 times slower.)
TEST(StaticMechanics, ShrinkageOfARestrainedMember) {
    BeamCase beam;
    beam.fixed_both_ends = true;
    beam.ifcreep = 5;
    beam.ifshrink = 1;
    beam.last_stage_end = 400.0;
    ChainRun run(beam);
    ASSERT_TRUE(ran(run));
    const std::string out = command_output(
        env_or("VARL_PYTHON", "/usr/bin/python3") + " -c '"
        "import numpy as np\n"
        "RH, fcm, h = 0.75, 0.8*50 + 8, 2*1.6/5.2\n"
        "eps = (160 + 10*5*(9 - fcm/10))*1e-6*1.55*(1 - RH**3)\n"
        "bs = lambda a: np.sqrt(a/(a + 350*(h/0.1)**2))\n"
        "print(3.45e7*1.6*eps*(bs(406 - 3) - bs(7 - 3)))\n'");
    const double want = std::stod(out);
    ASSERT_GT(want, 100.0);
    const ReportTables t = run.tables(1);
    ASSERT_FALSE(t.elements.empty());
    for (const auto& [e, v] : t.elements) {
        expect_close(std::fabs(v[0]), want, "N at end I of element " + std::to_string(e));
        expect_close(std::fabs(v[9]), want, "N at end J of element " + std::to_string(e));
    }
}

// The dead-load reactions of stage 1 of `b`, run as the fixture numbers it or with its elements and
// nodes numbered backwards (renumber_data_file.py; the supports keep their rows).
std::map<int, std::vector<double>> stage1_reactions(const BeamCase& b, bool backwards) {
    TempProject p;
    std::string data = beam_data(b);
    if (backwards) {
        const fs::path in = p.dir() / "forwards.dat", out = p.dir() / "backwards.dat";
        write_file(in, data);
        python_output("analysis/input/tests/renumber_data_file.py",
                      shell_quoted(in) + ' ' + shell_quoted(out) + " --elements reverse --nodes reverse");
        data = read_file(out);
    }
    if (!run_input_check(p, gbk(data))) return {};
    const RunResult r = run_static(p);
    if (r.exit_code != 0) return {};
    return read_report_tables(stage_report(p, 1), kDeadLoad).supports;
}

// EXo, where a support's vertical reaction acts across the bridge (from the axis through its node,
// + on the side of +X), by statics, on a 30 m span of 3 m members under its own weight
// W = 41.6 x 30 kN, supported at Z 0 (support 1, type 1) and Z 30 (support 2, type 2):
//   - the bearing at Z 30 ex = e off the axis, free to twist (K99 = 0): it carries its vertical
//     force alone, W / 2 at e; the load on the axis leaves no torque, so support 1's resultant
//     lies at -e;
//   - both bearings ex = e, both holding the torsion: the same at both ends, so each resultant
//     lies on the axis, under the load (EXo = 0), whatever the bearings' offset;
//   - only the bearing at Z 30 off the axis, both holding the torsion: how the torque is shared
//     depends on the stiffnesses, but the two resultants balance about the axis,
//     Ry1 EXo1 + Ry2 EXo2 = 0;
//   - a cantilever of radius R in plan clamped at Z 0 (ex = e): its root's resultant lies under
//     the weight's centroid, whatever e is. A slice of the arc at the angle phi from the root lies
//     at X = R - (R + Iy / (A R)) cos phi across the root's tangent (its weight acts Iy / (A R)
//     outside the axis), so over theta = L / R the centroid lies at X = R - (R + Iy / (A R))
//     sin(theta) / theta: +1.49 m for R = 100 m (the centre of the arc on +X), -1.49 for R = -100.
// Every case in the fixture's numbering and with its elements and nodes numbered backwards; EXo
// within its printed 0.01 m.
TEST(StaticMechanics, ReactionOffsetIsWhereTheVerticalReactionActs) {
    const double w = kBeamWeight * kL;
    struct Case {
        std::string name;
        std::array<double, 2> ex;
        std::array<bool, 2> torsion;
        double radius;  // > 0: a cantilever curved in plan at this radius
    };
    std::vector<Case> cases;
    for (const double e : {2.0, -2.0}) {
        const std::string at = " at " + std::to_string(e);
        cases.push_back({"bearing free to twist" + at, {0.0, e}, {true, false}, 0.0});
        cases.push_back({"both bearings" + at, {e, e}, {true, true}, 0.0});
        cases.push_back({"one bearing" + at, {0.0, e}, {true, true}, 0.0});
        for (const double r : {100.0, -100.0}) cases.push_back({"cantilever at R " + std::to_string(r) + at, {0.0, e}, {true, true}, r});
    }
    for (const Case& c : cases) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(c.name + (backwards ? ", numbered backwards" : ""));
            BeamCase b;
            b.check_sections = false;
            b.bearing_ex = c.ex;
            b.bearing_torsion = c.torsion;
            if (c.radius != 0.0) {
                b.cantilever = true;
                b.radius = c.radius;
            }
            const std::map<int, std::vector<double>> r = stage1_reactions(b, backwards);
            if (c.radius != 0.0) {
                ASSERT_EQ(r.size(), 1u);
                const double R = c.radius, theta = kL / R, iy = 1.6 * 1.0 * 1.0 * 1.0 / 12.0;
                const double centroid = R - (R + iy / (kBeamArea * R)) * std::sin(theta) / theta;
                EXPECT_NEAR(r.at(1)[1], w, 1e-3 * w);
                EXPECT_NEAR(r.at(1)[6], centroid, 0.01);
                continue;
            }
            ASSERT_EQ(r.size(), 2u);
            const std::vector<double>&r1 = r.at(1), &r2 = r.at(2);
            EXPECT_NEAR(r1[1], w / 2, 1e-3 * w);
            EXPECT_NEAR(r2[1], w / 2, 1e-3 * w);
            EXPECT_NEAR(r1[1] * r1[6] + r2[1] * r2[6], 0.0, 0.01 * w) << "the resultants balance about the axis";
            if (!c.torsion[1]) {
                EXPECT_NEAR(r2[6], c.ex[1], 0.01) << "a bearing carrying only its vertical force";
                EXPECT_NEAR(r1[6], -c.ex[1], 0.01);
            }
            if (c.ex[0] == c.ex[1]) {
                EXPECT_NEAR(r1[6], 0.0, 0.01);
                EXPECT_NEAR(r2[6], 0.0, 0.01);
            }
        }
    }
}

// Every template and example, every stage: the vertical reactions of the dead-load totals add up to
// the weights and loads in place, summed from ModelFile and SectionPropertyFile by an independent
// decoder (vertical_loads.py), within 1e-4; and no value of any case's reactions fills its field.
TEST(StaticMechanics, ReactionsBalanceTheLoadsOfEveryStage) {
    const fs::path source = env_or("VARL_SOURCE", ".");
    const std::vector<fs::path> files = template_and_example_data_files();
    ASSERT_GE(files.size(), 12u);
    analyse_each(files, [&](const fs::path&, const TempProject& p, const RunResult&) {
        const std::string loads = command_output(env_or("VARL_PYTHON", "/usr/bin/python3") + " '" +
                                                 (source / "analysis/static/tests/vertical_loads.py").string() + "' '" +
                                                 p.temp("1-2.001").string() + "' '" + p.temp("1-2.004").string() + "'");
        int checked = 0;
        for (int s = 1;; ++s) {
            const long at = static_cast<long>(loads.find("stage " + std::to_string(s) + " load = "));
            if (at < 0) break;
            const double load = std::stod(loads.substr(static_cast<std::size_t>(at) + 14 + std::to_string(s).size()));
            const std::vector<std::string> report = stage_report(p, s);
            // Every reaction of every case keeps its seven values apart (I3, I4, 7F12.2): none fills
            // its twelve columns and runs into its neighbour (EXo of a support without vertical
            // force is its bearing's offset, not Rmz over a token 0.001 kN).
            bool in_reactions = false;
            for (const std::string& l : report) {
                if (l.find("支座反力---") != std::string::npos) in_reactions = true;
                if (l.rfind(std::string(20, '_'), 0) == 0) in_reactions = false;
                if (!in_reactions || l.size() != 7 + 12 * 7 || !starts_with_number(l, 3)) continue;
                for (std::size_t k = 0; k < 7; ++k)
                    EXPECT_EQ(l[7 + 12 * k], ' ') << "stage " << s << ": " << l;
            }
            const ReportTables t = read_report_tables(report, kDeadLoad);
            if (t.supports.empty()) continue;  // a stage that prints no tables
            double sum = 0;
            for (const auto& [k, v] : t.supports) sum += v[1];
            EXPECT_NEAR(sum, load, 1e-4 * std::fabs(load) + 0.05) << "stage " << s;
            ++checked;
        }
        EXPECT_GT(checked, 0) << loads;
    });
}


// template.003 curved in plan at R (deck elements 1-49; the piers straight) and without its tendons,
// in stage 1: each pier with its 0 block, deck elements 13-16 about node 15 and 34-37 about node 36
// (3.5 m each, section 1) held by the pier alone, fixed at its foot. That T is statically
// determinate: the shrinkage of the stage leaves no force, and each arm carries its own weight to the
// pier by statics. A slice d(phi) of a curved prismatic member weighs gamma A R d(phi) and has its
// centroid at the radius R + e, e = Iy / (A R) (Iy = integral of x^2 dA about the vertical axis), so
// at a cut an arc length s back from an arm's tip (theta = s / R):
//   vertical shear                       Qy = gamma A s,
//   moment about the cut's radial axis   Mx = gamma A R (R + e) (1 - cos theta),
// the two arms bow alike, so the pier foot takes about the deck's tangent
//   Rmz = 2 gamma A R [R (theta - sin theta) - e sin theta]   (theta = 7 / R),
// and the T being symmetric about its pier, no moment about the radial axis: Rmx = 0.
// gamma = 26 kN/m3; A and Iy of section 1 by the shoelace formula over the outline the data gives.
// Within 1e-5 of the force and 0.01 kN m (the supports' 0.02, printed to 0.01).
TEST(StaticMechanics, CurvedTOfTemplate003CarriesItsArmsByStatics) {
    const fs::path bin = env_or("VARL_BIN", ".");
    const std::string data = read_file(bin.parent_path() / "example" / "template.003");
    // Section 1 (right half, Y up from the bottom centre): the outer outline from (0, 0), the cell's.
    const std::string outline =
        " 3.25 0.000   3.25 4.350   4.25 4.650   6.00 4.800   6.00 5.000   0.00 5.000\n"
        " 0.00 4.720   1.85 4.720   2.45 4.420   2.45 1.100   2.15 0.800   0.00 0.800\n";
    ASSERT_NE(data.find(outline), std::string::npos) << "section 1 of template.003 is not the one computed here";
    const std::vector<std::array<double, 2>> outer = {{0, 0},       {3.25, 0},    {3.25, 4.35}, {4.25, 4.65},
                                                      {6.0, 4.8},   {6.0, 5.0},   {0, 5.0}},
                                             cell = {{0, 4.72},    {1.85, 4.72}, {2.45, 4.42},
                                                     {2.45, 1.10}, {2.15, 0.80}, {0, 0.80}};
    auto half = [](const std::vector<std::array<double, 2>>& p) {
        double a = 0, i = 0;
        for (std::size_t k = 0; k < p.size(); ++k) {
            const auto& u = p[k];
            const auto& v = p[(k + 1) % p.size()];
            const double c = u[0] * v[1] - v[0] * u[1];
            a += c / 2;
            i += c * (u[0] * u[0] + u[0] * v[0] + v[0] * v[0]) / 12;
        }
        return std::array<double, 2>{std::fabs(a), std::fabs(i)};
    };
    const double A = 2 * (half(outer)[0] - half(cell)[0]), Iy = 2 * (half(outer)[1] - half(cell)[1]);
    const double w = 26.0 * A;
    const std::string straight = " 1    1.0E20   1\n 59   1.0E20\n";
    const std::size_t radii = data.find(straight), tendons = data.find(gbk("第八章")),
                      stages = data.find(gbk(";======================== 第九章"));
    ASSERT_TRUE(radii != std::string::npos && tendons != std::string::npos && stages != std::string::npos);
    for (const double R : {100.0, 50.0}) {
        SCOPED_TRACE("R = " + std::to_string(R));
        const std::string r = std::to_string(R);
        std::string curved = data.substr(0, tendons) + gbk("第八章") + "\n 0   0\n" + data.substr(stages);
        curved.replace(curved.find(straight), straight.size(),
                       " 1    " + r + "   1\n 49   " + r + "\n 50   1.0E20   1\n 59   1.0E20\n");
        TempProject p;
        ASSERT_TRUE(run_input_check(p, curved));
        const RunResult run = run_static(p);
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
        const ReportTables t = read_report_tables(stage_report(p, 1), kDeadLoad);
        const double e = Iy / (A * R);
        auto moment = [&](double s) { return w * R * (R + e) * (1 - std::cos(s / R)); };
        for (const int pier : {15, 36}) {
            // The cuts: {element, end (0 I, 1 J), arc length from the arm's tip}.
            for (const auto& [el, end, s] : {std::tuple{pier - 2, 1, 3.5}, {pier - 1, 0, 3.5}, {pier - 1, 1, 7.0},
                                              {pier, 0, 7.0}, {pier, 1, 3.5}, {pier + 1, 0, 3.5}}) {
                SCOPED_TRACE("element " + std::to_string(el) + (end == 0 ? " end I" : " end J"));
                ASSERT_TRUE(t.elements.count(el));
                const std::vector<double>& v = t.elements.at(el);
                EXPECT_NEAR(std::fabs(v[9 * end + 3]), w * s, 1e-5 * w * s + 0.01) << "Qy";
                EXPECT_NEAR(std::fabs(v[9 * end + 4]), moment(s), 1e-5 * moment(s) + 0.01) << "Mx";
            }
        }
        const double theta = 7.0 / R;
        const double rmz = 2 * w * R * (R * (theta - std::sin(theta)) - e * std::sin(theta));
        std::printf("R %.0f: A %.4f Iy %.4f; root Mx %.3f, pier foot Rmz %.3f\n", R, A, Iy, moment(7.0), rmz);
        for (const int support : {1, 2}) {
            SCOPED_TRACE("support " + std::to_string(support));
            ASSERT_TRUE(t.supports.count(support));
            EXPECT_NEAR(t.supports.at(support)[3], 0.0, 0.02) << "Rmx";
            EXPECT_NEAR(std::fabs(t.supports.at(support)[5]), rmz, 1e-4 * rmz + 0.02) << "Rmz";
        }
    }
}


// Saint-Venant's torsion constant of a solid rectangle a x b (a <= b) by the series of the Prandtl
// stress function: J = a^3 b / 3 [1 - 192 a / (pi^5 b) sum over odd n of tanh(n pi b / (2 a)) / n^5].
double rectangle_torsion_constant(double a, double b) {
    if (a > b) std::swap(a, b);
    double s = 0;
    for (int n = 1; n < 200; n += 2) s += std::tanh(n * M_PI * b / (2 * a)) / std::pow(n, 5);
    return a * a * a * b / 3 * (1 - 192 * a / (std::pow(M_PI, 5) * b) * s);
}

// A solid rectangular girder (NCELL 0, 2.0 m wide, 1.6 m deep) of 30 m, held against twist at both
// ends, a torque T at midspan. The section has no warping rigidity of its own, so the member
// carries Saint-Venant torsion G J whatever its mesh: end torques T/2 (the symmetry gives them)
// and the midspan twist (T/2)(L/2)/(G J), J of the rectangle by the series.
TEST(StaticMechanics, SolidGirderCarriesSaintVenantTorsionOnAnyMesh) {
    const double T = 1000.0, b = 2.0, d = 1.6, G = 34500e3 / (2 * 1.2);
    const double J = rectangle_torsion_constant(b, d);
    for (int n : {6, 10, 20, 40}) {
        SCOPED_TRACE(std::to_string(n) + " members");
        BeamCase c;
        c.per_span = n;
        c.half_width = b / 2;
        c.depth = d;
        c.unit_weight = 0.0;
        c.last_stage_loads = {{static_cast<double>(n / 2), 17.0, T, kL / n}};  // Mz at the J end
        ChainRun run(c);
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
        const ReportTables t = run.tables(1);
        const double twist = t.nodes.at(run.layout.node_at(0, n / 2))[8];
        const double end_i = t.elements.at(1)[8], end_j = t.elements.at(n)[9 + 8];
        std::printf("%2d members: twist %.6e (G J: %.6e), end torques %.2f %.2f\n", n, twist,
                    T * kL / (4 * G * J), end_i, end_j);
        EXPECT_NEAR(std::fabs(twist), T * kL / (4 * G * J), 0.01 * T * kL / (4 * G * J));
        EXPECT_NEAR(std::fabs(end_i), T / 2, 0.01 * T / 2);
        EXPECT_NEAR(std::fabs(end_j), T / 2, 0.01 * T / 2);
    }
}

// The rectangle 2.0 x 1.6 m as a free outline (NCELL 105: the right half from the origin, the
// fifth point back at it, with its Saint-Venant J by the series) and as a solid girder (NCELL 0):
// two 30 m spans curved in plan (R = 100 m) under their own weight, where torsion and vertical
// bending go together. Both carry Saint-Venant torsion alone, so the vertical reactions and the
// moment over the pier agree (the solid girder's J is varl-in's, within a few tenths of a percent
// of the series).
TEST(StaticMechanics, FreeOutlineGirderRunsAndMatchesTheSolidSection) {
    const double b = 2.0, d = 1.6;
    std::vector<ReportTables> tables;
    for (int ncell : {0, 105}) {
        SCOPED_TRACE("NCELL " + std::to_string(ncell));
        BeamCase c;
        c.spans = 2;
        c.radius = 100.0;
        c.half_width = b / 2;
        c.depth = d;
        if (ncell != 0) {
            c.ncell = ncell;
            c.outline = {b / 2, 0.0, b / 2, d, 0.0, d};
            c.torsion = rectangle_torsion_constant(b, d);
        }
        ChainRun run(c);
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
        tables.push_back(run.tables(1));
    }
    const ReportTables& solid = tables[0];
    const ReportTables& free = tables[1];
    ASSERT_EQ(solid.supports.size(), 3u);
    ASSERT_EQ(free.supports.size(), 3u);
    double total = 0;
    for (const auto& [k, r] : solid.supports) total += std::fabs(r[1]);
    EXPECT_NEAR(total, 26.0 * b * d * 60.0, 0.005 * total);  // 60 m of 26 kN/m3 x b x d
    for (const auto& [k, r] : solid.supports) {
        std::printf("support %d: vertical %.2f / %.2f kN\n", k, r[1], free.supports.at(k)[1]);
        EXPECT_NEAR(free.supports.at(k)[1], r[1], 0.005 * std::fabs(r[1])) << "support " << k;
    }
    const double pier = solid.elements.at(10)[9 + 4];
    std::printf("pier moment %.2f / %.2f kNm\n", pier, free.elements.at(10)[9 + 4]);
    EXPECT_NEAR(free.elements.at(10)[9 + 4], pier, 0.005 * std::fabs(pier));
}


// A simple span of 10 m in four 2.5 m members on a 10 % grade (the deck top's Y, downwards, -0.1 Z),
// a rectangle 1.0 m wide, 1.6 m deep in members 1 and 2 and 2.4 m deep in members 3 and 4: the
// centroid line steps by 0.4 m at node 3 (Z 5), where member 3's end I lies below its node. Member
// 3 runs between its end centroids, Y 0.3 + 0.4 at Z 5 and -0.75 + 1.2 at Z 7.5, so it is
// sqrt(2.5^2 + 0.25^2) = 2.51247 m long (its nodes are 2.50450 m apart). A point load at ZPQ on
// it passes varl-in and varl-dd when ZPQ lies on the member (within 1 mm beyond its end); varl-in
// refuses one beyond that.
TEST(CentroidStep, LoadOnASteppedMemberOnAGradeIsCheckedAgainstTheOneLength) {
    struct Case {
        double zpq;
        bool taken;
    };
    for (const Case c : {Case{2.512, true}, Case{2.5, true}, Case{2.52, false}}) {
        BeamCase b;
        b.span = 10.0;
        b.per_span = 4;
        b.node_depth = {1.6, 2.4};
        b.end_types = {{1, 1}, {1, 1}, {2, 2}, {2, 2}};
        b.deck_top = {0.0, -0.25, -0.5, -0.75, -1.0};
        b.sections = {{3, 0}};
        b.last_stage_loads = {{3.0, 7.0, 100.0, c.zpq}};
        ChainRun run(b);
        EXPECT_EQ(run.ok, c.taken) << "varl-in, ZPQ " << c.zpq;
        if (c.taken) {
            EXPECT_TRUE(ran(run)) << "ZPQ " << c.zpq;
        }
    }
}

// One side of the curve: template.001 curved in plan at R = +100 m (the centre on the side of +X)
// and held at its first end only, with straight level tendons of one 30 m type jacked at both ends
// at X = -4, 0 and +4 m. A tendon at X runs on the radius R - X from end section to end section:
// 30 (R - X) / R long (31.2 m on the outer web, 28.8 m on the inner one, no reach warning), and with
// mu and k each half stretches sigma_k / (Ep b) (1 - exp(-b L / 2)), b = mu / (R - X) + k (the
// tendon turns through the axis's angle over its own length L). A uniform change of +20 degrees
// scales the arc about its held end: the free end moves by alpha dT times the chord, in its own
// axes w = alpha dT R sin(th), u = -alpha dT R (1 - cos(th)), th = L / R.
TEST(StaticMechanics, ACurvedGirderHasOneSideForTendonsAndTemperature) {
    const fs::path bin = env_or("VARL_BIN", ".");
    std::string data = read_file(bin.parent_path() / "example" / "template.001");
    auto replace = [&](const std::string& from, const std::string& to) {
        const std::size_t at = data.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        data.replace(at, from.size(), to);
    };
    replace(" 1    1.0E20   1\n 22   1.0E20\n", " 1    100.0   1\n 22   100.0\n");
    // One support, at node 1, holding every freedom.
    replace("  22    23    2     2", "  22    23    1     2");
    replace(" 1  1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n",
            " 1  1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 0.0\n");
    replace(" 1    2    1   100   1\n 2    22   1   100   2\n", " 1    1    1   100   1\n");
    // Chapter 8 up to the material: one straight level type of 30 m, three tendons of it.
    const std::size_t from = data.find(gbk("; 8.1 钢束几何类型数"));
    const std::size_t to = data.find(gbk("; 8.7 钢筋材料"));
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
    data.replace(from, to - from,
                 " 1   1\n 1    2\nover\n 0.0    1.2   0.0\n 30.0   1.2   0.0\nover\n"
                 " 3\n 1    1   1   30   1   100   2\n 2    1   1   30   1   100   2\n"
                 " 3    1   1   30   1   100   2\nover\n"
                 " 1    0.0   0.0   1.0   0.0   -4.0\n 2    0.0   0.0   1.0   0.0   0.0\n"
                 " 3    0.0   0.0   1.0   0.0   4.0\nover\n");
    TempProject p;
    ASSERT_TRUE(run_input_check(p, data)) << p.report_utf8();
    for (const std::string& l : p.report_lines_utf8()) EXPECT_EQ(l.find("的一端位于"), std::string::npos) << l;
    const RunResult r = run_static(p);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    const double R = 100, sigma_k = 1395, ep = 1.95e5, mu = 0.25, k = 0.0015;
    struct Tendon {
        double x, length;
    };
    const Tendon tendons[] = {{-4, 31.2}, {0, 30}, {4, 28.8}};
    const std::vector<std::string> out = split_lines(gbk_to_utf8(read_file(p.result("tendon.out"))));
    int rows = 0;
    for (const std::string& l : out) {
        std::istringstream in(l);
        int t = 0;
        double left = 0, right = 0, total = 0, length = 0;
        if (!(in >> t >> left >> right >> total >> length) || t < 1 || t > 3) continue;
        ++rows;
        SCOPED_TRACE("tendon " + std::to_string(t));
        const Tendon& c = tendons[t - 1];
        const double b = mu / (R - c.x) + k;
        const double half = 1000 * sigma_k / (ep * b) * (1 - std::exp(-b * c.length / 2));
        EXPECT_NEAR(length, c.length, 0.0015);
        EXPECT_NEAR(left, half, 0.1);
        EXPECT_NEAR(right, half, 0.1);
    }
    EXPECT_EQ(rows, 3);

    const ReportTables t = read_report_tables(stage_report(p, 3), "由均匀温度变化引起");
    ASSERT_TRUE(t.nodes.count(23));
    const double eps = 1.0e-5 * 20, th = 30 / R;
    EXPECT_NEAR(t.nodes.at(23)[0], eps * R * std::sin(th), 1e-3 * eps * R);
    EXPECT_NEAR(t.nodes.at(23)[1], -eps * R * (1 - std::cos(th)), 1e-3 * eps * R);
}


// A weightless simple span of `span` m in ten members, of plan radius `radius`, under q2 (kN/m) at ex2.
BeamCase weightless_span(double span, double radius, double q2, double ex2) {
    BeamCase b;
    b.span = span;
    b.radius = radius;
    b.unit_weight = 0.0;
    b.q2 = q2;
    b.ex2 = ex2;
    return b;
}

// A model and its mirror image in plan (R and every lateral offset of the other sign): at every
// element end the same N, Qy, Mx and the opposite Qx, My, Mz; the same vertical and opposite lateral
// reactions and torques (Rx Ry Rz Rmx Rmy Rmz: +-1), within 0.05 of the printed unit.
void expect_mirrored_in_plan(const ReportTables& a, const ReportTables& m) {
    constexpr int kSign[9] = {1, -1, -1, 1, 1, 0, 0, 0, -1};  // N Qx My Qy Mx B1 Md B2 Mz (B, Md unchecked)
    constexpr int kReaction[6] = {-1, 1, 1, 1, -1, -1};
    ASSERT_EQ(a.elements.size(), m.elements.size());
    for (const auto& [e, f] : a.elements)
        for (std::size_t k = 0; k < f.size(); ++k) {
            if (kSign[k % 9] != 0) {
                EXPECT_NEAR(m.elements.at(e)[k], kSign[k % 9] * f[k], 0.05) << "element " << e << " value " << k;
            }
        }
    for (const auto& [s, r] : a.supports)
        for (std::size_t k = 0; k < 6 && k < r.size(); ++k)
            EXPECT_NEAR(m.supports.at(s)[k], kReaction[k] * r[k], 0.05) << "support " << s << " value " << k;
}

// The second-phase dead load q2 at ex2 on a simple span of L = 30 m of arc curved in plan at
// R = +-100 m, held against torsion at both ends (a fork). The centre of the arc lies on the side of
// +X for R > 0, so the load runs on the radius r = |R| - ex2 sign R. Symmetric about the midspan, the
// span is statically determinate whatever its stiffnesses: each end takes q L / 2 vertically, and the
// end torques balance the load's moment about the chord, 2 T cos a = q |R| (2 r sin a - 2 a |R| cos a)
// with the half-angle a = L / (2 |R|); the midspan moment, from one half,
//   Mx = q (L |R| sin a / 2 - |R| r (1 - cos a) + |R| tan a (r sin a - a |R| cos a)),
// larger on the outer side (r > |R|). The end torque changes sign between the sides (the load's
// line crosses the chord's vertical plane at r = a |R| / tan a). Mirrored in plan (R and ex2 of the
// other sign) the moments and the reactions are the same and the torques opposite.
TEST(StaticMechanics, SecondDeadLoadOnEitherSideOfACurvedSpan) {
    const double L = 30.0, q = 100.0;
    struct Case {
        double radius, ex2;
    };
    std::map<std::pair<double, double>, ReportTables> got;
    for (const Case c : {Case{100, 4}, Case{100, -4}, Case{-100, -4}, Case{-100, 4}}) {
        SCOPED_TRACE("R " + std::to_string(c.radius) + " ex2 " + std::to_string(c.ex2));
        ChainRun run(weightless_span(L, c.radius, q, c.ex2));
        ASSERT_TRUE(ran(run));
        const ReportTables t = run.tables(1);
        const double R = std::fabs(c.radius), r = R - c.ex2 * (c.radius > 0 ? 1 : -1), a = L / (2 * R);
        const double mx = q * (L * R * std::sin(a) / 2 - R * r * (1 - std::cos(a)) +
                               R * std::tan(a) * (r * std::sin(a) - a * R * std::cos(a)));
        const double torque = q * R * (r * std::sin(a) - a * R * std::cos(a)) / std::cos(a);
        const double m_mid = t.elements.at(5)[9 + 4], t_end = t.elements.at(1)[8];
        std::printf("R %+.0f ex2 %+.0f (%s side): midspan Mx %.1f (hand %.1f), end torque %.1f (hand +-%.1f)\n",
                    c.radius, c.ex2, r > R ? "outer" : "inner", m_mid, mx, t_end, std::fabs(torque));
        EXPECT_NEAR(m_mid, mx, 0.005 * mx);
        EXPECT_NEAR(std::fabs(t_end), std::fabs(torque), 0.01 * std::fabs(torque));
        ASSERT_EQ(t.supports.size(), 2u);
        for (const auto& [k, s] : t.supports) {
            EXPECT_NEAR(s[1], q * L / 2, 0.005 * q * L / 2) << "support " << k;
            EXPECT_NEAR(s[0], 0.0, 1.0) << "lateral reaction, support " << k;
        }
        got[{c.radius, c.ex2}] = t;
    }
    const auto end_torque = [&](double radius, double ex2) { return got.at({radius, ex2}).elements.at(1)[8]; };
    // One side's end torque has the other sign than the other side's: the side is told apart.
    EXPECT_LT(end_torque(100, 4) * end_torque(100, -4), 0.0);
    for (const Case c : {Case{100, 4}, Case{100, -4}}) {
        SCOPED_TRACE("mirror of R " + std::to_string(c.radius) + " ex2 " + std::to_string(c.ex2));
        expect_mirrored_in_plan(got.at({c.radius, c.ex2}), got.at({-c.radius, -c.ex2}));
    }
}


// A bearing's transverse offset ex (chapter 6) by statics. A weightless straight simple span of
// 30 m under q2 = 100 kN/m on its axis, its first bearing (free against torsion) at ex across the
// axis, its last on the axis and holding torsion. Each bearing takes q L / 2; the first one's
// upward force at ex is the only torque on the girder before any section, so the girder carries
// the constant torque s (q L / 2) ex, where s X P is the torque beyond a section of a downward
// load P at X beyond it (the sign of the program's torque, from q2 at ex2 on the cantilever):
// the bearing pushes up before the section. The last bearing's torque reaction balances it. On the
// span curved in plan at R = +-100 m the span is as determinate: the first bearing's force from the
// moments about the radial line at the last one, and the torque just after it that force times ex;
// mirrored in plan (R and ex of the other sign) the moments and reactions are the same and the
// torques opposite.
TEST(StaticMechanics, OffsetBearingTwistsTheGirderByItsReactionTimesItsOffset) {
    const double L = 30.0, q = 100.0;
    BeamCase cantilever;
    cantilever.cantilever = true;
    cantilever.unit_weight = 0.0;
    cantilever.q2 = q;
    cantilever.ex2 = 0.4;
    ChainRun reference(cantilever);
    ASSERT_TRUE(ran(reference));
    const double t_ref = reference.tables(1).elements.at(1)[8];
    EXPECT_NEAR(std::fabs(t_ref), 0.4 * q * L, 0.005 * 0.4 * q * L);
    const double s = t_ref > 0 ? 1.0 : -1.0;

    const std::string torsion_held_first = "1 1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\n";
    struct Case {
        double radius, ex;
    };
    std::map<std::pair<double, double>, ReportTables> got;
    for (const Case c : {Case{1.0e20, 0.5}, Case{1.0e20, -0.5}, Case{100.0, 0.5}, Case{-100.0, -0.5}}) {
        SCOPED_TRACE("R " + std::to_string(c.radius) + " ex " + std::to_string(c.ex));
        std::string data = beam_data(weightless_span(L, c.radius, q, 0.0));
        const std::size_t at = data.find(torsion_held_first);
        ASSERT_NE(at, std::string::npos);
        char line[96];
        std::snprintf(line, sizeof line, "1 1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 0.0 %.2f\n", c.ex);
        data.replace(at, torsion_held_first.size(), line);
        TempProject p;
        ASSERT_TRUE(run_input_check(p, gbk(data))) << p.report_utf8();
        const RunResult r = run_static(p);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const ReportTables t = read_report_tables(stage_report(p, 1), kDeadLoad);
        ASSERT_EQ(t.supports.size(), 2u);
        got[{c.radius, c.ex}] = t;
        std::printf("R %+.0e ex %+.1f: torque of member 1 %.2f, member 10 %.2f, bearings %.2f %.2f\n", c.radius,
                    c.ex, t.elements.at(1)[8], t.elements.at(10)[9 + 8], t.supports.at(1)[1], t.supports.at(2)[1]);
        if (std::fabs(c.radius) < 1.0e4) {
            // Moments about the radial line at the last bearing: V1 ((|R| - ex sign R) sin th) =
            // q |R|^2 (1 - cos th), th = L / |R| (the first bearing on the radius |R| - ex sign R).
            const double R = std::fabs(c.radius), th = L / R;
            const double v1 = q * R * R * (1 - std::cos(th)) / ((R - c.ex * (c.radius > 0 ? 1 : -1)) * std::sin(th));
            EXPECT_NEAR(t.supports.at(1)[1], v1, 1e-4 * v1);  // 1518.95 kN; 1496.3 on the other side
            EXPECT_NEAR(t.supports.at(2)[1], q * L - v1, 1e-4 * v1);
            EXPECT_NEAR(t.elements.at(1)[8], s * v1 * c.ex, 1e-3 * v1 * std::fabs(c.ex));
            continue;
        }
        const double want = s * q * L / 2 * c.ex;
        for (int e = 1; e <= 10; ++e)
            for (int end = 0; end < 2; ++end)
                EXPECT_NEAR(t.elements.at(e)[9 * end + 8], want, 0.005 * std::fabs(want)) << "member " << e;
        for (const auto& [k, r] : t.supports) EXPECT_NEAR(r[1], q * L / 2, 0.005 * q * L / 2) << "support " << k;
    }
    expect_mirrored_in_plan(got.at({100.0, 0.5}), got.at({-100.0, -0.5}));
}


// The own weight of a member curved in plan lies outside its axis: a wedge of the arc between two
// radial cuts holds more of its section's area on the outer side, by the factor (R + x) / R at x
// from the axis (outwards), so its weight per metre of axis is gamma A, acting at
// int x (R + x) / R dA / A = Iy / (A R) outside the axis (Iy = int x^2 dA, the inertia of the
// section about its vertical axis). A cantilever of arc length L = 20 m curved in plan at |R| = 30 m,
// fixed at its first node, a solid rectangle 10 m wide and 1 m deep (A = 10 m2, Iy = 1 x 10^3 / 12,
// Iy / A = 8.333 m2, w = 26 A = 260 kN/m): by statics the torque at the fixed end is s times the
// moment of the weight about the tangent there, w R int_0^th (R - (R + e) cos phi) dphi =
// w R (R th - (R + e) sin th), th = L / R, e = Iy / (A R), with s the sign of the program's torque
// for a load at +X beyond the section (from q2 at ex2 on a straight cantilever) and the sign of R
// (R > 0: the centre of the arc on +X). The weight's offset changes the torque by w (Iy / A) sin th,
// 11.9 % of the torque of a weight on the axis; the moment about the radial line at the fixed end is
// w R (R + e) (1 - cos th) and the vertical reaction w L.
TEST(StaticMechanics, OwnWeightOfAMemberCurvedInPlanActsOutsideItsAxis) {
    const double L = 20.0, q = 100.0;
    BeamCase straight;
    straight.cantilever = true;
    straight.span = L;
    straight.unit_weight = 0.0;
    straight.q2 = q;
    straight.ex2 = 0.4;
    ChainRun reference(straight);
    ASSERT_TRUE(ran(reference));
    const double t_ref = reference.tables(1).elements.at(1)[8];
    ASSERT_NEAR(std::fabs(t_ref), 0.4 * q * L, 0.005 * 0.4 * q * L);
    const double s = t_ref > 0 ? 1.0 : -1.0;

    const double half_width = 5.0, depth = 1.0;
    const double A = 2 * half_width * depth, Iy = depth * std::pow(2 * half_width, 3) / 12, w = 26.0 * A;
    for (const double radius : {30.0, -30.0}) {
        SCOPED_TRACE("R " + std::to_string(radius));
        BeamCase b;
        b.cantilever = true;
        b.span = L;
        b.radius = radius;
        b.half_width = half_width;
        b.depth = depth;
        ChainRun run(b);
        ASSERT_TRUE(ran(run));
        const ReportTables t = run.tables(1);
        const double R = std::fabs(radius), th = L / R, e = Iy / (A * R), side = radius > 0 ? 1.0 : -1.0;
        const double torque = s * side * w * R * (R * th - (R + e) * std::sin(th));
        const double on_axis = s * side * w * R * (R * th - R * std::sin(th));
        const double moment = w * R * (R + e) * (1 - std::cos(th));
        std::printf("R %+.0f: end torque %.2f kNm, statics %.2f (weight on the axis %.2f); moment %.2f, statics %.2f\n",
                    radius, t.elements.at(1)[8], torque, on_axis, t.elements.at(1)[4], moment);
        EXPECT_NEAR(t.elements.at(1)[8], torque, 1e-4 * std::fabs(torque));
        EXPECT_GT(std::fabs(t.elements.at(1)[8] - on_axis), 0.1 * std::fabs(on_axis));
        EXPECT_NEAR(std::fabs(t.elements.at(1)[4]), moment, 1e-4 * moment);
        ASSERT_EQ(t.supports.size(), 1u);
        EXPECT_NEAR(t.supports.begin()->second[1], w * L, 0.002 * w * L);
    }
}

}  // namespace
}  // namespace varl::test
