// The files varl-in writes for every data template and example project: each data file is run
// once per test program in a temporary project, and the tests read what it left in TEMP. Also
// the standard output of the source tree's Python decoders run on those files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdlib.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/testing/support.h"

namespace varl::files::test {

namespace fs = std::filesystem;

using varl::testing::env_or;
using varl::testing::python_output;
using varl::testing::read_file;
using varl::testing::shell_quoted;
using varl::testing::TempDir;

// One project that varl-in has run on.
struct WrittenProject {
    std::string name;  // the data file's name
    fs::path dir;
    fs::path temp(const char* file) const { return dir / "TEMP" / file; }
};

// Runs varl-in on every data template and example; the projects go with the object.
class WrittenFiles {
  public:
    WrittenFiles() {
        const fs::path source = env_or("VARL_SOURCE", ".");
        const fs::path bin = env_or("VARL_BIN", "build/bin");
        const fs::path examples = bin.parent_path() / "example";
        std::vector<fs::path> data;
        for (const char* t : {"template.001", "template.002", "template.003", "template.004"}) {
            data.push_back(examples / t);
        }
        for (const auto& project : fs::directory_iterator(source / "examples")) {
            if (!fs::is_directory(project.path() / "DATA")) continue;
            for (const auto& f : fs::directory_iterator(project.path() / "DATA")) {
                if (f.path().extension() == ".dat") data.push_back(f.path());
            }
        }
        for (const fs::path& d : data) {
            WrittenProject p{d.filename().string(), root_.dir() / d.filename()};
            for (const char* sub : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(p.dir / sub);
            fs::copy_file(d, p.dir / "DATA" / "x.dat");
            std::ofstream(p.dir / "path.pth") << bin.string() << "\n"
                                              << p.dir.string() << "\n"
                                              << (p.dir / "DATA" / "x.dat").string() << "\n0\n0\n0\n0\n0\n";
            const varl::testing::RunResult r = varl::testing::run_headless(p.dir, (bin / "varl-in").string());
            if (r.exit_code != 0) throw std::runtime_error("varl-in stopped on " + d.string() + ":\n" + r.err);
            projects_.push_back(p);
        }
    }
    WrittenFiles(const WrittenFiles&) = delete;
    WrittenFiles& operator=(const WrittenFiles&) = delete;

    const std::vector<WrittenProject>& all() const { return projects_; }

  private:
    TempDir root_{"varl-files-test"};
    std::vector<WrittenProject> projects_;
};

// Runs `read`; the message of what it throws, or "(no error)".
template <typename F>
std::string error_of(F read) {
    try {
        read();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// The bits of a 4-byte real, and of a quiet NaN: a damaged word of a file.
inline std::uint32_t bits(float v) {
    std::uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    return w;
}
inline constexpr std::uint32_t kNanBits = 0x7fc00000u;

// Replaces item `item` (0-based, 4 bytes each) of record `record` (1-based) of the sequential
// record file at `path` by `word`; throws when the file has no such item.
inline void put_record_word(const std::string& path, int record, int item, std::uint32_t word) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    long pos = 0;
    for (int r = 1;; ++r) {
        std::uint32_t n = 0;
        f.seekg(pos);
        if (!f.read(reinterpret_cast<char*>(&n), 4)) throw std::runtime_error(path + ": no record " + std::to_string(record));
        if (r == record) {
            if (4L * item + 4 > static_cast<long>(n)) throw std::runtime_error(path + ": record too short");
            f.seekp(pos + 4 + 4L * item);
            f.write(reinterpret_cast<const char*>(&word), 4);
            return;
        }
        pos += 8 + static_cast<long>(n);
    }
}

// A word of a sequential record file damaged by a test: the file, record `record` (1-based), its
// item `item` (0-based), the word put there and a part of the reader's message.
struct DamagedWord {
    const std::string* file;
    int record, item;
    std::uint32_t word;
    const char* expected;
};

// The message of `read` (or "(no error)") after `write` made the files and item `item` of record
// `record` of the file at `path` became `word`.
template <typename Write, typename Read>
std::string error_after_damage(Write write, const std::string& path, int record, int item, std::uint32_t word,
                               Read read) {
    write();
    put_record_word(path, record, item, word);
    return error_of(read);
}

// printf-style formatting into a std::string.
template <typename... Args>
std::string format(const char* fmt, Args... args) {
    char buf[1024];
    const int n = std::snprintf(buf, sizeof buf, fmt, args...);
    if (n < static_cast<int>(sizeof buf)) return std::string(buf, static_cast<std::size_t>(n));
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), fmt, args...);
    s.resize(static_cast<std::size_t>(n));
    return s;
}

// A 4-byte real as the decoders print it in their shortest form: the shortest of %.1g .. %.9g
// that gives the same 4-byte real back (the fewest digits among equally short ones).
inline std::string shortest(float v) {
    std::string best;
    for (int digits = 1; digits <= 9; ++digits) {
        const std::string t = format("%.*g", digits, static_cast<double>(v));
        if (std::strtof(t.c_str(), nullptr) == v && (best.empty() || t.size() < best.size())) best = t;
    }
    return best;
}

}  // namespace varl::files::test
