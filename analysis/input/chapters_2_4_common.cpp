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

int count_next_line_values(InputRun& run, long* clean_line) {
    std::string line;
    for (;;) {
        if (!run.clean.read_line(line)) fail_end_of_data(run);
        const int count = count_values(line);
        if (count > 0) {
            if (clean_line != nullptr) *clean_line = run.clean.line_number();
            run.clean.step_back();
            return count;
        }
    }
}

void report_text(InputRun& run, std::string_view utf8_line) {
    run.report.write_line(gbk(utf8_line));
}

void require_all_rows(InputRun& run, std::string_view utf8_table, std::span<const std::uint8_t> seen,
                      int first, int last) {
    for (int r = std::max(first, 1); r <= last && r <= static_cast<int>(seen.size()); ++r) {
        if (seen[static_cast<std::size_t>(r - 1)]) continue;
        fail_data_error(run, {error_line(' ' + std::string(utf8_table) + ": 第" + std::to_string(r) +
                                         "行未输入, 其中的编号为0, 不是有效的编号(见上面的警告)")});
    }
}

void read_index_table(InputRun& run, std::string_view utf8_table, IntegerTable table,
                      const ColumnLimits& limits) {
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(std::max(table.nrow, 0)), 0);
    IntegerTableOptions options;
    options.seen = seen;
    const int first = run.table_first_row;
    read_integer_table(run, table, limits, options);
    require_all_rows(run, utf8_table, seen, first, table.nrow);
}

}  // namespace varl::input
