// The line grammar of the data file and the small routines every reader of varl-in shares: the
// clean copy (comments, blank lines and remarks removed), the version header, the table end line,
// the value count of a line, digits <-> numbers, and the free-format read that turns a value it
// cannot read into a data error naming the data file's line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/input/input_run.h"
#include "analysis/mechanics/lists.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/format.h"

namespace varl::input {

using namespace varl::mechanics;

// Only this many bytes of a data-file line are ever seen.
constexpr std::size_t kDataLineWidth = 256;
// Values are counted, located and echoed within this many columns of a line.
constexpr std::size_t kValueColumns = 80;

// ---- the clean copy -------------------------------------------------------------------------

// The clean form of one data-file line, or nothing when the line is dropped (a comment line, a
// blank line). A content line is cut before its first comment mark (';' or the full-width '；')
// and loses its remarks ('...'; an unmatched apostrophe removes the rest of the line).
std::optional<std::string> clean_data_line(std::string_view line);

struct CleanCopy {
    std::vector<std::string> lines;  // the clean lines
    std::vector<long> data_line;     // for each clean line, the 1-based line of the data file
};

// The clean copy of a whole data file given as its lines.
CleanCopy make_clean_input_copy(std::span<const std::string> data_lines);

// Copies the open data file into the open clean copy (written after what it holds; open it as a
// new file), records the data-file line of every clean line, and positions the copy at its first
// line.
void make_clean_input_copy(TextFile& source, TextFile& target, std::vector<long>& data_line_of_clean_line);
// The same into the run's clean copy and its line map.
void make_clean_input_copy(TextFile& source, InputRun& run);

// ---- version header and table end ----------------------------------------------------------

// True when the line begins with exactly "NEW VERSION" in column 1.
bool is_version_header(std::string_view line);

// Reads the first line of the clean copy, writes the version flag (1 for a header, else 0) as the
// first word of ModelFile and returns it. With flag 0 the copy is positioned at its first line
// again; with flag 1 the header stays consumed.
int read_version_header(InputRun& run);

// True when the first four characters are o, v, e, r in any letter case.
bool is_table_end_line(std::string_view line);

// True for the end line of the data (chapter 13): the word END alone on its line, in any letter
// case, with blanks or tabs around it.
bool is_data_end_line(std::string_view line);

// Reads the next line. A table end line stays consumed and gives true; any other line is stepped
// back and gives false. At the end of the data it gives false and sets *end_of_data.
bool check_table_end(InputRun& run, bool* end_of_data = nullptr);


// ---- value counts --------------------------------------------------------------------------

// The values of a line within its first 80 columns: each run of characters other than blank,
// full-width blank, tab and comma counts 1, and a repeat factor r* in it counts r - 1 more.
std::int32_t count_values(std::string_view line);

// The values a token holds: 1, plus r - 1 for each '*' after its first character, where r is
// made of the digits before that '*'.
std::int64_t token_value_count(std::string_view token);

// Reads the next line, counts its values, steps back, and returns count - expected. At the end of
// the data the count is 0.
std::int32_t count_line_values(TextFile& file, int expected);

// ---- digits and numbers --------------------------------------------------------------------


// The value in decimal without blanks.
std::string decimal_text(std::int64_t value);

// ---- free-format reading -------------------------------------------------------------------

// Reads one value into each target from the clean copy, as list_read does, with the full-width
// blank taken as a blank. A value that cannot be read into its field, and the end of the data
// before all values were read, end the run with a message naming the data file's line.
void read_list(InputRun& run, std::span<const ListTarget> targets,
               std::vector<ValueOrigin>* origins = nullptr);
inline void read_list(InputRun& run, std::initializer_list<ListTarget> targets) {
    read_list(run, std::span<const ListTarget>(targets.begin(), targets.size()));
}

// The data-file line of a clean-copy line (1-based); the clean line itself when no map exists.
long data_line_of(const InputRun& run, long clean_line);

}  // namespace varl::input
