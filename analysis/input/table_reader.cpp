// The table readers: rows from the clean copy, generation runs, the finished table to ModelFile,
// and the fatal ends of a table (row number, increment, reference, unreadable value, end of data).
#include "analysis/input/table_reader.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/runtime/answers.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::input {
namespace {

void require_storage(std::size_t have, int ncol, int nrow) {
    if (ncol < 0 || nrow < 0 || have < static_cast<std::size_t>(ncol) * static_cast<std::size_t>(nrow)) {
        throw std::invalid_argument("table storage smaller than ncol * nrow");
    }
}

bool has_value(std::string_view line) {
    line = line.substr(0, std::min(line.size(), kValueColumns));
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0xA1 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0xA1) {
            ++i;
        } else if (c != ' ' && c != '\t' && c != ',') {
            return true;
        }
    }
    return false;
}

// Passes over the lines without a value within their first 80 columns (the empty line a remark
// leaves), so that such a line can neither make a read take the values of the row after it nor
// hide a table end line. Returns the next line, left unread, or nothing at the end of the data.
std::optional<std::string> skip_lines_without_values(InputRun& run) {
    std::string line;
    while (run.clean.read_line(line)) {
        if (has_value(line)) {
            run.clean.step_back();
            return line;
        }
    }
    return std::nullopt;
}

// The next row line, left unread; the end of the data ends the run.
std::string next_value_line(InputRun& run) {
    auto line = skip_lines_without_values(run);
    if (!line) fail_end_of_data(run);
    return *line;
}

// The table end test after the lines without values; the end of the data inside a table ends the run.
bool at_table_end(InputRun& run) {
    skip_lines_without_values(run);
    bool end_of_data = false;
    if (check_table_end(run, &end_of_data)) return true;
    if (end_of_data) fail_end_of_data(run);
    return false;
}

[[noreturn]] void stop_without_screen(InputRun& run, const std::string& gbk_reason) {
    run.report.flush();
    RunStop s{1, false, gbk_to_utf8(gbk_reason)};
    s.in_report = true;  // the data error's lines end the report
    throw s;
}

std::string bounds_line(int first, int last) {
    return gbk("     界限：") + fixed_int(first, 4) + gbk(" 至 ") + fixed_int(last, 4);
}

std::string subtitle_line(const std::string& subtitle) {
    return gbk("     子标题：") + subtitle;
}

// The linear run of a real table does not fit its rows: the report lines, the Enter prompt (not
// waited for in a headless run), and the stop.
[[noreturn]] void fail_real_increment(InputRun& run, int first, int last, const std::string& subtitle,
                                      const std::string& row_line) {
    const std::string head = gbk(" 错误: 自动生成信息错误，增量与界限不匹配。");
    const std::string where = gbk("     数据文件第") + decimal_text(data_line_of(run, run.clean.line_number())) +
                              gbk("行: ") + std::string(trim_right(row_line.substr(0, kValueColumns)));
    run.report.write_line(head);
    run.report.write_line(where);
    run.report.write_line(bounds_line(first, last));
    run.report.write_line(subtitle_line(subtitle));
    run.report.write_line(gbk_fit(run.table_end_test_line, kValueColumns));
    run.report.write_line(gbk_fit(row_line, kValueColumns));
    run.report.flush();
    prompt_enter("Press Enter key to terminate the program");
    stop_without_screen(run, head + where);
}

[[noreturn]] void fail_reference(InputRun& run, int first, int last, const std::string& subtitle,
                                 const std::string& utf8_reason) {
    run.report.write_line(" ERROR!");
    run.report.write_line(bounds_line(first, last));
    run.report.write_line(subtitle_line(subtitle));
    run.report.write_line(gbk("     原因：") + gbk(utf8_reason));
    stop_without_screen(run, gbk(" ERROR! ") + gbk(utf8_reason));
}

// The data file's line of every row of one table (row_lines_of_table) and the test for a
// missing table end line.
class RowLines {
  public:
    RowLines(std::span<long> lines, int nrow, int first_row) : lines_(lines), nrow_(nrow), first_row_(first_row) {
        if (lines_.size() > static_cast<std::size_t>(std::max(nrow, 0))) lines_ = lines_.first(static_cast<std::size_t>(nrow));
        std::fill(lines_.begin(), lines_.end(), 0L);
    }

    // A row line giving row `row` at data line `line`. Ends the run when the table's last row has
    // been given and the row number falls back to the table's first row: the end line was left
    // out before this line (a row between them given again is taken as a correction).
    void typed(InputRun& run, std::int64_t row, long line) {
        if (last_given_ && row < previous_row_ && row <= first_row_) {
            fail_data_error(
                run, {error_line(" 数据文件第" + decimal_text(previous_line_) + "行之后缺少表结束行over: 该表的最后一行(第" +
                                 decimal_text(nrow_) + "行)已经给出, 而数据文件第" + decimal_text(line) + "行的行号" +
                                 decimal_text(row) + "小于前一行的行号" + decimal_text(previous_row_) +
                                 ", 应是下一个表的数据(请在第" + decimal_text(previous_line_) + "行之后加一行over)")});
        }
        previous_row_ = row;
        previous_line_ = line;
        if (row == nrow_) last_given_ = true;
        set(row, line);
    }

