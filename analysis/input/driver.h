// The driver of varl-in: finds the project through path.pth, makes the clean copy of the data
// file, starts the output files empty, calls the twelve chapter readers in their fixed order,
// handles the trailing sections, completes ModelFile and DiagramElementListFile, rewrites path.pth
// and posts the done signal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/input/input_run.h"
#include "analysis/runtime/files.h"
#include "analysis/shell/shell.h"

namespace varl::input {

struct RunState;  // run_state.h

// Values one chapter reader hands on to later ones.
struct ChapterHandoff {
    int code_year = 85;   // chapter 1 -> chapter 12
    int ncell = 0;        // chapter 5 (cell code of the girder section form) -> chapters 10 and 12
    int tendon_flag = 0;  // chapter 8 -> chapter 12
    float q2 = 0.0f;      // chapter 9 (second-stage dead load) -> chapter 11
    int ifchk = 0;        // chapter 12 -> the driver (section-check switch)
};

// A chapter reader: reads its chapter from the clean copy, writes its echo and its files, and ends
// the run itself (RunStop) on a fatal data error.
using ChapterReader = void (*)(RunState&, ChapterHandoff&);

struct ChapterEntry {
    const char* title;   // UTF-8; shown and echoed exactly
    ChapterReader read;  // reads the chapter's data
};

struct ChapterTable {
    std::array<ChapterEntry, 12> chapters;
    // The tendon coordinate report of the "OUTPUT TENDON COOR" section.
    ChapterReader tendon_coordinate_report = nullptr;
};

// The chapters' titles and readers (chapters.cpp).
const ChapterTable& chapter_table();

// The output record files the driver starts empty and the chapter readers write.
struct InputFiles {
    RecordFile live_load;         // "\temp\in-live.002"
    RecordFile section_geometry;  // "\temp\1-2.003"
    RecordFile section_property;  // "\temp\1-2.004"
    RecordFile sketch;            // "\temp\in-d-fig.004"
    RecordFile diagram_model;     // "\temp\in-d-fig.005"
    // SectionFigureFile ("\temp\in_fig.sec"): chapter 5 writes it, chapter 12 adds to it.
    RecordFile section_figure;
    // StageScratchFile ("\temp\temp88.tmp"): one record per stage, NACT and the active element
    // numbers; chapter 9 writes it, chapter 12 rewinds and reads it.
    RecordFile stage_scratch;
};

// The files varl-in writes, its line of the chain's table (program/chain.h): every TEMP file it
// owns (outputs and scratch files, removed when a run starts) and its report.
const ProgramFiles& input_program_files();

// The largest data file varl-in reads: the largest model the limits allow takes about 0.2 MB, so
// 16 MiB leaves room for any comments while keeping a device or a wrong file from filling memory.
constexpr long long kMaxDataFileBytes = 16LL << 20;

// ---- path.pth --------------------------------------------------------------------------------

// The lines of path.pth as read (GBK, without line ends) and line 4 as an integer.
struct ProjectPathLines {
    std::array<std::string, 3> text;  // program folder, project folder, data file
    long receiver = 0;                // line 4
};

// Reads path.pth for varl-in through the common reader (lines 5 to 8 are not looked at: varl-in
// writes them anew). Ends the run (RunStop, exit code 1, no done signal) with the screen message of
// each case: the file missing or not a file ("错误！尚未建立或打开项目"), no line 3
// ("错误！尚未指定或建立当前数据文件"), no line 4, a line 4 that is not an integer or lies outside
// 0..99999.
ProjectPathLines read_input_path_pth(const std::string& file);

// The section-check flag of path.pth line 7: 0 when |IFCHK| is 0 or 10, else 1.
int section_check_flag(int ifchk);

// An integer right-justified in 5 columns, "*****" when it does not fit.
std::string i5(long value);

// The text of path.pth as varl-in rewrites it: lines 1 to 3 as read, each blank-padded to 256
// characters (a longer line is kept whole), then the receiver, NSTAGE, 0, the section-check flag
// and 0, each in 5 columns; every line ended by a line feed.
std::string path_pth_rewrite_text(const ProjectPathLines& p, int nstage, int check_flag);

// Reads path.pth afresh and rewrites it atomically. Returns the receiver number read.
long rewrite_input_path_pth(const std::string& file, int nstage, int ifchk);

// ---- trailing sections and DiagramElementListFile ---------------------------------------------

constexpr int kMaxDrawElements = 1500;

// The element list of an "ELEMENT NUMBER DRAW" section; `given` false when there is none.
struct ElementDrawList {
    bool given = false;
    std::int32_t n = 0;                 // as read (may be 0 or negative)
    std::vector<std::int32_t> numbers;  // max(n, 0) element numbers
};

// Passes over a table end line after chapter 12 and reads the optional trailing sections
// "OUTPUT TENDON COOR" (through table.tendon_coordinate_report) and "ELEMENT NUMBER DRAW". The end
// of the data means no further section. An element list of more than 1500 numbers or a number
// outside 1..nelem is a fatal data error.
ElementDrawList read_trailing_sections(RunState& run, const ChapterTable& table, ChapterHandoff& handoff,
                                       int nelem);

// Writes the two records of DiagramElementListFile: n, then the max(n, 0) numbers (an empty
// record when n <= 0). Without a section the list is NELEM and 1..NELEM.
void write_diagram_element_list(RecordFile& file, const ElementDrawList& list, int nelem);

// ---- the run ----------------------------------------------------------------------------------

// The main routine of varl-in with the chapter readers of chapter_table(); returns 0 after a
// complete run (run_module then posts the done signal) and ends the run with RunStop otherwise.
// Meant to be passed to run_module, which sets up the window first.
int run_input_module();

}  // namespace varl::input
