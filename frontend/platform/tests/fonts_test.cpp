// The font alias table and the fonts loaded from their files.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include "common/gbk.h"
#include "frontend/platform/application.h"
#include "frontend/platform/fonts.h"
#include "frontend/platform/image_probe.h"
#include "frontend/platform/painter_dc.h"

namespace varl::platform {
namespace {

TEST(Fonts, EveryFileOfTheTableLoads) {
    EXPECT_TRUE(load_fonts().empty());
}

// A face of the table stands for its family; a family of the font database for itself, as the
// database spells it; any other name (a generic one among them) for the face of its charset.
TEST(Fonts, FacesResolveThroughTheAliasTableThenTheFontDatabase) {
    struct Case {
        const char* face;
        int charset;
        const char* family;
    } cases[] = {
        {"宋体", 134, "AR PL SungtiL GB"},        {"仿宋体", 134, "AR PL KaitiM GB"},
        {"仿宋_GB2312", 134, "AR PL KaitiM GB"},  {"Arial", 0, "Liberation Sans"},
        {"times new roman", 0, "Liberation Serif"}, {"Courier New", 0, "Liberation Mono"},
        {"黑体", 134, "AR PL SungtiL GB"},        {"Tahoma", 0, "Liberation Sans"},
        {"AR PL KaitiM GB", 134, "AR PL KaitiM GB"}, {"ar pl kaitim gb", 0, "AR PL KaitiM GB"},
        {"Liberation Serif", 0, "Liberation Serif"}, {"WenQuanYi Micro Hei Mono", 134, "WenQuanYi Micro Hei Mono"},
        {"Sans Serif", 0, "Liberation Sans"},      {"Serif", 134, "AR PL SungtiL GB"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(font_family(gbk(k.face), k.charset), k.family) << k.face;
        QFont q = qfont_for(make_font(gbk(k.face), 18, 0, 0, 400, k.charset));
        EXPECT_EQ(QFontInfo(q).family().toStdString(), k.family) << k.face;
    }
}

// A face whose file names it in several languages (fc-list: "AR PL KaitiM GB,文鼎ＰＬ简中楷",
// "WenQuanYi Micro Hei,文泉驛微米黑,文泉驿微米黑") is in the font list once: under its Simplified
// Chinese name in a Simplified Chinese locale (the test runs again under LANG=zh_CN.UTF-8), under
// its English name otherwise. A face given by any of its names is drawn in that face (the Kai face,
// not the Song face that stands for an unknown Chinese name), and no name is listed twice; a
// subfamily keeps its own name.
TEST(Fonts, EachFaceOnceInTheFontList) {
    const std::vector<std::string> listed = drawing_families(31);
    const auto count = [&](const char* name) { return std::count(listed.begin(), listed.end(), std::string(name)); };
    const bool simplified_chinese = QLocale().language() == QLocale::Chinese && QLocale().territory() == QLocale::China;
    struct Face {
        const char* english;
        const char* simplified;
        const char* traditional;
    } faces[] = {
        {"AR PL KaitiM GB", "文鼎ＰＬ简中楷", nullptr},
        {"AR PL SungtiL GB", "文鼎ＰＬ简报宋", nullptr},
        {"WenQuanYi Micro Hei", "文泉驿微米黑", "文泉驛微米黑"},
        {"WenQuanYi Micro Hei Mono", "文泉驿等宽微米黑", "文泉驛等寬微米黑"},
    };
    for (const Face& f : faces) {
        const char* shown = simplified_chinese ? f.simplified : f.english;
        EXPECT_EQ(count(shown), 1) << shown;
        EXPECT_EQ(count(f.english) + count(f.simplified) + (f.traditional ? count(f.traditional) : 0), 1) << f.english;
        for (const char* name : {f.english, f.simplified}) {
            const std::string family = font_family(gbk(name), 134);
            EXPECT_TRUE(family == f.english || family == f.simplified) << name << " -> " << family;
        }
    }
    // A further name in the same language names a subfamily, a face of its own (fc-list: "DejaVu
    // Sans,DejaVu Sans Condensed|en,en").
    if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Condensed"))) {
        EXPECT_EQ(shown_family("DejaVu Sans Condensed"), "DejaVu Sans Condensed");
    }
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// The CAD font file of a family: the table's for its families, the Hei ones as a Hei face (written
// as Song a CAD program would draw them in a face of another look); for another family that holds
// Simplified Chinese the file its name's look gives, Arial for one that holds none.
TEST(Fonts, CadFontFileOfEveryFamily) {
    const std::pair<const char*, const char*> cases[] = {
        {"AR PL SungtiL GB", "simsun.ttc"},         {"AR PL KaitiM GB", "simsun.ttc"},
        {"WenQuanYi Micro Hei", "msyh.ttc"},         {"Liberation Serif", "times.ttf"},
        {"Hack", "cour.ttf"},                        {"WenQuanYi Micro Hei Mono", "msyh.ttc"},
        {"DejaVu Sans", "arial.ttf"},
    };
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
    for (const auto& [family, file] : cases) EXPECT_EQ(cad_font_file(family), file) << family;
}

TEST(Fonts, SongAt18PixelsIsTheEditorCell) {
    QFontMetrics fm(qfont_for(make_font(gbk("宋体"), 18, 0, 0, 400, 134)));
    EXPECT_EQ(fm.horizontalAdvance(QChar('A')), 9);
    EXPECT_EQ(fm.horizontalAdvance(QString::fromUtf8("中")), 18);
    EXPECT_EQ(fm.ascent() + fm.descent(), 18);
}

TEST(Fonts, LatinFaceCellIsTheHeight) {
    QFontMetrics fm(qfont_for(make_font("Arial", 20, 0, 0, 400, 0)));
    EXPECT_NEAR(fm.ascent() + fm.descent(), 20, 1);
}

// The picture of a text drawn in black at the top left of a white image.
QImage drawn(const Font& f, const char* gbk_text, int w = 40, int h = 24) {
    ImageDc dc(w, h);
    dc.set_font(f);
    dc.text_out(0, 0, gbk_text);
    return dc.image().copy();
}

bool has_ink(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

// The pixels in which two glyph pictures differ, at the shift of one against the other (up to
// three pixels either way) that makes them most alike.
int least_difference(const QImage& a, const QImage& b) {
    int least = a.width() * a.height();
    for (int dx = -3; dx <= 3; ++dx) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const bool inkA = (a.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
                const int bx = x + dx;
                const bool inkB = bx >= 0 && bx < b.width() && (b.pixel(bx, y) & 0xFFFFFF) != 0xFFFFFF;
                n += inkA != inkB;
            }
        least = std::min(least, n);
    }
    return least;
}

// The editor's cell font tells 1, l and I apart by more than a serif, in at least 10 pixels
// however they are placed (in the 18-pixel Song face they differ in 2 to 8: a serif moved or cut),
// and marks its 0 inside, where the Song face's 0 is an empty oval like its O; each ASCII
// character is one 9-pixel cell, a Chinese one two.
TEST(Fonts, EditorCellsTellDigitsFromLetters) {
    const Font editor = make_font(kEditorFace, 18, 0, 0, 400, 134);
    const char* pairs[][2] = {{"1", "l"}, {"1", "I"}, {"l", "I"}};
    for (const auto& p : pairs)
        EXPECT_GE(least_difference(drawn(editor, p[0], 9, 18), drawn(editor, p[1], 9, 18)), 10) << p[0] << " " << p[1];
    EXPECT_TRUE(ink_at_centre(drawn(editor, "0", 9, 18), 0xFFFFFF));
    EXPECT_FALSE(ink_at_centre(drawn(editor, "O", 9, 18), 0xFFFFFF));
    ImageDc sample(300, 20);
    sample.set_font(editor);
    sample.text_out(0, 0, gbk("1lI0O 第一章 控制数据 ABC|"));
    save_artifact(sample.image(), "editor-cells");
    ImageDc dc(4, 4);
    dc.set_font(editor);
    EXPECT_EQ(dc.text_extent("1l0O"), (Size{36, 18}));
    EXPECT_EQ(dc.text_extent(gbk("中A")), (Size{27, 18}));
    // Every ASCII character stays inside its cell.
    for (const char* c : {"W", "M", "0", "@"}) {
        const QImage img = drawn(editor, c, 30, 18);
        EXPECT_FALSE(has_ink(img.copy(9, 0, 21, 18))) << c;
        EXPECT_TRUE(has_ink(img.copy(0, 0, 9, 18))) << c;
    }
}

// 镕 (GBK E9 46) is GBK beyond GB2312, which the Song face does not hold (its font file has no
// glyph for it): it is drawn, not left blank.
TEST(Fonts, GbkBeyondGb2312IsDrawn) {
    ASSERT_FALSE(QRawFont::fromFont(QFont("AR PL SungtiL GB")).supportsCharacter(QChar(0x9555)));
    const std::string rong = "\xE9\x46";
    ASSERT_EQ(gbk_to_utf8(rong), "\xE9\x95\x95");
    for (const Font& f : {make_font(gbk("宋体"), 18, 0, 0, 400, 134), make_font(kEditorFace, 18, 0, 0, 400, 134)})
        EXPECT_TRUE(has_ink(drawn(f, rong.c_str()))) << f.face;
}

// The family of the face a text is drawn in with the application's font.
std::string face_drawing(const QString& text) {
    QTextLayout layout(text, QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    return runs.isEmpty() ? std::string() : runs.front().rawFont().familyName().toStdString();
}

// Once prepared, the chrome's Chinese is drawn in the sans-serif GBK face, not a calligraphic
// one, and Qt's dialog buttons read 是, 否, 确定, 取消 (Qt's Simplified Chinese translation).
TEST(Application, ChromeIsChineseSansSerifAndQtButtonsChinese) {
    EXPECT_TRUE(prepare_application().empty());
    EXPECT_EQ(face_drawing(QString::fromUtf8("确定")), "WenQuanYi Micro Hei");
    EXPECT_EQ(face_drawing(QStringLiteral("Open")), "Liberation Sans");
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    const std::pair<QMessageBox::StandardButton, const char*> buttons[] = {
        {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}, {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}};
    for (const auto& [b, text] : buttons) {
        // The mnemonic, "(&Y)" or "&", is no part of the word.
        QString shown = box.button(b)->text();
        shown.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        EXPECT_EQ(shown.toStdString(), text);
    }
}

}  // namespace
}  // namespace varl::platform
