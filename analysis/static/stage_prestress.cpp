#include "analysis/static/stage_prestress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "analysis/fem/model.h"
#include "analysis/program/report.h"
#include "analysis/mechanics/concrete_grades.h"
#include "analysis/mechanics/prestress_losses.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/static/prestress_tables.h"
#include "analysis/static/time_effects.h"
#include "common/gbk.h"

namespace varl::staged {

namespace {

// A control stress at or below this (kN/m2) means the tendon is not jacked.
constexpr double kNotJacked = 1.0e-6;

// Golden-section steps that find the stress valley of a tendon jacked at both ends: each keeps
// 0.618 of the stretch, 80 of them 2E-17 of it, below a float's resolution of the abscissa.
constexpr int kValleySteps = 80;

bool is_absent(double ordinate) {
    return ordinate > mechanics::kNotReachedLimit;
}

// Whether the path reaches none of the stations: every station more than 0.05 outside the
// path's extent, where tendon_ordinate_at gives the absent marks without further checks.
bool misses_stations(const TendonPath& path, const PointValues& stations) {
    if (path.points.size() < 2) return false;  // tendon_ordinate_at reports the fault
    const double z1 = path.points.front().z, zn = path.points.back().z;
    for (const double x : stations)
        if (!(x < z1 - 0.05 || x > zn + 0.05)) return false;
    return true;
}

// The tendon's crossing of the member whose girder stations are `stations`, from its placed path
// (no stations evaluated); nothing when it does not take part in the member
// (mechanics::tendon_crosses_member).
// Inclinations from this value on are the absent mark (mechanics::kOutsideInclination), never a
// tendon's.
constexpr double kAbsentInclination = 1.5707;

// The inclination on the tendon's own line of one the path gives over the girder abscissa: beside
// the axis of a member curved in plan the tendon runs `run` (1 - z / Re) metres per metre of axis,
// so it rises at tan(a') = tan(a) / run. Absent marks stay as they are.
double own_line_inclination(double angle, double run) {
    if (run == 1.0 || std::fabs(angle) >= kAbsentInclination) return angle;
    return std::atan2(std::sin(angle), std::cos(angle) * run);
}

std::optional<TendonCrossing> cross_member(const TendonPath& placed, const PointValues& st, int tendon,
                                           const MemberChord& chord, double lateral_offset, double plan_radius) {
    if (misses_stations(placed, st)) return std::nullopt;
    TendonCrossing c;
    c.path = placed;
    const double run = mechanics::own_line_run({lateral_offset, plan_radius});
    std::array<bool, mechanics::kStations> given{};
    static_assert(mechanics::kStations == kTendonPoints);
    for (int k = 0; k < kTendonPoints; ++k) {
        const TendonOrdinate at = tendon_ordinate_at(st[k], c.path, tendon, station_side(k));
        c.path.ordinate[k] = at.ordinate;
        c.path.angle[k] = own_line_inclination(at.angle, run);
        given[static_cast<std::size_t>(k)] = !is_absent(at.ordinate);
    }
    if (!mechanics::tendon_crosses_member(given)) return std::nullopt;
    for (int d = 0; d < 2; ++d) {
        const int p = d == 0 ? 0 : kTendonPoints - 1, q = kTendonPoints - 1 - p;
        c.reaches[d] = !is_absent(c.path.ordinate[p]);
        c.x[d] = st[p];
        c.y[d] = c.path.ordinate[p];
        c.angle[d] = c.path.angle[p];
        if (!c.reaches[d] && !is_absent(c.path.ordinate[q]) && !c.path.points.empty()) {
            // Anchored inside the member: the path's first (end i) or last (end j) point.
            const mechanics::TurningPoint& a = d == 0 ? c.path.points.front() : c.path.points.back();
            const TendonOrdinate o = tendon_ordinate_at(a.z, c.path, tendon);
            c.x[d] = a.z;
            c.y[d] = o.ordinate;
            c.angle[d] = own_line_inclination(o.angle, run);
        }
    }
    // cos and sin of the inclinations at the stations and at the two ends, as the loads and the
    // end resultants of every stage take them.
    TendonInElement angles;
    angles.angle = c.path.angle;
    angles.start = TendonAnchor{0.0, 0.0, c.angle[0]};
    angles.end = TendonAnchor{0.0, 0.0, c.angle[1]};
    c.inclinations = tendon_inclinations(angles);
    TendonInElement& ti = c.in_member;
    ti.lateral_offset = lateral_offset;
    for (int k = 0; k < kTendonPoints; ++k) {
        ti.eccentricity[k] = is_absent(c.path.ordinate[k]) ? mechanics::kNotReachedEccentricity
                                                           : chord.eccentricity(chord.x[k], c.path.ordinate[k]);
        ti.angle[k] = c.path.angle[k];
    }
    const bool at_i = !is_absent(c.path.ordinate[0]), at_j = !is_absent(c.path.ordinate[kTendonPoints - 1]);
    auto anchor = [&](int d) {
        const double x = chord.abscissa(c.x[d]);
        return TendonAnchor{x, chord.eccentricity(x, c.y[d]), c.angle[d]};
    };
    if (!at_i && at_j) ti.start = anchor(0);
    if (at_i && !at_j) ti.end = anchor(1);
    return c;
}

// The path as the loss formulas take it: points with their plan angles.
std::vector<mechanics::TendonPathPoint> loss_path(const TendonPath& path) {
    std::vector<mechanics::TendonPathPoint> pts;
    pts.reserve(path.points.size());
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        const mechanics::TurningPoint& p = path.points[i];
        const double phi = i < path.plan_angle.size() ? path.plan_angle[i] : 0.0;
        pts.push_back({p.z, p.y, p.r, static_cast<float>(phi)});
    }
    return pts;
}

// The stress of a jacked tendon at girder abscissa x (ordinate y) after friction and, with
// `draw_in`, anchorage deformation, with the two losses (kN/m2).
mechanics::TendonStress stress_at_tensioning(std::span<const mechanics::TendonPathPoint> pts, int direction, double x, double y,
                            const files::ModelTendonMaterial& mat, const mechanics::TendonPlanPosition& pos,
                            bool draw_in) {
    const mechanics::TendonFriction f{mat.control_stress, mat.friction, mat.wobble, mat.draw_in, mat.modulus};
    return mechanics::tendon_stress_after_friction_and_anchorage(x, y, pts, f, direction, pos, draw_in);
}

// The stage section of member e's end d (sections.table): I, A and the centroid of `sec`, the
// eccentricity reference dY moved with the centroid.
void set_stage_section(EndSectionTables& sections, int e, int d, const SectionAtEnd& sec) {
    if (static_cast<std::size_t>(e) > sections.table.size()) return;
    EndSection& t = sections.table[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(d)];
    t.dy += static_cast<float>(sec.yc) - t.y0;
    t.ix = static_cast<float>(sec.i);
    t.a = static_cast<float>(sec.a);
    t.y0 = static_cast<float>(sec.yc);
}

// T(s) of the stage times (0 outside them), days.
double stage_time(std::span<const float> times, int s) {
    return s >= 0 && static_cast<std::size_t>(s) < times.size() ? times[static_cast<std::size_t>(s)] : 0.0;
}

// The final relaxation loss of a tendon at stress sigma (kN/m2): |RLEX| sigma_k for a steel kind
// above 1, else RLEX (0.52 sigma / Ryj - 0.26) sigma (with sigma_k for sigma when RLEX < 0). A
// tendon stressed to half its strength or less does not relax: never below 0.
double final_relaxation(const files::ModelTendonMaterial& mat, double sigma) {
    const double rlex = mat.relaxation, sk = mat.control_stress, ryj = mat.strength;
    if (mat.steel_kind > 1.0f) return std::fabs(rlex) * sk;
    if (ryj <= 0) return 0.0;
    const double s = rlex >= 0 ? sigma : sk;
    return std::max(0.0, std::fabs(rlex) * (0.52 * s / ryj - 0.26) * s);
}

// The abscissa in [a, b] where f, falling and then rising (as the stress of a tendon jacked at
// both ends falls from each jack to where their frictions meet), is lowest: golden-section search
// over kValleySteps steps.
template <class F>
double lowest_point(const F& f, double a, double b) {
    constexpr double kGolden = 0.6180339887498949;  // (sqrt(5) - 1) / 2
    double c = b - kGolden * (b - a), d = a + kGolden * (b - a), fc = f(c), fd = f(d);
    for (int it = 0; it < kValleySteps; ++it) {
        if (fc <= fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - kGolden * (b - a);
            fc = f(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + kGolden * (b - a);
            fd = f(d);
        }
    }
    return 0.5 * (a + b);
}

// Round half to even.
double round_even(double v) {
    const double r = std::round(v);
    return std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0.0 ? r - std::copysign(1.0, v) : r;
}

}  // namespace

PrestressState::PrestressState(int nelem, int nstel)
    : nelem_(std::max(nelem, 0)), nstel_(std::max(nstel, 0)), members_(static_cast<std::size_t>(nelem_)),
      net_(2 * static_cast<std::size_t>(nelem_), 0), ends_(static_cast<std::size_t>(nelem_)),
      elongations_(static_cast<std::size_t>(nstel_)) {}

PrestressState::TendonAtMember& PrestressState::at(int e, int t) {
    const std::size_t k = static_cast<std::size_t>(e - 1);
    if (members_.size() <= k) members_.resize(k + 1);
    std::vector<TendonAtMember>& list = members_[k];
    // The member's tendons are met in ascending order, each several times in a row: the entry
    // found last, or the one after it, is tried before a search.
    if (hint_member_ == k) {
        for (std::size_t h = hint_; h < list.size() && h <= hint_ + 1; ++h)
            if (list[h].tendon == t) {
                hint_ = h;
                return list[h];
            }
    }
    auto it = std::lower_bound(list.begin(), list.end(), t,
                               [](const TendonAtMember& entry, int tendon) { return entry.tendon < tendon; });
    if (it == list.end() || it->tendon != t) it = list.insert(it, TendonAtMember{t, {}, {}});
    hint_member_ = k;
    hint_ = static_cast<std::size_t>(it - list.begin());
    return *it;
}

const TendonPath& PrestressState::placed_path(const TendonPathRequest& request) {
    const std::size_t t = static_cast<std::size_t>(request.tendon - 1);
    if (paths_.size() <= t) paths_.resize(t + 1);
    PlacedPath& p = paths_[t];
    if (!p.built || p.mapping_flag != request.mapping_flag || p.line != request.line ||
        p.cosine != request.cosine || p.sine != request.sine) {
        TendonPathRequest rq = request;
        rq.stations = nullptr;
        p.path = build_tendon_path(rq);
        p.built = true;
        ++paths_built_;
        p.mapping_flag = request.mapping_flag;
        p.line = request.line;
        p.cosine = request.cosine;
        p.sine = request.sine;
    }
    return p.path;
}

MemberChord member_chord(int e, const fem::Model& model, const ElementTendonFrame& f) {
    const fem::Node& ni = model.node(model.element(e).i, "end node i");
    return MemberChord{ni.y + fem::centroid_offset(model, e, 0), f.chord_sin, ni.z, f.x, f.chord_cos};
}

double MemberChord::abscissa(double z) const {
    return (z - z_i) / cos_b;
}

double MemberChord::eccentricity(double x, double y) const {
    const double ecc = y_i + slope * x - y;
    return ecc < -mechanics::kNotReachedLimit ? mechanics::kNotReachedEccentricity : ecc;
}

const TendonCrossing* PrestressState::crossing(int e, const TendonPathRequest& request,
                                               const MemberTendonGeometry& member, double lateral_offset) {
    const long built = paths_built_;
    const std::size_t t = static_cast<std::size_t>(request.tendon - 1);
    const bool placed_before = t < paths_.size() && paths_[t].built;
    const TendonPath& path = placed_path(request);
    if (built != paths_built_ && placed_before) {
        // The path placed anew: the tendon's crossings go with the old one.
        for (auto& list : crossings_)
            std::erase_if(list, [&](const auto& entry) { return entry.first == request.tendon; });
    }
    const std::size_t k = static_cast<std::size_t>(e - 1);
    if (crossings_.size() <= k) crossings_.resize(k + 1);
    // The member's crossings in tendon order (they are mostly met in that order).
    auto& list = crossings_[k];
    auto at = std::lower_bound(list.begin(), list.end(), request.tendon,
                               [](const auto& entry, int tendon) { return entry.first < tendon; });
    if (at == list.end() || at->first != request.tendon) {
        std::optional<TendonCrossing> c =
            cross_member(path, member.stations, request.tendon, member.chord, lateral_offset,
                         member.frame.plan_radius);
        at = list.emplace(at, request.tendon, c ? keep(std::move(*c)) : nullptr);
    }
    return at->second;
}

const TendonCrossing* PrestressState::keep(TendonCrossing&& c) {
    if (crossings_in_last_block_ == kCrossingBlock) {
        crossing_blocks_.push_back(std::make_unique<TendonCrossing[]>(kCrossingBlock));
        crossings_in_last_block_ = 0;
    }
    TendonCrossing& slot = crossing_blocks_.back()[crossings_in_last_block_++];
    slot = std::move(c);
    return &slot;
}

float PrestressState::final_coefficient(int kind, float rh, float t0, float h, float fcm, int selector) {
    const auto key = std::make_tuple(kind, rh, t0, h, fcm, selector);
    auto found = coefficients_.find(key);
    if (found == coefficients_.end())
        found = coefficients_.emplace(key, final_creep_shrinkage(kind, rh, t0, h, fcm, selector)).first;
    return found->second;
}

const TendonPath* PrestressState::known_path(int t, int mapping_flag, const mechanics::CurvedLine* line) const {
    const std::size_t k = static_cast<std::size_t>(t - 1);
    if (t < 1 || k >= paths_.size()) return nullptr;
    const PlacedPath& p = paths_[k];
    const bool same = p.built && p.mapping_flag == mapping_flag && p.line == line && p.cosine == 1 && p.sine == 0;
    return same ? &p.path : nullptr;
}

std::span<PrestressState::TendonSlot> PrestressState::tendons_near(int e, const PointValues& stations, int nstel,
                                                                  int mapping_flag, const mechanics::CurvedLine* line) {
    const std::size_t k = static_cast<std::size_t>(e - 1);
    if (near_.size() <= k) near_.resize(k + 1);
    NearTendons& n = near_[k];
    if (n.paths_built != paths_built_ || n.nstel != nstel || n.mapping_flag != mapping_flag || n.line != line) {
        n = {paths_built_, nstel, mapping_flag, line, {}, 0};
        for (int t = 1; t <= nstel; ++t) {
            const TendonPath* known = known_path(t, mapping_flag, line);
            if (known == nullptr || !misses_stations(*known, stations)) n.tendons.push_back({t, false, nullptr});
        }
    }
    return n.tendons;
}

const MemberTendonGeometry* PrestressState::geometry(int e) const {
    const std::size_t k = static_cast<std::size_t>(e - 1);
    return e >= 1 && k < geometry_.size() && geometry_[k] ? &*geometry_[k] : nullptr;
}

const MemberTendonGeometry& PrestressState::keep_geometry(int e, const MemberTendonGeometry& g) {
    const std::size_t k = static_cast<std::size_t>(e - 1);
    if (geometry_.size() <= k) geometry_.resize(k + 1);
    geometry_[k] = g;
    return *geometry_[k];
}

bool PrestressState::idle(int e, int s, int nstel, int mapping_flag, const mechanics::CurvedLine* line) const {
    const std::size_t k = static_cast<std::size_t>(e - 1);
    if (e < 1 || k >= near_.size()) return false;
    const NearTendons& n = near_[k];
    return n.paths_built == paths_built_ && n.nstel == nstel && n.mapping_flag == mapping_flag && n.line == line &&
           s < n.due;
}

mechanics::PlanRadii girder_plan_radii(const fem::Model& model) {
    std::vector<mechanics::PlanRadii::Stretch> stretches;
    const std::vector<char> deck = fem::number_mask(model.deck_nodes, model.npoin());
    for (int e = 1; e <= model.nelem(); ++e) {
        const fem::Element& el = model.element(e);
        if (el.si > model.counts.n_girder || !fem::marked(deck, el.i) || !fem::marked(deck, el.j)) continue;
        const double zi = model.node(el.i, "end node i").z, zj = model.node(el.j, "end node j").z;
        stretches.push_back({std::min(zi, zj), static_cast<double>(el.radius)});
    }
    return mechanics::PlanRadii(std::move(stretches));
}

const mechanics::PlanRadii& PrestressState::girder_radii(const fem::Model& model) {
    if (!girder_radii_) girder_radii_ = girder_plan_radii(model);
    return *girder_radii_;
}

TendonElongation tendon_elongation(const TendonPath& path, const files::ModelTendonMaterial& mat,
                                   const mechanics::TendonPlanPosition& plan, int tendon) {
    TendonElongation out;
    out.done = true;
    if (path.points.size() < 2 || mat.modulus <= 0.0f) return out;
    const std::vector<mechanics::TendonPathPoint> pts = loss_path(path);
    const double x0 = path.points.front().z, lp = path.points.back().z - x0;
    int ns = 50;
    if (lp / 50.0 > 1.0) {
        ns = static_cast<int>(round_even(lp));
        if (ns % 2 != 0) ++ns;
    }
    const double h = lp / ns;
    auto stress_at = [&](double x) {
        return stress_at_tensioning(pts, path.direction, x, tendon_ordinate_at(x, path, tendon).ordinate, mat, plan,
                                    false)
            .stress;
    };
    // The points of the sum: the grid, and with both jacks taking the smaller friction of the two
    // the valley where the two frictions meet, so that the step holding it is shared at it.
    std::vector<double> xs;
    xs.reserve(static_cast<std::size_t>(ns) + 2);
    for (int k = 0; k <= ns; ++k) xs.push_back(x0 + k * h);
    if (path.direction == 2 || path.direction > 3) {
        const double valley = lowest_point(stress_at, x0, x0 + lp);
        const auto after = std::upper_bound(xs.begin(), xs.end(), valley);
        if (after != xs.begin() && after != xs.end() && *(after - 1) < valley) xs.insert(after, valley);
    }
    double s_prev = 0, l_prev = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        const double x = xs[k];
        const double y = tendon_ordinate_at(x, path, tendon).ordinate;
        const double sigma = stress_at(x);
        const double l = mechanics::tendon_path_length(pts, 0, x, y, plan);
        if (k > 0) {
            const double d = 0.5 * (s_prev + sigma) / mat.modulus * (l - l_prev);
            if (s_prev != sigma) {
                // The stress falls away from the jack that supplies it.
                (s_prev < sigma ? out.right : out.left) += d;
            } else if (path.direction >= 2) {
                // Level stress of a tendon jacked at both ends (no friction there): half each.
                out.left += d / 2;
                out.right += d / 2;
            } else {
                (path.direction == 1 ? out.right : out.left) += d;
            }
        }
        s_prev = sigma;
        l_prev = l;
        out.length = l;
    }
    return out;
}

