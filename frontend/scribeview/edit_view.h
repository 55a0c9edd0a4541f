// The edit views: CBlackEditView shows a plain document (result reports), CColorEditView a
// colouring document (data files, check reports). Both show the whole text on 9 x 18 cells (the
// editor's cell font: ASCII in a monospaced Latin face whose 1/l/I and 0/O differ, one cell each,
// Chinese in the 18-pixel Chinese face, two cells each), one text line per row, with a grey gutter on the
// left whose arrow marks the line of the last chapter jump, a two-pixel caret, and a selection
// drawn white on black (the colour view: each run's colour complemented on black).
//
// Positions are byte offsets into the document's GBK text; a double-byte character (lead byte
// 0x81-0xFE) takes two cells and no caret, selection end or range end ever falls inside one.
// Every edit is recorded as one undo step before the buffer changes and marks the document
// modified. Painting goes through an off-screen image of the repainted box.
//
// Searching: the find-and-replace dialog (find_dialog.h) notifies OnFindReplace; find next
// repeats the last search without case; the chapter list's request (Message::FindTitle) jumps
// to a chapter heading and moves the gutter arrow there. Printing lays a fixed number of rows
// on each page, at the gutter's width from the left edge, in black; a line wider than the page
// continues on the rows below it.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/framework/messages.h"
#include "frontend/framework/printing.h"
#include "frontend/scribeview/edit_docs.h"
#include "frontend/scribeview/edit_scroll_view.h"

class QPrinter;

namespace varl::scribeview {

class CFindReplaceDialog;

// The standard commands the views handle.
enum EditCommand {
    kCmdPrint = 57607,
    kCmdPrintDirect = 57608,
    kCmdPrintPreview = 57609,
    kCmdEditCopy = 57634,
    kCmdEditCut = 57635,
    kCmdEditFind = 57636,
    kCmdEditPaste = 57637,
    kCmdEditReplace = 57641,
    kCmdEditUndo = 57643,
    kCmdEditRedo = 57644,
    kCmdEditFindNext = 32912,
    kCmdEditSelectAll = 32995,
    kCmdIndicatorOverwrite = 59140,
};

// The keys handled on key-down, by their window-system codes.
enum EditKey {
    kKeyBack = 0x08, kKeyTab = 0x09, kKeyReturn = 0x0D, kKeyShift = 0x10, kKeyPrior = 0x21,
    kKeyNext = 0x22, kKeyEnd = 0x23, kKeyHome = 0x24, kKeyLeft = 0x25, kKeyUp = 0x26,
    kKeyRight = 0x27, kKeyDown = 0x28, kKeyInsert = 0x2D, kKeyDelete = 0x2E,
};

// What the find-and-replace dialog asks for.
struct FindRequest {
    enum Flag { Down = 1, WholeWord = 2, MatchCase = 4, FindNext = 8, Replace = 0x10, ReplaceAll = 0x20, Closing = 0x40 };
    unsigned flags = Down | FindNext;
    std::string find;     // GBK
    std::string replace;  // GBK
};

struct CRange {
    int start = 0, end = 0;
};

// The two views' common implementation over CEditDoc.
class CTextEditView : public CEditScrollView, public framework::Printable, public framework::MessageTarget {
  public:
    CTextEditView(CEditDoc& doc, QWidget* parent = nullptr);
    ~CTextEditView() override;

    CEditDoc& Doc() const { return doc_; }

    // Selection and caret.
    int Caret() const { return m_nCaret; }
    int CurrentPosition() const { return m_nCaret; }
    int SelStart() const { return m_nSelStart; }
    int SelEnd() const { return m_nSelEnd; }
    int FirstLine() const { return m_nFirstLine; }
    int FirstColumn() const { return m_nFirstColumn; }
    int ArrowLine() const { return m_nArrowLine; }
    bool Overwrite() const { return m_bOverwrite; }
    platform::Size Cell() const { return m_unitSize; }
    int LeftMargin() const { return m_nLeftMargin; }
    int GetSearchPosition() const { return m_nSelEnd >= 0 ? m_nSelEnd : m_nCaret; }
    void SetSelection(int a, int b);
    void SetCurrentPosition(int pos);
    // The colour view's request to colour the visible lines again before the next paint.
    virtual void UpdateColors() {}
    virtual void SetRenderFlag(bool) {}

    // The document's text was replaced (load, reload): the caret stays where the new text allows,
    // on a character boundary, and the selection collapses there.
    void on_update(framework::View* sender) override;

    // Layout.
    void CalcScrollSize();
    platform::Point TextPositionToScreenCoord(int pos);
    platform::Point GetCaretPos(int x0);
    int SelectionPoint(platform::Point pt);

    // Keeping a position in view.
    bool ScrollToCaret();
    void AutoScrollToCaret();
    bool ScrollToSelection();
    void ScrollToPosition(int rows);
    platform::Point ScrollToCurrent(int pos, bool setBars);

    // Editing as the keyboard and the input method do it.
    void OnKeyDown(int key, bool shift, bool ctrl);
    void OnChar(unsigned char c);
    // A double-byte character from the input method (lead byte first).
    void OnImeChar(unsigned char lead, unsigned char trail);
    bool ReplaceSelection(std::string_view text);
    static void StripCarriageReturns(std::string& text);

    // Commands.
    bool on_command(int id) override;
    bool on_update_command(int id, framework::CommandState& state) override;
    bool handles_command(int id) const override;
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditUndo();
    void OnEditRedo();
    void OnEditSelectAll();
    void OnPrintDirect();

