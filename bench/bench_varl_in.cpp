// Benchmark of varl-in over the largest model the input limits allow (make_large_model.py: 1500
// elements, 1501 nodes, 300 stages, 748 tendon groups, 1501 check sections). Every iteration runs
// the program as the front end does: a fresh project folder with DATA, TEMP, RESULT and GRAPH, the
// data file copied into DATA, path.pth naming them, and the program started in the project folder
// (headless). The time measured is the wall time of that one process; its CPU times and its peak
// resident memory come from the kernel's accounting of the child (wait4).
//
//   bench_varl_in [--model=FILE] [--program=FILE] [Google Benchmark options]
// FILE defaults to the model generated at build time and the varl-in of the build.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string g_model = VARL_BENCH_MODEL;
std::string g_program = VARL_IN_PROGRAM;

struct ChildRun {
    int exit_code = -1;
    double wall_s = 0;
    double user_s = 0;
    double sys_s = 0;
    long peak_rss_kib = 0;
};

fs::path make_project(const fs::path& model) {
    char pattern[] = "/tmp/varl-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return {};
    const fs::path project = pattern;
    for (const char* sub : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directory(project / sub);
    const fs::path data = project / "DATA" / model.filename();
    fs::copy_file(model, data);
    std::ofstream pth(project / "path.pth", std::ios::binary);
    pth << fs::path(g_program).parent_path().string() << "\n"
        << project.string() << "\n"
        << data.string() << "\n0\n0\n0\n0\n0\n";
    return project;
}

ChildRun run_in(const fs::path& project) {
    ChildRun r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        if (chdir(project.c_str()) != 0) _exit(126);
        // The window's texts go to a file in the project, out of the benchmark's report.
        if (std::freopen((project / "varl-in.out").c_str(), "w", stdout) == nullptr) _exit(126);
        dup2(fileno(stdout), 2);
        setenv("VARL_HEADLESS", "1", 1);
        execl(g_program.c_str(), g_program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.user_s = static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec * 1e-6;
    r.sys_s = static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec * 1e-6;
    r.peak_rss_kib = usage.ru_maxrss;
    return r;
}

void BM_VarlIn_LargestModel(benchmark::State& state) {
    if (!fs::is_regular_file(g_model)) {
        state.SkipWithError(("model file not found: " + g_model).c_str());
        return;
    }
    if (access(g_program.c_str(), X_OK) != 0) {
        state.SkipWithError(("program not found: " + g_program).c_str());
        return;
    }
    double user = 0, sys = 0;
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path project = make_project(g_model);
        state.ResumeTiming();
        if (project.empty()) {
            state.SkipWithError("cannot make a temporary project folder");
            break;
        }
        const ChildRun r = run_in(project);
        state.SetIterationTime(r.wall_s);
        if (r.exit_code != 0) {
            state.SkipWithError(("varl-in ended with exit code " + std::to_string(r.exit_code) +
                                 "; project kept: " + project.string())
                                    .c_str());
            break;
        }
        user += r.user_s;
        sys += r.sys_s;
        peak = std::max(peak, r.peak_rss_kib);
        std::error_code ec;
        fs::remove_all(project, ec);
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["user_s"] = user / n;
    state.counters["sys_s"] = sys / n;
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
}

BENCHMARK(BM_VarlIn_LargestModel)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Our own options first; the rest go to Google Benchmark.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--model=", 8) == 0) {
            g_model = argv[i] + 8;
        } else if (std::strncmp(argv[i], "--program=", 10) == 0) {
            g_program = argv[i] + 10;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    std::cout << "model: " << g_model << "\nprogram: " << g_program << "\n";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