void write_tendon_elongation_report(const std::string& path, const std::string& source_line,
                                    const std::vector<TendonElongation>& elongations) {
    TextFile f(path, OpenMode::CreateNew);
    RunFiles::finished(path);
    program::ReportWriter(f).source_line(source_line);
    f.write_line("");
    f.write_line("");
    f.write_line(" ***Elongation & length of the tendons ");
    f.write_line(gbk(" ---钢束伸长量(mm)及钢束总长(m,理论长度,不含工作长度) ---"));
    f.write_line(gbk("**注: 左右端按单元局部座标确定,x小的一端为左"));
    f.write_line("");
    f.write_line(gbk(" 钢束号" + std::string(8, ' ') + "left左端" + std::string(7, ' ') + "right右端" + std::string(5, ' ') +
                     "total总伸长量" + std::string(2, ' ') + "Length钢束总长(m)"));
    f.write_line("");
    for (std::size_t i = 0; i < elongations.size(); ++i) {
        const TendonElongation& t = elongations[i];
        f.write_line(fformat("(1X,I4,5X,3F14.1,F14.3)", {static_cast<std::int32_t>(i + 1), 1000 * t.left,
                                                          1000 * t.right, 1000 * (t.left + t.right), t.length}));
    }
    f.close();
}

SectionAtEnd net_section(const SectionAtEnd& g, const PointAreas& ducts) {
    if (ducts.a <= 1.0e-6) return g;
    SectionAtEnd n = g;
    n.a = g.a - ducts.a;
    n.yc = (g.a * g.yc - ducts.a_e) / n.a;
    n.i = g.i + g.a * (n.yc - g.yc) * (n.yc - g.yc) - ducts.second_moment_about(n.yc);
    return n;
}