    // Searching.
    void OnEditFind();
    void OnEditReplace();
    void OnEditFindnext();
    void OnFindReplace(const FindRequest& request);
    int SearchString(int start, std::string_view pattern, bool matchCase) const;
    bool IsStringWholeWord(int pos, int len) const;
    bool FindTitle(std::string_view title);
    int OnTitleFind(int chapterNumber, std::string_view title);
    CFindReplaceDialog* FindDialog() const;
    const std::string& FindText() const { return m_strFind; }

    std::int64_t on_message(framework::Message m, const framework::MessageData& data) override;

    // Printing: the layout for a printer's page, then the page loop of the framework.
    void PreparePrinting(QPrinter& printer);
    void prepare(QPrinter& printer) override { PreparePrinting(printer); }
    int LinesPerPage() const { return m_nLinesPerPage; }
    int page_count() override;
    void print_page(platform::DeviceContext& dc, int page) override;
    bool PrintTo(QPrinter& printer);

    // Scroll-bar actions (also what the bars send).
    void OnHScroll(ScrollAction action, int pos) override;
    void OnVScroll(ScrollAction action, int pos) override;

  protected:
    void on_draw(platform::DeviceContext& dc) override;
    void on_timer(int id) override;
    void OnSize(int cx, int cy) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

    virtual void DrawRectText(platform::DeviceContext& dc, const platform::Box& rect);
    // Draws bytes [start, end) of `line` at (x, y); false when nothing was drawn.
    virtual bool LineTextOut(platform::DeviceContext& dc, int x, int y, int start, int end, int tabOrigin, int line);
    // Draws [start, end) in up to three pieces around the selection, in `colour` outside it
    // and its complement on black inside it; returns the x after the text.
    int PiecesOut(platform::DeviceContext& dc, int x, int y, int start, int end, int tabOrigin, platform::Colour colour);
    int GetTextRange(int line, int left, int right, int x0, CRange& range);
    void DrawArrow(platform::DeviceContext& dc, const platform::Box& rect);
    void InvalidateLine(int line);
    void InvalidateLine(int first, int last);
    void InvalidateAll();

    // Undo steps.
    void RecordInsert(int pos, std::string_view text);
    void RecordRemove(int pos, std::string_view text);
    void RecordReplace(int pos, std::string_view removed, std::string_view inserted);

    platform::Font m_font;
    int m_nTabWidth = 36;
    int m_nLeftMargin = 10;
    int m_nFirstLine = 0, m_nFirstColumn = 0;
    int m_nSelStart = 0, m_nSelEnd = 0;
    platform::Size m_sizeClient;

  private:
    void InitFont();
    void Place();
    void Collapse(int pos);
    int LineStart(int pos) const;
    int PrevChar(int pos) const;
    int NextChar(int pos) const;
    int CharWidthAt(int pos, int x, int x0) const;
    int VerticalTarget(int line) const;
    void MoveCaret(int target, bool shift);
    void RemoveRange(int from, int to);
    void KeyBackspace(bool ctrl);
    void KeyDelete(bool ctrl);
    void KeyTab(bool shift);
    void KeyReturn();
    void KeyPage(int key, bool shift);
    void KeyEndHome(int key, bool shift, bool ctrl);
    void KeyLeftRight(int key, bool shift);
    void KeyUpDown(int key, bool shift);
    void TypeBytes(std::string_view bytes);
    void AfterEdit();
    void ScrollBy(int dLines, int dCols);
    void ShowCaretIfRight();
    void ShowMatch(int pos, int len, int rows);
    int FindFrom(int start, const std::string& pattern, bool matchCase, bool wholeWord);
    std::string WordAtCaret(int* wordStart, int* wordEnd) const;
    void InitFindReplace(bool findOnly, const std::string& findWhat);
    void AutoScroll();

    CEditDoc& doc_;
    QPointer<CFindReplaceDialog> m_pFindDialog;
    bool m_bHasFocus = false;
    bool m_bOverwrite = false;
    int m_nSearchPos = 0;
    int m_nArrowLine = 0;
    int m_nCaretColumn = 0;
    int m_nAnchor = 0;
    int m_nLastClick = -1, m_nLastMove = -1;
    int m_nCaret = 0;
    bool m_bMouseDown = false, m_bMouseMoved = false;
    int m_nScrollAhead = 5;
    int m_nMarginCells = 2;
    platform::Point m_ptCaret{10, 0};
    platform::Size m_sizeTotal;
    platform::Size m_sizeScroll;
    std::string m_strFind, m_strReplace;
    std::unique_ptr<platform::DeviceContext> m_arrow;  // the gutter arrow, 20 x 20
    platform::Point m_ptLastMouse;
    bool m_bAutoScroll = false;
    int m_nLinesPerPage = 1;
    std::vector<std::string> m_printRows;  // the document's lines cut to the page's width
    int m_nPendingLead = -1;  // a typed lead byte waiting for its trail byte
};

class CBlackEditView : public CTextEditView {
  public:
    explicit CBlackEditView(CBlackEditDoc& doc, QWidget* parent = nullptr) : CTextEditView(doc, parent) {}
};

class CColorEditView : public CTextEditView {
  public:
    explicit CColorEditView(CColorEditDoc& doc, QWidget* parent = nullptr);
    void UpdateColors() override { m_bRenderPending = true; update(); }
    void SetRenderFlag(bool value) override { m_bRenderPending = value; }
    bool RenderPending() const { return m_bRenderPending; }

  protected:
    void DrawRectText(platform::DeviceContext& dc, const platform::Box& rect) override;
    bool LineTextOut(platform::DeviceContext& dc, int x, int y, int start, int end, int tabOrigin, int line) override;

  private:
    CColorEditDoc& cdoc_;
    bool m_bRenderPending = false;
};

}  // namespace varl::scribeview
