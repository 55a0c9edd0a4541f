// The influence surfaces of varl-dd on the beams of beam_fixture.h, decoded with
// scipy.io.FortranFile (not our codec):
//  - two equal spans L = 30 m: the middle reaction's line is a (3 L^2 - a^2) / (2 L^3), a the
//    distance of the load from the nearer end support (closed form of the continuous beam);
//  - reciprocity: every ordinate of a check section's force line at a deck node other than the
//    section's own equals the section force of a static varl-dd run with a unit vertical load at
//    that node (SectionForceRecord of StageForceFile), on a straight and on a curved girder;
//  - the record layout: counts, the point inserted beside a section, the abscissae at close nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analysis/files/influence_files.h"
#include "analysis/static/influence.h"
#include "analysis/static/tests/chain_run.h"

namespace varl::test {
namespace {

constexpr double kL = 30.0;
using Lanes = std::vector<std::vector<std::array<double, 5>>>;
const Lanes kVertical = {{{1.0, 0.0, 0.0, 0.0, 0.0}}};

// One influence file as scipy reads it: record 1, the abscissae, the line headers and the
// ordinate records in file order, and the number of records.
struct Decoded {
    std::vector<int> head;
    std::vector<double> x;
    std::vector<std::vector<int>> headers;
    std::vector<std::vector<double>> records;
    int count = 0;
};

std::string python() { return env_or("VARL_PYTHON", "/usr/bin/python3"); }

// Reads `name` in TEMP: record 1, then (when h1 != 0) the abscissae, then per line a header of two
// ints when h3 = 1 and h4 x lanes records of reals.
Decoded decode(const TempProject& p, const std::string& name, int lanes) {
    const std::string script =
        "import sys\n"
        "from scipy.io import FortranFile\n"
        "f = FortranFile(sys.argv[1], 'r')\n"
        "lanes = int(sys.argv[2])\n"
        "h = f.read_record('<i4'); n = 1\n"
        "print('head', *h)\n"
        "if h[0] != 0:\n"
        "    print('x', *['%.9g' % v for v in f.read_record('<f4')]); n += 1\n"
        "    for l in range(h[0]):\n"
        "        if h[2] == 1: print('h', *f.read_record('<i4')); n += 1\n"
        "        for r in range(h[3] * lanes):\n"
        "            print('r', *['%.9g' % v for v in f.read_record('<f4')]); n += 1\n"
        "try:\n"
        "    while True: f.read_record('<u1'); n += 1\n"
        "except Exception: pass\n"
        "print('n', n)\n";
    const fs::path py = p.dir() / "decode_influence.py";
    write_file(py, script);
    std::istringstream out(command_output(python() + " '" + py.string() + "' '" + (p.dir() / "TEMP" / name).string() +
                                          "' " + std::to_string(lanes)));
    Decoded d;
    std::string line;
    while (std::getline(out, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "head" || tag == "h") {
            std::vector<int> v;
            for (int i; s >> i;) v.push_back(i);
            (tag == "head" ? d.head : d.headers.emplace_back()) = v;
        } else if (tag == "x" || tag == "r") {
            std::vector<double> v;
            for (double x; s >> x;) v.push_back(x);
            (tag == "x" ? d.x : d.records.emplace_back()) = v;
        } else if (tag == "n") {
            s >> d.count;
        }
    }
    return d;
}


int total_lanes(const Lanes& l) {
    int n = 0;
    for (const auto& v : l) n += static_cast<int>(v.size());
    return n;
}

// The dead-load SectionForceRecords (Mx N Qy Qx My Mz Md) of every check point in StageForceFile.
std::vector<std::vector<double>> section_forces(const TempProject& p) {
    return stage_force_dead_records((p.dir() / "TEMP" / "sta-forc.012").string());
}

// Index in a force record of deck position p (1-based) for a section at m with end code c: the
// inserted point lies after m (c = 0) or before m (c = 1).
std::size_t record_index(int p, int m, int c) {
    const int before = c == 0 ? m : m - 1;
    return static_cast<std::size_t>(p <= before ? p - 1 : p);
}

TEST(InfluenceSurfaces, MiddleReactionOfTwoEqualSpansIsTheClosedForm) {
    BeamCase beam;
    beam.spans = 2;
    beam.live_loads = kVertical;
    ChainRun run(beam, "yes");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;
    const Decoded d = decode(run.project, "reactios.lin", 1);
    ASSERT_EQ(d.head, (std::vector<int>{3, 21, 0, 7}));
    ASSERT_EQ(d.count, 2 + 3 * 7);
    // Line 2 (the pier), component 2 (v).
    const std::vector<double>& r = d.records[7 + 1];
    ASSERT_EQ(r.size(), 21u);
    for (std::size_t j = 0; j < r.size(); ++j) {
        const double z = d.x[j], a = z <= kL ? z : 2 * kL - z;
        EXPECT_NEAR(r[j], a * (3 * kL * kL - a * a) / (2 * kL * kL * kL), 1e-4) << "load at Z = " << z;
    }
}

// The ordinates of both check sections at sample deck nodes against static runs with a unit
// load at each of them (no self weight); components 0..6 = Mx N Qy Qx My Mz Md.
void expect_reciprocity(double radius, std::vector<int> components) {
    BeamCase beam;
    beam.spans = 2;
    beam.unit_weight = 0.0;
    beam.radius = radius;
    beam.live_loads = kVertical;
    beam.sections = {{5, 1}, {14, 0}};  // node 6 (J end), node 14 (I end)
    ChainRun lines(beam, "yes");
    ASSERT_TRUE(lines.complete()) << lines.result.out << lines.result.err;
    const Decoded f = decode(lines.project, "FORCESS.LIN", 1);
    ASSERT_EQ(f.headers.size(), 2u);
    EXPECT_EQ(f.headers[0], (std::vector<int>{1, 6}));
    EXPECT_EQ(f.headers[1], (std::vector<int>{0, 14}));
    for (int node : {2, 4, 9, 11, 13, 15, 18, 21}) {
        BeamCase unit = beam;
        // A concentrated vertical load (ILDTP 7) at the element end that is `node`.
        unit.last_stage_loads = {node <= 20 ? std::array<double, 4>{double(node), 7, 1.0, 0.0}
                                            : std::array<double, 4>{20, 7, 1.0, 3.0}};
        ChainRun stat(unit, "no");
        ASSERT_TRUE(stat.complete()) << stat.result.out << stat.result.err;
        const auto forces = section_forces(stat.project);
        ASSERT_EQ(forces.size(), 2u);
        for (int line = 0; line < 2; ++line) {
            const int c = f.headers[line][0], m = f.headers[line][1];
            for (int k : components) {
                const double got = f.records[static_cast<std::size_t>(7 * line + k)][record_index(node, m, c)];
                const double want = forces[static_cast<std::size_t>(line)][static_cast<std::size_t>(k)];
                EXPECT_NEAR(got, want, 1e-4 * std::fabs(want) + 2e-5)
                    << "line " << line + 1 << " component " << k + 1 << " load at node " << node;
            }
        }
    }
}

TEST(InfluenceSurfaces, ForceOrdinatesAreTheStaticResponseOnAStraightGirder) {
    expect_reciprocity(1.0e20, {0, 1, 2, 3, 4, 5, 6});
}

TEST(InfluenceSurfaces, ForceOrdinatesAreTheStaticResponseOnACurvedGirder) {
    expect_reciprocity(80.0, {0, 1, 2, 3, 4, 5, 6});
}

TEST(InfluenceSurfaces, RecordsOfEveryFileAndThePointsBesideTheSections) {
    BeamCase beam;
    beam.per_span = 8;
    beam.span = 24.0;
    beam.sections = {{5, 0}, {4, 1}};  // node 5, deck position 5 of 9: I end of 5, J end of 4
    beam.live_loads = {{{1.0, 0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0, 0.0}},
                       {{1.0, 0.0, 0.0, 0.5, 0.0}, {0.0, 1.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0, 0.2}},
                       {}};
    ChainRun run(beam, "yes");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;
    // The progress line of the last of the five lines (before it: four done), and after it the
    // line of all five done: the bar ends full.
    const std::size_t at80 = run.result.out.find("计算影响面:        计算完成:  80%     累计时间:  0:00:0");
    EXPECT_NE(at80, std::string::npos) << run.result.out;
    EXPECT_NE(run.result.out.find("计算影响面:        计算完成: 100%     累计时间:  0:00:0", at80), std::string::npos)
        << run.result.out;
    const int lanes = total_lanes(beam.live_loads);
    struct Case {
        const char* name;
        std::vector<int> head;
        int h, c;
        std::size_t length;
    };
    for (const Case& k : {Case{"FORCESS.LIN", {2, 9, 1, 7}, 1, 7, 10}, Case{"distorts.LIN", {2, 9, 1, 1}, 1, 1, 10},
                          Case{"displacs.LIN", {1, 9, 0, 7}, 0, 7, 9}, Case{"reactios.lin", {2, 9, 0, 7}, 0, 7, 9}}) {
        const Decoded d = decode(run.project, k.name, lanes);
        EXPECT_EQ(d.head, k.head) << k.name;
        EXPECT_EQ(d.count, 2 + k.head[0] * (k.h + k.c * lanes)) << k.name;
        for (const auto& r : d.records) {
            ASSERT_EQ(r.size(), k.length) << k.name;
            for (double v : r) EXPECT_TRUE(std::isfinite(v)) << k.name;
        }
    }
    const Decoded f = decode(run.project, "FORCESS.LIN", lanes);
    EXPECT_EQ(f.headers, (std::vector<std::vector<int>>{{0, 5}, {1, 5}}));
    // Line 1, Qy (component 3), lane 1 (FV = 1): ordinates 1..5, ordinate 5 + 1, then 6..9.
    const std::vector<double>& qy = f.records[2 * 5];
    EXPECT_NEAR(qy[5], qy[4] + 1.0, 1e-5);
    // Line 2, N (component 2), lane 2 (FL = 1): the value 0.01 before the section, interpolated
    // between deck positions 5 and 4.
    const std::vector<double>& n = f.records[7 * 5 + 1 * 5 + 1];
    const double x4 = f.x[3], x5 = f.x[4];
    EXPECT_NEAR(n[4], n[5] + (n[3] - n[5]) * 0.01 / (x5 - x4), 1e-6);
    EXPECT_GT(std::fabs(n[3]) + std::fabs(n[5]), 0.5);
}

TEST(InfluenceSurfaces, AbscissaeOfNodesCloserThanTheInsertedPoint) {
    struct Case {
        std::vector<float> z, want;
    };
    for (const Case& c : {Case{{0, 10, 10.03f, 20}, {0, 9.98f, 10.03f, 20}}, Case{{0, 10, 10, 20}, {0, 9.95f, 10, 20}},
                          Case{{0, 3, 6}, {0, 3, 6}}}) {
        const std::vector<float> x = staged::deck_abscissae(c.z);
        ASSERT_EQ(x.size(), c.want.size());
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], c.want[i], 1e-5) << i;
    }
    BeamCase beam;
    beam.per_span = 3;
    beam.span = 20.0;
    beam.node_z = {0.0, 10.0, 10.03, 20.0};
    beam.sections = {{2, 0}, {2, 1}};
    ChainRun run(beam, "yes");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;
    const Decoded d = decode(run.project, "FORCESS.LIN", 2);
    ASSERT_EQ(d.x.size(), 4u);
    const double want[4] = {0, 9.98, 10.03, 20};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(d.x[i], want[i], 1e-5);
}

