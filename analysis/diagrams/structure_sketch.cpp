#include "analysis/diagrams/structure_sketch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/diagrams/plan_drawing.h"
#include "common/gbk.h"

namespace varl::diagrams {

namespace {

// Colours and line types of the sketch (palette indexes, line-type numbers).
constexpr std::int32_t kOlderElement = 9, kInstalledElement = 10;  // outline; axis +3, label +1
constexpr std::int32_t kSupportColour = 5, kLoadColour = 5, kValueColour = 9, kTendonColour = 3;
constexpr std::int32_t kNodeNumberColour = 15, kDeckEdgeColour = 9, kDeckAxisColour = 12, kTitleColour = 1;
constexpr std::int32_t kSolid = 1, kChain = 4;
// Circles of the supports; the support symbol's height.
constexpr float kHingeRadius = 4.0f, kSupportHeight = 30.0f;
// Loads: text height and width ratio of the values.
constexpr float kValueHeight = 5.0f, kValueWidth = 0.66f;
// Below these, a side 2 or an outline has no length, a tendon radius is no radius.
constexpr float kShortestSide = 0.01f, kNarrowestOutline = 0.1f, kStraightTendon = 0.01f;

std::size_t at(std::int32_t number) {
    return static_cast<std::size_t>(number - 1);
}

float distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool listed(std::span<const std::int32_t> list, std::int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

void line(GraphDrawing& g, Point a, Point b, std::int32_t colour, std::int32_t line_type = kSolid) {
    g.line(a.x, a.y, b.x, b.y, colour, line_type);
}

// What the stage's elements span: the shortest side 1, the corners' x range and lowest y.
struct StageExtent {
    float shortest = 1.0e20f, xmin = 1.0e20f, xmax = -1.0e20f, ymin = 1.0e20f;
};

StageExtent stage_extent(const SketchModel& m, std::span<const std::int32_t> elements) {
    StageExtent x;
    for (std::int32_t e : elements) {
        const auto& c = m.corners[at(e)];
        x.shortest = std::min(x.shortest, distance(c[1], c[3]));
        for (int k : {1, 3, 0, 2}) {
            x.xmin = std::min(x.xmin, c[k].x);
            x.xmax = std::max(x.xmax, c[k].x);
            x.ymin = std::min(x.ymin, c[k].y);
        }
    }
    return x;
}

// Axis, outline and number of element e in colour c (axis c + 3, number c + 1). h: text height.
void draw_element(GraphDrawing& g, const SketchModel& m, std::int32_t e, std::int32_t c, float h,
                  std::int32_t step) {
    const auto [i, j] = m.end_nodes[at(e)];
    g.line(m.x[at(i)], m.y[at(i)], m.x[at(j)], m.y[at(j)], c + 3, kSolid);
    const auto& k = m.corners[at(e)];
    const float side2 = distance(k[0], k[2]);
    // The label's direction: along side 2; horizontal when side 2 has no length.
    float cs = 1, sn = 0;
    if (side2 >= kShortestSide) {
        cs = (k[2].x - k[0].x) / side2;
        sn = (k[2].y - k[0].y) / side2;
        if (distance(k[0], k[1]) + distance(k[2], k[3]) >= kNarrowestOutline) {
            line(g, k[1], k[0], c);
            line(g, k[2], k[3], c);
            line(g, k[0], k[2], c);
            line(g, k[3], k[1], c);
        }
    }
    const auto nelem = static_cast<std::int32_t>(m.end_nodes.size());
    if (e != 1 && e != nelem && e % step != 0) return;
    const float d = h + 1.5f, off = d + h / 2;
    const float mx = (k[0].x + k[2].x) / 2, my = (k[0].y + k[2].y) / 2;
    g.label(mx - sn * off, my + cs * off, d, e, std::asin(std::clamp(sn, -1.0f, 1.0f)) * 180.0f / kPi, c + 1);
}

// The ground line from xr + left to xr + right at y, and five hatch strokes below it from
// xr + first + 10 m, m = 0..4, each 5 to the left and 5 down.
void ground(GraphDrawing& g, float xr, float y, float left, float right, float first) {
    g.line(xr + left, y, xr + right, y, kSupportColour, kSolid);
    for (int m = 0; m < 5; ++m) {
        const float x = xr + first + 10.0f * static_cast<float>(m);
        g.line(x, y, x - 5.0f, y - 5.0f, kSupportColour, kSolid);
    }
}

// A fixed end: the end line through corners a and b, 15 beyond each, and five hatch strokes 7.5
// long slanting away from the element: along n + u (x 5.3025), u the unit vector from a to b and n
// the end line's normal on the side away from `inner` (the midpoint of the element's other end).
void fixed_end(GraphDrawing& g, Point a, Point b, Point inner) {
    const float w = distance(a, b);
    const Point u{(b.x - a.x) / w, (b.y - a.y) / w};
    g.line(a.x - 15 * u.x, a.y - 15 * u.y, b.x + 15 * u.x, b.y + 15 * u.y, kSupportColour, kSolid);
    const float spacing = (w + 30.0f) / 4.0f;
    Point n{u.y, -u.x};
    if (n.x * ((a.x + b.x) / 2 - inner.x) + n.y * ((a.y + b.y) / 2 - inner.y) < 0) n = {-n.x, -n.y};
    const Point v{5.3025f * (n.x + u.x), 5.3025f * (n.y + u.y)};
    for (int m = 0; m < 5; ++m) {
        const float t = 15.0f - static_cast<float>(m) * spacing;
        const Point p{b.x + t * u.x, b.y + t * u.y};
        g.line(p.x, p.y, p.x + v.x, p.y + v.y, kSupportColour, kSolid);
    }
}

// The arrows of an arrow load (kinds 1 to 10, 17, 18, 0 and above 20) in its frame.
void draw_arrow_load(GraphDrawing& g, const LocalFrame& f, float hd, const SketchLoad& l, float lambda) {
    const std::int32_t k = l.kind;
    float alpha = 0;
    if (k == 3 || k == 4 || k == 9 || k == 10) alpha = 0.5235988f;
    if (k >= 5 && k <= 8) alpha = 1.5707964f;
    const float direction = (k == 9 || k == 10) ? -l.pq : l.pq;
    const float nh = (k <= 4 || k == 7 || k == 8) ? 1.0f : 2.0f;
    const bool concentrated = k % 2 == 1;
    const float len = concentrated ? lambda : 0.5f * lambda;
    const float base = concentrated ? 0.25f * lambda : 0.5f * lambda / 3.0f;
    const float ca = std::cos(alpha), sa = std::sin(alpha);
    auto seg = [&](Point a, Point b) { g.local_segment(f, a.x, a.y, b.x, b.y, kLoadColour, kSolid); };
    if (!concentrated) seg({-len * ca, len * sa}, {l.zpq - len * ca, len * sa});
    const float xv = concentrated ? l.zpq : 0.25f * l.zpq;
    g.local_real(f, xv - len * ca, len * (sa + 0.1f), kValueHeight, kValueWidth, l.pq, kValueColour);
    const float t = base / nh, e = hd / nh;
    const Point wl{-t * ca - e * sa, t * sa - e * ca}, wr{-t * ca + e * sa, t * sa + e * ca};
    // A head at p, its strokes p + s wl and p + s wr (s = +1 at the tip, -1 at the tail).
    // At the tail the right stroke comes first.
    auto head = [&](Point p, float s) {
        Point a{p.x + s * wl.x, p.y + s * wl.y}, b{p.x + s * wr.x, p.y + s * wr.y};
        if (s < 0) std::swap(a, b);
        seg(p, a);
        seg(p, b);
        if (nh == 2.0f) seg(a, b);
    };
    const int arrows = concentrated ? 1 : 6;
    for (int m = 0; m < arrows; ++m) {
        const float x = concentrated ? l.zpq : l.zpq * (1.0f - 0.2f * static_cast<float>(m));
        const Point tip{x, 0}, tail{x - len * ca, len * sa};
        seg(tip, tail);
        if (direction > 0) {
            head(tip, 1);
            if (nh == 2.0f) head({tip.x - t * ca, tip.y + t * sa}, 1);
        } else if (direction < 0) {
            head(tail, -1);
            if (nh == 2.0f) head({tail.x + t * ca, tail.y - t * sa}, -1);
        }
    }
}

// A load varying linearly from pq at corner 1 to zpq at corner 3, ordinates straight up the page.
bool draw_linear_load(GraphDrawing& g, const LocalFrame& f, float side2, float hd, const SketchLoad& l,
                      float lambda) {
    const float larger = std::max(l.pq, l.zpq);
    if (larger == 0.0f) return false;
    const float r = lambda / larger;
    Point top[5];
    for (int j = 0; j < 5; ++j) {
        const float s = static_cast<float>(j) / 4.0f * side2;
        const Point b{f.x0 + s * f.c, f.y0 + s * f.s};
        const float q = l.pq + static_cast<float>(j) * (l.zpq - l.pq) / 4.0f;
        top[j] = {b.x, b.y + q * r};
        line(g, top[j], b, kLoadColour);
        const Point p = l.pq > 0 ? b : top[j];
        const float rise = l.pq > 0 ? 0.25f * lambda : -0.25f * lambda;
        line(g, {p.x - hd, p.y + rise}, p, kLoadColour);
        line(g, {p.x + hd, p.y + rise}, p, kLoadColour);
    }
    line(g, top[0], top[4], kLoadColour);
    return true;
}

// A triangular load rising from the element start to the position zpq, in its frame. A value of
// 0 or below points its heads away from the element, at each shaft's end.
bool draw_triangular_load(GraphDrawing& g, const LocalFrame& f, float hd, const SketchLoad& l, float lambda) {
    if (l.zpq == 0.0f) return false;
    const float a = 0.5f * lambda;
    g.local_segment(f, 0, 0, l.zpq, a, kLoadColour, kSolid);
    g.local_real(f, l.zpq, 0.55f * a, kValueHeight, kValueWidth, l.pq, kValueColour);
    for (int j = 1; j <= 4; ++j) {
        const float x = static_cast<float>(j) * l.zpq / 4.0f, y = a * x / l.zpq;
        g.local_segment(f, x, 0, x, y, kLoadColour, kSolid);
        const float py = l.pq > 0 ? 0.0f : y, rise = l.pq > 0 ? a / 3.0f : -a / 3.0f;
        g.local_segment(f, x - hd, py + rise, x, py, kLoadColour, kSolid);
        g.local_segment(f, x + hd, py + rise, x, py, kLoadColour, kSolid);
    }
    return true;
}

// The developed deck of the operation stage: its deck elements along the deck with their plan
// angles, from P0.
struct DeckStart {
    Point p0;
    float title_y = 0;
};

DeckStart deck_start(const SketchModel& m, std::span<const std::size_t> deck, const StageExtent& x) {
    const float w = m.width;
    const float r = deck.empty() ? kStraightRadius * 2 : m.radius[at(m.deck_elements[deck.front()])];
    if (r > kStraightRadius) return {{x.xmin, x.ymin - 500.0f - w}, x.ymin - 500.0f - 2 * w};
    // Curved: the first deck element's start angle, so that the outer edge starts at xmin and the
    // first arc's centre lies R + W + 150 below the plan's lowest point.
    const float phi = m.deck_angles[deck.front()][0];
    return {{x.xmin - w / 2 * std::sin(phi), x.ymin - 150.0f - r - w + r * std::cos(phi)},
            x.ymin - 150.0f - r - w + (r - w / 2) * std::cos(phi)};
}

void support_mark(GraphDrawing& g, Point p, float beta, float w) {
    const float dx = 0.75f * w * std::sin(beta), dy = 0.75f * w * std::cos(beta);
    g.line(p.x + dx, p.y + dy, p.x - dx, p.y - dy, kSupportColour, kChain);
}

void draw_deck(GraphDrawing& g, const SketchModel& m, const SketchStageData& s,
               std::span<const std::size_t> deck, Point p) {
    const float w = m.width;
    for (std::size_t at_deck = 0; at_deck < deck.size(); ++at_deck) {
        const std::int32_t e = m.deck_elements[deck[at_deck]];
        const bool last = at_deck + 1 == deck.size();
        const auto [a1, a2] = m.deck_angles[deck[at_deck]];
        const float s1 = std::sin(a1), c1 = std::cos(a1), s2 = std::sin(a2), c2 = std::cos(a2);
        const float r = m.radius[at(e)];
        Point q;
        if (r > kStraightRadius) {
            const auto& c = m.corners[at(e)];
            const float len = c[3].x - c[1].x;
            q = {p.x + len * c2, p.y - len * s2};
            const Point u{w / 2 * s2, w / 2 * c2};
            line(g, p, q, kDeckAxisColour, kChain);
            line(g, {p.x + u.x, p.y + u.y}, {q.x + u.x, q.y + u.y}, kDeckEdgeColour);
            line(g, {p.x - u.x, p.y - u.y}, {q.x - u.x, q.y - u.y}, kDeckEdgeColour);
            line(g, {p.x + u.x, p.y + u.y}, {p.x - u.x, p.y - u.y}, kDeckEdgeColour);
            if (last) line(g, {q.x + u.x, q.y + u.y}, {q.x - u.x, q.y - u.y}, kDeckEdgeColour);
        } else {
            const Point centre{p.x - r * s1, p.y - r * c1};
            q = {centre.x + r * s2, centre.y + r * c2};
            const float from = kPi / 2 - a2, to = kPi / 2 - a1;
            g.arc(centre.x, centre.y, r - w / 2, from, to, kDeckEdgeColour, kSolid);
            g.arc(centre.x, centre.y, r + w / 2, from, to, kDeckEdgeColour, kSolid);
            g.arc(centre.x, centre.y, r, from, to, kDeckAxisColour, kChain);
            auto end_line = [&](float sn, float cs) {
                line(g, {centre.x + (r - w / 2) * sn, centre.y + (r - w / 2) * cs},
                     {centre.x + (r + w / 2) * sn, centre.y + (r + w / 2) * cs}, kDeckEdgeColour);
            };
            end_line(s1, c1);
            if (last) end_line(s2, c2);
        }
        const auto [i, j] = m.end_nodes[at(e)];
        for (const auto& [n, kind] : s.supports) {
            if (std::fabs(m.x[at(i)] - m.x[at(n)]) < 0.001f)
                support_mark(g, p, a1, w);
            else if (last && std::fabs(m.x[at(j)] - m.x[at(n)]) < 0.001f)
                support_mark(g, q, a2, w);
        }
        p = q;
    }
}

}  // namespace

std::vector<std::size_t> stage_deck_elements(const SketchModel& m, const SketchStageData& s) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < m.deck_elements.size(); ++k)
        if (listed(s.elements, m.deck_elements[k])) out.push_back(k);
    return out;
}

