// varl-ps: the reinforcement estimate of the whole girder. Per check point, the least steel (or
// number of tendons) at the top and bottom edges against the envelope of the combined bending
// moments, and when asked the torsion stirrup and bar spacings; report "\result\varl-ps.out" and
// ReinforcementFigureFile for the quantity drawing.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/checks/reinforcement_estimate.h"
#include "analysis/files/check_files.h"
#include "analysis/files/combination_files.h"
#include "analysis/files/codec_support.h"
#include "analysis/files/estimate_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/program/chain.h"
#include "analysis/program/data_line_note.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::checks {
namespace {

using program::ReportWriter;

constexpr std::string_view kProgram = "varl-ps";
// Within this of 1 the area of one tendon Asteel means steel areas (m^2), else tendon counts.
constexpr double kAreaModeTolerance = 0.001;
// Indexes of the bending moment Mx and the torque Mz among the combined-force components.
constexpr std::size_t kMomentComponent = 0, kTorqueComponent = 5;
// Status texts: the title, and the refusal of a run whose IFCHK asks for no estimate.
constexpr int kTitleX = 240, kTitleY = 90;
constexpr const char* kNoEstimateText = "本计算题目没有要求进行钢筋估算";

constexpr std::array<program::RequiredInput, 5> kInputs = {{
    {files::kCheckInputFileName, "CheckInputFile"},
    {files::kStageForceFileName, "StageForceFile"},
    {files::kEstimateInputFileName, "EstimateInputFile"},
    {program::kInputCheckReportName, "InputCheckReport"},
    {files::kCombinedForceFigureFileName, "CombinedForceFigureFile"},
}};

// The end of the element at which a check point lies: "j" for end flag 1, else "i".
std::string end_letter(std::int32_t end_flag) {
    return end_flag == 1 ? "j" : "i";
}

// The report's leading element field: three blanks and three digits, or two blanks and four digits
// for elements 1000 to 9999, so that the columns stay where they are and a long bridge's numbers
// are printed whole instead of as asterisks.
std::string element_format(std::int32_t element, std::string_view rest) {
    return std::string(element < 1000 ? "(3X,I3," : "(2X,I4,") + std::string(rest) + ")";
}

[[noreturn]] void refuse(const std::string& utf8) {
    program::show_u8(utf8, {kTitleX, kTitleY + 36, 12, 15, 1});
    throw RunStop{kErrorExitCode, false, utf8};
}

// The estimate data the mechanics cannot work on: a working value of zero (every quantity would
// be divided by it) and a torsion width with no core left inside the 0.08 m inset.
void check_estimate_data(const files::EstimateInputFile& e) {
    const float sigma_e = e.parameters[0], asteel = e.parameters[4];
    if (!(sigma_e > 0) || !(asteel > 0)) {
        refuse("EstimateInputFile 记录1: σe=" + std::to_string(sigma_e) + ", Asteel=" + std::to_string(asteel) +
               " 应大于0 (each must be positive)");
    }
    // A section the estimate works on (I >= 0.001) needs an area and both edges off the centroid:
    // the kern distances and moduli divide by them.
    for (std::size_t t = 0; t < e.sections.size(); ++t) {
        const files::EstimateSection& s = e.sections[t];
        if (s.inertia >= kEstimateLeastInertia && !(s.area > 0 && s.y_top > 0 && s.y_bottom > 0)) {
            refuse("EstimateInputFile 记录2: 截面类型" + std::to_string(t + 1) +
                   program::item_lines_note(files::DataItem::section_type, static_cast<long>(t) + 1) +
                   "的 A, yt, yb 应大于0 (A=" + std::to_string(s.area) + ", yt=" + std::to_string(s.y_top) +
                   ", yb=" + std::to_string(s.y_bottom) + ")");
        }
    }
    if (!e.torsion_asked()) return;
    for (std::size_t t = 0; t < e.torsion_widths.size(); ++t) {
        if (!(e.torsion_widths[t] > kTorsionCoreInset)) {
            refuse("EstimateInputFile 记录4: 截面类型" + std::to_string(t + 1) + "的抗扭宽度 " +
                   std::to_string(e.torsion_widths[t]) + " 不大于0.08m (the torsion core has no area)");
        }
    }
}

// The groups the header counts, in file order, each with its id. The file may hold more groups
// than its header counts (the groups a later pass published after the header was written, such as
// the seismic ones); they are not the estimate's, and "the last group" (the one on S / 1.25) is the
// header's last. A file holding fewer groups than its header counts is refused.
std::vector<EstimateGroup> estimate_groups(const files::CombinedForceFigureFile& c, const std::string& path) {
    if (c.groups.size() < c.ids.size()) {
        refuse("CombinedForceFigureFile " + path + ": 文件头给出 " + std::to_string(c.ids.size()) + " 个组合, 文件只有 " +
               std::to_string(c.groups.size()) + " 个 (the header counts more groups than the file holds); " +
               "run the load combination (varl-cmb) again");
    }
    std::vector<EstimateGroup> out;
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
        EstimateGroup g;
        g.id = c.ids[i];
        for (const auto& v : c.groups[i][kMomentComponent]) g.moments.push_back({v[0], v[1]});
        for (const auto& v : c.groups[i][kTorqueComponent]) g.torques.push_back({v[0], v[1]});
        out.push_back(std::move(g));
    }
    return out;
}

