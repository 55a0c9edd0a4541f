// Small models and creep data of the tests of the creep, shrinkage, temperature and settlement
// loads.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/fem/tests/fem_structure.h"
#include "analysis/static/time_effects.h"

namespace varl::staged::test {

using fem::test::ModelData;
using fem::test::StageSolution;

inline constexpr double kE = 3.45e7, kG = 1.4375e7, kAlpha = 1.0e-5;
enum { W, U, TY, V, TX, W2, KZ, W1, TZ };  // node terms
enum { RU, RV, RW };  // support components

inline constexpr float kFix = 1.0e13f;

// A girder section of area A and vertical second moment Ix; the other constants keep the
// thin-walled member well conditioned and do not enter the results checked.
inline fem::SectionType girder_section(double A, double Ix) {
    fem::SectionType s;
    s.p = {float(A), float(Ix), 25.3f, 8.14f, 0.9f, 1.6f, 2.1f, 0.45f, 1.6f, 0.31f, 0.12f};
    return s;
}

// n members per span over the spans, supports at the span ends: type 1 holds every term, type 2
// is a pin (w, u, v, twist), type 3 a roller (u, v, twist).
inline ModelData beam(double span, int n, int spans, double A, double Ix, std::vector<int> support_types) {
    ModelData d = fem::test::member_chain(span * spans, n * spans, 1);
    d.materials = {{float(kE), float(kG), 0.0f}};
    d.sections = {girder_section(A, Ix)};
    d.counts = {1, 1, 1, 0, 0};
    fem::SupportType all, pin, roller;
    all.k.fill(kFix);
    for (int c : {W, U, V, TZ}) pin.k[c] = kFix;
    for (int c : {U, V, TZ}) roller.k[c] = kFix;
    d.support_types = {all, pin, roller};
    for (int s = 0; s <= spans; ++s) d.supports.push_back({s * n + 1, 1, 99, support_types[s]});
    return d;
}

inline std::vector<int> all_elements(const ModelData& d) {
    std::vector<int> e(d.elements.size());
    std::iota(e.begin(), e.end(), 1);
    return e;
}

inline const std::vector<model::Material> kMaterials = {{float(kE), 0.2f, float(kAlpha), 0.0f, float(kG), 40.0f}};

// Solves the model under the temperature loads of case k.
inline StageSolution solve_temperature(const ModelData& d, int k, const model::ServiceLoads& service,
                                std::vector<std::array<float, 2>> gradient, std::vector<fem::ForceRecord>& forces) {
    const fem::Model model = d.model();
    const std::vector<int> elems = all_elements(d);
    forces.assign(elems.size(), {});
    return fem::test::solve_stage(d, 1, [&](auto& load, auto id, fem::ElementWork& w, fem::ElementFiles& files) {
        temperature_loads(elems, 1, k, service, gradient, kMaterials, fem::LoadTargets{load, id, forces}, model, w,
                          files);
    });
}

// The sign the force records give the end moments Mx of one member of length L held at both ends
// under `load` (fixed-end moments of one sense at both ends): the sign of a moment of that sense.
inline int fixed_end_moment_sign(double L, double Ix, const fem::ElementLoad& load) {
    const ModelData f = beam(L, 1, 1, 5.0, Ix, {1, 1});
    std::vector<fem::ForceRecord> rec(1);
    const std::vector<int> one = {1};
    const std::vector<fem::ElementLoad> loads = {load};
    fem::test::solve_stage(f, 1, [&](auto& vec, auto id, auto& w, auto& files) {
        fem::StageLoads s;
        s.stage = 1;
        s.elements = one;
        s.loads = loads;
        fem::apply_element_loads(s, fem::LoadTargets{vec, id, rec}, f.model(), w, files);
    });
    EXPECT_GT(rec[0][4] * rec[0][13], 0.0f);
    return rec[0][4] > 0 ? 1 : -1;
}

// The creep data of a run (creep and shrinkage on, To = 7 days, h = 0.45 m, M = 0.7) under the
// code selector `selector`, for nelem members of material 1 installed at time 0.
inline model::BridgeModel creep_run(int selector, int nelem) {
    model::BridgeModel m;
    m.materials = kMaterials;
    m.elements.install_times.assign(nelem, 0.0f);
    m.elements.materials.assign(nelem, 1);
    m.creep_code = selector;
    m.creep.ifcreep = 1;
    m.creep.ifshrink = 1;
    m.creep.fa = 0.8f;
    m.creep.fd = 0.4f;
    m.creep.k1 = 1.6f;
    m.creep.k2 = 1.0f;
    m.creep.shrinkage = 3.1e-4f;
    m.creep.t0 = 7.0f;
    m.creep.h = 0.45f;
    m.creep.creep = 2.2f;
    m.creep.m = 0.7f;
    return m;
}

// d_phi and d_eps of both rules from the published formulas, evaluated in numpy.
inline std::vector<double> numpy_increments(const std::string& ages) {
    std::ostringstream py;
    py << "import numpy as np\n"
          "FA, FD, K1, eps, To, h, phi, M = 0.8, 0.4, 1.6, 3.1e-4, 7.0, 0.45, 2.2, 0.7\n"
          "def ceb(t0, t):\n"
          "    bH = min(150*(1 + (1.2*M)**18)*h/0.1 + 250, 1500)\n"
          "    bc = lambda a: ((a - To)/(bH + a - To))**0.3\n"
          "    bs = lambda a: np.sqrt((a - 3)/(a - 3 + 350*(h/0.1)**2))\n"
          "    return phi*(bc(t) - bc(t0)), eps*(bs(t) - bs(t0))\n"
          "def older(t0, t, new):\n"
          "    d = lambda a, l: np.sum(np.array(a)*(np.exp(-np.array(l)*t0) - np.exp(-np.array(l)*t)))\n"
          "    bd = d([0.32, 0.5, 0.18], [1.75, 0.012, 0.002])\n"
          "    DA = d([0.222, 0.465, 0.295], [0.193, 0.0164, 0.00161])\n"
          "    DB = d([0.185, 0.177, 0.587], [0.288, 0.0118, 0.00055])\n"
          "    w = np.log(h/0.05)/np.log(32.0)\n"
          "    x = To/(0.85*To + 4.2)\n"
          "    ba = FA*(1 - x**1.5/1.27606) + 0.272*FD if new else 0.0\n"
          "    return ba + K1*(DB + (DA - DB)*w) + FD*bd, eps*(t/(t + 55) - t0/(t0 + 55))\n"
          "for t0, t, new in ["
       << ages
       << "]:\n"
          "    print(*ceb(t0, t), *older(t0, t, new))\n";
    return fem::test::python_numbers(py.str());
}

}  // namespace varl::staged::test
