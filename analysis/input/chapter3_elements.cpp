// Chapter 3: the elements (end nodes, end section types, material, plan radius, installation
// time) and the rigid-frame joints.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/input/run_state.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/checks.h"
#include "analysis/input/control.h"
#include "analysis/input/grammar.h"
#include "analysis/input/model.h"
#include "analysis/input/model_file.h"
#include "analysis/input/table_reader.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/rigid_joint.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {

// Derives a joint's members from the element end-node table, so 3.1 must already be read. e is the
// first entry of the through list, or 0 when that list is empty. t1 is e without its sign. t2 and
// t3 take the b-to-c and c-to-d results of rigid_joint_members.
void derive_joint_elements(RigidJoint& joint, std::span<const std::int32_t> end_nodes) {
    const JointMembers found = rigid_joint_members(end_nodes, joint.a, joint.b, joint.c, joint.d);
    joint.through = found.through;
    joint.e = found.through.empty() ? 0 : found.through.front();
    joint.t1 = std::abs(joint.e);
    joint.t2 = found.b_to_c;
    joint.t3 = found.c_to_d;
}

namespace {

// Warns of every number 1..n that no element uses ("used" is indexed by the number).
void warn_unused(InputRun& run, const std::vector<std::uint8_t>& used, int n, const char* before,
                 const char* after) {
    // Index 0 is never looked at, so "used" needs at least n+1 entries, as used_numbers gives.
    // Each unused number gets its own warning, with k padded to four places between the two texts.
    for (int k = 1; k <= n; ++k) {
        if (used[static_cast<std::size_t>(k)]) continue;
        report_warning(run, std::string(before) + fixed_int(k, 4) + after);
    }
}

// Marks the numbers of a table that lie in 1..n.
std::vector<std::uint8_t> used_numbers(std::span<const std::int32_t> values, int n) {
    // The table is sized max(n,0)+1 so that a number indexes it directly. Values outside 1..n (0,
    // negatives, numbers above n) are skipped rather than written out of range. Example: n=3 and
    // values {1,3,3,7} give {0,1,0,1}, and warn_unused then reports only 2.
    std::vector<std::uint8_t> used(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
    for (std::int32_t v : values) {
        if (v >= 1 && v <= n) used[static_cast<std::size_t>(v)] = 1;
    }
    return used;
}

// A blank line, then the heading through report_text (it takes UTF-8 text), then the column line
// written as it stands.
void heading(InputRun& run, const char* utf8_heading, const char* column_line) {
    run.report.write_line("");
    report_text(run, utf8_heading);
    run.report.write_line(column_line);
}

// Reads 3.6 into m.joints. It returns with no joints when NPRGD is 0, since the caller has already
// cleared m.joints and m.joint_nodes.
void read_rigid_joints(InputRun& run, const ControlData& c, ModelTables& m) {
    run.report.write_line("");
    report_text(run, " 3.6 刚构结点单元信息");
    std::int32_t nprgd = 0;
    std::vector<ValueOrigin> origin;
    const ListTarget target[] = {&nprgd};
    read_list(run, target, &origin);
    // The data line where NPRGD stands, named both in the counted-table note and in the range
    // error.
    const long nprgd_line = value_line(run, origin, 0);
    run.report.write_line(fformat("(A,I4)", {std::string("  NPRGD="), nprgd}));
    begin_counted_table(run, "NPRGD=" + std::to_string(nprgd) + at_data_line(nprgd_line));
    // The analyses hold the joints in a fixed table of 20 rows.
    if (nprgd < 0 || nprgd > kMaxRigidJoints) {
        fail_data_error(run, {error_line(" 刚构结点数NPRGD=" + std::to_string(nprgd) + "超出范围(应在0至" +
                                         std::to_string(kMaxRigidJoints) + "之间)" + at_data_line(nprgd_line))});
    }
    // Nothing follows a zero count: neither the row heading nor any rows are read.
    if (nprgd == 0) return;

    // Each joint's row is echoed as it was read: its number, the nodes a, b, c, d and r.
    run.report.write_line("           a     b     c     d         r");
    // One default row per joint; row k sits at index k-1.
    m.joints.assign(static_cast<std::size_t>(nprgd), RigidJoint{});
    for (int k = 1; k <= nprgd; ++k) {
        RigidJoint& jt = m.joints[static_cast<std::size_t>(k - 1)];
        long clean_line = 0;
        // The values on the next line are counted before reading, so the row length decides
        // whether r is read. Fewer than four values ends the run.
        const int count = count_next_line_values(run, &clean_line);
        if (count < 4) fail_data_error(run, {error_line(" 刚构结点单元数据不足(3.6每行至少4个数: 结点号a b c d)" + at_clean_line(run, clean_line) + "." + count_hint(run))}, ErrorScreen::MarkError);
        if (count >= 5) {
            read_list(run, {&jt.a, &jt.b, &jt.c, &jt.d, &jt.r});
        } else {
            read_list(run, {&jt.a, &jt.b, &jt.c, &jt.d});
            // A four-value row gives r = 0, which the range check below still sees.
            jt.r = 0.0f;
        }
        // The data line is kept on the joint for later messages, for instance chapter 4's warning
        // about b and d sharing a Z.
        jt.line = data_line_of(run, clean_line);
        run.report.write_line(fformat("(5I6,F10.3)", {k, jt.a, jt.b, jt.c, jt.d, jt.r}));
        // r is checked against the RigidJointValue range; the message names the joint by its order
        // k.
        check_typed(run, Typed::RigidJointValue, jt.r, data_line_of(run, clean_line),
                    " 3.6 第" + std::to_string(k) + "个刚构结点的");
        // The four nodes index the node tables of the analyses.
        const std::pair<const char*, std::int32_t> nodes[] = {
            {"a", jt.a}, {"b", jt.b}, {"c", jt.c}, {"d", jt.d}};
        // Any of a, b, c, d outside 1..NPOIN ends the run with the node's letter, the row and the
        // data line. A zero NPOIN refuses every row.
        for (const auto& [name, node] : nodes) {
            if (node >= 1 && node <= c.npoin) continue;
            fail_data_error(
                run, {error_line(" 刚构结点信息(3.6)第" + std::to_string(k) + "行(数据文件第" +
                                 std::to_string(data_line_of(run, clean_line)) + "行)的节点号" + name + "=" +
                                 std::to_string(node) + "不在1至" + std::to_string(c.npoin) + "之间")});
        }
    }

    // The members are derived only after every row has passed its checks. m.joint_nodes gets one
    // a,b,c,d entry per joint, in the same order as m.joints.
    m.joint_nodes.clear();
    for (RigidJoint& jt : m.joints) {
        derive_joint_elements(jt, m.end_nodes);
        m.joint_nodes.push_back({jt.a, jt.b, jt.c, jt.d});
    }
}

// The chapter's segment of ModelFile.
files::ModelElements model_segment(const ModelTables& m) {
    // The ModelFile segment copies the tables as they stand after 3.6, so the radii are already
    // clamped to the straight-member marker.
    files::ModelElements e;
    e.end_nodes = int_pairs(m.end_nodes);
    e.materials = m.element_material;
    e.radii = m.radius;
    e.install_times = m.install_time;
    // Each joint is written with its derived e, t1, t2 and t3 alongside the entered nodes and r.
    for (const RigidJoint& jt : m.joints) e.joints.push_back({jt.a, jt.b, jt.c, jt.d, jt.e, jt.r, jt.t1, jt.t2, jt.t3});
    return e;
}

}  // namespace

// Every table is sized from NELEM before any is read; a negative NELEM is taken as 0. The end
// nodes and end sections hold two entries per element.
void read_chapter3_elements(RunState& run) {
    const ControlData& c = run.control;
    ModelTables& m = run.model;
    const int ne = std::max(c.nelem, 0);
    const std::size_t n = static_cast<std::size_t>(ne);
    m.end_nodes.assign(2 * n, 0);
    m.end_sections.assign(2 * n, 0);
    m.element_material.assign(n, 0);
    m.radius.assign(n, 0.0f);
    m.install_time.assign(n, 0.0f);
    // Both joint tables are cleared first, so a zero NPRGD leaves no joints from an earlier read.
    m.joints.clear();
    m.joint_nodes.clear();

    // One limits object serves every integer table; each set_column_limits call sets it anew.
    ColumnLimits limits;

    // 3.1 End nodes.
    heading(run, " 3.1 单元两端节点号", " IELEM IPOIN   JPOIN   IAUTO");
    // Three columns are checked: the row number against 1..NELEM and the entered numbers against
    // 1..NPOIN.
    set_column_limits(limits, 3, 1, ne, 1, c.npoin);
    begin_counted_table(run, count_with_line(c, {&ControlData::nelem, &ControlData::npoin}));
    m.end_node_lines.assign(n, 0);
    read_index_table(run, "3.1 单元两端节点号", IntegerTable{m.end_nodes, 2, ne}, limits, m.end_node_lines);
    // The first data line of each run of rows is derived from the per-element lines.
    m.end_node_run_lines = integer_run_first_lines(m.end_node_lines);
    // An element joins two nodes: one from a node to itself has no length and no axis.
    for (int e = 1; e <= ne; ++e) {
        // Example: element 5 with both ends at node 12 ends the run, and the message lists its row
        // lines.
        if (m.ipoin(e) != m.jpoin(e)) continue;
        fail_data_error(run, {error_line(" 3.1 单元" + std::to_string(e) + "的两端节点号相同(均为" +
                                         std::to_string(m.ipoin(e)) + "), 单元须连接两个不同的节点" +
                                         at_data_line_list(element_row_lines(m, e)))});
    }
    // Example: with NPOIN=4 and only nodes 1, 2 and 4 in 3.1, one warning names node 3.
    warn_unused(run, used_numbers(m.end_nodes, c.npoin), c.npoin, " 节点", "不与任何单元相联");

    // 3.2 End section types (chapter 5 writes them after renumbering).
    heading(run, " 3.2 单元两端截面类型号", " IELEM   ISECT   JSECT   IAUTO");
    set_column_limits(limits, 3, 1, ne, 1, c.nsect);
    begin_counted_table(run, count_with_line(c, {&ControlData::nelem, &ControlData::nsect}));
    m.end_section_lines.assign(static_cast<std::size_t>(ne), 0);
    read_index_table(run, "3.2 单元两端截面类型号", IntegerTable{m.end_sections, 2, ne}, limits, m.end_section_lines);
    // Both ends of every element count as use of a section type.
    warn_unused(run, used_numbers(m.end_sections, c.nsect), c.nsect, " 截面类型", "从未用过");

    // 3.3 Materials.
    heading(run, " 3.3 单元材料类型号", " IELEM   IMATE   IAUTO");
    set_column_limits(limits, 2, 1, ne, 1, c.nmate);
    begin_counted_table(run, count_with_line(c, {&ControlData::nelem, &ControlData::nmate}));
    read_index_table(run, "3.3 单元材料类型号", IntegerTable{m.element_material, 1, ne}, limits);
    warn_unused(run, used_numbers(m.element_material, c.nmate), c.nmate, " 材料类型", "从未用过");

    // The curve codes of 3.4 and 3.5 refer to the element work table of chapter 5, still empty.
    const std::vector<float> work(4 * n, 0.0f);

    // 3.4 Plan radii.
    heading(run, " 3.4 单元曲率半径", " IELEM      R      IAUTO");
    // The radii are given the four-column zero work table as their reference; 3.5 takes only its
    // first NELEM entries as one column.
    RealTableOptions radius_options;
    radius_options.reference = ReferenceTable{work, 4, ne};
    radius_options.subtitle = gbk(" 3.4 单元曲率半径");
    m.radius_lines.assign(static_cast<std::size_t>(ne), 0);
    // The line tables are sized to NELEM before the options take them, so the reader can record a
    // data line for each element.
    radius_options.row_lines = m.radius_lines;
    m.radius_run_lines.assign(static_cast<std::size_t>(ne), 0);
    radius_options.run_first_lines = m.radius_run_lines;
    begin_counted_table(run, count_with_line(c, &ControlData::nelem));
    read_real_table(run, RealTable{m.radius, 1, ne}, radius_options);
    // The echo comes before the clamping below, so the report shows the radii as entered.
    for (int e = 1; e <= ne; ++e) {
        run.report.write_line(fformat("(I5,G15.6,5X)", {e, m.radius[static_cast<std::size_t>(e - 1)]}));
    }
    // A radius beyond the straight-member marker is straight all the same (every |R| above
    // kStraightElementRadius is): it is taken as the marker, with which the sections are computed
    // and which the later programs read.
    for (float& r : m.radius)
        if (std::fabs(r) > mechanics::kStraightMemberRadius) r = std::copysign(mechanics::kStraightMemberRadius, r);

    // 3.5 Installation times.
    heading(run, " 3.5 单元安装时间", " IELEM    DATEI     IAUTO");
    RealTableOptions time_options;
    // The first NELEM entries of the same work table, as a single column.
    time_options.reference = ReferenceTable{std::span<const float>(work).first(n), 1, ne};
    time_options.subtitle = gbk(" 3.5 单元安装时间");
    m.install_lines.assign(static_cast<std::size_t>(ne), 0);
    time_options.row_lines = m.install_lines;
    m.install_run_lines.assign(static_cast<std::size_t>(ne), 0);
    time_options.run_first_lines = m.install_run_lines;
    begin_counted_table(run, count_with_line(c, &ControlData::nelem));
    read_real_table(run, RealTable{m.install_time, 1, ne}, time_options);
    for (int e = 1; e <= ne; ++e) {
        run.report.write_line(fformat("(4X,I5,F10.1)", {e, m.install_time[static_cast<std::size_t>(e - 1)]}));
    }

    // 3.6 Rigid-frame joints.
    read_rigid_joints(run, c, m);
    // The ModelFile segment is written only once all six tables are read and checked.
    files::write_model_elements(run.model_file, model_segment(m));
}

void read_chapter3(RunState& run, ChapterHandoff&) {
    read_chapter3_elements(run);
}

}  // namespace varl::input
