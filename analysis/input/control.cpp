#include "analysis/input/run_state.h"
#include "analysis/input/control.h"

#include <string>
#include <string_view>
#include <iterator>
#include <vector>

#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/input/input_run.h"
#include "analysis/input/model_file.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {


namespace {

// A label right-justified in 8 columns followed by the value in 4 columns.
std::string echo_line(std::string_view label, std::int32_t value) {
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

// The 14 counts in the order the data give them.
constexpr std::int32_t ControlData::*kReadOrder[] = {
    &ControlData::nelem,  &ControlData::npoin,  &ControlData::nsupp, &ControlData::nsupt,  &ControlData::nsect,
    &ControlData::nmate,  &ControlData::npdek,  &ControlData::npchk, &ControlData::ngroup, &ControlData::npmsu,
    &ControlData::nstage, &ControlData::npdis,  &ControlData::ndiatp, &ControlData::ndiaph,
};

// "(数据文件第<n>行)": the data file's line of the k-th value of the counts' read (the counts in
// read order, then the extras).
std::string data_line_note(const InputRun& run, const std::vector<ValueOrigin>& origins, std::size_t k) {
    if (k >= origins.size()) return "";
    return at_data_line(data_line_of(run, origins[k].line));
}

std::size_t read_index(std::int32_t ControlData::*member) {
    std::size_t k = 0;
    while (k < std::size(kReadOrder) && kReadOrder[k] != member) ++k;
    return k;
}

}  // namespace

long count_line(const ControlData& c, std::int32_t ControlData::*count) {
    const std::size_t k = read_index(count);
    return k < c.count_lines.size() ? c.count_lines[k] : 0;
}

std::string count_with_line(const ControlData& c, std::int32_t ControlData::*count) {
    for (const CountRef& r : kCheckOrder) {
        if (r.member == count) return std::string(r.name) + "=" + std::to_string(c.*count) + at_data_line(count_line(c, count));
    }
    return {};
}

std::string count_with_line(const ControlData& c, std::initializer_list<std::int32_t ControlData::*> counts) {
    std::string text;
    for (auto count : counts) text += (text.empty() ? "" : "、") + count_with_line(c, count);
    return text;
}

int read_chapter1_control(RunState& run) {
    ControlData& c = run.control;
    TextFile& report = run.report;
    const int flag = c.version_flag;
    c.extras.fill(0);
    c.n_values = 0;

    // The first fatal message (GBK), for standard error; every one goes into the report where the
    // check finds it.
    std::string first_error;
    auto error = [&](const std::string& gbk_line) {
        report.write_line(gbk_line);
        if (first_error.empty()) first_error = gbk_line;
    };
    int extra_count = 0;
    std::vector<ValueOrigin> origins;  // of the counts and the extras
    if (flag == 0) {
        const ListTarget targets[] = {&c.nelem, &c.npoin, &c.nsupp,  &c.nsupt, &c.nsect,  &c.nmate,  &c.npdek,
                                      &c.npchk, &c.ngroup, &c.npmsu, &c.nstage, &c.npdis, &c.ndiatp, &c.ndiaph};
        read_list(run, targets, &origins);
    } else {
        read_list(run, {&c.n_values});
        const long nverb_line = data_line_of(run, run.clean.line_number());
        // N decides how many values chapter 1 gives.
        note_layout_value(run, {{files::value_name::kNverb, c.n_values}}, nverb_line);
        report.write_line(fformat("(A,I4)", {std::string("  NVERB ="), c.n_values}));
        report.write_line("");
        // N decides how many values follow; one the extras table cannot hold leaves nothing
        // sensible to read, so the run ends here.
        if (c.n_values < 0 || c.n_values > kMaxChapter1Values) {
            fail_data_error(
                run, {error_line(" NVERB应在0至" + std::to_string(kMaxChapter1Values) +
                                 "之间(控制变量14个, 附加变量最多" + std::to_string(kMaxExtras) + "个)" +
                                 at_data_line(nverb_line))});
        }
        extra_count = c.n_values > kControlCountNumber ? c.n_values - kControlCountNumber : 0;
        std::vector<ListTarget> targets = {&c.nelem,  &c.npoin, &c.nsupp,  &c.nsupt,  &c.nsect,
                                           &c.nmate,  &c.npdek, &c.npchk,  &c.ngroup, &c.npmsu,
                                           &c.nstage, &c.npdis, &c.ndiatp, &c.ndiaph};
        for (int i = 0; i < extra_count; ++i) targets.push_back(&c.extras[i]);
        read_list(run, targets, &origins);
    }

    files::write_model_counts(run.model_file, model_header_of(c));

    report.write_line(gbk(" 控制变量:"));
    for (const CountRef& r : kEchoOrder) report.write_line(echo_line(r.label, c.*r.member));

    // Capacities; a negative count is as wrong as one above its capacity, since every later
    // chapter sizes its tables by it.
    for (const CountRef& r : kCheckOrder) {
        const std::int32_t v = c.*r.member;
        const std::string where = data_line_note(run, origins, read_index(r.member));
        if (v < 0) {
            error(error_line(std::string(" 控制变量") + r.name + "=" + std::to_string(v) + " 不应为负值" + where));
        } else if (v > r.capacity) {
            error(error_line(std::string(" 上面的某控制变量值超限: ") + r.name + "=" + std::to_string(v) + ", 允许最大值为" +
                             std::to_string(r.capacity) + where));
        }
    }
    // A bridge without members has nothing to analyse: every later program would meet empty
    // tables.
    if (c.nelem == 0) {
        error(error_line(" 控制变量NELEM=0: 桥梁没有单元, 无法计算" +
                         data_line_note(run, origins, read_index(&ControlData::nelem))));
    }

    // The static analysis builds and solves the structure stage by stage, and the later programs
    // read the last stage's results: without a stage there is nothing to compute.
    if (c.nstage == 0) {
        error(error_line(" 控制变量NSTAGE=0: 没有施工阶段, 无法计算(NSTAGE应在1至" + std::to_string(kMaxStages) + "之间)" +
                         data_line_note(run, origins, read_index(&ControlData::nstage))));
    }

    if (extra_count > 0) {
        for (int i = 0; i < extra_count; ++i) {
            const char* label = i == 0   ? " IFDDEX1             "
                                : i == 1 ? "N_Grade_Struct_Safety"
                                         : "                     ";
            report.write_line(fformat("(A21,'=',I4)", {std::string(label), c.extras[i]}));
        }
    }

    c.code_year = c.safety_grade() > 0 ? kCodeYear2004 : kCodeYear1985;

    report.write_line(gbk(" ---控制变量允许最大值:"));
    for (const CountRef& r : kEchoOrder) report.write_line(echo_line(r.label, r.capacity));
    report.write_line("");
    report.write_line("");
    report.write_line(echo_line(" NLINE", kMaxLines));
    report.write_line(echo_line(" NGROUP", kMaxCheckGroups));
    report.write_line(echo_line(" NSTLG", kMaxTendonGroups));
    report.write_line(echo_line(" NSTLM", kMaxTendonMaterials));
    report.write_line(echo_line(" NSTEL", kMaxTendonElements));
    report.write_line(fformat("(A,I4)", {gbk(" NTURN:(转折点数目限制)"), kMaxTurningPoints}));
    report.write_line(fformat("(A,I4)", {gbk(" NTURN:(导线点数目限制)"), kMaxGuidePoints}));

    // Each warning names the lines of the two counts it compares.
    auto warn = [&](bool condition, const char* text, std::int32_t ControlData::*a, std::int32_t ControlData::*b) {
        if (!condition) return;
        const std::size_t ka = read_index(a), kb = read_index(b);
        const long la = ka < origins.size() ? data_line_of(run, origins[ka].line) : 0;
        const long lb = kb < origins.size() ? data_line_of(run, origins[kb].line) : 0;
        report.write_line(gbk(text + at_data_lines(std::min(la, lb), std::max(la, lb))));
        run.warning_flag = 1;
    };
    using C = ControlData;
    warn(c.nsupp > c.npoin, " ???警告: NSUPP > NPOIN", &C::nsupp, &C::npoin);
    warn(c.nsupt > c.nsupp, " ???警告: NSUPT > NSUPP", &C::nsupt, &C::nsupp);
    warn(c.nsect > c.npoin, " ???警告: NSECT > NPOIN", &C::nsect, &C::npoin);
    warn(c.nmate > c.nelem, " ???警告: NMATE > NELEM", &C::nmate, &C::nelem);
    if (c.npdek > c.npoin) {
        error(error_line(" NPDEK > NPOIN (NPDEK=" + std::to_string(c.npdek) + ", NPOIN=" + std::to_string(c.npoin) +
                         ")" + data_line_note(run, origins, read_index(&ControlData::npdek))));
    }
    warn(c.npmsu > c.npoin / 2, " ???警告: NPMSU > NPOIN/2", &C::npmsu, &C::npoin);
    warn(c.ndiatp > c.npoin, " ???警告: NDIATP > NPOIN", &C::ndiatp, &C::npoin);
    warn(c.ndiaph > c.npoin, " ???警告: NDIAPH > NPOIN", &C::ndiaph, &C::npoin);
    for (std::size_t k = 0; k < c.count_lines.size(); ++k) c.count_lines[k] = value_line(run, origins, k);
    c.npchk_line = data_line_of(run, origins.empty() ? 0 : origins[std::min(read_index(&C::npchk), origins.size() - 1)].line);
    c.nstage_line = data_line_of(run, origins.empty() ? 0 : origins[std::min(read_index(&C::nstage), origins.size() - 1)].line);

    // The safety grade chooses the design code (a grade above 0 the 2004 rules) and the importance
    // factor of every section check; no code knows a grade outside 1..3, so such a value ends the
    // run rather than let the chain check sections by a grade that does not exist.
    c.safety_grade_line = extra_count >= 2 ? value_line(run, origins, std::size(kReadOrder) + 1) : 0;
    const std::int32_t grade = c.safety_grade();
    if (grade != 0 && (grade < 1 || grade > 3)) {
        error(error_line(" N_Grade_Struct_Safety=" + std::to_string(grade) + "不在1至3之间(0为未给出)" +
                         data_line_note(run, origins, std::size(kReadOrder) + 1)));
    }

    // The message lines are in the report already.
    if (!first_error.empty()) fail_reported_data_error(run, first_error);
    return c.code_year;
}

}  // namespace varl::input
