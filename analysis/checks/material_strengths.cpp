#include "analysis/checks/material_strengths.h"

#include <algorithm>
#include <cmath>

#include "analysis/checks/check_error.h"
#include "analysis/mechanics/concrete_grades.h"

namespace varl::checks {
namespace {

// Grade bands of Table 5.2.1: up to C50, C55-C60, C65-C70, C75-C80 (a grade a thousandth above a
// band's top still belongs to it).
int grade_band(double grade) {
    if (grade <= 50.001) return 0;
    if (grade <= 60.001) return 1;
    if (grade <= 70.001) return 2;
    return 3;
}

// JTG D62-2004 Table 5.2.1, one row per steel class; 0 marks a band the code refuses.
struct XiRow {
    std::array<double, 4> xi;
};
constexpr std::array<XiRow, 5> kXiTable = {{
    {{0.40, 0.38, 0.36, 0.35}},  // wire and strand
    {{0.40, 0.38, 0.36, 0.0}},   // finished threaded bar
    {{0.53, 0.51, 0.49, 0.0}},   // HRB400
    {{0.56, 0.54, 0.52, 0.0}},   // HRB335
    {{0.62, 0.60, 0.58, 0.0}},   // R235
}};

// JTJ 023-85's effective length of the strength check, as a multiple of the section depth.
constexpr double kSlenderness1985 = 10.0;

std::size_t xi_row(int kind) {
    if (steel_without_yield_point(kind)) return 0;
    return static_cast<std::size_t>(std::min(kind, kSteelR235) - 1);
}

}  // namespace

bool steel_without_yield_point(int kind) { return kind <= kSteelStrand; }

ConcreteStrengths concrete_strengths_by_grade(DesignCode code, double grade) {
    if (code != DesignCode::Highway1985) {
        // One error type for the checks' callers, with the table's own message.
        try {
            const mechanics::GradeStrengths s = mechanics::concrete_grade_strengths(grade);
            return {s.fck, s.fcd, s.ftk, s.ftd};
        } catch (const mechanics::ConcreteGradeError& e) {
            throw CheckError(e.what());
        }
    }
    ConcreteStrengths r;
    r.fck = 0.7 * grade;
    if (grade > 60.001 || grade < 14.999)
        r.ft = 0.22126 * std::pow(grade, 2.0 / 3.0);
    else if (grade < 25)
        r.ft = 1.3 + 0.06 * (grade - 15);
    else if (grade < 30)
        r.ft = 1.9 + 0.04 * (grade - 25);
    else if (grade < 40)
        r.ft = 2.1 + 0.05 * (grade - 30);
    else
        r.ft = 2.6 + 0.04 * (grade - 40);
    const double c = grade <= 22.5 ? 0.167 : grade <= 45 ? 0.145 : 0.123;
    r.fcd = r.fck * (1 - 2 * c) / (1 - c);
    if (grade >= 55)
        r.fcd *= 0.9;
    else if (grade > 46)
        r.fcd *= 0.95;
    return r;
}

RailwayConcreteStrengths railway_concrete_strengths(double grade) {
    const double v = 2 * grade / 3;
    const double b = std::floor(v + 0.49);
    RailwayConcreteStrengths r;
    r.fc = v > b + 0.001 ? b + 0.5 : b;
    r.fct = 0.1 * std::floor(2.3 * std::pow(grade, 2.0 / 3.0) + 0.49);
    return r;
}

double relative_depth_limit_2004(double grade, int kind) {
    const double xi = kXiTable[xi_row(kind)].xi[static_cast<std::size_t>(grade_band(grade))];
    if (xi == 0) fail(" 错误！C75和C80混凝土只能用钢绞线和钢丝");
    return xi;
}

StressBlock stress_block(double grade) {
    if (grade <= 50.001) return {};
    return {0.8 - 0.002 * (grade - 50), 0.0033 - 0.00001 * (grade - 50)};
}

double depth_limit_formula_2004(double grade, int kind, double fpd, double sigma_p0, double ep_mpa) {
    if (!(ep_mpa > 0)) fail(" 错误！预应力钢材弹性模量为零");
    const StressBlock s = stress_block(grade);
    double denominator = 1 + std::max(fpd - sigma_p0, 0.0) / (ep_mpa * s.eps_cu);
    if (steel_without_yield_point(kind)) denominator += 0.002 / s.eps_cu;
    return s.beta / denominator;
}

// The subject of a steel kind the code does not admit: the tendons' material.
constexpr CheckSubject kTendonSteel{.tendons = true};

CodeFactors ultimate_factors_1985(int kind) {
    CodeFactors f{0.95, 1.25, 1.25, 0.0};
    if (kind >= kSteelWire && kind <= kSteelThreadedBar)
        f.xi_limit = 0.40;
    else if (kind == kSteelHrb400)
        f.xi_limit = 0.45;
    else if (kind == kSteelHrb335)
        f.xi_limit = 0.55;
    else
        fail(" 错误！JTJ 023-85规范只能用钢种0-4", kTendonSteel);
    return f;
}

double steel_stress_ratio_1985(double x, double h0, int kind) {
    if (!(x > 0)) fail(" 错误！受压区高度为零");
    if (kind >= kSteelWire && kind <= kSteelStrand) return 0.4 * h0 / x;
    if (kind == kSteelThreadedBar) return 0.56 * h0 / x - 0.4;
    if (kind == kSteelHrb400 || kind == kSteelHrb335) return 0.77 * h0 / x - 0.71;
    fail(" 错误！JTJ 023-85规范只能用钢种0-4", kTendonSteel);
}

double stability_factor(double l0, double h) {
    // JTG D62-2004 Table 5.3.1, φ at l0/b = 8, 10, ..., 50.
    static constexpr std::array<double, 22> kPhi = {1.0,  0.98, 0.95, 0.92, 0.87, 0.81, 0.75, 0.70,
                                                    0.65, 0.60, 0.56, 0.52, 0.48, 0.44, 0.40, 0.36,
                                                    0.32, 0.29, 0.26, 0.23, 0.21, 0.19};
    if (!(h > 0)) fail(" 错误！截面高度为零");
    const double r = std::clamp(l0 / h, 8.0, 50.0);
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>((r - 8) / 2), kPhi.size() - 2);
    const double t = (r - (8 + 2.0 * static_cast<double>(i))) / 2;
    return kPhi[i] + t * (kPhi[i + 1] - kPhi[i]);
}

double strength_effective_length(DesignCode code, double lo, double h) {
    return code == DesignCode::Highway1985 ? kSlenderness1985 * h : lo;
}

double eccentricity_factor(double e0, double h0, double l0, double h, bool* capped) {
    if (!(h > 0) || !(h0 > 0)) fail(" 错误！截面高度为零");
    const double ratio = l0 / h;
    if (capped) *capped = ratio > 30;
    const double r = std::min(ratio, 30.0);
    if (r < 5) return 1.0;
    if (!(e0 > 0)) fail(" 错误！偏心距为零");
    const double zeta1 = std::min(0.2 + 2.7 * e0 / h0, 1.0);
    const double zeta2 = std::min(1.15 - 0.01 * r, 1.0);
    return 1 + zeta1 * zeta2 * r * r / (1400 * e0 / h0);
}

}  // namespace varl::checks
