// Small helpers of the readers of chapters 10 to 12: report lines from UTF-8 literals and Fortran
// formats, free-format reads into whole arrays, and the fatal data error with one message line.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/input/input_run.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input::ch1012 {

// A report line given in UTF-8.
inline void text(InputRun& run, std::string_view utf8) {
    report_line(run, gbk(utf8));
}

// Report lines through a Fortran format (one per record of the format).
inline void out(InputRun& run, std::string_view format, std::span<const FmtItem> items) {
    report_line(run, fformat(format, items));
}
inline void out(InputRun& run, std::string_view format, std::initializer_list<FmtItem> items) {
    report_line(run, fformat(format, items));
}

// A label in UTF-8 as a text item of a format.
inline FmtItem label(std::string_view utf8) {
    return FmtItem(gbk(utf8));
}

template <class T>
std::vector<FmtItem> items_of(std::span<const T> values) {
    std::vector<FmtItem> v;
    v.reserve(values.size());
    for (const T& x : values) v.emplace_back(x);
    return v;
}

// Values written through a repeated format, lines of `per_line`; an empty list gives one empty
// line, as a formatted write of an empty list does.
template <class T>
void out_values(InputRun& run, std::string_view format, std::span<const T> values) {
    if (values.empty()) {
        report_line(run, "");
        return;
    }
    out(run, format, items_of(values));
}

// Reads one free-format list into every element of the arrays given, in order.
inline void read_into(InputRun& run, std::span<std::int32_t> ints) {
    std::vector<ListTarget> t;
    t.reserve(ints.size());
    for (std::int32_t& v : ints) t.emplace_back(&v);
    read_list(run, t);
}
inline void read_into(InputRun& run, std::span<float> reals) {
    std::vector<ListTarget> t;
    t.reserve(reals.size());
    for (float& v : reals) t.emplace_back(&v);
    read_list(run, t);
}

// Reads the leading values of the next list and steps back to where that list began, so that the
// whole list can be read again with targets sized by them.
inline void peek_list_head(InputRun& run, std::initializer_list<ListTarget> head) {
    const long before = run.clean.line_number();
    read_list(run, head);
    while (run.clean.line_number() > before) run.clean.step_back();
}

// A fatal data error with one message line " xxx错误! <text>" (the text in UTF-8, blank first).
[[noreturn]] inline void fatal(InputRun& run, std::string_view utf8) {
    fail_data_error(run, {error_line(utf8)});
}

inline std::string num(long long v) {
    return std::to_string(v);
}

}  // namespace varl::input::ch1012
