// Chapter 1 of the data file: the control counts that size the model, their capacities, and the
// extra values of the "NEW VERSION" format (IFDDEX1, the structural safety grade, ...).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "analysis/files/model_file.h"
#include "analysis/mechanics/limits.h"

namespace varl::input {

struct RunState;  // run_state.h

// The capacities of the chain are shared with every later program.
using namespace varl::mechanics;

// The number of extra values the new format can carry after the 14 counts.
constexpr int kMaxExtras = files::kMaxHeaderExtras;
constexpr int kControlCountNumber = 14;
// The largest number of chapter-1 values (N) the extras table can hold.
constexpr int kMaxChapter1Values = kControlCountNumber + kMaxExtras;

// The counts of chapter 1 and what the driver hands on from it.
// The design codes' years as the chain's files carry them: the 1985 highway rules, the 2004 ones.
inline constexpr int kCodeYear1985 = 85;
inline constexpr int kCodeYear2004 = 2004;

struct ControlData {
    std::int32_t nelem = 0, npoin = 0, nsupp = 0, nsupt = 0, nsect = 0, nmate = 0, npdek = 0, npchk = 0,
                 ngroup = 0, npmsu = 0, nstage = 0, npdis = 0, ndiatp = 0, ndiaph = 0;
    int version_flag = 0;                           // 1 for the "NEW VERSION" format
    std::int32_t n_values = 0;                      // N, the number of chapter-1 values (new format only)
    std::array<std::int32_t, kMaxExtras> extras{};  // extra 1 IFDDEX1, extra 2 the safety grade
    int code_year = 85;                             // 2004 when a structural safety grade is given, else 85
    long npchk_line = 0, nstage_line = 0;           // the data file's lines of NPCHK and NSTAGE (0: not known)
    long safety_grade_line = 0;                     // the data file's line of N_Grade_Struct_Safety (0: not given)
    // The data file's line of each count, in the order the data give them (0: not known); see
    // count_line.
    std::array<long, kControlCountNumber> count_lines{};

    std::int32_t ifddex1() const { return extras[0]; }
    std::int32_t safety_grade() const { return extras[1]; }  // N_Grade_Struct_Safety
};

// The data file's line of a count of chapter 1 (&ControlData::nsupt, ...; 0 when not known), so that
// a message about a table the count sizes can name the line the count came from.
long count_line(const ControlData& c, std::int32_t ControlData::*count);

// "NSUPT=2(数据文件第8行)" (UTF-8): a count of chapter 1 with its name, its value and its line;
// for more than one, joined by "、".
std::string count_with_line(const ControlData& c, std::int32_t ControlData::*count);
std::string count_with_line(const ControlData& c, std::initializer_list<std::int32_t ControlData::*> counts);

// The control data of this run (read by every later chapter reader). Chapter 5 changes nsect.

// Reads chapter 1 from the clean copy in the format of run.control.version_flag (set beforehand by
// the version header), echoes it into the check report, checks the counts against their
// capacities, writes the ModelFile header words and derives the design-code year. Ends the run
// with exit code 1 (RunStop) on a count above its capacity, a negative count, NPDEK > NPOIN or an
// N the extras table cannot hold. Returns the design-code year.
int read_chapter1_control(RunState& run);

}  // namespace varl::input
