// The vehicle table HIGHWAY.LOD, the user's columns and the preparation of a vehicle-column live
// load (vehicle_column.h).
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/live/loaders.h"
#include "analysis/live/vehicle_column.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"
#include "common/project_path.h"

namespace varl::live {
namespace {

// The user columns' codes and the first of them (its row in the table is code - kUserColumnBase).
constexpr int kFirstUserColumn = 101, kLastUserColumn = 104, kUserColumnBase = 100;

// Reads one record of the table into the targets, naming the record in an error.
void read_record(TextFile& in, std::span<const ListTarget> targets, const std::string& what) {
    // Turns a record that ends the file early into an error giving the path and the line reached;
    // any other list-read error keeps its own text, with the record's description appended.
    try {
        list_read(in, targets);
    } catch (const ListEndError&) {
        throw VehicleTableError(in.path() + " ends at line " + std::to_string(in.line_number()) + " before " + what);
    } catch (const ListReadError& e) {
        throw VehicleTableError(std::string(e.what()) + " (" + what + ")");
    }
}

// A list shorter than the index asked for gives 0, so a user record with few values leaves the
// remaining loads and lengths at zero.
float entry(const std::vector<float>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0f; }

// Formats a real for messages: std::to_string gives six decimals, then trailing zeros and a bare
// point are dropped, e.g. 12.5 → "12.500000" → "12.5" and 3 → "3.000000" → "3".
std::string text(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

VehicleTable read_vehicle_table(const std::string& path) {
    std::error_code ec;
    // Checked before opening so that a missing table gets its own message, apart from a failure to
    // open a file that exists.
    if (!std::filesystem::is_regular_file(path, ec))
        throw VehicleTableError("the vehicle table " + path + " does not exist (it is installed beside the programs)");
    TextFile in;
    try {
        in.open(path, OpenMode::Existing);
    } catch (const FileError& e) {
        throw VehicleTableError("the vehicle table " + path + " cannot be opened: " + e.what());
    }
    VehicleTable t;
    // The table has a fixed number of rows, read in file order before the axle trains; row r of
    // the vector is record r + 1.
    t.rows.resize(kVehicleTableRows);
    for (int r = 0; r < kVehicleTableRows; ++r) {
        VehicleColumn& v = t.rows[static_cast<std::size_t>(r)];
        // The second integer of each row is read to keep the record's layout but is not stored.
        std::int32_t unused = 0;
        const std::array<ListTarget, 15> targets = {
            &v.code,     &unused,       &v.front,      &v.rear,         &v.heavy3,
            &v.heavy4,   &v.heavy5,     &v.wheel_base, &v.spacing,      &v.gap_behind,
            &v.gap_in_front, &v.offset3, &v.offset4,   &v.offset3b,     &v.offset5};
        read_record(in, targets, "row " + std::to_string(r + 1) + " of " + std::to_string(kVehicleTableRows) +
                                     ": a code, an integer and 13 reals");
    }
    t.trains.resize(kVehicleTableTrains);
    for (int k = 0; k < kVehicleTableTrains; ++k) {
        AxleTrain& train = t.trains[static_cast<std::size_t>(k)];
        const std::string which = "axle train " + std::to_string(k + 1);
        std::int32_t unused = 0, count = 0;
        const std::array<ListTarget, 3> head = {&train.code, &unused, &count};
        read_record(in, head, which + ": its code, an integer and its axle count");
        // The count is checked before the vectors are sized, so a zero, negative or oversized
        // count never reaches resize.
        if (count < 1 || count > kMaxTrainAxles)
            throw VehicleTableError(in.path() + ", line " + std::to_string(in.line_number()) + ": " + which +
                                    " has " + std::to_string(count) + " axles, expected 1 to " +
                                    std::to_string(kMaxTrainAxles));
        // For count n the train holds n loads and n - 1 spacings, e.g. 3 axles → 3 loads and 2
        // spacings. Both vectors are sized before their elements' addresses are taken below, since
        // resizing would move them.
        train.loads.resize(static_cast<std::size_t>(count));
        train.spacings.resize(static_cast<std::size_t>(count - 1));
        std::vector<ListTarget> targets;
        for (float& p : train.loads) targets.emplace_back(&p);
        read_record(in, targets, which + ": " + std::to_string(count) + " axle loads");
        // The target list is reused for the spacings record; the load targets must not stay in it.
        targets.clear();
        for (float& d : train.spacings) targets.emplace_back(&d);
        // With one axle this record holds no value: the read passes over its line.
        read_record(in, targets, which + ": " + std::to_string(count - 1) + " axle spacings");
    }
    return t;
}

// Returns the first row whose code matches, or nullptr. The pointer refers into the table and is
// valid only while that table lives.
const VehicleColumn* select_vehicle_column(const VehicleTable& table, int code) {
    for (const VehicleColumn& v : table.rows)
        if (v.code == code) return &v;
    return nullptr;
}

VehicleColumn user_column(int code, const std::vector<float>& loads, const std::vector<float>& spacings) {
    VehicleColumn v;
    v.code = code;
    v.front = entry(loads, 0);
    v.rear = entry(loads, 1);
    v.heavy3 = entry(loads, 2);
    v.heavy4 = entry(loads, 3);
    v.heavy5 = entry(loads, 4);
    v.wheel_base = entry(spacings, 0);
    v.spacing = entry(spacings, 1);
    v.gap_behind = entry(spacings, 2);
    v.gap_in_front = entry(spacings, 3);
    v.offset3 = entry(spacings, 4);
    v.offset4 = entry(spacings, 5);
    constexpr std::size_t kSecondRearSpacing = 5, kFrontSpacing = 6;  // DISTS(6), DISTS(7), 0-based
    // offset3b is filled only when a sixth spacing is present, and offset5 only when a seventh is
    // present. Example: spacings[4] = 1.2, [5] = 1.4, [6] = 2.0 give offset3b = 2.6 and offset5 =
    // 3.2; with six spacings offset5 stays 0.
    v.offset3b = spacings.size() > kSecondRearSpacing ? v.offset3 + v.offset4 : 0.0f;
    v.offset5 = spacings.size() > kFrontSpacing ? v.offset3 + spacings[kFrontSpacing] : 0.0f;
    return v;
}

// Returns an empty string when the column can be placed, otherwise the message for the first
// length that fails.
std::string column_fault(const VehicleColumn& v) {
    const float coarse_step = line_grid(kMaxLoadedLength).step;
    const std::array<std::pair<const char*, float>, 8> lengths = {{{"d6 (wheel base)", v.wheel_base},
                                                                   {"d7 (spacing)", v.spacing},
                                                                   {"d8 (gap behind)", v.gap_behind},
                                                                   {"d9 (gap in front)", v.gap_in_front},
                                                                   {"d10", v.offset3},
                                                                   {"d11", v.offset4},
                                                                   {"d12", v.offset3b},
                                                                   {"d13", v.offset5}}};
    // The negated range test also rejects NaN, which fails both comparisons.
    for (const auto& [name, d] : lengths)
        if (!(d >= 0 && d <= kMaxLoadedLength))
            return std::string(name) + " = " + text(d) + " m lies outside 0 .. " + text(kMaxLoadedLength) + " m";
    // A spacing below the coarse grid step of the longest loaded length is refused here.
    if (v.spacing < coarse_step)
        return "d7 (spacing) = " + text(v.spacing) + " m is below the grid step " + text(coarse_step) +
               " m, so two standard vehicles would stand on one point";
    return {};
}

// The steps run in this order: find the program folder, convert it from GBK, resolve the table
// path ignoring case, then read the table. Each failure becomes a RunStop prefixed with the load's
// number and code. A missing project returns an empty std::any.
std::any prepare_vehicle_column(const LiveLoadSetup& setup) {
    const std::string who = "live load " + std::to_string(setup.index + 1) + " (code " + std::to_string(setup.code) + ")";
    // Codes 101 to 104 are taken from the user's record instead of from the table's own row.
    const bool user = setup.code >= kFirstUserColumn && setup.code <= kLastUserColumn;
    if (setup.project == nullptr) return {};
    if (setup.project->program_folder.empty())
        throw RunStop{kErrorExitCode, false, who + ": path.pth line 1 (the program folder) is blank, so the vehicle table " +
                                    std::string(kVehicleTableFileName) + " cannot be found"};
    const std::optional<std::string> folder = try_gbk_to_utf8(setup.project->program_folder);
    if (!folder)
        throw RunStop{kErrorExitCode, false, who + ": the program folder of path.pth line 1 is no GBK text"};
    const std::string path = resolve_case_insensitive(*folder + "/" + std::string(kVehicleTableFileName));
    VehicleTable table;
    try {
        table = read_vehicle_table(path);
    } catch (const VehicleTableError& e) {
        throw RunStop{kErrorExitCode, false, who + ": " + e.what()};
    }
    VehicleColumn column;
    if (user) {
        if (setup.input == nullptr) return {};
        column = user_column(setup.code, setup.input->axle_loads, setup.input->axle_spacings);
        // A user column overwrites the row at index code - 101, e.g. code 103 → row index 2. That
        // row then carries the user's code, so the lookup below is shared with table codes.
        table.rows[static_cast<std::size_t>(setup.code - kUserColumnBase - 1)] = column;
    }
    const VehicleColumn* row = select_vehicle_column(table, setup.code);
    if (row == nullptr)
        throw RunStop{kErrorExitCode, false, who + ": the vehicle table " + path + " holds no row of code " +
                                    std::to_string(setup.code)};
    column = *row;
    // Both user and table columns pass the same length checks before a workspace is made.
    const std::string fault = column_fault(column);
    if (!fault.empty())
        throw RunStop{kErrorExitCode, false, who + ": the vehicle column " + (user ? "of the user record" : "of " + path) +
                                    " cannot be placed: " + fault};
    // The column is returned together with a newly made workspace, wrapped in std::any.
    return PreparedColumn{column, make_column_workspace()};
}

}  // namespace varl::live
