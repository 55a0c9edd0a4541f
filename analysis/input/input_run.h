// The state that the reading routines of varl-in share for one run: the clean copy of the data
// file that every reader reads from one position, the check report, ModelFile, the warning flag
// and the table-reader switch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/data_lines.h"
#include "analysis/program/report.h"
#include "analysis/runtime/files.h"

namespace varl::input {

// A value read that decides which values the data give next, by the name the data file's
// description gives it (files::value_name; empty for a count the description leaves unnamed).
struct NamedValue {
    std::string_view name;
    std::int64_t value = 0;
};

// The values of a layout note (note_layout_value) and where the data gave them: whose values they
// are (UTF-8 text before them, "第3个活载的"; empty for values of the whole data), the values, the
// data lines first to last (0: not known), and the live load they belong to (0: none).
struct LayoutNote {
    std::string owner;
    std::vector<NamedValue> values;
    long first_line = 0, last_line = 0;
    long live_load = 0;
};

struct InputRun {
    TextFile clean;   // CleanInputCopy, "\temp\inputdat.tmp"
    TextFile report;  // InputCheckReport, "\result\input.chk"
    StreamFile model_file;  // ModelFile, "\temp\1-2.001"
    int warning_flag = 0;     // set when a chapter reader writes a warning
    int table_first_row = 1;  // first row whose "seen" flag integer tables clear
    // For each line of the clean copy (index = clean line number - 1), the line number of the data
    // file it came from, so that messages can name the engineer's line.
    std::vector<long> data_line_of_clean_line;
    std::string data_file_name;  // GBK, as in path.pth line 3
    // The value line last counted for an integer-table row (80 columns, blank-padded), for the
    // caret line under a value out of range.
    std::string kept_line = std::string(80, ' ');
    // The line the last table-end test read (80 columns), for the increment-mismatch report.
    std::string table_end_test_line = std::string(80, ' ');
    // The chapter being read (1..12; 0 before the chapters), the tables read so far, and the data
    // line after which a table's end line seems missing (0: none) with the number and the chapter
    // of the table that raised it: a table that was whole and then began again at a smaller row
    // number, and went on, may have read the next table's rows, so that each table after it reads
    // the rows of the one after that; the next failure in the same chapter, or in the read right
    // after that table, says so.
    int chapter = 0;
    int tables_read = 0;
    long missing_end_after_line = 0;
    int missing_end_table = 0;
    int missing_end_chapter = 0;
    bool missing_end_told = false;  // the report says it already
    // The counts that sized the last two tables begun (UTF-8, "NSUPT=2(数据文件第8行)"; empty when
    // a table had none) and the chapters they were begun in: a count typed wrong makes its table
    // read too few rows, so that the next read meets them, or too many, so that it reads the next
    // table's; the failure of a read names the count (begin_counted_table, count_hint).
    std::string table_count, previous_table_count;
    int table_count_chapter = 0, previous_table_count_chapter = 0;
    // The values read last that decide which values the data give next (a flag, a count or a type
    // code with its line, UTF-8, "ITEMP=2(数据文件第207行)") and the chapters they were read in:
    // a flag typed wrong makes the reads after it take other values than the data give, so that a
    // read further on fails; that failure names them too (note_layout_value, count_hint).
    struct LayoutValue {
        std::string note;
        int chapter = 0;
    };
    std::vector<LayoutValue> layout_values;
    // Every layout note of the run, in the order noted, for the index of the data lines
    // (data_lines_index.h).
    std::vector<LayoutNote> layout_notes;
    // The data file as the run read it (the index of the data lines is good for it alone).
    files::DataFileStamp data_file_stamp;
};

// The writer of the run's check report.
inline program::ReportWriter writer(InputRun& run) {
    return program::ReportWriter(run.report);
}

}  // namespace varl::input
