#include "analysis/diagrams/diagram_layers.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <optional>
#include <span>
#include <vector>

#include "common/gbk.h"

namespace varl::diagrams {

namespace {

constexpr float G = kTextUnit;
// Values smaller than this in magnitude count as 0 (neither drawn as values nor as closing lines).
constexpr float kNegligibleValue = 0.05f;

std::size_t at(std::int32_t number) {
    return static_cast<std::size_t>(number - 1);
}

// Where the values of one diagram stand relative to its line.
enum class Side {
    BySign,    // each value on the side its sign gives
    Positive,  // all on the side of positive values (the maxima of an envelope)
    Negative,  // all on the other side (the minima)
};

// The circled label beside each value: the element number, or the stage that gave the value.
struct ValueLabels {
    const EndStages* stages = nullptr;  // nullptr: element numbers
};

struct Direction {
    float c = 1, s = 0, length = 0;
};

Direction plan_direction(const PlanModel& m, std::int32_t e) {
    const auto [i, j] = m.end_nodes[at(e)];
    const float dx = m.plan_x[at(j)] - m.plan_x[at(i)], dy = m.plan_y[at(j)] - m.plan_y[at(i)];
    const float length = std::sqrt(dx * dx + dy * dy);
    return {dx / length, dy / length, length};
}

float negligible_as_zero(float v) {
    return std::fabs(v) < kNegligibleValue ? 0.0f : v;
}

// Which ends of an element leave out their closing line and value because an earlier collinear
// element of the list, meeting it at that end with nearly the same value, draws them.
struct Hidden {
    bool near_i = false, near_j = false, hide_i = false, hide_j = false;
};

// Per node the positions in a layer's element list of the elements that end there, in order.
class NodeElements {
  public:
    NodeElements(const PlanModel& m, std::span<const std::int32_t> elements) : first_(m.plan_x.size() + 1, 0) {
        for (std::int32_t e : elements)
            for (std::int32_t n : m.end_nodes[at(e)]) ++first_[at(n) + 1];
        for (std::size_t n = 1; n < first_.size(); ++n) first_[n] += first_[n - 1];
        positions_.resize(first_.back());
        std::vector<int> next(first_.begin(), first_.end() - 1);
        for (std::size_t k = 0; k < elements.size(); ++k)
            for (std::int32_t n : m.end_nodes[at(elements[k])]) positions_[next[at(n)]++] = static_cast<int>(k);
    }
    // The positions at node n (1-based).
    std::span<const int> at_node(std::int32_t n) const {
        return std::span<const int>(positions_).subspan(first_[at(n)], first_[at(n) + 1] - first_[at(n)]);
    }

