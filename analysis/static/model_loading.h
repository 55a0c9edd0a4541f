// The echo of the bridge model into varl-dd's first stage report: the banner, the title and the
// data-file line, then every part of the model under its own headings, written as the model
// reader (analysis/model/model_reading.h) tells of each part right after reading it, so that what
// was echoed stays in the report when a later part fails.
//
// Every failure is a varl::FileError whose message names the file, the word or record and the
// value met.
#pragma once

#include <string>

#include "analysis/model/model_reading.h"
#include "analysis/runtime/files.h"

namespace varl::staged {

// Where varl-dd finds the files besides ModelFile (file-system paths).
struct ModelPaths {
    std::string input_report;   // "\result\input.chk": line 4 names the data file
    std::string live_loads;     // "\temp\in-live.002"
    std::string section_geometry;  // "\temp\1-2.003"
    std::string section_properties;  // "\temp\1-2.004"
};

// The sources of the model reader among them.
model::ModelSources model_sources(const ModelPaths& paths);

// The sink of the model reader that writes the echo into `report`. At the header it reads line 4
// of InputCheckReport (which must exist and hold a fourth line) for the title; the other parts are
// echoed as they come (the tendon blocks only when NSTLG > 0; the creep data are not echoed).
class ModelEcho {
  public:
    ModelEcho(TextFile& report, std::string input_report);
    void operator()(model::ModelPart part, const model::BridgeModel& m);
    // Line 4 of InputCheckReport (GBK, whole), once the header has been echoed.
    const std::string& report_source_line() const { return source_line_; }

  private:
    TextFile& report_;
    std::string input_report_;
    std::string source_line_;
};

}  // namespace varl::staged
