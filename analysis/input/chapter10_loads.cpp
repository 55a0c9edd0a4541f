// Chapter 10 of the data file: the service loads and LiveLoadInputFile ("\temp\in-live.002").
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/files/load_files.h"
#include "analysis/input/run_state.h"
#include "analysis/input/ch1012_report.h"
#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_10_12.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/check_section_tendons.h"
#include "analysis/input/control.h"
#include "analysis/input/model.h"
#include "analysis/input/plausibility.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/files/live_load_codes.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/shell/shell.h"

namespace varl::input {

using namespace ch1012;

namespace {

constexpr float kSmallTemperature = 0.00001f;
// The uniform temperature changes of a bridge (the effective temperatures of the coldest and
// hottest regions against a closing temperature) stay within about 50 degrees, and the
// temperature difference T1 of a deck within 25 degrees (JTG D60-2004 table 4.3.10-3); values
// beyond these (68, 57: degrees Fahrenheit?) are warned about.
constexpr float kLargestUniformChange = 50.0f;
constexpr float kLargestGradient = 30.0f;
// The user's vehicles (100 and above) are told by their own block.
constexpr std::int32_t kFirstUserVehicleCode = 100;
constexpr float kAxleLoadLimit = 500.0f;
constexpr float kAxleSpacingLimit = 20.0f;

// " (数据文件第n行)": the data-file line last read.
std::string at_line(const InputRun& run) {
    return " (数据文件第" + num(data_line_of(run, run.clean.line_number())) + "行)";
}

// The same for the line the next read begins with (after a look-ahead stepped back).
std::string at_next_line(const InputRun& run) {
    return " (数据文件第" + num(data_line_of(run, run.clean.line_number() + 1)) + "行)";
}

// The uniform rise and fall (sT1, sT2): a change beyond kLargestUniformChange is warned about, and
// so are two nonzero values of one sign: a rise and a fall are usually meant (the fall entered
// negative), while two rises (or two falls) leave the other case out; the chain computes with them.
void check_uniform_temperatures(InputRun& run, float st1, float st2, long line) {
    if (std::fabs(st1) >= kSmallTemperature && std::fabs(st2) >= kSmallTemperature && (st1 > 0) == (st2 > 0)) {
        report_warning(run, " 10.2 均匀温度变化 sT1=" + short_real(st1) + ", sT2=" + short_real(st2) +
                                " 同号: 通常第一个值为升温(正), 第二个值为降温(负, 如 20 -20), 请核对" +
                                at_data_line(line));
    }
    for (float v : {st1, st2}) {
        if (std::fabs(v) <= kLargestUniformChange) continue;
        report_warning(run, " 10.2 均匀温度变化" + short_real(v) + "度大于" + short_real(kLargestUniformChange) +
                                "度, 请核对(温度以摄氏度计)" + at_data_line(line));
    }
}

// The top temperature of the non-uniform part.
void warn_gradient(InputRun& run, float rt1, long line) {
    if (std::fabs(rt1) <= kLargestGradient) return;
    report_warning(run, " 10.2 非均匀温度 rT1=" + short_real(rt1) + "度大于" + short_real(kLargestGradient) +
                            "度, 请核对(温度以摄氏度计)" + at_data_line(line));
}

// The two temperatures of the 2004 rules' gradient (JTG D60-2004 4.3.10, table 4.3.10-3): T1 at
// the top and T2 at 0.1 m below it, of one sign and T1 the larger in size (14 and 5.5 °C under
// asphalt; the reverse gradient is both times -0.5). Two of opposite signs, or T2 above T1, are
// a profile the code has not: a sign typed wrong or the two exchanged.
void warn_gradient_profile(InputRun& run, float rt1, float rt2, long line) {
    const bool opposite = (rt1 > 0 && rt2 < 0) || (rt1 < 0 && rt2 > 0);
    const bool exchanged = std::fabs(rt2) > std::fabs(rt1);
    // The data give the positive gradient (the top warmer); the chain forms the reverse one from
    // it. Both negative is the reverse typed in its place: the chain would apply it the wrong way.
    const bool both_negative = rt1 < 0 && rt2 < 0;
    if (!opposite && !exchanged && !both_negative) return;
    report_warning(run, " 10.2 非均匀温度 rT1=" + short_real(rt1) + ", rT2=" + short_real(rt2) +
                            (opposite ? " 异号" : exchanged ? " 中rT2大于rT1" : " 都为负(应输入正温差, 负温差由程序取其-0.5倍)") +
                            ": JTG D60-2004第4.3.10条的温度梯度T1与T2同号且T1较大(如沥青铺装14与5.5, 负温差为其-0.5倍); "
                            "符号是否有误或两者是否填反?" + at_data_line(line));
}

struct LiveLoadCase {
    std::int32_t type = 0;  // as entered
    std::int32_t npos = 0;
    std::vector<float> values;  // 5 per position
    float impact = 1.0f;
    long line = 0;  // the data file's line of LVLDTP
};

// Load and spacing counts of a user-defined vehicle type (100 reads its load count).
struct VehicleCounts {
    std::int32_t loads = 0, spacings = 0;
};

VehicleCounts fixed_vehicle_counts(std::int32_t type) {
    switch (type) {
        case 101:
        case 102:
            return {4, 5};
        case 103:
            return {4, 6};
        case 104:
            return {5, 7};
        default:
            return {0, 0};
    }
}

// The "STOP" listing: the node lines of every section type. Ends the run as a complete one (exit
// code 0, done signal) after removing the files begun in TEMP, which hold an unfinished model.
[[noreturn]] void list_node_lines_and_stop(RunState& run) {
    const ControlData& c = run.control;
    report_line(run, "");
    report_line(run, "");
    writer(run).text("***各截面类型的节线(由程序自动转换生成)");
    report_line(run, "");
    for (int k = 1; k <= c.nsect; ++k) {
        const std::vector<NodeLine> lines = section_type_node_lines(run, k);
        report_line(run, "");
        writer(run).line("(A,I5)", {std::string(" ISECT"), k});
        report_line(run, "           BX             HY");
        for (const NodeLine& l : lines) writer(run).line("(2F15.3)", {l.width, l.depth});
    }
    run.report.flush();
    RunFiles::remove_all_begun();
    throw RunStop{kCompleteExitCode, true,
                  "STOP: 各截面类型的节线已列出, 程序结束 (node lines listed; no model files written)"};
}

void read_support_displacements(RunState& run, RecordFile& file, ServiceLoadTables& t) {
    const ControlData& c = run.control;
    const SupportTables& supports = run.supports;
    writer(run).text(" 10.3 支座位移信息");
    check_table_end(run);
    std::int32_t ndispt = 0;
    read_list(run, {&ndispt});
    note_layout_value(run, {{files::value_name::kNdispt, ndispt}}, data_line_of(run, run.clean.line_number()));
    if (ndispt < 0 || ndispt > kMaxDisplacedSupports) {
        fatal(run, " 10.3 支座位移数 NDISPT=" + num(ndispt) + " 不在0至" + num(kMaxDisplacedSupports) +
                       "之间(静力分析程序的支座位移表只能容纳" + num(kMaxDisplacedSupports) + "个)" +
                       at_line(run));
    }
    float fact_creep = 0.0f;
    if (t.idispt == 2) {
        std::vector<ValueOrigin> origins;
        const ListTarget factor[] = {&fact_creep};
        read_list(run, factor, &origins);
        check_typed(run, Typed::SettlementCreepFactor, fact_creep, value_line(run, origins, 0), " 10.3 ");
    }
    std::vector<std::int32_t> node(static_cast<std::size_t>(ndispt));
    std::vector<float> uvw(3 * static_cast<std::size_t>(ndispt));
    std::vector<ListTarget> targets;
    for (std::int32_t i = 0; i < ndispt; ++i) {
        targets.emplace_back(&node[static_cast<std::size_t>(i)]);
        for (int k = 0; k < 3; ++k) targets.emplace_back(&uvw[3 * static_cast<std::size_t>(i) + k]);
    }
    std::vector<ValueOrigin> origins;
    if (!targets.empty()) read_list(run, targets, &origins);
    for (std::size_t k = 0; k < uvw.size(); ++k) {
        check_typed(run, Typed::Settlement, uvw[k], value_line(run, origins, k + k / 3 + 1),
                    " 10.3 第" + num(static_cast<std::int32_t>(k / 3 + 1)) + "个位移支座的");
    }

    // Keep the supports that act in the service stage (the last stage).
    std::vector<std::int32_t> kept;
    for (std::int32_t i = 0; i < ndispt; ++i) {
        const std::int32_t k = node[static_cast<std::size_t>(i)];
        if (k < 1 || k > supports.support_count()) {
            fatal(run, " 10.3 第" + num(i + 1) + "个位移支座的支座号" + num(k) + "不在1至" +
                           num(supports.support_count()) + "之间(第六章的支座数)" +
                           at_data_line(value_line(run, origins, 4 * static_cast<std::size_t>(i))));
        }
        const Support s = supports.support(k);
        if (s.iasm <= c.nstage && s.irmv > c.nstage) {
            kept.push_back(i);
        } else {
            report_line(run, "");
            report_line(run, gbk(" ???警告: 支座") + fformat("(I3)", {k}) +
                                 gbk(" 已经拆除,无法发生强迫位移,程序将忽略它"));
            run.warning_flag = 1;
        }
    }
    if (t.idispt == 1 || t.idispt == 2) {
        std::vector<files::DisplacedSupport> displaced;
        for (std::int32_t i : kept) {
            const std::size_t b = 3 * static_cast<std::size_t>(i);
            displaced.push_back({node[static_cast<std::size_t>(i)], uvw[b], uvw[b + 1], uvw[b + 2]});
        }
        files::write_live_load_displacements(file, t.idispt, fact_creep, displaced);
    }
    writer(run).line("(A,I5)", {std::string(" NDISPT="), static_cast<std::int32_t>(kept.size())});
    report_line(run, " NJDISPT,U,V,W");
    for (std::int32_t i : kept) {
        const std::size_t b = 3 * static_cast<std::size_t>(i);
        writer(run).line("(I5,3F15.4)", {node[static_cast<std::size_t>(i)], uvw[b], uvw[b + 1], uvw[b + 2]});
    }
}

void read_crowd(InputRun& run, RecordFile& file) {
    check_table_end(run);
    float q = 0;
    std::vector<ValueOrigin> origins;
    const ListTarget crowd[] = {&q};
    read_list(run, crowd, &origins);
    check_typed(run, Typed::CrowdLoad, q, value_line(run, origins, 0), " 10.6 ");
    files::write_live_load_crowd(file, q);
    report_line(run, list_write({std::string("qcrowd="), q}));
}

// type_line: the data file's line of the case that asks for the vehicle.
void read_user_vehicle(InputRun& run, RecordFile& file, std::int32_t type, long type_line) {
    check_table_end(run);
    VehicleCounts n = fixed_vehicle_counts(type);
    if (type == 100) {
        read_list(run, {&n.loads});
        note_layout_value(run, {{files::value_name::kNspld, n.loads}}, data_line_of(run, run.clean.line_number()));
        if (n.loads < 1 || n.loads > kMaxVehicleValues) {
            fatal(run, " 自定义活载(类型100)的轴重数 NSPLD=" + num(n.loads) + " 不在1至" +
                           num(kMaxVehicleValues) + "之间" + at_line(run));
        }
        n.spacings = n.loads - 1;
    } else if (n.loads == 0) {
        fatal(run, " 活载类型" + num(type) + "不是已定义的自定义车辆(100至104)" + at_data_line(type_line));
    }
    std::vector<float> loads(static_cast<std::size_t>(n.loads)),
        spacings(static_cast<std::size_t>(n.spacings));
    check_table_end(run);
    std::vector<ValueOrigin> load_origins, spacing_origins;
    read_into(run, loads, &load_origins);
    check_table_end(run);
    if (!spacings.empty()) read_into(run, spacings, &spacing_origins);
    for (std::size_t k = 0; k < loads.size(); ++k)
        check_typed(run, Typed::AxleLoad, loads[k], value_line(run, load_origins, k), " 10.7 ");
    for (std::size_t k = 0; k < spacings.size(); ++k)
        check_typed(run, Typed::AxleSpacing, spacings[k], value_line(run, spacing_origins, k), " 10.7 ");

    report_line(run, "");
    writer(run).text(" 自定义活载信息");
    writer(run).line("(A,I3)", {program::label(" 活载类型: "), type});
    writer(run).line("(A,I3)", {std::string("  NSPLD="), n.loads});
    report_line(run, " (PSPLD(i),i=1,NSPLD)");
    writer(run).values<float>("(5F15.3)", loads);
    // Every axle load is tested (a heavy last axle is as doubtful as any other), each at its line.
    for (std::size_t k = 0; k < loads.size(); ++k) {
        if (loads[k] >= 0.0f && loads[k] <= kAxleLoadLimit) continue;
        writer(run).text(std::string(loads[k] < 0.0f ? " 警告：自定义荷载轴重为负" : " 警告：自定义荷载轴重大于500kN") +
                         ": 第" + num(static_cast<std::int64_t>(k + 1)) + "轴 " + short_real(loads[k]) + "kN" +
                         at_data_line(value_line(run, load_origins, k)));
        run.warning_flag = 1;
    }
    report_line(run, " (DISTS(i),i=1,NSPLDD)");
    writer(run).values<float>("(5F15.3)", spacings);
    for (std::size_t k = 0; k < spacings.size(); ++k) {
        if (spacings[k] >= 0.0f && spacings[k] <= kAxleSpacingLimit) continue;
        writer(run).text(std::string(spacings[k] < 0.0f ? " 警告：自定义荷载间距为负" : " 警告：自定义荷载间距大于20m") +
                         ": 第" + num(static_cast<std::int64_t>(k + 1)) + "个轴距 " + short_real(spacings[k]) + "m" +
                         at_data_line(value_line(run, spacing_origins, k)));
        run.warning_flag = 1;
    }
    files::write_live_load_vehicle(file, loads, spacings);
}

void read_deck_spans(RunState& run, RecordFile& file) {
    const ModelTables& m = run.model;
    check_table_end(run);
    const std::int32_t count = count_line_values(run.clean, 0);
    std::int32_t npsprt = 0, truck_or_lane = 2;
    if (count == 1) {
        read_list(run, {&npsprt});
    } else if (count == 2) {
        read_list(run, {&npsprt, &truck_or_lane});
    } else {
        // The live loading reads the span record whenever a case of type 11 to 16 is given; a run
        // without it cannot be reported as complete, so the error ends the run.
        report_line(run, "");
        writer(run).text("  错误！12.7 桥面分跨节点数和节点号及车辆/车道荷载标志");
        writer(run).text("        数据 NPSPRT,IsTruckOrLane 不正确");
        fatal(run, " 桥面分跨数据行应有1个或2个数值(NPSPRT 或 NPSPRT,IsTruckOrLane), 实有" + num(count) +
                       "个" + at_next_line(run));
    }
    // NPSPRT decides how many span nodes follow.
    note_layout_value(run, {{files::value_name::kNpsprt, npsprt}}, data_line_of(run, run.clean.line_number()));
    const std::int32_t npdek = static_cast<std::int32_t>(m.deck_nodes.size());
    if (npsprt < 2 || npsprt > npdek) {
        fatal(run, " 桥面分跨节点数 NPSPRT=" + num(npsprt) + " 不在2至" + num(npdek) + "(桥面节点数)之间" +
                       at_line(run));
    }
    if (truck_or_lane < 1 || truck_or_lane > 3) {
        fatal(run, " 车辆/车道荷载标志 IsTruckOrLane=" + num(truck_or_lane) + " 应为1、2或3" + at_line(run));
    }
    std::vector<std::int32_t> nodes(static_cast<std::size_t>(npsprt));
    read_into(run, nodes);
    report_line(run, "");
    writer(run).text(" 12.7桥面分跨节点数和节点号及车辆/车道荷载标志");
    writer(run).line("(A,I3)", {std::string(" NPSPRT="), npsprt});
    report_line(run, " NJSPRT(I),I=1,NPSPRT:");
    writer(run).values<std::int32_t>("(10I5)", nodes);
    report_line(run, "");
    writer(run).line("(A,I4)", {program::label("  车辆/车道荷载标志IsTruckOrLane="), truck_or_lane});
    writer(run).text("   注： =1 表示按车辆荷载加载；");
    writer(run).text("        =2 表示按车道荷载加载；");
    writer(run).text("        =3 表示按两种荷载加载然后取最大值。");
    // The span nodes become positions in the deck-node list, which the live loading indexes; the
    // spans run between them in order along the deck.
    const std::vector<std::int32_t> entered = nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto it = std::find(m.deck_nodes.begin(), m.deck_nodes.end(), nodes[i]);
        if (it == m.deck_nodes.end()) {
            fatal(run, " 桥面分跨节点NJSPRT(" + num(static_cast<long long>(i) + 1) + ")=" + num(nodes[i]) +
                           " 不是桥面节点(第四章桥面节点表中没有该节点)" + at_line(run));
        }
        nodes[i] = static_cast<std::int32_t>(it - m.deck_nodes.begin()) + 1;
        if (i > 0 && nodes[i] <= nodes[i - 1]) {
            fatal(run, " 桥面分跨节点NJSPRT(" + num(static_cast<long long>(i) + 1) + ")=" + num(entered[i]) +
                           (nodes[i] == nodes[i - 1] ? " 与" : " 在桥面节点表中位于") + "NJSPRT(" +
                           num(static_cast<long long>(i)) + ")=" + num(entered[i - 1]) +
                           (nodes[i] == nodes[i - 1] ? "相同" : "之前") +
                           ": 分跨节点须按桥面节点表(4.3)的顺序沿桥依次给出, 不得重复" + at_line(run));
        }
    }
    files::write_live_load_deck_spans(file, {nodes, truck_or_lane});
}

}  // namespace


