// The whole chain at the limit: every program of the system run on a variant of the largest model
// (make_large_model.py --variant) that lets it run, each measured by the kernel's accounting of
// the child (CPU time, user and system; peak resident memory) and by the bytes it writes into the
// project, beside its anchors measured in the same run, a few seconds apart:
//  - every program: the kernel's copy of as many bytes into the page cache in writes of 64 KiB
//    (CPU time of the writing process, best of three);
//  - the drawing programs (varl-df, varl-sf), which write hundreds of files: also the same bytes
//    as as many files of the same sizes, each created in a new folder, written and closed (the
//    same way), so that their ratio can be read against the file system's cost of the files too;
//    and, for both yardsticks, the first of their three writes, made on pages the kernel takes
//    afresh as it does for the program's files (the best of three reuses the pages freed before);
//  - varl-liv: the same program with glibc's heap trimming off (GLIBC_TUNABLES), and the plain
//    sliding max-sum over the same lines, components and grid plus the reading of its inputs
//    (sliding_max_sum.h);
//  - varl-mod: scipy's eigsh in shift-invert mode on the same K and M for as many modes, the
//    whole process (eigsh_reference.py), with the largest relative difference of the frequencies;
//  - VARL-HK: varl-cmb on the same model, and the reading of the check-point geometry by its codec.
// The highway variant runs varl-in .. VARL-HK, varl-ef, varl-df and varl-sf (the chain's totals);
// the estimate variant then varl-ps and varl-pf, the railway variant varl-rk (each after the
// programs before it, which are not counted again). The mixed variant (every live-load family, a
// vehicle column among them) runs to varl-liv, for varl-liv's anchors alone.
//
//   taskset -c N bench_chain [--model=DIR of the variants] [--bin=DIR] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "analysis/files/check_files.h"
#include "bench_main.h"
#include "child_run.h"
#include "common/project_path.h"
#include "modal_reference.h"
#include "sliding_max_sum.h"

namespace {

namespace fs = std::filesystem;
using varl::bench::ChildRun;

std::string g_models = VARL_BENCH_MODELS;
std::string g_bin = VARL_BIN_DIR;

// glibc's heap never trimmed and no block given its own mapping (the largest mmap threshold).
constexpr const char* kNoTrimming = "glibc.malloc.trim_threshold=4611686018427387904:glibc.malloc.mmap_threshold=33554432";

// One program's run with what it wrote and the page-cache write of as many bytes.
struct Measured {
    std::string program;
    ChildRun run;
    std::uintmax_t bytes = 0;
    varl::bench::WriteCost write;
    varl::bench::WriteCost files;  // the same bytes as its files (drawing programs only)
    std::size_t files_count = 0;    // the files it wrote
    double cpu() const { return run.user_s + run.sys_s; }
    double peak_mib() const { return static_cast<double>(run.peak_rss_kib) / 1024.0; }
    double mib() const { return static_cast<double>(bytes) / (1024.0 * 1024.0); }
};

// A program of a variant's chain: its answers (the dialogs a headless run needs answered).
struct Step {
    const char* program;
    std::string answers;
    bool counted;  // reported (false: a program run again only to prepare the next)
};

// The answer files of the chain's dialogs, in the temporary folder.
struct Answers {
    fs::path influence, ef, pf;
    Answers() {
        const fs::path base = fs::temp_directory_path() / ("varl-bench-chain-" + std::to_string(::getpid()));
        fs::create_directories(base);
        influence = base / "influence";
        ef = base / "ef";
        pf = base / "pf";
        std::string groups;
        for (int g = 1; g <= 151; ++g) groups += ' ' + std::to_string(g);  // every check-section group
        std::ofstream(influence) << "influence = yes\n";
        std::ofstream(ef) << "ef.groups =" << groups << "\n";
        std::ofstream(pf) << "pf.groups =" << groups << "\n";
    }
    ~Answers() {
        std::error_code ec;
        fs::remove_all(influence.parent_path(), ec);
    }
};

// The programs that write a file per drawing, measured against the files' yardstick too.
bool drawing_program(const std::string& program) {
    return program == "varl-df" || program == "varl-sf";
}

Measured measure(const fs::path& project, const std::string& program, const std::string& answers,
                 const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    Measured m;
    m.program = program;
    const varl::bench::FileSnapshot before = varl::bench::snapshot(project);
    m.run = varl::bench::run_in(project, (fs::path(g_bin) / program).string(), answers, environment);
    const std::vector<std::uintmax_t> sizes = varl::bench::files_written(before, varl::bench::snapshot(project));
    for (std::uintmax_t size : sizes) m.bytes += size;
    m.files_count = sizes.size();
    m.write = varl::bench::page_cache_write(project, m.bytes);
    if (drawing_program(program)) m.files = varl::bench::files_write(project, sizes);
    return m;
}

// Runs a variant's chain in a new project; false, with the reason printed, when a program fails
// (the programs after it are not run; the project is kept for a look).
bool run_chain(const std::string& variant, const std::vector<Step>& steps, fs::path& project,
               std::vector<Measured>& out) {
    project = varl::bench::make_project(fs::path(g_models) / (variant + ".dat"), fs::path(g_bin));
    for (const Step& s : steps) {
        Measured m = measure(project, s.program, s.answers);
        if (m.run.exit_code != 0) {
            std::printf("%s: %s ended with exit code %d; project kept: %s\n", variant.c_str(), s.program,
                        m.run.exit_code, project.string().c_str());
            project.clear();
            return false;
        }
        if (s.counted) out.push_back(std::move(m));
    }
    return true;
}

const Measured* find(const std::vector<Measured>& all, const std::string& program) {
    for (const Measured& m : all)
        if (m.program == program) return &m;
    return nullptr;
}

// varl-liv in a project beside its anchors: the best of its runs as it is (`first`: a run measured
// already, or 1e300) and with heap trimming off, alternately, so that a moment of the shared
// machine's load weighs on neither side alone; and the plain sliding max-sum with its reading.
struct LivAnchors {
    double best = 0, no_trim = 0;
    varl::bench::MaxSumCost max_sum;

