/*
 * Reads chapter 8 of the input: the tendon geometry types, the tendon groups, their placements and
 * their materials. It checks them, echoes them to the report, and writes the chapter's ModelFile
 * segment and SketchDataFile records. read_chapter8_tendons runs the tables in order: counts,
 * point codes, points, groups, placements, then materials. Each step fills run.tendons, which
 * later steps and report_tendon_coordinates read. t.lines keeps the data-file line of each value
 * so that a failure can name where it came from. Every failure goes through fail, which adds
 * count_hint to the first message line and does not return.
 */
#include "analysis/input/run_state.h"
#include "analysis/input/tendons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "analysis/files/drawing_files.h"
#include "analysis/files/model_file.h"
#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/input/plausibility.h"
#include "analysis/input/table_reader.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {

namespace {

using Kind = GeometryProblem::Kind;

// Values of a tendon group row as the integer table holds them.
constexpr int kGroupColumns = 6;
// A placement row holds ZT0, YT0, ZT1, YT1 and X, in the order of the echo heading.
constexpr int kPlacementColumns = 5;
// The reals entered after each material number; the last of them is IFSTRAND, which read_materials
// checks as read[i][kMaterialValues - 1].
constexpr int kMaterialValues = 12;

// Short form for decimal text inside message strings.
std::string num(std::int64_t v) {
    return decimal_text(v);
}


// An integer in `width` columns, widened when it does not fit, so that a count in a message is
// always shown as it is.
std::string int_at_least(std::int64_t v, int width) {
    // For v = 12345 and width 3 the five digits are returned as they are, while v = 5 and width 3
    // goes through fixed_int; a number is never cut to fit the width.
    const std::string d = decimal_text(v);
    return d.size() >= static_cast<std::size_t>(width) ? d : fixed_int(v, width);
}

// The first line names the counts and codes the reads went by (count_hint).
[[noreturn]] void fail(InputRun& run, std::initializer_list<std::string> gbk_lines,
                       ErrorScreen screen = ErrorScreen::SeeReport) {
    // The list is copied so that its first line can be extended; an empty list gets no hint and is
    // passed on empty.
    std::vector<std::string> lines(gbk_lines);
    if (!lines.empty()) lines.front() += gbk(count_hint(run));
    fail_data_error(run, lines, screen);
}

// Without extra text the message is the only line; otherwise the extra text becomes a second line
// in GBK. fail does not return, so the second call is reached only when extra text is given.
[[noreturn]] void fail_problem(InputRun& run, const GeometryProblem& p, const std::string& extra_utf8 = {}) {
    if (extra_utf8.empty()) fail(run, {p.message});
    fail(run, {p.message, gbk(extra_utf8)});
}

// The data file's lines a geometry type's problem comes from: the two points of the segment it
// names when the points are those entered (point and point + 1, 1-based), else all points of the
// type (a guide type's turning points are built from its guide points).
std::string type_problem_lines(const TendonLines& lines, int type, int point, bool entered_points) {
    // A type number outside 1..points.size(), or a type with no recorded lines, gives an empty
    // string, so the message gets nothing appended.
    if (type < 1 || static_cast<std::size_t>(type) > lines.points.size()) return {};
    const std::vector<long>& l = lines.points[static_cast<std::size_t>(type - 1)];
    if (l.empty()) return {};
    const std::size_t n = l.size();
    // With 5 recorded lines and point 3, this names lines l[2] and l[3]. For the last point (point
    // == n), std::min keeps a + 1 at n - 1, so the same line is named twice.
    if (entered_points && point >= 1 && static_cast<std::size_t>(point) <= n) {
        const std::size_t a = static_cast<std::size_t>(point - 1);
        return at_data_lines(l[a], l[std::min(a + 1, n - 1)]);
    }
    // When the stored points no longer match the entered ones, no single segment can be traced
    // back, so the whole span of the type's lines is named.
    return at_data_lines(l.front(), l.back());
}

// A geometry problem of a type or of a tendon group, with the data lines of the values it is about
// (the type's points, or the group's placement) on its message line.
[[noreturn]] void fail_problem_at(InputRun& run, const TendonTables& t, const GeometryProblem& p,
                                  const std::string& extra_utf8 = {}) {
    // Stays empty for the kinds that have no data line of their own, so only the message is shown.
    std::string at;
    switch (p.kind) {
        case Kind::placement_degenerate:
            // owner is the 1-based tendon group number here, matching the placement row of that
            // group.
            if (p.owner >= 1 && static_cast<std::size_t>(p.owner) <= t.lines.placements.size()) {
                at = at_data_line(t.lines.placements[static_cast<std::size_t>(p.owner - 1)]);
            }
            break;
        case Kind::offset_reaches_centre: {
            // The offset X of a placement: the lines of the placements.
            long first = 0, last = 0;
            // A placement line of 0 marks a row the data did not give, so it is skipped. first is
            // the smallest of the given lines and last the largest.
            for (long l : t.lines.placements) {
                if (l <= 0) continue;
                first = first == 0 ? l : std::min(first, l);
                last = std::max(last, l);
            }
            // If no placement line was recorded, first stays 0 and nothing is appended.
            if (first > 0) at = " (钢筋的局部坐标方位见" + at_data_lines(first, last).substr(1);
            break;
        }
        case Kind::element_radius_zero:
        case Kind::no_reference_element:
        case Kind::node_out_of_range:
            break;
        // owner is taken as the type number and clamped to at least 1 so that the index cannot go
        // below zero. A segment is named only when the entered points and the stored points have
        // the same count. A guide conversion or the resize in resolve_types can change that count.
        default: {
            const std::size_t g = static_cast<std::size_t>(std::max(p.owner, 1) - 1);
            const bool entered = g < t.lines.entered.size() && g < t.types.size() &&
                                 t.lines.entered[g].size() == t.types[g].size();
            at = type_problem_lines(t.lines, p.owner, p.point, entered);
        }
    }
    // A copy is made so that the caller's problem keeps its message; the line text is converted to
    // GBK before it is joined.
    GeometryProblem q = p;
    q.message += gbk(at);
    fail_problem(run, q, extra_utf8);
}

// A radius as the echo and SketchDataFile show it: 0 for a straight segment.
float shown_radius(float r) {
    // Any radius whose magnitude is at least kStraightTendonLimit is shown as 0, whatever its
    // sign.
    return std::fabs(r) >= kStraightTendonLimit ? 0.0f : r;
}

// ---- 8.1 ---------------------------------------------------------------------------------------

// line: the data file's line of the two counts.
void check_counts(InputRun& run, std::int64_t nstlg, std::int32_t nstlm, long line) {
    // Built once and added to every message below, so that each one names the line holding both
    // counts.
    const std::string at = at_data_line(line);
    // NSTLG arrives here already made non-negative by the caller, so only NSTLM can be negative.
    if (nstlm < 0) {
        fail(run, {gbk(" XXX错误! 钢筋材料类型数NSTLM=" + num(nstlm) + "不应为负" + at)});
    }
    // When both counts are too large, the message shows NSTLG.
    if (nstlg > kMaxTendonTypes || nstlm > kMaxTendonMaterialTypes) {
        const std::int64_t shown = nstlg > kMaxTendonTypes ? nstlg : nstlm;
        fail(run, {gbk(" XXX错误! 几何类型数或物理类型数" + int_at_least(shown, 3) + "太多,NSTLG不应>" +
                       num(kMaxTendonTypes) + " NSTLM不应>" + num(kMaxTendonMaterialTypes) + at)});
    }
    // The later programs read the tendon segments whenever NSTLG > 0: types without materials (or
    // materials without types) cannot describe a tendon and would leave them half written.
    if ((nstlg == 0) != (nstlm == 0)) {
        const std::string what = nstlg > 0
                                     ? "有钢束几何类型(NSTLG=" + num(nstlg) + ")而无钢筋材料类型(NSTLM=0)"
                                     : "有钢筋材料类型(NSTLM=" + num(nstlm) + ")而无钢束几何类型(NSTLG=0)";
        // The first line goes through error_line; the second is a hint that both counts should be
        // 0 when there are no tendons.
        fail(run, {error_line(" " + what + at), gbk("        (无预应力钢筋时NSTLG与NSTLM都应填0)")});
    }
}

// ---- 8.2 and 8.3 -------------------------------------------------------------------------------

void report_guide_warnings(InputRun& run, int g, const std::vector<GuideWarning>& warnings,
                           const std::vector<long>& lines) {
    // Every warning, of either kind, sets run.warning_flag to 1.
    for (const GuideWarning& w : warnings) {
        // The guide point's line.
        const std::string at =
            w.point >= 1 && static_cast<std::size_t>(w.point) <= lines.size()
                ? at_data_line(lines[static_cast<std::size_t>(w.point - 1)])
                : (lines.empty() ? std::string() : at_data_lines(lines.front(), lines.back()));
        // A reversed radius sign is reported with the old radius it had before the program
        // corrected it. An arc overlapping an adjacent segment is reported with both the old and
        // the new radius.
        if (w.kind == GuideWarning::Kind::radius_sign_reversed) {
            run.report.write_line(warning_line(" 几何类型" + num(g) + "的导线点" + num(w.point) +
                                               "所对应的曲线半径符号可能反了" + at + ","));
            run.report.write_line(std::string(7, ' ') + gbk("原R=") +
                                  fformat("(G13.6)", {w.old_radius}) + gbk(" 程序已将其更正. "));
            run.report.write_line(std::string(7, ' ') + gbk("另一种可能是该导线点坐标有误. 请仔细核对确认"));
        } else {
            run.report.write_line(warning_line(" 圆弧与相邻线段重叠,所填数据可能有错,程序将调整曲线半径" + at));
            run.report.write_line(std::string(6, ' ') + gbk("几何类型号:") + fixed_int(g, 3) +
                                  gbk("  导线点:") + fixed_int(w.point, 3) + gbk("  调整前Rij=") +
                                  fformat("(F12.3)", {w.old_radius}) + gbk("  调整后Rij=") +
                                  fformat("(F12.3)", {w.new_radius}));
        }
        run.warning_flag = 1;
    }
}

// Reads the points of every geometry type; guide points become turning points, mirrors copy an
// earlier type. Leaves the codes as the second pass needs them.
void read_geometry_types(InputRun& run, TendonTables& t, std::vector<std::int32_t>& code) {
    // Types are read in order, which is why a mirror may only name a type that is already defined.
    for (int g = 1; g <= t.nstlg; ++g) {
        // c is a reference into code, so every change made here, whether for a mirror or a guide
        // type, reaches resolve_types.
        std::int32_t& c = code[static_cast<std::size_t>(g - 1)];
        std::vector<TurningPoint>& pts = t.types[static_cast<std::size_t>(g - 1)];
        // The code decides how many points the data give for the type.
        // The code's row, or for a row the data do not give the rows around it.
        const std::string at_code = row_origin(t.lines.codes, {}, g);
        const std::vector<long> code_lines = row_origin_lines(t.lines.codes, {}, g);
        // The NTURN value is noted with the span of its code row. Taking the min and max of the
        // front and back keeps first_line no later than last_line.
        note_layout_value(run, {.owner = "几何类型" + num(g) + "的",
                                .values = {{files::value_name::kNturn, c}},
                                .first_line = code_lines.empty() ? 0 : std::min(code_lines.front(), code_lines.back()),
                                .last_line = code_lines.empty() ? 0 : std::max(code_lines.front(), code_lines.back())});
        // A negative code is a mirror: decode_turn_count(-c) gives the source type o, which must
        // lie in 1..g-1. The source's code, its mirrored points, its point lines and its mirrored
        // entered points are all copied, so later messages about this type name the source's
        // lines.
        if (c < 0) {
            const int o = decode_turn_count(-c);
            const std::string head = " 几何类型" + num(g) + "的NTURN=" + num(c) + ": ";
            if (o < 1) fail(run, {error_line(head + "不是合法的镜像类型号(负值表示被镜像的几何类型号)" + at_code)});
            if (o >= g) fail(run, {error_line(head + "被镜像的几何类型" + num(o) + "须在本类型之前定义" + at_code)});
            c = code[static_cast<std::size_t>(o - 1)];
            pts = mirror_turning_points(t.types[static_cast<std::size_t>(o - 1)]);
            t.lines.points[static_cast<std::size_t>(g - 1)] = t.lines.points[static_cast<std::size_t>(o - 1)];
            t.lines.entered[static_cast<std::size_t>(g - 1)] =
                mirror_turning_points(t.lines.entered[static_cast<std::size_t>(o - 1)]);
            continue;
        }
        // Codes from 2000 to 3000 inclusive mark guide points, which have their own limit; every
        // other code is checked against the turning-point limit.
        const int n = decode_turn_count(c);
        const bool guide = c >= 2000 && c <= 3000;
        if (!guide && n > kMaxTurningPoints) {
            fail(run, {gbk(" XXX错误! 几何类型" + fixed_int(g, 3) + "的转折点太多.不应>" +
                           fixed_int(kMaxTurningPoints, 2) + " (NTURN=" + num(c) + at_code + ")")});
        }
        if (guide && n > kMaxGuidePoints) {
            fail(run, {gbk(" XXX错误! 几何类型" + fixed_int(g, 3) + "的导线点太多.不应>" +
                           fixed_int(kMaxGuidePoints, 2) + " (NTURN=" + num(c) + at_code + ")")});
        }
        // Each point is read as a list of Z, Y and R. The line recorded is the line of its first
        // value, or the current cleaned line when the reader gives no origin.
        pts.assign(static_cast<std::size_t>(n), TurningPoint{});
        std::vector<long>& lines = t.lines.points[static_cast<std::size_t>(g - 1)];
        for (TurningPoint& p : pts) {
            std::vector<ValueOrigin> origins;
            const std::array<ListTarget, 3> targets{&p.z, &p.y, &p.r};
            read_list(run, targets, &origins);
            lines.push_back(data_line_of(run, origins.empty() ? run.clean.line_number() : origins.front().line));
        }
        // The points as entered are kept before any guide conversion. Later code compares their
        // count with the stored points to decide whether a single segment can still be named.
        t.lines.entered[static_cast<std::size_t>(g - 1)] = pts;
        // This check covers only turning-point types. For a guide type, the conversion below
        // reports its own coinciding points.
        if (!guide) {
            // Two turning points in one place leave the segment between them without a direction.
            for (std::size_t i = 1; i < pts.size(); ++i) {
                if (pts[i].z != pts[i - 1].z || pts[i].y != pts[i - 1].y) continue;
                // The pair is shown 1-based as i and i + 1, and lines[i] is the line of the second
                // point of the pair.
                fail(run, {error_line(" 几何类型" + num(g) + "的转折点" + num(static_cast<std::int64_t>(i)) + "--" +
                                      num(static_cast<std::int64_t>(i + 1)) + "间距为零(两点坐标相同)" +
                                      at_data_line(lines[i]))});
            }
            continue;
        }
        Checked<GuideConversion> conv = turning_points_from_guide_points(g, pts);
        if (!conv.ok()) {
            const GeometryProblem& p = *conv.problem;
            // The line of the second of the two points.
            const std::size_t second = static_cast<std::size_t>(std::max(p.point, 1));
            const std::string at = gbk(second < lines.size() ? at_data_lines(lines[second - 1], lines[second]) : std::string());
            // Coinciding guide points name just that pair. Any other conversion problem names
            // lines through type_problem_lines as entered points.
            if (p.kind == Kind::guide_points_coincide) fail(run, {p.message + at});
            fail(run, {p.message + gbk(type_problem_lines(t.lines, g, p.point, true))});
        }
        report_guide_warnings(run, g, conv.value.warnings, lines);
        // The guide points are replaced by the turning points built from them. The code becomes
        // their count plus 10000, so resolve_types decodes the new points rather than the guide
        // code.
        pts = std::move(conv.value.points);
        c = static_cast<std::int32_t>(pts.size()) + 10000;
    }
}

// Radius and angle modes: every type ends as a turning-point polyline with explicit radii.
void resolve_types(InputRun& run, TendonTables& t, const std::vector<std::int32_t>& code) {
    // Runs after every type is read, so mirrored and converted types are resolved like any other.
    for (int g = 1; g <= t.nstlg; ++g) {
        const std::int32_t c = code[static_cast<std::size_t>(g - 1)];
        std::vector<TurningPoint>& pts = t.types[static_cast<std::size_t>(g - 1)];
        // A type that decodes to zero points is left empty; read_groups later rejects any group
        // that uses it.
        if (decode_turn_count(c) == 0) {
            pts.clear();
            continue;
        }
        // The points of a guide type are built from its guide points: the problem names them all.
        const bool entered = t.lines.entered[static_cast<std::size_t>(g - 1)].size() == pts.size();
        Checked<int> n = resolve_turning_point_radii(g, c, pts);
        if (!n.ok()) fail(run, {n.problem->message + gbk(type_problem_lines(t.lines, g, n.problem->point, entered))});
        // The resolve step reports how many points remain, and the list is cut to that count.
        pts.resize(static_cast<std::size_t>(n.value));
    }
}

// Echoes each type under a header with its number, one line of Z, Y and shown radius per point.
void echo_types(InputRun& run, const TendonTables& t) {
    for (int g = 1; g <= t.nstlg; ++g) {
        run.report.write_line(" ISTLG=" + fixed_int(g, 5));
        run.report.write_line("  ZT" + std::string(13, ' ') + "YT" + std::string(13, ' ') + "RT");
        for (const TurningPoint& p : t.types[static_cast<std::size_t>(g - 1)]) {
            run.report.write_line(fformat("(3F15.3)", {p.z, p.y, shown_radius(p.r)}));
        }
    }
}

// ---- 8.4 and 8.5 -------------------------------------------------------------------------------

void read_groups(RunState& run, TendonTables& t, int nstage) {
    // Reads NSTEL, records its line, echoes it and bounds it to 0..kMaxTendonGroupCount. It then
    // opens the counted group table with a note naming NSTEL, NSTLG and NSTLM and their lines.
    run.report.write_line("");
    writer(run).text(" 8.4 钢筋总组数");
    writer(run).text(" NSTEL");
    check_table_end(run);
    std::int32_t nstel = 0;
    read_list(run, {&nstel});
    t.lines.group_count = data_line_of(run, run.clean.line_number());
    const std::string nstel_note = "NSTEL=" + num(nstel) + at_data_line(t.lines.group_count);
    check_table_end(run);
    run.report.write_line(fixed_int(nstel, 6));
    if (nstel < 0 || nstel > kMaxTendonGroupCount) {
        fail(run, {gbk(" XXX错误! 钢筋总组数NSTEL=" + num(nstel) + (nstel < 0 ? "不应为负" : "太多,不应>") +
                       (nstel < 0 ? std::string() : num(kMaxTendonGroupCount)) + at_data_line(t.lines.group_count))});
    }
    begin_counted_table(run, nstel_note + "、NSTLG=" + num(t.nstlg) + "、NSTLM=" + num(t.nstlm) + at_data_line(t.lines.counts));
    t.nstel = nstel;

    writer(run).text(" 8.5 张拉信息");
    run.report.write_line(" ISTEL,ISTLG,ISTLM,INS,IASM,IRMV,ITENS,IAUTO");
    // Rows start at zero, so a group row the data never gave keeps ISTLG = 0; the check at the
    // istlg == 0 test reports it.
    std::vector<std::int32_t> rows(static_cast<std::size_t>(kGroupColumns) * nstel, 0);
    ColumnLimits limits;
    // One range per column; they tie ISTEL to NSTEL, ISTLG to NSTLG and ISTLM to NSTLM.
    limits.pairs = {{1, nstel}, {1, t.nstlg}, {1, t.nstlm}, {1, 10000}, {1, 100000000}, {1, 10000}, {-1, 3}};
    t.lines.groups.assign(static_cast<std::size_t>(nstel), 0);
    IntegerTableOptions options;
    options.row_lines = t.lines.groups;
    read_integer_table(run, IntegerTable{rows, kGroupColumns, nstel}, limits, options);

    t.groups.assign(static_cast<std::size_t>(nstel), TendonGroup{});
    for (int k = 1; k <= nstel; ++k) {
        const std::int32_t* r = &rows[static_cast<std::size_t>(k - 1) * kGroupColumns];
        TendonGroup& grp = t.groups[static_cast<std::size_t>(k - 1)];
        // The stage starts at 0 and is set only when IASM carries one.
        grp = TendonGroup{r[0], r[1], r[2], r[3], r[4], r[5], 0};
        if (grp.istlg == 0) {
            fail(run, {error_line(" 编号为" + fixed_int(k, 4) + "的钢筋张拉信息没有输入" + row_origin(t.lines.groups, {}, k))});
        }
        // An IASM of 10000 or more carries the stage in its last four digits: 30005 gives stage 5
        // and IASM 3.
        if (grp.iasm >= 10000) {
            grp.stage = grp.iasm % 10000;
            grp.iasm /= 10000;
        }
        // The stage must be below NSTAGE. The message names NSTAGE with its control-data line and
        // shows both values on a second line.
        if (grp.stage >= nstage) {
            fail(run,
                 {error_line(" 编号为" + fixed_int(k, 4) + "的钢筋张拉阶段大于或等于运营阶段号" +
                             row_origin(t.lines.groups, {}, k) + " (" + count_with_line(run.control, &ControlData::nstage) + ")"),
                  gbk("        (张拉阶段" + num(grp.stage) + ", 运营阶段号NSTAGE=" + num(nstage) + ")")});
        }
        // A tendon needs a line: its type must have at least two turning points.
        const std::size_t npts = t.types[static_cast<std::size_t>(grp.istlg - 1)].size();
        if (npts < 2) {
            fail(run, {error_line(" 编号为" + fixed_int(k, 4) + "的钢筋所用几何类型" + num(grp.istlg) +
                                  "只有" + num(static_cast<std::int64_t>(npts)) + "个转折点, 至少应有2个")});
        }
    }
    // Called only after every group is built and checked one by one.
    check_tendon_stages(run, t, nstage);
}

// ---- 8.6 ---------------------------------------------------------------------------------------

void read_placements(RunState& run, TendonTables& t) {
    writer(run).text(" 8.6 局部坐标方位");
    run.report.write_line(" ISTEL,ZT0,YT0,ZT1,YT1,X,   IAUTO");
    check_table_end(run);
    // The first column of each row is preset to kOutsideTendon. A row the reader leaves untouched
    // still exceeds kNotReachedLimit and is reported as not given.
    std::vector<float> rows(static_cast<std::size_t>(kPlacementColumns) * t.nstel, 0.0f);
    for (int k = 0; k < t.nstel; ++k) rows[static_cast<std::size_t>(k) * kPlacementColumns] = kOutsideTendon;
    RealTableOptions options;
    // The reader is given the model's Z table as its reference table.
    options.reference = ReferenceTable{run.model.z, 1, static_cast<int>(run.model.z.size())};
    t.lines.placements.assign(static_cast<std::size_t>(t.nstel), 0);
    options.row_lines = t.lines.placements;
    read_real_table(run, RealTable{rows, kPlacementColumns, t.nstel}, options);

    t.placements.assign(static_cast<std::size_t>(t.nstel), TendonPlacement{});
    for (int k = 1; k <= t.nstel; ++k) {
        const float* r = &rows[static_cast<std::size_t>(k - 1) * kPlacementColumns];
        if (r[0] > kNotReachedLimit) {
            fail(run, {error_line(" 编号为" + fixed_int(k, 4) + "的钢筋局部坐标方位没有输入" +
                                  row_origin(t.lines.placements, {}, k))});
        }
        t.placements[static_cast<std::size_t>(k - 1)] = TendonPlacement{r[0], r[1], r[2], r[3], r[4]};
    }
    // The echo runs only after every row has passed, so a failure leaves no partial echo.
    for (int k = 1; k <= t.nstel; ++k) {
        const TendonPlacement& p = t.placements[static_cast<std::size_t>(k - 1)];
        run.report.write_line(fixed_int(k, 5) + fformat("(5F13.3)", {p.zt0, p.yt0, p.zt1, p.yt1, p.x}));
    }
}

// Places every turning point of every tendon in the bridge and, unless the tendon Z values are
// taken as given, on the curved girder line: what the later steps do with them, checked here so
// that a tendon that cannot be placed is reported by tendon and point.
void check_tendon_placement(RunState& run, const TendonTables& t) {
    // The curved line is built once and shared by all tendons and points.
    const CurvedLine curve = deck_curved_line(run);
    for (int k = 1; k <= t.nstel; ++k) {
        const TendonGroup& grp = t.groups[static_cast<std::size_t>(k - 1)];
        const TendonPlacement& pl = t.placements[static_cast<std::size_t>(k - 1)];
        const std::vector<TurningPoint>& pts = t.types[static_cast<std::size_t>(grp.istlg - 1)];
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const std::string where = "        (钢筋编号" + num(k) + ", 几何类型" + num(grp.istlg) +
                                      ", 转折点" + num(static_cast<std::int64_t>(i + 1)) + ")";
            // The point's Z, radius and Y are turned into bridge coordinates with the group's
            // placement. A failure names the tendon, the type and the point.
            Checked<TurningPoint> b = tendon_local_to_bridge(pts[i].z, pts[i].r, pts[i].y, pl, k);
            if (!b.ok()) fail_problem_at(run, t, *b.problem, where);
            // With tendon_flag 1, that is NSTLG entered negative, only the bridge placement is
            // checked.
            if (t.tendon_flag == 1) continue;
            Checked<CurvedPosition> at = tendon_on_curved_line(curve, b.value.z, pl.x);
            if (!at.ok()) {
                // Having no deck element that crosses Z = 0 gets its own message. It adds a hint
                // that NSTLG should be negative when tendon Z values are taken as given.
                if (at.problem->kind == Kind::no_reference_element) {
                    fail(run,
                         {error_line(" 编号为" + fixed_int(k, 4) + "的钢筋转折点" +
                                     num(static_cast<std::int64_t>(i + 1)) +
                                     ": 没有跨越Z=0的桥面单元(i端Z<=0且j端Z>=0), 无法沿曲线换算钢筋位置"),
                          gbk("        (钢束Z坐标按给定值使用时, NSTLG应填负值)")});
                }
                fail_problem_at(run, t, *at.problem, where);
            }
            // A placement that succeeds but gives a non-finite distance or angle is also refused.
            if (!std::isfinite(at.value.distance) || !std::isfinite(at.value.angle)) {
                fail(run, {error_line(" 编号为" + fixed_int(k, 4) + "的钢筋转折点" +
                                      num(static_cast<std::int64_t>(i + 1)) + "无法沿曲线换算位置")});
            }
        }
    }
}

