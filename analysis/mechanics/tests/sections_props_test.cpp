// Area properties, plate dimensions, solid piers, free outlines, diaphragms and the record item
// lists. Expected values are hand calculations from the section dimensions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/mechanics/box_section.h"
#include "analysis/mechanics/tests/sections_fixtures.h"
#include "common/gbk.h"

namespace varl::mechanics {
namespace {

using fixtures::outline_of;

BoxSectionResult compute(const SectionOutline& o, int ncell, SectionKind kind = SectionKind::Girder,
                         double radius = 1.0e20) {
    BoxSectionInput in;
    in.kind = kind;
    in.outline = o;
    in.ncell = ncell;
    in.radius = radius;
    in.type_number = 3;
    return compute_box_section(in);
}

bool all_finite(const BoxSectionResult& r) {
    for (float v : property_record_items(r))
        if (!std::isfinite(v)) return false;
    for (float v : geometry_record_items(r))
        if (!std::isfinite(v)) return false;
    return true;
}

// Rectangle and a box with unequal flanges, by the parallel-axis theorem.
TEST(SectionProperties, RectangleAndBoxByHand) {
    struct Case {
        const char* name;
        SectionOutline outline;
        int ncell;
        double a, ix, iy, yo;
    };
    const double b = 4.0, H = 2.0, tt = 0.25, tb = 0.2, tw = 0.4;
    const double bi = b - 2 * tw, hi = H - tt - tb;
    const double a_box = b * H - bi * hi;
    const double yc = (b * H * H / 2 - bi * hi * (tb + hi / 2)) / a_box;  // from the bottom
    const double ix_box = b * H * H * H / 12 + b * H * (H / 2 - yc) * (H / 2 - yc) -
                          (bi * hi * hi * hi / 12 + bi * hi * (tb + hi / 2 - yc) * (tb + hi / 2 - yc));
    const std::vector<Case> cases = {
        {"rectangle", fixtures::rectangle(1.6f, 0.9f), 0, 1.6 * 0.9, 1.6 * 0.729 / 12, 0.9 * 4.096 / 12,
         0.45},
        {"box", fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f), 1, a_box, ix_box,
         (H * b * b * b - hi * bi * bi * bi) / 12, H - yc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxSectionResult r = compute(c.outline, c.ncell);
        ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
        EXPECT_NEAR(r.P(2), c.a, 1e-6 * c.a);
        EXPECT_NEAR(r.P(3), c.ix, 1e-6 * c.ix);
        EXPECT_NEAR(r.P(4), c.iy, 1e-6 * c.iy);
        EXPECT_NEAR(r.P(1), c.yo, 1e-6);
        // P5..P7 repeat A, Ix, Iy; the caller gets (A, Ix) and the level in point 1 of X.
        EXPECT_EQ(r.P(5), r.P(2));
        EXPECT_EQ(r.P(6), r.P(3));
        EXPECT_EQ(r.P(7), r.P(4));
        EXPECT_EQ(r.area, r.P(5));
        EXPECT_EQ(r.ix, r.P(6));
        EXPECT_FLOAT_EQ(r.level, static_cast<float>(c.yo));
        EXPECT_EQ(r.outline.X(1), r.level);
    }
}

TEST(SectionProperties, BoxPlateDimensions) {
    // Outer 4.0 x 2.0, flanges 0.25 / 0.2, webs 0.4: web centre lines 3.6 apart, mid-planes 1.775
    // apart, top flange as wide as the box.
    const BoxSectionResult r = compute(fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f), 1);
    ASSERT_TRUE(r.ok());
    const float expected[14] = {1.775f, 4.0f, 3.6f, 3.6f, 0.4f, 0.25f, 0.2f, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 1; i <= 14; ++i) EXPECT_NEAR(r.D(i), expected[i - 1], 1e-6) << "D" << i;

