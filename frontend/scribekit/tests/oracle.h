// Test helpers: runs a Python script with the oracle interpreter and returns its standard output
// lines; GBK texts travel to Python as hex.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace varl::scribekit::test {

inline std::string Hex(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

inline std::vector<std::string> RunPython(const std::string& script) {
    const char* py = std::getenv("VARL_PYTHON");
    const std::string python = py && *py ? py : "/usr/bin/python3";
    char path[] = "/tmp/varl-scribekit-py-XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    std::ofstream(path) << script;
    FILE* p = popen((python + " " + path).c_str(), "r");
    std::string out;
    if (p) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        if (pclose(p) != 0) out += "\nPYTHON FAILED";
    }
    std::remove(path);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace varl::scribekit::test
