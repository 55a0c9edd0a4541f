// Chapter 5: cross-section types. See chapter5_sections.h.
#include "analysis/input/run_state.h"
#include "analysis/input/chapter5_sections.h"
#include "analysis/mechanics/member_axis.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/files/drawing_files.h"
#include "analysis/files/section_files.h"
#include "analysis/input/checks.h"
#include "analysis/input/plausibility.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/files/value_ranges.h"
#include "analysis/input/control.h"
#include "analysis/input/table_reader.h"
#include "analysis/input/grammar.h"
#include "analysis/input/input_run.h"
#include "analysis/input/model.h"
#include "analysis/input/model_file.h"
#include "analysis/mechanics/box_section.h"
#include "analysis/runtime/format.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::input {

using namespace varl::mechanics;

namespace {

constexpr float kRadiusTolerance = 0.001f;
constexpr float kCoincidence = 1.0e-5f;

using files::real_record;

std::size_t idx(int k) {
    return static_cast<std::size_t>(k);
}

std::string num(std::int64_t v) {
    return std::to_string(v);
}

[[noreturn]] void fail(InputRun& run, const std::string& utf8_text) {
    fail_data_error(run, {error_line(utf8_text)});
}

bool all_finite(std::span<const float> v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// Echo of outline points as "index X Y", the index counted from `first_index`.
void echo_point(InputRun& run, int index, float x, float y) {
    writer(run).line("(I4,F14.3,F14.3)", {index, x, y});
}

// The free-form echo of a section type's entered number: list-directed "ISECT=", n.
void echo_free_number(InputRun& run, std::int32_t n) {
    writer(run).raw(list_write({std::string("ISECT="), n}));
}

void echo_property_heading(InputRun& run) {
    writer(run).blank();
    writer(run).text("           截面部分几何特性");
    writer(run).raw(" ISECT       Yo            A           Ix           Iy");
}

// The message of a failed section computation, for diaphragm types named as such.
std::string diaphragm_message(const std::string& gbk_message, int k) {
    const std::string prefix = gbk(" xxx错误! ");
    std::string rest =
        gbk_message.compare(0, prefix.size(), prefix) == 0 ? gbk_message.substr(prefix.size()) : gbk_message;
    return prefix + gbk("横隔板类型 " + num(k) + ": ") + rest;
}

// Writes the records of a computed box, girder or diaphragm type; refuses values that are not
// finite numbers, so that no NaN reaches a file.
// lines_note: where the type's dimensions stand (UTF-8, "(数据文件第a至b行)"; may be empty).
void write_section_records(RunState& run, const BoxSectionResult& r, bool geometry,
                           const std::string& name_utf8, const std::string& lines_note = {}) {
    const files::SectionPropertyRecord prop{r.P(5),  r.P(6),  r.P(7),  r.P(8),  r.P(9),  r.P(10), r.P(11),
                                            r.P(12), r.P(13), r.P(14), r.P(15), r.Q(1),  r.Q(2),  r.Q(3),
                                            r.Q(4),  r.Q(5),  r.Q(6),  r.Q(7),  r.Q(8),  r.Q(9),  r.Q(10),
                                            r.d,     r.ex1};
    const files::SectionGeometryRecord geom{r.sp, r.fm};
    if (!all_finite(files::property_items(prop)) || (geometry && !all_finite(files::geometry_items(geom)))) {
        fail(run, " " + name_utf8 + "的截面特性计算结果不是有限数值, 请检查截面尺寸." + lines_note);
    }
    // The constants the later programs divide by (A, Ix, Iy) must lie within what their files hold:
    // a dimension typed in mm gives an area of thousands of square metres.
    const std::array<float, 3> constants{r.P(5), r.P(6), r.P(7)};
    for (std::size_t k = 0; k < constants.size(); ++k) {
        if (files::kSectionConstantRange.holds(constants[k])) continue;
        static const char* const kNames[] = {"面积A", "惯性矩Ix", "惯性矩Iy"};
        fail(run, " " + name_utf8 + "的" + kNames[k] + "=" + short_real(constants[k]) + "超出" +
                      short_real(static_cast<float>(files::kSectionConstantRange.hi)) +
                      ": 截面尺寸以米计, 是否以毫米输入?" + lines_note);
    }
    // Every other value must lie within what the later programs read (files::kSectionValueRange):
    // a section tens of metres deep has warping constants beyond it.
    const std::array<float, 36> items = files::property_items(prop);
    // The 32 values after A, Ix, Iy: three torsion and three warping constants, twelve other
    // properties (Ad, k1, Q1..Q10), fourteen plate dimensions.
    auto value_name = [](std::size_t k) -> std::string {
        return k < 6 ? "抗扭常数" : k < 9 ? "翘曲常数" : k < 21 ? "截面特性" : "板件尺寸";
    };
    for (std::size_t k = 3; k < 35; ++k) {
        if (files::kSectionValueRange.holds(items[k])) continue;
        fail(run, " " + name_utf8 + "的" + value_name(k) + "(第" + std::to_string(k + 1) + "个截面特性值)=" +
                      short_real(items[k]) + "超出±" +
                      short_real(static_cast<float>(files::kSectionValueRange.hi)) +
                      ", 后续程序无法读入: 截面尺寸以米计, 是否以毫米输入或小数点错位?" + lines_note);
    }
    if (geometry) {
        const auto g = files::geometry_items(geom);
        for (std::size_t k = 0; k < g.size(); ++k) {
            if (files::kSectionValueRange.holds(g[k])) continue;
            fail(run, " " + name_utf8 + "的截面应力点或面积矩(第" + std::to_string(k + 1) + "个值)=" + short_real(g[k]) +
                          "超出±" + short_real(static_cast<float>(files::kSectionValueRange.hi)) +
                          ", 后续程序无法读入: 截面尺寸以米计, 是否以毫米输入或小数点错位?" + lines_note);
        }
    }
    InputFiles& out = run.files;
    if (geometry) files::write_section_geometry_record(out.section_geometry, geom);
    files::write_section_property_record(out.section_property, prop);
}

// The text of a "(...)" note without its brackets.
std::string unbracketed(const std::string& note) {
    return note.size() >= 2 ? note.substr(1, note.size() - 2) : note;
}

// " 截面类型数与截面形式代码NCELL见数据文件第n行" (UTF-8): the counts of 5.1, which decide how
// many types and points the outlines give.
std::string counts_note(const ControlData& c, long counts_line) {
    return counts_line > 0 ? "; 截面类型数与截面形式代码NCELL见" + unbracketed(at_data_line(counts_line)) + ", " +
                                 count_with_line(c, &ControlData::nsect)
                           : std::string();
}

// "(数据文件第a至b行)" of the lines a to b of a type's values (b = 0 or b < a: line a alone);
// empty when a is not known (0).
std::string outline_lines(long first, long last) {
    return first > 0 ? at_data_lines(first, std::max(first, last)) : std::string();
}

// The same without its brackets, for a note in brackets of its own.
std::string lines_text(long first, long last) {
    return unbracketed(outline_lines(first, last));
}

// A failed computation (an outline that describes no section, a singular box system) ends the run
// with the computation's message in the report, followed by the data lines of the type's outline
// (0: not known) and the line of the counts of 5.1.
// counts: the note of the counts (counts_note); more: a further note ("; ...", UTF-8).
BoxSectionResult compute_checked(InputRun& run, const BoxSectionInput& in, long line, long last_line,
                                 const std::string& counts, const std::string& more = {}) {
    BoxSectionResult r = compute_box_section(in);
    if (!r.ok()) {
        fail_data_error(run, {line > 0 ? r.message + gbk("(该截面的坐标见" + lines_text(line, last_line) + counts + more + ")")
                                       : r.message + gbk(counts + more)});
    }
    return r;
}

// Reads `values.size()` reals with one free-format read; returns the data line of the first (and
// that of the last in *last_line when given).
long read_reals(InputRun& run, std::vector<float>& values, long* last_line = nullptr) {
    std::vector<ListTarget> targets;
    targets.reserve(values.size());
    for (float& v : values) targets.push_back(&v);
    std::vector<ValueOrigin> origins;
    read_list(run, targets, &origins);
    if (last_line) *last_line = origins.empty() ? 0 : data_line_of(run, origins.back().line);
    return origins.empty() ? 0 : data_line_of(run, origins.front().line);
}

}  // namespace

// ---- counts ------------------------------------------------------------------------------------

int girder_outline_points(int ncell) {
    if (ncell < 0) return 9;
    if (ncell <= 2) return ncell == 0 ? 7 : (ncell == 1 ? 13 : 15);
    if (ncell >= 100) return ncell - 100;
    return 0;
}

int girder_points_read(int ncell) {
    const int npt = girder_outline_points(ncell);
    return ncell >= 100 ? npt - 1 : npt;
}


std::int32_t SectionTables::entered_number(int type) const {
    if (type >= 1 && type <= nsect_girder && idx(type) <= old_numbers.size()) return old_number(type);
    return type - nsect_girder + nsect_girder_entered;
}

std::array<long, 2> SectionTables::outline_data_lines(int type) const {
    if (type >= 1 && type <= nsect_girder && idx(type) <= old_numbers.size()) {
        const std::int32_t old = old_number(type);
        return {row_line(girder_lines, old), row_line(girder_last_lines, old)};
    }
    const int b = type - nsect_girder;
    if (b >= 1 && b <= nsect_box) return {row_line(box_lines, b), row_line(box_last_lines, b)};
    return {0, 0};
}

// ---- renumbering -------------------------------------------------------------------------------

Renumbering renumber_girder_types(std::span<const std::int32_t> end_sections, std::span<const float> radius,
                                  int nsect_girder, bool renumber, int max_girder_types,
                                  std::span<const int> walk_order) {
    Renumbering out;
    out.end_sections.assign(end_sections.begin(), end_sections.end());
    const std::size_t nends = std::min(end_sections.size(), 2 * radius.size());
    if (!renumber) {
        for (int s = 1; s <= nsect_girder; ++s) out.old_numbers.push_back(s);
        out.new_girder_count = nsect_girder;
        if (nsect_girder > max_girder_types) out.new_girder_count = -1;
        return out;
    }
    // Ends of girder type s, in the walk's element order, end 1 before end 2.
    std::vector<std::vector<std::size_t>> ends_of(idx(std::max(nsect_girder, 0)) + 1);
    auto add_end = [&](std::size_t k) {
        if (k >= nends) return;
        const std::int32_t s = end_sections[k];
        if (s >= 1 && s <= nsect_girder) ends_of[idx(s)].push_back(k);
    };
    if (walk_order.empty()) {
        for (std::size_t k = 0; k < nends; ++k) add_end(k);
    } else {
        for (int e : walk_order) {
            if (e < 1) continue;
            add_end(2 * idx(e - 1));
            add_end(2 * idx(e - 1) + 1);
        }
    }
    std::int32_t counter = 0;
    for (int s = 1; s <= nsect_girder; ++s) {
        bool seen = false;  // no radius of this type seen yet
        float last = 0;
        for (std::size_t k : ends_of[idx(s)]) {
            const float r = radius[k / 2];
            if (!seen || std::fabs(r - last) > kRadiusTolerance) {
                ++counter;
                out.old_numbers.push_back(s);
                seen = true;
            }
            out.end_sections[k] = -counter;
            last = r;
        }
        if (!seen) {
            ++counter;
            out.old_numbers.push_back(s);
        }
        if (counter > max_girder_types) {
            out.new_girder_count = -1;
            return out;
        }
    }
    const std::int32_t delta = counter - nsect_girder;
    for (std::int32_t& s : out.end_sections) s = s < 0 ? -s : s + delta;
    out.new_girder_count = counter;
    return out;
}

// ---- node levels -------------------------------------------------------------------------------

NodeLevels compute_node_levels(const ModelTables& m, std::span<const float> yo,
                               std::span<const float> depth) {
    NodeLevels out;
    const int npoin = static_cast<int>(m.y.size());
    const int nelem = static_cast<int>(m.end_nodes.size() / 2);
    out.y = m.y;
    out.yr = m.y;
    auto valid_node = [&](std::int32_t n) { return n >= 1 && n <= npoin; };
    auto type_value = [](std::span<const float> t, std::int32_t s) {
        return s >= 1 && idx(s) <= t.size() ? t[idx(s - 1)] : 0.0f;
    };

    std::vector<std::uint8_t> is_deck(idx(npoin) + 1, 0);
    for (std::int32_t n : m.deck_nodes) {
        if (valid_node(n)) is_deck[idx(n)] = 1;
    }
    // Every deck node at the level of its girder sections (mechanics::deck_node_levels: halfway
    // between the centroids where the centroid line steps at the node).
    const std::vector<double> level = deck_node_levels(m, yo);
    for (std::int32_t n : m.deck_nodes) {
        if (!valid_node(n) || std::isnan(level[idx(n)])) {
            out.deck_node_without_element = n;
            return out;
        }
        out.y[idx(n - 1)] = out.yr[idx(n - 1)] + static_cast<float>(level[idx(n)]);
    }
    // The largest Yo of the deck elements' end sections (a node at a step lies above the deeper
    // section's centroid, which still sets the second ordinates).
    for (int e = 1; e <= nelem; ++e) {
        const std::int32_t n1 = m.ipoin(e), n2 = m.jpoin(e);
        if (!valid_node(n1) || !valid_node(n2) || !is_deck[idx(n1)] || !is_deck[idx(n2)]) continue;
        out.largest_yo = std::max({out.largest_yo, type_value(yo, m.isect(e)), type_value(yo, m.jsect(e))});
    }

    out.element_outline.resize(idx(nelem));
    for (int e = 1; e <= nelem; ++e) {
        const std::int32_t n1 = m.ipoin(e), n2 = m.jpoin(e);
        if (!valid_node(n1) || !valid_node(n2)) continue;
        const float d1 = type_value(depth, m.isect(e)), d2 = type_value(depth, m.jsect(e));
        ElementOutline& o = out.element_outline[idx(e - 1)];
        const float z1 = m.z[idx(n1 - 1)], z2 = m.z[idx(n2 - 1)];
        if (is_deck[idx(n1)] && is_deck[idx(n2)]) {
            const float r1 = out.yr[idx(n1 - 1)], r2 = out.yr[idx(n2 - 1)];
            o.b = {r1, r1 + d1, r2, r2 + d2};
            o.a = {z1, z1, z2, z2};
        } else {
            // Any other member (a pier, a pier head between the joint's nodes) is a band of its
            // section depth across its own axis: with the axis t = (dz, dy) / L from end i to end j,
            // the unit normal n = (-dy, dz) / L; corners 1 and 3 lie at the end nodes less dk/2 n,
            // corners 2 and 4 at the end nodes plus dk/2 n (metres). A vertical pier has its depth
            // along Z (rising: corner 1 at Z + d/2), a horizontal pier head its depth along Y
            // (running forward: corner 1 below), each where it stands.
            const float y1 = out.y[idx(n1 - 1)], y2 = out.y[idx(n2 - 1)];
            const double dz = static_cast<double>(z2) - z1, dy = static_cast<double>(y2) - y1;
            const double length = std::hypot(dz, dy);
            // A member of no length (refused by the length check that follows) as a rising pier.
            const double nz = length > 0 ? -dy / length : -1.0, ny = length > 0 ? dz / length : 0.0;
            auto at = [](float base, double half_depth, double normal) {
                return static_cast<float>(base + half_depth * normal);
            };
            const double h1 = 0.5 * d1, h2 = 0.5 * d2;
            o.a = {at(z1, -h1, nz), at(z1, h1, nz), at(z2, -h2, nz), at(z2, h2, nz)};
            o.b = {at(y1, -h1, ny), at(y1, h1, ny), at(y2, -h2, ny), at(y2, h2, ny)};
        }
    }
    for (std::int32_t n : m.deck_nodes) out.yr[idx(n - 1)] = m.y[idx(n - 1)] - out.largest_yo;
    return out;
}

// ---- drawing data ------------------------------------------------------------------------------

void write_structure_drawing_data(RecordFile& sketch, RecordFile& diagram, const ModelTables& m, int nstage,
                                  std::span<const float> yr, std::span<const ElementOutline> outline,
                                  float hmax) {
    const int nelem = static_cast<int>(m.end_nodes.size() / 2);
    const int npoin = static_cast<int>(m.z.size());
    files::SketchDataFile sk;
    for (int e = 0; e < nelem && idx(e) < outline.size(); ++e) {
        sk.outline_z.push_back(outline[idx(e)].a);
        const auto& b = outline[idx(e)].b;
        sk.outline_minus_y.push_back({-b[0], -b[1], -b[2], -b[3]});
    }
    files::write_sketch_outline(sketch, sk);

    files::DiagramModelFile dm;
    dm.nstage = nstage;
    dm.hmax = hmax;
    dm.radii.assign(m.radius.begin(), m.radius.begin() + static_cast<std::ptrdiff_t>(std::min(m.radius.size(), idx(nelem))));
    for (int n = 0; n < npoin; ++n) dm.node_z_minus_y.push_back({m.z[idx(n)], -m.y[idx(n)]});
    dm.end_nodes = int_pairs(std::span<const std::int32_t>(m.end_nodes).first(2 * idx(nelem)));
    for (int n = 0; n < npoin && idx(n) < yr.size(); ++n) dm.minus_yr.push_back(-yr[idx(n)]);
    dm.deck_nodes = m.deck_nodes;
    files::write_diagram_model(diagram, dm);
}

void write_structure_drawing_data(RunState& run, std::span<const float> yr, float hmax) {
    InputFiles& f = run.files;
    write_structure_drawing_data(f.sketch, f.diagram_model, run.model, run.control.nstage, yr,
                                 run.sections.element_outline, hmax);
}

// ---- the chapter -------------------------------------------------------------------------------

namespace {

struct GirderRead {
    SectionOutline outline;  // points 2..NPTU (and X70 = ex1 when kept)
    float torsion = 0;
};

// Line 1 and the checks of what it sizes.
void read_counts(InputRun& run, ControlData& c, SectionTables& t) {
    std::int32_t ng = 0, ns = 0, ncell = 0;
    std::vector<ValueOrigin> origins;
    const ListTarget targets[] = {&ng, &ns, &ncell};
    read_list(run, targets, &origins);
    t.counts_line = value_line(run, origins, 0);
    const std::string at_counts = at_data_line(t.counts_line);
    // The section types' rows follow from these counts and from NSECT and NDIATP.
    begin_counted_table(run, count_with_line(c, {&ControlData::nsect, &ControlData::ndiatp}) + "、NSECT_GIRDER=" +
                                 num(ng) + ", NSECT_SOLID=" + num(ns) + ", NCELL=" + num(ncell) + at_counts);
    writer(run).text(" 5.1 主梁截面类型数,实心墩截面类型数及主梁截面形式代码");
    writer(run).raw("  NSECT_GIRDER  NSECT_SOLID     NCELL");
    writer(run).line("(3I12)", {ng, ns, ncell});

    if (ncell > 2 && ncell < 100) {
        fail(run, " 主梁截面形式代码NCELL=" + num(ncell) +
                      "无定义(应为负数(空心板), 0(无箱室), 1(单箱单室), 2(单箱双室)或100+n(n点任意截面))" + at_counts);
    }
    if (ncell >= 100 && (ncell - 100 < 3 || ncell - 100 > kOutlinePoints)) {
        fail(run, " 主梁截面形式代码NCELL=" + num(ncell) + "给出的截面轮廓点数" + num(ncell - 100) +
                      "应在3至" + num(kOutlinePoints) + "之间" + at_counts);
    }
    const std::int32_t nbox = c.nsect - ng - ns;
    if (ng < 0 || ns < 0 || nbox < 0) {
        fail(run, " 主梁截面类型数NSECT_GIRDER=" + num(ng) + "及实心墩截面类型数NSECT_SOLID=" + num(ns) +
                      "应不小于0, 且两者之和不应大于截面类型总数" + count_with_line(c, &ControlData::nsect) + at_counts);
    }
    if (c.nsect + std::max(c.ndiatp, 0) > kMaxOutlineEntries) {
        fail(run, " 截面类型数NSECT=" + num(c.nsect) + "与横隔板类型数NDIATP=" + num(c.ndiatp) + "之和超过" +
                      num(kMaxOutlineEntries));
    }
    t.nsect_girder = t.nsect_girder_entered = ng;
    t.nsect_solid = ns;
    t.nsect_box = nbox;
    t.ncell = ncell;
    t.npt = girder_outline_points(ncell);
    t.nptu = girder_points_read(ncell);
}

// Reads one girder outline (with its torsion constant and ex1), writes its figure record and echoes it.
GirderRead read_girder(RunState& run, const ControlData& c, SectionTables& t, int isect) {
    GirderRead g;
    SectionOutline& o = g.outline;
    std::vector<float> v(t.ncell < 0 ? 15 : idx(2 * (t.nptu - 1)), 0.0f);
    t.girder_lines.resize(std::max<std::size_t>(t.girder_lines.size(), idx(isect)), 0);
    t.girder_last_lines.resize(t.girder_lines.size(), 0);
    t.girder_lines[idx(isect - 1)] = read_reals(run, v, &t.girder_last_lines[idx(isect - 1)]);
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) o.set(2 + static_cast<int>(k / 2), v[k], v[k + 1]);
    if (t.ncell < 0) o.X(9) = v[14];
    const float half_width = check_girder_dimensions(run, o, t.npt, t.girder_lines[idx(isect - 1)],
                                                     "主梁截面类型" + num(isect) + "的");
    run.files.section_figure.write(real_record(v));
    if (t.ncell >= 100) read_list(run, {&g.torsion});

