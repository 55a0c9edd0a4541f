// Chapter 12 of the data file: the section-check or reinforcement-estimate data, the check-section
// geometry of every check stage, the node lines of every section type and the temperature-gradient
// resultants of the girder section types.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/files/check_files.h"
#include "analysis/files/estimate_files.h"
#include "analysis/files/model_file.h"
#include "analysis/input/run_state.h"
#include "analysis/input/ch1012_report.h"
#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_10_12.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/check_section_tendons.h"
#include "analysis/input/control.h"
#include "analysis/input/model.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/mechanics/temperature_gradient.h"
#include "analysis/program/program.h"
#include "analysis/shell/shell.h"

namespace varl::input {

using namespace varl::mechanics;

using namespace ch1012;

namespace {

// geometry_of refuses a check section whose element is shorter than this. The direction cosines
// divide by the length, and the test there is written as !(length >= this), so a NaN length is
// refused too.
constexpr float kShortestCheckElement = 0.01f;
// Used by geometry_of: when the bottom depths of an element's two end section types differ by at
// least this, dyo, dix and da become per-unit-length gradients. Below it they stay 0 and the
// section is treated as prismatic.
constexpr float kDepthChange = 0.001f;

// Turns a signed count or 1-based index into a subscript. A negative value would wrap to a huge
// size_t, so counts are clamped with std::max(..., 0) before they size a vector.
std::size_t ix(long v) {
    return static_cast<std::size_t>(v);
}

// IFCHK 1 and 11 take the check branch of read_chapter12_checks. The other accepted values (0, 10,
// -1, -10) take the estimate branch. Torsion is read for 10 and -10 in the estimate branch and for
// 11 in the check branch.
bool is_check_mode(int ifchk) {
    return ifchk == 1 || ifchk == 11;
}

// What one run of chapter 12 works with.
struct Chapter12 {
    // References into the run state and its tables: a Chapter12 lives only inside
    // read_chapter12_checks and must not outlive the RunState it was built from.
    RunState& run;
    const ControlData& c;
    const ModelTables& m;
    const SectionTables& st;
    // ifchk, code_year and tendon_flag are set by read_chapter12_checks right after construction.
    // check_mode is derived from ifchk by is_check_mode.
    int ifchk = 0;
    int code_year = 85;
    int tendon_flag = 0;
    bool check_mode = false;

    // check_input and estimate are created at the start in both modes. stage_list and
    // point_geometry are opened only in check mode, just before the stage walk.
    RecordFile check_input, estimate, stage_list, point_geometry;
    // Set to &estimate in estimate mode and to &check_input in check mode. It must be set before
    // section_step or torsion_step run, because both write through it.
    RecordFile* output = nullptr;  // the chapter's output file

    // Filled lazily by lines_of. An empty entry means the type has not been cut yet.
    std::vector<std::vector<NodeLine>> node_lines;  // per section type (index k - 1), as cut
    // Two entries per entered section type, at 2 * (entered - 1) + cut, with cut 0 for HSG and 1
    // for HXG. check_shear_cuts uses them to point its refusal at the right data line.
    std::vector<long> haunch_lines;                 // per entered type, HSG and HXG: the 12.8 lines
    // 1 for every node listed in the model's deck nodes. Deck node numbers outside the node table
    // are ignored.
    std::vector<std::uint8_t> is_deck_node;         // per node (index n - 1)
    // The largest count of active tendons found at any one check section in any check stage. It is
    // written into the check input counts only after the stage walk has set it.
    std::int32_t maxngs = 0;

    // Per check section (index g - 1): its geometry, worked out once when first needed.
    struct Geometry {
        // Set last in geometry_of. A check section in place in several check stages is computed
        // once and reused for each stage's group.
        bool done = false;
        std::int32_t type = 0, material = 0;
        // Per-unit-length changes of yo, ix and area between the element's two end section types.
        // They stay 0 unless the end depths differ by kDepthChange or more.
        float dyo = 0, dix = 0, da = 0;
        // Every tendon found crossing the section. Whether a tendon is active is decided per stage
        // by build_check_sections from its iasm and irmv.
        std::vector<PassingTendon> passing;
    };
    // Resized to NPCHK default entries just before walk_stages, so no geometry survives from an
    // earlier use.
    std::vector<Geometry> geometry;
    // Shared by every call of tendons_passing_section in this run of the chapter, across all check
    // sections.
    TendonPointCache tendon_points;

    Chapter12(RunState& r, const ControlData& cd, const ModelTables& md, const SectionTables& s)
        : run(r), c(cd), m(md), st(s) {}

    // On the first call node_lines is sized to NSECT, so k must lie in 1..NSECT. A type whose cut
    // yields no lines stays empty and is cut again on each call.
    const std::vector<NodeLine>& lines_of(int k) {
        if (node_lines.empty()) node_lines.resize(ix(std::max(c.nsect, 0)));
        std::vector<NodeLine>& l = node_lines[ix(k - 1)];
        if (l.empty()) l = section_type_node_lines(run, k);
        return l;
    }

