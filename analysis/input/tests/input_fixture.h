// The fixture of the tests of varl-in: a temporary project folder (DATA, TEMP, RESULT and GRAPH
// and a path.pth that names it), a way to run a built program in it headless, and the in-process
// run of chapter readers on a RunState whose files lie in such a folder. With them the helpers of
// files read and written whole, their lines, their 4-byte words, the records of sequential record
// files (decoded here by hand from the bytes) and the output of the source tree's Python decoders.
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
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/input/input_run.h"
#include "analysis/input/run_state.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::test {

namespace fs = std::filesystem;

// ---- files, lines, words and records -----------------------------------------------------------

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
}

// Lines of a text without their '\n'.
inline std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(s);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

inline bool has_line(const std::vector<std::string>& lines, const std::string& want) {
    for (const std::string& l : lines) {
        if (l == want) return true;
    }
    return false;
}

inline std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : fallback;
}

// A file as 4-byte words (a last word cut short is left out).
inline std::vector<std::uint32_t> file_words(const fs::path& p) {
    const std::string b = read_file(p);
    std::vector<std::uint32_t> w(b.size() / 4);
    if (!w.empty()) std::memcpy(w.data(), b.data(), w.size() * 4);
    return w;
}

// The records of a sequential record file (a 4-byte byte count before and after each) as 4-byte
// words; a damaged frame throws.
inline std::vector<std::vector<std::uint32_t>> file_records(const fs::path& p) {
    const std::string b = read_file(p);
    std::vector<std::vector<std::uint32_t>> recs;
    std::size_t at = 0;
    while (at < b.size()) {
        std::uint32_t len = 0, tail = 0;
        if (b.size() - at < 8) throw std::runtime_error("damaged record frame in " + p.string());
        std::memcpy(&len, b.data() + at, 4);
        if (len > b.size() - at - 8) throw std::runtime_error("damaged record frame in " + p.string());
        std::memcpy(&tail, b.data() + at + 4 + len, 4);
        if (tail != len) throw std::runtime_error("damaged record frame in " + p.string());
        std::vector<std::uint32_t> r(len / 4);
        if (!r.empty()) std::memcpy(r.data(), b.data() + at + 4, r.size() * 4);
        recs.push_back(r);
        at += 8 + len;
    }
    return recs;
}

// The records of a sequential record file as signed integers; a damaged frame gives a last record
// {-999999}, seen as a failure by the caller.
inline std::vector<std::vector<std::int32_t>> read_int_records(const fs::path& p) {
    std::vector<std::vector<std::int32_t>> records;
    try {
        for (const std::vector<std::uint32_t>& r : file_records(p)) records.emplace_back(r.begin(), r.end());
    } catch (const std::runtime_error&) {
        records.push_back({-999999});
    }
    return records;
}

