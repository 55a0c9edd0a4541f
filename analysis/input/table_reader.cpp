// The table readers: rows from the clean copy, generation runs, the finished table to ModelFile,
// and the fatal ends of a table (row number, increment, reference, unreadable value, end of data).
#include "analysis/input/table_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/runtime/answers.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace varl::input {
namespace {

// IAUTO of a real row from which on a run follows a curve, row by row.
constexpr int kCurveCodeFirst = 10000;
// A bound on the rows one rule is followed for when its rows are marked given: more than any
// table holds (the rows beyond a table are not marked anyway).
constexpr std::int64_t kMaxGeneratedRows = 100000;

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

// "数据文件第a行和第b行" (or "第a至b行", "第a行"): the lines of a generation run, from its first to
// the line being read.
std::string run_lines_text(long first, long last) {
    const std::string t = at_data_lines(first, last);
    return t.size() > 2 ? t.substr(1, t.size() - 2) : t;
}

}  // namespace

long row_line(std::span<const long> lines, int k) {
    return k >= 1 && static_cast<std::size_t>(k) <= lines.size() ? lines[static_cast<std::size_t>(k - 1)] : 0L;
}

std::vector<long> integer_run_first_lines(std::span<const long> row_lines) {
    std::vector<long> first(row_lines.size(), 0);
    for (std::size_t k = 0; k < row_lines.size();) {
        std::size_t j = k;
        while (j + 1 < row_lines.size() && row_lines[j + 1] == row_lines[k]) ++j;
        if (j > k && row_lines[k] > 0 && k > 0 && row_lines[k - 1] > 0 && row_lines[k - 1] < row_lines[k])
            for (std::size_t r = k; r <= j; ++r) first[r] = row_lines[k - 1];
        k = j + 1;
    }
    return first;
}

std::vector<long> row_origin_lines(std::span<const long> row_lines, std::span<const long> run_first_lines, int r) {
    const auto at = row_line;
    const long last = at(row_lines, r);
    if (last > 0) {
        const long first = at(run_first_lines, r);
        if (first > 0 && first < last) return {first, last};
        return {last};
    }
    long before = 0, after = 0;
    for (int k = r - 1; k >= 1 && before == 0; --k) before = at(row_lines, k);
    for (int k = r + 1; static_cast<std::size_t>(k) <= row_lines.size() && after == 0; ++k) after = at(row_lines, k);
    // The last row of the table not given: the row that took its place may be any row line, as a
    // row number typed wrong gives another row again.
    if (after == 0)
        for (long l : row_lines) after = std::max(after, l);
    std::vector<long> lines;
    if (before > 0) lines.push_back(before);
    // The lines between the two, where the row would have stood, when they are few.
    constexpr long kFewLines = 12;
    if (before > 0 && after > before && after - before <= kFewLines) {
        for (long l = before + 1; l <= after; ++l) lines.push_back(l);
    } else if (after > 0 && after != before) {
        lines.push_back(after);
    }
    return lines;
}

std::vector<float> generated_round_off(std::span<const float> values, std::span<const long> row_lines,
                                       std::span<const long> run_first_lines) {
    const std::size_t n = std::min({values.size(), row_lines.size(), run_first_lines.size()});
    // The rows of each run, by its first and last lines: the rows it wrote and the two rows its
    // lines gave (the end row's value is written by the run as well).
    std::map<std::pair<long, long>, std::vector<std::size_t>> runs;
    std::map<long, std::vector<std::size_t>> own;  // the rows a line gave, by that line
    for (std::size_t k = 0; k < n; ++k) {
        const long first = run_first_lines[k], last = row_lines[k];
        if (first > 0 && first < last)
            runs[{first, last}].push_back(k);
        else if (last > 0)
            own[last].push_back(k);
    }
    std::vector<float> out(values.size(), 0.0f);
    for (auto& [lines, rows] : runs) {
        for (const long l : {lines.first, lines.second})
            if (const auto at = own.find(l); at != own.end()) rows.insert(rows.end(), at->second.begin(), at->second.end());
        float largest = 0.0f;
        for (const std::size_t r : rows) largest = std::max(largest, std::fabs(values[r]));
        const float level = static_cast<float>(rows.size()) * std::numeric_limits<float>::epsilon() * largest;
        for (const std::size_t r : rows)
            if (r < out.size() && row_lines[r] != lines.first) out[r] = std::max(out[r], level);
    }
    return out;
}

