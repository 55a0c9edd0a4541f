// The font alias table and the fonts loaded from their files.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "common/gbk.h"
#include "frontend/platform/fonts.h"

namespace varl::platform {
namespace {

TEST(Fonts, EveryFileOfTheTableLoads) {
    EXPECT_TRUE(load_fonts().empty());
}

TEST(Fonts, FacesResolveThroughTheAliasTable) {
    struct Case {
        const char* face;
        int charset;
        const char* family;
    } cases[] = {
        {"宋体", 134, "AR PL SungtiL GB"},        {"仿宋体", 134, "AR PL KaitiM GB"},
        {"仿宋_GB2312", 134, "AR PL KaitiM GB"},  {"Arial", 0, "Liberation Sans"},
        {"times new roman", 0, "Liberation Serif"}, {"Courier New", 0, "Liberation Mono"},
        {"黑体", 134, "AR PL SungtiL GB"},        {"Tahoma", 0, "Liberation Sans"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(font_family(gbk(k.face), k.charset), k.family) << k.face;
        QFont q = qfont_for(make_font(gbk(k.face), 18, 0, 0, 400, k.charset));
        EXPECT_EQ(QFontInfo(q).family().toStdString(), k.family) << k.face;
    }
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

}  // namespace
}  // namespace varl::platform
