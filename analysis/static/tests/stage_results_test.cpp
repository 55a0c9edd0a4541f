// The stage outputs of a small hand-made model (stage_results_fixture.h) through two stages: the
// files read back by a decoder written from their layouts (scipy.io.FortranFile, numpy), the report
// lines against gfortran and against strings written by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "analysis/static/tests/stage_results_fixture.h"
#include "common/gbk.h"

namespace varl::staged::test {
namespace {

constexpr int kEquations = 36;  // nine per node, nodes 1..4

// Everything one run of the stage outputs needs, with its files in a folder of its own.
struct StageRun {
    TempDir dir;
    model::BridgeModel m = small_model();
    model::PlanGeometry plan = small_plan();
    std::unique_ptr<model::FemTables> fem;
    ResultTables t;
    ResultTables dead_load;  // the tables after case 1 of the operation stage
    std::vector<CheckPoint> points;
    std::vector<std::int32_t> id;
    std::vector<double> solution;
    RecordFile forces, figures;
    CheckSectionFiles sections;
    int output_level = 0;

    StageRun() {
        points = check_points(m);
        for (int e = 1; e <= kEquations; ++e) {
            id.push_back(e);
            solution.push_back(e / 1024.0);
        }
    }
    void start() {
        fem = std::make_unique<model::FemTables>(m, plan);
        t.allocate(m.nelem(), m.npoin(), m.counts().nsupp, 0);
        forces.open(dir / ("sta-forc.012"), OpenMode::CreateNew);
        figures.open(dir / ("sta-figc.017"), OpenMode::CreateNew);
        sections.check_stages = {1};
        sections.pair_counts = {3};
        sections.sections.open(dir / ("sta-seck.020"), OpenMode::CreateNew, 16);
        sections.stage_file.open(dir / ("sta-seck.029"), OpenMode::CreateNew, 8);
        files::write_check_section_head(sections.sections, 1);
        write_stage_force_header(forces, m, points);
    }
    std::string report(int s) const { return dir / ("dead00" + std::to_string(s) + ".out"); }

    // Case k of stage s; cases 0 solve `solution`, case 1 nothing; from case 2 on the tables are
    // cleared and A holds k everywhere.
    void run_case(int s, int k, const std::vector<std::int32_t>& elements, const std::vector<std::int32_t>& nodes,
                  TextFile& rep) {
        if (k >= 2) {
            t.clear();
            for (auto& a : t.forces) a.fill(static_cast<float>(k));
        }
        StageCase c;
        c.stage = s;
        c.k = k;
        c.output_level = output_level;
        c.check_stage = sections.is_check_stage(s);
        c.elements = elements;
        c.nodes = nodes;
        c.id = id;
        if (k == 0) c.solution = solution;
        StageOutputs out{&rep, &figures, &forces, dir / ("sta-forc.31"), &sections};
        write_stage_results(c, m, fem->model(), ReportOrder(fem->model()), points, t, out);
    }