namespace {

void draw_loads(GraphDrawing& g, const SketchModel& m, const SketchStageData& s, float lambda,
                std::vector<std::string>& skipped) {
    for (const SketchLoad& l : s.loads) {
        if (!(std::fabs(l.pq) >= 0.000001f)) continue;
        const auto& c = m.corners[at(l.element)];
        const float side2 = distance(c[0], c[2]);
        // The load as a message names it, formed only for a load left out.
        auto which = [&] {
            return "load of kind " + std::to_string(l.kind) + " on element " + std::to_string(l.element) +
                   " of stage " + std::to_string(s.stage);
        };
        if (side2 < kShortestSide) {
            skipped.push_back(which() + " not drawn: side 2 of the element's outline has no length");
            continue;
        }
        const LocalFrame f{c[0].x, c[0].y, (c[2].y - c[0].y) / side2, (c[2].x - c[0].x) / side2};
        if (!draw_element_load(g, f, side2, l, lambda))
            skipped.push_back(which() + (l.kind == 20 ? " not drawn: both its end values are 0 or below"
                                                      : " not drawn: its position is 0"));
    }
}

void draw_tendons(GraphDrawing& g, const SketchModel& m, std::int32_t stage, std::vector<std::string>& skipped) {
    std::vector<Point> points;  // a placement's shape points, their room kept for the next
    std::vector<float> radii;
    for (std::size_t t = 0; t < m.placements.size(); ++t) {
        const TendonPlacement& p = m.placements[t];
        if (!(p.enters <= stage && stage < p.gone)) continue;
        const float len = distance(p.start, p.end);
        if (len == 0.0f) {
            skipped.push_back("tendon placement " + std::to_string(t + 1) + " not drawn in stage " +
                              std::to_string(stage) + ": its start and end points coincide");
            continue;
        }
        const float c = (p.end.x - p.start.x) / len, s = (p.end.y - p.start.y) / len;
        points.clear();
        radii.clear();
        for (const auto& [x, y, r] : m.tendon_shapes[at(p.shape)]) {
            points.push_back({c * x - s * y + p.start.x, s * x + c * y + p.start.y});
            radii.push_back(r);
        }
        draw_arc_chain(g, points, radii, kSolid);
    }
}

// The angle of p about the centre in [0, 2 pi): asin of the rise over the distance, turned to
// pi - a left of the centre.
float angle_about(Point centre, Point p) {
    float a = std::asin(std::clamp((p.y - centre.y) / distance(centre, p), -1.0f, 1.0f));
    if (p.x < centre.x) a = kPi - a;
    if (a < 0) a += 2 * kPi;
    return a;
}

}  // namespace

