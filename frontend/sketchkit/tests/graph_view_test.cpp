// The drawing document and its views on the offscreen platform. Drawings are written by
// tools/bgfdump; expected pixels and windows are computed by hand from the fixtures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <unistd.h>

#include "common/gbk.h"
#include "frontend/platform/face_metrics.h"
#include "frontend/platform/fonts.h"
#include "frontend/platform/image_probe.h"
#include "frontend/platform/painter_dc.h"
#include "frontend/sketchkit/dialogs.h"
#include "frontend/sketchkit/graph_view.h"
#include "frontend/sketchkit/message_view.h"
#include "frontend/sketchkit/tests/drawing_files.h"

using namespace varl;
using namespace varl::sketchkit;
using namespace varl::sketchkit::test;
namespace fs = std::filesystem;

namespace {

// Stage k: the outline of a box 100 x 50 and a line from (0, 0) to (10 k, 50).
const char* kStages =
    "def line(x1, y1, x2, y2, c=1): return {'code': 2, 'fields': [x1, y1, x2, y2, c, 0]}\n"
    "box = [line(0, 0, 100, 0), line(100, 0, 100, 50), line(100, 50, 0, 50), line(0, 50, 0, 0)]\n"
    "for k in range(1, 13):\n"
    "    files['df%03d.bgf' % k] = box + [line(0, 0, 10 * k, 50)]\n";

// A moment diagram: the member axis with its supports, the parabola of a uniform load drawn as a
// poly-line with vertical ordinates, a title, the span's numbers and the peak value.
const char* kDiagram =
    "def line(x1, y1, x2, y2, c=1): return {'code': 2, 'fields': [x1, y1, x2, y2, c, 0]}\n"
    "m = lambda x: -x * (100 - x) / 100.0\n"
    "recs = [line(0, 0, 100, 0)]\n"
    "recs += [line(0, 0, -3, -5), line(0, 0, 3, -5), line(-3, -5, 3, -5), line(100, 0, 97, -5), line(100, 0, 103, -5), line(97, -5, 103, -5)]\n"
    "recs += [{'code': 7, 'fields': [0.0, 5, 0], 'points': [(x, m(x)) for x in range(0, 101, 5)]}]\n"
    "recs += [line(x, 0, x, m(x), 5) for x in range(10, 100, 10)]\n"
    "recs += [{'code': 12, 'fields': [35, 12, 5, 0, 1, 0, 1], 'text': '弯矩图 (kN*m)'.encode('gbk')}]\n"
    "recs += [{'code': 13, 'fields': [0, -10, 3, 0, 1, 1, 0, 1]}, {'code': 13, 'fields': [100, -10, 3, 0, 1, 2, 0, 1]}]\n"
    "recs += [{'code': 14, 'fields': [52, -27, 3, 0, 1, -25.0, 2, 0, 5]}]\n"
    "files['diagram.bgf'] = recs\n";

// A document opened on `file` with its view of w x h pixels, painted once.
struct Drawing {
    platform::ScriptedModalUi ui;
    std::vector<std::string> output;
    std::unique_ptr<CDrawDoc> doc;
    std::unique_ptr<CVARLWView> view;

    Drawing(const std::string& file, int w = 416, int h = 316, ExportRunner* runner = nullptr) {
        DrawServices s;
        s.ui = &ui;
        s.output = [this](const std::string& l) { output.push_back(l); };
        s.export_runner = runner;
        doc = std::make_unique<CDrawDoc>(s);
        view = std::make_unique<CVARLWView>(*doc);
        view->resize(w + view->BarExtent(), h + view->BarExtent());  // a client area of w x h
        std::string error;
        EXPECT_TRUE(doc->open(file, error)) << error;
        view->LoadFigure();
        Paint();
    }
    ~Drawing() { view.reset(); }
    QImage Paint() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : b,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b), Qt::NoModifier);
        QApplication::sendEvent(view.get(), &e);
    }
    CFRect Window() const { return view->UserWindow(); }
};

}  // namespace

