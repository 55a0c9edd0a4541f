// The QPainter device context on an image (and once each on a widget and a printer), probed
// pixel by pixel against hand-worked expectations.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QWidget>

#include "common/gbk.h"
#include "frontend/platform/image_probe.h"
#include "frontend/platform/painter_dc.h"

namespace varl::platform {
namespace {

constexpr Colour kWhite = 0xFFFFFF, kBlack = 0;

TEST(PainterDc, DashedPenCountsPixelsFromTheStartAndLeavesTheEnd) {
    QImage img = render(30, 10, [](DeviceContext& dc) {
        dc.set_pen(dashed_pen({5, 3}, kBlack));
        dc.move_to(0, 5);
        dc.line_to(20, 5);
    });
    save_artifact(img, "dashed_5_3");
    for (int x = 0; x <= 21; ++x) {
        const bool ink = (x <= 4) || (x >= 8 && x <= 12) || (x >= 16 && x <= 19);
        EXPECT_EQ(colour_at(img, x, 5), ink ? kBlack : kWhite) << "x = " << x;
    }
    EXPECT_EQ(ink_box(img, kWhite), (Box{0, 5, 20, 6}));
}

TEST(PainterDc, OpaqueBackgroundFillsTheGapsOfDashes) {
    for (BackgroundMode mode : {BackgroundMode::Opaque, BackgroundMode::Transparent}) {
        QImage img = render(30, 10, [&](DeviceContext& dc) {
            dc.set_background_mode(mode);
            dc.set_background_colour(rgb(255, 255, 0));
            dc.set_pen(dashed_pen({2, 1}, kBlack));
            dc.move_to(0, 5);
            dc.line_to(6, 5);
        });
        EXPECT_EQ(colour_at(img, 1, 5), kBlack);
        EXPECT_EQ(colour_at(img, 2, 5), mode == BackgroundMode::Opaque ? rgb(255, 255, 0) : kWhite);
        EXPECT_EQ(colour_at(img, 5, 5), mode == BackgroundMode::Opaque ? rgb(255, 255, 0) : kWhite);
        EXPECT_EQ(colour_at(img, 6, 5), kWhite);
    }
}

TEST(PainterDc, TabbedTextStartsEachRunAtItsStop) {
    // 宋体 at 16 pixels: Latin cells of 8. "ab" from x 4 ends at 20; the stop 40 from the origin 4
    // puts "c" at 44 (ink from 44 on, before 52); the whole advance is 44 + 8 - 4 = 48.
    Size s;
    QImage img = render(80, 20, [&](DeviceContext& dc) {
        dc.set_font(make_font(gbk("宋体"), 16));
        dc.set_background_mode(BackgroundMode::Transparent);
        s = dc.tabbed_text_out(4, 2, "ab\tc", {40}, 4);
    });
    EXPECT_EQ(s, (Size{48, 16}));
    auto c = ink_box(img, kWhite, Box{21, 0, 80, 20});
    ASSERT_TRUE(c);
    EXPECT_GE(c->left, 44);
    EXPECT_LE(c->right, 52);
}

TEST(PainterDc, SolidLineDrawsTheStartPixelButNotTheEnd) {
    // (1,1) to (7,4): dx 6, dy 3; Bresenham steps y on every second x: y = 1,1,2,2,3,3 at x = 1..6.
    QImage img = render(10, 10, [](DeviceContext& dc) {
        dc.set_pen(solid_pen(1, rgb(255, 0, 0)));
        dc.move_to(1, 1);
        dc.line_to(7, 4);
    });
    const int ys[] = {1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(colour_at(img, 1 + i, ys[i]), rgb(255, 0, 0)) << "x = " << 1 + i;
    EXPECT_EQ(colour_at(img, 7, 4), kWhite);
    EXPECT_EQ(ink_box(img, kWhite), (Box{1, 1, 7, 4}));
}

TEST(PainterDc, BoxesLeaveTheirRightAndBottomEdges) {
    QImage img = render(20, 20, [](DeviceContext& dc) {
        dc.fill_rect({2, 3, 6, 5}, rgb(0, 0, 255));  // x 2..5, y 3..4
        dc.set_pen(solid_pen(1, kBlack));
        dc.set_brush(Brush{Brush::Solid, rgb(0, 255, 0)});
        dc.rectangle({10, 10, 15, 14});  // outline x 10..14, y 10..13, inside green
    });
    EXPECT_EQ(ink_box_of(img, rgb(0, 0, 255)), (Box{2, 3, 6, 5}));
    EXPECT_EQ(ink_box_of(img, kBlack), (Box{10, 10, 15, 14}));
    EXPECT_EQ(ink_box_of(img, rgb(0, 255, 0)), (Box{11, 11, 14, 13}));
    EXPECT_EQ(colour_at(img, 10, 10), kBlack);  // corners
    EXPECT_EQ(colour_at(img, 14, 13), kBlack);
}

TEST(PainterDc, NotXorTwiceRestoresAndColoursAreBlueGreenRed) {
    QImage img = render(20, 10, [](DeviceContext& dc) {
        dc.fill_rect({0, 0, 20, 10}, rgb(255, 0, 0));  // 0x0000FF: red
        dc.set_raster_op(RasterOp::NotXor);
        dc.set_pen(solid_pen(1, rgb(0, 255, 0)));
        dc.move_to(0, 2);
        dc.line_to(10, 2);  // NOT(green XOR red) = NOT(0xFFFF00 in RGB) = blue
        dc.move_to(0, 4);
        dc.line_to(10, 4);
        dc.move_to(0, 4);
        dc.line_to(10, 4);  // twice: back to red
    });
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(colour_at(img, 3, 2), rgb(0, 0, 255));
    EXPECT_EQ(colour_at(img, 3, 4), rgb(255, 0, 0));
}

// The rubber band of the graph views: a not-xor outline drawn twice leaves the picture as it was,
// thin boxes included.
TEST(PainterDc, NotXorRectangleTwiceLeavesNothing) {
    const Colour ground = rgb(200, 100, 50);
    for (Box b : {Box{2, 2, 12, 9}, Box{3, 3, 4, 9}, Box{3, 3, 9, 4}}) {
        auto outlined = [&](int times) {
            return render(20, 20, [&](DeviceContext& dc) {
                dc.fill_rect({0, 0, 20, 20}, ground);
                dc.set_raster_op(RasterOp::NotXor);
                dc.set_pen(solid_pen(1, rgb(255, 85, 85)));
                dc.set_brush(Brush{Brush::Hollow, 0});
                for (int i = 0; i < times; ++i) dc.rectangle(b);
            });
        };
        EXPECT_EQ(ink_box(outlined(1), ground), b);
        EXPECT_EQ(ink_box(outlined(2), ground), std::nullopt);
    }
}

TEST(PainterDc, WindowOriginShiftsTheDrawing) {
    QImage img = render(10, 10, [](DeviceContext& dc) {
        dc.set_window_origin(100, 50);
        dc.fill_rect({100, 50, 102, 51}, kBlack);
        EXPECT_EQ(dc.clip_box(), (Box{100, 50, 110, 60}));
    });
    EXPECT_EQ(ink_box(img, kWhite), (Box{0, 0, 2, 1}));
}

TEST(PainterDc, ArcGoesCounterClockwiseFromStartToEnd) {
    // Circle in the box 0..40; from the radial at 0 degrees (right) to 90 degrees (top): the upper
    // right quarter only.
    QImage img = render(41, 41, [](DeviceContext& dc) {
        dc.set_pen(solid_pen(1, kBlack));
        dc.arc({0, 0, 41, 41}, {40, 20}, {20, 0});
    });
    save_artifact(img, "arc_quarter");
    auto box = ink_box(img, kWhite);
    ASSERT_TRUE(box);
    EXPECT_GE(box->left, 19);
    EXPECT_LE(box->bottom, 22);
    EXPECT_GE(box->right, 40);
    EXPECT_LE(box->top, 1);
}

TEST(PainterDc, PolygonFillsByWinding) {
    // A five-pointed star drawn in one stroke: its centre pentagon is wound twice, so the winding
    // rule fills it (the odd-even rule would leave it empty).
    QImage img = render(100, 100, [](DeviceContext& dc) {
        dc.set_pen(null_pen());
        dc.set_brush(Brush{Brush::Solid, rgb(0, 0, 255)});
        dc.polygon({{50, 10}, {74, 82}, {12, 37}, {88, 37}, {26, 82}});
    });
    EXPECT_EQ(colour_at(img, 50, 50), rgb(0, 0, 255));
    EXPECT_EQ(colour_at(img, 50, 20), rgb(0, 0, 255));
    EXPECT_EQ(colour_at(img, 50, 90), kWhite);
}

TEST(PainterDc, ChineseFaceCellAndInk) {
    Size extent;
    QImage img = render(60, 30, [&](DeviceContext& dc) {
        dc.set_font(make_font(gbk("宋体"), 18, 0, 0, 400, 134));
        dc.set_background_mode(BackgroundMode::Transparent);
        extent = dc.text_extent(gbk("A中"));
        dc.text_out(5, 6, gbk("A中"));
    });
    save_artifact(img, "text_A_zhong");
    EXPECT_EQ(extent, (Size{27, 18}));
    auto ink = ink_box(img, kWhite);
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->left, 5);
    EXPECT_GE(ink->top, 6);
    EXPECT_LE(ink->right, 5 + 27);
    EXPECT_LE(ink->bottom, 6 + 18);
    // Both characters inked: something in the Latin cell and in the Chinese cell.
    EXPECT_TRUE(ink_box(img, kWhite, Box{5, 6, 14, 24}));
    EXPECT_TRUE(ink_box(img, kWhite, Box{14, 6, 32, 24}));
}

TEST(PainterDc, OpaqueTextFillsItsExtentAndAlignmentMovesTheReference) {
    QImage img = render(80, 40, [](DeviceContext& dc) {
        dc.set_font(make_font(gbk("宋体"), 16, 8, 0, 400, 134));
        dc.set_background_colour(rgb(0, 255, 255));
        dc.set_text_colour(rgb(255, 0, 0));
        dc.set_text_align(AlignRight | AlignBottom);
        dc.text_out(70, 30, gbk("运行"));  // 4 cells of 8: x 38..69, y 14..29
    });
    EXPECT_EQ(ink_box(img, kWhite), (Box{38, 14, 70, 30}));
    EXPECT_TRUE(ink_box_of(img, rgb(255, 0, 0)));
}

TEST(PainterDc, WidthStretchesAndEscapementTurns) {
    Size narrow, wide;
    QImage img = render(60, 80, [&](DeviceContext& dc) {
        dc.set_font(make_font(gbk("宋体"), 18, 0, 0, 400, 134));
        narrow = dc.text_extent("HH");
        dc.set_font(make_font(gbk("宋体"), 18, 18, 0, 400, 134));
        wide = dc.text_extent("HH");
        dc.set_font(make_font(gbk("宋体"), 18, 0, 900, 400, 134));
        dc.set_background_mode(BackgroundMode::Transparent);
        dc.text_out(10, 70, "HHHH");  // turned a quarter counter-clockwise: runs upwards from (10, 70)
    });
    EXPECT_EQ(narrow.cx, 18);
    EXPECT_NEAR(wide.cx, 36, 1);
    auto ink = ink_box(img, kWhite);
    ASSERT_TRUE(ink);
    EXPECT_GT(ink->height(), 2 * ink->width());
    EXPECT_LE(ink->bottom, 71);
    EXPECT_GE(ink->top, 70 - 36 - 1);
}

TEST(PainterDc, MemoryDcBlitsPlainAndTransparent) {
    QImage img = render(30, 10, [](DeviceContext& dc) {
        auto mem = dc.create_memory_dc(4, 4);
        mem->fill_rect({0, 0, 4, 4}, rgb(255, 0, 0));
        mem->fill_rect({1, 1, 3, 3}, rgb(0, 0, 255));
        dc.blit(0, 0, 4, 4, *mem, 0, 0);
        dc.transparent_blit(10, 0, 4, 4, *mem, 0, 0, rgb(255, 0, 0));
    });
    EXPECT_EQ(colour_at(img, 0, 0), rgb(255, 0, 0));
    EXPECT_EQ(colour_at(img, 1, 1), rgb(0, 0, 255));
    EXPECT_EQ(colour_at(img, 10, 0), kWhite);  // the key colour left out
    EXPECT_EQ(ink_box(img, kWhite, Box{10, 0, 30, 10}), (Box{11, 1, 13, 3}));
}

class DrawnWidget : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        PainterDc dc(*this);
        dc.fill_rect({0, 0, width(), height()}, kWhite);
        dc.fill_rect({3, 4, 5, 6}, rgb(0, 0, 255));
        printing = dc.is_printing();
    }

