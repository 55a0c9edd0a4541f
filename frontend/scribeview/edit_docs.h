// The editor's documents: CBlackEditDoc holds the plain text of a result report, CColorEditDoc
// the colouring text of a data file or a check report (CDataEditDoc and CCheckEditDoc install the
// rules of those two kinds). Each reads and writes its file itself (a save writes the text with
// the line ends the file was read with, CR LF for a new text, and nothing after it), reports each
// file operation in the output window, shows a progress bar
// while reading and keeps an undo history of 25 levels.
//
// A file in another encoding (a UTF-8 or UTF-16 text, or one with a byte-order mark) is named as
// such when it is read, and the user is asked whether to convert it to GBK (question id
// kConvertToGbkQuestion). Converted, the text is the file's text in GBK and the document is
// modified; not converted, the bytes are shown as they are and, unless GBK text could look like
// that too (UTF-8 without Chinese characters), the document refuses to save them.
//
// A failed read (open, load or reload) leaves the text, the path and the views as they were.
// Whenever the text is replaced as a whole the undo history is cleared, since the recorded
// offsets belong to the old text. Loading another file keeps the document's path; the front end
// decides what the document is called afterwards.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "frontend/framework/documents.h"
#include "frontend/scribekit/color_string.h"
#include "frontend/scribekit/line_text.h"
#include "frontend/scribekit/text_file.h"
#include "frontend/scribekit/undo.h"

namespace varl::framework {
class StatusBar;
}

namespace varl::scribeview {

using scribekit::CColorString;
using scribekit::CLineText;
using scribekit::TextExtent;

// What the documents and views reach of the front end; every member may be absent.
struct EditServices {
    platform::ModalUi* ui = nullptr;              // message boxes
    framework::StatusBar* status = nullptr;       // reading progress, caret position, overwrite
    std::function<void(const std::string&)> output;  // a GBK line for the output window
};

class CTextEditView;

// The id of the question whether to convert a file in another encoding to GBK.
inline constexpr const char* kConvertToGbkQuestion = "convert_to_gbk";

// The part of the two document kinds that the views use: text access, edits and the history.
class CEditDoc : public framework::Document, public scribekit::CUndo {
  public:
    explicit CEditDoc(EditServices services);

    const EditServices& Services() const { return services_; }
    virtual CLineText& Text() = 0;
    const CLineText& Text() const { return const_cast<CEditDoc*>(this)->Text(); }

    // Edits of the buffer (no undo step is recorded here: the views record first).
    virtual void InsertText(int pos, std::string_view text) = 0;
    virtual void InsertChar(int pos, char c) = 0;
    virtual void DeleteText(int pos, int count) = 0;
    virtual void ReplaceText(int pos, int count, std::string_view text) = 0;

    bool OnNewDocument();
    int GetLength() const { return Text().GetLength(); }
    int GetLineCount() const { return Text().GetLineCount(); }
    int GetLineOffset(int line) const { return Text().GetLineOffset(line); }
    int GetLineSize(int line) const { return Text().GetLineSize(line); }
    std::string GetLine(int line) const { return Text().GetLine(line); }
    int OffsetToLine(int offset) const { return Text().OffsetToLine(offset); }
    char GetAt(int pos) const { return Text().GetAt(pos); }
    const char* GetTextBuffer(int pos = 0) const { return Text().GetData() + pos; }
    // The bytes [start, end) (clamped to the text).
    std::string Range(int start, int end) const;
    std::string GetString(int first, int count) const { return Text().Mid(first, count); }
    TextExtent GetTotalWidth() const { return Text().GetTotalWidth(); }
    void RecalcScrollSize() { Text().Reset(0); }
    int CalcCaretColumn(int line, int column) const { return Text().CalcCaretColumn(line, column); }

    // Reads a file into the text: the document's opening read, loading another file in place of
    // its text, and re-reading its own file after a run. False (and a message box) on failure.
    bool OpenFile(const std::string& path);
    bool LoadFile(const std::string& path);
    bool ReloadFile();

