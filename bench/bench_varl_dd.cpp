// Benchmark of the input check and the staged static analysis over the largest model the input
// limits allow (make_large_model.py), with the influence surfaces computed, and of our skyline
// solver against a sparse Cholesky reference on that model's operation-stage stiffness.
//
// BM_VarlInDd_LargestModel: every iteration makes a fresh project (child_run.h), runs varl-in and
// then varl-dd answered "influence = yes", and reports per program the wall time, the CPU time
// (user + system) and the peak resident memory of the child; the iteration time is the two wall
// times together.
//
// BM_SolverReference: the operation-stage stiffness K that varl-dd hands to the dynamic analysis
// (StiffnessMatrixFile, TEMP/2-3.007, written since the model asks for an earthquake) is
//  - factorised by our skyline solver (fem::factor_skyline, mode 2: K = L D L^T in the profile)
//    and by CHOLMOD (cholmod_factorize after cholmod_analyze, its fill-reducing ordering);
//  - solved for as many right-hand sides as varl-dd's influence surfaces solve,
//    8 NFLINE + 7 NPDIS + 7 NSUPACT (the counts of record 1 of the influence files), in blocks of
//    64 columns: fem::solve_skyline_block and cholmod_solve2 on a dense n x 64 block of
//    pseudo-random values (the same for both; the time is that of the solve calls alone).
// It reports each time (best of three) and our time over CHOLMOD's for the factorisation
// (factor_ratio) and the solves (solve_ratio). Built without CHOLMOD it reports our times only.
// It also bounds the solves from below by the speed of a dense matrix product on one core: the
// exact count of floating-point operations of the solves (per column 2 per non-zero factor below
// the diagonal in the forward reduction and again in the back substitution, 1 division per
// equation) over the rate of dgemm of the optimised BLAS (OpenBLAS, one thread, loaded by its
// path so that it stands beside CHOLMOD's BLAS without replacing it) on square matrices of 1024:
// solve_flops, dgemm_GFLOPs, blas3_bound_s and our time over it (bound_ratio).
//
// BM_VarlInDd_Before (with --before=DIR): the same chain with the programs of DIR, iteration by
// iteration alternating with ours, so that both see the same load: the counters of both
// (before_*) and the ratios of the chain's wall and CPU times (speedup_wall, speedup_cpu).
//
// BM_VarlDd_Scaling: the chain on the same bridge of 100, 300, 700 and 1500 elements, 5 elements
// cast a stage (make_large_model.py --elements), each the best of three: varl-dd's CPU and wall
// times per model (dd_cpu_<N>_s, dd_wall_<N>_s) and the exponent b of the least-squares fit
// cpu = a N^b over the four (cpu_exponent); the bytes varl-dd writes per model (dd_MiB_<N>, the
// chain's files less varl-in's) with their exponent (bytes_exponent), and the time the kernel
// takes to copy as many bytes into the page cache in 64 KiB writes (dd_write_<N>_s). The floor of
// varl-dd on each model is that write plus its influence solves at the dgemm rate measured in the
// same process (solve_flops of the model's operation-stage factors over dgemm_GFLOPs, as above):
// dd_floor_<N>_s, and varl-dd's CPU over it, dd_floor_ratio_<N>. Beside it, the CPU of varl-dd
// without the influence surfaces (the staged analysis alone, best of three): dd_staged_<N>_s.
//
//   bench_varl_dd [--model=FILE] [--bin=DIR] [--before=DIR] [Google Benchmark options]
// FILE defaults to the model generated at build time, DIR to the build's program folder.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fem/skyline.h"
#include "analysis/files/codec_support.h"
#include "analysis/files/influence_files.h"
#include "analysis/files/model_file.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/runtime/files.h"
#include "common/project_path.h"
#include "bench_main.h"
#include "child_run.h"

#ifdef VARL_BENCH_CHOLMOD
#include <cholmod.h>
#endif

