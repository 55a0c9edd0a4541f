/*
 * Writes the service-stage part of the section check report and the edge-stress records of the
 * check figure file. write_service_tables prints a banner and then picks one of two layouts by the
 * form held in ServiceChecks. In the range form, every combination gets an edge, a principal, a
 * stirrup and a tendon table, in that order; otherwise each combination gets its edge table and
 * then, depending on the combination, a principal, stirrup and tendon table. Every table walks the
 * combination's points by index j, matched with d.pair(stage, j) of the service stage, and skips
 * points without values. Each table counts the marked failures and tracks its extremes from fixed
 * start values. Only the edge tables write figure records, one per point, with zeros for a point
 * that was not checked.
 */
#include "analysis/checks/service_report.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "analysis/checks/check_report.h"
#include "analysis/files/check_figure_file.h"

namespace varl::checks {
namespace {

// The start values of the tables' extremes (they print as asterisks when no section was checked).
constexpr float kMinStart = 1e20f, kMaxStart = -1e20f;
// Spacing extremes begin on the far side of any spacing from 0 up to 100, so the first row
// replaces both; write_stirrup_rows prints them even when it wrote no row.
constexpr float kSpacingMinStart = 100.0f, kSpacingMaxStart = 0.0f;
// The range tables' extremes: edges' maxima from 0 and minima from 10, principal compression from
// 0 and tension from 100.
constexpr float kRangeMaxStart = 0.0f, kRangeMinStart = 10.0f;
constexpr float kPrincipalMaxStart = 0.0f, kPrincipalMinStart = 100.0f;
// A stirrup spacing prints as computed (the 2004 table), or at most 1.0 m (the range tables).
constexpr float kNoPrintedSpacingCap = std::numeric_limits<float>::max(), kPrintedSpacingCap = 1.0f;
// A mark equal to this character counts as a failure in every table's count; any other mark counts
// as passed.
constexpr char kFailed = '*';
// The tendon table prints this many tendons to a line.
constexpr int kTendonsPerLine = 3;

// Prints the title, the code clause and the column heads of the edge table for one combination; a
// value outside the three cases prints nothing.
void write_edge_heading(program::ReportWriter& w, ServiceCombination c) {
    switch (c) {
        case ServiceCombination::ShortTerm:
            w.line("(/,18X,'+++++++++++ 短期效应组合 ++++++++++++')", {});
            w.line("(/,/,'  正截面抗裂计算----混凝土最小正应力验算')", {});
            w.line("(' 根据桥规JTG D62-2004第6.3.1条',/,' 要求拉应力(受拉为负,因此下式与规范符号相反)',/,"
                   "' 满足如下条件（设σt为换算应力）:',/,'   PC预制构件：           σt=σst-0.85σpc ≥ 0',/,"
                   "'   PC现浇或分段预拼：     σt=σst-0.80σpc ≥ 0',/,"
                   "'   PPC A类构件(短期组合)：σt=σst-σpc ≥ 0.7ftk',/)",
                   {});
            w.line("(' 单元号  结点号    上缘正应力σt         下缘正','应力σt    应力限值')", {});
            return;
        case ServiceCombination::LongTerm:
            w.line("(/,/,/,18X,'+++++++++++ 长期效应组合 ++++++++++++')", {});
            w.line("(/,/,'   混凝土最小正应力验算 ',/,'   规范没有规定PC构件长期效应组合的抗裂计算，',/,"
                   "'   但对于PPC A类构件规定如下(受拉为负,因此下式','与规范符号相反)：',/,"
                   "'     PPC A类构件(长期组合)：σt=σlt-σpc ≥ 0',/)",
                   {});
            w.line("(' 对于PC构件，此处列出的结果供参考',/)", {});
            w.line("(' 单元号  结点号    上缘正应力σt         下缘正','应力σt    应力限值')", {});
            return;
        case ServiceCombination::StandardValue:
            w.line("(/,/,/,17X,'+++++++++++ 效应标准值组合 +++++++++++')", {});
            w.line("(/,/,'  混凝土最大正应力验算')", {});
            w.line("(' 根据桥规JTG D62-2004第7.1.5条',/,' 要求压应力(受压为正)σc=σkc+σpt ≤ 0.5fck',/)", {});
            w.line("(' 单元号  结点号    上缘正应力σc         下缘正','应力σc    应力限值')", {});
            return;
    }
}

// The normal edge stresses of one combination and their summary lines.
void write_edge_table(program::ReportWriter& w, RecordFile& figure, const CheckData& d,
                      const ServiceCombinationChecks& c) {
    write_edge_heading(w, c.combination);
    // Only the standard-value combination tracks the largest stress; short-term and long-term both
    // track the smallest one, which is the crack check.
    const bool largest = c.combination == ServiceCombination::StandardValue;
    int top_failed = 0, bottom_failed = 0;
    // Both edges start from the sentinel on the far side (-1e20 for maxima, 1e20 for minima), so
    // the first checked value always replaces it.
    float top = largest ? kMaxStart : kMinStart, bottom = top;
    int checked = 0;  // points with values: without any, no extreme is printed (its start is no stress)
    const std::size_t stage = d.service_stage();
    // Summary lines carry only the stage, while each row also carries its pair.
    const TablePlace stage_place{d.input.check_stages[stage]};
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        // A point that was not checked still writes a 0, 0 record, so the figure file keeps one
        // record per point, in point order.
        if (!c.points[j]) {
            files::write_check_figure_record(figure, {0.0f, 0.0f});
            continue;
        }
        ++checked;
        const std::array<CheckedValue, 2>& e = c.points[j]->edges;
        files::write_check_figure_record(figure, {e[0].value, e[1].value});
        // The pair of point j in the service stage gives the element number and node letter;
        // points and pairs share the index j.
        const files::CheckPair& p = d.pair(stage, j);
        write_checked_line(w, "(1X,I4,6X,A1,1X,F15.2,A1,7X,F13.2,A1,1X,F12.2)",
                           {p.ielem, node_letter(p), e[0].value, mark_text(e[0].mark), e[1].value,
                            mark_text(e[1].mark), e[0].limit},
                           TablePlace{d.input.check_stages[stage], &p}, "应力");
        // Each comparison adds 1 for a failed mark and 0 otherwise.
        top_failed += e[0].mark == kFailed;
        bottom_failed += e[1].mark == kFailed;
        // When tracking the smallest, top values 1.5 then -0.3 leave top at -0.3; when tracking
        // the largest, 4.2 then 6.1 leave 6.1.
        top = largest ? std::max(top, e[0].value) : std::min(top, e[0].value);
        bottom = largest ? std::max(bottom, e[1].value) : std::min(bottom, e[1].value);
    }
    if (largest) {
        w.line("(/,1X,'上缘最大应力不满足要求的断面数:',I4)", {top_failed});
        w.line("(/,1X,'下缘最大应力不满足要求的断面数:',I4)", {bottom_failed});
        // With no checked point the extremes still hold their sentinels, so they are left out; the
        // failure counts print anyway.
        if (checked > 0) {
            write_checked_line(w, "(1X,'上缘最大应力=',F10.2)", {top}, stage_place, "上缘最大应力");
            write_checked_line(w, "(1X,'下缘最大应力=',F10.2)", {bottom}, stage_place, "下缘最大应力");
        }
    } else {
        w.line("(/,1X,'上缘最小应力不满足要求的断面数:',I4)", {top_failed});
        w.line("(/,1X,'下缘最小应力不满足要求的断面数:',I4)", {bottom_failed});
        if (checked > 0) {
            write_checked_line(w, "(1X,'上缘最小应力=',F10.2)", {top}, stage_place, "上缘最小应力");
            write_checked_line(w, "(1X,'下缘最小应力=',F10.2)", {bottom}, stage_place, "下缘最小应力");
        }
    }
}

// The principal stresses of the short-term (smallest tension) or standard-value combination
// (largest compression).
void write_principal_table(program::ReportWriter& w, const CheckData& d, const ServiceCombinationChecks& c) {
    // Only the short-term combination gets the smallest-tension table; any other value gets the
    // largest-compression table, and write_service_tables never passes the long-term one here.
    const bool tension = c.combination == ServiceCombination::ShortTerm;
    if (tension) {
        w.line("(/,/,5X,'---------短期效应组合----------',/,' 斜截面抗裂计算---混凝土最小主应力验算-----',/)", {});
        w.line("(12X,' 根据桥规JTG D62-2004第6.3.1条',' 要求最小主应力(受拉为负,因此下式与规范符号相反):',/,"
               "'   PC预制构件：           σtp ≥ 0.6ftk',/,'   PC现浇或分段预拼：     σtp ≥ 0.4ftk',/,"
               "'   PPC A类预制构件：      σtp ≥ 0.7ftk',/,'   PPC A类现浇或分段预拼：σtp ≥ 0.5ftk',/)",
               {});
        w.line("('单元号   结点号    最小主应力   主应力限值')", {});
    } else {
        w.line("(/,/,5X,'---------效应标准值组合----------',/,'   混凝土最大主应力验算-----',/)", {});
        w.line("(' 根据桥规JTG D62-2004第7.1.6条',/,' 要求最大主应力(受压为正)σcp ≤ 0.6fck',/)", {});
        w.line("('单元号   结点号    最大主应力   主应力限值')", {});
    }
    int failed = 0;
    float extreme = tension ? kMinStart : kMaxStart;
    int checked = 0;  // points with values: without any, no extreme is printed
    const std::size_t stage = d.service_stage();
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        // Unlike in the edge table, a point that was not checked writes neither a row nor a figure
        // record.
        if (!c.points[j]) continue;
        ++checked;
        const CheckedValue& v = c.points[j]->principal;
        const files::CheckPair& p = d.pair(stage, j);
        write_checked_line(w, "(1X,I4,7X,A1,3X,F10.2,A1,F10.2)",
                           {p.ielem, node_letter(p), v.value, mark_text(v.mark), v.limit},
                           TablePlace{d.input.check_stages[stage], &p}, "主应力");
        failed += v.mark == kFailed;
        extreme = tension ? std::min(extreme, v.value) : std::max(extreme, v.value);
    }
    if (tension) {
        w.line("(/,1X,'最小主应力不满足要求的断面数:',I4)", {failed});
        // As in the edge table, the extreme prints only when at least one point was checked.
        if (checked > 0)
            write_checked_line(w, "(1X,' 最小主应力=',F10.2)", {extreme},
                               TablePlace{d.input.check_stages[stage]}, "最小主应力");
    } else {
        w.line("(/,1X,'最大主应力不满足要求的断面数:',I4)", {failed});
        if (checked > 0)
            write_checked_line(w, "(1X,' 最大主应力=',F10.2)", {extreme},
                               TablePlace{d.input.check_stages[stage]}, "最大主应力");
    }
}

