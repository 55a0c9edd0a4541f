// Helpers shared by the tests of varl-in: files read and written whole, their lines, their 4-byte
// words and the records of sequential record files (decoded here by hand from the bytes), and the
// standard output of the source tree's Python decoders.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace varl::test {

namespace fs = std::filesystem;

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

inline std::int32_t as_int(std::uint32_t w) {
    return static_cast<std::int32_t>(w);
}
inline float as_real(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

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

}  // namespace varl::test
