// VARL-HK on a fixture project: the three-span frame (a prestressed box girder built in stages)
// through varl-in, varl-dd, varl-mod, varl-et and varl-cmb (hand-chosen live-load results). The
// construction-stage edge checks against the files decoded with numpy (construction_oracle.py) and
// JTG D62-2004 §7.2.8 by hand at the limits; the stops.
#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <regex>
#include <sstream>

#include "analysis/checks/tests/project_files.h"
#include "analysis/checks/tests/ultimate_table.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

constexpr const char* kOracle = "analysis/checks/tests/construction_oracle.py";
constexpr const char* kChainInputs = "analysis/combination/tests/chain_inputs.py";

class HighwayCheckProgram : public ::testing::Test {
  protected:
    void SetUp() override { make(read_file(source_file("examples/three-span-frame/DATA/frame.dat"))); }
    // The project of a data file (GBK) through the chain up to varl-cmb.
    void make(const std::string& data) {
        write_file(p_.data_file(), data);
        const std::vector<RunResult> r = run_chain(
            p_, {{"varl-in", ""}, {"varl-dd", "influence = no\n"}, {"varl-mod", ""}, {"varl-et", ""}});
        ASSERT_EQ(r.size(), 4u);
        ASSERT_EQ(r.back().exit_code, 0) << r.back().out << r.back().err;
        // The live-load results: hand-chosen values for the frame's one live load and six check
        // points, as the combination's tests write them.
        python_output(kChainInputs, "live-values " + shell_quoted(p_.dir() / "TEMP") + " 1 6 3");
        record_completed_run(p_, "varl-liv", {"varl-in", "varl-dd"});
        const RunResult cmb = p_.run(bin_program("varl-cmb"));
        ASSERT_EQ(cmb.exit_code, 0) << cmb.out << cmb.err;
    }
    RunResult run() const { return p_.run(bin_program("VARL-HK")); }
    std::string report() const { return gbk_to_utf8(read_file(p_.result("varl-chk.out"))); }
    // Replaces the 4 bytes at `offset` of a TEMP file by `v`.
    void patch(const std::string& file, std::size_t offset, std::int32_t v) const {
        std::string b = read_file(p_.temp(file));
        ASSERT_LE(offset + 4, b.size());
        std::memcpy(b.data() + offset, &v, 4);
        write_file(p_.temp(file), b);
    }
    // Rewrites CheckInputFile's records (`recs`, a list of bytes) by the Python statements `edit`.
    void edit_check_input(const std::string& edit) const {
        python_code_output(
            "import numpy as np\n"
            "from scipy.io import FortranFile\n"
            "p = " + shell_quoted(p_.temp("in-sechk.019")) + "\n"
            "f = FortranFile(p, 'r'); recs = []\n"
            "while True:\n"
            "    try: recs.append(f.read_record(np.uint8).tobytes())\n"
            "    except Exception: break\n"
            "f.close()\n" + edit +
            "g = FortranFile(p, 'w')\n"
            "for r in recs: g.write_record(np.frombuffer(r, dtype=np.uint8))\n"
            "g.close()\n");
    }
    // Sets the grade M5 of every concrete material (the fifth real of CheckInputFile's material
    // records, which follow records 1 to 4 and the section types' records).
    void set_grades(double grade) const {
        edit_check_input("head = np.frombuffer(recs[3], dtype='<i4')\n"
                         "at = 4 + int(head[0]) + int(head[1])\n"
                         "for k in range(int(head[3])):\n"
                         "    m = np.frombuffer(recs[at + k], dtype='<f4').copy(); m[4] = " +
                         std::to_string(grade) + "; recs[at + k] = m.tobytes()\n");
    }
    // Sets CheckSectionStageFile's records 3 and 4 (stage 2's first two check sections), kPa.
    void set_stage_stresses(const std::array<float, 4>& v) const {
        std::string s = read_file(p_.temp("sta-seck.029"));
        std::memcpy(s.data() + 16, v.data(), sizeof(float) * v.size());
        write_file(p_.temp("sta-seck.029"), s);
    }
    TempProject p_{test_receiver(42)};
};