std::string row_origin(std::span<const long> row_lines, std::span<const long> run_first_lines, int r) {
    const std::vector<long> lines = row_origin_lines(row_lines, run_first_lines, r);
    if (lines.empty()) return {};
    return at_data_lines(std::min(lines.front(), lines.back()), std::max(lines.front(), lines.back()));
}

namespace {

std::string bounds_line(int first, int last) {
    return gbk("     界限：") + fixed_int(first, 4) + gbk(" 至 ") + fixed_int(last, 4);
}

std::string subtitle_line(const std::string& subtitle) {
    return gbk("     子标题：") + subtitle;
}

// The linear run of a real table does not fit its rows: the report lines, the screen's mark of an
// error, and the stop.
// first_line is the data file's line of the run's first row (0: not known); the report names the
// run's lines, from it to the line being read, as the run's rows and steps come from all of them.
[[noreturn]] void fail_real_increment(InputRun& run, int first, int last, const std::string& subtitle,
                                      const std::string& row_line, long first_line) {
    const std::string head = gbk(" 错误: 自动生成信息错误，增量与界限不匹配。");
    const long line = data_line_of(run, run.clean.line_number());
    const std::string where = gbk("     数据文件第") + decimal_text(line) + gbk("行: ") +
                              std::string(trim_right(row_line.substr(0, kValueColumns)));
    const std::string span =
        first_line > 0 && first_line < line ? gbk("     该自动生成段: " + run_lines_text(first_line, line)) : std::string();
    run.report.write_line(head);
    run.report.write_line(where);
    if (!span.empty()) run.report.write_line(span);
    run.report.write_line(bounds_line(first, last));
    run.report.write_line(subtitle_line(subtitle));
    run.report.write_line(gbk_fit(run.table_end_test_line, kValueColumns));
    run.report.write_line(gbk_fit(row_line, kValueColumns));
    run.report.flush();
    mark_error_on_screen();
    const std::string hint = gbk(count_hint(run));
    if (!hint.empty()) run.report.write_line(hint);
    stop_without_screen(run, head + where + span + hint);
}

[[noreturn]] void fail_reference(InputRun& run, int first, int last, const std::string& subtitle,
                                 const std::string& utf8_reason, long first_line) {
    const long line = data_line_of(run, run.clean.line_number());
    const std::string span = first_line > 0 ? gbk("     该自动生成段: " + run_lines_text(first_line, std::max(first_line, line)))
                                            : std::string();
    run.report.write_line(" ERROR!");
    run.report.write_line(bounds_line(first, last));
    run.report.write_line(subtitle_line(subtitle));
    run.report.write_line(gbk("     原因：") + gbk(utf8_reason));
    if (!span.empty()) run.report.write_line(span);
    mark_error_on_screen();
    const std::string hint = gbk(count_hint(run));
    if (!hint.empty()) run.report.write_line(hint);
    stop_without_screen(run, gbk(" ERROR! ") + gbk(utf8_reason) + span + hint);
}

// The data file's lines of the rows of one table: the line that gave each row (row_lines_of_table),
// the rows given by more than one line, the rows neither given nor generated, and the place where
// the table's end line seems missing.
class RowLines {
  public:
    RowLines(std::span<long> lines, int nrow, int ncol, int first_row, std::span<long> from_lines = {})
        : lines_(lines), from_lines_(from_lines), nrow_(std::max(nrow, 0)), ncol_(std::max(ncol, 0)), first_row_(first_row),
          given_(static_cast<std::size_t>(std::max(nrow, 0)), 0),
          last_line_(static_cast<std::size_t>(std::max(nrow, 0)), 0),
          any_line_(static_cast<std::size_t>(std::max(nrow, 0)), 0),
          typed_values_(static_cast<std::size_t>(nrow_) * static_cast<std::size_t>(ncol_), 0.0) {
        if (lines_.size() > static_cast<std::size_t>(nrow_)) lines_ = lines_.first(static_cast<std::size_t>(nrow_));
        std::fill(lines_.begin(), lines_.end(), 0L);
        if (from_lines_.size() > static_cast<std::size_t>(nrow_)) from_lines_ = from_lines_.first(static_cast<std::size_t>(nrow_));
        std::fill(from_lines_.begin(), from_lines_.end(), 0L);
    }