namespace {

namespace fs = std::filesystem;
using varl::bench::ChildRun;

std::string g_model = VARL_BENCH_MODEL;
std::string g_bin = VARL_BIN_DIR;
std::string g_before;  // the programs of the tree before a change (--before)

// Columns per block, as varl-dd's influence surfaces solve them.
constexpr int kBlock = 64;

// What the solver comparison needs from one run of the chain: a copy of the stiffness file and
// the influence-line counts.
struct OperationStage {
    fs::path stiffness;  // empty until a run has kept it
    long rhs = 0;        // 8 NFLINE + 7 NPDIS + 7 NSUPACT
    std::int32_t nelem = 0;  // NELEM of the model, which the stiffness file's reader needs
};
OperationStage g_stage;

using varl::bench::influence_answers_file;

// The line count of record 1 of an influence file; -1 when it cannot be read.
long influence_line_count(const fs::path& file, varl::files::InfluenceKind kind) {
    try {
        return varl::files::read_influence_head(file.string(), kind).lines;
    } catch (const std::exception&) {
        return -1;
    }
}

// The element count NELEM of the project's ModelFile; 0 when it cannot be read.
std::int32_t model_elements(const fs::path& model) {
    try {
        varl::StreamFile stream(model.string(), varl::OpenMode::Existing);
        varl::files::WordSource words(stream, "ModelFile");
        return varl::files::read_model_header(words).counts.nelem;
    } catch (const std::exception&) {
        return 0;
    }
}

// What the solver comparison needs from a finished project, the stiffness file named in the project
// itself; an empty stiffness path when a file is missing or cannot be read.
OperationStage operation_stage(const fs::path& project) {
    using namespace varl::files;
    const auto chain_file = [&](std::string_view name) {
        return fs::path(varl::resolve_project_path(project.string(), name));
    };
    const long nfline = influence_line_count(chain_file(kInfluenceForcesFileName), InfluenceKind::Forces);
    const long npdis = influence_line_count(chain_file(kInfluenceDisplacementsFileName), InfluenceKind::Displacements);
    const long nsupact = influence_line_count(chain_file(kInfluenceReactionsFileName), InfluenceKind::Reactions);
    const std::int32_t nelem = model_elements(chain_file(kModelFileName));
    const fs::path stiffness = chain_file(kStiffnessMatrixFileName);
    if (nfline < 0 || npdis < 0 || nsupact < 0 || nelem <= 0 || !fs::is_regular_file(stiffness)) return {};
    return {stiffness, 8 * nfline + 7 * npdis + 7 * nsupact, nelem};
}

// Keeps what the solver comparison needs from a finished project: the stiffness file is copied
// out of it (the project is removed) and the right-hand sides are counted.
void keep_operation_stage(const fs::path& project) {
    OperationStage stage = operation_stage(project);
    if (stage.stiffness.empty()) return;
    const fs::path kept = fs::temp_directory_path() / ("varl-bench-stiffness-" + std::to_string(getpid()));
    fs::copy_file(stage.stiffness, kept, fs::copy_options::overwrite_existing);
    stage.stiffness = kept;
    g_stage = stage;
}

double cpu_s(const ChildRun& r) { return r.user_s + r.sys_s; }

// Runs varl-in and varl-dd of `bin` on `model` in a new project, varl-dd with the influence
// surfaces or without; false (with the state's error set) on a failure.
bool run_chain(benchmark::State& state, ChildRun& in, ChildRun& dd, fs::path& project,
               const std::string& bin = g_bin, const std::string& model = g_model, bool influence = true) {
    project = varl::bench::make_project(model, fs::path(bin));
    if (project.empty()) {
        state.SkipWithError("cannot make a temporary project folder");
        return false;
    }
    in = varl::bench::run_in(project, (fs::path(bin) / "varl-in").string());
    fs::path answers = influence_answers_file();
    if (!influence) {
        answers = project / "bench.answers";
        std::ofstream(answers) << "influence = no\n";
    }
    if (in.exit_code == 0) dd = varl::bench::run_in(project, (fs::path(bin) / "varl-dd").string(), answers.string());
    const char* failed = in.exit_code != 0 ? "varl-in" : dd.exit_code != 0 ? "varl-dd" : nullptr;
    if (failed != nullptr) {
        const int code = in.exit_code != 0 ? in.exit_code : dd.exit_code;
        state.SkipWithError((std::string(failed) + " ended with exit code " + std::to_string(code) +
                             "; project kept: " + project.string())
                                .c_str());
        return false;
    }
    return true;
}

bool inputs_present(benchmark::State& state, const std::string& bin = g_bin, const std::string& model = g_model) {
    if (!fs::is_regular_file(model)) {
        state.SkipWithError(("model file not found: " + model).c_str());
        return false;
    }
    for (const char* p : {"varl-in", "varl-dd"})
        if (access((fs::path(bin) / p).c_str(), X_OK) != 0) {
            state.SkipWithError(("program not found: " + (fs::path(bin) / p).string()).c_str());
            return false;
        }
    return true;
}

// Sums of the runs of one chain over a benchmark's iterations.
struct ChainSums {
    ChildRun in, dd;  // wall_s and user_s (CPU: user + system) summed
    long peak_in = 0, peak_dd = 0;
    void add(const ChildRun& i, const ChildRun& d);
    void report(benchmark::State& state, double n, const std::string& prefix) const;
};

void ChainSums::add(const ChildRun& i, const ChildRun& d) {
    in.wall_s += i.wall_s;
    in.user_s += cpu_s(i);
    dd.wall_s += d.wall_s;
    dd.user_s += cpu_s(d);
    peak_in = std::max(peak_in, i.peak_rss_kib);
    peak_dd = std::max(peak_dd, d.peak_rss_kib);
}

void ChainSums::report(benchmark::State& state, double n, const std::string& prefix) const {
    state.counters[prefix + "in_wall_s"] = in.wall_s / n;
    state.counters[prefix + "in_cpu_s"] = in.user_s / n;
    state.counters[prefix + "in_peak_MiB"] = static_cast<double>(peak_in) / 1024.0;
    state.counters[prefix + "dd_wall_s"] = dd.wall_s / n;
    state.counters[prefix + "dd_cpu_s"] = dd.user_s / n;
    state.counters[prefix + "dd_peak_MiB"] = static_cast<double>(peak_dd) / 1024.0;
}

// Removes a finished project, keeping first what the solver comparison needs.
void finish_project(benchmark::State& state, const fs::path& project, bool keep) {
    state.PauseTiming();
    if (keep) keep_operation_stage(project);
    std::error_code ec;
    fs::remove_all(project, ec);
    state.ResumeTiming();
}

using varl::bench::load_average;

void BM_VarlInDd_LargestModel(benchmark::State& state) {
    if (!inputs_present(state)) return;
    ChainSums sums;
    for (auto _ : state) {
        ChildRun in, dd;
        fs::path project;
        if (!run_chain(state, in, dd, project)) break;
        state.SetIterationTime(in.wall_s + dd.wall_s);
        sums.add(in, dd);
        finish_project(state, project, true);
    }
    sums.report(state, static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)), "");
    state.counters["load_average"] = load_average();
}

