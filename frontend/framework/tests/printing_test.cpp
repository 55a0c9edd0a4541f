// Printing a three-page view to PDF, checked with poppler's tools.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/gbk.h"
#include "frontend/framework/printing.h"

using namespace varl;
using namespace varl::framework;

namespace {

// Page n shows "Page n" below a black square of 96 screen pixels on the first page.
class ThreePages : public Printable {
  public:
    // Pages in the order print_page was called, checked against 1, 2, 3.
    std::vector<int> printed;
    int page_count() override { return 3; }
    void print_page(platform::DeviceContext& dc, int page) override {
        printed.push_back(page);
        // From 20 to 116 is 96 screen pixels, which the test expects to print as one inch, 254
        // pixels at 254 dpi.
        if (page == 1) dc.fill_rect({20, 20, 116, 116}, 0);
        dc.set_font(platform::make_font(gbk("Arial"), 20));
        dc.text_out(20, 200, "Page " + std::to_string(page));
    }
};

// A timeout or a nonzero exit fails the test through EXPECT, but whatever standard output holds is
// still returned.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished()) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Length of the dark run starting at (x, y) going right (dx 1) or down (dy 1).
int dark_run(const QImage& img, int x, int y, int dx, int dy) {
    int n = 0;
    // Stops at the first pixel with gray 128 or more, or at the right or bottom edge; only the
    // upper bounds are checked because dx and dy are never negative.
    while (x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128) {
        ++n;
        x += dx;
        y += dy;
    }
    return n;
}

}  // namespace

TEST(Printing, ThreePagesToPdf) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("three.pdf");
    ThreePages view;
    ASSERT_TRUE(print_to_pdf(view, pdf));
    EXPECT_EQ(view.printed, (std::vector<int>{1, 2, 3}));

    const QString info = run("pdfinfo", {pdf});
    // Matching "Pages:", then whitespace, then 3 and a newline keeps a count such as 30 from
    // passing.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();

    const QString text = run("pdftotext", {pdf, "-"});
    const qsizetype p1 = text.indexOf("Page 1"), p2 = text.indexOf("Page 2"), p3 = text.indexOf("Page 3");
    EXPECT_GE(p1, 0);
    EXPECT_GT(p2, p1);
    EXPECT_GT(p3, p2);
    // pdftotext separates pages with form feeds, so one before "Page 2" and two before "Page 3"
    // put each text on its own page.
    EXPECT_EQ(text.left(p2).count('\f'), 1);
    EXPECT_EQ(text.left(p3).count('\f'), 2);

    // At 254 dpi, 25.4 mm is 254 pixels.
    run("pdftoppm", {"-r", "254", "-f", "1", "-l", "1", "-gray", "-singlefile", pdf, dir.filePath("page1")});
    QImage page(dir.filePath("page1.pgm"));
    ASSERT_FALSE(page.isNull());
    // Scanning row by row makes the first dark pixel the square's top-left corner; both sides are
    // measured from it within 3 pixels, and return ends the test there.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                EXPECT_NEAR(dark_run(page, x, y, 1, 0), 254, 3);
                EXPECT_NEAR(dark_run(page, x, y, 0, 1), 254, 3);
                return;
            }
    FAIL() << "no square on page 1";
}

TEST(Printing, NothingToPrintWritesNoPages) {
    struct Empty : Printable {
        int page_count() override { return 0; }
        void print_page(platform::DeviceContext&, int) override { FAIL(); }
    } empty;
    QTemporaryDir dir;
    // With no pages print_to_pdf still succeeds, and the FAIL in print_page proves it is never
    // called.
    EXPECT_TRUE(print_to_pdf(empty, dir.filePath("e.pdf")));
}