// The fitted box 100 x 50 in 416 x 316: the width decides, 400 pixels for 100 units (0.25 per
// pixel); 200 pixels high, centred in the 300 inside the margins: top at 8 + 50 = 58.
TEST(GraphView, FitZoomAndPrevious) {
    TempDir t;
    WriteDrawings(t.path, kStages);
    Drawing d((t.path / "df001.bgf").string());
    EXPECT_EQ(d.view->UserToDevice(CFPoint{0, 50}), (CPoint{8, 58}));
    EXPECT_EQ(d.view->UserToDevice(CFPoint{100, 0}), (CPoint{408, 258}));
    const QImage img = d.Paint();
    const auto ink = platform::ink_box(img, platform::rgb(255, 255, 255), platform::Box{0, 0, 416, 316});
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->left, 8, 1);
    EXPECT_NEAR(ink->right - 1, 408, 1);
    EXPECT_NEAR(ink->top, 58, 1);
    EXPECT_NEAR(ink->bottom - 1, 258, 1);

    const CFRect w0 = d.Window();
    const double cx = (w0.left + w0.right) / 2.0, cy = (w0.top + w0.bottom) / 2.0;
    d.doc->on_command(kCmdZoomIn);
    const CFRect w1 = d.Window();
    EXPECT_NEAR(w1.right - w1.left, (w0.right - w0.left) / 1.2, 1e-3);
    EXPECT_NEAR(w1.top - w1.bottom, (w0.top - w0.bottom) / 1.2, 1e-3);
    EXPECT_NEAR((w1.left + w1.right) / 2.0, cx, 1e-3);
    EXPECT_NEAR((w1.top + w1.bottom) / 2.0, cy, 1e-3);
    d.doc->on_command(kCmdZoomOut);
    const CFRect w2 = d.Window();
    EXPECT_NEAR(w2.right - w2.left, (w1.right - w1.left) * 1.2, 1e-3);
    EXPECT_EQ(d.view->ZoomDepth(), 2);
    d.doc->on_command(kCmdZoomPrev);
    EXPECT_NEAR(d.Window().left, w1.left, 1e-3);
    EXPECT_NEAR(d.Window().right, w1.right, 1e-3);
    d.doc->on_command(kCmdZoomPrev);
    EXPECT_NEAR(d.Window().left, w0.left, 1e-3);
    EXPECT_NEAR(d.Window().top, w0.top, 1e-3);
    d.doc->on_command(kCmdZoomPrev);  // an empty stack only ends the command
    EXPECT_EQ(d.view->Operand(), 0);

    // Dynamic zoom: 100 pixels up in one move leaves 1/1.32 of the window.
    d.doc->on_command(kCmdDynamicZoom);
    d.Send(QEvent::MouseButtonPress, {200, 200});
    d.Send(QEvent::MouseMove, {200, 100});
    d.Send(QEvent::MouseButtonRelease, {200, 100});
    EXPECT_NEAR(d.Window().right - d.Window().left, (w0.right - w0.left) / 1.32, 1e-3);
    d.Send(QEvent::MouseButtonPress, {200, 100}, Qt::RightButton);
    EXPECT_EQ(d.view->Operand(), 0);

    // A band of zero width changes nothing; a real band is fitted to the window.
    const CFRect before = d.Window();
    d.doc->on_command(kCmdWindowZoom);
    d.Send(QEvent::MouseMove, {50, 50});
    d.Send(QEvent::MouseButtonPress, {50, 50});
    d.Send(QEvent::MouseMove, {50, 150});
    d.Send(QEvent::MouseButtonPress, {50, 150});
    EXPECT_EQ(d.Window(), before);
    EXPECT_EQ(d.view->Operand(), 0);
    EXPECT_GT(d.view->m_wndInfo.GetScale(), 0);

    // Pan: zoomed in, a long drag to the right stops with the drawing's left edge at the
    // window's left edge.
    d.doc->on_command(kCmdZoomAll);
    d.doc->on_command(kCmdZoomIn);
    ASSERT_LT(d.view->DeviceLimit().left, 0);
    d.doc->on_command(kCmdPan);
    d.Send(QEvent::MouseButtonPress, {100, 100});
    d.Send(QEvent::MouseMove, {900, 100});
    d.Send(QEvent::MouseButtonRelease, {900, 100});
    EXPECT_EQ(d.view->DeviceLimit().left, 0);
    EXPECT_EQ(d.view->HorzBar()->value(), 0);
    d.Send(QEvent::MouseButtonPress, {300, 100});
    d.Send(QEvent::MouseMove, {290, 100});  // back 10 pixels: the bar follows
    d.Send(QEvent::MouseButtonRelease, {290, 100});
    EXPECT_EQ(d.view->DeviceLimit().left, -10);
    EXPECT_EQ(d.view->HorzBar()->value(), 10);
    d.view->HorzBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);  // the page area does nothing
    EXPECT_EQ(d.view->DeviceLimit().left, -10);
    d.view->HorzBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(d.view->DeviceLimit().left, -20);
    EXPECT_EQ(d.view->HorzBar()->value(), 20);
    d.Send(QEvent::MouseButtonPress, {300, 100}, Qt::RightButton);

    // The status text.
    EXPECT_EQ(CoordinateText({1.5f, -2.0f}), " x =     1.50000 , y =    -2.00000");
    d.Send(QEvent::MouseMove, {8, 258});
    const CFPoint u = d.view->DeviceToUser(CPoint{8, 258});
    EXPECT_EQ(d.view->StatusText(), CoordinateText(u));
}

// Window zoom with a band dragged out while the button is held, and with a click at each corner:
// both fit the band (x 25 to 50, y 25 to 37.5 in the fitted box's 0.25 units a pixel) into the
// window, its width deciding (25 units over the client's 416 pixels), from the band's top down.
TEST(GraphView, WindowZoomByDraggingOrByTwoClicks) {
    TempDir t;
    WriteDrawings(t.path, kStages);
    const QPoint a{108, 108}, b{208, 158};
    for (const bool drag : {true, false}) {
        Drawing d((t.path / "df001.bgf").string());
        d.doc->on_command(kCmdWindowZoom);
        d.Send(QEvent::MouseMove, a);
        d.Send(QEvent::MouseButtonPress, a);
        if (!drag) d.Send(QEvent::MouseButtonRelease, a);
        d.Send(QEvent::MouseMove, b);
        d.Send(drag ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress, b);
        EXPECT_EQ(d.view->Operand(), 0) << drag;
        const CFRect w = d.Window();
        const double pixel = 25.0 / 416;
        EXPECT_NEAR(w.left, 25, pixel) << drag;
        EXPECT_NEAR(w.right, 50, pixel) << drag;
        EXPECT_NEAR(w.top, 37.5, pixel) << drag;
        EXPECT_NEAR(w.bottom, 37.5 - 316 * pixel, pixel) << drag;
        EXPECT_EQ(d.view->ZoomDepth(), 1) << drag;
    }
}

// The window zoom band is painted over the back buffer in not-xor; nothing is drawn outside
// paint. A screenshot is kept for a person to look at.
// A drawing that is one line of text: "show the whole drawing" measures the text at the fitted
// scale, so that its ink lies inside the margins of 8 pixels, after the first fit and after a zoom
// in and back to the whole drawing; texts of several heights and width ratios.
TEST(GraphView, TheWholeDrawingHoldsItsWholeText) {
    struct Case { double h, ratio; };
    for (Case c : {Case{3, 0.8}, Case{0.7, 1.0}, Case{13, 0.66}, Case{40, 1.0}, Case{1.3, 0.66}}) {
        TempDir t;
        WriteDrawings(t.path, "files['text.bgf'] = [{'code': 12, 'fields': [0, 0, " + std::to_string(c.h) + ", 0, " +
                                  std::to_string(c.ratio) + ", 0, 1], 'text': '弯矩图 Span 12.50 m'.encode('gbk')}]\n");
        Drawing d((t.path / "text.bgf").string(), 416, 316);
        auto check = [&](const char* when) {
            const auto ink = platform::ink_box(d.Paint(), platform::rgb(255, 255, 255), platform::Box{0, 0, 416, 316});
            ASSERT_TRUE(ink) << when;
            EXPECT_GE(ink->left, 8 - 1) << when << " h " << c.h << " ratio " << c.ratio;
            EXPECT_LE(ink->right, 416 - 8 + 1) << when << " h " << c.h << " ratio " << c.ratio;
            EXPECT_GE(ink->top, 8 - 1) << when << " h " << c.h << " ratio " << c.ratio;
            EXPECT_LE(ink->bottom, 316 - 8 + 1) << when << " h " << c.h << " ratio " << c.ratio;
        };
        check("opened");
        d.doc->on_command(kCmdZoomIn);
        d.doc->on_command(kCmdZoomEdge);
        check("zoomed in, then the whole drawing");
    }
}

