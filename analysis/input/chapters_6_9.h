// Chapters 6, 7 and 9 of the data file: the supports, the creep and shrinkage data, and the
// construction stages. Each reader reads its chapter from the run's clean copy, echoes it into
// the check report, keeps its tables for the later chapters and appends its segment to ModelFile;
// a fatal data error ends the run (exit code 1, no done signal).
//
// This header stays free of control.h and model.h, so that it can sit next to the tendon headers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "analysis/input/driver.h"
#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/section_props.h"
#include "analysis/runtime/files.h"

namespace varl::input {

using namespace varl::mechanics;

// ---- chapter 6: supports ------------------------------------------------------------------------

// The nine spring stiffnesses (w, u, θy, v, θx, W2, κz, W1, θz) and the eccentricity of a support
// stiffness type.
struct SupportType {
    std::array<float, 9> k{};
    float ex = 0;
};

struct Support {
    std::int32_t ipoin = 0;  // node
    std::int32_t iasm = 0;   // stage in which it is installed
    std::int32_t irmv = 0;   // stage in which it is removed
    std::int32_t isupt = 0;  // stiffness type
};

struct SupportTables {
    std::vector<SupportType> types;   // by type number: types[n - 1] is type n, n = 1..NSUPT
    std::vector<std::int32_t> table;  // IPOIN, IASM, IRMV, ISUPT per support 1..NSUPP
    std::vector<long> lines;          // the data file's line of each support's row
    std::vector<long> type_lines;     // the data file's line of each type's 6.1 line (by type number)

