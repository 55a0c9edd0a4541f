// The status bar and the progress control of a long operation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/gbk.h"
#include "frontend/framework/status.h"
#include "frontend/framework/tests/test_app.h"

using namespace varl;
using namespace varl::framework;
using namespace varl::framework::testing;

namespace {

// SetUp shows the frame and runs the event loop, so the panes are laid out before any test
// measures them.
struct StatusTest : ::testing::Test {
    QTemporaryDir dir;
    TestApp app{dir.filePath("status.ini").toStdString()};
    StatusBar* bar = app.frame.status();
    void SetUp() override {
        app.frame.show();
        QApplication::processEvents();
    }
    // The progress bar's expected left edge: the width of the pane's text plus two space widths.
    int expected_left(const std::string& utf8) const {
        const QFontMetrics fm(bar->pane0()->font());
        return fm.horizontalAdvance(QString::fromStdString(utf8)) + 2 * fm.horizontalAdvance(' ');
    }
};

// The press and release are posted, not sent, so the click waits in the event queue until events
// are processed; the tests use this to see whether Progress lets user input through.
void post_click(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

}  // namespace

TEST_F(StatusTest, IdleTextAndPanes) {
    EXPECT_EQ(bar->pane_text(0), gbk("就绪"));
    bar->set_pane_text(1, gbk("行 3"));
    EXPECT_EQ(bar->pane_text(1), gbk("行 3"));
    bar->set_overwrite(true);
    EXPECT_TRUE(bar->overwrite());
}

TEST_F(StatusTest, ProgressRunShowsTextAndBarAndUserInputWaits) {
    // Putting the button into a docking bar makes it a visible widget of the frame that can take
    // the posted click.
    auto* button = new QPushButton("click", app.frame.docking_bar(bar_workspace));
    app.frame.docking_bar(bar_workspace)->setWidget(button);
    QApplication::processEvents();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    {
        Progress progress(bar, gbk("读入文件..."), 40, 100);
        ASSERT_TRUE(progress.created());
        post_click(button);
        for (int pos = 0; pos <= 100; pos += 10) {
            progress.set_pos(pos);
            EXPECT_EQ(bar->pane_text(0), gbk("读入文件..."));
            EXPECT_TRUE(bar->progress()->isVisible());
            EXPECT_EQ(bar->progress()->value(), pos);
            // The click stays queued through every set_pos, so updating the progress never
            // processes user input.
            EXPECT_EQ(clicks, 0) << "the click arrived during the work, at " << pos;
        }
        const QRect r = bar->progress()->geometry();
        EXPECT_EQ(r.left(), expected_left("读入文件..."));
        // The bar takes the given percent of pane 0's width: 40 percent of a 500-pixel pane is
        // 200; its top sits a tenth of the pane's height down.
        EXPECT_EQ(r.width(), bar->pane0()->width() * 40 / 100);
        EXPECT_EQ(r.top(), bar->pane0()->height() / 10);
        // The bar is painted in the pane: its filled part differs from the pane's background.
        const QImage shot = bar->pane0()->grab().toImage();
        // The pixel two to the left of the bar's left edge is the pane's own background.
        EXPECT_NE(shot.pixel(r.center()), shot.pixel(r.left() - 2, r.center().y()));
    }
    // Once the Progress is destroyed, the click is still waiting; the next processEvents delivers
    // it exactly once, and the pane returns to its idle text with the bar hidden.
    EXPECT_EQ(clicks, 0);
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(bar->pane_text(0), gbk("就绪"));
    EXPECT_FALSE(bar->progress()->isVisible());
}

TEST_F(StatusTest, WidthsAndLargeMaximum) {
    const struct {
        int percent;
        const char* text;
        bool zero_width;
    } cases[] = {{0, "读入", true}, {100, "读入", false},
                 {50, "", true}};  // a text wider than the pane: the bar has no room
    const std::string long_text(300, 'W');
    for (const auto& c : cases) {
        // An empty text in the table selects the 300-character text.
        Progress progress(bar, *c.text ? gbk(c.text) : long_text, c.percent, 200000);
        // The maximum and the value, both above 65535, must come back unchanged.
        progress.set_pos(150000);
        EXPECT_EQ(bar->progress()->maximum(), 200000);
        EXPECT_EQ(bar->progress()->value(), 150000);
        EXPECT_EQ(bar->progress()->width() == 0, c.zero_width) << c.text << ' ' << c.percent;
    }
}

// With no status bar nothing is created, and every call answers 0.
TEST(ProgressWithoutStatusBar, IsInert) {
    Progress progress(nullptr, gbk("读入"), 40, 100);
    EXPECT_FALSE(progress.created());
    EXPECT_EQ(progress.set_pos(5), 0);
    EXPECT_EQ(progress.set_step(2), 0);
    EXPECT_EQ(status_bar_of(nullptr), nullptr);
}

TEST_F(StatusTest, StepAndPreviousPositions) {
    Progress progress(bar, gbk("读入"), 40, 10);
    EXPECT_EQ(status_bar_of(&app.frame), bar);
    // set_pos and set_step return the previous position (0) and step (1); step_it returns the
    // position before the step, 3, and moves it to 7.
    EXPECT_EQ(progress.set_pos(3), 0);
    EXPECT_EQ(progress.set_step(4), 1);
    EXPECT_EQ(progress.step_it(), 3);
    EXPECT_EQ(bar->progress()->value(), 7);
    // 7 + 4 = 11 is past the maximum of 10, so the value goes back to 0.
    progress.step_it();  // past the maximum: wraps to the start, as a stepping bar does
    EXPECT_EQ(bar->progress()->value(), 0);
}
