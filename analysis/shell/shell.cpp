#include "analysis/shell/shell.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#include "analysis/files/chain_state.h"
#include "analysis/runtime/answers.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/stop_signals.h"
#include "analysis/runtime/unwritable_values.h"
#include "analysis/runtime/window.h"
#include "common/checked_data.h"
#include "common/done_signal.h"
#include "common/exit_status.h"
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

// The loading bar's run (hundredths of a second).
constexpr long kLoadingHundredths = 50;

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

// Ends the run on an error; `shown`, when given, is the window's text (RunStop::shown).
[[noreturn]] void stop(std::string message, std::string shown = {}) {
    throw RunStop{kErrorExitCode, false, std::move(message), std::move(shown)};
}

// A UTF-8 text in GBK; one that GBK cannot hold whole is kept as its ASCII characters with '?'
// for each other byte.
std::string gbk_or_ascii(const std::string& utf8) {
    if (std::optional<std::string> g = try_utf8_to_gbk(utf8)) return *g;
    std::string ascii;
    for (char c : utf8) ascii += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return ascii;
}

// Shows a UTF-8 message on standard error and in the window; `shown`, when not empty, is the
// window's text in its place (RunStop::shown). Returns the window's text (UTF-8), which a stop's
// line at the end of the run's reports repeats (run_module).
std::string report(const std::string& utf8, const std::string& shown = {}) {
    const std::string& window = shown.empty() ? utf8 : shown;
    if (utf8.empty()) return window;
    std::string line = utf8 + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    ModuleWindow::instance().message(gbk_or_ascii(window));
    return window;
}

bool inside(const fs::path& p, const fs::path& folder) {
    auto [f, q] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
    return f == folder.end() && q != p.end();
}

// The termination text (GBK): the window's last text, followed by the exit code.
std::string termination_text() {
    return gbk("  模块结束，退出码:");
}

// The line that ends a report of a run that stopped, before the window's text of the stop (UTF-8;
// " xxx错误!" opens every error line of the reports).
constexpr std::string_view kStoppedReportLine = " xxx错误! 运行中止, 本报告不完整: ";
// The reason when the stop left no text (UTF-8).
constexpr std::string_view kStoppedWithoutText = "运行出错而结束";

// The last line (GBK, without its line end) of a report of a run that stopped on `why_utf8`, the
// window's text of the stop, its lines joined by blanks.
std::string stopped_report_line(const std::string& why_utf8) {
    std::string why;
    std::size_t start = 0;
    while (start <= why_utf8.size()) {
        const std::size_t end = std::min(why_utf8.find('\n', start), why_utf8.size());
        const std::string_view l = trim_right(std::string_view(why_utf8).substr(start, end - start));
        if (!l.empty()) why.append(why.empty() ? "" : " ").append(l);
        start = end + 1;
    }
    return gbk(kStoppedReportLine) + gbk_or_ascii(why.empty() ? std::string(kStoppedWithoutText) : why);
}

