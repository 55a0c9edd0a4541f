#include "child_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

ChildRun run_in(const fs::path& project, const std::string& program, const std::string& answers) {
    ChildRun r;
    const fs::path out = project / (fs::path(program).filename().string() + ".out");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        if (chdir(project.c_str()) != 0) _exit(126);
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) _exit(126);
        dup2(fileno(stdout), 2);
        setenv("VARL_HEADLESS", "1", 1);
        if (!answers.empty()) setenv("VARL_ANSWERS", answers.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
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
