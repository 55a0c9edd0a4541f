// A temporary project folder for runs of varl-in: DATA, TEMP, RESULT and GRAPH, a path.pth that
// names it, a private folder for the done sockets, and a way to run a program in it headless.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/input/tests/input_test_support.h"
#include "common/gbk.h"

namespace varl::test {

// The records of a sequential record file, framed by 4-byte little-endian byte counts, read here
// by hand from the bytes.
inline std::vector<std::vector<std::int32_t>> read_int_records(const fs::path& p) {
    const std::string b = read_file(p);
    auto word = [&](std::size_t at) {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
    };
    std::vector<std::vector<std::int32_t>> records;
    std::size_t at = 0;
    while (at + 4 <= b.size()) {
        const std::int32_t len = word(at);
        if (len < 0 || at + 8 + len > b.size() || word(at + 4 + len) != len) {
            records.push_back({-999999});  // a damaged frame, seen as a failure by the caller
            break;
        }
        std::vector<std::int32_t> r;
        for (std::int32_t k = 0; k + 4 <= len; k += 4) r.push_back(word(at + 4 + k));
        records.push_back(r);
        at += 8 + len;
    }
    return records;
}

struct RunResult {
    int exit_code = -1;
    std::string out;  // standard output (the window's texts, UTF-8)
    std::string err;
};

class TempProject {
  public:
    explicit TempProject(long receiver) : receiver_(receiver) {
        char tmpl[] = "/tmp/varl-in-test-XXXXXX";
        root_ = mkdtemp(tmpl);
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

    const fs::path& dir() const { return dir_; }
    const fs::path& data_file() const { return data_; }
    long receiver() const { return receiver_; }
    fs::path temp(const char* name) const { return dir_ / "TEMP" / name; }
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

}  // namespace varl::test