    writer(run).line("(A,I5)", {std::string(" ISECT="), isect});
    writer(run).raw("   I       X1            Y1");
    for (int k = 1; k <= t.npt; ++k) echo_point(run, k - 1, o.X(k), o.Y(k));
    if (c.version_flag == 1) {
        float ex1 = 0;
        std::vector<ValueOrigin> origins;
        const ListTarget eccentricity[] = {&ex1};
        read_list(run, eccentricity, &origins);
        check_typed_share(run, Typed::SelfWeightEccentricity, ex1, half_width, value_line(run, origins, 0),
                          "主梁截面类型" + num(isect) + "的");
        writer(run).line("(A,F10.4)", {std::string(" ex1="), ex1});
        if (t.ncell < 100) o.X(kOutlinePoints) = ex1;
    }
    return g;
}

// The depth of a section type for the element outlines.
float type_depth(const SectionTables& t, int s, int nsect_girder) {
    const SectionOutline& o = t.outline[idx(s - 1)];
    if (t.ncell >= 100 && s <= nsect_girder) {
        float top = o.Y(2);
        for (int k = 3; k <= t.npt; ++k) top = std::max(top, o.Y(k));
        return top - o.Y(1);
    }
    return o.Y(7) - o.Y(1);
}

void echo_renumbering_table(InputRun& run, const SectionTables& t, std::int32_t nsect) {
    writer(run).blank();
    writer(run).blank();
    writer(run).raw(std::string(20, ' ') + gbk(" ****  新旧截面几何类型号对照 ****"));
    writer(run).blank();
    writer(run).text("  说明: 由于梁的曲率对截面某些几何特性有影响, 所以程序");
    writer(run).text("        根据不同曲率重新进行截面几何类型编号, 把尺寸相");
    writer(run).text("        同但曲率不同的截面作为不同的几何类型. 下面是新");
    writer(run).text("        新旧截面几何类型编号的对照表");
    writer(run).blank();
    writer(run).text("旧编号ISECT(用户输入的编号)   新编号ISECT1(程序重编的编号)");
    for (std::int32_t s = 1; s <= nsect; ++s) {
        writer(run).line("(I15,15X,I15)", {t.entered_number(s), s});
    }
    writer(run).blank();
    writer(run).blank();
    writer(run).blank();
}

void check_nodes_and_elements(InputRun& run, const ModelTables& m) {
    const int npoin = static_cast<int>(m.z.size());
    // Coincident nodes: sorted by Z, so that only nodes within the tolerance in Z are compared.
    std::vector<int> order(idx(npoin));
    for (int n = 0; n < npoin; ++n) order[idx(n)] = n;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return m.z[idx(a)] < m.z[idx(b)]; });
    std::vector<std::pair<int, int>> pairs;  // (n, m), n > m, 1-based
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            const int a = order[i], b = order[j];
            if (m.z[idx(b)] - m.z[idx(a)] >= kCoincidence) break;
            if (std::fabs(m.z[idx(b)] - m.z[idx(a)]) < kCoincidence &&
                std::fabs(m.y[idx(b)] - m.y[idx(a)]) < kCoincidence) {
                pairs.emplace_back(std::max(a, b) + 1, std::min(a, b) + 1);
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [n, k] : pairs) {
        writer(run).raw(gbk(" ???警告: 节点") + fixed_int(n, 4) + gbk(" 与节点") + fixed_int(k, 4) + gbk(" 坐标相同") +
                        gbk(at_data_line_list({row_line(m.z_lines, n), row_line(m.y_lines, n), row_line(m.z_lines, k),
                                               row_line(m.y_lines, k)})));
        run.warning_flag = 1;
    }

    for (int e = 1; e <= m.nelem(); ++e) {
        const std::int32_t n1 = m.ipoin(e), n2 = m.jpoin(e);
        if (n1 < 1 || n1 > npoin || n2 < 1 || n2 > npoin) continue;
        const double length = element_length(m, e);
        if (length < mechanics::kShortestMember) {
            fail_data_error(run,
                            {gbk(" xxx错误! 单元") + fixed_int(e, 4) + gbk("长度为" + short_real(static_cast<float>(length)) +
                                                                        "m, 小于静力分析可取的最短单元长度" +
                                                                        three_decimals(mechanics::kShortestMember) +
                                                                        "m. 两端节点号为:") +
                             fixed_int(n1, 4) + fixed_int(n2, 6) +
                             gbk(" (单元" + at_data_line_list(element_row_lines(m, e)) + ", 节点坐标" +
                                 at_data_line_list(element_node_lines(m, e)) + ")")},
                            ErrorScreen::MarkError);
        }
    }
}

}  // namespace

