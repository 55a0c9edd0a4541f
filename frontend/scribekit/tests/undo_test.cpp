#include "frontend/scribekit/undo.h"

#include <gtest/gtest.h>

#include <random>

#include "frontend/scribekit/line_text.h"

namespace varl::scribekit {
namespace {

// A text with a history, as a document is: edits go through the buffer and are recorded.
class History : public CUndo {
public:
    History() : CUndo(25, 65536) { text.SetBufferSize(CStringEx::kBlockStep); }
    std::string Text() const { return std::string(text.Text()); }

    void TypeInsert(int pos, const std::string& s) {
        text.Insert(pos, s);
        auto step = std::make_unique<CUndoInfo>();
        step->Add(kUndoInsert, pos, s);
        SetUndoInfo(std::move(step));
    }
    void TypeDelete(int pos, int n) {
        const std::string gone = text.Mid(pos, n);
        text.Delete(pos, n);
        auto step = std::make_unique<CUndoInfo>();
        step->Add(kUndoRemove, pos, gone);
        SetUndoInfo(std::move(step));
    }
    void TypeReplace(int pos, int n, const std::string& s) {
        const std::string gone = text.Mid(pos, n);
        text.Replace(pos, n, s);
        auto step = std::make_unique<CUndoInfo>();
        step->Add(kUndoReplace, pos, gone, s);
        SetUndoInfo(std::move(step));
    }
    // Replace-all as one group: each replacement recorded after the earlier ones were made.
    void ReplaceAll(const std::string& find, const std::string& repl, bool noCase = false) {
        auto group = std::make_unique<CListUndoInfo>(kUndoReplace);
        auto next = [&](int from) { return noCase ? text.FindNoCase(find, from) : text.Find(find, from); };
        for (int p = next(0); p >= 0; p = next(p + int(repl.size()))) {
            group->Add(p, text.Mid(p, int(find.size())), repl);
            text.Replace(p, int(find.size()), repl);
        }
        SetUndoInfo(std::move(group));
    }

