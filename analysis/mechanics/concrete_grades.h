// The concrete grades C15 to C80 and the strengths tied to them (MPa): the characteristic
// compressive strength fck, the characteristic tensile strength ftk, the design compressive
// strength fcd (JTG D62-2004 Table 3.1.3) and the design tensile strength ftd (Table 3.1.4). A
// grade is the cube strength in MPa (30 for C30); between two tabulated grades a value is
// interpolated linearly. The prestress losses take fck for the strength factor of creep and
// shrinkage; the section checks take all four.
#pragma once

#include <array>
#include <stdexcept>

namespace varl::mechanics {

struct ConcreteGrade {
    double grade = 0;  // C number
    double fck = 0;
    double ftk = 0;
    double fcd = 0;
    double ftd = 0;
};

inline constexpr std::array<ConcreteGrade, 14> kConcreteGrades = {{
    {15, 10.0, 1.27, 6.9, 0.88},
    {20, 13.4, 1.54, 9.2, 1.06},
    {25, 16.7, 1.78, 11.5, 1.23},
    {30, 20.1, 2.01, 13.8, 1.39},
    {35, 23.4, 2.20, 16.1, 1.52},
    {40, 26.8, 2.40, 18.4, 1.65},
    {45, 29.6, 2.51, 20.5, 1.74},
    {50, 32.4, 2.65, 22.4, 1.83},
    {55, 35.5, 2.74, 24.4, 1.89},
    {60, 38.5, 2.85, 26.5, 1.96},
    {65, 41.5, 2.93, 28.5, 2.02},
    {70, 44.5, 3.00, 30.5, 2.07},
    {75, 47.4, 3.05, 32.4, 2.10},
    {80, 50.2, 3.10, 34.6, 2.14},
}};

struct GradeStrengths {
    double fck = 0;
    double ftk = 0;
    double fcd = 0;
    double ftd = 0;
};

// Raised for a grade outside C15..C80; the message is the GBK report line.
class ConcreteGradeError : public std::domain_error {
  public:
    ConcreteGradeError();
};

// Whether the table covers the grade (14.999 < grade < 80.001).
bool concrete_grade_in_range(double grade);

// The strengths of a grade: in the band of the highest tabulated grade G (up to C75) with
// G - 0.001 < grade, value(G) + (grade - G) (value(G + 5) - value(G)) / 5; grade 80 gives the
// C80 row. Throws ConcreteGradeError when concrete_grade_in_range is false.
GradeStrengths concrete_grade_strengths(double grade);

// The mean compressive strength fcm (MPa) the creep and shrinkage of a grade take: 0.8 of the
// grade as the cylinder strength plus 8 MPa, held at 48 above C50.
inline double mean_strength_of_grade(double grade) { return grade <= 50 ? 0.8 * grade + 8 : 48.0; }

}  // namespace varl::mechanics
