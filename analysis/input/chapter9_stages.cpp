// Chapter 9: the second-stage dead load, the stages whose prestress losses are listed, and the
// construction and service stages with their times and element loads. For every stage the
// elements and nodes in the structure, the elements new in it and the acting supports are derived
// from the installation times and written to ModelFile, the drawing data files and
// StageScratchFile; at the end the stage times are checked against each other and against the
// installation times.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <cstdlib>
#include <utility>
#include <vector>

#include "analysis/input/run_state.h"

#include "analysis/files/scratch_files.h"
#include "analysis/files/drawing_files.h"
#include "analysis/files/model_file.h"
#include "analysis/files/section_files.h"
#include "analysis/files/value_ranges.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/checks.h"
#include "analysis/input/control.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model.h"
#include "analysis/input/plausibility.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/input/table_reader.h"
#include "analysis/input/timeline_checks.h"
#include "analysis/runtime/format.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::input {



namespace {

// The integer part of v + 0.01 (a whole number written as a real), held within 32 bits.
std::int32_t whole_number(float v) {
    const double x = static_cast<double>(v) + 0.01;
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT_MAX;
    if (x <= -2147483648.0) return INT_MIN;
    return static_cast<std::int32_t>(std::trunc(x));
}

// Reads one list of values and returns the clean-copy line of its first value.
long read_values(RunState& run, std::initializer_list<ListTarget> targets) {
    std::vector<ValueOrigin> origins;
    read_list(run, std::span<const ListTarget>(targets.begin(), targets.size()), &origins);
    return origins.empty() ? run.clean.line_number() : origins.front().line;
}

class StageReader {
  public:
    StageReader(RunState& run, std::span<const float> deck_plan_angles)
        : run_(run),
          c_(run.control),
          m_(run.model),
          st_(run.stages),
          supports_(run.supports),
          plan_angles_(deck_plan_angles) {}

    float read();

  private:
    void read_dead_load();
    void read_loss_output_list();
    void read_stage_rows();
    // Reads the element loads of the current row into loads_.
    void read_element_loads(int stage);
    // Derives and writes stages first..last, which share the current row's element loads.
    void check_stage_activation(int first, int last, long line);
    StageActivation activate(int s);
    void check_rigid_joints(const StageActivation& a);
    void warn_never_active();
    // Refuses a stage whose start is not before its end, naming the row (clean-copy line) that
    // gave or generated its times.
    void check_stage_duration(int stage, float sdate, float edate, long clean_line);
    void check_stage_times();

    RunState& run_;
    const ControlData& c_;
    const ModelTables& m_;
    StageTables& st_;
    const SupportTables& supports_;
    std::span<const float> plan_angles_;

