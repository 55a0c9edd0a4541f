// Material strengths by design code and the code coefficients of the normal-section strength check.
//
// Codes: the highway code JTG D62-2004, the former highway code JTJ 023-85 and the railway code
// TB 10002.3-99. Strengths are in MPa; a grade is the C number (cube strength, MPa) under the 2004
// and railway codes and the label number under the 1985 code.
//
// Steel kinds: one table for every reader (the check reports, the railway stress range, the
// relaxation rule of the prestress losses): 0 and 1 wire and strand (no yield point), 2 finished
// threaded bar, 3 HRB400, 4 HRB335, 5 and above R235.
#pragma once

#include <array>

namespace varl::checks {

enum class DesignCode { Highway2004, Highway1985, Railway };

// ---- Steel kinds ------------------------------------------------------------------------------
inline constexpr int kSteelWire = 0;
inline constexpr int kSteelStrand = 1;
inline constexpr int kSteelThreadedBar = 2;
inline constexpr int kSteelHrb400 = 3;
inline constexpr int kSteelHrb335 = 4;
inline constexpr int kSteelR235 = 5;  // and every kind above

// True for wire and strand (kinds 0 and 1): steel without a yield point.
bool steel_without_yield_point(int kind);

// ---- Concrete --------------------------------------------------------------------------------
struct ConcreteStrengths {
    double fck = 0;  // characteristic (standard) compressive strength
    double fcd = 0;  // design compressive strength
    double ft = 0;   // tensile strength (characteristic under the 2004 code, standard under 1985)
    double ftd = 0;  // design tensile strength (2004 code; 0 under 1985)
};

// The strengths of a grade. 2004: JTG D62-2004 Table 3.1.3 through mechanics::concrete_grade_strengths
// (C15..C80, linear between grades; outside, CheckError with the table's message). 1985: fck = 0.7 g;
// ft = 0.22126 g^(2/3) outside 15..60, else linear in bands (1.3 at 15, 1.9 at 25, 2.1 at 30,
// 2.6 at 40, slopes 0.06, 0.04, 0.05, 0.04); fcd = fck (1 - 2c) / (1 - c), c = 0.167 up to 22.5,
// 0.145 up to 45, 0.123 above, times 0.95 for 46 < g < 55 and 0.9 from 55. Railway: not here
// (railway_concrete_strengths).
ConcreteStrengths concrete_strengths_by_grade(DesignCode code, double grade);

struct RailwayConcreteStrengths {
    double fc = 0;   // compressive strength for the strength check
    double fct = 0;  // tensile strength
};

// TB 10002.3-99: v = 2g/3 rounded to halves (a fraction from 0.51 up to the next whole, from 0.001
// to the half, none stays); fct = 0.1 floor(2.3 g^(2/3) + 0.49).
RailwayConcreteStrengths railway_concrete_strengths(double grade);

// ---- Limiting relative depth of the compression zone ------------------------------------------
// JTG D62-2004 Table 5.2.1, by steel kind and grade band (<= C50, C55-C60, C65-C70, C75-C80):
// wire/strand 0.40/0.38/0.36/0.35, threaded bar 0.40/0.38/0.36, HRB400 0.53/0.51/0.49,
// HRB335 0.56/0.54/0.52, R235 0.62/0.60/0.58. Every kind but wire and strand is refused above C70
// (CheckError with the code's message).
double relative_depth_limit_2004(double grade, int kind);

// β (depth factor of the rectangular stress block) and εcu (ultimate compressive strain),
// JTG D62-2004 §5.1.5 as GB 50010 gives them: 0.8 and 0.0033 up to C50, then less by 0.002 and
// 0.00001 per grade.
struct StressBlock {
    double beta = 0.8;
    double eps_cu = 0.0033;
};
StressBlock stress_block(double grade);

// ξb by the formula behind Table 5.2.1 (GB 50010-2002 §7.1.4):
//   steel with a yield point     ξb = β / (1 + (fpd - σp0) / (Ep εcu))
//   wire and strand (no yield)   ξb = β / (1 + 0.002 / εcu + (fpd - σp0) / (Ep εcu))
// fpd the design tensile strength, σp0 the steel stress at zero concrete stress (0 for bars that
// are not prestressed), Ep in MPa. A stress term below 0 (σp0 above fpd) counts as 0, so ξb never
// exceeds β.
double depth_limit_formula_2004(double grade, int kind, double fpd, double sigma_p0, double ep_mpa);

// ---- 1985 code -------------------------------------------------------------------------------
// The fixed factors of JTJ 023-85's strength check: the capacity factor 0.95, the concrete and
// steel divisors 1.25 and 1.25, and ξjy = 0.40 for kinds 0..2, 0.45 for kind 3, 0.55 for kind 4.
// Other kinds are refused (CheckError): the code gives no limit for them here.
struct CodeFactors {
    double capacity = 1.0;         // cf
    double concrete_divisor = 1.0;  // γc
    double steel_divisor = 1.0;     // γs
    double xi_limit = 0.4;         // ξjy (1985), ξb (2004), 0.4 (railway)
};
CodeFactors ultimate_factors_1985(int kind);

// JTJ 023-85: the far-steel stress ratio of a small-eccentricity section, r = c1 h0 / x - c2 with
// (c1, c2) = (0.4, 0) for kinds 0 and 1, (0.56, 0.4) for kind 2, (0.77, 0.71) for kinds 3 and 4;
// other kinds refused.
double steel_stress_ratio_1985(double x, double h0, int kind);

// ---- Slenderness ---------------------------------------------------------------------------------
// φ of an axially loaded member, JTG D62-2004 Table 5.3.1 by l0/h (the profile gives no lateral
// dimension, so the depth h is the side): the ratio clamped to [8, 50], linear between the table's
// points 8, 10, ..., 50.
double stability_factor(double l0, double h);

// The effective length l0 (m) of the strength check of a section of depth h (m): the check
// section's Lo of the data under the 2004 code, 10 h under JTJ 023-85, whose data form gives no Lo
// (the member's slenderness is then that of l0 / h = 10). The railway check uses none (Lo passes).
double strength_effective_length(DesignCode code, double lo, double h);

// η, JTG D62-2004 formula 5.3.10 with the ratio l0/h capped at 30:
//   η = 1 + ζ1 ζ2 (l0/h)^2 / (1400 e0/h0),  ζ1 = min(0.2 + 2.7 e0/h0, 1),  ζ2 = min(1.15 - 0.01 l0/h, 1)
// and η = 1 for l0/h < 5. `capped` (when given) is set when l0/h exceeded 30: the code then asks
// for a second-order analysis that this formula does not make.
double eccentricity_factor(double e0, double h0, double l0, double h, bool* capped = nullptr);

}  // namespace varl::checks
