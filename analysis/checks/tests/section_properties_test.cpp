// Section properties of width profiles: against exact polygon integration (numpy, in
// tools/section_check_oracle/props.py), the rectangle's closed forms, and hand calculation of a
// tendon added by parallel axes; and the small section routines against hand evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analysis/checks/check_error.h"
#include "analysis/checks/section_properties.h"
#include "analysis/checks/tests/oracle_run.h"
#include "analysis/checks/tests/profiles.h"

namespace varl::checks {
namespace {

std::vector<double> flatten(const SectionRecord& s) {
    return {s.area,  s.yc,    s.inertia, s.s[0],     s.s[1],     s.s[2],
            s.ac[0], s.ac[1], s.ac[2],   s.width[0], s.width[1], s.width[2]};
}

TEST(SectionPropertyPass, ProfilesAgainstPolygonIntegration) {
    struct Case {
        const char* name;
        std::vector<NodeLine> profile;
        double hsg, hxg;
    };
    const Case cases[] = {{"rectangle", fixtures::rectangle(), 0.2, 0.8},
                          {"T-beam", fixtures::t_beam(), 0.25, 1.1},
                          {"T-beam, cuts inside segments", fixtures::t_beam(), 0.2, 1.3},
                          {"box", fixtures::box(), 0.45, 1.55},
                          {"box, cuts in the fillets", fixtures::box(), 0.35, 1.65}};
    const char* fields[] = {"A", "yc", "I", "S(HSG)", "S(c)", "S(HXG)", "Ac(HSG)", "Ac(c)", "Ac(HXG)", "b(HSG)", "b(c)", "b(HXG)"};
    for (const Case& c : cases) {
        std::ostringstream in;
        in.precision(17);
        in << c.hsg << ' ' << c.hxg << '\n';
        for (const NodeLine& l : c.profile) in << double(l.width) << ' ' << double(l.depth) << '\n';
        const std::vector<double> expected = oracle::run("props.py", in.str());
        ASSERT_EQ(expected.size(), 12u) << c.name;
        const std::vector<double> got = flatten(section_property_pass(c.profile, c.hsg, c.hxg, 1));
        for (std::size_t k = 0; k < 12; ++k)
            EXPECT_NEAR(got[k], expected[k], 1e-6 * std::max(1.0, std::abs(expected[k]))) << c.name << ' ' << fields[k];
    }
}

TEST(SectionPropertyPass, RectangleClosedForms) {
    // B = 2, h = 1.5, HSG = 0.2 h, HXG = 0.8 h: A = Bh, yc = h/2, I = Bh³/12, S(c) = Bh²/8,
    // Ac(HSG) = Ac(HXG) = 0.2 Bh, S(HSG) = S(HXG) = 0.08 Bh².
    const double b = 2, h = 1.5;
    const SectionRecord s = section_property_pass(fixtures::rectangle(2.0f, 1.5f), 0.2 * h, 0.8 * h, 3);
    EXPECT_NEAR(s.area, b * h, 1e-12);
    EXPECT_NEAR(s.yc, h / 2, 1e-12);
    EXPECT_NEAR(s.inertia, b * h * h * h / 12, 1e-12);
    EXPECT_NEAR(s.s[1], b * h * h / 8, 1e-12);
    EXPECT_NEAR(s.s[0], 0.08 * b * h * h, 1e-12);
    EXPECT_NEAR(s.s[2], 0.08 * b * h * h, 1e-12);
    EXPECT_NEAR(s.ac[0], 0.2 * b * h, 1e-12);
    EXPECT_NEAR(s.ac[2], 0.2 * b * h, 1e-12);
    EXPECT_NEAR(s.width[1], b, 1e-12);
    // Shear at the centroid: V S / (I b) = 1.5 V / (b h).
    EXPECT_NEAR(stress_ratios(3.0, s)[1], 1.5 * 3.0 / (b * h), 1e-12);
    // Cuts below the last level: nothing above HSG, and the whole area counts as below HXG.
    const SectionRecord deep = section_property_pass(fixtures::rectangle(), 1.2, 1.3, 3);
    EXPECT_EQ(deep.ac[0], 0.0);
    EXPECT_EQ(deep.width[0], 0.0);
    EXPECT_NEAR(deep.ac[2], 2.0, 1e-12);
}

TEST(SectionPropertyPass, RefusesUndefinedSections) {
    const std::vector<NodeLine> one = {{2.0f, 0}};
    const std::vector<NodeLine> flat = {{2.0f, 0}, {2.0f, 0}};
    const std::vector<NodeLine> upward = {{2.0f, 0}, {2.0f, 1}, {2.0f, 0.5f}};
    std::vector<NodeLine> too_many_lines(71);
    for (int j = 0; j < 71; ++j) too_many_lines[static_cast<std::size_t>(j)] = {1.0f, 0.01f * j};
    const std::vector<NodeLine>& too_many = too_many_lines;
    for (const std::vector<NodeLine>* p : {&one, &flat, &upward, &too_many}) EXPECT_THROW(section_property_pass(*p, 0.2, 0.8, 1), CheckError);
    EXPECT_THROW(section_property_pass(fixtures::rectangle(), 0.2, 0.8, 1001), CheckError);
    SectionRecord zero_width = section_property_pass(fixtures::rectangle(), 1.2, 0.8, 1);
    EXPECT_THROW(stress_ratios(1.0, zero_width), CheckError);
}

TEST(LoadSectionProperties, TendonAddedByParallelAxes) {
    // Rectangle 0.5 x 1.0, HSG 0.2, HXG 0.8; one tendon group of 10 strands of 140 mm² at depth 0.9,
    // Ep 195, Ec 32.5 (thousands of MPa): dA = (6 - 1) x 0.0014 = 0.007 m². By hand:
    //   A' = 0.507, yc' = (0.5 x 0.5 + 0.007 x 0.9) / 0.507 = 0.50552268,
    //   I' = 0.5/12 + 0.5 (yc' - 0.5)² + 0.007 (0.9 - yc')²,
    //   Ac(HXG) = 0.1 + 0.007, S(HXG) = 0.1 x (0.9 - yc') + 0.007 (0.9 - yc')  (the part below HXG,
    //   centroid 0.9), Ac(HSG) = 0.1, S(HSG) = 0.1 (yc' - 0.1); the centroid cut: the part above the
    //   old centroid (0.25 at 0.25) referred to the new axis, S(c) = 0.25 (yc' - 0.25).
    const std::vector<NodeLine> rect = fixtures::rectangle(0.5f, 1.0f);
    const SectionRecord bare = section_property_pass(rect, 0.2, 0.8, 1);
    const std::vector<SteelMaterial> steels = {{195, 1260, 390, 1}};
    const std::vector<Tendon> tendons = {{0.00014, 10, 0.9, 0, 1}};
    const SectionState st = load_section_properties(bare, rect, 0.2, 0.8, tendons, steels, 32.5);
    const double da = 0.007, a1 = 0.507, yc1 = (0.25 + da * 0.9) / a1;
    EXPECT_NEAR(st.props.area, a1, 1e-12);
    EXPECT_NEAR(st.props.yc, yc1, 1e-12);
    EXPECT_NEAR(st.props.inertia, 0.5 / 12 + 0.5 * (yc1 - 0.5) * (yc1 - 0.5) + da * (0.9 - yc1) * (0.9 - yc1), 1e-12);
    EXPECT_NEAR(st.props.ac[2], 0.1 + da, 1e-12);
    EXPECT_NEAR(st.props.s[2], (0.1 + da) * (0.9 - yc1), 1e-12);
    EXPECT_NEAR(st.props.ac[0], 0.1, 1e-12);
    EXPECT_NEAR(st.props.s[0], 0.1 * (yc1 - 0.1), 1e-12);
    EXPECT_NEAR(st.props.ac[1], 0.25, 1e-12);
    EXPECT_NEAR(st.props.s[1], 0.25 * (yc1 - 0.25), 1e-12);
    EXPECT_NEAR(st.props.width[1], 0.5, 1e-7);
    EXPECT_EQ(st.h, 1.0);
    // Fibre coefficients and stresses: σ = N/A + M (yc - y)/I at the five fibres.
    const double i1 = st.props.inertia;
    const double y[kFibres] = {0, 0.2, yc1, 0.8, 1.0};
    const auto sigma = fibre_stresses(2.0, 3.0, st.props.area, st.c);
    for (std::size_t f = 0; f < kFibres; ++f) EXPECT_NEAR(sigma[f], 3.0 / a1 + 2.0 * (yc1 - y[f]) / i1, 1e-9) << f;
    EXPECT_EQ(st.c[2], 0.0);
    // A hole (negative area) above HSG, and a steel record outside the table.
    SectionRecord holed = bare;
    merge_section_parts(-0.01, 0.1, 0.2, 0.8, holed);
    EXPECT_NEAR(holed.area, 0.49, 1e-12);
    EXPECT_NEAR(holed.ac[0], 0.09, 1e-12);
    const std::vector<Tendon> bad = {{0.00014, 10, 0.9, 0, 2}};
    EXPECT_THROW(load_section_properties(bare, rect, 0.2, 0.8, bad, steels, 32.5), CheckError);
}

TEST(SectionRoutines, SegmentCutAndFibreCoefficients) {
    // The cut at the segment's top is the part above; half-way down a 2 -> 1 trapezoid of step 1:
    // width 1.5, area 0.875 (1.75 x 0.5).
    const CutPart top = segment_moments(1.0, 0.3, 2.0, 2.0, 1.0, 2.0, 1.0);
    EXPECT_EQ(top.area, 1.0);
    EXPECT_EQ(top.moment, 0.3);
    EXPECT_EQ(top.width, 2.0);
    const CutPart half = segment_moments(0, 0, 0.5, 0, 1.0, 2.0, 1.0);
    EXPECT_NEAR(half.width, 1.5, 1e-15);
    EXPECT_NEAR(half.area, 0.875, 1e-15);
    // Exact first moment of the part 0..0.5 of width 2 - y: ∫ y (2 - y) dy = 0.25 - 0.041667.
    EXPECT_NEAR(half.moment, 0.25 - 0.125 / 3, 1e-15);
    // Rectangle of depth h = 1, I = 1/6: c = {0.5, 0.3, 0, -0.3, -0.5} / I.
    const auto c = init_ratio_record(0.2, 0.8, 1.0, 0.5, 1.0 / 6);
    const double expected[kFibres] = {3.0, 1.8, 0.0, -1.8, -3.0};
    for (std::size_t f = 0; f < kFibres; ++f) EXPECT_NEAR(c[f], expected[f], 1e-12) << f;
    EXPECT_THROW(init_ratio_record(0.2, 0.8, 1.0, 0.5, 0.0), CheckError);
}

TEST(SectionRoutines, SmallestValueMirrorAndMeans) {
    const double below[10] = {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.099};
    EXPECT_EQ(min_value_above_tenth(below), kNoValueAboveTenth);
    const double mixed[10] = {0.05, 0.3, 2.0, 0.09, 5, 5, 5, 5, 5, 5};
    EXPECT_EQ(min_value_above_tenth(mixed), 0.3);

    std::vector<NodeLine> p = fixtures::t_beam();
    const std::vector<NodeLine> original = p;
    double q = 0.4;
    mirror_ordinates(p, 1.5, q);
    EXPECT_NEAR(q, 1.1, 1e-15);
    EXPECT_EQ(p.front().width, 0.5f);
    EXPECT_NEAR(p.front().depth, 0.0, 1e-7);
    EXPECT_NEAR(p[1].depth, 0.25, 1e-7);
    EXPECT_EQ(p.back().width, 2.0f);
    mirror_ordinates(p, 1.5, q);
    EXPECT_NEAR(q, 0.4, 1e-15);
    for (std::size_t j = 0; j < p.size(); ++j) {
        EXPECT_EQ(p[j].width, original[j].width);
        EXPECT_NEAR(p[j].depth, original[j].depth, 1e-7);
    }

    double w2 = 3, x2 = 2;
    weighted_sum_and_mean(1, 6, w2, x2);
    EXPECT_EQ(w2, 4);
    EXPECT_EQ(x2, 3);
    double x = 2;
    weighted_mean(1, 6, 3, x);
    EXPECT_EQ(x, 3);
    EXPECT_THROW(weighted_mean(1, 6, -1, x), CheckError);
    EXPECT_EQ(interpolate_linear(1, 2, 6, 4), 3);
    EXPECT_THROW(interpolate_linear(1, 2, 6, 0), CheckError);
}

TEST(SectionRoutines, VerticalBarStressInSixSteps) {
    // Two 32 mm finished bars (804.2 mm²) per row at 0.5 m, σk = 700 MPa, k = 0.0015 /m, σx = 10,
    // ΔL = 0.001 m, Ev = 200 (200000 MPa); web b = 0.5 m, bar length h = 2.5 m; Ec = 34.5, εcs =
    // 0.0002, φ = 2.0. By hand:
    //   1. E = 200000
    //   2. σ1 = 700 - 10 - 0.001 x 200000 / 2.5 - (1 - e^-0.00375) x 700 = 690 - 80 - 2.620084 = 607.379916
    //   3. σpc = 607.379916 x 2 x 0.0008042 / 0.25 = 3.907639
    //   4. σ6 = 0.8 (40 + 0.0008 x 2 x 3.907639 x 200000 / 34.5) = 0.8 (40 + 36.244771) = 60.995817
    //   5. σpe = 0.95 x 607.379916 - 60.995817 = 516.015103
    //   6. σcy = 516.015103 x 0.0064336 = 3.319835
    VerticalBars bars{2, 0.0008042, 0.5, 700, 0.0015, 10, 0.001, 200};
    EXPECT_NEAR(tendon_effective_stress(bars, 2.5, 0.5, 34.5, 0.0002, 2.0), 3.319835, 2e-6);
    EXPECT_THROW(tendon_effective_stress(bars, 2.5, 0.0, 34.5, 0.0002, 2.0), CheckError);
}

}  // namespace
}  // namespace varl::checks
