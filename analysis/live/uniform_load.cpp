#include <algorithm>
#include <vector>

#include "analysis/live/line_sampling.h"
#include "analysis/live/loaders.h"

namespace varl::live {

void place_uniform_load(const LoadContext&, const LineTable& line, LoadResult& result) {
    const int h4 = line.components;
    const std::size_t n = static_cast<std::size_t>(h4);
    // No lane yet: every row below any integral (the dispatch zeroes a row no lane reaches).
    constexpr float kNone = -1e30f;
    std::fill(result.r.begin(), result.r.end(), kNone);
    std::vector<double> sums(n);
    for (int p = 0; p < line.lanes; ++p) {
        for (int c = 0; c < h4; ++c) {
            std::fill(sums.begin(), sums.end(), 0.0);
            if (line.points() >= 2) integrate_positive_parts(line, p, c, 1, line.points() - 1, sums);
            // The first lane keeps the row on a tie.
            if (to_float(sums[static_cast<std::size_t>(c)]) > result.at(c, c))
                for (int a = 0; a < h4; ++a) result.at(c, a) = to_float(sums[static_cast<std::size_t>(a)]);
        }
    }
}

}  // namespace varl::live