SectionAtEnd transformed_section(const SectionAtEnd& net, double n, const PointAreas& steel, const PointAreas& grout) {
    if (steel.a <= 1.0e-6) return net;
    PointAreas g = grout;
    if (g.a < 1.0e-6) g = {2.25 * steel.a, 2.25 * steel.a_e, 2.25 * steel.a_ee};
    SectionAtEnd t = net;
    const double k = n - 1;  // the steel's area beyond the concrete it displaces, per unit Ap
    t.a = net.a + k * steel.a + g.a;
    t.yc = (net.a * net.yc + k * steel.a_e + g.a_e) / t.a;
    t.i = net.i + net.a * (t.yc - net.yc) * (t.yc - net.yc) + k * steel.second_moment_about(t.yc) +
          g.second_moment_about(t.yc);
    return t;
}

BatchShortening batch_shortening(const NewTendonSums& n, const SectionAtEnd& sec, double ratio) {
    BatchShortening b;
    if (n.batches < 1 || std::fabs(n.ap) <= 1.0e-12 || std::fabs(n.p) <= 1.0e-12) return b;
    const double m = n.batches;
    const double e_s = sec.yc - n.ap_e / n.ap;
    b.e_p = sec.yc - n.p_e / n.p;
    b.z_p = n.p_z / n.p;
    const double z_s = n.ap_z / n.ap;
    const double x = (m - 1) * 0.5 / m * n.ap * ratio * (z_s * b.z_p / sec.ilat + 1 / sec.a + e_s * b.e_p / sec.i);
    b.force = n.p / (1 + x);
    b.loss = b.force / n.ap * x;
    return b;
}

