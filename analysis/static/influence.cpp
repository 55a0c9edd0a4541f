#include "analysis/static/influence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/fem/end_forces.h"
#include "analysis/fem/transform.h"
#include "analysis/files/influence_files.h"
#include "analysis/mechanics/lists.h"
#include "analysis/program/program.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/window.h"
#include "analysis/static/end_forces.h"
#include "analysis/static/stage_results.h"
#include "common/gbk.h"

namespace varl::staged {
namespace {

using files::InfluenceKind;

// Progress panel: the text at (6, 10) character cells of 8 x 18 pixels, the bar from 11.3 to 12.6
// text lines down, cut to whole pixels.
constexpr int kTextX = 48, kTextY = 180;
constexpr int kPanelLeft = 24, kPanelTop = 203, kPanelRight = 524, kPanelBottom = 226;

// Columns solved per sweep of the profile.
constexpr int kBlockColumns = 64;

// Element-end freedoms (0-based node order w u theta_y v theta_x W2 kz W1 theta_z) of the seven
// components of force and displacement lines (Mx N Qy Qx My Mz Md; theta_x w v u theta_y theta_z
// kz), and the node freedoms of the reaction lines (u v w theta_x theta_y theta_z kz).
constexpr int kLineFreedom[7] = {4, 0, 3, 1, 2, 8, 6};
constexpr int kReactionFreedom[7] = {1, 3, 0, 4, 2, 8, 6};
constexpr int kQy = 2, kMz = 5, kMd = 6;  // positions in the line's seven components
constexpr int kDistortion = 6;            // kz in the node order

bool box_girder(const fem::Model& model) {
    return model.counts.ncell >= 1 && model.counts.ncell <= 99;
}

// Whether component k (0-based, 7 = distortion) of a line at an end of section type s is solved:
// the thin-walled terms of a girder that is not a box are held (no Md, no distortion).
bool component_solved(int k, int s, const fem::Model& model) {
    return box_girder(model) || k < 6 || s > model.counts.n_girder;
}

int equation(std::span<const int> id, int node, int freedom) {
    return id[9 * static_cast<std::size_t>(node - 1) + static_cast<std::size_t>(freedom)];
}

// One influence line: its kind, the element end it reads, and for a support its record.
struct Line {
    InfluenceKind kind = InfluenceKind::Forces;
    int element = 0, end = 0, node = 0;  // element 0: no element at the node (zero solution)
    int support = 0;                     // reaction lines: 1-based support record
    int position = 1;                    // force lines: deck position of the section node
    int columns() const { return kind == InfluenceKind::Forces ? 8 : 7; }
};

struct Context {
    const InfluenceRun& run;
    const model::BridgeModel& m;
    const fem::Model& model;
    std::span<const int> id;
    int neq = 0;
};

// Load vectors of a force line: component k (0..7) into column k of the block rows b (stride n).
void force_line_loads(const Context& c, const Line& line, double* b, int n) {
    const fem::Model& model = c.model;
    const fem::Element& el = model.element(line.element);
    const int section = line.end == 0 ? el.si : el.sj;
    fem::ElementWork& w = *c.run.work;
    c.run.element_files->read_block(line.element, w.K);
    fem::MemberFrame g = fem::element_geometry(line.element, model);
    fem::member_end_offsets(0, el.i, el.j, c.m.counts().nstage, model, g);
    // a[r][q]: end component q (reported order N..Mz) of the section end per end displacement r.
    double a[18][18];
    for (int r = 0; r < 18; ++r)
        for (int q = 0; q < 18; ++q) a[r][q] = w.K[14 + q][14 + r];
    if (g.offset_flag == 1) fem::offset_transform(3, &a[0][0], 18, g.xi, g.xj);
    const fem::SectionType& sec = model.section(section, line.element);
    const int o = 9 * line.end;
    const double sign = line.end == 0 ? 1.0 : -1.0;
    for (int r = 0; r < 18; ++r) {
        const int node = r < 9 ? el.i : el.j;
        const int q = equation(c.id, node, r % 9);
        if (q == 0) continue;
        double v[9];
        for (int p = 0; p < 9; ++p) v[p] = sign * fem::kEndSign[p] * a[r][o + p];
        fem::end_section_forces(v, line.end, g);
        for (int k = 0; k < 7; ++k)
            if (component_solved(k, section, model)) b[static_cast<std::size_t>(q - 1) * n + k] += v[kLineFreedom[k]];
    }
    const int node = line.end == 0 ? el.i : el.j;
    const int q = equation(c.id, node, kDistortion);
    if (q != 0 && component_solved(7, section, model))
        b[static_cast<std::size_t>(q - 1) * n + 7] +=
            static_cast<double>(model.material(el.material, line.element).E) * sec.g[7];
}

// Load vectors of a displacement line: unit loads along the directions in which the reports show
// the node's values (fem::report_frame: the element end's plan frame, level, with its end offsets),
// so that the line is the influence line of the value the stage reports print.
void displacement_line_loads(const Context& c, const Line& line, double* b, int n) {
    const fem::Element& el = c.model.element(line.element);
    const int section = line.end == 0 ? el.si : el.sj;
    const fem::MemberFrame g = fem::report_frame(line.element, c.m.counts().nstage, c.model);
    for (int k = 0; k < 7; ++k) {
        if (!component_solved(k, section, c.model)) continue;
        double p[18] = {};
        p[9 * line.end + kLineFreedom[k]] = 1.0;
        fem::offset_transform(0, p, 1, g.xi, g.xj);    // p O
        fem::transform_element_matrix(1, p, 0, 1, g);  // p O T: the global components
        for (int f = 0; f < 9; ++f) {
            const int q = equation(c.id, line.node, f);
            if (q != 0) b[static_cast<std::size_t>(q - 1) * n + k] += p[9 * line.end + f];
        }
    }
}

// Load vectors of a reaction line: the columns of the support's turned spring matrix, so that the
// line is the support's own spring force K_s d: where supports share a node, the part of the node's
// reaction that the stage reports give it (fem::reaction_shares).
void reaction_line_loads(const Context& c, const Line& line, double* b, int n) {
    const fem::Support& sp = c.model.supports[static_cast<std::size_t>(line.support - 1)];
    const fem::SupportType& st = c.model.support_type(sp.type, line.support);
    fem::Mat18& K = c.run.work->K18;
    for (auto& row : K) row.fill(0.0);
    const int o = 9 * line.end;
    for (int f = 0; f < 9; ++f) K[o + f][o + f] = st.k[f];
    fem::MemberFrame g;
    g.c1 = 0;
    g.c2 = 1;
    g.alpha_i = c.model.elements[static_cast<std::size_t>(line.element - 1)].alpha_i;
    g.alpha_j = c.model.elements[static_cast<std::size_t>(line.element - 1)].alpha_j;
    fem::transform_element_matrix(0, &K[0][0], 0, 18, g);
    fem::transform_element_matrix(1, &K[0][0], 0, 18, g);
    // The seventh component (kz) is not loaded.
    for (int k = 0; k < 6; ++k) {
        const int f = kReactionFreedom[k];
        if (st.k[f] < 0.001f) continue;
        for (int r = 0; r < 9; ++r) {
            const int q = equation(c.id, line.node, r);
            if (q != 0) b[static_cast<std::size_t>(q - 1) * n + k] += K[o + r][o + f];
        }
    }
}

std::string influence_progress_text(long done, long all, long elapsed) {
    const std::int32_t percent = all > 0 ? static_cast<std::int32_t>(done * 100 / all) : 0;
    return gbk("计算影响面: ") + std::string(7, ' ') + gbk("计算完成: ") + fformat("(I3)", {percent}) +
           gbk("%     累计时间: ") + program::elapsed_clock(elapsed);
}

// The jump of component k (0-based) of a force line across its section for a lane: Qy FV,
// Mz FV EX + (D6/2 + EY + Y10) FH, Md (D6/2 + EY + Y20) FH - FV EX for a box girder.
double line_jump(int k, const Lane& lane, const fem::SectionType& s, bool box) {
    const double fv = lane[0], fh = lane[1], ex = lane[3], ey = lane[4];
    const double half = static_cast<double>(s.t[5]) / 2 + ey;
    if (k == kQy) return fv;
    if (k == kMz) return fv * ex + (half + s.g[3]) * fh;
    if (k == kMd) return box ? (half + s.g[4]) * fh - fv * ex : 0.0;
    return 0.0;
}

}  // namespace

std::vector<float> deck_abscissae(std::span<const float> z) {
    std::vector<float> x(z.begin(), z.end());
    for (std::size_t i = 1; i < x.size(); ++i) {
        const float d = z[i] - z[i - 1];
        if (d <= 0.05f && d > -0.05f) x[i - 1] = z[i] - 0.05f;
    }
    return x;
}

std::vector<NodeElement> elements_at_node(int node, std::span<const fem::Element> elements,
                                          std::span<const int> deck_nodes) {
    std::vector<NodeElement> out;
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const fem::Element& el = elements[e];
        if (el.i != node && el.j != node) continue;
        const int deck = mechanics::find_pair_in_lists(el.i, el.j, deck_nodes) ? 1 : 0;
        out.push_back({static_cast<int>(e) + 1, el.i == node ? 1 : 2, deck});
    }
    return out;
}

