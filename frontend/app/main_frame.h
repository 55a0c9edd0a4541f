// VARLW's main window over the framework's MDI frame: the menu bar of the main and document
// menus (menus.h), the four toolbars with their drop-down lists, the workspace and output bars,
// the status bar, the project popups shown while a project is open, the toolbar that follows
// the active document window, and the requests of the windows (output lines, the face chosen
// for the drawings, the project's changes).
#pragma once

#include <QTabWidget>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontend/app/combos.h"
#include "frontend/app/menus.h"
#include "frontend/app/trees_view.h"
#include "frontend/app/project/project.h"
#include "frontend/framework/frame.h"
#include "frontend/framework/messages.h"
#include "frontend/framework/settings.h"

namespace varl::sketchkit {
class CMessageView;
class CDrawDoc;
}

namespace varl::app {

// The output line that ends the frame's start.
inline constexpr const char* kStartedLine = "初始化系统完成!\n";

// What the frame asks of the application that owns it.
class FrameOwner {
  public:
    virtual ~FrameOwner() = default;
    // A data file (GBK) chosen in the toolbar's list becomes the current one.
    virtual void SetCurrentDataFile(const std::string& gbk_path) = 0;
    // The last document window closed: no document is the last opened one any more.
    virtual void ForgetLastOpened() = 0;
    // The workspace trees changed (marked) or are to be stored now.
    virtual void MarkProjectChanged() = 0;
    virtual void StoreProject() = 0;
    // Before the frame closes: the profile that keeps its placement, and the project saved;
    // false keeps the frame open.
    virtual framework::Profile& profile() = 0;
    virtual bool SaveAllModified() = 0;
    // An entry of workspace tree `tree` (0 files, 1 structure, 2 force) to open or remove, named by
    // its model item's id; an id no longer in the tree does nothing.
    virtual void OpenTreeItem(int tree, std::uint64_t id) = 0;
    virtual void DeleteTreeItem(int tree, std::uint64_t id) = 0;
    // The main window became the active one.
    virtual void FrameActivated() = 0;
};

class CMainFrame : public framework::MainFrame, public framework::MessageTarget {
  public:
    // `application` ends the command chain.
    CMainFrame(FrameOwner& owner, framework::CommandTarget& application);
    ~CMainFrame() override;

    // 128, 146, 159 or 173; other numbers do nothing.
    void ShowToolBar(int resource, bool show);
    bool ToolBarShown(int resource) const;
    framework::ToolBar* ToolBarOf(int resource) const;
    // Docks the edit (146) or view (159) bar directly beside the main bar, on its right.
    void DockToolBarBeside(int resource);
    int BesideToolBar() const { return beside_; }

    void ShowProjectMenus(bool show);
    // The titles of the menu bar's popups as shown (UTF-8, access keys kept).
    std::vector<std::string> PopupTitles() const;
    QMenu* Popup(const std::string& title) const;
    // The menu set shown: that of the active document window's kind, kSetMain without one.
    unsigned MenuSetShown() const { return set_; }

    // The data-file (113) and chapter (114) lists: enabling selects line 0, disabling clears the
    // selection.
    void EnableCombo(int id, bool enable);
    void ClearCombo(int id);
    LineCombo* GetCombo(int id) const;
    // The data-file list in the project's order (GBK paths), line 0 selected.
    void FillDataFiles(const std::vector<DataFileEntry>& entries);
    // Appends a data file not yet listed; false when it is.
    bool AddDataFileToCombo(const std::string& gbk_path, int list_index);
    // The selected data file (GBK), empty when none.
    std::string GetSelectedDataFile() const;

    // A line (GBK) for the output window; flag 0 keeps it until the next line.
    void ShowMessage(const std::string& gbk_text, int flag);
    sketchkit::CMessageView* OutputView() const { return output_view_; }
    framework::DockingBar* WorkspaceBar() const;
    framework::DockingBar* OutputBar() const;
    QTabWidget* WorkspaceTabs() const { return tabs_; }
    // The tree of tab `index` (0 files, 1 structure, 2 force).
    CTreeView* TreeView(int index) const { return trees_[static_cast<std::size_t>(index)]; }
    void EnableTabs(bool enable);
    // The workspace bar 220 pixels wide, the output bar 120 high (a frame shown for the first time).
    void DefaultBarSizes();

    // Each document window titled by its document's name (after a save under another name or a
    // stage step).
    void ShowDocumentTitles();
    // F6 and Shift+F6: the focus to the next (`step` +1) or previous (-1) pane of the window, in
    // the order the active document's view, the workspace bar's tree, the output view; panes
    // hidden or disabled are passed over.
    void NextPane(int step);

    // The recent-file and recent-project entries of the 文件 menu (file-system paths).
    void SetRecentEntries(bool projects, const std::vector<std::string>& paths);

    std::int64_t on_message(framework::Message m, const framework::MessageData& data) override;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void on_activated() override { owner_.FrameActivated(); }

  private:
    void CreateMenus();
    void NameCommands(const std::vector<MenuItem>& items);
    void FillPopup(QMenu* menu, const MenuItem& popup);
    void ApplyMenuSet();
    void CreateToolBars();
    void CreateBars();
    void RegisterCommands();
    void ToggleWindow(int command, QWidget* window);
    void OnChildActivated(QMdiSubWindow* w);
    void OnChapterChosen(int index);
    void OnDataFileChosen(int index);
    void OnFaceChosen(int index);
    // The font list: the families a drawing's texts can be drawn in by name.
    void FillFaces();
    // The font list's current line: the family the drawing's texts are drawn in.
    void ShowDrawingFace(sketchkit::CDrawDoc& d);

    FrameOwner& owner_;
    unsigned set_ = kSetMain;
    bool project_menus_ = true;
    std::vector<std::pair<QMenu*, const MenuItem*>> popups_;  // the menu bar's, in order
    std::map<const MenuItem*, QMenu*> submenus_;
    QMenu* recent_files_ = nullptr;
    QMenu* recent_projects_ = nullptr;
    std::map<int, framework::ToolBar*> bars_;  // by resource
    std::map<int, LineCombo*> combos_;         // by control id
    int beside_ = 0;
    sketchkit::CMessageView* output_view_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    std::array<CTreeView*, 3> trees_{};
};

// The resource number of a document's kind: 132 drawing, 137 data file, 139 check report, 138
// any other text; 128 for none.
int document_resource(const framework::Document* d);

}  // namespace varl::app
