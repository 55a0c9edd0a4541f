#include "analysis/static/stage_loop.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "analysis/files/data_lines.h"
#include "analysis/program/data_line_note.h"
#include "analysis/files/scratch_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/fem/element_files.h"
#include "analysis/fem/element_loads.h"
#include "analysis/fem/mechanism.h"
#include "analysis/fem/skyline.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/model/fem_tables.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/runtime/window.h"
#include "analysis/shell/shell.h"
#include "analysis/static/check_section_files.h"
#include "analysis/static/end_forces.h"
#include "analysis/static/end_sections.h"
#include "analysis/static/influence.h"
#include "analysis/static/prestress_tables.h"
#include "analysis/static/stage_results.h"
#include "analysis/static/stage_prestress.h"
#include "analysis/static/stage_segments.h"
#include "analysis/static/time_effects.h"
#include "common/gbk.h"

namespace varl::staged {
namespace {

// The progress panel under the stage text: the text at (48, 108), the frame's top and bottom 1.3
// and 2.6 text lines (18 pixels) below it, cut to whole pixels.
constexpr int kPanelLeft = 24, kPanelTop = 131, kPanelRight = 524, kPanelBottom = 154;
constexpr int kTextX = 48, kTextY = 108;

// Whether case k of stage s runs (case 0 and 1 always; the others only in the operation stage,
// when the model asks for them).
bool case_runs(int k, const model::ServiceLoads& l) {
    if (k <= 1) return true;
    if (k <= 4) return l.itemp != 0;
    if (k == 5) return l.iwind != 0;
    return l.idispt != 0;
}

std::string stage_report_name(int s) {
    return program::numbered_name(program::kStageReportPattern, s);
}

// StiffnessMatrixFile from the assembled (not yet factorised) operation-stage stiffness.
void write_stiffness_file(const std::string& path, const fem::Skyline& sky, std::span<const int> id,
                          const model::PlanGeometry& plan) {
    files::StiffnessMatrixFile f;
    f.skyline.assign(sky.k.begin(), sky.k.begin() + sky.length());
    for (int c = 1; c <= sky.neq; ++c) f.maxa.push_back(static_cast<std::int32_t>(sky.maxa[c]));
    f.id.assign(id.begin(), id.end());
    f.plan_angles = plan.theta;
    files::write_stiffness_matrix_file(path, f);
}

// The temperature-gradient resultants S1, S2 of every girder type: exactly the rest of ModelFile
// after the last stage segment.
std::vector<std::array<float, 2>> read_temperature_resultants(files::WordSource& w, int nsect_girder) {
    files::expect_model_tail(w, nsect_girder);
    return files::read_model_temperature_resultants(w, nsect_girder);
}

// A master-slave link joins two nodes of the structure: one that couples them (a stiffness not
// 0) active in stage s while its master or slave node is not yet among the stage's nodes is a data
// error. A link of no stiffness carries nothing and may stand before its nodes. The message
// (UTF-8) names the link, its nodes and the stage; it goes into the stage report as well.
void require_link_nodes(const fem::Model& model, std::span<const int> stage_nodes, int s, TextFile& report) {
    for (std::size_t k = 0; k < model.pairs.size(); ++k) {
        const fem::NodePair& p = model.pairs[k];
        if (!fem::active_in(p.first_stage, p.end_stage, s)) continue;
        if (std::all_of(p.k.begin(), p.k.end(), [](float v) { return v == 0.0f; })) continue;
        for (const int node : {p.master, p.slave}) {
            if (std::find(stage_nodes.begin(), stage_nodes.end(), node) != stage_nodes.end()) continue;
            const std::string text = "错误！主从节点第" + std::to_string(k + 1) + "对(主节点" + std::to_string(p.master) +
                                     ", 从节点" + std::to_string(p.slave) + ")在施工阶段" + std::to_string(s) +
                                     "已生效(ISTGACT=" + std::to_string(p.first_stage) + "), 但节点" +
                                     std::to_string(node) + "在该阶段尚不存在";
            report.write_line(gbk(text));
            report.flush();
            throw RunStop{kErrorExitCode, false, text};
        }
    }
}

// Stage s's structure is a mechanism: the solver met a pivot that does not hold at an equation.
// The stop names the stage, the node and freedom the equation belongs to (id) and the likely
// cause among the stage's elements, in Chinese, beside the solver's own lines; the run-time ends
// the stage's report with it and removes the outputs the run had begun.
// The index of the data lines varl-in wrote, read once a stop is made so that it names the data
// lines of what it is about; none without a project (the stop is told without lines).
std::optional<files::DataLines> stop_lines(const RunContext* project) {
    return project ? program::stop_data_lines(*project) : std::nullopt;
}

const files::DataLines* lines_of(const std::optional<files::DataLines>& d) {
    return d ? &*d : nullptr;
}

[[noreturn]] void stop_on_mechanism(const fem::PivotError& e, std::span<const int> id, int s, const fem::Model& model,
                                    std::span<const int> elements, const RunContext* project) {
    const std::optional<files::DataLines> lines = stop_lines(project);
    throw RunStop{kErrorExitCode, false, fem::mechanism_text(e, id, s, &model, elements, lines_of(lines))};
}

// A solution of load case k of stage s that moves the structure further than its own extent
// (fem::motion_beyond_extent): the structure barely stands, on a spring of next to no stiffness,
// and its results mean nothing (`load`, the case's load vector, tells it from a structure that
// holds a load beyond reason). Told as a mechanism is, with the case.
void require_standing(std::span<const double> solution, std::span<const double> load, std::span<const int> id,
                      double extent, int s, int k, const fem::Model& model, std::span<const int> elements,
                      const RunContext* project) {
    if (const std::optional<fem::ExcessiveMotion> far = fem::motion_beyond_extent(solution, id, extent, load)) {
        const std::optional<files::DataLines> lines = stop_lines(project);
        throw RunStop{kErrorExitCode, false,
                      fem::excessive_motion_text(*far, extent, s, "第" + std::to_string(k) + "工况", model, elements,
                                                 lines_of(lines))};
    }
}

// The node displacements case c reports (the totals the dead-load cases add up over the stages,
// each of the other cases alone), as its node lines print them and as the diagrams draw them (in
// the global directions): one beyond the structure's own extent (fem::values_beyond_extent) from
// a structure soft along the totals (fem::holds_along with d^T K d of the stage's factors, the
// stiffness the stage's structure offers the whole motion) is refused as require_standing refuses
// a case's solution, so that no report prints it. The increments of the stages may each stay
// within the extent while their sum does not.
void require_standing_totals(const StageCase& c, const ResultTables& t, const ReportOrder& order, double extent,
                             const fem::Skyline& factors, const fem::Model& model, const RunContext* project) {
    std::vector<std::array<float, 9>> totals;
    std::vector<std::array<double, 9>> reported, global;
    totals.reserve(c.nodes.size());
    for (const int n : c.nodes) {
        totals.push_back(case_totals(c, t, n));
        reported.push_back(reported_node_values(totals.back(), n, c.stage, model, order));
        std::array<double, 9> g{};
        std::copy(totals.back().begin(), totals.back().end(), g.begin());
        global.push_back(g);
    }
    std::optional<fem::ExcessiveMotion> far = fem::values_beyond_extent(c.nodes, reported, extent);
    if (!far) far = fem::values_beyond_extent(c.nodes, global, extent);
    if (!far) return;
    // The totals as one motion of the stage's equations.
    std::vector<double> d(static_cast<std::size_t>(factors.neq), 0.0);
    double square = 0.0;
    for (std::size_t i = 0; i < c.nodes.size(); ++i)
        for (std::size_t k = 0; k < 9; ++k) {
            const int e = c.id[9 * static_cast<std::size_t>(c.nodes[i] - 1) + k];
            if (e < 1 || e > factors.neq) continue;
            d[static_cast<std::size_t>(e) - 1] = totals[i][k];
            square += static_cast<double>(totals[i][k]) * totals[i][k];
        }
    if (fem::holds_along(fem::factored_quadratic_form(factors, d), square)) return;
    const std::optional<files::DataLines> lines = stop_lines(project);
    const std::string name = "第" + std::to_string(c.k) + "工况" + (c.k == 1 ? "(各阶段累计的位移)" : "");
    throw RunStop{kErrorExitCode, false,
                  fem::excessive_motion_text(*far, extent, c.stage, name, model, c.elements, lines_of(lines))};
}

}  // namespace

int stage_case_count(int s, int nstage, int ndispt) {
    return s == nstage ? ndispt + 5 : 1;
}

std::string stage_progress_text(int s, int nstage, long elapsed_seconds) {
    const std::int32_t percent = nstage > 0 ? static_cast<std::int32_t>(s * 100 / nstage) : 0;
    return gbk(s == nstage ? "运营阶段:" : "施工阶段:") + fformat("(I3)", {static_cast<std::int32_t>(s)}) +
           std::string(7, ' ') + gbk("计算完成: ") + fformat("(I3)", {percent}) + gbk("%     累计时间: ") +
           program::elapsed_clock(elapsed_seconds);
}

void drive_construction_stages(StageRun& run) {
    const model::BridgeModel& m = *run.model;
    const files::ModelCounts& counts = m.counts();
    const int nstage = counts.nstage, npoin = counts.npoin, nelem = counts.nelem;
    const model::ServiceLoads& service = m.service;
    const int ndispt = static_cast<int>(service.settlements.size());

    model::FemTables fem_tables(m, *run.plan);
    const fem::Model& model = fem_tables.model();
    // Every member's record: the elements', then the rigid joints' and master-slave pairs' members.
    run.element_files->reserve(fem::member_record_count(model));
    fem::ElementWork w;
    ResultTables results;
    results.allocate(nelem, npoin, counts.nsupp, counts.npmsu);
    CheckSectionFiles checks = open_section_files(check_section_paths(*run.project));
    std::vector<fem::ForceRecord> force_records(static_cast<std::size_t>(std::max(nelem, 0)));
    std::vector<int> id(9 * static_cast<std::size_t>(std::max(npoin, 0)), 0);
    fem::Skyline sky;
    // The stage's factors: those of the stage before as far as its stiffness is the same.
    fem::ProfileFactors factors;
    fem::SupportColumns support_columns;
    const fem::SupportSprings springs = fem::rotated_support_springs(model, w);
    const std::vector<char> deck_node = fem::number_mask(model.deck_nodes, model.npoin());
    const double extent = fem::structure_extent(model);
    std::vector<double> load, scratch, rhs;  // rhs: the load of the last solution
    StageTimes times(static_cast<std::size_t>(std::max(nstage, 0)) + 1, 0.0f);
    bool stiffness_written = false;
    const std::int32_t ifddex1 = m.header.extras.empty() ? 0 : m.header.extras[0];
    const std::vector<CheckPoint> points = check_points(m);
    std::vector<std::array<float, 2>> temperature_resultants;
    bool resultants_read = false;
    // The run's creep data: the size factor is applied once before the first stage, and the
    // CEB-FIP rule resets K1 as it goes.
    files::ModelCreep creep = m.creep;
    const bool creep_on = creep.ifcreep > 0 || creep.ifshrink > 0;
    if (creep_on) creep_size_factor(creep, m.creep_code);
    // Creep loads read the members' strain fields (stage_creep_shrinkage_loads).
    const bool field_creep = creep_on && creep.ifcreep != 0;
    std::vector<int> final_elements;  // the operation stage's elements: the final structure
    // The element-end sections of the stages: gross at the start, net and transformed by the
    // prestress, set back to the base after every stage with tendons.
    EndSectionTables sections = gross_end_sections(m);
    // The tendons' stresses from stage to stage, and the girder line their paths are mapped onto.
    const bool tendons = m.tendons.has_tendons() && !m.tendons.groups.empty();
    PrestressState prestress(nelem, tendons ? static_cast<int>(m.tendons.groups.size()) : 0);
    const TendonDeckLine deck_line(m, *run.plan);
    PrestressOutputs prestress_outputs(nelem, prestress.nstel(), &checks, &points);

    std::int32_t record_base = 0, last_check_count = 0;
    const ReportOrder report_order(model);  // the reports' member ends at the nodes
    StageOutputs outputs{nullptr, run.stage_figures, run.stage_forces, run.project->file(files::kStageForceAuxFileName), &checks};

    draw_bevel_panel(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
    for (int s = 1; s <= nstage; ++s) {
        const long elapsed = std::max(0L, time_of_day_hundredths() / 100 - run.start_seconds);
        const std::string progress = stage_progress_text(s, nstage, elapsed);
        show_status_text(progress, 56, kTextX, kTextY, 13, 3, 1);
        draw_progress_bar(s, nstage, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);

        TextFile stage_report;
        TextFile& report = s == 1 ? *run.first_report : stage_report;
        if (s > 1) {
            const std::string path = run.project->file(stage_report_name(s));
            remove_file(path);
            stage_report.open(path, OpenMode::CreateNew);
            RunFiles::finished(path);  // a report stays when the run stops
            stage_report.write_line(run.report_source_line);
            stage_report.write_line("");
        }
        // A check stage reads its record of CheckStageListFile: the positions CPIDX of the check
        // points in the stage's list. The record base grows by the count of the check stage
        // before.
        const bool check_stage = checks.is_check_stage(s);
        files::CheckStageRecord stage_record;
        if (check_stage) {
            record_base += last_check_count;
            stage_record = read_check_stage(checks, counts.npchk, s, s == nstage);
            last_check_count = static_cast<std::int32_t>(stage_record.pairs.size());
            // Every check section of the stage has its prestress record, zeros where no tendon
            // reaches it (and throughout a model without tendons).
            clear_stage_prestress(checks, record_base, last_check_count);
        }

        const files::ModelStage st = read_stage_segment(*run.words, counts, s, times, report);
        std::vector<fem::ElementLoad> loads;
        for (const files::ModelStageLoad& l : st.loads) loads.push_back({l.ielem, l.ildtp, l.pq, l.zpq});
        const std::span<const int> elements = st.active_elements, nodes = st.active_nodes;
        const int first = st.smallest_node, last = st.largest_node;
        require_link_nodes(model, nodes, s, report);
        if (s == nstage) final_elements.assign(elements.begin(), elements.end());
        // The tendons lie in the deck: only members whose two end nodes are deck nodes of the
        // stage take them (all members of the stage in a model without deck nodes). A tendon path
        // is evaluated along the girder abscissa from a member's node i, so a pier standing at a
        // girder node would otherwise seem to run along the deck and take the girder's tendons.
        std::vector<int> tendon_nodes;
        for (const int n : nodes)
            if (model.deck_nodes.empty() || fem::marked(deck_node, n)) tendon_nodes.push_back(n);
        const int neq = fem::number_equations(id, 1, 9 * npoin, nodes, run.numbering->order);
        fem::skyline_profile(sky, id, neq, first, last, elements, nodes, s, model);
        load.assign(static_cast<std::size_t>(neq), 0.0);
        scratch.assign(static_cast<std::size_t>(neq), 0.0);

        const int cases = stage_case_count(s, nstage, ndispt);
        for (int k = 0; k <= cases; ++k) {
            if (!case_runs(k, service)) continue;
            const bool case1 = k == 1;
            fem::ReactionTable reactions = case1 ? results.reactions_case1 : results.reactions;
            fem::PairForceTable pair_forces = case1 ? results.pair_forces_case1 : results.pair_forces;
            const int passes = k >= 6 ? 2 : 1;
            for (int p = 1; p <= passes; ++p) {
                // From case 2 on each case starts from cleared tables; the second pass of a
                // settlement with creep first takes the first pass's end forces (below).
                if (k >= 2 && (p == 1 || !creep_on)) results.clear();
                if (k == 0) {
                    const std::vector<int> compute = fem::members_to_compute(elements, st.new_elements, s, model);
                    try {
                        fem::assemble_stiffness(sky, id, elements, compute, false, nodes, s, model, w,
                                                *run.element_files);
                    } catch (const fem::ElementStiffnessError& e) {
                        const std::optional<files::DataLines> lines = stop_lines(run.project);
                        throw RunStop{kErrorExitCode, false, fem::element_stiffness_text(e, s, model, lines_of(lines))};
                    }
                    fem::store_load_vectors(support_columns, sky, id, first, last, s, model);
                    fem::add_support_springs(sky, id, first, last, elements, s, model, springs);
                    if (service.iearth > 0 && s == nstage && !stiffness_written) {
                        write_stiffness_file(run.project->file(files::kStiffnessMatrixFileName), sky, id, *run.plan);
                        stiffness_written = true;
                    }
                    try {
                        factors.factor(sky, scratch);
                    } catch (const fem::PivotError& e) {
                        stop_on_mechanism(e, id, s, model, elements, run.project);
                    }
                }
                std::fill(load.begin(), load.end(), 0.0);
                for (fem::ForceRecord& r : force_records) r.fill(0.0f);
                for (auto& y : results.internal_loads) y.fill(0.0);
                const fem::LoadTargets targets{load, id, force_records, results.internal_loads};

                // Without tendons case 1 solves nothing: it reports the totals case 0 left.
                bool solve = !(case1 && m.tendons.nstlg == 0);
                bool support_loads = solve && k <= 5;
                if (k <= 1) {
                    if (solve && tendons) {
                        PrestressCall call{s,     k, elements, tendon_nodes, m.tendons.tendon_flag, &deck_line.line(),
                                           times, &creep};
                        if (case1) {
                            prestress_outputs.begin(
                                {s, nstage, st.output_flag, &report, check_stage, record_base, stage_record.cpidx});
                            call.outputs = &prestress_outputs;
                        }
                        compute_stage_prestress(call, m, prestress, sections, results, targets, model, w,
                                                *run.element_files);
                        if (case1) prestress_outputs.finish();
                    }
                    if (solve && creep_on)
                        stage_creep_shrinkage_loads(elements, s, k, times, m, creep, results, targets, model, w,
                                                    *run.element_files);
                    if (k == 0) {
                        const fem::StageLoads stage_loads{s,      elements, st.new_elements, loads, times[s - 1],
                                                          times[s], m.date2, m.q2,          m.ex2, ifddex1};
                        fem::apply_element_loads(stage_loads, targets, model, w, *run.element_files);
                    }
                    if (solve) {
                        fem::release_support_loads(load, reactions, id, s, model);
                        fem::release_pair_loads(load, pair_forces, id, s, model);
                    }
                } else if (k <= 4) {
                    // The temperature-gradient resultants S1, S2 of every girder type follow the
                    // last stage segment.
                    if (k == 4) {
                        temperature_resultants = read_temperature_resultants(*run.words, m.sections.nsect_girder);
                        resultants_read = true;
                    }
                    temperature_loads(elements, s, k, service, temperature_resultants, m.materials, targets, model,
                                      w, *run.element_files);
                } else if (k == 5) {
                    fem::apply_wind_loads(elements, service.wind_pressure, service.train_height, s, targets, model, w,
                                          *run.element_files);
                } else {
                    // Settlement j = k - 5: pass 1 its elastic effect; pass 2 adds, with creep, the
                    // creep of the stage under the pass-1 forces scaled by fact_creep_dispt.
                    const int j = k - 5;
                    if (p == 2 && creep_on) {
                        for (auto& row : results.forces)
                            for (float& v : row) v *= service.fact_creep_dispt;
                        for (auto& f : results.fields)
                            for (double& v : f.d) v *= service.fact_creep_dispt;
                        stage_creep_shrinkage_loads(elements, s, k, times, m, creep, results, targets, model, w,
                                                    *run.element_files);
                        results.clear();
                    } else if (p == 2) {
                        fem::release_support_loads(load, reactions, id, s, model);
                        fem::release_pair_loads(load, pair_forces, id, s, model);
                        fem::add_support_loads(load, reactions, id, s, model);
                    }
                    settlement_loads(j, service.settlements, elements, model, id, load);
                }
                if (support_loads) fem::add_support_loads(load, reactions, id, s, model);

                if (solve) {
                    rhs.assign(load.begin(), load.end());
                    try {
                        factors.solve(load);
                    } catch (const fem::PivotError& e) {
                        stop_on_mechanism(e, id, s, model, elements, run.project);
                    }
                    require_standing(load, rhs, id, extent, s, k, model, elements, run.project);
                    // The members' strain fields are read by the creep of the next stage (cases 0
                    // and 1) and of a settlement's second pass; every other case clears them first.
                    const bool fields_read = field_creep && (k <= 1 ? s < nstage : k >= 6 && p == 1);
                    element_end_forces(load, id, elements, s, k, force_records, results, m, sections, model,
                                       *run.element_files, fields_read);
                    fem::support_reactions(support_columns, load, reactions, id, s, model);
                    require_finite_case(load, id, results, s, k);
                }
                if (k <= 5 || p == 2) {
                    outputs.report = &report;
                    const StageCase c{s, k, st.output_flag, check_stage, elements, nodes, id,
                                      solve ? std::span<const double>(load) : std::span<const double>()};
                    if (k >= 1)
                        require_standing_totals(c, results, report_order, extent, factors.factors(), model,
                                                run.project);
                    write_stage_results(c, m, model, report_order, points, results, outputs);
                }
            }
            if (case1) {
                if (m.nstel != 0) refresh_end_section_table(sections);
                if (check_stage && last_check_count > 0)
                    write_stage_sections(checks, record_base, points, stage_record.cpidx, results, s, nstage);
            }
        }
        if (s > 1) stage_report.close();
    }
    // Without a gradient case the resultants are still the stream's tail.
    if (!resultants_read) (void)read_temperature_resultants(*run.words, m.sections.nsect_girder);
    run.words->expect_end();
    require_stage_list_end(checks);
    close_section_files(checks);
    // The operation stage's factors, numbering and element list are the final structure's.
    if (run.influence)
        influence_surfaces({&m, &model, &factors.factors(), id, final_elements, run.element_files, &w, run.project, run.start_seconds});
    if (m.tendons.nstlg != 0)
        write_tendon_elongation_report(run.project->file(program::kTendonReportName), run.report_source_line,
                                       prestress.elongations());
}

}  // namespace varl::staged