// The node's global terms that the ordinates read (the warping terms W2 and W1 are left out).
constexpr int kReadFreedom[7] = {0, 1, 2, 3, 4, 6, 8};

namespace {
DeckSection deck_section(const fem::SectionType& s) {
    return {s.g[3], s.g[4], s.g[5], s.t[0], s.t[2], s.t[3], s.t[5]};
}
}  // namespace

std::vector<DeckPoint> deck_points(const fem::Model& model, int stage) {
    std::vector<DeckPoint> out;
    // The deck elements' places along the deck (fem::report_member_order takes them first).
    std::vector<std::size_t> place(static_cast<std::size_t>(std::max(model.nelem(), 0)) + 1, 0);
    const std::vector<int> order = fem::report_member_order(model);
    for (std::size_t k = 0; k < order.size(); ++k) place[static_cast<std::size_t>(order[k])] = k;
    for (int node : model.deck_nodes) {
        DeckPoint p;
        p.node = node;
        for (const NodeElement& ne : elements_at_node(node, model.elements, model.deck_nodes)) {
            const auto e = static_cast<std::size_t>(ne.element);
            if (ne.deck == 1 && (p.element == 0 || place[e] > place[static_cast<std::size_t>(p.element)])) {
                p.element = ne.element;
                p.end = ne.end - 1;
            }
        }
        if (p.element != 0) {
            const fem::Element& el = model.element(p.element);
            fem::MemberFrame g = fem::element_geometry(p.element, model);
            fem::member_end_offsets(0, el.i, el.j, stage, model, g);
            // The lane loads act vertically, along the deck in plan and across it, whatever the
            // member's slope: the end's frame is read level (turned in plan only, the member's sense
            // along the deck kept).
            g.c1 = 0;
            g.c2 = g.c2 < 0 ? -1.0 : 1.0;
            // Column f of `read`: the end's level terms for a unit global term f.
            const int o = 9 * p.end;
            for (int f = 0; f < 7; ++f) {
                double d[18] = {};
                d[o + kReadFreedom[f]] = 1.0;
                fem::transform_element_matrix(2, d, 0, 1, g);
                if (g.offset_flag == 1) fem::offset_transform(2, d, 1, g.xi, g.xj);
                for (int t = 0; t < 7; ++t) p.read[static_cast<std::size_t>(t)][static_cast<std::size_t>(f)] = d[o + kReadFreedom[t]];
            }
            const fem::SectionType& s = model.section(p.end == 0 ? el.si : el.sj, p.element);
            // The node's depth below the deck top: the end centroid's, less the centroid's offset
            // from the node.
            p.y0 = static_cast<float>(s.g[2] - fem::centroid_offset(model, p.element, p.end));
            static_cast<DeckSection&>(p) = deck_section(s);
            // The other deck member's end at the node, where its section differs.
            for (const NodeElement& ne : elements_at_node(node, model.elements, model.deck_nodes)) {
                if (ne.deck != 1 || ne.element == p.element) continue;
                const fem::Element& o = model.element(ne.element);
                const DeckSection d = deck_section(model.section(ne.end == 1 ? o.si : o.sj, ne.element));
                if (std::memcmp(&d, static_cast<const DeckSection*>(&p), sizeof d) != 0) p.other = d;
            }
        }
        out.push_back(p);
    }
    return out;
}

