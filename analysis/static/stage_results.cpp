/*
 * Turns one case of a stage into its outputs: the node displacements with the case's solution
 * added, the report tables of displacements, element forces and reactions, the figure and force
 * records, and the check-section records. Element end forces are sums over three tables: A
 * (forces), B (forces_case1) and C (prestress_forces, 9 components per end against 10 in the
 * others). write_stage_results drives the order. The node section runs first because it overwrites
 * t.displacements, which the figure record and the operation stage's distortion records then read.
 * Check points are validated again at each use through check_point_nodes.
 */
#include "analysis/static/stage_results.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "analysis/fem/element.h"
#include "analysis/fem/end_forces.h"
#include "analysis/mechanics/limits.h"
#include "analysis/program/data_line_note.h"
#include "analysis/runtime/format.h"
#include "analysis/static/result_lines.h"
#include "common/gbk.h"

namespace varl::staged {
namespace {

// Case titles, the first 38 bytes printed; entry k - 1 for case k (6 for every settlement).
constexpr std::array<std::string_view, 6> kCaseTitles = {
    "由恒载引起(包括收缩徐变和预应力次内力)", "由均匀温度变化引起", "由均匀温度变化引起",
    "由非均匀温度变化引起", "由风载引起", "由支座沉降引起"};

// SectionForceRecord components (0-based within an end): Mx, N, Qy, Qx, My, Mz, Md.
constexpr std::array<int, 7> kSectionForceComponents = {4, 0, 3, 1, 2, 8, 6};
// StageFigureFile components: N, Qx, My, Qy, Mx, Mz, Md.
constexpr std::array<int, 7> kFigureComponents = {0, 1, 2, 3, 4, 8, 6};
// CheckSectionFile components: Mx, N, Qy, Mz.
constexpr std::array<int, 4> kCheckSectionComponents = {4, 0, 3, 8};

// Component c of end `end` (0 I, 1 J) of the element tables.
float a_of(const std::array<float, 20>& a, int end, int c) { return a[static_cast<std::size_t>(10 * end + c)]; }
// The prestress table holds 9 components per end and the element tables 10, so the same (end, c)
// lands at different offsets. End 1, component 8 reads a[18] but p[17].
float c_of(const std::array<float, 18>& p, int end, int c) { return p[static_cast<std::size_t>(9 * end + c)]; }

// Numbers are 1-based; a number below 1 has no valid index.
std::size_t ix(int number) { return static_cast<std::size_t>(number - 1); }

// A + B + C, A + B, C, A or -(B + C) at component c of end `end` of element e.
enum class Sum { All, WithoutPrestress, Prestress, Common, Released };
// A is t.forces, B is t.forces_case1 and C is t.prestress_forces. c must stay below 9, because C
// has only 9 components per end; every component table here uses indices up to 8.
float end_force(const ResultTables& t, int e, int end, int c, Sum sum) {
    const float a = a_of(t.forces[ix(e)], end, c), b = a_of(t.forces_case1[ix(e)], end, c);
    const float p = c_of(t.prestress_forces[ix(e)], end, c);
    switch (sum) {
        case Sum::All: return a + b + p;
        case Sum::WithoutPrestress: return a + b;
        case Sum::Prestress: return p;
        case Sum::Common: return a;
        case Sum::Released: return -(b + p);
    }
    // Reached only for a value outside the five enumerators; it then gives 0.
    return 0;
}

// The model's check points, each checked against the element table; their end nodes.
std::vector<int> check_point_nodes(const model::BridgeModel& m, const std::vector<CheckPoint>& points) {
    // Each point is named in a range error by its 1-based position g + 1. The element is checked
    // before the end flag, and both before the node is looked up, so the lookup never indexes out
    // of range.
    std::vector<int> nodes;
    nodes.reserve(points.size());
    for (std::size_t g = 0; g < points.size(); ++g) {
        const long long section = static_cast<long long>(g) + 1;
        files::check_range("ModelFile check section", section, "element", points[g].element, 1, m.nelem());
        files::check_range("ModelFile check section", section, "end flag", points[g].end, 0, 1);
        const int n = m.elements.end_nodes[ix(points[g].element)][static_cast<std::size_t>(points[g].end)];
        files::check_range("ModelFile check section", section, "node of the element's end", n, 1, m.npoin());
        nodes.push_back(n);
    }
    return nodes;
}

// Section type of an end, checked.
const model::SectionData& end_section(const model::BridgeModel& m, int e, int end) {
    // The section type number is 1-based into section_data and is checked against its size before
    // indexing.
    const int s = m.sections.end_sections[ix(e)][static_cast<std::size_t>(end)];
    files::check_range("ModelFile element", e, end == 0 ? "ISECT" : "JSECT", s, 1,
                       static_cast<long long>(m.section_data.size()));
    return m.section_data[ix(s)];
}

// Heading lines of a table of case k: an empty line, 79 '_', an empty line, the caption (indent
// blanks, the table's name, the case title, and dt for the temperature cases), an empty line, the
// stage line (with the settlement for a settlement case).
void write_case_heading(TextFile& f, const StageCase& c, const model::BridgeModel& m, int indent,
                        std::string_view name) {
    f.write_line("");
    f.write_line(std::string(79, '_'));
    f.write_line("");
    // Cases from 6 on are all settlements and share title 6. For k = 8 the caption takes the
    // settlement title, and the stage line below takes settlement j = 3.
    const int title = c.k <= 6 ? c.k : 6;
    std::string caption = std::string(static_cast<std::size_t>(indent), ' ') + gbk(name) +
                          gbk_fit(gbk(kCaseTitles[ix(title)]), 38);
    // Cases 2, 3 and 4 print dt1, dt2 and dt respectively.
    if (c.k >= 2 && c.k <= 4) {
        const float t = c.k == 2 ? m.service.dt1 : c.k == 3 ? m.service.dt2 : m.service.dt;
        caption += fformat("(20X,'(dt=',F6.1,')')", {t});
    }
    f.write_line(caption);
    f.write_line("");
    std::string stage = std::string(20, ' ') + gbk("阶段号STAGE:") + fformat("(I3)", {c.stage});
    if (c.k >= 6) {
        // Settlement case k reports settlement k - 5, so case 6 is the first settlement. j is
        // checked against the settlement count before use.
        const int j = c.k - 5;
        files::check_range("the settlement cases", "settlement", j, 1,
                           static_cast<long long>(m.service.settlements.size()));
        const files::DisplacedSupport& d = m.service.settlements[ix(j)];
        stage += std::string(15, ' ') + gbk("支座") + fformat("(I3)", {d.support}) + gbk(" 沉降量(dX,dY,dZ):") +
                 fformat("(3F8.3)", {d.u, d.v, d.w});
    }
    f.write_line(stage);
}

// Only temperature cases can be quiet, and only when their temperature change is at most 1e-5 in
// size. A quiet case writes no node section and no tables.
bool quiet_case(const StageCase& c, const model::BridgeModel& m) {
    if (c.k < 2 || c.k > 4) return false;
    const float t = c.k == 2 ? m.service.dt1 : c.k == 3 ? m.service.dt2 : m.service.dt;
    return std::fabs(t) <= 1.0e-5f;
}

// Node section: the displacements added to D, and the node lines in the frame of the element end
// the reports take at each node (fem::report_ends).
void node_section(const StageCase& c, const model::BridgeModel& m, const fem::Model& fm, const ReportOrder& order,
                  ResultTables& t, TextFile* report, bool lines) {
    std::string line;  // one node's lines, the buffer kept from node to node
    for (const std::int32_t n : c.nodes) {
        files::check_range("the stage's node list", "node", n, 1, m.npoin());
        std::array<float, 9>& d = t.displacements[ix(n)];
        // The totals replace the stored displacements even in case 0, which writes no lines. Later
        // cases and files therefore read the accumulated state.
        d = case_totals(c, t, n);
        if (c.k == 0) continue;
        // Values are turned into the axes of the member end chosen for the node; a node with no
        // such end keeps its global values.
        const std::array<double, 9> v = reported_node_values(d, n, c.stage, fm, order);
        if (lines && report) {
            line.clear();
            fformat_append(line, "(I4,5E15.6/4X,4E15.6)", {n, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]});
            report->write_line(line);
        }
        // Case 1 keeps the first reported component per node for the figure record that
        // write_stage_results writes next.
        if (c.k == 1) t.saved_displacement[ix(n)] = static_cast<float>(v[0]);
    }
}

void element_section(const StageCase& c, const model::BridgeModel& m, const ResultTables& t,
                     TextFile& report) {
    write_case_heading(report, c, m, 5, "单元内力---");
    // The two heading lines name the nine end components in the order 0..8 that the format below
    // prints: five on the first line of an end, four on the second.
    report.write_line("  " + gbk("单元 端点") + std::string(8, ' ') + "N" + std::string(12, ' ') + "Qx" +
                      std::string(12, ' ') + "My" + std::string(12, ' ') + "Qy" + std::string(12, ' ') + "Mx");
    report.write_line(std::string(18, ' ') + "B1" + std::string(12, ' ') + "Md" + std::string(12, ' ') + "B2" +
                      std::string(12, ' ') + "Mz");
    report.write_line("");
    // From case 2 on a case is reported alone: the primary prestress belongs to the dead-load state.
    const Sum sum = c.k <= 1 ? Sum::All : Sum::WithoutPrestress;
    std::vector<FmtItem> items;  // one line's: the element and its two ends' nine forces
    items.reserve(19);
    std::string line;  // one element's lines, the buffer kept from element to element
    for (const std::int32_t e : c.elements) {
        files::check_range("the stage's element list", "element", e, 1, m.nelem());
        items.clear();
        items.emplace_back(e);
        for (int end = 0; end < 2; ++end) {
            for (int k = 0; k < 9; ++k) items.emplace_back(end_force(t, e, end, k, sum));
        }
        line.clear();
        append_result_line(line, "(I4,4X,'I',5F14.3/9X,4F14.3/8X,'J',5F14.3/9X,4F14.3)", items,
                           [&] {
                               return stage_place(c.stage, c.k) + "单元" + std::to_string(e) +
                                      program::item_lines_note(files::DataItem::element_nodes, e) + "的内力";
                           });
        report.write_line(line);
    }
}

void reaction_section(const StageCase& c, const model::BridgeModel& m, const fem::Model& fm,
                      const ReportOrder& order, const ResultTables& t, TextFile& report) {
    write_case_heading(report, c, m, 10, "支座反力---");
    report.write_line(' ' + gbk("支座") + " " + gbk("节点") + std::string(5, ' ') + "Rx" + std::string(10, ' ') + "Ry" +
                      std::string(10, ' ') + "Rz" + std::string(9, ' ') + "Rmx" + std::string(9, ' ') + "Rmy" +
                      std::string(9, ' ') + "Rmz" + std::string(9, ' ') + "EXo");
    // The end the reports take at each node among the stage's members: member 0 for none.
    const std::vector<std::array<int, 2>> first_end = fem::report_ends(fm, order.members, c.elements);
    const auto& supports = m.supports.supports;
    for (std::size_t k = 0; k < supports.size(); ++k) {
        const files::ModelSupport& sp = supports[k];
        // Only supports active in this stage are reported.
        if (!fem::active_in(sp.iasm, sp.irmv, c.stage)) continue;
        const int support = static_cast<int>(k) + 1;
        // The sign of ISUPT is dropped to find the support type.
        const int type = std::abs(sp.isupt);
        files::check_range("ModelFile support", support, "ISUPT", type, 1,
                           static_cast<long long>(m.supports.types.size()));
        double theta = 0;
        // A support node outside 1..npoin, or a node with no member end among the stage's members,
        // keeps theta = 0, so its reactions stay unturned.
        const bool at_node = sp.ipoin >= 1 && sp.ipoin <= m.npoin();
        if (const auto [e, end] = at_node ? first_end[ix(sp.ipoin)] : std::array<int, 2>{0, 0}; e != 0) {
            const fem::Element& el = fm.element(e);
            theta = end == 0 ? el.alpha_i : el.alpha_j;
        }
        // The stored reactions are copied, so adding case 1's part never changes the table.
        std::array<float, 9> r = t.reactions[k];
        if (c.k == 1) {
            for (std::size_t q = 0; q < 9; ++q) r[q] += t.reactions_case1[k][q];
        }
        report.write_line(reaction_line(support, sp.ipoin, r, theta, m.supports.types[ix(type)].ex, c.stage, c.k));
    }
}

// The check points' forces of A + B + C, C alone, A alone or -(B + C).
files::SectionForces section_forces(const ResultTables& t, const CheckPoint& p, int mode) {
    // Mode 1 gives A + B + C, 2 gives C, 3 gives A, and any other mode gives -(B + C); mode 4 is
    // used for the auxiliary file.
    const Sum sum = mode == 1 ? Sum::All : mode == 2 ? Sum::Prestress : mode == 3 ? Sum::Common : Sum::Released;
    files::SectionForces v{};
    for (std::size_t q = 0; q < 7; ++q) v[q] = end_force(t, p.element, p.end, kSectionForceComponents[q], sum);
    return v;
}

// StageFigureFile records 2 and 3 of the stage.
void write_figure_forces(RecordFile& f, const model::BridgeModel& m, const ResultTables& t) {
    // Every element of the model, not only the stage's, gets two records of 14 values, 7 per end:
    // first A + B + C, then A + B. The check stresses close the block.
    for (int e = 1; e <= m.nelem(); ++e) {
        for (const Sum sum : {Sum::All, Sum::WithoutPrestress}) {
            std::array<float, 14> v{};
            for (int end = 0; end < 2; ++end) {
                for (std::size_t q = 0; q < 7; ++q) v[static_cast<std::size_t>(7 * end) + q] = end_force(t, e, end, kFigureComponents[q], sum);
            }
            f.write(files::real_record(v));
        }
    }
    f.write(files::rows_record(t.check_stress));
}

// The operation stage's StageForceFile records of case k (and StageForceAuxFile in case 1).
void write_operation_stage_forces(const StageCase& c, const model::BridgeModel& m,
                                  const std::vector<CheckPoint>& points, const std::vector<int>& nodes,
                                  const ResultTables& t, StageOutputs& out) {
    // The caller only reaches this at the last stage. Case 1 writes the full sums, a new auxiliary
    // file of -(B + C), one distortion record per check point and, with tendons, the prestress
    // sums. Cases 2, 4 and 5 on write A alone; case 3 writes nothing.
    RecordFile& f = *out.stage_forces;
    if (c.k == 1) {
        write_section_forces(f, points, t, 1);
        RecordFile aux(out.force_aux_path, OpenMode::CreateNew);
        write_section_forces(aux, points, t, 4);
        aux.close();
        for (std::size_t g = 0; g < points.size(); ++g) {
            const int e = points[g].element;
            const int mat = m.elements.materials[ix(e)];
            files::check_range("ModelFile element", e, "material", mat, 1,
                               static_cast<long long>(m.materials.size()));
            // Component 6 of the point's node displacements is scaled by the material's E and the
            // end section's ms.
            const float kz = t.displacements[ix(nodes[g])][6];
            files::write_distortion_record(
                f, m.materials[ix(mat)].e * kz * end_section(m, e, points[g].end).property.ms);
        }
        if (m.tendons.nstlg >= 1) write_section_forces(f, points, t, 2);
    } else if (c.k == 2 || c.k == 4 || c.k >= 5) {
        write_section_forces(f, points, t, 3);
    }
}

}  // namespace