// A record of a sequential record file: its byte count around the 4-byte integers.
std::string int_record(std::initializer_list<std::int32_t> v) {
    const std::int32_t n = static_cast<std::int32_t>(4 * v.size());
    std::string b(reinterpret_cast<const char*>(&n), 4);
    for (std::int32_t x : v) b.append(reinterpret_cast<const char*>(&x), 4);
    return b + std::string(reinterpret_cast<const char*>(&n), 4);
}

struct Row {
    int element = 0;
    std::string node;
    double top = 0, bottom = 0, fc = 0, ft = 0;
    std::string top_mark, bottom_mark;
    double top_ratio = -1, bottom_ratio = -1;  // -1: no bracket
};

// The construction rows of the report, in order (those before the service stage's heading).
std::vector<Row> construction_rows(const std::string& whole_report) {
    const std::string report = whole_report.substr(0, whole_report.find("运营阶段验算(正常使用极限状态)"));
    static const std::regex row(
        R"(^ +(\d+) +([ij]) +(-?\d*\.\d\d)(?:\((\d*\.\d\d)\))?(\*?) *(-?\d*\.\d\d)(?:\((\d*\.\d\d)\))?(\*?) +(-?\d*\.\d\d) +(-?\d*\.\d\d)$)");
    std::vector<Row> out;
    for (const std::string& l : split_lines(report)) {
        std::smatch m;
        if (!std::regex_match(l, m, row)) continue;
        Row r{std::stoi(m[1]), m[2], std::stod(m[3]), std::stod(m[6]), std::stod(m[9]), std::stod(m[10]), m[5], m[8]};
        if (m[4].matched) r.top_ratio = std::stod(m[4]);
        if (m[7].matched) r.bottom_ratio = std::stod(m[7]);
        out.push_back(r);
    }
    return out;
}

TEST_F(HighwayCheckProgram, ConstructionEdgesAgainstTheLimitsOfTheirConcrete) {
    // Stage 2's first two check sections (CheckSectionStageFile records 3 and 4) set at and about
    // the limits of the data's concrete: f'ck 22.4 and f'tk 1.83 give 0.70 · 22.4 = 15.68 and
    // −1.15 · 1.83 = −2.1045 MPa. 15680 and −2104.5 kPa (the limits) pass; 15681 and −2104.6 fail.
    set_stage_stresses({15680.0f, -2104.5f, 15681.0f, -2104.6f});

    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("截面验算（按公路桥规JTG D62-2004）"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("施工阶段验算(正常使用极限状态)"), std::string::npos) << r.out;
    const std::vector<Row> rows = construction_rows(report());
    std::istringstream oracle(python_output(kOracle, shell_quoted(p_.dir() / "TEMP")));
    std::size_t k = 0;
    int failures = 0;
    for (std::string line; std::getline(oracle, line);) {
        if (line.rfind("stage", 0) == 0 || line.find("unchecked") != std::string::npos) continue;
        std::istringstream in(line);
        Row want;
        in >> want.element >> want.node >> want.top >> want.top_mark >> want.bottom >> want.bottom_mark >> want.fc >>
            want.ft;
        SCOPED_TRACE(line);
        ASSERT_LT(k, rows.size());
        const Row& got = rows[k++];
        EXPECT_EQ(got.element, want.element);
        EXPECT_EQ(got.node, want.node);
        EXPECT_NEAR(got.top, want.top, 0.005);
        EXPECT_NEAR(got.bottom, want.bottom, 0.005);
        EXPECT_NEAR(got.fc, want.fc, 0.005);
        EXPECT_NEAR(got.ft, want.ft, 0.005);
        EXPECT_EQ(got.top_mark, want.top_mark == "*" ? "*" : "");
        EXPECT_EQ(got.bottom_mark, want.bottom_mark == "*" ? "*" : "");
        // An edge in tension shows σct / f'tk = σ / ft · 1.15.
        if (want.top < 0) {
            EXPECT_NEAR(got.top_ratio, want.top / want.ft * 1.15, 0.005);
        }
        if (want.bottom < 0) {
            EXPECT_NEAR(got.bottom_ratio, want.bottom / want.ft * 1.15, 0.005);
        }
        failures += (want.top_mark == "*") + (want.bottom_mark == "*");
    }
    EXPECT_EQ(k, rows.size());
    // The fixture's own stresses all pass; the two set beyond the limits fail, those at them pass.
    EXPECT_EQ(failures, 2);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].top_mark + rows[0].bottom_mark, "");
    EXPECT_EQ(rows[1].top_mark + rows[1].bottom_mark, "**");
    EXPECT_TRUE(fs::exists(p_.temp("sec-fig.035")));  // a complete run keeps it
}