// The rows of a stirrup table and its two summary lines; a spacing above `cap` prints as `cap`.
void write_stirrup_rows(program::ReportWriter& w, const CheckData& d, const ServiceCombinationChecks& c, float cap) {
    // No checked count guards the summary: with no row written, the lines print the start values
    // 100 and 0.
    float smallest = kSpacingMinStart, largest = kSpacingMaxStart;
    const std::size_t stage = d.service_stage();
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        if (!c.points[j]) continue;
        // The cap is applied before the extremes are taken; with cap 1.0, a spacing of 1.35 prints
        // as 1.000 and counts as 1.0 for the largest.
        const float s = std::min(c.points[j]->stirrup_spacing, cap);
        const files::CheckPair& p = d.pair(stage, j);
        w.line("(1X,I4,10X,A1,4X,F9.3)", {p.ielem, node_letter(p), s});
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
    }
    w.line("(/,1X,'最小箍筋间距=',F6.2)", {smallest});
    w.line("(1X,'最大箍筋间距=',F6.2)", {largest});
}

// The standard-value stirrup table passes an uncapped limit, so each spacing prints as computed.
void write_stirrup_table(program::ReportWriter& w, const CheckData& d, const ServiceCombinationChecks& c) {
    w.line("(/,/,5X,'---------效应标准值组合----------',/,' 各截面箍筋间距计算值----------',/,"
           "'   仅根据桥规JTG D62-2004第7.1.6条',/,'   按主拉应力计算，未考虑支座附近箍筋加密。')",
           {});
    w.line("(5X,'说明：此处的箍筋间距仅供设计参考，设计者','还应考虑规范的构造要求',/,11X,"
           "'和实际情况确定实际的间距。')",
           {});
    w.line("(' 单元号     结点号    箍筋间距')", {});
    write_stirrup_rows(w, d, c, kNoPrintedSpacingCap);
}

