// Chapter 7: the creep and shrinkage switches and parameters, the mean notional member size of the
// structure, the mean concrete strength, and the final creep coefficient and shrinkage strain.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/input/run_state.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/checks.h"
#include "analysis/input/control.h"
#include "analysis/mechanics/concrete_grades.h"
#include "analysis/mechanics/creep_rules.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model.h"
#include "analysis/input/model_file.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {

using namespace varl::mechanics;

namespace {
// The loading age (days) at or below which concrete cannot yet carry load.
constexpr float kNoLoadingAge = 0.0f;
}  // namespace


int girder_perimeter_points(int ncell, int npt) {
    return ncell < 0 ? std::min(npt, 7) : npt;
}

namespace {

// The exposed perimeter of section type `type` (1-based), or 0 when its outline is not there.
float type_perimeter(const CreepSectionInput& s, int type, float uk) {
    if (type < 1 || static_cast<std::size_t>(type) > s.outline.size()) return 0.0f;
    const SectionOutline& o = s.outline[static_cast<std::size_t>(type - 1)];
    const bool girder = type <= s.nsect_girder;
    // Box piers are always 13-point one-cell boxes with an inner contour.
    const int count = std::min(girder ? girder_perimeter_points(s.ncell, s.npt) : 13, kOutlinePoints);
    const creep::OutlineForm form =
        girder ? creep::outline_form_of_ncell(s.ncell) : creep::OutlineForm::standard;
    return creep::exposed_perimeter(o.x, o.y, count, uk, form);
}

}  // namespace

float mean_notional_size(const CreepSectionInput& sections, float uk, int* counted) {
    long double sum = 0.0L;
    int n = 0;
    for (int type = 1; type <= sections.box_last; ++type) {
        const float u = type_perimeter(sections, type, uk);
        if (!(u > 0.001f)) continue;
        const float a = static_cast<std::size_t>(type) <= sections.area.size()
                            ? sections.area[static_cast<std::size_t>(type - 1)]
                            : 0.0f;
        sum += 2.0L * a / u;
        ++n;
    }
    if (counted) *counted = n;
    return n > 0 ? static_cast<float>(sum / n) : 0.0f;
}

namespace {

// IFCREEP 2 and 3 select the creep rules of the size-and-age tables.
constexpr std::int32_t kSizeAgeCreep = 2;
// Above this grade the other rules scale creep by the characteristic strength of the grade.
constexpr double kGradeStrengthScaled = 50.0;

// The creep rules other than the size-and-age tables (IFCREEP 2 and 3) scale the creep of a
// concrete above C50 by its characteristic strength, which the grade table gives for C15 to C80
// only (mechanics::concrete_grade_strengths): the static analysis stops on a grade beyond it in a
// material that an element uses. Refused at the material's line and the switches'.
void check_grades_for_creep_rules(RunState& run, long switch_line) {
    const CreepData& d = run.creep;
    const ModelTables& m = run.model;
    if (d.ifcreep <= 0 && d.ifshrink <= 0) return;
    if (d.ifcreep == kSizeAgeCreep || d.ifcreep == kSizeAgeCreep + 1) return;
    std::vector<std::uint8_t> used(m.materials.size(), 0);
    for (std::int32_t mat : m.element_material)
        if (mat >= 1 && static_cast<std::size_t>(mat) <= used.size()) used[static_cast<std::size_t>(mat - 1)] = 1;
    for (std::size_t k = 0; k < m.materials.size(); ++k) {
        const double grade = m.materials[k].grade;
        if (!used[k] || grade <= kGradeStrengthScaled || mechanics::concrete_grade_in_range(grade)) continue;
        fail_data_error(run, {error_line(" 材料" + std::to_string(k + 1) + "的混凝土标号R=" + std::to_string(m.materials[k].grade) +
                                         "超出规范的C15至C80" +
                                         at_data_line(k < m.material_lines.size() ? m.material_lines[k] : 0) +
                                         ": 所选的收缩徐变计算规则(IFCREEP=" + std::to_string(d.ifcreep) + ", IFSHRINK=" +
                                         std::to_string(d.ifshrink) + at_data_line(switch_line) +
                                         ")对C50以上的混凝土要用其标号的强度; 标号填C后的数字(C50填50)")});
    }
}

}  // namespace

