// The stresses of a temperature gradient on a box-like profile with fillets against numerical
// integration in numpy (tools/section_check_oracle/temperature_stress.py): TN and TM by fine
// quadrature over the widths, the restrained stresses at the five fibres, and the oracle's own
// check that they are in equilibrium. A linear profile gives no stress, also on a section with
// tendons added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "analysis/checks/service_stresses.h"
#include "analysis/mechanics/temperature_gradient.h"
#include "analysis/checks/tests/oracle_run.h"

namespace varl::checks {
namespace {

// Top slab 2.0 m to 0.2 m, fillets to the 0.4 m web at 0.35 m, bottom flare to 1.0 m at 1.4 m,
// 1.6 m deep; levels at 0.1 and 0.4 m for the profile's break points.
const std::vector<NodeLine> kProfile = {{2.0f, 0.0f}, {2.0f, 0.1f}, {2.0f, 0.2f}, {0.4f, 0.35f},
                                        {0.4f, 0.4f}, {0.4f, 1.2f}, {1.0f, 1.4f}, {1.0f, 1.6f}};

SectionState box() {
    SectionState s;
    s.props = section_property_pass(kProfile, 0.2, 1.2);
    s.h = 1.6;
    s.c = init_ratio_record(0.2, 1.2, 1.6, s.props.yc, s.props.inertia);
    return s;
}

std::string oracle_input(double q, const std::vector<float>& t) {
    std::ostringstream in;
    in.precision(9);
    in << q << "\n";
    for (const NodeLine& l : kProfile) in << l.depth << " ";
    in << "\n";
    for (const NodeLine& l : kProfile) in << l.width << " ";
    in << "\n";
    for (float v : t) in << v << " ";
    in << "\n0.2 1.2\n";
    return in.str();
}

TEST(TemperatureStresses, CodeProfileAgainstQuadratureAndLinearProfileFree) {
    // JTG D62-2004 §4.3.10: T1 = 14 at the top, T2 = 5.5 at 0.1 m, 0 from 0.4 m down; q = E α = 0.345.
    const std::vector<float> code = {14.0f, 5.5f, 3.6666667f, 0.9166667f, 0, 0, 0, 0};
    std::vector<float> linear;
    for (const NodeLine& l : kProfile) linear.push_back(1.0f - l.depth / 1.6f);
    for (const std::vector<float>* profile : std::array<const std::vector<float>*, 2>{&code, &linear}) {
        const std::vector<float>& t = *profile;
        const std::vector<double> o = oracle::run("temperature_stress.py", oracle_input(0.345, t));
        ASSERT_EQ(o.size(), 9u);
        EXPECT_NEAR(o[7], 0.0, 1e-9);  // the oracle's stresses are in equilibrium
        EXPECT_NEAR(o[8], 0.0, 1e-9);
        const std::array<double, kFibres> s = temperature_gradient_stresses(0.345, o[0], o[1], box(), kProfile, t);
        for (std::size_t f = 0; f < kFibres; ++f) EXPECT_NEAR(s[f], o[2 + f], 1e-4) << "fibre " << f;
        // The check's own resultants about the section's centroid, integrated from the profile it reads.
        const mechanics::GradientResultants r = mechanics::exact_temperature_resultants(kProfile, t, box().props.yc);
        EXPECT_NEAR(r.tn, o[0], 1e-7);
        EXPECT_NEAR(r.tm, o[1], 1e-7);
        const std::array<double, kFibres> own = temperature_gradient_stresses(0.345, r.tn, r.tm, box(), kProfile, t);
        for (std::size_t f = 0; f < kFibres; ++f) EXPECT_NEAR(own[f], o[2 + f], 1e-4) << "fibre " << f;
        if (profile == &linear) {
            for (double v : s) EXPECT_NEAR(v, 0.0, 1e-4);
        }
    }
}

TEST(TemperatureStresses, ALinearProfileStrainsATransformedSectionFreely) {
    // The box with two tendons (36 and 12 strands of 140 mm², Ep/Ec = 195/34.5) near its bottom: a
    // profile linear in depth, T = 1 − y/1.6, must leave no stress once TN and TM take the
    // tendons' added areas with them; the concrete's alone (about the same centroid) leave some.
    const std::vector<SteelMaterial> steels = {{195, 1260, 390, 1}};
    const std::vector<Tendon> tendons = {{1.4e-4, 36, 1.5, 0, 1}, {1.4e-4, 12, 1.3, 0, 1}};
    const SectionRecord gross = section_property_pass(kProfile, 0.2, 1.2);
    const SectionState s = load_section_properties(gross, kProfile, 0.2, 1.2, tendons, steels, 34.5);
    std::vector<float> linear;
    for (const NodeLine& l : kProfile) linear.push_back(1.0f - l.depth / 1.6f);
    std::vector<AddedArea> added;
    for (const Tendon& t : tendons) added.push_back({transformed_tendon_area(t, steels, 34.5), t.depth});
    const mechanics::GradientResultants r = transformed_temperature_resultants(kProfile, linear, added, s.props.yc);
    const mechanics::GradientResultants concrete = mechanics::exact_temperature_resultants(kProfile, linear, s.props.yc);
    const std::array<double, kFibres> free = temperature_gradient_stresses(0.345, r.tn, r.tm, s, kProfile, linear);
    const std::array<double, kFibres> concrete_only =
        temperature_gradient_stresses(0.345, concrete.tn, concrete.tm, s, kProfile, linear);
    double largest = 0;
    for (std::size_t f = 0; f < kFibres; ++f) {
        EXPECT_NEAR(free[f], 0.0, 1e-6) << "fibre " << f;
        largest = std::max(largest, std::fabs(concrete_only[f]));
    }
    EXPECT_GT(largest, 1e-3);
}

}  // namespace
}  // namespace varl::checks
