// The floor of the live loading: a plain sliding max-sum over the same influence lines, components,
// lanes and grids as varl-liv. Every ordinate record of the four influence files (a component of a
// lane of a line) is sampled by linear interpolation in one pass on the grid its live load is
// searched on (the single vehicles', railway loads' and trains' own step sB, 0.05 to 0.5 m whatever
// the line's length; for the other loads the run's grid, line_grid: 0.1 m, or 0.2 m on decks longer
// than 250 m), summed into prefix sums, and the largest and the least sum under a window of
// kWindowLength are found in one pass (the maximum and the minimum, both of which the run reports):
// the least work any search of a load over the line must do (read every ordinate, touch every grid
// point, find both extremes). A window's sum is the same whichever way the load travels, so the
// second direction the railway loads are searched in costs the yardstick nothing. The reading alone
// is timed besides.
#pragma once

#include <filesystem>

namespace varl::bench {

// The window of the max-sum (m): about a vehicle with its lane load nearby.
inline constexpr float kWindowLength = 30.0f;

struct MaxSumCost {
    double read_cpu_s = 0;   // the four files read, line by line, nothing computed
    double total_cpu_s = 0;  // read and the max-sum of every record
    long records = 0, grid_points = 0;
    double checksum = 0;     // the sum of the maxima less the minima (keeps the work from being left out)
};

// Over the influence files of the project (varl-dd run with the influence surfaces on).
MaxSumCost sliding_max_sum(const std::filesystem::path& project);

}  // namespace varl::bench