std::string sketch_title(int stage) {
    static const std::string head = gbk("结 构 简 图 (施 工 阶 段: ");
    return head + std::to_string(stage) + ") ";
}

void draw_arc_chain(GraphDrawing& g, std::span<const Point> points, std::span<const float> radii,
                    std::int32_t line_type) {
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        const Point a = points[j], b = points[j + 1];
        const float r = radii[j];
        const float dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
        if (std::fabs(r) <= kStraightTendon || chord == 0.0f || std::fabs(r) < chord / 2) {
            g.line(a.x, a.y, b.x, b.y, kTendonColour, line_type);
            continue;
        }
        // The centre lies sqrt(r^2 - c^2/4) off the chord's midpoint: right of a->b for r > 0,
        // left for r < 0.
        const float off = std::copysign(std::sqrt(r * r - chord * chord / 4), r);
        const Point centre{(a.x + b.x) / 2 + off * dy / chord, (a.y + b.y) / 2 - off * dx / chord};
        const float ta = angle_about(centre, a), tb = angle_about(centre, b);
        float from = r >= 0 ? tb : ta, to = r >= 0 ? ta : tb;
        if (to < from) to += 2 * kPi;
        g.arc(centre.x, centre.y, std::fabs(r), from, to, kTendonColour, line_type);
    }
}

