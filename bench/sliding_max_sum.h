// The floor of the live loading: a plain sliding max-sum over the same influence lines, components,
// lanes and grid as varl-liv. Every ordinate record of the four influence files (a component of a
// lane of a line) is sampled on the run's grid (line_grid: step 0.1 m, or 0.2 m on decks longer than
// 250 m) by linear interpolation in one pass, summed into prefix sums, and the largest sum under a
// window of kWindowLength is found in one pass: the least work any search of a load over the line
// must do (read every ordinate, touch every grid point). The reading alone is timed besides.
#pragma once

#include <filesystem>

namespace varl::bench {

// The window of the max-sum (m): about a vehicle with its lane load nearby.
inline constexpr float kWindowLength = 30.0f;

struct MaxSumCost {
    double read_cpu_s = 0;   // the four files read, line by line, nothing computed
    double total_cpu_s = 0;  // read and the max-sum of every record
    long records = 0, grid_points = 0;
    double checksum = 0;     // the sum of the maxima (keeps the work from being left out)
};

// Over the influence files of the project (varl-dd run with the influence surfaces on).
MaxSumCost sliding_max_sum(const std::filesystem::path& project);

}  // namespace varl::bench
