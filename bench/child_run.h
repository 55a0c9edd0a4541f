// What the benchmarks share: a fresh project folder laid out as the front end lays it out, and one
// analysis program run in it as a child process, measured by the kernel's accounting of the child.
//
// A project: DATA, TEMP, RESULT and GRAPH under a new folder in /tmp, the model's data file copied
// into DATA, and path.pth naming the program folder, the project and the data file (receiver 0:
// no front end waits). The program runs headless in the project folder; its window texts go to
// "<program>.out" in the project, out of the benchmark's report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varl::bench {

struct ChildRun {
    int exit_code = -1;       // -1: did not start or ended by a signal
    double wall_s = 0;        // wall time from fork to the child's end (s)
    double user_s = 0;        // user CPU time of the child (s)
    double sys_s = 0;         // system CPU time of the child (s)
    long peak_rss_kib = 0;    // peak resident memory of the child (KiB, ru_maxrss)
};

// A new project for `model`, with `program_dir` as the program folder of path.pth; empty when the
// folder cannot be made.
std::filesystem::path make_project(const std::filesystem::path& model, const std::filesystem::path& program_dir);

// Runs `program` in `project` (VARL_HEADLESS=1; VARL_ANSWERS=`answers` when it is not empty;
// `environment`: further variables, name and value).
ChildRun run_in(const std::filesystem::path& project, const std::string& program, const std::string& answers = {},
                const std::vector<std::pair<std::string, std::string>>& environment = {});

// Runs the command `argv` (argv[0] a path) in the folder `folder`, its standard output and error
// into `out`.
ChildRun run_command(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                     const std::filesystem::path& out,
                     const std::vector<std::pair<std::string, std::string>>& environment = {});

// The CPU time (user and system) this process has used so far (s).
double own_cpu_s();

// What it takes the kernel to copy `bytes` into the page cache of a new file in `folder` in
// writes of 64 KiB, as the programs write their files, without the work of making the bytes:
// the best of three, in wall and in CPU time (of this process, user and system) (s).
// `first_cpu_s`: the CPU time of the first of the three, whose pages the kernel takes afresh as it
// does for a program's files (the later ones reuse the pages the first freed), for a look at what
// the state of the machine's memory adds.
struct WriteCost {
    double wall_s = 0, cpu_s = 0;
    double first_cpu_s = 0;
};
WriteCost page_cache_write(const std::filesystem::path& folder, std::uintmax_t bytes);
// The same for as many files of the given sizes, each made in a new folder under `folder`,
// written in writes of 64 KiB and closed: what the file system takes to hold a program's output
// as files (creating the entries and their inodes) beside the copy of the bytes.
WriteCost files_write(const std::filesystem::path& folder, const std::vector<std::uintmax_t>& sizes);

// The files under a folder with their sizes and times of change, to count what a run writes.
struct FileSnapshot {
    std::vector<std::pair<std::string, std::pair<std::uintmax_t, long long>>> files;  // sorted by path
};
FileSnapshot snapshot(const std::filesystem::path& folder);
// The bytes of the files of `after` that are new or changed since `before` (each counted whole).
std::uintmax_t bytes_written(const FileSnapshot& before, const FileSnapshot& after);
// The sizes of those files, one each.
std::vector<std::uintmax_t> files_written(const FileSnapshot& before, const FileSnapshot& after);

// A file of the answer "influence = yes" for varl-dd (made once per process, in the temporary
// folder); remove it at the end with std::filesystem::remove.
std::filesystem::path influence_answers_file();

// The system's load average over the last minute (-1 when unknown).
double load_average();

// Takes our own options "--name=value" out of argv into their strings and returns the rest
// (argv[0] first) for Google Benchmark.
std::vector<char*> take_options(int argc, char** argv,
                                const std::vector<std::pair<std::string_view, std::string*>>& options);

}  // namespace varl::bench