    // A row line giving row `row` at data line `line` with the row's values (IAUTO not among them).
    // Rows may come in any order, and a row given again replaces the earlier giving (told at the
    // table's end when its values differ: two runs that share their joint row give it twice with
    // the same values). Once every row of the table has
    // been given, a row line whose number falls below that of the line before it may be the next
    // table's first row read in for a missing end line: nothing is refused for it, but a failure
    // later in this table names the line after which "over" may be missing. A row line after it
    // in the same table makes it a sign for the failures of the tables after this one too: a
    // single row given again right before the end line is an order of rows a table may have.
    void typed(std::int64_t row, long line, std::span<const double> values) {
        if (first_line_ == 0) first_line_ = line;
        last_table_line_ = std::max(last_table_line_, line);
        if (suspect_line_ == 0) {
            if (fall_back_line_ != 0) {
                suspect_line_ = fall_back_line_;
            } else if (whole() && row > nrow_) {
                suspect_line_ = previous_line_;
            } else if (whole() && row < previous_row_) {
                fall_back_line_ = previous_line_;
            }
        }
        if (row >= 1 && row <= nrow_) {
            const std::size_t i = static_cast<std::size_t>(row - 1);
            std::span<double> kept = std::span<double>(typed_values_).subspan(i * static_cast<std::size_t>(ncol_),
                                                                              static_cast<std::size_t>(ncol_));
            const std::size_t n = std::min(values.size(), kept.size());
            if (last_line_[i] != 0 && last_line_[i] != line) {
                again_.push_back({static_cast<int>(row), last_line_[i], line});
                if (!std::equal(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n), values.begin()))
                    twice_.push_back({static_cast<int>(row), last_line_[i], line});
            }
            std::copy_n(values.begin(), n, kept.begin());
            last_line_[i] = line;
            mark(row);
        }
        previous_row_ = row;
        if (line != previous_line_) before_line_ = previous_line_;
        previous_line_ = line;
        set(row, line, line);
    }

    // Rows first..last (either order, every `step`th from first) written by a generation run
    // whose last row line was at `line`, except the rows the run's own lines gave.
    void generated(int first, int last, int step, long line, std::initializer_list<int> own_rows) {
        const int lo = std::max(std::min(first, last), 1), hi = std::min(std::max(first, last), nrow_);
        const int s = std::max(std::abs(step), 1);
        // The run's first row line: the earliest of its own rows' lines.
        long from = line;
        for (int r : own_rows)
            if (r >= 1 && r <= nrow_ && last_line_[static_cast<std::size_t>(r - 1)] != 0)
                from = std::min(from, last_line_[static_cast<std::size_t>(r - 1)]);
        for (int r = lo; r <= hi; ++r) {
            if ((r - first) % s != 0) continue;
            mark(r);
            if (std::find(own_rows.begin(), own_rows.end(), r) == own_rows.end()) set(r, line, from);
        }
    }

    // A row written by a rule (a progression, a block of a run).
    void mark(std::int64_t row) {
        if (row < 1 || row > nrow_) return;
        std::uint8_t& g = given_[static_cast<std::size_t>(row - 1)];
        if (!g && row >= first_row_) ++count_;
        g = 1;
    }

