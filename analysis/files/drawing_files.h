// The drawing data of the input check: SketchDataFile ("\temp\in-d-fig.004", the structure sketch),
// DiagramModelFile ("\temp\in-d-fig.005", the model geometry and the stage activation lists) and
// DiagramElementListFile ("\temp\sta_elem_draw.nub", the elements the diagrams draw). Sequential
// record files of 4-byte integers and reals. Values are held as written: the files carry -Y for
// node and tendon ordinates, -RT for tendon radii, -B for outline ordinates and -YR.
//
// SketchDataFile, in order:
//   SK1 per element the four outline Z values (4 x NELEM reals); SK2 per element the four outline
//   Y values negated; SK3 NSTLG; when NSTLG > 0: SK4 NSTEL, SK5 NTURN(1..NSTLG), SK6 one record per
//   geometry type of ZT, -YT, -RT, 0 per turning point (RT 0 when straight), SK7 per tendon group
//   ISTLG ISTLM INS IASM IRMV (ints), SK8 per group ZT0, -YT0, ZT1, -YT1; then per stage SK9a NNEW,
//   NELOD, NSUP; SK9b (NSUP > 0) per active support its node and kind (ints); SK9c (NNEW > 0) the new
//   elements; SK9d (NELOD > 0) per element load IELEM, ILDTP (ints), PQ, ZPQ (reals).
//
// DiagramModelFile, in order:
//   DM1 NPOIN, NELEM, NSTAGE (ints), Hmax (real, the largest effective top-flange width), the plan
//   radii R(1..NELEM); DM2 per node Z, -Y; DM3 per element IPOIN, JPOIN; DM4 per node -YR; DM5 0 (a
//   count, no list follows it); DM6 NPDEK; DM7 the deck nodes (empty record when NPDEK <= 0); per
//   stage DM8a NNODE, NACT, DM8b the active nodes, DM8c the active elements (empty records when 0);
//   DM9 per deck element (both end nodes deck nodes, whatever its number), in their order along the
//   deck (mechanics::deck_elements: by the Z of the i-end, then by number), the plan angles at its
//   i-end and j-end (2 reals; empty when none).
//
// DiagramElementListFile: record 1 n (as given, may be 0 or negative), record 2 the max(n, 0)
// element numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/codec_support.h"