void read_chapter5_sections(RunState& run, std::int32_t& ncell_out) {
    ControlData& c = run.control;
    ModelTables& m = run.model;
    SectionTables& t = run.sections;
    t = SectionTables{};
    const int nelem = m.nelem();
    const int npoin = static_cast<int>(m.z.size());

    // The radii decide the renumbering and the curved-box constants: refuse those that cannot
    // describe an arc before they are used.
    check_element_radii(run);

    // The counts.
    read_counts(run, c, t);
    ncell_out = t.ncell;

    // SectionFigureFile, the entered end types and NSECT.
    run.files.section_figure.open(run_context().file(files::kSectionFigureFileName), OpenMode::CreateNew);
    run.files.section_figure.write(
        RecordBuilder().i32(c.nsect).i32(t.nsect_girder_entered).i32(t.nsect_solid).i32(t.ncell).i32(t.nptu));
    run.files.section_figure.write(RecordBuilder().i32s(m.end_sections));
    t.end_sections_entered = m.end_sections;
    t.nsect_entered = c.nsect;

    // The girder outlines.
    writer(run).blank();
    writer(run).blank();
    writer(run).text(" 5.2 主梁截面几何尺寸");
    std::vector<GirderRead> girders;
    girders.reserve(idx(t.nsect_girder_entered));
    for (int s = 1; s <= t.nsect_girder_entered; ++s) girders.push_back(read_girder(run, c, t, s));
    t.torsion_constants.clear();
    for (const GirderRead& g : girders) t.torsion_constants.push_back(g.torsion);

    // Renumbering by curvature (not for free outlines).
    const int room = kMaxOutlineEntries - t.nsect_box - t.nsect_solid - std::max(c.ndiatp, 0);
    // The elements' ends are walked along the deck (by the Z of their i ends), so that the types'
    // runs of equal radius do not depend on the numbering.
    std::vector<int> along(idx(std::max(m.nelem(), 0)));
    std::iota(along.begin(), along.end(), 1);
    auto z_of = [&](int e) {
        const std::int32_t n = m.ipoin(e);
        return n >= 1 && idx(n) <= m.z.size() ? m.z[idx(n - 1)] : 0.0f;
    };
    std::stable_sort(along.begin(), along.end(), [&](int a, int b) { return z_of(a) < z_of(b); });
    Renumbering rn =
        renumber_girder_types(m.end_sections, m.radius, t.nsect_girder_entered, t.ncell < 100, room, along);
    if (rn.new_girder_count < 0) {
        fail(run,
             " 按曲率重新编号后的主梁截面类型数超过截面几何表的容量: "
             "主梁、箱形墩、实心墩截面类型与横隔板类型(" +
                 num(c.ndiatp) + ")共应不超过" + num(kMaxOutlineEntries));
    }
    const std::int32_t delta = rn.new_girder_count - t.nsect_girder_entered;
    c.nsect += delta;
    m.end_sections = rn.end_sections;
    t.nsect_girder = rn.new_girder_count;
    t.old_numbers = rn.old_numbers;
    t.box_last = t.nsect_girder + t.nsect_box;
    const int ndiatp = std::max(c.ndiatp, 0);
    t.outline.assign(idx(c.nsect + ndiatp), SectionOutline{});
    for (int s = 1; s <= t.nsect_girder; ++s) t.at(s) = girders[idx(t.old_number(s) - 1)].outline;
    t.yo_values.assign(idx(c.nsect), 0.0f);
    t.area_values.assign(idx(c.nsect), 0.0f);
    t.ix_values.assign(idx(c.nsect), 0.0f);

    // ModelFile: the end types and the section counts (written with the coordinates below).
    files::ModelSections segment;
    segment.end_sections = int_pairs(m.end_sections);
    segment.nsect_girder = t.nsect_girder;
    segment.nsect_box = t.nsect_box;
    segment.nsect_solid = t.nsect_solid;
    segment.ncell = t.ncell;

    // The girder properties.
    writer(run).blank();
    writer(run).text("           截面部分几何特性");
    writer(run).raw(" ISECT       Yo            A           Ix           Iy");
    std::vector<float> first_radius(idx(t.nsect_girder) + 1, kStraightMemberRadius);
    std::vector<std::uint8_t> found(idx(t.nsect_girder) + 1, 0);
    std::vector<int> radius_element(idx(t.nsect_girder) + 1, 0);
    for (int e = 1; e <= nelem; ++e) {
        for (std::int32_t s : {m.isect(e), m.jsect(e)}) {
            if (s >= 1 && s <= t.nsect_girder && !found[idx(s)]) {
                found[idx(s)] = 1;
                first_radius[idx(s)] = m.radius[idx(e - 1)];
                radius_element[idx(s)] = e;
            }
        }
    }
    // "; 曲率半径取自单元e(数据文件第n行)": the plan radius a curved girder type is computed with.
    auto radius_note = [&](int s) -> std::string {
        const int e = radius_element[idx(s)];
        if (e == 0 || std::fabs(first_radius[idx(s)]) >= kStraightMemberRadius) return {};
        const std::string place = row_origin(m.radius_lines, m.radius_run_lines, e);
        return place.empty() ? std::string() : "; 曲率半径取自单元" + num(e) + "的3.4行" + place;
    };
    for (int s = 1; s <= t.nsect_girder; ++s) {
        const std::int32_t old = t.old_number(s);
        BoxSectionInput in;
        in.kind = SectionKind::Girder;
        in.outline = t.at(s);
        in.radius = first_radius[idx(s)];
        in.ncell = t.ncell;
        in.torsion_constant = t.torsion_constant(old);
        in.type_number = old;
        const long girder_first = row_line(t.girder_lines, old), girder_last = row_line(t.girder_last_lines, old);
        const BoxSectionResult r =
            compute_checked(run, in, girder_first, girder_last, counts_note(c, t.counts_line), radius_note(s));
        write_section_records(run, r, true, "主梁截面类型" + num(old), outline_lines(girder_first, girder_last));
        if (s == 1 || old != t.old_number(s - 1)) {
            writer(run).line("(I4,4F13.4)", {old, r.level, r.P(5), r.P(6), r.P(7)});
        }
        t.yo(s) = r.level;
        t.area(s) = r.area;
        t.ix(s) = r.ix;
        t.at(s) = r.outline;
        t.at(s).X(1) = 0;
        t.hmax = std::max(t.hmax, r.D(2));
    }

    // The box piers.
    const int pier_kind_ncell = t.ncell < 100 ? t.ncell : -1;
    if (t.nsect_box > 0) {
        writer(run).blank();
        writer(run).blank();
        writer(run).text(" 5.3 箱形墩截面几何尺寸");
        for (int b = 1; b <= t.nsect_box; ++b) {
            SectionOutline& o = t.at(t.nsect_girder + b);
            std::vector<float> v(18, 0.0f);
            t.box_lines.resize(std::max<std::size_t>(t.box_lines.size(), idx(b)), 0);
            t.box_last_lines.resize(t.box_lines.size(), 0);
            t.box_lines[idx(b - 1)] = read_reals(run, v, &t.box_last_lines[idx(b - 1)]);
            o.set(2, v[0], v[1]);
            o.set(3, v[2], v[3]);
            for (int k = 7; k <= 13; ++k) o.set(k, v[idx(4 + 2 * (k - 7))], v[idx(5 + 2 * (k - 7))]);
            for (int k = 4; k <= 6; ++k) o.set(k, o.X(3), o.Y(3));
            std::vector<float> rec;
            for (int k = 2; k <= 13; ++k) rec.insert(rec.end(), {o.X(k), o.Y(k)});
            run.files.section_figure.write(real_record(rec));
        }
        for (int b = 1; b <= t.nsect_box; ++b) {
            const int s = t.nsect_girder + b;
            echo_free_number(run, t.entered_number(s));
            writer(run).raw("   I       X1            Y1");
            for (int k = 1; k <= 13; ++k) echo_point(run, k - 1, t.at(s).X(k), t.at(s).Y(k));
        }
        echo_property_heading(run);
        for (int b = 1; b <= t.nsect_box; ++b) {
            const int s = t.nsect_girder + b;
            const std::int32_t entered = t.entered_number(s);
            BoxSectionInput in;
            in.kind = SectionKind::BoxPier;
            in.outline = t.at(s);
            in.radius = kStraightMemberRadius;
            in.ncell = pier_kind_ncell;
            in.type_number = entered;
            const long box_first = row_line(t.box_lines, b), box_last = row_line(t.box_last_lines, b);
            const BoxSectionResult r = compute_checked(run, in, box_first, box_last, counts_note(c, t.counts_line));
            write_section_records(run, r, true, "箱形墩截面类型" + num(entered),
                                  outline_lines(box_first, box_last));
            writer(run).line("(I4,4F13.4)", {entered, r.level, r.P(5), r.P(6), r.P(7)});
            t.yo(s) = r.level;
            t.area(s) = r.area;
            t.ix(s) = r.ix;
            t.at(s) = r.outline;
            t.at(s).X(1) = 0;
        }
    }

    // The solid piers.
    if (t.nsect_solid > 0) {
        writer(run).blank();
        writer(run).blank();
        writer(run).text(" 5.4 实心墩截面几何尺寸");
        std::vector<float> v(2 * idx(t.nsect_solid), 0.0f);
        long solid_last_line = 0;
        const long solid_line = read_reals(run, v, &solid_last_line);
        for (std::size_t k = 0; k < v.size(); ++k) {
            check_typed(run, Typed::PierDimension, v[k], solid_line,
                        "实心墩截面类型" + num(t.entered_number(t.box_last + static_cast<int>(k / 2) + 1)) + "的");
        }
        run.files.section_figure.write(real_record(v));
        for (int k = 1; k <= t.nsect_solid; ++k) {
            const int s = t.box_last + k;
            const std::int32_t entered = t.entered_number(s);
            const float b = v[idx(2 * (k - 1))], h = v[idx(2 * (k - 1) + 1)];
            t.at(s).set(7, b, h);
            echo_free_number(run, entered);
            writer(run).raw("     B              H");
            writer(run).line("(2F15.3)", {b, h});
            const SolidSection sol = compute_solid_section(b, h, entered);
            if (sol.status != SectionStatus::Ok) {
                fail_data_error(run, {sol.message + gbk("(该截面的尺寸见" + lines_text(solid_line, solid_last_line) +
                                                        counts_note(c, t.counts_line) + ")")});
            }
            const files::SolidPierPropertyRecord rec{sol.a, sol.ix, sol.iy, sol.j, sol.wt, sol.gamma, sol.h, sol.b};
            if (!all_finite(files::solid_property_items(rec)))
                fail(run, " 实心墩截面类型" + num(entered) + "的截面特性计算结果不是有限数值.");
            files::write_solid_pier_property_record(run.files.section_property, rec);
            t.yo(s) = h / 2;
            t.area(s) = sol.a;
            t.ix(s) = sol.ix;
            writer(run).blank();
            writer(run).text("           截面部分几何特性");
            writer(run).raw(" ISECT       A           Ix           Iy");
            writer(run).line("(I4,3F13.4)", {entered, sol.a, sol.ix, sol.iy});
        }
    }

    // Node levels and element outlines.
    std::vector<float> depth(idx(c.nsect), 0.0f);
    for (int s = 1; s <= c.nsect; ++s) depth[idx(s - 1)] = type_depth(t, s, t.nsect_girder);
    NodeLevels lv = compute_node_levels(m, t.yo_values, depth);
    if (lv.deck_node_without_element != 0) {
        fail(run, " 桥面节点" + fixed_int(lv.deck_node_without_element, 4) +
                      "不是任何桥面单元(两端节点均为桥面节点的单元)的端节点, 无法确定其截面, "
                      "请检查4.3桥面节点号与单元两端节点号");
    }
    m.y = lv.y;
    m.centroid_offsets = element_centroid_offsets(m, t.yo_values);
    t.yr = lv.yr;
    t.element_outline = std::move(lv.element_outline);

    // ModelFile: the coordinates and the second ordinates.
    for (int n = 0; n < npoin; ++n) segment.node_zy.push_back({m.z[idx(n)], m.y[idx(n)]});
    segment.yr = t.yr;
    files::write_model_sections(run.model_file, segment);

    // Coincident nodes (warning) and elements of no length (fatal).
    check_nodes_and_elements(run, m);
    // Where each type's outline stands, for the messages about its depth.
    std::vector<std::string> places(idx(c.nsect));
    for (int s = 1; s <= c.nsect; ++s) {
        const auto [first, last] = t.outline_data_lines(s);
        if (first > 0) places[idx(s - 1)] = "截面类型" + num(t.entered_number(s)) + "的坐标(" + lines_text(first, last) + ")";
    }
    check_element_slenderness(run, m, depth, places);

    // The table of old and new type numbers.
    echo_renumbering_table(run, t, c.nsect);

    // The drawing data.
    write_structure_drawing_data(run, t.yr, t.hmax);

    // The diaphragms, behind the section types.
    if (ndiatp > 0) {
        writer(run).blank();
        writer(run).blank();
        writer(run).text(" 5.5 横隔板几何尺寸");
        const int extra = t.nptu > 6 ? t.nptu - 6 : 0;  // points 7..NPTU
        // The data lines of each diaphragm type's values; how many values a type has follows from
        // NCELL (the girders' outline points).
        begin_counted_table(run, count_with_line(c, &ControlData::ndiatp) + "、NCELL=" + num(t.ncell) +
                                     at_data_line(t.counts_line));
        for (int k = 1; k <= ndiatp; ++k) {
            SectionOutline& o = t.at(c.nsect + k);
            std::vector<float> v(idx(4 + 2 * extra + 1), 0.0f);
            long diaphragm_line = 0;
            t.diaphragm_lines.push_back(read_reals(run, v, &diaphragm_line));
            t.diaphragm_last_lines.push_back(diaphragm_line);
            check_typed(run, Typed::DiaphragmThickness, v.back(), diaphragm_line, "横隔板类型" + num(k) + "的");
            o.set(2, v[0], v[1]);
            o.set(3, v[2], v[3]);
            for (int p = 0; p < extra; ++p) o.set(7 + p, v[idx(4 + 2 * p)], v[idx(5 + 2 * p)]);
            o.X(4) = v.back();
            o.Y(16) = o.Y(7) - o.Y(3);
            o.Y(7) = o.Y(3);
        }
        for (int k = 1; k <= ndiatp; ++k) {
            SectionOutline& o = t.at(c.nsect + k);
            o.set(5, o.X(3), o.Y(3));
            o.set(6, o.X(3), o.Y(3));
            writer(run).line("(A,I5)", {std::string(" IDIA="), k});
            writer(run).raw("  I      X1            Y1");
            int index = 0;
            for (int p = 1; p <= 3; ++p) echo_point(run, index++, o.X(p), o.Y(p));
            for (int p = 7; p <= t.nptu; ++p) echo_point(run, index++, o.X(p), o.Y(p));
            writer(run).line("(A,F14.3)", {std::string(" THICK="), o.X(4)});
        }
        for (int k = 1; k <= ndiatp; ++k) {
            BoxSectionInput in;
            in.kind = SectionKind::Diaphragm;
            in.outline = t.at(c.nsect + k);
            in.radius = kStraightMemberRadius;
            in.ncell = pier_kind_ncell;
            BoxSectionResult r = compute_box_section(in);
            const long first = row_line(t.diaphragm_lines, k), last = row_line(t.diaphragm_last_lines, k);
            if (!r.ok()) {
                fail_data_error(run, {diaphragm_message(r.message, k) +
                                      gbk("(该横隔板的尺寸见" + lines_text(first, last) + ")" + count_hint(run))});
            }
            write_section_records(run, r, false, "横隔板类型" + num(k), outline_lines(first, last));
            t.at(c.nsect + k) = r.outline;
            t.at(c.nsect + k).X(1) = 0;
        }
    }
}

void read_chapter5(RunState& run, ChapterHandoff& handoff) {
    std::int32_t ncell = 0;
    read_chapter5_sections(run, ncell);
    handoff.ncell = ncell;
}

}  // namespace varl::input