  private:
    std::vector<std::size_t> first_;  // node n - 1's positions begin at first_[n - 1]
    std::vector<int> positions_;
};

// The element before position k in the drawing order (`order`, the model's drawing_order) that
// shares a node with element elements[k] and runs in the same plan direction (sines within 0.001),
// the first of them in that order; -1 when there is none.
int earlier_collinear(const PlanModel& m, std::span<const std::int32_t> elements, const NodeElements& touching,
                      const ElementPlan& plan, std::span<const int> order, int k) {
    const auto rank = [&](int position) { return order[at(elements[static_cast<std::size_t>(position)])]; };
    const auto ends = m.end_nodes[at(elements[static_cast<std::size_t>(k)])];
    const float sk = plan.elements[static_cast<std::size_t>(k)].s;
    const int rank_k = rank(k);
    int found = -1, found_rank = 0;
    for (std::int32_t n : ends) {
        for (int p : touching.at_node(n)) {
            const int rank_p = rank(p);
            if (rank_p >= rank_k) continue;
            if (std::fabs(plan.elements[static_cast<std::size_t>(p)].s - sk) < 0.001f &&
                (found < 0 || rank_p < found_rank)) {
                found = p;
                found_rank = rank_p;
            }
        }
    }
    return found;
}

// The junction rule: near when the drawn ordinates differ by less than thr/10; hidden when this
// element's end is the same node as the earlier element's end, their ordinates differ by less than
// thr, this value is not larger in magnitude (or equal), the two do not have clearly opposite
// signs, and this element is short in plan (under 36 G).
Hidden junction(const PlanModel& m, std::int32_t e, std::int32_t earlier, float vi, float vj,
                const EndValues& values, float ks, float thr, bool short_element) {
    Hidden h;
    const float wi = values[at(earlier)][0], wj = values[at(earlier)][1];
    const auto [ei, ej] = m.end_nodes[at(e)];
    const auto [oi, oj] = m.end_nodes[at(earlier)];
    auto close = [&](float a, float b, float limit) { return std::fabs(ks * (a - b)) < limit; };
    h.near_i = close(vi, wi, 0.1f * thr) || close(vi, wj, 0.1f * thr);
    h.near_j = close(vj, wi, 0.1f * thr) || close(vj, wj, 0.1f * thr);
    auto hides = [&](float v, float w) {
        return close(v, w, thr) && (std::fabs(v) < std::fabs(w) || v == w) && v * w > -0.5f * thr &&
               short_element;
    };
    h.hide_i = (ei == oi && hides(vi, wi)) || (ei == oj && hides(vi, wj));
    h.hide_j = (ej == oi && hides(vj, wi)) || (ej == oj && hides(vj, wj));
    return h;
}

struct DiagramCall {
    const EndValues& values;
    ValueLabels labels;
    bool bending = false;
    float ks = 0;
    Side side = Side::BySign;
};

// One end's closing line, value and circled label. `text_at` is where the value stands.
void draw_end(GraphDrawing& g, float px, float py, float qx, float qy, float v, bool near, bool hide,
              std::array<float, 2> text_at, float he, float angle, std::int32_t label, float thr,
              bool labelled, int side) {
    const float moved = std::sqrt((qx - px) * (qx - px) + (qy - py) * (qy - py));
    if (moved > thr && !(near && hide)) g.line(px, py, qx, qy, 6, 3);
    if (hide || v == 0.0f || !labelled) return;
    g.real(text_at[0], text_at[1], he, angle, 0.66f, v, 2, side + 1, 10);
    g.label(text_at[0], text_at[1], he / 10, label, angle, 5);
}

// The diagram line of every element with its closing lines, values and circled labels; lowers
// `lowest_y` to the lowest diagram point.
void draw_diagram_values(GraphDrawing& g, const LayerGeometry& geo, const DiagramCall& d,
                         const LayerSettings& s, float& lowest_y) {
    const PlanModel& m = geo.model;
    const DrawingPoints& p = geo.points;
    const float thr = 0.05f * s.scale;
    std::optional<ElementPlan> own;
    const ElementPlan& plan = geo.plan ? *geo.plan : own.emplace(plan_elements(m, geo.elements));
    const float f = d.bending ? 1.0f : -1.0f;
    for (std::size_t k = 0; k < geo.elements.size(); ++k) {
        const std::int32_t e = geo.elements[k];
        const ElementPlan::Element& dir = plan.elements[k];
        const float vi = negligible_as_zero(d.values[at(e)][0]), vj = negligible_as_zero(d.values[at(e)][1]);
        const auto [i, j] = m.end_nodes[at(e)];
        const float xi = p.x[at(i)], yi = p.y[at(i)], xj = p.x[at(j)], yj = p.y[at(j)];
        const float drawn = std::sqrt((xj - xi) * (xj - xi) + (yj - yi) * (yj - yi));
        const float he = std::clamp(0.49f * drawn, 5.0f * G, 10.0f * G);
        const float angle = dir.value_angle;
        const float qxi = xi + vi * d.ks * -dir.s, qyi = yi + vi * d.ks * dir.c;
        const float qxj = xj + vj * d.ks * -dir.s, qyj = yj + vj * d.ks * dir.c;
        lowest_y = std::min({lowest_y, qyi, qyj});

        Hidden h;
        if (dir.earlier >= 0)
            h = junction(m, e, geo.elements[static_cast<std::size_t>(dir.earlier)], vi, vj, d.values, d.ks, thr,
                         dir.length < 36.0f * G);
        g.line(qxi, qyi, qxj, qyj, 9, 1);

        auto side_of = [&](float v) {
            if (d.side == Side::Positive) return f;
            if (d.side == Side::Negative) return -f;
            return v > 0.0f ? f : -f;
        };
        const float side_i = side_of(d.values[at(e)][0]), side_j = side_of(d.values[at(e)][1]);
        const bool labelled =
            s.labels == LabelMode::All || (s.labels == LabelMode::Chosen && s.chosen_element(e));
        const std::int32_t label_i = d.labels.stages ? (*d.labels.stages)[at(e)][0] : e;
        const std::int32_t label_j = d.labels.stages ? (*d.labels.stages)[at(e)][1] : e;
        const std::array<float, 2> text_i = {qxi + he * dir.c + side_i * 5 * G * dir.s,
                                             qyi + he * dir.s - side_i * 5 * G * dir.c};
        const std::array<float, 2> text_j = {qxj - 2 * dir.c + side_j * 5 * G * dir.s,
                                             qyj - 2 * dir.s - side_j * 5 * G * dir.c};
        draw_end(g, xi, yi, qxi, qyi, vi, h.near_i, h.hide_i, text_i, he, angle, label_i, thr, labelled,
                 static_cast<int>(side_i));
        draw_end(g, xj, yj, qxj, qyj, vj, h.near_j, h.hide_j, text_j, he, angle, label_j, thr, labelled,
                 static_cast<int>(side_j));
    }
}

// The underline of a title at (xl .. xr, ty): a line 8 G and a trace 4 G wide 15 G below it.
void underline(GraphDrawing& g, float xl, float xr, float ty) {
    g.line(xl, ty - 8 * G, xr, ty - 8 * G, 10, 1);
    g.trace(xl, ty - 15 * G, xr, ty - 15 * G, 4 * G, 10, 1);
}

// The range of the values of `elements` (both ends); {0, 0} for no element.
Range value_range(const EndValues& v, std::span<const std::int32_t> elements) {
    if (elements.empty()) return {};
    Range r{v[at(elements[0])][0], v[at(elements[0])][0]};
    for (std::int32_t e : elements)
        for (float x : v[at(e)]) r = {std::min(r.low, x), std::max(r.high, x)};
    return r;
}

// The layer's settings centred on its own nodes (Xc the middle of their drawing x), once the
// numbered structure is drawn.
LayerSettings centred_structure(GraphDrawing& g, const LayerGeometry& geo, const LayerSettings& settings) {
    const Range xr = range_of(geo.points.x, geo.nodes);
    LayerSettings s = settings;
    s.centre_x = (xr.low + xr.high) / 2;
    draw_numbered_structure(g, geo.model, geo.points, geo.elements, geo.nodes, 5, 1);
    return s;
}

// Each labelled node's displacement (mm) beside its deformed position `moved`: a horizontal one
// beside it (joined to the undeformed position when it moved more than D/100), a vertical one
// above or below it, turned by 90 degrees.
void label_displacements(GraphDrawing& g, const LayerGeometry& geo, const DrawingPoints& moved,
                         std::span<const std::array<float, 2>> u_w, int choice, const LayerSettings& s) {
    const DrawingPoints& p = geo.points;
    for (std::int32_t n : geo.nodes) {
        if (s.labels == LabelMode::Chosen && !s.chosen_node(n)) continue;
        const float u = u_w[at(n)][0] * 1000, w = u_w[at(n)][1] * 1000;
        const bool horizontal = choice == 1 || (choice == 3 && std::fabs(u) > std::fabs(w));
        const float x = moved.x[at(n)], y = moved.y[at(n)];
        if (horizontal) {
            g.real(u >= 0 ? x + 5 * G : x - 5 * G, y, 12 * G, 0, 0.66f, u, 3, u >= 0 ? kLeft : kRight, 10);
            const float dx = x - p.x[at(n)], dy = y - p.y[at(n)];
            if (std::sqrt(dx * dx + dy * dy) > 0.01f * s.scale) g.line(p.x[at(n)], p.y[at(n)], x, y, 9, 3);
        } else {
            g.real(x, w >= 0 ? y + 5 * G : y - 5 * G, 12 * G, 90, 0.66f, w, 3, w >= 0 ? kLeft : kRight, 10);
        }
    }
}

}  // namespace

std::vector<int> drawing_order(const PlanModel& m) {
    const std::size_t n = m.end_nodes.size();
    std::vector<std::int32_t> sorted(n);
    for (std::size_t k = 0; k < n; ++k) sorted[k] = static_cast<std::int32_t>(k + 1);
    auto key = [&](std::int32_t e) {
        const auto [i, j] = m.end_nodes[at(e)];
        return std::tuple(std::min(m.plan_x[at(i)], m.plan_x[at(j)]), -std::max(m.plan_y[at(i)], m.plan_y[at(j)]), e);
    };
    std::sort(sorted.begin(), sorted.end(), [&](std::int32_t a, std::int32_t b) { return key(a) < key(b); });
    std::vector<int> rank(n);
    for (std::size_t r = 0; r < n; ++r) rank[at(sorted[r])] = static_cast<int>(r);
    return rank;
}

ElementPlan plan_elements(const PlanModel& m, std::span<const std::int32_t> elements) {
    return plan_elements(m, drawing_order(m), elements);
}

ElementPlan plan_elements(const PlanModel& m, std::span<const int> order, std::span<const std::int32_t> elements) {
    ElementPlan plan;
    plan.elements.resize(elements.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const Direction dir = plan_direction(m, elements[k]);
        plan.elements[k] = {dir.c, dir.s, dir.length,
                            std::asin(std::clamp(dir.s, -1.0f, 1.0f)) * 180.0f / kPi + 90.0f, -1};
    }
    const NodeElements touching(m, elements);
    for (std::size_t k = 0; k < elements.size(); ++k)
        plan.elements[k].earlier = earlier_collinear(m, elements, touching, plan, order, static_cast<int>(k));
    return plan;
}

bool LayerSettings::chosen_element(std::int32_t e) const {
    return e >= 0 && static_cast<std::size_t>(e) < chosen_elements.size() &&
           chosen_elements[static_cast<std::size_t>(e)];
}

bool LayerSettings::chosen_node(std::int32_t n) const {
    return n >= 0 && static_cast<std::size_t>(n) < chosen_nodes.size() &&
           chosen_nodes[static_cast<std::size_t>(n)];
}

void Envelope::take(const EndValues& v, std::int32_t stage) {
    if (max.size() != v.size()) {
        max = min = v;
        max_stage.assign(v.size(), {stage, stage});
        min_stage = max_stage;
        return;
    }
    // Selections rather than branches, so that the loop runs without mispredictions.
    for (std::size_t e = 0; e < v.size(); ++e) {
        for (std::size_t end = 0; end < 2; ++end) {
            const float x = v[e][end];
            const bool above = x > max[e][end], below = x < min[e][end];
            max[e][end] = above ? x : max[e][end];
            max_stage[e][end] = above ? stage : max_stage[e][end];
            min[e][end] = below ? x : min[e][end];
            min_stage[e][end] = below ? stage : min_stage[e][end];
        }
    }
}

std::string stage_title(int stage, std::string_view gbk_layer_title, std::size_t width) {
    static const std::string stage_word = gbk("施工阶段");
    return gbk_fit(stage_word + three_columns(stage) + " " + std::string(gbk_layer_title), width);
}

float draw_stage_layer(GraphDrawing& g, const LayerGeometry& geo, const EndValues& values, bool bending,
                       std::string_view title34, std::string_view prestress_note, const LayerSettings& s) {
    draw_numbered_structure(g, geo.model, geo.points, geo.elements, geo.nodes, 5, 1);
    const Range v = value_range(values, geo.elements);
    const float largest = std::max(std::fabs(v.high), std::fabs(v.low));
    const float ks = largest > 0.1f ? (bending ? -1.0f : 1.0f) * s.scale / largest : 0.0f;
    const Range y = all_range(geo.points.y);
    const float height = 100 * G + 1.5f * std::fabs(ks) * (std::fabs(v.high) + std::fabs(v.low));
    float lowest = y.low;
    draw_diagram_values(g, geo, DiagramCall{values, {}, bending, ks, Side::BySign}, s, lowest);
    if (!prestress_note.empty())
        g.text(s.centre_x, y.high + height + 100 * G, 80 * G, 0, 0.66f, prestress_note, kLeft, 6);
    const float ty = lowest - (s.labels == LabelMode::None ? 80 : 180) * G;
    const float h = 45 * G;
    g.text(s.centre_x, ty, h, 0, 0.66f, title34, kCentre, 7);
    static const std::string note = gbk("注：数值旁小圆圈(需要放大才能看见)内数字为单元号");
    g.text(s.centre_x, ty + 1.1f * h, 0.5f * h, 0, 0.66f, note, kCentre, 14);
    const float xl = s.centre_x - 34 * 0.33f * h;
    underline(g, xl, xl + 34 * 0.6f * h, ty);
    return height;
}

float draw_displacement_layer(GraphDrawing& g, const LayerGeometry& geo,
                              std::span<const std::array<float, 2>> u_w, int choice, int stage,
                              const LayerSettings& settings) {
    const DrawingPoints& p = geo.points;
    const LayerSettings s = centred_structure(g, geo, settings);

    // The deformed positions: the largest displacement component drawn D/2 long.
    DrawingPoints moved = p;
    float largest = 0;
    for (std::int32_t n : geo.nodes)
        largest = std::max({largest, std::fabs(u_w[at(n)][0]), std::fabs(u_w[at(n)][1])});
    if (largest >= 1e-20f) {
        for (std::int32_t n : geo.nodes) {
            moved.x[at(n)] = p.x[at(n)] + u_w[at(n)][0] * s.scale / largest * 0.5f;
            moved.y[at(n)] = p.y[at(n)] + u_w[at(n)][1] * s.scale / largest * 0.5f;
        }
    }
    draw_structure_lines(g, geo.model, moved, geo.elements, 4, 3);

    if (s.labels != LabelMode::None) label_displacements(g, geo, moved, u_w, choice, s);
    const Range low = range_of(moved.y, geo.nodes);
    const float ty = low.low - (s.labels == LabelMode::None ? 80 : 250) * G;
    const float h = 45 * G;
    static const std::string title = gbk("结构变形图 (mm)");
    g.text(s.centre_x, ty, h, 0, 0.66f, stage_title(stage, title, 27), kCentre, 6);
    const float xl = s.centre_x - 27 * 0.34f * h;
    underline(g, xl, xl + 27 * 0.68f * h, ty);
    return s.centre_x;
}

float draw_envelope_layer(GraphDrawing& g, const LayerGeometry& geo, const Envelope& env, bool bending,
                          std::string_view title30, std::string_view prestress_note,
                          const LayerSettings& settings) {
    const DrawingPoints& p = geo.points;
    const LayerSettings s = centred_structure(g, geo, settings);
    const float hi = value_range(env.max, geo.elements).high, lo = value_range(env.min, geo.elements).low;
    const float largest = std::max(std::fabs(hi), std::fabs(lo));
    float ks = largest > 0.001f ? s.scale / largest : 0.0f;
    if (bending) ks = -ks;
    const Range y = all_range(p.y);
    float lowest = y.low + (hi > 0 ? 1.5f * hi * ks : 0.0f);
    const float height = 100 * G + 1.5f * (std::fabs(hi) + std::fabs(lo)) * std::fabs(ks);
    draw_diagram_values(g, geo, DiagramCall{env.max, {&env.max_stage}, bending, ks, Side::Positive}, s,
                        lowest);
    draw_diagram_values(g, geo, DiagramCall{env.min, {&env.min_stage}, bending, ks, Side::Negative}, s,
                        lowest);
    if (!prestress_note.empty())
        g.text(s.centre_x - 480 * G, y.high + height + 150 * G, 80 * G, 0, 0.66f, prestress_note, kLeft, 6);
    const float h = 45 * G;
    const float ty = lowest - (s.labels == LabelMode::None ? 80 : 150) * G;
    static const std::string stage_word = gbk("施工阶段");
    static const std::string note = gbk("注：数值旁小圆圈(需要放大才能看见)内数字为产生该数值的阶段号");
    g.text(s.centre_x + h, ty, h, 0, 0.66f, gbk_fit(stage_word + std::string(title30), 30), kCentre, 6);
    g.text(s.centre_x, ty + 1.1f * h, 0.5f * h, 0, 0.66f, note, kCentre, 14);
    const float xl = s.centre_x - 12 * 0.7f * h;
    underline(g, xl, xl + 24 * 0.7f * h, ty);
    return height;
}

}  // namespace varl::diagrams