void BM_VarlInDd_Before(benchmark::State& state) {
    if (!inputs_present(state) || !inputs_present(state, g_before)) return;
    ChainSums ours, before;
    for (auto _ : state) {
        ChildRun in, dd, in0, dd0;
        fs::path project;
        if (!run_chain(state, in0, dd0, project, g_before)) break;
        finish_project(state, project, false);
        if (!run_chain(state, in, dd, project)) break;
        finish_project(state, project, false);
        state.SetIterationTime(in.wall_s + dd.wall_s);
        ours.add(in, dd);
        before.add(in0, dd0);
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    ours.report(state, n, "");
    before.report(state, n, "before_");
    state.counters["speedup_wall"] = (before.in.wall_s + before.dd.wall_s) / (ours.in.wall_s + ours.dd.wall_s);
    state.counters["speedup_cpu"] = (before.in.user_s + before.dd.user_s) / (ours.in.user_s + ours.dd.user_s);
    state.counters["load_average"] = load_average();
}

// ---- the solves and the rate of a dense product (the solver comparison and the floor) ----

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Best of `tries` timings of f().
template <class F>
double best_of(int tries, F&& f) {
    double best = 1e300;
    for (int t = 0; t < tries; ++t) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, seconds_since(t0));
    }
    return best;
}

