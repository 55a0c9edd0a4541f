// Command routing through view, document, child frame, main frame and application, and the
// state a command's menu item and toolbar button share.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "frontend/framework/tests/test_app.h"

using namespace varl::framework;
using namespace varl::framework::testing;

namespace {

// Each test gets a fresh profile in a temporary folder and one open document, so a child frame and
// a view exist to route through.
struct CommandsTest : ::testing::Test {
    QTemporaryDir dir;
    // dir must stay declared before app, because members are built in declaration order and app's
    // profile path comes from dir.
    TestApp app{dir.filePath("test.ini").toStdString()};
    TextDocument* doc = nullptr;

    void SetUp() override {
        const std::string path = dir.filePath("c.dat").toStdString();
        std::ofstream(path) << "c";
        doc = app.open(path);
        ASSERT_NE(doc, nullptr);
    }
    // The cast relies on the document opened in SetUp having a TextView.
    TextView* view() { return static_cast<TextView*>(app.frame.active_view()); }
};

}  // namespace

TEST_F(CommandsTest, FirstHandlerInChainOrderTakesTheCommand) {
    // Which levels handle the command, and which one must get it.
    const struct {
        bool view, document, child, frame, application;
        const char* expected;
    } cases[] = {
        {true, true, true, true, true, "view"},        {false, true, true, true, true, "document"},
        {false, false, true, true, true, "child"},     {false, false, false, true, true, "frame"},
        {false, false, false, false, true, "application"}, {false, false, false, false, false, ""},
    };
    // Each case sets every level afresh. forget drops the previous case's handler so it cannot
    // take the command.
    for (const auto& c : cases) {
        app.log.clear();
        view()->handles_probe = c.view;
        doc->handles_probe = c.document;
        if (c.child)
            app.frame.active_child()->on(cmd_probe, [this] { app.log.push_back("child"); });
        else
            app.frame.active_child()->forget(cmd_probe);
        if (c.frame)
            app.frame.on(cmd_probe, [this] { app.log.push_back("frame"); });
        else
            app.frame.forget(cmd_probe);
        app.app_handles_probe = c.application;
        app.frame.command(cmd_probe)->trigger();
        const std::vector<std::string> expected =
            *c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{};
        EXPECT_EQ(app.log, expected) << c.expected;
    }
}

TEST_F(CommandsTest, WithoutADocumentWindowTheFrameAndApplicationStillRoute) {
    app.frame.mdi_area()->closeAllSubWindows();
    // Processing events lets the window closing finish, so no view remains when routing starts.
    QApplication::processEvents();
    EXPECT_EQ(app.frame.active_view(), nullptr);
    EXPECT_TRUE(app.frame.route(cmd_probe));
    EXPECT_EQ(app.log, std::vector<std::string>{"application"});
    // route reports false when no level takes the command.
    EXPECT_FALSE(app.frame.route(cmd_other));
}

TEST_F(CommandsTest, DisablingGreysMenuItemAndToolbarButtonTogether) {
    app.frame.show();
    QAction* a = app.frame.command(cmd_probe);
    // widgetForAction gives the toolbar button made for the same action as the menu item.
    auto* button = qobject_cast<QToolButton*>(app.frame.tool_bar(toolbar_main)->widgetForAction(a));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(app.file_menu->actions().contains(a));

    app.probe_enabled = false;
    app.frame.update_commands();
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    // A disabled command does not run from its button.
    app.log.clear();
    // The click on a disabled button must run no handler, so the log stays empty.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(app.log.empty());

    app.probe_enabled = true;
    app.frame.update_commands();
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(app.log, std::vector<std::string>{"application"});
}

TEST_F(CommandsTest, TheFirstLevelThatDecidesTheStateWins) {
    QAction* a = app.frame.command(cmd_probe);
    app.frame.on(cmd_probe, [] {}, [](CommandState& s) {
        s.checkable = true;
        s.checked = true;
    });
    app.frame.update_commands();
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(a->isChecked());
    // The child comes before the frame in the chain, so its state, which leaves the command
    // disabled, wins over the frame's.
    app.frame.active_child()->on(cmd_probe, [] {}, [](CommandState& s) { s.enabled = false; });
    app.frame.update_commands();
    EXPECT_FALSE(a->isEnabled());
}

TEST_F(CommandsTest, AcceleratorRunsTheCommand) {
    app.frame.show();
    app.frame.activateWindow();
    // The shortcut reaches the action only once the window is active, so the test waits for that
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app.frame));
    int opened = 0;
    app.frame.on(cmd_open, [&] { ++opened; });
    QTest::keyClick(&app.frame, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 1);
}