// A record with a NaN coordinate is not drawn and leaves the extents alone: the box fits as it
// does without it (FitZoomAndPrevious), and the output window says so once.
TEST(GraphView, ANonFiniteRecordIsLeftOutOnce) {
    TempDir t;
    WriteDrawings(t.path, std::string(kStages) +
                              "files['nan.bgf'] = [line(0, 0, float('nan'), 40)] + files['df001.bgf'] +"
                              " [line(float('inf'), 0, 5, 5)]\n");
    Drawing d((t.path / "nan.bgf").string());
    EXPECT_EQ(d.view->UserToDevice(CFPoint{0, 50}), (CPoint{8, 58}));
    EXPECT_EQ(d.view->UserToDevice(CFPoint{100, 0}), (CPoint{408, 258}));
    const auto ink = platform::ink_box(d.Paint(), platform::rgb(255, 255, 255), platform::Box{0, 0, 416, 316});
    ASSERT_TRUE(ink);
    EXPECT_NEAR(ink->left, 8, 1);
    EXPECT_NEAR(ink->right - 1, 408, 1);
    EXPECT_NEAR(ink->top, 58, 1);
    EXPECT_NEAR(ink->bottom - 1, 258, 1);
    int told = 0;
    for (const std::string& line : d.output)
        if (line.find("NaN") != std::string::npos) {
            ++told;
            EXPECT_NE(line.find(gbk("2个记录")), std::string::npos) << gbk_to_utf8(line);
        }
    EXPECT_EQ(told, 1);
}

TEST(GraphView, BandIsAnOverlay) {
    TempDir t;
    WriteDrawings(t.path, kDiagram);
    Drawing d((t.path / "diagram.bgf").string(), 520, 320);
    EXPECT_EQ(d.doc->GetShapeManager()->GetCount(), 21);
    platform::save_artifact(d.Paint(), "sketchkit_graph_view");
    d.doc->on_command(kCmdWindowZoom);
    d.Send(QEvent::MouseMove, {20, 20});
    d.Send(QEvent::MouseButtonPress, {20, 20});
    d.Send(QEvent::MouseMove, {120, 90});
    const QImage img = d.Paint();
    // not-xor of RGB(255, 85, 85) over white is the pen colour itself.
    EXPECT_EQ(platform::colour_at(img, 60, 20), platform::rgb(255, 85, 85));
    EXPECT_EQ(platform::colour_at(img, 120, 50), platform::rgb(255, 85, 85));
    d.Send(QEvent::MouseButtonPress, {120, 90});
    EXPECT_EQ(d.view->ZoomDepth(), 1);
    const QImage after = d.Paint();
    EXPECT_NE(platform::colour_at(after, 60, 20), platform::rgb(255, 85, 85));
}

