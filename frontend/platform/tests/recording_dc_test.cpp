// The recording device context: calls kept with device arguments and the state in force, and the
// fake font metrics that make text layout exact.
#include <gtest/gtest.h>

#include "common/gbk.h"
#include "frontend/platform/recording_dc.h"

namespace varl::platform {
namespace {

TEST(RecordingDc, KeepsEachCallInDevicePixelsWithTheStateInForce) {
    RecordingDc dc(200, 100);
    Pen dashed{Pen::Dashed, 1, rgb(255, 0, 0), {5, 3}};
    Brush hatch{Brush::HorizontalHatch, rgb(0, 0, 255)};
    Font f{16, 8, 900, 700, 134, gbk("宋体")};
    dc.set_pen(dashed);
    dc.set_brush(hatch);
    dc.set_font(f);
    dc.set_raster_op(RasterOp::NotXor);
    dc.set_window_origin(10, 20);
    dc.move_to(10, 20);
    dc.line_to(30, 25);
    dc.rectangle({10, 20, 14, 23});
    dc.set_pen(null_pen());
    dc.fill_rect({11, 21, 12, 22}, 0x123456);
    dc.text_out(12, 22, gbk("A中"));

    const auto& c = dc.calls();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].op, "line_to");
    EXPECT_EQ(c[0].args, (std::vector<int>{0, 0, 20, 5}));
    EXPECT_EQ(c[0].state.pen, dashed);
    EXPECT_EQ(c[0].state.brush, hatch);
    EXPECT_EQ(c[0].state.font, f);
    EXPECT_EQ(c[0].state.raster_op, RasterOp::NotXor);
    EXPECT_EQ(c[1].op, "rectangle");
    EXPECT_EQ(c[1].args, (std::vector<int>{0, 0, 4, 3}));
    EXPECT_EQ(c[2].op, "fill_rect");
    EXPECT_EQ(c[2].colour, 0x123456u);
    EXPECT_EQ(c[2].state.pen.style, Pen::None);
    EXPECT_EQ(c[3].op, "text_out");
    // Three GBK bytes of 8 pixels, 16 high.
    EXPECT_EQ(c[3].args, (std::vector<int>{2, 2, 24, 16}));
    EXPECT_EQ(c[3].text, gbk("A中"));
    EXPECT_EQ(dc.current_position(), (Point{30, 25}));
    // The state in force can be read back (to restore it after a change).
    EXPECT_EQ(dc.pen(), null_pen());
    EXPECT_EQ(dc.brush(), hatch);
    EXPECT_EQ(dc.font(), f);
    EXPECT_EQ(dc.window_origin(), (Point{10, 20}));
    EXPECT_EQ(dc.clip_box(), (Box{10, 20, 210, 120}));
}

TEST(RecordingDc, ColoursAreBlueGreenRed) {
    EXPECT_EQ(rgb(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(red_of(0x00563412u), 0x12);
    EXPECT_EQ(green_of(0x00563412u), 0x34);
    EXPECT_EQ(blue_of(0x00563412u), 0x56);
}

// Tab stops in pixels from the tab origin; cells of 8 pixels (height 16, width 0).
TEST(RecordingDc, TabbedTextGoesToTheNextStop) {
    struct Case {
        const char* text;
        std::vector<int> stops;
        int origin, expected_cx;
    } cases[] = {
        // "ab" ends at 10 + 16 = 26; the stop at 40 is next; "c" ends at 48.
        {"ab\tc", {40}, 0, 38},
        // A stop behind the pen (20 < 26) is passed over.
        {"ab\tc", {20, 60}, 0, 58},
        // No stops: the next multiple of 8 cells (64) from the origin.
        {"ab\tc", {}, 0, 62},
        // One stop repeats every 30 from the origin 5: 35, then 65; "c" ends at 73.
        {"ab\t\tc", {30}, 5, 63},
        // Beyond the last of several stops (35, 45) the default step counts from the origin: 69.
        {"ab\t\t\tc", {30, 40}, 5, 67},
        // An origin left of the text (the editor's, scrolled): stops at -20 + 32k, so 44 after 26.
        {"ab\tc", {32}, -20, 42},
    };
    for (const auto& k : cases) {
        RecordingDc dc;
        dc.set_font(make_font("", 16, 0));
        Size s = dc.tabbed_text_out(10, 0, k.text, k.stops, k.origin);
        EXPECT_EQ(s, (Size{k.expected_cx, 16})) << k.text;
    }
}

TEST(RecordingDc, FakeMetricsFollowTheFont) {
    RecordingDc dc;
    dc.set_font(make_font("", 18, 0));
    EXPECT_EQ(dc.text_extent(gbk("A中")), (Size{27, 18}));
    dc.set_font(make_font("", 24, 16));
    EXPECT_EQ(dc.text_extent(gbk("运行...")), (Size{7 * 16, 24}));
    EXPECT_EQ(RecordingDc::ascent(make_font("", 24, 16)), 18);
}

}  // namespace
}  // namespace varl::platform
