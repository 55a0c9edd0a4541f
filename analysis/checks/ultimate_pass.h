// The ultimate-strength check of one check point over its ten force cases: the normal-section
// capacity of every case (normal_section.h), the governing case, and the torsion spacings with
// the section limits of the torsion (torsion_checks.h). Units as the files give them on input
// (kN, kN m), MN, MN m, MPa and m after.
#pragma once

#include <array>
#include <optional>

#include "analysis/checks/normal_section.h"
#include "analysis/checks/stress_checks.h"
#include "analysis/checks/torsion_checks.h"

namespace varl::checks {

// One force record of CheckSectionFile's ultimate block: Mx (kN m), N (kN, tension positive), Qy
// (kN), Mz (kN m); the combined forces already carry γ0.
struct ForceRecord {
    float mx = 0, n = 0, qy = 0, mz = 0;
};

// The forces of a case as the strength check takes them: M and N below kNegligibleForce in
// magnitude count as 0, the torque at least kLeastCaseTorque (a torque of 0 would ask for no spacing
// at all); then MN and MN m, N turned to compression positive.
inline constexpr double kNegligibleForce = 0.99;  // kN, kN m
inline constexpr double kLeastCaseTorque = 1.0;  // kN m
struct UltimateForces {
    double m = 0, n = 0, v = 0, t = 0;
};
UltimateForces ultimate_case_forces(const ForceRecord& r);

// The torsion steel of the run and the section's torsion values: AKT, RKT of one closed stirrup,
// AZT, RZT of the longitudinal bars (m², MPa); the core bt × ht (m); Wt (m³), the web width b (m)
// of the shear term; the grade (fcu,k; the label number under JTJ 023-85), ftd and α2 of the
// 2004 section limits; ft, the 1985 code's tensile strength of the grade (MPa).
struct TorsionInput {
    double akt = 0, rkt = 0, azt = 0, rzt = 0;
    double bt = 0, ht = 0, wt = 0, web_width = 0;
    double grade = 0, ftd = 0, alpha2 = 1;
    double ft = 0;
};

struct UltimateCheck {
    std::size_t governing = 0;  // case index 0..9
    StrengthResult result;      // the governing case's
    bool failed = false;        // its ratio below 1 (capacity short of the force, or negative)
    double stirrup_spacing = 0, bar_spacing = 0;  // the smallest over the cases, limited by `torsion`
    TorsionState torsion = TorsionState::Computed;
    double shear_stress = 0;    // the largest shear stress of the torsion limits over the cases (MPa)
};

// The governing case has the smallest |ratio| (an earlier case keeps a tie). The torsion state:
// JTG D62-2004 (highway_2004_torsion_state) on the largest combined shear stress
// |V| / (b h0) + |T| / Wt over the cases, h0 of the case's strength result (the depth h where the
// case has none); JTJ 023-85 (torsion_stress_state with ft) on the largest torsion shear stress
// T / Wt of the core bt × ht, the shear not counting. Without torsion data (a run that does not ask
// for the torsion) the spacings and the shear stress stay 0.
UltimateCheck ultimate_strength_check(const StrengthSection& section, const StrengthCode& code,
                                      const std::array<ForceRecord, kForceCases>& records,
                                      const std::optional<TorsionInput>& torsion);

}  // namespace varl::checks
