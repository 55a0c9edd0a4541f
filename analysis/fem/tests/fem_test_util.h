// Helpers of the finite-element tests: a small model held in vectors, and numbers from numpy.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/fem/element_files.h"
#include "analysis/fem/model.h"

namespace varl::fem::test {

// Owns the tables of a model; model() gives the spans.
struct ModelData {
    std::vector<Node> nodes;
    std::vector<Element> elements;
    std::vector<Material> materials;
    std::vector<SectionType> sections;
    std::vector<Support> supports;
    std::vector<SupportType> support_types;
    std::vector<NodePair> pairs;
    std::vector<RigidJoint> joints;
    std::vector<int> deck;
    std::vector<Diaphragm> diaphragms;
    SectionCounts counts;

    Model model() const {
        return Model{nodes, elements, materials, sections, supports, support_types,
                     pairs, joints,   deck,      diaphragms, counts};
    }
};

// A scratch folder with the two element files.
struct TempFiles {
    std::filesystem::path dir;
    ElementFiles files;
    TempFiles() {
        char tmpl[] = "/tmp/varl-fem-XXXXXX";
        dir = mkdtemp(tmpl);
        files.open((dir / "esm25").string(), (dir / "esm20").string(), OpenMode::CreateNew);
    }
    ~TempFiles() {
        files.close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Runs a python script with /usr/bin/python3 (numpy available) and returns the numbers it prints.
inline std::vector<double> python_numbers(const std::string& script) {
    const char* py = std::getenv("VARL_PYTHON");
    std::string python = py && *py ? py : "/usr/bin/python3";
    char tmpl[] = "/tmp/varl-fem-py-XXXXXX";
    int fd = mkstemp(tmpl);
    close(fd);
    {
        std::ofstream f(tmpl);
        f << script;
    }
    std::string cmd = python + " " + tmpl;
    FILE* p = popen(cmd.c_str(), "r");
    std::vector<double> out;
    if (!p) return out;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int rc = pclose(p);
    std::remove(tmpl);
    EXPECT_EQ(rc, 0) << "python failed: " << text;
    std::istringstream in(text);
    double v;
    while (in >> v) out.push_back(v);
    return out;
}

}  // namespace varl::fem::test