    // Stage 1 (construction, check stage): nodes 1..3; stage 2 (operation): nodes 1..4, cases up to
    // the settlement.
    void run_all() {
        start();
        fill_forces(t);
        t.reactions = {{0.3f, 0.0005f, 0, 0, 0, 1.5f}, {12, 345, -67, 8.5f, 120, -40}, {}, {}, {1, 2, 3, 4, 5, 6}};
        t.reactions_case1 = {{0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {}, {}, {}};
        for (int s = 1; s <= 2; ++s) {
            TextFile rep(report(s), OpenMode::CreateNew);
            const std::vector<std::int32_t> elements = {1, 2};
            const std::vector<std::int32_t> nodes = s == 1 ? std::vector<std::int32_t>{1, 2, 3}
                                                           : std::vector<std::int32_t>{1, 2, 3, 4};
            const int last = s == 1 ? 1 : 6;
            for (int k = 0; k <= last; ++k) {
                run_case(s, k, elements, nodes, rep);
                if (k == 1) dead_load = t;
            }
            rep.close();
        }
        forces.close();
        figures.close();
        close_section_files(sections);
    }
};

std::string fortran_oracle(const TempDir& dir, const std::string& input) {
    const std::string source =
        "program oracle\n"
        "  implicit none\n"
        "  integer :: kind, n, m, node\n"
        "  real :: a4, x4, d4(9), ex4, r4(6)\n"
        "  double precision :: a, x, d(9), v(9), ca, sa, r(6)\n"
        "  double precision :: rx, ry, rz, rmx, rmy, rmz, exo\n"
        "  do\n"
        "    read(*,*,end=9) kind\n"
        "    if (kind == 1) then\n"
        "      read(*,*) n, a4, x4, d4\n"
        "      a = dble(a4); x = dble(x4); d = dble(d4)\n"
        "      ca = cos(a); sa = sin(a)\n"
        "      v = d\n"
        "      v(1) = ca*d(1) + sa*d(2)\n"
        "      v(2) = -sa*d(1) + ca*d(2)\n"
        "      v(5) = ca*d(5) + sa*d(9)\n"
        "      v(9) = -sa*d(5) + ca*d(9)\n"
        "      v(1) = v(1) + x*v(3)\n"
        "      v(4) = v(4) - x*v(9)\n"
        "      write(*,'(I4,5E15.6/4X,4E15.6)') n, v\n"
        "    else\n"
        "      read(*,*) m, node, a4, ex4, r4\n"
        "      a = dble(a4); r = dble(r4)\n"
        "      ca = cos(a); sa = sin(a)\n"
        "      rx = ca*r(1) - sa*r(3)\n"
        "      ry = r(2)\n"
        "      rz = sa*r(1) + ca*r(3)\n"
        "      rmx = ca*r(4) + sa*r(6)\n"
        "      rmy = r(5)\n"
        "      rmz = ca*r(6) - sa*r(4)\n"
        "      exo = dble(ex4)\n"
        "      if (abs(ry) >= 0.001d0) then\n"
        "        if (abs(rmz/ry) <= 1000d0) exo = dble(ex4) + rmz/ry\n"
        "      end if\n"
        "      write(*,'(I3,I4,7F12.2)') m, node, rx, ry, rz, rmx, rmy, rmz, exo\n"
        "    end if\n"
        "  end do\n"
        "9 continue\n"
        "end program\n";
    return varl::testing::fortran_output(dir.dir(), source, input);
}

std::string g9(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// The lines that follow the line equal to `first` (two lines of a node or element).
std::string lines_from(const std::vector<std::string>& report, const std::string& first, int n) {
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (report[i].rfind(first, 0) == 0 && i + n <= report.size()) {
            std::string out;
            for (int k = 0; k < n; ++k) out += report[i + static_cast<std::size_t>(k)] + "\n";
            return out;
        }
    }
    return "(missing " + first + ")";
}

int count_of(const std::vector<std::string>& report, const std::string& text) {
    int n = 0;
    for (const std::string& l : report) n += l.find(text) != std::string::npos;
    return n;
}

TEST(StageResults, NodeAndReactionLinesAgreeWithGfortran) {
    StageRun r;
    r.run_all();
    const std::vector<std::string> rep1 = file_lines(r.report(1)), rep2 = file_lines(r.report(2));

    // Node lines of case 1: node 1 in the frame of element 1's end I (angle 0.1, offset 0.5 of
    // support 1), node 2 of element 1's end J (angle 0.2, offset 0.5 of support 3, stage 1 only),
    // node 3 of element 2's end J (angle 0.7, no offset); stage 2: node 2 without offset, node 4
    // an end of no element (its totals as they are).
    auto node_input = [&](int n, float angle, float x) {
        std::string in = "1\n" + std::to_string(n) + " " + g9(angle) + " " + g9(x);
        for (float d : r.dead_load.displacements[static_cast<std::size_t>(n - 1)]) in += ' ' + g9(d);
        return in + "\n";
    };
    // Both stages add the same solution: stage 1's totals of nodes 1..3 are half of stage 2's.
    const ResultTables stage2 = r.dead_load;
    for (auto& d : r.dead_load.displacements) {
        for (float& v : d) v *= 0.5f;
    }
    const std::string in1 = node_input(1, 0.1f, 0.5f) + node_input(2, 0.2f, 0.5f) + node_input(3, 0.7f, 0.0f);
    r.dead_load = stage2;
    const std::string in2 = node_input(2, 0.2f, 0.0f) + node_input(4, 0.0f, 0.0f);

    // Reactions of stage 1, case 1 (R + T): support 1 at node 1 (element 1 end I, straight, Ry
    // below 0.001, ex 0.5); support 2 at node 3 (element 2 end J: angle 0.7; the member is curved
    // at R 50, which enters no term: the node's freedoms are physical).
    const std::string rin = "2\n1 1 0.1 0.5 0.3 0.0005 0 0 0 1.5\n"
                            "2\n2 3 0.7 0 13 346 -66 9.5 121 -39\n";
    const std::vector<std::string> expected = lines_of(fortran_oracle(r.dir, in1 + in2 + rin));
    ASSERT_EQ(expected.size(), 12u) << (expected.empty() ? "" : expected[0]);

    EXPECT_EQ(lines_from(rep1, expected[0], 2), expected[0] + "\n" + expected[1] + "\n");
    EXPECT_EQ(lines_from(rep1, expected[2], 2), expected[2] + "\n" + expected[3] + "\n");
    EXPECT_EQ(lines_from(rep1, expected[4], 2), expected[4] + "\n" + expected[5] + "\n");
    EXPECT_EQ(lines_from(rep2, expected[6], 2), expected[6] + "\n" + expected[7] + "\n");
    EXPECT_EQ(lines_from(rep2, expected[8], 2), expected[8] + "\n" + expected[9] + "\n");
    EXPECT_EQ(count_of(rep1, expected[10]), 1) << expected[10];
    EXPECT_EQ(count_of(rep1, expected[11]), 1) << expected[11];
    // By hand, support 2: c = cos 0.7 = 0.764842, s = sin 0.7 = 0.644218:
    // Rx = 13 c + 66 s = 52.46, Rz = 13 s - 66 c = -42.10, Rmx = 9.5 c - 39 s = -17.86,
    // Rmz = -39 c - 9.5 s = -35.95, EXo = 0 + -35.95 / 346 = -0.10.
    EXPECT_EQ(expected[11], "  2   3       52.46      346.00      -42.10      -17.86      121.00      -35.95       -0.10");
    // By hand: support 1's Ry of 0.0005 kN carries no resultant (Rmz = cos 0.1 x 1.5 = 1.49 over it
    // would put it 2985 m away): EXo is the bearing's own offset, 0.50.
    EXPECT_EQ(expected[10].substr(expected[10].size() - 24), "        1.49        0.50") << expected[10];
}

TEST(StageResults, ElementAndLoneSupportLinesByHand) {
    StageRun r;
    r.run_all();
    const std::vector<std::string> rep1 = file_lines(r.report(1));
    // Element 1, F = A + B + C: end I c + 1 + 0.5 + 0.25 (c + 1) + 100, end J 10 more.
    EXPECT_EQ(lines_from(rep1, " 101", 4), std::string("(missing  101)"));
    EXPECT_EQ(lines_from(rep1, "   1    I", 4),
              "   1    I       101.750       103.000       104.250       105.500       106.750\n"
              "                108.000       109.250       110.500       111.750\n"
              "        J       111.750       113.000       114.250       115.500       116.750\n"
              "                118.000       119.250       120.500       121.750\n");
    // Support 5 lies at node 4, an end of no element: its line shows r1..r6 as they are (stage 2,
    // case 1) and EXo = ex + Rmz / Ry = 0 + 6 / 2.
    const std::vector<std::string> rep2 = file_lines(r.report(2));
    EXPECT_EQ(count_of(rep2, "  5   4        1.00        2.00        3.00        4.00        5.00        6.00        3.00"),
              1);
    // The non-uniform temperature case alone: A = 4, B cleared, the prestress C left out.
    EXPECT_EQ(count_of(rep2, "   1    I         4.000         4.000         4.000         4.000         4.000"), 1);
    // Support 3 is removed in stage 2 and support 4 never installed: no lines.
    EXPECT_EQ(count_of(rep1, "  3   2"), 1);
    EXPECT_EQ(count_of(rep2, "  3   2"), 0);
    EXPECT_EQ(count_of(rep2, "  4   2"), 0);
}

TEST(StageResults, HeadingsAndQuietCases) {
    StageRun r;
    r.run_all();
    const std::vector<std::string> rep1 = file_lines(r.report(1)), rep2 = file_lines(r.report(2));
    // Stage 1: case 1 only. Stage 2: cases 1, 3, 4, 5 and 6; case 2 (dt1 = 0) is quiet.
    EXPECT_EQ(count_of(rep1, gbk("节点位移---")), 1);
    EXPECT_EQ(count_of(rep2, gbk("节点位移---")), 5);
    EXPECT_EQ(count_of(rep2, gbk("单元内力---")), 5);
    EXPECT_EQ(count_of(rep2, gbk("支座反力---")), 5);
    EXPECT_EQ(lines_from(rep1, "     " + gbk("节点位移---"), 1),
              "     " + gbk("节点位移---") + gbk("由恒载引起(包括收缩徐变和预应力次内力)") + "\n");
    EXPECT_EQ(count_of(rep2, gbk("由均匀温度变化引起") + std::string(20, ' ') + std::string(20, ' ') + "(dt=   5.0)"), 3);
    EXPECT_EQ(count_of(rep2, "(dt=   0.0)"), 0);
    EXPECT_EQ(count_of(rep2, "(dt= -10.0)"), 3);
    EXPECT_EQ(count_of(rep2, std::string(20, ' ') + gbk("阶段号STAGE:") + "  2" + std::string(15, ' ') + gbk("支座") +
                                 "  3" + gbk(" 沉降量(dX,dY,dZ):") + "   0.001  -0.020   0.000"),
              3);
    EXPECT_EQ(count_of(rep1, std::string(79, '_')), 3);
}

TEST(StageResults, FilesReadBackByTheLayoutDecoder) {
    StageRun r;
    r.run_all();
    // StageForceFile: header, then the operation stage: dead load, distortion, prestress and the
    // further cases 2, 4, 5 and 6 (case 3 writes nothing).
    Decoded f = decode("forces '" + r.dir / ("sta-forc.012") + "' 1 4");
    ASSERT_EQ(f["status"], std::vector<double>{0}) << f.size();
    EXPECT_EQ(f["records"], std::vector<double>{10 + 3 + 3 + 3 + 4 * 3});
    EXPECT_EQ(f["R1"], (std::vector<double>{3, 1, 2, 3, 1, 1, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(f["R2"], (std::vector<double>{1, 1, 2, 0, 2, 1}));
    EXPECT_EQ(f["R3"], (std::vector<double>{0, 3}));
    EXPECT_EQ(f["R4"], (std::vector<double>{2, 3}));
    EXPECT_EQ(f["R5"], (std::vector<double>{1, 2, 5}));
    EXPECT_EQ(f["R6 1"], (std::vector<double>{20, 0.800000012}));
    EXPECT_EQ(f["R6 3"], (std::vector<double>{40, 0.899999976}));
    EXPECT_EQ(f["R7"], (std::vector<double>{7, 1, 2}));
    EXPECT_EQ(f["R7 radii"], (std::vector<double>{1.00000002e+20, 50}));
    EXPECT_EQ(f["R8"], (std::vector<double>{1, 1, 1, 1}));
    // Check point 1, element 1 end J: Mx, N, Qy, Qx, My, Mz, Md of A + B + C.
    EXPECT_EQ(f["dead 1"], (std::vector<double>{116.75, 111.75, 115.5, 113, 114.25, 121.75, 119.25}));
    EXPECT_EQ(f["dead 2"], (std::vector<double>{206.75, 201.75, 205.5, 203, 204.25, 211.75, 209.25}));
    EXPECT_EQ(f["prestress 3"], (std::vector<double>{1.25, 0.25, 1, 0.5, 0.75, 2.25, 1.75}));
    // E kz Ms with kz of node 2 after both stages: 2 x 16 / 1024.
    EXPECT_EQ(f["distortion 1"], std::vector<double>{269531.25});
    EXPECT_NEAR(f["distortion 3"].at(0), 3.45e7 * (2 * 25 / 1024.0) * 0.25, 0.2);
    for (int j = 1; j <= 4; ++j) {
        const double k = std::array<double, 4>{2, 4, 5, 6}[static_cast<std::size_t>(j - 1)];
        EXPECT_EQ(f["further " + std::to_string(j) + " 2"], std::vector<double>(7, k)) << j;
    }
    Decoded aux = decode("aux '" + r.dir / ("sta-forc.31") + "'");
    EXPECT_EQ(aux["records"], std::vector<double>{3});
    EXPECT_EQ(aux["aux 1"], (std::vector<double>{-1.75, -0.75, -1.5, -1, -1.25, -2.75, -2.25}));

    // StageFigureFile: one set per stage. Node 4 joins in stage 2 (its saved displacement is its w).
    Decoded g = decode("figure '" + r.dir / ("sta-figc.017") + "' 4 2");
    ASSERT_EQ(g["status"], std::vector<double>{0});
    EXPECT_EQ(g["records"], std::vector<double>{12});
    const std::vector<double> nodes1 = g["stage 1 nodes"], nodes2 = g["stage 2 nodes"];
    ASSERT_EQ(nodes1.size(), 8u);
    ASSERT_EQ(nodes2.size(), 8u);
    // Node 3 in element 2's end J frame: w cos 0.7 + u sin 0.7; -v = -(d4).
    EXPECT_NEAR(nodes1[4], (19 * std::cos(0.7f) + 20 * std::sin(0.7f)) / 1024, 1e-7);
    EXPECT_EQ(nodes1[5], -22.0 / 1024);
    EXPECT_EQ(nodes1[6], 0);
    EXPECT_EQ(nodes1[7], 0);
    EXPECT_EQ(nodes2[6], 28.0 / 1024);
    EXPECT_EQ(nodes2[7], -31.0 / 1024);
    EXPECT_EQ(g["stage 1 element 2 with"],
              (std::vector<double>{201.75, 203, 204.25, 205.5, 206.75, 211.75, 209.25, 211.75, 213, 214.25, 215.5,
                                   216.75, 221.75, 219.25}));
    EXPECT_EQ(g["stage 1 element 2 without"].at(5), 209.5);
    EXPECT_EQ(g["stage 2 stresses"], std::vector<double>(8, 0));

    // CheckSectionFile: stage 1 is a check stage: records 2..4 (Mx, N, Qy, Mz of A + B + C), record 1
    // the next free record 5.
    Decoded s = decode("seck020 '" + r.dir / ("sta-seck.020") + "'");
    EXPECT_EQ(s["records"], std::vector<double>{4});
    EXPECT_EQ(s["record 1"], (std::vector<double>{5, 5, 5, 5}));
    EXPECT_EQ(s["record 2"], (std::vector<double>{116.75, 111.75, 115.5, 121.75}));
    EXPECT_EQ(s["record 4"], (std::vector<double>{216.75, 211.75, 215.5, 221.75}));
}

TEST(StageResults, OutputLevelOneKeepsTheFiles) {
    StageRun r;
    r.output_level = 1;
    r.run_all();
    const std::vector<std::string> rep1 = file_lines(r.report(1));
    EXPECT_EQ(count_of(rep1, gbk("节点位移---")), 1);
    EXPECT_EQ(count_of(rep1, gbk("单元内力---")), 0);
    EXPECT_EQ(count_of(rep1, gbk("支座反力---")), 0);
    EXPECT_EQ(count_of(rep1, "E-0") + count_of(rep1, "E+0"), 0);  // no node line
    Decoded g = decode("figure '" + r.dir / ("sta-figc.017") + "' 4 2");
    EXPECT_EQ(g["records"], std::vector<double>{12});
    Decoded f = decode("forces '" + r.dir / ("sta-forc.012") + "' 1 4");
    EXPECT_EQ(f["status"], std::vector<double>{0});
}

TEST(StageResults, NoCheckPoints) {
    StageRun r;
    r.m.header.counts.npchk = 0;
    r.m.nodes.check_sections.clear();
    r.m.nodes.group_last_sections.clear();
    r.m.group_counts.clear();
    r.points.clear();
    r.run_all();
    Decoded f = decode("forces '" + r.dir / ("sta-forc.012") + "' 1 4");
    ASSERT_EQ(f["status"], std::vector<double>{0});
    // R1, R4, R5, R7, R8 and no stage records.
    EXPECT_EQ(f["records"], std::vector<double>{5});
    EXPECT_EQ(f["R1"].at(0), 0);
    EXPECT_EQ(f.count("R2") + f.count("R3") + f.count("R6 1"), 0u);
    ASSERT_TRUE(fs::exists(r.dir / ("sta-forc.31")));
    EXPECT_EQ(fs::file_size(r.dir / ("sta-forc.31")), 0u);
    Decoded s = decode("seck020 '" + r.dir / ("sta-seck.020") + "'");
    EXPECT_EQ(s["record 1"], (std::vector<double>{2, 2, 2, 2}));
}

TEST(StageResults, CheckPointsOutsideTheModelAreRefused) {
    const std::array<std::pair<CheckPoint, const char*>, 3> cases = {{
        {{3, 0}, "ModelFile check section 2: element = 3, expected 1 to 2"},
        {{0, 1}, "ModelFile check section 2: element = 0, expected 1 to 2"},
        {{1, 2}, "ModelFile check section 2: end flag = 2, expected 0 to 1"},
    }};
    for (const auto& [point, message] : cases) {
        TempDir dir;
        const model::BridgeModel m = small_model();
        std::vector<CheckPoint> points = check_points(m);
        points[1] = point;
        RecordFile f(dir / ("sta-forc.012"), OpenMode::CreateNew);
        std::string e = "(no error)";
        try {
            write_stage_force_header(f, m, points);
        } catch (const FileError& x) {
            e = x.what();
        }
        EXPECT_EQ(e, message);
    }
}

}  // namespace
}  // namespace varl::staged::test
