#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "analysis/runtime/window.h"
#include "analysis/shell/shell.h"
#include "common/gbk.h"
#include "common/project_path.h"

namespace varl {
namespace {

// What a test compares of one operation.
struct Op {
    ScreenEvent::Kind kind;
    int x1, y1, x2, y2, colour;
    bool operator==(const Op&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Op& op) {
    return o << "{" << op.kind << ", " << op.x1 << ", " << op.y1 << ", " << op.x2 << ", " << op.y2 << ", "
             << op.colour << "}";
}

std::vector<Op> ops(ScreenEvent::Kind only = ScreenEvent::Kind(-1)) {
    std::vector<Op> out;
    for (const auto& e : ModuleWindow::instance().history())
        if (only == ScreenEvent::Kind(-1) || e.kind == only)
            out.push_back({e.kind, e.x1, e.y1, e.x2, e.y2, e.colour});
    return out;
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ModuleWindow::instance().set_backend(nullptr);
        ModuleWindow::instance().clear_history();
    }
};

TEST_F(ShellTest, TitleAndMakerLinesAre80GbkBytes) {
    const std::string suffix = "VARL for Windows(V5.08)";
    std::string_view title = trim_right(title_line());
    EXPECT_EQ(title_line().size(), 80u);
    EXPECT_EQ(maker_line().size(), 80u);
    ASSERT_TRUE(title.ends_with(suffix));
    // The Chinese title runs straight into the product line: no blank before it.
    EXPECT_NE(title[title.size() - suffix.size() - 1], ' ');
    EXPECT_TRUE(gbk_lead_byte(static_cast<unsigned char>(title[0])));
    EXPECT_TRUE(try_gbk_to_utf8(title_line()).has_value());
    EXPECT_TRUE(try_gbk_to_utf8(maker_line()).has_value());
    EXPECT_TRUE(gbk_to_utf8(maker_line()).starts_with("研制单位："));
}

TEST_F(ShellTest, StatusTextClearsItsBoxAndDrawsExactlyNBytes) {
    const std::string run = gbk("运行");  // 4 bytes
    struct Case {
        std::string text;
        int n, x, y, size;
        Op box;
        const char* font;
        std::string drawn;
    } cases[] = {
        // box width 8*n*size; height 16 for sizes 1 and 2, 16*size otherwise
        {run, 10, 144, 90, 1, {ScreenEvent::FillRect, 144, 90, 224, 106, 15}, "t'宋体'h16w8", run + "      "},
        {run, 4, 144, 90, 1, {ScreenEvent::FillRect, 144, 90, 176, 106, 15}, "t'宋体'h16w8", run},
        // a cut inside a double-byte character pads instead of splitting it
        {run, 3, 0, 0, 1, {ScreenEvent::FillRect, 0, 0, 24, 16, 15}, "t'宋体'h16w8", gbk("运") + " "},
        {"abc", 5, 10, 20, 2, {ScreenEvent::FillRect, 10, 20, 90, 36, 15}, "t'宋体'h24w16", "abc  "},
        {"abc", 2, 0, 0, 3, {ScreenEvent::FillRect, 0, 0, 48, 48, 15}, "t'宋体'h24w16", "ab"},
        {"", 3, 5, 6, 1, {ScreenEvent::FillRect, 5, 6, 29, 22, 15}, "t'宋体'h16w8", "   "},
    };
    for (const auto& c : cases) {
        ModuleWindow::instance().clear_history();
        show_status_text(c.text, c.n, c.x, c.y, 9, 2, c.size);
        const auto& h = ModuleWindow::instance().history();
        ASSERT_EQ(h.size(), 2u);
        EXPECT_EQ(ops()[0], c.box) << c.n << " " << c.size;
        const ScreenEvent& t = h[1];
        EXPECT_EQ(t.kind, ScreenEvent::Text);
        EXPECT_EQ(t.x1, c.x);
        EXPECT_EQ(t.y1, c.y);
        EXPECT_EQ(t.colour, 9);
        EXPECT_EQ(t.background, 2);
        EXPECT_EQ(t.font, gbk(c.font));
        EXPECT_EQ(t.text, c.drawn) << c.n << " " << c.size;
    }
}

TEST_F(ShellTest, StatusTextWithNoCharactersDrawsNothing) {
    show_status_text("abc", 0, 1, 1, 9, 15, 1);
    show_status_text("abc", -4, 1, 1, 9, 15, 1);
    EXPECT_TRUE(ModuleWindow::instance().history().empty());
}

TEST_F(ShellTest, ProgressBarArithmetic) {
    struct Case {
        int elapsed, total, left, top, right, bottom;
        int xr;  // hand-computed: left + 9 + elapsed*(right-left-18)/total, truncated towards zero
    } cases[] = {
        {0, 50, 150, 50, 350, 73, 159},   // 159 + 0
        {7, 50, 150, 50, 350, 73, 184},   // 159 + 25.48
        {25, 50, 150, 50, 350, 73, 250},  // 159 + 91
        {50, 50, 150, 50, 350, 73, 341},  // right - 9
        {51, 50, 150, 50, 350, 73, 344},  // 159 + 185.64: a few pixels beyond right - 9
        {1, 3, 0, 0, 100, 40, 36},        // 9 + 27.33
        {1, 3, -100, 0, 0, 30, -63},      // -91 + 27.33 = -63.67 -> -63 (towards zero)
    };
    for (const auto& c : cases) {
        ModuleWindow::instance().clear_history();
        draw_progress_bar(c.elapsed, c.total, c.left, c.top, c.right, c.bottom);
        Op want{ScreenEvent::FillRect, c.left + 9, c.top + 9, c.xr, c.bottom - 9, 9};
        ASSERT_EQ(ops().size(), 1u);
        EXPECT_EQ(ops()[0], want) << c.elapsed << "/" << c.total;
    }
}

TEST_F(ShellTest, ProgressBarWithoutATotalOrWithNegativeTimeDrawsNothing) {
    draw_progress_bar(5, 0, 150, 50, 350, 73);
    draw_progress_bar(5, -2, 150, 50, 350, 73);
    draw_progress_bar(-1, 50, 150, 50, 350, 73);
    EXPECT_TRUE(ModuleWindow::instance().history().empty());
}

TEST_F(ShellTest, BevelPanelIsDrawnInItsOrder) {
    draw_bevel_panel(150, 50, 350, 73);
    const std::vector<Op> want = {
        {ScreenEvent::Palette, 176, 176, 176, 0, 50},  {ScreenEvent::Palette, 255, 255, 255, 0, 51},
        {ScreenEvent::Palette, 221, 221, 221, 0, 52},  {ScreenEvent::Line, 150, 73, 150, 50, 51},
        {ScreenEvent::Line, 150, 50, 350, 50, 51},     {ScreenEvent::Line, 350, 50, 350, 73, 0},
        {ScreenEvent::Line, 350, 73, 150, 73, 0},      {ScreenEvent::Rect, 149, 49, 351, 74, 0},
        {ScreenEvent::FillRect, 151, 51, 349, 72, 50}, {ScreenEvent::Line, 158, 65, 158, 58, 0},
        {ScreenEvent::Line, 158, 58, 342, 58, 0},      {ScreenEvent::Line, 342, 58, 342, 65, 51},
        {ScreenEvent::Line, 342, 65, 158, 65, 51},     {ScreenEvent::FillRect, 159, 59, 341, 64, 52},
    };
    EXPECT_EQ(ops(), want);
}

TEST_F(ShellTest, LoadingLoopEndsAfterTheFirstReadingAbove50) {
    struct Case {
        const char* name;
        std::vector<long> readings;  // the first is the start
        std::vector<int> bar_ends;   // xr of each fill drawn
    } cases[] = {
        {"already past at the first test", {1000, 1051}, {344}},
        {"steps of 10", {0, 0, 10, 20, 30, 40, 50, 60}, {159, 195, 231, 268, 304, 341, 377}},
        {"a repeated reading is not drawn again", {0, 25, 25, 25, 51}, {250, 344}},
        {"clock set back", {1000, 1020, 500, 520, 560}, {231, 304, 450}},
        {"time of day passing midnight", {8639990, 8639999, 5, 60}, {191, 391}},
    };
    for (const auto& c : cases) {
        ModuleWindow::instance().clear_history();
        std::deque<long> q(c.readings.begin(), c.readings.end());
        bool ran_out = false;
        run_loading_bar([&] {
            if (q.empty()) {
                ran_out = true;
                return 1000000000L;  // ends the loop should it not have ended by itself
            }
            long v = q.front();
            q.pop_front();
            return v;
        });
        EXPECT_FALSE(ran_out) << c.name;
        EXPECT_TRUE(q.empty()) << c.name;
        std::vector<int> ends;
        const auto& h = ModuleWindow::instance().history();
        ASSERT_GE(h.size(), 14u);
        for (std::size_t i = 14; i < h.size(); ++i) {  // after the panel
            EXPECT_EQ(h[i].kind, ScreenEvent::FillRect);
            EXPECT_EQ(h[i].colour, 9);
            ends.push_back(h[i].x2);
        }
        EXPECT_EQ(ends, c.bar_ends) << c.name;
    }
}

TEST_F(ShellTest, InitModuleWindowShowsTitleLoadingAndMakerLines) {
    init_module_window();
    std::vector<ScreenEvent> texts, other;
    for (const auto& e : ModuleWindow::instance().history()) {
        if (e.kind == ScreenEvent::Text)
            texts.push_back(e);
        else if (e.kind != ScreenEvent::Line && e.kind != ScreenEvent::Rect &&
                 e.kind != ScreenEvent::FillRect && e.kind != ScreenEvent::Palette)
            other.push_back(e);
    }
    ASSERT_EQ(texts.size(), 4u);
    struct Want {
        int x, y, colour;
        const char* font;
        std::string text;
    } want[] = {
        {1, 20, 12, "t'宋体'h16w10", title_line()},
        {70, 52, 9, "t'宋体'h16w8", gbk("装载模块")},
        {1, 5, 12, "t'宋体'h12w10", title_line()},
        {20, 19, 4, "t'宋体'h12w9", maker_line()},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[i].x1, want[i].x) << i;
        EXPECT_EQ(texts[i].y1, want[i].y) << i;
        EXPECT_EQ(texts[i].colour, want[i].colour) << i;
        EXPECT_EQ(texts[i].font, gbk(want[i].font)) << i;
        EXPECT_EQ(texts[i].text, want[i].text) << i;
    }
    // Clear, maximise, About box, status texts, then the clear after the loading bar.
    ASSERT_EQ(other.size(), 5u);
    EXPECT_EQ(other[0].kind, ScreenEvent::Clear);
    EXPECT_EQ(other[0].background, 15);
    EXPECT_EQ(other[1].kind, ScreenEvent::Maximise);
    EXPECT_EQ(other[2].kind, ScreenEvent::About);
    EXPECT_EQ(other[2].text, std::string(trim_right(title_line())));
    EXPECT_EQ(other[3].kind, ScreenEvent::StatusTexts);
    EXPECT_EQ(other[3].text, gbk("  模块结束，退出码:\n 关闭其窗口？  \n运行..."));
    EXPECT_EQ(other[4].kind, ScreenEvent::Clear);
    EXPECT_EQ(other[4].background, 15);