    // Rows first..last (either order) written by a generation run whose last row line was at
    // `line`, except the rows the run's own lines gave.
    void generated(int first, int last, long line, std::initializer_list<int> own_rows) {
        const int lo = std::max(std::min(first, last), 1), hi = std::min(std::max(first, last), nrow_);
        for (int r = lo; r <= hi; ++r) {
            if (std::find(own_rows.begin(), own_rows.end(), r) == own_rows.end()) set(r, line);
        }
        if (lo <= nrow_ && nrow_ <= hi) last_given_ = true;
    }

  private:
    void set(std::int64_t row, long line) {
        if (row >= 1 && static_cast<std::size_t>(row) <= lines_.size()) lines_[static_cast<std::size_t>(row - 1)] = line;
    }

    std::span<long> lines_;
    int nrow_ = 0;
    int first_row_ = 1;
    bool last_given_ = false;
    std::int64_t previous_row_ = 0;
    long previous_line_ = 0;
};

struct RealRow {
    int row = 0;
    int code = 0;
    float x = 0;       // the trailing real (0 when the line has none)
    std::string line;  // the row line as read
    long data_line = 0;
};

RealRow read_table_row(InputRun& run, const RealTable& t, std::span<float> w, RowLines& lines) {
    RealRow result;
    result.line = next_value_line(run);
    const std::int64_t count = count_values(result.line);
    std::fill(w.begin(), w.end(), 0.0f);
    std::vector<ListTarget> targets;
    targets.push_back(&result.row);
    const bool trailing = count > t.ncol + 1;
    const std::int64_t nvalues = trailing ? t.ncol : std::max<std::int64_t>(count - 1, 0);
    for (std::int64_t k = 0; k < nvalues; ++k) targets.push_back(&w[static_cast<std::size_t>(k)]);
    if (trailing) targets.push_back(&result.x);
    std::vector<ValueOrigin> origins;
    read_list(run, targets, &origins);
    // A value written as NaN or infinity is no number of a table.
    for (std::size_t k = 1; k < targets.size() && k < origins.size(); ++k) {
        float v = *std::get<float*>(targets[k]);
        if (!std::isfinite(v)) fail_unreadable_value(run, origins[k].line, origins[k].token);
    }
    result.data_line = data_line_of(run, origins.empty() ? run.clean.line_number() : origins[0].line);
    lines.typed(run, result.row, result.data_line);
    fail_index_range(run, result.row, 1, t.nrow);
    for (int j = 1; j <= t.ncol; ++j) t.at(j, result.row) = w[static_cast<std::size_t>(j - 1)];
    if (trailing) result.code = real_row_code(result.x);
    return result;
}

void handle_table_error(InputRun& run, const TableError& e, int first, int last, const std::string& subtitle,
                        const std::string& row_line) {
    switch (e.kind) {
        case TableError::Kind::IndexRange:
            fail_index_range(run, e.value, e.low, e.high);
            break;
        case TableError::Kind::Increment:
            fail_real_increment(run, first, last, subtitle, row_line);
        case TableError::Kind::Reference:
            fail_reference(run, first, last, subtitle, e.reason);
    }
    throw std::logic_error("unhandled table error");
}

struct IntegerRow {
    int row = 0;
    int code = 0;
    long data_line = 0;
};

IntegerRow read_integer_row(InputRun& run, const IntegerTable& t, const ColumnLimits& limits,
                            std::span<std::uint8_t> seen, RowLines& lines) {
    next_value_line(run);
    const std::int64_t count = count_and_keep_line(run, 0);
    run.report.write_line(gbk_fit(run.kept_line, kValueColumns - 1));
    std::vector<std::int32_t> w(static_cast<std::size_t>(t.ncol) + 2, 0);
    const std::int64_t n = std::clamp<std::int64_t>(count, 1, t.ncol + 2);
    std::vector<ListTarget> targets;
    for (std::int64_t k = 0; k < n; ++k) targets.push_back(&w[static_cast<std::size_t>(k)]);
    read_list(run, targets);
    const long data_line = data_line_of(run, run.clean.line_number());
    lines.typed(run, w[0], data_line);
    check_value_range(run, w, t.ncol, 1, limits, t);
    seen[static_cast<std::size_t>(w[0] - 1)] = 1;
    return {w[0], w[static_cast<std::size_t>(t.ncol) + 1], data_line};
}

}  // namespace