    // Writes only when the section figure file is open; otherwise the record is dropped. Every
    // figure write of the chapter goes through here.
    void figure(const RecordBuilder& r) {
        RecordFile& f = run.files.section_figure;
        if (f.is_open()) f.write(r);
    }
};

// check_sections holds one (element, end) pair per check section. For g = 3 the element is at
// index 4 and the end at index 5.
std::int32_t ielem_of(const ModelTables& m, int g) {
    return m.check_sections[2 * ix(g - 1)];
}
std::int32_t inode_of(const ModelTables& m, int g) {
    return m.check_sections[2 * ix(g - 1) + 1];
}

// ---- check stages ------------------------------------------------------------------------------

std::vector<std::int32_t> read_check_stages(Chapter12& ch) {
    RunState& run = ch.run;
    const std::int32_t nstage = ch.c.nstage;
    writer(run).text(" 12.3 验算阶段数");
    // A NCHKS that is negative yields an empty stage list below rather than a vector of wrapped
    // size.
    std::int32_t nchks = 0;
    std::vector<ValueOrigin> nchks_origin;
    const ListTarget nchks_target[] = {&nchks};
    read_list(run, nchks_target, &nchks_origin);
    writer(run).line("(A,I4)", {std::string(" NCHKS="), nchks});
    note_layout_value(run, {{files::value_name::kNchks, nchks}}, value_line(run, nchks_origin, 0));
    check_table_end(run);
    writer(run).text(" 12.4 验算阶段号");
    // Check stages must be distinct and lie in 1..NSTAGE, so more than NSTAGE of them cannot all
    // be valid; this is refused before the list is read.
    if (nchks > nstage) {
        fatal(run, " 验算阶段数 NCHKS=" + num(nchks) + " 大于施工阶段数 NSTAGE=" + num(nstage) +
                       "(验算阶段号须在1至NSTAGE之间且不重复)" + at_data_line(value_line(run, nchks_origin, 0)));
    }
    std::vector<std::int32_t> stages(ix(std::max(nchks, 0)));
    std::vector<ValueOrigin> origins;
    // read_into is called only when there is something to read. With NCHKS = 0 no line is
    // consumed.
    if (!stages.empty()) read_into(run, stages, &origins);
    report_line(run, " nstagchk(i),i=1,nchks)");
    writer(run).values<std::int32_t>("(10I5)", stages);

    // Each check stage is a construction stage, listed once, in ascending order: the copy of the
    // pair lists and every reader take one record per listed stage in stage order.
    bool bad = false;
    long first_bad_line = 0;
    // Every bad entry gets its own error line, and the fatal stop comes once after the loop.
    // Example with NSTAGE = 4 and stages 2, 2, 5: the second entry is reported as repeated and the
    // third as out of range. The fatal message then points at the second entry's line, the first
    // bad one.
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const bool was_bad = bad;
        if (stages[i] <= 0 || stages[i] > nstage) {
            writer(run).text(" 错误! 0 >= NSTGCHK(i) 或 > NSTAGE");
            report_line(run, error_line(" 第" + num(static_cast<long long>(i) + 1) + "个验算阶段号" +
                                        num(stages[i]) + "不在1至" + num(nstage) + "之间" +
                                        at_data_line(value_line(run, origins, i))));
            bad = true;
        } else if (i > 0 && stages[i] <= stages[i - 1]) {
            report_line(
                run, error_line(" 第" + num(static_cast<long long>(i) + 1) + "个验算阶段号" + num(stages[i]) +
                                (stages[i] == stages[i - 1] ? "重复" : "小于前一个验算阶段号") +
                                ", 验算阶段号须按升序排列且不得重复" + at_data_line(value_line(run, origins, i))));
            bad = true;
        }
        // Keeps only the data line of the first bad entry; was_bad holds the state from before
        // this entry.
        if (bad && !was_bad) first_bad_line = value_line(run, origins, i);
    }
    if (bad) fatal(run, " 12.4 验算阶段号有误(见上), 程序停止" + at_data_line(first_bad_line));
    // The operating stage NSTAGE must always be checked. Since the list is ascending and bounded
    // by NSTAGE, appending it keeps the order: NSTAGE = 6 with stages {2, 4} becomes {2, 4, 6}.
    // The NSTAGE record is therefore always the last check stage.
    if (std::find(stages.begin(), stages.end(), nstage) == stages.end()) {
        writer(run).text(" 警告! 运营阶段没有作为验算阶段,程序自动将其加入");
        stages.push_back(nstage);
        writer(run).line("(A,I3)", {std::string("  nchks="), static_cast<std::int32_t>(stages.size())});
        report_line(run, "  (NSTGCHK(i),i=1,NCHKS)");
        writer(run).values<std::int32_t>("(10I5)", stages);
        // Records that a warning was issued during the run.
        run.warning_flag = 1;
    }
    return stages;
}

// ---- check-section geometry ------------------------------------------------------------------

const Chapter12::Geometry& geometry_of(Chapter12& ch, int g) {
    // g is 1-based and must lie in 1..NPCHK. geometry is sized before the walk, and
    // read_chapter12_checks has already checked each check section's element and end.
    Chapter12::Geometry& geo = ch.geometry[ix(g - 1)];
    if (geo.done) return geo;
    const ModelTables& m = ch.m;
    const SectionTables& st = ch.st;
    const std::int32_t e = ielem_of(m, g), inode = inode_of(m, g);
    const std::int32_t n1 = m.ipoin(e), n2 = m.jpoin(e);
    // The element's axis runs between its end centroids (off the nodes at a step of the centroid
    // line) and is element_length long.
    const std::array<float, 2> offset = ix(e) <= m.centroid_offsets.size() ? m.centroid_offsets[ix(e - 1)] : std::array<float, 2>{};
    const double z1 = m.z[ix(n1 - 1)], y1 = static_cast<double>(m.y[ix(n1 - 1)]) + offset[0];
    const double dz = static_cast<double>(m.z[ix(n2 - 1)]) - z1,
                 dy = static_cast<double>(m.y[ix(n2 - 1)]) + offset[1] - y1;
    // The length comes from element_length, not from dz and dy, and the cosines below divide by
    // it.
    const double length = element_length(m, e);
    if (!(length >= kShortestCheckElement)) {
        fatal(ch.run, " 第" + num(g) + "个验算截面所在的单元" + num(e) + "长度为" +
                          fformat("(G12.5)", {length}) +
                          ", 小于0.01, 无法确定验算截面的几何特性(请检查4.6验算截面与单元节点坐标" +
                          at_data_line_list(element_node_lines(m, e)) + ")");
    }
    // Direction cosines of the element axis in the z-y plane. They build the section frame and
    // project outline points.
    const double cz = dz / length, cy = dy / length;
    const std::int32_t s1 = m.isect(e), s2 = m.jsect(e);
    // The section type at the checked end (i for inode 0, j otherwise) decides the type written
    // for this check section.
    geo.type = check_section_type(ch.run, e, inode);
    geo.material = m.element_material[ix(e - 1)];
    // The last node line's depth is the section's bottom depth. A type with no lines counts as
    // depth 0.
    const float h1 = ch.lines_of(s1).empty() ? 0.0f : ch.lines_of(s1).back().depth;
    const float h2 = ch.lines_of(s2).empty() ? 0.0f : ch.lines_of(s2).back().depth;
    // Example: with yo 1.0 at the i-end type, 1.2 at the j-end type and a length of 10, dyo is
    // 0.02. The check programs receive the rate of change instead of a second set of properties.
    if (std::fabs(h1 - h2) >= kDepthChange) {
        geo.dyo = static_cast<float>((static_cast<double>(st.yo(s2)) - st.yo(s1)) / length);
        geo.dix = static_cast<float>((static_cast<double>(st.ix(s2)) - st.ix(s1)) / length);
        geo.da = static_cast<float>((static_cast<double>(st.area(s2)) - st.area(s1)) / length);
    }
    // Tendons are searched only on elements whose two end nodes are both deck nodes, and only when
    // tendon geometry types and tendon materials exist. Otherwise passing stays empty and both ngs
    // and nkdj are 0 for this section.
    const bool deck = ch.is_deck_node[ix(n1 - 1)] && ch.is_deck_node[ix(n2 - 1)];
    if (deck && tendon_geometry_type_count(ch.run) > 0 && tendon_material_count(ch.run) > 0) {
        SectionFrame frame;
        frame.cz = cz;
        frame.cy = cy;
        for (int i = 0; i < kSectionStations; ++i)
            frame.stations[ix(i)] = cz * z1 + cy * y1 + i * length / 12;
        frame.check_station = inode == 0 ? 0 : 12;
        // The bottom of the element's outline at the check end, in the element's frame.
        if (ix(e) <= st.element_outline.size()) {
            const ElementOutline& o = st.element_outline[ix(e - 1)];
            // Outline point 0 belongs to the i end and point 2 to the j end. The reference
            // elevation is that point's coordinate across the axis: cz * b - cy * a.
            const std::size_t p = inode == 0 ? 0 : 2;
            frame.reference_elevation = cz * o.b[p] - cy * o.a[p];
        }
        frame.mapping_flag = ch.tendon_flag;
        PassingTendons pt = tendons_passing_section(ch.run, frame, ch.tendon_points);
        // A problem reported by the tendon search stops the run as a data error.
        if (pt.problem) fail_data_error(ch.run, {*pt.problem});
        geo.passing = std::move(pt.tendons);
        // Kept to the end of the chapter for every check section: without the slack of its growth.
        geo.passing.shrink_to_fit();
    }
    geo.done = true;
    return geo;
}

// Writes the record group of every check section in place in stage s (cpidx > 0), in check-section
// order: one group per pair of the stage's pair list.
void build_check_sections(Chapter12& ch, int s, const std::vector<std::int32_t>& cpidx) {
    const ModelTables& m = ch.m;
    // cpidx[g - 1] is 0 for a check section not in place in stage s. Otherwise it is the section's
    // 1-based position in the stage's pair list, so groups come out in the same order as the
    // pairs.
    for (int g = 1; g <= ch.c.npchk; ++g) {
        if (cpidx[ix(g - 1)] == 0) continue;
        const Chapter12::Geometry& geo = geometry_of(ch, g);
        std::vector<const PassingTendon*> active;
        for (const PassingTendon& t : geo.passing) {
            // A tendon is active from its installing stage up to, but not including, its removal
            // stage. With iasm 3 and irmv 7 it counts in stages 3 to 6.
            if (t.iasm <= s && s < t.irmv) active.push_back(&t);
        }
        // ngs counts the active tendons and nkdj every tendon crossing the section. The passing
        // records are written even for tendons not yet installed or already removed.
        const auto ngs = static_cast<std::int32_t>(active.size());
        const auto nkdj = static_cast<std::int32_t>(geo.passing.size());
        ch.maxngs = std::max(ch.maxngs, ngs);
        files::CheckPointGeometry point{geo.type, geo.dyo, geo.dix, geo.da, geo.material, {}, {}};
        // Active records carry the steel area, ins, level, the slope with its sign reversed, and
        // istlm. Passing records carry atube, ins and level.
        for (const PassingTendon* t : active) point.active.push_back({t->astel, t->ins, t->level, -t->slope, t->istlm});
        for (const PassingTendon& t : geo.passing) point.passing.push_back({t.atube, t.ins, t.level});
        files::write_check_point_geometry(ch.point_geometry, point);
        writer(ch.run).line("(A,5I4)",
            {std::string(" istage,ielem,inode,ngs,nkdj"), s, ielem_of(m, g), inode_of(m, g), ngs, nkdj});
        // The figure file gets the two counts first, then a group/level/x record for the active
        // tendons only if ngs > 0, then one for all passing tendons only if nkdj > 0. A reader
        // must follow the counts to stay in step.
        ch.figure(RecordBuilder().i32(ngs).i32(nkdj));
        if (ngs > 0) {
            RecordBuilder f;
            for (const PassingTendon* t : active) f.i32(t->group).f32(t->level).f32(t->x);
            ch.figure(f);
        }
        if (nkdj > 0) {
            RecordBuilder f;
            for (const PassingTendon& t : geo.passing) f.i32(t.group).f32(t.level).f32(t.x);
            ch.figure(f);
        }
    }
}

// The stage walk: for every check stage, the pair list of the check sections in place, its
// CheckStageListFile record and the check-section groups. Returns PAIRCOUNT per check stage.
std::vector<std::int32_t> walk_stages(Chapter12& ch, const std::vector<std::int32_t>& check_stages) {
    RunState& run = ch.run;
    const ModelTables& m = ch.m;
    const std::int32_t npchk = ch.c.npchk;
    // The stage scratch file holds one record per construction stage: an element count followed by
    // the element numbers. It is rewound so the reads below start at stage 1.
    RecordFile& scratch = run.files.stage_scratch;
    scratch.rewind();
    std::vector<std::int32_t> paircount;
    std::vector<std::int32_t> cpidx(ix(std::max(npchk, 0)));
    // Indexed by element number, so it has NELEM + 1 slots and slot 0 is unused.
    std::vector<std::uint8_t> seen(ix(std::max(ch.c.nelem, 0)) + 1);
    for (std::int32_t s = 1; s <= ch.c.nstage; ++s) {
        // Every stage's record is read, including stages that are not check stages, so the file
        // stays positioned at stage s.
        RecordReader rec = scratch.read();
        const std::int32_t nact = rec.i32();
        if (nact < 0 || nact > ch.c.nelem) {
            fatal(run, " 阶段临时文件第" + num(s) + "个记录的单元数" + num(nact) + "不在0至" +
                           num(ch.c.nelem) + "之间");
        }
        std::vector<std::int32_t> active(ix(nact));
        rec.i32s(active);
        // Non-check stages are skipped only after their record has been consumed.
        if (std::find(check_stages.begin(), check_stages.end(), s) == check_stages.end()) continue;

        const std::string status = "---正在处理验算阶段" + fformat("(I3)", {s}) + ", 请稍候...";
        program::show_u8(status, {120, 162, 5, 3, 1});

        // Elements in place, each once: a check section must make exactly one pair and one group.
        std::fill(seen.begin(), seen.end(), 0);
        for (std::int32_t e : active) {
            if (e < 1 || e > ch.c.nelem) {
                fatal(run, " 第" + num(s) + "阶段的单元号" + num(e) + "不在1至" + num(ch.c.nelem) + "之间");
            }
            // A repeated element would put its check sections into the pair list twice, giving one
            // check section two groups.
            if (seen[ix(e)]) {
                fatal(run, " 第" + num(s) + "阶段的单元表中单元" + num(e) +
                               "出现两次, 其上的验算截面将得到两组数据(每个验算截面只能有一组)");
            }
            seen[ix(e)] = 1;
        }
        RecordBuilder pairs_record, figure_pairs;
        std::int32_t mcount = 0;
        std::vector<std::int32_t> pairs;
        // Numbers the check sections in place in check-section order. Example with NPCHK = 4,
        // where sections 1 and 3 lie on active elements: cpidx becomes {1, 0, 2, 0}, pairs {1, 3}
        // and mcount 2.
        for (std::int32_t g = 1; g <= npchk; ++g) {
            const std::int32_t e = ielem_of(m, g);
            cpidx[ix(g - 1)] = 0;
            if (e >= 1 && e <= ch.c.nelem && seen[ix(e)]) {
                ++mcount;
                cpidx[ix(g - 1)] = mcount;
                pairs.push_back(g);
            }
        }
        if (mcount > kMaxCheckSectionsPerStage) {
            fatal(run, " 第" + num(s) + "阶段的验算截面数" + num(mcount) + "超过验算程序的容量" +
                           num(kMaxCheckSectionsPerStage));
        }
        // One pair count per check stage, in check-stage order, later written into the check input
        // counts.
        paircount.push_back(mcount);
        // The record of stage NSTAGE is written with the last flag. Because read_check_stages
        // always includes NSTAGE, that record is the final one in stage_list.
        const bool last = s == ch.c.nstage;
        if (mcount > 0) {
            files::CheckStageRecord r{cpidx, {}};
            for (std::int32_t g : pairs) {
                r.pairs.push_back({ielem_of(m, g), inode_of(m, g), m.check_precast[ix(g - 1)], m.check_lo[ix(g - 1)]});
            }
            files::write_check_stage_record(ch.stage_list, r, last);
        }
        // The figure file gets the stage number and pair count for every check stage, and the
        // cpidx/pairs record only when the count is above 0.
        ch.figure(RecordBuilder().i32(s).i32(mcount));
        if (mcount > 0) {
            RecordBuilder f;
            f.i32s(cpidx);
            for (std::int32_t g : pairs) f.i32(ielem_of(m, g)).i32(inode_of(m, g));
            ch.figure(f);
            build_check_sections(ch, s, cpidx);
        } else {
            // A check stage with no check section on any of its active elements is refused as a
            // data error.
            fail_data_error(run, {error_line(" 第") + fformat("(I3)", {s}) +
                                  gbk(" 阶段被指定为验算阶段,但未指定验算截面")});
        }
    }
    return paircount;
}

// ---- section step, torsion step ----------------------------------------------------------------

// The level of the top face above the bottom: Y7, the depth at the axis, except for a free outline
// (NCELL >= 100), whose point 7 is only its seventh vertex; there the highest point, as for Yo.
float top_level_of(const Chapter12& ch, int k) {
    const SectionOutline& o = ch.st.outline[ix(k - 1)];
    // For a free outline the vertex count is NCELL - 100, capped at kOutlinePoints, and the top is
    // the largest Y among them. NCELL = 105 scans vertices 1 to 5.
    if (section_kind_of_type(ch.run, k) == SectionKind::Girder && ch.st.ncell >= 100) {
        float top = o.Y(1);
        for (int p = 1; p <= std::min(ch.st.ncell - 100, kOutlinePoints); ++p) top = std::max(top, o.Y(p));
        return top;
    }
    return o.Y(7);
}

// The check programs compute the shear stress of the girder (the check sections on deck elements)
// at the haunch depths HSG and HXG of its section, dividing by the width there: a depth outside the
// section, or where it has no width, stops them. Refused at the 12.8 line, with the element whose
// end has the type, once the read model's checks have passed (a crossing outline is told first).
void check_shear_cuts(Chapter12& ch, int k, float hsg, float hxg, const std::vector<NodeLine>& lines) {
    const ModelTables& m = ch.m;
    // Bounds-checked deck test: an element number or node number outside the tables counts as off
    // the deck instead of indexing out of range.
    auto on_deck = [&](std::int32_t e) {
        if (e < 1 || e > m.nelem()) return false;
        const std::int32_t i = m.ipoin(e), j = m.jpoin(e);
        return i >= 1 && j >= 1 && ix(i) <= ch.is_deck_node.size() && ix(j) <= ch.is_deck_node.size() &&
               ch.is_deck_node[ix(i - 1)] && ch.is_deck_node[ix(j - 1)];
    };
    // The first check section on a deck element whose checked end has type k is named in the
    // message. If no such section exists, the type's haunch depths are not checked.
    int user = 0;
    for (int g = 1; g <= ch.c.npchk && user == 0; ++g)
        if (check_section_type(ch.run, ielem_of(m, g), inode_of(m, g)) == k && on_deck(ielem_of(m, g))) user = g;
    if (user == 0) return;
    const std::int32_t entered = ch.st.entered_number(k);
    // The cuts as the check programs take them: the unset depths corrected, the width at each.
    if (lines.empty()) return;
    // The depths are corrected as the check programs do, using the section's bottom depth. A
    // positive width at a corrected depth passes that cut.
    const mechanics::CutDepths cuts = mechanics::corrected_cut_depths(hsg, hxg, lines.back().depth);
    for (int cut = 0; cut < 2; ++cut) {
        const float q = cut == 0 ? hsg : hxg;
        if (mechanics::cut_width(lines, cut == 0 ? cuts.hsg : cuts.hxg, cut == 0) > 0) continue;
        // Index of this type's HSG or HXG line in haunch_lines, with entered clamped to at least
        // 1.
        const std::size_t at = 2 * ix(std::max(entered, 1) - 1) + ix(cut);
        const std::int32_t e = ielem_of(m, user);
        const long section_line = ix(e) <= m.end_section_lines.size() && e >= 1 ? m.end_section_lines[ix(e - 1)] : 0;
        // Only the first refusal is kept: when one is already pending, nothing more is recorded.
        // At most one cut per type is reported because of the return below.
        if (!ch.run.deferred_refusal.empty()) return;
        // A broken outline (told by the checks of the read model) gives no width at a cut either.
        ch.run.deferred_refusal = error_line(" 12.8 截面类型" + num(entered) + "的" + (cut == 0 ? "上梗胁距梁顶距离HSG=" : "下梗胁距梁顶距离HXG=") +
                          short_real(q) + "处截面宽度为0" +
                          at_data_line(at < ch.haunch_lines.size() ? ch.haunch_lines[at] : 0) +
                          ": 验算程序在该深度计算剪应力, 该深度须在梁顶(0)与梁底(" +
                          short_real(lines.empty() ? 0.0f : lines.back().depth) + ")之间且该处有截面; 截面类型" +
                          num(entered) + "用于第" + num(user) + "个验算截面(单元" + num(e) + (inode_of(m, user) == 0 ? "的i端" : "的j端") +
                          ", 单元截面类型" + at_data_line(section_line) + ")" + count_hint(ch.run));
        return;
    }
}

// The 1985 highway rules give the depth limit and the steel stress of the strength check for the
// steel kinds 0 (wire) to 4 (HRB335) only: under them the highway check stops on any other kind.
// Warned at the kind's 8.7 line (a railway check takes other kinds).
void warn_steel_kinds_1985(Chapter12& ch) {
    constexpr std::int32_t kLastKind1985 = 4;
    if (ch.code_year != kCodeYear1985) return;
    const TendonTables& t = ch.run.tendons;
    for (std::size_t k = 0; k < t.materials.size(); ++k) {
        // Adding 0.1 before truncation turns a kind stored as a float just below a whole number,
        // such as 2.99999, into 3 instead of 2.
        const auto kind = static_cast<std::int32_t>(t.materials[k].steel_kind + 0.1f);
        if (kind >= 0 && kind <= kLastKind1985) continue;
        const long line = k < t.lines.materials.size() ? t.lines.materials[k].back() : 0;  // IFSTRAND, the last value
        report_warning(ch.run, " 8.7 钢筋材料" + num(static_cast<long long>(k + 1)) + "的钢种IFSTRAND=" + num(kind) +
                                   ": 按JTJ 023-85规范(N_Grade_Struct_Safety=0)作公路桥截面验算时钢种只能为0至4" +
                                   "(0钢丝, 1钢绞线, 2精轧螺纹钢筋, 3 HRB400, 4 HRB335)" + at_data_line(line));
    }
}

void section_step(Chapter12& ch, const std::vector<float>& hsg, const std::vector<float>& hxg) {
    RunState& run = ch.run;
    const ServiceLoadTables& loads = run.service;
    for (int k = 1; k <= ch.c.nsect; ++k) {
        // A copy, because for girder types the code temperature profile may insert extra break
        // lines. The longer list is then used for both the resultants and the written node lines.
        std::vector<NodeLine> lines = ch.lines_of(k);
        if (k <= ch.st.nsect_girder) {
            std::vector<float> shape;
            // With ITEMP other than 3 the code profile supplies the temperatures. With ITEMP 3
            // each node line takes the entered node temperature of its type: missing entries are 0
            // and surplus entries are ignored.
            if (loads.itemp != 3) {
                if (k == 1) {
                    writer(run).text(" 截面温度梯度（桥面温度变化一度时截面沿高度的温度变化值）");
                    report_line(run, " isect");
                    report_line(run, "   (T(iline),i=1,nline)");
                }
                // RT1 and RT2 reach the profile only when ITEMP is 2, otherwise 0. RT2 is passed
                // for both of the last two arguments.
                const float rt1 = loads.itemp == 2 ? loads.rt1 : 0.0f;
                const float rt2 = loads.itemp == 2 ? loads.rt2 : 0.0f;
                TemperatureProfile p = code_temperature_profile(lines, ch.code_year, rt1, rt2, rt2);
                if (p.too_many_lines) {
                    fatal(run, " 截面类型" + num(k) + "加入温度梯度折点后节线数为" +
                                   num(static_cast<long long>(p.lines.size())) + ", 超过节线表的容量" +
                                   num(kMaxNodeLines));
                }
                lines = std::move(p.lines);
                shape = std::move(p.shape);
                writer(run).line("(I5)", {k});
                if (!shape.empty()) writer(run).values<float>("(5X,10F10.2)", shape);
            } else {
                const std::size_t n = ix(k - 1) < loads.node_temperatures.size()
                                          ? loads.node_temperatures[ix(k - 1)].size()
                                          : 0;
                shape.assign(lines.size(), 0.0f);
                for (std::size_t l = 0; l < std::min(n, shape.size()); ++l) {
                    shape[l] = loads.node_temperatures[ix(k - 1)][l];
                }
            }
            // Resultants are taken about the type's centroid yo. A non-finite S1 or S2 stops the
            // run rather than reaching the files.
            const TemperatureResultants r = temperature_resultants(lines, shape, ch.st.yo(k));
            if (!std::isfinite(r.s1) || !std::isfinite(r.s2)) {
                fatal(run,
                      " 截面类型" + num(k) + "的温度梯度合力S1,S2不是有限数值(请检查截面尺寸与温度数据)");
            }
            // One resultant record per girder type, in type order, in both modes.
            files::write_model_temperature_resultant(run.model_file, {r.s1, r.s2});
            // Unlike the profile above, RT1 here is kept for ITEMP 3 as well.
            const float rt1 = loads.itemp == 2 || loads.itemp == 3 ? loads.rt1 : 0.0f;
            if (ch.check_mode) {
                files::CheckSectionLines t;
                t.has_temperature = true;
                t.rt1 = rt1;
                t.s1 = r.s1;
                t.s2 = r.s2;
                t.temperatures = shape;
                // For a girder type the temperature record goes ahead of its node-line record in
                // the check input.
                files::write_check_temperature(*ch.output, t);
            }
            writer(run).line("(A,2F15.6)", {std::string(" S1,S2,Ttop,Tbot"), r.s1, r.s2});
            // The second line prints RT1 and RT1 times the last shape value under the same label
            // as the line above.
            writer(run).line("(A,2F15.6)",
                {std::string(" S1,S2,Ttop,Tbot"), rt1, shape.empty() ? 0.0f : rt1 * shape.back()});
        }
        if (ch.check_mode) {
            const std::int32_t entered = ch.st.entered_number(k);
            // Haunch depths are looked up by the entered type number. A type with no entered row
            // gets 0 for both.
            const float h_up = entered >= 1 && ix(entered) <= hsg.size() ? hsg[ix(entered - 1)] : 0.0f;
            const float h_low = entered >= 1 && ix(entered) <= hxg.size() ? hxg[ix(entered - 1)] : 0.0f;
            check_shear_cuts(ch, k, h_up, h_low, lines);
            files::CheckSectionLines n;
            n.hsg = h_up;
            n.hxg = h_low;
            for (const NodeLine& l : lines) n.lines.push_back({l.width, l.depth});
            // Every section type gets a node-line record in check mode, girder or pier, after any
            // temperature record.
            files::write_check_node_lines(*ch.output, n);
        }
    }
}

void torsion_step(Chapter12& ch) {
    RunState& run = ch.run;
    std::vector<float> w;
    for (int k = 1; k <= ch.c.nsect; ++k) {
        const SectionOutline& o = ch.st.outline[ix(k - 1)];
        // Types up to NSECT - NSECT_SOLID take outline X(2) + X(3), and the solid types take X(7).
        // One width per type goes out with the torsion values.
        w.push_back(k <= ch.c.nsect - ch.st.nsect_solid ? o.X(2) + o.X(3) : o.X(7));
    }
    float akt = 0, rkt = 0, azt = 0, rzt = 0;
    std::vector<ValueOrigin> stirrups, bars;
    // 12.9 (stirrup area and strength) and 12.10 (bar area and strength) are read before anything
    // is written. The same strength range checks both.
    const ListTarget stirrup_targets[] = {&akt, &rkt};
    read_list(run, stirrup_targets, &stirrups);
    const ListTarget bar_targets[] = {&azt, &rzt};
    read_list(run, bar_targets, &bars);
    check_typed(run, Typed::TorsionStirrupArea, akt, value_line(run, stirrups, 0), " 12.9 ");
    check_typed(run, Typed::TorsionSteelStrength, rkt, value_line(run, stirrups, 1), " 12.9 抗扭箍筋的");
    check_typed(run, Typed::TorsionBarArea, azt, value_line(run, bars, 0), " 12.10 ");
    check_typed(run, Typed::TorsionSteelStrength, rzt, value_line(run, bars, 1), " 12.10 抗扭纵筋的");
    // The same values and widths go through the writer of the current mode into ch.output.
    if (ch.check_mode) {
        files::write_check_torsion(*ch.output, {akt, rkt, azt, rzt}, w);
    } else {
        files::write_estimate_torsion(*ch.output, {akt, rkt, azt, rzt}, w);
    }
    writer(run).text(" 12.9  抗扭箍筋截面积和强度");
    writer(run).line("(A,F15.5,A,F15.3)", {std::string("  AKT="), akt, std::string("    RKT="), rkt});
    writer(run).text(" 12.10  抗扭纵筋截面积和强度");
    writer(run).line("(A,F15.5,A,F15.3)", {std::string("  AZT="), azt, std::string("    RZT="), rzt});
}

}  // namespace

