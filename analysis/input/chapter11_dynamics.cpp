// Chapter 11 of the data file: the dynamic-analysis data and DynamicsInputFile ("\temp\1-3.006"),
// which carries them together with a copy of the model that the dynamic programs need.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/input/run_state.h"
#include "analysis/input/ch1012_report.h"
#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_10_12.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/control.h"
#include "analysis/input/model.h"
#include "analysis/shell/shell.h"

namespace varl::input {

using namespace ch1012;

void read_chapter11_dynamics(RunState& run, float q2) {
    const ControlData& c = run.control;
    const ModelTables& m = run.model;
    const ServiceLoadTables& loads = run.service;

    RecordFile file(run_context().file("\\temp\\1-3.006"), OpenMode::CreateNew);
    if (loads.iearth == 0) {
        file.write(RecordBuilder().i32(0));
        file.close();
        return;
    }

    text(run, " 11.1 需计算的振型数");
    check_table_end(run);
    std::int32_t nfreq = 0;
    read_list(run, {&nfreq});
    report_line(run, " \tNFREQ=" + fformat("(I4)", {nfreq}));
    text(run, " 11.2 计算参数");
    std::int32_t nsoil = 0, ld = 0;
    float c1 = 0, c2 = 0;
    read_list(run, {&nsoil, &c1, &c2, &ld});
    check_table_end(run);
    out(run, "(A,I1,A,F5.2,A,F5.2,A,I2)",
        {std::string(" NSOIL="), nsoil, std::string("  C1="), c1, std::string("  C2="), c2,
         std::string("  LD="), ld});

    // 1-3: the chapter's values and the counts.
    file.write(RecordBuilder().i32(nfreq));
    file.write(RecordBuilder().i32(nsoil).f32(c1).f32(c2).i32(ld).f32(q2));
    file.write(
        RecordBuilder().i32(c.nelem).i32(c.npoin).i32(c.nsect).i32(c.nmate).i32(c.nsupp).i32(c.nsupt).i32(
            c.npdek));
    // 4-7: elements and materials.
    file.write(RecordBuilder().i32s(m.end_nodes));
    file.write(RecordBuilder().i32s(m.end_sections));
    file.write(RecordBuilder().i32s(m.element_material));
    {
        RecordBuilder r;
        for (const Material& mat : m.materials) r.f32(mat.gamma);
        file.write(r);
    }
    // 8: per node Z and the level YR of the drawing ordinates.
    {
        const std::vector<float>& yr = run.sections.yr;
        RecordBuilder r;
        for (std::size_t n = 0; n < m.z.size(); ++n) r.f32(m.z[n]).f32(n < yr.size() ? yr[n] : m.y[n]);
        file.write(r);
    }
    // 9-11: supports and deck nodes.
    const SupportTables& s = run.supports;
    {
        RecordBuilder r;
        for (const SupportType& type : s.types) r.f32s(type.k);
        file.write(r);
    }
    file.write(RecordBuilder().i32s(s.table));
    file.write(RecordBuilder().i32s(m.deck_nodes));
    // 12-13: the elements active in the last stage.
    const std::vector<std::int32_t>& active = run.stages.last.active_elements;
    file.write(RecordBuilder().i32(static_cast<std::int32_t>(active.size())).i32(c.nstage));
    file.write(RecordBuilder().i32s(active));
    file.close();
}

void read_chapter11(RunState& run, ChapterHandoff& handoff) {
    read_chapter11_dynamics(run, handoff.q2);
}

}  // namespace varl::input
