// The module window of an analysis program: positioned texts in palette colours and fonts,
// lines, rectangles and the progress bar. Two backends: a log backend (VARL_HEADLESS=1 or no
// display) that prints each text shown as a UTF-8 line on standard output and keeps the screen's
// history, and a desktop window (a Qt window, see load_desktop_backend), which prints the same
// lines besides. Questions, the Enter prompt and option dialogs are data that the
// backend answers (see answers.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varl {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// One drawing operation as it reached the window; the window keeps them as its Keep says
// (history()).
// Fields by kind:
//   Clear        background = the background colour
//   Text         (x1, y1) position, colour / background = text colours, font, text
//   Line         from (x1, y1) to (x2, y2) in colour
//   Rect         outline from (x1, y1) to (x2, y2) in colour; FillRect the same filled
//   Palette      colour = the palette index redefined, (x1, y1, x2) = its red, green, blue
//   About        text = the About box text
//   StatusTexts  text = termination text, exit question and running text joined by '\n'
//   Message      text = a message of the run-time (a prompt, the reason a run stopped); the desktop
//                window shows it in its status bar, the log backend as a line
//   Echo         text = a line for standard output only: the answer a question or dialog was given
//                ("是否计算影响面？  -> yes", "title: id=value ..."); the log backend prints it, a
//                desktop window shows nothing (its log on standard output prints it)
//   End          text = the termination text followed by the exit code, x1 = the exit code
//   Maximise, Progress  no fields (Progress is not drawn by the shell: its bar is FillRects)
struct ScreenEvent {
    enum Kind {
        Clear,
        Text,
        Line,
        Rect,
        FillRect,
        Palette,
        Maximise,
        About,
        StatusTexts,
        Progress,
        Message,
        Echo,
        End
    } kind;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int colour = 0, background = 0;
    std::string font;  // font option string (GBK)
    std::string text;  // GBK
};

class DesktopDialogs;  // answers.h

// Shows the window's operations. The window keeps the history itself; a backend only presents.
class WindowBackend {
  public:
    virtual ~WindowBackend() = default;
    virtual void handle(const ScreenEvent& e) = 0;
    // A desktop backend asks questions, the Enter prompt and dialogs that the answer file does not
    // answer (answers.h); the others return nullptr.
    virtual DesktopDialogs* dialogs() { return nullptr; }
    // True once the user has closed the window: the run then stops as on an error.
    virtual bool closed_by_user() const { return false; }
    // Whether someone can see what is drawn (false for a log of the texts).
    virtual bool shows_drawings() const { return true; }
    // After the end of the run, when the exit question was answered no: returns when the user has
    // closed the window (at once where nobody can).
    virtual void wait_until_closed() {}
    // True for a window that belongs to the run (the one load_desktop_backend made): end() destroys
    // it once the exit question has been answered and the window closed, so that its toolkit objects
    // are gone before main() returns and none is left to the program's static destructors.
    virtual bool ends_with_run() const { return false; }
};

// The desktop backend, a loadable library (libvarl-qtwindow.so beside the program, or in ../bin
// from it), so that programs that run headless never load Qt. VARL_HEADLESS=1 always selects the
// log backend, and so does VARL_WINDOW=log; otherwise the desktop backend is used when
// VARL_WINDOW=qt (also without a display, e.g. with QT_QPA_PLATFORM=offscreen in tests) or when a
// display is available, and the library loads. The library exports
//     extern "C" varl::WindowBackend* varl_create_desktop_backend();
// returning nullptr when it cannot open a window. Returns nullptr when no desktop backend is
// wanted or none could be loaded (with a line on standard error when VARL_WINDOW=qt asked for it).
std::unique_ptr<WindowBackend> load_desktop_backend();

// The log backend: every text shown (Text, Message, Echo, End) is printed on standard output as one UTF-8
// line without its trailing blanks, flushed at once; texts that are entirely blank print nothing.
// Other operations print nothing.
class LogBackend : public WindowBackend {
  public:
    void handle(const ScreenEvent& e) override;
    bool shows_drawings() const override { return false; }
};

