#include "analysis/checks/check_report.h"

#include <algorithm>
#include <cmath>

#include "analysis/files/check_figure_file.h"
#include "common/gbk.h"

namespace varl::checks {
namespace {

using program::label;

// The width the data file's line is printed in (blank-padded, never cut).
constexpr std::size_t kSourceWidth = 256;
// The closing list's entries to a line.
constexpr std::size_t kUncheckedPerLine = 10;
// A tensile limit this small or smaller gives no ratio.
constexpr float kNoTensileLimit = 0.01f;

// σct / f'tk of an edge in tension: its stress over the tensile limit, times the limit's factor.
float tension_ratio(float stress, const ConstructionLimits& l, const StressLimitEdition& e) {
    if (std::fabs(l.tension) <= kNoTensileLimit) return 0.0f;
    return static_cast<float>(stress / l.tension * e.construction_tension);
}

void write_construction_row(program::ReportWriter& w, const files::CheckPair& p, const ConstructionRecord& r,
                            const StressLimitEdition& e) {
    const std::string top_mark(1, r.marks.top), bottom_mark(1, r.marks.bottom), node = node_letter(p);
    const float fc = r.limits.compression, ft = r.limits.tension;
    const float rt = tension_ratio(r.top, r.limits, e), rb = tension_ratio(r.bottom, r.limits, e);
    if (r.top >= 0 && r.bottom >= 0)
        w.line("(1X,I4,6X,A1,1X,F10.2,A1,2X,F10.2,A1,2X,F10.2,5X,F10.2)",
               {p.ielem, node, r.top, top_mark, r.bottom, bottom_mark, fc, ft});
    else if (r.top < 0 && r.bottom >= 0)
        w.line("(1X,I4,6X,A1,1X,F8.2,A1,F4.2,A1,A1,F8.2,A1,2X,F10.2,5X,F10.2)",
               {p.ielem, node, r.top, std::string("("), rt, std::string(")"), top_mark, r.bottom, bottom_mark, fc, ft});
    else if (r.top >= 0)
        w.line("(1X,I4,6X,A1,1X,F10.2,A1,F8.2,A1,F4.2,A1,A1,F8.2,5X,F10.2)",
               {p.ielem, node, r.top, top_mark, r.bottom, std::string("("), rb, std::string(")"), bottom_mark, fc, ft});
    else
        w.line("(1X,I4,6X,A1,F8.2,A1,F4.2,A1,A1,F8.2,A1,F4.2,A1,A1,F8.2,3X,F10.2)",
               {p.ielem, node, r.top, std::string("("), rt, std::string(")"), top_mark, r.bottom, std::string("("), rb,
                std::string(")"), bottom_mark, fc, ft});
}

}  // namespace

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
        if (++n % kUncheckedPerLine == 0) {
            w.raw(entries);
            entries.clear();
        }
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
                               const std::vector<std::vector<ConstructionRecord>>& records,
                               const StressLimitEdition& e, const ReportTexts& t) {
    w.line("(/,/,/,'       ================== 正常使用极限状态 ','==================',/)", {});
    w.line("(/,10X,'************施工阶段应力验算***********',/)", {});
    for (std::string_view l : t.construction_clause) w.line("(12X,A)", {gbk(l)});
    bool skipped = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        ConstructionTally t;
        for (std::size_t j = 0; j < records[i].size(); ++j) {
            const ConstructionRecord& r = records[i][j];
            files::write_check_figure_record(figure, {r.top, r.bottom});
            if (j == 0) {
                w.line("(/,1X,'#### 施工阶段应力--- 阶段号: ',I4,' ##')", {d.input.check_stages[i]});
                w.line("(/,'    ******注：括号内数据为σct/f′tk',/)", {});
                w.line("(' 单元号  结点号    上缘应力   下缘应力','    控制压应力    控制拉应力')", {});
            }
            if (!r.checked) {
                skipped = true;
                continue;
            }
            write_construction_row(w, d.pair(i, j), r, e);
            t.add(r);
        }
        w.line("(/,1X,'上缘应力不满足要求的断面数:',I4,1X)", {t.top_failed});
        w.line("(1X,'下缘应力不满足要求的断面数:',I4,1X)", {t.bottom_failed});
        w.line("(1X,'上缘最大应力=',F10.2,1X)", {t.top_max});
        w.line("(1X,'上缘最小应力=',F10.2,1X)", {t.top_min});
        w.line("(1X,'下缘最大应力=',F10.2,1X)", {t.bottom_max});
        w.line("(1X,'下缘最小应力=',F10.2,1X)", {t.bottom_min});
    }
    return skipped;
}

}  // namespace varl::checks