// The former code's stirrup table of one combination.
void write_stirrup_table_range(program::ReportWriter& w, const CheckData& d, const ServiceCombinationChecks& c) {
    w.line("(/,/,5X,'---------荷载组合__',I1,' 各截面抗剪箍筋间距计算值----------',/)",
           {static_cast<int>(c.combination)});
    w.line("(10X,'----根据桥规 JTJ 023-85 第5.2.18条',/)", {});
    w.line("(' 单元号     结点号      间距')", {});
    write_stirrup_rows(w, d, c, kPrintedSpacingCap);
}

// The per-section lines of a tendon table: the column heads, the tendons three to a line with
// their ratios, marks and limits, the count of tendons beyond their limit and the largest ratio.
struct TendonRowFormats {
    const char* heads;
    const char* count;
    const char* largest;
};
// Each head format repeats its column group three times, which matches the three repeats of the
// row format in write_tendon_rows.
constexpr TendonRowFormats kTendonRows2004{"(1X,3('№:   σpp/fpk     限值 ',4X))",
                                           "(1X,'应力超过限值的钢束数:',I4,1X)", "(1X,'钢束最大应力比值=',F5.3,1X)"};
constexpr TendonRowFormats kTendonRowsRange{"(1X,3('№:   σy/Ryb    控制比',4X))", "(1X,'应力超过限值的钢束数:',I4)",
                                            "(1X,'钢束最大应力比=',F5.3)"};

