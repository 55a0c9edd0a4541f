// Test helpers of the reading routines: a temporary folder and a run whose clean copy holds given
// lines, with its report and ModelFile in that folder; and the in-process run of a chapter reader
// that the chapters' fixtures build on.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/input/input_run.h"
#include "analysis/input/run_state.h"
#include "analysis/input/tests/input_test_support.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::input {

class TempFolder {
  public:
    TempFolder() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::string tmpl = (base / "varl-reading-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (std::filesystem::path(dir_) / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out << bytes;
        return path(name);
    }

  private:
    std::string dir_;
};

inline std::string read_bytes(const std::string& path) {
    return varl::test::read_file(path);
}

// A run whose clean copy holds `clean_text`; report and ModelFile are new files in the folder.
struct RunFixture {
    RunFixture(const TempFolder& dir, const std::string& clean_text) : dir_(dir) {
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
        std::vector<std::string> lines;
        std::istringstream in(read_bytes(dir_.path("report.chk")));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The ModelFile's bytes so far.
    std::string model_bytes() {
        run.model_file.close();
        return read_bytes(dir_.path("model.bin"));
    }

    InputRun run;

  private:
    const TempFolder& dir_;
};

// A chapter reader run in-process on its own run state (`state`): the clean copy
// holds `clean_text`, the report and ModelFile are new files in a temporary folder, and so is each
// record file the chapter's fixture adds. At the end every file is closed and taken off RunFiles.
class InProcessRun {
  public:
    explicit InProcessRun(const std::string& clean_text) {
        state.clean.open(dir_.write("clean.tmp", clean_text), OpenMode::Existing);
        state.report.open(dir_.path("report.chk"), OpenMode::CreateNew);
        state.model_file.open(dir_.path("model.bin"), OpenMode::CreateNew);
        state.warning_flag = 0;
        state.table_first_row = 1;
        state.data_line_of_clean_line.clear();
    }
    ~InProcessRun() {
        state.clean.close();
        state.report.close();
        state.model_file.close();
        for (const Added& a : added_) a.file->close();
        for (const char* name : {"clean.tmp", "report.chk", "model.bin"}) RunFiles::finished(dir_.path(name));
        for (const Added& a : added_) RunFiles::finished(dir_.path(a.name));
    }
    InProcessRun(const InProcessRun&) = delete;
    InProcessRun& operator=(const InProcessRun&) = delete;

    // Runs a reader; true when it ended without a stop (the stop is kept in `stop`).
    bool read(const std::function<void(RunState&)>& reader) {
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
        return varl::test::split_lines(gbk_to_utf8(read_bytes(dir_.path("report.chk"))));
    }
    // ModelFile as 4-byte words (closes it).
    std::vector<std::uint32_t> words() {
        state.model_file.close();
        return varl::test::file_words(dir_.path("model.bin"));
    }
    // The records of a record file the fixture added, by its name (closes it).
    std::vector<std::vector<std::uint32_t>> records(const std::string& name) {
        for (const Added& a : added_) {
            if (a.name == name) a.file->close();
        }
        return varl::test::file_records(dir_.path(name));
    }

    RunStop stop;
    RunState state;  // the run the chapter readers are called on

  protected:
    // Opens `file` as a new record file `name` in the folder.
    void add_record_file(const std::string& name, RecordFile& file) {
        file.open(dir_.path(name), OpenMode::CreateNew);
        added_.push_back({name, &file});
    }

  private:
    struct Added {
        std::string name;
        RecordFile* file;
    };
    TempFolder dir_;
    std::vector<Added> added_;
};

}  // namespace varl::input
