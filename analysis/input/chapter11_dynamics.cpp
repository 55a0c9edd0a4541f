// Chapter 11 of the data file: the dynamic-analysis data and DynamicsInputFile ("\temp\1-3.006"),
// which carries them together with a copy of the model that the dynamic programs need.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/files/load_files.h"
#include "analysis/input/run_state.h"
#include "analysis/input/ch1012_report.h"
#include "analysis/input/checks.h"
#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_10_12.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/control.h"
#include "analysis/input/model.h"
#include "analysis/input/model_file.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/mechanics/seismic_limits.h"
#include "analysis/shell/shell.h"

namespace varl::input {

using namespace ch1012;

namespace {

// The importance coefficient C1 of the seismic code lies between 0.6 and 1.7 and the composite
// coefficient C2 between 0.2 and 0.35; a value beyond twice the code's largest is most likely a
// lost decimal point (13 for 1.3), which would multiply every seismic result, and one below half
// its least (0 among them) drops the seismic force: a warning, as a scaled coefficient may be
// meant (a hand check). The bounds are the range table's rows.

// Refuses the chapter's values that the modal analysis and the spectrum cannot take, and warns
// about coefficients beyond the code's.
// `lines`: the data lines of NSOIL, C1, C2 and LD.
void check_dynamics(InputRun& run, const files::DynamicsInputFile& d, long nfreq_line, std::array<long, 4> lines) {
    if (d.nfreq < 1 || d.nfreq > kMaxModes) {
        fatal(run, " 11.1 振型数 NFREQ=" + num(d.nfreq) + " 不在1至" + num(kMaxModes) + "之间(地震力计算需要振型, 动力分析程序最多计算" +
                       num(kMaxModes) + "个; 10.1 IEARTH不为0时须输入第十一章)" + at_data_line(nfreq_line));
    }
    if (d.nsoil < kFirstSoilClass || d.nsoil > kLastSoilClass) {
        fatal(run, " 11.2 场地土类别 NSOIL=" + num(d.nsoil) + " 不在" + num(kFirstSoilClass) + "至" + num(kLastSoilClass) +
                       "之间(10.1 IEARTH不为0时须输入第十一章)" + at_data_line(lines[0]));
    }
    // Against the rows of the range table: half the code's least value to twice its largest.
    const TypedRange& r1 = typed_range(Typed::SeismicImportance);
    const TypedRange& r2 = typed_range(Typed::SeismicComposite);
    if (!typed_in_range(r1, d.c1)) {
        report_warning(run, " 11.2 重要性系数 C1=" + short_real(d.c1) + ", 一般应在" + short_real(static_cast<float>(r1.lo)) +
                       "至" + short_real(static_cast<float>(r1.hi)) + "之间(规范值为0.6至1.7; 是否漏了小数点?)" +
                       at_data_line(lines[1]));
    }
    if (!typed_in_range(r2, d.c2)) {
        report_warning(run, " 11.2 综合影响系数 C2=" + short_real(d.c2) + ", 一般应在" + short_real(static_cast<float>(r2.lo)) +
                       "至" + short_real(static_cast<float>(r2.hi)) + "之间(规范值为0.20至0.35; 是否漏了小数点?)" +
                       at_data_line(lines[2]));
    }
    if (d.ld < kLowestIntensity || d.ld > kHighestIntensity) {
        fatal(run, " 11.2 设防烈度 LD=" + num(d.ld) + " 应为" + num(kLowestIntensity) + "至" + num(kHighestIntensity) +
                       "(反应谱只有7、8、9度的地震系数)" + at_data_line(lines[3]));
    }
}

}  // namespace

void read_chapter11_dynamics(RunState& run, float q2) {
    const ControlData& c = run.control;
    const ModelTables& m = run.model;
    const ServiceLoadTables& loads = run.service;

    RecordFile file(run_context().file(files::kDynamicsInputFileName), OpenMode::CreateNew);
    files::DynamicsInputFile d;
    d.earthquake = loads.iearth != 0;
    if (!d.earthquake) {
        files::write_dynamics(file, d);
        file.close();
        return;
    }

    writer(run).text(" 11.1 需计算的振型数");
    check_table_end(run);
    std::vector<ValueOrigin> nfreq_origin, spectrum_origin;
    const ListTarget nfreq_target[] = {&d.nfreq};
    read_list(run, nfreq_target, &nfreq_origin);
    report_line(run, " \tNFREQ=" + fformat("(I4)", {d.nfreq}));
    writer(run).text(" 11.2 计算参数");
    const ListTarget spectrum_targets[] = {&d.nsoil, &d.c1, &d.c2, &d.ld};
    read_list(run, spectrum_targets, &spectrum_origin);
    check_table_end(run);
    writer(run).line("(A,I1,A,F5.2,A,F5.2,A,I2)",
        {std::string(" NSOIL="), d.nsoil, std::string("  C1="), d.c1, std::string("  C2="), d.c2,
         std::string("  LD="), d.ld});
    const auto line_of = [&](const std::vector<ValueOrigin>& o, std::size_t k) {
        return o.size() > k ? data_line_of(run, o[k].line) : 0L;
    };
    check_typed(run, Typed::SeismicImportance, d.c1, line_of(spectrum_origin, 1), " 11.2 ");
    check_typed(run, Typed::SeismicComposite, d.c2, line_of(spectrum_origin, 2), " 11.2 ");
    check_dynamics(run, d, line_of(nfreq_origin, 0),
                   {line_of(spectrum_origin, 0), line_of(spectrum_origin, 1), line_of(spectrum_origin, 2),
                    line_of(spectrum_origin, 3)});

    // The chapter's values, the counts, elements and materials.
    d.q2 = q2;
    d.nelem = c.nelem;
    d.npoin = c.npoin;
    d.nsect = c.nsect;
    d.nmate = c.nmate;
    d.nsupp = c.nsupp;
    d.nsupt = c.nsupt;
    d.npdek = c.npdek;
    d.end_nodes = int_pairs(m.end_nodes);
    d.end_sections = int_pairs(m.end_sections);
    d.materials = m.element_material;
    for (const Material& mat : m.materials) d.unit_weights.push_back(mat.gamma);
    // Per node Z and the level YR of the drawing ordinates.
    const std::vector<float>& yr = run.sections.yr;
    for (std::size_t n = 0; n < m.z.size(); ++n) d.node_z_yr.push_back({m.z[n], n < yr.size() ? yr[n] : m.y[n]});
    // Supports and deck nodes.
    const SupportTables& s = run.supports;
    for (const SupportType& type : s.types) d.support_stiffness.push_back(type.k);
    for (int k = 1; k <= s.support_count(); ++k) {
        const Support sp = s.support(k);
        d.supports.push_back({sp.ipoin, sp.iasm, sp.irmv, sp.isupt});
    }
    d.deck_nodes = m.deck_nodes;
    // The elements active in the last stage.
    d.nstage = c.nstage;
    d.active_elements = run.stages.last.active_elements;
    files::write_dynamics(file, d);
    file.close();
}

void read_chapter11(RunState& run, ChapterHandoff& handoff) {
    read_chapter11_dynamics(run, handoff.q2);
}

}  // namespace varl::input
