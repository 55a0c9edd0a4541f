#include "analysis/static/driver.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <string>

#include "analysis/fem/element_files.h"
#include "analysis/fem/node_numbering.h"
#include "analysis/runtime/answers.h"
#include "analysis/runtime/window.h"
#include "analysis/static/model_loading.h"
#include "analysis/static/plan_geometry.h"
#include "analysis/static/stage_loop.h"
#include "analysis/static/stage_results.h"
#include "analysis/static/stage_segments.h"
#include "analysis/static/time_effects.h"
#include "analysis/static/work_areas.h"
#include "common/gbk.h"

namespace varl::staged {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 17> kTemp = {
    "\\temp\\esm20",        "\\temp\\esm25",        "\\temp\\temp24.tmp",   "\\temp\\temp45.tmp",
    "\\temp\\presloss.tmp", "\\temp\\sta-forc.012", "\\temp\\sta-forc.31",  "\\temp\\sta-figc.017",
    "\\temp\\sta-seck.020", "\\temp\\sta-seck.021", "\\temp\\sta-seck.022", "\\temp\\sta-seck.029",
    "\\temp\\2-3.007",      "\\temp\\FORCESS.LIN",  "\\temp\\distorts.LIN", "\\temp\\displacs.LIN",
    "\\temp\\reactios.lin"};

constexpr std::array<std::string_view, 1> kKept = {"\\result\\tendon.out"};

// The character cell of the module window (pixels): every text position is a multiple of it.
constexpr int kCellWidth = 8, kCellHeight = 18;

void show_u8(std::string_view utf8, int x, int y, int colour, int background, int size) {
    const std::string t = gbk(utf8);
    show_status_text(t, static_cast<int>(t.size()), x, y, colour, background, size);
}

// Removes the stage reports of an older run (deadNNN.out of any stage) and its tendon report.
void remove_old_reports(const RunContext& c) {
    remove_file(c.file("\\result\\tendon.out"));
    const fs::path result = fs::path(c.file("\\result\\dead001.out")).parent_path();
    std::error_code ec;
    std::vector<fs::path> old;
    for (const fs::directory_entry& e : fs::directory_iterator(result, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != 11) continue;
        std::string lower;
        for (char ch : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (lower.compare(0, 4, "dead") == 0 && lower.compare(7, 4, ".out") == 0 &&
            std::isdigit(static_cast<unsigned char>(lower[4])) && std::isdigit(static_cast<unsigned char>(lower[5])) &&
            std::isdigit(static_cast<unsigned char>(lower[6]))) {
            old.push_back(e.path());
        }
    }
    for (const fs::path& p : old) remove_file(p.string());
}

void require_file(const std::string& path, std::string_view name) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        throw FileError(std::string(name) + " " + path + " does not exist; run the input check (varl-in) first");
    }
}

}  // namespace

const std::span<const std::string_view> kOwnedTempFiles(kTemp);

const ProgramFiles& program_files() {
    static const ProgramFiles files{"varl-dd", kOwnedTempFiles, kKept};
    return files;
}

