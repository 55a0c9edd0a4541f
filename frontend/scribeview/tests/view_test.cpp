// The edit views: colours on the screen, replayed keys, the clipboard, the thumb and the
// chapter jump.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include "frontend/framework/status.h"
#include "frontend/platform/image_probe.h"
#include "frontend/scribeview/tests/fixture.h"

using namespace varl;
using namespace varl::scribeview;
using namespace varl::scribeview::test;

namespace {

using ColourEditor = Editor<CDataEditDoc, CColorEditView>;
using PlainEditor = Editor<CBlackEditDoc, CBlackEditView>;

void Ime(QWidget& w, const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(&w, &e);
}

// Characters typed on the keyboard (any script): one key press each, carrying its text.
void Type(QWidget& w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&w, &e);
    }
}

std::string Lines(int n, const char* fmt) {
    std::string s;
    char buf[64];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(buf, sizeof buf, fmt, i);
        s += buf;
        s += '\n';
    }
    return s;
}

}  // namespace

// Colours are 0x00BBGGRR in the documents; on the screen: keywords RGB(0,0,255), comments
// RGB(0,111,0), chapter titles RGB(125,0,225), the gutter RGB(225,225,225).
TEST(EditView, DataFileColours) {
    ColourEditor e(gbk("第三章 材料\n; note\n1 2 over\nEnd\n"));
    const QImage img = e.Paint();
    e.view->grab().save(qEnvironmentVariable("VARL_ARTIFACTS", "/tmp") + "/scribeview-colours.png");
    EXPECT_TRUE(HasColour(img, Cells(*e.view, 0, 0, 11), qRgb(125, 0, 225)));
    EXPECT_TRUE(HasColour(img, Cells(*e.view, 1, 0, 6), qRgb(0, 111, 0)));
    EXPECT_TRUE(HasColour(img, Cells(*e.view, 2, 4, 8), qRgb(0, 0, 255)));
    EXPECT_FALSE(HasColour(img, Cells(*e.view, 2, 0, 4), qRgb(0, 0, 255)));
    EXPECT_TRUE(HasColour(img, Cells(*e.view, 2, 0, 4), qRgb(0, 0, 0)));
    // "End" is no keyword: black only.
    EXPECT_FALSE(HasColour(img, Cells(*e.view, 3, 0, 3), qRgb(0, 0, 255)));
    EXPECT_TRUE(HasColour(img, Cells(*e.view, 3, 0, 3), qRgb(0, 0, 0)));
    EXPECT_EQ(img.pixel(1, 3 * 18 + 9) & 0xFFFFFF, qRgb(225, 225, 225) & 0xFFFFFF);

    // A selected keyword shows in the complement of blue, yellow, on black.
    e.view->SetSelection(12 + 7 + 4, 12 + 7 + 8);
    const QImage sel = e.Paint();
    EXPECT_TRUE(HasColour(sel, Cells(*e.view, 2, 4, 8), qRgb(255, 255, 0)));
    EXPECT_TRUE(HasColour(sel, Cells(*e.view, 2, 4, 8), qRgb(0, 0, 0)));
    EXPECT_FALSE(HasColour(sel, Cells(*e.view, 2, 4, 8), qRgb(0, 0, 255)));
}

// Keys replayed on an empty report; each expected text by hand (丂 is 81 40 in GBK).
TEST(EditView, ReplayedKeys) {
    PlainEditor e("", "k.txt");
    QTest::keyClicks(e.view.get(), "ab");
    EXPECT_EQ(TextOf(*e.doc), "ab");
    Ime(*e.view, QString::fromUtf8("丂"));
    EXPECT_EQ(TextOf(*e.doc), "ab\x81\x40");
    EXPECT_EQ(e.view->Caret(), 4);
    QTest::keyClick(e.view.get(), Qt::Key_Left);
    EXPECT_EQ(e.view->Caret(), 2);  // before the whole character, never between its bytes
    QTest::keyClick(e.view.get(), Qt::Key_Right);
    EXPECT_EQ(e.view->Caret(), 4);
    QTest::keyClick(e.view.get(), Qt::Key_Backspace);
    EXPECT_EQ(TextOf(*e.doc), "ab");
    QTest::keyClick(e.view.get(), Qt::Key_Return);
    EXPECT_EQ(TextOf(*e.doc), "ab\n");
    QTest::keyClicks(e.view.get(), "c");
    EXPECT_EQ(TextOf(*e.doc), "ab\nc");
    EXPECT_TRUE(e.doc->is_modified());

    const char* undone[] = {"ab\n", "ab", "ab\x81\x40", "ab"};
    for (const char* t : undone) {
        e.view->on_command(kCmdEditUndo);
        EXPECT_EQ(TextOf(*e.doc), t);
    }
    const char* redone[] = {"ab\x81\x40", "ab", "ab\n", "ab\nc"};
    for (const char* t : redone) {
        e.view->on_command(kCmdEditRedo);
        EXPECT_EQ(TextOf(*e.doc), t);
    }
}

