// The installed data-file templates (build/example/template.001..004) and the example project's
// data file, each run through varl-in in a fresh project folder. A template is what an engineer
// starts a new bridge from, so each must pass the whole input check cleanly: exit code 0, a
// complete check report without a single error or warning line, the run values handed back in
// path.pth, and the element list for the diagrams.
//
// The expected stage counts, element counts and check flags are those of the bridges as they are
// described in the data files (stage table of chapter 9, chapter 1, chapter 12 and the trailing
// sections), not values taken from a run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/gbk.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(s);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string trim_right(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : fallback;
}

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

struct Case {
    const char* name;    // shown in the test name
    const char* data;    // the data file: under the installed example folder or the source tree
    bool installed;      // true: build/example/<data>; false: <source>/<data>
    int nstage;          // NSTAGE of chapter 1 (the stage count handed back in path.pth)
    int check_flag;      // 1 when chapter 12 asks for section checks (IFCHK 1 or 11)
    int nelem;           // NELEM of chapter 1
    int drawn;           // elements listed for the diagrams ("ELEMENT NUMBER DRAW"), 0: all
    bool tendon_report;  // the data file ends with "OUTPUT TENDON COOR"
};

// Shown by the test runner in place of the case's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.data;
}

const Case kCases[] = {
    {"SimplySupported", "template.001", true, 3, 1, 22, 0, true},
    {"ContinuousBeam", "template.002", true, 5, 1, 30, 0, false},
    {"RigidFrame", "template.003", true, 14, 1, 57, 49, false},
    {"CurvedBox", "template.004", true, 3, 1, 46, 0, false},
    {"ExampleProject", "examples/continuous-beam/DATA/continuous-beam.dat", false, 5, 1, 30, 0, false},
};

class TemplateRun : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/varl-template-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        project_ = pattern;
        for (const char* sub : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directory(project_ / sub);
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::error_code ec;
            fs::remove_all(project_, ec);
        } else {
            std::cerr << "project kept for inspection: " << project_ << "\n";
        }
    }

    // Runs varl-in headless in the project folder; returns the exit code, -1 when it could not run.
    int run_varl_in(const fs::path& program, std::string& output) {
        const fs::path out_file = project_ / "varl-in.out";
        const pid_t pid = fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            if (chdir(project_.c_str()) != 0) _exit(126);
            FILE* out = std::freopen(out_file.c_str(), "w", stdout);
            if (out == nullptr || dup2(fileno(out), 2) < 0) _exit(126);
            setenv("VARL_HEADLESS", "1", 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        output = read_file(out_file);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path project_;
};

TEST_P(TemplateRun, PassesTheInputCheckCleanly) {
    const Case& c = GetParam();
    const fs::path bin = env_or("VARL_BIN", "");
    ASSERT_FALSE(bin.empty()) << "VARL_BIN is not set";
    const fs::path source =
        c.installed ? bin.parent_path() / "example" / c.data : fs::path(env_or("VARL_SOURCE", "")) / c.data;
    ASSERT_TRUE(fs::is_regular_file(source)) << "missing data file " << source;

    const fs::path data = project_ / "DATA" / source.filename();
    fs::copy_file(source, data);
    {
        std::ofstream pth(project_ / "path.pth", std::ios::binary);
        pth << bin.string() << "\n" << project_.string() << "\n" << data.string() << "\n0\n0\n0\n0\n0\n";
    }

    std::string output;
    const int code = run_varl_in(bin / "varl-in", output);
    const std::vector<std::string> report = split_lines(read_file(project_ / "RESULT" / "input.chk"));
    const std::string report_tail = shown(report, report.size() > 25 ? report.size() - 25 : 0);
    if (output.find("not yet available") != std::string::npos) {
        FAIL() << c.data << ": varl-in stops at a chapter whose reader is not yet available in this "
               << "build, so the template cannot be checked to its end.\n--- varl-in output ---\n"
               << output;
    }
    ASSERT_EQ(code, 0) << c.data << ": varl-in ended with exit code " << code << "\n--- varl-in output ---\n"
                       << output << "--- end of input.chk ---\n"
                       << report_tail;

    // The report ends with the end-of-file chapter; only the tendon coordinate listing may follow.
    const std::string eof_line = varl::gbk(" 第十三章 文件结束符");
    std::size_t end_at = report.size();
    for (std::size_t i = 0; i + 1 < report.size(); ++i) {
        if (report[i] == eof_line && report[i + 1] == "END") end_at = i;
    }
    ASSERT_LT(end_at, report.size()) << c.data << ": the report has no end-of-file chapter\n" << report_tail;
    if (c.tendon_report) {
        ASSERT_GT(report.size(), end_at + 2) << c.data << ": the tendon coordinate listing is missing";
        EXPECT_EQ(report[end_at + 2], "") << "the tendon coordinate listing begins with an empty line";
        bool listed = false;
        for (std::size_t i = end_at + 2; i < report.size(); ++i) {
            listed = listed || report[i].find(varl::gbk("钢筋几何类型号")) != std::string::npos;
        }
        EXPECT_TRUE(listed) << c.data << ": the tendon coordinate listing names no tendon type";
    } else {
        EXPECT_EQ(end_at + 2, report.size()) << c.data << ": lines follow the end of the report";
    }

    // A template the engineer starts from must not meet a single error or warning.
    const std::string error = varl::gbk("错误"), warning = varl::gbk("警告");
    for (std::size_t i = 0; i < report.size(); ++i) {
        const bool bad =
            report[i].find(error) != std::string::npos || report[i].find(warning) != std::string::npos;
        EXPECT_FALSE(bad) << c.data << ", input.chk line " << i + 1 << ": "
                          << shown(report, i).substr(0, 200);
    }
    EXPECT_EQ(output.find("有警告信息"), std::string::npos) << c.data << ": the run reported warnings";

    // path.pth handed back: lines 1 to 3 kept, then the receiver and the four run values.
    const std::vector<std::string> pth = split_lines(read_file(project_ / "path.pth"));
    ASSERT_EQ(pth.size(), 8u) << "path.pth after the run:\n" << read_file(project_ / "path.pth");
    EXPECT_EQ(trim_right(pth[0]), bin.string());
    EXPECT_EQ(trim_right(pth[1]), project_.string());
    EXPECT_EQ(trim_right(pth[2]), data.string());
    const int expected[4] = {c.nstage, 0, c.check_flag, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(std::atoi(pth[4 + k].c_str()), expected[k])
            << "path.pth line " << 5 + k << ": \"" << pth[4 + k] << "\"";
    }

    // The element list of the diagrams: the "ELEMENT NUMBER DRAW" list, else every element.
    const auto draw = int_records(project_ / "TEMP" / "sta_elem_draw.nub");
    const int n = c.drawn > 0 ? c.drawn : c.nelem;
    ASSERT_EQ(draw.size(), 2u);
    ASSERT_EQ(draw[0], std::vector<std::int32_t>{n});
    ASSERT_EQ(draw[1].size(), static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) EXPECT_EQ(draw[1][k], k + 1);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, TemplateRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
