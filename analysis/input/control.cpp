#include "analysis/input/run_state.h"
#include "analysis/input/control.h"

#include <string>
#include <string_view>
#include <vector>

#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/input/input_run.h"
#include "analysis/input/model_file.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {


namespace {

// A label right-justified in 8 columns followed by the value in 4 columns.
std::string count_line(std::string_view label, std::int32_t value) {
    return fformat("(A8,I4)", {std::string(label), value});
}

struct CountRef {
    const char* label;  // as echoed
    const char* name;
    std::int32_t ControlData::*member;
    int capacity;
};

// The echoed counts, in echo order (NGROUP is not echoed).
constexpr CountRef kEchoOrder[] = {
    {" NELEM=", "NELEM", &ControlData::nelem, kMaxElements},
    {" NPOIN=", "NPOIN", &ControlData::npoin, kMaxNodes},
    {" NSUPP=", "NSUPP", &ControlData::nsupp, kMaxSupports},
    {" NSECT=", "NSECT", &ControlData::nsect, kMaxSectionTypes},
    {" NMATE=", "NMATE", &ControlData::nmate, kMaxMaterials},
    {" NSUPT=", "NSUPT", &ControlData::nsupt, kMaxSupportTypes},
    {" NPDEK=", "NPDEK", &ControlData::npdek, kMaxDeckNodes},
    {" NPMSU=", "NPMSU", &ControlData::npmsu, kMaxMasterSlavePairs},
    {" NSTAGE=", "NSTAGE", &ControlData::nstage, kMaxStages},
    {" NPDIS=", "NPDIS", &ControlData::npdis, kMaxDisplacementNodes},
    {" NPCHK=", "NPCHK", &ControlData::npchk, kMaxCheckSections},
    {" NDIATP=", "NDIATP", &ControlData::ndiatp, kMaxDiaphragmTypes},
    {" NDIAPH=", "NDIAPH", &ControlData::ndiaph, kMaxDiaphragms},
};

// All 14 counts in the order of the capacity check.
constexpr CountRef kCheckOrder[] = {
    {" NELEM=", "NELEM", &ControlData::nelem, kMaxElements},
    {" NPOIN=", "NPOIN", &ControlData::npoin, kMaxNodes},
    {" NMATE=", "NMATE", &ControlData::nmate, kMaxMaterials},
    {" NSUPP=", "NSUPP", &ControlData::nsupp, kMaxSupports},
    {" NSECT=", "NSECT", &ControlData::nsect, kMaxSectionTypes},
    {" NSUPT=", "NSUPT", &ControlData::nsupt, kMaxSupportTypes},
    {" NDIATP=", "NDIATP", &ControlData::ndiatp, kMaxDiaphragmTypes},
    {" NDIAPH=", "NDIAPH", &ControlData::ndiaph, kMaxDiaphragms},
    {" NSTAGE=", "NSTAGE", &ControlData::nstage, kMaxStages},
    {" NPDIS=", "NPDIS", &ControlData::npdis, kMaxDisplacementNodes},
    {" NPCHK=", "NPCHK", &ControlData::npchk, kMaxCheckSections},
    {" NGROUP=", "NGROUP", &ControlData::ngroup, kMaxCheckGroups},
    {" NPDEK=", "NPDEK", &ControlData::npdek, kMaxDeckNodes},
    {" NPMSU=", "NPMSU", &ControlData::npmsu, kMaxMasterSlavePairs},
};

}  // namespace