// For each checked point this writes a title line, the heads, the items of all its tendons, the
// failure count and the largest ratio.
void write_tendon_rows(program::ReportWriter& w, const CheckData& d, const ServiceCombinationChecks& c,
                       const StressLimitEdition& e, const TendonRowFormats& f) {
    const std::size_t stage = d.service_stage();
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        if (!c.points[j]) continue;
        const files::CheckPair& p = d.pair(stage, j);
        w.line("(/,1X,'单元号 ',I4,' 结点号',A1)", {p.ielem, node_letter(p)});
        w.line(f.heads, {});
        std::vector<FmtItem> items;
        int failed = 0;
        // The largest ratio starts at 0 and is taken from the raw ratios rather than from the
        // checked values.
        float largest = 0;
        for (const TendonStress& t : c.points[j]->tendons) {
            // The tendon's steel number counts from 1 into the input's material list; that
            // material's strand flag selects the limit kind for the check.
            const int kind = d.input.tendon_materials[static_cast<std::size_t>(t.steel - 1)].ifstrand;
            const CheckedValue v = check_tendon_ratio(e, c.combination, kind, t.ratio);
            // Each tendon adds four items (number, value, mark and limit), which the row format
            // lays out three tendons to a line.
            items.insert(items.end(), {t.number, v.value, mark_text(v.mark), v.limit});
            failed += v.mark == kFailed;
            largest = std::max(largest, t.ratio);
        }
        const TablePlace place{d.input.check_stages[stage], &p};
        // A section without tendons gets a blank line in place of its rows; its count then prints
        // 0, and its largest ratio prints 0.
        if (items.empty())
            w.blank();
        else
            write_checked_line(w, "(3(I4,4X,F5.3,A1,4X,F5.3,5X))", items, place, "钢束应力比");
        w.line(f.count, {failed});
        write_checked_line(w, f.largest, {largest}, place, "钢束最大应力比");
    }
}

