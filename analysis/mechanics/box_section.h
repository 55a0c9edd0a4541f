// The section computation of girder, box-pier and diaphragm types: area properties, the plate
// dimensions of the box idealisation and the thin-walled constants of the curved box (torsion,
// warping, distortion, the transverse frame, the values at ten stress points and the first moments
// of area), and the item lists of the SectionGeometryFile and SectionPropertyFile records.
//
// The curved-box constants depend on the radius R of the elements that use the type (1.0E20 for
// straight members); arithmetic is extended precision, results 4-byte reals.
//
// Units: lengths in m (the outline's unit), so areas are m², moments of inertia and torsion
// constants m⁴, warping constants m⁶, sectorial coordinates m² and sectorial first moments m⁴.
// Nothing here carries a force: the frame quantities are stiffness ratios with E = 1.
//
// The plate idealisation. The box is reduced to plates along their centre lines:
//   h  = D1   height between the mid-planes of the top and bottom flange (m)
//   bt = D3   distance between the web centre lines at the top flange mid-plane (m)
//   bb = D4   the same at the bottom flange mid-plane (m)
//   D2        the top flange's effective width, cantilevers included (m)
//   tw = D5   web thickness square to the web; tt = D6, tb = D7 flange thicknesses (m)
//   tm = D8   middle web thickness of a two-cell box, 0 for one cell (m)
//   D9..D14   fillet and haunch heights and widths (m), used by the stress points and FM only.
// Coordinates on the section: y downward from the centroid, z horizontal from the symmetry axis,
// positive on the side towards the centre of curvature, so that a fibre at z has the length
// (1 - z / R) of the axis fibre. et = Yo - tt / 2 is the depth of the centroid below the top flange
// mid-plane, eb = h - et its height above the bottom flange mid-plane.
//
// What the constants mean (the model is Vlasov's, extended to the closed curved box: the section
// twists about a twist centre with warping w1 and distorts about a distortion centre with warping
// w2, the webs turning λ times as far as the flanges in distortion):
//   P5, P6, P7  A, Ix, Iy of the section as outlined, a voided slab's voids taken off (m², m⁴)
//   P8  Ic11   polar moment of the plate areas about the twist centre: sum of (perpendicular
//              distance of the plate from the centre)² x plate area (m⁴)
//   P9  Ic12   the mixed moment of the twist and distortion modes (m⁴)
//   P10 Ic22   the same as P8 for the distortion mode, webs weighted by λ (m⁴)
//   P11..P13   Iw11, Iw12, Iw22 = integral of wi wj t ds over the walls (m⁶)
//   P14 Ad     bending energy of the transverse frame, integral of M² / I ds, for the corner moment
//              Ms = Q8 (m², I per unit length t³ / 12)
//   P15 k1     1 - J / Ic11 with J = A2² / S Bredt's constant of the cell (A2 twice the cell area,
//              S the integral of ds / t round it): the share of Ic11 that Saint-Venant torsion does
//              not carry, the warping shear parameter of the closed section
//   Q1         sideways offset of the twist centre from the axis, from curvature (m; 0 if straight)
//   Q2         the same for the distortion centre (m)
//   Q3 Y0      depth of the centroid below the top face, et + tt / 2 (m)
//   Q4 Y10     depth of the twist centre below the top face (m)
//   Q5 Y20     depth of the distortion centre below the top face (m)
//   Q6 k       the distortion ratio λ (-)
//   Q7 n1      bottom web-corner moment over top web-corner moment of the transverse frame (-)
//   Q8 Ms      top web-corner moment, per unit length of girder and with E = 1, under the
//              distortional corner loads of unit distortion (m²)
//   Q9, Q10    n2, n3: moments at the top and bottom of the half middle web over Ms (two cells)
//   SP1..SP4   at the ten stress points: the sectorial first moments S1, S2 = integral of
//              wi t ds along the contour, closed-cell flow included (m⁴), from which the warping
//              shear flows follow, then the warping functions w1, w2 themselves (m²)
//   FM1..FM5   first moments of area about the centroidal axis of the section part cut off at
//              the stress levels 1..5 (m³), for the shear stresses V S / (I b); FM6..FM10 repeat
//              them for the mirrored points, FM11..FM13 are 0
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/section_props.h"