// Best of `tries` values of f(), which times its own part of the work.
template <class F>
double best_of_timed(int tries, F&& f) {
    double best = 1e300;
    for (int t = 0; t < tries; ++t) best = std::min(best, f());
    return best;
}

// The values of block k of the right-hand sides: the same pseudo-random values for both solvers,
// in the layout each takes (rows of the block for ours, columns for CHOLMOD's).
void fill_block(double* b, std::size_t count, unsigned k) {
    std::mt19937_64 gen(k);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (std::size_t i = 0; i < count; ++i) b[i] = u(gen);
}

// The operations of solve_skyline_block on `rhs` dense columns: per column 2 per non-zero factor
// above the diagonal in the forward reduction and again in the back substitution, and one
// division per equation.
double solve_flops(const varl::fem::Skyline& factors, long rhs) {
    long nonzero = 0;
    for (int c = 2; c <= factors.neq; ++c)
        for (int r = factors.top(c); r < c; ++r)
            if (factors.k[static_cast<std::size_t>(r + factors.maxa[c] - c - 1)] != 0) ++nonzero;
    return static_cast<double>(rhs) * (4.0 * static_cast<double>(nonzero) + factors.neq);
}

// The rate of dgemm (C = A B, square matrices of order n, best of three) of the optimised BLAS in
// GFLOP/s (2 n^3 operations); 0 when the library is not there. It is loaded by its path, its
// symbols kept to itself, so that CHOLMOD keeps the system's BLAS.
double dgemm_gflops(int n) {
#ifdef VARL_BENCH_OPENBLAS
    void* lib = dlopen(VARL_BENCH_OPENBLAS, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return 0;
    // cblas_dgemm(order, transA, transB, M, N, K, alpha, A, lda, B, ldb, beta, C, ldc); row major 101,
    // no transposition 111.
    using Dgemm = void (*)(int, int, int, int, int, int, double, const double*, int, const double*, int, double,
                           double*, int);
    const auto dgemm = reinterpret_cast<Dgemm>(dlsym(lib, "cblas_dgemm"));
    if (dgemm == nullptr) return 0;
    const std::size_t size = static_cast<std::size_t>(n) * n;
    std::vector<double> a(size), b(size), c(size);
    fill_block(a.data(), size, 1);
    fill_block(b.data(), size, 2);
    const double t = best_of(3, [&] { dgemm(101, 111, 111, n, n, n, 1.0, a.data(), n, b.data(), n, 0.0, c.data(), n); });
    return 2.0 * n * static_cast<double>(n) * n / t * 1e-9;
#else
    (void)n;
    return 0;
#endif
}

// The operation-stage stiffness of `stage` as assembled, in the profile.
varl::fem::Skyline assembled_stiffness(const OperationStage& stage) {
    const varl::files::StiffnessMatrixFile file =
        varl::files::read_stiffness_matrix_file(stage.stiffness.string(), stage.nelem);
    varl::fem::Skyline assembled;
    assembled.neq = static_cast<int>(file.maxa.size());
    assembled.maxa.assign(1, 0);
    assembled.maxa.insert(assembled.maxa.end(), file.maxa.begin(), file.maxa.end());
    assembled.k = file.skyline;
    return assembled;
}

// The factors K = L D L^T of `assembled` (fem::factor_skyline, mode 2).
varl::fem::Skyline factored(const varl::fem::Skyline& assembled) {
    varl::fem::Skyline factors = assembled;
    std::vector<double> scratch(static_cast<std::size_t>(factors.neq));
    varl::fem::factor_skyline(factors, scratch, scratch, 2);
    return factors;
}

// The operations of the influence solves of the finished project's model (solve_flops on the
// factors of its operation-stage stiffness); 0 when the project lacks the files.
double influence_solve_flops(const fs::path& project) {
    const OperationStage stage = operation_stage(project);
    if (stage.stiffness.empty()) return 0;
    return solve_flops(factored(assembled_stiffness(stage)), stage.rhs);
}

// ---- the chain on bridges of several lengths ----

// The scaling models, written at build time beside the largest one: N elements, 5 a stage.
constexpr int kScalingElements[] = {100, 300, 700, 1500};

std::string scaling_model(int elements) {
    return elements == 1500 ? g_model
                            : (fs::path(g_model).parent_path() / ("scaling_" + std::to_string(elements) + ".dat")).string();
}

// The bytes of the files in a project's TEMP, RESULT and GRAPH folders.
std::uintmax_t output_bytes(const fs::path& project) {
    std::uintmax_t sum = 0;
    std::error_code ec;
    for (const char* folder : {"TEMP", "RESULT", "GRAPH"})
        for (const fs::directory_entry& f : fs::directory_iterator(project / folder, ec))
            if (f.is_regular_file(ec)) sum += f.file_size(ec);
    return sum;
}

// The bytes varl-dd writes on `model`: the outputs of the whole chain less those of varl-in
// alone (run once more in a project of its own); 0 when that run fails.
std::uintmax_t varl_dd_bytes(const fs::path& chain_project, const std::string& model) {
    const fs::path project = varl::bench::make_project(model, fs::path(g_bin));
    if (project.empty()) return 0;
    const ChildRun in = varl::bench::run_in(project, (fs::path(g_bin) / "varl-in").string());
    const std::uintmax_t in_bytes = in.exit_code == 0 ? output_bytes(project) : 0;
    std::error_code ec;
    fs::remove_all(project, ec);
    const std::uintmax_t all = output_bytes(chain_project);
    return in.exit_code == 0 && all > in_bytes ? all - in_bytes : 0;
}

// The exponent b of the least-squares fit log y = log a + b log x.
double fitted_exponent(const std::vector<double>& x, const std::vector<double>& y) {
    const double m = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += std::log(x[i]);
        sy += std::log(y[i]);
        sxx += std::log(x[i]) * std::log(x[i]);
        sxy += std::log(x[i]) * std::log(y[i]);
    }
    return (m * sxy - sx * sy) / (m * sxx - sx * sx);
}

