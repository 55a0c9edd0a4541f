// The installed data-file templates (build/example/template.001..004) and every example project's
// data file (examples/*/DATA/*.dat, found when the test runs, so that no example escapes), each run
// through varl-in in a fresh project folder. A template is what an engineer starts a new bridge
// from and an example is what the demo shows, so each must pass the whole input check cleanly:
// exit code 0, a complete check report without a single error or warning line, the run values
// handed back in path.pth, and the element list for the diagrams.
//
// The expected stage counts, element counts and check flags of the templates are those of the
// bridges as they are described in the data files (stage table of chapter 9, chapter 1, chapter 12
// and the trailing sections), not values taken from a run. Those of the examples are read from
// their data files by the small reader below, written from the data-file grammar: the counts of
// chapter 1, IFCHK (the first value after the chapter-12 title comment), and the trailing sections.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/testing/support.h"
#include "common/done_listener.h"
#include "common/gbk.h"

namespace {

namespace fs = std::filesystem;

using varl::testing::read_file;
using varl::testing::split_lines;

std::string trim_right(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

using varl::testing::env_or;

// The 4-byte integers of each record of a sequential record file (4-byte little-endian byte
// counts before and after every record).
std::vector<std::vector<std::int32_t>> int_records(const fs::path& p) {
    const std::string b = read_file(p);
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
        return static_cast<std::int32_t>(v);
    };
    std::vector<std::vector<std::int32_t>> records;
    std::size_t at = 0;
    while (at + 8 <= b.size()) {
        const std::int32_t len = word(at);
        if (len < 0 || len % 4 != 0 || at + 8 + static_cast<std::size_t>(len) > b.size() ||
            word(at + 4 + len) != len) {
            ADD_FAILURE() << p << ": damaged record frame at byte " << at;
            break;
        }
        std::vector<std::int32_t> r;
        for (std::int32_t k = 0; k < len; k += 4) r.push_back(word(at + 4 + k));
        records.push_back(r);
        at += 8 + len;
    }
    return records;
}

// Lines of a GBK text shown in UTF-8 for a failure message.
std::string shown(const std::vector<std::string>& gbk_lines, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < gbk_lines.size(); ++i) {
        s += varl::try_gbk_to_utf8(gbk_lines[i]).value_or(gbk_lines[i]) + "\n";
    }
    return s;
}

// What a complete run of one data file must hand back.
struct Expected {
    int nstage = 0;              // NSTAGE of chapter 1 (the stage count handed back in path.pth)
    int check_flag = 0;          // section-check flag: 0 when |IFCHK| of chapter 12 is 0 or 10, else 1
    int nelem = 0;               // NELEM of chapter 1
    std::vector<int> drawn;      // elements listed for the diagrams ("ELEMENT NUMBER DRAW"); empty: all
    bool tendon_report = false;  // the data file ends with "OUTPUT TENDON COOR"
};

struct Case {
    const char* name;  // shown in the test name
    const char* data;  // the data file under the installed example folder
    int nstage;
    int check_flag;
    int nelem;
    int drawn;  // number of elements listed for the diagrams (1..drawn), 0: all
    bool tendon_report;
};

// Shown by the test runner in place of the case's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.data;
}

const Case kTemplates[] = {
    {"SimplySupported", "template.001", 3, 1, 22, 0, true},
    {"ContinuousBeam", "template.002", 5, 1, 30, 0, false},
    {"RigidFrame", "template.003", 14, 1, 59, 49, false},
    {"CurvedBox", "template.004", 3, 1, 46, 0, false},
};

// ---------------------------------------------------------------------------------------------
// A small reader of the data-file grammar, enough to find the run values of an example: content
// lines without comments (';' or the full-width '；') and remarks ('...'), blank lines dropped.

std::vector<std::string> tokens_of(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : line + " ") {
        if (ch == ' ' || ch == '\t' || ch == ',') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    return out;
}

// The data lines of a data file; chapter12_mark is the index of the first data line after the
// first comment that carries the chapter-12 title (none when no comment does).
std::vector<std::string> data_lines(const std::string& utf8, std::optional<std::size_t>& chapter12_mark) {
    std::vector<std::string> lines;
    chapter12_mark.reset();
    for (const std::string& raw : split_lines(utf8)) {
        std::string line = trim_right(raw);
        const std::size_t semi = line.find(';');
        const std::size_t wide = line.find("；");
        std::size_t cut = std::min(semi, wide);
        if (!chapter12_mark && cut != std::string::npos &&
            line.substr(cut).find("第十二章") != std::string::npos) {
            chapter12_mark = lines.size();
        }
        if (cut != std::string::npos) line.erase(cut);
        std::string kept;
        bool in_remark = false;
        for (char ch : line) {
            if (ch == '\'') {
                in_remark = !in_remark;
            } else if (!in_remark) {
                kept += ch;
            }
        }
        if (tokens_of(kept).empty()) continue;
        lines.push_back(kept);
    }
    return lines;
}

