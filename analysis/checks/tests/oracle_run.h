// Runs one of the section-check oracle scripts (tools/section_check_oracle/) with the system python
// and returns the numbers it prints.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef VARL_SOURCE_FALLBACK
#define VARL_SOURCE_FALLBACK "."
#endif

namespace varl::checks::oracle {

inline std::vector<double> run(const std::string& script, const std::string& input) {
    const char* py = std::getenv("VARL_PYTHON");
    const char* src = std::getenv("VARL_SOURCE");
    const std::string python = (py && *py) ? py : "/usr/bin/python3";
    const std::string path =
        std::string((src && *src) ? src : VARL_SOURCE_FALLBACK) + "/tools/section_check_oracle/" + script;
    char tmpl[] = "/tmp/varl_check_oracle_XXXXXX";
    const int fd = ::mkstemp(tmpl);
    EXPECT_GE(fd, 0);
    ::close(fd);
    std::ofstream(tmpl) << input;
    const std::string cmd = "'" + python + "' '" + path + "' < '" + tmpl + "'";
    std::string out;
    if (FILE* pipe = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        EXPECT_EQ(::pclose(pipe), 0) << "oracle failed: " << cmd;
    }
    std::remove(tmpl);
    std::istringstream in(out);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    return values;
}

}  // namespace varl::checks::oracle
