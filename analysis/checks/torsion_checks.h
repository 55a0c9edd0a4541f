// Torsion of a girder section in the ultimate limit state: the spacings of closed torsion
// stirrups and of torsion longitudinal bars that a torque calls for, and the section limits that
// decide whether the spacings stand, the section is too small, or detailing steel suffices.
// Units: MN, MN m, MPa, m, m².
#pragma once

namespace varl::checks {

// Wt = bmin² (3 bmax − bmin) / 6 (m³), the plastic torsion modulus of a rectangle b × h, bmin and
// bmax the smaller and the larger side.
double torsion_modulus(double b, double h);

// The spacing (m) of one bar set against the torque T (MN m, T > 0): 1.2 √ζ · A · f · bcor · hcor / T
// with ζ = 1.6 (1.2 √1.6 = 1.52 to the printed digits), the concrete's share left out; A (m²) and
// f (MPa) the area and strength of one closed stirrup, or of the longitudinal bars, bcor × hcor
// the core (m).
double torsion_spacing(double area, double strength, double bcor, double hcor, double torque);

// What the section limits say of a check point's torsion.
enum class TorsionState {
    Computed,   // the computed spacings stand
    Detailing,  // no torsion check needed: spacings at most kDetailingSpacing
    TooSmall,   // the section is too small for the torque: spacings 0
};
inline constexpr double kDetailingSpacing = 1.0;

// JTG D62-2004 §5.5.3 and §5.5.4, on the combined shear stress s = γ0 Vd / (b h0) + γ0 Td / Wt
// (MPa): s > 0.51 √fcu,k — too small; s ≤ 0.50 α2 ftd — detailing; otherwise computed. fcu,k is the
// grade (cube strength), ftd the design tensile strength, α2 1.25 for a prestressed flexural
// member whose prestress moment opposes the load's, else 1.0. A value at a limit takes the
// favourable side.
TorsionState highway_2004_torsion_state(double s, double grade, double alpha2, double ftd);

// The section limits on the largest torsion shear stress τ = T / Wt of the cases (MPa), Wt of the
// torsion core: τ > 0.51 √g (g the grade) — too small; τ ≤ 0.38 ft — detailing; otherwise
// computed. The railway check's, with ft = fct; and JTJ 023-85's, which writes the stress as
// T / (10 Wt) in kN/cm² against 0.051 √R and 0.038 Rl (the same limits in MPa), ft its tensile
// strength of the grade.
TorsionState torsion_stress_state(double tau, double grade, double ft);

// The combined shear stress of the clause: γ0 (|V| / (b h0) + |T| / Wt); b h0 and Wt must be
// positive (CheckError otherwise).
double combined_shear_stress(double gamma0, double v, double t, double b, double h0, double wt);

// A spacing under the state: 0 when too small, at most kDetailingSpacing under detailing.
double limited_torsion_spacing(double spacing, TorsionState state);

}  // namespace varl::checks