    void report(benchmark::State& state, const std::string& prefix, const char* variant) const {
        const double floor = max_sum.total_cpu_s + max_sum.read_cpu_s;
        state.counters[prefix + "best_cpu_s"] = best;
        state.counters[prefix + "no_trim_cpu_s"] = no_trim;
        state.counters[prefix + "trim_ratio"] = best / no_trim;
        state.counters[prefix + "max_sum_cpu_s"] = max_sum.total_cpu_s;
        state.counters[prefix + "max_sum_read_cpu_s"] = max_sum.read_cpu_s;
        state.counters[prefix + "max_sum_ratio"] = best / floor;
        std::printf("varl-liv (%s) %.3f s, trimming off %.3f s (each the best of two): %.2f; sliding max-sum %.3f s + "
                    "reading %.3f s: %.2f\n",
                    variant, best, no_trim, best / no_trim, max_sum.total_cpu_s, max_sum.read_cpu_s, best / floor);
    }
};

LivAnchors liv_anchors(const fs::path& project, double first) {
    LivAnchors a;
    a.best = first;
    a.no_trim = 1e300;
    for (int k = 0; k < 2; ++k) {
        a.no_trim = std::min(a.no_trim, measure(project, "varl-liv", "", {{"GLIBC_TUNABLES", kNoTrimming}}).cpu());
        if (k == 0 || first >= 1e300) a.best = std::min(a.best, measure(project, "varl-liv", "").cpu());
    }
    a.max_sum = varl::bench::sliding_max_sum(project);
    return a;
}

// The CPU time of reading the project's check-point geometry by its codec. The groups read are
// freed and given back to the kernel before it returns: a program started later inherits this
// process's resident size at its fork, and its peak would count them.
double geometry_read_cpu(const fs::path& project) {
    double cpu = 0;
    {
        const double c0 = varl::bench::own_cpu_s();
        const auto geometry = varl::files::read_check_point_geometry_file(
            varl::resolve_project_path(project.string(), varl::files::kCheckPointGeometryFileName));
        cpu = varl::bench::own_cpu_s() - c0;
        benchmark::DoNotOptimize(geometry.size());
    }
    ::malloc_trim(0);
    return cpu;
}

// The markers of the table docs/performance.md takes from one run (scripts/performance_table.sh).
constexpr const char* kTableBegin = "<!-- bench_chain table: bash scripts/performance_table.sh --write -->";
constexpr const char* kTableEnd = "<!-- end of the bench_chain table -->";

// One row of that table: program, CPU s, peak MiB, written MiB, yardstick, ratio ("" leaves a cell
// empty).
void markdown_row(const std::string& program, const std::string& cpu, const std::string& peak,
                  const std::string& written, const std::string& yardstick, const std::string& ratio) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", program.c_str(), cpu.c_str(), peak.c_str(), written.c_str(),
                yardstick.c_str(), ratio.c_str());
}

std::string fixed(double v, int decimals) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// The programs whose output is the bulk of their work, so that the page-cache write of their bytes
// is their yardstick; the others write a report of a few MiB after a computation it says nothing of.
bool write_bound(const std::string& program) {
    return program == "varl-in" || program == "varl-dd" || program == "varl-cmb";
}

