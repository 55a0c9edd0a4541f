// Section properties of varl-in's cross-section types, as functions of plain inputs.
//
// Girder, box-pier and diaphragm sections are given as the outline of their right half (X >= 0),
// Y upward from the bottom centre, point 1 at the origin and point 7 on the axis at the top face;
// every area and moment of the half outline is doubled for the whole section. Solid piers are
// rectangles B (horizontal) x H.
//
// This header holds the outline table of one section type, the status that every computation
// returns, the two steps of the box idealisation (plate dimensions D1..D14 and the polygon
// properties), and the solid-pier section with its rectangle torsion table. The thin-walled box
// constants and the record item lists are in box_section.h, the node lines in node_lines.h.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

namespace varl::mechanics {

// Points of one section type's outline table.
inline constexpr int kOutlinePoints = 70;

// The outline of one section type: points 1..70, 4-byte reals, all zero unless set. Point 70 of X
// holds the girder type's ex1 (dead-load eccentricity addition); the diaphragm reader stores THICK
// in point 4 of X.
struct SectionOutline {
    std::array<float, kOutlinePoints> x{};
    std::array<float, kOutlinePoints> y{};

    // 1-based access, as the points are numbered.
    float& X(int k) { return x[static_cast<std::size_t>(k - 1)]; }
    float& Y(int k) { return y[static_cast<std::size_t>(k - 1)]; }
    float X(int k) const { return x[static_cast<std::size_t>(k - 1)]; }
    float Y(int k) const { return y[static_cast<std::size_t>(k - 1)]; }
    // Sets point k.
    void set(int k, float xv, float yv) {
        X(k) = xv;
        Y(k) = yv;
    }
};

enum class SectionKind {
    Girder,     // girder type: form from NCELL (slab, voided slab, one or two cells, free outline)
    BoxPier,    // box-pier type: always a 13-point one-cell box
    Diaphragm,  // diaphragm type (stored behind the section types)
    SolidPier,  // solid rectangular pier, B in point 7 of X, H in point 7 of Y
};

enum class SectionStatus {
    Ok,
    BadOutline,                // the outline cannot describe a section of its kind (message says why)
    TooManyPoints,             // an outline or level count beyond the 70-entry tables
    TooManyNodeLines,          // more node lines than the 70-entry node-line table holds
    NegativeDiscriminant,      // the start equation of the distortion ratio has no real root
    SingularSystem,            // a zero determinant in the twist-centre or distortion equations
    FrameDeterminantTooSmall,  // two-cell transverse frame: |D| below 0.0001
};

// The error text for the check report: " xxx错误! " followed by the section type (when the number
// is above 0) and the explanation, converted to GBK. `what_utf8` is UTF-8 source text.
std::string section_error_message(int type_number, const std::string& what_utf8);

// Polygon point count of a type's outline in the property computation: girder types with NCELL
// <= 0 give 7, NCELL 1 gives 13, NCELL 2 gives 15, NCELL >= 100 gives NCELL - 100; box piers 13;
// diaphragms 13, or 15 under two-cell girders, or 7 under girders that are not one- or two-cell
// boxes (their outline has no inner contour). 0 when NCELL (3..99) defines no form.
int section_point_count(SectionKind kind, int ncell);

// Plate dimensions of the box idealisation: d[i - 1] is Di, i = 1..14.
//   D1 height between flange mid-planes, D2 effective top flange width with cantilevers, D3 and D4
//   web centre distances at the top and bottom flange mid-planes, D5 web thickness square to the
//   web, D6 and D7 top and bottom flange thicknesses, D8 middle web thickness, D9/D10 upper inner
//   fillet height/width, D11/D12 cantilever haunch height/width (box piers: X4; diaphragms:
//   THICK), D13/D14 lower inner fillet height/width.
struct PlateDimensions {
    std::array<float, 14> d{};
    float top_level = 0;  // Y of the top face: Y7, or the highest Y of a free outline
    SectionStatus status = SectionStatus::Ok;
    std::string message;  // GBK, empty when Ok
    float D(int i) const { return d[static_cast<std::size_t>(i - 1)]; }
};

// Plate dimensions of a standard outline (not a free outline). For box-pier and diaphragm types
// points 4, 5 and 6 of `outline` are set equal to point 3, as the polygon step expects. Fails when
// the outer web is horizontal (Y3 = Y2) or the top flange thickness is zero for a girder. For a
// diaphragm without cells (ncell <= 0) only D1 (depth), D2, D3 (2 X3), D4 (2 X2) and D11 (THICK) are
// set: its outline has no plates to measure.
PlateDimensions box_plate_dimensions(SectionOutline& outline, SectionKind kind, int ncell,
                                     int type_number = 0);

// Plate dimensions of a free outline of `count` points (girder type, NCELL >= 100).
PlateDimensions free_outline_plate_dimensions(const SectionOutline& outline, int count);

// Area properties of the whole section: P1 Yo (centroid to top face), P2 A, P3 Ix (horizontal
// centroidal axis), P4 Iy (vertical axis). Sums in extended precision.
struct AreaProperties {
    double yo = 0, a = 0, ix = 0, iy = 0;
    SectionStatus status = SectionStatus::Ok;
    std::string message;
};

// Shoelace integration of the half outline, doubled. A free outline uses the edges (1,2) ..
// (count, count + 1) with points beyond the table at the origin; a standard outline its outer
// contour (1,2)..(6,7) and, for count > 7, the inner contour (8,9)..(count,8). A free outline
// walked clockwise is integrated as the same region walked anticlockwise. Fails when the area is
// not positive.
AreaProperties polygon_properties(const SectionOutline& outline, int count, bool free_outline,
                                  double top_level, int type_number = 0);

// Circular voids of a voided slab: n voids of diameter d at spacing s, centres `depth` below the
// top face, one on the axis when n is odd, the others in pairs.
struct SlabVoids {
    int n = 0;
    double spacing = 0, depth = 0, diameter = 0;
};

// The properties of the slab less its voids. Fails when nothing of the area remains.
AreaProperties subtract_voids(const AreaProperties& solid, const SlabVoids& voids, int type_number = 0);

// One column of the rectangle torsion table (column 1: J = c h b^3, column 2: Wt = c h b^2,
// column 3: ratio of the stress at the middle of the short side to the largest stress), at the
// side ratio of a rectangle with sides a and b. Interpolates linearly between the tabulated ratios
// 1 .. 10; above 10 gives (1/3)(1 - 0.630 / ratio) (columns 1 and 2) or 0.743 (column 3).
struct RatioCoefficient {
    float value = 0;
    float smaller = 0;  // b, the smaller side
    float larger = 0;   // h, the larger side
};
RatioCoefficient interpolate_ratio_coefficient(float a, float b, int column);

// Saint-Venant torsion constant of a slab's 7-point outline (girder type with NCELL <= 0): the
// rectangle of width 2 X2 and depth Y7 by the rectangle table, plus l t^3 / 3 for each wing beyond
// X2 (l its length, t its mean thickness); voids scale it by (ix_voided / ix_solid)^1.5 (pass the
// same value twice for a slab without voids).
double slab_torsion_constant(const SectionOutline& outline, double ix_solid, double ix_voided);

// A solid rectangular pier B x H.
struct SolidSection {
    float a = 0, ix = 0, iy = 0;  // B H, B H^3 / 12, H B^3 / 12
    float j = 0;                  // torsion constant c1 h b^3
    float wt = 0;                 // torsion section modulus c2 h b^2
    float gamma = 0;              // c3
    float h = 0, b = 0;           // as given
    SectionStatus status = SectionStatus::Ok;
    std::string message;
};

// Fails when B or H is not positive.
SolidSection compute_solid_section(float b, float h, int type_number = 0);

// The 8 items of a solid pier's SectionPropertyFile record: A, Ix, Iy, J, Wt, gamma, H, B.
std::vector<float> solid_property_record_items(const SolidSection& s);

}  // namespace varl::mechanics