// ---- shared helpers ------------------------------------------------------------------------------

SectionKind section_kind_of_type(RunState& run, int k) {
    const SectionTables& st = run.sections;
    // Section types are numbered girders first, then box piers, then solid piers. With 3 girder
    // and 2 box types, k = 4 is a box pier and k = 6 a solid pier.
    if (k <= st.nsect_girder) return SectionKind::Girder;
    if (k <= st.nsect_girder + st.nsect_box) return SectionKind::BoxPier;
    return SectionKind::SolidPier;
}

std::vector<NodeLine> section_type_node_lines(RunState& run, int k) {
    const SectionTables& st = run.sections;
    // Refused unless k indexes the outline table. A failed cut stops the run with the cutter's own
    // message.
    if (k < 1 || ix(k) > st.outline.size()) {
        ch1012::fatal(run, " 截面类型" + num(k) + "不在截面几何表中");
    }
    NodeLines nl =
        section_node_lines(st.outline[ix(k - 1)], section_kind_of_type(run, k), st.ncell, st.entered_number(k));
    if (!nl.ok()) fail_data_error(run, {nl.message});
    return std::move(nl.lines);
}

std::int32_t check_section_type(RunState& run, std::int32_t ielem, std::int32_t inode) {
    const ModelTables& m = run.model;
    // end_sections holds one pair per element: the i-end type at the even index and the j-end type
    // at the odd one.
    return m.end_sections[2 * ix(ielem - 1) + (inode == 0 ? 0 : 1)];
}