void write_tendon_table(program::ReportWriter& w, const CheckData& d, const ServiceCombinationChecks& c,
                        const StressLimitEdition& e) {
    w.line("(/,/,5X,'---------效应标准值组合----------',/,' 预应力钢筋的最大应力----------',/)", {});
    w.line("(10X,'----根据桥规 JTG D62-2004 第7.1.5条')", {});
    w.line("(14X,'比值σpp/fpk=钢筋应力/钢筋标准抗拉强度,σpp=(σpe+σp)')", {});
    w.line("(14X,'比值限值: 对于钢丝、钢绞线 σpp/fpk≤0.65',/,14X,'          对于精轧螺纹钢筋 σpp/fpk≤0.80')", {});
    write_tendon_rows(w, d, c, e, kTendonRows2004);
}

// ---- The range checks of the former highway code, per load combination I, II, III ----------------

bool first_combination(const ServiceCombinationChecks& c) { return c.combination == ServiceCombination::ShortTerm; }
// The combination's enum value as printed in the range headings.
int combination_number(const ServiceCombinationChecks& c) { return static_cast<int>(c.combination); }

// Only the first combination gets the tensile control line; the others state the compressive limit
// with the other factor and formula.
void write_edge_range_heading(program::ReportWriter& w, const ServiceCombinationChecks& c) {
    switch (c.combination) {
        case ServiceCombination::ShortTerm:
            w.line("(/,18X,'+++++++++++ 荷载组合 Ⅰ++++++++++++')", {});
            break;
        case ServiceCombination::LongTerm:
            w.line("(/,/,/,18X,'+++++++++++ 荷载组合 Ⅱ++++++++++++')", {});
            break;
        case ServiceCombination::StandardValue:
            w.line("(/,/,/,18X,'+++++++++++ 荷载组合 Ⅲ +++++++++++')", {});
            break;
    }
    w.line("(/,/,10X,'-------荷载组合__',I1,' 混凝土的最大正应力--------')", {combination_number(c)});
    if (first_combination(c)) {
        w.line("(/,12X,'根据桥规 JTJ 023-85 第5.2.21条',' 控制压应力 σha≤0.5Rab (5.2.21-1)')", {});
        w.line("(12X,'                    第5.2.22条',' 控制拉应力  σh-σ≥0',/)", {});
    } else {
        w.line("(/,12X,'根据桥规 JTJ 023-85 第5.2.21条',' 控制压应力 σha≤0.6Rab (5.2.21-2)',/)", {});
    }
    w.line("(' 单元号  结点号    上缘正应力           下缘正','应力      控制压应力  控制拉应力')", {});
    w.line("('                  最大      最小      最大     ',' 最小')", {});
}