    std::vector<ElementLoad> loads_;       // the current row's element loads
    std::vector<std::uint8_t> installed_;  // per element: installed in some stage read so far
    std::vector<std::uint8_t> active_;     // per element: active in the stage being derived
    std::vector<std::uint8_t> node_mark_;  // per node 0..NPOIN
};

float StageReader::read() {
    const int nelem = std::max(c_.nelem, 0);
    installed_.assign(static_cast<std::size_t>(nelem), 0);
    active_.assign(static_cast<std::size_t>(nelem), 0);
    node_mark_.assign(static_cast<std::size_t>(std::max(c_.npoin, 0)) + 1, 0);
    st_.ever_active.assign(static_cast<std::size_t>(nelem), 0);

    read_dead_load();
    read_loss_output_list();
    read_stage_rows();

    // After the last row: the largest load count for the static analysis, and the plan angles of
    // the deck elements for the diagrams.
    files::write_largest_stage_loads(run_.files.section_property, st_.largest_nelod);
    check_table_end(run_);
    files::DiagramModelFile angles;
    for (std::size_t k = 0; k + 1 < plan_angles_.size(); k += 2) {
        angles.plan_angles.push_back({plan_angles_[k], plan_angles_[k + 1]});
    }
    files::write_diagram_plan_angles(run_.files.diagram_model, angles);

    warn_never_active();
    check_stage_times();
    return st_.q2;
}

void StageReader::read_dead_load() {
    run_.report.write_line("");
    report_text(run_, " 9.1 二期恒载信息");
    check_table_end(run_);
    std::vector<ValueOrigin> origins;
    if (count_next_line_values(run_) >= 3) {
        const ListTarget load[] = {&st_.date2, &st_.q2, &st_.ex2};
        read_list(run_, load, &origins);
    } else {
        const ListTarget load[] = {&st_.date2, &st_.q2};
        read_list(run_, load, &origins);
        st_.ex2 = 0.0f;
    }
    st_.dead_load_line = value_line(run_, origins, 0);
    check_typed(run_, Typed::SecondDeadLoadTime, st_.date2, value_line(run_, origins, 0), " 9.1 ");
    check_typed(run_, Typed::SecondDeadLoad, st_.q2, value_line(run_, origins, 1), " 9.1 ");
    check_typed_share(run_, Typed::SecondDeadLoadEccentricity, st_.ex2, deck_half_width(run_.sections),
                      value_line(run_, origins, 1), " 9.1 ");
    files::write_model_stage_head(run_.model_file, {st_.date2, st_.q2, st_.ex2, {}});
    run_.report.write_line(list_write(
        {std::string("date2="), st_.date2, std::string(" q2="), st_.q2, std::string(" ex2="), st_.ex2}));
}

void StageReader::read_loss_output_list() {
    report_text(run_, " 9.2 输出预应力损失的阶段数及阶段号");
    run_.report.write_line(" NOOUT");
    const long line = read_values(run_, {&st_.noout});
    note_layout_value(run_, {{files::value_name::kNoout, st_.noout}}, data_line_of(run_, line));
    run_.report.write_line(fformat("(I5)", {st_.noout}));
    st_.output_list.clear();
    if (st_.noout <= 0) return;
    if (st_.noout > kMaxLossOutputStages) {
        fail_data_error(
            run_, {error_line(" 输出预应力损失的阶段数NOOUT=" + std::to_string(st_.noout) + "太多,不应大于" +
                              std::to_string(kMaxLossOutputStages) + at_clean_line(run_, line))});
    }
    st_.output_list.assign(static_cast<std::size_t>(st_.noout) + 1, 0);
    st_.output_list[0] = 1;
    std::vector<ListTarget> targets;
    for (std::size_t k = 1; k < st_.output_list.size(); ++k) targets.emplace_back(&st_.output_list[k]);
    std::vector<ValueOrigin> origins;
    read_list(run_, targets, &origins);
    run_.report.write_line(" NOOUTSTG(I)");
    std::vector<FmtItem> items(st_.output_list.begin() + 1, st_.output_list.end());
    run_.report.write_line(fformat("(10I5)", items));
    // Each stage named must exist: the static analysis writes the losses of stages 1..NSTAGE only,
    // and the table asked for a stage beyond them would be missing from its report.
    for (std::size_t k = 1; k < st_.output_list.size(); ++k) {
        const std::int32_t s = st_.output_list[k];
        if (s >= 1 && s <= c_.nstage) continue;
        const long at = k - 1 < origins.size() ? data_line_of(run_, origins[k - 1].line) : 0;
        fail_data_error(run_, {error_line(" 9.2 第" + std::to_string(k) + "个输出预应力损失的阶段号" +
                                          std::to_string(s) + "不在1至" + std::to_string(c_.nstage) +
                                          "之间(施工阶段数NSTAGE=" + std::to_string(c_.nstage) +
                                          at_data_line(c_.nstage_line) + ")" + at_data_line(at) + count_hint(run_))});
    }
}

void StageReader::read_stage_rows() {
    report_text(run_, " 9.3 各阶段信息");
    const int nstage = std::max(c_.nstage, 0);
    st_.sdate.assign(static_cast<std::size_t>(nstage), 0.0f);
    st_.edate.assign(static_cast<std::size_t>(nstage), 0.0f);
    st_.stage_lines.assign(static_cast<std::size_t>(nstage), 0);
    st_.largest_nelod = 0;

    // The rows cover the stages 1..NSTAGE once each, in order.
    note_layout_value(run_, {{files::value_name::kNstage, c_.nstage}}, count_line(c_, &ControlData::nstage));
    int covered = 0;
    while (covered < nstage) {
        std::int32_t istage = 0, iauto = 0;
        float sdate = 0, edate = 0;
        const long row_line = read_values(run_, {&istage, &sdate, &edate, &iauto});
        run_.report.write_line("");
        run_.report.write_line(" ****************");
        run_.report.write_line("ISTAGE,SDATE,EDATE,IAUTO");
        run_.report.write_line(fformat("(I4,2F15.1,I2)", {istage, sdate, edate, iauto}));
        if (istage != covered + 1) {
            fail_data_error(
                run_, {error_line(" 施工阶段号ISTAGE=" + std::to_string(istage) + "不对,应为" +
                                  std::to_string(covered + 1) + at_clean_line(run_, row_line) +
                                  ": 各阶段须从1至NSTAGE=" + std::to_string(nstage) + at_data_line(c_.nstage_line) +
                                  "按顺序各输入一次" + count_hint(run_))});
        }
        // IAUTO decides whether an end row follows.
        note_layout_value(run_, {.owner = std::string(files::value_name::kIstage) + "=" + std::to_string(istage) + "的",
                                 .values = {{files::value_name::kIauto, iauto}},
                                 .last_line = data_line_of(run_, row_line)});
        // A start not before the end (the two exchanged, or a stage without duration) is refused
        // here with its line.
        check_stage_duration(istage, sdate, edate, row_line);
        st_.sdate[static_cast<std::size_t>(istage - 1)] = sdate;
        st_.edate[static_cast<std::size_t>(istage - 1)] = edate;
        st_.stage_lines[static_cast<std::size_t>(istage - 1)] = data_line_of(run_, row_line);
        int last = istage;
        long last_line = row_line;

        if (iauto != 0) {
            std::int32_t istage1 = 0;
            float sdate1 = 0, edate1 = 0;
            const long end_line = read_values(run_, {&istage1, &sdate1, &edate1});
            run_.report.write_line(" ISTAGE1,SDATE1,EDATE1");
            run_.report.write_line(fformat("(I4,2F15.1)", {istage1, sdate1, edate1}));
            // An end row equal to the start row covers that stage alone and generates nothing.
            if (istage1 < istage || istage1 > nstage) {
                fail_data_error(run_, {error_line(" 自动生成的终止阶段号ISTAGE1=" + std::to_string(istage1) +
                                                  "不对,应在" + std::to_string(istage) + "至" +
                                                  std::to_string(nstage) + "之间" + at_clean_line(run_, end_line) +
                                                  count_hint(run_))});
            }
            const int n = std::max(istage1 - istage, 1);
            const float ds = (sdate1 - sdate) / static_cast<float>(n);
            const float de = (edate1 - edate) / static_cast<float>(n);
            for (int j = istage + 1; j <= istage1; ++j) {
                st_.sdate[static_cast<std::size_t>(j - 1)] = st_.sdate[static_cast<std::size_t>(j - 2)] + ds;
                st_.edate[static_cast<std::size_t>(j - 1)] = st_.edate[static_cast<std::size_t>(j - 2)] + de;
                check_stage_duration(j, st_.sdate[static_cast<std::size_t>(j - 1)],
                                     st_.edate[static_cast<std::size_t>(j - 1)], end_line);
                st_.stage_lines[static_cast<std::size_t>(j - 1)] = data_line_of(run_, end_line);
            }
            last = istage1;
            last_line = end_line;
        }

        read_element_loads(istage);
        check_stage_activation(istage, last, data_line_of(run_, last_line));
        covered = last;
    }
}

void StageReader::read_element_loads(int stage) {
    check_table_end(run_);
    std::int32_t nelod = 0;
    const long line = read_values(run_, {&nelod});
    note_layout_value(run_, {.owner = "第" + std::to_string(stage) + "阶段的",
                             .values = {{files::value_name::kNelod, nelod}},
                             .last_line = data_line_of(run_, line)});
    run_.report.write_line(fformat("(A,I5)", {std::string(" NELOD="), nelod}));
    run_.report.write_line(" IELOD,IELEM,ILDTP,PQ,ZPQ, IAUTO");
    if (nelod < 0 || nelod > kMaxStageLoads) {
        fail_data_error(
            run_,
            {error_line(" 第" + std::to_string(stage) + "阶段的单元荷载数NELOD=" + std::to_string(nelod) +
                        "超出范围,应在0至" + std::to_string(kMaxStageLoads) + "之间" + at_clean_line(run_, line))});
    }
    loads_.clear();
    if (nelod == 0) return;
    st_.largest_nelod = std::max(st_.largest_nelod, nelod);

    check_table_end(run_);
    // A fresh table for every row: a row the data do not give must not keep an earlier stage's
    // load (it stays zero and is refused below by its element number).
    std::vector<float> values(4 * static_cast<std::size_t>(nelod), 0.0f);
    RealTableOptions options;
    options.reference = ReferenceTable{m_.z, 1, static_cast<int>(m_.z.size())};
    options.subtitle = gbk(" 9.3 各阶段信息");
    std::vector<long> row_lines(static_cast<std::size_t>(nelod), 0);
    options.row_lines = row_lines;
    read_real_table(run_, RealTable{values, 4, nelod}, options);
    // A row's data line; a row the data do not give is told by the count that asks for it.
    auto row_place = [&](int k) {
        const long row_line = row_lines[static_cast<std::size_t>(k - 1)];
        return row_line != 0 ? at_data_line(row_line)
                             : ": 该行没有输入, 见NELOD=" + std::to_string(nelod) + at_clean_line(run_, line);
    };

    for (int k = 1; k <= nelod; ++k) {
        const std::size_t at = 4 * static_cast<std::size_t>(k - 1);
        ElementLoad load{whole_number(values[at]), whole_number(values[at + 1]), values[at + 2],
                         values[at + 3]};
        run_.report.write_line(fformat("(3I5,2F15.3)", {k, load.ielem, load.ildtp, load.pq, load.zpq}));
        if (load.ielem < 1 || load.ielem > c_.nelem) {
            fail_data_error(run_, {error_line(" 第" + std::to_string(stage) + "阶段的第" + std::to_string(k) +
                                              "个单元荷载的单元号IELEM=" + std::to_string(load.ielem) +
                                              "不在1至" + std::to_string(c_.nelem) + "之间" +
                                              row_place(k))});
        }
        check_element_load(run_, stage, k, load.ielem, load.ildtp, load.zpq, element_length(m_, load.ielem),
                           row_lines[static_cast<std::size_t>(k - 1)]);
        st_.load_lines.push_back({stage, k, load.ielem, row_lines[static_cast<std::size_t>(k - 1)]});
        loads_.push_back(load);
    }
}

StageActivation StageReader::activate(int s) {
    const int nelem = std::max(c_.nelem, 0);
    const float sd = st_.sdate[static_cast<std::size_t>(s - 1)];
    const float ed = st_.edate[static_cast<std::size_t>(s - 1)];
    StageActivation a;
    a.stage = s;
    a.first_element = c_.nelem;
    a.last_element = 0;
    a.smallest_node = c_.npoin;
    a.largest_node = 0;

    // Active: installed within some stage up to this one, and before this stage's end.
    for (int j = 1; j <= nelem; ++j) {
        const std::size_t e = static_cast<std::size_t>(j - 1);
        const float t = m_.install_time[e];
        if (!installed_[e] && built_in_span(t, sd, ed)) installed_[e] = 1;
        active_[e] = installed_[e] && t < ed;
        if (!active_[e]) continue;
        st_.ever_active[e] = 1;
        a.active_elements.push_back(j);
        a.first_element = std::min(a.first_element, j);
        a.last_element = std::max(a.last_element, j);
        const std::int32_t ip = m_.ipoin(j), jp = m_.jpoin(j);
        a.smallest_node = std::min({a.smallest_node, ip, jp});
        a.largest_node = std::max({a.largest_node, ip, jp});
        node_mark_[static_cast<std::size_t>(ip)] = 1;
        node_mark_[static_cast<std::size_t>(jp)] = 1;
        if (sd <= t) a.new_elements.push_back(j);  // installed in this stage's own interval
    }
    for (std::size_t n = 1; n < node_mark_.size(); ++n) {
        if (!node_mark_[n]) continue;
        a.active_nodes.push_back(static_cast<std::int32_t>(n));
        node_mark_[n] = 0;
    }
    for (std::int32_t entry : st_.output_list) {
        if (std::abs(static_cast<long>(entry)) == s) a.output_flag = 2;
    }
    a.supports = list_active_supports(supports_, s);
    return a;
}

void StageReader::check_stage_activation(int first, int last, long line) {
    if (last < first) return;
    RecordFile& sketch = run_.files.sketch;
    RecordFile& diagram = run_.files.diagram_model;
    for (int s = first; s <= last; ++s) {
        StageActivation a = activate(s);
        const auto nact = static_cast<std::int32_t>(a.active_elements.size());
        if (nact == 0) {
            // Legal, but the stage's tables stay empty: most likely an installation time or a
            // stage time was mistyped.
            run_.report.write_line(gbk(" ???警告: 施工阶段" + std::to_string(s) +
                                       "没有单元(没有单元的安装时间早于该阶段的结束时间)" + at_data_line(line)));
            run_.warning_flag = 1;
        }

        files::SketchStage sk;
        for (const auto& [node, kind] : a.supports) sk.supports.push_back({node, kind});
        sk.new_elements = a.new_elements;
        for (const ElementLoad& l : loads_) sk.loads.push_back({l.ielem, l.ildtp, l.pq, l.zpq});
        files::write_sketch_stage(sketch, sk);
        files::write_diagram_stage(diagram, {a.active_nodes, a.active_elements});
        run_.files.stage_scratch.write(RecordBuilder().i32(nact).i32s(a.active_elements));

        check_rigid_joints(a);

        files::ModelStage ms;
        ms.sdate = st_.sdate[static_cast<std::size_t>(s - 1)];
        ms.edate = st_.edate[static_cast<std::size_t>(s - 1)];
        ms.first_element = a.first_element;
        ms.last_element = a.last_element;
        ms.smallest_node = a.smallest_node;
        ms.largest_node = a.largest_node;
        ms.output_flag = a.output_flag;
        ms.active_elements = a.active_elements;
        ms.active_nodes = a.active_nodes;
        note_link_nodes(m_, s, a.active_nodes, st_);
        ms.new_elements = a.new_elements;
        for (const ElementLoad& l : loads_) ms.loads.push_back({l.ielem, l.ildtp, l.pq, l.zpq});
        files::write_model_stage(run_.model_file, ms);
        st_.last = std::move(a);
    }
}

void StageReader::check_rigid_joints(const StageActivation& a) {
    auto is_active = [&](std::int32_t e) {
        return e >= 1 && e <= static_cast<std::int32_t>(active_.size()) &&
               active_[static_cast<std::size_t>(e - 1)];
    };
    for (std::size_t k = 0; k < m_.joints.size(); ++k) {
        const RigidJoint& jt = m_.joints[k];
        // The joint acts through the members at its common node (mechanics::rigid_joint_members):
        // it is complete when one of them at least is in the structure together with its two
        // receiving elements, whichever of them has the higher number.
        std::int32_t t1 = jt.t1;
        for (const int e : jt.through)
            if (is_active(std::abs(e))) {
                t1 = std::abs(e);
                break;
            }
        const int sum = is_active(t1) + is_active(jt.t2) + is_active(jt.t3);
        if (sum == 0 || sum == 3) continue;
        // The joint's row and the installation times of its three elements.
        std::vector<long> lines{jt.line};
        for (const std::int32_t e : {t1, jt.t2, jt.t3}) {
            for (long l : element_row_lines(m_, e)) lines.push_back(l);
            for (long l : row_origin_lines(m_.install_lines, m_.install_run_lines, e)) lines.push_back(l);
        }
        // An element not found between two of the joint's nodes: the element rows (3.1) may not join them.
        if (t1 == 0 || jt.t2 == 0 || jt.t3 == 0) {
            long first = 0, last = 0;
            for (long l : m_.end_node_lines) {
                if (l <= 0) continue;
                first = first == 0 ? l : std::min(first, l);
                last = std::max(last, l);
            }
            for (long l = first; l > 0 && l <= last; ++l) lines.push_back(l);
        }
        const std::string listed = at_data_line_list(lines);
        const std::string joint_lines = listed.empty() ? std::string() : " 刚构结点与三个单元的两端节点号和安装时间见" + listed;
        // The headline names the joint's own row (3.6), the row its nodes were typed on.
        fail_data_error(run_,
                        {"",
                         gbk(" xxx错误! 第") + fformat("(I2)", {static_cast<std::int32_t>(k + 1)}) +
                             gbk(" 个刚构结点单元所关联的三个单元没有同时安装或拆除" + at_data_line(jt.line)),
                         gbk(" 请查§3.5,§3.6,§3.1"),
                         gbk("   阶段号:") + fformat("(I5)", {a.stage}) + gbk("; 单元号:") +
                             fformat("(3I5)", {t1, jt.t2, jt.t3}) + gbk("; 节点号:") +
                             fformat("(4I5)", {jt.a, jt.b, jt.c, jt.d}) + gbk(joint_lines)},
                        ErrorScreen::MarkError);
    }
}

void StageReader::warn_never_active() {
    for (std::size_t e = 0; e < st_.ever_active.size(); ++e) {
        if (st_.ever_active[e]) continue;
        report_warning(run_, " 单元" + gbk_to_utf8(fformat("(I4)", {static_cast<std::int32_t>(e + 1)})) +
                                 "在任何施工阶段都不在结构中: 其安装时间DATEI=" +
                                 gbk_to_utf8(fformat("(F10.1)", {m_.install_time[e]})) +
                                 "不在任何阶段的开始与终止时间之间, 该单元从未安装" +
                                 at_data_line(e < m_.install_lines.size() ? m_.install_lines[e] : 0));
    }
}

void StageReader::check_stage_duration(int stage, float sdate, float edate, long clean_line) {
    // The static analysis reads a stage's times within files::kDayRange.
    for (const auto& [name, t] : {std::pair<const char*, float>{"开始时间SDATE", sdate}, {"终止时间EDATE", edate}}) {
        if (files::kDayRange.holds(t)) continue;
        fail_data_error(run_, {error_line(" 施工阶段" + std::to_string(stage) + "的" + name + "=" + short_real(t) +
                                          "(天)超出" + short_real(static_cast<float>(files::kDayRange.lo)) + "至" +
                                          short_real(static_cast<float>(files::kDayRange.hi)) +
                                          "天: 时间以天计, 是否多输了位数或以其他单位输入?" +
                                          at_clean_line(run_, clean_line))});
    }
    if (sdate < edate) return;
    fail_data_error(run_, {error_line(" 施工阶段" + std::to_string(stage) + "的开始时间SDATE=" + short_real(sdate) +
                                      "大于或等于终止时间EDATE=" + short_real(edate) +
                                      "(开始时间应小于终止时间; 两者是否填反?)" + at_clean_line(run_, clean_line))});
}

void StageReader::check_stage_times() {
    const int nstage = static_cast<int>(st_.sdate.size());
    const int nelem = std::max(c_.nelem, 0);
    bool error = false;
    // The first clash told, with its lines: the stop's message.
    std::string first_clash;
    // The lines of element i's installation time and of stage rows a and b (0: none).
    const auto clash_lines = [&](int i, int a, int b) {
        std::vector<long> lines = row_origin_lines(m_.install_lines, m_.install_run_lines, i);
        for (const int s : {a, b})
            if (s >= 1 && static_cast<std::size_t>(s) <= st_.stage_lines.size())
                lines.push_back(st_.stage_lines[static_cast<std::size_t>(s - 1)]);
        return at_data_line_list(lines);
    };
    const auto tell = [&](const std::string& gbk_line) {
        run_.report.write_line(gbk_line);
        if (first_clash.empty()) first_clash = gbk_line;
    };
    // An installation time equal to a stage's bound: a typed time exactly, a generated one within
    // the round-off of its run.
    const std::vector<float> round_off = generated_round_off(m_.install_time, m_.install_lines, m_.install_run_lines);
    const auto equal_time = [&](int i, float t, float bound) {
        return std::fabs(t - bound) <= round_off[static_cast<std::size_t>(i - 1)];
    };
    for (int a = 1; a <= nstage; ++a) {
        const float sd = st_.sdate[static_cast<std::size_t>(a - 1)];
        const float ed = st_.edate[static_cast<std::size_t>(a - 1)];
        if (sd >= ed) {
            run_.report.write_line("");
            run_.report.write_line(gbk(" xxx错误! 该阶段开始时间大于或等于终止时间:") +
                                   fformat("(I4,2F12.2)", {a, sd, ed}));
            error = true;
        }
        if (a > 1) {
            const float gap = sd - st_.edate[static_cast<std::size_t>(a - 2)];
            if (gap > 0.1f || gap < -0.01f) {
                run_.report.write_line("");
                // The two stages' times with the lines of the rows that gave them.
                const auto time_at = [&](int stage, const char* what, float t) {
                    return "第" + std::to_string(stage) + "阶段" + what + short_real(t) +
                           at_data_line(st_.stage_lines[static_cast<std::size_t>(stage - 1)]);
                };
                report_warning(run_, " 下列两阶段的时间不连续或重叠:" + fformat("(2I4)", {a - 1, a}) + " (" +
                                         time_at(a - 1, "终止于", st_.edate[static_cast<std::size_t>(a - 2)]) + ", " +
                                         time_at(a, "开始于", sd) + ")");
            }
        }
        for (int i = 1; i <= nelem; ++i) {
            const float t = m_.install_time[static_cast<std::size_t>(i - 1)];
            if (a > 1 && st_.edate[static_cast<std::size_t>(a - 2)] < t && t < sd) {
                run_.report.write_line("");
                tell(gbk(" xxx错误! 单元") + fformat("(I4)", {i}) + gbk(" 的安装时间处于第") + fformat("(I3)", {a - 1}) +
                     gbk(" 阶段的终止时间和" + clash_lines(i, a - 1, a)));
                run_.report.write_line(std::string(6, ' ') + gbk("第") + fformat("(I3)", {a}) +
                                       gbk(" 阶段的开始时间之间"));
                error = true;
            }
            for (const auto& [bound, word] : {std::pair<float, const char*>{sd, "开始"}, {ed, "终止"}}) {
                if (!equal_time(i, t, bound)) continue;
                run_.report.write_line("");
                tell(gbk(" xxx错误! 单元") + fformat("(I4)", {i}) + gbk(" 的安装时间等于第") + fformat("(I3)", {a}) +
                     gbk(" 阶段的") + gbk(word) + gbk("时间" + clash_lines(i, a, 0)));
                error = true;
            }
        }
    }
    if (!error) return;
    // The lines of the installation times told above and of the stage rows.
    std::vector<long> lines;
    for (int s = 1; s <= std::max(c_.nstage, 0); ++s) {
        const float sd = st_.sdate[static_cast<std::size_t>(s - 1)], ed = st_.edate[static_cast<std::size_t>(s - 1)];
        for (int i = 1; i <= nelem; ++i) {
            const float t = m_.install_time[static_cast<std::size_t>(i - 1)];
            const bool between = s > 1 && st_.edate[static_cast<std::size_t>(s - 2)] < t && t < sd;
            if ((equal_time(i, t, sd) || equal_time(i, t, ed) || between) &&
                static_cast<std::size_t>(i) <= m_.install_lines.size()) {
                for (long l : row_origin_lines(m_.install_lines, m_.install_run_lines, i)) lines.push_back(l);
                lines.push_back(st_.stage_lines[static_cast<std::size_t>(s - 1)]);
            }
        }
    }
    // The message names the first lines of the clashes only, so that it stays readable.
    constexpr std::size_t kNamedLines = 12;
    if (lines.size() > kNamedLines) lines.resize(kNamedLines);
    fail_data_error(run_,
                    {"", gbk(" ****注意: 单元的安装时间必须大于(不能小于或等于)阶段的开始时间,"),
                     gbk("           且小于(不能大于或等于)其终止时间" + at_data_line_list(lines))},
                    ErrorScreen::SeeReport, first_clash);
}

}  // namespace

float read_chapter9_stages(RunState& run, std::span<const float> deck_plan_angles) {
    StageTables& st = run.stages;
    st = StageTables{};
    StageReader reader(run, deck_plan_angles);
    return reader.read();
}

void read_chapter9(RunState& run, ChapterHandoff& handoff) {
    RecordFile& scratch = run.files.stage_scratch;
    if (scratch.is_open()) scratch.close();
    scratch.open(run_context().file(files::kStageListScratchName), OpenMode::CreateNew);
    const std::vector<float> angles = deck_plan_angles_of_chapter8(run);
    handoff.q2 = read_chapter9_stages(run, angles);
    check_stage_timeline(run);
}

}  // namespace varl::input