bool draw_element_load(GraphDrawing& g, const LocalFrame& f, float side2, const SketchLoad& l, float lambda) {
    const float hd = std::min(0.2f * side2, 2.5f);
    if (l.kind >= 11 && l.kind <= 16) return true;
    if (l.kind == 20) return draw_linear_load(g, f, side2, hd, l, lambda);
    if (l.kind == 19) return draw_triangular_load(g, f, hd, l, lambda);
    if (l.pq != 0.0f) draw_arrow_load(g, f, hd, l, lambda);
    return true;
}

namespace {

// The elements of a stage that end at a node: the first of them in the stage's list and how many.
struct NodeEnds {
    std::int32_t first = 0;  // 0: none
    int count = 0;
};

void take_element(NodeEnds& at_node, std::int32_t e) {
    if (at_node.first == 0) at_node.first = e;
    ++at_node.count;
}

// The support (node n, kind) on the first element `ends` names.
void draw_support_on(GraphDrawing& g, const SketchModel& m, std::int32_t n, std::int32_t kind, NodeEnds ends);

}  // namespace

bool draw_support(GraphDrawing& g, const SketchModel& m, std::span<const std::int32_t> elements,
                  std::int32_t n, std::int32_t kind) {
    // The support is drawn on the first of the stage's elements at the node with the deck's
    // elements along the deck first, then the others as listed (by number), so that the drawing
    // does not depend on how the elements are numbered.
    NodeEnds ends;
    auto touches = [&](std::int32_t e) {
        const auto [i, j] = m.end_nodes[at(e)];
        return i == n || j == n;
    };
    for (std::int32_t e : m.deck_elements)
        if (std::find(elements.begin(), elements.end(), e) != elements.end() && touches(e)) take_element(ends, e);
    for (std::int32_t e : elements)
        if (std::find(m.deck_elements.begin(), m.deck_elements.end(), e) == m.deck_elements.end() && touches(e))
            take_element(ends, e);
    if (ends.first == 0) return false;
    draw_support_on(g, m, n, kind, ends);
    return true;
}

