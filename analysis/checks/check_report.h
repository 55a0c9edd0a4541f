// SectionCheckReport ("\result\varl-chk.out"), the report of the section checks, and the records
// of CheckFigureFile that go with its tables. The report quotes the data file, names the code
// edition, and prints per construction check stage the edge stresses of its check sections with
// their marks and limits, the count of failures and the extremes of each edge.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/construction_checks.h"
#include "analysis/program/report.h"
#include "analysis/runtime/files.h"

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
};

// The failures and the extremes of one construction stage's table: the maxima start from 0, the
// minima from 10.
struct ConstructionTally {
    int top_failed = 0, bottom_failed = 0;
    float top_max = 0, top_min = 10, bottom_max = 0, bottom_min = 10;
    void add(const ConstructionRecord& r);  // a checked section's record
};

// "i" for the first end of the element (end flag 0), "j" for the second.
std::string node_letter(const files::CheckPair& p);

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
                               const std::vector<std::vector<ConstructionRecord>>& records,
                               const StressLimitEdition& e, const ReportTexts& t);

}  // namespace varl::checks