    // The loading bar grew to its end: its last fill reaches at least right - 9 of the panel.
    int last_bar = 0;
    for (const auto& e : ModuleWindow::instance().history())
        if (e.kind == ScreenEvent::FillRect && e.colour == 9) last_bar = e.x2;
    EXPECT_GE(last_bar, 341);

    ModuleWindow::instance().end(0);
    EXPECT_EQ(ModuleWindow::instance().texts_utf8().back(), "  模块结束，退出码:0");
}

// A window nobody sees (no backend, or the log of the texts) gets the loading bar drawn full at
// once: one fill to 159 + 51 (350 - 150 - 18) / 50 = 344.6, cut to 344. A window that shows its
// drawings sees it grow over half a second, fill after fill.
TEST_F(ShellTest, LoadingBarGrowsOnlyWhereSomeoneSeesIt) {
    struct Shown : WindowBackend {
        void handle(const ScreenEvent&) override {}
    };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<WindowBackend>()> backend;
        bool grows;
    } cases[] = {
        {"no backend", [] { return nullptr; }, false},
        {"log", [] { return std::make_unique<LogBackend>(); }, false},
        {"desktop", [] { return std::make_unique<Shown>(); }, true},
    };
    for (const Case& c : cases) {
        ModuleWindow::instance().set_backend(c.backend());
        ModuleWindow::instance().clear_history();
        init_module_window();
        std::vector<int> fills;
        for (const auto& e : ModuleWindow::instance().history())
            if (e.kind == ScreenEvent::FillRect && e.colour == 9) fills.push_back(e.x2);
        ASSERT_FALSE(fills.empty()) << c.name;
        if (c.grows) {
            EXPECT_GT(fills.size(), 1u) << c.name;
            EXPECT_GE(fills.back(), 344) << c.name;  // the last reading may be past 51 hundredths
        } else {
            EXPECT_EQ(fills, std::vector<int>{344}) << c.name;
        }
    }
    ModuleWindow::instance().set_backend(nullptr);
}

TEST(RunContextTest, NamesNothingBeforeTheProjectIsKnown) {
    RunContext c;
    EXPECT_THROW(c.file("\\temp\\1-2.001"), PathError);
}

}  // namespace
}  // namespace varl
