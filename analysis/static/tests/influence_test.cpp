// The influence surfaces of varl-dd on the beams of beam_fixture.h, decoded with
// scipy.io.FortranFile (not our codec):
//  - two equal spans L = 30 m: the middle reaction's line is a (3 L^2 - a^2) / (2 L^3), a the
//    distance of the load from the nearer end support (closed form of the continuous beam);
//  - reciprocity: every ordinate of a check section's force line at a deck node other than the
//    section's own equals the section force of a static varl-dd run with a unit vertical load at
//    that node (SectionForceRecord of StageForceFile), on a straight and on a curved girder;
//  - the record layout: counts, the point inserted beside a section, the abscissae at close nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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

// A haunched girder of three spans 30 + 50 + 30 m (20 members each), a rectangle 2.0 m wide whose
// depth rises from 1.5 m parabolically to 3.5 m over the piers within 15 m on either side, held
// along its axis at the first abutment only; the nodes lie on the centroids (varl-in). Against a
// plane frame of ten short prismatic members per member with the true section at each
// (haunched_girder.py): the main midspan's deflection under a unit load there, every Mx ordinate
// of the lines at the main midspan and over the first pier, and the dead-load Mx at both, within
// 1 %. End eccentricities between nodes on the centroid line would strain the members under a
// rigid rotation and make the girder stiffer (the deflection came out 2.1 times too small).
TEST(InfluenceSurfaces, HaunchedGirderAgainstAFrameOfPrismaticMembers) {
    const std::vector<double> spans = {30.0, 50.0, 30.0};
    const double h_low = 1.5, h_pier = 3.5, haunch = 15.0;
    BeamCase beam;
    beam.spans = 3;
    beam.per_span = 20;
    beam.half_width = 1.0;
    beam.depth = h_low;
    beam.live_loads = kVertical;
    beam.sections = {{31, 0}, {21, 0}};  // main midspan (node 31, Z 55) and the first pier (node 21, Z 30)
    beam.displacement_node = 31;
    double z0 = 0.0;
    for (std::size_t s = 0; s < spans.size(); ++s) {
        for (int k = s == 0 ? 0 : 1; k <= beam.per_span; ++k) beam.node_z.push_back(z0 + spans[s] * k / beam.per_span);
        z0 += spans[s];
    }
    for (double z : beam.node_z) {
        const double d = std::min(std::fabs(z - 30.0), std::fabs(z - 80.0));
        beam.node_depth.push_back(d >= haunch ? h_low : h_low + (h_pier - h_low) * std::pow(1 - d / haunch, 2));
    }
    ChainRun run(beam, "yes");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;

    std::ostringstream json;
    json << "{\"spans\":[30,50,30],\"h_low\":" << h_low << ",\"h_pier\":" << h_pier << ",\"haunch\":" << haunch
         << ",\"b\":2.0,\"E\":3.45e7,\"gamma\":26.0,\"sub\":10,\"deflection_z\":55.0,"
         << "\"sections\":[[55.0,\"right\"],[30.0,\"right\"]],\"stations\":[";
    for (std::size_t k = 0; k < beam.node_z.size(); ++k) json << (k ? "," : "") << beam.node_z[k];
    json << "]}";
    std::istringstream out(command_output(python() + " '" + env_or("VARL_SOURCE", ".") +
                                          "/analysis/static/tests/haunched_girder.py' '" + json.str() + "'"));
    std::vector<double> frame;
    for (double v; out >> v;) frame.push_back(v);
    const std::size_t n = beam.node_z.size();
    ASSERT_EQ(frame.size(), 1 + 2 * n + 2);

    const Decoded disp = decode(run.project, "displacs.LIN", 1);
    ASSERT_EQ(disp.records.size(), 7u);
    const double deflection = disp.records[2][30];  // component v, load at node 31
    EXPECT_NEAR(std::fabs(deflection), frame[0], 0.01 * frame[0]) << "midspan deflection per unit load";

    const Decoded f = decode(run.project, "FORCESS.LIN", 1);
    ASSERT_EQ(f.headers.size(), 2u);
    for (int line = 0; line < 2; ++line) {
        const int c = f.headers[static_cast<std::size_t>(line)][0], m = f.headers[static_cast<std::size_t>(line)][1];
        const std::vector<double>& mx = f.records[static_cast<std::size_t>(7 * line)];
        const double* want = &frame[1 + static_cast<std::size_t>(line) * n];
        double largest = 0;
        for (std::size_t j = 0; j < n; ++j) largest = std::max(largest, std::fabs(want[j]));
        for (std::size_t j = 0; j < n; ++j)
            EXPECT_NEAR(mx[record_index(static_cast<int>(j) + 1, m, c)], want[j], 0.01 * largest)
                << "line " << line + 1 << " load at Z " << beam.node_z[j];
    }
    // The key ordinates, each within 1 % of itself: the midspan's under the load there, the
    // pier's under a load at the main midspan.
    EXPECT_NEAR(f.records[0][record_index(31, 31, 0)], frame[1 + 30], 0.01 * std::fabs(frame[1 + 30]));
    EXPECT_NEAR(f.records[7][record_index(31, 21, 0)], frame[1 + n + 30], 0.01 * std::fabs(frame[1 + n + 30]));

    const auto dead = section_forces(run.project);
    ASSERT_EQ(dead.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_NEAR(dead[k][0], frame[1 + 2 * n + k], 0.01 * std::fabs(frame[1 + 2 * n + k])) << "dead-load Mx " << k + 1;
}

// A tapered cantilever of 20 m in 10 members, depth 3.0 m at the root to 1.0 m at the tip (the
// centroid line slopes by 1 in 20), under vertical live loads.
BeamCase tapered_cantilever() {
    BeamCase beam;
    beam.cantilever = true;
    beam.span = 20.0;
    beam.per_span = 10;
    beam.depth = 3.0;
    beam.live_loads = kVertical;
    for (int k = 0; k <= beam.per_span; ++k) beam.node_depth.push_back(3.0 - 2.0 * k / beam.per_span);
    return beam;
}

// A tapered cantilever of 20 m (10 members, depth 3.0 m at the root to 1.0 m at the tip, so the
// centroid line slopes by 1 in 20): statics gives the root moment under a unit vertical load at the
// tip as the arm, -20 kN m, whatever the stiffness. The ordinate of the root's Mx line at the tip
// is that value (and -10 at midlength); a unit load normal to the members' chords read -20.025,
// end eccentricities between the nodes on the centroid line -19.950.
TEST(InfluenceSurfaces, TaperedCantileverRootMomentIsTheArm) {
    BeamCase beam = tapered_cantilever();
    beam.sections = {{1, 0}};
    ChainRun run(beam, "yes");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;
    const Decoded f = decode(run.project, "FORCESS.LIN", 1);
    ASSERT_EQ(f.headers.size(), 1u);
    const std::vector<double>& mx = f.records[0];
    for (int node : {6, 11}) {
        const double arm = 2.0 * (node - 1);
        EXPECT_NEAR(mx[record_index(node, 1, 0)], -arm, 2e-4 * arm) << "unit load at node " << node;
    }
}


// The same tapered cantilever, 1.0 m wide: its tip's displacement lines read the displacements as
// the reports print them, w level along Z and v vertical, though the tip member slopes by 1 in 20.
// Against a plane frame of ten prismatic members per member, each with the true section at its
// middle, on the centroid line (plane_frame.py): the tip's w and v under a unit load there within
// 1 % (w 3.64E-6 m). Read along the sloping member, w came out -1.6E-8 m.
TEST(InfluenceSurfaces, TaperedCantileverTipMovesLevelAndVertical) {
    BeamCase beam = tapered_cantilever();
    beam.displacement_node = 11;
    ChainRun run(beam, "yes");
    ASSERT_TRUE(run.complete()) << run.result.out << run.result.err;
    const Decoded disp = decode(run.project, "displacs.LIN", 1);
    ASSERT_EQ(disp.records.size(), 7u);
    const double w = disp.records[1][10], v = disp.records[2][10];  // components w, v; load at the tip

    // The frame: 100 members on the centroid line y = -d/2 (y up), d = 3 - z / 10, width 1.0.
    constexpr int kParts = 100;
    std::ostringstream j;
    j.precision(17);
    j << "{\"E\":3.45e7,\"points\":[";
    for (int k = 0; k <= kParts; ++k) j << (k ? "," : "") << '[' << 0.2 * k << ',' << -(3.0 - 0.02 * k) / 2 << ']';
    j << "],\"members\":[";
    for (int k = 0; k < kParts; ++k) {
        const double d = 3.0 - 0.02 * (k + 0.5);
        j << (k ? "," : "") << '[' << k << ',' << k + 1 << ',' << d << ',' << d * d * d / 12 << ']';
    }
    j << "],\"held\":[[0,0],[0,1],[0,2]],\"cases\":[{\"points\":[[" << kParts << ",1,-1.0]]}],\"ends\":[],"
      << "\"displacements\":[[" << kParts << ",0],[" << kParts << ",1]]}";
    std::istringstream out(python_output("analysis/static/tests/plane_frame.py", shell_quoted(j.str())));
    std::vector<double> frame;
    for (std::string line; std::getline(out, line);) frame.push_back(std::stod(line.substr(line.rfind(':') + 1)));
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_NEAR(v, -frame[1], 0.01 * std::fabs(frame[1])) << "tip v per unit tip load (down positive)";
    EXPECT_NEAR(w, frame[0], 0.01 * std::fabs(frame[0])) << "tip w per unit tip load";
}

// ---- A step of the centroid line at an unloaded node ------------------------------------------------

// Two spans of 20 m in 5 m members on bearings at Z 0, 20 and 40 (nodes 1, 5, 9), a rectangle 1.0 m
// wide: 1.6 m deep in members 1 and 2, 2.4 m deep from member 3 on, the deck top level. varl-in puts
// nodes 1 to 3 on the shallow section's centroid (0.8 m down) and nodes 4 to 9 on the deep one's
// (1.2 m), so the centroid line steps by 0.4 m at node 3 (Z 10), where no load acts: member 3's
// end I has its centroid 0.4 m below its node. The frame of the test (plane_frame.py): the members
// between the centroids and a rigid link from node 3 down to member 3's end I.
BeamCase stepped_girder() {
    BeamCase b;
    b.spans = 2;
    b.span = 20.0;
    b.per_span = 4;
    b.node_depth = {1.6, 2.4};
    b.end_types = {{1, 1}, {1, 1}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}};
    b.sections = {{3, 0}};  // member 3's end I, below node 3
    return b;
}