// The construction rows and each stage's extremes as gfortran writes them in the former code's
// layout (one plain row whatever the signs; extremes in F6.2, maxima from 0, minima from 10), from
// the oracle's lines: per stage its count, then "ELEM LETTER TOP MARK BOTTOM MARK FC FT" with the
// marks as S (failed) or B (passed).
constexpr const char* kConstructionRows1985 = R"(program rows
  integer :: nst, n, i, k, ie
  character(1) :: nd, tm, bm
  real :: t, b, fc, ft, tmax, tmin, bmax, bmin
  read(*,*) nst
  do k = 1, nst
    read(*,*) n
    tmax = 0.; tmin = 10.; bmax = 0.; bmin = 10.
    do i = 1, n
      read(*,*) ie, nd, t, tm, b, bm, fc, ft
      tm = merge('*', ' ', tm == 'S'); bm = merge('*', ' ', bm == 'S')
      write(*,'(1X,I4,6X,A1,1X,F10.2,A1,2X,F10.2,A1,2X,F10.2,5X,F10.2)') ie, nd, t, tm, b, bm, fc, ft
      tmax = max(tmax, t); tmin = min(tmin, t); bmax = max(bmax, b); bmin = min(bmin, b)
    end do
    write(*,'(1X,"上缘最大应力=",F6.2,1X)') tmax
    write(*,'(1X,"上缘最小应力=",F6.2,1X)') tmin
    write(*,'(1X,"下缘最大应力=",F6.2,1X)') bmax
    write(*,'(1X,"下缘最小应力=",F6.2,1X)') bmin
  end do
end program
)";

TEST_F(HighwayCheckProgram, Year85ConstructionEdgesAgainstTheFormerCodesLimits) {
    // JTJ 023-85 §5.3.4 with every concrete at grade 45: k = 0.70 + 5 · 0.005 = 0.725, so the data's
    // Rab' 22.4 and Rlb' 1.83 give 0.725 · 22.4 = 16.24 and −0.70 · 1.83 = −1.281 MPa: 16240 and
    // −1281 kPa (the limits) pass, 16241 and −1281.1 fail.
    patch("in-sechk.019", 4, 85);
    set_grades(45);
    set_stage_stresses({16240.0f, -1281.0f, 16241.0f, -1281.1f});

    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("截面验算（按公路桥规JTJ 023-85）"), std::string::npos) << r.out;
    const std::string text = report();
    EXPECT_NE(text.find("--------根据规范: JTJ 023-85---------"), std::string::npos);
    EXPECT_NE(text.find("            ---控制压应力 30～40号混凝土 σha≤0.70Rab′(5.3.4-1)\n"), std::string::npos);
    EXPECT_EQ(text.find("括号内数据"), std::string::npos);  // no ratios, no note of them

    std::istringstream oracle(python_output(kOracle, shell_quoted(p_.dir() / "TEMP")));
    std::vector<std::vector<std::string>> stages;
    std::vector<Row> want;
    for (std::string line; std::getline(oracle, line);) {
        if (line.rfind("stage", 0) == 0) {
            stages.emplace_back();
            continue;
        }
        if (line.find("unchecked") != std::string::npos) continue;
        std::istringstream in(line);
        Row w;
        in >> w.element >> w.node >> w.top >> w.top_mark >> w.bottom >> w.bottom_mark >> w.fc >> w.ft;
        want.push_back(w);
        std::istringstream words(line);
        std::string fortran, word;
        for (int k = 0; words >> word; ++k)
            fortran += (k == 3 || k == 5 ? (word == "*" ? "S" : "B") : word) + " ";
        stages.back().push_back(fortran);
    }
    const std::vector<Row> rows = construction_rows(text);
    ASSERT_EQ(rows.size(), want.size());
    ASSERT_GE(rows.size(), 2u);
    int failures = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].top_ratio, -1) << k;  // never a bracket, whatever the sign
        EXPECT_EQ(rows[k].bottom_ratio, -1) << k;
        EXPECT_NEAR(rows[k].fc, want[k].fc, 0.005) << k;
        EXPECT_NEAR(rows[k].ft, want[k].ft, 0.005) << k;
        EXPECT_EQ(rows[k].top_mark, want[k].top_mark == "*" ? "*" : "") << k;
        EXPECT_EQ(rows[k].bottom_mark, want[k].bottom_mark == "*" ? "*" : "") << k;
        failures += (want[k].top_mark == "*") + (want[k].bottom_mark == "*");
    }
    EXPECT_EQ(failures, 2);
    EXPECT_NEAR(rows[0].fc, 16.24, 1e-9);
    EXPECT_NEAR(rows[0].ft, -1.28, 1e-9);
    EXPECT_EQ(rows[0].top_mark + rows[0].bottom_mark, "");
    EXPECT_EQ(rows[1].top_mark + rows[1].bottom_mark, "**");

    // Every row and extreme line as gfortran writes the oracle's values, in the report's order.
    std::string input = std::to_string(stages.size()) + "\n";
    for (const auto& st : stages) {
        input += std::to_string(st.size()) + "\n";
        for (const std::string& l : st) input += l + "\n";
    }
    TempDir dir;
    const std::vector<std::string> lines = split_lines(text);
    std::size_t at = 0;
    for (const std::string& l : split_lines(fortran_output(dir.dir(), kConstructionRows1985, input))) {
        const auto found = std::find(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), l);
        ASSERT_NE(found, lines.end()) << "gfortran's line not in the report after line " << at << ": [" << l << "]";
        at = static_cast<std::size_t>(found - lines.begin()) + 1;
    }
}