// ---- stop signals ----
//
// What the handler of the stop signals (kStopSignals) needs, prepared beforehand so that the
// handler itself only calls async-signal-safe functions: the real paths of the project's TEMP and
// RESULT folders (set by lock_project; empty before, when nothing has been begun), the texts it
// writes and the main thread, the one that runs the program and writes its files. These are
// process-wide on purpose: a signal handler has no other way to reach them.
struct StopTexts {
    int signal = 0;
    char err[192] = {};     // the message line, standard error (UTF-8)
    char out[320] = {};     // the message and the termination text, standard output (UTF-8)
    char report[256] = {};  // the last line of a report the run began (GBK)
};
char g_stop_temp_folder[4096];
char g_stop_result_folder[4096];
std::array<StopTexts, kStopSignals.size()> g_stop_texts;
pid_t g_main_thread = 0;
// Set once the run has ended (its files removed or final, the lock released, the done signal
// posted): a stop signal then only ends the process, touching no file. Lock-free, so safe in a
// handler.
std::atomic<bool> g_run_ended{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void write_all(int fd, const char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0) {
        const ssize_t w = ::write(fd, text, n);
        if (w <= 0) {
            if (w < 0 && errno == EINTR) continue;
            return;
        }
        text += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Ends the process by `sig` itself, as the shell that started it must see: the signal's default
// action back, the signal sent again and let through. Called from the handler, where `sig` is
// held back until then.
[[noreturn]] void end_by_signal(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // Not reached: the default action of every stop signal ends the process.
    ::_exit(signal_end_status(sig));
}

extern "C" void on_stop_signal(int sig) {
    const int saved_errno = errno;
    if (::gettid() != g_main_thread) {
        // Another thread (the desktop window's) took it: the main thread, which writes the run's
        // files and holds the signals back while its files and records disagree, handles it.
        ::tgkill(::getpid(), g_main_thread, sig);
        errno = saved_errno;
        return;
    }
    if (g_run_ended.load()) {
        // The run's outputs are final. A closed output loses only the last lines of a program that
        // has nothing more to say; any other stop signal ends the process.
        if (sig == SIGPIPE) {
            errno = saved_errno;
            return;
        }
        end_by_signal(sig);
    }
    // The clean-up of an error stop: the TEMP files begun in this run removed, each report it
    // began ended with the stop's line, the message on standard error and in the log. No done
    // signal and no completed record; the lock goes with the process.
    RunFiles::remove_begun_in_folder(g_stop_temp_folder);
    for (const StopTexts& t : g_stop_texts) {
        if (t.signal != sig) continue;
        RunFiles::end_begun_in_folder(g_stop_result_folder, t.report);
        write_all(STDERR_FILENO, t.err);
        write_all(STDOUT_FILENO, t.out);
    }
    end_by_signal(sig);
}

// The handler for every stop signal that was not ignored when the program started (nohup, a
// background job of a non-interactive shell): that one stays ignored. A handler another part of
// the process set (a profiler, a sanitizer) stays too.
void install_stop_signals() {
    g_main_thread = ::gettid();
    g_run_ended = false;
    g_stop_temp_folder[0] = g_stop_result_folder[0] = '\0';
    const std::string termination = gbk_to_utf8(termination_text());
    for (std::size_t k = 0; k < kStopSignals.size(); ++k) {
        const int sig = kStopSignals[k];
        StopTexts& t = g_stop_texts[k];
        t.signal = sig;
        const std::string message = "运行被信号" + signal_name(sig) + "中止" +
                                    (sig == SIGPIPE ? "(输出已被关闭)" : "") + "; 本次运行已开始写的TEMP文件已删除";
        std::snprintf(t.err, sizeof t.err, "%s\n", message.c_str());
        std::snprintf(t.out, sizeof t.out, "%s\n%s%d\n", message.c_str(), termination.c_str(),
                      signal_end_status(sig));
        std::snprintf(t.report, sizeof t.report, "%s", stopped_report_line(message).c_str());
    }
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    // While one stop signal is handled, the others wait (the handler ends the process).
    sa.sa_mask = stop_signal_set();
    for (int sig : kStopSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0) continue;
        const bool ours = (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == on_stop_signal;
        if ((old.sa_flags & SA_SIGINFO) != 0 || (old.sa_handler != SIG_DFL && !ours)) continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

// The real paths of the project's TEMP and RESULT folders, for the signal handler.
void set_stop_folders(const RunContext& c) {
    for (auto [suffix, folder] : {std::pair{"\\temp", g_stop_temp_folder}, std::pair{"\\result", g_stop_result_folder}}) {
        folder[0] = '\0';
        std::string path;
        try {
            path = c.file(suffix);
        } catch (const std::exception&) {
            continue;
        }
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            if (std::strlen(real) < sizeof g_stop_temp_folder) {
                // Filled while no signal can see it half written.
                StopSignalsHeld held;
                std::strcpy(folder, real);
            }
            std::free(real);
        }
    }
}

// Removes what a run killed while it wrote the project's records (the chain's state and the record
// of what the input check read) left beside them: their temporary files, which no reader takes.
// Called with the project's lock held, so that no other run is writing them.
void remove_record_temporaries(const RunContext& c) {
    for (const std::string_view record : {files::kChainStateFileName, kCheckedDataRecordName})
        remove_atomic_write_temporaries(c.file(record));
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

// Ends every report this run began and kept (the files it finished in the project's RESULT
// folder) with the line that says the run stopped and why (the window's text), so that a report in
// RESULT is never taken for a complete one. Drawings (GRAPH) are written whole or not at all.
void mark_stopped_reports(const std::string& why_utf8) {
    const RunContext& c = run_context();
    if (c.project_folder_fs.empty()) return;
    std::error_code ec;
    const fs::path result = fs::weakly_canonical(resolve_project_path(c.project_folder_fs, "\\result"), ec);
    if (ec) return;
    const std::string line = stopped_report_line(why_utf8);
    for (const std::string& p : RunFiles::finished_paths()) {
        const fs::path cp = fs::weakly_canonical(p, ec);
        if (ec || !inside(cp, result) || !fs::is_regular_file(cp, ec)) continue;
        append_last_line(cp.c_str(), line.c_str());
    }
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

void run_loading_bar(const std::function<long()>& clock) {
    long previous = clock();
    draw_bevel_panel(150, 50, 350, 73);
    long t = 0;
    long shown = -1;
    while (t <= kLoadingHundredths) {
        long now = clock();
        if (now > previous) t += now - previous;
        previous = now;
        if (t != shown) {
            draw_progress_bar(static_cast<int>(std::min<long>(t, INT_MAX)), kLoadingHundredths, 150, 50, 350, 73);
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
    w.set_status_texts(termination_text(), gbk(" 关闭其窗口？  "), gbk("运行..."));

    // Nobody sees a log window's bar grow: it is drawn full at once, without the wait.
    const WindowBackend* backend = w.backend();
    long readings = 0;
    if (backend != nullptr && backend->shows_drawings())
        run_loading_bar(monotonic_hundredths);
    else
        run_loading_bar([&readings] { return readings++ == 0 ? 0L : kLoadingHundredths + 1; });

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

RunContext& start_run(const ProgramFiles& files) {
    RunContext& c = run_context();
    c = RunContext{};
    std::string pth = resolve_case_insensitive("./path.pth");
    std::error_code ec;
    if (!fs::exists(pth, ec)) {
        fs::path here = fs::current_path(ec);
        stop("no project: path.pth was not found in the current folder " + here.string() +
                 " (start the program in a project folder; the front end writes path.pth there)",
             "没有项目: 当前文件夹" + here.string() + "中没有path.pth (请在项目文件夹中启动本程序, 前端在那里写path.pth)");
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
        stop(std::string("no project: ") + e.what() + " (path.pth line 2)",
             std::string("没有项目: path.pth第2行: ") + e.what());
    }
    lock_project(c, files.program);
    refuse_stale_input_check(c);
    begin_run_outputs(c, files);
    return c;
}

std::string data_file_path(const RunContext& c) {
    return checked_data_file_path(c.data_file, {});
}

void refuse_stale_input_check(const RunContext& c) {
    const auto name = [&c] { return try_gbk_to_utf8(c.data_file).value_or(c.data_file); };
    if (std::optional<std::string> why =
            stale_input_check(c.project_folder_fs, data_file_path(c), name, [&c] { return input_check_recorded(c); }))
        stop(*why);
}

void lock_project(RunContext& c, std::string_view program) {
    try {
        check_project_subfolders(c.project_folder_fs);
    } catch (const PathError& e) {
        stop(std::string("no project: ") + e.what() + " (path.pth line 2)",
             std::string("没有项目: path.pth第2行: ") + e.what());
    }
    try {
        c.lock = ProjectLock::acquire(c.project_folder_fs, program);
    } catch (const ProjectBusy& e) {
        const std::string holder = e.holder().empty() ? std::string("(名称未知)") : e.holder();
        stop("项目正在运行另一程序: " + holder + " 正在项目 " + c.project_folder_fs + " 中运行; 请等它结束后再启动 " +
             std::string(program));
    } catch (const ProjectLockError& e) {
        stop(e.what());
    }
    c.program = std::string(program);
    set_stop_folders(c);
    remove_record_temporaries(c);
}

void remove_owned_temp_files(const RunContext& c, std::span<const std::string_view> temp) {
    for (std::string_view suffix : temp) {
        const std::string path = c.file(suffix);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) || ::unlink(path.c_str()) != 0)
            stop("cannot remove " + path + " left by an earlier run: " +
                 (S_ISDIR(st.st_mode) ? std::string("it is a folder") : std::string(std::strerror(errno))));
    }
}

void remove_matching_files(const RunContext& c, std::string_view pattern) {
    const std::size_t cut = pattern.find_last_of('\\');
    const std::string_view name = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
    const fs::path folder = fs::path(c.file(pattern)).parent_path();
    std::error_code ec;
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (chain_name_matches(e.path().filename().string(), name)) found.push_back(e.path());
    for (const fs::path& p : found) remove_file(p.string());
}

namespace {

// The chain's state of the project: nothing when it has none, an empty state (no run recorded)
// when it cannot be read or is damaged: a damaged state never vouches for a run.
std::optional<files::ChainState> project_chain_state(const RunContext& c, std::string* problem = nullptr) {
    try {
        return files::read_chain_state(c.file(files::kChainStateFileName));
    } catch (const FileError& e) {
        if (problem != nullptr) *problem = e.what();
        return files::ChainState{};
    }
}

// Records what the data file that path.pth names holds now, for the programs after this run
// (refuse_stale_input_check), and keeps it in the run's context. A file that cannot be read is no
// run's input: the run stops.
void record_data_read(RunContext& c) {
    const std::string path = data_file_path(c);
    const std::optional<DataReading> f = path.empty() ? std::nullopt : read_data_file(path);
    const std::string name = try_gbk_to_utf8(c.data_file).value_or(c.data_file);
    if (!f) stop("the data file \"" + name + "\" cannot be read", "数据文件\"" + name + "\"不存在或无法读出");
    try {
        write_checked_data_record(c.project_folder_fs, f->fingerprint, f->stamp);
    } catch (const std::exception& e) {
        stop(std::string("what the data file holds cannot be recorded, so the run does not start: ") + e.what(),
             std::string("数据文件的内容无法记录, 程序不启动: ") + e.what());
    }
    c.data_read = f;
}

}  // namespace

void begin_run_outputs(RunContext& c, const ProgramFiles& files) {
    c.chain_program.clear();
    c.chain_run = 0;
    c.data_read.reset();
    // A stop signal waits until the records and the files agree again; a kill cannot be held, so
    // the order is what keeps them agreeing.
    StopSignalsHeld held;
    if (const ChainProgram* p = chain_program(files.chain, files.program)) {
        // The records of the downstream programs go before their files: a run killed in between
        // leaves files that no record vouches for (their readers refuse them, and the next start
        // of this program or an earlier one removes them), never a completed record of a program
        // whose outputs are gone.
        std::string damage;
        files::ChainState s = project_chain_state(c, &damage).value_or(files::ChainState{});
        if (!damage.empty())
            report("警告: " + damage + "; the chain's state starts anew, taking no earlier run as completed",
                   "警告: " + damage + "; 各程序的运行记录重新开始, 以前的运行都不算完成");
        const long run = begin_chain_run_state(s, files.chain, *p);
        try {
            write_chain_state(c.file(files::kChainStateFileName), s);
        } catch (const FileError& e) {
            stop(std::string("the run cannot be recorded in the chain's state, so it does not start: ") + e.what(),
                 std::string("本次运行无法记入各程序的运行记录, 程序不启动: ") + e.what());
        }
        c.chain_program = std::string(p->program);
        c.chain_run = run;
        if (p->reads_data_file) record_data_read(c);
        for (const ChainProgram* d : chain_downstream(files.chain, *p)) {
            remove_owned_temp_files(c, d->temp);
            for (std::string_view report : d->reports) remove_matching_files(c, report);
        }
    }
    remove_owned_temp_files(c, files.temp);
}

void complete_chain_run(RunContext& c) {
    if (c.chain_run == 0) return;
    const std::string path = c.file(files::kChainStateFileName);
    std::optional<files::ChainState> s = files::read_chain_state(path);
    if (!s) throw FileError("ChainStateFile " + path + " has gone during the run; the run is not recorded as completed");
    complete_chain_run_state(*s, c.chain_program, c.chain_run);
    write_chain_state(path, *s);
    c.chain_run = 0;
}

std::optional<ChainInputProblem> chain_input_problem(const RunContext& c, ChainTable table,
                                                     std::string_view chain_name) {
    const ChainProgram* writer = chain_writer(table, chain_name);
    if (writer == nullptr) return std::nullopt;
    std::string damage;
    const std::optional<files::ChainState> s = project_chain_state(c, &damage);
    if (!s) return std::nullopt;
    std::optional<std::string> why = chain_run_problem(*s, table, writer->program);
    if (!why) return std::nullopt;
    if (!damage.empty()) *why = "the chain's state cannot be read (" + damage + ")";
    return ChainInputProblem{std::string(writer->program), *why};
}

InputFileCheck check_input_file(const RunContext& c, const std::string& path_fs, const ProgramFiles& files,
                                long long max_bytes, std::string_view what) {
    using V = InputFileVerdict;
    const std::string name = std::string(what) + "\"" + path_fs + "\"";
    struct stat st;
    if (::stat(path_fs.c_str(), &st) != 0) return {V::Missing, name + "不存在"};
    if (S_ISDIR(st.st_mode)) return {V::Folder, name + "是一个文件夹, 不是文件; 请指定" + std::string(what)};
    if (!S_ISREG(st.st_mode))
        return {V::NotAFile, name + "不是普通文件(设备、管道或套接字), 不能读入"};

    // The files of the run: the program's own, path.pth (rewritten at the end) and the lock file.
    std::vector<std::string> run_files;
    for (auto list : {files.temp, files.kept})
        for (std::string_view suffix : list) run_files.push_back(c.file(suffix));
    std::error_code ec;
    run_files.push_back(fs::absolute("path.pth", ec).string());
    run_files.push_back(c.project_folder_fs + "/" + kProjectLockName);
    run_files.push_back(c.file(files::kChainStateFileName));
    run_files.push_back(c.file(kCheckedDataRecordName));
    const fs::path input = fs::weakly_canonical(path_fs, ec);
    for (const std::string& f : run_files) {
        struct stat rs;
        std::error_code ec2;
        const bool same_file = ::stat(f.c_str(), &rs) == 0 && rs.st_dev == st.st_dev && rs.st_ino == st.st_ino;
        const bool same_path = !ec && fs::weakly_canonical(f, ec2) == input && !ec2;
        if (same_file || same_path)
            return {V::RunFile, name + "是本程序运行时要写的文件" + f + ", 运行会覆盖或删除它; 请另选" +
                                    std::string(what) + ", 该文件未被改动"};
    }
    if (max_bytes > 0 && st.st_size > max_bytes)
        return {V::TooLarge, name + "有" + std::to_string(st.st_size) + "字节, 超过" + std::string(what) +
                                 "的上限" + std::to_string(max_bytes) + "字节"};

    // The first bytes tell a file saved in another encoding.
    std::string head(4096, '\0');
    const int fd = ::open(path_fs.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {V::Missing, name + "无法打开: " + std::strerror(errno)};
    const ssize_t n = ::read(fd, head.data(), head.size());
    ::close(fd);
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    const ForeignEncoding encoding = foreign_text_encoding(head);
    if (!certainly_foreign(encoding)) return {};
    const V verdict = encoding == ForeignEncoding::Utf8Bom ? V::Utf8Bom
                      : encoding == ForeignEncoding::Utf8  ? V::Utf8
                                                           : V::Utf16;
    return {verdict, name + "是" + std::string(foreign_encoding_name(encoding)) + "; 请另存为GBK编码"};
}

bool input_check_recorded(const RunContext& c) {
    const std::optional<files::ChainState> s = project_chain_state(c);
    return s && files::recorded_input_check_completed(*s, kInputCheckProgram);
}

void post_module_done() {
    post_module_done(run_context().receiver);
}

int run_module(int (*body)()) {
    // First of all, before the window, the lock or any file: from here on a stop signal cleans up
    // what the run has begun and then ends the process by the signal.
    install_stop_signals();
    int code = kErrorExitCode;
    bool post = false;
    std::string stop_text;  // the window's text of a stop (UTF-8)
    bool in_report = false;  // the program wrote the stop into its report (RunStop::in_report)
    run_context().chain_program.clear();
    run_context().chain_run = 0;
    // A window that shows its screen keeps only that; the log backend printed each text already.
    ModuleWindow& window = ModuleWindow::instance();
    window.set_keep(window.backend() != nullptr && window.backend()->shows_drawings() ? Keep::Screen : Keep::Nothing);
    // A run writes no NaN, infinity or field of asterisks for a number into its reports: such a
    // write stops it naming the value and the format.
    const ScopedUnwritableValues refuse(true);
    try {
        init_module_window();
        reload_answers();
        code = body();
        ModuleWindow::instance().stop_if_closed();  // a window closed during the run stops it
        post = code == kCompleteExitCode;
    } catch (const RunStop& s) {
        stop_text = report(s.message, s.shown);
        in_report = s.in_report;
        code = s.exit_code;
        post = s.post_done && code == kCompleteExitCode;  // a failure end or a Cancel posts no done signal
    } catch (const std::exception& e) {
        stop_text = report(e.what());
        code = kErrorExitCode;
        post = false;
    } catch (...) {
        stop_text = report("the run stopped on an unexpected failure", "运行因意外的故障而停止");
        code = kErrorExitCode;
        post = false;
    }
    {
        // The end of the run is brought about whole, its completion recorded or its files removed,
        // the lock released and the done signal posted: a stop signal that comes meanwhile waits,
        // and then only ends the process.
        const StopSignalsHeld ending;
        if (code == kCompleteExitCode) {
            try {
                complete_chain_run(run_context());
            } catch (const std::exception& e) {
                stop_text = report(std::string("the run's completion could not be recorded: ") + e.what(),
                                   std::string("运行完成的记录无法写入, 运行按出错结束: ") + e.what());
                code = kErrorExitCode;
                post = false;
            }
        }
        if (code != kCompleteExitCode) {
            try {
                remove_begun_temp_files();
            } catch (const std::exception& e) {
                report(std::string("the files begun in this run could not all be removed: ") + e.what(),
                       std::string("本次运行开始写的文件未能全部删除: ") + e.what());
            }
            // A Cancel has begun no report.
            if (code != kCancelExitCode && !in_report) mark_stopped_reports(stop_text);
        }
        run_context().lock.release();
        if (post) post_module_done();
        g_run_ended = true;
    }
    ModuleWindow::instance().end(code);
    return code;
}

}  // namespace varl