// The frame of stepped_girder (points in m, y up; the nodes 1..9 then member 3's end I) as the
// JSON of plane_frame.py, with `held` and `cases`; the ends asked: member 2's J and member 3's I.
std::string stepped_frame(const std::string& held, const std::string& cases) {
    std::ostringstream j;
    j.precision(17);
    const double a1 = 1.6, i1 = 1.6 * 1.6 * 1.6 / 12, a2 = 2.4, i2 = 2.4 * 2.4 * 2.4 / 12;
    j << "{\"E\":3.45e7,\"points\":[";
    for (int k = 0; k <= 8; ++k) j << '[' << 5.0 * k << ',' << (k <= 2 ? -0.8 : -1.2) << "],";
    j << "[10.0,-1.2]],\"members\":[[0,1," << a1 << ',' << i1 << "],[1,2," << a1 << ',' << i1 << "],[9,3," << a2 << ','
      << i2 << ']';
    for (int k = 3; k < 8; ++k) j << ",[" << k << ',' << k + 1 << ',' << a2 << ',' << i2 << ']';
    j << ",[2,9,0,0]],\"held\":" << held << ",\"cases\":" << cases << ",\"ends\":[[1,1],[2,0]]}";
    return j.str();
}

// Per case the frame's (N, Q, M) at member 2's end J and member 3's end I.
std::vector<std::array<std::array<double, 3>, 2>> frame_ends(const std::string& json, std::size_t cases) {
    std::istringstream out(python_output("analysis/static/tests/plane_frame.py", shell_quoted(json)));
    std::vector<std::array<std::array<double, 3>, 2>> v(cases);
    for (std::string line; std::getline(out, line);) {
        int c = 0, m = 0, e = 0;
        double n = 0, q = 0, mm = 0;
        if (std::sscanf(line.c_str(), "case %d member %d end %d: %lf %lf %lf", &c, &m, &e, &n, &q, &mm) != 6) continue;
        v.at(static_cast<std::size_t>(c))[m == 1 ? 0 : 1] = {n, q, mm};
    }
    return v;
}