// The rows of the report's table whose column heads end on line `head` (its first line that
// starts with `head_text` after line `from`), up to the first empty line; `head` is set.
std::vector<std::string> table_rows(const std::vector<std::string>& lines, std::size_t from,
                                    const std::string& head_text, std::size_t* head) {
    std::size_t at = from;
    while (at < lines.size() && lines[at].rfind(head_text, 0) != 0) ++at;
    *head = at;
    std::vector<std::string> rows;
    for (++at; at < lines.size() && !lines[at].empty(); ++at) rows.push_back(lines[at]);
    return rows;
}

// "ELEM LETTER" and the numbers of a row, marks dropped.
std::vector<std::string> row_words(const std::string& row) {
    std::string clean = row;
    for (char& c : clean) c = c == '*' ? ' ' : c;
    std::istringstream in(clean);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
}

// The former code's service tables of each load combination against gfortran (range_tables.f90)
// writing the edges' extremes of CheckFigureFile's records of four reals (two reals per
// construction record before them) and the principal stresses and spacings the report prints, with
// the marks, limits, counts and extremes formed there by the code's rules at grade 40.
TEST_F(HighwayCheckProgram, Year85ServiceTablesAsGfortranWritesThem) {
    patch("in-sechk.019", 4, 85);
    set_grades(40);
    // The former code knows no member classes: a class of 0 (the third integer of each service
    // pair in CheckInputFile's last record) is not read, where the current code refuses it.
    edit_check_input("last = np.frombuffer(recs[-1], dtype='<i4').copy(); last[2::4] = 0; recs[-1] = last.tobytes()\n");
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<std::string> lines = split_lines(report());

    // CheckFigureFile, decoded with scipy: two reals per construction check section (as many as
    // the construction oracle lists), then four per service check section and combination.
    std::size_t construction = 0;
    {
        std::istringstream oracle(python_output(kOracle, shell_quoted(p_.dir() / "TEMP")));
        for (std::string line; std::getline(oracle, line);) construction += line.rfind("stage", 0) != 0;
    }
    std::vector<std::vector<std::string>> figure;
    {
        std::istringstream in(python_code_output(
            "import numpy as np\nfrom scipy.io import FortranFile\n"
            "f = FortranFile(" + shell_quoted(p_.temp("sec-fig.035")) + ", 'r')\n"
            "while True:\n"
            "    try: r = f.read_reals(np.float32)\n"
            "    except Exception: break\n"
            "    print(' '.join('%.9g' % v for v in r))\n"));
        for (std::string line; std::getline(in, line);) figure.push_back(row_words(line));
    }
    ASSERT_GT(figure.size(), construction);
    for (std::size_t k = 0; k < figure.size(); ++k) EXPECT_EQ(figure[k].size(), k < construction ? 2u : 4u) << k;
    std::size_t service_record = construction, unchecked = 0;
    const std::vector<std::string> zeros = {"0", "0", "0", "0"};
    // The service check sections without tendons: the closing list's entries (I5, A1 each).
    std::size_t sections_unchecked = 0;
    {
        const auto title = std::find(lines.begin(), lines.end(), "   下列断面无预应力筋, 未予验算:");
        if (title != lines.end())
            for (auto l = title + 1; l != lines.end() && !l->empty(); ++l) sections_unchecked += l->size() / 6;
    }

    // Per combination, the edge rows' sections with the figure's four reals, the principal rows
    // and the stirrup rows of the report.
    std::string input;
    int combinations = 0;
    std::size_t at = 0;
    for (int c = 1; c <= 3; ++c) {
        const std::string title = "          -------荷载组合__" + std::to_string(c) + " 混凝土的最大正应力--------";
        const auto found = std::find(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), title);
        if (found == lines.end()) continue;
        ++combinations;
        at = static_cast<std::size_t>(found - lines.begin());
        std::size_t head = 0;
        const std::vector<std::string> edges = table_rows(lines, at, "                  最大      最小", &head);
        input += std::to_string(c) + " " + std::to_string(edges.size()) + "\n";
        for (const std::string& row : edges) {
            // A section without tendons has no row and four zeros in the figure file.
            while (service_record < figure.size() && figure[service_record] == zeros) {
                ++service_record;
                ++unchecked;
            }
            const std::vector<std::string> w = row_words(row);
            ASSERT_LT(service_record, figure.size());
            const std::vector<std::string>& v = figure[service_record++];
            input += w[0] + " " + w[1] + " " + v[0] + " " + v[1] + " " + v[2] + " " + v[3] + "\n";
        }
        while (service_record < figure.size() && figure[service_record] == zeros &&
               (service_record - construction) % (edges.size() + sections_unchecked) != 0) {
            ++service_record;
            ++unchecked;
        }
        const std::vector<std::string> principal = table_rows(lines, head, "单元号   结点号      最大主应力", &head);
        EXPECT_EQ(principal.size(), edges.size());
        for (const std::string& row : principal) {
            const std::vector<std::string> w = row_words(row);
            input += w[0] + " " + w[1] + " " + w[2] + " " + w[3] + "\n";
        }
        const std::vector<std::string> stirrups = table_rows(lines, head, " 单元号     结点号      间距", &head);
        EXPECT_EQ(stirrups.size(), edges.size());
        for (const std::string& row : stirrups) {
            const std::vector<std::string> w = row_words(row);
            input += w[0] + " " + w[1] + " " + w[2] + "\n";
        }
        at = head;
    }
    ASSERT_GT(combinations, 0);
    EXPECT_EQ(service_record, figure.size());
    EXPECT_EQ(unchecked, sections_unchecked * static_cast<std::size_t>(combinations));
    TempDir dir;
    std::size_t from = 0;
    // Grade 40: Rab = 28.0, Rlb = 2.60 MPa (the code's table); the tables without the tendons'.
    const std::string program = read_file(source_file("analysis/checks/tests/range_tables.f90"));
    // The oracle's least spacing is the least of the spacings as the report rounded them (F.3), the
    // report's the least of the spacings themselves: printed in F6.2, a least spacing on a rounding
    // edge (0.0449 printed 0.045) may differ by one unit of the last digit, and no more.
    const std::string least_spacing = " 最小箍筋间距=";
    const auto same_line = [&](const std::string& report_line, const std::string& oracle_line) {
        if (report_line == oracle_line) return true;
        if (oracle_line.rfind(least_spacing, 0) != 0 || report_line.rfind(least_spacing, 0) != 0) return false;
        const double a = std::stod(oracle_line.substr(least_spacing.size()));
        const double b = std::stod(report_line.substr(least_spacing.size()));
        return std::fabs(a - b) <= 0.0101;
    };
    for (const std::string& l :
         split_lines(fortran_output(dir.dir(), program, "28.0 2.6 " + std::to_string(combinations) + " 3\n" + input))) {
        const auto found = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                                        [&](const std::string& r) { return same_line(r, l); });
        ASSERT_NE(found, lines.end()) << "gfortran's line not in the report after line " << from << ": [" << l << "]";
        from = static_cast<std::size_t>(found - lines.begin()) + 1;
    }
}

