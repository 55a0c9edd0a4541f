#include "analysis/checks/ultimate_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varl::checks {
namespace {

constexpr double kKilo = 1000.0;

double unless_negligible(float v) { return std::fabs(v) < kNegligibleForce ? 0.0 : static_cast<double>(v); }

}  // namespace

UltimateForces ultimate_case_forces(const ForceRecord& r) {
    UltimateForces f;
    f.m = unless_negligible(r.mx) / kKilo;
    f.n = -unless_negligible(r.n) / kKilo;
    f.v = static_cast<double>(r.qy) / kKilo;
    f.t = std::max(std::fabs(static_cast<double>(r.mz)), kLeastCaseTorque) / kKilo;
    return f;
}

UltimateCheck ultimate_strength_check(const StrengthSection& section, const StrengthCode& code,
                                      const std::array<ForceRecord, kForceCases>& records,
                                      const std::optional<TorsionInput>& torsion) {
    const double h = section.profile.empty() ? 0.0 : static_cast<double>(section.profile.back().depth);
    UltimateCheck out;
    double smallest = std::numeric_limits<double>::infinity();
    double sv = std::numeric_limits<double>::infinity(), sl = sv;
    for (std::size_t c = 0; c < kForceCases; ++c) {
        const UltimateForces f = ultimate_case_forces(records[c]);
        const StrengthResult r = normal_section_strength(section, code, f.m, f.n);
        if (std::fabs(r.ratio) < smallest) {
            smallest = std::fabs(r.ratio);
            out.governing = c;
            out.result = r;
        }
        if (!torsion) continue;
        const TorsionInput& t = *torsion;
        sv = std::min(sv, torsion_spacing(t.akt, t.rkt, t.bt, t.ht, f.t));
        sl = std::min(sl, torsion_spacing(t.azt, t.rzt, t.bt, t.ht, f.t));
        const double h0 = r.h0 > 0 ? r.h0 : h;
        const double s = code.code == DesignCode::Highway1985 ? f.t / torsion_modulus(t.bt, t.ht)
                                                              : combined_shear_stress(1.0, f.v, f.t, t.web_width, h0, t.wt);
        out.shear_stress = std::max(out.shear_stress, s);
    }
    out.failed = out.result.ratio < 1.0;
    if (!torsion) return out;
    const TorsionInput& t = *torsion;
    out.torsion = code.code == DesignCode::Highway1985
                      ? torsion_stress_state(out.shear_stress, t.grade, t.ft)
                      : highway_2004_torsion_state(out.shear_stress, t.grade, t.alpha2, t.ftd);
    out.stirrup_spacing = limited_torsion_spacing(sv, out.torsion);
    out.bar_spacing = limited_torsion_spacing(sl, out.torsion);
    return out;
}

}  // namespace varl::checks
