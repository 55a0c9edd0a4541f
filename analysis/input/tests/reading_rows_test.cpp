// Row generation that cannot be done: every case ends as an increment, reference or row-number
// error, and nothing is written outside the table. Also the small helpers of the table reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/input/table_reader.h"

namespace varl::input {
namespace {

using Kind = TableError::Kind;

struct ErrorCase {
    const char* what;
    std::vector<std::pair<int, float>> typed;  // (row, value) of a one-column table of 10 rows
    int ref_rows;                              // rows of the one-column reference x = 0, 1, 2, ...
    GenerationRun run;
    Kind kind;
    std::int64_t value = 0;  // IndexRange: the offending row or column
};

GenerationRun gen(int code, int r1, int r2, int e, int r4 = 0, int b = 0, float k = 0) {
    return GenerationRun{r1, r2, e, r4, code, b, k};
}

TEST(ReadingRows, GenerationErrors) {
    const std::vector<ErrorCase> cases = {
        {"row distance not a multiple of the step", {}, 10, gen(2, 1, 10, 10), Kind::Increment},
        {"end row equal to the start row", {}, 10, gen(2, 4, 4, 4), Kind::Increment},
        {"end row before the start row", {}, 10, gen(2, 5, 1, 1), Kind::Increment},
        {"curve ending before it starts", {}, 10, gen(11111, 5, 2, 2), Kind::Increment},
        {"no block fits before the bound row", {}, 10, gen(2, 1, 5, 5, 5, 10), Kind::Increment},
        {"blocks before the first row", {}, 10, gen(2, 5, 7, 7, 1, -3), Kind::IndexRange, -1},
        {"parabola through two equal stations",
         {{1, 1}, {2, 2}, {3, 3}},
         10,
         gen(22222, 1, 1, 3),
         Kind::Reference},
        {"catenary with k = 1",
         {{1, 1}, {2, 2}, {3, 1}},
         10,
         gen(44444, 1, 2, 3, 0, 0, 1.0f),
         Kind::Reference},
        {"catenary with k < 1",
         {{1, 1}, {2, 2}, {3, 1}},
         10,
         gen(44444, 1, 2, 3, 0, 0, 0.5f),
         Kind::Reference},
        {"arc with two coincident points", {{1, 1}, {3, 1}}, 10, gen(33333, 1, 1, 3), Kind::Reference},
        {"reference table shorter than the run",
         {{1, 1}, {2, 2}, {8, 1}},
         5,
         gen(22222, 1, 2, 8),
         Kind::IndexRange,
         8},
        {"no reference table for a curve", {}, 0, gen(22222, 1, 2, 8), Kind::IndexRange, 1},
        {"start row outside the table", {}, 10, gen(2, 11, 13, 13), Kind::IndexRange, 11},
    };
    for (const ErrorCase& c : cases) {
        std::vector<float> t(10, 0.0f);
        for (auto [r, v] : c.typed) t[static_cast<std::size_t>(r - 1)] = v;
        std::vector<float> x;
        for (int r = 0; r < c.ref_rows; ++r) x.push_back(static_cast<float>(r));
        ReferenceTable ref{x, c.ref_rows ? 1 : 0, c.ref_rows};
        try {
            generate_table_rows(RealTable{t, 1, 10}, ref, c.run);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.kind, c.kind) << c.what << ": " << e.what();
            if (c.kind == Kind::IndexRange) {
                EXPECT_EQ(e.value, c.value) << c.what;
            }
        }
        for (float v : t) EXPECT_TRUE(std::isfinite(v)) << c.what;
    }
}

TEST(ReadingRows, ProportionalRunWithEqualReferenceEndsIsAReferenceError) {
    std::vector<float> t(5, 0.0f);
    t[0] = 1;
    t[4] = 3;
    const std::vector<float> x = {2, 3, 4, 3, 2};
    try {
        generate_table_rows(RealTable{t, 1, 5}, ReferenceTable{x, 1, 5}, gen(11111, 1, 5, 5));
        FAIL();
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind, Kind::Reference);
    }
}