// The edges' extremes of one combination: rows, figure records of four reals, the counts (the
// minima's only in combination I, where the tensile limit is printed) and the extremes (maxima from
// 0, minima from 10).
void write_edge_range_table(program::ReportWriter& w, RecordFile& figure, const CheckData& d,
                            const ServiceCombinationChecks& c) {
    write_edge_range_heading(w, c);
    // Indices 0 and 2 are the top and bottom maxima, and 1 and 3 their minima; even slots take the
    // max, odd slots the min.
    std::array<int, 4> failed{};
    std::array<float, 4> extreme = {kRangeMaxStart, kRangeMinStart, kRangeMaxStart, kRangeMinStart};
    const std::size_t stage = d.service_stage();
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        if (!c.points[j]) {
            // Four zero reals keep one record per point, as in the edge table.
            files::write_check_figure_range_record(figure, {0.0f, 0.0f, 0.0f, 0.0f});
            continue;
        }
        const std::array<CheckedValue, 4>& e = c.points[j]->edge_range;
        files::write_check_figure_range_record(figure, {e[0].value, e[1].value, e[2].value, e[3].value});
        const files::CheckPair& p = d.pair(stage, j);
        std::vector<FmtItem> items = {p.ielem, node_letter(p)};
        for (const CheckedValue& v : e) {
            items.emplace_back(v.value);
            items.emplace_back(mark_text(v.mark));
        }
        // Only the first value's limit is printed, in the compressive-limit column.
        items.push_back(e[0].limit);
        const TablePlace place{d.input.check_stages[stage], &p};
        if (first_combination(c)) {
            items.push_back(kNoEdgeTension);
            write_checked_line(w, "(1X,I4,6X,A1,1X,F10.2,A1,1X,F8.2,A1,1X,F9.2,A1,1X,F8.2,A1,1X,F10.2,2X,F10.1)",
                               items, place, "应力");
        } else {
            write_checked_line(w, "(1X,I4,6X,A1,1X,F10.2,A1,1X,F8.2,A1,1X,F9.2,A1,1X,F8.2,A1,1X,F9.2)", items, place,
                               "应力");
        }
        for (std::size_t k = 0; k < 4; ++k) {
            failed[k] += e[k].mark == kFailed;
            // For example, top maxima 2.0 then 3.5 leave 3.5 in slot 0, and top minima 1.2 then
            // -0.4 leave -0.4 in slot 1.
            extreme[k] = k % 2 == 0 ? std::max(extreme[k], e[k].value) : std::min(extreme[k], e[k].value);
        }
    }
    w.line("(/,1X,'上缘最大应力不满足要求的断面数:',I4)", {failed[0]});
    // The minima's failure counts print only in combination I, where a tensile limit is printed.
    if (first_combination(c)) w.line("(1X,'上缘最小应力不满足要求的断面数:',I4)", {failed[1]});
    w.line("(1X,'下缘最大应力不满足要求的断面数:',I4)", {failed[2]});
    if (first_combination(c)) w.line("(1X,'下缘最小应力不满足要求的断面数:',I4)", {failed[3]});
    const TablePlace place{d.input.check_stages[stage]};
    // Unlike in the edge table of the other layout, these extremes print with no checked-point
    // guard, so a combination with no checked point shows 0 and 10.
    write_checked_line(w, "(1X,'上缘最大应力=',F10.2)", {extreme[0]}, place, "上缘最大应力");
    write_checked_line(w, "(1X,'上缘最小应力=',F10.2)", {extreme[1]}, place, "上缘最小应力");
    write_checked_line(w, "(1X,'下缘最大应力=',F10.2)", {extreme[2]}, place, "下缘最大应力");
    write_checked_line(w, "(1X,'下缘最小应力=',F10.2)", {extreme[3]}, place, "下缘最小应力");
}

// Both principal stresses of one combination: the largest compression (from 0) and the smallest
// tension (from 100) over the sections.
void write_principal_range_table(program::ReportWriter& w, const CheckData& d, const ServiceCombinationChecks& c) {
    w.line("(/,/,5X,'---------荷载组合__',I1,' 混凝土的主应力---------',/)", {combination_number(c)});
    w.line("(10X,'----根据桥规 JTJ 023-85 第5.2.24条')", {});
    if (first_combination(c))
        w.line("(10X,'----控制压应力 σza≤0.6Rab (5.2.24-2)',/,10X,'----控制拉应力 σzl≤0.8Rlb (5.2.24-1)',/)", {});
    else
        w.line("(10X,'----控制压应力 σza≤0.65Rab (5.2.24-4)',/,10X,'----控制拉应力 σzl≤0.9Rlb (5.2.24-3)',/)", {});
    w.line("('单元号   结点号      最大主应力     最小主应力','   控制压应力    控制拉应力')", {});
    int compression_failed = 0, tension_failed = 0;
    // The largest compression starts at 0 and the smallest tension at 100; both print even when no
    // point was checked.
    float largest = kPrincipalMaxStart, smallest = kPrincipalMinStart;
    const std::size_t stage = d.service_stage();
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        if (!c.points[j]) continue;
        const PrincipalRange& v = c.points[j]->principal_range;
        const files::CheckPair& p = d.pair(stage, j);
        w.line("(1X,I4,7X,A1,3X,F10.2,A1,4X,F10.2,A1,5X,F10.2,4X,F10.2)",
               {p.ielem, node_letter(p), v.compression.value, mark_text(v.compression.mark), v.tension.value,
                mark_text(v.tension.mark), v.compression.limit, v.tension.limit});
        compression_failed += v.compression.mark == kFailed;
        tension_failed += v.tension.mark == kFailed;
        largest = std::max(largest, v.compression.value);
        smallest = std::min(smallest, v.tension.value);
    }
    w.line("(/,1X,'最大主应力不满足要求的断面数:',I4)", {compression_failed});
    w.line("(1X,'最小主应力不满足要求的断面数:',I4)", {tension_failed});
    w.line("(1X,'最大主应力=',F10.2)", {largest});
    w.line("(1X,'最小主应力=',F10.2)", {smallest});
}

