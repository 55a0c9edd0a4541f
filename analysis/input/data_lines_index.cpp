#include "analysis/input/data_lines_index.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "analysis/input/run_state.h"
#include "analysis/input/table_reader.h"

namespace varl::input {
namespace {

using files::DataItem;
using files::DataLines;

constexpr std::string_view kLinesOpen = "(数据文件";
constexpr std::string_view kRangeWord = "至";
constexpr std::string_view kListJoint = "、";
// The head of a live load's note: "第i个活载的..."; its number is read up to this value.
constexpr std::string_view kLiveLoadOpen = "第", kLiveLoadWord = "个活载的";
constexpr long kMostLiveLoadNumber = 100'000;
// A range of lines a note gives is expanded only up to this many lines.
constexpr long kMostRangeLines = 1000;


// The lines of the first "(数据文件第...行...)" of a note: single lines, "第a至b行" ranges, "和" and
// "、" lists.
std::vector<long> note_lines(std::string_view note) {
    std::vector<long> lines;
    const std::size_t open = note.find(kLinesOpen);
    if (open == std::string_view::npos) return lines;
    const std::size_t close = note.find(')', open);
    const std::string_view text = note.substr(open, close == std::string_view::npos ? note.npos : close - open);
    bool range = false;
    for (std::size_t k = 0; k < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[k]))) {
            long v = 0;
            while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])) && v < 100'000'000L)
                v = 10 * v + (text[k++] - '0');
            if (range && !lines.empty() && v > lines.back() && v - lines.back() <= kMostRangeLines) {
                for (long l = lines.back() + 1; l <= v; ++l) lines.push_back(l);
            } else {
                lines.push_back(v);
            }
            range = false;
        } else if (text.substr(k, kRangeWord.size()) == kRangeWord) {
            range = true;
            k += kRangeWord.size();
        } else {
            ++k;
        }
    }
    return lines;
}

bool name_char(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

}  // namespace

void add_layout_note_lines(DataLines& d, std::string_view note) {
    const std::vector<long> lines = note_lines(note);
    if (lines.empty()) return;
    // A live load's note, "第i个活载的LVLDTP=...", gives live load i its line.
    if (note.starts_with(kLiveLoadOpen)) {
        std::size_t k = kLiveLoadOpen.size();
        long number = 0;
        while (k < note.size() && std::isdigit(static_cast<unsigned char>(note[k])) && number < kMostLiveLoadNumber)
            number = 10 * number + (note[k++] - '0');
        if (number > 0 && note.substr(k).starts_with(kLiveLoadWord)) d.add(DataItem::live_load, number, lines);
    }
    const std::size_t open = note.find(kLinesOpen);
    const std::string_view values = note.substr(0, open);
    std::size_t start = 0;
    while (start <= values.size()) {
        std::size_t end = values.find(kListJoint, start);
        if (end == std::string_view::npos) end = values.size();
        const std::string_view part = values.substr(start, end - start);
        const std::size_t eq = part.find('=');
        if (eq != std::string_view::npos) {
            std::size_t b = eq;
            while (b > 0 && name_char(part[b - 1])) --b;
            // A name begins with a letter.
            if (b < eq && std::isalpha(static_cast<unsigned char>(part[b]))) d.add_value(part.substr(b, eq - b), lines);
        }
        start = end + kListJoint.size();
    }
}

DataLines model_data_lines(const RunState& run) {
    DataLines d;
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
    const std::pair<std::string_view, std::int32_t ControlData::*> counts[] = {
        {"NELEM", &ControlData::nelem},   {"NPOIN", &ControlData::npoin},   {"NSUPP", &ControlData::nsupp},
        {"NSUPT", &ControlData::nsupt},   {"NSECT", &ControlData::nsect},   {"NMATE", &ControlData::nmate},
        {"NPDEK", &ControlData::npdek},   {"NPCHK", &ControlData::npchk},   {"NGROUP", &ControlData::ngroup},
        {"NPMSU", &ControlData::npmsu},   {"NSTAGE", &ControlData::nstage}, {"NPDIS", &ControlData::npdis},
        {"NDIATP", &ControlData::ndiatp}, {"NDIAPH", &ControlData::ndiaph},
    };
    for (const auto& [name, member] : counts) d.add_value(name, {count_line(c, member)});
    d.add_value("N_Grade_Struct_Safety", {c.safety_grade_line});
    for (const std::string& note : run.layout_notes) add_layout_note_lines(d, note);
    return d;
}

}  // namespace varl::input