void BM_VarlDd_Scaling(benchmark::State& state) {
    for (const int n : kScalingElements)
        if (!inputs_present(state, g_bin, scaling_model(n))) return;
    std::vector<double> x, cpu, bytes;
    const double gflops = dgemm_gflops(1024);
    for (auto _ : state) {
        x.clear();
        cpu.clear();
        bytes.clear();
        double total = 0;
        for (const int n : kScalingElements) {
            double best_cpu = 1e300, best_wall = 1e300, best_staged = 1e300;
            std::uintmax_t written = 0;
            double write_s = 0, flops = 0;
            for (int k = 0; k < 3; ++k) {
                ChildRun in, dd;
                fs::path project;
                if (!run_chain(state, in, dd, project, g_bin, scaling_model(n))) return;
                if (k == 0) {
                    state.PauseTiming();
                    written = varl_dd_bytes(project, scaling_model(n));
                    write_s = varl::bench::page_cache_write(project, written).wall_s;
                    flops = influence_solve_flops(project);
                    state.ResumeTiming();
                }
                finish_project(state, project, false);
                best_cpu = std::min(best_cpu, cpu_s(dd));
                // The staged analysis alone: varl-dd without the influence surfaces.
                ChildRun in0, staged;
                if (!run_chain(state, in0, staged, project, g_bin, scaling_model(n), false)) return;
                finish_project(state, project, false);
                best_staged = std::min(best_staged, cpu_s(staged));
                best_wall = std::min(best_wall, dd.wall_s);
                total += in.wall_s + dd.wall_s;
            }
            const std::string tag = std::to_string(n);
            state.counters["dd_cpu_" + tag + "_s"] = best_cpu;
            state.counters["dd_wall_" + tag + "_s"] = best_wall;
            state.counters["dd_staged_" + tag + "_s"] = best_staged;
            state.counters["dd_MiB_" + tag] = static_cast<double>(written) / (1024.0 * 1024.0);
            state.counters["dd_write_" + tag + "_s"] = write_s;
            if (gflops > 0 && flops > 0) {
                const double floor_s = write_s + flops / (gflops * 1e9);
                state.counters["dd_floor_" + tag + "_s"] = floor_s;
                state.counters["dd_floor_ratio_" + tag] = best_cpu / floor_s;
            }
            x.push_back(n);
            cpu.push_back(best_cpu);
            bytes.push_back(static_cast<double>(std::max<std::uintmax_t>(written, 1)));
        }
        state.SetIterationTime(total);
    }
    if (gflops > 0) state.counters["dgemm_GFLOPs"] = gflops;
    state.counters["cpu_exponent"] = fitted_exponent(x, cpu);
    state.counters["bytes_exponent"] = fitted_exponent(x, bytes);
    state.counters["load_average"] = load_average();
}

