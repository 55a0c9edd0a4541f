#include "analysis/runtime/window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/gbk.h"

namespace varl {
namespace {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ModuleWindow::instance().set_backend(std::make_unique<LogBackend>());
        ModuleWindow::instance().set_keep(Keep::Everything);
        ModuleWindow::instance().clear_history();
    }
    void TearDown() override { ModuleWindow::instance().set_keep(Keep::Everything); }
};

TEST_F(WindowTest, LogBackendPrintsEachTextAsOneTrimmedUtf8Line) {
    struct Case {
        const char* utf8;  // text drawn (converted to GBK)
        const char* printed;
    } cases[] = {
        {"装载模块", "装载模块\n"},
        {"  模块结束，退出码:   ", "  模块结束，退出码:\n"},  // leading blanks stay, trailing go
        {"a b  ", "a b\n"},
        {"      ", ""},  // entirely blank: nothing
        {"", ""},
    };
    for (const auto& c : cases) {
        ModuleWindow& w = ModuleWindow::instance();
        testing::internal::CaptureStdout();
        w.move_to(3, 4);
        w.draw_text(gbk(c.utf8));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.utf8;
    }
}

TEST_F(WindowTest, OnlyTextsMessagesEchoesAndTheEndArePrinted) {
    ModuleWindow& w = ModuleWindow::instance();
    testing::internal::CaptureStdout();
    w.set_background(15);
    w.clear();
    w.set_colour(4);
    w.move_to(0, 0);
    w.line_to(10, 10);
    w.rectangle(1, 2, 3, 4, true);
    w.set_palette(50, Rgb{176, 176, 176});
    w.set_about_text("about");
    w.set_status_texts(gbk("  模块结束，退出码:"), gbk(" 关闭其窗口？  "), gbk("运行..."));
    w.message(gbk("按回车键继续"));
    w.echo(gbk("问题  -> yes"));
    w.end(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "按回车键继续\n问题  -> yes\n  模块结束，退出码:3\n");
}

TEST_F(WindowTest, HistoryKeepsEveryOperationWithItsState) {
    ModuleWindow& w = ModuleWindow::instance();
    w.set_backend(nullptr);
    w.set_font("f1");
    w.set_text_colour(12);
    w.set_text_background(2);
    w.move_to(70, 52);
    w.draw_text("abc");
    w.set_colour(51);
    w.move_to(150, 73);
    w.line_to(150, 50);
    w.line_to(350, 50);
    w.set_palette(52, Rgb{221, 222, 223});

    const auto& h = w.history();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].kind, ScreenEvent::Text);
    EXPECT_EQ(h[0].x1, 70);
    EXPECT_EQ(h[0].y1, 52);
    EXPECT_EQ(h[0].colour, 12);
    EXPECT_EQ(h[0].background, 2);
    EXPECT_EQ(h[0].font, "f1");
    EXPECT_EQ(h[0].text, "abc");
    // A line continues from where the one before ended.
    EXPECT_EQ(h[1].kind, ScreenEvent::Line);
    EXPECT_EQ(h[1].x1, 150);
    EXPECT_EQ(h[1].y1, 73);
    EXPECT_EQ(h[1].x2, 150);
    EXPECT_EQ(h[1].y2, 50);
    EXPECT_EQ(h[2].x1, 150);
    EXPECT_EQ(h[2].y1, 50);
    EXPECT_EQ(h[2].x2, 350);
    EXPECT_EQ(h[2].colour, 51);
    EXPECT_EQ(h[3].kind, ScreenEvent::Palette);
    EXPECT_EQ(h[3].colour, 52);
    EXPECT_EQ(h[3].x1, 221);
    EXPECT_EQ(h[3].y1, 222);
    EXPECT_EQ(h[3].x2, 223);
    EXPECT_EQ(w.texts_utf8(), std::vector<std::string>{"abc"});
}

// A screen of a run: two texts, a progress bar growing in three steps, a clear, a new screen on
// which one text is written over at its place. What each policy keeps, and the texts the screen
// shows at the end (the same whether everything or only the screen is kept).
TEST_F(WindowTest, KeptEventsFollowThePolicy) {
    struct Case {
        Keep keep;
        std::size_t events;  // kept at the end
    } cases[] = {
        {Keep::Everything, 11},  // clear, 2 texts, 3 bars, clear, 3 texts, a line
        {Keep::Screen, 4},       // the second clear, the two texts still seen, the line
        {Keep::Nothing, 0},
    };
    for (const auto& c : cases) {
        ModuleWindow& w = ModuleWindow::instance();
        w.set_backend(nullptr);
        w.clear_history();
        w.set_keep(c.keep);
        w.clear();
        w.move_to(1, 5);
        w.draw_text("title");
        w.move_to(70, 52);
        w.draw_text("loading");
        for (int end : {160, 250, 350}) w.rectangle(150, 50, end, 73, true);
        w.clear();
        w.move_to(20, 19);
        w.draw_text("stage 1");
        w.draw_text("stage 2");  // at the same place: hides "stage 1"
        w.move_to(20, 40);
        w.draw_text("done");
        w.line_to(30, 40);
        EXPECT_EQ(w.history().size(), c.events) << static_cast<int>(c.keep);
        const std::vector<std::string> shown =
            c.keep == Keep::Nothing ? std::vector<std::string>{} : std::vector<std::string>{"stage 2", "done"};
        EXPECT_EQ(w.screen_texts_utf8(), shown) << static_cast<int>(c.keep);
    }
}

TEST(Headless, FollowsVarlHeadlessAndTheDisplayVariables) {
    struct Case {
        const char* headless;  // nullptr: unset
        const char* display;
        const char* wayland;
        bool expected;
    } cases[] = {
        {"1", ":0", nullptr, true},
        {nullptr, ":0", nullptr, false},
        {nullptr, nullptr, "wayland-0", false},
        {nullptr, nullptr, nullptr, true},
        {"0", nullptr, nullptr, true},
        {"0", ":0", nullptr, false},
        {nullptr, "", "", true},
    };
    auto put = [](const char* name, const char* v) {
        if (v)
            setenv(name, v, 1);
        else
            unsetenv(name);
    };
    for (const auto& c : cases) {
        put("VARL_HEADLESS", c.headless);
        put("DISPLAY", c.display);
        put("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(headless(), c.expected)
            << (c.headless ? c.headless : "-") << " " << (c.display ? c.display : "-") << " "
            << (c.wayland ? c.wayland : "-");
    }
    setenv("VARL_HEADLESS", "1", 1);
}

}  // namespace
}  // namespace varl
