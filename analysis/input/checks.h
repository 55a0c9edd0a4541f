// The conventions of the check report of varl-in: its five-line head, the message prefixes, the
// range check of an integer-table row with its caret line, the row-number check, the screen marks
// of a failed check, and the fatal data errors that end a run.
//
// Every fatal end throws varl::RunStop (exit code 1); the shell then removes the TEMP files begun
// in this run, while the report stays; no fatal end posts the done signal.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/input/input_run.h"
#include "analysis/input/tables.h"
#include "analysis/runtime/files.h"

namespace varl::input {

// ---- report head and message lines (GBK) ----------------------------------------------------

// The five lines of the report head; the data file name (GBK) is blank-padded to 256 characters.
std::vector<std::string> report_head_lines(std::string_view data_file_name);
// Writes them to the report (the driver marks the report kept, RunFiles::finished, when it opens
// it: a stopped run leaves it, as it tells why).
void write_report_head(TextFile& report, std::string_view data_file_name);

// A message line: " xxx错误!" (x_count x's), " ???警告:" or " ****注意:" followed by the text
// (UTF-8 in, GBK out).
std::string error_line(std::string_view utf8_text, int x_count = 3);
std::string warning_line(std::string_view utf8_text);
std::string note_line(std::string_view utf8_text);

// Write a GBK line, or a message line, to the run's report. report_warning sets the warning flag.
void report_line(InputRun& run, std::string_view gbk_line);
void report_error(InputRun& run, std::string_view utf8_text, int x_count = 3);
void report_warning(InputRun& run, std::string_view utf8_text);
void report_note(InputRun& run, std::string_view utf8_text);

// An integer right-justified in `width` columns, or `width` asterisks when it does not fit (Iw).
std::string fixed_int(std::int64_t value, int width);
// A real in a short form for messages (G12.5, blanks dropped).
std::string short_real(float v);
// A real with three decimals and no blanks, for messages.
std::string three_decimals(double v);
// "(数据文件第<n>行)" (UTF-8), the data file's line of a value in a message; empty when the line
// is not known (0).
std::string at_data_line(long data_line);
// at_data_line of the data file's line a clean-copy line (1-based) came from.
std::string at_clean_line(const InputRun& run, long clean_line);
// "(数据文件第<a>行和第<b>行)" for two neighbouring lines, "(数据文件第<a>至<b>行)" for a span of
// lines, as at_data_line for one line; a line not known (0) is left out.
std::string at_data_lines(long first, long last);
// The lines of a list (unknown lines, 0, left out; each line once, in order): as at_data_lines for
// one or two in a row, "(数据文件第<a>行、第<b>行、第<c>行)" for more or for two apart, a run of three
// or more lines in a row as "第<a>至<b>行".
std::string at_data_line_list(std::vector<long> lines);

// ---- the kept line and the caret line -------------------------------------------------------

// Reads the next line, keeps its first 80 characters (blank-padded) as the kept line, steps back,
// and returns its value count minus `expected`. At the end of the data the kept line is blank.
std::int32_t count_and_keep_line(InputRun& run, int expected);

// The 1-based position at which the token holding the i-th value of the line begins (tokens are
// runs of characters other than blank, full-width blank, tab and comma; r*v holds r values); the
// last token begun when the line holds fewer than i values; 1 when it holds none.
int locate_value_column(std::string_view line, int i);

// The caret line: the line with every character other than blank, comma and tab blanked and '^'
// at position p, cut after p. A full-width blank stays as it is, so the caret keeps its column.
std::string caret_line(std::string_view line, int p);

// " xxxxxxx错误! 该值超限(不应小于<low>或大于<high>)"
std::string range_message(std::int32_t low, std::int32_t high);

// ---- checks -----------------------------------------------------------------------------------

// Checks w[0 .. ncol + extra - 1] (the row number and the values) against the limit pairs, in
// order. The first value out of its pair writes the caret line and the message to the report,
// marks the screen and ends the run (exit code 1, no done signal). When all pass, the row (w[0],
// checked against 1..nrow as well) gets T(j, row) = w[j] for j = 1..ncol.
void check_value_range(InputRun& run, std::span<const std::int32_t> w, int ncol, int extra,
                       const ColumnLimits& limits, IntegerTable table);

// Shows "错误! 请<浏览数据检查结果>" in the large font.
void mark_error_on_screen();

// " xxx错误! 数值超限,变量 i=" with the value and the bounds in 4 columns each.
std::string index_range_message(std::int64_t value, std::int64_t low, std::int64_t high);

// Returns when low <= value <= high; otherwise writes the message to the report, shows
// "有错误！请查看数据检查结果", and ends the run with exit code 1 (no done signal).
void fail_index_range(InputRun& run, std::int64_t value, std::int64_t low, std::int64_t high);

// ---- fatal data errors ------------------------------------------------------------------------

enum class ErrorScreen {
    SeeReport,  // "有错误！请查看数据检查结果"
    MarkError,  // mark_error_on_screen
};

// " xxx错误! 数据文件第<n>行之后可能缺少表结束行over: …" (GBK): a table whose rows were all given
// before line n may have read the next table's rows.
std::string missing_end_line_message(long after);

// The same for a table of the chapter being read, or the run's last table or the one before it,
// whose rows fell back after the table was whole and went on (InputRun::missing_end_after_line),
// once per run; empty otherwise.
std::string take_missing_end_hint(InputRun& run, long after = 0);

// Names the count that sizes the table about to be read (UTF-8, as count_with_line gives it), so
// that a failed read in it or right after it names the count's line too.
void begin_counted_table(InputRun& run, std::string count_note);

// " (此处读入的表的行数或编号上限由NSUPT=2(数据文件第8行)给出, 请核对)" (UTF-8): the counts of the table being read and
// the one before it, begun in this chapter or the one before; empty when there are none. A read
// that fails on a value that is not one, a row number or value out of its range, a row never
// given, a missing end line or the end of the data adds it to its message. The values noted by
// note_layout_value follow: " (此处读入的数据项由ITEMP=2(数据文件第207行)决定, 请核对)".
std::string count_hint(const InputRun& run);

// Names values that decide which values the data give next: a failed read in the same chapter or
// the two after it names them (count_hint, the latest few, "ITEMP=2(数据文件第207行)"), and the index
// of the data lines keys each named value with the note's lines.
void note_layout_value(InputRun& run, LayoutNote note);
// The same for values of the whole data given on one line.
void note_layout_value(InputRun& run, std::initializer_list<NamedValue> values, long line);
// A note's text (UTF-8): the owner, "NAME=value" joined by "、" (the value alone for a value without
// a name) and the lines, "第3个活载的LVLDTP=11、NPOS=2(数据文件第210行)".
std::string layout_note_text(const LayoutNote& note);

// A chapter reader's fatal data error: writes the message lines (GBK) to the report, shows one of
// the two screen texts and ends the run with exit code 1 and no done signal. The stop's message is
// `gbk_reason`, or when it is empty the first line that says something.
[[noreturn]] void fail_data_error(InputRun& run, std::span<const std::string> gbk_lines,
                                  ErrorScreen screen = ErrorScreen::SeeReport, std::string_view gbk_reason = {});
[[noreturn]] inline void fail_data_error(InputRun& run, std::initializer_list<std::string> gbk_lines,
                                         ErrorScreen screen = ErrorScreen::SeeReport, std::string_view gbk_reason = {}) {
    fail_data_error(run, std::span<const std::string>(gbk_lines.begin(), gbk_lines.size()), screen, gbk_reason);
}

// A fatal data error whose message lines are in the report already, before the rest of the
// chapter's echo (the report gets the missing-end hint of take_missing_end_hint after the lines when
// there is one): shows "有错误！请查看数据检查结果" and ends the run (exit code 1, no done signal)
// with the first of them (GBK) as the message on standard error; the run-time ends the report with
// the line of a stopped run and that message.
[[noreturn]] void fail_reported_data_error(InputRun& run, const std::string& gbk_first_line);

// " xxx错误! 数据文件第<n>行的数据"<token>"不是合法的数值": a value the free-format read cannot
// take into its field, named by the data file's line.
std::string unreadable_value_message(long data_line, std::string_view token);
[[noreturn]] void fail_unreadable_value(InputRun& run, long clean_line, std::string_view token);

// " xxx错误! 数据文件在第<n>行之后意外结束,数据不完整": the data ended where more was expected;
// " xxx错误! 数据文件<name>中没有数据(只有空行和注释),在第1章之前已结束" when it holds no data line at all.
[[noreturn]] void fail_end_of_data(InputRun& run);

}  // namespace varl::input