TEST(InfluenceSurfaces, HingeAtOnePierRunsWithoutNan) {
    BeamCase beam;
    beam.spans = 2;
    beam.joined = true;
    beam.stages = 2;
    beam.sections = {{10, 1}, {11, 0}};  // both sides of the hinge
    ChainRun run(beam, "yes");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;
    for (const char* name : {"FORCESS.LIN", "distorts.LIN", "displacs.LIN", "reactios.lin"}) {
        const Decoded d = decode(run.project, name, 2);
        ASSERT_FALSE(d.records.empty()) << name;
        EXPECT_NEAR(d.x[10], 29.95, 1e-5) << name;
        EXPECT_NEAR(d.x[11], 30.0, 1e-5) << name;
        for (const auto& r : d.records)
            for (double v : r) EXPECT_TRUE(std::isfinite(v)) << name;
    }
}

TEST(InfluenceSurfaces, WithoutCheckSectionsTheReactionLinesRemain) {
    BeamCase beam;
    beam.spans = 2;
    beam.check_sections = false;
    ChainRun run(beam, "yes");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;
    const Decoded f = decode(run.project, "FORCESS.LIN", 2);
    EXPECT_EQ(f.head, (std::vector<int>{0, 21, 1, 7}));
    EXPECT_EQ(f.count, 1);
    const Decoded r = decode(run.project, "reactios.lin", 2);
    EXPECT_EQ(r.head, (std::vector<int>{3, 21, 0, 7}));
    EXPECT_EQ(r.count, 2 + 3 * 7 * 2);
}

