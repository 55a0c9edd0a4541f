// Chapter 2: the material types, one line each (E, υ, α, γ, Ra1, Rl1 and optionally the concrete
// grade R). Moduli and strengths are entered in MPa and held in kPa after the chapter.
#include <cmath>
#include <string>
#include <vector>

#include "analysis/input/run_state.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/checks.h"
#include "analysis/input/control.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model.h"
#include "analysis/input/model_file.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {

namespace {

std::string material_label(int i) {
    return " 第" + std::to_string(i) + "种材料";
}

// A material with concrete strengths (Ra1 or Rl1 not 0) whose E exceeds this (MPa) is either a
// rigid arm given strengths it does not need, or a concrete modulus in kPa (C25..C80: 2.8E7..3.8E7
// kPa), on which the chain would compute a structure about a thousand times too stiff: a warning
// that names both.
constexpr float kConcreteModulusInKpa = 1.0e6f;
// A material with concrete strengths whose E is below this (MPa) has no concrete modulus: the
// softest structural concrete (lightweight, about 1.0E4 MPa) is ten times stiffer. Such an E is a
// unit weight exchanged with it, or a modulus in GPa: a warning, as the chain computes with it.
constexpr float kSoftestConcreteModulus = 1.0e3f;
// Below this modulus (MPa) a material is a concrete (the chain's test: a concrete must give its
// grade); steels lie about 2.0E5.
constexpr float kLowestSteelModulus = 1.0e5f;

// The values whose 0 means "none of it": no weight (γ), no concrete strength (Ra1, Rl1). They are 0
// for a weightless rigid arm (a modulus above a steel's) or a steel. A material of a concrete's
// modulus (below kLowestSteelModulus, which must give its grade) is a concrete: it has a weight and
// both strengths. A concrete of γ = 0 carries no dead load (its members, their creep and the
// prestress against them computed without it), and one with one strength left 0 while the other is
// given checks its sections against nothing; each is warned at the material's line. (A steel or an
// arm given strengths is told above.)
void check_concrete_values(RunState& run, const Material& mt, int i, long line) {
    if (!(mt.e < kLowestSteelModulus)) return;
    const bool strengths = mt.ra1 != 0.0f || mt.rl1 != 0.0f;
    std::string modulus = short_real(mt.e);
    if (!modulus.empty() && modulus.back() == '.') modulus.pop_back();
    const std::string what = material_label(i) + "(弹性模量E=" + modulus + "MPa" +
                             (strengths ? ", 混凝土强度Ra1, Rl1" : "") +
                             (mt.grade > 0 ? ", 标号R=" + std::to_string(mt.grade) : std::string()) + ", 是混凝土)";
    if (mt.gamma == 0.0f) {
        report_warning(run, what + "的容重γ=0: 该材料的构件将没有自重, 恒载及其徐变都不计入; γ=0只用于刚臂等无重构件"
                                   "(其弹性模量远大于混凝土, Ra1与Rl1填0); 混凝土的容重约26kN/m3" + at_data_line(line));
    }
    if (strengths && (mt.ra1 == 0.0f || mt.rl1 == 0.0f)) {
        report_warning(run, what + "的" + (mt.ra1 == 0.0f ? "抗压设计强度Ra1=0" : "抗拉设计强度Rl1=0") +
                                ": 混凝土的Ra1与Rl1都应给出(钢材与刚臂都填0); 是否漏填?" + at_data_line(line));
    }
}

}  // namespace

