// Searches and character boundaries against Python's gbk codec: Python decodes the GBK bytes
// into characters, lowers the Latin letters of single-byte characters, and finds on that.
#include <gtest/gtest.h>

#include "common/gbk.h"
#include "frontend/scribekit/gbk_chars.h"
#include "frontend/scribekit/string_ex.h"
#include "frontend/scribekit/tests/oracle.h"

namespace varl::scribekit {
namespace {

using test::Hex;
using test::RunPython;

// Python helpers used as the oracle. chars returns the decoded text and the byte offset of each
// character, with one more entry for the end. low lowers only characters below 0x80, so a
// double-byte character is never changed even when its trail byte looks like a letter. replace_all
// lowers the text only to search it, so unmatched parts keep their case. find needs start to be a
// character boundary, since offs.index raises otherwise. Its reverse branch takes the last match
// whose byte offset is at most start, or -1.
const char* kPrelude = R"PY(
import sys
def chars(b):
    s = b.decode('gbk'); offs = []; o = 0
    for ch in s:
        offs.append(o); o += len(ch.encode('gbk'))
    offs.append(o)
    return s, offs
def low(s): return ''.join(c.lower() if c < '\x80' else c for c in s)
def replace_all(t, p, r):
    s = t.decode('gbk'); q = low(p.decode('gbk')); r = r.decode('gbk'); out = ''; i = 0; n = 0
    while True:
        k = low(s).find(q, i)
        if k < 0: break
        out += s[i:k] + r; i = k + len(q); n += 1
    return n, (out + s[i:]).encode('gbk')
def find(t, p, start, nocase, reverse):
    s, offs = chars(t); q = p.decode('gbk')
    if nocase: s = low(s); q = low(q)
    if reverse:
        cand = [i for i in range(len(s)) if s.startswith(q, i) and offs[i] <= start]
        return offs[cand[-1]] if cand else -1
    i = offs.index(start)
    k = s.find(q, i)
    return offs[k] if k >= 0 else -1
)PY";

// One search, run both through CStringEx and through the Python find above.
struct SearchCase {
    const char* text;  // UTF-8, converted to GBK
    const char* pattern;
    // Counting the start in characters means the byte start computed from it always lands on a
    // boundary, as Python's offs.index requires.
    int startChar;     // start, counted in characters
    bool noCase;
    bool reverse;
};

// The double-byte cases put trail bytes that look like ASCII letters or '@' where a byte search
// could wrongly match them. Example: for {"丄A乤A", "a", 3, true, true}, byteStart is 2 + 1 + 2 = 5.
// The candidate matches are A at 2 and A at 5, so Python answers 5.
const SearchCase kCases[] = {
    {"OVER over Over", "over", 0, true, false},
    {"OVER over Over", "over", 1, false, false},
    {"丄A乤a", "乤", 0, true, false},  // 丄 81 41 lowers to nothing: never 乤 81 61
    {"丄A乤a", "a", 0, true, false},   // never the trail byte 41 of 丄
    {"乤丄", "丄", 0, true, false},
    {"x丂@丂", "@", 0, false, false},  // 丂 is 81 40: its trail byte is '@'
    {"第三章 总体 第三章", "第三章", 1, false, false},
    {"AbC第五章abc", "ABC", 4, true, false},
    {"Latin text only", "TEXT", 0, true, false},
    {"abcABCabc", "abc", 8, true, true},
    {"丄A乤A", "a", 3, true, true},
    {"a丂@", "@", 2, false, true},
};

// The cases build one script with a print per case, so Python runs once and output line i belongs
// to case i.
TEST(GbkSearchOracle, FindAndReverseFindAgreeWithPython) {
    std::string script = kPrelude;
    std::vector<int> ours;
    for (const SearchCase& c : kCases) {
        const std::string text = gbk(c.text), pattern = gbk(c.pattern);
        CStringEx s;
        s.SetBufferSize(CStringEx::kBlockStep);
        s.Insert(0, text);
        // The start as a byte offset: the bytes of the first startChar characters.
        int byteStart = 0;
        // Steps over startChar whole characters, giving each call the bytes left. For "AbC第五章abc"
        // with startChar 4 this is 1 + 1 + 1 + 2 = 5.
        for (int k = 0; k < c.startChar; ++k) byteStart += GbkCharSize(text.data() + byteStart, int(text.size()) - byteStart);
        if (c.reverse)
            ours.push_back(c.noCase ? s.ReverseFindNoCase(pattern, byteStart) : s.ReverseFind(pattern, byteStart));
        else
            ours.push_back(c.noCase ? s.FindNoCase(pattern, byteStart) : s.Find(pattern, byteStart));
        // Text and pattern travel as hex so the GBK bytes reach Python unchanged. The flags are
        // written as Python's True and False.
        script += "print(find(bytes.fromhex('" + Hex(text) + "'), bytes.fromhex('" + Hex(pattern) + "'), " +
                  std::to_string(byteStart) + ", " + (c.noCase ? "True" : "False") + ", " +
                  (c.reverse ? "True" : "False") + "))\n";
    }
    const auto lines = RunPython(script);
    // A failed interpreter run makes RunPython add a "PYTHON FAILED" line, so the counts differ
    // and the test stops here before indexing.
    ASSERT_EQ(lines.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(std::to_string(ours[i]), lines[i]) << kCases[i].text << " / " << kCases[i].pattern;
}

TEST(GbkSearchOracle, ReplaceAllWithoutCaseAgreesWithPython) {
    struct Case { const char* text; const char* find; const char* repl; };
    // The last case, {"aaa", "A", "aa"}, checks that the search resumes after each replacement.
    // Python gives n = 3 and "aaaaaa".
    const Case cases[] = {
        {"Over over OVER oVer", "over", "END"},
        {"丄A乤a丄a", "a", "bb"},
        {"a丂@b@", "@", "丂"},
        {"第三章 第三章第三章", "第三章", "Ch"},
        {"aaa", "A", "aa"},
    };
    std::string script = kPrelude;
    std::vector<std::string> ours;
    for (const Case& c : cases) {
        CStringEx s;
        s.SetBufferSize(CStringEx::kBlockStep);
        s.Insert(0, gbk(c.text));
        // Passing true is compared against Python's replace_all, which replaces every match.
        const int n = s.FindReplaceNoCase(gbk(c.find), gbk(c.repl), true);
        // Written as the count, a space and the hex of the resulting bytes, the same form as
        // Python's print(n, b.hex()).
        ours.push_back(std::to_string(n) + " " + Hex(std::string(s.Text())));
        script += "n, b = replace_all(bytes.fromhex('" + Hex(gbk(c.text)) + "'), bytes.fromhex('" + Hex(gbk(c.find)) +
                  "'), bytes.fromhex('" + Hex(gbk(c.repl)) + "'))\nprint(n, b.hex())\n";
    }
    const auto lines = RunPython(script);
    ASSERT_EQ(lines.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], lines[i]) << cases[i].text;
}

TEST(GbkSearchOracle, CharacterBoundariesAgreeWithPython) {
    const std::string text = gbk("a丂b丄乤@第三章\tZ");
    std::string script = kPrelude;
    // For each byte position p from 0 to the text's size, Python prints the largest character
    // start not above p. At p equal to the size this is the size itself.
    script += "s, offs = chars(bytes.fromhex('" + Hex(text) + "'))\n"
              "print(' '.join(str(max(o for o in offs if o <= p)) for p in range(offs[-1] + 1)))\n";
    std::string ours;
    for (int p = 0; p <= static_cast<int>(text.size()); ++p) {
        if (p) ours += ' ';
        // Scans from offset 0 to find the start of the character holding byte p. In "a丂b…", p = 2
        // is the trail byte of 丂 and maps to 1.
        ours += std::to_string(GbkCharStart(text.data(), static_cast<int>(text.size()), 0, p));
    }
    const auto lines = RunPython(script);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(ours, lines[0]);
    // Stepping back over 丂 (81 40) from after it lands on its lead byte.
    EXPECT_EQ(GbkPrevChar(text.data(), int(text.size()), 0, 3), 1);
}

TEST(GbkSearchOracle, LowerCasingTheOutputLineSkipsTrailBytes) {
    std::string script = kPrelude;
    // A path whose double-byte characters have trail bytes in the letter range, mixed with
    // upper-case ASCII letters.
    const std::string text = gbk("C:\\Data\\丄乤\\Bridge.DAT");
    std::string ours = text;
    // Lowers in place. The Python line decodes, lowers only characters below 0x80, and encodes
    // again, so the hex must match byte for byte.
    GbkLowerAscii(ours.data(), static_cast<int>(ours.size()));
    script += "print(low(bytes.fromhex('" + Hex(text) + "').decode('gbk')).encode('gbk').hex())\n";
    const auto lines = RunPython(script);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Hex(ours), lines[0]);
}

}  // namespace
}  // namespace varl::scribekit
