// The graph view on a screen of device-pixel ratio 2: the drawing is drawn at the screen's
// resolution, not drawn at half of it and enlarged.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "frontend/platform/image_probe.h"
#include "frontend/platform/modal_ui.h"
#include "frontend/sketchkit/graph_view.h"
#include "frontend/sketchkit/tests/drawing_files.h"

using namespace varl;
using namespace varl::sketchkit;
using namespace varl::sketchkit::test;
namespace fs = std::filesystem;

namespace {

// A diagonal line and a text.
const char* kDrawing =
    "files['d.bgf'] = [{'code': 2, 'fields': [0, 0, 100, 70, 1, 0]},"
    " {'code': 12, 'fields': [10, 40, 8, 0, 0.8, 0, 1], 'text': '桥梁 Span'.encode('gbk')}]\n";

TEST(GraphViewAtRatio2, DrawingIsDrawnInDevicePixels) {
    TempDir tmp;
    const fs::path& dir = tmp.path;
    WriteDrawings(dir, kDrawing);
    platform::ScriptedModalUi ui;
    DrawServices s;
    s.ui = &ui;
    CDrawDoc doc(s);
    CVARLWView view(doc);
    view.resize(416 + view.BarExtent(), 316 + view.BarExtent());
    std::string error;
    ASSERT_TRUE(doc.open((dir / "d.bgf").string(), error)) << error;
    view.LoadFigure();
    view.grab();
    const QImage shown = view.grab().toImage();
    platform::save_artifact(shown, "graph_view_ratio2");
    ASSERT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_FALSE(platform::pixel_doubled(shown, platform::Box{0, 0, 2 * 416, 2 * 316}));
}

}  // namespace
