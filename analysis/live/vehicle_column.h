// Vehicle columns: the highway vehicle columns of the earlier highway code (live-load codes 1-4,
// whose loads and spacings come from the installed table HIGHWAY.LOD) and the user's columns
// (codes 101-104, from LiveLoadInputFile's user record).
//
// A column is one heavy vehicle with any number of two-axle standard vehicles in front of it and
// behind it, the standard vehicles at least a given distance apart. In front means in the travel
// direction; the heavy vehicle's reference axle is its rear axle. Loads in kN, lengths in m.
//
// loaders.h declares the loader (place_vehicle_column) and its preparation
// (prepare_vehicle_column); this header gives the table, the columns and the search, for the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/live/dispatch.h"
#include "analysis/live/line_table.h"

namespace varl::live {

// The name of the table in the program folder.
inline constexpr std::string_view kVehicleTableFileName = "HIGHWAY.LOD";

// One row of the table: a code and its 13 fields, in the order of the file.
struct VehicleColumn {
    std::int32_t code = 0;
    float front = 0, rear = 0;                      // F1, F2: a standard vehicle's front and rear axle
    float heavy3 = 0, heavy4 = 0, heavy5 = 0;       // H3, H4, H5: the heavy vehicle's axle loads
    float wheel_base = 0;                           // d6: a standard vehicle's front to rear axle
    float spacing = 0;                              // d7: least distance between the rear axles of
                                                    //     two successive standard vehicles
    float gap_behind = 0;                           // d8: heavy rear axle to the rear axle of the
                                                    //     standard vehicle behind it
    float gap_in_front = 0;                         // d9: the same to the vehicle in front of it
    float offset3 = 0;                              // d10: first H3 axle in front of the rear axle
    float offset4 = 0;                              // d11: second H4 axle; none when <= 0.01
    float offset3b = 0;                             // d12: second H3 axle; none when <= 0.01
    float offset5 = 0;                              // d13: the H5 axle (front); none when <= 0.01
    bool operator==(const VehicleColumn&) const = default;
};

// An axle offset at or below this is no axle (m).
inline constexpr float kNoAxleOffset = 0.01f;

// An axle train of the table's end (read past; no placement uses it).
struct AxleTrain {
    std::int32_t code = 0;
    std::vector<float> loads, spacings;
};

// The rows and trains of the table, as many as the file's layout holds.
inline constexpr int kVehicleTableRows = 14, kVehicleTableTrains = 2;
// The most axles a train of the table may have.
inline constexpr int kMaxTrainAxles = 1000;
struct VehicleTable {
    std::vector<VehicleColumn> rows;
    std::vector<AxleTrain> trains;
};

// A table that cannot be read: the message names the file, the line and what was expected.
class VehicleTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the table (list-directed text): 14 rows of (code, an unused integer, 13 reals), then two
// trains of three records each: (code, an unused integer, axle count c), c loads, c - 1 spacings
// (a record read even when c = 1, with no value: an empty line is passed over). Throws
// VehicleTableError when the file is missing or its values cannot be read (a train of fewer than
// 1 or more than kMaxTrainAxles axles included).
VehicleTable read_vehicle_table(const std::string& path);

// The row of `code`: the first row that holds it, or null.
const VehicleColumn* select_vehicle_column(const VehicleTable& table, int code);

// A user column (code 101-104) from the user record's axle loads PSPLD and spacings DISTS (entries
// not given are 0): loads F1 F2 H3 H4 H5 = PSPLD(1..5); d6..d10 = DISTS(1..5); d11 = DISTS(6);
// the second H3 axle d12 = DISTS(5) + DISTS(6) only when DISTS(6) is given, the H5 axle
// d13 = DISTS(5) + DISTS(7) only when DISTS(7) is given (otherwise 0, no axle: a second H3 axle on
// the first, or an H5 axle on it, is no axle of the vehicle).
VehicleColumn user_column(int code, const std::vector<float>& loads, const std::vector<float>& spacings);

// What is wrong with a column's lengths for the search, or empty: no length is negative or beyond
// the longest loaded length, and the spacing d7 is at least the coarser grid step (0.2 m), so that
// two successive standard vehicles never stand on one grid point.
std::string column_fault(const VehicleColumn& v);

// The best column for every component of the line (the maximum run): per component, over every
// lane and both travel directions, the column that gives the largest value; the other components
// at the same axles. Of columns whose values are equal within the line's round-off level (other
// lanes, the other direction, the heavy vehicle at other entries; ties.h), the one whose other
// components are the worse in magnitude, the line's kind telling the forces from the moments. No
// lane with a positive ordinate, or no column above 0: R = 0, position 0, direction 1. Position:
// the heavy vehicle's rear axle, relative to the line's first abscissa. The second form keeps its
// buffers in `workspace` from call to call (one per live load), so that the lines after the first
// allocate nothing; the first form uses a workspace of its own.
void place_column(const VehicleColumn& column, float step, const LineTable& line, LoadResult& result,
                  LineKind kind = LineKind::Forces);
struct ColumnWorkspace;
std::shared_ptr<ColumnWorkspace> make_column_workspace();
void place_column(const VehicleColumn& column, float step, const LineTable& line, LoadResult& result,
                  ColumnWorkspace& workspace, LineKind kind = LineKind::Forces);

// What the preparation of a vehicle-column live load hands its loader: the column and the
// workspace its lines share (shared, as the prepared value reaches the loader as const).
struct PreparedColumn {
    VehicleColumn column;
    std::shared_ptr<ColumnWorkspace> workspace;
};

}  // namespace varl::live
