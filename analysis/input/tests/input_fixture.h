// The fixture of the tests of varl-in: the in-process run of chapter readers on a RunState whose
// files lie in a temporary project of the test-support library.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/input/input_run.h"
#include "analysis/input/run_state.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/runtime/window.h"
#include "analysis/shell/shell.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::test {

namespace fs = std::filesystem;

using namespace varl::testing;

// ---- reading in-process ------------------------------------------------------------------------

// The last text the module window showed (UTF-8).
inline std::string last_screen_text() {
    auto texts = ModuleWindow::instance().texts_utf8();
    return texts.empty() ? std::string() : texts.back();
}

// A run whose clean copy holds `clean_text`; report and ModelFile are new files in the project.
struct RunFixture {
    RunFixture(const TempProject& dir, const std::string& clean_text) : dir_(dir) {
        run.clean.open(dir.write("clean.tmp", clean_text), OpenMode::Existing);
        run.report.open(dir.path("report.chk"), OpenMode::CreateNew);
        run.model_file.open(dir.path("model.bin"), OpenMode::CreateNew);
    }
    ~RunFixture() {
        for (const char* name : {"clean.tmp", "report.chk", "model.bin"}) RunFiles::finished(dir_.path(name));
    }
    // The report's lines so far (GBK).
    std::vector<std::string> report_lines() {
        run.report.flush();
        return split_lines(read_file(dir_.path("report.chk")));
    }
    // The ModelFile's bytes so far.
    std::string model_bytes() {
        run.model_file.close();
        return read_file(dir_.path("model.bin"));
    }

    input::InputRun run;

  private:
    const TempProject& dir_;
};

// Chapter readers run in-process on their own run state (`state`): the clean copy holds
// `clean_text`, the report and ModelFile are new files in a temporary project, and so is each
// record file the chapter's fixture adds. At the end every file is closed and taken off RunFiles.
class InProcessRun {
  public:
    explicit InProcessRun(const std::string& clean_text) {
        state.clean.open(project.write("clean.tmp", clean_text), OpenMode::Existing);
        state.report.open(project.path("report.chk"), OpenMode::CreateNew);
        state.model_file.open(project.path("model.bin"), OpenMode::CreateNew);
        state.warning_flag = 0;
        state.table_first_row = 1;
        state.data_line_of_clean_line.clear();
    }
    ~InProcessRun() {
        state.clean.close();
        state.report.close();
        state.model_file.close();
        for (const Added& a : added_) a.file->close();
        for (const char* name : {"clean.tmp", "report.chk", "model.bin"})
            RunFiles::finished(project.path(name));
        for (const Added& a : added_) RunFiles::finished(project.path(a.name));
    }
    InProcessRun(const InProcessRun&) = delete;
    InProcessRun& operator=(const InProcessRun&) = delete;

    // Runs a reader; true when it ended without a stop (the stop is kept in `stop`).
    bool read(const std::function<void(input::RunState&)>& reader) {
        try {
            reader(state);
            return true;
        } catch (const RunStop& s) {
            stop = s;
            return false;
        }
    }

    // The report's lines (UTF-8).
    std::vector<std::string> report_lines() {
        state.report.flush();
        return split_lines(gbk_to_utf8(read_file(project.path("report.chk"))));
    }
    // ModelFile as 4-byte words (closes it).
    std::vector<std::uint32_t> words() {
        state.model_file.close();
        return file_words(project.path("model.bin"));
    }
    // The records of a record file the fixture added, by its name (closes it).
    std::vector<std::vector<std::uint32_t>> records(const std::string& name) {
        for (const Added& a : added_) {
            if (a.name == name) a.file->close();
        }
        return file_records(project.path(name));
    }

    TempProject project;  // declared first: the files below lie in it
    RunStop stop;
    input::RunState state;  // the run the chapter readers are called on

  protected:
    // Opens `file` as a new record file `name` in the project folder.
    void add_record_file(const std::string& name, RecordFile& file) {
        file.open(project.path(name), OpenMode::CreateNew);
        added_.push_back({name, &file});
    }

  private:
    struct Added {
        std::string name;
        RecordFile* file;
    };
    std::vector<Added> added_;
};

// The data-file lines a message of varl-in names ("数据文件第<n>行").
inline std::vector<long> named_data_lines(const std::string& message) {
    std::vector<long> out;
    // "数据文件第a行", "数据文件第a行和第b行", "数据文件第a行、第b行、第c至d行", "数据文件第a至b行":
    // every line of a list and of a span.
    // (UTF-8 bytes: a multi-byte character is grouped before it is made optional.)
    const std::regex list("数据文件((?:第[0-9]+(?:至(?:第)?[0-9]+)?行(?:、|和)?)+)");
    const std::regex item("第([0-9]+)(?:至(?:第)?([0-9]+))?行");
    for (auto it = std::sregex_iterator(message.begin(), message.end(), list); it != std::sregex_iterator(); ++it) {
        const std::string names = (*it)[1];
        for (auto jt = std::sregex_iterator(names.begin(), names.end(), item); jt != std::sregex_iterator(); ++jt) {
            const long a = std::stol((*jt)[1]);
            const long b = (*jt)[2].matched ? std::stol((*jt)[2]) : a;
            for (long n = a; n <= b; ++n) out.push_back(n);
        }
    }
    return out;
}

}  // namespace varl::test

namespace varl::input {
// The reading tests live in varl::input.
using varl::test::InProcessRun;
using varl::test::RunFixture;
using varl::test::TempProject;
}  // namespace varl::input
