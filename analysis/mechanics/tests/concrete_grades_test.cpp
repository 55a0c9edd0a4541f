// The concrete-grade table against the highway bridge code's table of concrete strengths
// (JTG D62-2004, Tables 3.1.3 and 3.1.4: fck, ftk, fcd and ftd of C15..C80 in MPa, typed here from
// the code), and its interpolation between grades against hand calculation.
#include <gtest/gtest.h>

#include <string>

#include "analysis/mechanics/concrete_grades.h"
#include "common/gbk.h"

namespace varl::mechanics {
namespace {

TEST(ConcreteGrades, TableOfTheCode) {
    struct Row {
        double grade, fck, ftk, fcd, ftd;
    };
    // JTG D62-2004 Table 3.1.3 (fck, ftk, fcd) and Table 3.1.4 (ftd).
    const Row code[] = {{15, 10.0, 1.27, 6.9, 0.88},   {20, 13.4, 1.54, 9.2, 1.06},   {25, 16.7, 1.78, 11.5, 1.23},
                        {30, 20.1, 2.01, 13.8, 1.39},  {35, 23.4, 2.20, 16.1, 1.52},  {40, 26.8, 2.40, 18.4, 1.65},
                        {45, 29.6, 2.51, 20.5, 1.74},  {50, 32.4, 2.65, 22.4, 1.83},  {55, 35.5, 2.74, 24.4, 1.89},
                        {60, 38.5, 2.85, 26.5, 1.96},  {65, 41.5, 2.93, 28.5, 2.02},  {70, 44.5, 3.00, 30.5, 2.07},
                        {75, 47.4, 3.05, 32.4, 2.10},  {80, 50.2, 3.10, 34.6, 2.14}};
    ASSERT_EQ(std::size(code), kConcreteGrades.size());
    for (std::size_t k = 0; k < kConcreteGrades.size(); ++k) {
        EXPECT_EQ(kConcreteGrades[k].grade, code[k].grade);
        EXPECT_EQ(kConcreteGrades[k].fck, code[k].fck) << code[k].grade;
        EXPECT_EQ(kConcreteGrades[k].ftk, code[k].ftk) << code[k].grade;
        EXPECT_EQ(kConcreteGrades[k].fcd, code[k].fcd) << code[k].grade;
        EXPECT_EQ(kConcreteGrades[k].ftd, code[k].ftd) << code[k].grade;
        // A tabulated grade gives its own row.
        const GradeStrengths s = concrete_grade_strengths(code[k].grade);
        EXPECT_NEAR(s.fck, code[k].fck, 1e-12) << code[k].grade;
        EXPECT_NEAR(s.ftk, code[k].ftk, 1e-12) << code[k].grade;
        EXPECT_NEAR(s.fcd, code[k].fcd, 1e-12) << code[k].grade;
        EXPECT_NEAR(s.ftd, code[k].ftd, 1e-12) << code[k].grade;
    }
}

TEST(ConcreteGrades, LinearBetweenGradesAndRefusedOutsideTheTable) {
    struct Row {
        double grade, fck, ftk, fcd, ftd;
    };
    // By hand: 35.5 = C35 + 0.1 of the step (23.4 + 0.1 x 3.4, ...); 52.5 half-way C50..C55;
    // 77.5 half-way C75..C80.
    for (const Row& r : {Row{35.5, 23.74, 2.22, 16.33, 1.533}, Row{52.5, 33.95, 2.695, 23.4, 1.86},
                         Row{77.5, 48.8, 3.075, 33.5, 2.12}}) {
        const GradeStrengths s = concrete_grade_strengths(r.grade);
        EXPECT_NEAR(s.fck, r.fck, 1e-9) << r.grade;
        EXPECT_NEAR(s.ftk, r.ftk, 1e-9) << r.grade;
        EXPECT_NEAR(s.fcd, r.fcd, 1e-9) << r.grade;
        EXPECT_NEAR(s.ftd, r.ftd, 1e-9) << r.grade;
    }
    for (double g : {81.0, 80.001, 14.999, 10.0, -1.0}) {
        EXPECT_FALSE(concrete_grade_in_range(g)) << g;
        try {
            concrete_grade_strengths(g);
            ADD_FAILURE() << "grade " << g << " accepted";
        } catch (const ConcreteGradeError& e) {
            EXPECT_EQ(std::string(e.what()), gbk(" 错误！混凝土等级超规范范围C15-C80"));
        }
    }
    EXPECT_TRUE(concrete_grade_in_range(15.0));
    EXPECT_TRUE(concrete_grade_in_range(80.0));
}

TEST(ConcreteGrades, MeanStrengthOfAGrade) {
    // By hand: 0.8 x 30 + 8 = 32, 0.8 x 42.5 + 8 = 42, 0.8 x 50 + 8 = 48 at C50; 48 above it.
    const double cases[][2] = {{30, 32.0}, {42.5, 42.0}, {50, 48.0}, {55, 48.0}, {80, 48.0}};
    for (const auto& c : cases) EXPECT_NEAR(mean_strength_of_grade(c[0]), c[1], 1e-12) << c[0];
}

}  // namespace
}  // namespace varl::mechanics
