// The graph view on a screen of device-pixel ratio 2: the drawing is drawn at the screen's
// resolution, not drawn at half of it and enlarged.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "frontend/platform/image_probe.h"
#include "frontend/platform/modal_ui.h"
#include "frontend/sketchkit/graph_view.h"

using namespace varl;
using namespace varl::sketchkit;
namespace fs = std::filesystem;

namespace {

// A diagonal line and a text, written with bgfdump.
void WriteDrawing(const fs::path& file) {
    const char* source = std::getenv("VARL_SOURCE");
    const char* python = std::getenv("VARL_PYTHON");
    const fs::path py = file.parent_path() / "make.py";
    std::ofstream(py) << "import sys\nsys.path.insert(0, '" << (source ? source : ".") << "/tools/bgfdump')\n"
                      << "import bgfdump\n"
                      << "recs = [{'code': 2, 'fields': [0, 0, 100, 70, 1, 0]},"
                         " {'code': 12, 'fields': [10, 40, 8, 0, 0.8, 0, 1], 'text': '桥梁 Span'.encode('gbk')}]\n"
                      << "open(sys.argv[1], 'wb').write(bgfdump.encode(recs))\n";
    const std::string cmd = std::string(python ? python : "/usr/bin/python3") + " " + py.string() + " " + file.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

TEST(GraphViewAtRatio2, DrawingIsDrawnInDevicePixels) {
    const fs::path dir = fs::temp_directory_path() / ("sketchkit_ratio2_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WriteDrawing(dir / "d.bgf");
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
    fs::remove_all(dir);
}

}  // namespace