int read_chapter1_control(RunState& run) {
    ControlData& c = run.control;
    TextFile& report = run.report;
    const int flag = c.version_flag;
    c.extras.fill(0);
    c.n_values = 0;

    bool must_end = false;
    int extra_count = 0;
    if (flag == 0) {
        read_list(run, {&c.nelem, &c.npoin, &c.nsupp, &c.nsupt, &c.nsect, &c.nmate, &c.npdek, &c.npchk,
                        &c.ngroup, &c.npmsu, &c.nstage, &c.npdis, &c.ndiatp, &c.ndiaph});
    } else {
        read_list(run, {&c.n_values});
        report.write_line(fformat("(A,I4)", {std::string("  NVERB ="), c.n_values}));
        report.write_line("");
        // N decides how many values follow; one the extras table cannot hold leaves nothing
        // sensible to read, so the run ends here.
        if (c.n_values < 0 || c.n_values > kMaxChapter1Values) {
            fail_data_error(
                run, {error_line(" NVERB应在0至" + std::to_string(kMaxChapter1Values) +
                                 "之间(控制变量14个, 附加变量最多" + std::to_string(kMaxExtras) + "个)")});
        }
        extra_count = c.n_values > kControlCountNumber ? c.n_values - kControlCountNumber : 0;
        std::vector<ListTarget> targets = {&c.nelem,  &c.npoin, &c.nsupp,  &c.nsupt,  &c.nsect,
                                           &c.nmate,  &c.npdek, &c.npchk,  &c.ngroup, &c.npmsu,
                                           &c.nstage, &c.npdis, &c.ndiatp, &c.ndiaph};
        for (int i = 0; i < extra_count; ++i) targets.push_back(&c.extras[i]);
        read_list(run, targets);
    }

    files::write_model_counts(run.model_file, model_header_of(c));

    report.write_line(gbk(" 控制变量:"));
    for (const CountRef& r : kEchoOrder) report.write_line(count_line(r.label, c.*r.member));

    // Capacities; a negative count is as wrong as one above its capacity, since every later
    // chapter sizes its tables by it.
    for (const CountRef& r : kCheckOrder) {
        const std::int32_t v = c.*r.member;
        if (v < 0) {
            report.write_line(
                error_line(std::string(" 控制变量") + r.name + "=" + std::to_string(v) + " 不应为负值"));
            must_end = true;
        } else if (v > r.capacity) {
            report.write_line(gbk(" xxx错误! 上面的某控制变量值超限"));
            must_end = true;
        }
    }

    if (extra_count > 0) {
        for (int i = 0; i < extra_count; ++i) {
            const char* label = i == 0   ? " IFDDEX1             "
                                : i == 1 ? "N_Grade_Struct_Safety"
                                         : "                     ";
            report.write_line(fformat("(A21,'=',I4)", {std::string(label), c.extras[i]}));
        }
    }

    c.code_year = c.safety_grade() > 0 ? 2004 : 85;

    report.write_line(gbk(" ---控制变量允许最大值:"));
    for (const CountRef& r : kEchoOrder) report.write_line(count_line(r.label, r.capacity));
    report.write_line("");
    report.write_line("");
    report.write_line(count_line(" NLINE", kMaxLines));
    report.write_line(count_line(" NGROUP", kMaxCheckGroups));
    report.write_line(count_line(" NSTLG", kMaxTendonGroups));
    report.write_line(count_line(" NSTLM", kMaxTendonMaterials));
    report.write_line(count_line(" NSTEL", kMaxTendonElements));
    report.write_line(fformat("(A,I4)", {gbk(" NTURN:(转折点数目限制)"), kMaxTurningPoints}));
    report.write_line(fformat("(A,I4)", {gbk(" NTURN:(导线点数目限制)"), kMaxGuidePoints}));

    auto warn = [&](bool condition, const char* text) {
        if (!condition) return;
        report.write_line(gbk(text));
        run.warning_flag = 1;
    };
    warn(c.nsupp > c.npoin, " ???警告: NSUPP > NPOIN");
    warn(c.nsupt > c.nsupp, " ???警告: NSUPT > NSUPP");
    warn(c.nsect > c.npoin, " ???警告: NSECT > NPOIN");
    warn(c.nmate > c.nelem, " ???警告: NMATE > NELEM");
    if (c.npdek > c.npoin) {
        report.write_line(gbk(" xxx错误! NPDEK > NPOIN"));
        must_end = true;
    }
    warn(c.npmsu > c.npoin / 2, " ???警告: NPMSU > NPOIN/2");
    warn(c.ndiatp > c.npoin, " ???警告: NDIATP > NPOIN");
    warn(c.ndiaph > c.npoin, " ???警告: NDIAPH > NPOIN");

    const std::int32_t grade = c.safety_grade();
    if (grade != 0 && (grade < 1 || grade > 3)) {
        report.write_line(gbk(" 错误! N_grade_struct_safety < 1 或 > 3"));
    }

    // The message lines are in the report already.
    if (must_end) fail_data_error(run, std::span<const std::string>());
    return c.code_year;
}

}  // namespace varl::input