// Characters typed on the keyboard, in insert and in overwrite mode: an overwritten character
// goes whole, whatever its size, and a typed Chinese character replaces one character.
TEST(EditView, TypingTable) {
    struct Case {
        const char* text;
        int caret;
        bool overwrite;
        const char* typed;
        const char* expect;
    } cases[] = {
        {"ab", 0, false, "x", "xab"},
        {"ab", 0, true, "x", "xb"},
        {"中b", 0, true, "x", "xb"},
        {"ab", 0, true, "丂", "丂b"},
        {"中b", 0, true, "丂", "丂b"},
        {"a\nb", 1, true, "x", "ax\nb"},  // a line feed is never overwritten
        {"a丂", 3, false, "\b", "a"},      // Backspace takes 81 40 whole
        {"丂a", 0, false, "\x7f", "a"},    // Delete too
    };
    for (const Case& c : cases) {
        PlainEditor e(gbk(c.text), "t.txt");
        e.view->SetSelection(c.caret, c.caret);
        if (c.overwrite) QTest::keyClick(e.view.get(), Qt::Key_Insert);
        if (std::string(c.typed) == "\b") QTest::keyClick(e.view.get(), Qt::Key_Backspace);
        else if (std::string(c.typed) == "\x7f") QTest::keyClick(e.view.get(), Qt::Key_Delete);
        else Type(*e.view, QString::fromUtf8(c.typed));
        EXPECT_EQ(TextOf(*e.doc), gbk(c.expect)) << c.text << " " << c.typed;
        e.view->on_command(kCmdEditUndo);
        EXPECT_EQ(TextOf(*e.doc), gbk(c.text)) << c.text;
    }
}

// A GBK text copied and pasted comes back byte for byte; the clipboard's text is its Unicode.
TEST(EditView, CopyPasteKeepsGbk) {
    const std::string s = gbk("丂丄中文 abc");
    PlainEditor e(s + "\n", "c.txt");
    e.view->SetSelection(0, static_cast<int>(s.size()));
    e.view->on_command(kCmdEditCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("丂丄中文 abc"));
    const int end = e.doc->GetLength() - 1;
    e.view->SetSelection(end, end);
    e.view->on_command(kCmdEditPaste);
    EXPECT_EQ(TextOf(*e.doc), s + "\n" + s);
    e.view->on_command(kCmdEditUndo);
    EXPECT_EQ(TextOf(*e.doc), s + "\n");

    // Text from elsewhere loses its carriage returns.
    QApplication::clipboard()->setText(QStringLiteral("x\r\r\ny"));
    e.view->SetSelection(0, 0);
    e.view->on_command(kCmdEditPaste);
    EXPECT_EQ(TextOf(*e.doc), "x\ny" + s + "\n");
}

// A 40,000-line report: the bars count lines unscaled and the thumb's end shows the last line.
TEST(EditView, ThumbReachesTheLastLine) {
    PlainEditor e(Lines(40000, "line %05d"), "big.txt");
    const int rows = e.view->ClientSize().cy / e.view->Cell().cy;
    ASSERT_GT(rows, 5);
    EXPECT_EQ(e.view->VertBar()->maximum(), 40001 - rows);
    e.view->VertBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(e.view->FirstLine(), 40001 - rows);
    EXPECT_EQ(e.view->VertBar()->value(), e.view->FirstLine());
    // Line 40000 (index 39999) is on a visible row; the empty line after it is the last row.
    EXPECT_LE(39999, e.view->FirstLine() + rows - 1);
    const QImage img = e.Paint();
    const int row = 39999 - e.view->FirstLine();
    EXPECT_TRUE(HasColour(img, Cells(*e.view, row, 0, 10), qRgb(0, 0, 0)));
    // A line step at the end goes no further.
    e.view->VertBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(e.view->FirstLine(), 40001 - rows);
}

// The chapter list's request for "第三章 材料" puts the caret and the gutter arrow on that
// heading's line, four rows below the top; a file with English headings is searched for
// "Chapter 3" in any letter case.
TEST(EditView, ChapterJumpMovesTheArrow) {
    std::string text = Lines(50, "%d 0 0");
    const int at = static_cast<int>(text.size());
    text += gbk("第三章 材料\n") + Lines(60, "%d 1 1");
    ColourEditor e(text);
    framework::MessageData m;
    m.w = 3;
    m.text = gbk("第三章 材料");
    e.view->on_message(framework::Message::FindTitle, m);
    EXPECT_EQ(e.view->ArrowLine(), 50);
    EXPECT_EQ(e.view->Caret(), at);
    EXPECT_EQ(e.view->SelStart(), e.view->SelEnd());
    EXPECT_EQ(e.view->FirstLine(), 46);
    // The arrow (black) in the gutter on row 4, none on row 3.
    const QImage img = e.Paint();
    const QRect gutter4(0, 4 * 18, e.view->LeftMargin(), 18), gutter3(0, 3 * 18, e.view->LeftMargin(), 18);
    EXPECT_TRUE(HasColour(img, gutter4, qRgb(0, 0, 0)));
    EXPECT_FALSE(HasColour(img, gutter3, qRgb(0, 0, 0)));

    ColourEditor en("x\ny\nCHAPTER 3 loads\nz\n");
    m.text = gbk("第三章 材料");
    en.view->on_message(framework::Message::FindTitle, m);
    EXPECT_EQ(en.view->ArrowLine(), 2);
    EXPECT_EQ(en.view->Caret(), 4);
}

