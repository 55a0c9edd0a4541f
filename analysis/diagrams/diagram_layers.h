// The layers of the dead-load drawings: a force or stress diagram along the stage's elements, the
// displacement drawing, and the envelope of the drawn stages, each on the structure sketch with its
// title, notes and underline.
//
// A diagram draws along each element, from its drawing ends Pi and Pj, the ordinates v ks along the
// element's left normal (-s, c) (c, s the direction cosines of the element in plan): Pi' = Pi +
// vi ks (-s, c). ks = D / max|v| (D the diagram scale, the drawing length of the largest ordinate),
// negated for the bending moments so that they are drawn on the tension side.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/diagrams/graph_records.h"
#include "analysis/diagrams/plan_drawing.h"

namespace varl::diagrams {

// Per element (indexed e - 1) the values at end i and end j.
using EndValues = std::vector<std::array<float, 2>>;
// Per element the stage numbers of the values at end i and end j.
using EndStages = std::vector<std::array<std::int32_t, 2>>;

enum class LabelMode { All = 1, Chosen = 2, None = 3 };

// What every layer takes besides its values.
struct LayerSettings {
    float scale = kOrdinateLength;  // D, the drawing length of the largest ordinate
    LabelMode labels = LabelMode::All;
    std::vector<bool> chosen_elements;  // indexed by element number (label mode Chosen)
    std::vector<bool> chosen_nodes;     // indexed by node number: the chosen elements' end nodes
    float centre_x = 0;                 // Xc: titles and notes are centred on it
    bool chosen_element(std::int32_t e) const;
    bool chosen_node(std::int32_t n) const;
};

// What a stage's diagrams take from its elements in plan, the same in every layer of the stage:
// per position k of the element list, the element's direction cosines c, s and length in plan, the
// angle of its values (asin(s) x 180 / kPi + 90, degrees), and the position of the element that
// comes first in the drawing order (by the lower x of its ends, then the higher y, then the number)
// among those before it in that order that share a node with it and run in the same plan direction
// (sines within 0.001; -1 when there is none), which may draw its closing lines and values at that
// node. The order is the drawing's, not the numbering's, so that the values shown do not depend on
// how the elements are numbered.
struct ElementPlan {
    struct Element {
        float c = 1, s = 0, length = 0;
        float value_angle = 0;
        int earlier = -1;
    };
    std::vector<Element> elements;
};
// The drawing order of every element of the model: per element (indexed e - 1) its rank among all
// the model's elements by the lower x of its ends, then the higher y, then the number. A stage's
// elements meet in this order restricted to them, so it is worked out once for all the drawings.
std::vector<int> drawing_order(const PlanModel& m);
// `order` the model's drawing_order; without it, it is worked out for this call.
ElementPlan plan_elements(const PlanModel& m, std::span<const int> order, std::span<const std::int32_t> elements);
ElementPlan plan_elements(const PlanModel& m, std::span<const std::int32_t> elements);

// The geometry of one layer: the model, the node positions in the drawing (stacked), and the
// stage's elements and nodes; `plan` the elements' plan_elements when the caller keeps it for the
// stage's drawings (nullptr: each diagram finds it).
struct LayerGeometry {
    const PlanModel& model;
    const DrawingPoints& points;
    std::span<const std::int32_t> elements, nodes;
    const ElementPlan* plan = nullptr;
};

// The envelope of the drawn stages: per element and end the largest and smallest value and the
// stage that first gave it. The first stage taken sets both (so an envelope covers the drawn
// stages only); a later equal value keeps the earlier stage.
struct Envelope {
    EndValues max, min;
    EndStages max_stage, min_stage;
    void take(const EndValues& v, std::int32_t stage);
};

// The text of a stage title: "施工阶段", the stage in three columns, a blank and the layer title,
// cut (at a character boundary) and padded to `width` bytes (GBK).
std::string stage_title(int stage, std::string_view gbk_layer_title, std::size_t width);

// A force or stress layer of a stage: the numbered structure, the diagram with its values (each
// with a circled element number), the title below it (its note and underline), and, when
// `prestress_note` is not empty, that note above it. Returns the diagram's height, which the
// stacking step adds to the plan gap: 100 G + 1.5 |ks| (|vmax| + |vmin|).
float draw_stage_layer(GraphDrawing& g, const LayerGeometry& at, const EndValues& values, bool bending,
                       std::string_view gbk_title34, std::string_view gbk_prestress_note,
                       const LayerSettings& s);

// The displacement drawing of a stage: the numbered structure, the deformed structure (dashed, the
// largest displacement component drawn D/2 long; undeformed when every displacement is below
// 1e-20 m), the chosen component of each node's displacement in mm, the title. `u_w` holds per node
// the horizontal and vertical displacement (m). `choice` 1 labels u, 2 w, 3 the larger (a tie
// labels w). Returns Xc, the middle of the stage nodes' drawing x, which the stage's other
// drawings centre on.
float draw_displacement_layer(GraphDrawing& g, const LayerGeometry& at,
                              std::span<const std::array<float, 2>> u_w, int choice, int stage,
                              const LayerSettings& s);

// An envelope layer: the numbered structure, the maxima and the minima each as a diagram with its
// values on its own side and the stage of each value circled, the title and, when
// `prestress_note` is not empty, that note. Returns the height for the stacking step.
float draw_envelope_layer(GraphDrawing& g, const LayerGeometry& at, const Envelope& env, bool bending,
                          std::string_view gbk_title30, std::string_view gbk_prestress_note,
                          const LayerSettings& s);

}  // namespace varl::diagrams
