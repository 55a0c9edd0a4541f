#include "analysis/checks/check_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>

#include "analysis/checks/check_error.h"
#include "analysis/files/check_figure_file.h"
#include "analysis/runtime/fixed_field.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/unwritable_values.h"
#include "common/gbk.h"

namespace varl::checks {
namespace {

using program::label;

// The width the data file's line is printed in (blank-padded, never cut).
constexpr std::size_t kSourceWidth = 256;
// The closing list: entries of six columns (element I5 and node letter), ten to a line.
constexpr std::size_t kUncheckedPerLine = 10;
// A tensile limit this small or smaller gives no ratio.
constexpr float kNoTensileLimit = 0.01f;

// σct / f'tk of an edge in tension: its stress over the tensile limit, times the limit's factor.
float tension_ratio(float stress, const ConstructionLimits& l, const StressLimitEdition& e) {
    if (std::fabs(l.tension) <= kNoTensileLimit) return 0.0f;
    return static_cast<float>(stress / l.tension * e.construction_tension);
}

// The field of the bracketed ratio σct / f'tk.
constexpr FixedField kTensionRatioField{4, 2};

void write_construction_row(program::ReportWriter& w, int stage, const files::CheckPair& p,
                            const ConstructionRecord& r, const StressLimitEdition& e, bool ratios) {
    const std::string top_mark = mark_text(r.marks.top), bottom_mark = mark_text(r.marks.bottom),
                      node = node_letter(p);
    const float fc = r.limits.compression, ft = r.limits.tension;
    const float rt = tension_ratio(r.top, r.limits, e), rb = tension_ratio(r.bottom, r.limits, e);
    // What is too large when the row cannot be written: a ratio beyond its bracket's field, named
    // with its value, or else a stress.
    const auto what = [&] {
        for (const auto& [edge, ratio, stress] : {std::tuple{"上缘", rt, r.top}, std::tuple{"下缘", rb, r.bottom}}) {
            if (!ratios || stress >= 0 || ratio <= kTensionRatioField.largest()) continue;
            char value[32];
            std::snprintf(value, sizeof value, "%.2f", static_cast<double>(ratio));
            char largest[32];
            std::snprintf(largest, sizeof largest, "%.2f", kTensionRatioField.largest());
            return std::string(edge) + "拉应力与控制拉应力之比σct/f′tk=" + value + "(以" + kTensionRatioField.item() +
                   "输出, 至多" + largest + ")";
        }
        return std::string("应力");
    };
    const TablePlace place{stage, &p};
    if (!ratios || (r.top >= 0 && r.bottom >= 0))
        write_checked_line(w, "(1X,I4,6X,A1,1X,F10.2,A1,2X,F10.2,A1,2X,F10.2,5X,F10.2)",
               {p.ielem, node, r.top, top_mark, r.bottom, bottom_mark, fc, ft}, place, what);
    else if (r.top < 0 && r.bottom >= 0)
        write_checked_line(w, "(1X,I4,6X,A1,1X,F8.2,A1,F4.2,A1,A1,F8.2,A1,2X,F10.2,5X,F10.2)",
               {p.ielem, node, r.top, std::string("("), rt, std::string(")"), top_mark, r.bottom, bottom_mark, fc, ft}, place, what);
    else if (r.top >= 0)
        write_checked_line(w, "(1X,I4,6X,A1,1X,F10.2,A1,F8.2,A1,F4.2,A1,A1,F8.2,5X,F10.2)",
               {p.ielem, node, r.top, top_mark, r.bottom, std::string("("), rb, std::string(")"), bottom_mark, fc, ft}, place, what);
    else
        write_checked_line(w, "(1X,I4,6X,A1,F8.2,A1,F4.2,A1,A1,F8.2,A1,F4.2,A1,A1,F8.2,3X,F10.2)",
               {p.ielem, node, r.top, std::string("("), rt, std::string(")"), top_mark, r.bottom, std::string("("), rb,
                std::string(")"), bottom_mark, fc, ft}, place, what);
}

// The kind texts of the ultimate table by the strength case (1..7), 20 columns each.
constexpr std::array<std::string_view, 7> kStrengthKinds = {
    "受弯,内力M",       "小偏心受压,内力N", "大偏心受压,内力N", "小偏心受拉,内力N",
    "大偏心受拉,内力N", "轴心受压,内力N",   "轴心受拉,内力N",
};
constexpr std::size_t kKindWidth = 20;
// The ultimate table's ratio of a force too small to divide by, its start value and the force
// (MN, MN m) below which a case has none.
constexpr float kNoRatio = 100.0f, kNoForce = 0.0001f;
// A bending capacity below this (MN m) marks a compression zone deeper than its limit.
constexpr float kDepthLimitCapacity = -0.001f;
constexpr float kKiloF = 1000.0f;
std::string kind_text(StrengthCase c) {
    std::string t = gbk(kStrengthKinds[static_cast<std::size_t>(c) - 1]);
    t.resize(kKindWidth, ' ');
    return t;
}

// One row of the ultimate table from the governing case: force and capacity in the file's 4-byte
// reals, scaled to kN and kN m as the report prints them. Counts a failure and keeps the smallest
// ratio.
void write_ultimate_row(program::ReportWriter& w, const files::CheckPair& p, const UltimateCheck& u, int& failed,
                        float& smallest, const ReportTexts& t) {
    float force = static_cast<float>(u.result.force), capacity = static_cast<float>(u.result.capacity);
    const bool depth_limit = u.result.kind == StrengthCase::Bending && capacity < kDepthLimitCapacity;
    if (depth_limit) capacity = -capacity;
    char mark = u.failed ? '*' : ' ';
    failed += mark == '*';
    const float ratio = std::fabs(force) > kNoForce ? std::fabs(capacity / force) : kNoRatio;
    smallest = std::min(smallest, ratio);
    force *= kKiloF;
    capacity *= kKiloF;
    if (depth_limit) {
        if (mark != '*') mark = '*', ++failed;
        w.line("(A)", {gbk(t.depth_limit_warning)});
        smallest = 0.0f;
        capacity = 0.0f;
    }
    w.line("(1X,I4,7X,A1,4X,F13.2,A1,4X,F13.2,5X,A20)",
           {p.ielem, node_letter(p), force, std::string(1, mark), capacity, kind_text(u.result.kind)});
}

constexpr std::array<std::string_view, 5> kConstructionClause2004 = {
    "---根据桥规 JTG D62-2004 第7.2.8条",
    "---混凝土控制压应力  σcc≤0.70f′ck",
    "---混凝土控制拉应力  σct≤1.15f′tk",
    "  注意：当拉应力不超过上述控制值时，用户应按规范",
    "        第7.2.8条规定自行检验配筋率",
};
constexpr std::array<std::string_view, 4> kConstructionClause1985 = {
    "---根据桥规 JTJ 023-85 第5.3.4条",
    "---控制压应力 30～40号混凝土 σha≤0.70Rab′(5.3.4-1)",
    "              50～60号混凝土 σha≤0.75Rab′(5.3.4-2)",
    "---控制拉应力  σhl≤0.70Rlb′(5.3.4-3)",
};

}  // namespace

std::string section_place(const TablePlace& place) {
    std::string text = "第" + std::to_string(place.stage) + "阶段";
    if (place.pair) text += "单元" + std::to_string(place.pair->ielem) + "的" + node_letter(*place.pair) + "端截面";
    return text;
}

void stop_on_unwritable(const TablePlace& place, const std::string& what) {
    throw CheckError(gbk(" 错误！" + section_place(place) + "的" + what +
                         "过大, 超出报告的输出宽度, 无法输出: 该值来自预加力、荷载与支座, 请核对: "
                         "预加力是否过大(张拉控制应力σk、钢筋面积ASTEL或根数), 支座刚度或沉降、荷载是否有误, "
                         "或数据的单位是否有误"),
                     CheckSubject{.stage = place.stage,
                                  .element = place.pair ? place.pair->ielem : 0,
                                  .end = place.pair ? place.pair->inode : 0});
}

const ReportTexts& highway_2004_report_texts() {
    static const ReportTexts t{.code_name = "JTG D62-2004",
                               .construction_clause = kConstructionClause2004,
                               .construction_ratios = true,
                               .construction_extreme_width = 10,
                               .strength_word = "承载力",
                               .depth_limit_warning = " 注意：下个截面受压区高度超限,x/ho > ξb"};
    return t;
}

const ReportTexts& highway_1985_report_texts() {
    static const ReportTexts t{.code_name = "JTJ 023-85",
                               .construction_clause = kConstructionClause1985,
                               .construction_ratios = false,
                               .construction_extreme_width = 6,
                               .strength_word = "强度",
                               .depth_limit_warning = " 警告!! 下个截面受压区高度超限,x/ho > ξjy"};
    return t;
}

void ConstructionTally::add(const ConstructionRecord& r) {
    top_failed += r.marks.top != ' ';
    bottom_failed += r.marks.bottom != ' ';
    top_max = std::max(top_max, r.top), top_min = std::min(top_min, r.top);
    bottom_max = std::max(bottom_max, r.bottom), bottom_min = std::min(bottom_min, r.bottom);
}

std::string node_letter(const files::CheckPair& p) { return p.inode == 0 ? "i" : "j"; }

void write_unchecked_sections(program::ReportWriter& w, std::span<const files::CheckPair> pairs,
                              const std::vector<bool>& checked) {
    w.line("(/,79('*'),/,'   下列断面无预应力筋, 未予验算:')", {});
    std::string entries;
    std::size_t n = 0;
    for (std::size_t j = 0; j < pairs.size() && j < checked.size(); ++j) {
        if (checked[j]) continue;
        entries += fformat("(I5,A1)", {pairs[j].ielem, node_letter(pairs[j])});
        if (++n % kUncheckedPerLine == 0) w.raw(std::exchange(entries, {}));
    }
    if (!entries.empty()) w.raw(entries);
}

void write_check_report_head(program::ReportWriter& w, const std::string& gbk_source_line, const ReportTexts& t) {
    std::string source = gbk_source_line;
    if (source.size() < kSourceWidth) source.resize(kSourceWidth, ' ');
    w.line("(' 该结果对应的原始数据文件: ',A,/)", {source});
    w.line(t.title, {});
    w.line(t.code_line, {gbk(t.code_name)});
    w.line("(15X,'说明: (1) 标 * 者表示该项指标不满足规范要求',/,"
           "15X,'      (2) 单位: 应力为MPa, 力为kN, 力矩为kN-M',/,"
           "15X,'      (3) 砼的轴力和正应力以压为正, 钢筋的则以拉为正',/,"
           "15X,'      (4) 本验算结果仅适用于主梁',/,"
           "15X,'      (5) 本验算结果未考虑地震力的影响',/,"
           "15X,'      (6) 抗剪和抗扭箍筋是分别计算的, ','配筋时应将二者迭加',/,"
           "21X,'(7) 抗剪和抗扭钢筋计算未考虑构造要求, 未检验最小配筋率.',/,"
           "25X,'如果输出的抗扭箍筋间距和抗扭纵筋间距为零或小于',/,"
           "25X,'规范规定的最小间距, 则表示截面太小不足以抵抗扭矩,',/,"
           "25X,'应修改截面或设法减小扭矩. 如果输出的间距大于规范',/,"
           "25X,'规定的最大间距, 则表示可按构造配筋',/,"
           "15X,'      (8) 抗扭箍筋必须为沿截面周边的封闭形, 抗扭纵筋必',/,"
           "15X,'          须沿截面周边均匀对称布置')",
           {});
}

bool write_construction_tables(program::ReportWriter& w, RecordFile& figure, const CheckData& d,
                               const ConstructionStages& records, const StressLimitEdition& e, const ReportTexts& t) {
    w.line("(/,/,/,'       ================== 正常使用极限状态 ','==================',/)", {});
    w.line("(/,10X,'************施工阶段应力验算***********',/)", {});
    for (std::string_view l : t.construction_clause) w.line("(12X,A)", {gbk(l)});
    bool skipped = false;
    for (std::size_t i = 0; i < records.count; ++i) {
        ConstructionTally tally;
        const std::vector<ConstructionRecord> stage = records.stage(i);
        for (std::size_t j = 0; j < stage.size(); ++j) {
            const ConstructionRecord& r = stage[j];
            files::write_check_figure_record(figure, {r.top, r.bottom});
            if (j == 0) {
                w.line("(/,1X,'#### 施工阶段应力--- 阶段号: ',I4,' ##')", {d.input.check_stages[i]});
                if (t.construction_ratios) w.line("(/,'    ******注：括号内数据为σct/f′tk',/)", {});
                w.line("(' 单元号  结点号    上缘应力   下缘应力','    控制压应力    控制拉应力')", {});
            }
            if (!r.checked) {
                skipped = true;
                continue;
            }
            write_construction_row(w, d.input.check_stages[i], d.pair(i, j), r, e, t.construction_ratios);
            tally.add(r);
        }
        w.line("(/,1X,'上缘应力不满足要求的断面数:',I4,1X)", {tally.top_failed});
        w.line("(1X,'下缘应力不满足要求的断面数:',I4,1X)", {tally.bottom_failed});
        const std::string f = 'F' + std::to_string(t.construction_extreme_width) + ".2,1X)";
        const TablePlace place{d.input.check_stages[i]};
        write_checked_line(w, "(1X,'上缘最大应力='," + f, {tally.top_max}, place, "上缘最大应力");
        write_checked_line(w, "(1X,'上缘最小应力='," + f, {tally.top_min}, place, "上缘最小应力");
        write_checked_line(w, "(1X,'下缘最大应力='," + f, {tally.bottom_max}, place, "下缘最大应力");
        write_checked_line(w, "(1X,'下缘最小应力='," + f, {tally.bottom_min}, place, "下缘最小应力");
    }
    return skipped;
}

bool write_ultimate_tables(program::ReportWriter& w, const CheckData& d, const std::vector<StrengthRecord>& records,
                           const ReportTexts& t) {
    const std::size_t service = d.stages() - 1;
    w.line("(/,/,'      =================== 承载能力极限状态 ','===================',/)", {});
    w.line("(/,12X,'    -------根据桥规 ',A,' -------',/)", {gbk(t.code_name)});
    w.line("(/,5X,'**********运营阶段正截面',A,'**********',/)", {gbk(t.strength_word)});
    w.line("(6X,'注:承载能力为绝对值,','内力值为代数值',/)", {});
    w.line("(' 单元号   结点号        内力值          承载能力','     受力特点')", {});
    int failed = 0;
    float smallest = kNoRatio;
    bool skipped = false;
    for (std::size_t j = 0; j < records.size(); ++j) {
        if (!records[j].checked) {
            skipped = true;
            continue;
        }
        write_ultimate_row(w, d.pair(service, j), records[j].result, failed, smallest, t);
    }
    w.line("(1X,'正截面',A,'不满足要求的断面数:',I4,1X)", {gbk(t.strength_word), failed});
    w.line("(1X,'正截面',A,'最小比值(承载能力/内力绝对值)=',F6.2,1X)", {gbk(t.strength_word), smallest});
    if (!d.input.torsion_checks()) return skipped;
    w.line("(/,1X,'================各截面抗扭钢筋间距计算值(m)================',/,/,"
           "' 单元号   结点号    抗扭箍筋间距      抗扭纵筋间距')",
           {});
    for (std::size_t j = 0; j < records.size(); ++j) {
        if (!records[j].checked) continue;
        const UltimateCheck& u = records[j].result;
        const files::CheckPair& p = d.pair(service, j);
        w.line("(1X,I4,7X,A1,4X,F13.3,4X,F13.3)",
               {p.ielem, node_letter(p), static_cast<float>(u.stirrup_spacing), static_cast<float>(u.bar_spacing)});
    }
    return skipped;
}

}  // namespace varl::checks
