// Test helpers of the reading routines: a temporary folder and a run whose clean copy holds given
// lines, with its report and ModelFile in that folder.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/input/input_run.h"
#include "analysis/runtime/files.h"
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
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A run whose clean copy holds `clean_text`; report and ModelFile are new files in the folder.
struct RunFixture {
    RunFixture(const TempFolder& dir, const std::string& clean_text) : dir_(dir) {
        run.clean.open(dir.write("clean.tmp", clean_text), OpenMode::Existing);
        run.report.open(dir.path("report.chk"), OpenMode::CreateNew);
        run.model.open(dir.path("model.bin"), OpenMode::CreateNew);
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
        run.model.close();
        return read_bytes(dir_.path("model.bin"));
    }

    InputRun run;

  private:
    const TempFolder& dir_;
};

}  // namespace varl::input
