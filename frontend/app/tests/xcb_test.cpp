// The window on a real X server (Xvfb, Qt's xcb platform): screenshots of the empty frame,
// the frame with a project and each of its popups open, kept in the artifact folder with a
// structural record of what was on the screen (the menus, the visible bars, the active
// window), which the test reads back and checks. Skipped on any other platform.
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QScreen>
#include <QTest>
#include <fstream>
#include <set>

#include <xcb/xcb.h>
// The XKB header names a member "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdint>
#include <cstdlib>

#include "common/done_signal.h"
#include "frontend/framework/status.h"

#include "frontend/app/ids.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/platform/image_probe.h"
#include "frontend/platform/qt_modal_ui.h"

namespace varl::app::test {
namespace {

struct XcbScreens : ShellTest {
    std::vector<std::string> record;

    QImage screen_shot() {
        QApplication::processEvents();
        QTest::qWait(150);
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }
    void shot(const std::string& name) {
        const QImage image = screen_shot();
        ASSERT_FALSE(image.isNull());
        // Something is drawn: the frame's own pixels are not of one colour.
        const QRect g = frame().frameGeometry();
        const QImage part = image.copy(g);
        EXPECT_TRUE(platform::ink_box(part, platform::colour_at(part, part.width() / 2, part.height() / 2)).has_value())
            << name;
        platform::save_artifact(image, name);
    }
    void note_state(const std::string& what) {
        std::string menus, bars;
        for (const std::string& t : frame().PopupTitles()) menus += (menus.empty() ? "" : "|") + t;
        for (int r : {kResMain, kResEditBar, kResViewBar, kResAnalysisBar})
            if (frame().ToolBarShown(r) && frame().ToolBarOf(r)->isVisible()) bars.append(bars.empty() ? "" : " ").append(std::to_string(r));
        QMdiSubWindow* active = frame().mdi_area()->currentSubWindow();
        record.push_back(what + " menus=" + menus);
        record.push_back(what + " bars=" + bars);
        record.push_back(what + " active=" + (active ? active->windowTitle().toStdString() : std::string("-")));
    }
};

TEST_F(XcbScreens, FrameProjectAndPopups) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform (an X server)";
    const std::string project = fixture_project(tmp / "fix");
    start();
    frame().setGeometry(20, 20, 1100, 760);
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    EXPECT_GE(frame().OutputBar()->height(), 100);
    EXPECT_GE(frame().WorkspaceBar()->width(), 200);
    shot("varlw-empty");
    note_state("empty");

    ASSERT_TRUE(app->OpenProject(project));
    shot("varlw-project");
    note_state("project");
    int n = 0;
    for (QAction* a : frame().menuBar()->actions()) {
        if (!a->isVisible() || !a->menu()) continue;
        QMenu* menu = a->menu();
        menu->popup(frame().menuBar()->mapToGlobal(frame().menuBar()->actionGeometry(a).bottomLeft()));
        shot("varlw-popup-" + std::to_string(++n));
        record.push_back("popup " + std::to_string(n) + " " + a->text().toStdString() +
                         (menu->isVisible() ? " open" : " closed"));
        menu->hide();
    }

