// Reading the bridge model of the finite-element analyses: ModelFile front to back through its
// codec, segment by segment in the writer's order, up to the stage segments, with the head of
// LiveLoadInputFile and the two section files. ModelFile is left at its first stage segment.
//
// The analyses read the same stream by the same rules; where one of them keeps less than another,
// the difference is a ReadingRules value (staged_reading_rules, seismic_reading_rules), never a
// second reader. A caller that echoes the model (the staged analysis writes it into its first
// stage report) passes a sink that is told of every part right after it is read, so that what
// was echoed before a failure stays echoed.
//
// Every failure is a varl::FileError whose message names the file, the word or record and the
// value met.
#pragma once

#include <functional>
#include <string>

#include "analysis/files/codec_support.h"
#include "analysis/model/bridge_model.h"

namespace varl::model {

// Where the reader finds the files besides ModelFile (file-system paths).
struct ModelSources {
    std::string live_loads;          // "\temp\in-live.002" (not read when the rules leave it out)
    std::string section_geometry;    // "\temp\1-2.003"
    std::string section_properties;  // "\temp\1-2.004"
};

// What an analysis keeps of the model. Common to every analysis: NSECT becomes NSECT + NDIATP
// after the header (the diaphragm types follow the ordinary section types), each material's G is
// derived as 0.5 E / (1 + nu) with the grade R as read, every section type has its record of the
// section files, and every word of ModelFile up to the stage segments is read.
struct ReadingRules {
    bool service_loads = true;  // read the operation-stage loads of LiveLoadInputFile
    bool tendons = true;        // keep the tendon data (false: read past them, keep none)
    bool section_ex1 = true;    // keep ex1, the last value of a full property record (false: 0)
};

// The staged static analysis keeps everything.
inline constexpr ReadingRules staged_reading_rules() {
    return {};
}
// The seismic response keeps neither the operation-stage loads nor the tendons, and does not keep
// the last value of a full section record.
inline constexpr ReadingRules seismic_reading_rules() {
    return {false, false, false};
}

// The parts of the model in reading order; the sink is told of each once it is stored.
enum class ModelPart {
    header,  // version flag, counts, extras; nsect_data and nsect
    materials,
    elements,    // end nodes, materials, radii, installation times, rigid joints
    node_lists,  // deck nodes, pairs, displacement nodes, check sections, diaphragms
    sections,    // end section types, section counts, node coordinates, YR; nsgeo
    supports,
    creep,             // with the code selector
    service_loads,     // only when the rules read them
    tendons,           // NSTLG, NSTLM, the flag and (when kept) the tendon data
    second_dead_load,  // DATE2, Q2, ex2
    section_data,      // every section type and the trailing integer of SectionPropertyFile
};
using ModelPartSink = std::function<void(ModelPart, const BridgeModel&)>;

// Reads the model; `w` must stand at the first word of ModelFile. A model with NSTLG > 0 and
// NSTLM = 0 is refused (its writer gives both counts or neither, so the stream cannot be
// followed), as is one whose NSECT differs from NSECT_GIRDER + NSECT_BOX + NSECT_SOLID.
BridgeModel read_bridge_model(files::WordSource& w, const ModelSources& sources,
                              const ReadingRules& rules = staged_reading_rules(),
                              const ModelPartSink& sink = {});

}  // namespace varl::model