inline std::int32_t as_int(std::uint32_t w) {
    return static_cast<std::int32_t>(w);
}
inline float as_real(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// ---- the decoders of the source tree -----------------------------------------------------------

// The standard output of a shell command (empty when it cannot be started).
inline std::string command_output(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The standard output of a Python script of the source tree (VARL_SOURCE, else the current folder)
// run on `file` with `args`.
inline std::string python_output(const std::string& script, const fs::path& file, const std::string& args) {
    return command_output(env_or("VARL_PYTHON", "/usr/bin/python3") + " '" + env_or("VARL_SOURCE", ".") +
                          "/" + script + "' '" + file.string() + "' " + args);
}

// The whole number a decoder prints on a line "<name> = <n>" (-1 when it prints none).
inline long printed_number(const std::string& out, const std::string& name) {
    for (const std::string& line : split_lines(out)) {
        if (line.rfind(name + " = ", 0) == 0) return std::stol(line.substr(name.size() + 3));
    }
    return -1;
}

// The 1-based ModelFile word at which chapter 6's segment begins: the header and the segments of
// chapters 2 to 5 as the independent decoder tools/modeldump counts them.
inline long chapter6_word(const fs::path& model) {
    const std::string out = python_output("tools/modeldump/modeldump.py", model, "--segments");
    return printed_number(out, "header words") + printed_number(out, "segments 2-4 words") +
           printed_number(out, "segment 5 words") + 1;
}

// ---- the temporary project ---------------------------------------------------------------------

struct RunResult {
    int exit_code = -1;
    std::string out;  // standard output (the window's texts, UTF-8)
    std::string err;
};

// A temporary project folder: DATA, TEMP, RESULT and GRAPH, a path.pth that names it with the data
// file DATA/bridge.dat and the receiver number given, and a private folder for the done sockets.
// Everything goes when it does.
class TempProject {
  public:
    explicit TempProject(long receiver = 0) : receiver_(receiver) {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "varl-in-test-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        root_ = tmpl;
        dir_ = root_ / "Bridge";
        for (const char* sub : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(dir_ / sub);
        sockets_ = root_ / "run";
        fs::create_directories(sockets_);
        ::chmod(sockets_.c_str(), 0700);
        // The done sockets of this test live in a private folder.
        ::setenv("XDG_RUNTIME_DIR", sockets_.c_str(), 1);
        data_ = dir_ / "DATA" / "bridge.dat";
        write_path_pth(data_.string());
    }
    ~TempProject() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    TempProject(const TempProject&) = delete;
    TempProject& operator=(const TempProject&) = delete;

    const fs::path& dir() const { return dir_; }
    const fs::path& data_file() const { return data_; }
    long receiver() const { return receiver_; }
    // A file of the project folder, and one written there.
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        write_file(dir_ / name, bytes);
        return path(name);
    }
    fs::path temp(const std::string& name) const { return dir_ / "TEMP" / name; }
    fs::path report_path() const { return dir_ / "RESULT" / "input.chk"; }
    std::string report_utf8() const { return gbk_to_utf8(read_file(report_path())); }
    std::vector<std::string> report_lines_utf8() const { return split_lines(report_utf8()); }

    void write_data(const std::string& utf8_text) const { write_file(data_, gbk(utf8_text)); }

    // path.pth as the front end writes it: eight lines, "%d" numbers.
    void write_path_pth(const std::string& data_file, long stages = 7, long flag = 1) const {
        write_file(dir_ / "path.pth", "/opt/varl/bin\n" + dir_.string() + "\n" + data_file + "\n" +
                                          std::to_string(receiver_) + "\n" + std::to_string(stages) +
                                          "\n3\n" + std::to_string(flag) + "\n0\n");
    }
    void write_raw_path_pth(const std::string& text) const { write_file(dir_ / "path.pth", text); }
    std::string path_pth() const { return read_file(dir_ / "path.pth"); }

    // Runs a built program in the project folder headless, without input.
    // Runs the program headless in the project; `shell_prefix` goes before the command (e.g.
    // "ulimit -v 102400; ").
    RunResult run(const std::string& program, const std::string& shell_prefix = "") const {
        const fs::path out = root_ / "stdout.txt", err = root_ / "stderr.txt";
        const std::string cmd = shell_prefix + "cd '" + dir_.string() + "' && VARL_HEADLESS=1 '" + program + "' >'" +
                                out.string() + "' 2>'" + err.string() + "' </dev/null";
        const int status = std::system(cmd.c_str());
        RunResult r;
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read_file(out);
        r.err = read_file(err);
        return r;
    }

  private:
    long receiver_;
    fs::path root_, dir_, sockets_, data_;
};

// A receiver number of this test process (1..99999), different between processes.
inline long test_receiver(int k) {
    return 10000 + (static_cast<long>(::getpid()) * 7 + k) % 80000;
}

// ---- reading in-process ------------------------------------------------------------------------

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

}  // namespace varl::test

namespace varl::input {
// The reading tests live in varl::input.
using varl::test::InProcessRun;
using varl::test::RunFixture;
using varl::test::TempProject;
}  // namespace varl::input
