// Benchmark of the live loading over the influence files of the largest model the input limits
// allow (make_large_model.py: 1501 check sections, 1501 deck nodes, 151 supports) with its own live
// loads: 公路—I on three lanes with both the vehicle and the lane load (IsTruckOrLane 3) over the
// 150 spans between the supports, and the crowd on two lanes.
//
// The project is made once: varl-in, then varl-dd answered "influence = yes", which writes the
// four influence files. Then
//  - BM_VarlLiv_LargestModel: every iteration runs varl-liv in the project (its outputs are made
//    anew each time) and reports its wall time, CPU time (user + system) and peak resident memory
//    (liv_wall_s, liv_cpu_s, liv_peak_MiB), the sizes of the influence files (lin_MiB) and their
//    line count;
//  - BM_VarlLiv_Before (with --before=DIR): every iteration runs the varl-liv of DIR (the tree
//    before a change) and then ours in the project, and reports both sets of figures (before_*),
//    the ratios of the wall and CPU times (speedup_wall, speedup_cpu) and the load average;
//  - BM_LineReaderPass: one plain pass of the line-by-line influence reader over the four files,
//    every record read and checked and nothing computed: the yardstick of the reading alone
//    (pass_s).
//
//   bench_varl_liv [--model=FILE] [--bin=DIR] [--before=DIR] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/files/influence_files.h"
#include "analysis/files/load_files.h"
#include "common/project_path.h"
#include "bench_main.h"
#include "child_run.h"

namespace {

namespace fs = std::filesystem;
using varl::bench::ChildRun;
using varl::files::InfluenceKind;

std::string g_model = VARL_BENCH_MODEL;
std::string g_bin = VARL_BIN_DIR;
std::string g_before;  // the programs of the tree before a change (--before)

fs::path g_project;  // the project once made (removed at the end)

struct Prepared {
    fs::path project;
    std::string error;  // empty when the project is ready
    double in_wall_s = 0, dd_wall_s = 0;
};

using varl::bench::influence_answers_file;

// The project with the influence files, made by the first benchmark that asks for it.
const Prepared& prepared() {
    static const Prepared p = [] {
        Prepared out;
        out.project = varl::bench::make_project(g_model, fs::path(g_bin));
        g_project = out.project;
        if (out.project.empty()) {
            out.error = "cannot make a temporary project folder";
            return out;
        }
        const ChildRun in = varl::bench::run_in(out.project, (fs::path(g_bin) / "varl-in").string());
        const ChildRun dd = in.exit_code == 0 ? varl::bench::run_in(out.project, (fs::path(g_bin) / "varl-dd").string(),
                                                                    influence_answers_file().string())
                                              : ChildRun{};
        if (in.exit_code != 0 || dd.exit_code != 0)
            out.error = "varl-in or varl-dd failed; project kept: " + out.project.string();
        out.in_wall_s = in.wall_s;
        out.dd_wall_s = dd.wall_s;
        return out;
    }();
    return p;
}

fs::path chain_file(std::string_view name) {
    return fs::path(varl::resolve_project_path(prepared().project.string(), name));
}

constexpr std::array<std::pair<std::string_view, InfluenceKind>, 4> kFiles = {{
    {varl::files::kInfluenceForcesFileName, InfluenceKind::Forces},
    {varl::files::kInfluenceDisplacementsFileName, InfluenceKind::Displacements},
    {varl::files::kInfluenceReactionsFileName, InfluenceKind::Reactions},
    {varl::files::kInfluenceDistortionsFileName, InfluenceKind::Distortions},
}};

// The sums of varl-liv's runs: wall and CPU time, the largest peak memory.
struct LivSums {
    double wall = 0, cpu = 0;
    long peak = 0;
    void add(const ChildRun& r) {
        wall += r.wall_s;
        cpu += r.user_s + r.sys_s;
        peak = std::max(peak, r.peak_rss_kib);
    }
    void report(benchmark::State& state, double n, const std::string& prefix) const {
        state.counters[prefix + "liv_wall_s"] = wall / n;
        state.counters[prefix + "liv_cpu_s"] = cpu / n;
        state.counters[prefix + "liv_peak_MiB"] = static_cast<double>(peak) / 1024.0;
    }
};

// varl-liv of the program folder `bin` run in the project; false (the benchmark stopped with the
// reason) when it failed.
bool run_liv(benchmark::State& state, const std::string& bin, ChildRun& r) {
    r = varl::bench::run_in(prepared().project, (fs::path(bin) / "varl-liv").string());
    if (r.exit_code == 0) return true;
    state.SkipWithError(("varl-liv of " + bin + " ended with exit code " + std::to_string(r.exit_code) +
                         "; project: " + prepared().project.string())
                            .c_str());
    return false;
}

void BM_VarlLiv_LargestModel(benchmark::State& state) {
    const Prepared& p = prepared();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    LivSums sums;
    for (auto _ : state) {
        ChildRun r;
        if (!run_liv(state, g_bin, r)) return;
        state.SetIterationTime(r.wall_s);
        sums.add(r);
    }
    const double n = static_cast<double>(state.iterations());
    double bytes = 0;
    long lines = 0;
    for (const auto& [name, kind] : kFiles) {
        bytes += static_cast<double>(fs::file_size(chain_file(name)));
        lines += varl::files::read_influence_head(chain_file(name).string(), kind).lines;
    }
    sums.report(state, n, "");
    state.counters["lin_MiB"] = bytes / (1024.0 * 1024.0);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["dd_wall_s"] = p.dd_wall_s;
}

void BM_VarlLiv_Before(benchmark::State& state) {
    const Prepared& p = prepared();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    LivSums ours, before;
    for (auto _ : state) {
        ChildRun r0, r;
        if (!run_liv(state, g_before, r0) || !run_liv(state, g_bin, r)) return;
        state.SetIterationTime(r.wall_s);
        before.add(r0);
        ours.add(r);
    }
    const double n = static_cast<double>(state.iterations());
    ours.report(state, n, "");
    before.report(state, n, "before_");
    state.counters["speedup_wall"] = before.wall / ours.wall;
    state.counters["speedup_cpu"] = before.cpu / ours.cpu;
    state.counters["load_average"] = varl::bench::load_average();
}

void BM_LineReaderPass(benchmark::State& state) {
    const Prepared& p = prepared();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    std::int32_t lanes = 0;
    for (const varl::files::LiveLoadCase& c :
         varl::files::read_live_load_file(chain_file(varl::files::kLiveLoadInputFileName).string()).cases)
        lanes += static_cast<std::int32_t>(c.positions.size());
    double checksum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [name, kind] : kFiles) {
            varl::files::InfluenceLineReader reader(chain_file(name).string(), kind, lanes);
            std::array<std::int32_t, 2> header{};
            std::vector<float> ordinates;
            while (reader.next(header, ordinates)) checksum += ordinates.empty() ? 0.0 : ordinates.front();
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    benchmark::DoNotOptimize(checksum);
}

BENCHMARK(BM_VarlLiv_LargestModel)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_LineReaderPass)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    const int status = varl::bench::run_model_benchmarks(argc, argv, g_model, g_bin, {{"before", &g_before}}, [] {
        if (g_before.empty()) return;
        std::cout << "before: " << g_before << "\n";
        benchmark::RegisterBenchmark("BM_VarlLiv_Before", BM_VarlLiv_Before)
            ->UseManualTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(3);
    });
    std::error_code ec;
    fs::remove(influence_answers_file(), ec);
    if (!g_project.empty()) fs::remove_all(g_project, ec);
    return status;
}