// Each node owns 9 equation slots in id. A slot beyond id or with a number of 0 or less leaves its
// component as stored; with an empty solution the stored displacements are returned unchanged.
std::array<float, 9> case_totals(const StageCase& c, const ResultTables& t, int n) {
    std::array<float, 9> d = t.displacements[ix(n)];
    if (c.solution.empty()) return d;
    for (int k = 0; k < 9; ++k) {
        const std::size_t at = 9 * ix(n) + static_cast<std::size_t>(k);
        const int e = at < c.id.size() ? c.id[at] : 0;
        if (e > 0) {
            files::check_range("equation numbers of node", n, "equation", e, 1,
                               static_cast<long long>(c.solution.size()));
            d[static_cast<std::size_t>(k)] += static_cast<float>(c.solution[ix(e)]);
        }
    }
    return d;
}

std::array<double, 9> reported_node_values(const std::array<float, 9>& d, int n, int stage, const fem::Model& fm,
                                           const ReportOrder& order) {
    std::array<double, 9> v{};
    for (int k = 0; k < 9; ++k) v[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(k)];
    const auto [e, end] = order.node_ends[ix(n)];
    // node_ends gives member 0 for a node no member end reports; such a node is returned in global
    // components.
    return e == 0 ? v : fem::node_values_in_member_axes(v, e, end, stage, fm);
}