// The tendon table of one combination; its heading states the limits the marks hold the ratios
// to (those of wire and strand and of cold-drawn bar in this combination), with their formulas.
void write_tendon_range_table(program::ReportWriter& w, const CheckData& d, const ServiceCombinationChecks& c,
                              const StressLimitEdition& e) {
    w.line("(/,/,10X,'---------荷载组合__',I1,' 钢束中的最大应力----------',/)", {combination_number(c)});
    w.line("(10X,'----根据桥规 JTJ 023-85 第5.2.25条')", {});
    w.line("(14X,'σy/Ryb=钢束应力/钢束强度')", {});
    // The combination's index picks its two limits from the edition's arrays.
    const std::size_t i = combination_index(c.combination);
    // Formula numbers 1 and 2 belong to combination I; 3 and 4 belong to the others.
    const int formula = first_combination(c) ? 1 : 3;
    w.line("(14X,'控制比:对于钢丝、钢绞线 σy/Ryb≤',F4.2,' (5.2.25-',I1,')',/,"
           "14X,'       对于冷拉粗钢筋   σy/Ryb≤',F4.2,' (5.2.25-',I1,')')",
           {static_cast<float>(e.tendon_wire_strand[i]), formula, static_cast<float>(e.tendon_bar[i]), formula + 1});
    write_tendon_rows(w, d, c, e, kTendonRowsRange);
}

// The range form prints all four tables for every combination, in this order, each walking the
// same points.
void write_range_tables(program::ReportWriter& w, RecordFile& figure, const CheckData& d,
                        const ServiceCombinationChecks& c, const StressLimitEdition& e) {
    write_edge_range_table(w, figure, d, c);
    write_principal_range_table(w, d, c);
    write_stirrup_table_range(w, d, c);
    write_tendon_range_table(w, d, c, e);
}

}  // namespace

// Returns whether any entry of s.checked is false; an empty list gives false. Both layouts return
// the same test.
bool write_service_tables(program::ReportWriter& w, RecordFile& figure, const CheckData& d, const ServiceChecks& s,
                          const StressLimitEdition& e) {
    w.line("(/,/,/,5X,'**************','运营阶段验算(正常使用极限状态)**************',/)", {});
    if (s.form == ServiceCheckForm::Range) {
        w.line("(9X,'    -------根据桥规 JTJ 023-85 -------------',/)", {});
        for (const ServiceCombinationChecks& c : s.combinations) write_range_tables(w, figure, d, c, e);
        return std::find(s.checked.begin(), s.checked.end(), false) != s.checked.end();
    }
    w.line("(9X,'    -------根据桥规 JTG D62-2004----------',/)", {});
    for (const ServiceCombinationChecks& c : s.combinations) {
        write_edge_table(w, figure, d, c);
        // The long-term combination stops after its edge table and the short-term one after its
        // principal table; only the standard-value combination reaches the stirrup and tendon
        // tables.
        if (c.combination == ServiceCombination::LongTerm) continue;
        write_principal_table(w, d, c);
        if (c.combination != ServiceCombination::StandardValue) continue;
        write_stirrup_table(w, d, c);
        write_tendon_table(w, d, c, e);
    }
    return std::find(s.checked.begin(), s.checked.end(), false) != s.checked.end();
}

}  // namespace varl::checks
