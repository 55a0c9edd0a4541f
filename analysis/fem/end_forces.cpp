#include "analysis/fem/end_forces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "analysis/fem/transform.h"
#include "analysis/mechanics/plan_angles.h"

namespace varl::fem {

namespace {

// Signs of the joint members' forces on the receiving elements' records: those of the element ends
// on the components a joint member carries (no warping or distortion terms), so that the force a
// member brings to a girder node is taken out of the jump of the girder's end forces there.
constexpr int kJointSign[9] = {-1, -1, 1, -1, 1, 0, 0, 0, -1};
constexpr int kDistortion = 6;  // kz in the node order

// The distortion kz at end `end` of member e from its 18 end displacements dm: the node's, or
// where the end keeps its own terms (own_warping_ends) the member's own, d_c = -own d_r of its
// released terms (LoadCondensation), 0 when those are not at hand.
double own_distortion(int e, int end, const double* dm, const Model& model, ElementFiles& files) {
    if (!own_warping_end(model, e, end)) return dm[9 * end + kDistortion];
    const LoadCondensation& c = files.condensation(e, true);
    const int term = 14 + 9 * end + kDistortion;
    for (int k = 0; k < c.released; ++k) {
        if (c.terms[static_cast<std::size_t>(k)] != term) continue;
        if (!c.valid || !c.own_valid) return 0.0;
        double s = 0;
        for (int t = 0; t < 18; ++t) s -= c.own[static_cast<std::size_t>(k)][static_cast<std::size_t>(14 + t)] * dm[t];
        return s;
    }
    return dm[9 * end + kDistortion];
}

}  // namespace

void end_section_forces(double* v, int end, const MemberFrame& g) {
    const double ends = end == 0 ? 1.0 : -1.0;
    const int o = 9 * end;
    double f[18] = {};
    for (int c = 0; c < 9; ++c) f[o + c] = ends * kEndSign[c] * v[c];
    add_eccentricity_terms(0, f, 1, g, -1.0);
    for (int c = 0; c < 9; ++c) v[c] = ends * kEndSign[c] * f[o + c];
}

__attribute__((target_clones("avx512f", "avx2", "default")))
void member_block_forces(std::span<const double> block, const double* d, double scale, double* f) {
    // K(15 + r, 15 + c) of the record's rows and columns 13..32, stored column after column. Each
    // f(r) sums its products in order of c; the columns are taken one after another so that the
    // 18 sums advance side by side along a stored column (held in registers, each rounded as its
    // scalar form).
    const double* k = block.data() + 2 * 20 + 2;
    double s[18] = {};
    for (int c = 0; c < 18; ++c) {
        const double* col = k + 20 * c;
        const double dc = d[c];
#pragma GCC unroll 18
        for (int r = 0; r < 18; ++r) s[r] += col[r] * dc;
    }
    for (int r = 0; r < 18; ++r) f[r] = scale * s[r];
}

void gather_end_displacements(std::span<const double> d, std::span<const int> id, int ni, int nj,
                              double* out) {
    for (int a = 0; a < 18; ++a) {
        const int node = a < 9 ? ni : nj;
        const int q = id[9 * static_cast<std::size_t>(node - 1) + a % 9];
        out[a] = q > 0 ? d[q - 1] : 0.0;
    }
}

void add_joint_member_forces(std::span<const double> d, std::span<const int> id,
                             std::span<const int> stage_elements,
                             std::span<const std::array<int, 2>> receivers,
                             std::span<ForceRecord> records, const Model& model, ElementFiles& files) {
    const int nelem = model.nelem();
    for (std::size_t k = 0; k < model.joints.size(); ++k) {
        const RigidJoint& jt = model.joints[k];
        // The joint's members in the stage, each with its share of the links (assemble_joint).
        const std::vector<int> through = joint_through(model, static_cast<int>(k) + 1);
        std::vector<std::size_t> sides;
        for (std::size_t s = 0; s < through.size(); ++s)
            if (listed(stage_elements, std::abs(through[s]))) sides.push_back(s);
        if (sides.empty()) continue;
        const double share = 1.0 / static_cast<double>(sides.size());
        const std::array<int, 2> receive = k < receivers.size() ? receivers[k] : std::array<int, 2>{0, 0};
        for (int r : receive)
            if (r < 0 || r > nelem)
                throw FemError({" rigid joint " + std::to_string(k + 1) + " names element " +
                                std::to_string(r) + " outside 1.." + std::to_string(nelem)});
        (void)model.node(jt.common, "rigid joint common node");
        for (const std::size_t side : sides) {
            const int g = through[side];
            for (int mem = 2; mem <= 4; ++mem) {
                const int further = jt.further[mem - 2];
                // The link's rotation alone (its direction and plan angles, no arms).
                MemberFrame rot = joint_link_frame(g, jt.common, further, model);
                rot.ei = rot.ej = rot.ai = rot.aj = 0;
                const int ni = g < 0 ? jt.common : further;
                const int nj = g < 0 ? further : jt.common;
                const std::span<const double> block =
                    files.block(joint_link_record(model, static_cast<int>(k) + 1, static_cast<int>(side), mem));
                double dm[18], f[18];
                gather_end_displacements(d, id, ni, nj, dm);
                member_block_forces(block, dm, 0.25 * share, f);
                transform_element_matrix(1, f, 0, 1, rot);  // global directions: f T_link
                const double* at = g < 0 ? f + 9 : f;       // the further node's end
                auto add = [&](int e, int end) {            // end 0: i (+s f), 1: j (-s f)
                    if (e == 0) return;
                    // The force on the node turned into the receiving member's own end frame,
                    // T_e f (its direction cosines and the plan angle of that end), as the
                    // member's own end forces are: a link's vertical force on a vertical
                    // member is its N, on a level one its Qy.
                    const MemberFrame recv = element_geometry(e, model);
                    double v[18] = {};
                    for (int c = 0; c < 9; ++c) v[9 * end + c] = at[c];
                    transform_element_matrix(2, v, 0, 1, recv);
                    ForceRecord& rec = records[e - 1];
                    for (int c = 0; c < 9; ++c)
                        rec[9 * end + c] += static_cast<float>((end == 0 ? 1 : -1) * kJointSign[c] * v[9 * end + c]);
                };
                if (mem == 2) add(receive[0], 0);
                if (mem == 3) {
                    add(receive[0], 1);
                    add(receive[1], 0);
                }
                if (mem == 4) add(receive[1], 1);
            }
        }
    }
}

MemberEndValues member_end_values(int e, std::span<const double> d, std::span<const int> id,
                                  int stage, const ForceRecord& record, const Model& model,
                                  ElementFiles& files, double* d_end) {
    const Element& el = model.element(e);
    MemberFrame g = element_geometry(e, model);
    const std::span<const double> block = files.block(e);
    member_end_offsets(0, el.i, el.j, stage, model, g);
    double dm[18], f[18];
    gather_end_displacements(d, id, el.i, el.j, dm);
    member_block_forces(block, dm, 1.0, f);
    if (g.offset_flag == 1) offset_transform(3, f, 1, g.xi, g.xj);

    const double E = model.material(el.material, e).E;
    MemberEndValues out;
    for (int end = 0; end < 2; ++end) {
        const int sx = end == 0 ? el.si : el.sj;
        const SectionType& sec = model.section(sx, e);
        double* v = out.end[static_cast<std::size_t>(end)].data();
        for (int c = 0; c < 9; ++c) v[c] = (end == 0 ? 1 : -1) * kEndSign[c] * f[9 * end + c] + record[9 * end + c];
        end_section_forces(v, end, g);
        v[9] = static_cast<double>(sec.g[7]) * E * own_distortion(e, end, dm, model, files);
    }
    if (d_end != nullptr) std::copy(dm, dm + 18, d_end);
    return out;
}

MemberFrame report_frame(int e, int stage, const Model& model) {
    const Element& el = model.element(e);
    MemberFrame f = element_geometry(e, model);
    member_end_offsets(0, el.i, el.j, stage, model, f);
    f.c1 = 0;
    f.c2 = 1;
    f.ei = f.ej = f.ai = f.aj = 0;
    f.plan_curvature = 0;
    return f;
}

std::array<double, 9> node_values_in_member_axes(const std::array<double, 9>& v9, int e, int end,
                                                 int stage, const Model& model) {
    const MemberFrame f = report_frame(e, stage, model);
    std::array<double, 18> v{};
    for (int k = 0; k < 9; ++k) v[static_cast<std::size_t>(9 * end + k)] = v9[static_cast<std::size_t>(k)];
    transform_element_matrix(2, v.data(), 0, 1, f);
    offset_transform(2, v.data(), 1, f.xi, f.xj);
    std::array<double, 9> out{};
    std::copy(v.begin() + 9 * end, v.begin() + 9 * end + 9, out.begin());
    return out;
}

std::array<double, 6> turned_reaction(const std::array<float, 9>& r, double theta) {
    const double cs = std::cos(theta), sn = std::sin(theta);
    const double r1 = r[0], r2 = r[1], r3 = r[2], r4 = r[3], r5 = r[4], r6 = r[5];
    return {cs * r1 - sn * r3, r2, sn * r1 + cs * r3, cs * r4 + sn * r6, r5, cs * r6 - sn * r4};
}

}  // namespace varl::fem
