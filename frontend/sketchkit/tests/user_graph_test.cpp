// Fitting a user rectangle into a device rectangle, checked against hand-computed pixels.
#include <gtest/gtest.h>

#include "frontend/sketchkit/scroll_ctrl.h"
#include "frontend/sketchkit/user_graph.h"

using namespace varl::sketchkit;

namespace {
struct Wnd : CUserGraphWnd {
    explicit Wnd(CRect client) {
        m_rcClient = client;
        m_frcUser = m_wndInfo.DeviceToUser(m_rcClient);
    }
    const CWndInfo& Map() const { return m_wndInfo; }
};
}  // namespace

// A rectangle twice as wide as high in a 200 x 200 square: the centred fit leaves equal bands
// above and below (50 pixels each), the top-left fit puts it at the top.
TEST(UserGraph, CentredAndTopLeftFits) {
    Wnd w({0, 0, 200, 200});
    const CFRect u{10, 5, 30, -5};  // 20 x 10 units
    ASSERT_TRUE(w.SetUserToDeviceCenter(u, {0, 0, 200, 200}));
    EXPECT_DOUBLE_EQ(w.Map().GetScale(), 0.1);
    EXPECT_EQ(w.Map().UserToDevice(10, 5), (CPoint{0, 50}));
    EXPECT_EQ(w.Map().UserToDevice(30, -5), (CPoint{200, 150}));
    ASSERT_TRUE(w.SetUserToDevice(u, {0, 0, 200, 200}));
    EXPECT_EQ(w.Map().UserToDevice(10, 5), (CPoint{0, 0}));
    EXPECT_EQ(w.Map().UserToDevice(30, -5), (CPoint{200, 100}));
}

TEST(UserGraph, DefinedWindowComesBack) {
    Wnd w({0, 0, 300, 200});
    ASSERT_TRUE(w.DefineWindow({0, 10, 30, 0}, {0, 0, 300, 200}));
    const double s = w.Map().GetScale();
    const int ox = w.Map().GetDeviceOrgx(), oy = w.Map().GetDeviceOrgy();
    ASSERT_TRUE(w.SetUserToDeviceCenter({5, 6, 7, 5}, {0, 0, 300, 200}));
    EXPECT_NE(w.Map().GetScale(), s);
    w.PopDefinedWindow();
    EXPECT_EQ(w.Map().GetScale(), s);
    EXPECT_EQ(w.Map().GetDeviceOrgx(), ox);
    EXPECT_EQ(w.Map().GetDeviceOrgy(), oy);
}

// Nothing ever yields scale 0: a point becomes a unit square; no device area is refused.
TEST(UserGraph, NoScaleZero) {
    Wnd w({0, 0, 100, 50});
    ASSERT_TRUE(w.SetUserToDeviceCenter({3, 4, 3, 4}, {0, 0, 100, 50}));
    EXPECT_GT(w.Map().GetScale(), 0);
    EXPECT_EQ(w.Map().UserToDevice(3, 4), (CPoint{50, 25}));
    const double s = w.Map().GetScale();
    EXPECT_FALSE(w.SetUserToDevice({0, 10, 10, 0}, {5, 5, 5, 20}));
    EXPECT_EQ(w.Map().GetScale(), s);
}

TEST(UserGraph, PrecisePos) {
    Wnd w({0, 0, 100, 100});
    EXPECT_EQ(w.PrecisePos(CPoint{13, 17}, 0), (CPoint{13, 17}));
    const CFPoint p = w.PrecisePos(CFPoint{2.6f, -2.6f}, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 2.5f);
    EXPECT_FLOAT_EQ(p.y, -2.5f);
}



// Scroll ranges and the pan's cut at the ends, by hand: a limit 1000 pixels wide in a client
// 400 wide has 600 pixels of range.
TEST(ScrollCtrl, RangesAndPanCut) {
    const CRect client{0, 0, 400, 300};
    const CRect fits{50, 20, 350, 280};
    EXPECT_EQ(CScrollCtrl::Horizontal(fits, client).max, 0);
    EXPECT_EQ(CScrollCtrl::Vertical(fits, client).max, 0);
    EXPECT_EQ(CScrollCtrl::DealScroll(30, -30, fits, client), (CPoint{0, 0}));  // a drawing that fits stays

    const CRect wide{-100, -50, 900, 450};  // 1000 x 500
    EXPECT_EQ(CScrollCtrl::Horizontal(wide, client).pos, 100);
    EXPECT_EQ(CScrollCtrl::Horizontal(wide, client).max, 600);
    EXPECT_EQ(CScrollCtrl::Vertical(wide, client).max, 200);
    struct Case {
        int dx, dy, ex, ey;
    } cases[] = {{30, 20, 30, 20}, {500, 500, 100, 50}, {-1000, -1000, -500, -150}, {0, -10, 0, -10}};
    for (const Case& c : cases)
        EXPECT_EQ(CScrollCtrl::DealScroll(c.dx, c.dy, wide, client), (CPoint{c.ex, c.ey})) << c.dx << "," << c.dy;
    const CRect at_left{0, 0, 1000, 500};
    EXPECT_EQ(CScrollCtrl::DealScroll(10, 0, at_left, client), (CPoint{0, 0}));  // the end is reached
}