namespace varl::mechanics {

struct BoxSectionInput {
    SectionKind kind = SectionKind::Girder;  // Girder, BoxPier or Diaphragm
    SectionOutline outline;                  // as read (X70 = ex1 of a girder type)
    double radius = kStraightMemberRadius;   // curvature radius of the type's elements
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

// ---- vertical loads on the deck and the distortion --------------------------------------------

// The lever of a vertical load on the deck of a box for its distortion: a load P at the lateral
// offset z (m, from the axis, either side) loads the distortion with the moment Md = P d(z). In the
// unit distortion mode the webs move along their lines λ times as far as the flanges move across
// (the turns of Ic22), and the top flange, carried at its ends by the webs, turns by
// s = λ blam / bt, with blam the web spacing at the depth of the distortion centre and bt at the
// top flange; the webs lean by blam / bt the other way (the relative turn (1 + λ) blam / bt of the
// transverse frame, Ms = Q8). So a load between the webs has the lever d(z) = s z. A cantilever
// does not turn with the flange: it turns with the web-top corner of the frame, which takes the
// flange's turn less the flange's share f of the relative turn there (the rest bends the web):
//     d(z) = sign(z) (s b + c (|z| - b)),   b = bt / 2,   c = (blam / bt) (λ - f (1 + λ)),
//     f = kt (2 - n2) / 2 / (kt (2 - n2) / 2 + kw (2 - n1)),
// kt = 12 bt / tt³ and kw = 12 Lw / tw³ the flexibilities of the top flange and of a web (Lw its
// length along its centre line), n1 = Q7 and n2 = Q9 the frame's moment ratios (n2 = 0 for one
// cell): the top corner moment Ms turns the end of the top flange (or of its half between an
// outer and the middle web) by Ms kt (2 - n2) / 12 and the top of the web by Ms kw (2 - n1) / 6.
// With webs much stiffer than the deck, c is near -blam / bt: a load at the deck's edge hardly
// distorts the box. A section without a box frame (no web spacing or plate thickness) keeps
// d(z) = z.
struct DistortionLever {
    double b = 0;  // half the web spacing at the top flange (m)
    double s = 1;  // the top flange's turn per unit distortion
    double c = 1;  // the cantilever's turn per unit distortion
    double operator()(double z) const;
};
// From the plate dimensions D1..D14 and Q1..Q10 of a section type (BoxSectionResult d, q).
DistortionLever distortion_lever(std::span<const float, 14> d, std::span<const float, 10> q);

// The distortional counterpart of Iy for a weight spread over the section of a girder curved in
// plan: the weight per unit area w at z acts (1 - z / R) times as long as at the axis, which
// loads the twist with -w Iy / R and the distortion with -w Id / R per unit length,
//     Id = integral of z d(z) dA = s Iy - 2 (s - c) tt ((e³ - b³) / 3 - b (e² - b²) / 2),
// the cantilevers taken as plates of the top flange's thickness tt from b to e = D2 / 2 (m⁴).
double distortion_weight_moment(double iy, const DistortionLever& lever, std::span<const float, 14> d);

// ---- steps of the thin-walled computation, open for testing ---------------------------------

// Start value of the distortion ratio from a λ² - b λ + c = 0 (with the web slope s; a start of 1
// for vertical webs). Fails with NegativeDiscriminant when b² - 4ac < 0 and with SingularSystem
// when the equation degenerates (a = b = 0).
// Of the roots r1 <= r2 (for a > 0) the one in the physical range [0, 1] is taken: r1 when both
// lie there, else r1 when r2 is out of (0, 1], else r2; a candidate outside [0, 1] becomes 1, the
// vertical-web value. The bound 1.0000001 lets a root that is 1 up to rounding count as 1. A near
// linear equation (|a| < 1e-15) gives c / b. The result only seeds the search for the ratio.
struct StartRatio {
    SectionStatus status = SectionStatus::Ok;
    long double lambda = 0;
};
StartRatio distortion_start_ratio(long double a, long double b, long double c, long double s);

// The transverse frame of a two-cell box: X1, X2, X3 from the 3 x 3 system of the frame with
// height a, half flange widths b1 (top) and b2 (bottom), web length lw and the plate inertias per
// unit length iw, it, ib and im (half the middle web). Fails with FrameDeterminantTooSmall when
// |det| < 0.0001.
// By symmetry of the distortional loading only half the frame is modelled: outer web, half top
// and half bottom flange and half the middle web (inertia tm³ / 24). The unknowns are corner
// moments relative to the top outer corner moment (taken as 1): X1 at the bottom outer corner, X2
// and X3 at the top and bottom of the middle web. The three rows are conditions on the rotations
// of the half frame's joints, built from the member flexibilities l / I (the 1/3 and 2/3 come from
// integrating linear moment diagrams, the squares b² from the flanges' moment arms).
// Solved by Cramer's rule; lengths in m and inertias in m³ (per unit length), so the
// coefficients are in m⁻²; the 0.0001 bound on the determinant rejects a frame too
// ill-conditioned to trust.
struct FrameSolution {
    SectionStatus status = SectionStatus::Ok;
    long double x1 = 0, x2 = 0, x3 = 0;
};
FrameSolution solve_two_cell_frame(long double a, long double b1, long double b2, long double lw,
                                   long double iw, long double it, long double ib, long double im);

}  // namespace varl::mechanics