namespace {

// One tendon active at the member.
struct ActiveTendon {
    int t = 0;
    const files::ModelTendonGroup* g = nullptr;
    const files::ModelTendonMaterial* mat = nullptr;
    double ap = 0;  // steel area (m2)
    const TendonCrossing* c = nullptr;  // where the tendon meets the member (PrestressState keeps it)
    PrestressState::TendonAtMember* held = nullptr;  // its stresses at the member (case 1)
    std::array<double, 2> e_t{};   // end depths below the ends' reference ordinates (m)
    std::array<double, 2> change{};  // the stage's loss at each end (kN/m2)
    std::array<TendonLosses, 2> loss{};  // the stage's losses at each end by kind (kN/m2)
};

// The relaxation and the creep and shrinkage loss of a tendon over a stage (kN/m2).
struct TimeLosses {
    double relaxation = 0, creep_shrinkage = 0;
};

// A tendon force put on or taken off the concrete at a member end at the stage's start: the
// horizontal force (kN, + when the concrete takes it on), its ordinate from the end's reference
// ordinate (as e_t) and its lateral offset.
struct StageForce {
    double force = 0, e = 0, z = 0;
};

// The concrete stress (compression positive, kN/m2) at ordinate e_t and lateral offset z of an end
// section (area A, inertias I and Ilat, centroid depth yc below the reference ordinate) under the forces:
//     sum P (1/A + (yc - e_P)(yc - e_t)/I + z_P z/Ilat).
double stress_under(std::span<const StageForce> forces, double a, double i, double ilat, double yc, double e_t,
                    double z) {
    double sigma = 0;
    for (const StageForce& f : forces) sigma += f.force * (1 / a + (yc - f.e) * (yc - e_t) / i + f.z * z / ilat);
    return sigma;
}

// The forces the stage puts on the concrete at end d before its time effects: the new tendons'
// force P' after their batch shortening (at its resultant, yc - e_P below and -z_P beside) and,
// taken off, the forces of the tendons removed in stage s that reach the end.
std::vector<StageForce> stage_forces(const std::vector<ActiveTendon>& active, const BatchShortening& batch,
                                     double yc, int s, int d) {
    std::vector<StageForce> out;
    if (batch.force != 0.0) out.push_back({batch.force, yc - batch.e_p, -batch.z_p});
    for (const ActiveTendon& a : active) {
        if (a.g->irmv != s || a.g->iasm >= s || !a.c->reaches[d] || std::fabs(a.e_t[d]) > mechanics::kNotReachedLimit)
            continue;
        out.push_back({-a.ap * a.held->stress[static_cast<std::size_t>(d)] * a.c->inclinations.anchor_cos[static_cast<std::size_t>(d)], a.e_t[d], a.g->x});
    }
    return out;
}

// Resolves tendon slot.tendon at member e: stops the run (RunStop) when its material is outside the
// table; nullptr when its known path lies clear of the member, else its crossing (placing its
// path at the first request; nullptr when it does not cross).
PrestressState::TendonSlot resolve_slot(PrestressState::TendonSlot slot, int e, const MemberTendonGeometry& geometry,
                                        const PrestressCall& call, const model::BridgeModel& m,
                                        PrestressState& state) {
    const int t = slot.tendon;
    const files::ModelTendonGroup& g = m.tendons.groups[static_cast<std::size_t>(t - 1)];
    if (g.istlm < 1 || static_cast<std::size_t>(g.istlm) > m.tendons.materials.size())
        throw RunStop{kErrorExitCode, false, " tendon " + std::to_string(t) + ": material " + std::to_string(g.istlm) +
                                    " outside 1.." + std::to_string(m.tendons.materials.size())};
    slot.resolved = true;
    slot.crossing = nullptr;
    // A tendon whose placed path is known and lies clear of the member: nothing to evaluate.
    const TendonPath* known = state.known_path(t, call.mapping_flag, call.line);
    if (known != nullptr && misses_stations(*known, geometry.stations)) return slot;
    TendonPathRequest rq = tendon_path_request(m.tendons, t);
    rq.mapping_flag = call.mapping_flag;
    rq.line = call.line;
    slot.crossing = state.crossing(e, rq, geometry, g.x);
    return slot;
}

// Member e's tendon geometry (MemberTendonGeometry), formed at its first stage and kept in the
// state; ep1 is Ep of the first tendon material (kN/m2).
const MemberTendonGeometry& member_geometry(int e, const fem::Model& model, double ep1, PrestressState& state) {
    if (const MemberTendonGeometry* kept = state.geometry(e)) return *kept;
    const fem::Element& el = model.element(e);
    const fem::Node& ni = model.node(el.i, "end node i");
    const fem::Node& nj = model.node(el.j, "end node j");
    MemberTendonGeometry g;
    g.frame = element_tendon_frame(e, model);
    g.stations = member_stations(ni.z, g.frame);
    g.chord = member_chord(e, model, g.frame);
    g.sections = {&model.section(el.si, e), &model.section(el.sj, e)};
    // Reference ordinates of the two ends: the end centroid's level (node level plus the centroid
    // offset) less the section's centroid ordinate Y0.
    g.reference = {static_cast<double>(ni.y) + fem::centroid_offset(model, e, 0) - g.sections[0]->g[2],
                   static_cast<double>(nj.y) + fem::centroid_offset(model, e, 1) - g.sections[1]->g[2]};
    g.drop_thin_walled = (model.counts.ncell < 1 || model.counts.ncell > 99) && el.si <= model.counts.n_girder;
    const double ec = model.material(el.material, e).E;
    g.ratio = ec > 0 ? ep1 / ec : 0.0;  // n = Ep of material 1 / Ec
    return state.keep_geometry(e, g);
}

// Batch numbers met at one end: IAUTO 0 is a batch of its own, a non-zero IAUTO counts once.
int count_batches(const std::vector<int>& autos) {
    std::vector<int> seen;
    int m = 0;
    for (int a : autos) {
        if (a == 0) {
            ++m;
        } else if (std::find(seen.begin(), seen.end(), a) == seen.end()) {
            seen.push_back(a);
            ++m;
        }
    }
    return m;
}

}  // namespace