BENCHMARK(BM_VarlInDd_LargestModel)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_VarlDd_Scaling)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_SolverReference(benchmark::State& state) {
    if (g_stage.stiffness.empty()) {
        // Run alone (a filter): one run of the chain first.
        if (!inputs_present(state)) return;
        ChildRun in, dd;
        fs::path project;
        if (!run_chain(state, in, dd, project)) return;
        keep_operation_stage(project);
        std::error_code ec;
        fs::remove_all(project, ec);
        if (g_stage.stiffness.empty()) {
            state.SkipWithError("varl-dd wrote no operation-stage stiffness (TEMP/2-3.007) or no influence files");
            return;
        }
    }
    varl::fem::Skyline assembled = assembled_stiffness(g_stage);
    const int n = assembled.neq;
    const long rhs = g_stage.rhs;
    const int blocks = static_cast<int>((rhs + kBlock - 1) / kBlock);

    double our_factor = 0, our_solve = 0;
    varl::fem::Skyline factors;
    std::vector<double> b;
    for (auto _ : state) {
        our_factor = best_of(3, [&] { factors = factored(assembled); });
        our_solve = best_of_timed(3, [&] {
            double t = 0;
            for (int k = 0; k < blocks; ++k) {
                const int cols = static_cast<int>(std::min<long>(kBlock, rhs - static_cast<long>(k) * kBlock));
                b.resize(static_cast<std::size_t>(n) * cols);
                fill_block(b.data(), b.size(), static_cast<unsigned>(k));
                const auto t0 = std::chrono::steady_clock::now();
                varl::fem::solve_skyline_block(factors, b, cols);
                t += seconds_since(t0);
            }
            return t;
        });
    }
    state.counters["neq"] = n;
    state.counters["skyline_terms"] = static_cast<double>(assembled.length());
    state.counters["rhs"] = static_cast<double>(rhs);
    state.counters["our_factor_s"] = our_factor;
    state.counters["our_solves_s"] = our_solve;
    const double flops = solve_flops(factors, rhs), gflops = dgemm_gflops(1024);
    state.counters["solve_flops"] = flops;
    state.counters["our_GFLOPs"] = flops / our_solve * 1e-9;
    if (gflops > 0) {
        state.counters["dgemm_GFLOPs"] = gflops;
        state.counters["blas3_bound_s"] = flops / (gflops * 1e9);
        state.counters["bound_ratio"] = our_solve / (flops / (gflops * 1e9));
    }
#ifdef VARL_BENCH_CHOLMOD
    cholmod_common cc;
    cholmod_start(&cc);
    // The upper triangle in compressed columns: column c holds rows top(c)..c of the profile.
    long nnz = 0;
    for (int c = 1; c <= n; ++c)
        for (int r = assembled.top(c); r <= c; ++r)
            if (assembled.at(r, c) != 0) ++nnz;
    cholmod_sparse* A = cholmod_allocate_sparse(static_cast<std::size_t>(n), static_cast<std::size_t>(n),
                                                static_cast<std::size_t>(nnz), 1, 1, 1, CHOLMOD_REAL, &cc);
    auto* Ap = static_cast<int*>(A->p);
    auto* Ai = static_cast<int*>(A->i);
    auto* Ax = static_cast<double*>(A->x);
    long t = 0;
    for (int c = 1; c <= n; ++c) {
        Ap[c - 1] = static_cast<int>(t);
        for (int r = assembled.top(c); r <= c; ++r) {
            const double v = assembled.at(r, c);
            if (v == 0) continue;
            Ai[t] = r - 1;
            Ax[t++] = v;
        }
    }
    Ap[n] = static_cast<int>(t);
    cholmod_factor* L = nullptr;
    const double analyse = best_of(3, [&] {
        if (L != nullptr) cholmod_free_factor(&L, &cc);
        L = cholmod_analyze(A, &cc);
    });
    const double their_factor = best_of(3, [&] { cholmod_factorize(A, L, &cc); });
    const bool ok = cc.status == CHOLMOD_OK;
    // cholmod_solve2 reuses its solution and workspace between blocks of one width.
    cholmod_dense *X = nullptr, *Y = nullptr, *E = nullptr;
    const double their_solve = best_of_timed(3, [&] {
        double t = 0;
        for (int k = 0; k < blocks; ++k) {
            const int cols = static_cast<int>(std::min<long>(kBlock, rhs - static_cast<long>(k) * kBlock));
            cholmod_dense* B = cholmod_allocate_dense(static_cast<std::size_t>(n), static_cast<std::size_t>(cols),
                                                      static_cast<std::size_t>(n), CHOLMOD_REAL, &cc);
            fill_block(static_cast<double*>(B->x), static_cast<std::size_t>(n) * cols, static_cast<unsigned>(k));
            const auto t0 = std::chrono::steady_clock::now();
            cholmod_solve2(CHOLMOD_A, L, B, nullptr, &X, nullptr, &Y, &E, &cc);
            t += seconds_since(t0);
            cholmod_free_dense(&B, &cc);
        }
        return t;
    });
    cholmod_free_dense(&X, &cc);
    cholmod_free_dense(&Y, &cc);
    cholmod_free_dense(&E, &cc);
    state.counters["cholmod_analyse_s"] = analyse;
    state.counters["cholmod_factor_s"] = their_factor;
    state.counters["cholmod_solves_s"] = their_solve;
    state.counters["cholmod_nnz_L"] = static_cast<double>(cc.lnz);
    state.counters["factor_ratio"] = our_factor / their_factor;
    state.counters["solve_ratio"] = our_solve / their_solve;
    std::cout << "skyline / CHOLMOD: factorisation " << our_factor / their_factor << ", influence solves ("
              << rhs << " right-hand sides in blocks of " << kBlock << ") " << our_solve / their_solve
              << (ok ? "" : "  [CHOLMOD reported a failure]") << "\n";
    cholmod_free_factor(&L, &cc);
    cholmod_free_sparse(&A, &cc);
    cholmod_finish(&cc);
#else
    std::cout << "built without CHOLMOD: no reference times\n";
#endif
}

BENCHMARK(BM_SolverReference)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    const int status = varl::bench::run_model_benchmarks(argc, argv, g_model, g_bin, {{"before", &g_before}}, [] {
        if (g_before.empty()) return;
        std::cout << "before: " << g_before << "\n";
        benchmark::RegisterBenchmark("BM_VarlInDd_Before", BM_VarlInDd_Before)
            ->UseManualTime()
            ->Unit(benchmark::kSecond)
            ->Iterations(3);
    });
    std::error_code ec;
    fs::remove(influence_answers_file(), ec);
    if (!g_stage.stiffness.empty()) fs::remove(g_stage.stiffness, ec);
    return status;
}