// ---- the chapter -------------------------------------------------------------------------------

int read_chapter12_checks(RunState& run, int tendon_flag, int /*ncell*/, int code_year) {
    Chapter12 ch(run, run.control, run.model, run.sections);
    ch.code_year = code_year;
    ch.tendon_flag = tendon_flag;
    const ControlData& c = ch.c;
    const ModelTables& m = ch.m;
    const SectionTables& st = ch.st;

    // Common start.
    check_table_end(run);
    writer(run).text(" 12.1 计算标志");
    std::int32_t ifchk = 0;
    std::vector<ValueOrigin> ifchk_origin;
    const ListTarget ifchk_target[] = {&ifchk};
    read_list(run, ifchk_target, &ifchk_origin);
    // The figure file gets IFCHK before its value is checked.
    ch.figure(RecordBuilder().i32(ifchk));
    writer(run).line("(I3)", {ifchk});
    // Only 0, 1, 10, 11, -1 and -10 pass. Any other value goes to fail_data_error with the error
    // mark.
    if (ifchk != 0 && ifchk != 1 && ifchk != 10 && ifchk != 11 && ifchk != -1 && ifchk != -10) {
        fail_data_error(run, {gbk(" xxx错误!  IFCHK=") + fformat("(I5)", {ifchk}) + gbk(" 数值非法(应为0, 1, 10, 11, -1或-10)" +
                                  at_data_line(value_line(run, ifchk_origin, 0)) +
                                  "." + count_hint(run))},
                        ErrorScreen::MarkError);
    }
    ch.ifchk = ifchk;
    note_layout_value(run, {{files::value_name::kIfchk, ifchk}}, value_line(run, ifchk_origin, 0));
    ch.check_mode = is_check_mode(ifchk);
    const RunContext& ctx = run_context();
    // Both files are created in either mode. In check mode the estimate file is left empty and
    // closed at the end; in estimate mode check_input gets only the estimate records and is closed
    // at once.
    ch.check_input.open(ctx.file(files::kCheckInputFileName), OpenMode::CreateNew);
    ch.estimate.open(ctx.file(files::kEstimateInputFileName), OpenMode::CreateNew);

    // Model tables by index: every check section's element and end are checked once here.
    for (int g = 1; g <= c.npchk; ++g) {
        // Each check section's element and end are checked once here. Later lookups through
        // ielem_of and inode_of therefore index the model's element tables in range.
        const std::int32_t e = ielem_of(m, g), inode = inode_of(m, g);
        if (e < 1 || e > m.nelem() || (inode != 0 && inode != 1)) {
            fatal(run,
                  " 第" + num(g) + "个验算截面(单元" + num(e) + ",端点" + num(inode) + ")不是合法的单元端");
        }
    }
    ch.is_deck_node.assign(m.z.size(), 0);
    for (std::int32_t n : m.deck_nodes) {
        if (n >= 1 && ix(n) <= ch.is_deck_node.size()) ch.is_deck_node[ix(n - 1)] = 1;
    }
    // Filled only in check mode from 12.8. In estimate mode they stay empty, and section_step
    // reads them only in check mode.
    std::vector<float> hsg, hxg;

    if (!ch.check_mode) {
        // Estimate mode.
        files::write_check_estimate_records(ch.check_input, code_year, ifchk);
        ch.check_input.close();
        ch.output = &ch.estimate;
        // The five 12.2 values, in order: σe, Ra, Rl, FCRACK and ASTEL.
        std::array<float, 5> e{};
        std::vector<ValueOrigin> origins;
        read_into(run, e, &origins);
        check_table_end(run);
        static constexpr std::array<Typed, 5> kEstimate = {Typed::SteelWorkingStress, Typed::CheckCompression,
                                                           Typed::CheckTension, Typed::CrackFactor,
                                                           Typed::EstimateSteelArea};
        for (std::size_t k = 0; k < e.size(); ++k) {
            std::optional<TypedNeighbour> beside;
            // The compression and tension values are checked against each other. For k = 1 the
            // neighbour is entry 2, and for k = 2 it is entry 1.
            if (k == 1 || k == 2) beside = TypedNeighbour{kEstimate[3 - k], e[3 - k]};
            check_typed(run, kEstimate[k], e[k], value_line(run, origins, k), " 12.2 ", beside);
        }
        writer(run).text(" 12.2 估筋信息");
        writer(run).text(" σe,Ra,Rl,FCRACK,ASTEL");
        writer(run).values<float>("(5G11.4)", e);
        files::write_estimate_head(ch.estimate, ifchk, e);
        std::vector<files::EstimateSection> props;
        for (int k = 1; k <= c.nsect; ++k) {
            const float yo = st.yo(k);
            // Per type: area, ix, yo and the distance from the centroid up to the top level.
            props.push_back({st.area(k), st.ix(k), yo, top_level_of(ch, k) - yo});
        }
        files::write_estimate_sections(ch.estimate, props);
        std::vector<std::int32_t> types;
        for (int g = 1; g <= c.npchk; ++g) types.push_back(check_section_type(run, ielem_of(m, g), inode_of(m, g)));
        files::write_estimate_point_sections(ch.estimate, types);
        // In estimate mode this writes the temperature resultants to the model file. No check
        // records are written because check_mode is false.
        section_step(ch, hsg, hxg);
        if (ifchk == 10 || ifchk == -10) torsion_step(ch);
        ch.estimate.close();
        return ifchk;
    }

    // Check mode.
    ch.output = &ch.check_input;
    // Order of the check input: head, counts, section records from section_step, materials,
    // optional torsion, then the pair lists of the check stages.
    files::write_check_head(ch.check_input, code_year, ifchk);
    const std::vector<std::int32_t> stages = read_check_stages(ch);
    const auto nchks = static_cast<std::int32_t>(stages.size());
    // The figure file gets NPCHK, the final check-stage count and the stage list, including NSTAGE
    // if it was appended.
    ch.figure(RecordBuilder().i32(c.npchk).i32(nchks).i32s(stages));

    check_table_end(run);
    std::int32_t i_vpres = 0;
    writer(run).text(" 12.5 竖向预应力筋标志");
    read_list(run, {&i_vpres});
    // I_VPRES's data line is taken from the clean reader's current line instead of from a value
    // origin.
    const long i_vpres_line = data_line_of(run, run.clean.line_number());
    note_layout_value(run, {{files::value_name::kIVpres, i_vpres}}, i_vpres_line);
    writer(run).line("(A,I3)", {std::string(" I_VPRES="), i_vpres});
    // The check programs take the flag as 0 (no vertical bars) or 1 (the 12.7 line follows).
    if (i_vpres != 0 && i_vpres != 1) {
        fatal(run, " 12.5 竖向预应力筋标志 I_VPRES=" + num(i_vpres) + " 非法, 应为0(无)或1(其后给出12.7竖向预应力筋信息)" +
                       at_data_line(i_vpres_line));
    }
    writer(run).text(" 12.6 箍筋信息");
    check_table_end(run);
    float akj = 0, rkj = 0;
    std::vector<ValueOrigin> stirrups;
    const ListTarget stirrup_targets[] = {&akj, &rkj};
    read_list(run, stirrup_targets, &stirrups);
    check_typed(run, Typed::StirrupArea, akj, value_line(run, stirrups, 0), " 12.6 ");
    check_typed(run, Typed::StirrupStrength, rkj, value_line(run, stirrups, 1), " 12.6 ");
    check_table_end(run);
    writer(run).line("(A,E15.5,5X,A,E15.5)", {std::string(" Akj="), akj, std::string("Rkj="), rkj});
    std::int32_t vpres_int = 0;
    std::array<float, 8> vpres{};
    // The 12.7 line is read only for I_VPRES = 1. Otherwise vpres_int and the eight values stay 0
    // and are written as such.
    if (i_vpres == 1) {
        writer(run).text(" 12.7 竖向预应力筋信息");
        std::vector<ListTarget> t{&vpres_int};
        for (float& v : vpres) t.emplace_back(&v);
        std::vector<ValueOrigin> origins;
        read_list(run, t, &origins);
        check_typed(run, Typed::VerticalBarCount, vpres_int, value_line(run, origins, 0), " 12.7 ");
        static constexpr std::array<Typed, 8> kBars = {
            Typed::VerticalBarArea,   Typed::VerticalBarSpacing, Typed::VerticalBarJacking,
            Typed::VerticalBarCharacteristic, Typed::VerticalBarWobble, Typed::VerticalBarLosses,
            Typed::VerticalBarSlip,   Typed::VerticalBarModulus};
        for (std::size_t k = 0; k < vpres.size(); ++k)
            check_typed(run, kBars[k], vpres[k], value_line(run, origins, k + 1), " 12.7 ");
        std::vector<FmtItem> items{vpres_int};
        for (float v : vpres) items.emplace_back(v);
        writer(run).line("(I5,4E15.5/4E15.5)", items);
    }
    check_table_end(run);
    // NSECT of chapter 1 (as entered) gives the rows of 12.8.
    begin_counted_table(run, std::string(files::value_name::kNsect) + "=" + num(st.nsect_entered) +
                                 at_data_line(count_line(c, &ControlData::nsect)));
    writer(run).text(" 12.8 各类截面上下梗胁距梁顶距离");
    report_line(run, " ISECT       HSG        HXG");
    {
        // Two values per entered type, HSG then HXG. The rows follow the entered NSECT, not the
        // renumbered one.
        const std::int32_t n = std::max(st.nsect_entered, 0);
        std::vector<float> v(2 * ix(n));
        std::vector<ValueOrigin> origins;
        if (!v.empty()) read_into(run, v, &origins);
        // The depth of each entered type (the deepest of the girder types renumbered from it): the
        // haunches lie within their own section.
        std::vector<float> depth(ix(n), 0.0f);
        // The loop runs through the girder, box and solid types up to BOX_LAST + NSECT_SOLID. Each
        // entered type gets the largest top level of the types that carry its number.
        for (int s = 1; s <= st.box_last + st.nsect_solid; ++s) {
            const std::int32_t e = st.entered_number(s);
            if (e >= 1 && e <= n) depth[ix(e - 1)] = std::max(depth[ix(e - 1)], top_level_of(ch, s));
        }
        ch.haunch_lines.assign(v.size(), 0);
        for (std::size_t k = 0; k < v.size(); ++k) ch.haunch_lines[k] = value_line(run, origins, k);
        // Value k belongs to entered type k / 2 + 1 and is checked as a share of that type's
        // depth.
        for (std::size_t k = 0; k < v.size(); ++k) {
            check_typed_share(run, Typed::HaunchDepth, v[k], depth[k / 2], value_line(run, origins, k),
                              " 12.8 截面类型" + num(static_cast<std::int32_t>(k / 2 + 1)) + "的");
        }
        // The upper haunch lies above the lower one.
        for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
            // A zero HXG is not compared. HSG 0.5 with HXG 0.3 warns, while HSG 0.5 with HXG 0
            // does not.
            if (v[k] > v[k + 1] && v[k + 1] > 0) {
                report_warning(run, " 12.8 截面类型" + num(static_cast<std::int32_t>(k / 2 + 1)) + "的上梗胁深度HSG=" +
                                        short_real(v[k]) + "大于下梗胁深度HXG=" + short_real(v[k + 1]) +
                                        ": 两者是否填反?" + at_data_line(value_line(run, origins, k)));
            }
        }
        for (std::int32_t k = 0; k < n; ++k) {
            hsg.push_back(v[2 * ix(k)]);
            hxg.push_back(v[2 * ix(k) + 1]);
            writer(run).line("(I5,2F14.4)", {k + 1, hsg.back(), hxg.back()});
        }
    }

    // The stage walk.
    ch.point_geometry.open(ctx.file(files::kCheckPointGeometryFileName), OpenMode::CreateNew);
    ch.stage_list.open(ctx.file(files::kCheckStageListFileName), OpenMode::CreateNew);
    // One fresh geometry slot per check section; geometry_of fills a slot when its section is
    // first in place.
    ch.geometry.assign(ix(std::max(c.npchk, 0)), {});
    const std::vector<std::int32_t> paircount = walk_stages(ch, stages);

    // The counts can only be written after the walk, because MAXNGS and the pair counts are known
    // only then.
    files::CheckInputFile counts;
    counts.nsect = c.nsect;
    counts.nsect_girder = st.nsect_girder;
    counts.nstlm = tendon_material_count(run);
    counts.nmate = c.nmate;
    counts.i_vpres = i_vpres;
    counts.maxngs = ch.maxngs;
    counts.check_stages = stages;
    counts.pair_counts = paircount;
    files::write_check_counts(ch.check_input, counts);
    section_step(ch, hsg, hxg);
    const CreepData& creep = run.creep;
    files::CheckInputFile values;
    for (const Material& mat : m.materials) {
        values.materials.push_back({mat.e * 0.000001f, mat.alpha, mat.ra1 / 1000, mat.rl1 / 1000,
                                    static_cast<float>(mat.grade), creep.shrinkage, creep.creep});
    }
    for (const files::ModelTendonMaterial& row : tendon_material_rows(run)) {
        // The steel kind gets the same +0.1 truncation as in warn_steel_kinds_1985.
        values.tendon_materials.push_back({static_cast<std::int32_t>(row.steel_kind + 0.1f),
                                           row.modulus * 0.000001f, row.strength * 0.001f,
                                           row.design_strength * 0.001f, row.second_strength * 0.001f});
    }
    values.akj = akj;
    values.rkj = rkj;
    values.i_vpres = i_vpres;
    values.vpres_code = vpres_int;
    values.vpres = vpres;
    files::write_check_materials(ch.check_input, values);
    warn_steel_kinds_1985(ch);
    // Torsion values are read in check mode only for IFCHK 11.
    if (ifchk == 11) torsion_step(ch);

    // The copy step: the pair lists of the check stages, as the stage walk kept them.
    ch.stage_list.rewind();
    for (std::int32_t j = 0; j < nchks; ++j) {
        RecordReader rec = ch.stage_list.read();
        const bool last = j == nchks - 1;
        const files::CheckStageRecord r = files::read_check_stage_record(rec, std::max(c.npchk, 0), last);
        files::write_check_stage_pairs(ch.check_input, r.pairs, last);
    }
    ch.stage_list.close();
    ch.check_input.close();
    ch.point_geometry.close();
    // Closes the estimate file, which is still empty in check mode.
    ch.estimate.close();
    return ifchk;
}

void read_chapter12(RunState& run, ChapterHandoff& handoff) {
    handoff.ifchk = read_chapter12_checks(run, handoff.tendon_flag, handoff.ncell, handoff.code_year);
}

}  // namespace varl::input
