// Small helpers of the readers of chapters 10 to 12: free-format reads into whole arrays and the
// fatal data error with one message line (their report lines go through writer(run)).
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
#include "analysis/program/report.h"
#include "common/gbk.h"

namespace varl::input::ch1012 {

// Reads one free-format list into every element of the arrays given, in order.
inline void read_into(InputRun& run, std::span<std::int32_t> ints, std::vector<ValueOrigin>* origins = nullptr) {
    std::vector<ListTarget> t;
    t.reserve(ints.size());
    for (std::int32_t& v : ints) t.emplace_back(&v);
    read_list(run, t, origins);
}
inline void read_into(InputRun& run, std::span<float> reals, std::vector<ValueOrigin>* origins = nullptr) {
    std::vector<ListTarget> t;
    t.reserve(reals.size());
    for (float& v : reals) t.emplace_back(&v);
    read_list(run, t, origins);
}

// Reads the leading values of the next list and steps back to where that list began, so that the
// whole list can be read again with targets sized by them.
inline void peek_list_head(InputRun& run, std::initializer_list<ListTarget> head) {
    const long before = run.clean.line_number();
    read_list(run, head);
    while (run.clean.line_number() > before) run.clean.step_back();
}

// A fatal data error with one message line " xxx错误! <text>" (the text in UTF-8, blank first),
// naming the flags and counts the reads before it went by (count_hint).
[[noreturn]] inline void fatal(InputRun& run, std::string_view utf8) {
    fail_data_error(run, {error_line(std::string(utf8) + count_hint(run))});
}

inline std::string num(long long v) {
    return std::to_string(v);
}

}  // namespace varl::input::ch1012