// ---- 8.7 ---------------------------------------------------------------------------------------

void read_materials(InputRun& run, TendonTables& t) {
    // Reads all NSTLM materials as one list. Each material is its number followed by
    // kMaterialValues reals, so the origins of material i start at index i * (1 +
    // kMaterialValues).
    writer(run).text(" 8.7 钢筋材料信息");
    run.report.write_line(gbk("  ISTLM,ATUBE,ASTEL") + gbk(",Ey,σk,RLEX,μ,k,ΔL,Ryj,Ry,Ry") + "\"" +
                          ",IFSTRAND");
    const std::size_t nm = static_cast<std::size_t>(t.nstlm);
    std::vector<std::int32_t> number(nm, 0);
    std::vector<std::array<float, kMaterialValues>> read(nm);  // the values in data order
    std::vector<ListTarget> targets;
    targets.reserve(nm * (1 + kMaterialValues));
    for (std::size_t i = 0; i < nm; ++i) {
        targets.push_back(&number[i]);
        for (float& v : read[i]) targets.push_back(&v);
    }
    std::vector<ValueOrigin> origins;
    read_list(run, targets, &origins);

    // IFSTRAND, the kind of steel, is a whole number written as a real; later steps take it as
    // (value + 0.1) truncated to a 32-bit integer, which a value beyond that range cannot give.
    for (std::size_t i = 0; i < nm; ++i) {
        // Adding 0.1 and checking the open range of a 32-bit int rejects NaN, infinities and
        // values too large in magnitude. The origin index of IFSTRAND is the last slot of the
        // material: i = 1 gives 1 * 13 + 12 = 25.
        const double kind = static_cast<double>(read[i][kMaterialValues - 1]) + 0.1;
        if (std::isfinite(kind) && kind > -2147483648.0 && kind < 2147483648.0) continue;
        const std::size_t k = i * (1 + kMaterialValues) + kMaterialValues;
        const std::string token = k < origins.size() ? origins[k].token : std::string("?");
        const long line = k < origins.size() ? data_line_of(run, origins[k].line) : 0;
        fail(run, {error_line(" 第" + num(static_cast<std::int64_t>(i + 1)) + "个钢筋材料的IFSTRAND=" + token +
                              "不是整数范围内的钢材种类代号" + at_data_line(line))});
    }

    t.materials.assign(nm, files::ModelTendonMaterial{});
    t.lines.materials.assign(nm, {});
    // Each number may appear once and must lie in 1..NSTLM. With NSTLM entries and no repeats,
    // every slot from 1 to NSTLM ends up filled.
    std::vector<char> given(nm, 0);
    for (std::size_t i = 0; i < nm; ++i) {
        const std::int32_t m = number[i];
        if (m < 1 || m > t.nstlm) {
            const std::size_t k = i * (1 + kMaterialValues);
            fail(run, {error_line(" 第" + num(static_cast<std::int64_t>(i + 1)) + "个钢筋材料的编号" +
                                  num(m) + "超出范围,应为1至" + num(t.nstlm) +
                                  at_data_line(k < origins.size() ? data_line_of(run, origins[k].line) : 0))});
        }
        if (given[static_cast<std::size_t>(m - 1)]) {
            fail(run, {error_line(" 钢筋材料编号" + num(m) + "重复输入; 编号1至" + num(t.nstlm) +
                                  "应各输入一次")});
        }
        given[static_cast<std::size_t>(m - 1)] = 1;
        // Materials are stored by their own number, so the data may list them in any order. Their
        // value lines are stored under the same number.
        t.materials[static_cast<std::size_t>(m - 1)] = files::tendon_material_from(read[i]);
        for (std::size_t k = 0; k < static_cast<std::size_t>(kMaterialValues); ++k) {
            const std::size_t o = i * (1 + kMaterialValues) + 1 + k;
            t.lines.materials[static_cast<std::size_t>(m - 1)][k] = o < origins.size() ? data_line_of(run, origins[o].line) : 0;
        }
    }
    // The echo uses the values as entered, before the scaling below. The format gives two report
    // lines per material, and the text is split at its newline.
    for (int m = 1; m <= t.nstlm; ++m) {
        const files::ModelTendonMaterial& v = t.materials[static_cast<std::size_t>(m - 1)];
        std::vector<FmtItem> items{static_cast<std::int32_t>(m)};
        for (float x : files::tendon_material_items(v)) items.emplace_back(x);
        const std::string echo = fformat("(I3,6E12.4/3X,6E12.4)", items);
        std::size_t from = 0;
        for (std::size_t nl; (nl = echo.find('\n', from)) != std::string::npos; from = nl + 1) {
            run.report.write_line(echo.substr(from, nl - from));
        }
        run.report.write_line(echo.substr(from));
    }
    // Moduli and strengths are held in kPa.
    for (files::ModelTendonMaterial& v : t.materials) {
        // Each item is scaled by its own factor. check_tendon_materials and the ModelFile segment
        // then see the held units.
        std::array<float, kMaterialValues> items = files::tendon_material_items(v);
        for (std::size_t k = 0; k < items.size(); ++k) items[k] *= kTendonMaterialHeldPerEntered[k];
        v = files::tendon_material_from(items);
    }
    check_tendon_materials(run, t);
}