TEST(InfluenceSurfaces, ADisplacementNodeThatNoElementJoinsGivesZeros) {
    BeamCase beam;
    beam.loose_node = true;
    ChainRun run(beam, "yes");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;
    const Decoded d = decode(run.project, "displacs.LIN", 2);
    EXPECT_EQ(d.head, (std::vector<int>{1, 11, 0, 7}));
    ASSERT_EQ(d.records.size(), 14u);
    for (const auto& r : d.records) {
        ASSERT_EQ(r.size(), 11u);
        for (double v : r) EXPECT_EQ(v, 0.0);
    }
}

TEST(InfluenceSurfaces, AnswerNoLeavesNoInfluenceFile) {
    ChainRun run(BeamCase{}, "no");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;
    EXPECT_FALSE(fs::exists(run.project.dir() / "TEMP" / "FORCESS.LIN"));
}

// A section with no deck node on its element's side: the point goes to the other side, no jump,
// nothing read out of range.
TEST(InfluenceSurfaces, PointBesideASectionAtTheDeckEnds) {
    const std::vector<float> ord = {0.0f, 2.0f, 4.0f}, x = {0.0f, 1.0f, 2.0f};
    struct Case {
        int m, c;
        double jump;
        std::vector<float> want;
    };
    for (const Case& k : {Case{3, 0, 1.0, {0.0f, 2.0f, 3.98f, 4.0f}}, Case{1, 1, 1.0, {0.0f, 0.02f, 2.0f, 4.0f}},
                          Case{2, 0, 1.0, {0.0f, 2.0f, 3.0f, 4.0f}}, Case{2, 1, 0.0, {0.0f, 1.98f, 2.0f, 4.0f}}}) {
        const std::vector<float> r = staged::force_line_record(ord, x, k.m, k.c, k.jump);
        ASSERT_EQ(r.size(), k.want.size());
        for (std::size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], k.want[i], 1e-6) << k.m << ' ' << k.c << ' ' << i;
    }
}

