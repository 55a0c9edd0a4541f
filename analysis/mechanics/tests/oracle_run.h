// Runs one of the Python models in oracle/ with the system python and returns its standard output.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#ifndef VARL_SOURCE_FALLBACK
#define VARL_SOURCE_FALLBACK "."
#endif

namespace varl::mechanics::oracle {

inline std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : fallback;
}

// Runs oracle/`script` with `args`, feeding `input` on standard input.
inline std::string run(const std::string& script, const std::string& args, const std::string& input) {
    const std::string python = env_or("VARL_PYTHON", "/usr/bin/python3");
    const std::string path = env_or("VARL_SOURCE", VARL_SOURCE_FALLBACK) +
                             std::string("/analysis/mechanics/tests/oracle/") + script;
    char tmpl[] = "/tmp/varl_section_oracle_XXXXXX";
    const int fd = ::mkstemp(tmpl);
    EXPECT_GE(fd, 0);
    ::close(fd);
    std::ofstream(tmpl) << input;
    const std::string cmd = "'" + python + "' '" + path + "' " + args + " < '" + tmpl + "'";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    std::string out;
    if (pipe) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        EXPECT_EQ(::pclose(pipe), 0) << "oracle failed: " << cmd;
    }
    std::remove(tmpl);
    return out;
}

}  // namespace varl::mechanics::oracle