float total_end_force(const ResultTables& t, int e, int end, int c) {
    return end_force(t, e, end, c, Sum::All);
}

std::vector<std::int32_t> kept_supports(const model::BridgeModel& m) {
    std::vector<std::int32_t> out;
    // Supports still active at the last stage are kept, numbered from 1.
    const int nstage = m.counts().nstage;
    for (std::size_t k = 0; k < m.supports.supports.size(); ++k) {
        const files::ModelSupport& s = m.supports.supports[k];
        if (fem::active_in(s.iasm, s.irmv, nstage)) out.push_back(static_cast<std::int32_t>(k) + 1);
    }
    return out;
}

void write_stage_force_header(RecordFile& f, const model::BridgeModel& m,
                              const std::vector<CheckPoint>& points) {
    // Validating the check points here makes a bad point stop the run before any header record is
    // written.
    const std::vector<int> nodes = check_point_nodes(m, points);
    files::StageForceHeader h;
    h.ngroup = m.counts().ngroup;
    h.ncell = m.sections.ncell;
    h.nsect_girder = m.sections.nsect_girder;
    for (const CheckPoint& p : points) h.check_points.push_back({p.element, p.end});
    // Group bounds are written only when there are check points.
    if (!points.empty()) h.group_bounds = m.group_counts;
    h.displacement_nodes = m.nodes.displacement_nodes;
    h.kept_supports = kept_supports(m);
    for (const int n : nodes) h.check_point_levels.push_back({m.sections.node_zy[ix(n)][0], m.sections.yr[ix(n)]});
    h.largest_stage_loads = m.largest_stage_loads;
    h.nsgeo = m.nsgeo;
    h.radii = m.elements.radii;
    h.end_sections = m.sections.end_sections;
    files::write_stage_force_model_records(f, h);
}