// The status bar's column counts from the start of the line, also when the view is scrolled.
TEST(EditView, StatusColumnFromLineStart) {
    framework::StatusBar status;
    EditServices s;
    s.status = &status;
    QTemporaryDir dir;
    CBlackEditDoc doc(s);
    std::string error;
    ASSERT_TRUE(doc.open(WriteFile(dir, "s.txt", std::string(100, 'a') + "\n"), error));
    CBlackEditView view(doc);
    view.resize(300, 200);
    view.OnHScroll(ScrollAction::Thumb, 10);
    EXPECT_EQ(view.FirstColumn(), 10);
    view.SetSelection(15, 15);
    EXPECT_EQ(gbk_to_utf8(status.pane_text(1)), " 行 =   1 , 列 =  16\n");
}

// Clicks: right of a line's end the caret goes before its line feed, below the text to its end,
// and never between the two bytes of a Chinese character.
TEST(EditView, ClicksFindCharacterBoundaries) {
    PlainEditor e(gbk("ab丂c\nxy\n"), "m.txt");
    const int cw = e.view->Cell().cx, m = e.view->LeftMargin();
    struct Case {
        int x, y, pos;
    } cases[] = {
        {m + 100 * cw, 5, 5},          // right of line 0: before its line feed
        {m + 2 * cw + cw / 2, 5, 2},   // left half of 丂's first cell: before it
        {m + 3 * cw + cw / 2, 5, 4},   // its second cell, right half: after it
        {m + 1, 300, 9},               // below the last line: the end of the text
    };
    for (const Case& c : cases) {
        QTest::mouseClick(e.view.get(), Qt::LeftButton, {}, QPoint(c.x, c.y));
        EXPECT_EQ(e.view->Caret(), c.pos) << c.x << "," << c.y;
    }
}

// Characters from the input method replace a selection and then insert, each one undo step.
TEST(EditView, InputMethodOverASelection) {
    PlainEditor e("abc\n", "i.txt");
    e.view->SetSelection(0, 2);
    Ime(*e.view, QString::fromUtf8("中文"));
    EXPECT_EQ(TextOf(*e.doc), gbk("中文c\n"));
    EXPECT_EQ(e.view->Caret(), 4);
    e.view->on_command(kCmdEditUndo);
    e.view->on_command(kCmdEditUndo);
    EXPECT_EQ(TextOf(*e.doc), "abc\n");
}

// With the focus the caret is a two-pixel bar one cell high at the caret's cell; it goes with
// the focus.
TEST(EditView, CaretFollowsTheFocus) {
    PlainEditor e(gbk("中ab\nxy\n"), "c.txt");
    e.view->show();
    e.view->activateWindow();
    e.view->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.view.get()));
    e.view->SetSelection(3, 3);
    EXPECT_EQ(e.view->caret_rect(), QRect(e.view->LeftMargin() + 3 * 9, 0, 2, 18));
    QTest::keyClick(e.view.get(), Qt::Key_Down);
    EXPECT_EQ(e.view->Caret(), 7);  // column 3 of "xy" is its end
    EXPECT_EQ(e.view->caret_rect(), QRect(e.view->LeftMargin() + 2 * 9, 18, 2, 18));
    EXPECT_TRUE(e.view->caret_visible());
    e.view->clearFocus();
    EXPECT_FALSE(e.view->caret_visible());
}

// A control character other than the tab takes no cell: the text after it keeps its columns
// and the drawing goes on.
TEST(EditView, ControlCharacterTakesNoCell) {
    PlainEditor e(std::string("a\x01") + "bc\nxyz\n", "x.txt");
    const QImage img = e.Paint();
    for (int col = 0; col < 3; ++col) EXPECT_TRUE(HasColour(img, Cells(*e.view, 0, col, col + 1), qRgb(0, 0, 0))) << col;
    EXPECT_FALSE(HasColour(img, Cells(*e.view, 0, 3, 6), qRgb(0, 0, 0)));
    EXPECT_EQ(e.view->TextPositionToScreenCoord(3).x, e.view->LeftMargin() + 2 * 9);
}

// The view draws in the editor's cell font: its 0 is marked inside, unlike its O (the 18-pixel
// Song face draws both as empty ovals).
TEST(EditView, ZeroIsMarkedInside) {
    PlainEditor e("0O\n", "cells.txt");
    const QImage img = e.Paint();
    auto centre_inked = [&](int col) {
        const QRect r = Cells(*e.view, 0, col, col + 1);
        return platform::ink_at_centre(img, 0xFFFFFF, platform::Box{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    };
    EXPECT_TRUE(centre_inked(0));
    EXPECT_FALSE(centre_inked(1));
}
