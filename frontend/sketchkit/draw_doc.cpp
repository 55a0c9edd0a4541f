/*
 * Reads GraphFile drawings into the document's entity list, then saves, reloads and exports them,
 * and routes the drawing views' commands. Each read first goes through Readable, which loads the
 * bytes and checks every record. ReadInto then builds a fresh CShapeManager with MakeShapes, which
 * carries over the faces, scales, mapping and measuring context. The fresh list replaces the
 * current one only once it has been read. read_file, ReloadFile and LoadWith wrap ReadInto with
 * output lines, file stamps and a refit of the view. Commands reach on_command, which takes its
 * handler from draw_handler, the same table that handles_command consults.
 */
#include "frontend/sketchkit/draw_doc.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/gbk.h"
#include "common/graph_file.h"
#include "common/path_pth.h"
#include "frontend/framework/status.h"
#include "frontend/platform/face_metrics.h"
#include "frontend/sketchkit/graph_view.h"
#include "frontend/sketchkit/paths.h"

namespace varl::sketchkit {

namespace {

// The status-bar control as the entity list's progress.
class BarProgress : public shapekit::ProgressSink {
  public:
    // The text is converted from UTF-8 to GBK; a null text, which LoadWith passes for loads it
    // does not announce, gives an empty progress text.
    BarProgress(framework::StatusBar* bar, const char* text_utf8, int width)
        : progress_(bar, text_utf8 ? gbk(text_utf8) : std::string(), width, 100) {}
    void SetPos(int percent) override { progress_.set_pos(percent); }

  private:
    framework::Progress progress_;
};

// The reason a file cannot be taken as a drawing: it cannot be read, or a record is damaged.
// A code outside the format is no reason: the drawing ends there.
// `error` says why in the user's words (UTF-8).
bool Readable(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    // When loading fails, the loader's own error is replaced by the first reason that holds,
    // checked in this order: the path is missing, the path is a folder, the file cannot be read
    // for lack of permission, or else the file cannot be read out.
    if (!graphfile::load(path, bytes, &error)) {
        std::error_code ec;
        error = !std::filesystem::exists(path, ec)      ? "原因: 文件不存在"
                : std::filesystem::is_directory(path, ec) ? "原因: 是文件夹"
                : ::access(path.c_str(), R_OK) != 0     ? "原因: 没有读取的权限"
                                                          : "原因: 文件无法读出";
        return false;
    }
    // The records are walked here only to check them; the entities are built later by ReadBytes
    // from these same bytes.
    graphfile::Reader reader(bytes.data(), bytes.size(), path);
    graphfile::Record rec;
    for (;;) {
        switch (reader.next(rec)) {
            case graphfile::Reader::Status::End:
            // A record code outside the format counts as a readable end, so the drawing keeps
            // everything before it.
            case graphfile::Reader::Status::Rejected: return true;
            case graphfile::Reader::Status::Damaged:
                // The message names the damaged record by the reader's record_number, so the user
                // can tell how far the file is good.
                error = "原因: 文件已损坏, 第" + std::to_string(reader.record_number()) +
                        "个记录不完整或其中的数目有误";
                return false;
            // Any other status is a good record, and the walk goes on to the next one.
            default: break;
        }
    }
}

}  // namespace

// Only the first "%s" is replaced, and this happens after the format has been converted to GBK.
// For example, "正在读入文件:<%s>...\n" with "/run/a.gf" gives the GBK line with "/run/a.gf" between the
// angle brackets.
std::string AnnounceLine(const char* format_utf8, const std::string& path_fs) {
    std::string text = gbk(format_utf8);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, gbk_or_unchanged(path_fs));
    return text;
}

CDrawDoc::CDrawDoc(DrawServices services) : services_(std::move(services)), shapes_(MakeShapes()) {}

CDrawDoc::~CDrawDoc() = default;

