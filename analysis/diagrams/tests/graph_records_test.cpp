// The record writers: bytes against hand-made records, the short-line rule against numpy's long
// double, the angle conversion and the local frame against numpy's float32 arithmetic.
#include "analysis/diagrams/graph_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "analysis/runtime/files.h"
#include "analysis/testing/support.h"

namespace varl::diagrams {
namespace {

std::vector<std::uint32_t> words(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint32_t> w(bytes.size() / 4);
    for (std::size_t k = 0; k < w.size(); ++k)
        w[k] = bytes[4 * k] | bytes[4 * k + 1] << 8 | bytes[4 * k + 2] << 16 |
               static_cast<std::uint32_t>(bytes[4 * k + 3]) << 24;
    return w;
}

std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

TEST(GraphRecords, ShortLinesAreNotWrittenAndOthersAreTwentyEightBytes) {
    GraphDrawing g;
    g.line(0, 0, 0.0005f, 0.0005f, 9, 1);
    EXPECT_TRUE(g.bytes().empty());
    g.line(0, 0, 0.002f, 0, 9, 1);
    ASSERT_EQ(g.bytes().size(), 28u);
    EXPECT_EQ(words(g.bytes()), (std::vector<std::uint32_t>{2, 0, 0, bits(0.002f), 0, 9, 1}));
}

// Segments near the limit: the decision is that of the length formed in long double from the
// float ends, compared with the float 0.001 (numpy's longdouble, x86 extended precision).
TEST(GraphRecords, TheShortLineRuleIsDecidedInLongDouble) {
    const float ends[][2] = {
        {0.001f, 0}, {0.0006f, 0.0008f}, {0.00100001f, 0}, {0.0007072f, 0.0007072f}, {0.0007071f, 0.0007071f},
        {-0.001f, 0}};
    std::ostringstream code;
    code << "import numpy as np\nL = np.longdouble\nlim = L(np.float32(0.001))\n";
    for (const auto& e : ends) {
        code << "x = L(np.float32(float.fromhex('" << std::hexfloat << static_cast<double>(e[0]) << "')))\n";
        code << "y = L(np.float32(float.fromhex('" << static_cast<double>(e[1]) << "')))\n";
        code << "print(1 if np.sqrt(x*x + y*y) > lim else 0)\n";
    }
    const std::vector<std::string> expected = testing::split_lines(testing::python_code_output(code.str()));
    ASSERT_EQ(expected.size(), std::size(ends));
    for (std::size_t k = 0; k < std::size(ends); ++k) {
        GraphDrawing g;
        g.line(0, 0, ends[k][0], ends[k][1], 1, 1);
        EXPECT_EQ(g.bytes().empty() ? "0" : "1", expected[k]) << ends[k][0] << ", " << ends[k][1];
    }
}

// A drawing cleared for the next one starts empty: its bytes are those of a new drawing, with no
// byte of the longer drawing before it left behind.
TEST(GraphRecords, AClearedDrawingIsANewOne) {
    GraphDrawing reused, fresh;
    for (int k = 0; k < 5000; ++k) reused.text(1, 2, 3, 0, 0.7f, "LONGER", kLeft, 1);
    reused.clear();
    for (GraphDrawing* g : {&reused, &fresh}) {
        g->layer_begin();
        g->line(0, 0, 1, 1, 9, 1);
        g->text(1, 2, 3, 0, 0.7f, "ABC", kCentre, 6);
        g->layer_end();
    }
    ASSERT_EQ(reused.bytes().size(), 4u + 28u + 40u + 4u);
    EXPECT_EQ(words(reused.bytes()), words(fresh.bytes()));
    EXPECT_EQ(reused.bytes()[4 + 28 + 8 + 3], 'C');  // the pad repeats the text's last byte
}

TEST(GraphRecords, TextsArePaddedWithTheirLastByte) {
    struct Case {
        const char* text;
        std::size_t bytes;
        const char* head;  // code, length, text and pad as bytes
        std::size_t head_bytes;
    } cases[] = {
        {"ABCDE", 44, "\x0c\0\0\0\x05\0\0\0ABCDEEEE", 16},
        {"ABCD", 40, "\x0c\0\0\0\x04\0\0\0ABCD", 12},
        {"", 36, "\x0c\0\0\0\0\0\0\0", 8},
    };
    for (const auto& c : cases) {
        GraphDrawing g;
        g.text(1, 2, 3, 0, 0.66f, c.text, kCentre, 7);
        ASSERT_EQ(g.bytes().size(), c.bytes) << c.text;
        EXPECT_EQ(std::memcmp(g.bytes().data(), c.head, c.head_bytes), 0) << c.text;
        const std::vector<std::uint32_t> w = words(g.bytes());
        EXPECT_EQ(std::vector<std::uint32_t>(w.end() - 7, w.end()),
                  (std::vector<std::uint32_t>{bits(1), bits(2), bits(3), 0, bits(0.66f), 1, 7}))
            << c.text;
    }
}

// 90 degrees is stored as the float 1.5707964 (0x3FC90FDB) by every writer that takes degrees.
TEST(GraphRecords, NinetyDegreesIsStoredAsHalfPi) {
    GraphDrawing t, n, r, l;
    t.text(0, 0, 1, 90, 1, "A", kLeft, 1);
    n.number(0, 0, 1, 90, 1, 5, kLeft, 1);
    r.real(0, 0, 1, 90, 1, 2.5f, 2, kLeft, 1);
    l.label(0, 0, 1, 5, 90, 1);
    EXPECT_EQ(words(t.bytes())[6], 0x3FC90FDBu);
    EXPECT_EQ(words(n.bytes())[4], 0x3FC90FDBu);
    EXPECT_EQ(words(r.bytes())[4], 0x3FC90FDBu);
    EXPECT_EQ(words(l.bytes())[5], 0x3FC90FDBu);
}

// A real in a frame turned by 90 degrees stands at (x0, y0 + 2) turned by pi/2; in a frame turned
// by 180 degrees at (x0 - 2, y0) with angle 0 (never upside down). The angle's float32 steps
// (asin, x 57.29578, x 0.017453292) from numpy.
TEST(GraphRecords, LocalRealPlacesAndTurnsTheValue) {
    const std::vector<std::string> angle = testing::split_lines(
        testing::python_code_output("import numpy as np\nf = np.float32\n"
                                    "for s in (1.0, 0.0):\n"
                                    "    a = f(np.arcsin(f(s))) * f(57.29578) * f(0.017453292)\n"
                                    "    print(int(np.array([a], dtype=np.float32).view(np.uint32)[0]))\n"));
    ASSERT_EQ(angle.size(), 2u);
    struct Case {
        LocalFrame frame;
        float x, y;
        std::uint32_t angle;
    } cases[] = {{{10, 20, 1, 0}, 10, 22, static_cast<std::uint32_t>(std::stoul(angle[0]))},
                 {{10, 20, 0, -1}, 8, 20, static_cast<std::uint32_t>(std::stoul(angle[1]))}};
    for (const auto& c : cases) {
        GraphDrawing g;
        g.local_real(c.frame, 2, 0, 3, 0.66f, 12.5f, 10);
        EXPECT_EQ(words(g.bytes()), (std::vector<std::uint32_t>{14, bits(c.x), bits(c.y), bits(3), c.angle,
                                                                bits(0.66f), bits(12.5f), 2, 0, 10}));
    }
    EXPECT_EQ(cases[0].angle, 0x3FC90FDBu);
    EXPECT_EQ(cases[1].angle, 0u);

    GraphDrawing seg;
    seg.local_segment({10, 20, 1, 0}, 0, 0, 2, 0, 9, 3);
    EXPECT_EQ(words(seg.bytes()),
              (std::vector<std::uint32_t>{2, bits(10), bits(20), bits(10), bits(22), 9, 3}));
}

TEST(GraphRecords, ShiftPointsMovesTheFirstN) {
    std::vector<float> x = {1, 2, 3}, y = {4, 5, 6};
    shift_points(x, y, 0, 10, 100);
    shift_points(x, y, -2, 10, 100);
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(y, (std::vector<float>{4, 5, 6}));
    shift_points(x, y, 2, 10, 100);
    EXPECT_EQ(x, (std::vector<float>{11, 12, 3}));
    EXPECT_EQ(y, (std::vector<float>{104, 105, 6}));
}

TEST(GraphRecords, SaveWritesTheDrawingWholeAndLeavesNoPart) {
    testing::TempDir dir("varl-graph");
    GraphDrawing g;
    g.layer_begin();
    g.line(0, 0, 1, 1, 1, 1);
    g.layer_end();
    testing::write_file(dir / "DD001.bgf", "an older drawing");
    g.save(dir / "DD001.bgf", dir / "drawing.part");
    EXPECT_EQ(testing::read_file(dir / "DD001.bgf").size(), 36u);
    EXPECT_FALSE(std::filesystem::exists(dir / "drawing.part"));
    EXPECT_TRUE(RunFiles::begun_paths().empty());
    // A drawing that cannot be renamed into place leaves the older one and no scratch.
    EXPECT_THROW(g.save(dir / "missing/DD001.bgf", dir / "drawing.part"), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "drawing.part"));
}

// A real that is not finite or beyond the drawing's range (a coordinate of 5.6E14 from a force of
// 1E38 scaled) is refused with the record, its field and the value; the largest value drawn is
// written.
TEST(GraphRecords, RefusesRealsNoDrawingHas) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        void (*draw)(GraphDrawing&, float);
        float value;
        const char* message;  // empty: drawn
    };
    const Case cases[] = {
        {"a line to 5.6E14", [](GraphDrawing& g, float v) { g.line(0, 0, v, 1, 1, 1); }, 5.6e14f,
         "drawing record 2 (code 2), field 3 = 5.6E+14: beyond the drawing's range of +-1E+09"},
        {"a circle at NaN", [](GraphDrawing& g, float v) { g.circle(v, 0, 1, 1, 1); }, nan,
         "drawing record 2 (code 3), field 1 = NAN: not a finite number within"},
        {"a value of -1E38", [](GraphDrawing& g, float v) { g.real(0, 0, 1, 0, 1, v, 2, kLeft, 1); }, -1e38f,
         "drawing record 2 (code 14), field 6 = -1E+38"},
        {"a text of height 1E10", [](GraphDrawing& g, float v) { g.text(0, 0, v, 0, 1, "A", kLeft, 1); }, 1e10f,
         "drawing record 2 (code 12), field 3 = 1E+10"},
        {"a value of 1E9", [](GraphDrawing& g, float v) { g.real(0, 0, 1, 0, 1, v, 2, kLeft, 1); }, 1e9f, ""},
        {"a value of -1E9", [](GraphDrawing& g, float v) { g.real(0, 0, 1, 0, 1, v, 2, kLeft, 1); }, -1e9f, ""},
        {"a value of -0", [](GraphDrawing& g, float v) { g.real(0, 0, 1, 0, 1, v, 2, kLeft, 1); }, -0.0f, ""},
        {"the next value above 1E9", [](GraphDrawing& g, float v) { g.real(0, 0, 1, 0, 1, v, 2, kLeft, 1); },
         std::nextafter(1e9f, 2e9f), "drawing record 2 (code 14), field 6 = 1E+09: beyond"},
        {"a label turned by -infinity (the real after the label's number)",
         [](GraphDrawing& g, float v) { g.label(0, 0, 1, 7, v, 1); }, -std::numeric_limits<float>::infinity(),
         "drawing record 2 (code 15), field 5 = -INF: not a finite number within"},
        {"a number at NaN with an infinite height (the first field named)",
         [](GraphDrawing& g, float v) { g.number(v, 0, std::numeric_limits<float>::infinity(), 0, 1, 7, kLeft, 1); },
         nan, "drawing record 2 (code 13), field 1 = NAN"},
    };
    for (const Case& c : cases) {
        GraphDrawing g;
        g.layer_begin();
        std::string e = "(no error)";
        try {
            c.draw(g, c.value);
        } catch (const FileError& x) {
            e = x.what();
        }
        if (*c.message == '\0') {
            EXPECT_EQ(e, "(no error)") << c.what;
        } else {
            EXPECT_NE(e.find(c.message), std::string::npos) << c.what << ": " << e;
        }
    }
}

}  // namespace
}  // namespace varl::diagrams