TEST(ReadingRows, NearlyStraightArcFollowsTheReference) {
    // Three collinear points: the arc falls back to the proportional rule.
    std::vector<float> t = {1, 0, 3, 0, 5};
    const std::vector<float> x = {0, 1, 2, 3, 4};
    generate_table_rows(RealTable{t, 1, 5}, ReferenceTable{x, 1, 5}, gen(33333, 1, 3, 5));
    EXPECT_EQ(t, (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST(ReadingRows, UnknownCurveCodeGeneratesNothing) {
    std::vector<float> t = {1, 9, 3};
    const std::vector<float> x = {0, 1, 2};
    generate_table_rows(RealTable{t, 1, 3}, ReferenceTable{x, 1, 3}, gen(55555, 1, 2, 3));
    EXPECT_EQ(t, (std::vector<float>{1, 9, 3}));
}

TEST(ReadingRows, ProgressionErrors) {
    struct Case {
        const char* what;
        int ncol;
        Progression p;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"step 0", 1, Progression{1, 0, 5, 6, 6, 1, 0, 0}, Kind::Increment},
        {"repetition step 0", 1, Progression{1, 1, 5, 6, 8, 0, 0, 0}, Kind::Increment},
        {"rows beyond the table", 1, Progression{1, 3, 20, 6, 6, 1, 0, 0}, Kind::IndexRange},
        {"repetitions beyond the table", 1, Progression{1, 1, 3, 6, 16, 1, 0, 1}, Kind::IndexRange},
        {"source row outside", 1, Progression{1, 1, 3, 0, 0, 1, 0, 0}, Kind::IndexRange},
        {"column groups that do not divide the columns", 3, Progression{1, 1, 2, 6, 6, 1, 2, 0},
         Kind::IndexRange},
    };
    for (const Case& c : cases) {
        std::vector<float> t(static_cast<std::size_t>(c.ncol) * 10, 1.0f);
        try {
            apply_explicit_progression(RealTable{t, c.ncol, 10}, c.p);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.kind, c.kind) << c.what;
        }
    }
}

TEST(ReadingRows, IntegerRuns) {
    std::vector<std::int32_t> t(10, 0);
    std::vector<std::uint8_t> seen(10, 0);
    t[0] = 10;
    t[8] = 50;
    generate_integer_rows(IntegerTable{t, 1, 10}, seen, 1, 9, 0, 2, 0);
    EXPECT_EQ(t, (std::vector<std::int32_t>{10, 0, 20, 0, 30, 0, 40, 0, 50, 0}));
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0}));

    // Blocks: rows 1..3 step 1, then 3 rows further (q = (9 - 3) / 3 = 2): rows 4..6 and 7..9, each
    // starting at row 1's value plus i/q of the change from row 3 to row 9.
    std::vector<std::int32_t> b(9, 0);
    b[0] = 0;
    b[2] = 4;
    b[8] = 10;
    std::vector<std::uint8_t> seen_b(9, 0);
    generate_integer_rows(IntegerTable{b, 1, 9}, seen_b, 1, 3, 9, 1, 3);
    EXPECT_EQ(b, (std::vector<std::int32_t>{0, 2, 4, 3, 5, 7, 6, 8, 10}));

    struct Case {
        const char* what;
        int r1, e, r3, a, b;
        Kind kind;
    };
    for (Case c : {Case{"rows not steps", 1, 8, 0, 2, 0, Kind::Increment},
                   Case{"end = start", 3, 3, 0, 1, 0, Kind::Increment},
                   Case{"values not steps", 1, 4, 0, 1, 0, Kind::Increment},
                   Case{"no block fits", 1, 3, 3, 1, 5, Kind::Increment},
                   Case{"blocks before the first row", 5, 7, 1, 1, -3, Kind::IndexRange}}) {
        std::vector<std::int32_t> v = {0, 0, 4, 5, 0, 0, 0, 0, 0};
        std::vector<std::uint8_t> s(9, 0);
        try {
            generate_integer_rows(IntegerTable{v, 1, 9}, s, c.r1, c.e, c.r3, c.a, c.b);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.kind, c.kind) << c.what;
        }
    }
    // Values too large for 32 bits cannot be generated.
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> big = {-max, max, 0};
    std::vector<std::uint8_t> s3(3, 0);
    EXPECT_THROW(generate_integer_rows(IntegerTable{big, 1, 3}, s3, 1, 2, 3, 1, 1), TableError);
}

TEST(ReadingRows, RowCodeFromTrailingReal) {
    const std::vector<std::pair<float, int>> cases = {{2.999f, 3},
                                                      {-0.5f, 0},
                                                      {3.0f, 3},
                                                      {-2.995f, -3},
                                                      {11111.0f, 11111},
                                                      {80002.0f, 80002},
                                                      {1.0e30f, 2000000000},
                                                      {-1.0e30f, -2000000000},
                                                      {std::nanf(""), 0},
                                                      {0.4f, 0}};
    for (auto [x, code] : cases) EXPECT_EQ(real_row_code(x), code) << x;
}

TEST(ReadingRows, DeterminantOfAVandermondeMatrix) {
    // Columns (1, 1, 1), (x1, x2, x3), (x1^2, x2^2, x3^2): (x2 - x1)(x3 - x1)(x3 - x2).
    const float m[9] = {1, 1, 1, 2, 3, 5, 4, 9, 25};
    EXPECT_FLOAT_EQ(determinant_3x3(m), 1.0f * 3 * 2);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_FLOAT_EQ(determinant_3x3(identity), 1.0f);
}

}  // namespace
}  // namespace varl::input