std::int32_t written_itemp(std::int32_t itemp) {
    return itemp == 3 ? 2 : itemp;
}

void read_chapter10_loads(RunState& run, std::int32_t n_grade, int /*ncell*/) {
    const ControlData& c = run.control;
    RecordFile& file = run.files.live_load;
    ServiceLoadTables& t = run.service;
    t = ServiceLoadTables{};

    // 10.1
    check_table_end(run);
    writer(run).text(" 10.1 温度变化,支座位移,风载及地震力控制变量");
    report_line(run, " ITEMP,IDISPT,IWIND,IEARTH");
    {
        std::vector<ValueOrigin> origins;
        const ListTarget flags_targets[] = {&t.itemp, &t.idispt, &t.iwind, &t.iearth};
        read_list(run, flags_targets, &origins);
        // The four flags decide which of 10.2 to 10.4 and chapter 11 the data give.
        // The safety grade (the design code) decides the values of 10.2 and 10.5.
        if (c.safety_grade_line > 0) {
            note_layout_value(run, {{files::value_name::kSafetyGrade, n_grade}}, c.safety_grade_line);
        }
        namespace v = files::value_name;
        note_layout_value(run, {{v::kItemp, t.itemp}, {v::kIdispt, t.idispt}, {v::kIwind, t.iwind},
                                           {v::kIearth, t.iearth}}, value_line(run, origins, 0));
    }
    writer(run).line("(4I6)", {t.itemp, t.idispt, t.iwind, t.iearth});
    // Chapter 11 follows for every IEARTH other than 0, while the analyses compute the earthquake
    // only for IEARTH above 0: a negative switch reads chapter 11 and computes nothing with it.
    if (t.iearth < 0) {
        fatal(run, " 10.1 地震力标志 IEARTH=" + num(t.iearth) + " 不应为负, 应为0(不计地震力)或1(计地震力, 第十一章给出动力计算信息)" +
                       at_line(run));
    }
    // The static analysis reads a displacement record for every IDISPT of 2 or more; a value that
    // writes none would shift every record after it, so only 0, 1 and 2 are taken.
    if (t.idispt < 0 || t.idispt > 2) {
        fatal(run, " 10.1 支座位移标志 IDISPT=" + num(t.idispt) +
                       " 非法, 应为0(无)、1(支座位移)或2(支座位移并计徐变系数)" + at_line(run));
    }
    const std::int32_t prestress = tendon_geometry_type_count(run) >= 1 ? 1 : 0;
    files::LiveLoadInputFile flags;
    flags.prestress = prestress;
    flags.itemp = written_itemp(t.itemp);
    flags.idispt = t.idispt;
    flags.iwind = t.iwind;
    flags.iearth = t.iearth;
    files::write_live_load_flags(file, flags);
    check_table_end(run);

    // 10.2, uniform part.
    if (t.itemp > 0) {
        writer(run).text(" 10.2 温度变化值");
        writer(run).text(" 均匀温度变化值");
        report_line(run, "    sT1      sT2");
        std::vector<ValueOrigin> origins;
        const ListTarget uniform[] = {&t.st1, &t.st2};
        read_list(run, uniform, &origins);
        check_uniform_temperatures(run, t.st1, t.st2, origins.empty() ? 0 : data_line_of(run, origins[0].line));
        check_typed(run, Typed::UniformTemperature, t.st1, value_line(run, origins, 0), " 10.2 ");
        check_typed(run, Typed::UniformTemperature, t.st2, value_line(run, origins, 1), " 10.2 ");
        if (std::fabs(t.st1) < kSmallTemperature) std::swap(t.st1, t.st2);
        files::write_live_load_temperatures(file, t.st1, t.st2);
        writer(run).line("(2F10.2)", {t.st1, t.st2});
    }

    // A "STOP" line here asks for the node-line listing only.
    {
        std::string line;
        if (run.clean.read_line(line)) {
            // Indented like every other data line or from column 1.
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line.compare(first, 4, "STOP") == 0) list_node_lines_and_stop(run);
            run.clean.step_back();
        }
    }

    if (t.itemp == 2) {
        if (n_grade > 0) {
            writer(run).text("  非均匀温度变化值");
            report_line(run, "  rT1        rT2");
        } else {
            writer(run).text("  非均匀温度变化值和桥面板平均厚度");
            report_line(run, "  rT1        dH");
        }
        std::vector<ValueOrigin> origins;
        const ListTarget gradient[] = {&t.rt1, &t.rt2};
        read_list(run, gradient, &origins);
        warn_gradient(run, t.rt1, origins.empty() ? 0 : data_line_of(run, origins[0].line));
        check_typed(run, Typed::GradientTemperature, t.rt1, value_line(run, origins, 0), " 10.2 ");
        check_typed(run, n_grade > 0 ? Typed::GradientSecond : Typed::SlabThickness, t.rt2, value_line(run, origins, 1),
                    " 10.2 ");
        if (n_grade > 0) warn_gradient_profile(run, t.rt1, t.rt2, value_line(run, origins, 0));
        files::write_live_load_gradient(file, t.rt1);
        writer(run).line("(2F10.2)", {t.rt1, t.rt2});
    } else if (t.itemp == 3) {
        std::vector<ValueOrigin> origins;
        const ListTarget gradient[] = {&t.rt1};
        read_list(run, gradient, &origins);
        warn_gradient(run, t.rt1, origins.empty() ? 0 : data_line_of(run, origins[0].line));
        check_typed(run, Typed::GradientTemperature, t.rt1, value_line(run, origins, 0), " 10.2 ");
        t.rt2 = 0.0f;
        // The top temperature goes where the readers take it for any non-uniform temperature.
        files::write_live_load_gradient(file, t.rt1);
        writer(run).text("  非均匀温度变化值");
        writer(run).line("(A,F10.2)", {std::string("  rT1="), t.rt1});
        writer(run).text(" 截面温度梯度（桥面温度变化一度时截面沿高度的温度变化值）");
        report_line(run, " isect");
        report_line(run, "   (T(iline),i=1,nline)");
        t.node_temperatures.assign(static_cast<std::size_t>(std::max(c.nsect, 0)), {});
        for (int k = 1; k <= c.nsect; ++k) {
            const std::size_t n = section_type_node_lines(run, k).size();
            std::int32_t isect = 0;
            std::vector<float>& temps = t.node_temperatures[static_cast<std::size_t>(k - 1)];
            temps.assign(n, 0.0f);
            std::vector<ListTarget> targets{&isect};
            for (float& v : temps) targets.emplace_back(&v);
            std::vector<ValueOrigin> temperature_origins;
            read_list(run, targets, &temperature_origins);
            for (std::size_t j = 0; j < temps.size(); ++j) {
                check_typed(run, Typed::NodeLineTemperature, temps[j], value_line(run, temperature_origins, j + 1),
                            " 10.2 截面类型" + num(k) + "的");
            }
            writer(run).line("(I10)", {isect});
            writer(run).values<float>("(10F7.2)", temps);
        }
    }

    // 10.3 to 10.5
    if (t.idispt > 0) read_support_displacements(run, file, t);
    if (t.iwind > 0) {
        writer(run).text(" 10.4 风载信息");
        report_line(run, " WIND_PRESSURE,H_TRAIN");
        check_table_end(run);
        float pressure = 0, height = 0;
        std::vector<ValueOrigin> origins;
        const ListTarget wind[] = {&pressure, &height};
        read_list(run, wind, &origins);
        check_typed(run, Typed::WindPressure, pressure, value_line(run, origins, 0), " 10.4 ",
                    TypedNeighbour{Typed::VehicleHeight, height});
        check_typed(run, Typed::VehicleHeight, height, value_line(run, origins, 1), " 10.4 ",
                    TypedNeighbour{Typed::WindPressure, pressure});
        files::write_live_load_wind(file, pressure, height);
        writer(run).line("(2F18.3)", {pressure, height});
    }

    check_table_end(run);
    writer(run).text(" 10.5 活载信息");
    std::int32_t nlvld = 0;
    read_list(run, {&nlvld});
    note_layout_value(run, {{files::value_name::kNlvld, nlvld}}, data_line_of(run, run.clean.line_number()));
    if (nlvld < 0 || nlvld > kMaxLiveLoadCases) {
        fatal(run, " 10.5 活载数 NLVLD=" + num(nlvld) + " 不在0至" + num(kMaxLiveLoadCases) +
                       "之间(荷载组合程序的活载系数表只能容纳" + num(kMaxLiveLoadCases) + "个活载)" +
                       at_line(run));
    }
    writer(run).line("(A,I3)", {std::string("  NLVLD="), nlvld});
    check_table_end(run);
    report_line(run, " LVLDTP,NPOS");
    report_line(run, " FY,FX,FZ,EX,EY /Factor_impact");
    std::vector<LiveLoadCase> cases(static_cast<std::size_t>(nlvld));
    const float half_width = deck_half_width(run.sections);
    const auto [deck_first, deck_last] = deck_z_range(run.model);
    const double deck_length = deck_last > deck_first ? deck_last - deck_first : 0.0;
    for (std::int32_t i = 0; i < nlvld; ++i) {
        LiveLoadCase& lc = cases[static_cast<std::size_t>(i)];
        peek_list_head(run, {&lc.type, &lc.npos});
        // The type decides the blocks after the cases (10.6, 10.7, the deck spans) and NPOS the
        // values of the case.
        lc.line = data_line_of(run, run.clean.line_number() + 1);
        note_layout_value(run, {.owner = "第" + num(i + 1) + "个活载的",
                                .values = {{files::value_name::kLvldtp, lc.type}, {files::value_name::kNpos, lc.npos}},
                                .last_line = lc.line,
                                .live_load = i + 1});
        // A code without a loading routine would also leave out the blocks its code asks for, so
        // that the data after it are read as other values.
        if (lc.type < kFirstUserVehicleCode && !files::has_loading_routine(lc.type)) {
            fatal(run, " 10.5 第" + num(i + 1) + "个活载的活载类型 LVLDTP=" + num(lc.type) +
                           " 不是已定义的活载代码(0, 1-4, 7-16, 50-63, 100-104; 见数据文件说明第十章)" + at_next_line(run));
        }
        if (lc.npos < 0 || lc.npos > kMaxLoadPositions) {
            fatal(run, " 10.5 第" + num(i + 1) + "个活载的加载位置数 NPOS=" + num(lc.npos) + " 不在0至" +
                           num(kMaxLoadPositions) + "之间(静力分析程序的加载位置表只能容纳" +
                           num(kMaxLoadPositions) + "个)" + at_next_line(run));
        }
        lc.values.assign(5 * static_cast<std::size_t>(lc.npos), 0.0f);
        std::vector<ListTarget> targets{&lc.type, &lc.npos};
        for (float& v : lc.values) targets.emplace_back(&v);
        if (n_grade > 0) targets.emplace_back(&lc.impact);
        std::vector<ValueOrigin> origins;
        read_list(run, targets, &origins);
        // EX, the fourth value of each position (after LVLDTP and NPOS, five values a position).
        for (std::int32_t j = 0; j < lc.npos; ++j) {
            const std::size_t at = 2 + 5 * static_cast<std::size_t>(j) + 3;
            const long line = at < origins.size() ? data_line_of(run, origins[at].line) : 0;
            const std::string place = " 10.5 第" + num(i + 1) + "个活载的加载位置" + num(j + 1);
            check_lane_eccentricity(run, lc.values[at - 2], half_width, deck_length, place, line);
            check_typed(run, Typed::LaneFactor, lc.values[at - 5], value_line(run, origins, at - 3), place + "的");
            check_lane_count(run, lc.type, lc.values[at - 5], half_width, place + "的", value_line(run, origins, at - 3));
            check_typed(run, Typed::LaneSideFactor, lc.values[at - 4], value_line(run, origins, at - 2), place + "的FX ");
            check_typed(run, Typed::LaneSideFactor, lc.values[at - 3], value_line(run, origins, at - 1), place + "的FZ ");
            check_typed(run, Typed::LoadHeight, lc.values[at - 1], value_line(run, origins, at + 1), place + "的");
        }
        if (n_grade > 0) {
            check_typed(run, Typed::ImpactFactor, lc.impact, value_line(run, origins, origins.size() - 1),
                        " 10.5 第" + num(i + 1) + "个活载的");
        }
    }
    std::int32_t lane_mark = 1;
    std::vector<files::LiveLoadCase> written_cases;
    for (LiveLoadCase& lc : cases) {
        writer(run).line("(2I5)", {lc.type, lc.npos});
        for (std::int32_t j = 0; j < lc.npos; ++j) {
            const std::size_t b = 5 * static_cast<std::size_t>(j);
            writer(run).line("(5F15.4)",
                {lc.values[b], lc.values[b + 1], lc.values[b + 2], lc.values[b + 3], lc.values[b + 4]});
        }
        writer(run).line("(5F15.4)", {lc.impact});
        std::int32_t written = lc.type;
        if (lc.type >= files::kFirstFourLaneCode && lc.type <= files::kLastFourLaneCode) {
            written = files::written_live_load_code(lc.type);
            lane_mark = 4;
        }
        files::LiveLoadCase& w = written_cases.emplace_back();
        w.type = written;
        for (std::size_t b = 0; b + 4 < lc.values.size(); b += 5) {
            w.positions.push_back({lc.values[b], lc.values[b + 1], lc.values[b + 2], lc.values[b + 3], lc.values[b + 4]});
        }
        w.impact = lc.impact;
    }
    files::write_live_load_cases(file, 3, n_grade, written_cases, lane_mark);

    // The three blocks that some live-load types ask for, once each, in this order.
    const auto first_of = [&](auto pred) -> const LiveLoadCase* {
        for (const LiveLoadCase& lc : cases) {
            if (pred(lc.type)) return &lc;
        }
        return nullptr;
    };
    if (first_of([](std::int32_t ty) { return ty == 0; })) read_crowd(run, file);
    if (const LiveLoadCase* v = first_of([](std::int32_t ty) { return ty >= 100; }))
        read_user_vehicle(run, file, v->type, v->line);
    if (first_of([](std::int32_t ty) { return ty >= 11 && ty <= 16; })) read_deck_spans(run, file);
}

void read_chapter10(RunState& run, ChapterHandoff& handoff) {
    read_chapter10_loads(run, run.control.safety_grade(), handoff.ncell);
}

}  // namespace varl::input
