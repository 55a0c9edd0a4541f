// Loading the model of the staged static analysis: ModelFile read front to back through its codec,
// segment by segment in the writer's order, with the head of LiveLoadInputFile and the two section
// files, each part echoed into the first stage report right after it is read (what was echoed
// stays in the report when a later part fails).
//
// Every failure is a varl::FileError (or RunStop for a model the analysis cannot take) whose
// message names the file, the word or record and the value met.
#pragma once

#include <string>

#include "analysis/files/codec_support.h"
#include "analysis/runtime/files.h"
#include "analysis/static/static_model.h"

namespace varl::staged {

// Where the model readers find the files besides ModelFile (file-system paths).
struct ModelPaths {
    std::string input_report;   // "\result\input.chk": line 4 names the data file
    std::string live_loads;     // "\temp\in-live.002"
    std::string section_geometry;  // "\temp\1-2.003"
    std::string section_properties;  // "\temp\1-2.004"
};

// The banner, the title and the data-file line, then the header (version flag, N, the 14 counts,
// the extra words) and the materials with their derived shear moduli. NSECT becomes NSECT +
// NDIATP. InputCheckReport must exist and hold a fourth line.
void read_model_header(files::WordSource& w, TextFile& report, const std::string& input_report, StaticModel& m);

// Elements, rigid joints, node lists, section assignment and node coordinates, supports, creep
// data (with the code selector), then records 1 to 6 of LiveLoadInputFile.
void read_model_structure(files::WordSource& w, TextFile& report, const std::string& live_loads, StaticModel& m);

// NSTLG, NSTLM and the tendon flag, and when NSTLG > 0 the turning points, the tendon groups and
// the tendon materials. A model with NSTLG > 0 and NSTLM = 0 is refused: its writer gives both
// counts or neither, so the stream cannot be followed.
void read_tendon_data(files::WordSource& w, TextFile& report, StaticModel& m);

// The second-phase dead load from ModelFile, then the section files type by type, the
// element-end section tables, and the trailing integer of SectionPropertyFile. The section counts
// must agree: NSECT as read = NSECT_GIRDER + NSECT_BOX + NSECT_SOLID.
void read_section_data(files::WordSource& w, TextFile& report, const ModelPaths& paths, StaticModel& m);

}  // namespace varl::staged
