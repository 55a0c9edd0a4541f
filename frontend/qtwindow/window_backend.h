// The module window of an analysis program on the desktop: a Qt window that shows the window's
// operations (analysis/runtime/window.h) as they come, and asks the questions and dialogs that the
// answer file does not answer.
//
// Drawing. The operations are drawn on a 1024 x 768 canvas through the device context
// (frontend/platform/painter_dc.h), which the window shows:
//  - colours are palette indexes: 0 to 15 the 16 VGA colours (0 black, 1 blue (0,0,170),
//    2 green, 3 cyan, 4 red (170,0,0), 5 magenta, 6 brown (170,85,0), 7 light grey, 8 dark grey
//    (85,85,85), 9 light blue (85,85,255), 10 light green, 11 light cyan, 12 light red
//    (255,85,85), 13 light magenta, 14 yellow, 15 white); any index may be redefined (Palette),
//    and an index never defined shows black;
//  - a text is drawn in its font option string "t'<face>'h<H>w<W>": every GBK byte is a cell W
//    pixels wide and H high (a Chinese character two cells), the glyphs in the face at H pixels
//    stretched to the cell; the text's cells are first filled with its background colour;
//  - lines and rectangles include both their corner points (the bar of draw_progress_bar with
//    elapsed = total thus reaches right - 9);
//  - Clear fills the canvas with the background colour.
// The status bar shows the last message of the run-time (a message never halts the run) and, at
// its right, the running text during the run and the termination text with the exit code at the
// end. The Help
// menu shows the About text. With VARL_WINDOW_SNAPSHOT=<file.png> the canvas is saved there at
// the end of the run, and with VARL_WINDOW_TEXTS=<file> each text shown (canvas, status bar and
// its right) is appended to the file as a UTF-8 line (tests). Echo lines (the answers given) are
// standard output's alone: the window shows none.
//
// Events. The program draws on its own thread; every operation lets the window process its
// pending events (repaints, the user's clicks), at most every 15 ms and at once for messages and
// the end, so the window repaints while the program runs, including the loading bar's wait.
// Closing the window during the run makes closed_by_user() true: the run-time then stops the run
// as on an error.
//
// Questions. A yes/no question is a message box, the Enter prompt a message box with OK, and an
// option dialog an OptionDialog. On a platform without a screen (offscreen) nothing is shown and
// every asking returns "cannot ask", so the run goes on as a headless one.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <array>
#include <memory>

#include "analysis/runtime/answers.h"
#include "analysis/runtime/window.h"
#include "frontend/platform/dc.h"
#include "frontend/qtwindow/option_dialog.h"

class QLabel;
class QMainWindow;

namespace varl::qtwindow {

// The RGB of the 16 standard colours.
platform::Colour vga_colour(int index);

// A font option string "t'<face>'h<H>w<W>" (GBK) taken apart; missing parts keep these values.
struct FontOption {
    std::string face;  // GBK
    int height = 16, width = 8;
};
FontOption parse_font_option(std::string_view gbk);

// The canvas, in the window's coordinates.
inline constexpr int kCanvasWidth = 1024, kCanvasHeight = 768;
// The blank between the window's edge and the canvas, so that a text at x = 0 is seen whole.
inline constexpr int kCanvasMargin = 4;
// Room right of the status bar's state text: two canvas margins, clear of the size grip's edge.
inline constexpr int kStateRightMargin = 2 * kCanvasMargin;

class QtWindowBackend : public WindowBackend, public DesktopDialogs {
  public:
    QtWindowBackend();
    ~QtWindowBackend() override;

    void handle(const ScreenEvent& e) override;
    DesktopDialogs* dialogs() override { return this; }
    bool closed_by_user() const override { return closed_; }
    void wait_until_closed() override;

    std::optional<bool> ask_yes_no(std::string_view id, std::string_view gbk_text, std::string_view gbk_caption) override;
    bool prompt_enter(std::string_view gbk_text) override;
    std::optional<DialogValues> run_dialog(const DialogSpec& dialog) override;

    // The table of dialog field kinds, for a program that adds its own.
    FieldKinds& field_kinds() { return kinds_; }
    // In device pixels (its devicePixelRatio that of the screen).
    const QImage& canvas() const { return canvas_; }
    QMainWindow* window() const;
    QString status_text() const;  // the last message
    QString state_text() const;   // the running text, at the end the termination text and code
    QString about_text() const { return about_; }
    // Questions, prompts and dialogs that reached the window (not answered by the answer file).
    int askings() const { return askings_; }
    int repaints() const { return paints_; }  // paint events of the drawing area so far

  private:
    // The title of the boxes the window asks with (GBK): its own.
    std::string box_title() const;
    class Window;
    void draw(const ScreenEvent& e);
    void pump(bool now);
    platform::Colour colour(int index) const;

    QImage canvas_;
    std::array<platform::Colour, 256> palette_{};
    std::array<bool, 256> defined_{};
    Window* window_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* state_ = nullptr;
    QString about_;
    QElapsedTimer since_pump_;
    FieldKinds kinds_ = FieldKinds::standard();
    bool closed_ = false;
    int askings_ = 0;
    int paints_ = 0;
};

}  // namespace varl::qtwindow
