#include "analysis/runtime/window.h"

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/runtime/answers.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl {

namespace {

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
}

bool shows_text(ScreenEvent::Kind k) {
    return k == ScreenEvent::Text || k == ScreenEvent::Message || k == ScreenEvent::Echo || k == ScreenEvent::End;
}

ScreenEvent event(ScreenEvent::Kind kind) {
    ScreenEvent e;
    e.kind = kind;
    return e;
}

ScreenEvent text_event(ScreenEvent::Kind kind, std::string_view gbk_text) {
    ScreenEvent e = event(kind);
    e.text = gbk_text;
    return e;
}

}  // namespace

void LogBackend::handle(const ScreenEvent& e) {
    if (!shows_text(e.kind)) return;
    std::string_view shown = trim_right(e.text);
    bool ascii =
        std::all_of(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string line = ascii ? std::string(shown) : gbk_to_utf8(shown);
    if (line.find_first_not_of(" \t\r\n") == std::string::npos) return;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

ModuleWindow& ModuleWindow::instance() {
    static ModuleWindow w;
    return w;
}

std::unique_ptr<WindowBackend> load_desktop_backend() {
    const char* w = std::getenv("VARL_WINDOW");
    const std::string want = w ? w : "";
    const char* h = std::getenv("VARL_HEADLESS");
    if (h != nullptr && std::strcmp(h, "1") == 0) return nullptr;
    if (want == "log" || (want != "qt" && headless())) return nullptr;
    // Without a display Qt would end the program in its platform plugin; a platform chosen
    // explicitly (offscreen) needs none.
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY") && !env_set("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "VARL_WINDOW=qt: no display and no QT_QPA_PLATFORM; the log window is used\n");
        return nullptr;
    }
    std::string folder;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        folder.assign(exe, static_cast<std::size_t>(n));
        folder.erase(folder.find_last_of('/') + 1);
    }
    std::string why = "libvarl-qtwindow.so was not found beside the program nor in ../bin";
    for (const std::string& path : {folder + "libvarl-qtwindow.so", folder + "../bin/libvarl-qtwindow.so"}) {
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) {
            if (access(path.c_str(), F_OK) == 0) why = dlerror();
            continue;
        }
        using Factory = WindowBackend* (*)();
        auto create = reinterpret_cast<Factory>(dlsym(lib, "varl_create_desktop_backend"));
        if (create != nullptr) {
            if (WindowBackend* b = create()) return std::unique_ptr<WindowBackend>(b);
            why = "the desktop window could not be opened";
        }
        break;
    }
    if (want == "qt") std::fprintf(stderr, "VARL_WINDOW=qt: %s; the log window is used\n", why.c_str());
    return nullptr;
}

ModuleWindow::ModuleWindow() : backend_(load_desktop_backend()) {
    echo_log_ = backend_ != nullptr;
    if (!backend_) backend_ = std::make_unique<LogBackend>();
}

void ModuleWindow::set_backend(std::unique_ptr<WindowBackend> backend) {
    backend_ = std::move(backend);
}

bool screen_covers(const ScreenEvent& newer, const ScreenEvent& older) {
    if (newer.kind == ScreenEvent::Text) return older.kind == ScreenEvent::Text && older.x1 == newer.x1 && older.y1 == newer.y1;
    if (newer.kind != ScreenEvent::FillRect || older.kind != ScreenEvent::FillRect) return false;
    return std::min(newer.x1, newer.x2) <= std::min(older.x1, older.x2) &&
           std::max(newer.x1, newer.x2) >= std::max(older.x1, older.x2) &&
           std::min(newer.y1, newer.y2) <= std::min(older.y1, older.y2) &&
           std::max(newer.y1, newer.y2) >= std::max(older.y1, older.y2);
}

void ModuleWindow::set_keep(Keep keep) {
    keep_ = keep;
    if (keep_ == Keep::Nothing) {
        history_.clear();
        history_.shrink_to_fit();
    }
}

void ModuleWindow::emit(ScreenEvent e) {
    if (echo_log_) LogBackend{}.handle(e);
    if (backend_) backend_->handle(e);
    const bool end = e.kind == ScreenEvent::End;
    if (keep_ == Keep::Screen) {
        if (e.kind == ScreenEvent::Clear) history_.clear();
        std::erase_if(history_, [&e](const ScreenEvent& older) { return screen_covers(e, older); });
    }
    if (keep_ != Keep::Nothing) history_.push_back(std::move(e));
    if (!end) stop_if_closed();
}

void ModuleWindow::stop_if_closed() {
    if (stopped_on_close_ || !backend_ || !backend_->closed_by_user()) return;
    stopped_on_close_ = true;
    throw RunStop{kErrorExitCode, false, "the window was closed during the run", "运行中窗口被关闭, 程序停止"};
}

void ModuleWindow::set_background(int colour) {
    background_ = colour;
}

void ModuleWindow::clear() {
    ScreenEvent e = event(ScreenEvent::Clear);
    e.background = background_;
    emit(std::move(e));
}

