// SectionCheckReport ("\result\varl-chk.out"), the report of the section checks, and the records
// of CheckFigureFile that go with its tables. The report quotes the data file, names the code
// edition, prints the ultimate strength of the service check sections (and their torsion spacings
// when the run asks for torsion), then per construction check stage the edge stresses of its check
// sections with their marks and limits, the count of failures and the extremes of each edge, and
// closes with the list of the service check sections that were not checked.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/construction_checks.h"
#include "analysis/checks/strength_loop.h"
#include "analysis/program/report.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/unwritable_values.h"

namespace varl::checks {

// The report's title and its code line (Fortran formats, UTF-8; the code line prints the code's
// name through its A item).
inline constexpr std::string_view kHighwayReportTitle =
    "(/,/,10X,'***************程序VARL:截面验算结果','****************')";
inline constexpr std::string_view kHighwayReportCodeLine = "(/,17X,'--------根据规范: ',A,'---------',/)";

// The texts of a code edition that the report prints (UTF-8).
struct ReportTexts {
    std::string_view code_name;                              // e.g. "JTG D62-2004"
    std::span<const std::string_view> construction_clause;   // the lines under the construction heading
    std::string_view title = kHighwayReportTitle;
    std::string_view code_line = kHighwayReportCodeLine;
    // The construction rows: an edge in tension shows σ / ft times the tension factor in brackets,
    // under a note that says so, or every row has the one plain layout whatever the signs.
    bool construction_ratios = true;
    // The width of the construction tables' extremes (Fw.2).
    int construction_extreme_width = 10;
    // The strength table: the word of its heading and totals ("承载力"), and the warning line
    // before a section whose compression zone exceeds its limit.
    std::string_view strength_word{};
    std::string_view depth_limit_warning{};
};

// The texts of JTG D62-2004 (§7.2.8 under the construction heading) and of JTJ 023-85 (§5.3.4;
// plain construction rows, their extremes in F6.2; "强度" and ξjy in the strength table).
const ReportTexts& highway_2004_report_texts();
const ReportTexts& highway_1985_report_texts();

// The failures and the extremes of one construction stage's table: the maxima start from 0, the
// minima from 10 (as a table with no section checked prints them).
inline constexpr float kConstructionMaxStart = 0.0f, kConstructionMinStart = 10.0f;
struct ConstructionTally {
    int top_failed = 0, bottom_failed = 0;
    float top_max = kConstructionMaxStart, top_min = kConstructionMinStart;
    float bottom_max = kConstructionMaxStart, bottom_min = kConstructionMinStart;
    void add(const ConstructionRecord& r);  // a checked section's record
};

// "i" for the first end of the element (end flag 0), "j" for the second.
std::string node_letter(const files::CheckPair& p);

// Where a line of the tables stands: the stage, and the check section when the line is one
// section's (none: a table's closing lines).
struct TablePlace {
    int stage = 0;
    const files::CheckPair* pair = nullptr;
};

// "第s阶段" (UTF-8), with "单元e的i端截面" when the place names a section.
std::string section_place(const TablePlace& place);

// The stop of a line whose value is too wide for its field (a stress or a ratio far beyond any a
// section bears): a CheckError in Chinese naming the place and `what` is too large (UTF-8), and the
// likely causes: the prestress (σk, the strands' area or count) or a unit.
[[noreturn]] void stop_on_unwritable(const TablePlace& place, const std::string& what);

// Runs `write` (lines of the tables); a value too wide for its field stops the run as
// stop_on_unwritable. `what` is the text or a callable that makes it: the texts of the stop are
// made only when it is taken, never for a line that is written.
template <class What, class Write>
void write_checked(const TablePlace& place, const What& what, Write&& write) {
    try {
        write();
    } catch (const UnwritableValueError&) {
        if constexpr (std::is_invocable_v<const What&>)
            stop_on_unwritable(place, what());
        else
            stop_on_unwritable(place, std::string(what));
    }
}
// Writes one line of the tables through write_checked.
template <class What>
void write_checked_line(program::ReportWriter& w, std::string_view format, std::span<const FmtItem> items,
                        const TablePlace& place, const What& what) {
    write_checked(place, what, [&] { w.line(format, items); });
}
template <class What>
void write_checked_line(program::ReportWriter& w, std::string_view format, std::initializer_list<FmtItem> items,
                        const TablePlace& place, const What& what) {
    write_checked_line(w, format, std::span<const FmtItem>(items.begin(), items.size()), place, what);
}

// A check's mark ('*' failed, ' ' passed, or a table's own letter) as the text of an A1 item.
inline std::string mark_text(char m) {
    return std::string(1, m);
}

// The closing list of the sections a table passed over: a rule of 79 stars, the heading, then the
// service sections not checked (`checked` false), each as its element number (I5) and node letter,
// ten to a line.
void write_unchecked_sections(program::ReportWriter& w, std::span<const files::CheckPair> pairs,
                              const std::vector<bool>& checked);

// The lines before the tables: the data file's line (line 4 of InputCheckReport, GBK, as stored),
// the title, the code's line and the notes.
void write_check_report_head(program::ReportWriter& w, const std::string& gbk_source_line, const ReportTexts& t);

// The serviceability heading and the construction-stage tables, one per construction check stage;
// each checked or unchecked section's stresses also go to CheckFigureFile (`figure`). Returns true
// when a section was not checked (the report's closing list then follows).
bool write_construction_tables(program::ReportWriter& w, RecordFile& figure, const CheckData& d,
                               const ConstructionStages& records, const StressLimitEdition& e, const ReportTexts& t);

// The ultimate-strength table of the service check sections in list order (kN, kN m): per checked
// section the governing case's force and capacity with its mark and kind; a bending case whose
// compression zone exceeds ξb h0 (capacity negative) is marked, preceded by a warning line and
// printed with capacity 0. Then the count of marked sections and the smallest ratio
// capacity / |force| (100 for a force of 0.0001 or less, 0 after a depth-limit case). When IFCHK
// = 11 the torsion spacings follow (m). Returns true when a section was not checked.
bool write_ultimate_tables(program::ReportWriter& w, const CheckData& d, const std::vector<StrengthRecord>& records,
                           const ReportTexts& t);

}  // namespace varl::checks
