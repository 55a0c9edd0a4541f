// Section outlines shared by the section tests, built from their dimensions.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "analysis/mechanics/section_props.h"

namespace varl::mechanics::fixtures {

inline SectionOutline outline_of(std::initializer_list<std::pair<float, float>> points) {
    SectionOutline o;
    int k = 1;
    for (const auto& [x, y] : points) o.set(k++, x, y);
    return o;
}

// Rectangle b x h as a 7-point girder outline (NCELL 0); points 4..6 at point 3.
inline SectionOutline rectangle(float b, float h) {
    const float x = b / 2;
    return outline_of({{0, 0}, {x, 0}, {x, h}, {x, h}, {x, h}, {x, h}, {0, h}});
}

// Rectangular one-cell box, outer width b, depth h, flanges tt and tb, webs tw; no cantilevers,
// no fillets (13 points).
inline SectionOutline hollow_box(float b, float h, float tt, float tb, float tw) {
    const float x = b / 2, xi = b / 2 - tw;
    return outline_of({{0, 0},
                       {x, 0},
                       {x, h},
                       {x, h},
                       {x, h},
                       {x, h},
                       {0, h},
                       {0, h - tt},
                       {xi, h - tt},
                       {xi, h - tt},
                       {xi, tb},
                       {xi, tb},
                       {0, tb}});
}

// Trapezoidal one-cell box with sloped webs (outer face from (2.0, 0) to (2.6, 1.8)), cantilevers
// to x = 5.0 with a haunch, and fillets at all four inner corners.
inline SectionOutline trapezoid_box() {
    return outline_of({{0, 0},
                       {2.0f, 0},
                       {2.6f, 1.8f},
                       {3.2f, 1.95f},
                       {5.0f, 2.0f},
                       {5.0f, 2.2f},
                       {0, 2.2f},
                       {0, 1.95f},
                       {1.8f, 1.95f},
                       {2.15f, 1.75f},
                       {1.75f, 0.55f},
                       {1.45f, 0.28f},
                       {0, 0.28f}});
}

// Two-cell box: outer 6.0 x 2.0 with cantilevers to x = 4.5, top slab 0.25, bottom slab 0.22,
// outer webs 0.4, middle web 0.4 with fillets at its top and bottom, fillets in the outer corners.
inline SectionOutline two_cell_box() {
    return outline_of({{0, 0},
                       {3.0f, 0},
                       {3.0f, 1.6f},
                       {3.6f, 1.75f},
                       {4.5f, 1.8f},
                       {4.5f, 2.0f},
                       {0, 2.0f},
                       {0.4f, 1.75f},
                       {2.4f, 1.75f},
                       {2.6f, 1.55f},
                       {2.6f, 0.42f},
                       {2.4f, 0.22f},
                       {0.4f, 0.22f},
                       {0.2f, 0.42f},
                       {0.2f, 1.55f}});
}

// Voided slab B 2.0, H 0.8 (NCELL -3): voids of diameter 0.4 at spacing 0.6, centres 0.4 below the
// top face (point 8: spacing and depth; X9: diameter).
inline SectionOutline voided_slab() {
    SectionOutline o = rectangle(2.0f, 0.8f);
    o.set(8, 0.6f, 0.4f);
    o.set(9, 0.4f, 0.0f);
    return o;
}

// Girder boxes as drawn for real bridges: outer web faces parallel to the inner ones, fillets in
// the inner corners, cantilevers with a haunch. Each is its outer contour (points 1..7) and its
// cell contour (points 8..13, or 8..15 for two cells).
struct NamedOutline {
    const char* name;
    SectionOutline outline;
    int ncell;
};

using Points = std::vector<std::pair<float, float>>;

inline SectionOutline box_of(const Points& outer, const Points& cell) {
    SectionOutline o;
    int k = 1;
    for (const Points* part : {&outer, &cell})
        for (const auto& [x, y] : *part) o.set(k++, x, y);
    return o;
}

inline std::vector<NamedOutline> realistic_boxes() {
    // clang-format off
    const Points outer1 = {{0, 0}, {3.00f, 0.00f}, {3.25f, 1.40f}, {4.20f, 1.55f}, {6.00f, 1.62f},
                           {6.00f, 1.80f}, {0.00f, 1.80f}};
    const Points outer2 = {{0, 0}, {5.00f, 0.00f}, {5.40f, 1.65f}, {6.40f, 1.95f}, {8.00f, 2.10f},
                           {8.00f, 2.30f}, {0.00f, 2.30f}};
    return {
        {"one cell, webs 0.45",
         box_of(outer1, {{0.00f, 1.55f}, {2.30f, 1.55f}, {2.79f, 1.35f}, {2.63f, 0.45f}, {2.33f, 0.25f},
                         {0.00f, 0.25f}}), 1},
        {"one cell, webs 0.70",
         box_of(outer1, {{0.00f, 1.55f}, {2.05f, 1.55f}, {2.54f, 1.35f}, {2.39f, 0.50f}, {2.09f, 0.30f},
                         {0.00f, 0.30f}}), 1},
        {"deep one cell, vertical webs",
         box_of({{0, 0}, {3.25f, 0.0f}, {3.25f, 4.35f}, {4.25f, 4.65f}, {6.00f, 4.80f}, {6.00f, 5.00f},
                 {0.00f, 5.00f}},
                {{0.00f, 4.72f}, {1.85f, 4.72f}, {2.45f, 4.42f}, {2.45f, 1.10f}, {2.15f, 0.80f},
                 {0.00f, 0.80f}}), 1},
        {"two cells, middle web 0.40",
         box_of(outer2, {{0.40f, 2.05f}, {4.49f, 2.05f}, {4.99f, 1.85f}, {4.67f, 0.52f}, {4.37f, 0.22f},
                         {0.40f, 0.22f}, {0.20f, 0.42f}, {0.20f, 1.85f}}), 2},
        {"two cells, middle web 0.50",
         box_of(outer2, {{0.45f, 2.05f}, {4.35f, 2.05f}, {4.85f, 1.85f}, {4.58f, 0.75f}, {4.28f, 0.45f},
                         {0.45f, 0.45f}, {0.25f, 0.65f}, {0.25f, 1.85f}}), 2},
    };
    // clang-format on
}

}  // namespace varl::mechanics::fixtures
