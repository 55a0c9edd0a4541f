// Test helpers of chapters 10 to 12: a temporary project with the tables of chapters 1 to 9 set by
// hand for a small bridge, so that the readers of chapters 10, 11 and 12 run in-process on a
// clean copy.
//
// The bridge: deck nodes 1, 2, 3 at Z = 0, 10, 20 (Y = 0) and a pier foot, node 4 at (10, -8).
// Element 1: 1-2, element 2: 2-3 (girder type 1 at both ends), element 3: 4-2 (solid pier type 2).
// Girder type 1 is a 1 m x 1 m rectangle given as a 7-point outline; pier type 2 is B 1.0 x H 2.0.
// Three stages: stage 1 holds elements 1 and 3, stages 2 and 3 all three. Check sections: (1, 0),
// (2, 1), (3, 1). Supports: 1 at node 1 (stages 1..), 2 at node 4 (removed in stage 2).
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_10_12.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/control.h"
#include "analysis/input/driver.h"
#include "analysis/input/input_run.h"
#include "analysis/input/model.h"
#include "analysis/input/run_state.h"
#include "analysis/input/tests/input_fixture.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::input::test {

using varl::test::as_real;

enum class Reader { Chapter10, Chapter11, Chapter12 };

class Ch1012Project {
  public:
    Ch1012Project() { set_model(); }
    ~Ch1012Project() { close_all(); }

    // The tables of chapters 1 to 9 for the small bridge. `code_year` 2004 gives safety grade 2.
    void set_model(int code_year = 2004) {
        year = code_year;
        ControlData& c = state.control;
        c = ControlData{};
        c.version_flag = 1;
        c.nelem = 3;
        c.npoin = 4;
        c.nsect = 2;
        c.nmate = 1;
        c.nsupp = 2;
        c.nsupt = 1;
        c.npdek = 3;
        c.npchk = 3;
        c.ngroup = 1;
        c.nstage = 3;
        c.extras[1] = code_year == 2004 ? 2 : 0;
        c.code_year = code_year;

        ModelTables& m = state.model;
        m = ModelTables{};
        m.materials.push_back(Material{3.45e7f, 0.2f, 1.0e-5f, 26.0f, 2.24e4f, 1.83e3f, 50});
        m.end_nodes = {1, 2, 2, 3, 4, 2};
        m.end_sections = {1, 1, 1, 1, 2, 2};
        m.element_material = {1, 1, 1};
        m.radius = {1.0e20f, 1.0e20f, 1.0e20f};
        m.install_time = {0.5f, 10.5f, 0.5f};
        m.z = {0.0f, 10.0f, 20.0f, 10.0f};
        m.y = {0.5f, 0.5f, 0.5f, -8.0f};  // deck nodes at the centroid level
        m.deck_nodes = {1, 2, 3};
        m.deck_element_count = 2;
        m.check_sections = {1, 0, 2, 1, 3, 1};
        m.check_precast = {2, 2, 2};
        m.check_lo = {20.0f, 20.0f, 20.0f};

        SectionTables& t = state.sections;
        state.files.section_figure.close();
        t = SectionTables{};
        t.nsect_girder = 1;
        t.nsect_box = 0;
        t.nsect_solid = 1;
        t.ncell = 0;
        t.nsect_girder_entered = 1;
        t.nsect_entered = 2;
        t.box_last = 1;
        t.npt = 7;
        t.nptu = 7;
        t.outline.assign(2, SectionOutline{});
        SectionOutline& g = t.outline[0];
        g.set(2, 0.5f, 0.0f);
        for (int p = 3; p <= 6; ++p) g.set(p, 0.5f, 1.0f);
        g.set(7, 0.0f, 1.0f);
        t.outline[1].set(7, 1.0f, 2.0f);
        t.yo_values = {0.5f, 1.0f};
        t.area_values = {1.0f, 2.0f};
        t.ix_values = {1.0f / 12, 8.0f / 12};
        t.old_numbers = {1};
        t.yr = {0.0f, 0.0f, 0.0f, -8.0f};
        t.element_outline.resize(3);
        t.element_outline[0] = ElementOutline{{0, 0, 10, 10}, {0, 1, 0, 1}};
        t.element_outline[1] = ElementOutline{{10, 10, 20, 20}, {0, 1, 0, 1}};
        t.element_outline[2] = ElementOutline{{10.5f, 9.5f, 11.0f, 9.0f}, {-8, -8, 0.5f, 0.5f}};

        SupportTables& s = state.supports;
        s = SupportTables{};
        s.types.resize(1);
        for (int k = 0; k < 9; ++k)
            s.types[0].k[static_cast<std::size_t>(k)] = 1.0e7f * static_cast<float>(k + 1);
        s.table = {1, 1, 4, 1, 4, 1, 2, 1};

        CreepData& cd = state.creep;
        cd = CreepData{};
        cd.shrinkage = 2.0e-4f;
        cd.creep = 2.0f;

        StageTables& st = state.stages;
        st = StageTables{};
        st.q2 = 45.0f;
        st.last.active_elements = {1, 2, 3};
        stages = {{1, 3}, {1, 2, 3}, {1, 2, 3}};
    }

