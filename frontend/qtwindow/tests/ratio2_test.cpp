// The module window on a screen of device-pixel ratio 2: its texts are drawn at the screen's
// resolution, not drawn at half of it and enlarged.
#include <gtest/gtest.h>

#include <QMainWindow>

#include "analysis/runtime/window.h"
#include "common/gbk.h"
#include "frontend/platform/image_probe.h"
#include "frontend/qtwindow/window_backend.h"

namespace varl::qtwindow {
namespace {

TEST(QtWindowAtRatio2, TextIsDrawnInDevicePixels) {
    auto owned = std::make_unique<QtWindowBackend>();
    QtWindowBackend& b = *owned;
    ModuleWindow::instance().set_backend(std::move(owned));
    ModuleWindow& w = ModuleWindow::instance();
    w.set_font(gbk("t'宋体'h24w12"));
    w.set_text_colour(0);
    w.set_text_background(15);
    w.move_to(10, 10);
    w.draw_text(gbk("桥梁 Span 12"));  // cells x 10..141, y 10..33
    const QImage shown = b.window()->centralWidget()->grab().toImage();
    platform::save_artifact(shown.copy(0, 0, 300, 80), "window_text_ratio2");
    ASSERT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_FALSE(platform::pixel_doubled(shown, platform::Box{20, 20, 284, 68}));
    ModuleWindow::instance().set_backend(nullptr);
}

}  // namespace
}  // namespace varl::qtwindow
