#include "analysis/static/tendon_loads.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/fem/element.h"
#include "analysis/mechanics/prestress_losses.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl::staged {

namespace {

using mechanics::GeometryProblem;
using mechanics::TurningPoint;

// Signs that turn the member's end loads into section forces (those of the fixed-end records).
constexpr int kForceSign[9] = {-1, -1, 1, -1, 1, 1, 1, 1, -1};
// The warping and distortion components B1, Md, B2 (W2, kz, W1 in the node order).
constexpr int kThinWalled[3] = {5, 6, 7};

// Stops the run on a tendon geometry fault: the three window lines of a zero-length segment, the
// library's message for every other fault.
[[noreturn]] void stop_on(const GeometryProblem& p) {
    if (p.kind == GeometryProblem::Kind::turning_points_coincide) {
        throw RunStop{kErrorExitCode, false,
                      list_write({std::string("  Error! Length of segment of tendon zero")}) + "\n" +
                          list_write({std::string("  istel="), p.owner}) + "\n" +
                          list_write({std::string("   iturn1,iturn2"), p.point, p.point + 1})};
    }
    throw RunStop{kErrorExitCode, false, gbk_to_utf8(p.message)};
}

bool absent(double e) {
    return std::fabs(e) > mechanics::kNotReachedLimit;
}

// Throws fem::FemError when member e's force record or the equation numbers and load terms of its
// end nodes lie outside the targets (the whole-model check of fem::check_targets would cost a
// pass over every equation number per member).
void check_member_targets(int e, const fem::LoadTargets& t, const fem::Model& model) {
    const fem::Element& el = model.element(e);
    bool ok = t.forces.size() >= static_cast<std::size_t>(e);
    for (int node : {el.i, el.j}) {
        (void)model.node(node, "end node");
        const std::size_t first = 9 * static_cast<std::size_t>(node - 1);
        ok = ok && t.id.size() >= first + 9;
        for (std::size_t c = 0; ok && c < 9; ++c)
            ok = t.id[first + c] >= 0 && static_cast<std::size_t>(t.id[first + c]) <= t.load.size();
    }
    if (!ok)
        throw fem::FemError({" load targets smaller than the model at element " + std::to_string(e) + ": " +
                             std::to_string(t.forces.size()) + " force records, " + std::to_string(t.id.size()) +
                             " equation numbers, " + std::to_string(t.load.size()) + " load terms"});
}

}  // namespace

PointValues element_twelfths(double start, double length) {
    PointValues x{};
    for (int k = 0; k < kTendonPoints; ++k) x[k] = start + k * length / 12.0;
    return x;
}

TendonDeckLine::TendonDeckLine(const model::BridgeModel& m, const model::PlanGeometry& plan) {
    for (const auto& zy : m.sections.node_zy) node_z_.push_back(zy[0]);
    for (const auto& ij : m.elements.end_nodes) {
        end_nodes_.push_back(ij[0]);
        end_nodes_.push_back(ij[1]);
    }
    radius_ = m.elements.radii;
    deck_nodes_.assign(m.nodes.deck_nodes.begin(), m.nodes.deck_nodes.end());
    line_.tables = {node_z_, end_nodes_, radius_, deck_nodes_, static_cast<int>(radius_.size())};
    line_.reference_element = plan.origin_found() ? plan.origin_element : 0;
    line_.reference_angle = plan.origin_found() ? plan.theta0 : 0.0;
    line_.continuation = mechanics::deck_line_continuation(line_.tables);
}

TendonPathRequest tendon_path_request(const files::ModelTendons& tendons, int tendon) {
    if (tendon < 1 || static_cast<std::size_t>(tendon) > tendons.groups.size())
        throw RunStop{kErrorExitCode, false, " tendon " + std::to_string(tendon) + " outside 1.." +
                                    std::to_string(tendons.groups.size())};
    const files::ModelTendonGroup& g = tendons.groups[static_cast<std::size_t>(tendon - 1)];
    if (g.istlg < 1 || static_cast<std::size_t>(g.istlg) > tendons.types.size())
        throw RunStop{kErrorExitCode, false, " tendon " + std::to_string(tendon) + ": geometry type " +
                                    std::to_string(g.istlg) + " outside 1.." +
                                    std::to_string(tendons.types.size())};
    TendonPathRequest r;
    r.tendon = tendon;
    r.points = tendons.types[static_cast<std::size_t>(g.istlg - 1)];
    r.placement = {g.zt0, g.yt0, g.zt1, g.yt1, g.x};
    r.direction = g.itens;
    return r;
}

void reverse_tendon_path(TendonPath& path) {
    mechanics::reverse_tendon_points(path.points);
    std::reverse(path.plan_angle.begin(), path.plan_angle.end());
}

