#include "frontend/qtwindow/window_backend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/gbk.h"
#include "frontend/platform/application.h"
#include "frontend/platform/fonts.h"
#include "frontend/platform/painter_dc.h"
#include "frontend/platform/qt_modal_ui.h"

namespace varl::qtwindow {

using platform::Box;
using platform::Colour;
using platform::rgb;

namespace {

// The words of the title line that name the platform the programs were first made for: the
// window's title on this desktop goes without them (the canvas and the About text keep the line).
constexpr const char* kPlatformWords = " for Windows";

QString window_title(QString title) {
    return title.remove(QString::fromLatin1(kPlatformWords));
}

QString q(std::string_view gbk) {
    return QString::fromStdString(gbk_to_utf8(trim_right(gbk)));
}

// With VARL_WINDOW_TEXTS=<file> each text the window shows, on its canvas, in its status bar and at
// the bar's right, is appended to that file as a UTF-8 line: what a user reads, for tests to read
// back whatever the window keeps.
void note_shown(const QString& text) {
    static const QByteArray file = qgetenv("VARL_WINDOW_TEXTS");
    if (file.isEmpty() || text.trimmed().isEmpty()) return;
    QFile out(QString::fromLocal8Bit(file));
    if (out.open(QIODevice::Append | QIODevice::Text)) out.write(text.toUtf8() + '\n');
}

class Canvas : public QWidget {
  public:
    Canvas(const QImage& image, int& paints, QWidget* parent) : QWidget(parent), image_(image), paints_(paints) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        ++paints_;
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawImage(kCanvasMargin, kCanvasMargin, image_);
    }