// What the window keeps of what it has shown (history()):
//   Everything  every event (a window driven outside a run: the tests of the shell and run-time);
//   Screen      what the screen shows: the events from the last Clear on, less those a later event
//               covers (screen_covers): a desktop window's run;
//   Nothing     no event: a headless run, whose texts went to the log as they came.
enum class Keep { Everything, Screen, Nothing };

// True when the later event `newer` hides `older` on the screen: a text drawn at the same
// position, a filled rectangle over a filled rectangle it contains (the progress bar redrawn).
bool screen_covers(const ScreenEvent& newer, const ScreenEvent& older);

// The program's one window. Coordinates are pixels, origin top left; colours are palette indexes.
class ModuleWindow {
  public:
    static ModuleWindow& instance();

    // run_module keeps the screen for a window that shows it and nothing for the log backend.
    void set_keep(Keep keep);
    Keep keep() const { return keep_; }

    void set_background(int colour);
    void clear();
    void maximise();
    void set_font(std::string_view font_option);  // e.g. "t'宋体'h16w8" in GBK
    void set_text_colour(int colour);
    void set_text_background(int colour);
    void move_to(int x, int y);
    void draw_text(std::string_view gbk_text);  // at the current position, current font and colours
    void set_colour(int colour);                // for lines and rectangles
    void line_to(int x, int y);
    void rectangle(int x1, int y1, int x2, int y2, bool filled);
    void set_palette(int index, Rgb rgb);
    void set_about_text(std::string_view gbk_text);
    void set_status_texts(std::string_view termination, std::string_view exit_question,
                          std::string_view running);
    // A message of the run-time (GBK); see ScreenEvent::Message.
    void message(std::string_view gbk_text);
    // A line of the log on standard output that no window shows (GBK); see ScreenEvent::Echo.
    void echo(std::string_view gbk_text);
    // The end of the run: the termination text followed by the exit code. The log backend prints it
    // and the program exits; a desktop window stays open with it until the user closes it.
    // With a desktop backend the window then asks the exit question (answer id "close_window");
    // answered no, it stays open until the user closes it; a run cancelled in its dialog
    // (kCancelExitCode) is not asked. A backend that ends with the run is then
    // destroyed (the history stays).
    void end(int exit_code);
    // Throws RunStop (exit code 1, no done signal) once when the user has closed the window.
    void stop_if_closed();

    const std::string& termination_text() const { return termination_; }

    const std::vector<ScreenEvent>& history() const { return history_; }
    // All texts kept (see Keep), in UTF-8, in order.
    std::vector<std::string> texts_utf8() const;
    // The texts the screen shows now, in UTF-8, in order: those kept from the last Clear on that no
    // later event covers (the same under Everything and Screen).
    std::vector<std::string> screen_texts_utf8() const;

    // Replaces the backend (nullptr: keep the history only, show nothing).
    void set_backend(std::unique_ptr<WindowBackend> backend);
    WindowBackend* backend() const { return backend_.get(); }
    // Forgets the history (tests).
    void clear_history() { history_.clear(); }

  private:
    ModuleWindow();
    void emit(ScreenEvent e);
    std::unique_ptr<WindowBackend> backend_;
    std::vector<ScreenEvent> history_;
    Keep keep_ = Keep::Everything;
    std::string font_;
    int text_colour_ = 0, text_background_ = 15, colour_ = 0, background_ = 15;
    int cx_ = 0, cy_ = 0;
    std::string termination_, exit_question_;
    bool stopped_on_close_ = false;
    bool echo_log_ = false;  // a desktop window also prints its texts as the log backend does
};

// True when the log backend is in use (VARL_HEADLESS=1, or no display).
bool headless();

// Time of day in hundredths of a second since midnight, and a monotonic clock in hundredths.
long time_of_day_hundredths();
long monotonic_hundredths();

}  // namespace varl