// ---- the coordinate report -------------------------------------------------------------------

GeometryProblem report_problem(Kind kind, int type, int point, const std::string& utf8) {
    return GeometryProblem{kind, type, point, gbk(utf8)};
}

}  // namespace


// Views the plan angles stored in run.tendons; read_chapter8_tendons replaces them when it resets
// the table.
std::span<const float> element_plan_angles_i(RunState& run) {
    return run.tendons.plan_angles.theta_i;
}
std::span<const float> element_plan_angles_j(RunState& run) {
    return run.tendons.plan_angles.theta_j;
}

// Joins the model's deck tables with the reference element and angle stored in
// run.tendons.plan_angles. Those two are set only once read_chapter8_tendons has computed the plan
// angles.
CurvedLine deck_curved_line(const RunState& run) {
    const ModelTables& m = run.model;
    CurvedLine c;
    c.tables = DeckTables{m.z, m.end_nodes, m.radius, m.deck_nodes, m.deck_element_count, m.joint_nodes};
    c.reference_element = run.tendons.plan_angles.reference_element;
    c.reference_angle = run.tendons.plan_angles.reference_angle;
    c.continuation = deck_line_continuation(c.tables);
    return c;
}

void read_chapter8_tendons(RunState& run, ChapterHandoff& handoff) {
    TendonTables& t = run.tendons;
    // The table and the handoff flag are reset before anything else, so a new run starts with no
    // tendons from an earlier one.
    t = TendonTables{};
    handoff.tendon_flag = 0;

    // The plan angles of the elements along the deck line.
    {
        // Only c.tables is used here; the reference fields read from the just-reset table are not
        // needed to compute the angles.
        const CurvedLine c = deck_curved_line(run);
        Checked<PlanAngles> angles = compute_element_plan_angles(c.tables, kInputCheckPlanAngles);
        if (!angles.ok()) fail_problem(run, *angles.problem);
        t.plan_angles = std::move(angles.value);
    }

    // Table 8.1: the counts.
    writer(run).text(" 8.1 钢束几何类型数和材料类型数");
    check_table_end(run);
    std::int32_t nstlg_in = 0, nstlm = 0;
    read_list(run, {&nstlg_in, &nstlm});
    t.lines.counts = data_line_of(run, run.clean.line_number());
    // The layout note is made only when at least one count is non-zero.
    if (nstlg_in != 0 || nstlm != 0)
        note_layout_value(run, {{files::value_name::kNstlg, nstlg_in}, {files::value_name::kNstlm, nstlm}}, t.lines.counts);
    run.report.write_line("  NSTLG=" + fixed_int(nstlg_in, 5) + std::string(5, ' ') +
                          "NSTLM=" + fixed_int(nstlm, 5));
    // A negative NSTLG sets tendon_flag 1 and is then used by its magnitude: -3 gives three types
    // with tendon_flag 1.
    const std::int64_t nstlg = std::llabs(static_cast<std::int64_t>(nstlg_in));
    check_counts(run, nstlg, nstlm, t.lines.counts);
    t.tendon_flag = nstlg_in < 0 ? 1 : 0;
    t.nstlg = static_cast<int>(nstlg);
    t.nstlm = nstlm;
    handoff.tendon_flag = t.tendon_flag;
    // The chapter's segment of ModelFile and its records of SketchDataFile, written at its end.
    files::ModelTendons segment{t.nstlg, t.nstlm, t.tendon_flag, {}, {}, {}};
    files::SketchDataFile sketch;
    sketch.nstlg = t.nstlg;
    // Without tendons the chapter still writes its segment and sketch records, then stops before
    // the tables that follow.
    if (!t.has_tendons()) {
        files::write_model_tendons(run.model_file, segment);
        files::write_sketch_tendons(run.files.sketch, sketch);
        return;
    }

    // Table 8.2: the point-count codes.
    run.report.write_line("");
    writer(run).text(" 8.2 各几何类型钢束的转折点或导线点数");
    run.report.write_line(" ISTLG    NTURN   IAUTO");
    std::vector<std::int32_t> code(static_cast<std::size_t>(t.nstlg), 0);
    ColumnLimits limits;
    set_column_limits(limits, 2, 1, t.nstlg, -100000, 100000);
    check_table_end(run);
    begin_counted_table(run, "NSTLG=" + num(nstlg_in) + at_data_line(t.lines.counts));
    // Each code row's line is recorded so that messages in read_geometry_types can name it.
    t.lines.codes.assign(static_cast<std::size_t>(t.nstlg), 0);
    IntegerTableOptions code_options;
    code_options.row_lines = t.lines.codes;
    read_integer_table(run, IntegerTable{code, 1, t.nstlg}, limits, code_options);

    // Table 8.3: the points of every type, the second pass and the echo.
    run.report.write_line("");
    writer(run).text(" 8.3 各转折点坐标(局部)和曲线半径");
    // Sized before reading because read_geometry_types indexes types, point lines and entered
    // points by type number.
    t.types.assign(static_cast<std::size_t>(t.nstlg), {});
    t.lines.points.assign(static_cast<std::size_t>(t.nstlg), {});
    t.lines.entered.assign(static_cast<std::size_t>(t.nstlg), {});
    // The order matters: reading fixes mirrors and guide conversions, resolving yields the final
    // radii, and the echo shows the result.
    read_geometry_types(run, t, code);
    resolve_types(run, t, code);
    echo_types(run, t);

    // Tables 8.4 and 8.5: the tendon groups.
    read_groups(run, t, run.control.nstage);

    // SketchDataFile: the points of every type (radii as resolved, 0 when straight).
    for (const std::vector<TurningPoint>& pts : t.types) {
        std::vector<std::array<float, 4>>& type = sketch.tendon_types.emplace_back();
        for (const TurningPoint& p : pts) type.push_back({p.z, -p.y, -shown_radius(p.r), 0.0f});
    }

    // ModelFile: the points (straight segments 1.0E12).
    for (std::vector<TurningPoint>& pts : t.types) mark_straight_segments(pts);
    for (const std::vector<TurningPoint>& pts : t.types) {
        std::vector<files::ModelTurningPoint>& type = segment.types.emplace_back();
        // ModelFile keeps Z, Y and R with their signs as held, after the straight segments have
        // been marked.
        for (const TurningPoint& p : pts) type.push_back({p.z, p.y, p.r});
    }

    // Table 8.6: the placements, then where they lead.
    read_placements(run, t);
    check_tendon_placement(run, t);
    check_tendons_in_girder(run, t);

    // Table 8.7: the materials; then ModelFile and SketchDataFile: the groups with their placements.
    read_materials(run, t);
    // Copied after read_materials has scaled the materials, so the segment holds the held units.
    segment.materials = t.materials;
    for (int k = 0; k < t.nstel; ++k) {
        const TendonGroup& g = t.groups[static_cast<std::size_t>(k)];
        const TendonPlacement& p = t.placements[static_cast<std::size_t>(k)];
        segment.groups.push_back(
            {g.istlg, g.istlm, g.ins, g.iasm, g.irmv, g.itens, g.stage, p.zt0, p.yt0, p.zt1, p.yt1, p.x});
        sketch.tendon_groups.push_back({g.istlg, g.istlm, g.ins, g.iasm, g.irmv});
        // The sketch reverses the sign of both Y values, as it does for the type points.
        sketch.tendon_placements.push_back({p.zt0, -p.yt0, p.zt1, -p.yt1});
    }
    files::write_model_tendons(run.model_file, segment);
    files::write_sketch_tendons(run.files.sketch, sketch);
}

