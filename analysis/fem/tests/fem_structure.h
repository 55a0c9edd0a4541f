// Static solution of one stage of a small model through the library's own sequence: numbering,
// profile, assembly, support columns, supports, factorisation, loads, solution and reactions.
#pragma once

#include <functional>
#include <numeric>

#include "analysis/fem/skyline.h"
#include "analysis/fem/tests/fem_test_util.h"

namespace varl::fem::test {

struct StageSolution {
    std::vector<int> id;
    std::vector<double> d;                       // displacements per equation
    std::vector<std::array<float, 9>> reactions;  // per support, support component order
    double at(int node, int comp) const {
        const int q = id[9 * (node - 1) + comp];
        return q ? d[q - 1] : 0.0;
    }
};

using LoadFn = std::function<void(std::vector<double>& load, std::span<const int> id,
                                  ElementWork& w, ElementFiles& files)>;

// Runs after the solution, while the element files are still open (end-force recovery).
using SolvedFn = std::function<void(const StageSolution& s, ElementWork& w, ElementFiles& files)>;

inline StageSolution solve_stage(const ModelData& md, int stage, const LoadFn& loads,
                                 const SolvedFn& solved = {}) {
    const Model model = md.model();
    const int npoin = model.npoin();
    StageSolution s;
    s.id.assign(9 * npoin, 0);
    std::vector<int> nodes(npoin), elems(model.nelem());
    std::iota(nodes.begin(), nodes.end(), 1);
    std::iota(elems.begin(), elems.end(), 1);
    const int neq = number_equations(s.id, 1, 9 * npoin, nodes, nodes);
    Skyline sky;
    skyline_profile(sky, s.id, neq, 1, npoin, elems, nodes, stage, model);
    TempFiles tf;
    ElementWork w;
    assemble_stiffness(sky, s.id, elems, elems, false, nodes, stage, model, w, tf.files);
    const SupportColumns cols = store_load_vectors(sky, s.id, 1, npoin, stage, model);
    add_support_springs(sky, s.id, 1, npoin, elems, stage, model, rotated_support_springs(model, w));
    std::vector<double> load(neq, 0.0);
    factor_skyline(sky, load, load, 2);
    std::fill(load.begin(), load.end(), 0.0);
    loads(load, s.id, w, tf.files);
    s.reactions.assign(model.supports.size(), {});
    add_support_loads(load, s.reactions, s.id, stage, model);
    factor_skyline(sky, load, load, 3);
    support_reactions(cols, load, s.reactions, s.id, stage, model);
    s.d = load;
    if (solved) solved(s, w, tf.files);
    return s;
}

// n equal members of section type `type` and material 1 along z from 0 to `length`.
inline ModelData member_chain(double length, int n, int type) {
    ModelData d;
    for (int k = 0; k <= n; ++k) d.nodes.push_back({0.0f, static_cast<float>(length * k / n)});
    for (int k = 1; k <= n; ++k) {
        Element e;
        e.i = k;
        e.j = k + 1;
        e.si = e.sj = type;
        e.material = 1;
        d.elements.push_back(e);
    }
    return d;
}

// Adds P at a node's component.
inline void nodal_load(std::vector<double>& load, std::span<const int> id, int node, int comp,
                       double P) {
    const int q = id[9 * (node - 1) + comp];
    if (q) load[q - 1] += P;
}

}  // namespace varl::fem::test
