// The frame layer: docking bars, toolbars and their lists, popups, menu pictures, placement and
// bar states across a restart, and a screenshot of the test frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "common/gbk.h"
#include "frontend/framework/status.h"
#include "frontend/framework/tests/test_app.h"

using namespace varl::framework;
using namespace varl::framework::testing;

namespace {

struct FrameTest : ::testing::Test {
    QTemporaryDir dir;
    std::string ini = dir.filePath("frame.ini").toStdString();
    TestApp app{ini};
};

QStringList run_probe(const std::string& ini, const char* mode) {
    QProcess p;
    p.start(FRAMEWORK_PROBE, {QString::fromStdString(ini), mode});
    EXPECT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST_F(FrameTest, BarStatesFloatingAndHorizontal) {
    app.frame.show();
    DockingBar* workspace = app.frame.docking_bar(bar_workspace);
    DockingBar* output = app.frame.docking_bar(bar_output);
    EXPECT_FALSE(workspace->is_floating());
    EXPECT_FALSE(workspace->is_horz_docked());  // docked left
    EXPECT_TRUE(output->is_horz_docked());       // docked at the bottom
    output->setFloating(true);
    EXPECT_TRUE(output->is_floating());
    EXPECT_FALSE(output->is_horz_docked());
    const BarLists lists = app.frame.bar_lists();
    EXPECT_EQ(lists.docking_bars, (std::vector<QWidget*>{workspace, output}));
    EXPECT_EQ(lists.toolbars.size(), 2u);
}

TEST_F(FrameTest, PlacementAndBarStatesSurviveARestart) {
    app.frame.show();
    app.frame.setGeometry(40, 50, 820, 600);
    app.frame.docking_bar(bar_output)->setFloating(true);
    app.frame.addDockWidget(Qt::LeftDockWidgetArea, app.frame.docking_bar(bar_workspace));
    QApplication::processEvents();
    // The rectangle with the frame.
    const QMargins m = app.frame.windowHandle()->frameMargins();
    const std::string placement = app.frame.placement();
    EXPECT_EQ(placement, QStringLiteral("0,1,-1,-1,-1,-1,%1,%2,%3,%4")
                             .arg(40 - m.left()).arg(50 - m.top()).arg(860 + m.right()).arg(650 + m.bottom())
                             .toStdString());
    app.save_settings();

    const QStringList out = run_probe(ini, "frame");
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].toStdString(), placement);
    EXPECT_EQ(out[1], QString("200 0 0"));  // workspace docked left
    EXPECT_EQ(out[2], QString("201 1 0"));  // output floating
}

TEST_F(FrameTest, MaximisedPlacementKeepsTheNormalRectangle) {
    app.frame.show();
    app.frame.setGeometry(10, 20, 700, 500);
    app.frame.showMaximized();
    QApplication::processEvents();
    const QMargins m = app.frame.windowHandle()->frameMargins();
    EXPECT_EQ(app.frame.placement(), QStringLiteral("2,3,-1,-1,-1,-1,%1,%2,%3,%4")
                                         .arg(10 - m.left()).arg(20 - m.top()).arg(710 + m.right()).arg(520 + m.bottom())
                                         .toStdString());
}

TEST_F(FrameTest, UnreadablePlacementIsIgnored) {
    app.frame.setGeometry(5, 6, 640, 480);
    for (const char* bad : {"", "1,2,3", "0,1,-1,-1,-1,-1,a,0,10,10", "0,1,-1,-1,-1,-1,10,10,5,5"}) {
        EXPECT_FALSE(app.frame.set_placement(bad)) << bad;
        EXPECT_EQ(app.frame.geometry(), QRect(5, 6, 640, 480)) << bad;
    }
}

// A frame stands as asked at the corner asked for, as large as asked less than one of the window
// manager's size steps (ICCCM size increments: a size between two steps is never given): asked
// 1279 x 900 with steps of 2, the window manager gives 1278 x 899 or 1279 x 900 (here inside and
// frame differ by the frame's odd widths, so the step falls on either parity).
TEST(StandsAsAsked, AtTheCornerAskedAndWithinOneSizeStep) {
    const QRect asked(1, 1, 1279, 900);
    const struct {
        QRect outer;
        QSize step;
        bool stands;
    } cases[] = {
        {QRect(1, 1, 1279, 900), QSize(1, 1), true},   // as asked, no steps
        {QRect(1, 1, 1278, 899), QSize(1, 1), false},  // a pixel short without steps: not yet
        {QRect(1, 1, 1278, 899), QSize(2, 2), true},   // a pixel short, steps of two: as near as given
        {QRect(1, 1, 1277, 900), QSize(2, 2), false},  // a whole step short
        {QRect(1, 1, 1280, 901), QSize(2, 2), true},   // a pixel over
        {QRect(2, 1, 1279, 900), QSize(2, 2), false},  // elsewhere
        {QRect(1, 0, 1279, 900), QSize(2, 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.outer.x()) + "," + std::to_string(c.outer.y()) + " " +
                     std::to_string(c.outer.width()) + "x" + std::to_string(c.outer.height()) + " step " +
                     std::to_string(c.step.width()));
        EXPECT_EQ(stands_as_asked(c.outer, asked, c.step), c.stands);
    }
}

