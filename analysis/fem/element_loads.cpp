/*
 * Turns the loads along the members into their equation terms. Each load source fills a 32-term
 * member-frame vector F, plus F2 for the part that sits exactly on an end node.
 * condense_element_loads then reduces both vectors with factors that member_load_factors keeps in
 * ElementFiles, adds F - F2 to the member's force record, and adds the rotated end terms into the
 * load vector through the equation numbers. The public entry points run check_targets first,
 * because the later indexing of t.load, t.id and t.forces has no bounds checks.
 */
#include "analysis/fem/element_loads.h"

#include <algorithm>
#include <cmath>

#include "analysis/fem/element_files.h"
#include "analysis/fem/transform.h"
#include "analysis/mechanics/box_section.h"
#include "analysis/mechanics/limits.h"
#include "analysis/runtime/format.h"

namespace varl::fem {

namespace {

// Signs that turn end loads into end forces, per component.
constexpr int kForceSign[9] = {-1, -1, 1, -1, 1, 1, 1, 1, -1};

// Both floats are widened before they are added, so the mean of section constants keeps double
// precision.
double mean(float a, float b) { return (static_cast<double>(a) + static_cast<double>(b)) / 2.0; }

}  // namespace

void concentrated_element_load(int type, double value, double position, double L, double R,
                               double h0, double h_slope, double* F, double* F2,
                               bool& node_placed) {
    // Odd types are concentrated loads; for example type 5 gives c = 3, the My component.
    const int c = (type + 1) / 2;
    // xi maps the load's position to -1..1 along the member. With L = 10, a position of 0.04 gives
    // xi = -0.992, so the load is placed at node i; anything within 0.05 m of either end counts as
    // at the node.
    const double xi = position / (L / 2) - 1;
    const double h = h0 + h_slope * position;
    if (std::fabs(xi) > 0.99) {
        // Node i's nine terms are F[14..22] and node j's are F[23..31].
        const int base = xi < 0 ? 14 : 23;
        // The load goes into both F and F2, so F - F2 leaves the force record unchanged and the
        // load acts only on the node.
        for (double* v : {F, F2}) {
            v[base + c - 1] += value;
            if (c == 3) add_lateral_moment_curvature_terms(value, R, h, v + base);
        }
        node_placed = true;
        return;
    }
    // An interior load becomes the components of one point and is spread to the terms by
    // interpolation at its position.
    double q[9] = {};
    q[c - 1] = value;
    if (c == 3) add_lateral_moment_curvature_terms(value, R, h, q);
    add_interpolated_load(q, position, L, F);
}

void distributed_element_load(int type, double value, double position, double L, double R,
                              double h0, double h_slope, double* F) {
    // Even types are distributed loads; for example type 6 gives c = 3.
    const int c = type / 2;
    // Each of the 16 pieces is lumped at its midpoint. With position = 8, the midpoints are 0.25,
    // 0.75, ..., 7.75 m and each piece carries value * 0.5. Nothing goes to F2.
    for (int k = 1; k <= 16; ++k) {
        const double x = (k - 0.5) * position / 16;
        const double P = value * position / 16;
        double q[9] = {};
        q[c - 1] = P;
        if (c == 3) add_lateral_moment_curvature_terms(P, R, h0 + h_slope * x, q);
        add_interpolated_load(q, x, L, F);
    }
}

LoadCondensation& member_load_factors(int e, const Model& model, ElementWork& w, ElementFiles& files) {
    const Element& el = model.element(e);
    // Members whose section index is at most n_geo have a matrix record in the matrix file. Every
    // other member gets a stiffness built here.
    const bool stored = el.si <= model.counts.n_geo;
    LoadCondensation& factors = files.condensation(e, stored);
    // Cached factors are returned as they are, and w.K is not touched.
    if (factors.valid) return factors;  // the member's matrix is unchanged since its factors were taken
    if (stored) {
        files.read_matrix(e, w.K);
    } else {
        // A solid member has no internal terms of its own; its interpolated loads are reduced
        // with the straight thin-walled stiffness of the same A, Ix, Iy, J without warping,
        // whose condensed w, u, v and theta_z blocks are the closed-form member's.
        const SectionType& a = model.section(el.si, e);
        const SectionType& b = model.section(el.sj, e);
        const Material& m = model.material(el.material, e);
        // The first four constants are averaged over both ends, and every other constant is zero,
        // so the built stiffness has no warping.
        const std::array<double, 11> p = {mean(a.p[0], b.p[0]), mean(a.p[1], b.p[1]),
                                          mean(a.p[2], b.p[2]), mean(a.p[3], b.p[3]), 0, 0, 0, 0, 0, 0, 0};
        thin_walled_stiffness(w, p, 0, 0, 0, m.E, m.G, element_geometry(e, model).L,
                              kStraightRadius, false);
    }
    load_condensation(w, e, factors);
    // The member's own warping terms are released only for stored members with such an end, and
    // only after the load factors have been taken from w.
    if (stored && (own_warping_end(model, e, 0) || own_warping_end(model, e, 1))) {
        // The member's own warping and distortion terms, as its stiffness released them.
        condense_internal_dofs(w, 0, nullptr, e);
        release_own_terms(w, e, model, factors);
    }
    return factors;
}

void reduce_internal_loads(int e, bool node_placed, double* F, double* F2, const Model& model,
                           ElementWork& w, ElementFiles& files) {
    const LoadCondensation& factors = member_load_factors(e, model, w, files);
    // Both vectors are reduced with the same factors, so their difference stays consistent.
    if (node_placed)
        condense_loads(factors, F, F2);
    else
        condense_load(factors, F);
    release_load(factors, F);
    if (node_placed) release_load(factors, F2);
}

void condense_element_loads(int e, bool condense, bool node_placed, double* F, double* F2,
                            int stage, LoadTargets t, const Model& model, ElementWork& w,
                            ElementFiles& files) {
    const Element& el = model.element(e);
    if (condense) reduce_internal_loads(e, node_placed, F, F2, model, w, files);
    // The unsigned comparison also skips e = 0. The internal terms are added after the reduction.
    if (static_cast<std::size_t>(e - 1) < t.internal.size())
        for (std::size_t i = 0; i < 14; ++i) t.internal[static_cast<std::size_t>(e - 1)][i] += F[i];
    MemberFrame f = element_geometry(e, model);
    member_end_offsets(0, el.i, el.j, stage, model, f);
    // F P E: the physical end loads at the nodes (a curved member's w no longer carries M/R).
    add_plan_rotation_terms(F + 14, 1, f);
    add_plan_rotation_terms(F2 + 14, 1, f);
    add_eccentricity_terms(0, F + 14, 1, f);
    add_eccentricity_terms(0, F2 + 14, 1, f);
    ForceRecord& rec = t.forces[e - 1];
    for (int c = 0; c < 9; ++c) {
        rec[c] -= static_cast<float>(kForceSign[c] * (F[14 + c] - F2[14 + c]));
        rec[9 + c] += static_cast<float>(kForceSign[c] * (F[23 + c] - F2[23 + c]));
    }
    // Terms 18 and 19 of the record take the two internal torsion terms, F[12] and F[13].
    rec[18] += static_cast<float>(F[12] - F2[12]);
    rec[19] += static_cast<float>(F[13] - F2[13]);
    // The offset transform is applied only when the member's offset flag is 1.
    if (f.offset_flag == 1) offset_transform(0, F + 14, 1, f.xi, f.xj);
    transform_element_matrix(1, F + 14, 0, 1, f);
    for (int c = 0; c < 9; ++c) {
        // Equation numbers are 1-based; zero marks a term with no equation, and that term's load
        // is dropped.
        const int qi = t.id[9 * (el.i - 1) + c], qj = t.id[9 * (el.j - 1) + c];
        if (qi) t.load[qi - 1] += F[14 + c];
        if (qj) t.load[qj - 1] += F[23 + c];
    }
}

void check_targets(const LoadTargets& t, const Model& model) {
    // top is the highest equation number, or 0 when there are no equation numbers.
    const int top = t.id.empty() ? 0 : *std::max_element(t.id.begin(), t.id.end());
    if (t.load.size() < static_cast<std::size_t>(top))
        throw FemError({" load vector of " + std::to_string(t.load.size()) + " terms for " +
                        std::to_string(top) + " equations"});
    // These sizes cover the largest indices that condense_element_loads uses: forces[e - 1] and
    // id[9 (node - 1) + c].
    if (t.forces.size() < model.elements.size() || t.id.size() < 9 * model.nodes.size())
        throw FemError({" load targets smaller than the model: " + std::to_string(t.forces.size()) +
                        " force records for " + std::to_string(model.nelem()) + " elements, " +
                        std::to_string(t.id.size()) + " equation numbers for " +
                        std::to_string(model.npoin()) + " nodes"});
}

void apply_element_loads(const StageLoads& s, LoadTargets t, const Model& model, ElementWork& w,
                         ElementFiles& files) {
    check_targets(t, model);
    const SectionCounts& n = model.counts;
    const std::vector<char> deck_node = number_mask(model.deck_nodes, model.npoin());
    for (int e : s.elements) {
        const Element& el = model.element(e);
        const SectionType& a = model.section(el.si, e);
        const SectionType& b = model.section(el.sj, e);
        const Material& mat = model.material(el.material, e);
        const MemberFrame f = element_geometry(e, model);
        const double L = f.L, c1 = f.c1, c2 = f.c2, R = member_plan_radius(el, model);
        // A member counts as deck only when both of its end nodes are deck nodes.
        const bool deck = marked(deck_node, el.i) && marked(deck_node, el.j);
        double F[32] = {}, F2[32] = {};
        bool any = false, node_placed = false;
        // A box girder's cantilevers load its distortion by their own lever.
        const bool box = el.si <= n.n_girder && n.ncell >= 1 && n.ncell <= 99;
        const mechanics::DistortionLever la = box ? mechanics::distortion_lever(a.t, a.g) : mechanics::DistortionLever{};
        const mechanics::DistortionLever lb = box ? mechanics::distortion_lever(b.t, b.g) : mechanics::DistortionLever{};

        // Self weight and diaphragm weights of a member new in the stage.
        const double gamma = mat.gamma;
        // A unit weight below 1e-5 is treated as none. Only members new in the stage take their
        // self weight.
        if (std::fabs(gamma) >= 1.0e-5 && listed(s.self_weight, e)) {
            // Am + xi dA runs linearly from end i's area to end j's. For example, areas 2 and 4
            // give Am = 3 and dA = 1, which is 2 at xi = -1.
            const double Am = mean(a.p[0], b.p[0]), dA = (b.p[0] - static_cast<double>(a.p[0])) / 2;
            // The twist offset is -Iy / (A R) of the mean section.
            double eps = -mean(a.p[2], b.p[2]) / Am / R;
            if (s.ifddex1 == 1) eps += mean(a.ecc_increment, b.ecc_increment);
            // Every member, solid ones too, takes its weight along its length: lumping it at
            // the ends would drop the fixed-end moments of a horizontal or inclined member.
            const double dIy = (b.p[2] - static_cast<double>(a.p[2])) / (2 * R);
            // The distortion: Iy with the cantilevers at their own lever.
            const double ida = mechanics::distortion_weight_moment(a.p[2], la, a.t);
            const double idb = mechanics::distortion_weight_moment(b.p[2], lb, b.t);
            // For the distortion, the mean Iy is replaced by the mean of the two ends' distortion
            // weight moments.
            const double eps_d = eps + (mean(a.p[2], b.p[2]) - (ida + idb) / 2) / Am / R;
            const double dId = (idb - ida) / (2 * R);
            add_gauss_loads(w, L, F, [&](const GaussPoint& gp, double* q) {
                const double wx = Am * gamma + gp.xi * dA * gamma;
                const double P = wx * gp.weight * L / 2;
                // The offset changes along the member as Iy varies. A zero weight intensity keeps
                // the mean offset and avoids dividing by zero.
                const double ex = wx != 0 ? eps - gamma * gp.xi * dIy / wx : eps;
                const double ex_d = wx != 0 ? eps_d - gamma * gp.xi * dId / wx : eps_d;
                // c1 and c2 split the point's weight between N and Qy. The torques Md and Mz are
                // the offsets times the Qy part.
                q[0] = c1 * P;
                q[3] = c2 * P;
                q[6] = ex_d * c2 * P;
                q[8] = ex * c2 * P;
            });
            any = true;
            if (!model.diaphragms.empty() && deck) {
                for (const Diaphragm& d : model.diaphragms) {
                    // Only a diaphragm at one of the member's two end nodes is taken.
                    const int base = d.node == el.i ? 14 : d.node == el.j ? 23 : -1;
                    if (base < 0) continue;
                    const SectionType& ds = model.section(n.n_data + d.type, e);
                    const bool first = base == 14 ? d.node == model.deck_nodes.front()
                                                  : d.node == model.deck_nodes.back();
                    // A diaphragm at the first deck node, met as end i, or at the last one, met as
                    // end j, counts whole. Any other diaphragm counts half.
                    const double P = (first ? 1.0 : 0.5) * ds.t[10] * gamma * ds.p[0];
                    for (double* v : {F, F2}) {
                        v[base] += c1 * P;
                        v[base + 3] += c2 * P;
                    }
                    node_placed = true;
                }
            }
        }

        // Element loads of the stage, in table order.
        const double hi = static_cast<double>(a.g[3]) - a.g[2];
        const double hj = static_cast<double>(b.g[3]) - b.g[2];
        const double h_slope = (hj - hi) / L;
        for (std::size_t k = 0; k < s.loads.size(); ++k) {
            const ElementLoad& ld = s.loads[k];
            if (ld.element != e) continue;
            // The negated test also rejects a NaN position.
            if (ld.type < 1 || ld.type > mechanics::kMaxElementLoadType || !(ld.position >= 0) ||
                ld.position > L + mechanics::kElementLoadPositionTolerance) {
                throw FemError({"", fformat("(' ERROR! STAGE',I4,' ELEMENT',I5,' LOAD',I4,"
                                            "': TYPE',I4,' AT',F10.3,' OUTSIDE 1..18 OR OUTSIDE"
                                            " THE ELEMENT (LENGTH',F10.3,')')",
                                            {s.stage, e, static_cast<int>(k) + 1, ld.type,
                                             ld.position, L})});
            }
            if (ld.type % 2 == 1)
                concentrated_element_load(ld.type, ld.value, ld.position, L, R, hi, h_slope, F, F2,
                                          node_placed);
            else
                distributed_element_load(ld.type, ld.value, ld.position, L, R, hi, h_slope, F);
            any = true;
        }

        // Second-phase dead load: on every deck member in the stage whose span contains DATE2, and
        // later on the deck members new in their stage.
        if (deck && std::fabs(s.q2) >= mechanics::kLeastSecondDeadLoad && s.t_next > s.date2 &&
            (s.t_start <= s.date2 || listed(s.self_weight, e))) {
            // The distortion lever of ex2 is the mean of the two ends' levers.
            const double ex2_d = (la(s.ex2) + lb(s.ex2)) / 2;
            add_gauss_loads(w, L, F, [&](const GaussPoint& gp, double* q) {
                const double P = s.q2 * gp.weight * L / 2;
                q[0] = c1 * P;
                q[3] = c2 * P;
                q[6] = ex2_d * c2 * P;
                q[8] = s.ex2 * c2 * P;
            });
            any = true;
        }
        // Unloaded members are skipped, so their matrices and factors are never read.
        if (!any) continue;
        // The values are checked before any condensation or transfer into the records.
        check_finite(F, 32, e, "LOAD");
        condense_element_loads(e, true, node_placed, F, F2, s.stage, t, model, w, files);
    }
}

void apply_wind_loads(std::span<const int> elements, double pressure, double h_train, int stage,
                      LoadTargets t, const Model& model, ElementWork& w, ElementFiles& files) {
    check_targets(t, model);
    const SectionCounts& n = model.counts;
    for (int e : elements) {
        const Element& el = model.element(e);
        const SectionType& a = model.section(el.si, e);
        const SectionType& b = model.section(el.sj, e);
        const double L = element_geometry(e, model).L;
        // The exposed height is the mean of t[0]. For stored sections, the mean of t[5] and t[6]
        // over both ends is added.
        double H = mean(a.t[0], b.t[0]);
        if (el.si <= n.n_geo)
            H += (static_cast<double>(a.t[5]) + a.t[6] + b.t[5] + b.t[6]) / 4;
        const double p = pressure;
        double intensity[9] = {};
        // Sections past the girder types take only the lateral force. Girders also take the 3p
        // term and the torques about the summed levers y10 and y20.
        if (el.si > n.n_girder) {
            intensity[1] = -p * H;
        } else {
            const double y10 = static_cast<double>(a.g[3]) + b.g[3];
            const double y20 = static_cast<double>(a.g[4]) + b.g[4];
            intensity[1] = -p * H - 3 * p;
            intensity[8] = 0.5 * p * H * (y10 - H) - 3 * p * (y10 / 2 + h_train);
            intensity[6] = -0.5 * p * H * (y20 - H) - 3 * p * (y20 / 2 + h_train);
        }
        double F[32] = {}, F2[32] = {};
        add_gauss_loads(w, L, F, [&](const GaussPoint& gp, double* q) {
            for (int c = 0; c < 9; ++c) q[c] = intensity[c] * gp.weight * L / 2;
        });
        check_finite(F, 32, e, "LOAD");
        // Wind is never placed at a node, so F2 stays zero.
        condense_element_loads(e, true, false, F, F2, stage, t, model, w, files);
    }
}

}  // namespace varl::fem