namespace {

void draw_support_on(GraphDrawing& g, const SketchModel& m, std::int32_t n, std::int32_t kind, NodeEnds ends) {
    const std::int32_t ref = ends.first;
    const bool joining = ends.count > 1;
    const bool end_i = m.end_nodes[at(ref)][0] == n;
    const auto& c = m.corners[at(ref)];
    const float xr = m.x[at(n)], yr = end_i ? c[1].y : c[3].y, yg = yr - kSupportHeight;
    auto circle = [&](float x, float y) { g.circle(x, y, kHingeRadius, kSupportColour, kSolid); };
    if (kind == 1) {
        g.line(xr, yr, xr, yg, kSupportColour, kSolid);
        circle(xr, yr);
        circle(xr, yg);
        ground(g, xr, yg, -20.0f, 22.5f, -17.5f);
    } else if (kind == 2) {
        circle(xr, yr);
        circle(xr - 15.0f, yg);
        circle(xr + 15.0f, yg);
        g.line(xr, yr, xr - 15.0f, yg, kSupportColour, kSolid);
        g.line(xr, yr, xr + 15.0f, yg, kSupportColour, kSolid);
        ground(g, xr, yg, -25.0f, 25.0f, -20.0f);
    } else if (kind == 3) {
        const Point a = end_i ? c[1] : c[2], b = end_i ? c[0] : c[3];
        // A fixed end at a joining node, or at an end whose corners coincide (no end line to
        // follow), is drawn as a clamped post.
        if (joining || distance(a, b) < 0.001f) {
            g.trace(xr, yr, xr, yg, 10.0f, kSupportColour, kSolid);
            ground(g, xr, yg, -20.0f, 22.5f, -17.5f);
        } else {
            const Point o = end_i ? c[2] : c[0], p = end_i ? c[3] : c[1];  // the other end
            fixed_end(g, a, b, {(o.x + p.x) / 2, (o.y + p.y) / 2});
        }
    }
}

// The supports of a stage, each against the stage's elements as draw_support draws it, the
// elements gone through once for all of them.
void draw_supports(GraphDrawing& g, const SketchModel& m, const SketchStageData& s,
                   std::vector<std::string>& skipped) {
    std::vector<NodeEnds> ends(m.x.size() + 1);
    for (std::int32_t e : s.elements) {
        const auto [i, j] = m.end_nodes[at(e)];
        take_element(ends[static_cast<std::size_t>(i)], e);
        if (j != i) take_element(ends[static_cast<std::size_t>(j)], e);
    }
    for (const auto& [n, kind] : s.supports) {
        if (n >= 1 && static_cast<std::size_t>(n) < ends.size() && ends[static_cast<std::size_t>(n)].first != 0)
            draw_support_on(g, m, n, kind, ends[static_cast<std::size_t>(n)]);
        else
            skipped.push_back("support at node " + std::to_string(n) + " not drawn in stage " +
                              std::to_string(s.stage) + ": the node ends no element of the stage");
    }
}

}  // namespace

