// The application object of VARLW: the program folder and the projects root, the profile with
// the recent lists and the last project, the four document templates, the main frame, the open
// project (over the project operations of varl::app) and the commands on projects. Every message,
// question and file dialog goes through the ModalUi it is given, VARLW's own dialogs through its
// DialogRunner, so that a test runs the whole application in its process.
//
// The profile keeps file-system (UTF-8) paths; the project keeps its stored (GBK) paths.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "frontend/app/help.h"
#include "frontend/app/main_frame.h"
#include "frontend/app/project/project.h"
#include "frontend/app/runs.h"
#include "frontend/app/trees/workspace.h"
#include "frontend/framework/commands.h"
#include "frontend/framework/documents.h"
#include "frontend/framework/settings.h"
#include "frontend/platform/modal_ui.h"

class QPrinter;

namespace varl::sketchkit {
class ExportRunner;
}

namespace varl::app {

class CSplashWnd;
class DialogRunner;

// The profile value of the project open at the last normal end, erased while the program runs.
inline constexpr const char* kKeyLastProjectPath = "LastProjectPath";
inline constexpr const char* kKeyPreProjectPages = "PreProjectPages";
// The help page in the program folder, the first page of the help window.
inline constexpr const char* kHelpPage = "VARLW-help.html";

struct AppServices {
    platform::ModalUi* ui = nullptr;       // required
    DialogRunner* dialogs = nullptr;       // the new-project dialog and the about box
    sketchkit::ExportRunner* export_runner = nullptr;
    bool splash = true;
    int splash_ms = 2500;
    // How long start-up waits with the splash up (events are processed meanwhile).
    int splash_pause_ms = 1200;
};

// The exit question about the programs not yet ended (GBK): those at work, those waiting at a
// question before their work, and those whose run is over and whose window waits at its exit
// question, counted apart.
std::string RunningProgramsQuestion(const ProgramCounts& counts);

class CVARLWApp : public framework::CommandTable, public ProjectHost, public FrameOwner {
  public:
    // `program_dir`: the folder of the program and its data; `projects_root`: where new projects
    // go (made when missing). Both file-system paths.
    CVARLWApp(std::string program_dir, std::string projects_root, AppServices services);
    ~CVARLWApp() override;

    // Start-up; false when the main frame cannot be made.
    bool InitInstance();
    // Keeps the recent lists and the open project's path in the profile.
    int ExitInstance();

    // Opens a file (file-system path) as a document, or activates its open document; nothing,
    // after a message, when it is missing or cannot be read. The result is remembered as the last
    // opened document.
    framework::Document* OpenDocumentFile(const std::string& path);
    framework::Document* LastOpenedDocument() const { return last_opened_; }
    void ForgetLastOpened() override { last_opened_ = nullptr; }
    // Makes a data file (GBK) the current one: path.pth is rewritten and the file opened; the
    // document opened before is closed after its save question (Cancel keeps it open).
    void SetCurrentDataFile(const std::string& gbk_path) override;
    // Saves the open project's trees; the documents are asked by the frame's closing.
    bool SaveAllModified() override;
    void MarkProjectChanged() override { project_.set_modified(true); }
    void StoreProject() override { project_.SaveProject(); }
    void OpenTreeItem(int tree, std::uint64_t id) override;
    void DeleteTreeItem(int tree, std::uint64_t id) override;
    // The files of the open documents changed on disk are asked about, except while a run is on:
    // its reports and drawings are read again when it signals its end.
    void FrameActivated() override;

    // Project operations with the window following them.
    bool CreateProject(const std::string& folder, const std::string& name, int bridge_type);
    bool OpenProject(const std::string& gbk_project_file);
    bool CloseProject();
    bool OpenRecentProject(int index);
    // Adds data files (file-system paths) to the open project: the data-file list and the
    // toolbar's list take them; false when none was added. One the project holds already (another
    // window may have added it) is, with `say_listed`, said in a message and its entry shown in
    // the file tree.
    bool AddDataFiles(const std::vector<std::string>& paths, bool say_listed = true);

    // Starts an analysis program of the launch table on the open project: path.pth written with
    // this front end's receiver, the open documents' file times taken, the program started.
    void LaunchModule(const LaunchCommand& command);
    // A done signal: the run values read back, the trees given the run's results and saved, the
    // documents the run changed reloaded, "完成!" shown.
    void OnModuleDone();
    // A program has ended, whatever its exit (a failed or cancelled run sends no done signal):
    // once none is left, the documents its run changed are read again and the check of the
    // files on disk at activation, held while programs ran, is back.
    void OnProgramEnded();
    // Opens a file (file-system path) from a tree; the document opened from a tree before is
    // closed after its save question, so one such document stays open.
    framework::Document* OpenFileInApp(const std::string& path);

