#include "child_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace varl::bench {

namespace fs = std::filesystem;

fs::path make_project(const fs::path& model, const fs::path& program_dir) {
    char pattern[] = "/tmp/varl-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return {};
    const fs::path project = pattern;
    for (const char* sub : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directory(project / sub);
    const fs::path data = project / "DATA" / model.filename();
    fs::copy_file(model, data);
    std::ofstream pth(project / "path.pth", std::ios::binary);
    pth << program_dir.string() << "\n" << project.string() << "\n" << data.string() << "\n0\n0\n0\n0\n0\n";
    return project;
}

ChildRun run_in(const fs::path& project, const std::string& program, const std::string& answers,
                const std::vector<std::pair<std::string, std::string>>& environment) {
    std::vector<std::pair<std::string, std::string>> env{{"VARL_HEADLESS", "1"}};
    if (!answers.empty()) env.emplace_back("VARL_ANSWERS", answers);
    env.insert(env.end(), environment.begin(), environment.end());
    return run_command(project, {program}, project / (fs::path(program).filename().string() + ".out"), env);
}

ChildRun run_command(const fs::path& folder, const std::vector<std::string>& argv, const fs::path& out,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
    ChildRun r;
    if (argv.empty()) return r;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) _exit(126);
        dup2(fileno(stdout), 2);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    r.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.user_s = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
    r.sys_s = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 1e-6;
    r.peak_rss_kib = usage.ru_maxrss;
    return r;
}

double own_cpu_s() {
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

namespace {

// Writes `bytes` to `f` in pieces of 64 KiB; false when a write fails.
bool write_pieces(std::FILE* f, std::uintmax_t bytes) {
    static const std::vector<char> piece(1 << 16, 'x');
    for (std::uintmax_t left = bytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(left, piece.size()));
        if (std::fwrite(piece.data(), 1, n, f) != n) return false;
        left -= n;
    }
    return true;
}

// The best of three timings of `write` (which returns false when it cannot write).
template <typename Write>
WriteCost best_of_three(Write write) {
    WriteCost best{1e300, 1e300};
    for (int k = 0; k < 3; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = own_cpu_s();
        if (!write()) return {};
        const double cpu = own_cpu_s() - c0;
        if (k == 0) best.first_cpu_s = cpu;
        best.cpu_s = std::min(best.cpu_s, cpu);
        best.wall_s = std::min(best.wall_s, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

}  // namespace

WriteCost page_cache_write(const fs::path& folder, std::uintmax_t bytes) {
    const fs::path file = folder / "varl-bench-write";
    return best_of_three([&] {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (f == nullptr) return false;
        std::setvbuf(f, nullptr, _IONBF, 0);
        const bool ok = write_pieces(f, bytes);
        std::fclose(f);
        fs::remove(file);
        return ok;
    });
}

WriteCost files_write(const fs::path& folder, const std::vector<std::uintmax_t>& sizes) {
    const fs::path sub = folder / "varl-bench-files";
    return best_of_three([&] {
        std::error_code ec;
        fs::create_directory(sub, ec);
        bool ok = !ec;
        for (std::size_t k = 0; ok && k < sizes.size(); ++k) {
            std::FILE* f = std::fopen((sub / ('F' + std::to_string(k) + ".bgf")).c_str(), "wb");
            if (f == nullptr) {
                ok = false;
                break;
            }
            std::setvbuf(f, nullptr, _IONBF, 0);
            ok = write_pieces(f, sizes[k]);
            std::fclose(f);
        }
        fs::remove_all(sub, ec);
        return ok;
    });
}

FileSnapshot snapshot(const fs::path& folder) {
    FileSnapshot s;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const auto when = e.last_write_time(ec).time_since_epoch().count();
        s.files.push_back({e.path().string(), {e.file_size(ec), static_cast<long long>(when)}});
    }
    std::sort(s.files.begin(), s.files.end());
    return s;
}

std::vector<std::uintmax_t> files_written(const FileSnapshot& before, const FileSnapshot& after) {
    std::vector<std::uintmax_t> sizes;
    for (const auto& [path, stamp] : after.files) {
        const auto it = std::lower_bound(before.files.begin(), before.files.end(), std::pair{path, stamp},
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (it == before.files.end() || it->first != path || it->second != stamp) sizes.push_back(stamp.first);
    }
    return sizes;
}

std::uintmax_t bytes_written(const FileSnapshot& before, const FileSnapshot& after) {
    std::uintmax_t sum = 0;
    for (std::uintmax_t size : files_written(before, after)) sum += size;
    return sum;
}

std::vector<char*> take_options(int argc, char** argv,
                                const std::vector<std::pair<std::string_view, std::string*>>& options) {
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        bool taken = false;
        for (const auto& [name, value] : options) {
            if (arg.size() > name.size() + 2 && arg.substr(0, 2) == "--" && arg.substr(2, name.size()) == name &&
                arg[name.size() + 2] == '=') {
                *value = std::string(arg.substr(name.size() + 3));
                taken = true;
            }
        }
        if (!taken) rest.push_back(argv[i]);
    }
    return rest;
}

fs::path influence_answers_file() {
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() / ("varl-bench-answers-" + std::to_string(getpid()));
        std::ofstream(p) << "influence = yes\n";
        return p;
    }();
    return path;
}

double load_average() {
    double load[1];
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

}  // namespace varl::bench