// Free-format integers from data line `at` on, `n` of them, over as many lines as needed
// (a repeat factor r*v counts as r values); `at` moves to the line after the last one used.
std::optional<std::vector<long>> read_integers(const std::vector<std::string>& lines, std::size_t& at,
                                               std::size_t n) {
    std::vector<long> out;
    while (out.size() < n && at < lines.size()) {
        for (const std::string& t : tokens_of(lines[at])) {
            const std::size_t star = t.find('*');
            try {
                if (star == std::string::npos) {
                    out.push_back(std::stol(t));
                } else {
                    for (long r = std::stol(t.substr(0, star)); r > 0; --r) {
                        out.push_back(std::stol(t.substr(star + 1)));
                    }
                }
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
        ++at;
    }
    if (out.size() < n) return std::nullopt;
    out.resize(n);
    return out;
}

// The run values of an example, read from its data file; a message when they cannot be found.
std::optional<Expected> expected_of(const fs::path& data, std::string& why) {
    const std::optional<std::string> utf8 = varl::try_gbk_to_utf8(read_file(data));
    if (!utf8) {
        why = "the data file is not GBK text";
        return std::nullopt;
    }
    std::optional<std::size_t> ch12;
    const std::vector<std::string> lines = data_lines(*utf8, ch12);
    Expected e;
    std::size_t at = 0;
    // Chapter 1: "NEW VERSION", N on a line of its own, then the 14 counts (read order NELEM NPOIN
    // NSUPP NSUPT NSECT NMATE NPDEK NPCHK NGROUP NPMSU NSTAGE NPDIS NDIATP NDIAPH); or the 14 counts.
    if (!lines.empty() && lines[0].rfind("NEW VERSION", 0) == 0) {
        at = 1;
        if (!read_integers(lines, at, 1)) {
            why = "chapter 1 has no value count N";
            return std::nullopt;
        }
    }
    const auto counts = read_integers(lines, at, 14);
    if (!counts) {
        why = "chapter 1 does not hold the 14 control counts";
        return std::nullopt;
    }
    e.nelem = static_cast<int>((*counts)[0]);
    e.nstage = static_cast<int>((*counts)[10]);
    // Chapter 12: IFCHK is its first value.
    if (!ch12 || *ch12 >= lines.size()) {
        why = "no comment line with the chapter-12 title (第十二章) before the chapter's data";
        return std::nullopt;
    }
    at = *ch12;
    const auto ifchk = read_integers(lines, at, 1);
    if (!ifchk) {
        why = "chapter 12 does not begin with IFCHK";
        return std::nullopt;
    }
    const long ifchk_abs = std::labs((*ifchk)[0]);
    e.check_flag = (ifchk_abs == 0 || ifchk_abs == 10) ? 0 : 1;
    // Trailing sections.
    for (std::size_t k = *ch12; k < lines.size(); ++k) {
        if (lines[k].rfind("OUTPUT TENDON COOR", 0) == 0) e.tendon_report = true;
        if (lines[k].rfind("ELEMENT NUMBER DRAW", 0) == 0) {
            std::size_t from = k + 1;
            const auto n = read_integers(lines, from, 1);
            const auto list = n ? read_integers(lines, from, static_cast<std::size_t>(std::max(0L, (*n)[0])))
                                : std::nullopt;
            if (!list) {
                why = "the ELEMENT NUMBER DRAW section is incomplete";
                return std::nullopt;
            }
            e.drawn.assign(list->begin(), list->end());
        }
    }
    return e;
}

// ---------------------------------------------------------------------------------------------

// A fresh project folder (DATA, TEMP, RESULT, GRAPH) under /tmp, removed unless a check failed.
class Project {
  public:
    Project() {
        for (const char* sub : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directory(dir_.dir() / sub);
    }
    ~Project() {
        if (::testing::Test::HasFailure()) {
            dir_.keep();
            std::cerr << "project kept for inspection: " << dir_.dir() << "\n";
        }
    }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
    const fs::path& dir() const { return dir_.dir(); }

  private:
    varl::testing::TempDir dir_{"varl-template"};
};

// Copies the data file into a fresh project, runs varl-in and checks the complete run.
void check_complete_run(const fs::path& source, const Expected& want) {
    const fs::path bin = env_or("VARL_BIN", "");
    ASSERT_FALSE(bin.empty()) << "VARL_BIN is not set";
    ASSERT_TRUE(fs::is_regular_file(source)) << "missing data file " << source;
    const std::string name = source.string();

    Project project;
    const fs::path data = project.dir() / "DATA" / source.filename();
    fs::copy_file(source, data);
    // The done signal goes to receiver 77 in a socket folder of this project's own, so that the
    // receivers of tests running side by side never meet.
    const fs::path runtime = project.dir() / "run";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    constexpr long kReceiver = 77;
    varl::DoneListener listener(kReceiver);
    {
        std::ofstream pth(project.dir() / "path.pth", std::ios::binary);
        pth << bin.string() << "\n" << project.dir().string() << "\n" << data.string() << "\n"
            << kReceiver << "\n0\n0\n0\n0\n";
    }

    std::string output;
    const varl::testing::RunResult run = varl::testing::run_headless(project.dir(), (bin / "varl-in").string());
    const int code = run.exit_code;
    output = run.out + run.err;
    std::vector<varl::DoneMessage> signals = listener.receive(std::chrono::seconds(5), 1);
    for (const varl::DoneMessage& m : listener.receive(std::chrono::milliseconds(200), 1)) signals.push_back(m);
    const std::vector<std::string> report = split_lines(read_file(project.dir() / "RESULT" / "input.chk"));
    const std::string report_tail = shown(report, report.size() > 25 ? report.size() - 25 : 0);
    ASSERT_EQ(code, 0) << name << ": varl-in ended with exit code " << code << "\n--- varl-in output ---\n"
                       << output << "--- end of input.chk ---\n"
                       << report_tail;

    // A complete run posts exactly one done signal.
    ASSERT_EQ(signals.size(), 1u) << name << ": done signals received";
    EXPECT_EQ(signals[0], (varl::DoneMessage{2024, 0, 0})) << name;

    // The report ends with the end-of-file chapter; only the tendon coordinate listing may follow.
    const std::string eof_line = varl::gbk(" 第十三章 文件结束符");
    std::size_t end_at = report.size();
    for (std::size_t i = 0; i + 1 < report.size(); ++i) {
        if (report[i] == eof_line && report[i + 1] == "END") end_at = i;
    }
    ASSERT_LT(end_at, report.size()) << name << ": the report has no end-of-file chapter\n" << report_tail;
    if (want.tendon_report) {
        ASSERT_GT(report.size(), end_at + 2) << name << ": the tendon coordinate listing is missing";
        EXPECT_EQ(report[end_at + 2], "") << "the tendon coordinate listing begins with an empty line";
        bool listed = false;
        for (std::size_t i = end_at + 2; i < report.size(); ++i) {
            listed = listed || report[i].find(varl::gbk("钢筋几何类型号")) != std::string::npos;
        }
        EXPECT_TRUE(listed) << name << ": the tendon coordinate listing names no tendon type";
    } else {
        EXPECT_EQ(end_at + 2, report.size()) << name << ": lines follow the end of the report";
    }

    // A data file the engineer starts from must not meet a single error or warning.
    const std::string error = varl::gbk("错误"), warning = varl::gbk("警告");
    for (std::size_t i = 0; i < report.size(); ++i) {
        const bool bad =
            report[i].find(error) != std::string::npos || report[i].find(warning) != std::string::npos;
        EXPECT_FALSE(bad) << name << ", input.chk line " << i + 1 << ": " << shown(report, i).substr(0, 200);
    }
    EXPECT_EQ(output.find("有警告信息"), std::string::npos) << name << ": the run reported warnings";

    // path.pth handed back: lines 1 to 3 kept, then the receiver and the four run values.
    const std::vector<std::string> pth = split_lines(read_file(project.dir() / "path.pth"));
    ASSERT_EQ(pth.size(), 8u) << "path.pth after the run:\n" << read_file(project.dir() / "path.pth");
    EXPECT_EQ(trim_right(pth[0]), bin.string());
    EXPECT_EQ(trim_right(pth[1]), project.dir().string());
    EXPECT_EQ(trim_right(pth[2]), data.string());
    const int expected[4] = {want.nstage, 0, want.check_flag, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(std::atoi(pth[4 + k].c_str()), expected[k])
            << name << ": path.pth line " << 5 + k << ": \"" << pth[4 + k] << "\"";
    }

    // The element list of the diagrams: the "ELEMENT NUMBER DRAW" list, else every element.
    std::vector<std::int32_t> listed(want.drawn.begin(), want.drawn.end());
    if (listed.empty()) {
        for (int k = 1; k <= want.nelem; ++k) listed.push_back(k);
    }
    const auto draw = int_records(project.dir() / "TEMP" / "sta_elem_draw.nub");
    ASSERT_EQ(draw.size(), 2u) << name;
    EXPECT_EQ(draw[0], std::vector<std::int32_t>{static_cast<std::int32_t>(listed.size())}) << name;
    EXPECT_EQ(draw[1], listed) << name;
}

class TemplateRun : public ::testing::TestWithParam<Case> {};

TEST_P(TemplateRun, PassesTheInputCheckCleanly) {
    const Case& c = GetParam();
    Expected want;
    want.nstage = c.nstage;
    want.check_flag = c.check_flag;
    want.nelem = c.nelem;
    for (int k = 1; k <= c.drawn; ++k) want.drawn.push_back(k);
    want.tendon_report = c.tendon_report;
    check_complete_run(fs::path(env_or("VARL_BIN", "")).parent_path() / "example" / c.data, want);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, TemplateRun, ::testing::ValuesIn(kTemplates),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// Every examples/*/DATA/*.dat present when the test runs.
TEST(ExampleProjects, EachRunsThroughTheInputCheckCleanly) {
    const fs::path examples = fs::path(env_or("VARL_SOURCE", "")) / "examples";
    ASSERT_TRUE(fs::is_directory(examples)) << "no examples folder at " << examples;
    std::vector<fs::path> files;
    for (const auto& project : fs::directory_iterator(examples)) {
        const fs::path data_dir = project.path() / "DATA";
        if (!fs::is_directory(data_dir)) continue;
        for (const auto& f : fs::directory_iterator(data_dir)) {
            if (f.is_regular_file() && f.path().extension() == ".dat") files.push_back(f.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no examples/*/DATA/*.dat under " << examples;
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        std::string why;
        const std::optional<Expected> want = expected_of(f, why);
        if (!want) {
            ADD_FAILURE() << f << ": " << why;
            continue;
        }
        check_complete_run(f, *want);
    }
}

// The reader of the run values on two small data files, so that the examples are judged by what
// their data say.
TEST(ExampleProjects, RunValuesAreReadFromTheDataFile) {
    const varl::testing::TempDir temp("varl-expect");
    const fs::path& dir = temp.dir();
    auto write = [&](const char* name, const std::string& utf8) {
        std::ofstream(dir / name, std::ios::binary) << varl::gbk(utf8);
        return dir / name;
    };
    std::string why;
    // New format, counts over two lines with a repeat factor, a remark, an estimate-mode chapter 12
    // and an element list for the diagrams.
    const auto a = expected_of(write("a.dat",
                                     "NEW VERSION\n; 第一章\n16  'N'\n 12 13 2 2 1 1 13 2*0\n"
                                     " 0 7 ; NPMSU NSTAGE\n 0 0 0\n 0 2\n"
                                     "; 第十二章  截面验算信息\n -10\n"
                                     "ELEMENT NUMBER DRAW\n 3\n 2 4\n 6\n"),
                               why);
    ASSERT_TRUE(a.has_value()) << why;
    EXPECT_EQ(a->nelem, 12);
    EXPECT_EQ(a->nstage, 7);
    EXPECT_EQ(a->check_flag, 0);
    EXPECT_EQ(a->drawn, (std::vector<int>{2, 4, 6}));
    EXPECT_FALSE(a->tendon_report);
    // Old format (no count N); IFCHK -1, which asks for no checks but still gives the flag 1; a
    // tendon listing; and a file without the chapter-12 title comment, which the example test
    // refuses rather than guesses.
    const auto b = expected_of(write("b.dat",
                                     " 5 6 2 2 1 1 6 0 0 0 3 0 0 0\n；第十二章\n -1\n 0.2 1 1 1 1\n"
                                     "OUTPUT TENDON COOR\n"),
                               why);
    ASSERT_TRUE(b.has_value()) << why;
    EXPECT_EQ(b->nelem, 5);
    EXPECT_EQ(b->nstage, 3);
    EXPECT_EQ(b->check_flag, 1);
    EXPECT_TRUE(b->drawn.empty());
    EXPECT_TRUE(b->tendon_report);
    EXPECT_FALSE(expected_of(write("c.dat", " 5 6 2 2 1 1 6 0 0 0 3 0 0 0\n 1\n"), why).has_value());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
