// CDrawDoc: the document of one GraphFile drawing. It owns the entity list, reads and saves the
// drawing, re-reads it after a run (reload), loads another stage's drawing in its place (load,
// and the animation's auto-load at a fixed scale), changes the texts' size and faces, and
// exports the drawing as DXF. Its view is a CGraphView.
//
// A read that fails (the file cannot be read, or a record is damaged) keeps the drawing and the
// path the document had, shows "读取文件<path>时发生错误!" with the reason, and returns false. A
// record code outside the format ends the drawing there, as the format says.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/framework/documents.h"
#include "frontend/shapekit/shape_manager.h"
#include "frontend/sketchkit/export_dialog.h"

namespace varl::framework {
class StatusBar;
}

namespace varl::sketchkit {

using shapekit::CShapeManager;

// Command identifiers of the drawing views.
enum DrawCommand {
    kCmdWindowZoom = 32771,
    kCmdTextZoom = 32772,
    kCmdZoomIn = 32773,
    kCmdZoomOut = 32774,
    kCmdZoomAll = 32775,
    kCmdZoomPrev = 32776,
    kCmdZoomEdge = 32777,
    kCmdPan = 32778,
    kCmdDynamicZoom = 32784,
    kCmdNothing = 32787,
    kCmdFontScale = 33032,
    kCmdExport = 33033,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
};

// What the drawing document and its views reach of the front end; every member may be absent.
struct DrawServices {
    platform::ModalUi* ui = nullptr;                  // message boxes, the save question
    framework::StatusBar* status = nullptr;           // progress, the pointer's coordinates
    std::function<void(const std::string&)> output;  // a GBK line for the output window
    ExportRunner* export_runner = nullptr;            // the export dialog
    std::function<bool(CShapeManager&)> font_scale;   // the font-scale dialog; true on OK
    // Whether a view takes pointer moves now (the host's active document window); all do when unset.
    std::function<bool(const framework::View&)> takes_pointer;
};

class CGraphView;

class CDrawDoc : public framework::Document {
  public:
    explicit CDrawDoc(DrawServices services = {});
    ~CDrawDoc() override;

    CShapeManager* GetShapeManager() { return shapes_.get(); }
    const DrawServices& Services() const { return services_; }
    CGraphView* SearchView() const;

    // The view's mapping and measuring context, given to every entity list the document makes.
    void Attach(shapekit::CWndInfo* mapping, platform::DeviceContext* measure_dc);

    bool ReloadFile();
    // `announce`: a progress text and an output line (the user's load); without, neither
    // (the animation's steps).
    bool LoadFile(const std::string& path, bool announce);
    bool AutoLoadFile(const std::string& path);
    // The document now stands for `path` (after a stage step).
    void SetPathName(const std::string& path) { set_path(path); }

    bool reload() override { return ReloadFile(); }
    bool load(const std::string& path) override { return LoadFile(path, true); }
    bool auto_load(const std::string& path) override { return AutoLoadFile(path); }

    void SendOperand(int id);
    void OnTextZoomin();
    void UpdateViewsFonts(const std::string& face_gbk, unsigned char charset);
    void OnFontChanglescale();
    // True when a file was written.
    bool OnFileSaveAsDWG();

    bool on_command(int id) override;
    bool handles_command(int id) const override;

  protected:
    bool read_file(const std::string& path, std::string& error) override;
    bool write_file(const std::string& path, std::string& error) override;

  private:
    // Reads `path` into a new entity list; on success it replaces the old one. `error` (GBK)
    // says why not.
    bool ReadInto(const std::string& path, const char* progress_text, int width, std::string& error);
    std::unique_ptr<CShapeManager> MakeShapes() const;
    bool LoadWith(const std::string& path, bool announce, bool fixed_scale);
    void ReadError(const std::string& path, const std::string& reason);
    void Announce(const char* format_utf8, const std::string& path);

    DrawServices services_;
    std::unique_ptr<CShapeManager> shapes_;
    shapekit::CWndInfo* mapping_ = nullptr;
    platform::DeviceContext* measure_dc_ = nullptr;
};

// The line for the output window: `format_utf8` with "%s" replaced by the path (GBK) as the file
// system spells it (on Linux another letter case names another file).
std::string AnnounceLine(const char* format_utf8, const std::string& path_fs);

}  // namespace varl::sketchkit
