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
#include "analysis/testing/support.h"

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
        // No support index: the routines look through all supports.
        return Model{nodes, elements, materials, sections, supports, support_types,
                     pairs, joints,   deck,      diaphragms, counts, {}, {}};
    }
};

// A scratch folder with the two element files.
struct TempFiles {
    varl::testing::TempDir temp{"varl-fem"};
    const std::filesystem::path& dir = temp.dir();
    ElementFiles files;
    TempFiles() { files.open(temp.path("esm25"), temp.path("esm20"), OpenMode::CreateNew); }
    ~TempFiles() { files.close(); }
};

// Runs a python script with /usr/bin/python3 (numpy available) and returns the numbers it prints.
inline std::vector<double> python_numbers(const std::string& script) {
    std::istringstream in(varl::testing::python_code_output(script));
    std::vector<double> out;
    double v;
    while (in >> v) out.push_back(v);
    return out;
}

}  // namespace varl::fem::test
