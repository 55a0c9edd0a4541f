// Helpers of the finite-element tests: a small model held in vectors, and numbers from numpy.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/fem/element_files.h"
#include "analysis/fem/model.h"
#include "analysis/fem/skyline.h"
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
    std::vector<std::array<float, 2>> centroid_offsets;  // empty: every end on its node
    std::vector<std::array<char, 2>> own_warping;        // empty: every end shares its node's terms

    Model model() const {
        // No support index: the routines look through all supports.
        return Model{nodes, elements, materials, sections, supports, support_types, pairs, joints, deck,
                     diaphragms, counts, {}, {}, centroid_offsets, own_warping, {}, {}, {}};
    }
};

// A master-slave pair of nodes active from stage 1 to 99, with the spring k (kN/m, kN m/rad) on
// the node components `comps` (node order) and none on the others.
inline NodePair stage_pair(int master, int slave, std::initializer_list<int> comps, float k) {
    NodePair p;
    p.master = master;
    p.slave = slave;
    p.first_stage = 1;
    p.end_stage = 99;
    for (int c : comps) p.k[static_cast<std::size_t>(c)] = k;
    return p;
}

// A scratch folder with the two element files.
struct TempFiles {
    varl::testing::TempDir temp{"varl-fem"};
    const std::filesystem::path& dir = temp.dir();
    ElementFiles files;
    TempFiles() { files.open(temp.path("esm25"), temp.path("esm20"), OpenMode::CreateNew); }
    ~TempFiles() { files.close(); }
};

// A random profile of column heights 1..band and a random symmetric matrix inside it: the terms
// above the diagonal off_scale times a uniform value in -1..1, each diagonal term
// diagonal(sum of the absolute off-diagonal terms of its row, a uniform value in -1..1), which
// makes it diagonally dominant (so positive definite) when it exceeds the sum. `dense` is the same
// matrix in full.
template <class Diagonal>
Skyline random_skyline(std::mt19937& rng, int n, int band, double off_scale, Diagonal diagonal,
                       std::vector<double>& dense) {
    std::uniform_int_distribution<int> hd(1, band);
    std::uniform_real_distribution<double> val(-1.0, 1.0);
    Skyline s;
    s.neq = n;
    s.maxa.assign(n + 1, 0);
    for (int c = 1; c <= n; ++c) s.maxa[c] = s.maxa[c - 1] + std::min(c, hd(rng));
    s.k.assign(s.length(), 0.0);
    dense.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int c = 1; c <= n; ++c)
        for (int r = s.top(c); r < c; ++r) {
            const double v = val(rng) * off_scale;
            s.at(r, c) = v;
            dense[(r - 1) * n + c - 1] = dense[(c - 1) * n + r - 1] = v;
        }
    for (int c = 1; c <= n; ++c) {
        double sum = 0;
        for (int r = 0; r < n; ++r)
            if (r != c - 1) sum += std::fabs(dense[(c - 1) * n + r]);
        const double d = diagonal(sum, val(rng));
        s.at(c, c) = d;
        dense[(c - 1) * n + c - 1] = d;
    }
    return s;
}

// A chain of springs k, fixed at one end: K tridiagonal (2k, -k; last k).
inline Skyline spring_chain(int n, double k) {
    Skyline s;
    s.neq = n;
    s.maxa.assign(n + 1, 0);
    for (int c = 1; c <= n; ++c) s.maxa[c] = s.maxa[c - 1] + (c == 1 ? 1 : 2);
    s.k.assign(s.length(), 0.0);
    for (int c = 1; c <= n; ++c) {
        s.at(c, c) = c == n ? k : 2 * k;
        if (c > 1) s.at(c - 1, c) = -k;
    }
    return s;
}

// Numbers as a Python list's items ("1.5,2,"), each with all 17 digits.
inline std::string python_list(const std::vector<double>& v) {
    std::string s;
    char buf[40];
    for (double x : v) {
        std::snprintf(buf, sizeof buf, "%.17g,", x);
        s += buf;
    }
    return s;
}

// Runs a python script with /usr/bin/python3 (numpy available) and returns the numbers it prints.
inline std::vector<double> python_numbers(const std::string& script) {
    std::istringstream in(varl::testing::python_code_output(script));
    std::vector<double> out;
    double v;
    while (in >> v) out.push_back(v);
    return out;
}

// scipy's eigenpairs of (K, diag(m)): with zero masses M is singular, so eigh solves the
// K-definite problem M φ = μ K φ and λ = 1/μ; each vector scaled to φᵀ M φ = 1. Prints the p + 1
// lowest λ, then the p vectors.
inline std::vector<double> scipy_modes(const std::vector<double>& dense, const std::vector<double>& mass, int n, int p) {
    const std::string script =
        "import numpy as np, scipy.linalg as sl\nn=" + std::to_string(n) + "\np=" + std::to_string(p) +
        "\nK=np.array([" + python_list(dense) + "]).reshape(n,n)\nm=np.array([" + python_list(mass) +
        "])\nmu,V=sl.eigh(np.diag(m),K)\norder=np.argsort(-mu)[:p+1]\n"
        "for i in order: print(repr(float(1.0/mu[i])))\n"
        "for i in order[:p]:\n    v=V[:,i]\n"
        "    v=v/np.sqrt(v@(m*v))\n    for x in v: print(repr(float(x)))\n";
    return test::python_numbers(script);
}

}  // namespace varl::fem::test
