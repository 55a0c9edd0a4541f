// Runs of varl-in and then varl-dd in a temporary project, and what the tests read back: the stage
// reports as UTF-8 lines and ModelFile as words that a test may change before varl-dd reads them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <cstring>

#include <gtest/gtest.h>

#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::test {

using namespace varl::testing;

// varl-dd answered `influence` (yes/no) through an answer file.
inline RunResult run_static(const TempProject& p, const std::string& influence = "no") {
    return p.run_answered(bin_program("varl-dd"), "influence = " + influence + "\n");
}

// The data text (GBK bytes) put into the project and checked by varl-in; false when varl-in fails.
inline bool run_input_check(const TempProject& p, const std::string& gbk_data) {
    write_file(p.data_file(), gbk_data);
    return p.run(bin_program("varl-in")).exit_code == 0;
}

// Each data file of `files` (GBK, as shipped) checked by varl-in and analysed by varl-dd in a project
// of its own, then check(file, project, varl-dd's run) under a trace naming the file. A file either
// program stops on fails the test, and the files after it are not run.
template <class Check>
void analyse_each(const std::vector<fs::path>& files, Check&& check) {
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        TempProject p;
        ASSERT_TRUE(run_input_check(p, read_file(file)));
        const RunResult run = run_static(p);
        ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
        check(file, p, run);
    }
}

// The dead-load SectionForceRecords (Mx N Qy Qx My Mz Md) of every check point in StageForceFile's
// first stage, decoded from the file's layout by the stage files' oracle (scipy), one row a point.
inline std::vector<std::vector<double>> stage_force_dead_records(const std::string& file) {
    std::istringstream out(python_output("analysis/files/tests/stage_files_oracle.py", "dead " + shell_quoted(file)));
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("dead ", 0) != 0) continue;
        std::istringstream s(line.substr(line.find(" = ") + 3));
        std::vector<double> v;
        for (double x; s >> x;) v.push_back(x);
        rows.push_back(v);
    }
    return rows;
}

inline std::vector<std::string> stage_report(const TempProject& p, int stage) {
    char name[16];
    std::snprintf(name, sizeof name, "dead%03d.out", stage);
    return split_lines(gbk_to_utf8(read_file(p.dir() / "RESULT" / name)));
}

// The line `k` lines after the first line equal to `heading` ("" when there is none).
inline std::string line_after(const std::vector<std::string>& lines, const std::string& heading, std::size_t k) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == heading) return i + k < lines.size() ? lines[i + k] : "";
    }
    return "";
}

inline void write_words(const fs::path& p, const std::vector<std::uint32_t>& w) {
    write_file(p, std::string(reinterpret_cast<const char*>(w.data()), w.size() * 4));
}

inline std::uint32_t real_word(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// A complete run of varl-dd: every stage analysed and ModelFile read to its last word.
inline bool read_to_the_end(const RunResult& r) {
    return r.exit_code == 0;
}

}  // namespace varl::test
