// The start-up picture: bitmaps written by Python (an 8-bit indexed one and a 24-bit one) are
// shown with their colours; a click or a key ends the splash, and start-up goes on.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "common/gbk.h"
#include "frontend/app/splash.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/sketchkit/message_view.h"

namespace varl::app::test {
namespace {

// Writes a 40 x 30 bitmap: the left half red (255, 0, 0), the right half (0, 128, 255), the
// bottom row green (0, 200, 0); `bits` 8 (a palette of three colours) or 24.
void write_bmp(const std::string& path, int bits) {
    testing::python_code_output(
        "import struct\n"
        "W, H, bits = 40, 30, " + std::to_string(bits) + "\n"
        "cols = [(255, 0, 0), (0, 128, 255), (0, 200, 0)]\n"
        "def idx(x, y): return 2 if y == H - 1 else (0 if x < W // 2 else 1)\n"
        "row = ((W * bits // 8) + 3) // 4 * 4\n"
        "pix = b''\n"
        "for y in range(H - 1, -1, -1):\n"
        "    if bits == 8: r = bytes(idx(x, y) for x in range(W))\n"
        "    else: r = b''.join(bytes((cols[idx(x, y)][2], cols[idx(x, y)][1], cols[idx(x, y)][0])) for x in range(W))\n"
        "    pix += r + b'\\0' * (row - len(r))\n"
        "pal = b''.join(bytes((b, g, r, 0)) for (r, g, b) in cols) if bits == 8 else b''\n"
        "off = 14 + 40 + len(pal)\n"
        "head = b'BM' + struct.pack('<IHHI', off + len(pix), 0, 0, off)\n"
        "info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, bits, 0, len(pix), 2835, 2835, len(cols) if bits == 8 else 0, 0)\n"
        "open('" + path + "', 'wb').write(head + info + pal + pix)\n");
}

QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(Splash, BitmapsShowTheirColours) {
    testing::TempDir tmp("varlw-splash");
    for (int bits : {8, 24}) {
        const std::string path = tmp / ('s' + std::to_string(bits) + ".bmp");
        write_bmp(path, bits);
        CSplashWnd splash;
        splash.SetBitmap(path, kSplashMs);
        ASSERT_TRUE(splash.Create()) << bits;
        EXPECT_TRUE(splash.Showing());
        const QImage shown = splash.grab().toImage();
        ASSERT_EQ(shown.size(), QSize(40, 30)) << bits;
        EXPECT_EQ(at(shown, 5, 5), 0xFF0000u) << bits;
        EXPECT_EQ(at(shown, 35, 5), 0x0080FFu) << bits;
        EXPECT_EQ(at(shown, 20, 29), 0x00C800u) << bits;
        QTest::mouseClick(&splash, Qt::LeftButton);
        EXPECT_FALSE(splash.Showing()) << bits;
    }
}

TEST(Splash, KeyEndsItAndADamagedFileShowsNothing) {
    testing::TempDir tmp("varlw-splash");
    const std::string path = tmp / "s.bmp";
    write_bmp(path, 24);
    CSplashWnd splash;
    splash.SetBitmap(path, kSplashMs);
    ASSERT_TRUE(splash.Create());
    QTest::keyClick(&splash, Qt::Key_Space);
    EXPECT_FALSE(splash.Showing());
    // A header whose sizes no memory could hold, and a missing file: no picture, nothing shown.
    std::string bytes = testing::read_file(path);
    const std::string huge = "\x40\x42\x0F\x00";  // 1 000 000 pixels, little-endian
    bytes.replace(18, 4, huge);
    bytes.replace(22, 4, huge);
    testing::write_file(path, bytes);
    for (const std::string& file : {path, tmp / "none.bmp"}) {
        CSplashWnd bad;
        bad.SetBitmap(file, kSplashMs);
        EXPECT_FALSE(bad.Create()) << file;
        EXPECT_FALSE(bad.Showing()) << file;
    }
}

TEST_F(ShellTest, ClickOnTheSplashEndsItAndStartUpGoesOn) {
    // The click comes while start-up waits with the splash up.
    QTimer::singleShot(50, [this] {
        if (app && app->splash()) QTest::mouseClick(app->splash(), Qt::LeftButton);
    });
    start(true, 400);
    ASSERT_NE(app->splash(), nullptr);
    EXPECT_FALSE(app->splash()->Showing());
    EXPECT_FALSE(app->splash()->Picture().isNull());  // Splash.bmp of the program folder
    ASSERT_NE(app->frame(), nullptr);
    EXPECT_NE(frame().OutputView()->Text().Text().find(gbk("初始化系统完成!")), std::string::npos);
}

}  // namespace
}  // namespace varl::app::test
