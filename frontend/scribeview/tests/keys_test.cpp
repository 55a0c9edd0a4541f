// Editing keys, the mouse and the scroll base of the edit views.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "frontend/framework/frame.h"
#include "frontend/framework/status.h"
#include "frontend/scribeview/tests/fixture.h"

using namespace varl;
using namespace varl::scribeview;
using namespace varl::scribeview::test;

namespace {

using PlainEditor = Editor<CBlackEditDoc, CBlackEditView>;

std::string Numbered(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "row " + std::to_string(i) + "\n";
    return s;
}

}  // namespace

// Word and line keys; each expected text by hand.
TEST(EditKeys, EditingKeyTable) {
    struct Case {
        const char* text;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* expect;
        int caretAfter;
    } cases[] = {
        {"one two\n", 7, Qt::Key_Backspace, Qt::ControlModifier, "one \n", 4},  // the word, not the blank
        {"one two\n", 0, Qt::Key_Delete, Qt::ControlModifier, " two\n", 0},
        {"ab\ncd", 3, Qt::Key_Backspace, {}, "abcd", 2},                      // joins the lines
        {"ab\ncd", 5, Qt::Key_Delete, {}, "ab\ncd", 5},                       // at the end: nothing
        {"ab\ncd", 1, Qt::Key_Tab, {}, "a\tb\ncd", 2},
        {"ab\ncd", 1, Qt::Key_Return, {}, "a\nb\ncd", 2},
        {"ab\ncd", 1, Qt::Key_Y, {}, "ayb\ncd", 2},
        // A letter with Alt is a command's key (a box's answer that came too late), never text.
        {"ab\ncd", 1, Qt::Key_Y, Qt::AltModifier, "ab\ncd", 1},
        {"ab\ncd", 1, Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier, "ab\ncd", 1},
    };
    for (const Case& c : cases) {
        PlainEditor e(c.text, "k.txt");
        e.view->SetSelection(c.caret, c.caret);
        QTest::keyClick(e.view.get(), c.key, c.mods);
        EXPECT_EQ(TextOf(*e.doc), c.expect) << c.text << " key " << c.key;
        EXPECT_EQ(e.view->Caret(), c.caretAfter) << c.text << " key " << c.key;
    }
}

// Enter in overwrite mode moves to the next line's start and changes nothing; Undo of an edit
// at the text's start puts the caret there.
TEST(EditKeys, OverwriteEnterAndUndoAtStart) {
    PlainEditor e("ab\ncd\n", "o.txt");
    QTest::keyClick(e.view.get(), Qt::Key_Insert);
    EXPECT_TRUE(e.view->Overwrite());
    e.view->SetSelection(1, 1);
    QTest::keyClick(e.view.get(), Qt::Key_Return);
    EXPECT_EQ(TextOf(*e.doc), "ab\ncd\n");
    EXPECT_EQ(e.view->Caret(), 3);
    QTest::keyClick(e.view.get(), Qt::Key_Insert);
    EXPECT_FALSE(e.view->Overwrite());

    e.view->SetSelection(4, 4);
    QTest::keyClicks(e.view.get(), "x");
    e.view->SetSelection(0, 0);
    QTest::keyClicks(e.view.get(), "y");
    EXPECT_EQ(TextOf(*e.doc), "yab\ncxd\n");
    e.view->on_command(kCmdEditUndo);
    EXPECT_EQ(e.view->Caret(), 0);
}