namespace varl::files {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// SketchDataFile.
inline constexpr std::string_view kSketchDataFileName = "\\temp\\in-d-fig.004";
// DiagramModelFile.
inline constexpr std::string_view kDiagramModelFileName = "\\temp\\in-d-fig.005";
// DiagramElementListFile.
inline constexpr std::string_view kDiagramElementListFileName = "\\temp\\sta_elem_draw.nub";
// The drawings of the diagram programs in GRAPH ('#' a digit of the stage number). The dead-load
// drawings per stage: displacements, forces and edge stresses ("\graph\DF007.bgf"), the force and
// stress envelopes; and their GraphNameList in TEMP, the stage drawings of a run, one 9-character
// name a line.
inline constexpr std::string_view kGraphFolderName = "\\graph\\";
inline constexpr std::string_view kDisplacementDrawingPattern = "\\graph\\DD###.bgf";
inline constexpr std::string_view kForceDrawingPattern = "\\graph\\DF###.bgf";
inline constexpr std::string_view kStressDrawingPattern = "\\graph\\DS###.bgf";
inline constexpr std::string_view kForceEnvelopeDrawingName = "\\graph\\DE.bgf";
inline constexpr std::string_view kStressEnvelopeDrawingName = "\\graph\\SE.BGF";
inline constexpr std::string_view kDeadLoadNameListName = "\\temp\\dead-nam.100";
// The structure sketch per stage ("\graph\S007.BGF") and its GraphNameList in TEMP: a title line,
// the count of the names that follow, the sketches of a run one name a line.
inline constexpr std::string_view kSketchDrawingPattern = "\\graph\\S###.BGF";
inline constexpr std::string_view kSketchNameListName = "\\temp\\stru-nam.100";
// A drawing's name or pattern within GRAPH ("DF###.bgf" of "\graph\DF###.bgf").
constexpr std::string_view in_graph_folder(std::string_view drawing) {
    return drawing.substr(kGraphFolderName.size());
}
// SectionFigureFile (the section outlines the diagrams draw; its records are written by the input check's section chapter, and no program of the chain reads them).
inline constexpr std::string_view kSectionFigureFileName = "\\temp\\in_fig.sec";

struct SketchTendonGroup {
    std::int32_t istlg = 0, istlm = 0, ins = 0, iasm = 0, irmv = 0;
    bool operator==(const SketchTendonGroup&) const = default;
};

struct SketchStageLoad {
    std::int32_t ielem = 0, ildtp = 0;
    float pq = 0, zpq = 0;
    bool operator==(const SketchStageLoad&) const = default;
};

struct SketchStage {
    std::vector<std::array<std::int32_t, 2>> supports;  // NSUP: node, kind
    std::vector<std::int32_t> new_elements;             // NNEW
    std::vector<SketchStageLoad> loads;                 // NELOD
    bool operator==(const SketchStage&) const = default;
};

struct SketchDataFile {
    std::vector<std::array<float, 4>> outline_z;          // SK1, NELEM
    std::vector<std::array<float, 4>> outline_minus_y;    // SK2, NELEM
    std::int32_t nstlg = 0;                               // SK3
    // NSTLG > 0 only:
    std::vector<std::vector<std::array<float, 4>>> tendon_types;  // SK5, SK6: ZT, -YT, -RT, 0
    std::vector<SketchTendonGroup> tendon_groups;                 // SK4 NSTEL, SK7
    std::vector<std::array<float, 4>> tendon_placements;          // SK8: ZT0, -YT0, ZT1, -YT1
    std::vector<SketchStage> stages;                              // SK9, NSTAGE
    bool operator==(const SketchDataFile&) const = default;
};

// The counts that size SketchDataFile (ModelFile's NELEM and NSTAGE).
struct SketchCounts {
    std::int32_t nelem = 0, nstage = 0;
};

struct DiagramStage {
    std::vector<std::int32_t> active_nodes, active_elements;
    bool operator==(const DiagramStage&) const = default;
};

struct DiagramModelFile {
    std::int32_t nstage = 0;
    float hmax = 0;
    std::vector<float> radii;                            // NELEM
    std::vector<std::array<float, 2>> node_z_minus_y;    // NPOIN
    std::vector<std::array<std::int32_t, 2>> end_nodes;  // NELEM
    std::vector<float> minus_yr;                         // NPOIN
    std::vector<std::int32_t> deck_nodes;                // NPDEK
    std::vector<DiagramStage> stages;                    // NSTAGE
    std::vector<std::array<float, 2>> plan_angles;       // per deck element, along the deck
    bool operator==(const DiagramModelFile&) const = default;
};

struct DiagramElementList {
    std::int32_t n = 0;
    std::vector<std::int32_t> elements;  // max(n, 0)
    bool operator==(const DiagramElementList&) const = default;
};

// SketchDataFile is written by chapters 5, 8 and 9 in turn.
void write_sketch_outline(RecordFile& f, const SketchDataFile& s);   // SK1, SK2
void write_sketch_tendons(RecordFile& f, const SketchDataFile& s);   // SK3 to SK8
void write_sketch_stage(RecordFile& f, const SketchStage& s);        // SK9
void write_sketch_file(const std::string& path, const SketchDataFile& s);
SketchDataFile read_sketch_file(const std::string& path, const SketchCounts& c);

// DiagramModelFile is written by chapters 5 and 9 in turn.
void write_diagram_model(RecordFile& f, const DiagramModelFile& d);        // DM1 to DM7
void write_diagram_stage(RecordFile& f, const DiagramStage& s);            // DM8
void write_diagram_plan_angles(RecordFile& f, const DiagramModelFile& d);  // DM9
void write_diagram_file(const std::string& path, const DiagramModelFile& d);
DiagramModelFile read_diagram_file(const std::string& path);

void write_diagram_element_list(RecordFile& f, const DiagramElementList& l);
void write_diagram_element_list_file(const std::string& path, const DiagramElementList& l);
DiagramElementList read_diagram_element_list_file(const std::string& path);

}  // namespace varl::files