// A second click that lands on a scroll bar gives the band up: nothing is zoomed, no band is
// left on the drawing, and the window zoom waits for a first corner again.
TEST(GraphView, ABandEndedOnAScrollBarIsGivenUp) {
    TempDir t;
    WriteDrawings(t.path, kDiagram);
    for (const bool horizontal : {true, false}) {
        Drawing d((t.path / "diagram.bgf").string(), 520, 320);
        d.doc->on_command(kCmdWindowZoom);
        d.Send(QEvent::MouseMove, {20, 20});
        d.Send(QEvent::MouseButtonPress, {20, 20});
        d.Send(QEvent::MouseButtonRelease, {20, 20});
        d.Send(QEvent::MouseMove, {120, 90});
        ASSERT_EQ(platform::colour_at(d.Paint(), 60, 20), platform::rgb(255, 85, 85));
        QScrollBar* bar = horizontal ? d.view->HorzBar() : d.view->VertBar();
        const QPointF on_bar(bar->width() / 2.0, bar->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, on_bar, bar->mapToGlobal(on_bar), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, on_bar, bar->mapToGlobal(on_bar), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        const QImage after = d.Paint();
        for (const QPoint p : {QPoint(60, 20), QPoint(120, 50), QPoint(70, 90)})
            EXPECT_NE(platform::colour_at(after, p.x(), p.y()), platform::rgb(255, 85, 85)) << horizontal;
        EXPECT_EQ(d.view->ZoomDepth(), 0) << horizontal;
        EXPECT_EQ(d.view->Operand(), kCmdWindowZoom) << horizontal;
        EXPECT_EQ(d.view->Clicks(), 0) << horizontal;
    }
}

// Loads and reloads that fail keep the drawing and the path and report failure.
// The square where the two bars meet is painted in the bars' face colour RGB(240,240,240).
TEST(GraphView, SquareBetweenTheBarsIsPainted) {
    TempDir t;
    WriteDrawings(t.path, kStages);
    Drawing d((t.path / "df001.bgf").string());
    const QImage img = d.Paint();
    const int bar = d.view->BarExtent();
    for (QPoint p : {QPoint(416, 316), QPoint(416 + bar - 1, 316 + bar - 1)})
        EXPECT_EQ(img.pixel(p) & 0xFFFFFF, qRgb(240, 240, 240) & 0xFFFFFF) << p.x() << "," << p.y();
}

// Opening a drawing (what the results dialog, the recent-file list and the open dialog do) writes
// the line a stage's load writes, with the path as the file system spells it; the animation's
// steps write none.
TEST(DrawDoc, OpeningADrawingSaysSoInTheOutputView) {
    TempDir t;
    WriteDrawings(t.path, kStages);
    fs::rename(t.path / "df002.bgf", t.path / "DF002.BGF");
    const std::string file = (t.path / "DF002.BGF").string();
    Drawing d(file);
    EXPECT_EQ(d.output, std::vector<std::string>{gbk("正在读入文件:<") + file + gbk(">...\n")});
    d.output.clear();
    d.view->on_message(framework::Message::AutoShowGraph, framework::MessageData{2, 1000, {}});
    d.view->on_timer(CGraphView::kAnimationTimer);
    EXPECT_EQ(fs::path(d.doc->path()).filename(), "df003.bgf");
    EXPECT_TRUE(d.output.empty());
    d.view->StopAnimation();
}

TEST(DrawDoc, FailedLoadKeepsTheDrawing) {
    TempDir t;
    WriteDrawings(t.path, kStages);
    {
        std::ofstream cut(t.path / "cut.bgf", std::ios::binary);
        cut << std::string("\x02\x00\x00\x00\x00\x00", 6);  // a line record cut short
    }
    const std::string own = (t.path / "df002.bgf").string();
    Drawing d(own);
    const int count = d.doc->GetShapeManager()->GetCount();
    ASSERT_EQ(count, 5);
    // The box says why in words: the reader's own record details are not for the engineer.
    const std::pair<std::string, const char*> bad_files[] = {
        {(t.path / "missing.bgf").string(), "原因: 文件不存在"},
        {(t.path / "cut.bgf").string(), "原因: 文件已损坏, 第1个记录不完整或其中的数目有误"}};
    for (const auto& [bad, why] : bad_files) {
        EXPECT_FALSE(d.doc->load(bad)) << bad;
        EXPECT_EQ(d.doc->GetShapeManager()->GetCount(), count);
        EXPECT_EQ(d.doc->path(), own);
        ASSERT_FALSE(d.ui.asked().empty());
        const std::string said = gbk_to_utf8(d.ui.asked().back().text);
        EXPECT_NE(said.find("读取文件"), std::string::npos) << said;
        EXPECT_NE(said.find(why), std::string::npos) << said;
        EXPECT_EQ(said.find("GraphFile"), std::string::npos) << said;
    }
    fs::remove(own);
    EXPECT_FALSE(d.doc->reload());
    EXPECT_EQ(d.doc->GetShapeManager()->GetCount(), count);
    // A good load replaces the drawing and announces the path as the file system spells it.
    fs::rename(t.path / "df003.bgf", t.path / "DF003.BGF");
    EXPECT_TRUE(d.doc->load((t.path / "DF003.BGF").string()));
    ASSERT_FALSE(d.output.empty());
    EXPECT_EQ(d.output.back(), gbk("正在读入文件:<") + (t.path / "DF003.BGF").string() + gbk(">...\n"));
}

namespace {
// Plays the animation from `open` to its end; the paths shown after each step. `each` is called
// after each step that showed another drawing.
std::vector<std::string> Animate(Drawing& d, int stage, const std::function<void()>& each = {}) {
    std::vector<std::string> shown;
    framework::MessageData start;
    start.w = stage;
    start.l = 1000;
    framework::deliver(*d.view, *d.view, framework::Message::AutoShowGraph, start);
    EXPECT_TRUE(d.view->Animating());
    std::string last = d.doc->path();
    for (int i = 0; i < 50 && d.view->Animating(); ++i) {
        d.view->on_timer(CGraphView::kAnimationTimer);
        if (d.doc->path() != last) {
            shown.push_back(fs::path(d.doc->path()).filename());
            if (each) each();
        }
        last = d.doc->path();
    }
    return shown;
}
}  // namespace

TEST(Animation, StepsThroughTheStages) {
    TempDir t;
    const fs::path dotted = t.path / "v1.2" / "GRAPH";
    WriteDrawings(dotted, kStages);
    fs::rename(dotted / "df005.bgf", dotted / "DF005.BGF");
    Drawing d((dotted / "df003.bgf").string());
    // Every stage is shown at the one scale fixed from the highest stage, df012.bgf, whose line
    // reaches x = 120: 120 units over the 400 pixels inside the margins, so x = 120 stands at the
    // right margin (416 - 8) and the box's corner x = 100 at 8 + 400 * 100 / 120 = 341 in every
    // frame, stages 4 to 9 (whose own extents end at x = 100) included; and the window is titled
    // with the stage's own file.
    std::vector<std::string> titles;
    const std::vector<std::string> shown = Animate(d, 3, [&] {
        titles.push_back(d.view->windowTitle().toStdString());
        EXPECT_EQ(d.view->UserToDevice(CFPoint{120, 0}).x, 408) << titles.back();
        EXPECT_NEAR(d.view->UserToDevice(CFPoint{100, 0}).x, 341, 1) << titles.back();
    });
    const std::vector<std::string> expect = {"df004.bgf", "DF005.BGF", "df006.bgf", "df007.bgf", "df008.bgf",
                                             "df009.bgf", "df010.bgf", "df011.bgf", "df012.bgf"};
    EXPECT_EQ(shown, expect);
    EXPECT_EQ(titles, expect);
    EXPECT_FALSE(d.view->Animating());
    EXPECT_EQ(d.doc->GetShapeManager()->GetCount(), 5);
}

TEST(Animation, StopsAtAGapAndAtAReadError) {
    TempDir t;
    WriteDrawings(t.path, kStages);
    fs::remove(t.path / "df007.bgf");
    {
        Drawing d((t.path / "df003.bgf").string());
        const std::vector<std::string> shown = Animate(d, 3);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), "df006.bgf");
    }
    std::ofstream(t.path / "df005.bgf", std::ios::binary | std::ios::trunc) << std::string("\x03\x00\x00\x00", 4);
    Drawing d((t.path / "df003.bgf").string());
    const std::vector<std::string> shown = Animate(d, 3);
    EXPECT_EQ(shown, std::vector<std::string>{"df004.bgf"});
    EXPECT_FALSE(d.view->Animating());
    EXPECT_EQ(d.ui.asked().size(), 1u);  // one box, not one every step
    EXPECT_EQ(d.doc->GetShapeManager()->GetCount(), 5);
}

