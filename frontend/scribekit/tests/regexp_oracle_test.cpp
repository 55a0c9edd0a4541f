// CRegExp against Python's re on bytes (DOTALL, since . takes any byte here), on the syntax the
// two share: the offset and length of the first match and a replacement template.
#include "frontend/scribekit/regexp.h"

#include <gtest/gtest.h>

#include "common/gbk.h"
#include "frontend/scribekit/tests/oracle.h"

namespace varl::scribekit {
namespace {

using test::Hex;
using test::RunPython;

struct MatchCase {
    std::string pattern;
    std::string text;
    std::string templ;  // in our syntax (& and \d); Python gets it translated
};

std::string PythonTemplate(const std::string& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '&') out += "\\g<0>";
        else if (t[i] == '\\' && i + 1 < t.size() && isdigit(static_cast<unsigned char>(t[i + 1]))) {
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
    std::string script = "import re\n"
                         "def run(p, t, r):\n"
                         "    m = re.search(p, t, re.DOTALL)\n"
                         "    print('%d %d %s' % (m.start(), m.end() - m.start(), m.expand(r).hex()) if m else '-1')\n";
    std::vector<std::string> ours;
    for (const MatchCase& c : cases) {
        CRegExp re;
        ASSERT_NE(re.RegComp(c.pattern.c_str()), nullptr) << c.pattern;
        const int at = re.RegFind(c.text);
        if (at < 0) {
            ours.push_back("-1");
        } else {
            const auto repl = re.GetReplaceString(c.templ.c_str());
            ours.push_back(std::to_string(at) + " " + std::to_string(re.GetFindLen()) + " " + Hex(repl.value_or("?")));
        }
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
    EXPECT_EQ(re.RegFind("xxababc"), 2);
    EXPECT_EQ(re.GetFindLen(), 5);
    EXPECT_EQ(re.GetReplaceString("[&:\\1]").value(), "[ababc:ab]");
    EXPECT_EQ(re.GetReplaceString("\\&\\\\\\z").value(), "&\\\\z");
}

TEST(RegExp, InvalidPatternsCompileToNothing) {
    for (const char* p : {"x**", "(a*)*", "a[b-a]", "*a", "a|*", "(ab", "ab)", "a\\", "[abc", "(a|)+", "x+?",
                          "((((((((((a))))))))))"}) {
        CRegExp re;
        EXPECT_EQ(re.RegComp(p), nullptr) << p;
        EXPECT_EQ(re.RegFind("a"), -1) << p;
    }
    CRegExp nine;
    EXPECT_NE(nine.RegComp("(((((((((a)))))))))"), nullptr);
    CRegExp none;
    EXPECT_EQ(none.RegComp(nullptr), nullptr);
    EXPECT_FALSE(none.GetReplaceString("&").has_value());
}

TEST(RegExp, RunawayBacktrackingStopsAtTheStepLimit) {
    CRegExp re;
    ASSERT_NE(re.RegComp("(a|aa)+(b|bb)+c"), nullptr);
    re.SetStepLimit(200000);
    const std::string text(60, 'a');
    EXPECT_EQ(re.RegFind(text + "b"), -1);
    EXPECT_TRUE(re.StepLimitReached());
    EXPECT_EQ(re.RegFind("aab c aabc"), 6);  // the same object still finds ordinary matches
    EXPECT_FALSE(re.StepLimitReached());
}

}  // namespace
}  // namespace varl::scribekit
