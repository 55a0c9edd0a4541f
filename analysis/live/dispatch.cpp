/*
 * Maps each live-load code to the family of routines that loads it and to the 12-byte name the
 * report prints, and runs those routines in a fixed order. check_live_load_codes runs before any
 * output and stops the run on a code that no family serves. prepare_live_loads then runs each
 * family's preparation once per live load. dispatch_live_load runs for each line: it clears the
 * result, calls the loader, zeroes any component row the loader left at a sentinel, and sets the
 * directions the family fixes.
 */
#include "analysis/live/dispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "analysis/files/live_load_codes.h"
#include "analysis/live/loaders.h"
#include "common/gbk.h"

namespace varl::live {
namespace {

// The families' codes, as the input check takes them (live_load_codes.h).
template <std::size_t N>
constexpr std::array<CodeRange, N> ranges(const std::array<files::LiveLoadCodeRange, N>& codes) {
    // Value-initialised, then each range's first and last are copied; evaluated at compile time
    // for the tables below.
    std::array<CodeRange, N> out{};
    for (std::size_t k = 0; k < N; ++k) out[k] = {codes[k].first, codes[k].last};
    return out;
}
// Each array size must equal its source array's length, or the template's N cannot be deduced and
// the build fails.
constexpr std::array<CodeRange, 2> kUniformCodes = ranges(files::kUniformLoadCodes);
constexpr std::array<CodeRange, 2> kVehicleColumnCodes = ranges(files::kVehicleColumnCodes);
constexpr std::array<CodeRange, 2> kLaneCodes = ranges(files::kLaneLoadCodes);
constexpr std::array<CodeRange, 4> kSingleVehicleCodes = ranges(files::kSingleVehicleCodes);

// The loading routines, one entry per family (loaders.h).
const std::array<LoaderFamily, 4> kFamilies = {{

    // Crowd and train sway force: uniform load on the positive parts.
    {"crowd and train sway", kUniformCodes, FixedDirection::AgainstZ, nullptr, &place_uniform_load},

    // Vehicle columns of the earlier highway code and the user's columns.
    {"vehicle column", kVehicleColumnCodes, FixedDirection::ByLoader, &prepare_vehicle_column, &place_vehicle_column},

    // Urban and 2004-code lane loads.
    {"lane loading", kLaneCodes, FixedDirection::AlongZ, &prepare_lanes, &load_lanes},

    // Single vehicles, railway standard load and trains.
    {"single vehicle and train", kSingleVehicleCodes, FixedDirection::ByLoader, &prepare_single_vehicle,
     &load_single_vehicle},

}};

// The names of the codes that have one of their own; every other code is "自定义活载".
struct CodeName {
    int code;
    std::string_view utf8;
};
constexpr std::array<CodeName, 31> kNames = {{
    {0, "人群"},        {1, "汽—10"},      {2, "汽—15"},       {3, "汽—20"},      {4, "汽—超20"},
    {5, ""},            {6, ""},           {7, "履—50"},       {8, "挂—80"},      {9, "挂—100"},
    {10, "挂—120"},     {11, "城—A"},      {12, "城—B"},       {13, ""},          {14, ""},
    {15, "公路—I"},     {16, "公路—II"},   {17, ""},           {18, ""},          {19, ""},
    {20, ""},           {21, ""},          {22, ""},           {50, "中—活载"},   {51, "列车摇摆力"},
    {52, "离心力"},     {53, "制动力"},    {60, "UIC71有道碴"}, {61, "UIC71无道碴"}, {62, "SW"},
    {63, "SSW"},
}};
constexpr std::string_view kUserLoadName = "自定义活载";
constexpr std::size_t kNameBytes = 12;

}  // namespace

// A linear scan in table order, so the first family whose inclusive range holds the code wins if
// ranges overlap.
const LoaderFamily* loader_family(int code) {
    for (const LoaderFamily& f : kFamilies)
        for (const CodeRange& r : f.codes)
            if (code >= r.first && code <= r.last) return &f;
    return nullptr;
}

bool is_error_code(int code) { return code == 5 || code == 6; }

std::string live_load_name(int code) {
    // The default for any code absent from kNames, e.g. code 30. The loop does not stop at a
    // match, so a later duplicate entry would win.
    std::string_view utf8 = kUserLoadName;
    for (const CodeName& n : kNames)
        if (n.code == code) utf8 = n.utf8;
    // The name is converted to GBK before it is fitted to 12 bytes, so the limit counts GBK bytes,
    // not UTF-8 ones.
    return gbk_fit(gbk(utf8), kNameBytes);
}

void check_live_load_codes(std::span<const files::LiveLoadCase> cases) {
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const int code = cases[k].type;
        // Error codes need no family, so they pass the check.
        if (is_error_code(code)) continue;
        const LoaderFamily* f = loader_family(code);
        // The message is 1-based: case k = 0 with code 30 gives "live load 1 has code 30, which
        // has no loading routine".
        const std::string which = "live load " + std::to_string(k + 1) + " has code " + std::to_string(code);
        if (f == nullptr) throw RunStop{kErrorExitCode, false, which + ", which has no loading routine"};
    }
}

std::vector<std::any> prepare_live_loads(const files::LiveLoadInputFile& input, const RunContext* project) {
    // One slot per case, kept empty for codes with no family or no preparation, so slot k always
    // belongs to case k.
    std::vector<std::any> out(input.cases.size());
    for (std::size_t k = 0; k < input.cases.size(); ++k) {
        const int code = input.cases[k].type;
        const LoaderFamily* f = loader_family(code);
        if (f != nullptr && f->prepare != nullptr) out[k] = f->prepare(LiveLoadSetup{code, k, &input, project});
    }
    return out;
}

void dispatch_live_load(const LoaderFamily& family, const LoadContext& context, const LineTable& line,
                        LoadResult& result) {
    const int h4 = line.components;
    // Checked before any write, because r, position and direction were sized for the result's own
    // h4.
    if (result.components != h4) throw std::invalid_argument("dispatch_live_load: result made for another h4");
    // Directions are not cleared: a ByLoader family must set every entry itself.
    std::fill(result.r.begin(), result.r.end(), 0.0f);
    std::fill(result.position.begin(), result.position.end(), 0.0f);
    if (family.load == nullptr) throw std::logic_error("dispatch_live_load: the family has no loader");
    family.load(context, line, result);
    for (int c = 0; c < h4; ++c) {
        bool sentinel = false;
        // The negated comparison also flags NaN. Row c is scanned across every m, so a single bad
        // value clears the whole row.
        for (int m = 0; m < h4; ++m) sentinel = sentinel || !(std::fabs(result.at(c, m)) < kSentinelMagnitude);
        if (sentinel) {
            for (int m = 0; m < h4; ++m) result.at(c, m) = 0.0f;
            result.position[static_cast<std::size_t>(c)] = 0.0f;
        }
    }
    // The enum values 1 and 2 are the report's flags for travel against Z and along Z.
    if (family.direction != FixedDirection::ByLoader)
        std::fill(result.direction.begin(), result.direction.end(), static_cast<int>(family.direction));
}

}  // namespace varl::live
