/*
 * Writes the railway check report as fixed-format lines through the report writer, with the
 * Chinese text converted to GBK. write_railway_report writes the construction-stage table first.
 * Then, for each combination, it writes the service tables in a fixed order: edges, stirrups,
 * crack factors, principal stresses, strength, torsion when asked for, and tendons. One `skipped`
 * flag is passed through every table and set by any unchecked section or record, and the list of
 * unchecked sections at the end is written only when it is set. Each table counts its marked
 * sections and keeps the extremes of its columns.
 */
#include "analysis/checks/railway_report.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/gbk.h"

namespace varl::checks {
namespace {

// This is the code name handed to the shared report texts. The clause lines are printed at the
// head of the construction table and are also handed over as report texts.
constexpr std::string_view kCodeName = "TB10002.3-99";
constexpr std::array<std::string_view, 4> kConstructionClause = {
    "---根据桥规 TB10002.3-99 第6.4.4条",
    "压应力 C30～C40混凝土 σc≤0.70fc′(MPa)",
    "       C50～C60混凝土 σc≤0.75fc′(MPa)",
    "拉应力  σct≤0.70fct′(MPa)",
};

// Start values of the tables' extremes: maxima from 0, minima of stresses from 10, smallest
// factors and spacings from 100.
constexpr float kMaxStart = 0.0f, kStressMinStart = 10.0f, kFactorMinStart = 100.0f;
// The width of the strength table's case text (GBK bytes, blank-filled).
constexpr std::size_t kKindWidth = 20;
// A bending factor below this is the negated factor of a compression zone beyond 0.4 h0.
constexpr float kDepthLimitFactor = -0.001f;

// Any mark other than a blank counts as one failed section.
int failed(const CheckedValue& v) {
    return v.mark != ' ' ? 1 : 0;
}

// Blank-filled GBK text of a strength case (blank for a code outside 1..7).
std::string kind_text(StrengthCase k) {
    static constexpr std::array<std::string_view, 7> kTexts = {
        "受弯", "小偏心受压", "大偏心受压", "小偏心受拉", "大偏心受拉", "轴心受压", "轴心受拉"};
    // Codes 1 to 7 index the table from 0. resize pads with blanks or cuts to 20 bytes, so the
    // column keeps its width whatever the GBK length of the text.
    const int i = static_cast<int>(k);
    std::string t = i >= 1 && i <= 7 ? gbk(kTexts[static_cast<std::size_t>(i - 1)]) : std::string();
    t.resize(kKindWidth, ' ');
    return t;
}

// Writes one table per construction stage after the clause lines. ConstructionTally gathers each
// stage's failed counts and extremes from its checked records.
void write_construction(program::ReportWriter& w, const CheckData& d, const ConstructionStages& records,
                        bool& skipped) {
    w.line("(/,10X,'**************** 施工阶段应力验算 ***************',/)", {});
    w.line("(13X,A,/,16X,A,/,16X,A,/,16X,A,/)", {gbk(kConstructionClause[0]), gbk(kConstructionClause[1]),
                                                 gbk(kConstructionClause[2]), gbk(kConstructionClause[3])});
    // There are records.count stages, each numbered by check_stages[i]. A stage's header is
    // written only with its first record, so a stage without records prints only its counts and
    // extremes.
    for (std::size_t i = 0; i < records.count; ++i) {
        ConstructionTally t;
        const std::vector<ConstructionRecord> stage = records.stage(i);
        for (std::size_t j = 0; j < stage.size(); ++j) {
            const ConstructionRecord& r = stage[j];
            if (j == 0) {
                w.line("(/,10X,'#### 施工阶段应力--- 阶段号: ',I4,' ##',/)", {d.input.check_stages[i]});
                w.line("(10X,'单元号  结点号    上缘应力    下缘应力')", {});
            }
            // An unchecked record is left out of the table and the tally, but it sets `skipped` so
            // the closing list is written.
            if (!r.checked) {
                skipped = true;
                continue;
            }
            write_checked_line(w, "(11X,I4,6X,A1,1X,F10.2,A1,2X,F10.2,A1)",
                               {d.pair(i, j).ielem, node_letter(d.pair(i, j)), r.top, mark_text(r.marks.top),
                                r.bottom, mark_text(r.marks.bottom)},
                               TablePlace{d.input.check_stages[i], &d.pair(i, j)}, "应力");
            t.add(r);
        }
        w.line("(11X,'上缘应力不满足要求的断面数:',I4,1X)", {t.top_failed});
        w.line("(11X,'下缘应力不满足要求的断面数:',I4,1X)", {t.bottom_failed});
        // The extremes are written through write_checked, with the stage alone as the place.
        write_checked(TablePlace{d.input.check_stages[i]}, "应力", [&] {
            w.line("(11X,'上缘最大应力=',F10.2,1X)", {t.top_max});
            w.line("(11X,'上缘最小应力=',F10.2,1X)", {t.top_min});
            w.line("(11X,'下缘最大应力=',F10.2,1X)", {t.bottom_max});
            w.line("(11X,'下缘最小应力=',F10.2,/)", {t.bottom_min});
        });
    }
}

// The service sections of one combination in list order, each checked one with its records; an
// unchecked one marks the closing list. A value of a section's lines too wide for its field stops
// the run naming the section and `what` (write_checked).
template <class Row>
void for_checked(const CheckData& d, const RailwayCombinationRecords& c, bool& skipped, std::string_view what,
                 Row row) {
    // The service sections are the pairs of the last check stage. Points are taken in that stage's
    // pair order.
    const std::size_t last = d.stages() - 1;
    for (std::size_t j = 0; j < c.points.size(); ++j) {
        // A null record is an unchecked section: it gets no row but sets `skipped`.
        if (!c.points[j]) {
            skipped = true;
            continue;
        }
        const files::CheckPair& p = d.pair(last, j);
        write_checked(TablePlace{d.input.check_stages[last], &p}, what, [&] { row(p, *c.points[j]); });
    }
}

// The summary lines of the service stage's table (`write`), stopping as write_checked.
template <class Write>
void write_service_summary(const CheckData& d, std::string_view what, const Write& write) {
    // The place of the summary is the last stage, without a pair.
    write_checked(TablePlace{d.input.check_stages[d.stages() - 1]}, what, write);
}

void write_edges(program::ReportWriter& w, const CheckData& d, const RailwayCombinationRecords& c,
                 bool& skipped) {
    // The factor is 0.50 or 0.55 and is printed into the clause line with F4.2.
    const float factor = static_cast<float>(railway_edge_factor(c.comb));
    w.line("(/,10X,'*************运营阶段混凝土的最大应力***********')", {});
    w.line(
        "(/,11X,'根据桥规 TB10002.3-99 第6.3.11条',/,13X,'--- 最大压应力 σc≤',F4.2,'fc (MPa)',"
        "' 且不容许出现拉应力')",
        {factor});
    w.line(
        "(/,11X,'根据桥规 TB10002.3-99 第6.3.15 条',/,13X,'--- 最大剪应力:',/,"
        "'   τc=τ-τp≤0.17fc          (MPa) 无竖向预应力',/,"
        "' 或τc=τ-τp≤0.17fc+0.55σcy (MPa) 有竖向预应力',/)",
        {});
    w.line("(3X,'单元号  结点号    上缘正应力           ','下缘正应力      最大剪应力')", {});
    w.line("(3X,'                 最大      最小      最大','      最小')", {});
    // The counts follow the column order top max, top min, bottom max, bottom min and shear, which
    // matches the pointers in v and the summary lines.
    std::array<int, 5> count{};
    // Maxima start at 0 and minima at 10, so if a column's minima all exceed 10, the column
    // reports 10.
    float top_max = kMaxStart, top_min = kStressMinStart, bottom_max = kMaxStart,
          bottom_min = kStressMinStart, shear = kMaxStart;
    for_checked(d, c, skipped, "应力", [&](const files::CheckPair& p, const RailwayPointRecords& r) {
        const RailwayEdgeRecord& e = r.edges;
        w.line("(3X,I4,6X,A1,3X,F8.2,A1,1X,F8.2,A1,2X,F8.2,A1,1X,F8.2,A1,2X,F8.2,A1)",
               {p.ielem, node_letter(p), e.top_max.value, mark_text(e.top_max.mark), e.top_min.value,
                mark_text(e.top_min.mark), e.bottom_max.value, mark_text(e.bottom_max.mark),
                e.bottom_min.value, mark_text(e.bottom_min.mark), e.shear.value, mark_text(e.shear.mark)});
        const std::array<const CheckedValue*, 5> v = {&e.top_max, &e.top_min, &e.bottom_max, &e.bottom_min,
                                                      &e.shear};
        // Each marked value adds 1 to its own column, so one section can count in several columns.
        for (std::size_t i = 0; i < v.size(); ++i) count[i] += failed(*v[i]);
        top_max = std::max(top_max, e.top_max.value), top_min = std::min(top_min, e.top_min.value);
        bottom_max = std::max(bottom_max, e.bottom_max.value),
        bottom_min = std::min(bottom_min, e.bottom_min.value);
        shear = std::max(shear, e.shear.value);
    });
    w.line("(/,3X,'上缘最大应力不满足要求的断面数:',I4)", {count[0]});
    w.line("(3X,'上缘最小应力不满足要求的断面数:',I4)", {count[1]});
    w.line("(3X,'下缘最大应力不满足要求的断面数:',I4)", {count[2]});
    w.line("(3X,'下缘最小应力不满足要求的断面数:',I4)", {count[3]});
    w.line("(3X,'剪应力不满足要求的断面数:',I4)", {count[4]});
    write_service_summary(d, "应力", [&] {
        w.line("(3X,'上缘最大应力=',F10.2)", {top_max});
        w.line("(3X,'上缘最小应力=',F10.2)", {top_min});
        w.line("(3X,'下缘最大应力=',F10.2)", {bottom_max});
        w.line("(3X,'下缘最小应力=',F10.2)", {bottom_min});
        w.line("(3X,'最大剪应力=',F10.2)", {shear});
    });
}

void write_stirrups(program::ReportWriter& w, const CheckData& d, const RailwayCombinationRecords& c,
                    bool& skipped) {
    w.line("(/,/,/,12X,'************ 各截面抗剪箍筋间距计算值 *************',/)", {});
    w.line("(16X,'----根据桥规 TB10002.3-99 第6.3.17 条',/)", {});
    w.line(
        "(5X,'说明：此处的箍筋间距仅供设计参考，设计者','还应考虑规范的构造要求',/"
        ",11X,'和实际情况确定实际的间距。')",
        {});
    w.line("(12X,'单元号     结点号      间距')", {});
    // The smallest spacing starts from 100 and the largest from 0. railway_stirrup_spacing caps
    // each spacing at 0.2 m.
    float smallest = kFactorMinStart, largest = kMaxStart;
    for_checked(d, c, skipped, "箍筋间距", [&](const files::CheckPair& p, const RailwayPointRecords& r) {
        w.line("(12X,I4,10X,A1,4X,F9.3)", {p.ielem, node_letter(p), r.stirrup_spacing});
        smallest = std::min(smallest, r.stirrup_spacing), largest = std::max(largest, r.stirrup_spacing);
    });
    write_service_summary(d, "箍筋间距", [&] {
        w.line("(13X,'最小箍筋间距=',F6.2,1X)", {smallest});
        w.line("(13X,'最大箍筋间距=',F6.2,1X)", {largest});
    });
}

void write_crack(program::ReportWriter& w, const CheckData& d, const RailwayCombinationRecords& c,
                 bool& skipped) {
    w.line("(/,/,/,12X,'********** 运营阶段抗裂安全系数 **********',/)", {});
    w.line("(16X,'-----根据桥规 TB10002.3-99 第6.3.9条',/)", {});
    w.line("(3X,'单元号     结点号          抗裂安全系数')", {});
    w.line("(13X,'             上缘           下缘')", {});
    int top_failed = 0, bottom_failed = 0;
    float top_min = kFactorMinStart, bottom_min = kFactorMinStart;
    // Each edge is counted by its own mark. railway_crack_factors marks at most the smaller edge,
    // so a section adds to one count at most.
    for_checked(d, c, skipped, "抗裂安全系数", [&](const files::CheckPair& p, const RailwayPointRecords& r) {
        const RailwayCrackRecord& k = r.crack;
        w.line("(3X,I4,7X,A1,8X,F9.2,A1,4X,F9.2,A1)",
               {p.ielem, node_letter(p), k.top.value, mark_text(k.top.mark), k.bottom.value,
                mark_text(k.bottom.mark)});
        top_failed += failed(k.top), bottom_failed += failed(k.bottom);
        top_min = std::min(top_min, k.top.value), bottom_min = std::min(bottom_min, k.bottom.value);
    });
    w.line("(3X,'上缘抗裂不满足要求的断面数:',I4,1X)", {top_failed});
    w.line("(3X,'下缘抗裂不满足要求的断面数:',I4,1X)", {bottom_failed});
    write_service_summary(d, "抗裂安全系数", [&] {
        w.line("(3X,'上缘抗裂安全系数最小值=',F6.2,1X)", {top_min});
        w.line("(3X,'下缘抗裂安全系数最小值=',F6.2,1X)", {bottom_min});
    });
}

void write_principal(program::ReportWriter& w, const CheckData& d, const RailwayCombinationRecords& c,
                     bool& skipped) {
    w.line("(/,/,/,10X,'************ 运营阶段混凝土的主应力 *************',/)", {});
    w.line("(16X,'----根据桥规 TB10002.3-99 第6.3.9条',/)", {});
    w.line("(8X,'单元号   结点号      最大主应力','      最小主应力')", {});
    // The record's compression field holds the largest principal stress and its tension field the
    // smallest. The smallest starts from 100 and the largest from 0.
    int compression_failed = 0, tension_failed = 0;
    float largest = kMaxStart, smallest = kFactorMinStart;
    for_checked(d, c, skipped, "主应力", [&](const files::CheckPair& p, const RailwayPointRecords& r) {
        const RailwayPrincipalRecord& k = r.principal;
        w.line("(8X,I4,7X,A1,5X,F10.2,A1,6X,F10.2,A1)",
               {p.ielem, node_letter(p), k.compression.value, mark_text(k.compression.mark), k.tension.value,
                mark_text(k.tension.mark)});
        compression_failed += failed(k.compression), tension_failed += failed(k.tension);
        largest = std::max(largest, k.compression.value), smallest = std::min(smallest, k.tension.value);
    });
    w.line("(9X,'最大主应力不满足要求的断面数:',I4,1X)", {compression_failed});
    w.line("(9X,'最小主应力不满足要求的断面数:',I4,1X)", {tension_failed});
    write_service_summary(d, "主应力", [&] {
        w.line("(9X,'最大主应力=',F10.2,1X)", {largest});
        w.line("(9X,'最小主应力=',F10.2,1X)", {smallest});
    });
}

void write_strength(program::ReportWriter& w, const CheckData& d, const RailwayCombinationRecords& c,
                    bool& skipped) {
    w.line("(/,/,/,10X,'************* 运营阶段正截面强度安全系数 *************',/)", {});
    w.line("(10X,'---根据桥规 TBJ TB10002.3-99 第6.2 节',/)", {});
    w.line("(12X,'单元号   结点号    安全系数     受力特点')", {});
    int count = 0;
    float smallest = kFactorMinStart;
    for_checked(d, c, skipped, "强度安全系数", [&](const files::CheckPair& p, const RailwayPointRecords& r) {
        // These are copies of the value and the mark, so the sign can be flipped and the mark
        // forced for display without changing the record.
        float k = r.strength.factor.value;
        char m = r.strength.factor.mark;
        count += m == '*';
        // A bending factor below −0.001 is a negated factor. For example, −1.5 is shown and
        // compared as 1.5. It is always marked, counted once, and preceded by a warning line about
        // the next section's compression depth.
        const bool depth_limit = r.strength.kind == StrengthCase::Bending && k < kDepthLimitFactor;
        if (depth_limit) k = -k;
        smallest = std::min(smallest, k);
        if (depth_limit) {
            if (m != '*') m = '*', ++count;
            w.line("(' 警告!! 下个截面受压区高度超限,x/ho > 0.4')", {});
        }
        w.line("(12X,I4,7X,A1,3X,F10.2,A1,6X,A20)",
               {p.ielem, node_letter(p), k, mark_text(m), kind_text(r.strength.kind)});
    });
    w.line("(13X,'正截面强度不满足要求的断面数:',I4,1X)", {count});
    write_service_summary(d, "强度安全系数", [&] {
        w.line("(13X,'正截面强度最小比值(承载能力/内力绝对值)=',F6.2,1X)", {smallest});
    });
}

void write_torsion(program::ReportWriter& w, const CheckData& d, const RailwayCombinationRecords& c,
                   bool& skipped) {
    w.line(
        "(/,/,1X,'================各截面抗扭钢筋间距计算值(m)================',/,/,"
        "' 单元号   结点号    抗扭箍筋间距      抗扭纵筋间距')",
        {});
    // There is one row per checked section with its two torsion spacings. The caller writes this
    // table only when the service results ask for it.
    for_checked(d, c, skipped, "抗扭钢筋间距", [&](const files::CheckPair& p, const RailwayPointRecords& r) {
        w.line("(1X,I4,7X,A1,4X,F13.3,4X,F13.3)",
               {p.ielem, node_letter(p), r.torsion_stirrups, r.torsion_bars});
    });
}

void write_tendons(program::ReportWriter& w, const CheckData& d, const RailwayCombinationRecords& c,
                   bool& skipped) {
    w.line("(/,/,/,10X,'***********运营阶段钢束中的最大应力比**********',/)", {});
    w.line("(16X,'----根据桥规 TB10002.3-99 第6.3.13/14 条',/)", {});
    w.line("(16X,'σy/Ryj=钢束应力/钢束强度',/)", {});
    for_checked(d, c, skipped, "钢束应力比或应力幅", [&](const files::CheckPair& p, const RailwayPointRecords& r) {
        // The count and the maxima restart for each section, so the lines after a section's rows
        // cover only its own tendons.
        int count = 0;
        float ratio = kMaxStart, range = kMaxStart;
        w.line("(/,4X,'单元号 ',I4,' 结点号',A1)", {p.ielem, node_letter(p)});
        w.line("(1X,2(' №   σy/Ryj   控制比',3X,'应力幅    允许值   | '))", {});
        // Two tendons go on each output line. Each tendon adds the seven items of one group of the
        // format: number, ratio, mark, the 0.6 control ratio, range, allowed range and a bar.
        w.rows_per_line("(2(I4,4X,F5.3,A1,4X,F5.3,2X,F8.3,4X,F4.0,4X,A1))", r.tendons.size(), 2,
                        [&](std::size_t k, std::vector<FmtItem>& items) {
                            const RailwayTendonRecord& t = r.tendons[k];
                            const char m = railway_tendon_mark(t);
                            // Every marked tendon counts, whether its ratio or its range is over.
                            count += m == '*';
                            ratio = std::max(ratio, t.ratio), range = std::max(range, t.range);
                            items.insert(items.end(), {t.number, t.ratio, mark_text(m),
                                                       static_cast<float>(kRailwayTendonRatio), t.range,
                                                       t.allowed, std::string("|")});
                        });
        w.line("(1X,'应力或者应力幅超过限值的钢束数:',I4,1X)", {count});
        w.line("(1X,'钢束最大应力比=',F5.3,/)", {ratio});
        w.line("(1X,'钢束最大应力幅=',F8.3,/)", {range});
    });
}

}  // namespace

// The texts are built once, on the first call, and returned by reference.
const ReportTexts& railway_report_texts() {
    static const ReportTexts t{
        .code_name = kCodeName,
        .construction_clause = kConstructionClause,
        .title = "(/,/,/,8X,'******************* 程序VARL 截面验算结果',' *******************')",
        .code_line = "(/,20X,'--------根据规范: ',A,'---------',/)"};
    return t;
}

void write_railway_report(program::ReportWriter& w, const CheckData& d, const ConstructionStages& construction,
                          const RailwayServiceResults& service) {
    // The flag is shared by every table, so any unchecked record or section leads to the closing
    // list.
    bool skipped = false;
    write_construction(w, d, construction, skipped);
    w.line("(/,/,10X,'***************** 运营阶段验算 ****************')", {});
    // Any combination other than Main gets the heading for main plus additional loads.
    for (const RailwayCombinationRecords& c : service.combinations) {
        if (c.comb == RailwayCombination::Main)
            w.line("(/,/,13X,'+++++++++++++ 荷载组合:',' 主力 ++++++++++++++',/)", {});
        else
            w.line("(/,/,13X,'+++++++++++++ 荷载组合:',' 主力 + 附加力 +++++++++++++',/)", {});
        write_edges(w, d, c, skipped);
        write_stirrups(w, d, c, skipped);
        write_crack(w, d, c, skipped);
        write_principal(w, d, c, skipped);
        write_strength(w, d, c, skipped);
        if (service.torsion_table) write_torsion(w, d, c, skipped);
        write_tendons(w, d, c, skipped);
    }
    // The closing list uses the pairs of the last stage, so it needs at least one stage.
    if (skipped && d.stages() > 0) write_unchecked_sections(w, d.input.stage_pairs.back(), service.checked);
}

}  // namespace varl::checks