TEST(MessageView, HistoryPendingLineAndCopy) {
    CMessageView v;
    v.resize(400, 200);
    v.OnShowMessage(gbk("初始化系统完成!\n"), 0);
    EXPECT_EQ(v.ShownLength(), 0);
    v.OnShowMessage("first\n", 1);
    EXPECT_EQ(v.ShownLength(), v.Text().GetLength());
    EXPECT_EQ(v.Text().GetLine(0), gbk("初始化系统完成!"));
    for (int i = 0; i < 1000; ++i) {
        const std::string line = "line " + std::to_string(i) + " of the history\n";
        v.OnShowMessage(line, 1);
        ASSERT_LT(v.Text().GetLength() + 1, 8192);
        ASSERT_EQ(v.Text().Text().substr(v.Text().GetLength() - line.size()), line);
        const std::string& h = v.Text().Text();
        ASSERT_TRUE(h.rfind("line ", 0) == 0 || h.rfind("first\n", 0) == 0 || h.rfind(gbk("初始化"), 0) == 0)
            << "a partial line stayed at the top";
    }
    CMessageView w;
    w.OnShowMessage(gbk("完成! 第一行\n"), 1);
    w.OnShowMessage("second\n", 1);
    w.on_command(CMessageView::kCmdSelectAll);
    w.on_command(CMessageView::kCmdCopy);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "完成! 第一行\nsecond\n");
}

TEST(Export, DxfThatEzdxfAudits) {
    TempDir t;
    WriteDrawings(t.path, kStages);
    ScriptedExport run;
    Drawing d((t.path / "df004.bgf").string(), 416, 316, &run);
    run.name = (t.path / "X").string();
    EXPECT_TRUE(d.doc->OnFileSaveAsDWG());
    EXPECT_EQ(run.proposed, (t.path / "df004.dxf").string());
    const fs::path out = t.path / "X.dxf";
    ASSERT_TRUE(fs::exists(out));
    int st = 0;
    const std::string r = Shell(Env("VARL_PYTHON", "/usr/bin/python3") +
                                    " -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); a=d.audit(); "
                                    "print(len(a.errors), len(d.modelspace()))\" " + out.string(), &st);
    ASSERT_EQ(st, 0) << r;
    EXPECT_EQ(r, "0 " + std::to_string(d.doc->GetShapeManager()->GetCount()) + "\n");

    // The text style names a font that CAD programs resolve, judged by ezdxf's font lookup: the
    // style of this drawing and the file every face of the font table would name.
    std::string files;
    for (const std::string& face : platform::alias_faces()) files += ' ' + platform::face_metrics(gbk(face), 134).cad_file;
    const std::string found = Shell(Env("VARL_PYTHON", "/usr/bin/python3") +
                                        " -c \"import ezdxf,sys; from ezdxf.tools import fonts; fonts.load(); "
                                        "d=ezdxf.readfile(sys.argv[1]); "
                                        "names=[s.dxf.font for s in d.styles if s.dxf.font] + sys.argv[2:]; "
                                        "print(len(names) > 0, [n for n in names if fonts.find_font_face(n) is None])\" " +
                                        out.string() + files,
                                    &st);
    ASSERT_EQ(st, 0) << found;
    EXPECT_EQ(found, "True []\n");

    // A folder that cannot be written: read-only (for a user other than root, who may write
    // anywhere) and, for everyone, a "folder" that is a file.
    std::vector<fs::path> unwritable = {t.path / "df004.bgf" / "Z.dxf"};
    if (::geteuid() != 0) {
        const fs::path ro = t.path / "ro";
        fs::create_directories(ro);
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
        unwritable.push_back(ro / "Y.dxf");
    }
    for (const fs::path& target : unwritable) {
        const std::size_t asked = d.ui.asked().size();
        run.name = target.string();
        EXPECT_FALSE(d.doc->OnFileSaveAsDWG()) << target;
        EXPECT_FALSE(fs::exists(target)) << target;
        ASSERT_EQ(d.ui.asked().size(), asked + 1) << target;
        EXPECT_EQ(d.ui.asked().back().kind, "message");
        EXPECT_NE(d.ui.asked().back().text.find(target.filename().string()), std::string::npos);
        // No file was there: none was made (not "the file did not change").
        EXPECT_TRUE(gbk_to_utf8(d.ui.asked().back().text).ends_with("该文件没有建立。\n")) << gbk_to_utf8(d.ui.asked().back().text);
    }
}

