#include "sliding_max_sum.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "analysis/files/influence_files.h"
#include "analysis/files/load_files.h"
#include "analysis/live/line_sampling.h"
#include "analysis/live/loaders.h"
#include "analysis/live/line_table.h"
#include "child_run.h"
#include "common/project_path.h"

namespace varl::bench {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::pair<std::string_view, files::InfluenceKind>, 4> kFiles = {{
    {files::kInfluenceForcesFileName, files::InfluenceKind::Forces},
    {files::kInfluenceDisplacementsFileName, files::InfluenceKind::Displacements},
    {files::kInfluenceReactionsFileName, files::InfluenceKind::Reactions},
    {files::kInfluenceDistortionsFileName, files::InfluenceKind::Distortions},
}};

// The largest and the least sum of `window` consecutive grid values of the line (w, v) sampled at
// step s from 0: the samples by linear interpolation with one cursor, their prefix sums P, the
// largest and least P(i + window) - P(i) (the maximum and the minimum of the window's load). Returns
// their difference.
double max_min_window_sum(std::span<const float> w, std::span<const float> v, float s, int window,
                          std::vector<double>& prefix) {
    const int points = static_cast<int>(w.back() / s) + 1;
    prefix.resize(static_cast<std::size_t>(points) + 1);
    prefix[0] = 0;
    std::size_t j = 1;
    for (int i = 0; i < points; ++i) {
        const float x = s * static_cast<float>(i);
        while (j + 1 < w.size() && w[j] < x) ++j;
        const float dx = w[j] - w[j - 1];
        const float t = dx > 0 ? (x - w[j - 1]) / dx : 1.0f;
        prefix[static_cast<std::size_t>(i) + 1] = prefix[static_cast<std::size_t>(i)] + v[j - 1] + t * (v[j] - v[j - 1]);
    }
    const int k = std::min(window, points);
    double best = prefix[static_cast<std::size_t>(k)], least = best;
    for (int i = 1; i + k <= points; ++i) {
        const double sum = prefix[static_cast<std::size_t>(i + k)] - prefix[static_cast<std::size_t>(i)];
        best = std::max(best, sum);
        least = std::min(least, sum);
    }
    return best - least;
}

// The live loads' codes, lane by lane in the order of the influence files' records.
std::vector<int> lane_codes(const fs::path& project) {
    const std::string path = resolve_project_path(project.string(), files::kLiveLoadInputFileName);
    std::vector<int> codes;
    for (const files::LiveLoadCase& c : files::read_live_load_file(path).cases)
        codes.insert(codes.end(), c.positions.size(), c.type);
    return codes;
}

// The step a lane's records are searched on over a deck of length L: the single vehicles' and
// trains' own grid step, else the run's grid step.
float lane_step(int code, float length) {
    const float own = live::single_vehicle_grid_step(code);
    return own > 0 ? own : live::line_grid(length).step;
}

// One pass over the four files; with `compute` the max-sum of every record.
void pass(const fs::path& project, const std::vector<int>& codes, bool compute, MaxSumCost& cost) {
    std::vector<double> prefix;
    std::vector<float> w;
    const std::int32_t lanes = static_cast<std::int32_t>(codes.size());
    for (const auto& [name, kind] : kFiles) {
        files::InfluenceLineReader reader(resolve_project_path(project.string(), name), kind, lanes);
        if (reader.lines() == 0) continue;
        const std::vector<float> deck = live::relative_deck(reader.xdeck());
        const std::size_t n = reader.record_length();
        std::array<std::int32_t, 2> header{};
        std::vector<float> ordinates;
        while (reader.next(header, ordinates)) {
            if (!compute) {
                cost.checksum += ordinates.empty() ? 0.0 : ordinates.front();
                continue;
            }
            if (reader.layout().inserted == 1) {
                w.resize(n);
                files::force_line_abscissae(deck, header[0], header[1], w);
            } else {
                w = deck;
            }
            for (std::size_t r = 0; r * n < ordinates.size(); ++r) {
                const std::span<const float> v(ordinates.data() + r * n, n);
                const float step = lane_step(codes[r % codes.size()], deck.back());
                const int window = static_cast<int>(kWindowLength / step);
                cost.checksum += max_min_window_sum(w, v, step, window, prefix);
                ++cost.records;
                cost.grid_points += static_cast<long>(prefix.size()) - 1;
            }
        }
    }
}

}  // namespace

MaxSumCost sliding_max_sum(const fs::path& project) {
    MaxSumCost cost;
    const std::vector<int> codes = lane_codes(project);
    double c0 = own_cpu_s();
    pass(project, codes, false, cost);
    cost.read_cpu_s = own_cpu_s() - c0;
    c0 = own_cpu_s();
    pass(project, codes, true, cost);
    cost.total_cpu_s = own_cpu_s() - c0;
    return cost;
}

}  // namespace varl::bench