void write_parameters(ReportWriter& w, const files::EstimateInputFile& e) {
    w.text(" 原始数据:");
    w.text("    σe        Ra        Rl        Kf    Asteel");
    w.values<float>("(5G10.3)", e.parameters);
    w.blank();
    if (!e.torsion_asked()) return;
    w.text("    Akt       Rkt       Azt        Rzt");
    w.values<float>("(4G10.3)", e.torsion);
    w.blank();
}

void write_torsion_block(ReportWriter& w, const files::StageForceHeader& h, const std::vector<PointEstimate>& p) {
    w.blank(2);
    w.text(" ***各截面抗扭钢筋间距计算值(m)***");
    w.text(std::string(15, ' ') + "说明: (1) 抗剪和抗扭箍筋是分别计算的, 配筋时应将二者迭加");
    w.text(std::string(21, ' ') + "(2) 抗剪和抗扭钢筋计算未考虑构造要求, 未检验最小配筋率.");
    for (const char* line : {"如果输出的抗扭箍筋间距和抗扭纵筋间距为零或小于",
                             "规范规定的最小间距, 则表示截面太小不足以抵抗扭矩,",
                             "应修改截面或设法减小扭矩. 如果输出的间距大于规范", "规定的最大间距, 则表示可按构造配筋"}) {
        w.text(std::string(25, ' ') + line);
    }
    w.text(std::string(15, ' ') + "      (3) 抗扭箍筋必须为沿截面周边的封闭形, 抗扭纵筋应");
    w.text(std::string(15, ' ') + "          沿截面周边均匀对称布置");
    w.blank();
    w.text(" 单元     结点      抗扭箍筋间距      抗扭纵筋间距");
    for (std::size_t k = 0; k < p.size(); ++k) {
        const std::int32_t element = h.check_points[k][0];
        w.line(element_format(element, "6X,A1,4X,F13.3,4X,F13.3"),
               {element, end_letter(h.check_points[k][1]), p[k].stirrup, p[k].longitudinal});
    }
}

// The whole numbers of ReinforcementFigureFile: tendon counts to the nearest (halves up), or
// areas in mm^2 truncated toward zero.
// A quantity beyond ReinforcementFigureFile's range (or not a number) stops the run before it is
// converted, naming the check point.
files::ReinforcementQuantities whole_quantities(const std::vector<PointEstimate>& p, bool areas) {
    files::ReinforcementQuantities q;
    auto whole = [&](double v, std::size_t k) {
        const double x = areas ? v * 1e6 : v + 0.5;
        if (!(x >= 0 && x < static_cast<double>(files::kLargestReinforcementQuantity) + 1)) {
            refuse("检验点" + std::to_string(k + 1) + "的钢筋用量 " + std::to_string(x) +
                   " 超出范围 (a quantity of 0 to " + std::to_string(files::kLargestReinforcementQuantity) +
                   "; the section or the combined moments of its inputs are out of range)");
        }
        return static_cast<std::int32_t>(x);
    };
    for (std::size_t k = 0; k < p.size(); ++k) q.push_back({whole(p[k].top, k), whole(p[k].bottom, k)});
    return q;
}

