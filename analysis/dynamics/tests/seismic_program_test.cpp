// varl-et on projects that varl-in and varl-dd have run, with modal loads written from the file
// layouts: the combined responses against numpy's solution of StiffnessMatrixFile's K and against
// hand calculations, SeismicForceFile decoded from its layout, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "analysis/dynamics/tests/seismic_chain.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/testing/beam_fixture.h"
#include "common/done_listener.h"

namespace varl::test {
namespace {

// |got - want| within rel of the larger of |want| and `floor` (the scale of the table's column,
// below which a value is rounding noise of the two solvers), plus the print's last digit `digit`.
::testing::AssertionResult near(double got, double want, double rel, double floor, double digit,
                                const std::string& what) {
    const double tol = rel * std::max(std::fabs(want), floor) + digit;
    if (std::fabs(got - want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": " << got << " vs " << want << " (tol " << tol << ")";
}

// A cantilever of two 15 m elements on the clamped node 1, asking for `nfreq` modes at intensity
// 8 (varl-mod runs before the tests' own modal loads replace its file's contents).
BeamCase cantilever(int nfreq) {
    BeamCase b;
    b.spans = 1;
    b.per_span = 2;
    b.cantilever = true;
    b.iearth = 1;
    b.nfreq = nfreq;
    b.intensity = 8;
    return b;
}

// A simple span of two elements (the fixed bearing on node 1, the movable one on node 3), one mode,
// intensity 8.
BeamCase simple_span() {
    BeamCase b = cantilever(1);
    b.cantilever = false;
    return b;
}

// A two-span continuous beam (spans of 30 m in four elements), three modes, intensity 8.
BeamCase two_span_beam() {
    BeamCase b;
    b.spans = 2;
    b.per_span = 4;
    b.iearth = 1;
    b.nfreq = 3;
    b.intensity = 8;
    return b;
}

// numpy's combined values: "disp D NODE v1..v9", "force D ELEMENT v1..v18", "react D NODE DOF v".
struct OracleTables {
    std::map<std::pair<int, int>, std::vector<double>> disp, force;
    std::map<std::array<int, 3>, double> react;
};
OracleTables oracle_srss(const SeismicChain& c, const std::string& supports, const std::string& elements) {
    std::istringstream out(python_output(kOracle, "srss " + shell_quoted(c.project.dir()) + " SUPPORTS=" + supports +
                                                      " ELEMENTS=" + elements));
    OracleTables t;
    for (std::string line; std::getline(out, line);) {
        std::istringstream s(line);
        std::string kind;
        int d = 0, n = 0;
        s >> kind >> d >> n;
        if (kind == "react") {
            int dof = 0;
            double v = 0;
            s >> dof >> v;
            t.react[{d, n, dof}] = v;
            continue;
        }
        std::vector<double> v;
        for (double x; s >> x;) v.push_back(x);
        (kind == "disp" ? t.disp : t.force)[{d, n}] = v;
    }
    return t;
}

// The beam's modal responses against numpy: K u = F per mode and direction from StiffnessMatrixFile
// and ModalLoadFile, the SRSS of the node terms, of f = K_e d with the end signs (K_e the
// element-block records; a straight beam at plan angle 0 has no turning or offsets), and of the
// spring forces k d at the bearings (k = 1.0E12 on the held terms of the data).
TEST(SeismicOracle, ContinuousBeamAgreesWithNumpy) {
    const BeamCase b = two_span_beam();
    SeismicChain c(gbk(beam_data(b)));
    ASSERT_TRUE(c.ok) << c.log;
    c.write_random_loads(11);
    const RunResult r = c.run_seismic();
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

    // Bearings: node 1 fixed (type 1: w, u, v, kz, theta_z held), nodes 5 and 9 free along the axis
    // (type 2: u, v, kz, theta_z). Reaction columns: Rx = u (2), Ry = v (4), Rz = w (1), Rmz = theta_z (9).
    std::string supports = "1:1=1e12";
    for (int n : {1, 5, 9})
        for (int dof : {2, 4, 9}) supports += ',' + std::to_string(n) + ":" + std::to_string(dof) + "=1e12";
    std::string elements;
    for (int e = 1; e <= 8; ++e) elements.append(e > 1 ? "," : "").append(std::to_string(e) + ":" + std::to_string(e) + ":" + std::to_string(e + 1));
    const OracleTables o = oracle_srss(c, supports, elements);
    const std::vector<std::string> report = c.report();
    const std::array<int, 6> reaction_dof = {2, 4, 1, 0, 0, 9};  // Rx Ry Rz Rmx Rmy Rmz (0: no spring)
    for (int d = 0; d < 3; ++d) {
        const DirectionTables t = direction_tables(report, d);
        double all = 0;  // the direction's largest displacement term: the solvers' rounding below it
        for (const auto& [key, v] : o.disp)
            if (key.first == d)
                for (double x : v) all = std::max(all, x);
        ASSERT_EQ(t.displacements.size(), 9u) << "direction " << d;
        ASSERT_EQ(t.forces.size(), 8u);
        ASSERT_EQ(t.reactions.size(), 3u);
        for (int q = 0; q < 9; ++q) {
            double scale = 0;
            for (int n = 1; n <= 9; ++n) scale = std::max(scale, o.disp.at({d, n})[q]);
            for (int n = 1; n <= 9; ++n)
                EXPECT_TRUE(near(t.displacements.at(n)[q], o.disp.at({d, n})[q], 1e-5, std::max(1e-3 * scale, 1e-9 * all), 0,
                                 "direction " + std::to_string(d) + " node " + std::to_string(n) + " term " +
                                     std::to_string(q + 1)));
        }
        for (int q = 0; q < 18; ++q) {
            if (q % 9 >= 5 && q % 9 <= 7) continue;  // B1, Md, B2: 0 on a solid girder
            double scale = 0;
            for (int e = 1; e <= 8; ++e) scale = std::max(scale, o.force.at({d, e})[q]);
            for (int e = 1; e <= 8; ++e)
                EXPECT_TRUE(near(t.forces.at(e)[q], o.force.at({d, e})[q], 1e-4, 1e-3 * scale, 6e-4,
                                 "direction " + std::to_string(d) + " element " + std::to_string(e) + " value " +
                                     std::to_string(q + 1)));
        }
        for (const auto& [support, row] : t.reactions) {
            for (int k = 0; k < 6; ++k) {
                const int dof = reaction_dof[k];
                const auto it = o.react.find({d, row.first, dof});
                const double want = it == o.react.end() ? 0.0 : it->second;
                EXPECT_TRUE(near(row.second[k], want, 1e-4, 0, 6e-3,
                                 "direction " + std::to_string(d) + " support " + std::to_string(support) +
                                     " column " + std::to_string(k + 1)));
            }
        }
    }
}

// Two masses on a cantilever (nodes 2 and 3 at 15 m and 30 m from the clamped node 1), loaded
// transversely by two given modal loads: mode 1 F2 = 30, F3 = 50 kN; mode 2 F2 = -40, F3 = 30 kN.
// By hand the base shears are V1 = 80, V2 = -10 and the base moments M1 = 30 x 15 + 50 x 30 = 1950,
// M2 = -40 x 15 + 30 x 30 = 300 kN m, so the combined base shear is sqrt(80^2 + 10^2) = 80.623 and
// the base moment sqrt(1950^2 + 300^2) = 1972.942; the other two directions carry nothing.
TEST(SeismicHand, TwoMassesOnACantilever) {
    const BeamCase b = cantilever(2);
    SeismicChain c(gbk(beam_data(b)));
    ASSERT_TRUE(c.ok) << c.log;
    c.write_given_loads("2:2=30,3:2=50;2:2=-40,3:2=30");
    const RunResult r = c.run_seismic();
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<std::string> report = c.report();
    const DirectionTables t = direction_tables(report, 1);
    ASSERT_EQ(t.forces.count(1), 1u);
    const std::array<double, 18>& base = t.forces.at(1);
    EXPECT_NEAR(base[1], std::sqrt(80.0 * 80.0 + 10.0 * 10.0), 2e-3);       // Qx at end I
    EXPECT_NEAR(base[2], std::sqrt(1950.0 * 1950.0 + 300.0 * 300.0), 2e-3);  // My at end I
    // Element 2 carries the tip load alone: Qx = sqrt(50^2 + 30^2), My at its end I = that x 15.
    EXPECT_NEAR(t.forces.at(2)[1], std::sqrt(50.0 * 50.0 + 30.0 * 30.0), 2e-3);
    EXPECT_NEAR(t.forces.at(2)[2], 15.0 * std::sqrt(50.0 * 50.0 + 30.0 * 30.0), 2e-3);
    ASSERT_EQ(t.reactions.size(), 1u);
    EXPECT_NEAR(t.reactions.at(1).second[0], std::sqrt(80.0 * 80.0 + 10.0 * 10.0), 1e-2);  // Rx
    for (int d : {0, 2}) {
        const DirectionTables z = direction_tables(report, d);
        for (const auto& [e, v] : z.forces)
            for (double x : v) EXPECT_EQ(x, 0.0) << "direction " << d << " element " << e;
        for (const auto& [n, v] : z.displacements)
            for (double x : v) EXPECT_EQ(x, 0.0) << "direction " << d << " node " << n;
    }
}

// The chain with the modal analysis: a cantilever of two 15 m elements (the beam's solid 1.0 x 1.6 m
// section, 41.6 kN/m) whose lumped masses sit at its two free nodes, m2 = 41.6 x 15 / g and
// m3 = 41.6 x 7.5 / g, on a massless bending stiffness E Iy (Iy = 1.6 x 1.0^3 / 12) across the
// axis. numpy solves the two-mass system from the closed-form flexibility of a cantilever,
// d_ij = x_i^2 (3 x_j - x_i) / (6 E I) (x_i <= x_j), takes each mode's period T, the spectrum
// beta(T) of soil class 2 (1.2 to 0.1 s, rising to 2.25 at 0.2 s, then 2.25 (0.3 / T)^0.98, bounded
// to 0.3 .. 2.25), alpha = beta C1 C2 Kh (Kh = 0.2 at intensity 8) and the participation
// gamma = sum m phi / sum m phi^2, the modal forces F = alpha gamma g m phi, and sums the base
// shears and moments by SRSS. varl-et's transverse end forces at the clamped end agree within
// 0.5 % (the rotary masses, which the oracle leaves out, move the periods by far less).
TEST(SeismicChainWithModes, CantileverBaseShearAndMomentAgainstATwoMassOracle) {
    BeamCase b = cantilever(3);
    b.nsoil = 2;
    b.c1 = 1.3;
    b.c2 = 0.35;
    b.intensity = 8;
    SeismicChain c(gbk(beam_data(b)));
    ASSERT_TRUE(c.ok) << c.log;
    const RunResult mod = c.project.run(bin_program("varl-mod"));
    ASSERT_EQ(mod.exit_code, 0) << mod.out << mod.err;
    const RunResult r = c.run_seismic();
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::istringstream o(python_code_output(R"(
import numpy as np
g, E, I, w = 9.81, 3.45e7, 1.6 * 1.0 ** 3 / 12, 41.6
x = np.array([15.0, 30.0])
m = np.array([w * 15.0 / g, w * 7.5 / g])
D = np.array([[xi ** 2 * (3 * xj - xi) / (6 * E * I) if xi <= xj else xj ** 2 * (3 * xi - xj) / (6 * E * I)
               for xj in x] for xi in x])
lam, phi = np.linalg.eig(D @ np.diag(m))
V = M = 0.0
for j in range(2):
    T = 2 * np.pi * np.sqrt(lam[j].real)
    beta = 1.2 if T <= 0.1 else 1.2 + 10.5 * (T - 0.1) if T < 0.2 else 2.25 * (0.3 / T) ** 0.98
    beta = min(max(beta, 0.3), 2.25)
    p = phi[:, j].real
    gamma = (m @ p) / (m @ (p * p))
    F = beta * 1.3 * 0.35 * 0.2 * gamma * g * m * p
    V += F.sum() ** 2
    M += (F @ x) ** 2
print(np.sqrt(V), np.sqrt(M))
)"));
    double V = 0, M = 0;
    o >> V >> M;
    ASSERT_GT(V, 0.0);
    const DirectionTables t = direction_tables(c.report(), 1);
    ASSERT_EQ(t.forces.count(1), 1u);
    EXPECT_NEAR(t.forces.at(1)[1], V, 5e-3 * V);  // Qx at the clamped end
    EXPECT_NEAR(t.forces.at(1)[2], M, 5e-3 * M);  // My there
}

float real_of(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// SeismicForceFile of the cantilever with its two default check points (element 1's J end, the
// midspan, and element 1's I end, the clamped base), decoded from the layout: per direction two
// 7-real records equal to the report's end values in the order Mx, N, Qy, Qx, My, Mz, Md, then two
// 1-real records (0: the solid girder's distortion is locked).
TEST(SeismicForceFileWritten, RecordsEqualTheReportedEndValues) {
    const BeamCase b = cantilever(2);
    SeismicChain c(gbk(beam_data(b)));
    ASSERT_TRUE(c.ok) << c.log;
    c.write_given_loads("2:2=30,3:2=50,3:4=-20;2:2=-40,3:2=30,2:1=15");
    ASSERT_EQ(c.run_seismic().exit_code, 0);
    const auto records = file_records(c.project.temp("sta-forc.039"));
    ASSERT_EQ(records.size(), 12u);  // 6 NPCHK
    const std::vector<std::string> report = c.report();
    const std::array<int, 7> order = {4, 0, 3, 1, 2, 8, 6};      // Mx N Qy Qx My Mz Md
    const std::array<std::array<int, 2>, 2> points = {{{1, 1}, {1, 0}}};  // element, end
    for (int d = 0; d < 3; ++d) {
        const DirectionTables t = direction_tables(report, d);
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& rec = records[4 * static_cast<std::size_t>(d) + k];
            ASSERT_EQ(rec.size(), 7u);
            const std::array<double, 18>& v = t.forces.at(points[k][0]);
            for (std::size_t q = 0; q < 7; ++q)
                EXPECT_NEAR(real_of(rec[q]), v[static_cast<std::size_t>(9 * points[k][1] + order[q])], 6e-4)
                    << "direction " << d << " point " << k + 1 << " value " << q + 1;
            const auto& single = records[4 * static_cast<std::size_t>(d) + 2 + k];
            ASSERT_EQ(single.size(), 1u);
            EXPECT_EQ(real_of(single[0]), 0.0f);
        }
    }
}

TEST(SeismicForceFileWritten, NoCheckPointsLeaveAnEmptyFile) {
    BeamCase b = cantilever(1);
    b.check_sections = false;
    SeismicChain c(gbk(beam_data(b)));
    ASSERT_TRUE(c.ok) << c.log;
    c.write_random_loads(3);
    ASSERT_EQ(c.run_seismic().exit_code, 0);
    ASSERT_TRUE(std::filesystem::exists(c.project.temp("sta-forc.039")));
    EXPECT_EQ(std::filesystem::file_size(c.project.temp("sta-forc.039")), 0u);
}

// The stops: a missing input of the three the program names (its message, exit 1, no done signal),
// modal loads of another length than the equations, and an equation table other than the static
// analysis's. Every stop leaves no SeismicForceFile, and the outputs of an older run are gone.
class SeismicStops : public ::testing::Test {
  protected:
    SeismicStops() : chain_(gbk(beam_data(cantilever(1))), test_receiver(38)), listener_(chain_.project.receiver()) {}
    void SetUp() override {
        ASSERT_TRUE(chain_.ok) << chain_.log;
        chain_.write_random_loads(5);
        listener_.receive(std::chrono::seconds(2), 3);  // the signals of varl-in, varl-dd and varl-mod
        write_file(chain_.project.result("varl-et.OUT"), "old");
        write_file(chain_.project.temp("sta-forc.039"), "old");
    }
    std::size_t posts() { return listener_.receive(std::chrono::milliseconds(300), 1).size(); }
    // The stop's message stands in the report too (a stop after the report was begun).
    bool reported(const std::string& message) const {
        return gbk_to_utf8(read_file(chain_.project.result("varl-et.out"))).find(message) != std::string::npos;
    }
    // A data stop after the report's head: the report's last line is the run-time's line of a
    // stopped run, " xxx错误! 运行中止, 本报告不完整: " with the window's text, which begins
    // `begins` and holds `cure`.
    void expect_closed_report(const std::string& begins, const std::string& cure) const {
        const std::vector<std::string> lines = chain_.report();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(" xxx错误! 运行中止, 本报告不完整: " + begins, 0), 0u) << lines.back();
        EXPECT_NE(lines.back().find(cure), std::string::npos) << lines.back();
    }
    void expect_stopped(const RunResult& r, const std::string& message) {
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(message), std::string::npos) << r.out << r.err;
        EXPECT_EQ(posts(), 0u);
        EXPECT_FALSE(std::filesystem::exists(chain_.project.temp("sta-forc.039")));
        EXPECT_FALSE(std::filesystem::exists(chain_.project.result("varl-et.OUT")));
    }

    SeismicChain chain_;
    DoneListener listener_;
};

TEST_F(SeismicStops, ACompleteRunPostsItsSignal) {
    const RunResult r = chain_.run_seismic();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(posts(), 1u);
    EXPECT_TRUE(std::filesystem::exists(chain_.project.result("varl-et.out")));
    EXPECT_NE(read_file(chain_.project.temp("sta-forc.039")), "old");
}

TEST_F(SeismicStops, MissingInputs) {
    struct Case {
        const char* file;
        const char* message;
    };
    // ModelFile first, then the element blocks (even with the modal loads there), then the loads.
    for (const Case& k : {Case{"3-2.008", "你还没有计算自振特性呢"}, Case{"esm20", "你还没有计算恒载内力呢"},
                          Case{"1-2.001", "你还没有读入原始数据呢"}}) {
        std::filesystem::remove(chain_.project.temp(k.file));
        expect_stopped(chain_.run_seismic(), k.message);
    }
}

TEST_F(SeismicStops, ModalLoadsOfAnotherLength) {
    // The first mode's record one equation short.
    shorten_first_modal_load(chain_.project.temp("3-2.008"));
    expect_stopped(chain_.run_seismic(), "load of mode 1");
    EXPECT_TRUE(reported("load of mode 1"));
    expect_closed_report("错误！输入文件已损坏或被改动, 不能使用: ", "请重新运行\"结构自振特性计算\"(varl-mod)");
}

// ElementBlockFile damaged after varl-dd wrote it (the first stiffness term of its first record
// 1E300, beyond any member's): an input, not a numerical failure. The run stops (exit code 1) with
// the Chinese message naming the file, the value in short and the step that writes the file again,
// and the report ends with the run-time's line of a stopped run; no number of the message runs to
// hundreds of digits.
TEST_F(SeismicStops, ADamagedElementFileIsADataStopThatClosesTheReport) {
    const fs::path path = chain_.project.temp("esm20");
    std::string damaged = read_file(path);
    ASSERT_GE(damaged.size(), sizeof(double));
    const double huge = 1.0e300;
    std::memcpy(damaged.data(), &huge, sizeof huge);
    write_file(path, damaged);
    const RunResult r = chain_.run_seismic();
    expect_stopped(r, "错误！输入文件已损坏或被改动, 不能使用: ");
    EXPECT_NE(r.out.find(path.string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1E+300"), std::string::npos) << r.out;
    expect_closed_report("错误！输入文件已损坏或被改动, 不能使用: ", "请重新运行\"恒载内力计算\"(varl-dd)");
    const std::string report = gbk_to_utf8(read_file(chain_.project.result("varl-et.out")));
    EXPECT_EQ(report.find("00000000000000000000"), std::string::npos) << report;
}

TEST_F(SeismicStops, AnEquationTableOtherThanTheStaticAnalysis) {
    // StiffnessMatrixFile with the first two equations of node 2 swapped.
    const std::string path = chain_.project.temp("2-3.007").string();
    files::StiffnessMatrixFile k = files::read_stiffness_matrix_file(path, 2);
    std::swap(k.id[9], k.id[10]);
    files::write_stiffness_matrix_file(path, k);
    expect_stopped(chain_.run_seismic(), "方程编号");
    EXPECT_TRUE(reported("方程编号"));
    expect_closed_report("错误！最终结构的方程编号与静力分析的不同: ", "请重新运行\"恒载内力计算\"(varl-dd)");
}

// The clamp's springs taken out of ModelFile after varl-dd has run (the support type's nine
// stiffnesses of 1.0E12, the only run of nine such words, set to 0): the cantilever, which stood in
// the static analysis, now floats, and the factorisation meets a pivot of 0. The files it is
// assembled from are damaged: the run stops in Chinese naming them, the node and the freedom, in
// the window and the report, with no English line of the solver and not as a mechanism.
TEST_F(SeismicStops, APivotThatFailsNamesTheDamagedFiles) {
    const fs::path model = chain_.project.temp("1-2.001");
    std::vector<std::uint32_t> words = file_words(model);
    const float stiff = 1.0e12f;
    std::uint32_t w12;
    std::memcpy(&w12, &stiff, 4);
    std::size_t run = 0, at = 0;
    for (std::size_t k = 0; k < words.size() && run < 9; ++k) {
        run = words[k] == w12 ? run + 1 : 0;
        at = k;
    }
    ASSERT_EQ(run, 9u);
    for (std::size_t k = at - 8; k <= at; ++k) words[k] = 0;
    write_file(model, std::string(reinterpret_cast<const char*>(words.data()), 4 * words.size()));
    const RunResult r = chain_.run_seismic();
    const std::string told = "错误！输入文件已损坏或被改动, 不能使用: ModelFile " + model.string();
    expect_stopped(r, told);
    EXPECT_NE(r.out.find("处主元"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("的自由度"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"数据读入与检查\"(varl-in)"), std::string::npos) << r.out;
    EXPECT_EQ((r.out + r.err).find("Main element"), std::string::npos) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("结构是机构"), std::string::npos) << r.out << r.err;
    EXPECT_TRUE(reported(told));
    // The user guide's troubleshooting row names the files as printed, each path there "…".
    const std::string guide = read_file(source_file("docs/user-guide.md"));
    EXPECT_NE(guide.find("错误！输入文件已损坏或被改动, 不能使用: StiffnessMatrixFile … (varl-mod) / ModelFile …, "
                         "ElementMatrixFile …, ElementBlockFile … (varl-et): 由此得到的最终结构刚度矩阵在节点N的自由度…处主元"),
              std::string::npos);
    const std::size_t matrix = r.out.find(", ElementMatrixFile ", r.out.find(told));
    EXPECT_NE(matrix, std::string::npos) << r.out;
    const std::size_t block = r.out.find(", ElementBlockFile ", matrix);
    EXPECT_NE(block, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": 由此得到的最终结构刚度矩阵在节点", block), std::string::npos) << r.out;
}

// The simple span whose movable bearing's torsion spring K99 is negated in ModelFile after varl-dd has run. The
// freedom is node 3's theta_z, the system's last equation: the factorisation divides nothing by its
// pivot, and the block solution of the modes' loads (the vectorised sweep) is the first to meet
// it, -1.0E12 plus the beam's own small term, a matrix not positive definite. The run stops with
// exit code 1 in Chinese naming the damaged files, the report ending on that message; the process
// is not ended on it.
TEST(SeismicLastPivot, ANegatedSpringOnTheLastEquationStopsNamingTheDamagedFiles) {
    SeismicChain chain(gbk(beam_data(simple_span())));
    ASSERT_TRUE(chain.ok) << chain.log;
    chain.write_random_loads(5);
    ASSERT_TRUE(chain.ok) << chain.log;
    const fs::path model = chain.project.temp("1-2.001");
    std::vector<std::uint32_t> words = file_words(model);
    // The movable type's nine springs, 0, 1.0E12, 0, 1.0E12, 0, 0, 1.0E12, 0, 1.0E12, the last such
    // run of words (the fixed type's record before it ends in one that overlaps it).
    const float k12 = 1.0e12f;
    std::uint32_t w12 = 0;
    std::memcpy(&w12, &k12, 4);
    const std::array<std::uint32_t, 9> movable = {0, w12, 0, w12, 0, 0, w12, 0, w12};
    const auto at = std::find_end(words.begin(), words.end(), movable.begin(), movable.end());
    ASSERT_NE(at, words.end());
    const float negated = -1.0e12f;
    std::memcpy(&*(at + 8), &negated, 4);
    write_file(model, std::string(reinterpret_cast<const char*>(words.data()), 4 * words.size()));
    const RunResult r = chain.run_seismic();
    const std::string told = "错误！输入文件已损坏或被改动, 不能使用: ModelFile " + model.string();
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(told), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("节点3的自由度θz"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("矩阵不正定"), std::string::npos) << r.out;
    EXPECT_EQ((r.out + r.err).find("Main element"), std::string::npos) << r.out << r.err;
    const std::vector<std::string> report = chain.report();
    ASSERT_FALSE(report.empty());
    EXPECT_NE(report.back().find(told), std::string::npos) << report.back();
}

}  // namespace
}  // namespace varl::test