    CBlackString text;
    int lastScroll = -2;
    int scrolls = 0;  // times the view was made to follow

protected:
    void Insert(int pos, std::string_view s) override { text.Insert(pos, s); }
    void Delete(int pos, int count) override { text.Delete(pos, count); }
    void ScrollToCurrent(int pos) override {
        lastScroll = pos;
        ++scrolls;
    }
};

// A replace-all of many matches is taken back and made again in one step each, the view made to
// follow once, to where the last item leaves the caret (following it after every item redoes the
// view's layout thousands of times: the freeze of a large undo).
TEST(Undo, AGroupIsUndoneAndRedoneWithOneFollowOfTheView) {
    History h;
    std::string original;
    for (int i = 0; i < 500; ++i) original += "LOAD " + std::to_string(i) + "\n";
    h.TypeInsert(0, original);
    h.ReplaceAll("LOAD", "FORCE");
    std::string replaced = original;
    for (std::size_t at = 0; (at = replaced.find("LOAD", at)) != std::string::npos; at += 5) replaced.replace(at, 4, "FORCE");
    ASSERT_EQ(h.Text(), replaced);
    h.scrolls = 0;
    const int at = h.Undo();
    EXPECT_EQ(h.Text(), original);
    EXPECT_EQ(h.scrolls, 1);
    EXPECT_EQ(at, 4);  // after the first "LOAD", the item undone last
    EXPECT_EQ(h.lastScroll, at);
    h.scrolls = 0;
    h.Redo();
    EXPECT_EQ(h.Text(), replaced);
    EXPECT_EQ(h.scrolls, 1);
    EXPECT_EQ(h.lastScroll, static_cast<int>(replaced.rfind("FORCE")) + 5);
}

TEST(Undo, KeepsTwentySixLevels) {
    History h;
    for (int i = 0; i < 30; ++i) h.TypeInsert(i, "x");
    int undone = 0;
    while (h.Undo() != -1) ++undone;
    EXPECT_EQ(undone, 26);
    EXPECT_EQ(h.Text(), "xxxx");
}

TEST(Undo, NewEditClearsRedoAndEmptyHistoryDoesNothing) {
    History h;
    EXPECT_EQ(h.Undo(), -1);
    EXPECT_EQ(h.Redo(), -1);
    h.TypeInsert(0, "ab");
    EXPECT_EQ(h.Undo(), 0);
    EXPECT_TRUE(h.CanRedo());
    h.TypeInsert(0, "c");
    EXPECT_FALSE(h.CanRedo());
    h.SetUndoInfo(std::make_unique<CListUndoInfo>(kUndoInsert));
    EXPECT_EQ(h.Undo(), -1);  // an empty group
}

TEST(Undo, CheckPointNestsAndNeverGoesBelowZero) {
    History h;
    h.DisableCheckPoint();
    h.DisableCheckPoint();
    h.EnableCheckPoint();
    h.TypeInsert(0, "a");
    EXPECT_FALSE(h.CanUndo());
    h.EnableCheckPoint();
    h.EnableCheckPoint();
    h.TypeInsert(0, "b");
    EXPECT_TRUE(h.CanUndo());
    h.DisableCheckPoint();  // one disable suspends again: the counter had stayed at 0
    h.TypeInsert(0, "c");
    EXPECT_EQ(h.UndoCount(), 1);
}

TEST(Undo, ReplaceAllGroupRestoresLongerAndShorterReplacements) {
    for (const std::string repl : {"", "y", "yyyy"}) {
        History h;
        h.text.Insert(0, "xx-ab-xx-xx");
        h.ReplaceAll("xx", repl);
        const std::string replaced = h.Text();
        EXPECT_NE(h.Undo(), -1);
        EXPECT_EQ(h.Text(), "xx-ab-xx-xx") << repl;
        EXPECT_NE(h.Redo(), -1);
        EXPECT_EQ(h.Text(), replaced) << repl;
    }
}

TEST(Undo, ReplaceAllWithoutCaseUndoesToTheOriginalBytes) {
    History h;
    h.text.Insert(0, "Over 1\nover\nOVER x oVeR");
    EXPECT_EQ(h.text.FindNoCase("OVER", 1), 7);  // "over" on the second line
    h.ReplaceAll("OVER", "end", true);
    EXPECT_EQ(h.Text(), "end 1\nend\nend x end");
    EXPECT_NE(h.Undo(), -1);
    EXPECT_EQ(h.Text(), "Over 1\nover\nOVER x oVeR");
}

TEST(Undo, SingleStepsScrollWhereTheirRuleSays) {
    History h;
    h.TypeInsert(0, "hello");
    h.TypeReplace(1, 3, "EY");  // hEYo
    EXPECT_EQ(h.Undo(), 4);     // the end of the restored text
    EXPECT_EQ(h.Text(), "hello");
    EXPECT_EQ(h.Redo(), 3);     // the end of the inserted text
    EXPECT_EQ(h.Text(), "hEYo");
    h.TypeDelete(0, 1);
    EXPECT_EQ(h.Undo(), 1);
    EXPECT_EQ(h.lastScroll, 1);
}

// Random edits; undoing all gives the original text, redoing all the final one.
TEST(Undo, RandomEditsUndoAllAndRedoAll) {
    std::mt19937 rng(20261214);
    for (int round = 0; round < 40; ++round) {
        History h;
        h.text.Insert(0, "The quick brown fox\njumps over\n");
        const std::string original = h.Text();
        const int edits = 1 + static_cast<int>(rng() % 26);  // within the 26 kept levels
        for (int e = 0; e < edits; ++e) {
            const int len = static_cast<int>(h.Text().size());
            const int pos = static_cast<int>(rng() % (len + 1));
            const std::string piece(1 + rng() % 4, static_cast<char>('a' + rng() % 26));
            switch (rng() % 3) {
            case 0: h.TypeInsert(pos, piece); break;
            case 1: if (pos < len) h.TypeDelete(pos, 1 + static_cast<int>(rng() % (len - pos))); break;
            default: if (pos < len) h.TypeReplace(pos, 1 + static_cast<int>(rng() % (len - pos)), piece); break;
            }
        }
        const std::string final = h.Text();
        while (h.Undo() != -1) {}
        ASSERT_EQ(h.Text(), original) << "round " << round;
        while (h.Redo() != -1) {}
        ASSERT_EQ(h.Text(), final) << "round " << round;
    }
}

// Whether the text is the file's text again, after a script of actions on a text opened as
// "abc" (t: type a letter at the end, u: undo, r: redo, s: save, x: type ten letters, U: undo
// as long as the history allows; thirty letters are more than it keeps).
TEST(Undo, CleanWhenBackAtTheFileText) {
    struct Case {
        const char* script;
        bool clean;
    } cases[] = {
        {"", true},       {"t", false},     {"tu", true},     {"ttuu", true},  {"tur", false},
        {"turu", true},   {"tut", false},   {"tutu", true},  {"tsu", false},  {"tsut", false},
        {"tsur", true},   {"tuu", true},    {"ttsuu", false}, {"xxxU", false}, {"xU", true},
    };
    for (const Case& c : cases) {
        History h;
        h.text.Insert(0, std::string("abc"));
        h.MarkClean();
        for (const char* a = c.script; *a; ++a) {
            switch (*a) {
            case 't': h.TypeInsert(h.text.TextLength(), "t"); break;
            case 'u': h.Undo(); break;
            case 'U':
                while (h.CanUndo()) h.Undo();
                break;
            case 'r': h.Redo(); break;
            case 's': h.MarkClean(); break;
            case 'x':
                for (int i = 0; i < 10; ++i) h.TypeInsert(h.text.TextLength(), "x");
                break;
            }
        }
        EXPECT_EQ(h.IsClean(), c.clean) << c.script;
    }
}

}  // namespace
}  // namespace varl::scribekit
