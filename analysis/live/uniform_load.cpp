#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/live/line_sampling.h"
#include "analysis/live/loaders.h"
#include "analysis/live/ties.h"

namespace varl::live {

void place_uniform_load(const LoadContext& context, const LineTable& line, LoadResult& result) {
    const int h4 = line.components;
    const std::size_t n = static_cast<std::size_t>(h4);
    // No lane: every row a sentinel (the dispatch zeroes a row no lane reaches).
    constexpr float kNone = -1e30f;
    std::fill(result.r.begin(), result.r.end(), kNone);
    if (line.lanes < 1) return;
    const TieLevel level(line, context.kind);
    // Every lane's integrals for every component: rows[p n + c][a].
    std::vector<std::vector<float>> rows(static_cast<std::size_t>(line.lanes) * n, std::vector<float>(n));
    std::vector<double> sums(n);
    for (int p = 0; p < line.lanes; ++p) {
        for (int c = 0; c < h4; ++c) {
            std::fill(sums.begin(), sums.end(), 0.0);
            if (line.points() >= 2) integrate_positive_parts(line, p, c, 1, line.points() - 1, sums);
            std::vector<float>& row = rows[static_cast<std::size_t>(p) * n + static_cast<std::size_t>(c)];
            for (std::size_t a = 0; a < n; ++a) row[a] = to_float(sums[a]);
        }
    }
    // Per component the lane of the largest integral; of lanes within the round-off level of it, the
    // one whose other integrals are the worse (the first of exact mirror images); 0 when none is
    // above 0 (the first lane's zero row).
    TieSet<int> ties;
    for (int c = 0; c < h4; ++c) {
        const std::size_t cs = static_cast<std::size_t>(c);
        ties.reset(level, c);
        for (int p = 0; p < line.lanes; ++p) ties.offer(rows[static_cast<std::size_t>(p) * n + cs][cs], p);
        int lane = 0;
        if (!ties.empty()) {
            const auto& states = ties.states();
            lane = states[level.worst(states.size(), c, ties.largest(), [&](std::size_t i, int a) {
                                  return std::fabs(rows[static_cast<std::size_t>(states[i].second) * n + cs]
                                                       [static_cast<std::size_t>(a)]);
                              })]
                       .second;
        }
        const std::vector<float>& row = rows[static_cast<std::size_t>(lane) * n + cs];
        for (int a = 0; a < h4; ++a) result.at(c, a) = row[static_cast<std::size_t>(a)];
    }
}

}  // namespace varl::live