// Lists report points for one type at 0.5 spacing, with Z measured from the first point. A first
// pass counts the points and refuses decreasing Z. When the count would exceed kMaxReportPoints,
// it returns too_many with no points.
ReportPointsResult tendon_report_points(int type, std::span<const TurningPoint> points) {
    ReportPointsResult out;
    const std::size_t n = points.size();
    if (n == 0) return out;
    std::vector<TurningPoint> work(points.begin(), points.end());
    const float z1 = points[0].z;
    for (TurningPoint& p : work) p.z -= z1;

    // How many points the type needs, and whether its Z values run forwards.
    double needed = 1;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double dz = static_cast<double>(work[i + 1].z) - work[i].z;
        if (dz < 0) {
            const int k = static_cast<int>(i) + 1;
            out.problem = report_problem(Kind::points_not_increasing, type, k,
                                         " xxx错误! 钢筋几何类型" + num(type) + "的转折点" + num(k) + "--" +
                                             num(k + 1) + "的Z坐标递减(" + three_decimals(points[i].z) + " -> " +
                                             three_decimals(points[i + 1].z) + "), 无法按Z分段输出坐标");
            return out;
        }
        // m = floor(2 * dz) counts the half steps in the segment. When m is 0, only the end point
        // is added. When dz is within 0.001 of m / 2, there are m points; otherwise there are m +
        // 1. For dz = 1.3, m = 2 and the count is 3.
        const double m = std::floor(2 * dz);
        needed += m == 0 ? 1 : (std::fabs(dz - 0.5 * m) <= 0.001 ? m : m + 1);
    }
    // Capped so that a very large count still fits the long it is stored in.
    out.needed = static_cast<long>(std::min(needed, 2.0E9));
    if (needed > kMaxReportPoints) {
        out.too_many = true;
        return out;
    }

    // Looks up Y at a relative Z. On failure it keeps the problem and stops; the points listed so
    // far stay in out.
    auto evaluate = [&](double x) -> bool {
        Checked<ElevationAt> e = tendon_elevation_at(work, x, type);
        if (!e.ok()) {
            out.problem = e.problem;
            return false;
        }
        out.points.push_back({x, e.value.y});
        return true;
    };
    // The first point sits at relative Z 0 with its own Y.
    out.points.push_back({0.0, work[0].y});
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double zi = work[i].z;
        const double dz = static_cast<double>(work[i + 1].z) - zi;
        const int m = static_cast<int>(std::floor(2 * dz));
        if (m == 0) {
            out.points.push_back({work[i + 1].z, work[i + 1].y});
        } else if (std::fabs(dz - 0.5 * m) <= 0.001) {
            for (int k = 1; k <= m; ++k) {
                if (!evaluate(zi + k * dz / m)) return out;
            }
        } else {
            // The remainder is split evenly between the two ends. For dz = 1.3 and m = 2, h = (1.3
            // - 0.5) / 2 = 0.4, which gives 0.4 and 0.9, then the end point at 1.3.
            const double h = (dz - 0.5 * (m - 1)) / 2;
            for (int k = 0; k < m; ++k) {
                if (!evaluate(zi + h + 0.5 * k)) return out;
            }
            out.points.push_back({work[i + 1].z, work[i + 1].y});
        }
    }
    return out;
}