namespace {

// The non-zero factors of the reading matrix, row by row (see ReadingTerms). The zero factors
// (most of the matrix: a rotation in plan and an end offset) are left out: a sum that starts at
// +0 never becomes -0, so adding a product +-0 of a finite term leaves it as it is.
ReadingTerms reading_terms(const DeckPoint& p) {
    ReadingTerms r;
    for (std::size_t t = 0; t < 7; ++t)
        for (std::size_t f = 0; f < 7; ++f)
            if (p.read[t][f] != 0) {
                r.term[t][r.count[t]] = static_cast<std::uint8_t>(f);
                r.factor[t][r.count[t]++] = p.read[t][f];
            }
    return r;
}

// The node's local terms l_t = sum over f of read[t][f] g_f from its global terms g (w, u,
// theta_y, v, theta_x, kz, theta_z), of type double or a vector of columns (the same operations
// in the same order for every column).
template <class T>
[[gnu::always_inline]] inline void local_terms(const ReadingTerms& r, const T* g, T* l) {
    for (std::size_t t = 0; t < 7; ++t) {
        T s{};
        for (std::size_t i = 0; i < r.count[t]; ++i) s += r.factor[t][i] * g[r.term[t][i]];
        l[t] = s;
    }
}

// FV, FH, FL and EX of a lane.
struct LaneLoad {
    double fv = 0, fh = 0, fl = 0, ex = 0;
};
LaneLoad lane_load(const Lane& lane) {
    return {lane[0], lane[1], lane[2], lane[3]};
}

// The terms of a lane's ordinate at a deck node that its loads do not enter: theta_x (Y + Y0) and
// u + theta_z (Y + Y10) - kz (Y + Y20), from the node's local terms (of type double or a vector
// of columns) and its lane point; lanes of one EY share them.
template <class T>
struct SectionTerms {
    T tx_y0, lateral;
};
template <class T>
[[gnu::always_inline]] inline void section_terms(const T* l, const LanePoint& p, SectionTerms<T>& s) {
    const T u = l[1], tx = l[4], kz = l[5], tz = l[6];
    s.tx_y0 = tx * p.y0;
    s.lateral = u + tz * p.y10 - kz * p.y20;
}

// The ordinate of a lane at a deck node from the node's local terms (see the header) and its
// section_terms, of type double or a vector of columns.
template <class T>
[[gnu::always_inline]] inline void lane_value(const T* l, const LaneLoad& lane, const LanePoint& p,
                                              const SectionTerms<T>& s, T& value) {
    const double fv = lane.fv, fh = lane.fh, fl = lane.fl, ex = lane.ex;
    const T w = l[0], ty = l[2], v = l[3], kz = l[5], tz = l[6];
    value = fl * (w - ty * ex + s.tx_y0) + fh * s.lateral + fv * (v + tz * ex + kz * ex * p.warp);
}

float lane_value(const double* l, const Lane& lane, const LanePoint& p) {
    SectionTerms<double> s;
    section_terms(l, p, s);
    double value = 0;
    lane_value(l, lane_load(lane), p, s, value);
    return static_cast<float>(value);
}

}  // namespace