  public:
    bool printing = true;
};

TEST(ImageProbe, GoldenDifferenceCountsPixelsBeyondTheTolerance) {
    QImage a = render(10, 10, [](DeviceContext& dc) { dc.fill_rect({0, 0, 10, 10}, rgb(100, 100, 100)); });
    const std::string golden = save_artifact(a, "golden_guard");
    QImage b = a.copy();
    b.setPixel(1, 1, qRgb(103, 100, 100));  // within a tolerance of 3
    b.setPixel(2, 2, qRgb(100, 100, 110));  // beyond it
    EXPECT_EQ(golden_difference(b, golden, 3), 1);
    EXPECT_EQ(golden_difference(b, golden, 10), 0);
    EXPECT_EQ(golden_difference(b.copy(0, 0, 5, 5), golden, 3), std::nullopt);
    EXPECT_EQ(golden_difference(b, golden + ".missing", 3), std::nullopt);
}

TEST(PainterDc, DrawsOnWidgetsAndPrinters) {
    DrawnWidget w;
    w.resize(20, 20);
    QImage shot = w.grab().toImage();
    EXPECT_FALSE(w.printing);
    EXPECT_EQ(ink_box(shot, kWhite), (Box{3, 4, 5, 6}));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(artifact_folder() + "/printer_dc.pdf"));
    PainterDc dc(printer);
    EXPECT_TRUE(dc.is_printing());
    EXPECT_EQ(dc.pixels_per_inch(), printer.resolution());
    EXPECT_DOUBLE_EQ(dc.print_scale(), printer.resolution() / 96.0);
    dc.fill_rect({0, 0, 100, 100}, kBlack);
}

}  // namespace
}  // namespace varl::platform
