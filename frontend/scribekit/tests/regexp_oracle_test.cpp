// CRegExp against Python's re on bytes (DOTALL, since . takes any byte here), on the syntax the
// two share: the offset and length of the first match and a replacement template.
#include "frontend/scribekit/regexp.h"

#include <gtest/gtest.h>

#include <random>

#include "common/gbk.h"
#include "frontend/scribekit/tests/oracle.h"

namespace varl::scribekit {
namespace {

using test::Hex;
using test::RunPython;

// One pattern, the text it searches, and a replacement template checked against Python's m.expand.
struct MatchCase {
    std::string pattern;
    std::string text;
    std::string templ;  // in our syntax (& and \d); Python gets it translated
};

// Rewrites our template syntax for Python. & becomes \g<0>, a backslash and digit become
// \g<digit>, any other backslash is doubled so Python takes it literally, and every other
// character is copied. Example: "[&:\1]" becomes "[\g<0>:\g<1>]".
std::string PythonTemplate(const std::string& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '&') out += "\\g<0>";
        else if (t[i] == '\\' && i + 1 < t.size() && isdigit(static_cast<unsigned char>(t[i + 1]))) {
            // Only one digit is taken, so "\12" is group 1 followed by a literal 2.
            out += "\\g<" + std::string(1, t[++i]) + ">";
        } else if (t[i] == '\\') {
            out += "\\\\";
        } else {
            out += t[i];
        }
    }
    return out;
}

TEST(RegExpOracle, FirstMatchAndReplacementAgreeWithPython) {
    // These patterns cover groups, anchors, the empty pattern, classes with ']' or '-' as members,
    // alternation whose first choice fails later, an unmatched optional group, and GBK bytes. All
    // of them use syntax the two engines share.
    const std::vector<MatchCase> cases = {
        {"(ab)+c", "xxababc", "[&:\\1]"},
        {"a|b", "b", "&"},
        {"a|b", "xyz", "&"},
        {"^abc", "xabc", "&"},
        {"^abc", "abcabc", "&"},
        {"abc$", "xabc", "&"},
        {"abc$", "abcx", "&"},
        {"", "abc", "<&>"},
        {"x*", "xxxy", "&"},
        {"a[bc]+d", "zabcbcd", "&"},
        {"[^a-c]+", "abcdefa", "&"},
        {"[]a]+", "x]a]b", "&"},
        {"[a-]+", "x-a-b", "&"},
        {"(a|ab)(c|bcd)(d*)", "abcd", "\\1-\\2-\\3"},
        {"a.c", "a\nc abc", "&"},
        {"ab?c", "xacabc", "&"},
        {"(a*b)+c", "aabababc", "\\1"},
        {"\\.\\*", "a.*b", "&"},
        {"([0-9]+)\\.([0-9]+)", "x = 12.50;", "\\2.\\1"},
        {"(x)?y", "ay", "[\\1]"},
        {"abc*", "ababcc", "&"},
        {gbk("第(三|五)章"), gbk("第一章 第五章"), "\\1"},
        {"((a)(b))+", "ababx", "\\1\\2\\3"},
    };
    // run prints the start, the length and the hex of the expanded template, or -1 with no match.
    // DOTALL lets '.' match the line feed, so "a.c" finds "a\nc" at 0.
    std::string script = "import re\n"
                         "def run(p, t, r):\n"
                         "    m = re.search(p, t, re.DOTALL)\n"
                         "    print('%d %d %s' % (m.start(), m.end() - m.start(), m.expand(r).hex()) if m else '-1')\n";
    std::vector<std::string> ours;
    for (const MatchCase& c : cases) {
        CRegExp re;
        // Every case here must compile; only the invalid-pattern test expects a null.
        ASSERT_NE(re.RegComp(c.pattern.c_str()), nullptr) << c.pattern;
        const int at = re.RegFind(c.text);
        if (at < 0) {
            ours.push_back("-1");
        } else {
            const auto repl = re.GetReplaceString(c.templ.c_str());
            // value_or("?") turns a missing replacement into the hex of "?", which can never equal
            // Python's output for these templates.
            ours.push_back(std::to_string(at) + " " + std::to_string(re.GetFindLen()) + " " + Hex(repl.value_or("?")));
        }
        // The pattern, text and translated template all go as hex so the GBK case reaches Python
        // as bytes.
        script += "run(bytes.fromhex('" + Hex(c.pattern) + "'), bytes.fromhex('" + Hex(c.text) +
                  "'), bytes.fromhex('" + Hex(PythonTemplate(c.templ)) + "'))\n";
    }
    const auto lines = RunPython(script);
    ASSERT_EQ(lines.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], lines[i]) << cases[i].pattern;
}

TEST(RegExp, WorkedExampleOfGroupsAndTemplate) {
    CRegExp re;
    ASSERT_NE(re.RegComp("(ab)+c"), nullptr);
    // "(ab)+c" in "xxababc" matches "ababc" at 2, five bytes long. Group 1 holds the last
    // repetition, "ab".
    EXPECT_EQ(re.RegFind("xxababc"), 2);
    EXPECT_EQ(re.GetFindLen(), 5);
    EXPECT_EQ(re.GetReplaceString("[&:\\1]").value(), "[ababc:ab]");
    EXPECT_EQ(re.GetReplaceString("\\&\\\\\\z").value(), "&\\\\z");
}