std::unique_ptr<CShapeManager> CDrawDoc::MakeShapes() const {
    auto s = std::make_unique<CShapeManager>();
    // A list made to replace an existing one copies, from that list, the face and charset of each
    // of its four font managers and all four font scales. Otherwise only the text face is set to
    // its default.
    if (shapes_) {
        // Faces and scales chosen by the user carry over to the drawing read next.
        for (int k = 0; k < 4; ++k) {
            shapekit::CFontManager* from[] = {&shapes_->TextFonts(), &shapes_->RealFonts(), &shapes_->NumberFonts(),
                                              &shapes_->LabelFonts()};
            shapekit::CFontManager* to[] = {&s->TextFonts(), &s->RealFonts(), &s->NumberFonts(), &s->LabelFonts()};
            to[k]->SetFontStyle(from[k]->GetFontStyle(), from[k]->GetCharSet());
        }
        std::uint32_t t, n, r, l;
        shapes_->GetFontScale(t, n, r, l);
        s->SetFontScale(t, n, r, l);
    } else {
        s->TextFonts().SetFontStyle(gbk("仿宋_GB2312"), 134);
    }
    // The mapping and measuring context come from Attach, so every list made after a view attaches
    // measures its texts through that view.
    s->SetWndInfo(mapping_);
    s->SetMeasureDc(measure_dc_);
    return s;
}

// The pair is stored for the lists MakeShapes will make and is also set on the current list; a
// view passes nulls when it is destroyed.
void CDrawDoc::Attach(shapekit::CWndInfo* mapping, platform::DeviceContext* measure_dc) {
    mapping_ = mapping;
    measure_dc_ = measure_dc;
    shapes_->SetWndInfo(mapping);
    shapes_->SetMeasureDc(measure_dc);
}

CGraphView* CDrawDoc::SearchView() const { return find_view<CGraphView>(); }

// If Readable fails, the old list and its path stay as they were. Otherwise the fresh list
// replaces the old one only after ReadBytes, and its fonts are then built for the current mapping.
bool CDrawDoc::ReadInto(const std::string& path, const char* progress_text, int width, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!Readable(path, bytes, error)) return false;
    BarProgress bar(services_.status, progress_text, width);
    auto fresh = MakeShapes();
    fresh->ReadBytes(bytes.data(), bytes.size(), path, &bar);
    shapes_ = std::move(fresh);
    shapes_->UpdateAllFont();
    // Records whose values are not finite are counted by the list; one output line reports that
    // count, and only when an output sink exists.
    if (shapes_->NonFiniteCount() > 0 && services_.output) {
        const std::string line = AnnounceLine("图形文件%s中有", path) + std::to_string(shapes_->NonFiniteCount()) +
                                 gbk("个记录的数值不是有限数(NaN或无穷大), 这些记录不画出, 也不计入图形范围");
        services_.output(line);
    }
    return true;
}

void CDrawDoc::ReadError(const std::string& path, const std::string& reason) {
    if (!services_.ui) return;
    std::string text = gbk("读取文件") + gbk_or_unchanged(path) + gbk("时发生错误!\n");
    if (!reason.empty()) text += gbk_or_unchanged(reason);
    services_.ui->message(gbk("读取"), text, platform::ModalUi::Icon::Error);
}

void CDrawDoc::Announce(const char* format_utf8, const std::string& path) {
    if (services_.output) services_.output(AnnounceLine(format_utf8, path));
}

// Opening a drawing (from the results, the recent files or the open dialog) says so in the output
// view, as loading another stage in its place does.
bool CDrawDoc::read_file(const std::string& path, std::string& error) {
    // The reason comes back from ReadInto in GBK and is appended to the error line here, not shown
    // in a box, because the framework's caller reports `error`.
    std::string reason;
    Announce("正在读入文件:<%s>...\n", path);
    if (!ReadInto(path, "正在读取文件...", 40, reason)) {
        error = gbk("读取文件") + gbk_or_unchanged(path) + gbk("时发生错误!\n") + gbk_or_unchanged(reason);
        return false;
    }
    // Once the list has been read, the view refits the new drawing, or defers the fit until its
    // first paint.
    if (CGraphView* v = SearchView()) v->LoadFigure();
    return true;
}

