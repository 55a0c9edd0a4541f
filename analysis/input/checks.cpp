// The checks and the fatal ends of varl-in: the report head, the kept line of an integer row, the
// range check with its caret line, the row-number check and the data errors.
#include "analysis/input/checks.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/input/grammar.h"
#include "analysis/program/program.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::input {
namespace {

// Where an error in the data is shown: the line under the chapter titles that asks to read the
// report, and the large mark of a stop in the middle of the window.
constexpr program::StatusPlace kSeeReportPlace{120, 216, 12, 15, 1};
constexpr program::StatusPlace kErrorMarkPlace{80, 144, 12, 8, 2};

// Ends the run: the report is flushed first so that it holds every line up to the error. When the
// error's lines end the report (`lines_end_report`) they close it; otherwise (lines written before
// the rest of their chapter's echo) the run-time ends it with the line of a stopped run.
[[noreturn]] void stop_run(InputRun& run, const std::string& gbk_reason, bool lines_end_report = true) {
    if (run.report.is_open()) run.report.flush();
    RunStop s{1, false, gbk_to_utf8(gbk_reason)};
    s.in_report = lines_end_report && run.report.is_open();
    throw s;
}

// ", 值为<v>(数据文件第<n>行)": a value in full and the data file's line last read (the line is
// left out before any line has been read).
std::string value_at_line(const InputRun& run, std::int64_t value) {
    std::string text = gbk(", 值为") + decimal_text(value);
    if (run.clean.is_open() && run.clean.line_number() > 0)
        text += gbk(at_clean_line(run, run.clean.line_number()));
    return text;
}

void show_see_report() {
    program::show_u8("有错误！请查看数据检查结果", kSeeReportPlace);
}

}  // namespace

std::string at_clean_line(const InputRun& run, long clean_line) {
    return at_data_line(data_line_of(run, clean_line));
}

void write_report_head(TextFile& report, std::string_view data_file_name) {
    for (const std::string& line : report_head_lines(data_file_name)) report.write_line(line);
}

void report_line(InputRun& run, std::string_view gbk_line) {
    run.report.write_line(gbk_line);
}

void report_error(InputRun& run, std::string_view utf8_text, int x_count) {
    run.report.write_line(error_line(utf8_text, x_count));
}

void report_warning(InputRun& run, std::string_view utf8_text) {
    run.report.write_line(warning_line(utf8_text));
    run.warning_flag = 1;
}

void report_note(InputRun& run, std::string_view utf8_text) {
    run.report.write_line(note_line(utf8_text));
}

namespace {

// Keeps the first 80 characters of the line, blank-padded, as the run's kept line.
void keep_line(InputRun& run, std::string_view line) {
    run.kept_line.assign(line.substr(0, std::min(line.size(), kValueColumns)));
    run.kept_line.resize(kValueColumns, ' ');
}

}  // namespace

std::int32_t count_and_keep_line(InputRun& run, int expected) {
    std::string line;
    if (!run.clean.read_line(line)) {
        keep_line(run, "");
        return -expected;
    }
    run.clean.step_back();
    keep_line(run, line);
    return count_values(line) - expected;
}

void mark_error_on_screen() {
    program::show_u8("错误! 请<浏览数据检查结果>", kErrorMarkPlace);
}

void check_value_range(InputRun& run, std::span<const std::int32_t> w, int ncol, int extra,
                       const ColumnLimits& limits, IntegerTable table) {
    const int n =
        std::min<int>({ncol + extra, static_cast<int>(w.size()), static_cast<int>(limits.pairs.size())});
    for (int i = 1; i <= n; ++i) {
        auto [low, high] = limits.pairs[static_cast<std::size_t>(i - 1)];
        std::int32_t v = w[static_cast<std::size_t>(i - 1)];
        if (low <= v && v <= high) continue;
        int p = locate_value_column(run.kept_line, i);
        run.report.write_line(caret_line(run.kept_line, p));
        // The counts that give the table's rows and bounds, where a count typed wrong is the cause.
        const std::string hint = gbk(count_hint(run));
        std::string message = range_message(low, high);
        run.report.write_line(message + hint);
        mark_error_on_screen();
        // The report shows the row and a caret under the value; the message names the data line
        // and the value too.
        stop_run(run, message + value_at_line(run, v) + hint);
    }
    // The row number is checked against the table itself too, whatever its limit pair allows.
    fail_index_range(run, w[0], 1, table.nrow);
    for (int j = 1; j <= ncol && j < static_cast<int>(w.size()); ++j)
        table.at(j, w[0]) = w[static_cast<std::size_t>(j)];
}

void fail_index_range(InputRun& run, std::int64_t value, std::int64_t low, std::int64_t high) {
    if (low <= value && value <= high) return;
    // The I4 fields cannot show a large value: the data line and the value follow in full.
    std::string message = index_range_message(value, low, high) + value_at_line(run, value) + gbk(count_hint(run));
    if (run.report.is_open()) run.report.write_line(message);
    show_see_report();
    stop_run(run, message);
}

std::string missing_end_line_message(long after) {
    return error_line(" 数据文件第" + decimal_text(after) + "行之后可能缺少表结束行over: 该表的各行在第" +
                      decimal_text(after) + "行已全部给出, 其后的行可能是下一个表的数据(若是, 请在第" +
                      decimal_text(after) + "行之后加一行over)");
}

