// Node lines of a section type: the horizontal lines through the corners of its outline, each
// with the full section width at its depth, ordered from the top down. A depth where the outline
// has a horizontal edge with material on one side only (the underside of a top slab, the top of a
// bottom slab) carries two node lines: the width just above the edge, then the width just below.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/mechanics/section_props.h"

namespace varl::mechanics {

// The node-line table of a section type holds 70 entries; an outline has at most 70 levels.
inline constexpr int kMaxNodeLines = 70;
inline constexpr int kMaxNodeLevels = 70;

struct NodeLine {
    float width = 0;  // BX: full section width
    float depth = 0;  // HY: depth below the highest outline point
};

// ---- The shear cuts of a width profile --------------------------------------------------------
// The section checks compute the shear stress at three cuts of a profile (node lines in order of
// increasing depth): the upper haunch depth HSG, the centroid and the lower haunch depth HXG.

// The cut depths of a profile of depth h as the checks take them: HSG below 0.05 m becomes
// 0.2 h and HXG within 0.05 m of h becomes 0.8 h (data that leave the slab junctions unset).
// Depths 0.05 m off are kept: the tests are made on the decimals the data were written from, with
// a margin of 1e-9 m for their binary sums.
struct CutDepths {
    double hsg = 0, hxg = 0;
};
inline CutDepths corrected_cut_depths(double hsg, double hxg, double h) {
    constexpr double kCutLimit = 0.05, kCutMargin = 1e-9;
    constexpr double kUpperCutShare = 0.2, kLowerCutShare = 0.8;
    CutDepths c{hsg, hxg};
    if (hsg < kCutLimit - kCutMargin) c.hsg = kUpperCutShare * h;
    if ((hxg - h < 0 ? h - hxg : hxg - h) < kCutLimit - kCutMargin) c.hxg = kLowerCutShare * h;
    return c;
}

// Whether the cut at depth q falls in the profile's segment from depth y to y1: the upper cut
// (HSG) from the segment's top inclusive, the centroid and the lower cut (HXG) to its bottom
// inclusive. A cut no segment holds has no width.
inline bool cut_in_segment(bool upper_cut, double y, double y1, double q) {
    return upper_cut ? (y <= q && q < y1) : (y < q && q <= y1);
}

// The width of the profile at the cut q (linear along the segment holding it), 0 when no segment
// holds it.
inline double cut_width(std::span<const NodeLine> profile, double q, bool upper_cut) {
    for (std::size_t j = 0; j + 1 < profile.size(); ++j) {
        const double y = profile[j].depth, y1 = profile[j + 1].depth;
        if (!cut_in_segment(upper_cut, y, y1, q)) continue;
        const double t = y1 > y ? (q - y) / (y1 - y) : 0.0;
        return (1 - t) * profile[j].width + t * profile[j + 1].width;
    }
    return 0.0;
}

struct NodeLines {
    SectionStatus status = SectionStatus::Ok;
    std::string message;  // GBK, empty when Ok
    std::vector<NodeLine> lines;
    bool ok() const { return status == SectionStatus::Ok; }
};

// 2 for a solid-pier type (k > nsect_girder + nsect_box), else 11 (an outline to be cut).
int is_solid_section_type(int k, int nsect_girder, int nsect_box);

// True when (x, y) lies inside the closed outline x[0..n-1], y[0..n-1] (last point equal to the
// first), by the sum of the angle changes seen from (x, y). Either walking direction counts.
bool point_in_outline(float x, float y, std::span<const float> xs, std::span<const float> ys);

// Cuts a closed half outline (last point equal to the first) into node lines, widths doubled.
// `spread_two_cell` marks the 19-point two-cell outline of prepare_standard_outline, whose edges
// ending at points 9 and 18 are the two sides of a cut through the middle web, not outline edges.
// Fails for more than 70 points, levels or node lines.
NodeLines cut_outline_into_node_lines(std::span<const float> xs, std::span<const float> ys,
                                      bool spread_two_cell = false, int type_number = 0);

// Node lines of a standard section: a solid pier gives (B, 0) and (B, H) from point 7; a box pier
// its 13-point one-cell outline; a girder type its outline by NCELL (<= 0: points 1..7; 1: 1..13;
// 2: 1..15 spread to 18 points along a cut through the middle web). A voided slab (NCELL < 0: -NCELL
// voids, point 8 their spacing and centre depth below the top face, X9 their diameter) adds lines
// at the voids' tops, bottoms and levels between and takes the void chords off the widths. Free
// outlines (girder, NCELL >= 100) go through section_node_lines.
NodeLines prepare_standard_outline(const SectionOutline& outline, SectionKind kind, int ncell,
                                   int type_number = 0);

// The node lines of one section type as the callers choose them: a girder type with NCELL >= 100
// cuts its free outline of NCELL - 100 points; every other type uses prepare_standard_outline.
NodeLines section_node_lines(const SectionOutline& outline, SectionKind kind, int ncell, int type_number = 0);

}  // namespace varl::mechanics