// The reading contract with the live loading: the abscissae the live loading gives a force record
// (files::force_line_abscissae) put every value where force_line_record computed it. On a deck of
// five nodes at uneven spacing, for every position and both end codes: with a linear line and no
// jump every value is the line's value at its abscissa; with a jump the point 0.01 on the
// element's side holds the section's value plus the jump, the section's own node its value.
TEST(InfluenceSurfaces, LiveLoadingReadsThePointBesideWhereItWasComputed) {
    const std::vector<float> x = {0.0f, 4.0f, 10.0f, 12.0f, 20.0f};
    auto line = [](double z) { return 2.0 + 0.5 * z; };
    std::vector<float> ord;
    for (float z : x) ord.push_back(static_cast<float>(line(z)));
    for (int m = 1; m <= 5; ++m) {
        for (int c = 0; c <= 1; ++c) {
            std::vector<float> w(6);
            ASSERT_EQ(files::force_line_abscissae(x, c, m, w), m);
            const std::vector<float> plain = staged::force_line_record(ord, x, m, c, 0.0);
            for (std::size_t i = 0; i < w.size(); ++i)
                EXPECT_NEAR(plain[i], line(w[i]), 1e-5) << "m " << m << " end " << c << " value " << i;
            if (m == 1 || m == 5) continue;  // at the deck's ends the jump sits on the section's node
            const double jump = 3.0, u = c == 0 ? 1.0 : -1.0;
            const std::vector<float> jumped = staged::force_line_record(ord, x, m, c, jump);
            const float beside = static_cast<float>(x[static_cast<std::size_t>(m - 1)] + u * 0.01);
            for (std::size_t i = 0; i < w.size(); ++i) {
                if (std::fabs(w[i] - beside) < 1e-5f) {
                    EXPECT_NEAR(jumped[i], line(x[static_cast<std::size_t>(m - 1)]) + u * jump, 1e-5) << m << ' ' << c;
                } else {
                    EXPECT_NEAR(jumped[i], line(w[i]), 1e-5) << "m " << m << " end " << c << " value " << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace varl::test
