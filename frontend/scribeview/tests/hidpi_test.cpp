// The edit views on a screen of device pixel ratio 2 (this test's main sets the scale).
#include "frontend/platform/image_probe.h"
#include "frontend/scribeview/tests/fixture.h"

using namespace varl;
using namespace varl::scribeview;
using namespace varl::scribeview::test;

// The text is drawn at the screen's own resolution: a picture merely doubled from one pixel per
// cell pixel would be uniform in every aligned 2 x 2 block of device pixels; glyph edges drawn at
// the device's resolution are not.
TEST(EditViewHiDpi, TextIsDrawnAtDeviceResolution) {
    Editor<CDataEditDoc, CColorEditView> e(gbk("1l0O 第一章 控制数据\n"), "hidpi.dat", 400, 120);
    ASSERT_EQ(e.view->devicePixelRatioF(), 2.0);
    const QImage img = e.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.width(), 800);
    platform::save_artifact(img, "scribeview-hidpi");
    const QRect text = Cells(*e.view, 0, 0, 20);
    EXPECT_FALSE(platform::pixel_doubled(
        img, platform::Box{2 * text.left(), 2 * text.top(), 2 * text.right(), 2 * text.bottom()}));
}