// The texts are written as large as they are shown: the font scales chosen for the drawing go
// into their sizes first, so the file read again looks as the drawing did.
bool CDrawDoc::write_file(const std::string& path, std::string& error) {
    // An empty list writes no file, and the error names the path.
    if (shapes_->IsEmpty()) {
        error = gbk("图形中没有实体, 没有写入文件") + gbk_or_unchanged(path);
        return false;
    }
    BarProgress bar(services_.status, "正在存入文件...", 40);
    shapes_->ApplyFontScale();
    if (shapes_->SaveFile(path, bar) != 0) {
        // errno is read right after SaveFile, before any other call can change it.
        const int why = errno;
        error = save_failure_message(gbk_or_unchanged(path), write_failure_reason(why));
        return false;
    }
    return true;
}

bool CDrawDoc::ReloadFile() {
    std::string reason;
    Announce("正在更新文件:<%s>...\n", path());
    // The stamp is taken before reading, and it is handed to note_file_read only after the read
    // has succeeded.
    const framework::FileStamp before = framework::stamp_of(path());
    if (!ReadInto(path(), "正在更新文件...", 40, reason)) {
        ReadError(path(), reason);
        return false;
    }
    note_file_read(before);
    if (CGraphView* v = SearchView()) v->LoadFigure();
    set_modified(false);
    update_all_views();
    return true;
}

bool CDrawDoc::LoadWith(const std::string& path, bool announce, bool fixed_scale) {
    std::string reason;
    if (announce) Announce("正在读入文件:<%s>...\n", path);
    const framework::FileStamp before = framework::stamp_of(path);
    // An unannounced load passes a null progress text and a width of 100 instead of 40.
    if (!ReadInto(path, announce ? "正在读入文件..." : nullptr, announce ? 40 : 100, reason)) {
        ReadError(path, reason);
        return false;
    }
    // The stamp is recorded only when the loaded path is the document's own, so loading another
    // stage's file records none.
    if (path == this->path()) note_file_read(before);
    if (CGraphView* v = SearchView()) {
        // A fixed-scale load fits the frame measured for the animation, so each stage is shown at
        // the same scale; otherwise the whole new drawing is fitted.
        if (fixed_scale)
            v->InitAutoShowFigure();
        else
            v->LoadFigure();
        v->SetEraseFlag(0);
    }
    set_modified(false);
    update_all_views();
    return true;
}

bool CDrawDoc::LoadFile(const std::string& path, bool announce) { return LoadWith(path, announce, false); }

bool CDrawDoc::AutoLoadFile(const std::string& path) { return LoadWith(path, false, true); }

void CDrawDoc::SendOperand(int id) {
    if (CGraphView* v = SearchView()) v->SetOperand(id);
}

void CDrawDoc::OnTextZoomin() {
    // The texts change size, so the list is marked modified and its fonts are rebuilt before the
    // views are redrawn.
    if (CGraphView* v = SearchView()) v->SetEraseFlag(0);
    shapes_->ZoomOutText();
    shapes_->UpdateAllFont();
    set_modified(true);
    update_all_views();
}

// The face and charset are set on every font of the list; the modified flag is left as it was.
void CDrawDoc::UpdateViewsFonts(const std::string& face_gbk, unsigned char charset) {
    if (CGraphView* v = SearchView()) v->SetEraseFlag(0);
    shapes_->SetAllFontStyle(face_gbk, charset);
    shapes_->UpdateAllFont();
    update_all_views();
}

void CDrawDoc::OnFontChanglescale() {
    if (CGraphView* v = SearchView()) v->SetEraseFlag(0);
    std::uint32_t before[4], after[4];
    shapes_->GetFontScale(before[0], before[1], before[2], before[3]);
    // Without a font-scale dialog, or when it is cancelled, nothing changes beyond the view's
    // erase flag.
    if (!services_.font_scale || !services_.font_scale(*shapes_)) return;
    shapes_->GetFontScale(after[0], after[1], after[2], after[3]);
    // The texts a save would write have changed size.
    if (!std::equal(before, before + 4, after)) set_modified(true);
    shapes_->UpdateAllFont();
    // The extents are measured again because a text's box in user units follows its font scale.
    shapes_->ReCalcRect();
    update_all_views();
}