std::string take_missing_end_hint(InputRun& run, long after) {
    if (run.missing_end_told) return {};
    if (after == 0 && run.missing_end_table != 0 &&
        (run.missing_end_chapter == run.chapter || run.missing_end_table >= run.tables_read - 1))
        after = run.missing_end_after_line;
    if (after == 0) return {};
    run.missing_end_told = true;
    return missing_end_line_message(after) + gbk(count_hint(run));
}

void begin_counted_table(InputRun& run, std::string count_note) {
    run.previous_table_count = std::move(run.table_count);
    run.previous_table_count_chapter = run.table_count_chapter;
    run.table_count = std::move(count_note);
    run.table_count_chapter = run.chapter;
}

std::string count_hint(const InputRun& run) {
    std::vector<const std::string*> notes;
    // Only within a run of the chapters in order (a reader run alone has no chapter).
    auto recent = [&](int chapter) { return chapter > 0 && run.chapter - chapter <= 1; };
    if (!run.previous_table_count.empty() && recent(run.previous_table_count_chapter))
        notes.push_back(&run.previous_table_count);
    if (!run.table_count.empty() && recent(run.table_count_chapter) &&
        (notes.empty() || *notes.front() != run.table_count))
        notes.push_back(&run.table_count);
    std::string text;
    if (!notes.empty()) {
        text = " (此处读入的表的行数或编号上限由";
        for (std::size_t k = 0; k < notes.size(); ++k) text += (k == 0 ? "" : "、") + *notes[k];
        text += "给出, 请核对)";
    }
    std::string layout;
    // A flag typed wrong may be read past a chapter without a table (chapter 11 of a bridge
    // without earthquake data) before a read fails. The latest first: the value read last decided
    // what the failed read took most likely (a stage's rows noted before a missing line of 10.2
    // come after the ITEMP that asked for it).
    for (auto it = run.layout_values.rbegin(); it != run.layout_values.rend(); ++it) {
        const InputRun::LayoutValue& v = *it;
        if (v.chapter <= 0 || run.chapter - v.chapter > 2) continue;
        layout += (layout.empty() ? "" : "、") + v.note;
    }
    if (!layout.empty()) text += " (此处读入的数据项由" + layout + "决定, 请核对)";
    return text;
}

std::string layout_note_text(const LayoutNote& note) {
    std::string text = note.owner;
    for (std::size_t k = 0; k < note.values.size(); ++k) {
        if (k > 0) text += "、";
        if (!note.values[k].name.empty()) text += std::string(note.values[k].name) + "=";
        text += decimal_text(note.values[k].value);
    }
    return text + at_data_lines(note.first_line, note.last_line);
}

void note_layout_value(InputRun& run, LayoutNote layout) {
    // The latest few: the flags of a chapter's head and the counts read after them.
    constexpr std::size_t kKeptLayoutValues = 8;
    std::string note = layout_note_text(layout);
    run.layout_notes.push_back(std::move(layout));
    std::erase_if(run.layout_values, [&](const InputRun::LayoutValue& v) { return v.note == note; });
    run.layout_values.push_back({std::move(note), run.chapter});
    if (run.layout_values.size() > kKeptLayoutValues) run.layout_values.erase(run.layout_values.begin());
}

void note_layout_value(InputRun& run, std::initializer_list<NamedValue> values, long line) {
    LayoutNote note;
    note.values.assign(values.begin(), values.end());
    note.last_line = line;
    note_layout_value(run, std::move(note));
}

void fail_data_error(InputRun& run, std::span<const std::string> gbk_lines, ErrorScreen screen,
                     std::string_view gbk_reason) {
    const std::string hint = take_missing_end_hint(run);
    if (run.report.is_open()) {
        for (const std::string& line : gbk_lines) run.report.write_line(line);
        if (!hint.empty()) run.report.write_line(hint);
    }
    if (screen == ErrorScreen::SeeReport) {
        show_see_report();
    } else {
        mark_error_on_screen();
    }
    // The first line that says something is the message on standard error.
    std::string first(gbk_reason);
    for (const std::string& line : gbk_lines) {
        if (!first.empty()) break;
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        first = line;
        break;
    }
    stop_run(run, hint.empty() ? first : first + "\n" + hint);
}

void fail_reported_data_error(InputRun& run, const std::string& gbk_first_line) {
    show_see_report();
    stop_run(run, gbk_first_line, false);
}

void fail_unreadable_value(InputRun& run, long clean_line, std::string_view token) {
    fail_data_error(run, {unreadable_value_message(data_line_of(run, clean_line), token) + gbk(count_hint(run))});
}

void fail_end_of_data(InputRun& run) {
    // A file of blank and comment lines only: its line count would read as "after line 0".
    if (run.clean.line_number() == 0)
        fail_data_error(run, {error_line("") + gbk(" 数据文件") + run.data_file_name +
                              gbk("中没有数据(只有空行和注释),在第1章之前已结束")});
    const long last = data_line_of(run, run.clean.line_number());
    fail_data_error(
        run, {error_line("") + gbk(" 数据文件在第") + decimal_text(last) + gbk("行之后意外结束,数据不完整" + count_hint(run))});
}

}  // namespace varl::input
