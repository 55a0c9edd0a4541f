// Live-load codes, their names and the table of loading routines.
//
// Every live load of LiveLoadInputFile carries a code that selects its 12-byte name in the report
// and the window and the loading routine that places it on an influence line. The routines come in
// families (the crowd and sway loads, the vehicle columns, the lane loads, the single vehicles and
// trains); each family is one entry of the table in dispatch.cpp: the codes it serves, the
// direction flags the dispatch sets after it (or none), an optional preparation run once per live
// load before any output is written, and the loader.
//
// A loader places the live load on one line for the maximum of every component:
//   R(c, m), the value of component m in the loading case in which component c takes its largest
//   value (R(c, c) that value), for a load of unit intensity times the live load's own loads, before
//   the crowd intensity, the sway factor and the impact factor (results.h applies those);
//   position(c), where the load stands for that case, relative to the line's first abscissa (m);
//   direction(c), 1 travel against Z, 2 along Z, negative (-1, -2) for a special load.
// The minimum run hands the loader the negated line and negates R back.
#pragma once

#include <any>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/load_files.h"
#include "analysis/live/line_sampling.h"
#include "analysis/live/line_table.h"
#include "analysis/shell/shell.h"

namespace varl::live {

// What a loader leaves for one line, one live load and one direction (maximum run).
struct LoadResult {
    int components = 0;           // h4
    std::vector<float> r;         // R(c, m) at c + h4 m (0-based), by columns
    std::vector<float> position;  // per component, relative to the line's first abscissa (m)
    std::vector<int> direction;   // per component: 1 against Z, 2 along Z; negative: special load

    explicit LoadResult(int h4 = 0)
        : components(h4), r(static_cast<std::size_t>(h4) * static_cast<std::size_t>(h4)),
          position(static_cast<std::size_t>(h4)), direction(static_cast<std::size_t>(h4)) {}
    float& at(int c, int m) { return r[static_cast<std::size_t>(c + components * m)]; }
    float at(int c, int m) const { return r[static_cast<std::size_t>(c + components * m)]; }
};

// A search value at or beyond this magnitude is a loader's sentinel (-1e20, -1e30), never a result:
// the dispatch turns a row of R that still holds one into zeros (a component that no lane loads).
inline constexpr float kSentinelMagnitude = 1e19f;

// What a family's preparation sees, once per live load before any output of the run is written.
struct LiveLoadSetup {
    int code = 0;
    std::size_t index = 0;                          // 0-based place in LiveLoadInputFile
    const files::LiveLoadInputFile* input = nullptr;
    const RunContext* project = nullptr;            // program folder (HIGHWAY.LOD), project folder
};

// Everything a loader receives besides the line.
struct LoadContext {
    int code = 0;                                    // live-load code
    std::size_t live_load = 0;                       // 0-based place in LiveLoadInputFile
    const files::LiveLoadInputFile* input = nullptr; // the whole file: user loads (axle_loads,
                                                     // axle_spacings), deck_spans, lane_mark, crowd
    float impact = 1;                                // 1 + mu of the live load (results.h applies it)
    LineKind kind = LineKind::Forces;
    std::span<const float> deck;                     // X(1..h2): the deck abscissae, relative to X(1)
    float length = 0;                                // L = X(h2), the loaded length
    LineGrid grid;                                   // step s, k_s, m_19 for this line (line_sampling.h)
    const std::any* prepared = nullptr;              // what the family's preparation returned (or empty)
};

// The workspace a family's preparation returned as std::shared_ptr<W> (kept from line to line of
// the live load, shared because the prepared value reaches the loader as const), or null when the
// context holds none (a loader called without its preparation).
template <class W>
W* prepared_workspace(const LoadContext& context) {
    const auto* kept = context.prepared != nullptr ? std::any_cast<std::shared_ptr<W>>(context.prepared) : nullptr;
    return kept != nullptr ? kept->get() : nullptr;
}

using Loader = void (*)(const LoadContext& context, const LineTable& line, LoadResult& result);
using Prepare = std::any (*)(const LiveLoadSetup& setup);

// Direction flags the dispatch sets after a family's loader: none (the loader sets them), every
// component 1 (against Z) or every component 2 (along Z).
enum class FixedDirection { ByLoader = 0, AgainstZ = 1, AlongZ = 2 };

struct CodeRange {
    int first = 0, last = 0;  // inclusive
};

struct LoaderFamily {
    std::string_view name;              // in messages, e.g. "crowd and train sway"
    std::span<const CodeRange> codes;   // the codes it serves
    FixedDirection direction = FixedDirection::ByLoader;
    Prepare prepare = nullptr;          // may be null
    Loader load = nullptr;
};

// The family that serves `code`, or null (no loading routine: codes 5, 6, 13, 14, 17-49, 64-99,
// above 104, negative).
const LoaderFamily* loader_family(int code);

// Codes 5 and 6: written as " LOAD TYPE = ... error" in the report, their records as zeros.
bool is_error_code(int code);

// The live load's name, 12 bytes of GBK (blank-filled): codes 0-22 by code, 50-53, 60-63 their own,
// every other code "自定义活载"; codes 5, 6, 13, 14, 17-22 blank.
std::string live_load_name(int code);

// The checks of the codes before any output: every code is an error code (5, 6) or has a family.
// Throws RunStop (exit code 1) naming the live load (1-based) and its code: "has no loading routine".
void check_live_load_codes(std::span<const files::LiveLoadCase> cases);

// Calls the family's preparation for every live load (empty for codes without one), before any
// output is written.
std::vector<std::any> prepare_live_loads(const files::LiveLoadInputFile& input, const RunContext* project);

// Clears R and the positions (the directions stay), calls the family's loader, turns a row of R
// that still holds a sentinel into zeros, sets the direction flags the family fixes. `result` must
// have been made for the line's h4.
void dispatch_live_load(const LoaderFamily& family, const LoadContext& context, const LineTable& line,
                        LoadResult& result);

}  // namespace varl::live
