// Test helpers of chapter 5: a temporary project whose clean copy holds a chapter-5 text, with the
// run's report, ModelFile and record files in it, and the model tables of chapters 1 to 4 set by
// hand, so that the chapter reader runs in-process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/input/chapter5_sections.h"
#include "analysis/input/control.h"
#include "analysis/input/driver.h"
#include "analysis/input/input_run.h"
#include "analysis/input/model.h"
#include "analysis/input/run_state.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"
#include "reading_fixture.h"

namespace varl::input::test {

// One element of a hand-made model.
struct Elem {
    std::int32_t i, j;    // end nodes
    std::int32_t si, sj;  // end section types as entered
    float r = 1.0e10f;    // plan radius
};

struct SmallModel {
    std::vector<float> z, y;
    std::vector<Elem> elems;
    std::vector<std::int32_t> deck;
};

using varl::test::as_int;
using varl::test::as_real;

class Chapter5Project {
  public:
    Chapter5Project() { std::filesystem::create_directories(dir.path("temp")); }
    ~Chapter5Project() { close_all(); }

    // Sets the run's control data and model tables from the small model; nsect, ndiatp and the version flag as given.
    void set_model(const SmallModel& sm, int nsect, int ndiatp, int version_flag = 1, int nstage = 2) {
        ControlData& c = state.control;
        c = ControlData{};
        c.version_flag = version_flag;
        c.nelem = static_cast<std::int32_t>(sm.elems.size());
        c.npoin = static_cast<std::int32_t>(sm.z.size());
        c.nsect = nsect;
        c.ndiatp = ndiatp;
        c.nstage = nstage;
        c.npdek = static_cast<std::int32_t>(sm.deck.size());
        ModelTables& m = state.model;
        m = ModelTables{};
        for (const Elem& e : sm.elems) {
            m.end_nodes.insert(m.end_nodes.end(), {e.i, e.j});
            m.end_sections.insert(m.end_sections.end(), {e.si, e.sj});
            m.element_material.push_back(1);
            m.radius.push_back(e.r);
            m.install_time.push_back(0.0f);
        }
        m.z = sm.z;
        m.y = sm.y;
        m.deck_nodes = sm.deck;
    }

    // Runs the chapter reader on the clean text; returns the RunStop when it ended the run.
    std::optional<RunStop> run(const std::string& clean_utf8) {
        close_all();
        RunContext& ctx = run_context();
        ctx.project_folder_fs = dir.path("");
        InputRun& r = state;
        r.warning_flag = 0;
        r.data_line_of_clean_line.clear();
        r.clean.open(dir.write("clean.tmp", gbk(clean_utf8)), OpenMode::Existing);
        r.report.open(dir.path("report.chk"), OpenMode::CreateNew);
        r.model_file.open(dir.path("temp/1-2.001"), OpenMode::CreateNew);
        InputFiles& f = state.files;
        f.section_geometry.open(dir.path("temp/1-2.003"), OpenMode::CreateNew);
        f.section_property.open(dir.path("temp/1-2.004"), OpenMode::CreateNew);
        f.sketch.open(dir.path("temp/in-d-fig.004"), OpenMode::CreateNew);
        f.diagram_model.open(dir.path("temp/in-d-fig.005"), OpenMode::CreateNew);
        std::optional<RunStop> stop;
        try {
            ChapterHandoff h;
            read_chapter5(state, h);
            ncell = h.ncell;
        } catch (const RunStop& s) {
            stop = s;
        }
        flush_all();
        return stop;
    }

    std::vector<std::string> report_lines_utf8() const { return varl::test::split_lines(report_utf8()); }
    std::string report_utf8() const { return gbk_to_utf8(read_bytes(dir.path("report.chk"))); }
    std::vector<std::uint32_t> model_words() const {
        return varl::test::file_words(dir.path("temp/1-2.001"));
    }
    std::vector<std::vector<std::uint32_t>> records(const char* name) const {
        return varl::test::file_records(dir.path(std::string("temp/") + name));
    }

    TempFolder dir;
    RunState state;  // the run the reader is called on
    std::int32_t ncell = -999;

  private:
    void flush_all() {
        InputRun& r = state;
        if (r.report.is_open()) r.report.flush();
        if (r.model_file.is_open()) r.model_file.flush();
        InputFiles& f = state.files;
        for (RecordFile* rf : {&f.section_geometry, &f.section_property, &f.sketch, &f.diagram_model,
                               &state.files.section_figure}) {
            if (rf->is_open()) rf->flush();
        }
    }
    void close_all() {
        InputRun& r = state;
        r.clean.close();
        r.report.close();
        r.model_file.close();
        InputFiles& f = state.files;
        for (RecordFile* rf : {&f.section_geometry, &f.section_property, &f.sketch, &f.diagram_model,
                               &state.files.section_figure}) {
            rf->close();
        }
    }
};

}  // namespace varl::input::test