// Page Down in a window 20 rows high: the caret goes 20 lines down in its column and the text
// moves with it; Shift+Down selects from the anchor.
TEST(EditKeys, PageDownAndShiftSelection) {
    PlainEditor e(Numbered(100), "p.txt");
    SetClientCells(*e.view, 60, 20);
    ASSERT_EQ(e.view->ClientSize().cy / 18, 20);
    e.view->SetSelection(2, 2);
    QTest::keyClick(e.view.get(), Qt::Key_PageDown);
    EXPECT_EQ(e.doc->OffsetToLine(e.view->Caret()), 20);
    EXPECT_EQ(e.view->Caret() - e.doc->GetLineOffset(20), 2);
    EXPECT_EQ(e.view->FirstLine(), 20);
    QTest::keyClick(e.view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(e.view->SelStart(), e.doc->GetLineOffset(20) + 2);
    EXPECT_EQ(e.view->SelEnd(), e.doc->GetLineOffset(21) + 2);
    e.view->on_command(kCmdEditSelectAll);
    EXPECT_EQ(e.view->SelStart(), 0);
    EXPECT_EQ(e.view->SelEnd(), e.doc->GetLength() - 1);
}

// A double click selects the run of non-blank bytes around it, Chinese characters included;
// on a blank it selects nothing.
TEST(EditKeys, DoubleClickSelectsAWord) {
    PlainEditor e(gbk("ab 中文xy cd\n"), "w.txt");
    const int cw = e.view->Cell().cx, m = e.view->LeftMargin();
    QTest::mouseDClick(e.view.get(), Qt::LeftButton, {}, QPoint(m + 4 * cw + 2, 5));
    EXPECT_EQ(e.view->SelStart(), 3);
    EXPECT_EQ(e.view->SelEnd(), 9);
    PlainEditor b(gbk("ab  cd\n"), "b.txt");
    QTest::mouseDClick(b.view.get(), Qt::LeftButton, {}, QPoint(m + 2 * cw + 2, 5));
    EXPECT_EQ(b.view->SelStart(), b.view->SelEnd());
}

// Dragging above the window and holding the button extends the selection upward every 175 ms.
TEST(EditKeys, DragAboveTheWindowScrollsUp) {
    PlainEditor e(Numbered(100), "d.txt");
    e.view->OnVScroll(ScrollAction::Thumb, 50);
    ASSERT_EQ(e.view->FirstLine(), 50);
    const int m = e.view->LeftMargin();
    QTest::mousePress(e.view.get(), Qt::LeftButton, {}, QPoint(m + 2, 5 * 18 + 5));
    const int anchor = e.view->Caret();
    QTest::mouseMove(e.view.get(), QPoint(m + 2, 18 + 5));
    QTest::mouseMove(e.view.get(), QPoint(m + 2, -40));
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.view->FirstLine() < 48; }, 10000));
    QTest::mouseRelease(e.view.get(), Qt::LeftButton, {}, QPoint(m + 2, -40));
    EXPECT_LT(e.view->FirstLine(), 50);
    EXPECT_EQ(e.view->SelEnd(), anchor);
    EXPECT_LT(e.view->SelStart(), e.doc->GetLineOffset(50));
}

// The wheel scrolls as the bar does.
TEST(EditKeys, WheelScrolls) {
    PlainEditor e(Numbered(100), "h.txt");
    QWheelEvent w(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(e.view.get(), &w);
    EXPECT_GT(e.view->FirstLine(), 0);
    EXPECT_EQ(e.view->VertBar()->value(), e.view->FirstLine());
}

// Scroll totals in a window of 80 columns and 30 lines: they fit when one direction fits.
TEST(EditKeys, FitsWhenOneDirectionFits) {
    PlainEditor e("", "f.txt");
    SetClientCells(*e.view, 80, 30);
    struct Case {
        int cx, cy;
        bool fits;
    } cases[] = {{200, 10, true}, {200, 100, false}, {200, 30, true}, {10, 100, true}};
    for (const Case& k : cases) {
        e.view->SetScrollSizes({k.cx, k.cy});
        EXPECT_EQ(e.view->Fits(), k.fits) << k.cx << "x" << k.cy;
    }
}

// The check report: control names in blue, warnings ("???警告:" too) and errors in their colours.
TEST(EditKeys, CheckReportColours) {
    Editor<CCheckEditDoc, CColorEditView> e(gbk(" NELEM= 12\n ???警告: x\n错误! y\n"), "input.chk");
    const QImage img = e.Paint();
    EXPECT_TRUE(HasColour(img, Cells(*e.view, 0, 1, 6), qRgb(0, 0, 255)));
    EXPECT_FALSE(HasColour(img, Cells(*e.view, 0, 6, 10), qRgb(0, 0, 255)));
    EXPECT_TRUE(HasColour(img, Cells(*e.view, 1, 1, 9), qRgb(225, 0, 255)));
    EXPECT_TRUE(HasColour(img, Cells(*e.view, 2, 0, 5), qRgb(225, 0, 0)));
}

// A document that was never filled (no text block yet) takes every key and click.
TEST(EditKeys, FreshDocumentTakesEveryKey) {
    EditServices s;
    CDataEditDoc doc(s);
    CColorEditView view(doc);
    view.resize(300, 200);
    const Qt::Key keys[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                            Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,
                            Qt::Key_Tab, Qt::Key_Return};
    for (Qt::Key k : keys) QTest::keyClick(&view, k);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(40, 40));
    view.grab();
    EXPECT_EQ(std::string(doc.Text().Text()), "\t\n");
    QTest::keyClicks(&view, "over");
    EXPECT_EQ(std::string(doc.Text().Text()), "\t\nover");
    view.on_command(kCmdEditSelectAll);
    view.on_command(kCmdEditCut);
    EXPECT_EQ(std::string(doc.Text().Text()), "");
    view.on_command(kCmdEditPaste);
    EXPECT_EQ(std::string(doc.Text().Text()), "\t\nover");
}