    const std::string file = platform::artifact_folder() + "/varlw-record.txt";
    {
        std::ofstream out(file);
        for (const std::string& line : record) out << line << '\n';
    }
    const std::vector<std::string> back = testing::split_lines(testing::read_file(file));
    const std::vector<std::string> expected_start = {
        "empty menus=文件(&F)|查看(&V)|项目[&P]|帮助(&H)",
        "empty bars=128",
        "empty active=-",
        "project menus=文件(&F)|编辑(&E)|查看(&V)|项目[&P]|数据[&D]|结构分析[&A]|组合与验算[&C]|计算结果[&R]|帮助(&H)",
        "project bars=128 146 173",
        "project active=a.dat",
    };
    ASSERT_EQ(back.size(), expected_start.size() + 9);
    EXPECT_EQ(std::vector<std::string>(back.begin(), back.begin() + 6), expected_start);
    const char* titles[] = {"文件(&F)", "编辑(&E)", "查看(&V)", "项目[&P]", "数据[&D]", "结构分析[&A]",
                            "组合与验算[&C]", "计算结果[&R]", "帮助(&H)"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(back[6 + std::size_t(i)], "popup " + std::to_string(i + 1) + " " + titles[i] + " open");
}

// After a run's done signal: each tab of the workspace bar shot, and its tree's entries recorded
// and checked against the reports and drawings that Python lists in the project's folders.
TEST_F(XcbScreens, WorkspaceTreesAfterARun) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform (an X server)";
    const std::string project = fixture_project(tmp / "fix");
    start();
    frame().setGeometry(20, 20, 1100, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    ASSERT_TRUE(app->OpenProject(project));
    // What a run left: reports, drawings and path.pth's stage count 3.
    const std::string d = tmp / "fix";
    testing::python_code_output(
        "import os\n"
        "d = '" + d + "'\n"
        "for f in ('RESULT/DEAD001.OUT', 'RESULT/dead002.out', 'RESULT/dead003.out', 'RESULT/tendon.out',\n"
        "          'GRAPH/DF001.BGF', 'GRAPH/df002.bgf', 'GRAPH/ds003.bgf', 'GRAPH/S001.BGF', 'GRAPH/DE.BGF'):\n"
        "    open(os.path.join(d, f), 'w').write('x')\n"
        "p = os.path.join(d, 'path.pth')\n"
        "lines = open(p, 'rb').read().split(b'\\n')\n"
        "lines[4] = b'    3'\n"
        "open(p, 'wb').write(b'\\n'.join(lines[:8]) + b'\\n')\n");
    post_module_done(app->receiver());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->project().run_values().stage_count == 3; }, 20000));

    for (int t = 0; t < 3; ++t) {
        frame().WorkspaceTabs()->setCurrentIndex(t);
        QApplication::processEvents();
        QTest::qWait(100);
        platform::save_artifact(frame().WorkspaceBar()->grab().toImage(), "varlw-trees-" + std::to_string(t));
    }
    const std::vector<std::string> shown = shown_entries();
    const std::string file = platform::artifact_folder() + "/varlw-trees-record.txt";
    {
        std::ofstream out(file);
        for (const std::string& line : shown) out << line << '\n';
    }
    const std::vector<std::string> want = listed_entries(d);
    const std::vector<std::string> back = testing::split_lines(testing::read_file(file));
    EXPECT_EQ(std::multiset<std::string>(back.begin(), back.end()), std::multiset<std::string>(want.begin(), want.end()));
}

// Sets the core keyboard's locked modifiers in `mask` to `on` through XKB, as a lock key does.
void lock_modifiers(std::uint8_t mask, bool on) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    std::free(xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    std::free(xcb_request_check(
        c, xcb_xkb_latch_lock_state_checked(c, XCB_XKB_ID_USE_CORE_KBD, mask, on ? mask : 0, 0, 0, 0, 0, 0)));
}

// The lock keys' panes follow the X server's indicators: Caps Lock locked shows 大写 on, and
// unlocked off again.
TEST_F(XcbScreens, LockKeyPanesFollowTheKeyboardsIndicators) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform (an X server)";
    start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    framework::StatusBar* bar = frame().status();
    for (int id : {59137, 59138, 59139}) ASSERT_NE(bar->lock_pane(id), nullptr) << id;
    EXPECT_EQ(bar->lock_pane(59137)->text().toStdString(), "大写");
    EXPECT_EQ(bar->lock_pane(59138)->text().toStdString(), "数字");
    EXPECT_EQ(bar->lock_pane(59139)->text().toStdString(), "滚动");
    lock_modifiers(XCB_MOD_MASK_LOCK, true);
    bar->refresh_lock_keys();
    EXPECT_TRUE(bar->lock_pane(59137)->isEnabled());
    lock_modifiers(XCB_MOD_MASK_LOCK, false);
    bar->refresh_lock_keys();
    EXPECT_FALSE(bar->lock_pane(59137)->isEnabled());
}

// The message box of a missing file on the screen: its text holds a path GBK cannot hold
// (Hangul) as the file system spells it.
TEST_F(XcbScreens, AMissingFilesMessageShowsItsPathWhole) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform (an X server)";
    start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    const std::string path = tmp / "버섯/dead001.out";
    platform::QtModalUi screen_ui(&frame());
    QString shown;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000)) return;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            platform::save_artifact(box->grab().toImage(), "varlw-missing-file");
            box->accept();
        }
    });
    screen_ui.message_utf8("打开文件", "文件" + path + "没有找到！", platform::ModalUi::Icon::Warning);
    EXPECT_EQ(shown.toStdString(), "文件" + path + "没有找到！");
}

}  // namespace
}  // namespace varl::app::test