    // The commands.
    void OnNewProject();
    void OnOpenProject();
    void OnFileOpen();
    // 新建: the kind chosen in the new-document dialog, an empty document of it in a window.
    void OnFileNew();
    // 保存 and 另存为 on the active document; a new document's first save asks where.
    void OnFileSave();
    void OnFileSaveAs();
    void OnAddFileToProject();
    void OnFindFilesToProject();
    void OnAppAbout();
    // The help window (made on first use) showing the help page of the program folder.
    void OnHelp();
    CHelpWindow* HelpWindow() const { return help_.data(); }
    // A report or drawing at a fixed place of the project folder (suffix as stored, GBK).
    void OnFixedFile(std::string_view suffix);
    // The results dialog over one category; the chosen file opened when it lies in the project.
    void OnCategory(int tree, const char* category, const char* empty_message);
    // Loads the neighbouring stage's file (`step` -1 or +1) into the active document.
    void OnStepStage(int step);
    void OnAutoShowStages();
    void OnStopAutoShow();
    // The print dialog, the preview and the page set-up, through the dialog runner, on the active
    // window's report or drawing; the printer keeps its set-up for the program's run.
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // Closes the active document at once (a document's own close, with its question, comes first).
    void OnFileClose();

    bool on_update_command(int id, framework::CommandState& state) override;

    // ProjectHost
    Answer ask(const std::string& question, bool with_cancel, Answer keeps = Answer::Cancel) override;
    Answer ask_about(std::string_view id, const std::string& question, bool with_cancel, Answer keeps) override;
    void trees_read_again() override;
    void trees_to_write() override;
    void message(const std::string& text) override;
    void output(const std::string& line) override;
    std::vector<std::string> modified_documents() override;
    bool save_document(const std::string& path) override;
    void close_all_documents() override;

    CMainFrame* frame() const { return frame_.get(); }
    framework::DocumentManager* documents() const { return documents_.get(); }
    Project& project() { return project_; }
    framework::Profile& profile() override { return *profile_; }
    CSplashWnd* splash() const { return splash_.get(); }
    platform::ModalUi& ui() { return *services_.ui; }
    const std::string& program_dir() const { return program_dir_; }
    const std::string& projects_root() const { return projects_root_; }
    const framework::RecentList& recent_files() const { return recent_files_; }
    Workspace& workspace() { return workspace_; }
    // The receiver number of the done signal (0 when none could be bound).
    long receiver() const { return done_ ? done_->receiver() : 0; }
    ProgramRuns* runs() const { return runs_.get(); }

  private:
    framework::Document* ActiveDocument() const;
    void AddTemplates();
    void RegisterCommands();
    // The window after a project was made, opened or closed: the project popups, the analysis
    // bar, the lists, the workspace tabs, the recent entries, the commands' states.
    void FollowProject();
    void ShowRecentEntries();
    void OpenEditDataFile();
    void ShowSplash();
    void MakeProjectsRoot();
    // The trees of the project just opened or made, read through their loading rules.
    void LoadWorkspace();
    // The trees shown again and handed to the project (saved now or marked changed).
    void TreesChanged(bool save);
    void ReloadChangedDocuments();
    // Makes `now` the last opened document; `earlier`, when still open and another, is closed
    // after its save question (Cancel keeps it open).
    void ReplaceLastOpened(framework::Document* earlier, framework::Document* now);
    bool IsOpen(const framework::Document* d) const;
    // A document that now stands for another file: its window's title and the recent files.
    void Renamed(framework::Document& d);
    // Asks about every modified document before the input check: false on Cancel.
    bool SaveModifiedBeforeRun();

    std::string program_dir_, projects_root_;
    AppServices services_;
    std::unique_ptr<framework::Profile> profile_;
    framework::RecentList recent_files_;
    framework::RecentList recent_projects_;
    int pre_project_pages_ = 0;
    std::string last_project_;  // as read from the profile (UTF-8)
    Project project_;
    std::unique_ptr<CSplashWnd> splash_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<framework::DocumentManager> documents_;
    framework::Document* last_opened_ = nullptr;
    Workspace workspace_;
    std::string workspace_project_;  // the project file whose trees the workspace holds
    std::unique_ptr<DoneReceiver> done_;
    std::unique_ptr<ProgramRuns> runs_;
    DocumentSnapshot snapshot_;
    bool launching_ = false;  // a program is being started: an earlier run's end leaves the snapshot armed
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<framework::WindowSlot> window_slot_;  // this window's number among those open
    QPointer<CHelpWindow> help_;  // a window of the frame's, gone with it
};

}  // namespace varl::app
