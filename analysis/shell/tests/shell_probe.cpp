// A minimal analysis program for the shell's tests. It owns the TEMP files half.001, half.002 and
// probe.003 and the report RESULT/probe.chk. SHELL_PROBE_MODE chooses how its run ends:
//   unset   a complete run (exit 0) that writes probe.003
//   stop    begins a TEMP file and a RESULT report, then stops on a data error (RunStop, exit 1)
//   fail    begins a TEMP file, then fails on an exception other than RunStop
//   code3   returns exit code 3 from the body
//   panel   draws draw_bevel_panel(100, 100, 300, 130) and draw_progress_bar(1, 2, 100, 100, 300, 130)
//   hold    begins a TEMP file and the report, writes the file "holding" (its process id) into the
//           project folder, then waits (holding the project) until the file "release" appears
//           there, shows a status text and completes
// With SHELL_PROBE_REPORT_QT=1 the probe prints "Qt loaded: yes" or "Qt loaded: no" after the run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "analysis/runtime/files.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"

namespace {

constexpr std::string_view kTemp[] = {"\\temp\\half.001", "\\temp\\half.002", "\\temp\\probe.003"};
constexpr std::string_view kKept[] = {"\\result\\probe.chk"};
const varl::ProgramFiles kFiles{"shell-probe", kTemp, kKept};

void begin_file(const std::string& path) {
    std::ofstream(path) << "partial\n";
    varl::RunFiles::begun(path);
}

int body() {
    varl::RunContext& c = varl::start_run(kFiles);
    varl::show_status_text(varl::gbk("正在检查"), 20, 144, 90, 9, 15, 1);
    const char* m = std::getenv("SHELL_PROBE_MODE");
    const std::string mode = m ? m : "";
    if (mode == "panel") {
        varl::draw_bevel_panel(100, 100, 300, 130);
        varl::draw_progress_bar(1, 2, 100, 100, 300, 130);
        return 0;
    }
    varl::show_status_text(varl::gbk("正在检查"), 20, 144, 90, 9, 15, 1);
    if (mode == "stop") {
        begin_file(c.file("\\temp\\half.001"));
        begin_file(c.file("\\result\\probe.chk"));
        throw varl::RunStop{varl::kErrorExitCode, false, "数据错误：第 3 行"};
    }
    if (mode == "fail") {
        begin_file(c.file("\\TEMP\\half.002"));
        throw std::runtime_error("record 7 of half.002 is too short");
    }
    if (mode == "code3") return 3;
    // A failure end that asks for the done signal: the shell posts none all the same.
    if (mode == "stop-post") throw varl::RunStop{varl::kErrorExitCode, true, "stop asking for the done signal"};
    if (mode == "hold") {
        begin_file(c.file("\\result\\probe.chk"));
        varl::RunFiles::finished(c.file("\\result\\probe.chk"));
        begin_file(c.file("\\temp\\half.001"));
        std::ofstream(c.project_folder_fs + "/holding") << ::getpid();
        const std::string release = c.project_folder_fs + "/release";
        for (int k = 0; k < 60000 && ::access(release.c_str(), F_OK) != 0; ++k) ::usleep(1000);
        varl::show_status_text(varl::gbk("继续"), 20, 144, 90, 9, 15, 1);
    }
    begin_file(c.file("\\temp\\probe.003"));
    return 0;
}

}  // namespace

bool qt_loaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libQt6") != std::string::npos) return true;
    return false;
}

int main() {
    int code = varl::run_module(body);
    const char* r = std::getenv("SHELL_PROBE_REPORT_QT");
    if (r != nullptr && std::string(r) == "1") std::printf("Qt loaded: %s\n", qt_loaded() ? "yes" : "no");
    return code;
}