void write_report(TextFile& f, const std::string& source, const files::EstimateInputFile& e,
                  const files::StageForceHeader& h, const std::vector<PointEstimate>& p,
                  const files::ReinforcementQuantities& q, bool areas) {
    ReportWriter w(f);
    std::string quoted = source;
    if (quoted.size() < 80) quoted.resize(80, ' ');
    w.raw(gbk(" 该结果对应的原始数据文件: ") + quoted);
    w.blank();
    w.text(" *****各截面所需钢筋用量或间距*****");
    w.blank(2);
    write_parameters(w, e);
    w.blank();
    w.text(" -------估筋结果:");
    w.text("***抗弯纵筋最小用量***");
    if (areas) {
        w.text(" 单元      节点  上缘钢筋面积  下缘钢筋面积");
        w.text("                    (mm^2)        (mm^2)");
    } else {
        w.text(" 单元      节点    上缘束数    下缘束数");
    }
    for (std::size_t k = 0; k < p.size(); ++k) {
        const std::int32_t element = h.check_points[k][0];
        const std::string end = end_letter(h.check_points[k][1]);
        if (areas) {
            w.line(element_format(element, "6X,A1,2F10.0"), {element, end, p[k].top * 1e6, p[k].bottom * 1e6});
        } else {
            w.line(element_format(element, "6X,A1,8X,I4,6X,I4"), {element, end, q[k][0], q[k][1]});
        }
    }
    if (e.torsion_asked()) write_torsion_block(w, h, p);
}

int run_reinforcement_estimate_module() {
    program::show_u8("钢筋估算", {kTitleX, kTitleY, 9, 15, 2});
    RunContext& ctx = start_run(ProgramFiles{std::string(kProgram), {}, {}});
    const std::vector<std::string> inputs = program::require_inputs(ctx, kInputs);
    const files::CheckInputFile head = files::read_check_input_head(inputs[0]);
    if (!head.estimate_requested()) {
        program::show_u8(kNoEstimateText, {kTitleX, kTitleY + 36, 12, 15, 1});
        throw RunStop{kErrorExitCode, false,
                      std::string(kNoEstimateText) + " (CheckInputFile IFCHK = " + std::to_string(head.ifchk) + ")",
                      kNoEstimateText};
    }

    files::RecordSource stage_source(inputs[1], "StageForceFile");
    const files::StageForceHeader stage = files::read_stage_force_model_records(stage_source);
    const std::size_t n = stage.check_points.size();
    const files::EstimateInputFile e = files::read_estimate_input_file(inputs[2], n);
    const files::CombinedForceFigureFile combined = files::read_combined_force_figure_file(inputs[4], n);
    const std::string source = program::read_report_source_line(inputs[3]);
    check_estimate_data(e);

    EstimateMethod method;
    method.lever_arm = e.w < 0;
    method.torsion = e.torsion_asked();
    method.kf = e.parameters[3];
    method.allowed_tension = 1000.0 * e.parameters[2];
    method.working_value = 1000.0 * e.parameters[0] * e.parameters[4];
    method.steel = {e.torsion[0], e.torsion[1], e.torsion[2], e.torsion[3]};
    std::vector<EstimateSectionProperties> sections;
    for (const files::EstimateSection& s : e.sections) sections.push_back({s.area, s.inertia, s.y_top, s.y_bottom});
    std::vector<double> widths;
    for (float b : e.torsion_widths) widths.push_back(b - kTorsionCoreInset);
    std::vector<std::int32_t> types;
    for (std::int32_t t : e.point_sections) types.push_back(t - 1);
    const std::vector<PointEstimate> p =
        estimate_envelope(method, sections, widths, types, combined.family, estimate_groups(combined, inputs[4]));

    begin_run_outputs(ctx, program::chain_files(kProgram));
    const bool areas = std::fabs(e.parameters[4] - 1.0) <= kAreaModeTolerance;
    const files::ReinforcementQuantities q = whole_quantities(p, areas);
    TextFile report(ctx.file(program::kReinforcementReportName), OpenMode::CreateNew);
    write_report(report, source, e, stage, p, q, areas);
    report.close();
    files::write_reinforcement_figure_file(ctx.file(files::kReinforcementFigureFileName), q);
    return 0;
}

}  // namespace
}  // namespace varl::checks

int main() {
    return varl::run_module(&varl::checks::run_reinforcement_estimate_module);
}