void read_chapter2_materials(RunState& run) {
    const ControlData& c = run.control;
    ModelTables& m = run.model;
    const int nmate = std::max(c.nmate, 0);
    m.materials.assign(static_cast<std::size_t>(nmate), Material{});

    // The lines: six values without a grade, otherwise seven with it.
    bool six_values = false;
    std::vector<long>& lines = m.material_lines;
    lines.assign(static_cast<std::size_t>(nmate), 0);
    begin_counted_table(run, count_with_line(c, &ControlData::nmate));
    for (int i = 1; i <= nmate; ++i) {
        Material& mt = m.materials[static_cast<std::size_t>(i - 1)];
        long clean_line = 0;
        const int count = count_next_line_values(run, &clean_line);
        // A short line would make the read take the missing values from the next material's line
        // and so shift every material after it; it is refused instead.
        if (count < 6) {
            fail_data_error(run, {error_line(material_label(i) + "数据不足: 数据文件第" +
                                             std::to_string(data_line_of(run, clean_line)) + "行只有" +
                                             std::to_string(count) +
                                             "个数, 应为6个(E,υ,α,γ,Ra1,Rl1)或7个(再加混凝土标号R)" + count_hint(run))});
        }
        six_values = count == 6;
        lines[static_cast<std::size_t>(i - 1)] = data_line_of(run, clean_line);
        std::vector<ValueOrigin> origins;
        if (six_values) {
            const ListTarget t[] = {&mt.e, &mt.nu, &mt.alpha, &mt.gamma, &mt.ra1, &mt.rl1};
            read_list(run, t, &origins);
            mt.grade = 0;
        } else {
            const ListTarget t[] = {&mt.e, &mt.nu, &mt.alpha, &mt.gamma, &mt.ra1, &mt.rl1, &mt.grade};
            read_list(run, t, &origins);
        }
        const float reals[] = {mt.e, mt.nu, mt.alpha, mt.gamma, mt.ra1, mt.rl1};
        for (std::size_t k = 0; k < 6 && k < origins.size(); ++k) {
            if (!std::isfinite(reals[k])) fail_unreadable_value(run, origins[k].line, origins[k].token);
        }
    }

    // The header; the form of the last line decides the form of the whole echo.
    const bool with_grade = !six_values;
    report_text(run, with_grade ? "imate    E(I)     υ(I)     α(I)     γ(I)      Ra1(I)      Rl1(I)    R(I)"
                                : "imate    E(I)     υ(I)     α(I)     γ(I)      Ra1(I)      Rl1(I)");

    // Echo and checks, material by material.
    for (int i = 1; i <= nmate; ++i) {
        const Material& mt = m.materials[static_cast<std::size_t>(i - 1)];
        const std::string at = at_data_line(lines[static_cast<std::size_t>(i - 1)]);
        if (with_grade) {
            run.report.write_line(fformat("(I3,E11.4,F8.4,E11.3,3F11.3,I7)",
                                          {i, mt.e, mt.nu, mt.alpha, mt.gamma, mt.ra1, mt.rl1, mt.grade}));
        } else {
            run.report.write_line(fformat("(I3,E11.4,F8.4,E11.3,3F11.3)",
                                          {i, mt.e, mt.nu, mt.alpha, mt.gamma, mt.ra1, mt.rl1}));
        }
        // The later programs divide by E: E <= 0 is refused (υ by its range below).
        if (!(mt.e > 0.0f)) {
            fail_data_error(
                run,
                {error_line(material_label(i) + "的弹性模量E(I)=" + short_real(mt.e) + "(MPa), 应大于0" + at)},
                ErrorScreen::MarkError);
        }
        if (mt.e > kConcreteModulusInKpa && (mt.ra1 != 0.0f || mt.rl1 != 0.0f)) {
            report_warning(run, material_label(i) + "的弹性模量E(I)=" + short_real(mt.e) + "(MPa)大于" +
                                    short_real(kConcreteModulusInKpa) +
                                    "MPa, 比任何建筑材料都刚, 而该材料给出了混凝土强度Ra1, Rl1: 若为刚臂, "
                                    "Ra1与Rl1应填0; 若为混凝土, 请检查E是否以千帕输入(应以MPa计)" + at);
        }
        if (mt.e < kSoftestConcreteModulus && (mt.ra1 != 0.0f || mt.rl1 != 0.0f)) {
            report_warning(run, material_label(i) + "的弹性模量E(I)=" + short_real(mt.e) + "(MPa)小于" +
                                    short_real(kSoftestConcreteModulus) +
                                    "MPa, 而该材料给出了混凝土强度Ra1, Rl1: 弹性模量应以MPa计; "
                                    "请检查E与γ是否填反" + at);
        }
        // A concrete's grade gives the creep rules its mean strength: it must be given, above 0.
        if (mt.e < kLowestSteelModulus && mt.grade <= 0) {
            fail_data_error(run,
                            {gbk("  错误！新版本软件要求必须填写混凝土材料标号" + at + ","),
                             gbk("        请阅读数据文件说明 docs/data-file.md 的第二章")},
                            ErrorScreen::MarkError);
        }
        if (mt.e > kLowestSteelModulus && (mt.ra1 != 0.0f || mt.rl1 != 0.0f)) {
            report_text(run, "  警告！非混凝土材料Ra1和Rl1必须填为0" + at);
            run.warning_flag = 1;
        }
    }

    // The unit weight (refused beyond what the static analysis's report shows) and the strengths
    // against their ranges, with the neighbour whose exchange is the likely slip.
    for (int i = 1; i <= nmate; ++i) {
        const Material& mt = m.materials[static_cast<std::size_t>(i - 1)];
        const long line = lines[static_cast<std::size_t>(i - 1)];
        const std::string what = material_label(i).substr(1) + "的";
        // A modulus told above as one in kPa or in GPa is not told again by its range.
        const bool concrete = mt.ra1 != 0.0f || mt.rl1 != 0.0f;
        // ... but refused where the chain cannot compute with it (a modulus in Pa).
        if (!(concrete && (mt.e > kConcreteModulusInKpa || mt.e < kSoftestConcreteModulus)))
            check_typed(run, Typed::Modulus, mt.e, line, what);
        else
            refuse_uncomputable(run, Typed::Modulus, mt.e, line, what);
        check_typed(run, Typed::Poisson, mt.nu, line, what);
        check_typed(run, Typed::ThermalExpansion, mt.alpha, line, what);
        check_typed(run, Typed::UnitWeight, mt.gamma, line, what, TypedNeighbour{Typed::Modulus, mt.e});
        check_concrete_values(run, mt, i, line);
        if (mt.e >= kLowestSteelModulus) {  // a steel's strengths are told above; its grade only beyond what the chain shows
            refuse_uncomputable(run, Typed::ConcreteGrade, mt.grade, line, what);
            continue;
        }
        check_typed(run, Typed::ConcreteCompression, mt.ra1, line, what, TypedNeighbour{Typed::ConcreteTension, mt.rl1});
        check_typed(run, Typed::ConcreteTension, mt.rl1, line, what, TypedNeighbour{Typed::ConcreteCompression, mt.ra1});
        check_typed(run, Typed::ConcreteGrade, mt.grade, line, what);
        check_typed_order(run, Typed::ConcreteTension, mt.rl1, Typed::ConcreteCompression, mt.ra1, line, what);
    }

    // MPa to kPa.
    for (Material& mt : m.materials) {
        mt.e *= 1000.0f;
        mt.ra1 *= 1000.0f;
        mt.rl1 *= 1000.0f;
    }

    // ModelFile: E (kPa), υ, α, γ and the grade as a real, per material.
    std::vector<files::ModelMaterial> segment;
    segment.reserve(m.materials.size());
    for (const Material& mt : m.materials) {
        segment.push_back({mt.e, mt.nu, mt.alpha, mt.gamma, static_cast<float>(mt.grade)});
    }
    files::write_model_materials(run.model_file, segment);
}

void read_chapter2(RunState& run, ChapterHandoff&) {
    read_chapter2_materials(run);
}

}  // namespace varl::input
