// Telling a data file saved as UTF-8 or UTF-16 from GBK by its first bytes.
#include <gtest/gtest.h>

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
        {"UTF-8 of accented letters only", "caf\xC3\xA9\n", ForeignEncoding::None},
        {"UTF-16 LE with its mark", "\xFF\xFE" + utf16le("NEW VERSION\n"), ForeignEncoding::Utf16},
        {"UTF-16 BE with its mark", std::string("\xFE\xFF\0N\0E", 6), ForeignEncoding::Utf16},
        {"UTF-16 LE without a mark", utf16le("NEW VERSION\n 1 2\n"), ForeignEncoding::Utf16},
        {"a few NUL bytes in GBK text", chinese_gbk + std::string(2, '\0') + chinese_gbk, ForeignEncoding::None},
    };
    for (const Case& c : cases) EXPECT_EQ(foreign_text_encoding(c.head), c.expected) << c.name;
}

}  // namespace
}  // namespace varl