    // Runs the reader on the clean text (UTF-8); returns the RunStop when it ended the run. The
    // stage scratch file is written from `stages` first.
    std::optional<RunStop> run(Reader which, const std::string& clean_utf8) {
        RunContext& ctx = run_context();
        ctx.project_folder_fs = dir.dir();
        ctx.receiver = 0;
        InputRun& r = state;
        r.clean.close();
        state.files.stage_scratch.close();
        state.files.section_figure.close();
        r.warning_flag = 0;
        r.table_first_row = 1;
        r.data_line_of_clean_line.clear();
        r.clean.open(dir.write("TEMP/inputdat.tmp", gbk(clean_utf8)), OpenMode::Existing);
        if (which == Reader::Chapter10) {
            r.report.close();
            r.model_file.close();
            state.files.live_load.close();
            state.files.live_load.open(dir.temp("in-live.002").string(), OpenMode::CreateNew);
        }
        if (!r.report.is_open()) {
            r.report.open(dir.report_path().string(), OpenMode::CreateNew);
            RunFiles::finished(dir.report_path().string());
        }
        if (!r.model_file.is_open()) r.model_file.open(dir.temp("1-2.001").string(), OpenMode::CreateNew);
        RecordFile& scratch = state.files.stage_scratch;
        scratch.open(dir.temp("temp88.tmp").string(), OpenMode::CreateNew);
        for (const std::vector<std::int32_t>& list : stages) {
            scratch.write(RecordBuilder().i32(static_cast<std::int32_t>(list.size())).i32s(list));
        }
        state.files.section_figure.open(dir.temp("in_fig.sec").string(), OpenMode::CreateNew);
        std::optional<RunStop> stop;
        try {
            ChapterHandoff h;
            h.code_year = year;
            h.ncell = state.sections.ncell;
            h.q2 = state.stages.q2;
            switch (which) {
                case Reader::Chapter10:
                    read_chapter10(state, h);
                    break;
                case Reader::Chapter11:
                    read_chapter11(state, h);
                    break;
                case Reader::Chapter12:
                    read_chapter12(state, h);
                    ifchk = h.ifchk;
                    break;
            }
        } catch (const RunStop& s) {
            stop = s;
        }
        if (r.report.is_open()) r.report.flush();
        if (r.model_file.is_open()) r.model_file.flush();
        if (state.files.live_load.is_open()) state.files.live_load.flush();
        state.files.section_figure.close();
        return stop;
    }

    // Chapters 10, 11 and 12 one after another on their texts; the first stop ends the sequence.
    std::optional<RunStop> run_all(const std::string& ch10, const std::string& ch11,
                                   const std::string& ch12) {
        if (auto s = run(Reader::Chapter10, ch10)) return s;
        state.files.live_load.close();
        if (auto s = run(Reader::Chapter11, ch11)) return s;
        auto s = run(Reader::Chapter12, ch12);
        state.model_file.close();
        return s;
    }

    std::string report_utf8() {
        if (state.report.is_open()) state.report.flush();
        return gbk_to_utf8(varl::test::read_file(dir.report_path().string()));
    }
    std::vector<std::string> report_lines_utf8() { return varl::test::split_lines(report_utf8()); }
    std::string temp(const std::string& name) const { return dir.temp(name).string(); }
    std::vector<std::vector<std::uint32_t>> records(const std::string& name) {
        if (state.files.live_load.is_open()) state.files.live_load.flush();
        return varl::test::file_records(temp(name));
    }

    void close_all() {
        InputRun& r = state;
        r.clean.close();
        r.report.close();
        r.model_file.close();
        state.files.live_load.close();
        state.files.stage_scratch.close();
        state.files.section_figure.close();
    }

    TempProject dir;
    RunState state;  // the run the readers are called on
    int year = 2004;
    int ifchk = -999;
    std::vector<std::vector<std::int32_t>> stages;
};

}  // namespace varl::input::test