void ModuleWindow::maximise() {
    emit(event(ScreenEvent::Maximise));
}

void ModuleWindow::set_font(std::string_view font_option) {
    font_ = font_option;
}
void ModuleWindow::set_text_colour(int colour) {
    text_colour_ = colour;
}
void ModuleWindow::set_text_background(int colour) {
    text_background_ = colour;
}
void ModuleWindow::set_colour(int colour) {
    colour_ = colour;
}

void ModuleWindow::move_to(int x, int y) {
    cx_ = x;
    cy_ = y;
}

void ModuleWindow::draw_text(std::string_view gbk_text) {
    ScreenEvent e = event(ScreenEvent::Text);
    e.x1 = cx_;
    e.y1 = cy_;
    e.colour = text_colour_;
    e.background = text_background_;
    e.font = font_;
    e.text = gbk_text;
    emit(std::move(e));
}

void ModuleWindow::line_to(int x, int y) {
    ScreenEvent e = event(ScreenEvent::Line);
    e.x1 = cx_;
    e.y1 = cy_;
    e.x2 = x;
    e.y2 = y;
    e.colour = colour_;
    emit(std::move(e));
    cx_ = x;
    cy_ = y;
}

void ModuleWindow::rectangle(int x1, int y1, int x2, int y2, bool filled) {
    ScreenEvent e = event(filled ? ScreenEvent::FillRect : ScreenEvent::Rect);
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.colour = colour_;
    emit(std::move(e));
}

void ModuleWindow::set_palette(int index, Rgb rgb) {
    ScreenEvent e = event(ScreenEvent::Palette);
    e.colour = index;
    e.x1 = rgb.r;
    e.y1 = rgb.g;
    e.x2 = rgb.b;
    emit(std::move(e));
}

void ModuleWindow::set_about_text(std::string_view gbk_text) {
    ScreenEvent e = event(ScreenEvent::About);
    e.text = gbk_text;
    emit(std::move(e));
}

void ModuleWindow::set_status_texts(std::string_view termination, std::string_view exit_question,
                                    std::string_view running) {
    termination_ = termination;
    exit_question_ = exit_question;
    ScreenEvent e = event(ScreenEvent::StatusTexts);
    e.text.append(termination).append("\n").append(exit_question).append("\n").append(running);
    emit(std::move(e));
}

void ModuleWindow::message(std::string_view gbk_text) {
    emit(text_event(ScreenEvent::Message, gbk_text));
}

void ModuleWindow::echo(std::string_view gbk_text) {
    emit(text_event(ScreenEvent::Echo, gbk_text));
}

void ModuleWindow::end(int exit_code) {
    ScreenEvent e = event(ScreenEvent::End);
    e.x1 = exit_code;
    e.text = termination_ + std::to_string(exit_code);
    emit(std::move(e));
    if (!backend_ || backend_->dialogs() == nullptr) return;
    // A window the user closed, or a run the user cancelled in its dialog, asks nothing more.
    if (backend_->closed_by_user() || exit_code == kCancelExitCode) {
        if (backend_->ends_with_run()) backend_.reset();
        return;
    }
    bool close = true;
    try {
        close = ask_yes_no("close_window", exit_question_);
    } catch (const RunStop& s) {
        // Nobody can answer (no screen, no answer file), or the answer file's entry is wrong: the
        // window closes with the run, which has ended already; the reason goes to standard error.
        std::fprintf(stderr, "%s\n", s.message.c_str());
    }
    if (!close) backend_->wait_until_closed();
    if (backend_->ends_with_run()) backend_.reset();
}

std::vector<std::string> ModuleWindow::texts_utf8() const {
    std::vector<std::string> out;
    for (const auto& e : history_)
        if (shows_text(e.kind)) out.push_back(gbk_to_utf8(e.text));
    return out;
}

std::vector<std::string> ModuleWindow::screen_texts_utf8() const {
    std::size_t first = 0;
    for (std::size_t i = 0; i < history_.size(); ++i)
        if (history_[i].kind == ScreenEvent::Clear) first = i;
    std::vector<std::string> out;
    for (std::size_t i = first; i < history_.size(); ++i) {
        if (!shows_text(history_[i].kind)) continue;
        bool covered = false;
        for (std::size_t j = i + 1; j < history_.size() && !covered; ++j) covered = screen_covers(history_[j], history_[i]);
        if (!covered) out.push_back(gbk_to_utf8(history_[i].text));
    }
    return out;
}

bool headless() {
    const char* h = std::getenv("VARL_HEADLESS");
    if (h != nullptr && std::strcmp(h, "1") == 0) return true;
    return !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY");
}

long time_of_day_hundredths() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t secs = ts.tv_sec;
    tm local{};
    localtime_r(&secs, &local);
    return ((local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100L) + ts.tv_nsec / 10000000L;
}

long monotonic_hundredths() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long>(ts.tv_sec) * 100L + ts.tv_nsec / 10000000L;
}

}  // namespace varl
