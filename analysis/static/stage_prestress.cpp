#include "analysis/static/stage_prestress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/mechanics/prestress_losses.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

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
// `draw_in`, anchorage deformation (kN/m2).
double stress_at_tensioning(std::span<const mechanics::TendonPathPoint> pts, int direction, double x, double y,
                            const std::array<float, 12>& mat, double lateral_offset, double plan_radius,
                            bool draw_in) {
    const mechanics::TendonFriction f{mat[kSigmaK], mat[kMu], mat[kWobble], mat[kDrawIn], mat[kEy]};
    const mechanics::TendonPlanPosition pos{lateral_offset, plan_radius};
    return mechanics::tendon_stress_after_friction_and_anchorage(x, y, pts, f, direction, pos, draw_in).stress;
}

// Round half to even.
double round_even(double v) {
    const double r = std::round(v);
    return std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0.0 ? r - std::copysign(1.0, v) : r;
}

}  // namespace

PrestressState::PrestressState(int nelem, int nstel, const std::string& scratch_path)
    : nelem_(std::max(nelem, 0)), nstel_(std::max(nstel, 0)), saved_(static_cast<std::size_t>(nelem_), 0),
      record_(2 * static_cast<std::size_t>(nstel_), 0.0f), ends_(static_cast<std::size_t>(nelem_)),
      elongations_(static_cast<std::size_t>(nstel_)) {
    if (nstel_ == 0) return;
    scratch_.open(scratch_path, OpenMode::CreateNew, 8 * static_cast<std::size_t>(nstel_));
    for (int e = 1; e <= nelem_; ++e) scratch_.write(e, RecordBuilder().f32s(record_));
}

void PrestressState::load_member(int e) {
    if (saved_[static_cast<std::size_t>(e - 1)]) {
        RecordReader r = scratch_.read(e);
        r.f32s(record_);
    } else {
        std::fill(record_.begin(), record_.end(), 0.0f);
    }
}

void PrestressState::save_member(int e) {
    scratch_.write(e, RecordBuilder().f32s(record_));
    saved_[static_cast<std::size_t>(e - 1)] = 1;
}

void PrestressState::close() {
    if (scratch_.is_open()) scratch_.close_and_delete();
}

TendonElongation tendon_elongation(const TendonPath& path, const std::array<float, 12>& mat, double lateral_offset,
                                   double plan_radius, int tendon) {
    TendonElongation out;
    out.done = true;
    if (path.points.size() < 2 || mat[kEy] <= 0.0f) return out;
    const std::vector<mechanics::TendonPathPoint> pts = loss_path(path);
    const double x0 = path.points.front().z, lp = path.points.back().z - x0;
    int ns = 50;
    if (lp / 50.0 > 1.0) {
        ns = static_cast<int>(round_even(lp));
        if (ns % 2 != 0) ++ns;
    }
    const double h = lp / ns;
    double s_prev = 0, l_prev = 0;
    for (int k = 0; k <= ns; ++k) {
        const double x = x0 + k * h;
        const double y = tendon_ordinate_at(x, path, tendon).ordinate;
        const double sigma = stress_at_tensioning(pts, path.direction, x, y, mat, lateral_offset, plan_radius, false);
        const double l = mechanics::tendon_path_length(pts, 0, x, y);
        if (k > 0) {
            const double d = 0.5 * (s_prev + sigma) / mat[kEy] * (l - l_prev);
            (s_prev <= sigma ? out.right : out.left) += d;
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
    f.write_line(gbk(" 该结果对应的") + source_line);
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

        state.load_member(e);
        bool active = false;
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
            active = true;

            if (g.iasm == s && mat[kSigmaK] > kNotJacked) {
                const std::vector<mechanics::TendonPathPoint> pts = loss_path(c->path);
                for (int d = 0; d < 2; ++d)
                    state.stress(t, d) = static_cast<float>(stress_at_tensioning(
                        pts, c->path.direction, c->x[d], c->y[d], mat, g.x, frame.plan_radius, true));
                if (!state.elongation(t).done)
                    state.elongation(t) = tendon_elongation(c->path, mat, g.x, frame.plan_radius, t);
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
                ti.force_i = ap * sign * state.stress(t, 0);
                ti.force_j = ap * sign * state.stress(t, 1);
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
                const double p = ap * state.stress(t, d);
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
        if (active) state.save_member(e);
        if (loads.any)
            assemble_element_prestress_loads(e, loads, frame, drop_thin_walled, s, targets,
                                             results.prestress_forces[static_cast<std::size_t>(e - 1)], model, w,
                                             files);
    }
}

}  // namespace varl::staged
