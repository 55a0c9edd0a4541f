// View mapping and font keys, against values worked out by hand.
#include <gtest/gtest.h>

#include "common/gbk.h"
#include "frontend/shapekit/font_manager.h"
#include "frontend/shapekit/geometry.h"

using namespace varl::shapekit;

TEST(Mapping, UserAndDevicePointsBothWays) {
    CRect client{0, 0, 400, 300};
    CFRect user;
    CWndInfo m;
    m.SetClientRect(&client, &user);
    m.SetInfo(2.0, 10, 20);
    EXPECT_EQ(m.GetUserOrgx(), 20.f);
    EXPECT_EQ(m.GetUserOrgy(), 40.f);
    // x' = 4 / 2 + 10 = 12; y' = 300 - 6 / 2 - 20 = 277.
    EXPECT_EQ(m.UserToDevice(4.f, 6.f), (CPoint{12, 277}));
    EXPECT_EQ(m.DeviceToUser(12, 277), (CFPoint{4.f, 6.f}));
    EXPECT_EQ(m.UserToDevice(7.f), 4);  // 3.5 rounds away from zero
    // The user rectangle follows the client rectangle when the origin moves.
    m.SetOrg(0, 0);
    EXPECT_EQ(user, (CFRect{0, 600, 800, 0}));
}

TEST(Mapping, RoundingIsHalfAwayFromZero) {
    struct Case { double v; int r; };
    for (Case c : {Case{2.5, 3}, Case{-2.5, -3}, Case{2.4999, 2}, Case{-0.5, -1}, Case{0.49, 0}})
        EXPECT_EQ(RoundHalfAway(c.v), c.r) << c.v;
}

TEST(Mapping, OriginsFromEitherSide) {
    CWndInfo m;
    m.SetInfo(0.5, 3, 7);
    EXPECT_EQ(m.GetUserOrgx(), 1.5f);
    EXPECT_EQ(m.GetUserOrgy(), 3.5f);
    m.SetInfo(0.5, 1.3f, 0.0f);  // 1.3 / 0.5 = 2.6 -> 3
    EXPECT_EQ(m.GetDeviceOrgx(), 3);
    EXPECT_EQ(m.GetDeviceOrgy(), 0);
    m.SetInfo(1.0, 0, 0);
    m.MoveOrg(0.9f, 0.9f);  // device origin moves by the truncated 0.9 pixels: not at all
    EXPECT_EQ(m.GetUserOrgx(), 0.9f);
    EXPECT_EQ(m.GetDeviceOrgx(), 0);
}

TEST(Mapping, AssignmentKeepsTheTargetsUserRectangle) {
    CRect client_a{0, 0, 100, 100}, client_b{0, 0, 50, 50};
    CFRect user_a, user_b;
    CWndInfo a, b;
    a.SetClientRect(&client_a, &user_a);
    b.SetClientRect(&client_b, &user_b);
    a.SetInfo(2.0, 0, 0);
    b = a;
    b.SetOrg(0, 0);
    EXPECT_EQ(user_b, (CFRect{0, 200, 200, 0}));  // b's rectangle, now on a's client
    EXPECT_EQ(user_a, (CFRect{}));
}

TEST(FontManager, KeysShareWithinTheAngleTolerance) {
    CFontManager fm;
    struct Case { float h, a, r; int index; };
    Case cases[] = {
        {2.5f, 0.0f, 0.7f, 0}, {2.5f, 0.3f, 0.7f, 0}, {2.5f, 0.314f, 0.7f, 1}, {2.5001f, 0.0f, 0.7f, 2},
        {2.5f, 0.0f, 0.71f, 3},
    };
    for (Case c : cases) EXPECT_EQ(fm.GetFontIndex(c.h, c.a, c.r), c.index) << c.h << " " << c.a;
    fm.ClearFonts();
    EXPECT_EQ(fm.GetFontIndex(9.f, 0.f, 1.f), 0);
    EXPECT_EQ(fm.Allocated(), 4);
}

TEST(FontManager, HeightsOutOfRangeGiveInvalidFonts) {
    CRect client{0, 0, 100, 100};
    CFRect user;
    CWndInfo m;
    m.SetClientRect(&client, &user);
    CFontManager fm;
    fm.Create(&m);
    struct Case { double scale; float height; int percent; int pixels; int valid; };
    Case cases[] = {
        {0.001, 10.f, 100, 10000, 0},  // taller than 8192 pixels
        {0.1, 2.f, 100, 20, 1},
        {0.1, 2.f, 150, 30, 1},        // font scale 150 %
        {10.0, 2.f, 100, 0, 0},        // rounds to 0 pixels
    };
    for (Case c : cases) {
        m.SetInfo(c.scale, 0, 0);
        fm.SetFontScale(c.percent);
        int k = fm.AddFont(c.height, 0.5f, 0.7f);
        fm.UpdateFont(k);
        EXPECT_EQ(fm.GetFont(k).IsValid(), c.valid) << c.scale;
        EXPECT_EQ(fm.GetFont(k).font.height, c.pixels);
        EXPECT_EQ(fm.GetFont(k).font.width, static_cast<int>(c.pixels * 0.7f));
        EXPECT_EQ(fm.GetFont(k).font.escapement, 286);  // 0.5 rad = 28.65 degrees
    }
}

TEST(FontManager, LongFaceNamesAreCutAtACharacterBoundary) {
    CFontManager fm;
    EXPECT_EQ(fm.GetFontStyle(), varl::gbk("仿宋体"));
    std::string face = 'A' + varl::gbk("仿宋体仿宋体仿宋体仿宋体仿宋体仿宋体");  // 1 + 36 bytes
    fm.SetFontStyle(face, 134);
    EXPECT_EQ(fm.GetFontStyle(), face.substr(0, 31));  // 31 = 1 + 15 characters of 2 bytes
    fm.SetFontStyle("AA" + face.substr(1), 134);
    EXPECT_EQ(fm.GetFontStyle().size(), 30u);  // the 16th character would straddle byte 31
}
