// The section computation of girder, box-pier and diaphragm types: area properties, the plate
// dimensions of the box idealisation and the thin-walled constants of the curved box (torsion,
// warping, distortion, the transverse frame, the values at ten stress points and the first moments
// of area), and the item lists of the SectionGeometryFile and SectionPropertyFile records.
//
// The curved-box constants depend on the radius R of the elements that use the type (1.0E20 for
// straight members); arithmetic is extended precision, results 4-byte reals.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "analysis/mechanics/section_props.h"

namespace varl::mechanics {

struct BoxSectionInput {
    SectionKind kind = SectionKind::Girder;  // Girder, BoxPier or Diaphragm
    SectionOutline outline;                  // as read (X70 = ex1 of a girder type)
    double radius = 1.0e20;                  // curvature radius of the type's elements
    // The chapter's NCELL for girder types; for box-pier and diaphragm types NCELL when below 100,
    // else -1.
    int ncell = 0;
    float torsion_constant = 0;  // the type's torsion constant, used for free outlines only
    int type_number = 0;         // for messages only (0: not named)
};

struct BoxSectionResult {
    SectionStatus status = SectionStatus::Ok;
    std::string message;  // GBK, for the check report; empty when Ok

    // The outline as the computation leaves it: points 4..6 at point 3 for box piers and
    // diaphragms, points 8..15 at (0, Y7 / 2) for slabs, point 1 of X holding `level`.
    SectionOutline outline;

    std::array<float, 14> d{};  // D1..D14
    std::array<float, 15> p{};  // P1..P15: Yo, A, Ix, Iy, A, Ix, Iy, Ic11, Ic12, Ic22, Iw11, Iw12,
                                // Iw22, Ad, k1
    std::array<float, 10> q{};  // Q1..Q10: Q1, Q2, Y0, Y10, Y20, k, n1, Ms, n2, n3
    std::array<std::array<float, 10>, 4> sp{};  // SP1..SP4 at stress points 1..10
    std::array<float, 13> fm{};                 // FM1..FM13
    float ex1 = 0;                              // last item of the property record
    float level = 0;  // the type's Yo: depth of the centroid below the top face (Q3)
    float area = 0;   // (A, Ix) handed back to chapter 5: P5, P6
    float ix = 0;

    bool ok() const { return status == SectionStatus::Ok; }
    float D(int i) const { return d[static_cast<std::size_t>(i - 1)]; }
    float P(int i) const { return p[static_cast<std::size_t>(i - 1)]; }
    float Q(int i) const { return q[static_cast<std::size_t>(i - 1)]; }
};

// Computes one section type. On failure the result carries the status and the report message and
// no record must be written.
BoxSectionResult compute_box_section(const BoxSectionInput& in);

// True for the kinds that have a SectionGeometryFile record (girder and box-pier types).
inline bool has_geometry_record(SectionKind kind) {
    return kind == SectionKind::Girder || kind == SectionKind::BoxPier;
}

// The 53 items of the SectionGeometryFile record: SP1(1..10), SP2, SP3, SP4, then FM1..FM13.
std::vector<float> geometry_record_items(const BoxSectionResult& r);

// The 36 items of the SectionPropertyFile record: P5..P15, Q1..Q10, D1..D14, ex1.
std::vector<float> property_record_items(const BoxSectionResult& r);

// ---- steps of the thin-walled computation, open for testing ---------------------------------

// Start value of the distortion ratio from a λ² - b λ + c = 0 (with the web slope s; a start of 1
// for vertical webs). Fails with NegativeDiscriminant when b² - 4ac < 0 and with SingularSystem
// when the equation degenerates (a = b = 0).
struct StartRatio {
    SectionStatus status = SectionStatus::Ok;
    long double lambda = 0;
};
StartRatio distortion_start_ratio(long double a, long double b, long double c, long double s);

// The transverse frame of a two-cell box: X1, X2, X3 from the 3 x 3 system of the frame with
// height a, half flange widths b1 (top) and b2 (bottom), web length lw and the plate inertias per
// unit length iw, it, ib and im (half the middle web). Fails with FrameDeterminantTooSmall when
// |det| < 0.0001.
struct FrameSolution {
    SectionStatus status = SectionStatus::Ok;
    long double x1 = 0, x2 = 0, x3 = 0;
};
FrameSolution solve_two_cell_frame(long double a, long double b1, long double b2, long double lw,
                                   long double iw, long double it, long double ib, long double im);

}  // namespace varl::mechanics
