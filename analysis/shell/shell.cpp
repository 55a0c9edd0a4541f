#include "analysis/shell/shell.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "analysis/runtime/answers.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/window.h"
#include "common/done_signal.h"
#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/project_path.h"

namespace varl {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLineWidth = 80;
// A status text is never drawn longer than this: wider than any window, and it bounds the padding
// of a caller's n.
constexpr int kMaxStatusBytes = 4096;

// Font option strings, converted once (show_status_text may be called for every element of a run).
const std::string& small_font() {
    static const std::string f = gbk("t'宋体'h16w8");
    return f;
}
const std::string& large_font() {
    static const std::string f = gbk("t'宋体'h24w16");
    return f;
}

std::string padded_line(const char* utf8) {
    return gbk_fit(gbk(utf8), kLineWidth);
}

// Window coordinates reach the drawing calls as 16-bit values.
int clamp16(double v) {
    return static_cast<int>(std::clamp(v, -32768.0, 32767.0));
}

[[noreturn]] void stop(std::string message) {
    throw RunStop{1, false, std::move(message)};
}

// Shows a UTF-8 message on standard error and in the window.
void report(const std::string& utf8) {
    if (utf8.empty()) return;
    std::string line = utf8 + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::optional<std::string> g = try_utf8_to_gbk(utf8);
    if (!g) {
        std::string ascii;
        for (char c : utf8) ascii += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
        g = ascii;
    }
    ModuleWindow::instance().message(*g);
}

bool inside(const fs::path& p, const fs::path& folder) {
    auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return f == folder.end() && q != p.end();
}

// Removes the files begun in this run under the project's TEMP folder; the others are kept.
void remove_begun_temp_files() {
    const RunContext& c = run_context();
    std::optional<fs::path> temp;
    if (!c.project_folder_fs.empty()) {
        std::error_code ec;
        fs::path t = fs::weakly_canonical(resolve_project_path(c.project_folder_fs, "\\temp"), ec);
        if (!ec) temp = t;
    }
    for (const std::string& p : RunFiles::begun_paths()) {
        std::error_code ec;
        fs::path cp = fs::weakly_canonical(p, ec);
        if (ec || !temp || !inside(cp, *temp)) RunFiles::finished(p);
    }
    RunFiles::remove_all_begun();
}

}  // namespace

const std::string& title_line() {
    static const std::string t = padded_line("混凝土梁桥综合分析系统VARL for Windows(V5.08)");
    return t;
}

const std::string& maker_line() {
    static const std::string m = padded_line("研制单位：桥梁工程系结构计算研究室");
    return m;
}

void draw_bevel_panel(int left, int top, int right, int bottom) {
    ModuleWindow& w = ModuleWindow::instance();
    w.set_palette(50, Rgb{176, 176, 176});
    w.set_palette(51, Rgb{255, 255, 255});
    w.set_palette(52, Rgb{221, 221, 221});

    w.set_colour(51);
    w.move_to(left, bottom);
    w.line_to(left, top);
    w.line_to(right, top);
    w.set_colour(0);
    w.line_to(right, bottom);
    w.line_to(left, bottom);
    w.rectangle(left - 1, top - 1, right + 1, bottom + 1, false);
    w.set_colour(50);
    w.rectangle(left + 1, top + 1, right - 1, bottom - 1, true);

    w.set_colour(0);
    w.move_to(left + 8, bottom - 8);
    w.line_to(left + 8, top + 8);
    w.line_to(right - 8, top + 8);
    w.set_colour(51);
    w.line_to(right - 8, bottom - 8);
    w.line_to(left + 8, bottom - 8);
    w.set_colour(52);
    w.rectangle(left + 9, top + 9, right - 9, bottom - 9, true);
}

void draw_progress_bar(int elapsed, int total, int left, int top, int right, int bottom) {
    // A total of 0 would divide by zero, and a negative time would fill leftwards over the panel.
    if (total <= 0 || elapsed < 0) return;
    double xr = std::trunc(static_cast<double>(left) + 9.0 +
                           static_cast<double>(elapsed) * (static_cast<double>(right) - left - 18.0) / total);
    ModuleWindow& w = ModuleWindow::instance();
    w.set_colour(9);
    w.rectangle(left + 9, top + 9, clamp16(xr), bottom - 9, true);
}