void read_chapter7_creep(RunState& run, const CreepSectionInput& sections) {
    const ModelTables& m = run.model;
    CreepData& d = run.creep;
    d = CreepData{};

    // 7.1 The switches.
    run.report.write_line("");
    report_text(run, " 7.1 计算标志");
    check_table_end(run);
    std::vector<ValueOrigin> switch_origins;
    const ListTarget switches[] = {&d.ifcreep, &d.ifshrink};
    read_list(run, switches, &switch_origins);
    run.report.write_line(fformat(
        "(2X,A,I1,10X,A,I1)", {std::string("IFCREEP="), d.ifcreep, std::string("IFSHRINK="), d.ifshrink}));
    run.report.write_line("");
    if (d.ifcreep > 5 || d.ifshrink > 1) {
        // Told in Chinese with its line first (the message on standard error); a whole chapter
        // left out makes the next chapter's numbers land here.
        const long line = switch_origins.empty() ? 0 : data_line_of(run, switch_origins.front().line);
        fail_data_error(run, {error_line(" 7.1 收缩徐变计算标志 IFCREEP=" + std::to_string(d.ifcreep) + ", IFSHRINK=" +
                                         std::to_string(d.ifshrink) +
                                         " 超出范围(IFCREEP应为0至5, IFSHRINK应为0或1); 第七章是否漏写?" +
                                         at_data_line(line)),
                              std::string(" Error! ifcreep>3 or ifshrink>1")});
    }
    // A negative switch selects no rule the analysis knows.
    if (d.ifcreep < 0 || d.ifshrink < 0) {
        fail_data_error(run, {error_line(" 收缩徐变计算标志不应为负: IFCREEP=" + std::to_string(d.ifcreep) +
                                         ", IFSHRINK=" + std::to_string(d.ifshrink) +
                                         " (IFCREEP应为0至5, IFSHRINK应为0或1)" +
                                         at_data_line(value_line(run, switch_origins, 0)))});
    }
    check_grades_for_creep_rules(run, value_line(run, switch_origins, 0));

    // 7.2 The parameters.
    check_table_end(run);
    report_text(run, " 7.2 砼收缩和徐变参数");
    run.report.write_line(" FA,FD,M,To");
    run.report.write_line(" uk");
    std::vector<ValueOrigin> origins;
    const ListTarget parameters[] = {&d.fa, &d.fd, &d.m, &d.t0};
    read_list(run, parameters, &origins);
    d.t0_line = value_line(run, origins, 3);
    // Concrete carries load only once it has hardened: a loading age of 0 days, where creep or
    // shrinkage is computed, is most likely a value left out (the rules stay finite at 0). A
    // negative age is refused by the creep rules where they need it.
    if (d.t0 == kNoLoadingAge && (d.ifcreep != 0 || d.ifshrink != 0)) {
        const long line = origins.size() > 3 ? data_line_of(run, origins[3].line) : 0;
        report_warning(run, " 7.2 加载龄期To=" + short_real(d.t0) +
                                "(天): 混凝土硬化之前不能承受荷载, 请核对混凝土开始受力时的龄期(如5天)" +
                                at_data_line(line));
    }
    std::vector<ValueOrigin> uk_origin;
    const ListTarget share[] = {&d.uk};
    read_list(run, share, &uk_origin);
    check_table_end(run);
    check_typed(run, Typed::InitialCreep, d.fa, value_line(run, origins, 0), " 7.2 ");
    check_typed(run, Typed::DelayedCreep, d.fd, value_line(run, origins, 1), " 7.2 ");
    check_typed(run, Typed::Humidity, d.m, value_line(run, origins, 2), " 7.2 ");
    check_typed(run, Typed::LoadingAge, d.t0, value_line(run, origins, 3), " 7.2 ");
    check_typed(run, Typed::InnerPerimeterShare, d.uk, value_line(run, uk_origin, 0), " 7.3 ");

    // Notional size, humidity factors, mean strength and the final values.
    int counted = 0;
    const float h = mean_notional_size(sections, d.uk, &counted);
    if (sections.box_last >= 1 && counted > 0) {
        d.h = h;
        const creep::HumidityFactors k = creep::humidity_factors(d.m);
        d.k1 = k.k1;
        d.k2 = k.k2;
        // The moduli are held in kPa; the concrete test compares them in MPa.
        std::vector<float> modulus, grade;
        for (const Material& mat : m.materials) {
            modulus.push_back(mat.e);
            grade.push_back(static_cast<float>(mat.grade));
        }
        d.fcm = creep::mean_concrete_strength(m.element_material, modulus, grade);
        for (int kind : {creep::kCreep, creep::kShrinkage}) {
            const std::string problem =
                creep::creep_rule_input_problem(kind, d.m, d.t0, d.h, d.ifcreep, d.fcm);
            if (problem.empty()) continue;
            // A humidity or a loading age the rules refuse is told at the line of 7.2.
            const bool humidity = problem.find(" M=") != std::string::npos;
            const bool age = problem.find(" To=") != std::string::npos;
            const long line = humidity || age ? value_line(run, origins, humidity ? 2 : 3) : 0;
            fail_data_error(run, {problem + gbk(at_data_line(line))});
        }
        d.creep = creep::creep_shrinkage_coefficient(creep::kCreep, d.m, d.t0, d.h, d.ifcreep, d.fcm);
        d.shrinkage = creep::creep_shrinkage_coefficient(creep::kShrinkage, d.m, d.t0, d.h, d.ifcreep, d.fcm);
    }

    files::write_model_creep(run.model_file, {d.ifcreep, d.ifshrink, d.fa, d.fd, d.k1, d.k2, d.shrinkage, d.t0, d.h,
                                         d.creep, d.m});

    run.report.write_line(fformat("(4F9.3)", {d.fa, d.fd, d.m, d.t0}));
    run.report.write_line(fformat("(F5.2)", {d.uk}));
}

void read_chapter7(RunState& run, ChapterHandoff&) {
    read_chapter7_creep(run, creep_sections_of_chapter5(run));
}

}  // namespace varl::input
