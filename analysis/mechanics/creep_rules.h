// Final creep coefficient and final shrinkage strain of concrete, by one of three rule families:
// tables by relative humidity, member size and age at loading (rule sets 0 and 1); tables by
// member size and age with a dry-air factor (rule sets 2 and 3); or the CEB-FIP 1990 model code
// formulas (any other rule set). Also the exposed perimeter of a half section outline, the two
// humidity factors K1 and K2 and the mean concrete strength of the structure.
//
// The input check uses these functions for the values it stores in ModelFile; the staged static
// analysis calls the table and formula functions for the ages of its stages, and the CEB-FIP time
// development for the member loads and the tendon losses alike. Every function is
// pure: no state, no files. Values are 4-byte reals; intermediate arithmetic is done in extended
// precision and rounded to float on return.
//
// Units: RH a fraction (0.7 for 70 %), h and lengths in metres, t0 in days, fcm in MPa.
#pragma once

#include <array>
#include <span>
#include <stdexcept>
#include <string>

namespace varl::creep {

// What creep_shrinkage_coefficient gives.
inline constexpr int kShrinkage = 1;  // final shrinkage strain
inline constexpr int kCreep = 2;      // final creep coefficient

// Values of a humidity-table entry for t0 <= 6, 6 < t0 <= 60 and t0 > 60 days.
using AgeTriple = std::array<float, 3>;
// A humidity-table entry: the triple for h <= 0.2 m, then the triple for h >= 0.6 m.
using TriplePair = std::array<AgeTriple, 2>;
// A row of a size-and-age table: values at t0 = 3, 7, 14, 28 and 60 days.
using AgeRow = std::array<float, 5>;
// A size-and-age table: rows for h = 0.1, 0.2, 0.3 and 0.6 m.
using SizeAgeTable = std::array<AgeRow, 4>;

// The tables of the rule sets, per kind (index kind - 1).
extern const std::array<TriplePair, 2> kHumidTable;  // RH >= 0.75
extern const std::array<TriplePair, 2> kDryTable;    // RH <= 0.55
extern const std::array<SizeAgeTable, 2> kSizeAgeTable;

// Raised when a rule cannot be evaluated for its inputs (the message is GBK and names the value).
class CreepRuleError : public std::domain_error {
  public:
    using std::domain_error::domain_error;
};

// Empty when creep_shrinkage_coefficient can evaluate these inputs; otherwise a GBK message that
// names the offending value. The formula rule needs h > 0, fcm > 0 and t0 >= 0 for the creep
// coefficient; every rule needs finite values and kind 1 or 2.
std::string creep_rule_input_problem(int kind, float rh, float t0, float h, int rule_set, float fcm);

// The final creep coefficient (kind 2) or final shrinkage strain (kind 1, positive for
// shrinkage). Throws CreepRuleError when creep_rule_input_problem reports a problem.
float creep_shrinkage_coefficient(int kind, float rh, float t0, float h, int rule_set, float fcm);

// A humidity-table entry at member size h and age t0: the first triple up to h = 0.2, the second
// from h = 0.6, linear in h between.
float interpolate_by_member_size(float h, const TriplePair& pair, float t0);

// One value of a triple by age: t0 <= 6, t0 <= 60, otherwise the third.
float step_by_age(float t0, const AgeTriple& triple);

// CEB-FIP 1990: notional shrinkage strain (kind 1, fcm and RH only) or notional creep
// coefficient (kind 2). Throws CreepRuleError on inputs that the formulas cannot take.
float ceb_fip_creep_shrinkage(int kind, float rh, float t0, float h, float fcm);

// The time development of creep and shrinkage by the CEB-FIP 1990 model code, the rule of the
// formula family (the final values above times the development give the strain or coefficient
// reached). h is the notional size 2 Ac / u of the member (m, Ac the area, u the perimeter exposed
// to drying) as the model code defines it, not scaled by a humidity factor; rh a fraction:
//   shrinkage  beta_s(a) = sqrt(a / (a + 350 (h / h0)^2)),  a = t - ts the days of drying,
//   creep      beta_c(a) = (a / (a + beta_H))^0.3,           a = t - t0 the days under load,
//              beta_H = 150 (1 + (1.2 rh)^18) h / h0 + 250, at most 1500,
// with h0 = 0.1 m. An age of 0 or below gives 0 (nothing developed yet).
enum class DevelopmentOf { shrinkage = 1, creep = 2 };

// A development function at two ages a0 and a (days) and its increment beta(a) - beta(a0).
struct Development {
    double increment = 0;
    double at_t0 = 0;
    double at_t = 0;
};
Development ceb_fip_development_increment(double a0, double a, double h, double rh, DevelopmentOf what);

// A size-and-age table at member size h and age t0: linear in h between the rows, each row linear
// in t0 (interpolate_by_age_days); constant beyond the first and last row.
float interpolate_by_size_and_age(float h, const SizeAgeTable& table, float t0);

// One five-value row at age t0: linear between 3, 7, 14, 28 and 60 days, constant outside.
float interpolate_by_age_days(float t0, const AgeRow& row);

// The humidity factors K1 and K2 stored with the creep data for the static analysis.
struct HumidityFactors {
    float k1 = 0;
    float k2 = 0;
};
HumidityFactors humidity_factors(float rh);

// How a section outline is drawn: the standard shapes (points 1..7 the outer contour, from point
// 8 on the inner cell contour) or a free outline (one contour through all points).
enum class OutlineForm { standard, free };

// The form of the girder outlines for the section form code NCELL of the section data (100 + n is
// a free outline of n points).
inline OutlineForm outline_form_of_ncell(int ncell) {
    return ncell >= 100 ? OutlineForm::free : OutlineForm::standard;
}

// Perimeter of a whole section exposed to drying, from the outline of its right half (points
// x[0..count-1], y[0..count-1]; point 1 is the origin). Edges that lie on the axis X = 0 are the
// cut between the halves and never count. Standard outline: the outer edges 1-2 .. 6-7 count in
// full, the step 7-8 to the inner contour is left out and the inner edges from 8-9 on are
// multiplied by inner_weight. Free outline: every edge counts in full. The result is twice the
// half's sum; 0 for a count below 2. Throws std::invalid_argument when count exceeds the columns.
float exposed_perimeter(std::span<const float> x, std::span<const float> y, int count, float inner_weight,
                        OutlineForm form);

// Mean concrete strength in MPa over the elements: every element whose material is concrete
// (modulus, held in kPa, strictly between 0.001 and 100000 MPa) adds its material's grade;
// fcm = 0.8 * mean grade + 8 (8 when no element is of concrete). element_material holds 1-based
// material numbers; modulus_kpa and grade are indexed by material number - 1. Throws
// std::invalid_argument for a material number outside the tables.
float mean_concrete_strength(std::span<const int> element_material, std::span<const float> modulus_kpa,
                             std::span<const float> grade);

}  // namespace varl::creep
