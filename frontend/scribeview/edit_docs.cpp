/*
 * Editor documents that tie a line text to its file and its undo history. Read is the single path
 * for open, load and reload. It reports progress, reads through ReadTextFile with Decode offered
 * as the decoder, and only on success stores the encoding note and line ends, clears the history
 * and sets or withholds the clean mark. Replace adds the file stamp and a refresh of the views.
 * write_file refuses a text left in a foreign encoding and otherwise saves with the line ends that
 * were read. The colouring documents differ only in their post-read hook and the rules installed
 * in their text.
 */
#include "frontend/scribeview/edit_docs.h"

#include <algorithm>

#include "common/gbk.h"
#include "frontend/framework/status.h"
#include "frontend/scribekit/edit_rules.h"
#include "frontend/scribeview/edit_view.h"

namespace varl::scribeview {

// The history keeps 25 levels, which lets AddUndo hold up to 26 steps; 65536 is passed as CUndo's
// size.
CEditDoc::CEditDoc(EditServices services) : CUndo(25, 65536), services_(std::move(services)) {}

bool CEditDoc::OnNewDocument() {
    // A new text gets one block step, an empty history and the clean mark, so the first edit makes
    // it modified.
    Text().ClearContents();
    Text().SetBufferSize(scribekit::CStringEx::kBlockStep);
    Text().Reset(0);
    ClearUndoHistory();
    MarkClean();
    return true;
}

std::string CEditDoc::Range(int start, int end) const {
    const int n = Text().TextLength();
    // Both ends are clamped into the text and end is never before start. On a 10-byte text,
    // Range(-3, 1000) gives bytes 0 to 10, and Range(8, 2) gives "".
    start = std::clamp(start, 0, n);
    end = std::clamp(end, start, n);
    return std::string(GetTextBuffer(start), static_cast<std::size_t>(end - start));
}

// Reads `path` with the reader's rules into the text. The text is replaced only when the whole
// file was read.
bool CEditDoc::Read(const std::string& path, scribekit::TextReader reader, std::string* error) {
    const std::string pathGbk = gbk_or_unchanged(path);
    const auto texts = scribekit::ReaderTexts(reader);
    if (services_.output) services_.output(scribekit::FormatOutputLine(texts.outputLine, pathGbk));
    framework::Progress bar(services_.status, texts.progress, 40, 100);
    bar.set_pos(0);
    std::string message;
    bool converted = false;
    std::string unconverted;
    // The lambda captures by reference, so converted and unconverted are set during ReadTextFile
    // and are used only after it succeeds.
    const auto decode = [&](std::string& bytes) { Decode(pathGbk, bytes, converted, unconverted); };
    scribekit::LineEnds ends = scribekit::LineEnds::CrLf;
    if (!scribekit::ReadTextFile(pathGbk, reader, Text(), message, decode, &ends)) {
        // The error goes to the caller's string when one is given, or else to a modal box. The
        // text, line ends and history keep their old state.
        if (error) *error = message;
        else if (services_.ui) services_.ui->message(gbk("读取文件"), message, platform::ModalUi::Icon::Error);
        return false;
    }
    bar.set_pos(100);
    // This is assigned on every successful read, so reading a GBK file clears an earlier note of a
    // foreign encoding.
    m_unconverted = unconverted;
    m_lineEnds = ends;
    ClearUndoHistory();
    // A converted text is not what the file holds: no undo brings it back to "unmodified".
    if (converted) MarkNeverClean();
    else MarkClean();
    // A converted text starts out modified, because saving it would change the file.
    set_modified(converted);
    AfterRead();
    return true;
}

void CEditDoc::Decode(const std::string& pathGbk, std::string& bytes, bool& converted, std::string& unconverted) {
    const ForeignEncoding encoding = foreign_text_encoding(bytes);
    // Bytes in no recognised foreign encoding are left alone and nothing is reported.
    if (encoding == ForeignEncoding::None) return;
    const std::string named = gbk("文件") + pathGbk + gbk("是") + gbk(foreign_encoding_name(encoding));
    if (services_.output) services_.output(named + "\n");
    const bool convert =
        services_.ui && services_.ui->question(gbk("文件编码"), named + gbk("; 转换为GBK编码吗？"), kConvertToGbkQuestion);
    if (convert) {
        if (auto text = foreign_text_to_gbk(bytes, encoding)) {
            bytes = std::move(*text);
            converted = true;
            return;
        }
        // The ui is known to exist here, since convert was true.
        services_.ui->message(gbk("文件编码"), named + gbk(", 含有GBK无法表示的字符, 不能转换; 按原样显示"),
                              platform::ModalUi::Icon::Warning);
    }
    // Declining or failing conversion records the name only when certainly_foreign holds;
    // write_file then refuses to save the text.
    if (certainly_foreign(encoding)) unconverted = gbk(foreign_encoding_name(encoding));
}

bool CEditDoc::read_file(const std::string& path, std::string& error) { return Read(path, OpenReader(), &error); }

bool CEditDoc::OpenFile(const std::string& path) { return Read(path, OpenReader(), nullptr); }

bool CEditDoc::Replace(const std::string& path, scribekit::TextReader reader) {
    // The stamp is taken before the read. It is passed to note_file_read only when the file read
    // is the document's own path.
    const framework::FileStamp before = framework::stamp_of(path);
    if (!Read(path, reader, nullptr)) return false;
    if (path == this->path()) note_file_read(before);
    update_all_views();
    return true;
}

bool CEditDoc::LoadFile(const std::string& path) { return Replace(path, LoadReader()); }

bool CEditDoc::ReloadFile() { return Replace(this->path(), ReloadReader()); }

// A text shown without converting it from another encoding is never written: it would damage
// the file.
bool CEditDoc::write_file(const std::string& path, std::string& error) {
    const std::string pathGbk = gbk_or_unchanged(path);
    // A non-empty m_unconverted means the text was shown in its original encoding, so saving it is
    // refused with the reason.
    if (!m_unconverted.empty()) {
        error = gbk("文件") + pathGbk + gbk("是") + m_unconverted + gbk(", 没有转换为GBK编码; 存储会损坏它, 没有存储");
        return false;
    }
    if (!scribekit::SaveTextFile(pathGbk, Text(), error, m_lineEnds)) return false;
    // Said once the file is written: a failed save has its message instead.
    if (services_.output) services_.output(scribekit::SaveOutputLine(pathGbk));
    // Set only after the write succeeds, so undoing back to this text makes it clean again.
    MarkClean();
    return true;
}

bool CEditDoc::on_new_document() {
    // A new document saves with CR LF.
    m_lineEnds = scribekit::LineEnds::CrLf;
    OnNewDocument();
    AfterRead();
    return true;
}

CTextEditView* CEditDoc::EditView() const { return find_view<CTextEditView>(); }

void CEditDoc::ScrollToCurrent(int pos) {
    // With no edit view attached this does nothing; otherwise the selection collapses to pos
    // before the view moves there.
    if (CTextEditView* v = EditView()) {
        v->SetSelection(pos, pos);
        v->UpdateColors();
        v->SetCurrentPosition(pos);
    }
}

void CColorEditDoc::DoColorStringUpdate(int modified) {
    for (framework::View* v : views()) v->update();
    // Views are refreshed on every update, but the document is marked modified only when the flag
    // is nonzero.
    if (modified) set_modified(true);
}

void CColorEditDoc::AfterRead() {
    if (CTextEditView* v = find_view<CTextEditView>()) v->SetRenderFlag(true);
}

CDataEditDoc::CDataEditDoc(EditServices services) : CColorEditDoc(std::move(services)) {
    scribekit::InstallDataRules(m_text);
    // Only the data document registers itself for its text's updates; the check document installs
    // its rules and nothing more.
    m_text.AddUpdateTarget(this);
}

CCheckEditDoc::CCheckEditDoc(EditServices services) : CColorEditDoc(std::move(services)) {
    scribekit::InstallCheckRules(m_text);
}

}  // namespace varl::scribeview
