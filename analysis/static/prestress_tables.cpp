#include "analysis/static/prestress_tables.h"

#include <algorithm>
#include <cmath>

#include "analysis/runtime/format.h"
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

PrestressOutputs::PrestressOutputs(int nelem, int nstel, std::string loss_path, CheckSectionFiles* checks,
                                   const std::vector<CheckPoint>* points)
    : nelem_(std::max(nelem, 0)), nstel_(std::max(nstel, 0)), loss_path_(std::move(loss_path)), checks_(checks),
      points_(points), acc_(5 * static_cast<std::size_t>(nstel_), 0.0f) {}

void PrestressOutputs::begin(const PrestressStage& s) {
    stage_ = s;
    header_written_ = false;
    if (checks_ != nullptr && s.stage == s.nstage && points_ != nullptr)
        clear_tendon_records(*checks_, static_cast<std::int32_t>(points_->size()));
    if (s.stage == 1 && s.report_option == 2 && nstel_ > 0 && !losses_.is_open()) {
        losses_.open(loss_path_, OpenMode::CreateNew, 20 * static_cast<std::size_t>(nstel_));
        std::fill(acc_.begin(), acc_.end(), 0.0f);
        for (long r = 1; r <= 2L * nelem_; ++r) losses_.write(r, RecordBuilder().f32s(acc_));
    }
}

void PrestressOutputs::finish() {
    if (stage_.stage == stage_.nstage && losses_.is_open()) losses_.close_and_delete();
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

void PrestressOutputs::member_end(const PrestressEnd& end) {
    const EndResultant& r = end.resultant;
    // Check section of a check stage: the resultant where a tendon reaches it, and its tendons.
    if (stage_.check_stage && checks_ != nullptr && points_ != nullptr) {
        for (std::size_t g = 0; g < points_->size() && g < stage_.cpidx.size(); ++g) {
            const CheckPoint& p = (*points_)[g];
            const std::int32_t position = stage_.cpidx[g];
            if (position <= 0 || p.element != end.element || p.end != end.end) continue;
            if (r.reached && checks_->prestress.is_open()) {
                files::write_check_section_prestress(
                    checks_->prestress, static_cast<long>(stage_.record_base) + position,
                    {static_cast<float>(r.h), static_cast<float>(r.minus_v), static_cast<float>(r.eh),
                     static_cast<float>(r.minus_vz)});
            }
            std::vector<files::CheckSectionTendon> tendons;
            for (const int t : end.reaching)
                tendons.push_back({t, static_cast<float>(0.001 * end.stresses[static_cast<std::size_t>(t - 1)])});
            write_section_tendons(*checks_, g, p, position, stage_.stage, tendons);
        }
    }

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
    const long record = 2L * end.element + (end.end + 1) - 2;
    if (stage_.stage > 1) {
        RecordReader rd = losses_.read(record);
        rd.f32s(acc_);
    } else {
        std::fill(acc_.begin(), acc_.end(), 0.0f);
    }
    for (int t = 1; t <= nstel_ && static_cast<std::size_t>(t) <= end.losses.size(); ++t) {
        const TendonLosses& l = end.losses[static_cast<std::size_t>(t - 1)];
        float* acc = &acc_[5 * static_cast<std::size_t>(t - 1)];
        bool added = false;
        for (std::size_t k = 0; k < 5; ++k) {
            if (std::fabs(l[k]) <= 0.1) continue;
            acc[k] += static_cast<float>(0.001 * l[k]);
            added = true;
        }
        if (rows && added) {
            report->write_line(fformat("(I4,6F13.3)", {static_cast<std::int32_t>(t), acc[0], acc[1], acc[2], acc[3],
                                                       acc[4],
                                                       static_cast<float>(0.001 * end.stresses[static_cast<std::size_t>(t - 1)])}));
        }
    }
    if (rows) report->write_line("");
    losses_.write(record, RecordBuilder().f32s(acc_));
}

}  // namespace varl::staged