bool CDrawDoc::OnFileSaveAsDWG() {
    if (!services_.export_runner) return false;
    // The proposed name: the drawing's own with its extension changed.
    std::string proposed = path();
    // The dot is searched for only within the file name, so dots in folder names do not count.
    // "/d/v1.2/plan.gf" becomes "/d/v1.2/plan.dxf", and "/d/v1.2/plan" becomes "/d/v1.2/plan.dxf".
    if (!proposed.empty()) {
        const std::string name = FileNameOf(proposed);
        const std::size_t dot = name.rfind('.');
        proposed = (dot == std::string::npos ? proposed : proposed.substr(0, proposed.size() - name.size() + dot)) +
                   ".dxf";
    }
    CFileExportDialog dlg(gbk("另存为DXF文件"),
                          gbk("DXF R12格式 (*.dxf)|DXF R13格式 (*.dxf)|DXF R14格式 (*.dxf)|DXF 2000格式 (*.dxf)||"),
                          proposed, 2);
    // The dialog opens in the drawing's folder, with the third type chosen at the start.
    if (!services_.export_runner->DoModal(dlg, ExtractDirectory(path()))) return false;
    std::string target = dlg.FileName();
    // A chosen name whose file name has no dot gets ".dxf" appended.
    if (FileNameOf(target).find('.') == std::string::npos) target += ".dxf";
    const shapekit::CFontManager& fonts = shapes_->TextFonts();
    std::error_code ec;
    // Whether the target existed is checked before writing, so the failure message can tell a file
    // left unchanged from one never created.
    const bool existed = std::filesystem::exists(target, ec);
    const int r = shapes_->SaveAsDWG(target, dlg.m_nIndex + 4, platform::face_metrics(fonts.GetFontStyle(), fonts.GetCharSet()));
    // errno is kept at once, before the message is built. A result of 1 means written, 0 means the
    // list was empty, and anything else means the write failed.
    const int why = errno;
    if (r == 1) return true;
    if (services_.ui) {
        const std::string text = r == 0 ? gbk("图形中没有实体, 没有写入文件") + gbk_or_unchanged(target)
                                        : gbk("写入文件") + gbk_or_unchanged(target) + gbk("时发生错误!\n") +
                                              gbk(write_failure_line(why)) +
                                              gbk(existed ? "该文件没有改变。\n" : "该文件没有建立。\n");
        services_.ui->message(dlg.Title(), text, platform::ModalUi::Icon::Error);
    }
    return false;
}

namespace {
// The document's handler of command `id` (called with the document and the id), or nothing when
// the document does not take the command.
using DrawHandler = void (*)(CDrawDoc&, int);
// Captureless lambdas convert to the plain function pointer type. A null result means the document
// does not take the command, and on_command and handles_command both rely on it.
DrawHandler draw_handler(int id) {
    switch (id) {
        case kCmdPan:
        case kCmdWindowZoom:
        case kCmdZoomAll:
        case kCmdZoomEdge:
        case kCmdZoomIn:
        case kCmdZoomOut:
        case kCmdZoomPrev:
        // The zoom and pan commands pass their own id on to the view's SetOperand.
        case kCmdDynamicZoom: return [](CDrawDoc& d, int op) { d.SendOperand(op); };
        case kCmdNothing:
        case kCmdUndo:
        // These commands are taken but do nothing, so handles_command still reports them as
        // handled.
        case kCmdRedo: return [](CDrawDoc&, int) {};  // a drawing has no undo
        case kCmdTextZoom: return [](CDrawDoc& d, int) { d.OnTextZoomin(); };
        case kCmdExport: return [](CDrawDoc& d, int) { d.OnFileSaveAsDWG(); };
        case kCmdFontScale: return [](CDrawDoc& d, int) { d.OnFontChanglescale(); };
        default: return nullptr;
    }
}
}  // namespace

bool CDrawDoc::on_command(int id) {
    const DrawHandler handler = draw_handler(id);
    if (!handler) return false;
    handler(*this, id);
    return true;
}

bool CDrawDoc::handles_command(int id) const { return draw_handler(id) != nullptr; }

}  // namespace varl::sketchkit