TEST(RegExp, InvalidPatternsCompileToNothing) {
    // The patterns that must fail: a repeated repetition, a star over something that can match
    // empty, a reversed range, a repetition with nothing before it, unbalanced parentheses, a
    // trailing backslash, an unclosed class, an empty alternative under +, a lazy +?, and ten
    // nested groups.
    for (const char* p : {"x**", "(a*)*", "a[b-a]", "*a", "a|*", "(ab", "ab)", "a\\", "[abc", "(a|)+", "x+?",
                          "((((((((((a))))))))))"}) {
        CRegExp re;
        EXPECT_EQ(re.RegComp(p), nullptr) << p;
        // A pattern that failed to compile leaves an object whose RegFind returns -1.
        EXPECT_EQ(re.RegFind("a"), -1) << p;
    }
    CRegExp nine;
    // Nine nested groups compile where ten did not.
    EXPECT_NE(nine.RegComp("(((((((((a)))))))))"), nullptr);
    CRegExp none;
    EXPECT_EQ(none.RegComp(nullptr), nullptr);
    // With no compiled pattern the template gives an empty optional, not a string.
    EXPECT_FALSE(none.GetReplaceString("&").has_value());
}

TEST(RegExp, RunawayBacktrackingStopsAtTheStepLimit) {
    CRegExp re;
    ASSERT_NE(re.RegComp("(a|aa)+(b|bb)+c"), nullptr);
    re.SetStepLimit(200000);
    const std::string text(60, 'a');
    // Sixty a's and a b with no c make the nested alternatives backtrack far past the step limit.
    // The search returns -1 and reports that the limit was hit.
    EXPECT_EQ(re.RegFind(text + "b"), -1);
    EXPECT_TRUE(re.StepLimitReached());
    // The next RegFind clears the flag: "aab c aabc" matches "aabc" at 6.
    EXPECT_EQ(re.RegFind("aab c aabc"), 6);  // the same object still finds ordinary matches
    EXPECT_FALSE(re.StepLimitReached());
}

TEST(RegExp, LongRepetitionsOfGroupsMatchOrStopSafely) {
    CRegExp re;
    ASSERT_NE(re.RegComp("(ab)+c"), nullptr);
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "ab";
    EXPECT_EQ(re.RegFind("x" + text + "c"), 1);
    // One x is skipped, then 2000 "ab" pairs and the c: 4000 + 1 = 4001 bytes.
    EXPECT_EQ(re.GetFindLen(), 4001);
    EXPECT_EQ(re.GetReplaceString("\\1").value(), "ab");
    const std::string huge(200000, 'a');
    CRegExp star;
    ASSERT_NE(star.RegComp("(a)*b"), nullptr);
    // There is no b, so no match exists at all; the flag still reports that the search was cut
    // short.
    EXPECT_EQ(star.RegFind(huge), -1);  // too deep to follow: no match, said so, no crash
    EXPECT_TRUE(star.StepLimitReached());
}

}  // namespace
}  // namespace varl::scribekit

namespace varl::scribekit {
namespace {

// Random patterns over a small alphabet: every pattern that compiles here must find what
// Python's re finds (offset and length) in random texts.
std::string RandomPattern(std::mt19937& rng, int depth) {
    // Atoms include '.', classes and the anchors, which Python also accepts inside groups and
    // after repetitions.
    static const char* atoms[] = {"a", "b", "c", ".", "[ab]", "[^a]", "ab", "^", "$"};
    std::string p;
    const int pieces = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < pieces; ++i) {
        // While depth remains, one piece in four is a nested group, so nesting stops after two
        // levels.
        std::string atom = depth > 0 && rng() % 4 == 0 ? '(' + RandomPattern(rng, depth - 1) + ")" : atoms[rng() % 9];
        // The two empty entries make "no repetition" twice as likely as each of *, + and ?.
        static const char* reps[] = {"", "", "*", "+", "?"};
        p += atom + reps[rng() % 5];
    }
    if (depth > 0 && rng() % 4 == 0) p += '|' + RandomPattern(rng, depth - 1);
    return p;
}

TEST(RegExpOracle, RandomPatternsAgreeWithPython) {
    // A fixed seed makes the same patterns and texts on every run.
    std::mt19937 rng(7);
    std::string script = "import re\n"
                         "def run(p, t):\n"
                         "    try:\n"
                         "        m = re.search(p, t, re.DOTALL)\n"
                         "    except re.error:\n"
                         "        print('ERR'); return\n"
                         "    print('%d %d' % (m.start(), m.end() - m.start()) if m else '-1')\n";
    std::vector<std::string> ours, shown;
    while (ours.size() < 400) {
        const std::string pattern = RandomPattern(rng, 2);
        CRegExp re;
        // Patterns our engine rejects are skipped, so the 400 cases are all compiled patterns.
        if (!re.RegComp(pattern.c_str())) continue;
        std::string text;
        for (int n = static_cast<int>(rng() % 9); n > 0; --n) text += "abc"[rng() % 3];
        const int at = re.RegFind(text);
        ours.push_back(at < 0 ? "-1" : std::to_string(at) + " " + std::to_string(re.GetFindLen()));
        shown.push_back(pattern + " on '" + text + "'");
        // The pattern and text are written raw inside b'...'. The atoms and the abc alphabet hold
        // no quote or backslash, so no escaping is needed.
        script += "run(b'" + pattern + "', b'" + text + "')\n";
    }
    const auto lines = RunPython(script);
    ASSERT_EQ(lines.size(), ours.size());
    int compared = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // ERR marks patterns Python rejects; requiring more than 300 compared cases keeps the test
        // from passing on few comparisons.
        if (lines[i] == "ERR") continue;
        ++compared;
        EXPECT_EQ(ours[i], lines[i]) << shown[i];
    }
    EXPECT_GT(compared, 300);
}

}  // namespace
}  // namespace varl::scribekit