    // Sloped webs (outer face from (2.0, 0) to (2.6, 1.8), slope 1/3) with fillets: the web is
    // 1.3 / 3 wide horizontally, 1.3 / sqrt(10) square to its faces.
    const BoxSectionResult t = compute(fixtures::trapezoid_box(), 1);
    ASSERT_TRUE(t.ok());
    EXPECT_NEAR(t.D(5), 1.3 / std::sqrt(10.0), 2e-6);
    EXPECT_NEAR(t.D(6), 0.25, 1e-6);
    EXPECT_NEAR(t.D(7), 0.28, 1e-6);
    EXPECT_NEAR(t.D(1), 2.2 - 0.265, 1e-6);
    EXPECT_NEAR(t.D(9), 0.2, 1e-6);
    EXPECT_NEAR(t.D(10), 0.35, 1e-6);
    EXPECT_NEAR(t.D(13), 0.27, 1e-6);
    EXPECT_NEAR(t.D(14), 0.3, 1e-6);
}

// Voids removed by the parallel-axis theorem, measured from the top face: one void on the axis
// and pairs at s, 2s for an odd count; pairs at s/2, 3s/2 for an even count.
TEST(SectionProperties, VoidedSlabOddAndEvenCounts) {
    const double B = 2.0, H = 0.8, d = 0.4, depth = 0.3, s = 0.6;
    const double av = M_PI * d * d / 4, iv = M_PI * d * d * d * d / 64;
    for (int n : {1, 2, 3, 4}) {
        SCOPED_TRACE("voids " + std::to_string(n));
        SectionOutline o = fixtures::rectangle(2.0f, 0.8f);
        o.set(8, 0.6f, 0.3f);
        o.set(9, 0.4f, 0.0f);
        const BoxSectionResult r = compute(o, -n);
        ASSERT_TRUE(r.ok());
        const double a = B * H - n * av;
        const double yo = (B * H * H / 2 - n * av * depth) / a;
        const double ix = B * H * H * H / 12 + B * H * (H / 2 - yo) * (H / 2 - yo) -
                          n * (iv + av * (depth - yo) * (depth - yo));
        double iy = H * B * B * B / 12;
        std::vector<double> xs;
        if (n % 2 == 1) {
            iy -= iv;
            for (int i = 1; i <= n / 2; ++i) xs.push_back(i * s);
        } else {
            for (int i = 0; i < n / 2; ++i) xs.push_back(s / 2 + i * s);
        }
        for (double x : xs) iy -= 2 * (iv + av * x * x);
        EXPECT_NEAR(r.P(2), a, 2e-6);
        EXPECT_NEAR(r.P(1), yo, 2e-6);
        EXPECT_NEAR(r.P(3), ix, 2e-6);
        EXPECT_NEAR(r.P(4), iy, 2e-6);
        // The slab's inner contour has no area: points 8..15 on the axis at half depth.
        EXPECT_EQ(r.outline.X(9), 0.0f);
        EXPECT_EQ(r.outline.Y(15), 0.4f);
    }
}

TEST(SectionProperties, SolidPierTable) {
    struct Case {
        float b, h, j, wt, gamma;
    };
    const std::vector<Case> cases = {
        {1.0f, 1.0f, 0.141f, 0.208f, 1.0f},
        {1.0f, 2.0f, 0.458f, 0.492f, 0.796f},
        {2.0f, 1.0f, 0.458f, 0.492f, 0.796f},
        // Ratio 1.75, halfway between 1.5 and 2.0: c1 = 0.2125, c2 = 0.2385, c3 = 0.827.
        {2.0f, 3.5f, 0.2125f * 3.5f * 8, 0.2385f * 3.5f * 4, 0.827f},
        // Ratio 12, above the table: c1 = c2 = (1 - 0.630 / 12) / 3 = 0.3158333.
        {0.5f, 6.0f, 0.3158333f * 6.0f * 0.125f, 0.3158333f * 6.0f * 0.25f, 0.743f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.b) + " x " + std::to_string(c.h));
        const SolidSection s = compute_solid_section(c.b, c.h);
        ASSERT_EQ(s.status, SectionStatus::Ok);
        EXPECT_NEAR(s.j, c.j, 2e-6f * c.j + 1e-7f);
        EXPECT_NEAR(s.wt, c.wt, 2e-6f * c.wt + 1e-7f);
        EXPECT_NEAR(s.gamma, c.gamma, 1e-6f);
        EXPECT_FLOAT_EQ(s.a, c.b * c.h);
        EXPECT_FLOAT_EQ(s.ix, c.b * c.h * c.h * c.h / 12);
        EXPECT_FLOAT_EQ(s.iy, c.h * c.b * c.b * c.b / 12);
        const std::vector<float> rec = solid_property_record_items(s);
        ASSERT_EQ(rec.size(), 8u);
        EXPECT_EQ(rec, (std::vector<float>{s.a, s.ix, s.iy, s.j, s.wt, s.gamma, c.h, c.b}));
    }
}