TEST_F(HighwayCheckProgram, AGradeTheCodeDoesNotAdmitStopsInTheWindowAndTheReport) {
    // Every concrete material's grade set to 120, beyond C80.
    set_grades(120);
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    const std::vector<std::string> report_lines = split_lines(report());
    ASSERT_FALSE(report_lines.empty());
    const std::string message = report_lines.back();
    EXPECT_FALSE(message.empty());
    EXPECT_NE(r.out.find(message), std::string::npos) << "window:\n" << r.out << "report's last line: " << message;
    EXPECT_FALSE(fs::exists(p_.temp("sec-fig.035")));
}

TEST_F(HighwayCheckProgram, StopsWithoutAReport) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        int exit_code;
        const char* message;
    };
    const std::string input = read_file(p_.temp("in-sechk.019"));
    const std::string geometry = read_file(p_.temp("in-sechk.023"));
    const std::string stage = read_file(p_.temp("sta-seck.029"));
    const std::string sections = read_file(p_.temp("sta-seck.020"));
    const std::string forces = read_file(p_.temp("forc-chk.052"));
    std::int32_t r0 = 0;  // CheckSectionFile's first word
    std::memcpy(&r0, sections.data(), 4);
    const std::string short_part = "need records up to " + std::to_string(r0 + 180) +
                                   " (10 per force case set of 6 check points), but the file ends at record " +
                                   std::to_string(r0 + 179);
    const Case cases[] = {
        {"no check asked for",
         [&] { write_file(p_.temp("in-sechk.019"), int_record({2004}) + int_record({0}) + int_record({0})); }, 1,
         "还没有读入数据或本题目没要求作截面验算"},
        {"CheckInputFile missing", [&] { fs::remove(p_.temp("in-sechk.019")); }, 1, "CheckInputFile"},
        {"material out of range", [&] { patch("in-sechk.023", 24, 99); }, 1, "element material = 99"},
        {"last check stage not the final stage",
         [&] {
             // Record 4 after three records of one integer (12 bytes each): its byte count, then
             // seven counts and NSTGCHK(1..NCHKS); NCHKS is record 3's value (byte 28).
             std::int32_t nchks = 0;
             std::memcpy(&nchks, input.data() + 28, 4);
             patch("in-sechk.019", 36 + 4 + 4 * (7 + nchks - 1), 2);
         },
         1, "the last check stage is stage 2"},
        {"stage stresses cut short",
         [&] { write_file(p_.temp("sta-seck.029"), stage.substr(0, stage.size() - 8)); }, 1, "sta-seck.029"},
        // The combination part ends one record before the last of the three service combinations'
        // (records R0 + 1 .. R0 + 3 · 10 · 6 of 16 bytes; R0 is the first word).
        {"combination part cut short",
         [&] { write_file(p_.temp("sta-seck.020"), sections.substr(0, 16 * static_cast<std::size_t>(r0 + 179))); }, 1,
         short_part.c_str()},
        // The last record of CheckForceFile (three reals and the two byte counts) gone.
        {"torsion stresses cut short",
         [&] { write_file(p_.temp("forc-chk.052"), forces.substr(0, forces.size() - 20)); }, 1, "CheckForceFile"},
        {"member class beyond 4",
         [&] {
             // The service stage's pairs close CheckInputFile: per pair IELEM, INODE, the class
             // and Lo (16 bytes) in its last record, whose byte count ends the file.
             std::int32_t length = 0;
             std::memcpy(&length, input.data() + input.size() - 4, 4);
             const std::size_t first = input.size() - 4 - static_cast<std::size_t>(length);
             for (std::size_t k = 0; k < static_cast<std::size_t>(length) / 16; ++k)
                 patch("in-sechk.019", first + 16 * k + 8, 5);
         },
         1, "member class 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const RunResult r = run();
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(fs::exists(p_.temp("sec-fig.035")));
        if (c.exit_code == 3 || std::string(c.what) == "no check asked for") {
            EXPECT_FALSE(fs::exists(p_.result("varl-chk.out")));
        }
        write_file(p_.temp("in-sechk.019"), input);
        write_file(p_.temp("in-sechk.023"), geometry);
        write_file(p_.temp("sta-seck.029"), stage);
        write_file(p_.temp("sta-seck.020"), sections);
        write_file(p_.temp("forc-chk.052"), forces);
    }
}

