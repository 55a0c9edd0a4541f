// Benchmark of the modal analysis over the largest model the input limits allow
// (make_large_model.py: 1500 elements, 1501 nodes, 30 modes asked): varl-in and varl-dd run once
// in a fresh project; then every iteration runs varl-mod in it and reports its wall time, CPU
// time (user + system), peak resident memory and the number of eigen-solver steps (the last
// "迭代次数" it shows). Beside it, as the yardstick, scipy.sparse.linalg.eigsh in shift-invert mode
// on the same stiffness (StiffnessMatrixFile) and the same lumped masses (dynamics::modal_masses),
// run after varl-mod: its whole process's CPU time (eigsh_cpu_s; mod_eigsh_ratio = mod_cpu_s /
// eigsh_cpu_s), its time around eigsh alone (eigsh_s), and the largest relative difference
// between its 30 frequencies and the report's (freq_rel_diff).
//
//   bench_varl_mod [--model=FILE] [--bin=DIR] [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_main.h"
#include "child_run.h"
#include "modal_reference.h"

namespace {

namespace fs = std::filesystem;

std::string g_model = VARL_BENCH_MODEL;
std::string g_bin = VARL_BIN_DIR;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The last pass number varl-mod showed ("迭代次数: NNN"), 0 when none.
int last_pass(const std::string& out) {
    const std::string mark = "迭代次数:";
    const std::size_t at = out.rfind(mark);
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + mark.size());
}

void BM_VarlMod_LargestModel(benchmark::State& state) {
    const fs::path project = varl::bench::make_project(g_model, fs::path(g_bin));
    const fs::path answers = project / "answers";
    std::ofstream(answers) << "influence = no\n";
    if (varl::bench::run_in(project, (fs::path(g_bin) / "varl-in").string()).exit_code != 0 ||
        varl::bench::run_in(project, (fs::path(g_bin) / "varl-dd").string(), answers.string()).exit_code != 0) {
        state.SkipWithError("varl-in or varl-dd failed on the model");
        return;
    }
    varl::bench::ChildRun mod;
    double wall = 0, cpu = 0;
    long peak = 0;
    int n = 0;
    for (auto _ : state) {
        mod = varl::bench::run_in(project, (fs::path(g_bin) / "varl-mod").string());
        if (mod.exit_code != 0) {
            state.SkipWithError("varl-mod failed");
            return;
        }
        state.SetIterationTime(mod.wall_s);
        wall += mod.wall_s;
        cpu += mod.user_s + mod.sys_s;
        peak = std::max(peak, mod.peak_rss_kib);
        ++n;
    }
    state.counters["mod_wall_s"] = wall / n;
    state.counters["mod_cpu_s"] = cpu / n;
    state.counters["mod_peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["passes"] = last_pass(read_text(project / "varl-mod.out"));

    // The yardstick.
    const fs::path ref = project / "reference";
    varl::bench::write_reference_inputs(project, ref);
    const std::vector<double> ours = varl::bench::report_frequencies(project / "RESULT/varl-mod.out");
    const varl::bench::EigshRun reference =
        varl::bench::run_eigsh(fs::path(VARL_SOURCE_DIR) / "bench/eigsh_reference.py", ref, ours.size());
    const double eigsh_s = reference.eigsh_s;
    const double diff = varl::bench::largest_relative_difference(ours, reference.frequencies);
    const double eigsh_cpu = reference.process.user_s + reference.process.sys_s;
    state.counters["eigsh_cpu_s"] = eigsh_cpu;
    state.counters["mod_eigsh_ratio"] = cpu / n / eigsh_cpu;
    state.counters["eigsh_s"] = eigsh_s;
    state.counters["freq_rel_diff"] = diff;
    fs::remove_all(project);
}
BENCHMARK(BM_VarlMod_LargestModel)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return varl::bench::run_model_benchmarks(argc, argv, g_model, g_bin);
}