// Writes the 0.5-spaced coordinates of every type, each under its type number. Any problem found
// while listing the points stops the run.
void report_tendon_coordinates(RunState& run, ChapterHandoff&) {
    const TendonTables& t = run.tendons;
    run.report.write_line("");
    run.report.write_line("");
    writer(run).text(" ***********钢筋分段坐标**********");
    run.report.write_line("");
    // Also bounded by the size of types, so a table without types writes only the heading.
    for (int g = 1; g <= t.nstlg && g <= static_cast<int>(t.types.size()); ++g) {
        const ReportPointsResult r = tendon_report_points(g, t.types[static_cast<std::size_t>(g - 1)]);
        if (r.too_many) {
            fail(run, {error_line(" 钢筋几何类型" + num(g) + "按0.5m分段需输出" + num(r.needed) +
                                  "个坐标点, 超过上限" + num(kMaxReportPoints))});
        }
        if (r.problem) {
            const GeometryProblem& p = *r.problem;
            // Coinciding turning points get their own message naming the type's lines, a listed
            // line with the type and the pair, and the MarkError screen.
            if (p.kind == Kind::turning_points_coincide) {
                fail(run,
                     {error_line(" 钢筋转折点间距为零" +
                                 type_problem_lines(t.lines, g, p.point,
                                                    t.lines.entered[static_cast<std::size_t>(g - 1)].size() ==
                                                        t.types[static_cast<std::size_t>(g - 1)].size())),
                      list_write({std::string("istel="), static_cast<std::int32_t>(g),
                                  std::string("   iturn1,iturn2"), static_cast<std::int32_t>(p.point),
                                  static_cast<std::int32_t>(p.point + 1)})},
                     ErrorScreen::MarkError);
            }
            fail_problem_at(run, t, p);
        }
        run.report.write_line("");
        run.report.write_line(gbk("    钢筋几何类型号: ") + fixed_int(g, 4));
        run.report.write_line(gbk(" 分段点") + std::string(6, ' ') + gbk("z 坐标(局部)") +
                              std::string(3, ' ') + gbk("y 坐标(局部)"));
        int k = 0;
        // Points are numbered from 1, and Z is printed relative to the type's first point.
        for (const ReportPoint& p : r.points) {
            run.report.write_line(
                fformat("(I5,3X,2F15.3)",
                        {static_cast<std::int32_t>(++k), static_cast<float>(p.z), static_cast<float>(p.y)}));
        }
    }
}

}  // namespace varl::input
