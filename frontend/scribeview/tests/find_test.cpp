// Find, replace and replace-all of the edit views.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "frontend/scribeview/find_dialog.h"
#include "frontend/scribeview/tests/fixture.h"

using namespace varl;
using namespace varl::scribeview;
using namespace varl::scribeview::test;

namespace {

using PlainEditor = Editor<CBlackEditDoc, CBlackEditView>;

FindRequest Request(unsigned flags, const std::string& find, const std::string& replace = {}) {
    FindRequest r;
    r.flags = flags;
    r.find = find;
    r.replace = replace;
    return r;
}

}  // namespace

// Without the match-case box "OVER" selects "over"; with it only "OVER"; an empty find text and
// an upward search find nothing.
TEST(EditFind, FindNextCaseTable) {
    struct Case {
        unsigned flags;
        const char* find;
        int selStart, selEnd;
    } cases[] = {
        {FindRequest::Down | FindRequest::FindNext, "OVER", 4, 8},
        {FindRequest::Down | FindRequest::FindNext | FindRequest::MatchCase, "OVER", 9, 13},
        {FindRequest::Down | FindRequest::FindNext | FindRequest::WholeWord, "END", 21, 24},
        {FindRequest::Down | FindRequest::FindNext, "", 0, 0},
        {FindRequest::FindNext, "over", 0, 0},
    };
    for (const Case& c : cases) {
        PlainEditor e("1 2\nover OVER ENDING END\n", "f.txt");
        e.view->OnFindReplace(Request(c.flags, c.find));
        EXPECT_EQ(e.view->SelStart(), c.selStart) << c.find << " " << c.flags;
        EXPECT_EQ(e.view->SelEnd(), c.selEnd) << c.find << " " << c.flags;
    }
}

// GBK: 丄 (81 41) never matches 乤 (81 61) without case, and no match starts inside a
// character (丂 81 40 holds "@" as its trail byte).
TEST(EditFind, NoCaseSearchKeepsCharactersWhole) {
    PlainEditor e(gbk("乤 丂 丄\n"), "g.txt");
    e.view->OnFindReplace(Request(FindRequest::Down | FindRequest::FindNext, gbk("丄")));
    EXPECT_EQ(e.view->SelStart(), 6);
    PlainEditor at(gbk("丂@\n"), "h.txt");
    at.view->OnFindReplace(Request(FindRequest::Down | FindRequest::FindNext, "@"));
    EXPECT_EQ(at.view->SelStart(), 2);
}

// Replace all, then one Undo, gives back the original bytes (the letter case of what was
// replaced included); Redo replaces again.
TEST(EditFind, ReplaceAllUndoneByOneUndo) {
    const std::string original = "a b a\nOver over OVER overt\n";
    PlainEditor e(original, "r.txt");
    e.view->OnFindReplace(Request(FindRequest::Down | FindRequest::ReplaceAll, "over", "xy"));
    EXPECT_EQ(TextOf(*e.doc), "a b a\nxy xy xy xyt\n");
    EXPECT_TRUE(e.doc->is_modified());
    e.view->on_command(kCmdEditUndo);
    EXPECT_EQ(TextOf(*e.doc), original);
    e.view->on_command(kCmdEditRedo);
    EXPECT_EQ(TextOf(*e.doc), "a b a\nxy xy xy xyt\n");

    // A one-letter word by a two-letter one, whole words only.
    PlainEditor w("a b a\n", "w.txt");
    w.view->OnFindReplace(Request(FindRequest::Down | FindRequest::ReplaceAll | FindRequest::WholeWord, "a", "cd"));
    EXPECT_EQ(TextOf(*w.doc), "cd b cd\n");
    w.view->on_command(kCmdEditUndo);
    EXPECT_EQ(TextOf(*w.doc), "a b a\n");
}