void set_column_limits(ColumnLimits& limits, int n, std::int32_t low1, std::int32_t high1, std::int32_t low,
                       std::int32_t high) {
    limits.pairs.assign(static_cast<std::size_t>(std::max(n, 1)), {low, high});
    limits.pairs[0] = {low1, high1};
}

void read_real_table(InputRun& run, RealTable table, const RealTableOptions& options) {
    require_storage(table.values.size(), table.ncol, table.nrow);
    std::vector<float> w(static_cast<std::size_t>(table.ncol));
    RowLines lines(options.row_lines, table.nrow, std::max(run.table_first_row, 1));
    for (;;) {
        if (at_table_end(run)) break;

        const RealRow first = read_table_row(run, table, w, lines);
        const int a = first.code;
        if (a == 0) continue;
        if (std::abs(static_cast<long long>(a)) < 80000) {
            GenerationRun gen;
            gen.first_row = first.row;
            gen.code = a;
            RealRow end = read_table_row(run, table, w, lines);
            gen.middle_row = end.row;
            gen.middle_x = end.x;
            if (a >= 22222) end = read_table_row(run, table, w, lines);
            gen.end_row = end.row;
            gen.block_step = end.code;
            int last = end.row;
            std::string row_line = end.line;
            long last_line = end.data_line;
            if (gen.block_step != 0) {
                const RealRow bound = read_table_row(run, table, w, lines);
                gen.bound_row = bound.row;
                last = bound.row;
                row_line = bound.line;
                last_line = bound.data_line;
            }
            try {
                generate_table_rows(table, options.reference, gen);
            } catch (const TableError& e) {
                handle_table_error(run, e, gen.first_row, last, options.subtitle, row_line);
            }
            lines.generated(gen.first_row, last, last_line, {gen.first_row, gen.middle_row, gen.end_row, gen.bound_row});
        } else {
            Progression p;
            p.first_row = first.row;
            p.step = a > 0 ? a - 80000 : a + 80000;
            read_list(run, {&p.last, &p.source, &p.bound, &p.row_step, &p.group, &p.factor});
            try {
                apply_explicit_progression(table, p);
            } catch (const TableError& e) {
                handle_table_error(run, e, p.first_row, p.last, options.subtitle, first.line);
            }
        }
    }
    check_table_end(run);  // a second end line right after the first is consumed too
}

void read_integer_table(InputRun& run, IntegerTable table, const ColumnLimits& limits,
                        const IntegerTableOptions& options) {
    require_storage(table.values.size(), table.ncol, table.nrow);
    std::vector<std::uint8_t> own_seen;
    std::span<std::uint8_t> seen = options.seen;
    if (seen.size() < static_cast<std::size_t>(table.nrow)) {
        own_seen.assign(static_cast<std::size_t>(table.nrow), 0);
        seen = own_seen;
    }
    const int first = std::max(run.table_first_row, 1);
    for (int r = first; r <= table.nrow; ++r) seen[static_cast<std::size_t>(r - 1)] = 0;
    RowLines lines(options.row_lines, table.nrow, first);

    for (;;) {
        if (at_table_end(run)) break;

        const IntegerRow start = read_integer_row(run, table, limits, seen, lines);
        if (start.code == 0) continue;
        const IntegerRow end = read_integer_row(run, table, limits, seen, lines);
        IntegerRow bound;
        if (end.code != 0) bound = read_integer_row(run, table, limits, seen, lines);
        try {
            generate_integer_rows(table, seen, start.row, end.row, bound.row, start.code, end.code);
        } catch (const TableError& e) {
            if (e.kind == TableError::Kind::IndexRange) fail_index_range(run, e.value, e.low, e.high);
            fail_data_error(run,
                            {" " + error_line(" 自动生成时序号增量与其初值终值不匹配(数据文件第" +
                                                  decimal_text(data_line_of(run, run.clean.line_number())) +
                                                  "行: 起始行号" + decimal_text(start.row) + ", 终止行号" +
                                                  decimal_text(end.row) + ", IAUTO=" + decimal_text(start.code) + ")",
                                              6)},
                            ErrorScreen::MarkError);
        }
        const IntegerRow& last = end.code != 0 ? bound : end;
        lines.generated(start.row, last.row, last.data_line, {start.row, end.row, bound.row});
    }
    check_table_end(run);

    std::vector<int> missing;
    int given = 0;
    for (int r = first; r <= table.nrow; ++r) {
        if (seen[static_cast<std::size_t>(r - 1)]) {
            ++given;
        } else {
            missing.push_back(r);
        }
    }
    const int expected = table.nrow - first + 1;
    const int w = options.required_rows;
    if ((w == 0 && given < expected) || (w > 0 && given < w)) {
        for (const std::string& line : missing_rows_warning(given, expected, missing))
            run.report.write_line(line);
    }
}

}  // namespace varl::input
