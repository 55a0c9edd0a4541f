// Chapters 10, 11 and 12 of the data file: the service loads (temperature, support displacements,
// wind, live loads), the dynamic-analysis data, and the section-check data with the check-section
// geometry and the temperature-gradient resultants of the girder sections.
//
// Chapter 10 writes LiveLoadInputFile ("\temp\in-live.002"); chapter 11 DynamicsInputFile
// ("\temp\1-3.006"); chapter 12 CheckInputFile ("\temp\in-sechk.019"), EstimateInputFile
// ("\temp\in-sechk.008"), CheckStageListFile ("\temp\in-insta.036"), CheckPointGeometryFile
// ("\temp\in-sechk.023"), its records of SectionFigureFile and two reals per girder section type
// at the end of ModelFile. Every count that fills a fixed table of a later program is checked
// here against the smallest such table; a count beyond it, like every other fatal data error of
// these chapters, ends the run with a message (exit code 1, no done signal).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/input/driver.h"
#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/node_lines.h"
#include "analysis/mechanics/section_props.h"

namespace varl::input {

using namespace varl::mechanics;

// The capacities of the later programs' tables (kMaxDisplacedSupports, kMaxLiveLoadCases,
// kMaxLoadPositions, kMaxVehicleValues, kMaxCheckSectionsPerStage) are the chain's, in
// analysis/mechanics/limits.h.

// ---- chapter 10 -------------------------------------------------------------------------------

struct ServiceLoadTables {
    std::int32_t itemp = 0, idispt = 0, iwind = 0, iearth = 0;
    float st1 = 0, st2 = 0;  // uniform temperature changes (after the exchange)
    float rt1 = 0;           // top value of the non-uniform temperature
    float rt2 = 0;           // rT2 (2004 rules), dH (earlier rules), or 0 for user gradients
    // ITEMP 3: the temperature per degree at each node line, per section type (index k - 1).
    std::vector<std::vector<float>> node_temperatures;
};


// The ITEMP value record 1 of LiveLoadInputFile carries: user gradients (3) are written as 2, so
// that every reader takes their top temperature from record 3 as it does for code gradients.
std::int32_t written_itemp(std::int32_t itemp);

// Reads chapter 10 and writes LiveLoadInputFile. A "STOP" line after block 10.1 lists the node
// lines of every section type and ends the run with exit code 0 and the done signal, after
// removing the files this run had begun in TEMP.
void read_chapter10_loads(RunState& run, std::int32_t n_grade_struct_safety, int ncell);
void read_chapter10(RunState& run, ChapterHandoff& handoff);

// ---- chapter 11 -------------------------------------------------------------------------------

// Reads chapter 11 when IEARTH is not 0 and writes DynamicsInputFile.
void read_chapter11_dynamics(RunState& run, float q2);
void read_chapter11(RunState& run, ChapterHandoff& handoff);

// ---- chapter 12 -------------------------------------------------------------------------------

// Reads chapter 12, writes its files and returns IFCHK.
int read_chapter12_checks(RunState& run, int tendon_flag, int ncell, int code_year);
void read_chapter12(RunState& run, ChapterHandoff& handoff);

// ---- shared helpers, open for testing --------------------------------------------------------

// The kind of section type k by the counts of chapter 5.
SectionKind section_kind_of_type(RunState& run, int k);

// The node lines of section type k as the section tables of chapter 5 give them. A section the
// node-line routine cannot cut ends the run with its message.
std::vector<NodeLine> section_type_node_lines(RunState& run, int k);

// The element's end section type at a check section (inode 0: end 1, 1: end 2).
std::int32_t check_section_type(RunState& run, std::int32_t ielem, std::int32_t inode);

}  // namespace varl::input
