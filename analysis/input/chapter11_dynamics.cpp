// Chapter 11 of the data file: the dynamic-analysis data and DynamicsInputFile ("\temp\1-3.006"),
// which carries them together with a copy of the model that the dynamic programs need.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/files/load_files.h"
#include "analysis/input/run_state.h"
#include "analysis/input/ch1012_report.h"
#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_10_12.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/control.h"
#include "analysis/input/model.h"
#include "analysis/input/model_file.h"
#include "analysis/shell/shell.h"

namespace varl::input {

using namespace ch1012;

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
    read_list(run, {&d.nfreq});
    report_line(run, " \tNFREQ=" + fformat("(I4)", {d.nfreq}));
    writer(run).text(" 11.2 计算参数");
    read_list(run, {&d.nsoil, &d.c1, &d.c2, &d.ld});
    check_table_end(run);
    writer(run).line("(A,I1,A,F5.2,A,F5.2,A,I2)",
        {std::string(" NSOIL="), d.nsoil, std::string("  C1="), d.c1, std::string("  C2="), d.c2,
         std::string("  LD="), d.ld});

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
