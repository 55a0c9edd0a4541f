// Fuzz target of the staged static analysis' model loading: the input is a ModelFile, read by the
// model reader in stream order with varl-dd's echo, then the plan geometry, the node numbering,
// the work areas, the stage segments and the tail check. The section files are written by the
// target in the shapes the model's counts give, their values cycled from the input, so that the
// section loop and the element-end tables run on whatever the model says; with the first byte odd,
// the property file is the input's raw bytes instead. Each stage's equations are numbered and its
// skyline profile laid out from the stage's bounds and lists, as the stage loop does. A FileError
// (or a FemError of the finite-element tables) is the normal end of a damaged file; a crash, a
// sanitizer report or another exception is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/fem/node_numbering.h"
#include "analysis/fem/skyline.h"
#include "analysis/files/load_files.h"
#include "analysis/files/section_files.h"
#include "analysis/model/fem_tables.h"
#include "analysis/model/plan_geometry.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/static/model_loading.h"
#include "analysis/static/stage_segments.h"
#include "analysis/static/stage_tables.h"
#include "analysis/static/work_areas.h"

namespace {

std::string g_dir;

// The largest equation count whose profile the target lays out: a full profile of it takes 16 MB,
// so that a model of many nodes numbered badly does not end the run for want of memory.
constexpr int kMaxProfileEquations = 2000;
std::string path(const char* name) {
    return g_dir + "/" + name;
}

// Cycles through the input's bytes as reals.
struct Values {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    float next() {
        if (size < 4) return 1.0f;
        std::uint32_t w;
        std::memcpy(&w, data + (at % (size - 3)), 4);
        at += 4;
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    }
};

void write_section_files(const varl::model::BridgeModel& m, Values& v, bool raw_property,
                         const uint8_t* data, size_t size) {
    using namespace varl::files;
    const int boxes = std::min(m.nsgeo, 50), solids = std::min(m.sections.nsect_solid, 50),
              diaphragms = std::min(m.counts().ndiatp, 50);
    std::vector<SectionGeometryRecord> geometry(static_cast<std::size_t>(std::max(boxes, 0)));
    for (auto& g : geometry) {
        std::array<float, 53> items;
        for (float& f : items) f = v.next();
        g = geometry_record_from(items);
    }
    write_section_geometry_file(path("1-2.003"), geometry);
    if (raw_property) {
        std::FILE* f = std::fopen(path("1-2.004").c_str(), "wb");
        if (f == nullptr) std::abort();
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
        return;
    }
    SectionPropertyFile p;
    auto full = [&] {
        std::array<float, 36> items;
        for (float& f : items) f = v.next();
        return property_record_from(items);
    };
    for (int k = 0; k < boxes; ++k) p.box_types.push_back(full());
    for (int k = 0; k < solids; ++k) p.solid_types.push_back({v.next(), v.next(), v.next(), v.next(), v.next(), v.next(), v.next(), v.next()});
    for (int k = 0; k < diaphragms; ++k) p.diaphragm_types.push_back(full());
    write_section_property_file(path("1-2.004"), p);
}

void load(const uint8_t* data, size_t size) {
    using namespace varl::staged;
    std::vector<std::uint32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    varl::files::WordSource w(std::move(words), "ModelFile", "fuzz input");
    varl::TextFile report(path("dead001.out"), varl::OpenMode::CreateNew);
    const ModelPaths paths{path("input.chk"), path("in-live.002"), path("1-2.003"), path("1-2.004")};
    ModelEcho echo(report, paths.input_report);
    Values v{data, size};
    // The section files are written once the counts that shape them have been read.
    const auto sink = [&](varl::model::ModelPart part, const varl::model::BridgeModel& read) {
        echo(part, read);
        if (part == varl::model::ModelPart::tendons)
            write_section_files(read, v, size > 0 && (data[0] & 1) != 0, data, size);
    };
    const varl::model::BridgeModel m =
        varl::model::read_bridge_model(w, model_sources(paths), varl::model::staged_reading_rules(), sink);
    (void)place_work_areas(m);
    std::vector<varl::model::PlanGeometryProblem> problems;
    const std::vector<std::array<int, 4>> joints = varl::model::joint_nodes(m.elements.joints);
    const varl::model::PlanGeometry plan = varl::model::compute_plan_angles(
        {m.sections.node_zy, m.elements.end_nodes, m.elements.radii, m.nodes.deck_nodes, joints}, problems);
    const varl::fem::NodeNumbering numbering = varl::model::node_numbering(m);
    for (const std::string& l : varl::fem::bandwidth_report_lines(numbering)) report.write_line(l);
    // The program stops here on a plan it cannot place.
    if (!problems.empty() || !plan.origin_found()) return;
    const varl::model::FemTables tables(m, plan);
    std::vector<int> id(9 * static_cast<std::size_t>(std::max(m.npoin(), 0)), 0);
    StageTimes times;
    for (int s = 1; s <= m.counts().nstage; ++s) {
        const varl::files::ModelStage st = read_stage_segment(w, m.counts(), s, times, report);
        const int neq = varl::fem::number_equations(id, 1, static_cast<int>(id.size()), st.active_nodes,
                                                    numbering.order);
        if (neq > kMaxProfileEquations) continue;
        varl::fem::Skyline sky;
        varl::fem::skyline_profile(sky, id, neq, st.smallest_node, st.largest_node, st.active_elements,
                                   st.active_nodes, s, tables.model());
    }
    varl::files::expect_model_tail(w, m.sections.nsect_girder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* shm = "/dev/shm";
    g_dir = std::string(access(shm, W_OK) == 0 ? shm : "/tmp") + "/varl-fuzz-static-" + std::to_string(getpid());
    std::string cmd = "mkdir -p '" + g_dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
    std::atexit([] {
        const std::string rm = "rm -rf '" + g_dir + "'";
        if (std::system(rm.c_str()) != 0) {
        }
    });
    std::FILE* f = std::fopen(path("input.chk").c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fputs("line 1\nline 2\nline 3\n data file: fuzz\n", f);
    std::fclose(f);
    varl::files::LiveLoadInputFile live;
    live.itemp = 2;
    live.idispt = 2;
    live.iwind = 1;
    live.displaced = {{1, 0.0f, 0.01f, 0.0f}};
    live.cases = {{15, {{1, 0, 0, -1.875f, 0}, {1, 0, 0, 1.875f, 0}}, 1.05f}, {0, {}, 1.0f}};
    varl::files::write_live_load_file(path("in-live.002"), live);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        load(data, size);
    } catch (const varl::FileError&) {
    } catch (const varl::RunStop&) {
    } catch (const varl::fem::FemError&) {
    }
    varl::RunFiles::remove_all_begun();
    return 0;
}