// A CAD reader sizes a TEXT by the capital height of its style's font: ezdxf, measuring with the
// font file's outlines, draws each text in the box the screen draws it in (within 5 % of its
// height and width), Chinese and Latin, at width ratios 0.66 and 1.0.
TEST(Export, DxfTextsKeepTheBoxTheScreenDrawsThemIn) {
    struct Case { const char* text; double ratio; double y; };
    const Case cases[] = {{"桥梁工程弯矩图", 0.66, 0}, {"桥梁工程弯矩图", 1.0, 20}, {"Span 12.50 m", 0.66, 40},
                          {"Span 12.50 m", 1.0, 60}};
    constexpr double kH = 10;
    std::string script = "files['texts.bgf'] = [";
    for (const Case& c : cases)
        script += "{'code': 12, 'fields': [0, " + std::to_string(c.y) + ", " + std::to_string(kH) + ", 0, " +
                  std::to_string(c.ratio) + ", 0, 1], 'text': '" + c.text + "'.encode('gbk')},";
    script += "]\n";
    TempDir t;
    WriteDrawings(t.path, script);
    ScriptedExport run;
    Drawing d((t.path / "texts.bgf").string(), 416, 316, &run);
    run.name = (t.path / "texts.dxf").string();
    run.type = 3;
    ASSERT_TRUE(d.doc->OnFileSaveAsDWG());
    int st = 0;
    // The style's font measured with the outlines of the face the screen draws in.
    shapekit::CShapeManager& m = *d.doc->GetShapeManager();
    const std::string outlines = platform::face_metrics(m.TextFonts().GetFontStyle(), m.TextFonts().GetCharSet()).file;
    const std::string boxes = Shell(Env("VARL_PYTHON", "/usr/bin/python3") + " " + Env("VARL_SOURCE", ".") +
                                        "/frontend/sketchkit/tests/dxf_text_boxes.py " + run.name + " " + outlines +
                                        " 2>" + (t.path / "err").string(),
                                    &st);
    ASSERT_EQ(st, 0) << boxes;
    std::istringstream in(boxes);

    // The screen's box: the text's extent in the drawing's face, measured at a large cell.
    std::uint32_t scale = 0, unused = 0;
    m.GetFontScale(scale, unused, unused, unused);
    const double h = kH * scale / 100.0;
    constexpr int kCell = 400;
    QImage canvas(8, 8, QImage::Format_RGB32);
    platform::PainterDc dc(canvas);
    for (const Case& c : cases) {
        dc.set_font(platform::make_font(m.TextFonts().GetFontStyle(), kCell, static_cast<int>(std::lround(kCell * c.ratio)),
                                        0, 500, m.TextFonts().GetCharSet()));
        const platform::Size ext = dc.text_extent(gbk(c.text));
        const double w = ext.cx * h / kCell, hh = ext.cy * h / kCell;
        double x0, x1, y0, y1;
        ASSERT_TRUE(in >> x0 >> x1 >> y0 >> y1) << boxes;
        EXPECT_NEAR(x0, 0, 0.05 * w) << c.text << " " << c.ratio;
        EXPECT_NEAR(x1, w, 0.05 * w) << c.text << " " << c.ratio;
        EXPECT_NEAR(y0, c.y, 0.05 * hh) << c.text << " " << c.ratio;
        EXPECT_NEAR(y1, c.y + hh, 0.05 * hh) << c.text << " " << c.ratio;
    }
}

// The printer draws at its own resolution: a diagonal line of slope 0.9 printed to PDF and
// rendered at 600 dpi has a top edge that climbs by at most 2 dots in a row at one height (a line
// drawn as screen pixels and scaled climbs in steps of 600 / 96 dots).
TEST(Print, ADiagonalLineHasNoScreenSteps) {
    TempDir t;
    WriteDrawings(t.path, "files['diag.bgf'] = [{'code': 2, 'fields': [0, 0, 100, 90, 1, 0]}]\n");
    Drawing d((t.path / "diag.bgf").string(), 416, 316);
    const std::string pdf = (t.path / "diag.pdf").string();
    ASSERT_TRUE(framework::print_to_pdf(*d.view, QString::fromStdString(pdf)));
    int st = 0;
    Shell("pdftoppm -r 600 -gray -singlefile " + pdf + " " + (t.path / "page").string(), &st);
    ASSERT_EQ(st, 0);
    std::ifstream in(t.path / "page.pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    ASSERT_EQ(magic, "P5");
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h);
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    // The top edge: the first dark row of each column that has one.
    std::vector<int> top;
    for (int x = 0; x < w; ++x) {
        int y = 0;
        while (y < h && px[static_cast<std::size_t>(y) * w + x] >= 128) ++y;
        if (y < h) top.push_back(y);
    }
    ASSERT_GT(top.size(), 1000u);  // 100 units across a page at 600 dpi
    // Runs of equal height, leaving out the round ends (a tenth at each side).
    const std::size_t from = top.size() / 10, to = top.size() - top.size() / 10;
    int longest = 0, run = 0;
    for (std::size_t k = from; k < to; ++k) {
        run = (k > from && top[k] == top[k - 1]) ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 2);
}

// Printing a zoomed view gives one page with only the zoomed part: two vertical lines far apart,
// the window zoomed on the left one.
TEST(Print, ZoomedViewPrintsTheZoomedPart) {
    TempDir t;
    WriteDrawings(t.path,
                  "files['two.bgf'] = [{'code': 2, 'fields': [10, 0, 10, 50, 1, 0]},"
                  " {'code': 2, 'fields': [90, 0, 90, 50, 1, 0]}]\n");
    Drawing d((t.path / "two.bgf").string(), 416, 316);
    auto columns = [&](const std::string& pdf) {
        int st = 0;
        Shell("pdftoppm -r 96 -gray " + pdf + " " + (t.path / "page").string(), &st);
        EXPECT_EQ(st, 0);
        QImage img(QString::fromStdString((t.path / "page-1.pgm").string()));
        EXPECT_FALSE(img.isNull());
        // Runs of columns holding dark pixels.
        int runs = 0;
        bool in = false;
        for (int x = 0; x < img.width(); ++x) {
            bool dark = false;
            for (int y = 0; y < img.height() && !dark; ++y) dark = qGray(img.pixel(x, y)) < 128;
            if (dark && !in) ++runs;
            in = dark;
        }
        return runs;
    };
    const std::string whole = (t.path / "whole.pdf").string();
    ASSERT_TRUE(framework::print_to_pdf(*d.view, QString::fromStdString(whole)));
    EXPECT_EQ(columns(whole), 2);
    // Zoom on the left line: band from device x 20 to 120 around it.
    const CPoint l = d.view->UserToDevice(CFPoint{10, 25});
    d.doc->on_command(kCmdWindowZoom);
    d.Send(QEvent::MouseMove, {l.x - 20, l.y - 40});
    d.Send(QEvent::MouseButtonPress, {l.x - 20, l.y - 40});
    d.Send(QEvent::MouseMove, {l.x + 60, l.y + 40});
    d.Send(QEvent::MouseButtonPress, {l.x + 60, l.y + 40});
    const std::string zoomed = (t.path / "zoomed.pdf").string();
    ASSERT_TRUE(framework::print_to_pdf(*d.view, QString::fromStdString(zoomed)));
    const std::string info = Shell("pdfinfo " + zoomed);
    const std::size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + at + 6), 1) << info;
    EXPECT_EQ(columns(zoomed), 1);
}