    // The encoding of a file read without converting it that the document will not save
    // (empty when the text is GBK or was converted).
    const std::string& UnconvertedEncoding() const { return m_unconverted; }

    bool reload() override { return ReloadFile(); }
    bool load(const std::string& path) override { return LoadFile(path); }

  protected:
    bool on_new_document() override;
    bool read_file(const std::string& path, std::string& error) override;
    bool write_file(const std::string& path, std::string& error) override;

    // The undo history's edits.
    void Insert(int pos, std::string_view text) override { InsertText(pos, text); }
    void Delete(int pos, int count) override { DeleteText(pos, count); }
    void Replace(int pos, int count, std::string_view text) override { ReplaceText(pos, count, text); }
    void ScrollToCurrent(int pos) override;

    virtual scribekit::TextReader OpenReader() const = 0;
    virtual scribekit::TextReader LoadReader() const = 0;
    virtual scribekit::TextReader ReloadReader() const = 0;
    // After a successful read: the colour documents ask their view to colour again.
    virtual void AfterRead() {}

  private:
    bool Read(const std::string& path, scribekit::TextReader reader, std::string* error);
    // The reader's decoding step: names a foreign encoding, asks, converts.
    void Decode(const std::string& pathGbk, std::string& bytes, bool& converted, std::string& unconverted);
    bool Replace(const std::string& path, scribekit::TextReader reader);
    CTextEditView* EditView() const;

    EditServices services_;
    std::string m_unconverted;  // GBK
    scribekit::LineEnds m_lineEnds = scribekit::LineEnds::CrLf;  // the file's, kept for its saves
};

template <class Buffer>
class CEditDocOf : public CEditDoc {
  public:
    using CEditDoc::CEditDoc;
    CLineText& Text() override { return m_text; }
    Buffer& Buf() { return m_text; }
    void InsertText(int pos, std::string_view text) override { m_text.Insert(pos, text); }
    void InsertChar(int pos, char c) override { m_text.Insert(pos, c); }
    void DeleteText(int pos, int count) override { m_text.Delete(pos, count); }
    void ReplaceText(int pos, int count, std::string_view text) override { m_text.Replace(pos, count, text); }

  protected:
    Buffer m_text;
};

class CBlackEditDoc : public CEditDocOf<scribekit::CBlackString> {
  public:
    explicit CBlackEditDoc(EditServices services) : CEditDocOf(std::move(services)) {}

  protected:
    scribekit::TextReader OpenReader() const override { return scribekit::TextReader::PlainOpen; }
    scribekit::TextReader LoadReader() const override { return scribekit::TextReader::PlainLoad; }
    scribekit::TextReader ReloadReader() const override { return scribekit::TextReader::PlainReload; }
};

class CColorEditDoc : public CEditDocOf<CColorString>, public scribekit::CColorStringUpdate {
  public:
    explicit CColorEditDoc(EditServices services) : CEditDocOf(std::move(services)) {}

    scribekit::Colour GetColor(int i) const { return m_text.GetColor(i); }
    // The colouring pass over start .. end - 1 (the view's visible lines).
    void RenderWindow(int start, int end) { m_text.ParseTextColor(start, end); }
    bool GetLineColorTable(int line, int from, scribekit::CColorTable& table) const {
        return m_text.GetLineColorTable(line, from, table);
    }
    // Repaints every view; a nonzero `modified` marks the document modified.
    void DoColorStringUpdate(int modified) override;

  protected:
    scribekit::TextReader OpenReader() const override { return scribekit::TextReader::ColourOpen; }
    scribekit::TextReader LoadReader() const override { return scribekit::TextReader::ColourLoad; }
    scribekit::TextReader ReloadReader() const override { return scribekit::TextReader::ColourReload; }
    void AfterRead() override;
};

// The engineer's input data files (".dat").
class CDataEditDoc : public CColorEditDoc {
  public:
    explicit CDataEditDoc(EditServices services);
};

// The input check report and other check files (".chk").
class CCheckEditDoc : public CColorEditDoc {
  public:
    explicit CCheckEditDoc(EditServices services);
};

}  // namespace varl::scribeview
