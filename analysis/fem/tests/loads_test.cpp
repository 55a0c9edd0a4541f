// Member loads through interpolation, condensation and assembly, against fixed-end forces of beam
// theory.
#include <cmath>

#include "analysis/fem/element_loads.h"
#include "analysis/fem/tests/fem_structure.h"

namespace varl::fem {
namespace {

constexpr double kE = 3.45e7, kG = 1.4375e7;
enum { W, U, TY, V, TX, W2, KZ, W1, TZ };
// Support component order: u, v, w, theta_x, ...
enum { RU, RV, RW, RTX };

// A fixed-fixed beam of n members along z (girder type 1 or solid-pier type 2).
test::ModelData fixed_beam(double length, int n, int type) {
    test::ModelData d = test::member_chain(length, n, type);
    d.materials = {{static_cast<float>(kE), static_cast<float>(kG), 25.0f}};
    SectionType s;
    s.p = {6.52f, 4.21f, 25.3f, 8.14f, 0.9f, 1.6f, 2.1f, 0.45f, 1.6f, 0.31f, 0.12f};
    d.sections = {s, s};
    d.counts = {1, 1, 2, 1, 0};  // girder 1, box piers none, solid pier 2
    SupportType all;
    all.k.fill(1.0e13f);
    d.support_types = {all};
    d.supports = {{1, 1, 99, 1}, {n + 1, 1, 99, 1}};
    return d;
}

test::StageSolution solve_with(const test::ModelData& d, std::vector<ElementLoad> loads,
                               std::vector<int> self_weight) {
    const Model model = d.model();
    std::vector<int> elems(model.nelem());
    for (int k = 0; k < model.nelem(); ++k) elems[k] = k + 1;
    std::vector<ForceRecord> forces(model.nelem());
    return test::solve_stage(d, 1, [&](auto& load, auto id, ElementWork& w, ElementFiles& files) {
        StageLoads s;
        s.stage = 1;
        s.elements = elems;
        s.self_weight = self_weight;
        s.loads = loads;
        apply_element_loads(s, LoadTargets{load, id, forces}, model, w, files);
    });
}

TEST(ElementLoads, FixedBeamEndMoments) {
    const double L = 12.0, q = -85.0, P = -640.0, a = 4.3, b = L - a;
    struct Case {
        const char* what;
        int type;  // section type: 1 thin-walled girder, 2 solid member
        std::vector<ElementLoad> loads;
        double Mi, Mj, Vi;  // end moments and the shear reaction at end i
    };
    std::vector<ElementLoad> uniform;
    for (int e = 1; e <= 4; ++e) uniform.push_back({e, 8, static_cast<float>(q), 3.0f});
    // P at a = 4.3 m: 1.3 m into member 2 (interpolated, not at a node).
    const std::vector<ElementLoad> point = {{2, 7, static_cast<float>(P), 1.3f}};
    const Case cases[] = {
        {"uniform q, girder", 1, uniform, q * L * L / 12, q * L * L / 12, q * L / 2},
        {"uniform q, solid", 2, uniform, q * L * L / 12, q * L * L / 12, q * L / 2},
        {"P at a, girder", 1, point, P * a * b * b / (L * L), P * a * a * b / (L * L),
         P * b * b * (3 * a + b) / (L * L * L)},
        {"P at a, solid", 2, point, P * a * b * b / (L * L), P * a * a * b / (L * L),
         P * b * b * (3 * a + b) / (L * L * L)},
    };
    for (const Case& c : cases) {
        const test::ModelData d = fixed_beam(L, 4, c.type);
        const auto s = solve_with(d, c.loads, {});
        // The supports carry the loads: |reactions| equal the fixed-end forces.
        EXPECT_NEAR(std::fabs(s.reactions[0][RTX]), std::fabs(c.Mi), 0.005 * std::fabs(c.Mi))
            << c.what;
        EXPECT_NEAR(std::fabs(s.reactions[1][RTX]), std::fabs(c.Mj), 0.005 * std::fabs(c.Mj))
            << c.what;
        EXPECT_NEAR(s.reactions[0][RV], c.Vi, 0.005 * std::fabs(c.Vi)) << c.what;
        // Opposite end moments.
        EXPECT_LT(s.reactions[0][RTX] * s.reactions[1][RTX], 0.0) << c.what;
    }
}

TEST(ElementLoads, SelfWeightIsTheUniformLoadGammaA) {
    const double L = 12.0, gammaA = 25.0 * 6.52;
    for (int type : {1, 2}) {
        const test::ModelData d = fixed_beam(L, 4, type);
        const auto s = solve_with(d, {}, {1, 2, 3, 4});
        EXPECT_NEAR(std::fabs(s.reactions[0][RTX]), gammaA * L * L / 12, 0.005 * gammaA * L * L / 12)
            << "type " << type;
        EXPECT_NEAR(std::fabs(s.reactions[0][RV]), gammaA * L / 2, 0.005 * gammaA * L / 2);
        EXPECT_NEAR(std::fabs(s.reactions[1][RV]), gammaA * L / 2, 0.005 * gammaA * L / 2);
    }
}

TEST(ElementLoads, BadLoadStopsNamingStageElementAndLoad) {
    const test::ModelData d = fixed_beam(12.0, 4, 1);
    struct Case {
        ElementLoad load;
    };
    const Case cases[] = {
        {{3, 19, 10.0f, 1.0f}},    // no such type
        {{3, 0, 10.0f, 1.0f}},
        {{3, 7, 10.0f, -0.5f}},    // before end i
        {{3, 8, 10.0f, 3.002f}},   // beyond the 3 m member
    };
    for (const Case& c : cases) {
        try {
            solve_with(d, {{1, 7, 5.0f, 1.0f}, c.load}, {});
            ADD_FAILURE() << "type " << c.load.type << " at " << c.load.position << " accepted";
        } catch (const FemError& e) {
            EXPECT_NE(std::string(e.what()).find("STAGE   1 ELEMENT    3 LOAD   2"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_NO_THROW(solve_with(d, {{3, 8, 10.0f, 3.0009f}}, {}));
}

}  // namespace
}  // namespace varl::fem
