#include "analysis/static/end_forces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "analysis/fem/element.h"
#include "analysis/fem/element_loads.h"
#include "analysis/fem/transform.h"

namespace varl::staged {

namespace {

void check_node(const fem::Model& model, int n, const char* what) {
    (void)model.node(n, what);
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
                    const EndSectionTables& sections, const fem::Model& model, fem::ElementFiles& files,
                    bool member_fields) {
    const fem::Element& el = model.element(e);
    double dm[32] = {};
    const fem::MemberEndValues values =
        fem::member_end_values(e, d, id, stage, records[e - 1], model, files, dm + 14);
    const fem::SectionCounts& n = model.counts;
    auto& out = case_number == 1 ? results.forces_case1[e - 1] : results.forces[e - 1];
    const std::size_t ei = static_cast<std::size_t>(e - 1);
    if (member_fields && ei < results.fields.size() && fem::follows_strain_field(e, model)) {
        // The member's 32 terms of this solution: its end terms in its own frame, the internal
        // ones from them and the internal loads of the case.
        fem::MemberFrame g = fem::element_geometry(e, model);
        fem::member_end_offsets(0, el.i, el.j, stage, model, g);
        fem::member_end_displacements(dm + 14, g);
        thread_local fem::ElementWork w;
        static constexpr std::array<double, 14> kNoLoad{};
        const std::array<double, 14>& y = ei < results.internal_loads.size() ? results.internal_loads[ei] : kNoLoad;
        fem::recover_internal_terms(fem::member_load_factors(e, model, w, files), y.data(), dm);
        auto& field = (case_number == 1 ? results.fields_case1 : results.fields)[ei].d;
        for (std::size_t k = 0; k < 32; ++k) field[k] += dm[k];
    }
    for (int end = 0; end < 2; ++end) {
        const int sx = end == 0 ? el.si : el.sj;
        const fem::SectionType& sec = model.section(sx, e);
        const bool girder = sx <= n.n_girder;
        // The plan radius the member's stiffness used: straight for the pier types.
        const double R = girder ? static_cast<double>(el.radius) : fem::kStraightRadius;
        const double* v = values.end[static_cast<std::size_t>(end)].data();
        if (case_number == 0 || case_number == 1) {
            const std::size_t ends = static_cast<std::size_t>(e - 1);
            fibre_stresses(v, sections.table[ends][end], sec, girder, n.ncell, R, e, end,
                           &results.check_stress[ends][2 * end]);
        }
        for (int c = 0; c < 10; ++c) out[10 * end + c] += static_cast<float>(v[c]);
        if (!fem::reports_thin_walled(sx, n))
            for (int c : fem::kThinWalledValues) out[10 * end + c] = 0.0f;
    }
}

// Step 3: the active master-slave pairs.
void pair_forces(std::span<const double> d, std::span<const int> id, int stage, int case_number,
                 ResultTables& results, const fem::Model& model, fem::ElementFiles& files) {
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
        const std::span<const double> block = files.block(fem::pair_record(nelem, njoint, static_cast<int>(j) + 1));
        double dm[18], f[18];
        fem::gather_end_displacements(d, id, p.master, p.slave, dm);
        fem::member_block_forces(block, dm, 1.0, f);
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

void element_end_forces(std::span<const double> solution, std::span<const int> id,
                        std::span<const int> stage_elements, int stage, int case_number,
                        std::span<fem::ForceRecord> force_records, ResultTables& results,
                        const model::BridgeModel& m, const EndSectionTables& sections,
                        const fem::Model& model, fem::ElementFiles& files, bool member_fields) {
    check_sizes(id, force_records, results, sections, model);
    for (int q : id)
        if (q > 0 && static_cast<std::size_t>(q) > solution.size())
            throw fem::FemError({" solution of " + std::to_string(solution.size()) + " terms for equation " +
                                 std::to_string(q)});
    std::vector<std::array<int, 2>> receivers;
    for (const files::ModelRigidJoint& j : m.elements.joints) receivers.push_back({j.t2, j.t3});
    fem::add_joint_member_forces(solution, id, stage_elements, receivers, force_records, model, files);
    for (std::size_t n = 0; n < stage_elements.size(); ++n) {
        // The member blocks lie beyond the cache by now: the next one is fetched while this one is
        // worked.
        if (n + 1 < stage_elements.size()) files.prefetch_block(stage_elements[n + 1]);
        element_forces(stage_elements[n], solution, id, stage, case_number, force_records, results, sections, model,
                       files, member_fields);
    }
    pair_forces(solution, id, stage, case_number, results, model, files);
}

}  // namespace varl::staged