TendonPath build_tendon_path(const TendonPathRequest& rq) {
    std::vector<TurningPoint> local;
    local.reserve(rq.points.size());
    for (const files::ModelTurningPoint& p : rq.points) local.push_back({p.z, p.y, p.r});
    mechanics::SectionProfileRequest placed;
    placed.tendon = rq.tendon;
    placed.points = local;
    placed.placement = rq.placement;
    placed.mapping_flag = rq.mapping_flag;
    placed.line = rq.line;

    TendonPath path;
    auto bridge = mechanics::tendon_points_in_bridge(placed, &path.plan_angle);
    if (!bridge.ok()) stop_on(*bridge.problem);
    path.points = std::move(bridge.value);
    for (TurningPoint& p : path.points) {
        const double x = p.z, y = p.y;
        p.z = static_cast<float>(rq.cosine * x + rq.sine * y);
        p.y = static_cast<float>(rq.cosine * y - rq.sine * x);
    }
    path.direction = rq.direction;
    if (path.points.size() >= 2 && path.points.back().z < path.points.front().z) {
        reverse_tendon_path(path);
        path.direction = mechanics::reversed_tension_mode(path.direction);
    }
    if (rq.stations) {
        for (int k = 0; k < kTendonPoints; ++k) {
            const TendonOrdinate at = tendon_ordinate_at((*rq.stations)[k], path, rq.tendon, station_side(k));
            path.ordinate[k] = at.ordinate;
            path.angle[k] = at.angle;
        }
    }
    return path;
}

TendonOrdinate tendon_ordinate_at(double x, const TendonPath& path, int tendon, mechanics::SegmentSide side) {
    auto at = mechanics::tendon_elevation_at(path.points, x, tendon, side);
    if (!at.ok()) stop_on(*at.problem);
    TendonOrdinate out;
    out.absent = at.value.outside;
    out.ordinate = at.value.y;
    out.angle = at.value.inclination;
    return out;
}

// ---- Equivalent loads ---------------------------------------------------------------------------

void add_force_components(double H, double V, double z, double e, LoadComponents& q) {
    q[0] += H;      // N
    q[4] += e * H;  // Mx
    q[2] -= z * H;  // My
    q[3] += V;      // Qy
    q[8] += z * V;  // Mz
    q[6] += z * V;  // Md
}

void add_girder_force(double H, double V, double z, double e, const ElementTendonFrame& f, LoadComponents& q) {
    add_force_components(f.chord_cos * H + f.chord_sin * V, f.chord_cos * V - f.chord_sin * H, z, 0.0, q);
    q[4] += e * H;  // Mx: the vertical lever e takes the force's component along the girder
}

void add_tendon_force(double H, double V, double z, double e, const ElementTendonFrame& f, double x,
                      LoadComponents& q) {
    add_girder_force(H, V, z, e, f, q);
    const double along = f.chord_cos * H + f.chord_sin * V;
    fem::add_lateral_moment_curvature_terms(-z * along, f.plan_radius, f.d4 + f.s4 * x, q.data());
}

PointValues member_stations(double z_i, const ElementTendonFrame& f) {
    return element_twelfths(z_i, f.run);
}

ElementTendonFrame element_tendon_frame(int e, const fem::Model& model) {
    const fem::Element& el = model.element(e);
    const fem::SectionType& a = model.section(el.si, e);
    const fem::SectionType& b = model.section(el.sj, e);
    ElementTendonFrame f;
    const fem::MemberFrame g = fem::element_geometry(e, model);
    f.length = g.L;
    f.chord_sin = g.c1;
    f.chord_cos = std::fabs(g.c2);
    f.run = f.length * f.chord_cos;
    f.plan_radius = fem::member_plan_radius(el, model);
    f.d4 = static_cast<double>(a.g[3]) - a.g[2];
    f.d5 = static_cast<double>(a.g[4]) - a.g[2];
    f.s4 = (static_cast<double>(b.g[3]) - b.g[2] - f.d4) / f.length;
    f.s5 = (static_cast<double>(b.g[4]) - b.g[2] - f.d5) / f.length;
    f.x = element_twelfths(0.0, f.length);
    return f;
}

void segment_tendon_load(TendonPoint a, TendonPoint b, double dphi, double z, double em,
                         const ElementTendonFrame& f, double xm, LoadComponents& q, ResultantPoint at) {
    const double ha = a.force * a.cos, hb = b.force * b.cos;
    const double dH = hb - ha;
    const double dV = b.force * b.sin - a.force * a.sin;
    add_tendon_force(dH, dV, z, at.e, f, xm, q);
    // Moved from xm to at.x along the member, the force's part across it adds its moment.
    q[4] += (at.x - xm) * (f.chord_cos * dV - f.chord_sin * dH);
    const double Hm = 0.5 * (ha + hb) * dphi;
    q[1] += Hm;                                  // Qx
    q[8] += (f.d4 + em + f.s4 * xm) * Hm;        // Mz
    q[6] -= (em + f.d5 + f.s5 * xm) * Hm;        // Md
}

