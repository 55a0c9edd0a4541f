// Normal-section capacities against the codes' equilibrium equations solved with scipy's brentq on
// the width profile (tools/section_check_oracle/strength.py, which cites the formula of each case),
// and the closed form of a rectangular prestressed beam by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analysis/checks/check_error.h"
#include "analysis/checks/normal_section.h"
#include "analysis/checks/tests/oracle_run.h"
#include "analysis/checks/tests/profiles.h"

namespace varl::checks {
namespace {

// 1: strand and wire, fpd 1260, f'pd 390 MPa, Ep 195 (thousands of MPa); 2: HRB335 bars, fsd = f'sd
// = 280 MPa, Es 200 (JTG D62-2004 Tables 3.2.3-1/-2, 3.2.4). C50 concrete, Ec 34.5.
const std::vector<SteelMaterial> kSteels = {{195, 1260, 390, kSteelStrand}, {200, 280, 280, kSteelHrb335}};
constexpr double kEc = 34.5;
constexpr double kSigmaTop = 2.0, kSigmaBottom = 8.0;  // prestress fibre stresses, MPa

struct Case {
    const char* name;
    const char* oracle_case;
    std::vector<NodeLine> profile;
    std::vector<Tendon> tendons;
    std::vector<double> sigma_pe;
    DesignCode code;
    double m, n, l0;
    StrengthCase expected;
};

std::string to_json(const Case& c, const StrengthCode& code) {
    std::ostringstream s;
    s.precision(17);
    s << "{\"profile\": [";
    for (std::size_t j = 0; j < c.profile.size(); ++j)
        s << (j ? "," : "") << '[' << double(c.profile[j].width) << ',' << double(c.profile[j].depth) << ']';
    s << "], \"tendons\": [";
    for (std::size_t k = 0; k < c.tendons.size(); ++k) {
        const Tendon& t = c.tendons[k];
        const SteelMaterial& m = kSteels[static_cast<std::size_t>(t.material - 1)];
        s << (k ? "," : "") << '[' << t.strands * t.strand_area << ',' << t.depth << ',' << m.fpd << ','
          << m.fpd_compression << ',' << m.modulus << ',' << c.sigma_pe[k] << ']';
    }
    s << "], \"ec\": " << kEc << ", \"sig_top\": " << kSigmaTop << ", \"sig_bot\": " << kSigmaBottom
      << ", \"fcd\": " << code.fcd << ", \"grade\": " << code.grade << ", \"kind\": " << code.kind
      << ", \"l0\": " << c.l0 << ", \"xi_table\": " << code.factors.xi_limit << ", \"case\": \"" << c.oracle_case
      << "\", \"m\": " << c.m << ", \"n\": " << c.n << "}\n";
    return s.str();
}

StrengthCode code_of(const Case& c) {
    StrengthCode code;
    code.code = c.code;
    code.grade = 50;
    code.kind = kSteelStrand;
    code.l0 = c.l0;
    if (c.code == DesignCode::Railway) {
        code.fcd = railway_concrete_strengths(50).fc;
        code.factors.xi_limit = 0.4;
    } else {
        code.fcd = concrete_strengths_by_grade(DesignCode::Highway2004, 50).fcd;
        code.factors.xi_limit = relative_depth_limit_2004(50, kSteelStrand);
    }
    return code;
}

Tendon strands(int count, double depth) { return {0.00014, count, depth, 0.0, 1}; }
Tendon bars(double area, double depth) { return {area, 1, depth, 0.0, 2}; }  // σpe = 0

// A rectangle b x 1.0 with one group of strands at 0.9 (σpe 1000 MPa), owning what the section
// views.
struct Beam {
    std::vector<NodeLine> profile;
    std::vector<Tendon> tendons;
    std::vector<double> spe;
    StrengthSection section() const {
        return {profile, 0.5, double(profile[0].width), tendons, spe, kSteels, kEc, kSigmaTop, kSigmaBottom};
    }
};
Beam strand_beam(float b, int count) { return {fixtures::rectangle(b, 1.0f), {strands(count, 0.9)}, {1000}}; }

TEST(NormalSectionStrength, CapacitiesAgainstEquilibriumSolvedWithBrentq) {
    const auto rect = fixtures::rectangle(0.5f, 1.0f);
    const auto tee = fixtures::t_beam();
    const std::vector<Case> cases = {
        {"rectangle, bending", "bend", fixtures::rectangle(0.4f, 1.0f), {strands(10, 0.9)}, {1000}, DesignCode::Highway2004, 0.5, 0, 3, StrengthCase::Bending},
        {"T-beam, zone in the flange", "bend", tee, {strands(20, 1.35)}, {1000}, DesignCode::Highway2004, 2.0, 0, 3, StrengthCase::Bending},
        {"T-beam, zone in the web", "bend", tee, {strands(50, 1.35)}, {1000}, DesignCode::Highway2004, 5.0, 0, 3, StrengthCase::Bending},
        {"T-beam, negative moment", "bend", tee, {strands(12, 0.08), strands(20, 1.35)}, {1000, 1000}, DesignCode::Highway2004, -1.0, 0, 3, StrengthCase::Bending},
        {"rectangle, zone just above xi_b h0 (negative)", "bend", rect, {strands(24, 0.9)}, {1000}, DesignCode::Highway2004, 3.0, 0, 3, StrengthCase::Bending},
        {"rectangle, zone just below xi_b h0", "bend", rect, {strands(22, 0.9)}, {1000}, DesignCode::Highway2004, 3.0, 0, 3, StrengthCase::Bending},
        {"large-eccentricity compression", "comp", rect, {strands(10, 0.1), strands(10, 0.9)}, {1000, 1000}, DesignCode::Highway2004, 3.0, 1.0, 3, StrengthCase::CompressionLargeEccentricity},
        {"large-eccentricity compression, slender (eta)", "comp", rect, {strands(10, 0.1), strands(10, 0.9)}, {1000, 1000}, DesignCode::Highway2004, 3.0, 1.0, 12, StrengthCase::CompressionLargeEccentricity},
        {"small-eccentricity compression, e0 2.0", "comp", rect, {strands(10, 0.1), strands(20, 0.9)}, {1000, 1000}, DesignCode::Highway2004, 2.0, 1.0, 3, StrengthCase::CompressionSmallEccentricity},
        {"small-eccentricity compression, slender (eta)", "comp", rect, {strands(10, 0.1), strands(20, 0.9)}, {1000, 1000}, DesignCode::Highway2004, 2.0, 1.0, 12, StrengthCase::CompressionSmallEccentricity},
        {"small-eccentricity compression", "comp", rect, {strands(10, 0.1), strands(20, 0.9)}, {1000, 1000}, DesignCode::Highway2004, 1.0, 5.0, 3, StrengthCase::CompressionSmallEccentricity},
        {"small-eccentricity tension", "tens_small", rect, {strands(10, 0.1), strands(20, 0.9)}, {1000, 1000}, DesignCode::Highway2004, 0.2, -2.0, 3, StrengthCase::TensionSmallEccentricity},
        {"large-eccentricity tension", "tens_large", rect, {strands(10, 0.05), strands(30, 0.9)}, {1000, 1000}, DesignCode::Highway2004, 0.8, -1.0, 3, StrengthCase::TensionLargeEccentricity},
        {"railway, small-eccentricity tension (the smaller equation)", "tens_small", rect, {strands(10, 0.1), strands(20, 0.9)}, {1000, 1000}, DesignCode::Railway, 0.2, -2.0, 3, StrengthCase::TensionSmallEccentricity},
        {"railway, large-eccentricity tension", "tens_large", rect, {strands(10, 0.05), strands(30, 0.9)}, {1000, 1000}, DesignCode::Railway, 0.8, -1.0, 3, StrengthCase::TensionLargeEccentricity},
        {"railway, bending", "rail_bend", fixtures::rectangle(0.4f, 1.0f), {strands(10, 0.9)}, {1000}, DesignCode::Railway, 0.5, 0, 3, StrengthCase::Bending},
        {"railway, T-beam", "rail_bend", tee, {strands(50, 1.35)}, {1000}, DesignCode::Railway, 5.0, 0, 3, StrengthCase::Bending},
        {"railway, large-eccentricity compression, x < 2a'", "rail_comp", rect, {strands(10, 0.1), strands(10, 0.9)}, {1000, 1000}, DesignCode::Railway, 3.0, 1.0, 3, StrengthCase::CompressionLargeEccentricity},
        {"railway, small-eccentricity compression", "rail_comp", rect, {strands(10, 0.1), strands(20, 0.9)}, {1000, 1000}, DesignCode::Railway, 1.0, 5.0, 3, StrengthCase::CompressionSmallEccentricity},
        // Compression and tension on the T-beam too, where the zone's centroid is not x/2 and the
        // section's not h/2 (zones deeper than 2a': the oracle has no moments about the compression
        // steel under the 2004 code).
        {"T-beam, large-eccentricity compression", "comp", tee, {strands(12, 0.08), strands(30, 1.35)}, {1000, 1000}, DesignCode::Highway2004, 4.0, 1.0, 3, StrengthCase::CompressionLargeEccentricity},
        {"T-beam, large-eccentricity compression, zone in the haunch, no compression steel", "comp", tee, {strands(30, 1.35)}, {1000}, DesignCode::Highway2004, 4.0, 1.0, 3, StrengthCase::CompressionLargeEccentricity},
        {"T-beam, small-eccentricity compression", "comp", tee, {strands(12, 0.08), strands(20, 1.35)}, {1000, 1000}, DesignCode::Highway2004, 2.0, 4.0, 3, StrengthCase::CompressionSmallEccentricity},
        {"T-beam, small-eccentricity tension", "tens_small", tee, {strands(12, 0.08), strands(20, 1.35)}, {1000, 1000}, DesignCode::Highway2004, 0.1, -2.0, 3, StrengthCase::TensionSmallEccentricity},
        {"T-beam, large-eccentricity tension", "tens_large", tee, {strands(12, 0.08), strands(90, 1.35)}, {1000, 1000}, DesignCode::Highway2004, 2.0, -1.0, 3, StrengthCase::TensionLargeEccentricity},
        {"railway, T-beam, small-eccentricity compression", "rail_comp", tee, {strands(12, 0.08), strands(20, 1.35)}, {1000, 1000}, DesignCode::Railway, 2.0, 4.0, 3, StrengthCase::CompressionSmallEccentricity},
        // Zones shallower than 2a'. Bars in compression (σ's = 280 - 200/34.5 x 2.36 = 266.3 MPa)
        // do not reach f'sd: moments about them, Mu = 1.764 (0.9 - 0.06) = 1.48176 and, e0 = 3,
        // Nu = 1.48176 / (3 - 0.5 + 0.06) = 0.5788125. A tendon that stays in tension (f'pd - σp0
        // = -624 MPa) needs no compressive strain: the block formulas hold with its pull (moments
        // about the compression edge or a point 0.035 below it would overstate Mu and Nu by 10 %
        // and 8 %).
        {"rectangle, bars in compression, x < 2a' (moments about the bars)", "bend", rect, {bars(0.003, 0.06), strands(10, 0.9)}, {0, 1000}, DesignCode::Highway2004, 1.5, 0, 3, StrengthCase::Bending},
        {"wide rectangle, a tendon in tension in the zone, x < 2a'", "bend", fixtures::rectangle(1.0f, 1.0f), {strands(10, 0.06), strands(10, 0.9)}, {1000, 1000}, DesignCode::Highway2004, 1.0, 0, 3, StrengthCase::Bending},
        {"large-eccentricity compression, bars in compression, x < 2a'", "comp", fixtures::rectangle(0.8f, 1.0f), {bars(0.003, 0.06), strands(10, 0.9)}, {0, 1000}, DesignCode::Highway2004, 1.5, 0.5, 3, StrengthCase::CompressionLargeEccentricity},
        {"large-eccentricity compression, a tendon in tension in the zone, x < 2a'", "comp", fixtures::rectangle(1.0f, 1.0f), {strands(10, 0.09), strands(10, 0.9)}, {1000, 1000}, DesignCode::Highway2004, 1.5, 0.5, 3, StrengthCase::CompressionLargeEccentricity},
        // The far face governs: bars 0.01 m² at 0.06 (266.3188 MPa: 2.663188 MN), two strands at
        // 0.94 (f'pd - σp0 = 390 - 1043.1826: -0.182891 MN), e0 = 0.05, the whole section in
        // compression (x = h = h0). About the force: R1 = [11.2 x 0.5 + 2.663188 x 0.94 - 0.182891
        // x 0.06] / (0.05 + 0.5) = 14.7135; the forces: R2 = 11.2 + 2.663188 - 0.182891 = 13.6803;
        // the far face about the bars: R3 = [11.2 x 0.44 - 0.182891 x 0.88] / (0.44 - 0.05) =
        // 12.2232, the least. Slender (l0 = 12, η > 1) R3 keeps e0: the same 12.2232.
        {"small-eccentricity compression, the far face governs", "comp", rect, {bars(0.01, 0.06), strands(2, 0.94)}, {0, 1000}, DesignCode::Highway2004, 0.2, 4.0, 3, StrengthCase::CompressionSmallEccentricity},
        {"small-eccentricity compression, the far face governs, slender (eta)", "comp", rect, {bars(0.01, 0.06), strands(2, 0.94)}, {0, 1000}, DesignCode::Highway2004, 0.2, 4.0, 12, StrengthCase::CompressionSmallEccentricity},
    };
    for (const Case& c : cases) {
        const StrengthCode code = code_of(c);
        const std::vector<double> expected = oracle::run("strength.py", to_json(c, code));
        ASSERT_EQ(expected.size(), 2u) << c.name;
        const StrengthSection section{c.profile, section_property_pass(c.profile, 0.2, 0.8).yc,
                                      section_property_pass(c.profile, 0.2, 0.8).area, c.tendons, c.sigma_pe,
                                      kSteels, kEc, kSigmaTop, kSigmaBottom};
        const StrengthResult r = normal_section_strength(section, code, c.m, c.n);
        EXPECT_EQ(r.kind, c.expected) << c.name;
        EXPECT_NEAR(r.x, expected[0], 1e-6) << c.name;
        EXPECT_NEAR(r.capacity, expected[1], 1e-4 * std::abs(expected[1])) << c.name;
        EXPECT_NEAR(r.ratio, r.capacity / std::abs(r.force), 1e-12) << c.name;
    }
}

TEST(NormalSectionStrength, RectangularPrestressedBeamByHand) {
    // JTG D62-2004 5.2.2: x = fpd Ap / (fcd b) = 1260 x 0.0014 / (22.4 x 0.4) = 0.196875 m,
    // Mu = fpd Ap (h0 - x/2) = 1.764 x (0.9 - 0.0984375) = 1.41395625 MN m.
    const Beam beam = strand_beam(0.4f, 10);
    const StrengthSection s = beam.section();
    StrengthCode code;
    code.fcd = 22.4;
    code.grade = 50;
    code.factors.xi_limit = 0.4;
    const StrengthResult r = normal_section_strength(s, code, 0.7, 0.005);  // |N| <= 0.01: bending
    EXPECT_EQ(r.kind, StrengthCase::Bending);
    EXPECT_NEAR(r.x, 0.196875, 1e-8);  // the width 0.4f is 0.4 within 1.5e-8
    EXPECT_NEAR(r.capacity, 1.41395625, 1e-7);
    EXPECT_NEAR(r.ratio, 1.41395625 / 0.7, 1e-7);
    // The same section in small-eccentricity tension has no compression-side group: capacity 0
    // (the moment about the tendon cannot be held), in the railway option as in the highway one.
    for (DesignCode dc : {DesignCode::Highway2004, DesignCode::Railway}) {
        code.code = dc;
        const StrengthResult t = normal_section_strength(s, code, 0.04, -1.0);
        EXPECT_EQ(t.kind, StrengthCase::TensionSmallEccentricity);
        EXPECT_EQ(t.capacity, 0.0);
    }
    // Axial tension: fpd Ap; railway up to e0 = 0.03.
    code.code = DesignCode::Railway;
    EXPECT_EQ(normal_section_strength(s, code, 0.03, -1.0).kind, StrengthCase::AxialTension);
    EXPECT_NEAR(normal_section_strength(s, code, 0.03, -1.0).capacity, 1.764, 1e-12);
    code.code = DesignCode::Highway2004;
    EXPECT_EQ(normal_section_strength(s, code, 0.03, -1.0).kind, StrengthCase::TensionSmallEccentricity);
}

TEST(NormalSectionStrength, PrestressedTBeamWithBarsWorkedByHand) {
    // A T-beam 1.6 m deep, flange b'f = 1.8 m by h'f = 0.15 m, web b = 0.2 m; C50 (fcd = 22.4 MPa);
    // strand (fpd = 1260 MPa) at 1.45 m and HRB335 bars (fsd = 280 MPa) at 1.55 m below the top;
    // ξb = 0.40, the smaller of strand's and HRB335's at C50 (JTG D62-2004 Table 5.2.1). Bending by
    // JTG D62-2004 §5.2.2/§5.2.3, from first principles:
    //   Force equilibrium: the concrete block fcd Ac equals the steel's pull T = fpd Ap + fsd As.
    //   Flange or web: the flange alone carries fcd b'f h'f = 22.4 x 1.8 x 0.15 = 6.048 MN.
    //   h0 is measured to the resultant of the steel forces (a = Σ Ti ai / T from the bottom), not
    //   to the centroid of the steel areas.
    // (1) Ap = 20 x 140 mm² = 0.0028 m², As = 0.002 m²: T = 3.528 + 0.56 = 4.088 MN <= 6.048, the zone
    //     lies in the flange: x = 4.088 / (22.4 x 1.8) = 0.1013889 m. a = (3.528 x 0.15 + 0.56 x
    //     0.05) / 4.088 = 0.1363014, h0 = 1.4636986, ξb h0 = 0.5855 > x. Moments about the concrete
    //     resultant at x/2: Mu = 3.528 (1.45 - 0.0506944) + 0.56 (1.55 - 0.0506944) = 4.936750
    //     + 0.839611 = 5.776361 MN m (= fcd b'f x (h0 - x/2) = 4.088 x 1.4130042).
    // (2) Ap = 40 x 140 mm² = 0.0056 m², As = 0.003 m²: T = 7.056 + 0.84 = 7.896 MN > 6.048, the zone
    //     reaches into the web: fcd [b x + (b'f - b) h'f] = T gives x = (7.896 - 22.4 x 1.6 x 0.15) /
    //     (22.4 x 0.2) = 2.52 / 4.48 = 0.5625 m. a = (7.056 x 0.15 + 0.84 x 0.05) / 7.896 = 0.1393617,
    //     h0 = 1.4606383, ξb h0 = 0.5843 > x. Moments about the top edge: the steel 7.056 x 1.45 +
    //     0.84 x 1.55 = 11.5332, the web block 2.52 x 0.28125 = 0.70875, the overhangs 5.376 x 0.075
    //     = 0.4032: Mu = 11.5332 - 0.70875 - 0.4032 = 10.42125 MN m (= fcd b x (h0 - x/2) +
    //     fcd (b'f - b) h'f (h0 - h'f/2) = 2.52 x 1.1793883 + 5.376 x 1.3856383).
    // The areas' centroid (h0 = 1.4917 and 1.4849) would overstate Mu by 2 % and 1.7 %.
    const std::vector<NodeLine> tee = {{1.8f, 0}, {1.8f, 0.15f}, {0.2f, 0.15f}, {0.2f, 1.6f}};
    struct Worked {
        int strands;
        double bars, x, mu;
    };
    for (const Worked& w : {Worked{20, 0.002, 4.088 / 40.32, 5.776361111}, Worked{40, 0.003, 0.5625, 10.42125}}) {
        const std::vector<Tendon> steel = {{0.00014, w.strands, 1.45, 0.0, 1}, {w.bars, 1, 1.55, 0.0, 2}};
        const std::vector<double> spe = {1000, 0};
        const StrengthSection s{tee, 0, 0, steel, spe, kSteels, kEc, kSigmaTop, kSigmaBottom};
        StrengthCode code;
        code.fcd = 22.4;
        code.grade = 50;
        code.factors.xi_limit = 0.40;
        const StrengthResult r = normal_section_strength(s, code, 5.0, 0);
        EXPECT_EQ(r.kind, StrengthCase::Bending) << w.strands;
        EXPECT_NEAR(r.x, w.x, 1e-7) << w.strands;
        EXPECT_NEAR(r.capacity, w.mu, 2e-6) << w.strands;
    }
}

TEST(NormalSectionStrength, TurnedOverTeeInEccentricCompressionByStatics) {
    // The T of the worked example (flange 1.8 x 0.15, web 0.2, depth 1.6) under M = -1.5 MN m and
    // N = 0.5 MN: the flange is on the tension side, with 8 strands (Ap = 0.00112 m², fpd Ap =
    // 1.4112 MN) at 0.075 below the top; no prestress in the concrete, so σp0 = σpe = 1000 MPa.
    // Section: A = 0.27 + 0.29 = 0.56 m², centroid yc = (0.27 x 0.075 + 0.29 x 0.875) / 0.56 =
    // 0.4892857 below the top, 1.1107143 above the bottom (the compression edge). From that edge:
    // h0 = 1.525, e0 = 3.0 (η = 1: l0/h < 5). The load line lies e0 beyond the centroid, so its
    // distance from the steel's pull is es = e0 + (h0 - 1.1107143) = 3.4142857, not the symmetric
    // section's e0 + h/2 - a = 3.725.
    //   Forces: N = fcd b x - fpd Ap = 4.48 x - 1.4112 (the zone in the web, b = 0.2).
    //   Moments about the steel: N es = 4.48 x (h0 - x/2)
    //   => 2.24 x² + 4.48 (es - h0) x - 1.4112 es = 2.24 x² + 8.464 x - 4.81824 = 0,
    //   x = (-8.464 + sqrt(71.639296 + 43.171430)) / 4.48 = 0.5024502 m,
    //   Nu = 4.48 x - 1.4112 = 0.8397767 MN.
    // x < ξb h0 = 0.39799 x 1.525 = 0.6069 (ξb = 0.8 / (1 + 0.002/0.0033 + 260 / (195000 x 0.0033))):
    // large eccentricity. Statics: the block 2.2509767 MN at x/2 and the pull 1.4112 MN at h0 have
    // their resultant, 0.8397767 MN, at [2.2509767 (1.1107143 - 0.2512251) + 1.4112 (1.525 -
    // 1.1107143)] / 0.8397767 = 3.0 from the centroid: on the load line. The symmetric lever gives
    // x = 0.4808114 and Nu = 0.7428353, whose resultant lies 3.3107 from the centroid.
    const std::vector<NodeLine> tee = {{1.8f, 0}, {1.8f, 0.15f}, {0.2f, 0.15f}, {0.2f, 1.6f}};
    const std::vector<Tendon> steel = {strands(8, 0.075)};
    const std::vector<double> spe = {1000};
    const StrengthSection s{tee, 0.274 / 0.56, 0.56, steel, spe, kSteels, kEc, 0, 0};
    StrengthCode code;
    code.fcd = 22.4;
    code.grade = 50;
    code.kind = kSteelStrand;
    code.l0 = 3;
    code.factors.xi_limit = 0.40;
    const StrengthResult r = normal_section_strength(s, code, -1.5, 0.5);
    EXPECT_EQ(r.kind, StrengthCase::CompressionLargeEccentricity);
    EXPECT_NEAR(r.h0, 1.525, 1e-7);
    EXPECT_NEAR(r.x, 0.5024502, 1e-6);
    EXPECT_NEAR(r.capacity, 0.8397767, 1e-6);
}

TEST(NormalSectionStrength, AxialCompressionWithStabilityFactor) {
    // 0.5 x 1.0, no tendons, l0 = 9 m: φ = 0.99 (Table 5.3.1 between 8 and 10);
    // Nu = 0.9 φ fcd A = 0.9 x 0.99 x 22.4 x 0.5 = 9.97920 MN.
    const auto profile = fixtures::rectangle(0.5f, 1.0f);
    const StrengthSection s{profile, 0.5, 0.5, {}, {}, kSteels, kEc, 0, 0};
    StrengthCode code;
    code.fcd = 22.4;
    code.grade = 50;
    code.l0 = 9;
    const StrengthResult r = normal_section_strength(s, code, 0.01, 5.0);
    EXPECT_EQ(r.kind, StrengthCase::AxialCompression);
    EXPECT_NEAR(r.capacity, 0.9 * 0.99 * 22.4 * 0.5, 1e-9);
}

TEST(NormalSectionStrength, RailwayBendingLimitAndShallowZone) {
    // TB 10002.3-99 with fc = 33.5 (C50), rectangle 0.5 x 1.0, tendons at 0.9: x = fpd Ap / (fc b),
    // Mu = fpd Ap (h0 - x/2), reported negative once x passes 0.4 h0 = 0.36 (34 strands: x = 0.358,
    // 35 strands: x = 0.3686).
    const auto rect = fixtures::rectangle(0.5f, 1.0f);
    StrengthCode code;
    code.code = DesignCode::Railway;
    code.fcd = 33.5;
    code.grade = 50;
    code.factors.xi_limit = 0.4;
    for (int count : {34, 35}) {
        const Beam beam = strand_beam(0.5f, count);
        const StrengthSection s = beam.section();
        const double t = count * 0.00014 * 1260, x = t / (33.5 * 0.5);
        const double mu = t * (0.9 - x / 2) * (x > 0.36 ? -1 : 1);
        const StrengthResult r = normal_section_strength(s, code, 4.0, 0);
        EXPECT_NEAR(r.x, x, 1e-7) << count;
        EXPECT_NEAR(r.capacity, mu, 1e-6) << count;
    }
    // A zone shallower than 2a' (10 strands at 0.1, 10 at 0.9): the compression tendon still in
    // tension (f'pd - σp0 = 390 - (1000 + 195/34.5 x 2.6) = -624.696), x = (1.764 + 0.874574)/16.75
    // = 0.157527 < 0.2. Mu is the larger of M1 = (0.9 - 0.1) 1.764 = 1.4112 (about the compression
    // tendon) and the beam without it, x2 = 1.764 / 16.75 = 0.105313, M2 = 1.764 (0.9 - x2/2) = 1.494713.
    const std::vector<Tendon> two = {strands(10, 0.1), strands(10, 0.9)};
    const std::vector<double> spe2 = {1000, 1000};
    const StrengthSection s2{rect, 0.5, 0.5, two, spe2, kSteels, kEc, kSigmaTop, kSigmaBottom};
    const StrengthResult r = normal_section_strength(s2, code, 1.0, 0);
    EXPECT_NEAR(r.x, (1.764 + 0.0014 * (1000 + 195 / 34.5 * 2.6 - 390)) / 16.75, 1e-7);
    const double x2 = 1.764 / 16.75;
    EXPECT_NEAR(r.capacity, 1.764 * (0.9 - x2 / 2), 1e-6);
}

// JTJ 023-85 with grade 40 and strands (kind 0 until set): fcd by its formula, 0.95,
// γc = γs = 1.25 and ξjy 0.40.
StrengthCode code_1985() {
    StrengthCode code;
    code.code = DesignCode::Highway1985;
    code.fcd = concrete_strengths_by_grade(DesignCode::Highway1985, 40).fcd;
    code.grade = 40;
    code.factors = ultimate_factors_1985(kSteelStrand);
    return code;
}

TEST(NormalSectionStrength, Code1985BendingByHand) {
    // JTJ 023-85 with grade 40 (fcd 23.251 by its formula), γc = γs = 1.25: x = fpd Ap / (fcd b) =
    // 1.764 / (23.251 x 0.4) = 0.189669, Mu = fpd Ap (h0 - x/2) / 1.25 = 1.136252.
    const Beam beam = strand_beam(0.4f, 10);
    const StrengthSection s = beam.section();
    StrengthCode code = code_1985();
    const double x = 1.764 / (28.0 * 0.71 / 0.855 * 0.4);
    const StrengthResult r = normal_section_strength(s, code, 1.0, 0);
    EXPECT_NEAR(r.x, x, 1e-7);
    EXPECT_NEAR(r.capacity, 1.764 * (0.9 - x / 2) / 1.25, 1e-6);
    // A kind without a 1985 stress ratio is refused in a small-eccentricity case.
    code.kind = kSteelR235;
    EXPECT_THROW(normal_section_strength(s, code, 0.5, 6.0), CheckError);
}

TEST(NormalSectionStrength, Code1985SlenderPierTakesTenDepthsAsItsEffectiveLength) {
    // A pier 0.6 x 1.0 (ten strands at 0.9, so h0 = 0.9) under N = 2 MN at e0 = 0.4 / 2 = 0.2 m.
    // The 1985 data give no Lo: l0 = 10 h = 10 m, l0/h = 10, and formula 5.3.10 gives
    // ζ1 = 0.2 + 2.7 x 0.2 / 0.9 = 0.8, ζ2 = min(1.15 - 0.01 x 10, 1) = 1,
    // η = 1 + 0.8 x 1 x 10² / (1400 x 0.2 / 0.9) = 1 + 72 / 280 = 1.2571428571.
    EXPECT_DOUBLE_EQ(strength_effective_length(DesignCode::Highway1985, 0.0, 1.0), 10.0);
    EXPECT_DOUBLE_EQ(strength_effective_length(DesignCode::Highway2004, 7.5, 1.0), 7.5);
    const Beam pier = strand_beam(0.6f, 10);
    const StrengthSection s = pier.section();
    StrengthCode code = code_1985();
    code.kind = kSteelStrand;
    code.l0 = strength_effective_length(DesignCode::Highway1985, 0.0, 1.0);
    const StrengthResult r = normal_section_strength(s, code, 0.4, 2.0);
    EXPECT_EQ(r.kind, StrengthCase::CompressionSmallEccentricity);
    EXPECT_NEAR(r.h0, 0.9, 1e-12);
    EXPECT_NEAR(r.eta, 1.0 + 72.0 / 280.0, 1e-12);
    // The second-order moment costs capacity: with l0 = 0 (η = 1) the pier would carry more.
    code.l0 = 0;
    const StrengthResult short_member = normal_section_strength(s, code, 0.4, 2.0);
    EXPECT_DOUBLE_EQ(short_member.eta, 1.0);
    EXPECT_LT(r.capacity, short_member.capacity);
}

TEST(SteelZoneSums, GroupsOfADepth) {
    // Depth 1.0, x = 0.05: a tendon at 0.12 lies below the zone but within 0.15 h of the compression
    // edge: neither group takes its area, it only sets a'.
    const auto rect = fixtures::rectangle(0.5f, 1.0f);
    const std::vector<Tendon> near_edge = {strands(10, 0.12)};
    const std::vector<double> spe = {1000};
    const StrengthSection s{rect, 0.5, 0.5, near_edge, spe, kSteels, kEc, kSigmaTop, kSigmaBottom};
    const SteelSums t = steel_zone_sums(s, 1.0, false, 0.05);
    EXPECT_EQ(t.as, 0.0);
    EXPECT_EQ(t.asc, 0.0);
    EXPECT_NEAR(t.ac, 0.12, 1e-15);
    EXPECT_EQ(t.h0, 1.0);
    // No tendons: a' = 0.04, h0 = h; bending from the concrete alone gives zero capacity.
    const StrengthSection bare{rect, 0.5, 0.5, {}, {}, kSteels, kEc, 0, 0};
    const SteelSums b = steel_zone_sums(bare, 1.0, false, 0.3);
    EXPECT_EQ(b.ac, 0.04);
    EXPECT_EQ(b.h0, 1.0);
    // Turned over (negative moment), the tendon at 0.12 is 0.88 from the compression edge: tension
    // steel with σp0 = σpe + (Ep/Ec) σpc at its own depth (2 + 6 x 0.12 = 2.72 MPa).
    const SteelSums u = steel_zone_sums(s, 1.0, true, 0.3);
    EXPECT_NEAR(u.as, 0.0014, 1e-15);
    EXPECT_NEAR(u.h0, 0.88, 1e-12);
    EXPECT_NEAR(u.sigma_p0, 1000 + 195 / 34.5 * 2.72, 1e-9);
}

}  // namespace
}  // namespace varl::checks