  private:
    const QImage& image_;
    int& paints_;
};

// The canvas in the screen's device pixels, kCanvasWidth x kCanvasHeight in the window's
// coordinates: at a device-pixel ratio above 1 texts are drawn at the screen's resolution, not
// drawn at 1 and enlarged.
QImage device_canvas() {
    const double ratio = std::max(1.0, qApp->devicePixelRatio());
    QImage image(static_cast<int>(std::ceil(kCanvasWidth * ratio)), static_cast<int>(std::ceil(kCanvasHeight * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

int number_after(std::string_view s, char key, int otherwise) {
    std::size_t i = s.find(key);
    if (i == std::string_view::npos) return otherwise;
    int v = 0;
    bool any = false;
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        any = true;
        if (v > 10000) return otherwise;
    }
    return any ? v : otherwise;
}

}  // namespace

class QtWindowBackend::Window : public QMainWindow {
  public:
    explicit Window(QtWindowBackend& owner) : owner_(owner) {}

  protected:
    void closeEvent(QCloseEvent* e) override {
        owner_.closed_ = true;
        e->accept();
    }

  private:
    QtWindowBackend& owner_;
};

Colour vga_colour(int index) {
    static constexpr Colour kVga[16] = {
        rgb(0, 0, 0),      rgb(0, 0, 170),    rgb(0, 170, 0),    rgb(0, 170, 170),
        rgb(170, 0, 0),    rgb(170, 0, 170),  rgb(170, 85, 0),   rgb(170, 170, 170),
        rgb(85, 85, 85),   rgb(85, 85, 255),  rgb(85, 255, 85),  rgb(85, 255, 255),
        rgb(255, 85, 85),  rgb(255, 85, 255), rgb(255, 255, 85), rgb(255, 255, 255),
    };
    return index >= 0 && index < 16 ? kVga[index] : 0;
}

FontOption parse_font_option(std::string_view s) {
    FontOption f;
    std::size_t t = s.find("t'");
    if (t != std::string_view::npos) {
        std::size_t end = s.find('\'', t + 2);
        f.face = std::string(s.substr(t + 2, end == std::string_view::npos ? std::string_view::npos : end - t - 2));
        // The rest after the face holds the sizes.
        s = end == std::string_view::npos ? std::string_view{} : s.substr(end + 1);
    }
    f.height = number_after(s, 'h', f.height);
    f.width = number_after(s, 'w', f.width);
    return f;
}

QtWindowBackend::QtWindowBackend() : canvas_(device_canvas()) {
    canvas_.fill(Qt::white);
    for (int i = 0; i < 16; ++i) {
        palette_[static_cast<std::size_t>(i)] = vga_colour(i);
        defined_[static_cast<std::size_t>(i)] = true;
    }
    platform::prepare_application();
    window_ = new Window(*this);
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->setCentralWidget(new Canvas(canvas_, paints_, window_));
    status_ = new QLabel(window_);
    state_ = new QLabel(window_);
    // A message longer than the bar is wide goes on over further lines, never cut: the advice at
    // its end (which program to run first) is what the user needs.
    status_->setWordWrap(true);
    window_->statusBar()->addWidget(status_, 1);
    // The state text (the run's end, "模块结束，退出码:…") keeps clear of the window's right edge.
    state_->setContentsMargins(0, 0, kStateRightMargin, 0);
    window_->statusBar()->addPermanentWidget(state_);
    QMenu* help = window_->menuBar()->addMenu(QString::fromUtf8("帮助(&H)"));
    help->addAction(QString::fromUtf8("关于(&A)..."), window_,
                    [this] { QMessageBox::about(window_, window_->windowTitle(), about_); });
    window_->setWindowTitle(QString::fromStdString(QCoreApplication::applicationName().toStdString()));
    window_->resize(kCanvasWidth + 2 * kCanvasMargin, kCanvasHeight);
    // The window comes up beside the one the user works in (the front end's editor) without
    // taking the keyboard from it; a click gives it the keys.
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    window_->show();
    since_pump_.start();
}

QtWindowBackend::~QtWindowBackend() {
    // Widgets cannot outlive the application: after it has gone (a backend destroyed with the
    // program's static objects) the window is left to the end of the process.
    if (QCoreApplication::instance() != nullptr) delete window_;
}

QMainWindow* QtWindowBackend::window() const {
    return window_;
}

QString QtWindowBackend::status_text() const {
    return status_->text();
}

QString QtWindowBackend::state_text() const {
    return state_->text();
}

Colour QtWindowBackend::colour(int index) const {
    if (index < 0 || index > 255 || !defined_[static_cast<std::size_t>(index)]) return 0;
    return palette_[static_cast<std::size_t>(index)];
}

void QtWindowBackend::draw(const ScreenEvent& e) {
    platform::PainterDc dc(canvas_);
    switch (e.kind) {
        case ScreenEvent::Clear:
            dc.fill_rect({0, 0, kCanvasWidth, kCanvasHeight}, colour(e.background));
            break;
        case ScreenEvent::Text: {
            FontOption f = parse_font_option(e.font);
            const int n = static_cast<int>(e.text.size());
            dc.fill_rect({e.x1, e.y1, e.x1 + n * f.width, e.y1 + f.height}, colour(e.background));
            dc.set_font(platform::make_font(f.face, f.height, f.width));
            dc.set_text_colour(colour(e.colour));
            dc.set_background_mode(platform::BackgroundMode::Transparent);
            for (int i = 0; i < n;) {
                const int len = gbk_lead_byte(static_cast<unsigned char>(e.text[static_cast<std::size_t>(i)])) && i + 1 < n ? 2 : 1;
                if (e.text[static_cast<std::size_t>(i)] != ' ')
                    dc.text_out(e.x1 + i * f.width, e.y1, std::string_view(e.text).substr(static_cast<std::size_t>(i), static_cast<std::size_t>(len)));
                i += len;
            }
            break;
        }
        case ScreenEvent::Line:
            dc.set_pen(platform::solid_pen(1, colour(e.colour)));
            dc.move_to(e.x1, e.y1);
            dc.line_to(e.x2, e.y2);
            dc.set_pixel(e.x2, e.y2, colour(e.colour));
            break;
        case ScreenEvent::Rect:
        case ScreenEvent::FillRect: {
            const Box b{std::min(e.x1, e.x2), std::min(e.y1, e.y2), std::max(e.x1, e.x2) + 1, std::max(e.y1, e.y2) + 1};
            if (e.kind == ScreenEvent::FillRect) {
                dc.fill_rect(b, colour(e.colour));
            } else {
                dc.set_pen(platform::solid_pen(1, colour(e.colour)));
                dc.set_brush(platform::Brush{platform::Brush::Hollow, 0});
                dc.rectangle(b);
            }
            break;
        }
        case ScreenEvent::Palette:
            if (e.colour >= 0 && e.colour <= 255) {
                palette_[static_cast<std::size_t>(e.colour)] = rgb(e.x1, e.y1, e.x2);
                defined_[static_cast<std::size_t>(e.colour)] = true;
            }
            break;
        default:
            break;
    }
}

void QtWindowBackend::handle(const ScreenEvent& e) {
    bool now = false;
    switch (e.kind) {
        case ScreenEvent::Maximise:
            window_->showMaximized();
            now = true;
            break;
        case ScreenEvent::About:
            about_ = q(e.text);
            window_->setWindowTitle(window_title(about_));
            break;
        case ScreenEvent::StatusTexts: {
            QStringList parts = QString::fromStdString(gbk_to_utf8(e.text)).split('\n');
            state_->setText(parts.value(2));
            note_shown(state_->text());
            break;
        }
        case ScreenEvent::Message:
            status_->setText(q(e.text));
            note_shown(status_->text());
            now = true;
            break;
        case ScreenEvent::Echo:  // standard output's alone
            return;
        case ScreenEvent::End: {
            state_->setText(q(e.text));
            note_shown(state_->text());
            const char* snap = std::getenv("VARL_WINDOW_SNAPSHOT");
            if (snap != nullptr && snap[0] != '\0') canvas_.save(QString::fromLocal8Bit(snap), "PNG");
            now = true;
            break;
        }
        default:
            draw(e);
            if (e.kind == ScreenEvent::Text) note_shown(q(e.text));
            break;
    }
    window_->centralWidget()->update();
    pump(now);
}

void QtWindowBackend::pump(bool now) {
    if (!now && since_pump_.elapsed() < 15) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    since_pump_.restart();
}

void QtWindowBackend::wait_until_closed() {
    if (platform::screenless_platform() || closed_) return;
    QEventLoop loop;
    QObject::connect(qApp, &QApplication::lastWindowClosed, &loop, &QEventLoop::quit);
    while (!closed_) loop.processEvents(QEventLoop::WaitForMoreEvents);
}

std::string QtWindowBackend::box_title() const {
    return try_utf8_to_gbk(window_->windowTitle().toStdString()).value_or(std::string());
}

std::optional<bool> QtWindowBackend::ask_yes_no(std::string_view, std::string_view gbk_text,
                                                std::string_view gbk_caption) {
    ++askings_;
    if (platform::screenless_platform() || closed_) return std::nullopt;
    // Asked at the end of a run, by itself: typing elsewhere never answers it. Titled as the
    // program's window (unless the question has a caption of its own), so that the box says whose
    // it is.
    return platform::QtModalUi(window_, true).question(gbk_caption.empty() ? box_title() : std::string(gbk_caption),
                                                       gbk_text);
}

bool QtWindowBackend::prompt_enter(std::string_view gbk_text) {
    ++askings_;
    if (platform::screenless_platform() || closed_) return false;
    platform::QtModalUi(window_, true).message(box_title(), gbk_text, platform::ModalUi::Icon::Information);
    return true;
}

std::optional<DialogValues> QtWindowBackend::run_dialog(const DialogSpec& dialog) {
    ++askings_;
    if (platform::screenless_platform() || closed_) return std::nullopt;
    OptionDialog d(dialog, kinds_, window_);
    d.exec();
    return d.answered();
}

}  // namespace varl::qtwindow