    // The line after which the end line may be missing (0: no sign of it): the row line before the
    // first row line that, after every row of the table was given, lay beyond the table, or fell
    // back to a smaller row number and was followed by another row line.
    long suspect_line() const { return suspect_line_; }
    // The same, for a failure inside this table: a fall-back not yet followed by a row line counts.
    long suspect_line_here() const { return suspect_line_ != 0 ? suspect_line_ : fall_back_line_; }

    struct Twice {
        int row;
        long first, second;
    };
    // The rows given again with other values.
    const std::vector<Twice>& twice() const { return twice_; }
    // The rows given again, with the same values or not.
    const std::vector<Twice>& given_again() const { return again_; }
    bool given(int row) const { return row >= 1 && row <= nrow_ && given_[static_cast<std::size_t>(row - 1)]; }
    long first_line() const { return first_line_; }
    // The line that gave or generated the nearest row before (step -1) or after (+1) `row` that
    // has one; 0 when none.
    long neighbour_line(int row, int step) const {
        for (int r = row + step; r >= 1 && r <= nrow_; r += step)
            if (any_line_[static_cast<std::size_t>(r - 1)] != 0) return any_line_[static_cast<std::size_t>(r - 1)];
        return 0;
    }
    long last_line() const { return last_table_line_; }

  private:
    bool whole() const { return count_ >= nrow_ - std::max(first_row_, 1) + 1; }
    void set(std::int64_t row, long line, long from) {
        if (row >= 1 && static_cast<std::size_t>(row) <= lines_.size()) lines_[static_cast<std::size_t>(row - 1)] = line;
        if (row >= 1 && static_cast<std::size_t>(row) <= from_lines_.size())
            from_lines_[static_cast<std::size_t>(row - 1)] = from;
        if (row >= 1 && row <= nrow_) any_line_[static_cast<std::size_t>(row - 1)] = line;
    }

    std::span<long> lines_;
    std::span<long> from_lines_;
    int nrow_ = 0;
    int ncol_ = 0;
    int first_row_ = 1;
    std::vector<std::uint8_t> given_;
    std::vector<long> last_line_;
    std::vector<long> any_line_;
    std::vector<double> typed_values_;  // per row, the values of its last row line
    std::vector<Twice> twice_, again_;
    int count_ = 0;
    long suspect_line_ = 0;
    long fall_back_line_ = 0;  // the row line before a fall-back after the table was whole
    std::int64_t previous_row_ = 0;
    long previous_line_ = 0, before_line_ = 0;
    long first_line_ = 0, last_table_line_ = 0;
};

// A failure inside a table that may come from a missing end line: the report line that says where
// "over" may be wanted goes after the failure's own lines, and the message on standard error gets
// it too. The sign comes from this table, or from the table before it (whose rows may have taken
// this table's first rows).
void add_missing_end_hint(InputRun& run, const RowLines& lines, RunStop& stop) {
    // The data ending inside the table is told as such.
    if (!run.clean.is_open()) return;
    std::string rest;
    if (!run.clean.read_line(rest)) return;
    run.clean.step_back();
    const std::string hint = take_missing_end_hint(run, lines.suspect_line_here());
    if (hint.empty()) return;
    if (run.report.is_open()) {
        run.report.write_line(hint);
        run.report.flush();
    }
    stop.message += "\n" + gbk_to_utf8(hint);
}

