#include "analysis/checks/railway_service_loop.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "analysis/checks/material_strengths.h"
#include "analysis/checks/normal_section.h"
#include "analysis/checks/torsion_checks.h"
#include "analysis/checks/ultimate_pass.h"

namespace varl::checks {
namespace {

// The load combinations of the railway code among CheckSectionFile's flags F(1), F(2).
constexpr std::array<RailwayCombination, 2> kCombinations = {RailwayCombination::Main,
                                                             RailwayCombination::MainAndAdditional};

struct RailwayContext {
    const CheckData& d;
    std::span<const SectionType> types;
    std::vector<SteelMaterial> steels;
    bool torsion = false;  // the data ask for torsion (IFCHK 11)
    const ServiceStageInputs& in;
    const ServiceRecords& records;
    const std::string& geometry_path;
};

// The point's stresses: the normal stresses with σp at the inner fibres (the edges hold it with
// the staged state, or carry none without prestress), the gradient in combination 2.
RailwayPointStresses point_stresses(const ServicePointInputs& p, const CaseStresses& cs,
                                    RailwayCombination comb) {
    RailwayPointStresses s;
    s.sigma_p = cs.sigma_p;
    s.tau_p = cs.tau_p;
    s.sigma_y = p.sigma_y;
    for (std::size_t c = 0; c < kForceCases; ++c) {
        for (std::size_t f = 0; f < kFibres; ++f) {
            const bool edge = f == 0 || f == kFibres - 1;
            s.sig_a[f][c] = static_cast<float>(cs.normal[c][f] + (edge ? 0.0 : cs.sigma_p[f]));
            if (comb == RailwayCombination::MainAndAdditional)
                s.sig_t[f][c] = static_cast<float>(p.gradient[f]);
        }
        for (std::size_t k = 0; k < kInnerFibres; ++k) s.tau[k][c] = static_cast<float>(cs.tau[c][k]);
    }
    return s;
}

// Torsion spacings of the closed stirrups and the longitudinal bars over the cases' torques, on the
// core bT × (h − 0.08), limited by the largest torsion shear stress T / Wt of the core.
void torsion_spacings(const RailwayContext& x, const ServicePointInputs& p, std::span<const double> torques,
                      double fct, RailwayPointRecords& r) {
    const std::array<float, 4>& t = x.d.input.torsion;  // AKT RKT AZT RZT
    const TorsionCore core = torsion_core(x.d.input, p.point->section_type, p.type->profile.back().depth);
    const double bt = core.core_width, ht = core.core_height;
    const double wt = torsion_modulus(bt, ht);
    double s1 = std::numeric_limits<double>::infinity(), s2 = s1, tau = 0;
    for (double tq : torques) {
        s1 = std::min(s1, torsion_spacing(t[0], t[1], bt, ht, tq));
        s2 = std::min(s2, torsion_spacing(t[2], t[3], bt, ht, tq));
        tau = std::max(tau, tq / wt);
    }
    const TorsionState state = torsion_stress_state(tau, p.grade, fct);
    r.torsion_stirrups = static_cast<float>(limited_torsion_spacing(s1, state));
    r.torsion_bars = static_cast<float>(limited_torsion_spacing(s2, state));
}

RailwayPointRecords check_railway_point(const RailwayContext& x, std::size_t i, std::size_t group,
                                        std::size_t j) {
    const RailwayCombination comb = kCombinations[i];
    const ServicePointInputs p = service_point_inputs(x.d, x.types, x.steels, x.in, x.records,
                                                      x.in.combinations.flags[i], group, j, x.geometry_path);
    const RailwayConcreteStrengths fs = railway_concrete_strengths(p.grade);
    const SectionState& st = p.section;
    std::array<CaseForces, kForceCases> forces;
    std::array<double, kForceCases> torques{};
    for (std::size_t c = 0; c < kForceCases; ++c) {
        const std::array<float, 4>& row = p.rows[c];
        const UltimateForces u = ultimate_case_forces({row[0], row[1], row[2], row[3]});
        forces[c] = {u.m, u.n, u.v};
        torques[c] = u.t;
    }
    const CaseStresses cs = case_stresses(st, p.prestress, p.staged, forces, p.torsion);
    const RailwayPointStresses s = point_stresses(p, cs, comb);
    const std::vector<TendonState> tendons = tendon_states(x.d, x.in, j, x.geometry_path);

    // The strength of every case: the bare type's profile with the point's tendons.
    const PointStrengthSection section(*p.type, *p.point, tendons, x.steels, (*p.concrete)[0], cs.sigma_p);
    StrengthCode code;
    code.code = DesignCode::Railway;
    code.fcd = fs.fc;
    code.grade = p.grade;
    code.kind = section.kind();
    code.factors.xi_limit = 0.4;
    std::array<StrengthResult, kForceCases> results;
    std::array<StrengthCase, kForceCases> kinds;
    for (std::size_t c = 0; c < kForceCases; ++c) {
        results[c] = normal_section_strength(section.section(), code, forces[c].m, forces[c].n);
        kinds[c] = results[c].kind;
    }

    RailwayPointRecords r;
    r.edges = check_railway_edges(s, comb, fs.fc);
    r.stirrup_spacing = railway_stirrup_spacing(railway_principal_stresses(s, 1.0), st.props.width, comb,
                                                x.d.input.rkj, x.d.input.akj);
    r.crack = railway_crack_factors(s, st, kinds, fs.fct, comb);
    r.principal = check_railway_principal(railway_principal_stresses(s, railway_safety_factors(comb).crack),
                                          fs.fc, fs.fct);
    r.strength = railway_strength_record(results, comb);
    if (x.torsion) torsion_spacings(x, p, torques, fs.fct, r);
    r.tendons = railway_tendon_stresses(s, tendons, (*p.concrete)[0], st.h);
    return r;
}

}  // namespace

RailwayServiceResults run_railway_service_loop(const CheckData& d, std::span<const SectionType> types,
                                               const ServiceStageInputs& in, const ServiceRecords& records,
                                               const std::string& geometry_path, ServiceProgress progress) {
    const bool torsion = d.input.torsion_checks();
    const RailwayContext x{d, types, tendon_steels(d.input), torsion, in, records, geometry_path};
    RailwayServiceResults out;
    out.torsion_table = torsion;
    for_formed_combinations(
        d, in, kCombinations.size(), out.checked, progress,
        [&](std::size_t i) -> RailwayCombinationRecords& {
            RailwayCombinationRecords& cc = out.combinations.emplace_back();
            cc.comb = kCombinations[i];
            return cc;
        },
        [&](std::size_t i, std::size_t group, std::size_t j) { return check_railway_point(x, i, group, j); });
    return out;
}

}  // namespace varl::checks