std::vector<DeckReading> deck_readings(std::span<const int> id, std::span<const DeckPoint> deck) {
    std::vector<DeckReading> out(deck.size());
    for (std::size_t j = 0; j < deck.size(); ++j) {
        const DeckPoint& p = deck[j];
        if (p.element == 0) continue;
        DeckReading& r = out[j];
        r.element = true;
        r.terms = reading_terms(p);
        for (std::size_t f = 0; f < 7; ++f) r.equation[f] = equation(id, p.node, kReadFreedom[f]);
    }
    return out;
}

void deck_displacements(std::span<const double> x, std::span<const int> id, std::span<const DeckPoint> deck,
                        std::span<LocalTerms> out) {
    const std::vector<DeckReading> readings = deck_readings(id, deck);
    for (std::size_t j = 0; j < readings.size(); ++j) {
        const DeckReading& r = readings[j];
        LocalTerms& l = out[j];
        l.fill(0.0);
        if (!r.element) continue;
        double g[7];
        for (std::size_t f = 0; f < 7; ++f) g[f] = r.equation[f] > 0 ? x[static_cast<std::size_t>(r.equation[f] - 1)] : 0.0;
        local_terms(r.terms, g, l.data());
    }
}

namespace {

// The ordinates are formed kOrdinateLanes columns at a time, held as one vector (GCC vector
// extension; element-wise operations, each rounded as its scalar form), for kOrdinateLanes
// consecutive deck points at a time: the tile of the points' values of one lane (a vector per
// point) is transposed, so that each column's ordinates at the points are stored as one vector.
constexpr std::size_t kOrdinateLanes = 8;
using Columns = double __attribute__((vector_size(kOrdinateLanes * sizeof(double))));
using ColumnFloats = float __attribute__((vector_size(kOrdinateLanes * sizeof(float))));

// The 8 x 8 tile v (v[i][c]: point i, column c) turned to v[c][i]: pairs, then quads, then
// halves of two rows interleaved (__builtin_shufflevector: element k of the result is element
// index_k of the two operands taken end to end).
[[gnu::always_inline]] inline void transpose(ColumnFloats* v) {
    static_assert(kOrdinateLanes == 8, "the transposition is written for 8 x 8 tiles");
    ColumnFloats t[8], s[8];
    for (std::size_t i = 0; i < 8; i += 2) {
        t[i] = __builtin_shufflevector(v[i], v[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[i + 1] = __builtin_shufflevector(v[i], v[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (std::size_t i = 0; i < 8; i += 4) {
        s[i] = __builtin_shufflevector(t[i], t[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        s[i + 1] = __builtin_shufflevector(t[i], t[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        s[i + 2] = __builtin_shufflevector(t[i + 1], t[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        s[i + 3] = __builtin_shufflevector(t[i + 1], t[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        v[i] = __builtin_shufflevector(s[i], s[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        v[i + 4] = __builtin_shufflevector(s[i], s[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// The ordinates of every lane at the deck points j0 .. j0 + pn - 1 (pn <= kOrdinateLanes, deck
// their readings) for every column of a block of m columns (lane k of column c at point j to
// out[(c * nl + k) * n + j], n = NPDEK), same_points[k] when lane k has the lane points of lane
// k - 1 (the section terms are kept); compiled for the processor's widest vectors (the
// element-wise operations round alike on every one).
__attribute__((target_clones("avx512f", "avx2", "default")))
void tile_ordinates(const double* block, std::size_t m, const DeckReading* deck, std::size_t j0, std::size_t pn,
                    std::span<const LaneLoad> lanes, std::span<const std::vector<LanePoint>> points,
                    const std::uint8_t* same_points, std::size_t n, std::span<float> out) {
    const std::size_t nl = lanes.size();
    // The points' rows of the block: each holds one global term of every column (none: the term is 0).
    const double* rows[kOrdinateLanes][7] = {};
    for (std::size_t i = 0; i < pn; ++i)
        for (std::size_t f = 0; f < 7; ++f)
            if (deck[i].equation[f] > 0)
                rows[i][f] = block + static_cast<std::size_t>(deck[i].equation[f] - 1) * m;
    // A last group of fewer columns is filled up with zeros, and a last tile of fewer points with
    // zero values; their results are not stored.
    for (std::size_t c = 0; c < m; c += kOrdinateLanes) {
        const std::size_t count = std::min(kOrdinateLanes, m - c);
        Columns l[kOrdinateLanes][7];
        for (std::size_t i = 0; i < pn; ++i) {
            if (!deck[i].element) {
                for (Columns& v : l[i]) v = Columns{} + 0.0;
                continue;
            }
            Columns x[7];
            for (std::size_t f = 0; f < 7; ++f) {
                const double* row = rows[i][f];
                x[f] = Columns{} + 0.0;
                if (row == nullptr) continue;
                if (count == kOrdinateLanes)
                    std::memcpy(&x[f], row + c, sizeof x[f]);  // one vector load
                else
                    for (std::size_t q = 0; q < count; ++q) x[f][q] = row[c + q];
            }
            local_terms(deck[i].terms, x, l[i]);
        }
        SectionTerms<Columns> section[kOrdinateLanes];
        for (std::size_t k = 0; k < nl; ++k) {
            if (!same_points[k])
                for (std::size_t i = 0; i < pn; ++i) section_terms(l[i], points[k][j0 + i], section[i]);
            ColumnFloats v[kOrdinateLanes];
            for (std::size_t i = 0; i < kOrdinateLanes; ++i) {
                v[i] = ColumnFloats{} + 0.0f;
                if (i >= pn) continue;
                Columns value;
                lane_value(l[i], lanes[k], points[k][j0 + i], section[i], value);
                v[i] = __builtin_convertvector(value, ColumnFloats);
            }
            transpose(v);
            for (std::size_t q = 0; q < count; ++q) {
                float* to = out.data() + ((c + q) * nl + k) * n + j0;
                if (pn == kOrdinateLanes)
                    std::memcpy(to, &v[q], sizeof v[q]);  // one vector store
                else
                    for (std::size_t i = 0; i < pn; ++i) to[i] = v[q][i];
            }
        }
    }
}

}  // namespace

void block_lane_ordinates(std::span<const double> block, int cols, std::span<const DeckReading> deck,
                          std::span<const Lane> lanes, std::span<const std::vector<LanePoint>> points,
                          std::span<float> out) {
    const std::size_t n = deck.size(), m = static_cast<std::size_t>(std::max(cols, 0));
    std::vector<LaneLoad> loads;
    for (const Lane& lane : lanes) loads.push_back(lane_load(lane));
    // Lanes of one EY have the same lane points (bit for bit: a -0 is not a +0).
    std::vector<std::uint8_t> same(lanes.size(), 0);
    for (std::size_t k = 1; k < lanes.size(); ++k)
        same[k] = points[k].size() == points[k - 1].size() &&
                  std::memcmp(points[k].data(), points[k - 1].data(), points[k].size() * sizeof(LanePoint)) == 0;
    for (std::size_t j = 0; j < n; j += kOrdinateLanes)
        tile_ordinates(block.data(), m, deck.data() + j, j, std::min(kOrdinateLanes, n - j), loads, points,
                       same.data(), n, out);
}

namespace {
// The lane point of one member end's section at a node y0 below the deck top, for a lane at EY.
LanePoint section_lane_point(const DeckSection& p, double y0, double ey) {
    const double y = static_cast<double>(p.d6) / 2 + ey;
    double warp = p.k;
    if (p.d1 != 0 && p.d3 != 0)
        warp += (y + p.y20) * (1 - static_cast<double>(p.d4) / p.d3) * (static_cast<double>(p.k) + 1) / p.d1;
    return {y + y0, y + p.y10, y + p.y20, warp};
}
}  // namespace

std::vector<LanePoint> lane_points(const Lane& lane, std::span<const DeckPoint> deck) {
    const double ey = lane[4];
    std::vector<LanePoint> out(deck.size());
    for (std::size_t j = 0; j < deck.size(); ++j) {
        const DeckPoint& p = deck[j];
        out[j] = section_lane_point(p, p.y0, ey);
        if (p.other) {
            const LanePoint b = section_lane_point(*p.other, p.y0, ey);
            LanePoint& a = out[j];
            a = {(a.y0 + b.y0) / 2, (a.y10 + b.y10) / 2, (a.y20 + b.y20) / 2, (a.warp + b.warp) / 2};
        }
    }
    return out;
}

void lane_ordinates(std::span<const LocalTerms> local, const Lane& lane, std::span<const LanePoint> points,
                    std::span<float> out) {
    for (std::size_t j = 0; j < points.size(); ++j)
        out[j] = lane_value(local[j].data(), lane, points[j]);
}

void influence_ordinates(std::span<const double> x, std::span<const int> id, const Lane& lane,
                         std::span<const DeckPoint> deck, std::span<float> out) {
    std::vector<LocalTerms> local(deck.size());
    deck_displacements(x, id, deck, local);
    lane_ordinates(local, lane, lane_points(lane, deck), out);
}

std::vector<float> force_line_record(std::span<const float> ordinates, std::span<const float> xdeck, int m,
                                     int end_code, double jump) {
    std::vector<float> out(std::max<std::size_t>(ordinates.size() + 1, 2));
    force_line_record(ordinates, xdeck, m, end_code, jump, out);
    if (ordinates.empty()) out.resize(1);
    return out;
}

void force_line_record(std::span<const float> ordinates, std::span<const float> xdeck, int m, int end_code,
                       double jump, std::span<float> out) {
    const int n = static_cast<int>(ordinates.size());
    if (n == 0) {
        out[0] = 0.0f;
        return;
    }
    m = std::clamp(m, 1, n);
    // Side of the element: toward m + 1 (I end) or m - 1 (J end); with no deck node there, the
    // other side and no jump.
    int u = end_code == 0 ? 1 : -1;
    if (m + u < 1 || m + u > n) {
        u = -u;
        jump = 0.0;
    }
    const int o = m + u;
    if (o < 1 || o > n) {  // a deck of one node: the point beside it carries the same value
        out[0] = out[1] = ordinates[0];
        return;
    }
    const double om = ordinates[static_cast<std::size_t>(m - 1)], v = ordinates[static_cast<std::size_t>(o - 1)];
    float at_m = ordinates[static_cast<std::size_t>(m - 1)];
    double beside;  // the value at 0.01 from the section toward o
    if (m == 1 || m == n) at_m = static_cast<float>(om + u * jump);
    if (std::fabs(jump) < 0.0001 || m == 1 || m == n) {
        const double base = at_m;
        const double gap = static_cast<double>(xdeck[static_cast<std::size_t>(o - 1)]) - xdeck[static_cast<std::size_t>(m - 1)];
        beside = gap != 0 ? base + u * (v - base) * 0.01 / gap : base;
    } else {
        beside = om + u * jump;
    }
    // The inserted point lies between positions min(m, o) and max(m, o).
    const std::size_t before = static_cast<std::size_t>(std::min(m, o));
    std::copy(ordinates.begin(), ordinates.begin() + static_cast<std::ptrdiff_t>(before), out.begin());
    out[before] = static_cast<float>(beside);
    std::copy(ordinates.begin() + static_cast<std::ptrdiff_t>(before), ordinates.end(),
              out.begin() + static_cast<std::ptrdiff_t>(before) + 1);
    out[static_cast<std::size_t>(m - 1) + (static_cast<std::size_t>(m) > before ? 1 : 0)] = at_m;
}

namespace {
// The progress line and bar with `done` of `all` lines written.
void show_influence_progress(const InfluenceRun& run, long done, long all) {
    const long elapsed = std::max(0L, time_of_day_hundredths() / 100 - run.start_seconds);
    show_status_text(influence_progress_text(done, all, elapsed), 56, kTextX, kTextY, 13, 3, 1);
    draw_progress_bar(static_cast<int>(done), static_cast<int>(all), kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
}
}  // namespace

void influence_surfaces(const InfluenceRun& run) {
    const model::BridgeModel& m = *run.model;
    const fem::Model& model = *run.fem;
    const fem::Skyline& sky = *run.factors;
    const int nstage = m.counts().nstage;
    const Context c{run, m, model, run.id, sky.neq};

    std::vector<float> z;
    for (int node : model.deck_nodes) z.push_back(model.node(node, "deck node").z);
    const std::vector<float> xdeck = deck_abscissae(z);
    const std::vector<DeckPoint> deck = deck_points(model, nstage);
    const std::vector<DeckReading> readings = deck_readings(run.id, deck);
    std::vector<Lane> lanes;
    for (const files::LiveLoadCase& l : m.service.live_loads)
        for (const auto& p : l.positions) lanes.push_back(p);
    std::vector<std::vector<LanePoint>> lane_tables;
    for (const Lane& lane : lanes) lane_tables.push_back(lane_points(lane, deck));
    const std::int32_t nlanes = static_cast<std::int32_t>(lanes.size());

    // The lines in file order: check sections, displacement nodes, supports of the final structure.
    std::vector<Line> lines;
    for (const CheckPoint& p : check_points(m)) {
        Line l;
        l.kind = InfluenceKind::Forces;
        const fem::Element& el = model.element(p.element);
        l.node = p.end == 0 ? el.i : el.j;
        l.element = fem::listed(run.elements, p.element) ? p.element : 0;
        l.end = p.end;
        const auto at = mechanics::find_pair_in_lists(l.node, p.end == 0 ? el.j : el.i, model.deck_nodes);
        l.position = at ? at->first : 1;
        lines.push_back(l);
    }
    const std::size_t nfline = lines.size();
    // Displacement and reaction lines read the element end the reports take at their node.
    const std::vector<std::array<int, 2>> node_ends = fem::report_ends(model);
    const auto read_at = [&](Line& l) {
        const auto [e, end] = l.node >= 1 && l.node <= model.npoin()
                                  ? node_ends[static_cast<std::size_t>(l.node - 1)]
                                  : std::array<int, 2>{0, 0};
        l.end = end;
        l.element = fem::listed(run.elements, e) ? e : 0;
    };
    for (int node : m.nodes.displacement_nodes) {
        Line l;
        l.kind = InfluenceKind::Displacements;
        l.node = node;
        read_at(l);
        lines.push_back(l);
    }
    const std::size_t npdis = lines.size() - nfline;
    for (std::int32_t s : kept_supports(m)) {
        Line l;
        l.kind = InfluenceKind::Reactions;
        l.support = s;
        l.node = model.supports[static_cast<std::size_t>(s - 1)].node;
        read_at(l);
        lines.push_back(l);
    }
    const std::size_t nsupact = lines.size() - nfline - npdis;

    auto open = [&](InfluenceKind k, std::size_t count) {
        return files::InfluenceFileWriter(run.project->file(std::string(files::influence_layout(k).name)), k,
                                          static_cast<std::int32_t>(count), xdeck, nlanes);
    };
    files::InfluenceFileWriter forces = open(InfluenceKind::Forces, nfline);
    files::InfluenceFileWriter distortions = open(InfluenceKind::Distortions, nfline);
    files::InfluenceFileWriter displacements = open(InfluenceKind::Displacements, npdis);
    files::InfluenceFileWriter reactions = open(InfluenceKind::Reactions, nsupact);

    if (!lines.empty()) draw_bevel_panel(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
    const long all = static_cast<long>(lines.size());
    std::vector<double> block;
    std::vector<float> ords, rec(std::max<std::size_t>(deck.size() + 1, 2));
    const std::size_t ndeck = deck.size();
    const bool box = box_girder(model);
    std::size_t next = 0;
    while (next < lines.size()) {
        // A block of whole lines, up to kBlockColumns columns.
        std::size_t last = next;
        int cols = 0;
        while (last < lines.size() && (cols == 0 || cols + lines[last].columns() <= kBlockColumns))
            cols += lines[last++].columns();
        block.assign(static_cast<std::size_t>(sky.neq) * cols, 0.0);
        int col = 0;
        for (std::size_t i = next; i < last; ++i) {
            const Line& l = lines[i];
            if (l.element != 0) {
                double* b = block.data() + col;
                if (l.kind == InfluenceKind::Forces) force_line_loads(c, l, b, cols);
                if (l.kind == InfluenceKind::Displacements) displacement_line_loads(c, l, b, cols);
                if (l.kind == InfluenceKind::Reactions) reaction_line_loads(c, l, b, cols);
            }
            col += l.columns();
        }
        fem::solve_skyline_block(sky, block, cols);
        ords.resize(static_cast<std::size_t>(cols) * lanes.size() * ndeck);
        block_lane_ordinates(block, cols, readings, lanes, lane_tables, ords);

        col = 0;
        for (std::size_t i = next; i < last; ++i) {
            const Line& l = lines[i];
            show_influence_progress(run, static_cast<long>(i), all);
            if (l.kind == InfluenceKind::Forces) {
                forces.line_header(l.end, l.position);
                distortions.line_header(l.end, l.position);
            }
            for (int k = 0; k < l.columns(); ++k) {
                for (std::size_t p = 0; p < lanes.size(); ++p) {
                    const Lane& lane = lanes[p];
                    const std::span<const float> ord(
                        ords.data() + (static_cast<std::size_t>(col + k) * lanes.size() + p) * ndeck, ndeck);
                    if (l.kind == InfluenceKind::Forces) {
                        double jump = 0;
                        // A line of an element outside the final structure stays 0, jump included.
                        if (l.element != 0 && k < 7) {
                            const fem::Element& el = model.element(l.element);
                            const fem::SectionType& s = model.section(l.end == 0 ? el.si : el.sj, l.element);
                            jump = line_jump(k, lane, s, box);
                        }
                        force_line_record(ord, xdeck, l.position, l.end, jump, rec);
                        (k < 7 ? forces : distortions).ordinates(std::span<const float>(rec.data(), ndeck + 1));
                    } else {
                        (l.kind == InfluenceKind::Displacements ? displacements : reactions).ordinates(ord);
                    }
                }
            }
            col += l.columns();
        }
        next = last;
    }
    // The bar ends full: every line written.
    if (all > 0) show_influence_progress(run, all, all);
    forces.close();
    distortions.close();
    displacements.close();
    reactions.close();
}

}  // namespace varl::staged