GraphDrawing draw_stage_sketch(const SketchModel& m, const SketchStageData& s, const SketchOptions& o,
                               std::vector<std::string>& skipped) {
    GraphDrawing g;
    draw_stage_sketch(g, m, s, o, skipped);
    return g;
}

void draw_stage_sketch(GraphDrawing& g, const SketchModel& m, const SketchStageData& s, const SketchOptions& o,
                       std::vector<std::string>& skipped) {
    // A stage without elements is framed by the whole model.
    std::vector<std::int32_t> all;
    if (s.elements.empty())
        for (std::size_t e = 1; e <= m.end_nodes.size(); ++e) all.push_back(static_cast<std::int32_t>(e));
    const StageExtent x = stage_extent(m, s.elements.empty() ? all : s.elements);
    const float h = std::max(0.12f * x.shortest, 7.0f);

    g.layer_begin();
    for (std::int32_t e : s.elements)
        draw_element(g, m, e, listed(s.installed, e) ? kInstalledElement : kOlderElement, h, o.element_step);
    draw_supports(g, m, s, skipped);
    draw_loads(g, m, s, o.load_scale, skipped);
    draw_tendons(g, m, s.stage, skipped);
    const float hn = std::max(0.15f * x.shortest, 10.0f);
    const auto npoin = static_cast<std::int32_t>(m.x.size());
    for (std::int32_t n : s.nodes)
        if (n == 1 || n == npoin || n % o.node_step == 0)
            g.number(m.x[at(n)] + 4.0f, m.y[at(n)] + 2.0f, hn, 0, 0.66f, n, kLeft, kNodeNumberColour);
    g.layer_end();

    float title_y = x.ymin - 150.0f;
    if (s.stage == m.nstage) {
        const std::vector<std::size_t> deck = stage_deck_elements(m, s);
        const DeckStart start = deck_start(m, deck, x);
        title_y = start.title_y - 150.0f;
        g.layer_begin();
        draw_deck(g, m, s, deck, start.p0);
        g.layer_end();
    }
    g.layer_begin();
    g.text((x.xmin + x.xmax) / 2, title_y, 50.0f, 0, 0.67f, sketch_title(s.stage), kCentre, kTitleColour);
    g.layer_end();
}

}  // namespace varl::diagrams