ResultantPoint tangents_meet(double xa, double ea, TendonPoint a, double xb, double eb, TendonPoint b, double run,
                             const ElementTendonFrame& f) {
    const ResultantPoint mid{0.5 * (xa + xb), 0.5 * (ea + eb)};
    if (!(a.cos > 0) || !(b.cos > 0)) return mid;
    // de/dx of the tangent lines: sin b - cos b tan(a) run (tan(a) run the rise per metre of axis).
    const double sa = f.chord_sin - f.chord_cos * run * a.sin / a.cos;
    const double sb = f.chord_sin - f.chord_cos * run * b.sin / b.cos;
    const double ds = sa - sb;
    if (std::fabs(ds) < kParallelTangents) return mid;
    double x = (eb - ea + sa * xa - sb * xb) / ds;
    // A kink on one of the points meets there up to the rounding of the float ordinates, which
    // the small change of slope ds magnifies: within kMeetAtAnEnd of the length beyond an end it
    // is that end.
    const double near = kMeetAtAnEnd * (xb - xa);
    if (x < xa && x >= xa - near) x = xa;
    if (x > xb && x <= xb + near) x = xb;
    if (!(x >= xa && x <= xb)) return mid;
    return {x, ea + sa * (x - xa)};
}

TendonInclinations tendon_inclinations(const TendonInElement& t) {
    TendonInclinations c;
    for (std::size_t p = 0; p < c.cos.size(); ++p) {
        c.cos[p] = std::cos(t.angle[p]);
        c.sin[p] = std::sin(t.angle[p]);
    }
    const std::optional<TendonAnchor>* anchors[2] = {&t.start, &t.end};
    for (std::size_t d = 0; d < 2; ++d) {
        if (!*anchors[d]) continue;
        c.anchor_cos[d] = std::cos((*anchors[d])->angle);
        c.anchor_sin[d] = std::sin((*anchors[d])->angle);
    }
    return c;
}

void tendon_equivalent_loads(const TendonInElement& t, const ElementTendonFrame& f,
                             ElementPrestressLoads& loads) {
    tendon_equivalent_loads(t, t.force_i, t.force_j, tendon_inclinations(t), f, loads);
}

void tendon_equivalent_loads(const TendonInElement& t, double force_i, double force_j,
                             const TendonInclinations& inc, const ElementTendonFrame& f,
                             ElementPrestressLoads& loads) {
    const double L = f.length;
    const double z = t.lateral_offset;
    const double F1 = force_i, F2 = force_j;
    // An anchor's abscissa, kept on the member (the evaluation takes a point up to 0.05 outside).
    auto on_member = [L](double x) { return std::clamp(x, 0.0, L); };

    // Anchors inside the member: the anchor pushes the concrete along the tendon, into the
    // member from the start anchor (+F1) and back from the end anchor (-F2).
    auto anchor_load = [&](const TendonAnchor& a, std::size_t which, double F) {
        LoadComponents q{};
        add_tendon_force(F * inc.anchor_cos[which], F * inc.anchor_sin[which], z, a.eccentricity, f, on_member(a.x), q);
        fem::add_interpolated_load(q.data(), on_member(a.x), L, loads.F.data());
    };
    if (t.start) anchor_load(*t.start, 0, F1);
    if (t.end) anchor_load(*t.end, 1, -F2);

    // The force varies linearly from F1 at xs to F2 at xe over the length the tendon covers.
    const double xs = t.start ? on_member(t.start->x) : 0.0;
    const double xe = t.end ? on_member(t.end->x) : L;
    const double covered = xe - xs;
    const double g = covered > 1.0e-6 ? (F2 - F1) / covered : 0.0;
    auto force_at = [&](double x) { return F1 + g * (x - xs); };

    // A sub-segment's end at point p, or the anchor that stands for it when the tendon does not
    // reach the point (nothing when there is no such anchor).
    struct End {
        double x, e;
        TendonPoint point;
    };
    const PointValues &cos_a = inc.cos, &sin_a = inc.sin;
    const double run = mechanics::own_line_run({z, f.plan_radius});
    auto end_at = [&](int p, const std::optional<TendonAnchor>& anchor, std::size_t which,
                      double anchor_force) -> std::optional<End> {
        const std::size_t i = static_cast<std::size_t>(p);
        if (!absent(t.eccentricity[p])) return End{f.x[p], t.eccentricity[p], {force_at(f.x[p]), cos_a[i], sin_a[i]}};
        if (!anchor) return std::nullopt;
        return End{on_member(anchor->x), anchor->eccentricity,
                   {anchor_force, inc.anchor_cos[which], inc.anchor_sin[which]}};
    };
    for (int k = 0; k + 1 < kTendonPoints; ++k) {
        if (absent(t.eccentricity[k]) && absent(t.eccentricity[k + 1])) continue;
        const std::optional<End> a = end_at(k, t.start, 0, F1), b = end_at(k + 1, t.end, 1, F2);
        if (!a || !b) continue;
        const double em = 0.5 * (a->e + b->e), xm = 0.5 * (a->x + b->x);
        const double dphi = (b->x - a->x) / f.plan_radius;
        const ResultantPoint at = tangents_meet(a->x, a->e, a->point, b->x, b->e, b->point, run, f);
        if (at.x == a->x || at.x == b->x) {
            // A kink on one of the points: its force P dtheta acts there, as a concentrated load
            // (whichever of the two sub-segments beside the point holds it).
            LoadComponents q{};
            segment_tendon_load(a->point, b->point, dphi, z, em, f, at.x, q, at);
            fem::add_interpolated_load(q.data(), at.x, L, loads.F.data());
            continue;
        }
        segment_tendon_load(a->point, b->point, dphi, z, em, f, xm, loads.table[static_cast<std::size_t>(k) + 2], at);
    }

    // The anchor forces at the member's ends, where the tendon reaches the end section.
    const int last = kTendonPoints - 1;
    if (!t.start && !absent(t.eccentricity[0]))
        add_girder_force(F1 * cos_a[0], F1 * sin_a[0], z, t.eccentricity[0], f, loads.table[0]);
    if (!t.end && !absent(t.eccentricity[last]))
        add_girder_force(-F2 * cos_a[last], -F2 * sin_a[last], z, t.eccentricity[last], f, loads.table[1]);
    loads.any = true;
}

