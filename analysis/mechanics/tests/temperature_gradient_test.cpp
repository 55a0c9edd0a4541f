// The temperature-gradient profile and its resultants against values worked by hand:
//  - rectangle 1 x 1, 2004 rules, T1 25, T2 6.7: shape 1, 0.268, 0, 0 at depths 0, 0.1, 0.4, 1;
//    S1 = 0.1 (1 + 0.268) / 2 + 0.3 * 0.268 / 2 = 0.1036,
//    S2 = int_0^0.1 (1 - 7.32 y)(0.5 - y) dy + int_0.1^0.4 0.268 (0.4 - y) / 0.3 (0.5 - y) dy
//       = 0.029140 + 0.012060 = 0.041200;
//  - 0.3 deep: the lower part ends at the bottom (e = 0.2);
//  - earlier rules with dH = 0.25 on the 1 x 1 rectangle: a step, S1 = 0.25,
//    S2 = int_0^0.25 (0.5 - y) dy = 0.09375 (a ramp to the next line would give far more);
//  - a line inserted on a sloping edge takes the interpolated width.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/mechanics/temperature_gradient.h"

namespace varl::mechanics {
namespace {

std::vector<NodeLine> rect(float width, float depth) {
    return {{width, 0.0f}, {width, depth}};
}

TEST(TemperatureGradient, Rectangle2004GivesHandValues) {
    const TemperatureProfile p = code_temperature_profile(rect(1, 1), 2004, 25.0f, 6.7f, 6.7f);
    ASSERT_EQ(p.lines.size(), 4u);
    const float depth[] = {0.0f, 0.1f, 0.4f, 1.0f};
    const float shape[] = {1.0f, 0.268f, 0.0f, 0.0f};
    for (int l = 0; l < 4; ++l) {
        EXPECT_NEAR(p.lines[l].depth, depth[l], 1e-6) << l;
        EXPECT_NEAR(p.lines[l].width, 1.0f, 1e-6) << l;
        EXPECT_NEAR(p.shape[l], shape[l], 1e-6) << l;
    }
    const TemperatureResultants r = temperature_resultants(p.lines, p.shape, 0.5f);
    EXPECT_NEAR(r.s1, 0.1036, 0.1036 * 1e-3);
    EXPECT_NEAR(r.s2, 0.0412, 0.0412 * 1e-3);
}

struct ProfileCase {
    const char* name;
    std::vector<NodeLine> lines;
    int year;
    float t1, t2, depth;
    std::vector<NodeLine> want_lines;
    std::vector<float> want_shape;
};

TEST(TemperatureGradient, ProfilesByRule) {
    const std::vector<ProfileCase> cases = {
        // e = 0.3 - 0.1 = 0.2: the second break is the bottom line itself, nothing inserted there.
        {"shallow 2004", rect(2, 0.3f), 2004, 20, 5, 5, {{2, 0}, {2, 0.1f}, {2, 0.3f}}, {1, 0.25f, 0}},
        // Earlier rules: a step at dH, two lines there.
        {"step at dH",
         rect(1, 1),
         85,
         10,
         0.25f,
         0.25f,
         {{1, 0}, {1, 0.25f}, {1, 0.25f}, {1, 1}},
         {1, 1, 0, 0}},
        // A trapezoid 2 wide at the top, 1 at the bottom (1 deep): widths at 0.1 and 0.4 interpolated.
        {"sloping edge",
         {{2, 0}, {1, 1}},
         2004,
         10,
         5,
         5,
         {{2, 0}, {1.9f, 0.1f}, {1.6f, 0.4f}, {1, 1}},
         {1, 0.5f, 0, 0}},
        // No temperature (ITEMP 0 or 1): zeros, the lines still inserted.
        {"no temperature", rect(1, 1), 2004, 0, 0, 0, {{1, 0}, {1, 0.1f}, {1, 0.4f}, {1, 1}}, {0, 0, 0, 0}},
        // dH below the section: uniform over the whole depth, nothing inserted.
        {"dH below section", rect(1, 0.2f), 85, 10, 0.5f, 0.5f, {{1, 0}, {1, 0.2f}}, {1, 1}},
    };
    for (const ProfileCase& c : cases) {
        const TemperatureProfile p = code_temperature_profile(c.lines, c.year, c.t1, c.t2, c.depth);
        ASSERT_EQ(p.lines.size(), c.want_lines.size()) << c.name;
        for (std::size_t l = 0; l < p.lines.size(); ++l) {
            EXPECT_NEAR(p.lines[l].depth, c.want_lines[l].depth, 1e-6) << c.name << " line " << l;
            EXPECT_NEAR(p.lines[l].width, c.want_lines[l].width, 1e-6) << c.name << " line " << l;
            EXPECT_NEAR(p.shape[l], c.want_shape[l], 1e-6) << c.name << " line " << l;
        }
        EXPECT_FALSE(p.too_many_lines) << c.name;
    }
}

TEST(TemperatureGradient, EarlierRulesStepResultants) {
    const TemperatureProfile p = code_temperature_profile(rect(1, 1), 85, 10, 0.25f, 0.25f);
    const TemperatureResultants r = temperature_resultants(p.lines, p.shape, 0.5f);
    EXPECT_NEAR(r.s1, 0.25, 1e-6);
    EXPECT_NEAR(r.s2, 0.09375, 0.09375 * 1e-3);
}

TEST(TemperatureGradient, ZeroIntervalsAndShortListsGiveNothing) {
    // Two lines at one depth (a horizontal inner edge): the interval between them adds nothing.
    const std::vector<NodeLine> lines = {{3, 0}, {3, 0.2f}, {1, 0.2f}, {1, 1}};
    const std::vector<float> uniform = {1, 1, 1, 1};
    const TemperatureResultants r = temperature_resultants(lines, uniform, 0.4f);
    EXPECT_NEAR(r.s1, 3 * 0.2 + 1 * 0.8, 1e-6);
    // Moment about depth 0.4: 3 * (0.4 * 0.2 - 0.02) + (0.4 * 0.8 - (1 - 0.04) / 2) = 0.18 - 0.16.
    EXPECT_NEAR(r.s2, 0.02, 2e-4);
    const std::vector<NodeLine> one = {{1, 0}};
    EXPECT_EQ(temperature_resultants(one, uniform, 0.5f).s1, 0.0f);
}

// A node line up to 1 mm either side of a break of the 2004 profile (0.1 m and 0.4 m below the
// top), as an outline point there gives it (3.0 - 2.6 is 0.4000001 in single precision): the lines
// stay ordered from the top down under both rules, however the depth rounds, and one line is
// added per break as without the point.
TEST(TemperatureGradient, LinesBesideABreakStayOrdered) {
    for (const float level : {0.1f, 0.25f, 0.4f})
        for (const float offset : {-0.001f, -0.0005f, -0.0001f, 0.0f, 0.0001f, 0.0005f, 0.001f}) {
            for (const float h : {1.8f, 3.0f}) {
                const float depth = h - (h - level - offset);  // the depth as varl-in forms it
                const std::vector<NodeLine> lines = {{2, 0}, {2, depth}, {1, depth}, {1, h}};
                for (const int year : {2004, 85}) {
                    const TemperatureProfile p = code_temperature_profile(lines, year, 10, 5, level);
                    for (std::size_t l = 1; l < p.lines.size(); ++l)
                        EXPECT_LE(p.lines[l - 1].depth, p.lines[l].depth)
                            << "level " << level << " offset " << offset << " h " << h << " year " << year;
                    EXPECT_EQ(p.lines.size(), 6u) << level << " " << offset << " year " << year;
                }
            }
        }
}

TEST(TemperatureGradient, InsertionsBeyondTheTableAreFlagged) {
    std::vector<NodeLine> lines;
    for (int l = 0; l < 70; ++l)
        lines.push_back({1.0f, 0.02f * static_cast<float>(l) + (l > 4 ? 0.005f : 0.0f)});
    const TemperatureProfile p = code_temperature_profile(lines, 2004, 10, 5, 5);
    EXPECT_TRUE(p.too_many_lines);
}

// The exact resultants against the hand values above: the 2004 rectangle about 0.5 gives
// S1 = 0.1036 and S2 = 0.041200 with no strip error; the earlier-rules step about the gross
// centroid 0.5 and about a shifted centroid 0.6 gives ∫_0^0.25 (yc − y) dy = 0.25 yc − 0.03125,
// i.e. 0.09375 and 0.11875: the static analysis's S2 moved by S1 (yc − yo), same sign.
TEST(TemperatureGradient, ExactResultantsAndTheirReference) {
    const TemperatureProfile p = code_temperature_profile(rect(1, 1), 2004, 25.0f, 6.7f, 6.7f);
    const GradientResultants e = exact_temperature_resultants(p.lines, p.shape, 0.5);
    EXPECT_NEAR(e.tn, 0.1036, 1e-6);
    EXPECT_NEAR(e.tm, 0.0412, 1e-6);

    const TemperatureProfile step = code_temperature_profile(rect(1, 1), 85, 10.0f, 0.0f, 0.25f);
    const TemperatureResultants s = temperature_resultants(step.lines, step.shape, 0.5f);
    for (const double yc : {0.5, 0.6}) {
        const GradientResultants x = exact_temperature_resultants(step.lines, step.shape, yc);
        const double hand = 0.25 * yc - 0.03125;
        EXPECT_NEAR(x.tn, 0.25, 1e-7) << yc;
        EXPECT_NEAR(x.tm, hand, 1e-7) << yc;
        EXPECT_NEAR(s.s2 + s.s1 * (yc - 0.5), hand, 1e-6) << yc;
    }
}

// Width and temperature both varying on one interval: a triangle widening from 0 at the top to 1
// at depth 1 under a gradient falling from 1 to 0, so b T = y (1 - y). By hand TN = 1/2 - 1/3 = 1/6
// (the mean width times the mean temperature would give 1/4); about the bottom
// TM = ∫ y (1 - y)² dy = 1/2 - 2/3 + 1/4 = 1/12, and about the top TM = -∫ y² (1 - y) dy = -1/12.
TEST(TemperatureGradient, ExactResultantsWithWidthAndTemperatureVarying) {
    const std::vector<NodeLine> lines = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    const std::vector<float> shape = {1.0f, 0.0f};
    const GradientResultants bottom = exact_temperature_resultants(lines, shape, 1.0);
    EXPECT_NEAR(bottom.tn, 1.0 / 6, 1e-12);
    EXPECT_NEAR(bottom.tm, 1.0 / 12, 1e-12);
    EXPECT_NEAR(exact_temperature_resultants(lines, shape, 0.0).tm, -1.0 / 12, 1e-12);
}

}  // namespace
}  // namespace varl::mechanics
