#include "analysis/static/prestress_tables.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "analysis/files/data_lines.h"
#include "analysis/program/data_line_note.h"
#include "analysis/runtime/format.h"
#include "analysis/static/result_lines.h"
#include "common/gbk.h"

namespace varl::staged {
namespace {

// The column heading of the prestress rows; before each row that a loss table follows, 3 blanks
// before "弯矩 Mx" and 6 before "剪力 Qy" in place of 4 and 5.
std::string load_heading(bool with_losses) {
    const std::string b = std::string(with_losses ? 3 : 4, ' '), q = std::string(with_losses ? 6 : 5, ' ');
    return gbk(" 单元  端点" + b + "弯矩 Mx" + std::string(7, ' ') + "轴力 N " + q + "剪力 Qy" + std::string(6, ' ') +
               "弯矩 My" + std::string(6, ' ') + "扭矩 Mz" + std::string(6, ' ') + "畸矩 Md");
}

}  // namespace

PrestressOutputs::PrestressOutputs(int nelem, int nstel, CheckSectionFiles* checks,
                                   const std::vector<CheckPoint>* points)
    : nelem_(std::max(nelem, 0)), nstel_(std::max(nstel, 0)), checks_(checks), points_(points),
      acc_(2 * static_cast<std::size_t>(nelem_)) {
    if (points_ == nullptr) return;
    for (std::size_t g = 0; g < points_->size(); ++g) {
        const CheckPoint& p = (*points_)[g];
        if (p.element < 1 || p.end < 0 || p.end > 1) continue;  // no member end of the stages
        const std::size_t k = 2 * static_cast<std::size_t>(p.element - 1) + static_cast<std::size_t>(p.end);
        if (points_at_.size() <= k) points_at_.resize(k + 1);
        points_at_[k].push_back(g);
    }
}

void PrestressOutputs::begin(const PrestressStage& s) {
    stage_ = s;
    header_written_ = false;
    if (checks_ != nullptr && s.stage == s.nstage && points_ != nullptr)
        clear_tendon_records(*checks_, static_cast<std::int32_t>(points_->size()));
    if (s.stage == 1 && s.report_option == 2 && nstel_ > 0 && !losses_on_) {
        losses_on_ = true;
        for (auto& list : acc_) list.clear();
    }
}

void PrestressOutputs::finish() {
    if (stage_.stage == stage_.nstage && losses_on_) {
        losses_on_ = false;
        acc_.assign(acc_.size(), {});
    }
}

std::array<float, 5> PrestressOutputs::accumulated(int e, int d, int t) const {
    const std::size_t k = 2 * static_cast<std::size_t>(e - 1) + static_cast<std::size_t>(d);
    if (e < 1 || k >= acc_.size()) return {};
    for (const Accumulated& a : acc_[k])
        if (a.first == t) return a.second;
    return {};
}

void PrestressOutputs::write_header() {
    TextFile& f = *stage_.report;
    f.write_line("");
    f.write_line(std::string(79, '_'));
    f.write_line("");
    f.write_line(gbk(" <<<单元预加力 PRESTRESSING LOADS OF ELEMENTS (阶段 STAGE: ") +
                 fformat("(I3)", {static_cast<std::int32_t>(stage_.stage)}) + ")>>>");
    if (stage_.report_option == 2 && loss_file()) return;
    f.write_line("");
    f.write_line(load_heading(false));
}

void PrestressOutputs::write_check_section(const PrestressEnd& end) {
    const std::size_t k = 2 * static_cast<std::size_t>(end.element - 1) + static_cast<std::size_t>(end.end);
    if (end.element < 1 || k >= points_at_.size()) return;
    const EndResultant& r = end.resultant;
    for (const std::size_t g : points_at_[k]) {
        if (g >= stage_.cpidx.size()) continue;
        const std::int32_t position = stage_.cpidx[g];
        if (position <= 0) continue;
        if (r.reached && checks_->prestress.is_open()) {
            files::write_check_section_prestress(
                checks_->prestress, static_cast<long>(stage_.record_base) + position,
                {static_cast<float>(r.h), static_cast<float>(r.minus_v), static_cast<float>(r.eh),
                 static_cast<float>(r.minus_vz)});
        }
        std::vector<files::CheckSectionTendon>& tendons = section_tendons_;
        tendons.clear();
        for (const EndTendon& t : end.tendons)
            if (t.reaching) tendons.push_back({t.tendon, static_cast<float>(0.001 * t.stress)});
        write_section_tendons(*checks_, g, (*points_)[g], position, stage_.stage, tendons);
    }
}

void PrestressOutputs::member_end(const PrestressEnd& end) {
    const EndResultant& r = end.resultant;
    // Check section of a check stage: the resultant where a tendon reaches it, and its tendons.
    if (stage_.check_stage && checks_ != nullptr && points_ != nullptr) write_check_section(end);

    const bool shown = std::fabs(r.h) > 1.0;
    const bool option2 = stage_.report_option == 2 && loss_file();
    TextFile* report = stage_.report_option != 1 ? stage_.report : nullptr;
    if (report != nullptr) {
        if (!header_written_) write_header();
        header_written_ = true;
        if (shown) {
            if (option2) {
                report->write_line("");
                report->write_line(load_heading(true));
            }
            const double md = end.no_distortion ? 0.0 : r.minus_vz;
            report->write_line(fformat("(I5,A4,6F13.2)", {static_cast<std::int32_t>(end.element),
                                                          std::string(end.end == 0 ? "i" : "j"), (end.yc - r.eh) * r.h,
                                                          -r.h, r.minus_v, r.minus_hz, r.minus_vz, md}));
        }
    }
    if (!loss_file()) return;

    // The losses accumulated at this end since the first stage.
    const bool rows = option2 && shown && report != nullptr;
    if (rows) {
        report->write_line("");
        report->write_line(gbk("  ***本截面预应力损失累计值及有效预应力（MPa)***"));
        report->write_line(gbk(" 钢束号" + std::string(6, ' ') + "摩阻" + std::string(2, ' ') + "锚具变形(反摩阻)" +
                               std::string(2, ' ') + "弹性压缩" + std::string(5, ' ') + "钢筋松弛" + std::string(4, ' ') +
                               "收缩徐变" + std::string(3, ' ') + "有效预应力"));
    }
    const std::size_t k = 2 * static_cast<std::size_t>(end.element - 1) + static_cast<std::size_t>(end.end);
    if (end.element < 1 || end.end < 0 || end.end > 1 || k >= acc_.size())
        throw std::invalid_argument("PrestressOutputs: member end (" + std::to_string(end.element) + ", " +
                                    std::to_string(end.end) + ") outside the model's " + std::to_string(nelem_) +
                                    " members");
    std::vector<Accumulated>& list = acc_[k];
    if (stage_.stage <= 1) list.clear();  // the first stage starts from zero
    for (const EndTendon& t : end.tendons) {
        if (t.tendon < 1 || t.tendon > nstel_) continue;
        const TendonLosses& l = t.losses;
        auto at = std::lower_bound(list.begin(), list.end(), t.tendon,
                                   [](const Accumulated& a, int tendon) { return a.first < tendon; });
        bool added = false;
        for (std::size_t kind = 0; kind < 5; ++kind) {
            if (std::fabs(l[kind]) <= 0.1) continue;
            if (at == list.end() || at->first != t.tendon) at = list.insert(at, {t.tendon, {}});
            at->second[kind] += static_cast<float>(0.001 * l[kind]);
            added = true;
        }
        if (rows && added) {
            const std::array<float, 5>& acc = at->second;
            const FmtItem items[] = {static_cast<std::int32_t>(t.tendon), acc[0], acc[1], acc[2],
                                     acc[3], acc[4], static_cast<float>(0.001 * t.stress)};
            report->write_line(result_line("(I4,6F13.3)", items, [&] {
                return stage_place(stage_.stage) + "单元" + std::to_string(end.element) + "处钢筋" +
                       std::to_string(t.tendon) + program::item_lines_note(files::DataItem::tendon, t.tendon) +
                       "的预应力损失或应力";
            }));
        }
    }
    if (rows) report->write_line("");
}

}  // namespace varl::staged