// A replace-all of thousands of matches in a data file of 14,000 lines (a large bridge model) is
// one undo step that takes back every replacement, in the colour view the data files are shown
// in, and undoing it costs about what the replace did (compared with each other, not with a
// clock: a loaded machine slows both alike). Redo makes it again the same way.
TEST(EditFind, ALargeReplaceAllIsUndoneInOneStepAsFastAsItWasMade) {
    constexpr int kLines = 14396;
    std::string original;
    int matches = 0;
    for (int i = 0; i < kLines; ++i) {
        char line[96];
        if (i % 9 < 4) {
            std::snprintf(line, sizeof line, "%6d %6d %6d   LOAD  12.500  0.000 ; element %d\n", i, i + 1, i % 7, i);
            ++matches;
        } else {
            std::snprintf(line, sizeof line, "%6d %10.3f %10.3f %10.3f\n", i, i * 0.5, i * 0.25, 1.0 / (i + 1));
        }
        original += line;
    }
    ASSERT_GT(matches, 6000);
    using ColorEditor = Editor<CDataEditDoc, CColorEditView>;
    ColorEditor e(original, "big.dat");
    QElapsedTimer clock;
    clock.start();
    e.view->OnFindReplace(Request(FindRequest::Down | FindRequest::ReplaceAll | FindRequest::MatchCase, "LOAD", "FORCE"));
    const qint64 replace_ns = clock.nsecsElapsed();
    std::string replaced = original;
    for (std::size_t at = 0; (at = replaced.find("LOAD", at)) != std::string::npos; at += 5) replaced.replace(at, 4, "FORCE");
    ASSERT_EQ(TextOf(*e.doc), replaced);
    ASSERT_EQ(e.doc->UndoCount(), 1);

    clock.restart();
    e.view->on_command(kCmdEditUndo);
    const qint64 undo_ns = clock.nsecsElapsed();
    EXPECT_EQ(TextOf(*e.doc), original);
    EXPECT_FALSE(e.doc->CanUndo());
    // Five times the replace's own time, and a few milliseconds for the one repaint.
    constexpr qint64 kSlackNs = 50'000'000;
    EXPECT_LE(undo_ns, 5 * replace_ns + kSlackNs) << "replace " << replace_ns / 1000000 << " ms, undo "
                                                  << undo_ns / 1000000 << " ms";
    clock.restart();
    e.view->on_command(kCmdEditRedo);
    const qint64 redo_ns = clock.nsecsElapsed();
    EXPECT_EQ(TextOf(*e.doc), replaced);
    EXPECT_LE(redo_ns, 5 * replace_ns + kSlackNs) << "redo " << redo_ns / 1000000 << " ms";
}

// Replace changes the selection only when it is a match; the search then goes on after the
// replacement, and Undo restores the bytes that were there.
TEST(EditFind, ReplaceOnlyTheSelectedMatch) {
    PlainEditor e("abc ABC abc\n", "o.txt");
    e.view->SetSelection(0, 1);
    const FindRequest r = Request(FindRequest::Down | FindRequest::Replace, "abc", "abcabc");
    e.view->OnFindReplace(r);
    EXPECT_EQ(TextOf(*e.doc), "abc ABC abc\n");  // "a" is no match: only searched
    EXPECT_EQ(e.view->SelStart(), 0);
    EXPECT_EQ(e.view->SelEnd(), 3);
    e.view->OnFindReplace(r);
    EXPECT_EQ(TextOf(*e.doc), "abcabc ABC abc\n");
    EXPECT_EQ(e.view->SelStart(), 7);  // the next match after the replacement, not inside it
    e.view->OnFindReplace(r);
    EXPECT_EQ(TextOf(*e.doc), "abcabc abcabc abc\n");
    e.view->on_command(kCmdEditUndo);
    EXPECT_EQ(TextOf(*e.doc), "abcabc ABC abc\n");
    e.view->on_command(kCmdEditUndo);
    EXPECT_EQ(TextOf(*e.doc), "abc ABC abc\n");
}

// The dialog: Find takes the word at the caret; its buttons drive the view.
TEST(EditFind, DialogButtons) {
    PlainEditor e("one two\ntwo three\n", "d.txt");
    e.view->SetSelection(5, 5);
    e.view->on_command(kCmdEditReplace);
    CFindReplaceDialog* d = e.view->FindDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FindEdit()->text(), QStringLiteral("two"));
    d->ReplaceEdit()->setText(QStringLiteral("2"));
    QTest::mouseClick(d->ReplaceAllButton(), Qt::LeftButton);
    EXPECT_EQ(TextOf(*e.doc), "one 2\n2 three\n");
    d->FindEdit()->setText(QStringLiteral("THREE"));
    QTest::mouseClick(d->FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(e.view->SelStart(), 8);
    EXPECT_EQ(e.view->SelEnd(), 13);
    d->close();
}

// Find and Replace open with the word at the caret selected in the find field: typing replaces
// it, and the new word is what the search looks for.
TEST(EditFind, TheFieldOpensWithItsWordSelected) {
    for (const int command : {kCmdEditFind, kCmdEditReplace}) {
        PlainEditor e("NSTAGE = 3\nNEW 1\n", "d.txt");
        e.view->SetSelection(2, 2);
        e.view->on_command(command);
        CFindReplaceDialog* d = e.view->FindDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->FindEdit()->selectedText(), QStringLiteral("NSTAGE")) << command;
        QTest::keyClicks(d->FindEdit(), QStringLiteral("NEW"));
        EXPECT_EQ(d->FindEdit()->text(), QStringLiteral("NEW")) << command;
        QTest::mouseClick(d->FindNextButton(), Qt::LeftButton);
        EXPECT_EQ(e.view->SelStart(), 11) << command;
        EXPECT_EQ(e.view->SelEnd(), 14) << command;
        d->close();
    }
}
