#include "analysis/mechanics/concrete_grades.h"

#include "common/gbk.h"

namespace varl::mechanics {

ConcreteGradeError::ConcreteGradeError() : std::domain_error(gbk(" 错误！混凝土等级超规范范围C15-C80")) {}

bool concrete_grade_in_range(double grade) { return grade > 14.999 && grade < 80.001; }

GradeStrengths concrete_grade_strengths(double grade) {
    if (!concrete_grade_in_range(grade)) throw ConcreteGradeError();
    std::size_t s = 0;
    while (s + 2 < kConcreteGrades.size() && kConcreteGrades[s + 1].grade - 0.001 < grade) ++s;
    const ConcreteGrade &a = kConcreteGrades[s], &b = kConcreteGrades[s + 1];
    const double u = (grade - a.grade) / (b.grade - a.grade);
    return {a.fck + u * (b.fck - a.fck), a.ftk + u * (b.ftk - a.ftk), a.fcd + u * (b.fcd - a.fcd),
            a.ftd + u * (b.ftd - a.ftd)};
}

}  // namespace varl::mechanics