void show_status_text(std::string_view gbk_text, int n, int x, int y, int colour, int background, int size) {
    if (n <= 0) return;
    ModuleWindow& w = ModuleWindow::instance();
    const double h = (size == 1 || size == 2) ? 16.0 : 16.0 * size;
    w.set_colour(15);
    w.rectangle(x, y, clamp16(x + 8.0 * n * size), clamp16(y + h), true);
    w.set_font(size == 1 ? small_font() : large_font());
    w.set_text_colour(colour);
    w.set_text_background(background);
    w.move_to(x, y);
    w.draw_text(gbk_fit(gbk_text, static_cast<std::size_t>(std::min(n, kMaxStatusBytes))));
}

void show_status_text_u8(std::string_view utf8_text, int n, int x, int y, int colour, int background,
                         int size) {
    show_status_text(gbk(utf8_text), n, x, y, colour, background, size);
}

void run_loading_bar(const std::function<long()>& clock) {
    long previous = clock();
    draw_bevel_panel(150, 50, 350, 73);
    long t = 0;
    long shown = -1;
    while (t <= 50) {
        long now = clock();
        if (now > previous) t += now - previous;
        previous = now;
        if (t != shown) {
            draw_progress_bar(static_cast<int>(std::min<long>(t, INT_MAX)), 50, 150, 50, 350, 73);
            shown = t;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void init_module_window() {
    ModuleWindow& w = ModuleWindow::instance();
    w.set_background(15);
    w.clear();
    w.maximise();

    w.set_font(gbk("t'宋体'h16w10"));
    w.set_text_colour(12);
    w.move_to(1, 20);
    w.draw_text(title_line());

    w.set_font(small_font());
    w.set_text_colour(9);
    w.move_to(70, 52);
    w.draw_text(gbk("装载模块"));

    w.set_about_text(trim_right(title_line()));
    w.set_status_texts(gbk("  模块结束，退出码:"), gbk(" 关闭其窗口？  "), gbk("运行..."));

    run_loading_bar(monotonic_hundredths);

    w.set_background(15);
    w.clear();

    w.set_font(gbk("t'宋体'h12w10"));
    w.set_text_colour(12);
    w.move_to(1, 5);
    w.draw_text(title_line());
    w.set_font(gbk("t'宋体'h12w9"));
    w.set_text_colour(4);
    w.move_to(20, 19);
    w.draw_text(maker_line());
}

std::string RunContext::file(std::string_view suffix) const {
    if (project_folder_fs.empty())
        throw PathError("the project folder is not known (path.pth has not been read), so \"" +
                        gbk_to_utf8(suffix) + "\" cannot be named");
    return resolve_project_path(project_folder_fs, suffix);
}

RunContext& run_context() {
    static RunContext c;
    return c;
}

RunContext& start_run() {
    RunContext& c = run_context();
    c = RunContext{};
    std::string pth = resolve_case_insensitive("./path.pth");
    std::error_code ec;
    if (!fs::is_regular_file(pth, ec)) {
        fs::path here = fs::current_path(ec);
        stop("no project: path.pth was not found in the current folder " + here.string() +
             " (start the program in a project folder; the front end writes path.pth there)");
    }
    PathPth p;
    try {
        p = read_path_pth(pth, 4);
    } catch (const PathPthError& e) {
        stop(e.what());
    }
    c.program_folder = p.program_folder;
    c.project_folder = p.project_folder;
    c.data_file = p.data_file;
    c.receiver = p.receiver;
    try {
        c.project_folder_fs = checked_project_folder(p.project_folder);
    } catch (const PathError& e) {
        stop(std::string("no project: ") + e.what() + " (path.pth line 2)");
    }
    return c;
}

void post_module_done() {
    post_module_done(run_context().receiver);
}

int run_module(int (*body)()) {
    int code = 1;
    bool post = false;
    try {
        init_module_window();
        reload_answers();
        code = body();
        ModuleWindow::instance().stop_if_closed();  // a window closed during the run stops it
        post = code == 0;
    } catch (const RunStop& s) {
        report(s.message);
        code = s.exit_code;
        post = s.post_done;
    } catch (const std::exception& e) {
        report(e.what());
        code = 1;
        post = false;
    } catch (...) {
        report("the run stopped on an unexpected failure");
        code = 1;
        post = false;
    }
    if (code != 0) {
        try {
            remove_begun_temp_files();
        } catch (const std::exception& e) {
            report(std::string("the files begun in this run could not all be removed: ") + e.what());
        }
    }
    if (post) post_module_done();
    ModuleWindow::instance().end(code);
    return code;
}

}  // namespace varl
