// The range table of typed values (analysis/input/typed_ranges.h): the slips it names, its
// refusal bounds against the ranges of the later programs' readers, and the data file reference,
// which shows the same table.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "analysis/files/value_ranges.h"
#include "analysis/input/typed_ranges.h"
#include "analysis/mechanics/creep_rules.h"

namespace varl::input {
namespace {

TEST(TypedRanges, EveryQuantityHasOneRowWithOrderedBounds) {
    std::set<Typed> seen;
    for (const TypedRange& r : typed_ranges()) {
        SCOPED_TRACE(r.symbol);
        EXPECT_TRUE(seen.insert(r.id).second) << "two rows";
        EXPECT_EQ(&typed_range(r.id), &r);
        EXPECT_LT(r.lo, r.hi);
        EXPECT_LE(r.refuse_lo, r.refuse_hi);
        // The range lies within what the chain computes with (a row with `per` gives shares, its
        // refusal bounds values).
        if (!r.per[0]) {
            const double inside = std::isfinite(r.hi) ? (r.lo + r.hi) / 2 : 10 * r.lo;
            EXPECT_TRUE(typed_computable(r, inside)) << "the range is refused";
        }
        EXPECT_TRUE(r.why[0]);
    }
}

// The slips as an engineer makes them, with the value meant: the hint names it.
TEST(TypedRanges, TheHintNamesTheLikelySlip) {
    struct Case {
        Typed row;
        double typed;
        std::optional<TypedNeighbour> neighbour;
        const char* says;
    };
    const Case cases[] = {
        {Typed::UnitWeight, 2.6, std::nullopt, "小数点是否错位(应为26?)"},
        {Typed::Humidity, 75, std::nullopt, "小数点是否错位(应为0.75?)"},
        {Typed::StrandArea, 1.40, std::nullopt, "单位是否有误(应以m2计, 即0.00014?)"},  // cm2
        {Typed::StrandArea, 140, std::nullopt, "即0.00014?"},                              // mm2
        {Typed::Settlement, 10.0, std::nullopt, "单位是否有误(应以m计, 即0.01?)"},           // mm
        {Typed::VerticalBarModulus, 200000, std::nullopt, "即200?"},                       // MPa for GPa
        {Typed::ConcreteCompression, 1.83, TypedNeighbour{Typed::ConcreteTension, 22.4}, "是否与Rl1(22.4)填反?"},
        {Typed::ImpactFactor, 0.205, std::nullopt, "应填1+μ(如1.205), 不是μ"},
        {Typed::Settlement, -5.0, std::nullopt, "即-0.005?"},
        {Typed::LaneFactor, -2.0, std::nullopt, "符号是否有误?"},
    };
    for (const Case& c : cases) {
        const TypedRange& r = typed_range(c.row);
        SCOPED_TRACE(std::string(r.symbol) + " = " + std::to_string(c.typed));
        ASSERT_FALSE(typed_in_range(r, c.typed));
        EXPECT_NE(typed_slip(r, c.typed, c.neighbour).find(c.says), std::string::npos)
            << typed_slip(r, c.typed, c.neighbour);
    }
}

// The humidity factors of the creep rules at the refusal bounds of the humidity stay within the
// coefficients the static analysis reads, and leave them just beyond: the bounds keep humidities
// the chain computes with and refuse those its reader stops on.
TEST(TypedRanges, HumidityRefusalBoundsAreThoseOfTheStaticAnalysisReader) {
    const TypedRange& r = typed_range(Typed::Humidity);
    const files::RealRange coefficient = files::kCoefficientRange;
    auto held = [&](double m) {
        const creep::HumidityFactors k = creep::humidity_factors(static_cast<float>(m));
        return coefficient.holds(k.k1) && coefficient.holds(k.k2);
    };
    EXPECT_TRUE(held(r.refuse_lo));
    EXPECT_TRUE(held(r.refuse_hi));
    EXPECT_FALSE(held(r.refuse_lo - 15.0));  // K1 = 2 + 3.33 (0.7 - M) passes 1000 near M = -298.7
    EXPECT_FALSE(held(r.refuse_hi + 0.1));   // K2 = 30 + 250 (M - 1) passes 1000 at M = 4.88
    EXPECT_FALSE(held(75.0));                // 75 % typed for 0.75: K2 = 18530
}

// The data file reference shows the table between its two marker lines, as the code holds it.
TEST(TypedRanges, TheDataFileReferenceShowsTheTable) {
    std::ifstream in(std::string(VARL_SOURCE_DIR) + "/docs/data-file.md");
    ASSERT_TRUE(in) << "docs/data-file.md";
    std::stringstream all;
    all << in.rdbuf();
    const std::string doc = all.str();
    const std::string begin = "<!-- value ranges: the table of analysis/input/typed_ranges.cpp -->\n";
    const std::string end = "<!-- end of the value ranges -->";
    const std::size_t a = doc.find(begin), b = doc.find(end);
    ASSERT_NE(a, std::string::npos) << "no begin marker";
    ASSERT_NE(b, std::string::npos) << "no end marker";
    EXPECT_EQ(doc.substr(a + begin.size(), b - a - begin.size()), typed_ranges_markdown())
        << "write the table below between the markers:\n"
        << typed_ranges_markdown();
}

}  // namespace
}  // namespace varl::input
