// Formatted text without an oracle: the errors of the formatter and of the list-directed reader,
// where the values read came from, and the token scanner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

#include <string>
#include <vector>

#include "analysis/runtime/files.h"
#include "analysis/runtime/fixed_field.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/unwritable_values.h"
#include "analysis/runtime/format_list.h"
#include "analysis/runtime/format_num.h"
#include "common/tests/test_util.h"

namespace varl {
namespace {

using listin::TextLines;
using listin::TokenKind;

std::string format_error_of(std::string_view format, std::initializer_list<FmtItem> items) {
    try {
        fformat(format, items);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(FormatErrors, ItemsThatTheirDescriptorCannotWrite) {
    struct Case {
        const char* format;
        FmtItem item;
        const char* expected;
    };
    const Case cases[] = {
        {"(I5)", 1.0, "item 1 is a REAL(8) value, which the edit descriptor I cannot write"},
        {"(I5)", 1.0f, "item 1 is a REAL(4) value"},
        {"(I5)", std::string("x"), "item 1 is a CHARACTER value"},
        {"(F8.2)", std::int32_t{3}, "item 1 is an INTEGER(4) value, which the edit descriptor F"},
        {"(E12.4)", std::int32_t{3}, "edit descriptor E"},
        {"(D12.4)", std::string("x"), "edit descriptor D"},
        {"(A4)", std::int32_t{3}, "edit descriptor A"},
    };
    for (const auto& c : cases)
        EXPECT_NE(format_error_of(c.format, {c.item}).find(c.expected), std::string::npos) << c.format;
    // The item number counts the items written before it.
    EXPECT_NE(
        format_error_of("(2I3,F5.1)", {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}}).find("item 3"),
        std::string::npos);
}

TEST(FormatErrors, BadFormats) {
    const std::pair<const char*, const char*> cases[] = {
        {"I5", "must begin with '('"},
        {"(I5", "closing ')' is missing"},
        {"(I5))", "text after the closing ')'"},
        {"(I3.4)", "minimum digits exceed the width"},
        {"(F8)", "'.d' is missing"},
        {"(E12.0)", "at least one digit"},
        {"(G10.0)", "at least one digit"},
        {"(E0.3)", "width of 0"},
        {"(1PE12.4)", "'P' is not supported"},
        {"(ES12.4)", "ES and EN are not supported"},
        {"(Q5)", "'Q' is not supported"},
        {"('abc)", "quoted text is not closed"},
        {"(0I5)", "repeat count must be positive"},
        {"(2'x')", "repeat count before a quoted text"},
        {"(T0,I2)", "column of 1 or more"},
        {"(A0)", "width of 1 or more"},
    };
    for (const auto& [format, expected] : cases) {
        std::string what = format_error_of(format, {std::int32_t{1}});
        EXPECT_NE(what.find(expected), std::string::npos) << format << " gave: " << what;
        EXPECT_NE(what.find(format), std::string::npos) << "the message names the format: " << what;
    }
}

TEST(FormatErrors, ItemsLeftWithoutDescriptors) {
    // No data descriptor at all, and one only before the group that the format reverts to.
    EXPECT_NE(format_error_of("(' x')", {std::int32_t{1}}).find("no edit descriptor"), std::string::npos);
    EXPECT_NE(format_error_of("(I3,(' x'))", {std::int32_t{1}, std::int32_t{2}}).find("no edit descriptor"),
              std::string::npos);
    // Without items such formats are fine.
    EXPECT_EQ(fformat("(' x')", {}), " x");
    EXPECT_EQ(fformat("(I3,(' x'))", {std::int32_t{1}}), "  1 x");
}

TEST(FormatOutput, RecordsAreJoinedByLineFeeds) {
    // Hand-checked: records separated by '\n', no line end after the last one; a format that
    // ends its output at a '/' leaves an empty last record.
    EXPECT_EQ(fformat("(I3/I3)", {std::int32_t{1}, std::int32_t{2}}), "  1\n  2");
    EXPECT_EQ(fformat("(I3,/)", {std::int32_t{1}}), "  1\n");
    EXPECT_EQ(fformat("(1X,I5,3F11.3)", {std::int32_t{7}, 1.0, -2.5, 1e20}),
              "     7      1.000     -2.500***********");
    // A cached format gives the same bytes for other items.
    EXPECT_EQ(fformat("(1X,I5,3F11.3)", {std::int32_t{8}, 0.0005, 0.0, -0.0}),
              "     8      0.001      0.000     -0.000");
}

// ---------------------------------------------------------------------------------------------

struct Scanned {
    TokenKind kind;
    std::size_t column;
    std::string text;
    long repeat;
    bool null;
};

std::vector<Scanned> scan(std::string_view line, bool fullwidth = false) {
    std::vector<Scanned> out;
    std::size_t pos = 0;
    ListReadOptions o;
    o.fullwidth_blank = fullwidth;
    for (;;) {
        listin::Token t = listin::next_token(line, pos, o);
        out.push_back({t.kind, t.column, std::string(t.text), t.repeat, t.null});
        if (t.kind == TokenKind::EndOfLine) return out;
    }
}

TEST(ListScanner, TokensOfOneLine) {
    using K = TokenKind;
    auto got = scan(" 12, 3*4.5 ,,2* 'a, b'/x\t7");
    std::vector<Scanned> want = {
        {K::Value, 1, "12", 0, false},      {K::Comma, 3, ",", 0, false},    {K::Value, 5, "3*4.5", 3, false},
        {K::Comma, 11, ",", 0, false},      {K::Comma, 12, ",", 0, false},   {K::Value, 13, "2*", 2, true},
        {K::Value, 16, "'a, b'", 0, false}, {K::Slash, 22, "/", 0, false},   {K::Value, 23, "x", 0, false},
        {K::Value, 25, "7", 0, false},      {K::EndOfLine, 26, "", 0, false}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got[k].kind, want[k].kind) << k;
        EXPECT_EQ(got[k].column, want[k].column) << k;
        EXPECT_EQ(got[k].text, want[k].text) << k;
        EXPECT_EQ(got[k].repeat, want[k].repeat) << k;
        EXPECT_EQ(got[k].null, want[k].null) << k;
    }
}

TEST(ListScanner, FullWidthBlankSeparatesOnlyWhenAsked) {
    // "啊" (B0 A1), a full-width blank (A1 A1), "x": a byte-wise search would find A1 A1 inside
    // the first character.
    const std::string line = "\xA1\xA1\xB0\xA1\xA1\xA1x";
    auto on = scan(line, true);
    ASSERT_EQ(on.size(), 3u);
    EXPECT_EQ(on[0].text, "\xB0\xA1");
    EXPECT_EQ(on[0].column, 2u);
    EXPECT_EQ(on[1].text, "x");
    auto off = scan(line, false);
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(off[0].text, line);
}

TEST(ListScanner, Conversions) {
    std::int32_t i = 0;
    EXPECT_EQ(listin::to_int32("-2147483648", i), listin::Conv::Ok);
    EXPECT_EQ(i, -2147483647 - 1);
    EXPECT_EQ(listin::to_int32("2147483648", i), listin::Conv::Range);
    EXPECT_EQ(listin::to_int32("99999999999999999999999", i), listin::Conv::Range);
    for (const char* bad : {"", "+", "12.5", "1e2", "0x10", "1 2", "--1"})
        EXPECT_EQ(listin::to_int32(bad, i), listin::Conv::Bad) << bad;
    double d = 0;
    float f = 0;
    EXPECT_EQ(listin::to_double("1.0+2", d), listin::Conv::Ok);
    EXPECT_EQ(d, 100.0);
    EXPECT_EQ(listin::to_double("-2.5D-1", d), listin::Conv::Ok);
    EXPECT_EQ(d, -0.25);
    EXPECT_EQ(listin::to_double("1e-400", d), listin::Conv::Ok);  // below the smallest value: zero
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(listin::to_double("1e400", d), listin::Conv::Range);
    EXPECT_EQ(listin::to_float("1e39", f), listin::Conv::Range);
    EXPECT_EQ(listin::to_float("0.0000000000000000000000000000000000000000000000001", f), listin::Conv::Ok);
    for (const char* bad : {"inf", "Infinity", "nan", "NaN(1)", "1e", ".", "e5", "1.2.3", "0x1p3", "1,5"})
        EXPECT_EQ(listin::to_double(bad, d), listin::Conv::Bad) << bad;
}

// ---------------------------------------------------------------------------------------------

template <class E>
E error_of(const std::string& text, std::vector<ListTarget> targets) {
    TextLines lines(text, "DATA/bridge.dat");
    try {
        listin::read_list(lines, targets, nullptr, {});
    } catch (const E& e) {
        return e;
    }
    ADD_FAILURE() << "no error for: " << text;
    return E("(no error)", 0, "");
}

TEST(ListReadErrors, ValuesThatCannotBeRead) {
    std::int32_t i = 0;
    float f = 0;
    double d = 0;
    struct Case {
        std::string text;
        ListTarget target;
        long line;
        std::string value;
        std::string message;
    };
    const Case cases[] = {
        {"1 2\n3 abc\n", &i, 2, "abc",
         "DATA/bridge.dat, line 2, column 3: \"abc\" cannot be read as a 4-byte integer"},
        {"12.5\n", &i, 1, "12.5", "\"12.5\" cannot be read as a 4-byte integer"},
        {"  2*x\n", &i, 1, "2*x", "line 1, column 3: \"2*x\" cannot be read"},
        {"3000000000\n", &i, 1, "3000000000", "out of the range of a 4-byte integer"},
        {"1e39\n", &f, 1, "1e39", "out of the range of a 4-byte real"},
        {"nan\n", &d, 1, "nan", "cannot be read as an 8-byte real"},
        {"-Infinity\n", &d, 1, "-Infinity", "cannot be read as an 8-byte real"},
        {"'ab' 5\n", &i, 1, "'ab'", "the text \"'ab'\" where a 4-byte integer was expected"},
        {"0*5\n", &i, 1, "0*5", "bad repeat count"},
        {"'ab'cd\n", &d, 1, "'ab'cd", "characters after the closing quote"},
    };
    for (const auto& c : cases) {
        std::vector<ListTarget> targets(4, c.target);
        auto e = error_of<ListReadError>(c.text, targets);
        EXPECT_EQ(e.line(), c.line) << c.text;
        EXPECT_EQ(e.value(), c.value) << c.text;
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

TEST(ListReadErrors, EndOfFile) {
    std::int32_t i = 0;
    std::string s;
    struct Case {
        std::string text;
        std::vector<ListTarget> targets;
        std::string message;
    };
    const Case cases[] = {
        {"", {&i}, "DATA/bridge.dat: end of file after line 0 while reading value 1 of 1"},
        {"", {}, "no line left to skip"},
        {"1 2\n", {&i, &i, &i}, "DATA/bridge.dat: end of file after line 1 while reading value 3 of 3"},
        {"1,\n\n", {&i, &i}, "after line 2 while reading value 2 of 2"},
        {"'abc\ndef\n", {&s}, "end of file in the quoted text that begins on line 1"},
    };
    for (const auto& c : cases) {
        TextLines lines(c.text, "DATA/bridge.dat");
        try {
            listin::read_list(lines, c.targets, nullptr, {});
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const ListEndError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ListRead, OriginsOfTheValues) {
    std::int32_t a = 0, b = 0, c = 0, n = -5;
    std::string s, t;
    std::vector<ListTarget> targets = {&a, &b, &c, &n, &s, &t};
    std::vector<ValueOrigin> origins;
    TextLines lines("  12, 2*99 ,, 'a b' x\n");
    listin::read_list(lines, targets, &origins, {});
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 99);
    EXPECT_EQ(c, 99);
    EXPECT_EQ(n, -5);  // the null value leaves its target unchanged
    EXPECT_EQ(s, "a b");
    EXPECT_EQ(t, "x");
    struct Want {
        long line;
        int column;
        std::string token;
        bool null;
    };
    const Want want[] = {{1, 3, "12", false}, {1, 7, "2*99", false},   {1, 7, "2*99", false},
                         {1, 13, "", true},   {1, 15, "'a b'", false}, {1, 21, "x", false}};
    ASSERT_EQ(origins.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(origins[k].line, want[k].line) << k;
        EXPECT_EQ(origins[k].column, want[k].column) << k;
        EXPECT_EQ(origins[k].token, want[k].token) << k;
        EXPECT_EQ(origins[k].null, want[k].null) << k;
    }
}

TEST(ListRead, OriginsOverLinesAndAfterSlash) {
    std::int32_t v[5] = {0, 0, 0, 0, 0};
    std::vector<ListTarget> targets = {&v[0], &v[1], &v[2], &v[3], &v[4]};
    std::vector<ValueOrigin> origins;
    TextLines lines("1\n  2*\n 7 / 8\n");
    listin::read_list(lines, targets, &origins, {});
    ASSERT_EQ(origins.size(), 4u);  // the slash ended the read before the fifth target
    EXPECT_EQ(origins[0].line, 1);
    EXPECT_EQ(origins[1].line, 2);
    EXPECT_EQ(origins[1].column, 3);
    EXPECT_EQ(origins[1].token, "2*");
    EXPECT_TRUE(origins[2].null);
    EXPECT_EQ(origins[3].line, 3);
    EXPECT_EQ(origins[3].column, 2);
    EXPECT_EQ(v[3], 7);
}

TEST(ListRead, FullWidthBlankOption) {
    std::int32_t a = 0, b = 0;
    ListReadOptions o;
    o.fullwidth_blank = true;
    TextLines on(
        "\xA1\xA1"
        "1\xA1\xA1"
        "2\n");
    listin::read_list(on, std::vector<ListTarget>{&a, &b}, nullptr, o);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    TextLines off(
        "1\xA1\xA1"
        "2\n");
    EXPECT_THROW(listin::read_list(off, std::vector<ListTarget>{&a}, nullptr, {}), ListReadError);
}

TEST(ListRead, FromATextFileSkipsTheRestOfTheLine) {
    test::TempDir dir;
    test::write_file(dir / "in.txt", "1 2 3\nnext line\n4,\n5\n");
    TextFile f(dir / "in.txt", OpenMode::Existing);
    std::int32_t a = 0, b = 0;
    list_read(f, {&a});
    EXPECT_EQ(a, 1);
    std::string line;
    ASSERT_TRUE(f.read_line(line));
    EXPECT_EQ(line, "next line");
    list_read(f, {&a, &b});
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(f.line_number(), 4);
    try {
        list_read(f, {&a});
        ADD_FAILURE() << "no end of file";
    } catch (const ListEndError& e) {
        EXPECT_NE(std::string(e.what()).find(dir / "in.txt"), std::string::npos) << e.what();
    }
}

// While a run refuses them, a number written as NaN, an infinity or a field of asterisks throws,
// naming the item, its value and the format; off, the same writes give gfortran's fields.
TEST(UnwritableValues, RefusedWhileOnAndWrittenAsGfortranDoesWhileOff) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* format;
        std::vector<FmtItem> items;
        const char* written;  // off
        const char* message;  // on
    };
    const std::vector<Case> cases = {
        {"(I3,F8.2)", {std::int32_t{1}, nan}, "  1     NaN", "item 2 (a REAL(4) value NaN) of the format \"(I3,F8.2)\" is not a finite"},
        {"(E12.4)", {-inf}, "   -Infinity", "item 1 (a REAL(8) value -Infinity)"},
        {"(F6.1)", {1.0e5}, "******", "item 1 (a REAL(8) value 100000) of the format \"(F6.1)\" does not fit its field"},
        {"(2I4)", {std::int32_t{7}, std::int32_t{-12345}}, "   7****", "item 2 (an INTEGER(4) value -12345)"},
        {"(G10.3)", {3.4e38f}, " 0.340E+39", ""},  // fits: written either way
    };
    for (const Case& c : cases) {
        {
            const ScopedUnwritableValues off(false);
            EXPECT_EQ(fformat(c.format, c.items), c.written) << c.format;
        }
        const ScopedUnwritableValues on(true);
        if (*c.message == '\0') {
            EXPECT_EQ(fformat(c.format, c.items), c.written) << c.format;
            continue;
        }
        try {
            (void)fformat(c.format, c.items);
            ADD_FAILURE() << c.format << ": written";
        } catch (const UnwritableValueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    const ScopedUnwritableValues on(true);
    EXPECT_THROW((void)list_write({std::int32_t{1}, nan}), UnwritableValueError);
    {
        const ScopedUnwritableValues quote(false);  // a message may quote the value
        EXPECT_NE(list_write({nan}).find("NaN"), std::string::npos);
    }
    EXPECT_THROW((void)list_write({nan}), UnwritableValueError);
}

// ---------------------------------------------------------------------------------------------
// F, E and I fields over millions of values against the C library's correctly rounded
// conversions (snprintf "%.*f", "%.*e", "%d"), laid out by the rules of the edit descriptors:
// [-]iii.ddd and [-]0.dddE+xx right-aligned in w columns, the 0 before the point left out when
// only it does not fit, asterisks when the field is still too narrow, three exponent digits
// without the letter above 99.

std::string fitted(const std::string& sign, const std::string& body, bool zero_optional, int w) {
    std::string field = sign + body;
    if (field.size() > static_cast<std::size_t>(w) && zero_optional) field = sign + body.substr(1);
    if (field.size() > static_cast<std::size_t>(w)) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - field.size(), ' ') + field;
}

std::string c_fixed(double x, int w, int d) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(x));
    std::string body = buf;
    if (d == 0) body += '.';
    return fitted(std::signbit(x) ? "-" : "", body, d > 0 && body[0] == '0', w);
}

std::string c_exponent(double x, int w, int d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(x));  // d.ddde+XX
    const std::string s = buf;
    const std::size_t e = s.find('e');
    const std::string digits = s.substr(0, 1) + (d > 1 ? s.substr(2, e - 2) : "");
    const int ex = std::atoi(s.c_str() + e + 1) + (x != 0 ? 1 : 0);
    const int aex = std::abs(ex);
    if (aex > 999) return std::string(static_cast<std::size_t>(w), '*');
    std::snprintf(buf, sizeof buf, aex <= 99 ? "E%c%02d" : "%c%03d", ex < 0 ? '-' : '+', aex);
    return fitted(std::signbit(x) ? "-" : "", "0." + digits + buf, true, w);
}

TEST(NumericFields, MillionsOfValuesAgainstTheCLibrary) {
    std::mt19937_64 random(20261215);
    auto next = [&] { return static_cast<std::uint64_t>(random()); };
    // Values of every kind the reports write: doubles and floats from 1e-9 to 1e13, zeros, and
    // values n + 1/2 units of the last digit shown, give or take up to two thousandths of a unit
    // or a few units in the last place of the double (the ties and near-ties that rounding must
    // get right): n below 2^40 for F (`decimals` after
    // the point), n of `digits` digits for E.
    auto value = [&](int decimals, int digits) {
        const std::uint64_t r = next();
        double x = 0;
        if (r % 8 == 0) {
            const std::uint64_t low = digits > 0 ? static_cast<std::uint64_t>(std::pow(10.0, digits - 1)) : 0;
            const double n = static_cast<double>(digits > 0 ? low + next() % (9 * low) : next() >> 24);
            if (r & 8) {  // within a few units in the last place of the half
                x = (n + 0.5) / std::pow(10.0, decimals);
                for (int s = static_cast<int>(next() % 7) - 3; s != 0; s += s < 0 ? 1 : -1)
                    x = std::nextafter(x, s < 0 ? 0.0 : 2 * x);
            } else {
                const double delta = (static_cast<double>(next() >> 11) * 0x1p-53 - 0.5) * 4e-3;
                x = (n + 0.5 + delta) / std::pow(10.0, decimals);
            }
        } else {
            x = static_cast<double>(next() >> 11) * 0x1p-53 * std::pow(10.0, static_cast<int>(r % 23) - 9);
            if (r % 8 == 1) x = static_cast<double>(static_cast<float>(x));
        }
        if ((r >> 8) % 512 == 0) x = 0;
        return (r >> 20) & 1 ? -x : x;
    };
    constexpr int kValues = 2'000'000;
    struct Descriptor {
        char letter;
        int w, d;
    };
    std::string ours;
    for (const Descriptor& f : {Descriptor{'F', 14, 3}, Descriptor{'F', 9, 6}, Descriptor{'F', 8, 0},
                                Descriptor{'E', 15, 6}, Descriptor{'E', 10, 4}}) {
        int failures = 0;
        for (int k = 0; k < kValues; ++k) {
            const double x = f.letter == 'F' ? value(f.d, 0) : value(static_cast<int>(next() % 23) - 9, f.d);
            ours.clear();
            if (f.letter == 'F')
                fmtnum::put_fixed(ours, x, f.w, f.d);
            else
                fmtnum::put_exponent(ours, x, f.w, f.d, 0, 'E');
            const std::string c = f.letter == 'F' ? c_fixed(x, f.w, f.d) : c_exponent(x, f.w, f.d);
            if (ours != c && ++failures <= 10)
                ADD_FAILURE() << f.letter << f.w << "." << f.d << " of " << std::hexfloat << x << ": ours [" << ours
                              << "], C library [" << c << "]";
        }
        EXPECT_EQ(failures, 0) << f.letter << f.w << "." << f.d;
    }
    int failures = 0;
    for (int k = 0; k < kValues; ++k) {
        const std::int64_t v = static_cast<std::int64_t>(next()) >> (next() % 64);
        ours.clear();
        fmtnum::put_int(ours, v, 21, -1);
        char c[32];
        std::snprintf(c, sizeof c, "%21lld", static_cast<long long>(v));
        if (ours != c && ++failures <= 10) ADD_FAILURE() << "I21 of " << v << ": ours [" << ours << "]";
    }
    EXPECT_EQ(failures, 0) << "I21";
}

// The edges FixedField gives against gfortran's own (gfortran 12: from +-10^k, NEAREST steps
// towards 0 until WRITE with Fw.d shows the REAL(4) value without asterisks). Where a REAL(4) step
// is no finer than half the last decimal the edge is gfortran's; elsewhere it is the value nearest
// the field's widest number (9.99 in F4.2, where gfortran still shows 9.99499989 as "9.99"), a
// little inside gfortran's. Either edge is written as a number while values are refused, and the
// value beyond gfortran's edge is refused.
TEST(FixedFieldEdges, AgreeWithGfortransOwnWrite) {
    struct Case {
        FixedField field;
        float gfortran_largest, gfortran_least;
        bool same_largest, same_least;  // FixedField's edge is gfortran's
    } cases[] = {
        {{8, 3}, 9999.999f, -999.999451f, true, false},      {{8, 0}, 9999999.0f, -999999.4375f, true, false},
        {{10, 4}, 99999.9922f, -9999.99902f, true, true},    {{12, 4}, 9999999.0f, -999999.9375f, true, true},
        {{14, 3}, 9999998976.0f, -999999936.0f, true, true}, {{4, 2}, 9.99499989f, -0.994999945f, false, false},
    };
    const ScopedUnwritableValues on(true);
    for (const Case& c : cases) {
        const std::string f = "(" + c.field.item() + ")";
        SCOPED_TRACE(f);
        EXPECT_LE(c.field.largest(), static_cast<double>(c.gfortran_largest));
        EXPECT_GE(c.field.least(), static_cast<double>(c.gfortran_least));
        if (c.same_largest) {
            EXPECT_EQ(c.field.largest(), static_cast<double>(c.gfortran_largest));
        }
        if (c.same_least) {
            EXPECT_EQ(c.field.least(), static_cast<double>(c.gfortran_least));
        }
        EXPECT_NO_THROW(fformat(f, {static_cast<float>(c.field.largest())}));
        EXPECT_NO_THROW(fformat(f, {static_cast<float>(c.field.least())}));
        EXPECT_THROW(fformat(f, {std::nextafter(c.gfortran_largest, 1.0e30f)}), UnwritableValueError);
        EXPECT_THROW(fformat(f, {std::nextafter(c.gfortran_least, -1.0e30f)}), UnwritableValueError);
    }
}

}  // namespace
}  // namespace varl