// The caret moved right past the window's edge: the text scrolls so that five columns stay
// free to its right.
TEST(EditKeys, EndScrollsAheadOfTheCaret) {
    PlainEditor e(std::string(100, 'a') + "\n", "e.txt");
    SetClientCells(*e.view, 40, 10);
    QTest::keyClick(e.view.get(), Qt::Key_End);
    EXPECT_EQ(e.view->Caret(), 100);
    const int visible = 40 - e.view->LeftMargin() / e.view->Cell().cx;  // 38 text columns
    EXPECT_EQ(e.view->FirstColumn() + visible - 1 - 100, 5);
    EXPECT_EQ(e.view->HorzBar()->value(), e.view->FirstColumn());
    QTest::keyClick(e.view.get(), Qt::Key_Home);
    EXPECT_EQ(e.view->FirstColumn(), 0);
}

// Text from the clipboard that GBK cannot hold is refused with a message.
TEST(EditKeys, PasteOfTextOutsideGbkIsRefused) {
    PlainEditor e("ab\n", "g.txt");
    QApplication::clipboard()->setText(QString::fromUtf8("\xF0\x9F\x98\x80"));
    e.view->on_command(kCmdEditPaste);
    EXPECT_EQ(TextOf(*e.doc), "ab\n");
    ASSERT_EQ(e.ui.asked().size(), 1u);
    EXPECT_EQ(e.ui.asked()[0].kind, "message");
}

// In the main frame: the menu commands reach the active edit view, their states follow it, and
// the status bar shows the caret's place and the overwrite mode.
TEST(EditKeys, CommandsThroughTheMainFrame) {
    QTemporaryDir dir;
    framework::MainFrame frame;
    EditServices s;
    s.status = frame.status();
    CBlackEditDoc doc(s);
    std::string error;
    ASSERT_TRUE(doc.open(WriteFile(dir, "m.txt", "one\ntwo\n"), error));
    auto* view = new CBlackEditView(doc);
    frame.show_view(*view);
    frame.resize(800, 600);
    frame.show();
    QAction* undo = frame.command(kCmdEditUndo);
    frame.update_commands();
    EXPECT_FALSE(undo->isEnabled());
    view->SetSelection(5, 5);
    EXPECT_EQ(gbk_to_utf8(frame.status()->pane_text(1)), " 行 =   2 , 列 =   2\n");
    QTest::keyClicks(view, "X");
    frame.update_commands();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(frame.route(kCmdEditUndo));
    EXPECT_EQ(std::string(doc.Text().Text()), "one\ntwo\n");
    EXPECT_TRUE(frame.route(kCmdEditSelectAll));
    EXPECT_EQ(view->SelEnd(), 8);
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_TRUE(frame.status()->overwrite());
    frame.close_view(*view);
}

// A window with no room beside the bars shows none; with room both are always shown, also
// for a text shorter than the window.
TEST(EditKeys, BarsShownUnlessThereIsNoRoom) {
    PlainEditor e("short\n", "b.txt");
    e.view->show();
    EXPECT_TRUE(e.view->HorzBar()->isVisible());
    EXPECT_TRUE(e.view->VertBar()->isVisible());
    e.view->resize(8, 8);
    e.view->CalcScrollSize();
    EXPECT_FALSE(e.view->HorzBar()->isVisible());
    EXPECT_FALSE(e.view->VertBar()->isVisible());
}