// Own weight (26 kN/m3) and a straight tendon of 40 strands at Y 1.5 m from Z 0 to 40, jacked in
// stage 1 without friction or draw-in: P = 1395 MPa x 40 x 140 mm2 = 7812 kN, 0.7 m below the
// shallow centroid and 0.3 m below the deep one. The bearing at node 1 alone holds the girder along
// its axis, so the dead load with the secondary moment (the concrete's moment less the tendon's
// own, -P e about each end's centroid) is the same on both faces of the unloaded node: statics
// about the node, and no horizontal force but the tendon's.
TEST(CentroidStep, DeadLoadWithTheSecondaryMomentIsContinuousAcrossTheStep) {
    constexpr double P = 1395.0e3 * 1.4e-4 * 40;
    BeamCase beam = stepped_girder();
    BeamTendon t;
    t.points = {{0.0, 1.5, 0.0}, {40.0, 1.5, 0.0}};
    t.ins = 40;
    beam.tendons = {t};
    ChainRun run(beam);
    ASSERT_TRUE(ran(run));

    std::ostringstream cases;
    cases.precision(17);
    cases << "[{\"points\":[[0,0," << P << "],[0,2," << 0.7 * P << "],[8,0," << -P << "],[8,2," << -0.3 * P
          << "]],\"loads\":[[0,41.6],[1,41.6]";
    for (int m = 2; m < 8; ++m) cases << ",[" << m << ",62.4]";
    cases << "]}]";
    const auto frame = frame_ends(stepped_frame("[[0,0],[0,1],[4,1],[8,1]]", cases.str()), 1)[0];
    // The dead load with the secondary moment at each face: the frame's moment plus P e.
    const double dead_j = frame[0][2] + 0.7 * P, dead_i = frame[1][2] + 0.3 * P;
    ASSERT_NEAR(dead_j, dead_i, 1e-6 * std::fabs(dead_j)) << "the frame itself";

    const ReportTables t1 = run.tables(1);
    const double mx_j = t1.elements.at(2).at(9 + 4), mx_i = t1.elements.at(3).at(4);
    EXPECT_NEAR(mx_i, mx_j, 1e-3 * std::fabs(mx_j)) << "Mx on the two faces of node 3";
    EXPECT_NEAR(mx_i, dead_i, 0.01 * std::fabs(dead_i));
    EXPECT_NEAR(mx_j, dead_j, 0.01 * std::fabs(dead_j));
}

