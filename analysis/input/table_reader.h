// The table readers of varl-in. A table is given one row per line: the row number, the row's
// values and optionally a generation code IAUTO, with a table end line ("over") after the last
// row. A nonzero IAUTO generates the rows between two typed rows: by linear steps, along a curve
// that follows a reference column (11111 proportional, 22222 parabola, 33333 circular arc, 44444
// catenary), or by an explicit progression (|IAUTO| >= 80000), optionally repeated in blocks.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/input/input_run.h"
#include "analysis/input/tables.h"

namespace varl::input {

// ---- the readers ------------------------------------------------------------------------------

struct RealTableOptions {
    ReferenceTable reference;  // the x values of the curve codes
    std::string subtitle;      // GBK; names the table in the generation error messages
    // Optional, nrow entries: receives for rows 1..nrow (from index 0) the data file's line that
    // gave the row (row_lines_of_table).
    std::span<long> row_lines;
    // Optional, nrow entries: for a row a generation run wrote, the first row line of that run
    // (for a row a line gave, that line), so that a message names the run that wrote it.
    std::span<long> run_first_lines;
    // Warn about the rows that no line gave and no rule generated (they keep 0).
    bool tell_missing_rows = true;
};

// The entry of 1-based row k of a per-row line list (0: not known, or k outside the list).
long row_line(std::span<const long> lines, int k);

// For a table whose reader keeps only each row's line (an integer table: a generated row gets the
// line of the row that ended its run), the first line of each row's generation run: rows that share
// a line were written by one run, begun by the row given before them; 0 for a row given by a line of
// its own. Index k for row k + 1, as the lines; usable as run_first_lines of row_origin_lines.
std::vector<long> integer_run_first_lines(std::span<const long> row_lines);

// The data file's lines row r (1-based) comes from, by the row_lines and run_first_lines of its
// read: {b} for a row a line b gave, {a, b} for a row the run of lines a to b generated, and for a
// row neither gave the lines of the rows given before and after it (where the run or the row that
// would have given it was typed); empty when none is known.
std::vector<long> row_origin_lines(std::span<const long> row_lines, std::span<const long> run_first_lines, int r);
// The same as a note: "(数据文件第b行)", "(数据文件第a至b行)" (at_data_lines); empty when none is known.
std::string row_origin(std::span<const long> row_lines, std::span<const long> run_first_lines, int r);

// The round-off each row of a real table's column carries from its generation (by the row_lines
// and run_first_lines of its read): 0 for a row a line gave and no run wrote; for a row a run wrote,
// its end row included, n ulps of the run's largest magnitude M (n FLT_EPSILON M, n the rows of the
// run), since each row adds the step to the row before it in 4-byte reals. A generated value within
// it of another stands for the same value, as a typed one does when equal (the end row of a run from
// 1.0 typed as 0.0 comes out as 1E-8). Index k for row k + 1, as the lines.
std::vector<float> generated_round_off(std::span<const float> values, std::span<const long> row_lines,
                                       std::span<const long> run_first_lines);

// Reads one real table from the run's clean copy up to its end line (and a second end line right
// after it). Ends the run on a row number outside 1..nrow, an increment error, a reference error,
// a value that is not a number and the end of the data inside the table.
void read_real_table(InputRun& run, RealTable table, const RealTableOptions& options = {});

// Where a table stood in the data file: its first and last row lines, and each row given by two
// lines, with the same values or not (row, the earlier line, the later line).
struct TableLines {
    long first = 0, last = 0;
    std::vector<std::array<long, 3>> twice;
};

struct IntegerTableOptions {
    int required_rows = 0;         // W: rows that must be present (0: all rows F..nrow)
    std::span<std::uint8_t> seen;  // optional: receives the "seen" flag of rows 1..nrow
    std::span<long> row_lines;     // optional, as RealTableOptions::row_lines
    TableLines* table_lines = nullptr;  // optional: receives the table's lines
};

// The line of a row in row_lines: the data file's line of the row's own line; for a row that a
// generation run wrote, the line of the row that ended the run (the last row line the run read);
// 0 for a row no line gave. A row given again takes the line of its last giving.
//
// Rows may come in any order; a row given again replaces the earlier giving. At the table's end a
// warning names the rows given by two lines with different values (with both lines) and, for a
// real table with a row given twice, the rows no line gave and no rule generated. A table whose rows were all given and whose row numbers then
// fall back may have read the next table's rows for a missing end line: a failure later in it or
// in the next table adds a line naming the data line after which "over" may be wanted.

// Reads one integer table, echoing every row line to the report and checking it against the limits
// (set_column_limits); warns about the rows given twice and the rows F..nrow that were neither given nor generated, where F
// is the run's table_first_row.
void read_integer_table(InputRun& run, IntegerTable table, const ColumnLimits& limits,
                        const IntegerTableOptions& options = {});

// Pair 1 := (low1, high1), pairs 2..n := (low, high).
void set_column_limits(ColumnLimits& limits, int n, std::int32_t low1, std::int32_t high1, std::int32_t low,
                       std::int32_t high);

// ---- row generation (pure; errors are thrown as TableError) ----------------------------------

struct TableError : std::runtime_error {
    enum class Kind {
        Increment,   // the run's step does not fit its rows, or cannot be formed
        Reference,   // the reference values or the curve's parameters do not define the curve
        IndexRange,  // a computed row or column lies outside the table
    };
    TableError(Kind k, std::string what) : std::runtime_error(std::move(what)), kind(k) {}
    Kind kind;
    std::int64_t value = 0, low = 0, high = 0;  // IndexRange
    std::string reason;                         // Reference: UTF-8, why the curve cannot be formed
};

// One generation run of a real table.
struct GenerationRun {
    int first_row = 0;   // R1, the row with the code
    int middle_row = 0;  // R2, the middle row of the codes >= 22222 (else equal to end_row)
    int end_row = 0;     // E
    int bound_row = 0;   // R4, the bound row of the blocks (when block_step != 0)
    int code = 0;        // IAUTO a of R1 (|a| < 80000)
    int block_step = 0;  // IAUTO b of E; 0: one block
    float middle_x = 0;  // the trailing real of the middle row (k of the catenary)
};

// Generates the rows of one run, column by column, in 4-byte reals.
void generate_table_rows(RealTable table, const ReferenceTable& reference, const GenerationRun& run);

// An explicit progression from row R1 with step a' (IAUTO a: a' = a - 80000 for a > 0, a + 80000
// otherwise) and the six integers that follow the row line.
struct Progression {
    int first_row = 0;  // R1
    int step = 0;       // a'
    int last = 0, source = 0, bound = 0, row_step = 0, group = 0, factor = 0;
};
void apply_explicit_progression(RealTable table, const Progression& p);

// One generation run of an integer table (step a from R1 to E, b and R3 for the blocks); sets the
// seen flags (seen[r - 1]) of the rows it writes.
void generate_integer_rows(IntegerTable table, std::span<std::uint8_t> seen, int first_row, int end_row,
                           int bound_row, int step, int block_step);

// The IAUTO of a real row from its trailing value x: sign(x) * trunc(|x| + 0.01), saturated at
// +-2000000000 (a value that is not finite gives 0).
int real_row_code(float x);

// The determinant of a 3x3 matrix of reals stored column by column.
float determinant_3x3(std::span<const float, 9> m);

// The lines of the warning about missing integer rows (empty when nothing is missing).
std::vector<std::string> missing_rows_warning(int given, int expected, std::span<const int> missing_rows);

}  // namespace varl::input