int run_static_analysis_module() {
    show_u8("计算恒载内力与位移", 20 * kCellWidth, 3 * kCellHeight, 9, 15, 2);
    // Asked before any file is touched.
    const bool influence = ask_yes_no("influence", gbk("是否计算影响面？"));
    const long start_seconds = time_of_day_hundredths() / 100;

    RunContext& ctx = start_run(program_files());
    remove_old_reports(ctx);

    const std::string model_path = ctx.file("\\temp\\1-2.001");
    std::error_code ec;
    if (!fs::is_regular_file(model_path, ec)) {
        show_u8("你还没有运行\"数据读入与检查\"", 20 * kCellWidth, 4 * kCellHeight, 12, 3, 1);
        throw RunStop{1, true, "你还没有运行\"数据读入与检查\" (ModelFile " + model_path + " is missing)"};
    }
    ModelPaths paths{ctx.file("\\result\\input.chk"), ctx.file("\\temp\\in-live.002"), ctx.file("\\temp\\1-2.003"),
                     ctx.file("\\temp\\1-2.004")};
    require_file(paths.section_properties, "SectionPropertyFile");
    require_file(paths.section_geometry, "SectionGeometryFile");
    require_file(paths.input_report, "InputCheckReport");
    require_file(paths.live_loads, "LiveLoadInputFile");

    StreamFile model_stream(model_path, OpenMode::Existing);
    files::WordSource words(model_stream, "ModelFile");
    model_stream.close();

    fem::ElementFiles element_files;
    element_files.open(ctx.file("\\temp\\esm25"), ctx.file("\\temp\\esm20"), OpenMode::CreateNew);
    RecordFile load_scratch(ctx.file("\\temp\\temp24.tmp"), OpenMode::CreateNew);
    TextFile report(ctx.file("\\result\\dead001.out"), OpenMode::CreateNew);
    RunFiles::finished(report.path());  // a report stays when the run stops
    RecordFile stage_forces(ctx.file("\\temp\\sta-forc.012"), OpenMode::CreateNew);
    RecordFile stage_figures(ctx.file("\\temp\\sta-figc.017"), OpenMode::CreateNew);

    StaticModel m;
    read_model_header(words, report, paths.input_report, m);
    read_model_structure(words, report, paths.live_loads, m);
    read_tendon_data(words, report, m);
    read_section_data(words, report, paths, m);
    write_stage_force_header(stage_forces, m, check_points(m));
    // Data the time functions cannot take (a concrete grade outside their table, creep without a
    // notional size) stop the run here, before the first stage.
    if (const std::vector<std::string> problems = time_effect_data_problems(m); !problems.empty()) {
        std::string text;
        for (const std::string& l : problems) {
            report.write_line(l);
            text += gbk_to_utf8(l) + "\n";
        }
        report.flush();
        throw RunStop{1, false, text};
    }

    const WorkAreas areas = place_work_areas(m);
    if (!areas.fits()) {
        std::string text;
        for (const std::string& l : work_area_overflow_lines(areas)) text += l + "\n";
        report.flush();
        throw RunStop{1, false, text};
    }

    // Plan geometry: a model whose origin is not on the deck cannot be placed.
    std::vector<PlanGeometryProblem> problems;
    const PlanGeometry plan = compute_plan_angles(
        {m.sections.node_zy, m.elements.end_nodes, m.elements.radii, m.nodes.deck_nodes}, problems);
    if (!problems.empty()) {
        std::string text;
        for (const PlanGeometryProblem& p : problems) text += "错误！" + p.message + "\n";
        throw RunStop{1, false, text};
    }
    if (!plan.origin_found()) {
        const std::string origin = "错误！总体坐标系原点不在结构范围之内", help = "参阅在线帮助第一部分第二章";
        show_u8(origin, 10 * kCellWidth, 10 * kCellHeight, 5, 15, 1);
        show_u8(help, 10 * kCellWidth, 11 * kCellHeight, 5, 15, 1);
        throw RunStop{1, false, origin + "\n" + help};
    }

    std::vector<std::array<int, 2>> pair_nodes;
    for (const files::ModelMasterSlavePair& p : m.nodes.pairs) pair_nodes.push_back({p.ipm, p.ipsub});
    std::vector<std::array<int, 4>> joint_nodes;
    for (const files::ModelRigidJoint& j : m.elements.joints) joint_nodes.push_back({j.a, j.b, j.c, j.d});
    const fem::NodeNumbering numbering =
        fem::renumber_nodes({m.npoin(), m.elements.end_nodes, pair_nodes, joint_nodes, true, 3});
    for (const std::string& l : fem::bandwidth_report_lines(numbering)) report.write_line(l);

    StageRun run{&m, &plan, &numbering, &words, &report, &element_files, &stage_forces, &stage_figures,
                 start_seconds, &ctx, influence};
    drive_construction_stages(run);
    report.close();
    stage_forces.close();
    stage_figures.close();
    element_files.close();
    load_scratch.close_and_delete();
    return 0;
}

}  // namespace varl::staged