// VARL-HK is a line of the chain's table after varl-cmb: its run is recorded in the chain's state
// with the runs it reads (completed), a new run of varl-dd takes its report
// away, and after a varl-dd run that did not complete (killed recording its completion, its files
// all written) it refuses, naming varl-dd, and writes no report.
TEST_F(HighwayCheckProgram, AfterAStaticAnalysisThatDidNotCompleteItRefusesNamingIt) {
    const RunResult first = run();
    ASSERT_EQ(first.exit_code, 0) << first.out << first.err;
    ASSERT_TRUE(fs::exists(p_.result("varl-chk.out")));
    const std::string state = read_file(p_.path(".varl.chain"));
    EXPECT_TRUE(std::regex_search(state, std::regex(R"(\ncompleted VARL-HK \d+ varl-in=\d+ varl-dd=\d+ varl-cmb=\d+\n)"))) << state;

    const RunResult dd =
        run_signalled(p_, "varl-dd", "influence = no\n", {"KILL", "rename", "", 2});
    ASSERT_NE(dd.exit_code, 0) << dd.out << dd.err;
    EXPECT_FALSE(fs::exists(p_.result("varl-chk.out")));

    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("run varl-dd first"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(p_.result("varl-chk.out")));
}

TEST_F(HighwayCheckProgram, UltimateStrengthOfTheFirstUltimateGroupAsTheLibraryChecksIt) {
    const RunResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("运营阶段验算(承载能力极限状态)"), std::string::npos) << r.out;
    expect_ultimate_table(p_);
    // The records stay in memory: no scratch file of the checks is left in TEMP.
    for (const fs::directory_entry& e : fs::directory_iterator(p_.dir() / "TEMP"))
        EXPECT_EQ(e.path().filename().string().rfind("sec-tmp", 0), std::string::npos) << e.path();
    // CheckFigureFile: two stresses per construction check section (stages 1, 2, 3) and per service
    // check section of each of the three service combinations; the pair counts of CheckInputFile's
    // record 4 after its seven counts and the four stage numbers.
    const std::string counts = python_code_output(
        "import numpy as np\nfrom scipy.io import FortranFile\n"
        "f = FortranFile(" + shell_quoted(p_.temp("in-sechk.019")) + ", 'r')\n"
        "r = [f.read_record(np.uint8).tobytes() for _ in range(4)]\n"
        "h = np.frombuffer(r[3], dtype='<i4'); n = int(np.frombuffer(r[2], dtype='<i4')[0])\n"
        "p = [int(v) for v in h[7 + n:7 + 2 * n]]\nprint(sum(p[:-1]) + 3 * p[-1])\n");
    const std::vector<std::vector<std::uint32_t>> figure = file_records(p_.temp("sec-fig.035"));
    EXPECT_EQ(figure.size(), std::stoul(counts));
    for (const auto& rec : figure) EXPECT_EQ(rec.size(), 2u);
}