// The fonts a PDF file names, as pdffonts lists them, without the prefix of a subset ("ABCDEF+").
std::set<std::string> PdfFonts(const std::string& pdf) {
    int st = 0;
    std::istringstream in(Shell("pdffonts " + pdf, &st));
    EXPECT_EQ(st, 0) << pdf;
    std::set<std::string> names;
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n < 2 || line.empty()) continue;  // the heading and its rule
        std::string name = line.substr(0, line.find(' '));
        if (name.size() > 7 && name[6] == '+') name = name.substr(7);
        names.insert(name);
    }
    return names;
}

// A family chosen from the font list draws the drawing's texts in itself, before and after the
// drawing is saved and read again: the printed drawing names that family's font (read back by
// pdffonts by the PostScript names of the font files, as fc-query gives them). The Kai family draws the screen exactly as 仿宋_GB2312, the face of a new drawing,
// which stands for it; the diagram's texts are all GB2312, which the Kai face holds.
TEST(DrawDoc, AChosenFamilyDrawsTheTextsAndOutlivesASaveAndReload) {
    TempDir t;
    WriteDrawings(t.path, kDiagram);
    Drawing d((t.path / "diagram.bgf").string());
    const QImage as_new = d.Paint();
    const std::string first = (t.path / "new.pdf").string();
    ASSERT_TRUE(framework::print_to_pdf(*d.view, QString::fromStdString(first)));
    EXPECT_EQ(PdfFonts(first), (std::set<std::string>{"GBZenKai-Medium"}));

    struct Case {
        const char* family;
        int charset;
        const char* pdf_font;
    } cases[] = {{"AR PL KaitiM GB", 134, "GBZenKai-Medium"}, {"Liberation Serif", 0, "LiberationSerif"}};
    for (const Case& c : cases) {
        d.doc->UpdateViewsFonts(gbk(c.family), static_cast<unsigned char>(c.charset));
        if (c.charset == 134) {
            EXPECT_EQ(d.Paint(), as_new);
        }
        std::string error;
        ASSERT_TRUE(d.doc->save(error)) << error;
        ASSERT_TRUE(d.doc->reload());
        EXPECT_EQ(d.doc->GetShapeManager()->TextFonts().GetFontStyle(), gbk(c.family));
        EXPECT_EQ(d.doc->GetShapeManager()->NumberFonts().GetFontStyle(), gbk(c.family));
        const std::string pdf = (t.path / (std::string(c.pdf_font) + ".pdf")).string();
        ASSERT_TRUE(framework::print_to_pdf(*d.view, QString::fromStdString(pdf)));
        EXPECT_TRUE(PdfFonts(pdf).count(c.pdf_font)) << c.family;
        if (c.charset == 134) {
            EXPECT_EQ(PdfFonts(pdf), (std::set<std::string>{c.pdf_font}));
        }
    }
}

TEST(FontScale, DialogWritesTheFourScales) {
    shapekit::CShapeManager shapes;
    shapes.SetFontScale(90, 100, 100, 100);
    CFontScaleDialog d(shapes);
    EXPECT_EQ(d.Combo()->currentIndex(), -1);  // 90 is not offered: no selection
    d.ChooseScale(7);                           // 200 % before any row was clicked: the texts
    EXPECT_EQ(d.Scale(0), 200);
    EXPECT_EQ(d.List()->item(0, 1)->text(), QStringLiteral("200%"));
    d.List()->setCurrentCell(2, 0);
    EXPECT_EQ(d.CurrentRow(), 2);
    EXPECT_EQ(d.Combo()->currentData().toInt(), 100);
    d.ChooseScale(0);
    d.accept();
    std::uint32_t t, n, r, l;
    shapes.GetFontScale(t, n, r, l);
    EXPECT_EQ(t, 200u);
    EXPECT_EQ(n, 100u);
    EXPECT_EQ(r, 10u);
    EXPECT_EQ(l, 100u);

    shapekit::CShapeManager untouched;
    CFontScaleDialog c(untouched);
    c.ChooseScale(0);
    c.reject();
    untouched.GetFontScale(t, n, r, l);
    EXPECT_EQ(t, 100u);
}

// The cross-hair follows the pointer as an overlay (black in the printing view: not-xor of black
// over white), and the pan and dynamic-zoom commands have cursors of their own.
TEST(GraphView, CrossHairAndCursors) {
    TempDir t;
    WriteDrawings(t.path, "files['dot.bgf'] = [{'code': 2, 'fields': [0, 0, 1, 1, 1, 0]}]\n");
    Drawing d((t.path / "dot.bgf").string(), 300, 200);
    const QImage before = d.Paint();
    EXPECT_EQ(platform::colour_at(before, 150, 20), platform::rgb(255, 255, 255));
    d.Send(QEvent::MouseMove, {150, 100});
    const QImage img = d.Paint();
    EXPECT_EQ(platform::colour_at(img, 150, 20), platform::rgb(0, 0, 0));   // the vertical line
    EXPECT_EQ(platform::colour_at(img, 280, 100), platform::rgb(0, 0, 0));  // the horizontal line
    EXPECT_EQ(platform::colour_at(img, 147, 97), platform::rgb(0, 0, 0));   // the capture square
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(d.view.get(), &leave);
    EXPECT_EQ(platform::colour_at(d.Paint(), 150, 20), platform::rgb(255, 255, 255));

    d.doc->on_command(kCmdPan);
    EXPECT_FALSE(d.view->cursor().pixmap().isNull());
    const QImage pan = d.view->cursor().pixmap().toImage();
    d.doc->on_command(kCmdDynamicZoom);
    EXPECT_NE(d.view->cursor().pixmap().toImage(), pan);
}

