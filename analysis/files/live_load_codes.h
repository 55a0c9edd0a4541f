// The live-load codes of LiveLoadInputFile that have a loading routine, by family: the input check
// refuses every other code, and the live loading selects its routine by them.
#pragma once

#include <array>
#include <cstddef>

namespace varl::files {

struct LiveLoadCodeRange {
    int first = 0, last = 0;  // inclusive
};

// Crowd (0) and train sway force (51).
inline constexpr std::array<LiveLoadCodeRange, 2> kUniformLoadCodes = {{{0, 0}, {51, 51}}};
// Vehicle columns of the earlier highway code (1-4) and the user's columns (101-104).
inline constexpr std::array<LiveLoadCodeRange, 2> kVehicleColumnCodes = {{{1, 4}, {101, 104}}};
// Urban (11, 12) and 2004-code (15, 16) lane loads; 13 and 14 are written as 11 and 12.
inline constexpr std::array<LiveLoadCodeRange, 2> kLaneLoadCodes = {{{11, 12}, {15, 16}}};
// Single vehicles (7-10), the railway standard load (50), railway loads and trains (52-63), the
// user's vehicle (100).
inline constexpr std::array<LiveLoadCodeRange, 4> kSingleVehicleCodes = {{{7, 10}, {50, 50}, {52, 63}, {100, 100}}};

// The urban lane codes with the four-lane factors, written to the file as code - 2.
inline constexpr int kFirstFourLaneCode = 13;
inline constexpr int kLastFourLaneCode = 14;

// The code as LiveLoadInputFile holds it (13, 14 -> 11, 12).
constexpr int written_live_load_code(int code) {
    return code >= kFirstFourLaneCode && code <= kLastFourLaneCode ? code - 2 : code;
}

template <std::size_t N>
constexpr bool in_ranges(int code, const std::array<LiveLoadCodeRange, N>& ranges) {
    for (const LiveLoadCodeRange& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

// True when an entered code has a loading routine.
constexpr bool has_loading_routine(int code) {
    const int c = written_live_load_code(code);
    return in_ranges(c, kUniformLoadCodes) || in_ranges(c, kVehicleColumnCodes) || in_ranges(c, kLaneLoadCodes) ||
           in_ranges(c, kSingleVehicleCodes);
}

}  // namespace varl::files