// The frame's data asking for the torsion (IFCHK = 11) with closed stirrups of 113.1 mm² at
// 280 MPa and longitudinal bars of 2000 mm² at 330 MPa: the torsion table follows the ultimate one.
TEST_F(HighwayCheckProgram, TorsionSpacingsOfTheFirstUltimateGroup) {
    std::string data = gbk_to_utf8(read_file(source_file("examples/three-span-frame/DATA/frame.dat")));
    const std::string ifchk = "; 12.1 IFCHK (1: 按规范验算截面)\n 1\n";
    ASSERT_NE(data.find(ifchk), std::string::npos);
    data.replace(data.find(ifchk), ifchk.size(), "; 12.1 IFCHK\n 11\n");
    data += "; 12.9 AKT RKT\n 1.131E-4   280.0\n; 12.10 AZT RZT\n 2.0E-3   330.0\n";
    make(gbk(data));
    const RunResult r = run();
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string text = report();
    EXPECT_NE(text.find("各截面抗扭钢筋间距计算值(m)"), std::string::npos) << text;
    expect_ultimate_table(text, python_output(kStrengthOracle, shell_quoted(p_.dir() / "TEMP")));
}

// template.001 with a jacking stress of 20000 MPa for 1395 (varl-in warns of it and passes it):
// the prestress lifts the girder's bottom edge in stage 2 into a tension twenty times its limit
// (σct/f'tk = 20.00, beyond the 9.99 its bracket's F4.2 shows). VARL-HK stops in Chinese naming the
// stage, the element and end, the ratio and the likely causes, and ends its report with the same
// line, where a report would otherwise have shown a field of asterisks or stopped in English.
TEST(HighwayCheckStops, FarTooMuchPrestressStopsInChineseNamingTheSection) {
    TempProject p;
    ASSERT_TRUE(write_data_with_jacking_stress(p, read_file(source_file("data/example/src/template.001.utf8")), "20000.0"));
    const std::string answers = "influence = yes\n";
    const std::vector<RunResult> r =
        run_chain(p, {{"varl-in", answers}, {"varl-dd", answers}, {"varl-liv", answers}, {"varl-mod", answers},
                      {"varl-et", answers}, {"varl-cmb", answers}, {"VARL-HK", answers}});
    ASSERT_EQ(r.size(), 7u) << r.back().out << r.back().err;
    EXPECT_NE(gbk_to_utf8(read_file(p.result("input.chk"))).find("张拉控制应力σk=2E+04"), std::string::npos)
        << "varl-in warns of the jacking stress";
    const RunResult& hk = r.back();
    EXPECT_EQ(hk.exit_code, 1) << hk.out << hk.err;
    const std::string stop = "错误！第2阶段单元2的i端截面的下缘拉应力与控制拉应力之比σct/f′tk=20.00(以F4.2输出, 至多9.99)过大";
    EXPECT_NE(hk.err.find(stop), std::string::npos) << hk.err;
    EXPECT_NE(hk.err.find("预加力是否过大"), std::string::npos) << hk.err;
    EXPECT_EQ(hk.err.find("does not fit"), std::string::npos) << hk.err;
    EXPECT_NE(gbk_to_utf8(read_file(p.result("varl-chk.out"))).find(stop), std::string::npos);
}