void add_end_loads(const LoadComponents& P, int end, double* F, double* F_end,
                   std::span<double, 18> end_terms) {
    const int base = end == 0 ? 14 : 23;
    const double sign = end == 0 ? 1.0 : -1.0;
    for (int c = 0; c < 9; ++c) {
        F[base + c] += P[c];
        F_end[base + c] += P[c];
        end_terms[9 * end + c] -= kForceSign[c] * P[c] * sign;
    }
}

void assemble_element_prestress_loads(int e, ElementPrestressLoads& loads,
                                      const ElementTendonFrame& frame, bool drop_thin_walled,
                                      int stage, fem::LoadTargets targets,
                                      std::span<float, 18> end_record, const fem::Model& model,
                                      fem::ElementWork& w, fem::ElementFiles& files) {
    check_member_targets(e, targets, model);
    double* F = loads.F.data();
    // The sub-segments' mid-points; members of one length share their shape functions there.
    thread_local fem::InterpolationMemo<kTendonPoints - 1> midpoint_factors;
    std::array<double, kTendonPoints - 1> xm{};
    for (int k = 0; k + 1 < kTendonPoints; ++k) xm[static_cast<std::size_t>(k)] = 0.5 * (frame.x[k] + frame.x[k + 1]);
    const auto& n = midpoint_factors.at(xm, frame.length);
    for (std::size_t k = 0; k < xm.size(); ++k) fem::add_interpolated_load(n[k], loads.table[k + 2].data(), F);
    double F_end[32] = {};
    std::array<double, 18> end_terms{};
    add_end_loads(loads.table[0], 0, F, F_end, end_terms);
    add_end_loads(loads.table[1], 1, F, F_end, end_terms);
    // The end loads' lateral moments act on the curved member with their curvature terms (see
    // add_tendon_force); the tendon's own end forces (end_terms) stay the physical ones.
    for (int end = 0; end < 2; ++end) {
        const double my = loads.table[static_cast<std::size_t>(end)][2];
        const double h = frame.d4 + frame.s4 * (end == 0 ? 0.0 : frame.length);
        const int base = end == 0 ? 14 : 23;
        for (double* v : {F, F_end}) fem::add_lateral_moment_curvature_terms(my, frame.plan_radius, h, v + base);
    }
    fem::check_finite(F, 32, e, "PRESTRESS LOAD");

    fem::reduce_internal_loads(e, true, F, F_end, model, w, files);
    if (drop_thin_walled) {
        for (int base : {14, 23})
            for (int c : kThinWalled) F[base + c] = F_end[base + c] = 0.0;
        for (int end : {0, 9})
            for (int c : kThinWalled) end_terms[static_cast<std::size_t>(end + c)] = 0.0;
    }
    for (int c = 0; c < 18; ++c) end_record[c] += static_cast<float>(end_terms[c]);
    fem::condense_element_loads(e, false, true, F, F_end, stage, targets, model, w, files);
}

}  // namespace varl::staged
