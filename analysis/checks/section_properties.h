// Section properties of a width profile for the section checks, and the small section routines of
// the check programs.
//
// A width profile is the list of node lines of a section type (mechanics::NodeLine: the full width
// w at the depth y below the top edge), in order of increasing depth; between two levels the width
// varies linearly, so each segment is a trapezoid. Two levels at one depth (a horizontal edge with
// material on one side) make a segment of no height. Depths in m, widths in m, areas m², first
// moments m³, second moments m⁴. Three horizontal cuts are checked, always in the order
//   k = 0: depth HSG (junction of top slab and web), 1: the centroid, 2: depth HXG (junction of web
// and bottom slab),
// and five fibres: 0 top edge, 1 HSG, 2 centroid, 3 HXG, 4 bottom edge (depth h).
#pragma once

#include <array>
#include <span>
#include <vector>

#include "analysis/mechanics/node_lines.h"

namespace varl::checks {

using mechanics::NodeLine;

inline constexpr int kCuts = 3;
inline constexpr int kFibres = 5;

// The properties of one section type (the scratch record of a check run).
struct SectionRecord {
    double yc = 0;  // centroid depth below the top edge
    double area = 0;
    double inertia = 0;                  // I about the horizontal centroidal axis
    std::array<double, kCuts> s{};       // |static moment about the centroid| of the cut-off part
    std::array<double, kCuts> ac{};      // area of the cut-off part: above HSG, above yc, below HXG
    std::array<double, kCuts> width{};   // width at the cut
};

// The section of one check point: its type's record with the tendons added, the depth h and the
// fibre coefficients c(f) = (yc - y_f) / I that turn M and N into fibre stresses.
struct SectionState {
    SectionRecord props;
    double h = 0;
    std::array<double, kFibres> c{};
};

// One tendon of a check point and the steel records it refers to.
struct SteelMaterial {
    double modulus = 0;         // E in thousands of MPa (E x 1e-6 in kN/m²; 195 for strand)
    double fpd = 0;             // design tensile strength, MPa
    double fpd_compression = 0;  // design compressive strength f'pd, MPa
    int kind = 0;               // steel kind (material_strengths.h)
};
struct Tendon {
    double strand_area = 0;  // area of one strand, m²
    int strands = 0;
    double depth = 0;        // below the top edge, m
    double inclination = 0;  // rad
    int material = 1;        // 1-based steel record
};

// Checks a profile: 2..70 levels, finite widths >= 0, depths from 0 not decreasing. Throws
// CheckError naming the section type.
void check_profile(std::span<const NodeLine> profile, int type_number);

// Levels less than this apart (m) are one level: a depth up to 1 mm above the depth before it (a
// level added beside an outline point whose depth came out a rounding step apart in single
// precision) is taken as that depth, before the profile is checked.
inline constexpr double kSameLevel = 0.001;
void merge_close_levels(std::span<NodeLine> profile);

// The steel record of a tendon (1-based, at most 20 records); throws CheckError for a number
// outside the table.
const SteelMaterial& tendon_steel(const Tendon& t, std::span<const SteelMaterial> steels);

// The part of a section down to depth q, when q lies in the segment from depth yj (width wj) to
// yj + dj (width wj1) and the segments above total area `area_above` and first moment
// `moment_above` about the top edge: the part of the trapezoid is a triangle of base wj at yj and
// one of base b (the width at q) at q, e = q - yj:
//   A = Aa + (wj + b) e / 2,  M = Ma + wj e/2 (yj + e/3) + b e/2 (yj + 2e/3).
struct CutPart {
    double area = 0;
    double moment = 0;  // about the top edge
    double width = 0;
};
CutPart segment_moments(double area_above, double moment_above, double q, double yj, double dj, double wj,
                        double wj1);

// A, yc, I of the profile and the three cuts (HSG, centroid, HXG). A cut at a level falls in the
// segment below it for HSG (y_j <= HSG < y_j+1) and in the segment above for the centroid and HXG;
// a cut below the last level keeps zero area, moment and width (so Ac of HXG is the whole area).
// Throws CheckError for a bad profile or a section of zero area or second moment.
SectionRecord section_property_pass(std::span<const NodeLine> profile, double hsg, double hxg, int type_number = 0);

// Adds the concentrated area dA at depth yk (a tendon's transformed area; negative for a hole):
//   A' = A + dA,  yc' = (dA yk + A yc) / A',  I' = I + A (yc' - yc)² + dA (yc' - yk)²,
// the area joins the cut parts it lies in (strictly above HSG, strictly below HXG, strictly above
// the new centroid) with its static moment about the old centroid, and the static moments are then
// referred to the new centroid (d = yc' - yc: the parts above HSG and yc gain Ac d, the part below
// HXG loses Ac d). Throws CheckError when A' is not positive.
void merge_section_parts(double d_area, double yk, double hsg, double hxg, SectionRecord& s);

// c = {yc, yc - HSG, 0, yc - HXG, yc - h} / I. Throws CheckError for I = 0.
std::array<double, kFibres> init_ratio_record(double hsg, double hxg, double h, double yc, double inertia);

// The area a tendon adds to the transformed section, (Ep/Ec - 1) n a (Ep, Ec in the same unit;
// CheckError for a steel number outside the table).
double transformed_tendon_area(const Tendon& t, std::span<const SteelMaterial> steels, double ec);

// The section of a check point: the record of its type, each tendon added in list order as
// (Ep/Ec - 1) n a at its depth (Ep, Ec in the same unit), the width at the moved centroid
// interpolated on the profile (kept when the centroid is below the last level), and the fibre
// coefficients.
SectionState load_section_properties(const SectionRecord& record, std::span<const NodeLine> profile, double hsg,
                                     double hxg, std::span<const Tendon> tendons,
                                     std::span<const SteelMaterial> steels, double ec);

// σ(f) = N / A + M c(f), compression positive (MPa for MN and MN m).
std::array<double, kFibres> fibre_stresses(double m, double n, double area, const std::array<double, kFibres>& c);

// Shear stresses at the three cuts, τ(k) = V S(k) / (b(k) I). Throws CheckError for a zero width
// or second moment.
std::array<double, kCuts> stress_ratios(double v, const SectionRecord& s);

// The vertical prestressing bars of a web and the values of the concrete they load.
struct VerticalBars {
    int count = 0;             // nv, bars in one row across the section
    double bar_area = 0;       // Av, m²
    double spacing = 0;        // sv, along the span, m
    double control_stress = 0;  // σk, MPa
    double friction = 0;       // k, per m of bar length
    double other_loss = 0;     // σx, MPa
    double anchor_slip = 0;    // ΔL, m
    double modulus = 0;        // Ev, thousands of MPa
};
// σcy, the vertical compressive stress of the bars over the web width b (at the centroid), bar
// length h; Ec in thousands of MPa, εcs the shrinkage strain, φ the creep coefficient:
//   E = 1000 Ev;  σ1 = σk - σx - ΔL E / h - (1 - e^(-k h)) σk;  σpc = σ1 nv Av / (b sv);
//   σ6 = 0.8 (εcs E + 0.001 x 0.8 φ σpc E / Ec);  σpe = 0.95 σ1 - σ6;  σcy = σpe nv Av / (b sv).
double tendon_effective_stress(const VerticalBars& bars, double h, double web_width, double ec, double eps_cs,
                               double phi);

// The marker returned by min_value_above_tenth when no value is at least 0.1.
inline constexpr double kNoValueAboveTenth = 100.0;
// The smallest value that is at least 0.1 (kNoValueAboveTenth when none is).
double min_value_above_tenth(std::span<const double> values);

// Turns a profile upside down about depth a (the levels in reverse order at depths a - y) and a
// depth q with it (q <- a - q). Applied twice it restores both.
void mirror_ordinates(std::span<NodeLine> profile, double a, double& q);

// w2 <- w1 + w2 and x2 <- (w1 x1 + w2 x2) / (w1 + w2): adds a weight w1 at x1 to the mean x2 of
// weight w2. Throws CheckError for a total weight of 0.
void weighted_sum_and_mean(double w1, double x1, double& w2, double& x2);
// x2 <- (w1 x1 + w2 x2) / (w1 + w2), w2 unchanged.
void weighted_mean(double w1, double x1, double w2, double& x2);
// q + (r - q) p / s. Throws CheckError for s = 0.
double interpolate_linear(double p, double q, double r, double s);

}  // namespace varl::checks
