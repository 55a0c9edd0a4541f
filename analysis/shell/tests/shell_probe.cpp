// A minimal analysis program for the shell's tests. SHELL_PROBE_MODE chooses how its run ends:
//   unset   a complete run (exit 0)
//   stop    begins a TEMP file and a RESULT report, then stops on a data error (RunStop, exit 1)
//   fail    begins a TEMP file, then fails on an exception other than RunStop
//   code3   returns exit code 3 from the body
//   panel   draws draw_bevel_panel(100, 100, 300, 130) and draw_progress_bar(1, 2, 100, 100, 300, 130)
// With SHELL_PROBE_REPORT_QT=1 the probe prints "Qt loaded: yes" or "Qt loaded: no" after the run.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "analysis/runtime/files.h"
#include "analysis/shell/shell.h"

namespace {

void begin_file(const std::string& path) {
    std::ofstream(path) << "partial\n";
    varl::RunFiles::begun(path);
}

int body() {
    varl::RunContext& c = varl::start_run();
    const char* m = std::getenv("SHELL_PROBE_MODE");
    const std::string mode = m ? m : "";
    if (mode == "panel") {
        varl::draw_bevel_panel(100, 100, 300, 130);
        varl::draw_progress_bar(1, 2, 100, 100, 300, 130);
        return 0;
    }
    varl::show_status_text_u8("正在检查", 20, 144, 90, 9, 15, 1);
    if (mode == "stop") {
        begin_file(c.file("\\temp\\half.001"));
        begin_file(c.file("\\result\\probe.chk"));
        throw varl::RunStop{1, false, "数据错误：第 3 行"};
    }
    if (mode == "fail") {
        begin_file(c.file("\\TEMP\\half.002"));
        throw std::runtime_error("record 7 of half.002 is too short");
    }
    if (mode == "code3") return 3;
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
