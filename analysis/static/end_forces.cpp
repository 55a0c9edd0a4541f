#include "analysis/static/end_forces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "analysis/fem/element.h"
#include "analysis/fem/transform.h"

namespace varl::staged {

namespace {

// kEndSign (end_forces.h): the fixed-end force records of fem::condense_element_loads use the same.
// Signs of the joint members' forces on the receiving elements' records: those of the element ends
// on the components a joint member carries (no warping or distortion terms), so that the force a
// member brings to a girder node is taken out of the jump of the girder's end forces there.
constexpr int kJointSign[9] = {-1, -1, 1, -1, 1, 0, 0, 0, -1};
// The thin-walled values of an end's ten: B1, Md, B2 and Ms E kz.
constexpr int kThinWalled[4] = {5, 6, 7, 9};
constexpr int kDistortion = 6;  // kz in the node order

// The 18 end displacements of a member between nodes ni and nj (0 where a term has no equation).
void gather(std::span<const double> d, std::span<const int> id, int ni, int nj, double* out) {
    for (int a = 0; a < 18; ++a) {
        const int node = a < 9 ? ni : nj;
        const int q = id[9 * static_cast<std::size_t>(node - 1) + a % 9];
        out[a] = q > 0 ? d[q - 1] : 0.0;
    }
}

// f = K d with K the member block (rows and columns 15..32) in w.K; `scale` multiplies.
void member_forces(const fem::ElementWork& w, const double* d, double scale, double* f) {
    for (int r = 0; r < 18; ++r) {
        double s = 0;
        for (int c = 0; c < 18; ++c) s += w.K[14 + r][14 + c] * d[c];
        f[r] = scale * s;
    }
}

void check_node(const fem::Model& model, int n, const char* what) {
    (void)model.node(n, what);
}

bool listed(std::span<const int> list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Step 1: the joint members' forces into the receiving elements' fixed-end records.
void joint_member_forces(std::span<const double> d, std::span<const int> id,
                         std::span<const int> stage_elements, std::span<fem::ForceRecord> records,
                         const model::BridgeModel& m, const fem::Model& model, fem::ElementWork& w,
                         fem::ElementFiles& files) {
    const int nelem = model.nelem();
    for (std::size_t k = 0; k < model.joints.size(); ++k) {
        const fem::RigidJoint& jt = model.joints[k];
        const int e0 = std::abs(jt.element);
        if (e0 == 0 || !listed(stage_elements, e0)) continue;
        // The assembly builds the members of the first joint record of an element only.
        bool earlier = false;
        for (std::size_t p = 0; p < k && !earlier; ++p) earlier = std::abs(model.joints[p].element) == e0;
        if (earlier) continue;
        int receive[2] = {0, 0};  // T2, T3
        if (k < m.elements.joints.size()) {
            receive[0] = m.elements.joints[k].t2;
            receive[1] = m.elements.joints[k].t3;
        }
        for (int r : receive)
            if (r < 0 || r > nelem)
                throw fem::FemError({" rigid joint " + std::to_string(k + 1) + " names element " +
                                     std::to_string(r) + " outside 1.." + std::to_string(nelem)});
        const fem::MemberFrame g = fem::element_geometry(e0, model);
        fem::MemberFrame rot;  // the joint element's direction, plan angle 0, no eccentricity
        rot.c1 = g.c1;
        rot.c2 = g.c2;
        check_node(model, jt.common, "rigid joint common node");
        for (int mem = 2; mem <= 4; ++mem) {
            const int further = jt.further[mem - 2];
            check_node(model, further, "rigid joint further node");
            const int ni = jt.element < 0 ? jt.common : further;
            const int nj = jt.element < 0 ? further : jt.common;
            files.read_block(fem::joint_member_record(nelem, static_cast<int>(k) + 1, mem), w.K);
            double dm[18], f[18];
            gather(d, id, ni, nj, dm);
            member_forces(w, dm, 0.25, f);
            fem::transform_element_matrix(1, f, 0, 1, rot);
            const double* at = jt.element < 0 ? f + 9 : f;  // the further node's end
            auto add = [&](int e, int end) {                // end 0: i (+s f), 1: j (-s f)
                if (e == 0) return;
                fem::ForceRecord& rec = records[e - 1];
                for (int c = 0; c < 9; ++c)
                    rec[9 * end + c] += static_cast<float>((end == 0 ? 1 : -1) * kJointSign[c] * at[c]);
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

// Fibre stresses of one element end into its two check-section values.
void fibre_stresses(const double* v, const EndSection& es, const fem::SectionType& sec, bool girder,
                    int ncell, double R, int e, int end, float* table) {
    const double Iy = sec.p[2];
    if (es.ix == 0 || es.a == 0 || Iy == 0)
        throw fem::FemError({" element " + std::to_string(e) + (end == 0 ? " end I" : " end J") +
                             ": check section with a zero area or moment of inertia"});
    const double t2 = sec.t[1], t4 = sec.t[3];
    const double lambda[2] = {girder ? 1 + t2 / (2 * R) : 1.0, girder ? 1 + t4 / (2 * R) : 1.0};
    const double y[2] = {es.y0, es.dy};
    const double N = v[0], My = v[2], Mx = v[4];
    for (int n = 0; n < 2; ++n) {
        const double sigma = (y[n] * Mx / es.ix - N / es.a) * lambda[n] + table[n];
        const double b = (n == 1 && ncell > 0 && girder) ? t4 / 2 : t2 / 2;
        const double tau = std::fabs(b * My / Iy) * lambda[n];
        table[n] = static_cast<float>(sigma <= 0 ? sigma - tau : sigma + tau);
    }
}

// Step 2 for element e.
void element_forces(int e, std::span<const double> d, std::span<const int> id, int stage, int case_number,
                    std::span<const fem::ForceRecord> records, ResultTables& results,
                    const EndSectionTables& sections, const fem::Model& model, fem::ElementWork& w,
                    fem::ElementFiles& files) {
    const fem::Element& el = model.element(e);
    fem::MemberFrame g = fem::element_geometry(e, model);
    files.read_block(e, w.K);
    fem::member_end_offsets(0, el.i, el.j, stage, model, g);
    double dm[18], f[18];
    gather(d, id, el.i, el.j, dm);
    member_forces(w, dm, 1.0, f);
    if (g.offset_flag == 1) fem::offset_transform(3, f, 1, g.xi, g.xj);

    const fem::SectionCounts& n = model.counts;
    const bool box = n.ncell >= 1 && n.ncell <= 99;
    const double E = model.material(el.material, e).E;
    auto& out = case_number == 1 ? results.forces_case1[e - 1] : results.forces[e - 1];
    const fem::ForceRecord& rec = records[e - 1];
    for (int end = 0; end < 2; ++end) {
        const int sx = end == 0 ? el.si : el.sj;
        const fem::SectionType& sec = model.section(sx, e);
        const bool girder = sx <= n.n_girder;
        // The plan radius the member's stiffness used: straight for the pier types.
        const double R = girder ? static_cast<double>(el.radius) : fem::kStraightRadius;
        double v[10];
        for (int c = 0; c < 9; ++c)
            v[c] = (end == 0 ? 1 : -1) * kEndSign[c] * f[9 * end + c] + rec[9 * end + c];
        add_curvature_terms(v, g, R, sec);
        v[9] = static_cast<double>(sec.g[7]) * E * dm[9 * end + kDistortion];
        if (case_number == 0 || case_number == 1) {
            const std::size_t ends = static_cast<std::size_t>(e - 1);
            fibre_stresses(v, sections.table[ends][end], sec, girder, n.ncell, R, e, end,
                           &results.check_stress[ends][2 * end]);
        }
        for (int c = 0; c < 10; ++c) out[10 * end + c] += static_cast<float>(v[c]);
        if (girder && !box)
            for (int c : kThinWalled) out[10 * end + c] = 0.0f;
    }
}

// Step 3: the active master-slave pairs.
void pair_forces(std::span<const double> d, std::span<const int> id, int stage, int case_number,
                 ResultTables& results, const fem::Model& model, fem::ElementWork& w,
                 fem::ElementFiles& files) {
    const int nelem = model.nelem(), njoint = static_cast<int>(model.joints.size());
    for (std::size_t j = 0; j < model.pairs.size(); ++j) {
        const fem::NodePair& p = model.pairs[j];
        if (!fem::active_in(p.first_stage, p.end_stage, stage)) continue;
        // The assembly computes a pair only when one of its nodes is an element end.
        bool touched = false;
        for (const fem::Element& el : model.elements)
            touched = touched || el.i == p.master || el.i == p.slave || el.j == p.master || el.j == p.slave;
        if (!touched) continue;
        // A pair without springs carries nothing (and its element-block record is all zeros,
        // which reads as never written).
        if (std::all_of(p.k.begin(), p.k.end(), [](float k) { return k == 0.0f; })) continue;
        check_node(model, p.master, "master node");
        check_node(model, p.slave, "slave node");
        fem::MemberFrame g;  // a pair's frame: c1 = 0, c2 = 1
        fem::member_end_offsets(static_cast<int>(j) + 1, p.master, p.slave, stage, model, g);
        files.read_block(fem::pair_record(nelem, njoint, static_cast<int>(j) + 1), w.K);
        double dm[18], f[18];
        gather(d, id, p.master, p.slave, dm);
        member_forces(w, dm, 1.0, f);
        if (g.offset_flag == 1) fem::offset_transform(3, f, 1, g.xi, g.xj);
        auto& out = case_number == 1 ? results.pair_forces_case1[j] : results.pair_forces[j];
        for (int c = 0; c < 18; ++c) out[c] += static_cast<float>(f[c]);
    }
}

void check_sizes(std::span<const int> id, std::span<const fem::ForceRecord> records,
                 const ResultTables& results, const EndSectionTables& sections, const fem::Model& model) {
    const std::size_t ne = model.elements.size();
    const bool ok = id.size() >= 9 * model.nodes.size() && records.size() >= ne &&
                    results.forces.size() >= ne && results.forces_case1.size() >= ne &&
                    results.check_stress.size() >= ne && sections.table.size() >= ne &&
                    results.pair_forces.size() >= model.pairs.size() &&
                    results.pair_forces_case1.size() >= model.pairs.size();
    if (!ok)
        throw fem::FemError({" end-force tables smaller than the model of " + std::to_string(ne) +
                             " elements and " + std::to_string(model.nodes.size()) + " nodes"});
}

}  // namespace

void add_curvature_terms(double* v, const fem::MemberFrame& g, double R, const fem::SectionType& sec) {
    const double q = (g.c2 * v[2] + g.c1 * v[8]) / R;
    v[0] += g.c2 * q;
    v[3] -= g.c1 * q;
    v[4] += (static_cast<double>(sec.g[3]) - sec.g[2]) * g.c2 * q;
}

void element_end_forces(std::span<const double> solution, std::span<const int> id,
                        std::span<const int> stage_elements, int stage, int case_number,
                        std::span<fem::ForceRecord> force_records, ResultTables& results,
                        const model::BridgeModel& m, const EndSectionTables& sections,
                        const fem::Model& model, fem::ElementWork& w, fem::ElementFiles& files) {
    check_sizes(id, force_records, results, sections, model);
    for (int q : id)
        if (q > 0 && static_cast<std::size_t>(q) > solution.size())
            throw fem::FemError({" solution of " + std::to_string(solution.size()) + " terms for equation " +
                                 std::to_string(q)});
    joint_member_forces(solution, id, stage_elements, force_records, m, model, w, files);
    for (int e : stage_elements)
        element_forces(e, solution, id, stage, case_number, force_records, results, sections, model, w,
                       files);
    pair_forces(solution, id, stage, case_number, results, model, w, files);
}

}  // namespace varl::staged