// A program's own row: its CPU time, peak and bytes, against the page-cache write of its bytes when
// that is its yardstick.
void markdown_program_row(const Measured& m, const std::string& label) {
    const bool yardstick = write_bound(m.program) && m.write.cpu_s > 0;
    const std::string yard = yardstick ? "page-cache write " + fixed(m.write.cpu_s, 3) + " s" : "";
    const std::string ratio = yardstick ? fixed(m.cpu() / m.write.cpu_s, 1) : "";
    markdown_row(label, fixed(m.cpu(), 2), fixed(m.peak_mib(), 1), fixed(m.mib(), 1), yard, ratio);
}

void BM_Chain(benchmark::State& state) {
    const double load_at_start = varl::bench::load_average();
    const Answers answers;
    const std::string influence = answers.influence.string();
    const std::vector<Step> highway = {
        {"varl-in", "", true},       {"varl-dd", influence, true}, {"varl-liv", "", true},
        {"varl-mod", "", true},      {"varl-et", "", true},        {"varl-cmb", "", true},
        {"VARL-HK", "", true},       {"varl-ef", answers.ef.string(), true},
        {"varl-df", "", true},       {"varl-sf", "", true},
    };
    const auto prepared = [&](std::vector<Step> last) {
        std::vector<Step> s = {{"varl-in", "", false},  {"varl-dd", influence, false}, {"varl-liv", "", false},
                               {"varl-mod", "", false}, {"varl-et", "", false},        {"varl-cmb", "", false}};
        s.insert(s.end(), last.begin(), last.end());
        return s;
    };
    for (auto _ : state) {
        std::vector<Measured> chain, others;
        fs::path hw, est, rail;
        if (!run_chain("highway", highway, hw, chain)) {
            state.SkipWithError("the highway chain did not run to its end");
            return;
        }

        // The anchors of the highway project.
        const LivAnchors liv_hw = liv_anchors(hw, find(chain, "varl-liv")->cpu());
        const fs::path ref = hw / "reference";
        varl::bench::write_reference_inputs(hw, ref);
        const std::vector<double> ours = varl::bench::report_frequencies(hw / "RESULT/varl-mod.out");
        const varl::bench::EigshRun eigsh =
            varl::bench::run_eigsh(fs::path(VARL_SOURCE_DIR) / "bench/eigsh_reference.py", ref, ours.size());
        const double hk_read_cpu = geometry_read_cpu(hw);

        // The other variants: what they measure is reported as far as they run.
        run_chain("estimate", prepared({{"varl-ps", "", true}, {"varl-pf", answers.pf.string(), true}}), est, others);
        const bool railway = run_chain("railway", prepared({{"varl-rk", "", true}}), rail, others);
        // The railway loads are the single-vehicle searches of varl-liv: its anchors there too.
        const LivAnchors liv_rail = railway ? liv_anchors(rail, 1e300) : LivAnchors{};
        // Every live-load family on one model, the vehicle column's search included.
        fs::path mixed;
        const bool mixed_ran = run_chain(
            "mixed", {{"varl-in", "", false}, {"varl-dd", influence, false}, {"varl-liv", "", false}}, mixed, others);
        const LivAnchors liv_mixed = mixed_ran ? liv_anchors(mixed, 1e300) : LivAnchors{};

        // The table: per program, then the chain's totals.
        std::uintmax_t bytes = 0;
        double cpu = 0, peak = 0;
        std::printf("\n%-9s %9s %9s %10s %11s %12s %8s %11s %11s\n", "program", "cpu_s", "peak_MiB", "written_MiB",
                    "write_cpu_s", "write_wall_s", "ratio", "files_cpu_s", "files_ratio");
        const auto row = [&](const Measured& m) {
            const double ratio = m.write.cpu_s > 0 ? m.cpu() / m.write.cpu_s : 0;
            std::printf("%-9s %9.3f %9.1f %10.1f %11.3f %12.3f %8.1f", m.program.c_str(), m.cpu(), m.peak_mib(),
                        m.mib(), m.write.cpu_s, m.write.wall_s, ratio);
            state.counters[m.program + "_cpu_s"] = m.cpu();
            state.counters[m.program + "_peak_MiB"] = m.peak_mib();
            state.counters[m.program + "_MiB"] = m.mib();
            state.counters[m.program + "_write_cpu_s"] = m.write.cpu_s;
            if (m.files.cpu_s > 0) {
                std::printf(" %11.3f %11.1f\n", m.files.cpu_s, m.cpu() / m.files.cpu_s);
                state.counters[m.program + "_files_write_cpu_s"] = m.files.cpu_s;
                state.counters[m.program + "_files_ratio"] = m.cpu() / m.files.cpu_s;
            } else {
                std::printf(" %11s %11s\n", "-", "-");
            }
        };
        for (const Measured& m : chain) {
            row(m);
            bytes += m.bytes;
            cpu += m.cpu();
            peak = std::max(peak, m.peak_mib());
        }
        for (const Measured& m : others) {
            row(m);
            peak = std::max(peak, m.peak_mib());
        }
        // The drawing programs beside the first of each yardstick's three writes, made on pages the
        // kernel takes afresh as the program's files were.
        for (const Measured& m : chain) {
            if (m.files.cpu_s <= 0) continue;
            std::printf("%s %.3f s: page-cache write %.3f s (first of three %.3f s), ratio %.1f (%.1f); as %zu files "
                        "%.3f s (first %.3f s), ratio %.1f (%.1f)\n",
                        m.program.c_str(), m.cpu(), m.write.cpu_s, m.write.first_cpu_s, m.cpu() / m.write.cpu_s,
                        m.cpu() / m.write.first_cpu_s, m.files_count, m.files.cpu_s, m.files.first_cpu_s,
                        m.cpu() / m.files.cpu_s, m.cpu() / m.files.first_cpu_s);
            state.counters[m.program + "_write_first_cpu_s"] = m.write.first_cpu_s;
            state.counters[m.program + "_files_write_first_cpu_s"] = m.files.first_cpu_s;
        }
        const varl::bench::WriteCost all = varl::bench::page_cache_write(hw, bytes);
        state.counters["chain_cpu_s"] = cpu;
        state.counters["chain_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
        state.counters["chain_write_cpu_s"] = all.cpu_s;
        state.counters["chain_ratio"] = all.cpu_s > 0 ? cpu / all.cpu_s : 0;
        state.counters["largest_peak_MiB"] = peak;

        const Measured* mod = find(chain, "varl-mod");
        const Measured* cmb = find(chain, "varl-cmb");
        const Measured* hk = find(chain, "VARL-HK");
        liv_hw.report(state, "liv_", "highway");
        if (railway) liv_rail.report(state, "rail_liv_", "railway");
        if (mixed_ran) liv_mixed.report(state, "mixed_liv_", "mixed");
        state.counters["eigsh_cpu_s"] = eigsh.process.user_s + eigsh.process.sys_s;
        state.counters["eigsh_s"] = eigsh.eigsh_s;
        state.counters["mod_eigsh_ratio"] = mod->cpu() / (eigsh.process.user_s + eigsh.process.sys_s);
        state.counters["freq_rel_diff"] = varl::bench::largest_relative_difference(ours, eigsh.frequencies);
        state.counters["hk_read_cpu_s"] = hk_read_cpu;
        state.counters["hk_time_ratio"] = hk->cpu() / (cmb->cpu() + hk_read_cpu);
        state.counters["hk_peak_ratio"] = hk->peak_mib() / cmb->peak_mib();
        state.counters["load_average"] = varl::bench::load_average();
        std::printf("chain (highway): %.3f s CPU, %.1f MiB written, page-cache write %.3f s CPU (%.3f s wall): ratio %.1f\n",
                    cpu, static_cast<double>(bytes) / (1024.0 * 1024.0), all.cpu_s, all.wall_s,
                    all.cpu_s > 0 ? cpu / all.cpu_s : 0);
        std::printf("varl-mod %.3f s, eigsh process %.3f s (eigsh alone %.3f s)\n", mod->cpu(),
                    eigsh.process.user_s + eigsh.process.sys_s, eigsh.eigsh_s);
        std::printf("VARL-HK %.3f s %.1f MiB; varl-cmb %.3f s %.1f MiB; geometry reading %.3f s\n", hk->cpu(),
                    hk->peak_mib(), cmb->cpu(), cmb->peak_mib(), hk_read_cpu);

        // The table of docs/performance.md, every figure named by its counter: CPU s is user plus
        // system time of the program's process (the kernel's accounting of the child), peak MiB
        // its largest resident size, written MiB the bytes it left in the project; the yardsticks
        // are measured in this run, CPU time of this process or of the reference's process.
        const double load_at_end = varl::bench::load_average();
        std::printf("\n%s\n", kTableBegin);
        std::printf("One run of `bench_chain`, load average %.1f at its start and %.1f at its end. CPU s: user + system "
                    "time of the program's process; peak MiB: its largest resident set; written MiB: the bytes it "
                    "wrote into the project; a yardstick's time is CPU time measured in the same run.\n\n",
                    load_at_start, load_at_end);
        markdown_row("program", "CPU s", "peak MiB", "written MiB", "yardstick, same run", "ratio");
        markdown_row("---", "---", "---", "---", "---", "---");
        const auto liv_row = [&](const std::string& label, const LivAnchors& a, const Measured* m) {
            markdown_row(label, fixed(a.best, 2), m ? fixed(m->peak_mib(), 1) : "", m ? fixed(m->mib(), 1) : "",
                         "sliding max-sum pass " + fixed(a.max_sum.total_cpu_s, 2) + " s (its reading included) + "
                         "a reading pass " + fixed(a.max_sum.read_cpu_s, 2) + " s",
                         fixed(a.best / (a.max_sum.total_cpu_s + a.max_sum.read_cpu_s), 2));
        };
        for (const Measured& m : chain) {
            if (m.program == "varl-liv") {
                liv_row("varl-liv (CPU s: the best of two runs)", liv_hw, &m);
            } else if (m.program == "varl-mod") {
                const double eigsh_cpu = eigsh.process.user_s + eigsh.process.sys_s;
                markdown_row("varl-mod, " + std::to_string(ours.size()) + " modes", fixed(m.cpu(), 2),
                             fixed(m.peak_mib(), 1), fixed(m.mib(), 1),
                             "`eigsh_reference.py`, CPU of its whole process " + fixed(eigsh_cpu, 2) +
                                 " s (the eigsh call alone " + fixed(eigsh.eigsh_s, 2) +
                                 " s wall); frequencies within " +
                                 fixed(100 * varl::bench::largest_relative_difference(ours, eigsh.frequencies), 4) +
                                 " %",
                             fixed(m.cpu() / eigsh_cpu, 2));
            } else if (m.program == "VARL-HK") {
                markdown_row("VARL-HK", fixed(m.cpu(), 2), fixed(m.peak_mib(), 1), fixed(m.mib(), 1),
                             "varl-cmb " + fixed(cmb->cpu(), 2) + " s + the check-point geometry's reading " +
                                 fixed(hk_read_cpu, 2) + " s; varl-cmb's peak " + fixed(cmb->peak_mib(), 1) + " MiB",
                             fixed(hk->cpu() / (cmb->cpu() + hk_read_cpu), 2) + "; peak over varl-cmb's " +
                                 fixed(hk->peak_mib() / cmb->peak_mib(), 2));
            } else if (drawing_program(m.program)) {
                markdown_row(m.program + " (" + std::to_string(m.files_count) + " files)", fixed(m.cpu(), 2),
                             fixed(m.peak_mib(), 1), fixed(m.mib(), 1),
                             "page-cache write " + fixed(m.write.cpu_s, 3) + " s; as that many files " +
                                 fixed(m.files.cpu_s, 3) + " s",
                             fixed(m.cpu() / m.write.cpu_s, 1) + "; " + fixed(m.cpu() / m.files.cpu_s, 1));
            } else {
                markdown_program_row(m, m.program);
            }
        }
        for (const Measured& m : others) {
            const std::string variant = m.program == "varl-rk" ? "railway" : "estimate";
            markdown_program_row(m, m.program + ", " + variant + " variant");
        }
        if (railway) liv_row("varl-liv, railway variant (the best of two runs)", liv_rail, nullptr);
        if (mixed_ran) liv_row("varl-liv, mixed variant (the best of two runs)", liv_mixed, nullptr);
        std::string trimming = fixed(liv_hw.best / liv_hw.no_trim, 2);
        if (railway) trimming += "; railway " + fixed(liv_rail.best / liv_rail.no_trim, 2);
        if (mixed_ran) trimming += "; mixed " + fixed(liv_mixed.best / liv_mixed.no_trim, 2);
        markdown_row("varl-liv, heap trimming off (`GLIBC_TUNABLES`)", "", "", "",
                     "the same program with trimming off (CPU s, the best of two runs each)", trimming);
        markdown_row("the chain, highway variant", fixed(cpu, 2), fixed(peak, 1) + " (largest)",
                     fixed(static_cast<double>(bytes) / (1024.0 * 1024.0), 1),
                     "page-cache write " + fixed(all.cpu_s, 3) + " s", fixed(all.cpu_s > 0 ? cpu / all.cpu_s : 0, 1));
        std::printf("%s\n", kTableEnd);
        std::fflush(stdout);
        std::error_code ec;
        for (const fs::path& p : {hw, est, rail, mixed})
            if (!p.empty()) fs::remove_all(p, ec);
    }
}
BENCHMARK(BM_Chain)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    return varl::bench::run_model_benchmarks(argc, argv, g_models, g_bin);
}
