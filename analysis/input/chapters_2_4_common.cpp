// Reading helpers shared by the readers of chapters 2 to 4.
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/input/run_state.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/input/table_reader.h"
#include "common/gbk.h"

namespace varl::input {

// Lines without values are passed over until one holds a value; fail_end_of_data ends the run, so
// the loop returns only with a count above 0.
int count_next_line_values(InputRun& run, long* clean_line) {
    std::string line;
    for (;;) {
        if (!run.clean.read_line(line)) fail_end_of_data(run);
        const int count = count_values(line);
        if (count > 0) {
            // The number is taken before step_back, so it names the line that held the values.
            if (clean_line != nullptr) *clean_line = run.clean.line_number();
            run.clean.step_back();
            return count;
        }
    }
}

void report_text(InputRun& run, std::string_view utf8_line) {
    run.report.write_line(gbk(utf8_line));
}

namespace {

// The rows given twice and the table's lines, for a message about a row never given: a row
// typed with another row's number leaves its own row out.
std::string where_rows_stand(const TableLines& lines) {
    std::string text;
    // One clause per row given twice, each naming both data lines where it stood.
    for (const auto& [row, first, second] : lines.twice) {
        text += "; 编号为" + std::to_string(row) + "的行在数据文件第" + std::to_string(first) + "行和第" +
                std::to_string(second) + "行两次给出, 其中一行的编号可能输错";
    }
    // A first line of 0 means the table's lines are not known, so no line range is added.
    if (lines.first > 0)
        text += "(该表位于数据文件第" + std::to_string(lines.first) + "行至第" + std::to_string(lines.last) + "行)";
    return text;
}

}  // namespace

void require_all_rows(InputRun& run, std::string_view utf8_table, std::span<const std::uint8_t> seen,
                      int first, int last, const TableLines& lines) {
    // Only rows from max(first, 1) up to the smaller of last and the size of seen are checked. For
    // example, first 0, last 5 and three flags check rows 1 to 3.
    for (int r = std::max(first, 1); r <= last && r <= static_cast<int>(seen.size()); ++r) {
        if (seen[static_cast<std::size_t>(r - 1)]) continue;
        // The first row never given ends the run, so later missing rows go unnamed.
        fail_data_error(run, {error_line(' ' + std::string(utf8_table) + ": 表中编号为" + std::to_string(r) +
                                         "的行未输入, 其中的编号为0, 不是有效的编号" + where_rows_stand(lines) +
                                         "(见上面的警告)" + count_hint(run))});
    }
}

void read_index_table(InputRun& run, std::string_view utf8_table, IntegerTable table,
                      const ColumnLimits& limits, std::span<long> row_lines) {
    // A negative nrow gives no flags, so require_all_rows then checks no row.
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(std::max(table.nrow, 0)), 0);
    TableLines lines;
    IntegerTableOptions options;
    options.seen = seen;
    options.row_lines = row_lines;
    options.table_lines = &lines;
    // Rows below the run's first-row switch are not required to be given.
    const int first = run.table_first_row;
    read_integer_table(run, table, limits, options);
    require_all_rows(run, utf8_table, seen, first, table.nrow, lines);
}

}  // namespace varl::input
