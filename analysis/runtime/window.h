// The module window of an analysis program: positioned texts in palette colours and fonts,
// lines, rectangles and the progress bar. Two backends: a log backend (VARL_HEADLESS=1 or no
// display) that prints each text shown as a UTF-8 line on standard output and keeps the screen's
// history, and a desktop window. Questions, the Enter prompt and option dialogs are data that the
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

// One drawing operation as it reached the window; the log backend keeps them all.
struct ScreenEvent {
    enum Kind { Clear, Text, Line, Rect, FillRect, Palette, Maximise, About, StatusTexts, Progress } kind;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int colour = 0, background = 0;
    std::string font;  // font option string (GBK)
    std::string text;  // GBK
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual void handle(const ScreenEvent& e) = 0;
};

// The program's one window. Coordinates are pixels, origin top left; colours are palette indexes.
class ModuleWindow {
public:
    static ModuleWindow& instance();

    void set_background(int colour);
    void clear();
    void maximise();
    void set_font(std::string_view font_option);  // e.g. "t'宋体'h16w8" in GBK
    void set_text_colour(int colour);
    void set_text_background(int colour);
    void move_to(int x, int y);
    void draw_text(std::string_view gbk_text);  // at the current position, current font and colours
    void set_colour(int colour);                 // for lines and rectangles
    void line_to(int x, int y);
    void rectangle(int x1, int y1, int x2, int y2, bool filled);
    void set_palette(int index, Rgb rgb);
    void set_about_text(std::string_view gbk_text);
    void set_status_texts(std::string_view termination, std::string_view exit_question,
                          std::string_view running);

    const std::vector<ScreenEvent>& history() const { return history_; }
    // All texts shown so far, in UTF-8, in order.
    std::vector<std::string> texts_utf8() const;

    void set_backend(std::unique_ptr<WindowBackend> backend);

private:
    ModuleWindow();
    void emit(ScreenEvent e);
    std::unique_ptr<WindowBackend> backend_;
    std::vector<ScreenEvent> history_;
    std::string font_;
    int text_colour_ = 0, text_background_ = 15, colour_ = 0, background_ = 15;
    int cx_ = 0, cy_ = 0;
};

// True when the log backend is in use (VARL_HEADLESS=1, or no display).
bool headless();

// Time of day in hundredths of a second since midnight, and a monotonic clock in hundredths.
long time_of_day_hundredths();
long monotonic_hundredths();

}  // namespace varl
