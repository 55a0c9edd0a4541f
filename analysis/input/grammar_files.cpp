// The grammar routines that work on the open files of a run: the clean copy of the data file, the
// version header, the table end test, the value count of the next line and the free-format read.
#include <algorithm>

#include "analysis/files/model_file.h"
#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"

namespace varl::input {
void make_clean_input_copy(TextFile& source, TextFile& target, std::vector<long>& data_line_of_clean_line) {
    data_line_of_clean_line.clear();
    std::string line;
    while (source.read_line(line)) {
        if (auto clean = clean_data_line(line)) {
            target.write_line(*clean);
            data_line_of_clean_line.push_back(source.line_number());
        }
    }
    target.flush();
    target.rewind();
}

void make_clean_input_copy(TextFile& source, InputRun& run) {
    make_clean_input_copy(source, run.clean, run.data_line_of_clean_line);
}

int read_version_header(InputRun& run) {
    std::string line;
    int flag = run.clean.read_line(line) && is_version_header(line) ? 1 : 0;
    files::write_model_version_flag(run.model_file, flag);
    if (flag == 0) run.clean.rewind();
    return flag;
}

bool check_table_end(InputRun& run, bool* end_of_data) {
    TextFile& file = run.clean;
    std::string line;
    if (end_of_data) *end_of_data = false;
    std::string& kept = run.table_end_test_line;
    if (!file.read_line(line)) {
        kept.assign(kValueColumns, ' ');
        if (end_of_data) *end_of_data = true;
        return false;
    }
    kept.assign(line.substr(0, std::min(line.size(), kValueColumns)));
    kept.resize(kValueColumns, ' ');
    if (is_table_end_line(line)) return true;
    file.step_back();
    return false;
}

std::int32_t count_line_values(TextFile& file, int expected) {
    std::string line;
    if (!file.read_line(line)) return -expected;
    file.step_back();
    return count_values(line) - expected;
}

void read_list(InputRun& run, std::span<const ListTarget> targets, std::vector<ValueOrigin>* origins) {
    ListReadOptions options;
    options.fullwidth_blank = true;
    try {
        list_read(run.clean, targets, origins, options);
    } catch (const ListReadError& e) {
        fail_unreadable_value(run, e.line(), e.value());
    } catch (const ListEndError&) {
        fail_end_of_data(run);
    }
}

}  // namespace varl::input