void compute_stage_prestress(const PrestressCall& call, const model::BridgeModel& m, PrestressState& state,
                             EndSectionTables& end_sections, ResultTables& results, fem::LoadTargets targets,
                             const fem::Model& model, fem::ElementWork& w, fem::ElementFiles& files) {
    if (!m.tendons.has_tendons()) return;
    const bool case1 = call.load_case == 1;
    const int s = call.stage;
    const int nstel = std::min(state.nstel(), static_cast<int>(m.tendons.groups.size()));
    // The stage's nodes as a mask by node number.
    int top = model.npoin();
    for (const int n : call.nodes) top = std::max(top, n);
    const std::vector<char> stage_node = fem::number_mask(call.nodes, top);
    auto in_stage = [&](int node) { return fem::marked(stage_node, node); };
    const double ep1 = m.tendons.materials.empty() ? 0.0 : m.tendons.materials[0].modulus;
    // The creep development over the stage of the tendons jacked in stage j depends on j alone
    // (their ages are the stage's times less j's time): formed once per jacking stage, at slot
    // j + 1 (slot 0 for a stage outside the times, whose time is taken as 0); NaN until formed.
    std::vector<double> creep_development(call.times.size() + 1, std::numeric_limits<double>::quiet_NaN());
    auto development_slot = [&](int stage) -> double& {
        const bool known = stage >= 0 && static_cast<std::size_t>(stage) < call.times.size();
        return creep_development[known ? static_cast<std::size_t>(stage) + 1 : 0];
    };

    std::vector<ActiveTendon> active;
    std::vector<EndTendon> end_tendons;  // per end for the outputs
    for (const int e : call.elements) {
        if (e < 1 || e > model.nelem()) continue;
        const fem::Element& el = model.element(e);
        if (!in_stage(el.i) || !in_stage(el.j)) continue;
        // With both net sections made, case 0 has nothing left to do at the member but resolve
        // the crossings of its tendons as they come into action: none before the stage kept.
        const bool nets_made = state.net_made(e, 0) && state.net_made(e, 1);
        if (!case1 && nets_made && state.idle(e, s, nstel, call.mapping_flag, call.line)) continue;
        const MemberTendonGeometry& geometry = member_geometry(e, model, ep1, state);
        const ElementTendonFrame& frame = geometry.frame;
        const std::array<const fem::SectionType*, 2>& sections = geometry.sections;
        const std::array<double, 2>& reference = geometry.reference;
        const bool drop_thin_walled = geometry.drop_thin_walled;
        const double ratio = geometry.ratio;

        // First pass: the tendons active at the member, the jacked ones' stresses at tensioning.
        state.load_member(e);
        active.clear();
        std::array<PointAreas, 2> ducts{};  // the ducts not yet deducted, each Ad at its e_t
        int next_due = std::numeric_limits<int>::max();  // the first jacking of an unresolved tendon
        // Only the tendons that may reach the member's stations; the others cannot cross it.
        for (PrestressState::TendonSlot& slot : state.tendons_near(e, geometry.stations, nstel, call.mapping_flag, call.line)) {
            const int t = slot.tendon;
            const files::ModelTendonGroup& g = m.tendons.groups[static_cast<std::size_t>(t - 1)];
            if (s > g.irmv) continue;
            // A tendon not yet jacked counts only with its duct, until both ends' net sections are made.
            const bool future = s < g.iasm;
            if (future && nets_made) {
                if (!slot.resolved) next_due = std::min(next_due, g.iasm);
                continue;
            }
            if (!slot.resolved) slot = resolve_slot(slot, e, geometry, call, m, state);
            if (slot.crossing == nullptr || (!case1 && nets_made)) continue;
            const files::ModelTendonMaterial& mat = m.tendons.materials[static_cast<std::size_t>(g.istlm - 1)];
            const TendonCrossing* c = slot.crossing;
            ActiveTendon a{t, &g, &mat, static_cast<double>(g.ins) * mat.strand_area, c, nullptr, {}, {}, {}};
            for (int d = 0; d < 2; ++d) {
                a.e_t[d] = a.c->y[d] - reference[d];
                if (state.net_made(e, d) || a.e_t[d] >= mechanics::kNotReachedLimit) continue;
                const double ad = g.irmv == s ? 1.0e-5 : static_cast<double>(g.ins) * mat.duct_area;
                ducts[d].add(ad, a.e_t[d]);
            }
            if (future) continue;
            if (case1 && g.iasm == s && mat.control_stress > kNotJacked) {
                const std::vector<mechanics::TendonPathPoint> pts = loss_path(a.c->path);
                // Along the girder the tendon runs on each member's R - X; beside another member
                // on that member's.
                const bool girder = el.si <= model.counts.n_girder;
                const mechanics::TendonPlanPosition plan{g.x, frame.plan_radius,
                                                         girder ? &state.girder_radii(model) : nullptr};
                for (int d = 0; d < 2; ++d) {
                    const mechanics::TendonStress jacked = stress_at_tensioning(
                        pts, a.c->path.direction, a.c->x[d], a.c->y[d], mat, plan, true);
                    state.stress(t, d) = static_cast<float>(jacked.stress);
                    a.loss[d][0] = jacked.friction;
                    a.loss[d][1] = jacked.anchorage;
                }
                TendonElongation& elongation = state.elongation(t);
                const double member_z = geometry.stations[0];
                if (!elongation.done || member_z < elongation.member_z) {
                    elongation = tendon_elongation(a.c->path, mat, plan, t);
                    elongation.member_z = member_z;
                }
            }
            active.push_back(std::move(a));
        }
        if (!case1 && nets_made) state.set_next_due(e, next_due);
        // The net sections, once per member end: the ducts deducted from the base section.
        for (int d = 0; d < 2; ++d) {
            if (state.net_made(e, d) || ducts[d].a <= 1.0e-6 || static_cast<std::size_t>(e) > end_sections.base.size()) continue;
            state.net_made(e, d) = true;
            EndSectionBase& base = end_sections.base[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(d)];
            const SectionAtEnd net = net_section({base.a, base.ix, 0.0, base.y0}, ducts[d]);
            base = {static_cast<float>(net.i), static_cast<float>(net.a), static_cast<float>(net.yc)};
            set_stage_section(end_sections, e, d, net);
        }
        if (!case1 || active.empty()) continue;
        // The active tendons' entries in the state, all made before any is held (a new entry
        // moves the member's others).
        for (const ActiveTendon& a : active) state.at(e, a.t);
        for (ActiveTendon& a : active) a.held = &state.at(e, a.t);

        // Per end, the steel of the active tendons: sum s Ap and sum s Ap e_t (s = -1 for a tendon
        // removed in the stage).
        std::array<std::array<double, 2>, 2> steel{};
        for (const ActiveTendon& a : active) {
            const double sign = a.g->irmv == s ? -1.0 : 1.0;
            for (int d = 0; d < 2; ++d) {
                steel[d][0] += sign * a.ap;
                steel[d][1] += sign * a.ap * a.e_t[d];
            }
        }
        const float grade = m.materials.empty() || el.material < 1 ||
                                    static_cast<std::size_t>(el.material) > m.materials.size()
                                ? 0.0f
                                : m.materials[static_cast<std::size_t>(el.material - 1)].grade;
        const double installed = m.elements.install_times.size() >= static_cast<std::size_t>(e)
                                     ? m.elements.install_times[static_cast<std::size_t>(e - 1)]
                                     : 0.0;
        double member_shrinkage = std::numeric_limits<double>::quiet_NaN();  // NaN until formed
        // Relaxation and creep and shrinkage losses of tendon a at end d over the stage (kN/m2);
        // put_on: the tendon forces the stage's jacking and removal put on the concrete.
        auto time_losses = [&](const ActiveTendon& a, int d, int element, const std::array<double, 2>& st,
                               std::span<const StageForce> put_on) {
            const files::ModelTendonMaterial& mat = *a.mat;
            const files::ModelTendonGroup& g = *a.g;
            const double t_jack = stage_time(call.times, g.iasm);
            const double t0 = stage_time(call.times, s - 1) - t_jack, t = stage_time(call.times, s) - t_jack;
            TimeLosses loss;
            if (mat.control_stress > 0.001f) {
                const float sigma = a.held->stress[static_cast<std::size_t>(d)];
                float& r_inf = a.held->relaxation[static_cast<std::size_t>(d)];
                if (std::fabs(r_inf) < 0.001f) {
                    const double r = final_relaxation(mat, sigma);
                    if (r > 0) r_inf = static_cast<float>(r);
                }
                loss.relaxation =
                    mechanics::relaxation_development_increment(std::max(t0, 0.0), std::max(t, 0.0), r_inf);
            }
            const files::ModelCreep* c = call.creep;
            if (c == nullptr || (c->ifcreep <= 0 && c->ifshrink <= 0)) return loss;
            const fem::SectionType& st_type = *sections[static_cast<std::size_t>(d)];
            const double a_g = st_type.p[0], i_g = st_type.p[1], ilat = st_type.p[2];
            const double yc = st_type.g[2];  // the centroid depth below the end's reference ordinate
            const std::array<float, 20>& fa = results.forces[static_cast<std::size_t>(element - 1)];
            const std::array<float, 20>& fb = results.forces_case1[static_cast<std::size_t>(element - 1)];
            const std::size_t o = 10 * static_cast<std::size_t>(d);
            const double n_f = static_cast<double>(fa[o]) + fb[o], mv = static_cast<double>(fa[o + 2]) + fb[o + 2],
                         mh = static_cast<double>(fa[o + 4]) + fb[o + 4];
            // After the stage's instantaneous actions: the member forces with the stage's loads,
            // and the tendons jacked or removed in the stage (on the same section).
            const double sigma_c = mh * (yc - a.e_t[d]) / i_g - n_f / a_g - mv * g.x / ilat +
                                   stress_under(put_on, a_g, i_g, ilat, yc, a.e_t[d], g.x);
            const int code = m.creep_code;
            auto develop = [&](double a0, double a1) {
                return code == -1 ? mechanics::tabulated_development_increment(a0, a1).increment
                                  : creep::ceb_fip_development_increment(a0, a1, c->h, c->m,
                                                                         creep::DevelopmentOf::creep)
                                        .increment;
            };
            double& db1 = development_slot(g.iasm);
            if (std::isnan(db1)) db1 = develop(t0, t);
            // The tendon is bonded to the concrete, so it shortens by the concrete's own shrinkage
            // over the stage: by the CEB-FIP rules the shrinkage development
            // beta_s(a - 3) = sqrt((a - 3) / (a - 3 + 350 (h/0.1)^2)) at the concrete ages a of the
            // member (from drying at 3 days), as the member's shrinkage loads take it; the creep
            // development since jacking would put most of the final shrinkage into the first months.
            double db2 = 0;
            if (code == -1) {
                db2 = develop(std::max(t0, 0.0), std::max(t, 0.0));
            } else {
                // The member's own, the same for all its tendons: formed at its first.
                if (std::isnan(member_shrinkage)) {
                    const ConcreteAges ages = concrete_ages(stage_time(call.times, s - 1), stage_time(call.times, s),
                                                            installed, c->t0);
                    member_shrinkage = creep::ceb_fip_development_increment(ages.t0 - 3, ages.t - 3, c->h, c->m,
                                                                            creep::DevelopmentOf::shrinkage)
                                           .increment;
                }
                db2 = member_shrinkage;
            }
            const double fcm = mechanics::mean_strength_of_grade(grade);
            const double kc = creep_strength_factor(grade, code);
            const double tl = std::max(static_cast<double>(c->t0), c->t0 + (t_jack - installed));
            const double eps = c->ifshrink > 0 ? state.final_coefficient(1, c->m, c->t0, c->h, static_cast<float>(fcm), code) : 0.0;
            const double phi = c->ifcreep > 0 ? state.final_coefficient(2, c->m, static_cast<float>(tl), c->h,
                                                                       static_cast<float>(fcm), code)
                                              : 0.0;
            const double rho = st[0] / a_g, rho_e = (st[0] * yc - st[1]) / i_g;
            loss.creep_shrinkage = kc * (db2 * eps * mat.modulus + 0.8 * db1 * phi * ratio * sigma_c) /
                    (1 + ratio * (rho + rho_e * (yc - a.e_t[d])) * (1 + 0.5 * phi));
            return loss;
        };

        // Per end: the elastic shortening of the jacked batches and, for the tendons jacked
        // before, by the stage's new tendons.
        std::array<EndResultant, 2> ends{};
        std::array<double, 2> centroid{};  // yc of the ends' base sections
        for (int d = 0; d < 2; ++d) {
            const fem::SectionType& st = *sections[static_cast<std::size_t>(d)];
            // The end's base section (the gross one until the ducts are deducted), its centroid
            // depth below the reference ordinate Y_node - Y0.
            const EndSectionBase base =
                static_cast<std::size_t>(e) <= end_sections.base.size()
                    ? end_sections.base[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(d)]
                    : EndSectionBase{st.p[1], st.p[0], st.g[2]};
            const SectionAtEnd sec{base.a, base.ix, st.p[2], base.y0};
            centroid[static_cast<std::size_t>(d)] = sec.yc;
            NewTendonSums sums;
            PointAreas new_steel;  // the new tendons' steel, each Ap at its e_t
            std::vector<int> autos;
            for (const ActiveTendon& a : active) {
                if (a.g->iasm != s || a.mat->control_stress <= kNotJacked || !a.c->reaches[d]) continue;
                autos.push_back(a.g->stage);
                const double sign = a.g->irmv == s ? -1.0 : 1.0;
                const double p = sign * a.ap * a.held->stress[static_cast<std::size_t>(d)] * a.c->inclinations.anchor_cos[static_cast<std::size_t>(d)];
                sums.ap += a.ap;
                sums.p += p;
                sums.p_e += p * a.e_t[d];
                sums.ap_e += a.ap * a.e_t[d];
                new_steel.add(a.ap, a.e_t[d]);
                sums.p_z -= p * a.g->x;
                sums.ap_z -= a.ap * a.g->x;
            }
            sums.batches = count_batches(autos);
            PointAreas grout;  // of the new tendons' ducts, each Ad at its e_t
            for (const ActiveTendon& a : active) {
                if (a.g->iasm != s || a.mat->control_stress <= kNotJacked ||
                    a.e_t[d] >= mechanics::kNotReachedLimit)
                    continue;
                grout.add(static_cast<double>(a.g->ins) * a.mat->duct_area, a.e_t[d]);
            }
            if (new_steel.a > 1.0e-6) set_stage_section(end_sections, e, d, transformed_section(sec, ratio, new_steel, grout));
            const BatchShortening batch = batch_shortening(sums, sec, ratio);
            const double n_force = ratio * batch.force;  // n P'
            const std::vector<StageForce> put_on = stage_forces(active, batch, sec.yc, s, d);
            for (ActiveTendon& a : active) {
                const files::ModelTendonGroup& g = *a.g;
                if (a.mat->steel_kind == 4.0f && a.mat->control_stress < kNotJacked) continue;
                if (std::fabs(a.e_t[d]) > mechanics::kNotReachedLimit) continue;
                if (g.iasm < s && s < g.irmv) {
                    const double des = n_force * ((sec.yc - a.e_t[d]) * batch.e_p / sec.i -
                                                  batch.z_p * g.x / sec.ilat + 1 / sec.a);
                    a.held->stress[static_cast<std::size_t>(d)] -= static_cast<float>(des);
                    const TimeLosses time_loss = time_losses(a, d, e, steel[d], put_on);
                    a.held->stress[static_cast<std::size_t>(d)] -= static_cast<float>(time_loss.relaxation + time_loss.creep_shrinkage);
                    a.change[d] = des + time_loss.relaxation + time_loss.creep_shrinkage;
                    a.loss[d][2] = des;
                    a.loss[d][3] = time_loss.relaxation;
                    a.loss[d][4] = time_loss.creep_shrinkage;
                } else if (g.iasm == s) {
                    a.held->stress[static_cast<std::size_t>(d)] -= static_cast<float>(batch.loss);
                    a.loss[d][2] = batch.loss;
                }
            }
            for (const ActiveTendon& a : active) {
                if (!a.c->reaches[d]) continue;
                ends[d].reached = true;
                if (s >= a.g->irmv) continue;
                const double p = a.ap * a.held->stress[static_cast<std::size_t>(d)];
                const double ph = p * a.c->inclinations.anchor_cos[static_cast<std::size_t>(d)], pv = p * a.c->inclinations.anchor_sin[static_cast<std::size_t>(d)];
                ends[d].h += ph;
                ends[d].eh += ph * a.e_t[d];  // the moment sum H e until the division below
                ends[d].minus_v -= pv;
                ends[d].minus_vz -= pv * a.g->x;
                ends[d].minus_hz -= ph * a.g->x;
            }
            ends[d].eh = std::fabs(ends[d].h) > 1.0e-6 ? ends[d].eh / ends[d].h : sec.yc;
        }
        state.resultants(e) = ends;
        if (call.outputs != nullptr) {
            // The report rows, the accumulated losses and the check-section records of both ends.
            for (int d = 0; d < 2; ++d) {
                end_tendons.clear();
                for (const ActiveTendon& a : active)
                    end_tendons.push_back({a.t, a.loss[static_cast<std::size_t>(d)], a.held->stress[static_cast<std::size_t>(d)],
                                           a.c->reaches[d] && s < a.g->irmv});
                call.outputs->member_end({e, d, ends[static_cast<std::size_t>(d)], centroid[static_cast<std::size_t>(d)],
                                          drop_thin_walled, end_tendons});
            }
        }

        // Equivalent loads of the stage's change: the full force of a tendon jacked (+) or removed
        // (-) in this stage, less the losses of the others.
        ElementPrestressLoads loads;
        for (const ActiveTendon& a : active) {
            const files::ModelTendonGroup& g = *a.g;
            const bool full = g.iasm == s || g.irmv == s;
            const double sign = g.iasm == s ? 1.0 : -1.0;
            const double w1 = full ? a.held->stress[0] : a.change[0];
            const double w2 = full ? a.held->stress[1] : a.change[1];
            if (w1 == 0.0 && w2 == 0.0) continue;
            tendon_equivalent_loads(a.c->in_member, a.ap * sign * w1, a.ap * sign * w2, a.c->inclinations, frame,
                                    loads);
        }
        if (loads.any)
            assemble_element_prestress_loads(e, loads, frame, drop_thin_walled, s, targets,
                                             results.prestress_forces[static_cast<std::size_t>(e - 1)], model, w,
                                             files);
    }
}

}  // namespace varl::staged