ReportOrder::ReportOrder(const fem::Model& model)
    : members(fem::report_member_order(model)), node_ends(fem::report_ends(model, members, members)) {}

void write_section_forces(RecordFile& f, const std::vector<CheckPoint>& points, const ResultTables& t, int mode) {
    for (const CheckPoint& p : points) files::write_section_force_record(f, section_forces(t, p, mode));
}

double reaction_offset(double ry, double rmz, double ex) {
    // The negated comparison also sends a NaN ry to ex. Otherwise the offset is ex plus rmz/ry,
    // for instance ex + 0.05 for ry = 100 and rmz = 5, but only when rmz/ry lies within
    // kLargestReactionOffset.
    if (!(std::fabs(ry) >= mechanics::kLeastOffsetReaction)) return ex;
    const double from_bearing = rmz / ry;
    return std::fabs(from_bearing) <= mechanics::kLargestReactionOffset ? ex + from_bearing : ex;
}

std::string reaction_line(int support, int node, const std::array<float, 9>& r, double theta, double ex, int stage,
                          int k) {
    // The reaction is turned by the angle of the member end at the support node before printing.
    const auto [rx, ry, rz, rmx, rmy, rmz] = fem::turned_reaction(r, theta);
    const double exo = reaction_offset(ry, rmz, ex);
    const FmtItem items[] = {support, node, rx, ry, rz, rmx, rmy, rmz, exo};
    return result_line("(I3,I4,7F12.2)", items, [&] {
        // The data lines of the support and its node, from varl-in's index (read on the stop alone).
        std::string lines;
        // Data line notes are added only when stop_data_lines gives an index; otherwise the place
        // text has none.
        if (const std::optional<files::DataLines> d = program::stop_data_lines())
            lines = program::data_lines_note(
                files::merged_lines({d->lines(files::DataItem::support, support), d->lines(files::DataItem::node, node)}));
        return stage_place(stage, k) + "支座" + std::to_string(support) + "(节点" + std::to_string(node) + ")" + lines +
               "的反力";
    });
}

