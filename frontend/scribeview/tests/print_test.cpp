// Printing an edit view to PDF, checked with poppler's pdfinfo and pdftotext.
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <cstdio>
#include <memory>

#include "analysis/testing/support.h"
#include "frontend/scribeview/tests/fixture.h"

using namespace varl;
using namespace varl::scribeview;
using namespace varl::scribeview::test;

namespace {

// Text lines of one page of the PDF, blank ones left out.
QStringList PageLines(const QString& pdf, int page) {
    const QString text = RunTool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    QStringList out;
    for (const QString& l : text.split('\n'))
        if (!l.trimmed().isEmpty() && l.trimmed() != "\f") out << l.trimmed().remove('\f');
    return out;
}

// A printer that writes the PDF file `pdf`, on A4 paper unless the test sets another page.
std::unique_ptr<QPrinter> PdfPrinter(const QString& pdf) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

}  // namespace

// 120 lines on a page whose height is 1100 screen pixels (825 points): (1100 / 18) - 1 = 60
// lines a page, 120 / 60 + 1 = 3 pages, the last one blank.
TEST(EditPrint, ReportOf120LinesOnPagesOf60) {
    std::string text;
    for (int i = 1; i <= 120; ++i) text += "line " + std::to_string(1000 + i).substr(1) + "\n";
    text.pop_back();
    Editor<CCheckEditDoc, CColorEditView> e(text, "p.chk");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    const std::unique_ptr<QPrinter> printer = PdfPrinter(pdf);
    printer->setPageLayout(QPageLayout(QPageSize(QSizeF(612, 825), QPageSize::Point), QPageLayout::Portrait,
                                       QMarginsF(0, 0, 0, 0)));
    ASSERT_TRUE(e.view->PrintTo(*printer));
    EXPECT_EQ(e.view->LinesPerPage(), 60);

    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    for (int page = 1; page <= 2; ++page) {
        QStringList expect;
        for (int i = (page - 1) * 60 + 1; i <= page * 60; ++i)
            expect << QStringLiteral("line %1").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(PageLines(pdf, page), expect) << page;
    }
    EXPECT_TRUE(PageLines(pdf, 3).isEmpty());
}

// A colour document prints in black: the page, rasterised by poppler, holds no coloured pixel.
TEST(EditPrint, ColourDocumentPrintsBlack) {
    Editor<CDataEditDoc, CColorEditView> e(gbk("第一章 控制\nover ; note\n\"remark\"\n"));
    const QImage screen = e.Paint();
    ASSERT_TRUE(HasColour(screen, Cells(*e.view, 1, 0, 4), qRgb(0, 0, 255)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("colour.pdf");
    ASSERT_TRUE(e.view->PrintTo(*PdfPrinter(pdf)));
    RunTool("pdftoppm", {"-r", "96", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, dir.filePath("page")});
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            EXPECT_LE(std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}), 8)
                << x << "," << y;
            if (qGray(p) < 128) ++dark;
            if (HasFailure()) return;
        }
    EXPECT_GT(dark, 100);  // the text is there
}

// The first data template printed whole as a user prints it (A4, the colour view): every pixel
// of every page is a grey, and a line of 200 characters, wider than the page, comes out whole on
// the rows below it (poppler's text of the pages, rows joined).
TEST(EditPrint, ADataFilePrintsBlackAndWhole) {
    std::string longLine = "LONG";
    for (int i = 0; longLine.size() < 200; ++i) longLine += std::to_string(i % 10);
    const std::string text =
        varl::testing::read_file(varl::testing::source_file("data/example/src/template.001.utf8")) + longLine + "\n";
    Editor<CDataEditDoc, CColorEditView> e(gbk(text));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("template.pdf");
    ASSERT_TRUE(e.view->PrintTo(*PdfPrinter(pdf)));

    RunTool("pdftoppm", {"-r", "48", "-png", pdf, dir.filePath("page")});
    const QStringList pages = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(pages.isEmpty());
    int dark = 0;
    for (const QString& name : pages) {
        const QImage page(dir.filePath(name));
        ASSERT_FALSE(page.isNull()) << name.toStdString();
        int coloured = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                if (std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 8) ++coloured;
                if (qGray(p) < 128) ++dark;
            }
        EXPECT_EQ(coloured, 0) << name.toStdString();
    }
    EXPECT_GT(dark, 1000);

    QString joined;
    for (const QString& l : RunTool("pdftotext", {pdf, "-"}).split('\n')) joined += l.trimmed();
    EXPECT_TRUE(joined.contains(QString::fromStdString(longLine))) << joined.right(600).toStdString();
}

// A report line of signed numbers several pages wide, printed on A4: the rows break between the
// numbers, so poppler's text of the page holds exactly the numbers of the line, each whole and in
// order (a sign cut from its digits would read as a "-" and a positive number).
TEST(EditPrint, ALongReportLinePrintsEveryNumberWhole) {
    std::vector<std::string> numbers;
    std::string line;
    for (int i = 1; i <= 60; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", i % 4 + 1, -(i * 37.0 + i * i * 0.731));
        numbers.push_back(buf);
        line += (i % 3 == 0 ? "   " : " ") + numbers.back();
    }
    Editor<CBlackEditDoc, CBlackEditView> e(line + "\n", "varl-cmb.out");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    ASSERT_TRUE(e.view->PrintTo(*PdfPrinter(pdf)));
    std::vector<std::string> printed;
    for (const QString& row : PageLines(pdf, 1))
        for (const QString& word : row.split(' ', Qt::SkipEmptyParts)) printed.push_back(word.toStdString());
    EXPECT_GT(PageLines(pdf, 1).size(), 2);  // the line did go over several rows
    EXPECT_EQ(printed, numbers);
}
