// Node lines against an independent intersection: the width of the section just above and just
// below every level, found by crossing the boundary rings of the whole section with a horizontal
// line (even-odd rule).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "analysis/mechanics/node_lines.h"
#include "analysis/mechanics/tests/sections_fixtures.h"
#include "common/gbk.h"

namespace varl::mechanics {
namespace {

struct Point {
    double x, y;
};
using Ring = std::vector<Point>;

Ring ring_of(const SectionOutline& o, int from, int to) {
    Ring r;
    for (int k = from; k <= to; ++k) r.push_back({o.X(k), o.Y(k)});
    return r;
}

// Full width of the half section bounded by `rings` (each closed implicitly) at height y.
double width_at(const std::vector<Ring>& rings, double y) {
    std::vector<double> xs;
    for (const Ring& r : rings) {
        for (std::size_t i = 0; i < r.size(); ++i) {
            const Point a = r[i], b = r[(i + 1) % r.size()];
            if ((a.y > y) != (b.y > y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
    }
    std::sort(xs.begin(), xs.end());
    double w = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) w += xs[i + 1] - xs[i];
    return 2 * w;
}

// The node lines every level should carry: the top and bottom levels one line (the width just
// inside the section); any other level one line when the width is the same just above and just
// below, else the width above and then the width below.
std::vector<NodeLine> expected_lines(const std::vector<Ring>& rings) {
    std::set<double, std::greater<>> levels;
    for (const Ring& r : rings)
        for (const Point& p : r) levels.insert(std::round(p.y * 1e6) / 1e6);
    const double top = *levels.begin(), bottom = *levels.rbegin();
    const double eps = 1e-6;
    std::vector<NodeLine> lines;
    for (double y : levels) {
        const float depth = static_cast<float>(top - y);
        const double above = width_at(rings, y + eps), below = width_at(rings, y - eps);
        if (y == top) {
            lines.push_back({static_cast<float>(below), depth});
        } else if (y == bottom) {
            lines.push_back({static_cast<float>(above), depth});
        } else if (std::fabs(above - below) < 1e-4) {
            lines.push_back({static_cast<float>(above), depth});
        } else {
            lines.push_back({static_cast<float>(above), depth});
            lines.push_back({static_cast<float>(below), depth});
        }
    }
    return lines;
}

void expect_lines(const NodeLines& got, const std::vector<NodeLine>& want) {
    ASSERT_TRUE(got.ok()) << gbk_to_utf8(got.message);
    ASSERT_EQ(got.lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got.lines[i].width, want[i].width, 1e-4) << "line " << i + 1;
        EXPECT_NEAR(got.lines[i].depth, want[i].depth, 1e-5) << "line " << i + 1;
    }
}

TEST(NodeLines, StandardOutlinesMatchTheWidthsAboveAndBelowEachLevel) {
    struct Case {
        const char* name;
        SectionOutline outline;
        SectionKind kind;
        int ncell;
        std::vector<Ring> rings;
    };
    const SectionOutline rect = fixtures::rectangle(1.6f, 0.9f);
    const SectionOutline box = fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f);
    const SectionOutline trap = fixtures::trapezoid_box();
    const SectionOutline two = fixtures::two_cell_box();
    // The void data in points 8 and 9 is no outline; the voids themselves (NCELL < 0) are checked
    // through the temperature resultants in sections_oracle_test.
    SectionOutline slab = fixtures::voided_slab();
    SectionOutline pier = fixtures::hollow_box(3.0f, 2.5f, 0.3f, 0.3f, 0.3f);
    const std::vector<Case> cases = {
        {"rectangle", rect, SectionKind::Girder, 0, {ring_of(rect, 1, 7)}},
        {"slab with void data", slab, SectionKind::Girder, 0, {ring_of(slab, 1, 7)}},
        {"one-cell box", box, SectionKind::Girder, 1, {ring_of(box, 1, 7), ring_of(box, 8, 13)}},
        {"trapezoidal box", trap, SectionKind::Girder, 1, {ring_of(trap, 1, 7), ring_of(trap, 8, 13)}},
        {"two-cell box", two, SectionKind::Girder, 2, {ring_of(two, 1, 7), ring_of(two, 8, 15)}},
        // A box pier is a one-cell box whatever the girders' form code.
        {"box pier", pier, SectionKind::BoxPier, 0, {ring_of(pier, 1, 7), ring_of(pier, 8, 13)}},
        {"box pier under free outlines",
         pier,
         SectionKind::BoxPier,
         105,
         {ring_of(pier, 1, 7), ring_of(pier, 8, 13)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_lines(section_node_lines(c.outline, c.kind, c.ncell), expected_lines(c.rings));
    }
}

TEST(NodeLines, HorizontalInnerEdgesGiveTwoLines) {
    // One-cell box 4.0 x 2.0: under the top slab (depth 0.25) the slab width then the two webs;
    // over the bottom slab (depth 1.8) the webs then the slab.
    const NodeLines r =
        section_node_lines(fixtures::hollow_box(4.0f, 2.0f, 0.25f, 0.2f, 0.4f), SectionKind::Girder, 1);
    const std::vector<NodeLine> want = {{4.0f, 0},    {4.0f, 0.25f}, {0.8f, 0.25f},
                                        {0.8f, 1.8f}, {4.0f, 1.8f},  {4.0f, 2.0f}};
    expect_lines(r, want);
}

TEST(NodeLines, SolidPier) {
    SectionOutline o;
    o.set(7, 1.8f, 3.5f);
    const NodeLines r = section_node_lines(o, SectionKind::SolidPier, 1);
    expect_lines(r, {{1.8f, 0}, {1.8f, 3.5f}});
    EXPECT_EQ(is_solid_section_type(6, 3, 2), 2);
    EXPECT_EQ(is_solid_section_type(5, 3, 2), 11);
}

// A free outline of 19 points whose edges ending at points 9 and 18 are real horizontal edges (a
// stepped web and the top face), given in either walking direction.
TEST(NodeLines, FreeOutlines) {
    const SectionOutline steps = fixtures::outline_of({{0, 0},
                                                       {3.0f, 0},
                                                       {3.0f, 0.3f},
                                                       {3.0f, 0.5f},
                                                       {2.8f, 0.5f},
                                                       {2.8f, 1.0f},
                                                       {2.6f, 1.0f},
                                                       {2.6f, 1.5f},
                                                       {2.4f, 1.5f},
                                                       {2.4f, 2.0f},
                                                       {2.2f, 2.0f},
                                                       {2.2f, 2.5f},
                                                       {2.0f, 2.5f},
                                                       {2.0f, 3.0f},
                                                       {1.8f, 3.0f},
                                                       {1.8f, 3.5f},
                                                       {1.8f, 4.0f},
                                                       {0, 4.0f}});
    const std::vector<Ring> rings = {ring_of(steps, 1, 18)};
    expect_lines(section_node_lines(steps, SectionKind::Girder, 119), expected_lines(rings));

    SectionOutline reversed;
    for (int k = 2; k <= 18; ++k) reversed.set(k, steps.X(20 - k), steps.Y(20 - k));
    expect_lines(section_node_lines(reversed, SectionKind::Girder, 119), expected_lines(rings));
}

TEST(NodeLines, PointInOutlineEitherDirection) {
    const std::vector<float> xs = {0, 1, 1, 0, 0}, ys = {0, 0, 1, 1, 0};
    const std::vector<float> rx(xs.rbegin(), xs.rend()), ry(ys.rbegin(), ys.rend());
    struct Case {
        float x, y;
        bool inside;
    };
    for (const Case& c : {Case{0.5f, 0.5f, true}, Case{0.1f, 0.9f, true}, Case{1.5f, 0.5f, false},
                          Case{0.5f, -0.2f, false}, Case{-3, 7, false}}) {
        EXPECT_EQ(point_in_outline(c.x, c.y, xs, ys), c.inside) << c.x << " " << c.y;
        EXPECT_EQ(point_in_outline(c.x, c.y, rx, ry), c.inside) << c.x << " " << c.y;
    }
}

TEST(NodeLines, TableLimits) {
    std::vector<float> xs(71, 0.0f), ys(71, 0.0f);
    for (int i = 1; i < 70; ++i) {
        xs[static_cast<std::size_t>(i)] = 1.0f;
        ys[static_cast<std::size_t>(i)] = 0.01f * i;
    }
    const NodeLines r = cut_outline_into_node_lines(xs, ys, false, 4);
    EXPECT_EQ(r.status, SectionStatus::TooManyPoints);
    EXPECT_EQ(gbk_to_utf8(r.message).rfind(" xxx错误! 截面类型 4: ", 0), 0u);
    EXPECT_EQ(section_node_lines(fixtures::rectangle(1, 1), SectionKind::Girder, 171).status,
              SectionStatus::TooManyPoints);
    EXPECT_EQ(section_node_lines(fixtures::rectangle(1, 1), SectionKind::Girder, 7).status,
              SectionStatus::BadOutline);
    // 69 levels of a 70-point outline fit.
    xs.resize(70);
    ys.resize(70);
    xs[69] = ys[69] = 0;
    const NodeLines fit = cut_outline_into_node_lines(xs, ys);
    ASSERT_TRUE(fit.ok());
    EXPECT_EQ(fit.lines.size(), 69u);
}

}  // namespace
}  // namespace varl::mechanics
