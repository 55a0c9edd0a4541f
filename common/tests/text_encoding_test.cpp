// Telling a data file saved as UTF-8 or UTF-16 from GBK by its first bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/gbk.h"

namespace varl {
namespace {

std::string utf16le(const std::string& ascii) {
    std::string s;
    for (char c : ascii) {
        s += c;
        s += '\0';
    }
    return s;
}

// The byte ranges of double-byte GBK characters from the code table: lead 0x81..0xFE, trail
// 0x40..0xFE without 0x7F.
TEST(GbkBytes, LeadAndTrailRanges) {
    const struct {
        unsigned char byte;
        bool lead, trail;
    } cases[] = {
        {0x3F, false, false}, {0x40, false, true}, {0x7E, false, true}, {0x7F, false, false},
        {0x80, false, true},  {0x81, true, true},  {0xFE, true, true},  {0xFF, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbk_lead_byte(c.byte), c.lead) << int(c.byte);
        EXPECT_EQ(gbk_trail_byte(c.byte), c.trail) << int(c.byte);
    }
}

TEST(ForeignEncoding, TellsUtf8AndUtf16FromGbk) {
    // The GBK and UTF-8 forms of one data-file line with a Chinese comment (the bytes of iconv).
    const std::string chinese_utf8 = "1  2  ; \xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 \xE6\x8E\xA7\xE5\x88\xB6\xE6\x95\xB0\xE6\x8D\xAE\n";
    const std::string chinese_gbk = "1  2  ; \xB5\xDA\xD2\xBB\xD5\xC2 \xBF\xD8\xD6\xC6\xCA\xFD\xBE\xDD\n";
    ASSERT_EQ(gbk(chinese_utf8), chinese_gbk);
    struct Case {
        const char* name;
        std::string head;
        ForeignEncoding expected;
    } cases[] = {
        {"GBK with Chinese", chinese_gbk + "NEW VERSION\n", ForeignEncoding::None},
        {"ASCII only", "NEW VERSION\n 1 2 3\n", ForeignEncoding::None},
        {"empty", "", ForeignEncoding::None},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "NEW VERSION\n", ForeignEncoding::Utf8Bom},
        {"UTF-8 with Chinese", chinese_utf8, ForeignEncoding::Utf8},
        {"UTF-8 cut inside a character", chinese_utf8 + "\xE6\x95", ForeignEncoding::Utf8},
        {"UTF-8 of accented letters only", "caf\xC3\xA9\n", ForeignEncoding::Utf8Other},
        {"UTF-16 LE with its mark", "\xFF\xFE" + utf16le("NEW VERSION\n"), ForeignEncoding::Utf16},
        {"UTF-16 BE with its mark", std::string("\xFE\xFF\0N\0E", 6), ForeignEncoding::Utf16},
        {"UTF-16 LE without a mark", utf16le("NEW VERSION\n 1 2\n"), ForeignEncoding::Utf16},
        {"a few NUL bytes in GBK text", chinese_gbk + std::string(2, '\0') + chinese_gbk, ForeignEncoding::None},
    };
    for (const Case& c : cases) EXPECT_EQ(foreign_text_encoding(c.head), c.expected) << c.name;
}

// Only the mark, UTF-16 and UTF-8 holding Chinese are taken for foreign without asking: the GBK
// bytes of 说 (CB B5) alone are valid UTF-8 too (U+02F5).
TEST(ForeignEncoding, OnlyChineseUtf8IsCertain) {
    EXPECT_EQ(foreign_text_encoding("\xCB\xB5\n"), ForeignEncoding::Utf8Other);
    EXPECT_FALSE(certainly_foreign(ForeignEncoding::Utf8Other));
    EXPECT_FALSE(certainly_foreign(ForeignEncoding::None));
    for (ForeignEncoding e : {ForeignEncoding::Utf8Bom, ForeignEncoding::Utf8, ForeignEncoding::Utf16})
        EXPECT_TRUE(certainly_foreign(e));
}

// The whole text converted to GBK; the GBK bytes of 第一章 (B5DA D2BB D5C2) and the UTF-16 code
// units (7B2C 4E00 7AE0) by hand from the code tables.
TEST(ForeignEncoding, ConvertsToGbk) {
    const std::string gbk_line = "\xB5\xDA\xD2\xBB\xD5\xC2 A\r\n";
    const std::string le("\x2C\x7B\x00\x4E\xE0\x7A\x20\x00\x41\x00\x0D\x00\x0A\x00", 14);
    std::string be;
    for (std::size_t i = 0; i < le.size(); i += 2) be += std::string{le[i + 1], le[i]};
    struct Case {
        const char* name;
        std::string bytes;
        ForeignEncoding e;
        std::optional<std::string> expected;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 A\r\n", ForeignEncoding::Utf8Bom, gbk_line},
        {"UTF-8", "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 A\r\n", ForeignEncoding::Utf8, gbk_line},
        {"UTF-16 LE with its mark", "\xFF\xFE" + le, ForeignEncoding::Utf16, gbk_line},
        {"UTF-16 BE with its mark", "\xFE\xFF" + be, ForeignEncoding::Utf16, gbk_line},
        {"UTF-16 LE without a mark", utf16le("NEW\r\n"), ForeignEncoding::Utf16, std::string("NEW\r\n")},
        {"UTF-16 BE without a mark", std::string("\0N\0E\0W", 6), ForeignEncoding::Utf16, std::string("NEW")},
        {"Thai, which GBK cannot hold", "\xE0\xB8\x81", ForeignEncoding::Utf8Other, std::nullopt},
        {"a lone surrogate in UTF-16", std::string("\xFF\xFE\x00\xD8\x41\x00", 6), ForeignEncoding::Utf16, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(foreign_text_to_gbk(c.bytes, c.e), c.expected) << c.name;
}

}  // namespace
}  // namespace varl