    int support_count() const { return static_cast<int>(table.size() / 4); }
    Support support(int k) const;  // 1-based
};

// The chapter-6 tables of this run.

// Reads chapter 6. The stiffness lines may come in any order; each type number 1..NSUPT must be
// given once, and ModelFile receives the types in type-number order.
void read_chapter6_supports(RunState& run);
void read_chapter6(RunState& run, ChapterHandoff& handoff);

// A support stiffness at or above this restrains its displacement.
inline constexpr float kRestrainingStiffness = 1.0E-5f;

// The supports acting in stage s (installation stage <= s < removal stage), in support order, as
// (node, kind): kind 3 when the type's fifth stiffness is at least 1.0E-5, else 2 when its first
// is, else 1.
std::vector<std::pair<std::int32_t, std::int32_t>> list_active_supports(const SupportTables& t, int s);

// ---- chapter 7: creep and shrinkage -------------------------------------------------------------

// What chapter 7 takes from the section types of chapter 5: the girder types (after renumbering)
// and the box-pier types behind them, each with its half outline and its whole area.
struct CreepSectionInput {
    int nsect_girder = 0;                 // girder types 1..nsect_girder
    int box_last = 0;                     // box-pier types nsect_girder + 1 .. box_last
    int ncell = 0;                        // girder section form code
    int npt = 0;                          // outline points of a girder type
    std::vector<SectionOutline> outline;  // types 1..box_last (outline[t - 1])
    std::vector<float> area;              // types 1..box_last (area[t - 1])
};

// The section data of this run's chapter 5.
CreepSectionInput creep_sections_of_chapter5(RunState& run);

// The outline points that enter the exposed perimeter of a girder type: NPT, except the 7 points
// of the outer contour for a voided slab (its points 8 and 9 hold the void data, not a contour).
int girder_perimeter_points(int ncell, int npt);

// The mean notional size h = mean over the counted types of 2 A / u, where u is the exposed
// perimeter of the type's outline (inner contour weighted by uk) and a type counts when
// u > 0.001. Returns 0 when no type counts; `counted` receives how many did.
float mean_notional_size(const CreepSectionInput& sections, float uk, int* counted = nullptr);

struct CreepData {
    std::int32_t ifcreep = 0, ifshrink = 0;
    float fa = 0, fd = 0, m = 0, t0 = 0, uk = 0;  // as read
    long t0_line = 0;                             // the data file's line of To (0: not known)
    float h = 0, k1 = 0, k2 = 0, fcm = 0;         // derived (0 when no section type counts)
    float shrinkage = 0;                          // final shrinkage strain εcs
    float creep = 0;                              // final creep coefficient φ
};

// The chapter-7 values of this run.

// Reads chapter 7 with the given section data.
void read_chapter7_creep(RunState& run, const CreepSectionInput& sections);
// The same with chapter 5's section data, as an entry of the chapter table.
void read_chapter7(RunState& run, ChapterHandoff& handoff);

// ---- chapter 9: construction stages -----------------------------------------------------------

// Element loads of one stage row: kMaxStageLoads of analysis/mechanics/limits.h.
// Entries of the prestress-loss output list read after its first entry.
inline constexpr int kMaxLossOutputStages = 300;

struct ElementLoad {
    std::int32_t ielem = 0;
    std::int32_t ildtp = 0;  // load type
    float pq = 0;            // load value
    float zpq = 0;           // position
};

// What one stage holds, as check_stage_activation derives it.
struct StageActivation {
    int stage = 0;
    std::vector<std::int32_t> active_elements;                    // ascending
    std::int32_t first_element = 0, last_element = 0;             // NELEM and 0 when none is active
    std::vector<std::int32_t> active_nodes;                       // ascending
    std::int32_t smallest_node = 0, largest_node = 0;             // NPOIN and 0 when none is active
    std::vector<std::int32_t> new_elements;                       // ascending
    std::vector<std::pair<std::int32_t, std::int32_t>> supports;  // (node, kind)
    std::int32_t output_flag = 0;  // 2 when the stage's prestress losses are listed
};

// An element load of 9.3 as the timeline checks name it: the first stage of its row, its number in
// the row, its element and the data file's line.
struct StageLoadLine {
    int stage = 0, load = 0, element = 0;
    long line = 0;
};

struct StageTables {
    float date2 = 0, q2 = 0, ex2 = 0;  // second-stage dead load
    long dead_load_line = 0;           // the data file's line of date2
    std::int32_t noout = 0;
    std::vector<std::int32_t> output_list;  // stage 1 and the NOOUT stages read (empty when NOOUT <= 0)
    std::vector<float> sdate, edate;        // per stage 1..NSTAGE (index s - 1)
    std::vector<long> stage_lines;          // per stage: the data line of the row that gave its times
    std::int32_t largest_nelod = 0;
    StageActivation last;                   // the last stage processed
    std::vector<std::uint8_t> ever_active;  // per element 1..NELEM (index e - 1)
    std::vector<StageLoadLine> load_lines;  // every element load read
    // Per master-slave pair (index k - 1): the first stage of its action whose structure lacks one
    // of its nodes, and that node ({0, 0}: none); note_link_nodes finds it as each stage is read,
    // so that no stage's node list is kept.
    std::vector<std::array<int, 2>> link_node_missing;
};

// An element installed at time t (DATEI) is built in the stage whose time span holds it:
// SDATE <= t < EDATE.
inline bool built_in_span(float t, float sdate, float edate) { return sdate <= t && t < edate; }

// The chapter-9 tables of this run.

// StageScratchFile ("\temp\temp88.tmp"): one record per stage, NACT and the active element numbers.
// Chapter 9 opens and writes it and leaves it open; chapter 12 rewinds and reads it.

// Reads chapter 9 and returns q2. StageScratchFile must be open; `deck_plan_angles` holds the
// plan angles at the i- and j-end of the deck elements along the deck (2n values, n = the deck
// element count of chapter 4).
float read_chapter9_stages(RunState& run, std::span<const float> deck_plan_angles);

// The plan angles of the deck elements from chapter 8, at the i-end and the j-end of each, the deck
// elements found by their nodes and taken along the deck (mechanics::deck_elements; 2n values for
// n deck elements).
std::vector<float> deck_plan_angles_of_chapter8(RunState& run);

// Opens StageScratchFile under the project, reads chapter 9 with chapter 8's plan angles and hands
// q2 on.
void read_chapter9(RunState& run, ChapterHandoff& handoff);

}  // namespace varl::input
