#include "analysis/checks/torsion_checks.h"

#include <algorithm>
#include <cmath>

#include "analysis/checks/check_error.h"

namespace varl::checks {
namespace {

// 1.2 √ζ with ζ = 1.6, the greatest ratio of longitudinal to stirrup strength the code admits.
constexpr double kTorsionSteelFactor = 1.52;
// JTG D62-2004 §5.5.3 and §5.5.4 in MPa (the clauses' 10⁻³ kN/mm²).
constexpr double kSectionFactor = 0.51;
constexpr double kDetailingFactor = 0.50;
// The railway and 1985 highway factors on T / Wt (MPa): of √g and of the tensile strength.
constexpr double kStressSectionFactor = 0.51;
constexpr double kStressDetailingFactor = 0.38;

}  // namespace

double torsion_modulus(double b, double h) {
    const double lo = std::min(b, h), hi = std::max(b, h);
    return lo * lo * (3 * hi - lo) / 6;
}

double torsion_spacing(double area, double strength, double bcor, double hcor, double torque) {
    if (!(torque > 0)) fail(" 错误！抗扭钢筋间距计算中扭矩为零");
    return kTorsionSteelFactor * area * strength * bcor * hcor / torque;
}

TorsionState highway_2004_torsion_state(double s, double grade, double alpha2, double ftd) {
    if (s > kSectionFactor * std::sqrt(grade)) return TorsionState::TooSmall;
    if (s <= kDetailingFactor * alpha2 * ftd) return TorsionState::Detailing;
    return TorsionState::Computed;
}

TorsionState torsion_stress_state(double tau, double grade, double ft) {
    if (tau > kStressSectionFactor * std::sqrt(grade)) return TorsionState::TooSmall;
    if (tau <= kStressDetailingFactor * ft) return TorsionState::Detailing;
    return TorsionState::Computed;
}

double combined_shear_stress(double gamma0, double v, double t, double b, double h0, double wt) {
    if (!(b * h0 > 0) || !(wt > 0)) fail(" 错误！剪扭应力计算中截面宽度、有效高度或抗扭模量为零");
    return gamma0 * (std::fabs(v) / (b * h0) + std::fabs(t) / wt);
}

double limited_torsion_spacing(double spacing, TorsionState state) {
    switch (state) {
        case TorsionState::TooSmall: return 0;
        case TorsionState::Detailing: return std::min(spacing, kDetailingSpacing);
        case TorsionState::Computed: break;
    }
    return spacing;
}

}  // namespace varl::checks