void write_stage_results(const StageCase& c, const model::BridgeModel& m, const fem::Model& fm,
                         const ReportOrder& order, const std::vector<CheckPoint>& points, ResultTables& t,
                         StageOutputs& out) {
    // Check-section records are written only for case 1 of a check stage other than the last.
    const bool writes_sections = c.check_stage && c.k == 1 && c.stage != m.counts().nstage;
    // Every output the case needs is checked before anything is written, so a missing file stops
    // the case with no partial output.
    if (out.stage_figures == nullptr || out.stage_forces == nullptr || (writes_sections && out.check_sections == nullptr)) {
        throw std::invalid_argument("write_stage_results: an output file of stage " + std::to_string(c.stage) +
                                    ", case " + std::to_string(c.k) + " is not given");
    }
    const bool quiet = quiet_case(c, m);
    // Element and reaction tables are skipped at output level 1 and for quiet cases; the figure
    // and force records are still written.
    const bool tables = c.output_level != 1 && !quiet;
    TextFile* report = out.report;
    if (!quiet) {
        if (c.k != 0 && report) {
            write_case_heading(*report, c, m, 5, "节点位移---");
            report->write_line(' ' + gbk("节点") + std::string(7, ' ') + "w" + std::string(13, ' ') + "u" +
                               std::string(13, ' ') + gbk("θy") + std::string(12, ' ') + "v" + std::string(11, ' ') +
                               gbk("θx"));
            report->write_line(std::string(11, ' ') + "W2" + std::string(12, ' ') + gbk("κz") + std::string(12, ' ') +
                               "W1" + std::string(12, ' ') + gbk("θz"));
            report->write_line("");
        }
        // Displacements still accumulate at output level 1; only their lines are dropped.
        node_section(c, m, fm, order, t, report, c.output_level != 1);
    }
    if (c.k == 0) return;
    if (c.k == 1) {
        std::vector<std::array<float, 2>> nodes(t.saved_displacement.size());
        // Each node's pair is the value kept in node_section and the negated component 3 of its
        // displacement.
        for (std::size_t n = 0; n < nodes.size(); ++n) nodes[n] = {t.saved_displacement[n], -t.displacements[n][3]};
        out.stage_figures->write(files::rows_record(nodes));
    }
    if (tables && report) element_section(c, m, t, *report);
    // This record block follows the node record of case 1 in the figure file, so the order of
    // these calls fixes the file's layout.
    if (c.k == 1) write_figure_forces(*out.stage_figures, m, t);
    if (tables && report) reaction_section(c, m, fm, order, t, *report);

    const std::vector<int> nodes = check_point_nodes(m, points);
    if (c.stage == m.counts().nstage) write_operation_stage_forces(c, m, points, nodes, t, out);
    if (writes_sections) {
        CheckSectionFiles& files = *out.check_sections;
        // Only check points whose element belongs to the stage are written. record_counter numbers
        // the records across all calls that share the files.
        const std::vector<char> in_stage = fem::number_mask(c.elements, m.nelem());
        for (const CheckPoint& p : points) {
            if (!fem::marked(in_stage, p.element)) continue;
            std::array<float, 4> v{};
            for (std::size_t q = 0; q < 4; ++q) v[q] = end_force(t, p.element, p.end, kCheckSectionComponents[q], Sum::All);
            ++files.record_counter;
            files::write_check_section_forces(files.sections, files.record_counter, v);
        }
    }
}

}  // namespace varl::staged
