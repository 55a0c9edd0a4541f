// The loading routines of the live-load families (dispatch.h gives the contract of a loader: what
// it receives, what it leaves in LoadResult). Each family lives in its own file and is named in
// one entry of the table in dispatch.cpp.
#pragma once

#include <any>

#include "analysis/live/dispatch.h"

namespace varl::live {

// Crowd (code 0) and train sway force (code 51): a uniform load of unit intensity on exactly the
// parts of the line where the sought component is positive, for every component and lane; per
// component the lane with the largest integral is kept (of equal ones within the round-off level,
// the one whose other integrals are the worse: ties.h) with the integrals of every other component
// over the same parts (integrate_positive_parts). No lane leaves R to the
// dispatch's zero rows. Positions stay 0; the dispatch sets every direction flag to 1.
void place_uniform_load(const LoadContext& context, const LineTable& line, LoadResult& result);

// Vehicle columns: codes 1-4 (the earlier highway code's columns of VehicleLoadTableFile) and
// 101-104 (the user's columns of LiveLoadInputFile's user record). The preparation returns a
// PreparedColumn (vehicle_column.h), which the loader needs.
std::any prepare_vehicle_column(const LiveLoadSetup& setup);
void place_vehicle_column(const LoadContext& context, const LineTable& line, LoadResult& result);

// Urban lane loads (codes 11, 12) and the 2004 highway code's lane loads (15, 16); the preparation
// checks the deck-span record against the deck before any output and returns the workspace the
// live load's lines share.
std::any prepare_lanes(const LiveLoadSetup& setup);
void load_lanes(const LoadContext& context, const LineTable& line, LoadResult& result);

// Single vehicles, the railway standard load and the trains: codes 7-10, 50, 52-63, 100. The
// preparation refuses a user vehicle (code 100) without axle loads, or with fewer spacings than
// gaps between its axles, before any output (RunStop, exit code 1, naming the live load).
std::any prepare_single_vehicle(const LiveLoadSetup& setup);
// The step sB of the grid the pattern of `code` is searched on (m), whatever the line's length; 0
// for a code not served here.
float single_vehicle_grid_step(int code);
void load_single_vehicle(const LoadContext& context, const LineTable& line, LoadResult& result);

}  // namespace varl::live