// Text zoom marks the drawing modified; a reload clears the mark. A modified drawing asks before
// each animation step; Cancel ends the animation with the drawing kept.
TEST(DrawDoc, ModifiedFlagAndTheAnimationQuestion) {
    TempDir t;
    WriteDrawings(t.path, kStages);
    Drawing d((t.path / "df003.bgf").string());
    d.doc->on_command(kCmdTextZoom);
    EXPECT_TRUE(d.doc->is_modified());
    EXPECT_TRUE(d.doc->reload());
    EXPECT_FALSE(d.doc->is_modified());
    d.doc->UpdateViewsFonts(gbk("宋体"), 134);
    EXPECT_FALSE(d.doc->is_modified());

    d.doc->on_command(kCmdTextZoom);
    d.ui.answer_choice(platform::ModalUi::Choice::Cancel);
    ASSERT_TRUE(d.view->OnAutoShowGraph(3, 1000));
    d.view->on_timer(CGraphView::kAnimationTimer);
    EXPECT_FALSE(d.view->Animating());
    EXPECT_EQ(fs::path(d.doc->path()).filename(), "df003.bgf");
    EXPECT_EQ(d.ui.asked().back().kind, "yes_no_cancel");
    // Another timer of the view never steps the animation.
    d.ui.answer_choice(platform::ModalUi::Choice::No);
    ASSERT_TRUE(d.view->OnAutoShowGraph(3, 1000));
    d.view->on_timer(7);
    EXPECT_EQ(fs::path(d.doc->path()).filename(), "df003.bgf");
    d.view->on_timer(CGraphView::kAnimationTimer);
    EXPECT_EQ(fs::path(d.doc->path()).filename(), "df004.bgf");
    EXPECT_TRUE(d.view->Animating());
    d.view->StopAnimation();
}

// The caret keys with Shift select, whole double-byte characters at a time; Ctrl+C copies.
TEST(MessageView, KeyboardSelection) {
    CMessageView v;
    v.resize(400, 200);
    v.OnShowMessage(gbk("ab完成\n"), 1);
    v.OnShowMessage("cd\n", 1);
    auto key = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(&v, &e);
    };
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(v.Caret(), 0);
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(v.SelEnd(), 6);  // "ab" and two double-byte characters
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(v.SelEnd(), 4);  // one character back is two bytes
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(v.Caret(), 7 + 2);  // line 1 at column 4 stops at its end
    key(Qt::Key_Right);
    EXPECT_EQ(v.SelStart(), v.SelEnd());
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "ab完");
}

// An empty drawing and a one-point drawing are fitted with a positive scale; zooms on the empty
// one change nothing.
TEST(GraphView, EmptyAndOnePointDrawings) {
    TempDir t;
    WriteDrawings(t.path, "files['empty.bgf'] = []\nfiles['point.bgf'] = [{'code': 1, 'fields': [5, 5, 1]}]\n");
    for (const char* name : {"empty.bgf", "point.bgf"}) {
        Drawing d((t.path / name).string(), 200, 100);
        EXPECT_GT(d.view->m_wndInfo.GetScale(), 0) << name;
        const CFRect w = d.Window();
        EXPECT_TRUE(std::isfinite(w.left) && std::isfinite(w.top)) << name;
        d.doc->on_command(kCmdZoomIn);
        d.doc->on_command(kCmdZoomEdge);
        EXPECT_GT(d.view->m_wndInfo.GetScale(), 0) << name;
    }
    Drawing e((t.path / "empty.bgf").string(), 200, 100);
    const CFRect w = e.Window();
    e.doc->on_command(kCmdZoomIn);
    EXPECT_EQ(e.Window(), w);
    EXPECT_EQ(e.view->ZoomDepth(), 0);
}

// A drag that leaves the window below keeps selecting, one line per tick of timer 2, and the
// window follows.
TEST(MessageView, TheBottomBarScrollsLongLinesSideways) {
    CMessageView v;
    v.resize(200, 5 * CMessageView::kLineHeight + v.HorzBar()->sizeHint().height());
    v.OnShowMessage(std::string(100, 'a') + "0123456789\n", 1);
    v.OnShowMessage("short\n", 1);
    EXPECT_EQ(v.FirstColumn(), 0);
    for (int i = 0; i < 100; ++i) v.HorzBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.FirstColumn(), 100);
    // A click at the left edge of the first line lands on the column the bar shows first.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), v.mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&v, &press);
    EXPECT_EQ(v.Caret(), 100);
    // Home brings the line's start back into sight; the left arrow never goes below 0.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(&v, &home);
    EXPECT_EQ(v.FirstColumn(), 0);
    v.HorzBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(v.FirstColumn(), 0);
    // The widest line bounds the scrolling.
    for (int i = 0; i < 200; ++i) v.HorzBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.FirstColumn(), 109);
}

TEST(MessageView, DragBelowTheWindowScrolls) {
    CMessageView v;
    v.resize(300, 5 * CMessageView::kLineHeight + v.HorzBar()->sizeHint().height());
    for (int i = 0; i < 20; ++i) v.OnShowMessage("line " + std::to_string(i) + "\n", 1);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QApplication::sendEvent(&v, &home);
    ASSERT_EQ(v.FirstLine(), 0);
    auto mouse = [&](QEvent::Type type, QPoint p) {
        QMouseEvent e(type, QPointF(p), v.mapToGlobal(QPointF(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton), Qt::NoModifier);
        QApplication::sendEvent(&v, &e);
    };
    mouse(QEvent::MouseButtonPress, {1, 1});
    mouse(QEvent::MouseMove, {1, 400});
    for (int i = 0; i < 8; ++i) v.on_timer(CMessageView::kAutoScrollTimer);
    EXPECT_EQ(v.SelStart(), 0);
    EXPECT_EQ(v.Text().OffsetToLine(v.SelEnd()), 8);
    EXPECT_GT(v.FirstLine(), 0);
    mouse(QEvent::MouseButtonRelease, {1, 400});
    v.on_timer(CMessageView::kAutoScrollTimer);  // nothing once the button is up
    EXPECT_EQ(v.Text().OffsetToLine(v.SelEnd()), 8);
}
