// Strength of a normal section under a bending moment M and an axial force N: the highway check of
// JTG D62-2004 (or JTJ 023-85) and the railway safety factor of TB 10002.3-99, one routine with the
// code as its option.
//
// Units: m, MN, MN m, MPa; N compression positive, M positive when it compresses the top edge. The
// section is the width profile of its type (section_properties.h) with its prestressing tendons as
// the steel: depths are measured from the compression edge, the top edge, or the bottom edge when a
// negative moment turns the profile over. The compression zone is the profile's part above the
// depth x with the uniform stress fcd (the rectangular block of the codes); the tendons deeper than
// x + 0.01 (and than 0.1 and 0.15 h) are the tension group As at depth h0 = h - a (the depth of
// its pull's resultant, Σ fpd A v / Σ fpd A), those within x the compression group A's at depth a'
// (the centroid of its areas). Per tendon, σp0 = σpe + (Ep/Ec) σpc is the steel stress at
// zero concrete stress (σpc the prestress's concrete stress at the tendon, linear between the top
// and bottom fibres); the tension group yields at fpd, the compression group carries f'pd - σp0
// (negative: the tendon stays in tension).
//
// Depths are found by walking the profile's levels from the start depth until the balance of the
// case changes side and bisecting there to 1e-10 m (capacities stable to far below 1e-6 relative).
#pragma once

#include <span>

#include "analysis/checks/material_strengths.h"
#include "analysis/checks/section_properties.h"

namespace varl::checks {

// The section of a check point as the strength check sees it.
struct StrengthSection {
    std::span<const NodeLine> profile;     // the bare section type's width profile, top edge first
    double yc = 0;                         // centroid depth of the bare section
    double area = 0;                       // area of the bare section
    std::span<const Tendon> tendons;
    std::span<const double> sigma_pe;      // effective prestress of each tendon, MPa
    std::span<const SteelMaterial> steels;
    double ec = 0;                         // concrete modulus, thousands of MPa (as the tendons' moduli)
    double sigma_top = 0, sigma_bottom = 0;  // prestress stresses of the top and bottom fibres, MPa
};

// The code in force and its values for one check point.
struct StrengthCode {
    DesignCode code = DesignCode::Highway2004;
    double fcd = 0;    // design compressive strength (railway: fc)
    double grade = 0;  // concrete grade (2004: β, εcu and ξb of the compression cases)
    int kind = 0;      // steel kind of the first tendon
    double l0 = 0;     // effective length, m (φ and η; unused by the railway code)
    // Capacity factor, divisors and the limiting relative depth: 1, 1, 1 and Table 5.2.1's ξb (2004),
    // ultimate_factors_1985 (1985), or 1, 1, 1 and 0.4 (railway).
    CodeFactors factors;
};

// The markers of the case classification and the ratio of a force too small to check.
enum class StrengthCase {
    Bending = 1,
    CompressionSmallEccentricity = 2,  // x / h0 above the limit
    CompressionLargeEccentricity = 3,
    TensionSmallEccentricity = 4,      // the force between the two steel groups
    TensionLargeEccentricity = 5,
    AxialCompression = 6,              // not under the railway code
    AxialTension = 7,
};
inline constexpr double kRatioOfNoForce = 100.0;

struct StrengthResult {
    StrengthCase kind = StrengthCase::Bending;
    double force = 0;     // the checked force: M for bending, N otherwise
    double capacity = 0;  // Mu or Nu; negative for an over-reinforced bending section
    double ratio = 0;     // capacity / |force| (the railway safety factor K)
    double x = 0;         // depth of the compression zone (0 for the axial cases)
    double h0 = 0;
    double eta = 1;       // η of an eccentric compression case (1 for every other case)
};

// Classifies the case (bending when |N| <= 0.01, or |N h / (6 M)| < 0.05, or <= 0.1 with N < 0)
// and computes the capacity. Throws CheckError for a section whose capacity is undefined (a lever
// arm or force of zero where the formula divides by it) and for a refused grade or steel kind.
StrengthResult normal_section_strength(const StrengthSection& section, const StrengthCode& code, double m, double n);

// The part of a profile above depth x: its area and the depth of its centroid (exact integration of
// the trapezoids; the whole profile for x at or below the last level).
struct ZoneArea {
    double area = 0;
    double centroid = 0;
};
ZoneArea area_above_depth(std::span<const NodeLine> profile, double x);

// The tendon groups of a compression-zone depth x (the sums of the module comment), on the profile
// turned over when `turned`. `all_compression` counts every tendon as compression steel (axial
// compression). A section without tension tendons has As = 0 and h0 = h; without compression
// tendons a' = 0.04.
struct SteelSums {
    double as = 0, fpt = 0, sigma_p0 = 0, fpd_c_tension = 0, ep_tension = 0;  // tension group
    double asc = 0, sigma_c = 0, fpc = 0;                                      // compression group
    double moment_c = 0;  // Σ (f'pd - σp0) A v of the compression group, MN m about the compression edge
    double a = 0;        // distance of the tension group's resultant from the far edge
    double ac = 0.04;    // depth of the compression group's centroid
    double h0 = 0;
};
SteelSums steel_zone_sums(const StrengthSection& section, double h, bool turned, double x);

}  // namespace varl::checks