// The same girder, no tendon, held along its axis at both ends: under a vertical load the rigid
// link at the step swings, so the girder works as an arch and carries an axial force. The Mx line of
// member 3's end I (the section about its own centroid, below node 3) against the frame's moment
// there under a unit load at each deck node, within 1 % of the line's largest; that end's edge
// stresses under the own weight against the frame's forces, within 1 %.
TEST(CentroidStep, InfluenceLineAndEdgeStressesOfTheSteppedEndAgainstAFrameWithARigidLink) {
    BeamCase beam = stepped_girder();
    beam.fixed_both_ends = true;
    beam.sections = {{3, 0}};
    beam.live_loads = kVertical;
    ChainRun run(beam, "yes");
    ASSERT_TRUE(ran(run));
    std::ostringstream cases;
    cases << '[';
    for (int k = 0; k <= 8; ++k) cases << (k ? "," : "") << "{\"points\":[[" << k << ",1,-1.0]]}";
    cases << ",{\"loads\":[[0,41.6],[1,41.6]";  // case 9: the own weight, 26 kN/m3
    for (int k = 2; k < 8; ++k) cases << ",[" << k << ",62.4]";
    cases << "]}]";
    auto frame = frame_ends(stepped_frame("[[0,0],[0,1],[4,1],[8,0],[8,1]]", cases.str()), 10);
    const auto own_weight = frame.back();
    frame.pop_back();

    const Decoded f = decode(run.project, "FORCESS.LIN", 1);
    ASSERT_EQ(f.headers.size(), 1u);
    const int c = f.headers[0][0], m = f.headers[0][1];
    const std::vector<double>& mx = f.records[0];
    double largest = 0;
    for (const auto& e : frame) largest = std::max(largest, std::fabs(e[1][2]));
    double axial = 0;
    for (const auto& e : frame) axial = std::max(axial, std::fabs(e[1][0]));
    ASSERT_GT(axial * 0.4, 0.02 * largest) << "the arch's axial force moves the ordinates";
    double worst = 0;
    for (int node = 1; node <= 9; ++node) {
        const double want = frame[static_cast<std::size_t>(node - 1)][1][2];
        EXPECT_NEAR(mx[record_index(node, m, c)], want, 0.01 * largest) << "unit load at node " << node;
        worst = std::max(worst, std::fabs(mx[record_index(node, m, c)] - want));
    }
    std::printf("Mx line of member 3's end I: largest ordinate %.4f, largest difference from the frame %.5f\n", largest, worst);

    // The edge stresses of member 3's end I under the own weight (CheckSectionStageFile, kN/m2,
    // compression positive): -N/A +- M (h/2)/I of the frame's forces about its own centroid.
    std::istringstream out(python_output("analysis/files/tests/stage_files_oracle.py",
                                         "seck029 " + shell_quoted((run.project.dir() / "TEMP" / "sta-seck.029").string())));
    std::vector<double> edges;
    for (std::string line; std::getline(out, line) && edges.empty();) {
        if (line.rfind("record 1 = ", 0) != 0) continue;
        std::istringstream v(line.substr(11));
        for (double x; v >> x;) edges.push_back(x);
    }
    const double n = own_weight[1][0], moment = own_weight[1][2], a = 2.4, w = 2.4 * 2.4 / 6;
    const double top = -n / a + moment / w, bottom = -n / a - moment / w;
    std::printf("own weight at member 3's end I: N %.1f kN, M %.1f kN m; edges %.1f / %.1f kN/m2 (frame %.1f / %.1f)\n", n,
                moment, edges.at(0), edges.at(1), top, bottom);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_NEAR(edges[0], top, 0.01 * std::fabs(top)) << "top edge";
    EXPECT_NEAR(edges[1], bottom, 0.01 * std::fabs(bottom)) << "bottom edge";
}

}  // namespace
}  // namespace varl::test