// The table's end: the rows given twice (a warning naming both lines) and, when asked, the rows no
// line gave and no rule generated (a warning naming the table's lines).
void tell_rows(InputRun& run, const RowLines& lines, int first_row, int nrow, bool tell_missing) {
    for (const RowLines::Twice& t : lines.twice()) {
        report_warning(run, " 表中编号为" + decimal_text(t.row) + "的行在数据文件第" + decimal_text(t.first) + "行和第" +
                                decimal_text(t.second) + "行两次给出, 取后者(第" + decimal_text(t.second) +
                                "行); 若其中一行的编号输错, 则该编号应有的行未输入");
    }
    // A row typed with another row's number leaves that row out: the rows left out are told with the
    // rows given twice (a table that simply leaves rows at 0 is not warned about).
    if (!tell_missing || lines.first_line() == 0 || lines.given_again().empty()) return;
    std::vector<int> missing;
    for (int r = std::max(first_row, 1); r <= nrow; ++r)
        if (!lines.given(r)) missing.push_back(r);
    if (missing.empty()) return;
    constexpr std::size_t kNamedRows = 10;  // rows named in the warning; the count tells the rest
    std::string rows;
    for (std::size_t k = 0; k < missing.size() && k < kNamedRows; ++k) rows += (k ? "," : "") + decimal_text(missing[k]);
    if (missing.size() > kNamedRows) rows += "等" + decimal_text(static_cast<std::int64_t>(missing.size())) + "行";
    // Where the first of them belongs: the lines of the rows before and after it.
    std::string neighbours;
    for (const auto& [step, word] : {std::pair<int, const char*>{-1, "前"}, {1, "后"}}) {
        const long l = lines.neighbour_line(missing.front(), step);
        if (l != 0) neighbours += std::string(neighbours.empty() ? "(" : ", ") + "编号" + decimal_text(missing.front()) + "之" + word + "的行见数据文件第" + decimal_text(l) + "行";
    }
    if (!neighbours.empty()) neighbours += ")";
    report_warning(run, " 数据文件第" + decimal_text(lines.first_line()) + "行至第" + decimal_text(lines.last_line()) +
                            "行的表中, 编号为" + rows + "的行既未输入也未自动生成, 其值取0" + neighbours);
}

// Remembers the sign of a missing end line for the table after this one.
void keep_missing_end_sign(InputRun& run, const RowLines& lines) {
    if (lines.suspect_line() == 0) return;
    run.missing_end_after_line = lines.suspect_line();
    run.missing_end_table = run.tables_read;
    run.missing_end_chapter = run.chapter;
}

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
    const std::vector<double> values(w.begin(), w.end());
    lines.typed(result.row, result.data_line, values);
    fail_index_range(run, result.row, 1, t.nrow);
    for (int j = 1; j <= t.ncol; ++j) t.at(j, result.row) = w[static_cast<std::size_t>(j - 1)];
    if (trailing) result.code = real_row_code(result.x);
    return result;
}