TEST_F(FrameTest, ToolbarIdsAreDistinctAndOneDocksBesideAnother) {
    EXPECT_EQ(app.frame.add_tool_bar(toolbar_main, "again"), nullptr);
    ToolBar* view_bar = app.frame.add_tool_bar(toolbar_view, "view");
    ASSERT_NE(view_bar, nullptr);
    view_bar->addAction(app.frame.command(cmd_other));
    app.frame.addToolBarBreak();
    app.frame.show();
    ToolBar* main_bar = app.frame.tool_bar(toolbar_main);
    app.frame.dock_left_of(view_bar, main_bar);
    QApplication::processEvents();
    EXPECT_EQ(app.frame.toolBarArea(view_bar), app.frame.toolBarArea(main_bar));
    EXPECT_EQ(view_bar->geometry().top(), main_bar->geometry().top());
    EXPECT_LT(view_bar->geometry().right(), main_bar->geometry().left());
}

TEST_F(FrameTest, ComboNotifiesOnTheUsersChoiceOnly) {
    std::vector<int> chosen;
    app.combo->on_chosen = [&](int i) { chosen.push_back(i); };
    app.frame.show();
    app.combo->setCurrentIndex(2);
    EXPECT_TRUE(chosen.empty());
    app.combo->setFocus();
    QTest::keyClick(app.combo, Qt::Key_Up);
    EXPECT_EQ(chosen, std::vector<int>{1});
}

TEST_F(FrameTest, MenuItemsShowTheirButtonsPictures) {
    for (int id : {cmd_open, cmd_save, cmd_probe, cmd_print, cmd_other}) {
        EXPECT_FALSE(app.frame.command(id)->icon().isNull()) << id;
    }
    // The separator takes no picture: the third picture of the strip goes to the third command.
    const QImage probe = app.frame.command(cmd_probe)->icon().pixmap(16, 15).toImage();
    const QImage save = app.frame.command(cmd_save)->icon().pixmap(16, 15).toImage();
    EXPECT_NE(probe.pixel(8, 8), save.pixel(8, 8));
    EXPECT_EQ(app.frame.command(cmd_open)->icon().cacheKey(),
              static_cast<QToolButton*>(app.frame.tool_bar(toolbar_main)->widgetForAction(app.frame.command(cmd_open)))
                  ->icon()
                  .cacheKey());
}

TEST_F(FrameTest, PopupsInsertedAndRemoved) {
    QMenu project(QString::fromUtf8("项目"));
    app.frame.insert_popup(&project, 1);
    QList<QAction*> menus = app.frame.menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[1], project.menuAction());
    app.frame.remove_popup(&project);
    menus = app.frame.menuBar()->actions();
    EXPECT_EQ(menus.size(), 2);
    EXPECT_FALSE(menus.contains(project.menuAction()));
}

TEST_F(FrameTest, BarMenuListsTheBars) {
    QMenu* m = app.frame.bar_menu();
    QStringList texts;
    for (QAction* a : m->actions()) texts << a->text();
    EXPECT_TRUE(texts.contains("Workspace"));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("输出")));
    delete m;
}

TEST_F(FrameTest, ScreenshotOfTheTestFrame) {
    // Menus, two docking bars, a toolbar with a drop-down list and the status bar with progress.
    app.frame.show();
    QApplication::processEvents();
    Progress progress(app.frame.status(), varl::gbk("读入文件..."), 40, 100);
    progress.set_pos(60);
    app.frame.status()->set_pane_text(1, varl::gbk("第 1 行"));
    QApplication::processEvents();  // the status bar lays out its panes for the new text
    const QImage shot = app.frame.grab().toImage();
    EXPECT_EQ(shot.size(), app.frame.size());
    const QByteArray folder = qgetenv("VARL_ARTIFACTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(folder) + "/framework_frame.png"));
    }
}
