// Chapters 2 to 4 of the data file: materials, elements and nodes with their node lists. Each
// reader reads its chapter from the run's clean copy, echoes it into the check report, fills the
// model tables (model.h) and appends its segment to ModelFile; a fatal data error ends the run
// (exit code 1, no done signal).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "analysis/input/driver.h"
#include "analysis/input/input_run.h"
#include "analysis/input/table_reader.h"
#include "analysis/input/model.h"
#include "analysis/input/tables.h"
#include "analysis/mechanics/lists.h"

namespace varl::input {

using namespace varl::mechanics;

// ---- the chapter readers ----------------------------------------------------------------------

void read_chapter2_materials(RunState& run);
void read_chapter3_elements(RunState& run);
void read_chapter4_nodes(RunState& run);

// The same as entries of the chapter table.
void read_chapter2(RunState& run, ChapterHandoff& handoff);
void read_chapter3(RunState& run, ChapterHandoff& handoff);
void read_chapter4(RunState& run, ChapterHandoff& handoff);

// ---- helpers shared with other chapters and programs -------------------------------------------


// The nine decimal digits d1..d9 of a link code, d1 the most significant (code / 100000000);
// a code of fewer digits has leading zeros.
std::array<std::int32_t, 9> split_nine_digits(std::int32_t code);

// True when a digit of the code asks for an entered stiffness line (a digit 2).
bool link_code_reads_stiffnesses(std::int32_t code);

// The stiffness of a rigid spring (kN/m, kN·m/rad): a link's or a support's spring typed stiffer
// (1.0E15, 1.0E20) is taken as this; the structure's results do not change (a stiffer spring only
// brings the equations nearer to what REAL(4) files and the static analysis's reader hold).
inline constexpr float kRigidSpring = 1.0e12f;

// The link stiffnesses of a code from the values read (all 0 when no line was read): digit 1 or a
// value above 1.0E12 gives 1.0E12; otherwise digit 0 gives 0; otherwise the value read stays.
std::array<float, 9> link_stiffnesses(std::int32_t code, const std::array<float, 9>& read);

// The rigid-frame joint's derived elements from the element end nodes (pairs per element), by
// mechanics::rigid_joint_members: fills through, e and t1 (the first member it acts through,
// signed and not), t2 (b -> c) and t3 (c -> d).
void derive_joint_elements(RigidJoint& joint, std::span<const std::int32_t> end_nodes);

// ---- reading helpers of the three chapters ------------------------------------------------------

// The value count (within 80 columns) of the next line of the clean copy that holds a value, lines
// without values (the empty line a remark leaves) passed over; the copy is left before that line.
// `clean_line` receives its 1-based clean-copy line number. Ends the run at the end of the data.
int count_next_line_values(InputRun& run, long* clean_line = nullptr);

// The values of an integer table of numbers (nodes, elements, types) index other tables: a row
// that was neither given nor generated holds 0 and is refused, naming the table, the row, the
// table's lines and the rows given twice (`lines`).
void require_all_rows(InputRun& run, std::string_view utf8_table, std::span<const std::uint8_t> seen,
                      int first, int last, const TableLines& lines = {});

// Reads such an integer table (rows from the run's first-row switch to nrow) and refuses a row
// that is missing; `row_lines` optionally receives the data line of each row (as
// IntegerTableOptions::row_lines).
void read_index_table(InputRun& run, std::string_view utf8_table, IntegerTable table,
                      const ColumnLimits& limits, std::span<long> row_lines = {});

// Writes a UTF-8 text as a GBK line of the report.
void report_text(InputRun& run, std::string_view utf8_line);

}  // namespace varl::input
