#include "analysis/static/stage_prestress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/mechanics/prestress_losses.h"
#include "analysis/runtime/run_stop.h"

namespace varl::staged {

namespace {

// Columns of a tendon material row.
enum MaterialColumn { kAtube = 0, kAstel, kEy, kSigmaK, kRlex, kMu, kWobble, kDrawIn, kRyj, kRy, kRy2, kStrand };

// A control stress at or below this (kN/m2) means the tendon is not jacked.
constexpr double kNotJacked = 1.0e-6;

bool is_absent(double ordinate) { return ordinate > 1.0e12; }

// One tendon in one member: its path and where it meets the member's two ends.
struct TendonCrossing {
    TendonPath path;
    // At end d: the girder abscissa and ordinate where the tendon's stress at the end is taken
    // (the end point, or the path's end point when the tendon is anchored inside the member), its
    // inclination there, and whether it reaches the end section.
    std::array<double, 2> x{}, y{}, angle{};
    std::array<bool, 2> reaches{};
};

// The tendon's crossing of the member whose girder stations are `stations`; nothing when fewer
// than 4 of the 11 inner points carry an ordinate.
std::optional<TendonCrossing> cross_member(const TendonPathRequest& request) {
    TendonCrossing c;
    c.path = build_tendon_path(request);
    int given = 0;
    for (int k = 1; k + 1 < kTendonPoints; ++k) given += is_absent(c.path.ordinate[k]) ? 0 : 1;
    if (given < 4) return std::nullopt;
    const PointValues& st = *request.stations;
    for (int d = 0; d < 2; ++d) {
        const int p = d == 0 ? 0 : kTendonPoints - 1, q = kTendonPoints - 1 - p;
        c.reaches[d] = !is_absent(c.path.ordinate[p]);
        c.x[d] = st[p];
        c.y[d] = c.path.ordinate[p];
        c.angle[d] = c.path.angle[p];
        if (!c.reaches[d] && !is_absent(c.path.ordinate[q]) && !c.path.points.empty()) {
            // Anchored inside the member: the path's first (end i) or last (end j) point.
            const mechanics::TurningPoint& a = d == 0 ? c.path.points.front() : c.path.points.back();
            const TendonOrdinate o = tendon_ordinate_at(a.z, c.path, request.tendon);
            c.x[d] = a.z;
            c.y[d] = o.ordinate;
            c.angle[d] = o.angle;
        }
    }
    return c;
}

// The stress of a jacked tendon at girder abscissa x (ordinate y) after friction and anchorage
// deformation, kN/m2.
double stress_at_tensioning(const TendonCrossing& c, double x, double y, const std::array<float, 12>& mat,
                            double lateral_offset, double plan_radius) {
    std::vector<mechanics::TendonPathPoint> pts;
    pts.reserve(c.path.points.size());
    for (std::size_t i = 0; i < c.path.points.size(); ++i) {
        const mechanics::TurningPoint& p = c.path.points[i];
        const double phi = i < c.path.plan_angle.size() ? c.path.plan_angle[i] : 0.0;
        pts.push_back({p.z, p.y, p.r, static_cast<float>(phi)});
    }
    const mechanics::TendonFriction f{mat[kSigmaK], mat[kMu], mat[kWobble], mat[kDrawIn], mat[kEy]};
    const mechanics::TendonPlanPosition pos{lateral_offset, plan_radius};
    return mechanics::tendon_stress_after_friction_and_anchorage(x, y, pts, f, c.path.direction, pos, true).stress;
}

}  // namespace

PrestressState::PrestressState(int nelem, int nstel)
    : nelem_(std::max(nelem, 0)), nstel_(std::max(nstel, 0)),
      stress_(2 * static_cast<std::size_t>(nelem_) * static_cast<std::size_t>(nstel_), 0.0f),
      ends_(static_cast<std::size_t>(nelem_)) {}

float& PrestressState::stress(int e, int t, int d) {
    return stress_[(static_cast<std::size_t>(e - 1) * static_cast<std::size_t>(nstel_) + static_cast<std::size_t>(t - 1)) * 2 +
                   static_cast<std::size_t>(d)];
}

float PrestressState::stress(int e, int t, int d) const { return const_cast<PrestressState*>(this)->stress(e, t, d); }

void compute_stage_prestress(const PrestressCall& call, const StaticModel& m, PrestressState& state,
                             ResultTables& results, fem::LoadTargets targets, const fem::Model& model,
                             fem::ElementWork& w, fem::ElementFiles& files) {
    if (call.load_case != 1 || !m.tendons.has_tendons()) return;
    const int s = call.stage;
    const int nstel = std::min(state.nstel(), static_cast<int>(m.tendons.groups.size()));
    auto in_stage = [&](int node) { return std::find(call.nodes.begin(), call.nodes.end(), node) != call.nodes.end(); };

    for (const int e : call.elements) {
        if (e < 1 || e > model.nelem()) continue;
        const fem::Element& el = model.element(e);
        if (!in_stage(el.i) || !in_stage(el.j)) continue;
        const fem::Node& ni = model.node(el.i, "end node i");
        const fem::Node& nj = model.node(el.j, "end node j");
        const ElementTendonFrame frame = element_tendon_frame(e, model);
        const PointValues stations = element_twelfths(ni.z, frame.length);
        double slope = (static_cast<double>(nj.y) - ni.y) / frame.length;
        if (std::fabs(slope) < 0.001) slope = 0.0;
        // Eccentricity below the chord of the end-node levels at member abscissa x.
        auto eccentricity = [&](double x, double y) {
            const double ecc = ni.y + slope * x - y;
            return ecc < -1.0e12 ? 1.0e15 : ecc;
        };
        // Reference ordinates of the two ends: node level less the section's centroid ordinate Y0.
        const std::array<double, 2> reference = {
            static_cast<double>(ni.y) - model.section(el.si, e).g[2],
            static_cast<double>(nj.y) - model.section(el.sj, e).g[2]};
        const bool drop_thin_walled =
            (model.counts.ncell < 1 || model.counts.ncell > 99) && el.si <= model.counts.n_girder;

        ElementPrestressLoads loads;
        std::array<EndResultant, 2> ends{};
        for (int t = 1; t <= nstel; ++t) {
            const files::ModelTendonGroup& g = m.tendons.groups[static_cast<std::size_t>(t - 1)];
            if (s < g.iasm || s > g.irmv) continue;
            if (g.istlm < 1 || static_cast<std::size_t>(g.istlm) > m.tendons.materials.size())
                throw RunStop{1, false, " tendon " + std::to_string(t) + ": material " + std::to_string(g.istlm) +
                                            " outside 1.." + std::to_string(m.tendons.materials.size())};
            const std::array<float, 12>& mat = m.tendons.materials[static_cast<std::size_t>(g.istlm - 1)];
            TendonPathRequest rq = tendon_path_request(m.tendons, t);
            rq.mapping_flag = call.mapping_flag;
            rq.line = call.line;
            rq.stations = &stations;
            const std::optional<TendonCrossing> c = cross_member(rq);
            if (!c) continue;
            const double ap = static_cast<double>(g.ins) * mat[kAstel];

            if (g.iasm == s && mat[kSigmaK] > kNotJacked) {
                for (int d = 0; d < 2; ++d)
                    state.stress(e, t, d) = static_cast<float>(
                        stress_at_tensioning(*c, c->x[d], c->y[d], mat, g.x, frame.plan_radius));
            }

            // Equivalent loads of the stage's change: the full force of a tendon jacked or removed
            // in this stage.
            const bool jacked = g.iasm == s, removed = g.irmv == s;
            if (jacked || removed) {
                const double sign = jacked ? 1.0 : -1.0;
                TendonInElement ti;
                ti.lateral_offset = g.x;
                for (int k = 0; k < kTendonPoints; ++k) {
                    ti.eccentricity[k] = is_absent(c->path.ordinate[k])
                                             ? 1.0e15
                                             : eccentricity(frame.x[k], c->path.ordinate[k]);
                    ti.angle[k] = c->path.angle[k];
                }
                ti.force_i = ap * sign * state.stress(e, t, 0);
                ti.force_j = ap * sign * state.stress(e, t, 1);
                const bool at_i = !is_absent(c->path.ordinate[0]), at_j = !is_absent(c->path.ordinate[12]);
                auto anchor = [&](int d) {
                    const double x = c->x[d] - ni.z;
                    return TendonAnchor{x, eccentricity(x, c->y[d]), c->angle[d]};
                };
                if (!at_i && at_j) ti.start = anchor(0);
                if (at_i && !at_j) ti.end = anchor(1);
                tendon_equivalent_loads(ti, frame, loads);
            }

            // End resultants of the tendons that stay after this stage.
            for (int d = 0; d < 2; ++d) {
                if (!c->reaches[d]) continue;
                ends[d].reached = true;
                if (s >= g.irmv) continue;
                const double et = c->y[d] - reference[d];
                const double p = ap * state.stress(e, t, d);
                const double ph = p * std::cos(c->angle[d]), pv = p * std::sin(c->angle[d]);
                ends[d].h += ph;
                ends[d].eh += ph * et;  // the moment sum H e until the division below
                ends[d].minus_v -= pv;
                ends[d].minus_vz -= pv * g.x;
                ends[d].minus_hz -= ph * g.x;
            }
        }
        for (int d = 0; d < 2; ++d) {
            const fem::SectionType& sec = model.section(d == 0 ? el.si : el.sj, e);
            const double yc = static_cast<double>(sec.g[3]) - sec.g[2];
            ends[d].eh = std::fabs(ends[d].h) > 1.0e-6 ? ends[d].eh / ends[d].h : yc;
        }
        state.resultants(e) = ends;
        if (loads.any)
            assemble_element_prestress_loads(e, loads, frame, drop_thin_walled, s, targets,
                                             results.prestress_forces[static_cast<std::size_t>(e - 1)], model, w,
                                             files);
    }
}

}  // namespace varl::staged
