// The structure sketch of one construction stage, on plain inputs in page units (the plan scaled so
// that the node cloud's larger extent is kSketchSize long; y as the drawing files hold it, the plan
// ordinate negated). Layer 1: element axes, plan outlines and numbers, supports, element loads,
// tendons, node numbers; layer 2 at the operation stage (the last one): the developed deck; layer 3:
// the title.
//
// Element outline: four corners per element; corners 1 and 2 lie at end i, 3 and 4 at end j; side 1
// runs from corner 2 to corner 4, side 2 from corner 1 to corner 3.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/diagrams/graph_records.h"

namespace varl::diagrams {

// The larger extent of the node cloud in the sketch.
inline constexpr float kSketchSize = 3000.0f;
// The load scale lambda when loads are drawn (kSketchSize / 40), else 0.
inline constexpr float kSketchLoadScale = kSketchSize / 40.0f;
// An element of larger radius than this (page units) is straight.
inline constexpr float kStraightRadius = 10000.0f;

struct Point {
    float x = 0, y = 0;
};

struct TendonPlacement {
    std::int32_t shape = 0;           // 1-based tendon shape
    std::int32_t enters = 0, gone = 0;  // drawn in stages enters <= i < gone
    Point start, end;                 // the placement's frame: origin and x-axis direction
};

// The model, scaled, every number checked against its table by the caller.
struct SketchModel {
    std::vector<float> x, y;                              // nodes
    std::vector<std::array<std::int32_t, 2>> end_nodes;   // per element
    std::vector<float> radius;                            // per element, signed
    std::vector<std::array<Point, 4>> corners;            // per element, corners 1..4
    float width = 0;                                      // W, the section reference width
    std::vector<std::int32_t> deck_nodes;
    std::vector<std::int32_t> deck_elements;        // the deck elements along the deck
    std::vector<std::array<float, 2>> deck_angles;  // per deck element, in that order: start, end (radians)
    std::vector<std::vector<std::array<float, 3>>> tendon_shapes;  // points: local x, y, signed radius
    std::vector<TendonPlacement> placements;
    std::int32_t nstage = 0;
    float scale = 1;  // page units per plan unit
};

struct SketchLoad {
    std::int32_t element = 0, kind = 0;  // kind >= 0
    float pq = 0, zpq = 0;               // zpq scaled where it is a position (kinds other than 20)
};

struct SketchStageData {
    std::int32_t stage = 0;
    std::vector<std::int32_t> nodes, elements, installed;
    std::vector<std::array<std::int32_t, 2>> supports;  // node, kind
    std::vector<SketchLoad> loads;
};

struct SketchOptions {
    std::int32_t node_step = 1, element_step = 1;  // positive
    float load_scale = kSketchLoadScale;            // lambda
};

// The drawing of a stage. Items that cannot be drawn (a support whose node ends no element of the
// stage, a load on an element whose side 2 has no length or a kind-19/20 load that would divide by
// zero, a tendon placement of no length) are left out, each with a line in `skipped` (UTF-8).
GraphDrawing draw_stage_sketch(const SketchModel& m, const SketchStageData& s, const SketchOptions& o,
                               std::vector<std::string>& skipped);
// The same drawing appended to `g` (a program drawing every stage reuses one drawing's buffer).
void draw_stage_sketch(GraphDrawing& g, const SketchModel& m, const SketchStageData& s, const SketchOptions& o,
                       std::vector<std::string>& skipped);

// The deck elements of the stage: the positions in m.deck_elements (0-based, along the deck) of
// those in the stage's element list. The developed deck draws them, each with the plan angles of
// its position (the caller checks that deck_angles holds them).
std::vector<std::size_t> stage_deck_elements(const SketchModel& m, const SketchStageData& s);

// The pieces, for the tests.
// A load in the frame of its element (origin corner 1, x along side 2 of length `side2`); returns
// false (nothing drawn) for a kind-19 load at position 0 and a kind-20 load whose larger end value
// is 0.
bool draw_element_load(GraphDrawing& g, const LocalFrame& f, float side2, const SketchLoad& l, float lambda);
// The support (node, kind) against the stage's elements; false when the node ends none of them.
bool draw_support(GraphDrawing& g, const SketchModel& m, std::span<const std::int32_t> elements,
                  std::int32_t node, std::int32_t kind);
// The chain of points joined by arcs of the signed radius of each pair's first point (a line when
// |r| <= 0.01, when the chord has no length or when |r| is below half the chord).
void draw_arc_chain(GraphDrawing& g, std::span<const Point> points, std::span<const float> radii,
                    std::int32_t line_type);
// The title of stage i (GBK): "结 构 简 图 (施 工 阶 段: " + digits + ") ".
std::string sketch_title(int stage);

}  // namespace varl::diagrams