void handle_table_error(InputRun& run, const TableError& e, int first, int last, const std::string& subtitle,
                        const std::string& row_line, long first_line) {
    switch (e.kind) {
        case TableError::Kind::IndexRange:
            fail_index_range(run, e.value, e.low, e.high);
            break;
        case TableError::Kind::Increment:
            fail_real_increment(run, first, last, subtitle, row_line, first_line);
        case TableError::Kind::Reference:
            fail_reference(run, first, last, subtitle, e.reason, first_line);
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
    const std::vector<double> values(w.begin() + 1, w.begin() + 1 + t.ncol);
    lines.typed(w[0], data_line, values);
    check_value_range(run, w, t.ncol, 1, limits, t);
    seen[static_cast<std::size_t>(w[0] - 1)] = 1;
    return {w[0], w[static_cast<std::size_t>(t.ncol) + 1], data_line};
}

// The rows one generation run writes: every block's rows, from its start by the run's step (a
// curve code steps by 1), the bound row's block included.
void mark_generated_rows(RowLines& lines, const GenerationRun& gen, int last, long last_line) {
    const int step = std::abs(gen.code) < kCurveCodeFirst ? gen.code : 1;
    if (gen.block_step == 0) {
        lines.generated(gen.first_row, gen.end_row, step, last_line, {gen.first_row, gen.middle_row, gen.end_row});
        return;
    }
    const int q = (gen.bound_row - gen.end_row) / gen.block_step;
    for (int i = 0; i <= q; ++i) {
        const int shift = i * gen.block_step;
        lines.generated(gen.first_row + shift, gen.end_row + shift, step, last_line,
                        {gen.first_row, gen.middle_row, gen.end_row, gen.bound_row});
    }
    (void)last;
}

// The rows an explicit progression writes: R1 + J a' for J = 0..nrows - 1, and each of them
// shifted by p |Nstep| for the repetitions p = 1..nrep.
std::vector<std::int64_t> progression_rows(const Progression& p) {
    std::vector<std::int64_t> rows;
    if (p.step == 0) return rows;
    const std::int64_t nrows = (static_cast<std::int64_t>(p.last) - p.first_row + p.step) / p.step;
    const std::int64_t nrep = p.row_step != 0 ? (static_cast<std::int64_t>(p.bound) - p.source) / p.row_step : 0;
    for (std::int64_t j = 0; j < nrows && j < kMaxGeneratedRows; ++j) {
        const std::int64_t a = p.first_row + j * p.step;
        rows.push_back(a);
        for (std::int64_t k = 1; k <= nrep && k < kMaxGeneratedRows; ++k) rows.push_back(a + k * std::abs(p.row_step));
    }
    return rows;
}

void read_real_rows(InputRun& run, RealTable table, const RealTableOptions& options, std::vector<float>& w,
                    RowLines& lines) {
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
                handle_table_error(run, e, gen.first_row, last, options.subtitle, row_line, first.data_line);
            }
            mark_generated_rows(lines, gen, last, last_line);
        } else {
            Progression p;
            p.first_row = first.row;
            p.step = a > 0 ? a - 80000 : a + 80000;
            // The code asks for the six integers of the progression on the lines after the row.
            note_layout_value(run, {.owner = "第" + std::to_string(first.row) + "行的",
                                    .values = {{files::value_name::kIauto, a}},
                                    .last_line = first.data_line});
            read_list(run, {&p.last, &p.source, &p.bound, &p.row_step, &p.group, &p.factor});
            try {
                apply_explicit_progression(table, p);
            } catch (const TableError& e) {
                handle_table_error(run, e, p.first_row, p.last, options.subtitle, first.line, first.data_line);
            }
            for (std::int64_t r : progression_rows(p)) lines.mark(r);
        }
    }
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
    RowLines lines(options.row_lines, table.nrow, table.ncol, std::max(run.table_first_row, 1), options.run_first_lines);
    ++run.tables_read;
    try {
        read_real_rows(run, table, options, w, lines);
    } catch (RunStop& stop) {
        add_missing_end_hint(run, lines, stop);
        throw;
    }
    check_table_end(run);  // a second end line right after the first is consumed too
    tell_rows(run, lines, 1, table.nrow, options.tell_missing_rows);
    keep_missing_end_sign(run, lines);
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
    RowLines lines(options.row_lines, table.nrow, table.ncol, first);
    ++run.tables_read;

    try {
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
                                {" " + error_line(" 自动生成时序号增量与其初值终值不匹配(" +
                                                      run_lines_text(start.data_line,
                                                                     data_line_of(run, run.clean.line_number())) +
                                                      ": 起始行号" + decimal_text(start.row) + ", 终止行号" +
                                                      decimal_text(end.row) + ", IAUTO=" + decimal_text(start.code) + ")",
                                                  6)},
                                ErrorScreen::MarkError);
            }
            const IntegerRow& last = end.code != 0 ? bound : end;
            lines.generated(start.row, last.row, start.code, last.data_line, {start.row, end.row, bound.row});
            for (int r = 1; r <= table.nrow; ++r)
                if (seen[static_cast<std::size_t>(r - 1)]) lines.mark(r);
        }
    } catch (RunStop& stop) {
        add_missing_end_hint(run, lines, stop);
        throw;
    }
    check_table_end(run);
    tell_rows(run, lines, first, table.nrow, false);  // the missing rows: the warning below
    if (options.table_lines != nullptr) {
        options.table_lines->first = lines.first_line();
        options.table_lines->last = lines.last_line();
        options.table_lines->twice.clear();
        for (const RowLines::Twice& t : lines.given_again())
            options.table_lines->twice.push_back({t.row, t.first, t.second});
    }
    keep_missing_end_sign(run, lines);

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