// With no check asked for (template.001's IFCHK on line 228 typed 0) VARL-HK stops saying why: the
// sentence names the value and its line while the index of the data lines holds for the data file,
// and stays whole without the line when the index is missing, damaged (line 349 of the 241-line
// file, a line of 99,800,106) or made from other data.
TEST(HighwayCheckStops, NoCheckAskedForNamesIfchkWithOrWithoutItsLine) {
    TempProject p;
    std::string data = read_file(source_file("data/example/src/template.001.utf8"));
    const std::string ifchk = "; 12.1 IFCHK (1: 按规范验算截面)\n 1\n";
    ASSERT_NE(data.find(ifchk), std::string::npos);
    data.replace(data.find(ifchk), ifchk.size(), "; 12.1 IFCHK (1: 按规范验算截面)\n 0\n");
    p.write_data(data);
    const RunResult in = p.run(bin_program("varl-in"));
    ASSERT_EQ(in.exit_code, 0) << in.out << in.err;
    const fs::path index = p.temp("1-2.lin");
    const std::string good = read_file(index);
    ASSERT_FALSE(good.empty());
    const std::string head = good.substr(0, good.find('\n', good.find('\n') + 1) + 1);
    const std::string other_data = "VARL-DATA-LINES 2\ndata 241 8671 " + std::string(64, 'e') + "\nvalue IFCHK 228\n";
    const struct {
        const char* what;
        std::optional<std::string> index;
        const char* says;
    } cases[] = {
        {"the index of this data", good, "数据第十二章的IFCHK=0(数据文件第228行), 不要求作截面验算"},
        {"no index", std::nullopt, "数据第十二章的IFCHK=0, 不要求作截面验算"},
        {"line 349 of 241", head + "value IFCHK 349\n", "数据第十二章的IFCHK=0, 不要求作截面验算"},
        {"line 99800106", head + "value IFCHK 99800106\n", "数据第十二章的IFCHK=0, 不要求作截面验算"},
        {"an index of other data", other_data, "数据第十二章的IFCHK=0, 不要求作截面验算"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(index);
        if (c.index) write_file(index, *c.index);
        const RunResult hk = p.run(bin_program("VARL-HK"));
        EXPECT_EQ(hk.exit_code, 1) << hk.out << hk.err;
        EXPECT_NE(hk.out.find(c.says), std::string::npos) << hk.out;
        EXPECT_EQ(hk.out.find("第349行"), std::string::npos) << hk.out;
        EXPECT_EQ(hk.out.find("99800106"), std::string::npos) << hk.out;
    }
}

}  // namespace
}  // namespace varl::testing
