#include "analysis/input/data_lines_index.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/input/run_state.h"
#include "analysis/input/table_reader.h"

namespace varl::input {
namespace {

using files::DataItem;
using files::DataLines;
using files::DataLinesWriter;

template <typename Index>
void add_note_lines(Index& d, const LayoutNote& note) {
    const long first = note.first_line > 0 ? note.first_line : note.last_line;
    const std::vector<long> lines = files::line_run(first, std::max(note.first_line, note.last_line));
    if (lines.empty()) return;
    for (const NamedValue& v : note.values)
        if (!v.name.empty()) d.add_value(v.name, lines);
    if (note.live_load > 0) d.add(DataItem::live_load, note.live_load, lines);
}

// The index of the run, into a DataLines or a DataLinesWriter (which take items alike).
template <typename Index>
void add_model_lines(Index& d, const RunState& run) {
    const ModelTables& m = run.model;

    // Nodes: Z and Y, the rows or generation runs that gave them.
    const int npoin = static_cast<int>(m.z.size());
    for (int n = 1; n <= npoin; ++n) d.add(DataItem::node, n, node_coordinate_lines(m, n));

    // Elements. The readers of 3.1 and 3.2 keep the line of each row; a generated row is named by
    // its run's first and last lines.
    const int nelem = m.nelem();
    const std::vector<long> node_run = integer_run_first_lines(m.end_node_lines);
    const std::vector<long> section_run = integer_run_first_lines(m.end_section_lines);
    for (int e = 1; e <= nelem; ++e) {
        d.add(DataItem::element_nodes, e, {row_line(node_run, e), row_line(m.end_node_lines, e)});
        d.add(DataItem::element_sections, e, {row_line(section_run, e), row_line(m.end_section_lines, e)});
        d.add(DataItem::element_radius, e, row_origin_lines(m.radius_lines, m.radius_run_lines, e));
        d.add(DataItem::element_install, e, row_origin_lines(m.install_lines, m.install_run_lines, e));
    }
    for (std::size_t k = 0; k < m.joints.size(); ++k)
        d.add(DataItem::joint, static_cast<long>(k + 1), {m.joints[k].line});
    for (std::size_t k = 0; k < m.pairs.size(); ++k)
        d.add(DataItem::pair, static_cast<long>(k + 1), {m.pairs[k].line});

    // Section types by their numbers after renumbering: the lines of their outlines.
    const SectionTables& s = run.sections;
    const int ntypes = std::max<int>(run.control.nsect, s.box_last);
    for (int t = 1; t <= ntypes; ++t) {
        const auto [first, last] = s.outline_data_lines(t);
        d.add(DataItem::section_type, t, files::line_run(first, last));
    }

    // Supports and their stiffness types.
    const SupportTables& sp = run.supports;
    for (std::size_t k = 0; k < sp.type_lines.size(); ++k)
        d.add(DataItem::support_type, static_cast<long>(k + 1), {sp.type_lines[k]});
    for (std::size_t k = 0; k < sp.lines.size(); ++k)
        d.add(DataItem::support, static_cast<long>(k + 1), {sp.lines[k]});

    // Tendon groups: their rows of 8.5 and 8.6 and the lines of their geometry type (8.2, 8.3).
    const TendonTables& t = run.tendons;
    const TendonLines& tl = t.lines;
    for (std::size_t k = 0; k < t.groups.size(); ++k) {
        std::vector<long> lines = {k < tl.groups.size() ? tl.groups[k] : 0L,
                                   k < tl.placements.size() ? tl.placements[k] : 0L};
        const std::size_t g = static_cast<std::size_t>(std::max(t.groups[k].istlg, 0));
        if (g >= 1 && g <= tl.codes.size()) lines.push_back(tl.codes[g - 1]);
        if (g >= 1 && g <= tl.points.size()) lines.insert(lines.end(), tl.points[g - 1].begin(), tl.points[g - 1].end());
        d.add(DataItem::tendon, static_cast<long>(k + 1), lines);
    }

    // Stages: the row that gave their times.
    const std::vector<long>& stage_lines = run.stages.stage_lines;
    for (std::size_t k = 0; k < stage_lines.size(); ++k)
        d.add(DataItem::stage, static_cast<long>(k + 1), {stage_lines[k]});

    // Control values: the counts of chapter 1 and the flags and counts the chapters noted.
    const ControlData& c = run.control;
    namespace v = files::value_name;
    const std::pair<std::string_view, std::int32_t ControlData::*> counts[] = {
        {v::kNelem, &ControlData::nelem},   {v::kNpoin, &ControlData::npoin},   {v::kNsupp, &ControlData::nsupp},
        {v::kNsupt, &ControlData::nsupt},   {v::kNsect, &ControlData::nsect},   {v::kNmate, &ControlData::nmate},
        {v::kNpdek, &ControlData::npdek},   {v::kNpchk, &ControlData::npchk},   {v::kNgroup, &ControlData::ngroup},
        {v::kNpmsu, &ControlData::npmsu},   {v::kNstage, &ControlData::nstage}, {v::kNpdis, &ControlData::npdis},
        {v::kNdiatp, &ControlData::ndiatp}, {v::kNdiaph, &ControlData::ndiaph},
    };
    for (const auto& [name, member] : counts) d.add_value(name, {count_line(c, member)});
    d.add_value(v::kSafetyGrade, {c.safety_grade_line});
    for (const LayoutNote& note : run.layout_notes) add_note_lines(d, note);
    d.set_data_file(run.data_file_stamp);
}

}  // namespace

void add_layout_note_lines(DataLines& d, const LayoutNote& note) {
    add_note_lines(d, note);
}

DataLines model_data_lines(const RunState& run) {
    DataLines d;
    add_model_lines(d, run);
    return d;
}

DataLinesWriter model_data_lines_to_write(const RunState& run) {
    DataLinesWriter d;
    add_model_lines(d, run);
    return d;
}

}  // namespace varl::input