TEST(SectionProperties, FreeOutlineInEitherDirection) {
    // A rectangle 1.0 x 0.6 given as a free outline of 5 points (NCELL 105), point 5 at the origin.
    const SectionOutline ccw = outline_of({{0, 0}, {0.5f, 0}, {0.5f, 0.6f}, {0, 0.6f}});
    const SectionOutline cw = outline_of({{0, 0}, {0, 0.6f}, {0.5f, 0.6f}, {0.5f, 0}});
    for (const SectionOutline& o : {ccw, cw}) {
        BoxSectionInput in;
        in.outline = o;
        in.outline.X(70) = 0.7f;  // not an ex1 for free outlines
        in.ncell = 105;
        in.torsion_constant = 0.05f;
        const BoxSectionResult r = compute_box_section(in);
        ASSERT_TRUE(r.ok());
        EXPECT_NEAR(r.P(2), 0.6, 1e-7);
        EXPECT_NEAR(r.P(3), 1.0 * 0.216 / 12, 1e-7);
        EXPECT_NEAR(r.P(4), 0.6 * 1.0 / 12, 1e-7);
        EXPECT_NEAR(r.level, 0.3, 1e-7);
        EXPECT_EQ(r.P(8), 0.05f);
        EXPECT_EQ(r.P(9), 0.025f);
        EXPECT_EQ(r.P(10), 0.05f);
        for (int i = 11; i <= 14; ++i) EXPECT_FLOAT_EQ(r.P(i), 50.0f);
        EXPECT_EQ(r.P(15), 0.0f);
        EXPECT_EQ(r.q, (std::array<float, 10>{0, 0, r.level, r.level, r.level, 1, 1, 1.0e6f, 0, 0}));
        EXPECT_EQ(r.d, (std::array<float, 14>{0.6f, 1, 1, 1, 0.2f, 0.2f, 0.2f, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(r.ex1, 0.0f);
        for (float v : geometry_record_items(r)) EXPECT_EQ(v, 0.0f);
    }
}

TEST(SectionProperties, RecordItemLists) {
    SectionOutline o = fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f);
    o.X(70) = 0.125f;  // ex1
    const BoxSectionResult r = compute(o, 1);
    ASSERT_TRUE(r.ok());
    const std::vector<float> prop = property_record_items(r);
    ASSERT_EQ(prop.size(), 36u);
    EXPECT_EQ(prop[0], r.P(5));    // A
    EXPECT_EQ(prop[10], r.P(15));  // k1
    EXPECT_EQ(prop[11], r.Q(1));
    EXPECT_EQ(prop[13], r.level);  // Y0
    EXPECT_EQ(prop[21], r.D(1));
    EXPECT_EQ(prop[34], r.D(14));
    EXPECT_EQ(prop[35], 0.125f);
    const std::vector<float> geo = geometry_record_items(r);
    ASSERT_EQ(geo.size(), 53u);
    EXPECT_EQ(geo[0], r.sp[0][0]);
    EXPECT_EQ(geo[39], r.sp[3][9]);
    EXPECT_EQ(geo[40], r.fm[0]);
    EXPECT_EQ(geo[52], r.fm[12]);

    // A box pier's ex1 item is 0 whatever point 70 holds.
    BoxSectionInput pier;
    pier.kind = SectionKind::BoxPier;
    pier.outline = o;
    pier.ncell = 1;
    EXPECT_EQ(property_record_items(compute_box_section(pier))[35], 0.0f);
    EXPECT_TRUE(has_geometry_record(SectionKind::BoxPier));
    EXPECT_FALSE(has_geometry_record(SectionKind::Diaphragm));
}

TEST(SectionProperties, BoxPierPlates) {
    // A box pier with a wider point 4: D11 takes X4, D12 is 0, and points 4..6 move to point 3.
    SectionOutline o = fixtures::hollow_box(3.0f, 2.5f, 0.3f, 0.3f, 0.3f);
    o.set(4, 0.9f, 0.0f);
    const BoxSectionResult r = compute(o, 0, SectionKind::BoxPier);
    ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
    EXPECT_FLOAT_EQ(r.D(11), 0.9f);
    EXPECT_EQ(r.D(12), 0.0f);
    EXPECT_FLOAT_EQ(r.D(2), 3.0f);
    EXPECT_EQ(r.outline.X(4), 1.5f);
    EXPECT_EQ(r.outline.Y(6), 2.5f);
    EXPECT_NEAR(r.P(2), 3.0 * 2.5 - 2.4 * 1.9, 1e-6);
    EXPECT_TRUE(all_finite(r));
}

// Diaphragms under girders without cells have only their outer outline: points 1, 2, 3, 7 and the
// thickness in X4 (whatever the slab's void data left in points 8 and 9).
TEST(SectionProperties, DiaphragmUnderGirderWithoutCells) {
    SectionOutline o =
        outline_of({{0, 0}, {1.5f, 0}, {1.5f, 0.8f}, {0.3f, 0}, {1.5f, 0.8f}, {1.5f, 0.8f}, {0, 0.8f}});
    SectionOutline voided = o;
    voided.set(8, 0.6f, 0.4f);
    voided.set(9, 0.4f, 0.0f);
    for (const auto& [outline, ncell] : {std::pair{o, 0}, std::pair{voided, -2}, std::pair{o, -1}}) {
        SCOPED_TRACE("ncell " + std::to_string(ncell));
        const BoxSectionResult r = compute(outline, ncell, SectionKind::Diaphragm);
        ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
        EXPECT_TRUE(all_finite(r));
        EXPECT_NEAR(r.P(2), 2.4, 1e-6);
        EXPECT_NEAR(r.P(3), 3.0 * 0.512 / 12, 1e-6);
        EXPECT_NEAR(r.level, 0.4, 1e-7);
        EXPECT_FLOAT_EQ(r.D(1), 0.8f);
        EXPECT_FLOAT_EQ(r.D(2), 3.0f);
        EXPECT_FLOAT_EQ(r.D(11), 0.3f);
        for (int i = 8; i <= 15; ++i) EXPECT_EQ(r.P(i), 0.0f);
    }
}

TEST(SectionProperties, DiaphragmUnderOneCellBox) {
    // The box's outline with the top at the level of point 3 and the thickness in X4.
    SectionOutline o = fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f);
    o.set(4, 0.3f, 0.0f);
    const BoxSectionResult r = compute(o, 1, SectionKind::Diaphragm);
    ASSERT_TRUE(r.ok()) << gbk_to_utf8(r.message);
    EXPECT_TRUE(all_finite(r));
    EXPECT_FLOAT_EQ(r.D(11), 0.3f);
    EXPECT_GT(r.P(8), 0.0f);
    EXPECT_GT(r.P(14), 0.0f);
}

TEST(SectionProperties, BadOutlinesGiveErrorResults) {
    struct Case {
        const char* name;
        SectionOutline outline;
        int ncell;
        double radius;
        SectionStatus status;
        const char* text;  // part of the message
    };
    SectionOutline flat_web = fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f);
    flat_web.set(3, 2.0f, 0.0f);
    SectionOutline no_web = fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f);
    no_web.X(9) = no_web.X(10) = no_web.X(11) = no_web.X(12) = 2.0f;
    SectionOutline no_top = fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f);
    no_top.Y(8) = no_top.Y(9) = no_top.Y(10) = 2.0f;
    const std::vector<Case> cases = {
        {"form code 5", fixtures::rectangle(1, 1), 5, 1e20, SectionStatus::BadOutline, "NCELL=5"},
        {"71 points", fixtures::rectangle(1, 1), 171, 1e20, SectionStatus::TooManyPoints, "71"},
        {"2 points", fixtures::rectangle(1, 1), 102, 1e20, SectionStatus::BadOutline, "少于 3"},
        {"flat outer web", flat_web, 1, 1e20, SectionStatus::BadOutline, "Y2 = Y3"},
        {"no web", no_web, 1, 1e20, SectionStatus::BadOutline, "腹板厚 D5=0"},
        {"no top flange", no_top, 1, 1e20, SectionStatus::BadOutline, "D6"},
        {"radius inside the section", fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f), 1, 1.5,
         SectionStatus::BadOutline, "曲率半径"},
        {"empty outline", SectionOutline{}, 1, 1e20, SectionStatus::BadOutline, "Y2 = Y3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxSectionResult r = compute(c.outline, c.ncell, SectionKind::Girder, c.radius);
        EXPECT_EQ(r.status, c.status);
        const std::string text = gbk_to_utf8(r.message);
        EXPECT_EQ(text.rfind(" xxx错误! 截面类型 3: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
    const SolidSection s = compute_solid_section(0.0f, 2.0f, 7);
    EXPECT_EQ(s.status, SectionStatus::BadOutline);
    EXPECT_EQ(gbk_to_utf8(s.message).rfind(" xxx错误! 截面类型 7: ", 0), 0u);
}

}  // namespace
}  // namespace varl::mechanics
