#include "frontend/app/application.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>

#include "common/checked_data.h"
#include "common/gbk.h"
#include "common/project_path.h"
#include "frontend/app/dialogs.h"
#include "frontend/app/ids.h"
#include "frontend/app/main_frame.h"
#include "frontend/app/project/names.h"
#include "frontend/app/results.h"
#include "frontend/app/splash.h"
#include "frontend/framework/printing.h"
#include "frontend/framework/status.h"
#include "frontend/scribeview/edit_docs.h"
#include "frontend/scribeview/edit_view.h"
#include "frontend/sketchkit/dialogs.h"
#include "frontend/sketchkit/draw_doc.h"
#include "frontend/sketchkit/graph_view.h"

namespace varl::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "VARLW";
constexpr const char* kProjectFilter = "VARL 项目文件 (*.bpj)";
constexpr const char* kAllFilesFilter = "所有文件 (*)";
constexpr int kDefaultWidth = 1000, kDefaultHeight = 700;
// How far down and right each further window opens (logical pixels): about a title bar.
constexpr int kCascadeStep = 32;
// The highest stage the stage animation looks for.
constexpr int kAutoShowHighestStage = 1000;

// The commands that act on the open project: disabled while none is open.
bool needs_project(int id) {
    switch (id) {
    case kCmdSaveProject: case kCmdCloseProject: case kCmdAddFileToProject: case kCmdFindFilesToProject:
    case kCmdRunInput: case kCmdBrowseCheck: case kCmdEditDataFile: case kCmdRunStatic: case kCmdRunLive:
    case kCmdRunModes: case kCmdRunSeismic: case kCmdRunCombination: case kCmdRunRailwayCheck:
    case kCmdRunHighwayCheck: case kCmdRunReinforcement: case kCmdRunSketch: case kCmdRunDeadDiagram:
    case kCmdRunEnvelope: case kCmdRunQuantity: case kCmdShowSketch: case kCmdShowDeadDiagram:
    case kCmdShowDeadStress: case kCmdShowEnvelope: case kCmdShowStressEnvelope: case kCmdShowQuantity:
    case kCmdReportDead: case kCmdReportLive: case kCmdReportCombination: case kCmdReportCheck:
    case kCmdReportReinforcement: case kCmdReportElongation: case kCmdReportModes: case kCmdReportSeismic:
        return true;
    default:
        return false;
    }
}

std::string stored_or_empty(const std::string& fs_path) { return stored_path(fs_path).value_or(std::string()); }

std::string fs_or_empty(const std::string& gbk_path) {
    return gbk_path.empty() ? std::string() : try_gbk_to_utf8(gbk_path).value_or(std::string());
}

}  // namespace

CVARLWApp::CVARLWApp(std::string program_dir, std::string projects_root, AppServices services)
    : program_dir_(std::move(program_dir)),
      projects_root_(std::move(projects_root)),
      services_(std::move(services)),
      recent_files_(framework::section_recent_files, framework::entry_recent_file, kRecentEntries),
      recent_projects_(framework::section_recent_projects, framework::entry_recent_project, kRecentEntries),
      project_(*this, stored_or_empty(program_dir_)) {}

CVARLWApp::~CVARLWApp() {
    runs_.reset();
    done_.reset();
    // The documents go before the frame that shows their views.
    documents_.reset();
    frame_.reset();
}

void CVARLWApp::ShowSplash() {
    splash_ = std::make_unique<CSplashWnd>();
    splash_->SetBitmap(program_dir_ + "/" + kSplashFile, services_.splash_ms);
    if (!splash_->Create() || services_.splash_pause_ms <= 0) return;
    // The splash is painted and answers a click while start-up waits.
    QEventLoop wait;
    QTimer::singleShot(services_.splash_pause_ms, &wait, &QEventLoop::quit);
    wait.exec();
}

void CVARLWApp::MakeProjectsRoot() {
    std::error_code ec;
    fs::create_directories(projects_root_, ec);
    if (!fs::is_directory(projects_root_, ec)) projects_root_ = program_dir_;
    projects_root_ = fs::absolute(projects_root_).lexically_normal().string();
    while (projects_root_.size() > 1 && projects_root_.back() == '/') projects_root_.pop_back();
    QDir::setCurrent(QString::fromStdString(projects_root_));
}

bool CVARLWApp::InitInstance() {
    QDir::setCurrent(QString::fromStdString(program_dir_));
    if (services_.splash) ShowSplash();
    MakeProjectsRoot();

    profile_ = std::make_unique<framework::Profile>();
    recent_files_.load(*profile_);
    recent_projects_.load(*profile_);
    std::vector<std::string> recent;
    for (const std::string& p : recent_projects_.entries())
        if (std::optional<std::string> g = stored_path(p)) recent.push_back(*g);
    project_.set_recent(recent);
    pre_project_pages_ = profile_->read_int(framework::section_project_settings, kKeyPreProjectPages, 0);
    last_project_ = profile_->read_string(framework::section_setting, kKeyLastProjectPath);

    frame_ = std::make_unique<CMainFrame>(*this, *this);
    documents_ = std::make_unique<framework::DocumentManager>(*services_.ui, *frame_, [this](framework::Document& d) {
        if (&d == last_opened_) last_opened_ = nullptr;
        snapshot_.Forget(&d);
    });
    frame_->set_documents(documents_.get());
    AddTemplates();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    RegisterCommands();
    done_ = std::make_unique<DoneReceiver>([this] { OnModuleDone(); });
    project_.set_receiver(done_->receiver());
    runs_ = std::make_unique<ProgramRuns>([this](const std::string& line) { output(line); },
                                          [this] { OnProgramEnded(); });
    // A second window started while the first is open opens a step down and right of it.
    window_slot_ = std::make_unique<framework::WindowSlot>(profile_->path());
    if (!frame_->restore_settings(*profile_, QPoint(1, 1) * (kCascadeStep * window_slot_->number()))) {
        frame_->resize(kDefaultWidth, kDefaultHeight);
        frame_->show();
        frame_->DefaultBarSizes();
    }
    frame_->fit_to_screen();
    // The bars as the last run left them; the document bars follow the document windows, and
    // none is open yet.
    frame_->ShowToolBar(kResEditBar, false);
    frame_->ShowToolBar(kResViewBar, false);
    FollowProject();

    if (!last_project_.empty()) {
        if (std::optional<std::string> g = stored_path(last_project_); g && project_.ReopenLastProject(*g)) {
            FollowProject();
            OpenEditDataFile();
        }
    }
    // Written back only by a normal end: after a crash no project is reopened.
    profile_->write_string(framework::section_setting, kKeyLastProjectPath, "");
    profile_->sync();
    return true;
}

int CVARLWApp::ExitInstance() {
    if (!profile_) return 0;
    std::vector<std::string> recent;
    for (const std::string& g : project_.recent())
        if (std::string p = fs_or_empty(g); !p.empty()) recent.push_back(p);
    recent_projects_ = framework::RecentList(framework::section_recent_projects, framework::entry_recent_project,
                                             kRecentEntries);
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) recent_projects_.add(*it);
    recent_projects_.save(*profile_);
    recent_files_.save(*profile_);
    if (pre_project_pages_ != 0)
        profile_->write_int(framework::section_project_settings, kKeyPreProjectPages, pre_project_pages_);
    profile_->write_string(framework::section_setting, kKeyLastProjectPath,
                           project_.is_open() ? fs_or_empty(project_.project_file()) : std::string());
    profile_->sync();
    return 0;
}

void CVARLWApp::AddTemplates() {
    using namespace scribeview;
    using namespace sketchkit;
    CMainFrame* frame = frame_.get();
    auto out = [frame](const std::string& line) { frame->ShowMessage(line, 1); };
    EditServices edit{services_.ui, frame->status(), out};
    DrawServices draw{services_.ui, frame->status(), out, services_.export_runner,
                      [frame](CShapeManager& shapes) { return RunFontScaleDialog(shapes, frame); },
                      [frame](const framework::View& v) { return frame->active_view() == &v; }};
    auto text_template = [edit]<class Doc, class View>(std::string name, std::string ending, const char* new_name) {
        framework::DocTemplate t;
        t.name = std::move(name);
        t.ending = std::move(ending);
        t.new_name = gbk(new_name);
        t.make_document = [edit] { return std::make_unique<Doc>(edit); };
        t.make_view = [](framework::Document& d) -> framework::View* { return new View(static_cast<Doc&>(d)); };
        return t;
    };
    // Added in this order: a name no ending fits opens as a result report.
    documents_->set_fallback(
        text_template.operator()<CBlackEditDoc, CBlackEditView>("BlackEdit", "", "新建 VARL输出文件"));
    documents_->add_template(text_template.operator()<CDataEditDoc, CColorEditView>(
        "ColorEdit", std::string(kDataFileSuffix), "新建 VARL数据文件"));
    documents_->add_template(
        text_template.operator()<CCheckEditDoc, CColorEditView>("CheckEdit", ".chk", "新建 VARL数据文件"));
    framework::DocTemplate drawing;
    drawing.name = "Draw";
    drawing.ending = ".bgf";
    drawing.new_name = gbk("新建 VARL图形文件");
    drawing.make_document = [draw] { return std::make_unique<CDrawDoc>(draw); };
    drawing.make_view = [](framework::Document& d) -> framework::View* {
        return new CVARLWView(static_cast<CDrawDoc&>(d));
    };
    documents_->add_template(std::move(drawing));
}

void CVARLWApp::RegisterCommands() {
    on(kCmdNewProject, [this] { OnNewProject(); });
    on(kCmdOpenProject, [this] { OnOpenProject(); });
    on(kCmdSaveProject, [this] { project_.SaveProject(Project::Ask::Again); });
    on(kCmdCloseProject, [this] { CloseProject(); });
    for (int i = 0; i < kRecentEntries; ++i) {
        on(kCmdRecentProject1 + i, [this, i] { OpenRecentProject(i); });
        on(kCmdRecentFile1 + i, [this, i] {
            if (static_cast<std::size_t>(i) < recent_files_.entries().size())
                OpenDocumentFile(recent_files_.entries()[static_cast<std::size_t>(i)]);
        });
    }
    on(kCmdFileOpen, [this] { OnFileOpen(); });
    on(kCmdFileNew, [this] { OnFileNew(); });
    auto has_document = [this](framework::CommandState& st) { st.enabled = ActiveDocument() != nullptr; };
    on(kCmdFileSave, [this] { OnFileSave(); }, has_document);
    on(kCmdFileSaveAs, [this] { OnFileSaveAs(); }, has_document);
    on(kCmdAddFileToProject, [this] { OnAddFileToProject(); });
    on(kCmdFindFilesToProject, [this] { OnFindFilesToProject(); });
    on(kCmdAbout, [this] { OnAppAbout(); });
    on(kCmdHelp, [this] { OnHelp(); });
    on(kCmdExit, [this] { frame_->close(); });
    for (const LaunchCommand& c : launch_commands()) on(c.id, [this, &c] { LaunchModule(c); });
    for (const FixedFileCommand& c : fixed_file_commands()) on(c.id, [this, &c] { OnFixedFile(c.suffix); });
    for (const CategoryCommand& c : category_commands())
        on(c.id, [this, &c] { OnCategory(c.tree, c.category, c.empty); });
    on(kCmdEditDataFile, [this] { OpenEditDataFile(); });
    on(kCmdPrevStage, [this] { OnStepStage(-1); });
    on(kCmdNextStage, [this] { OnStepStage(+1); });
    on(kCmdAutoShowStages, [this] { OnAutoShowStages(); });
    on(kCmdStopAutoShow, [this] { OnStopAutoShow(); });
    on(kCmdFileClose, [this] { OnFileClose(); });
    auto printable = [this](framework::CommandState& st) {
        st.enabled = dynamic_cast<framework::Printable*>(frame_->active_view()) != nullptr;
    };
    on(kCmdPrint, [this] { OnFilePrint(); }, printable);
    on(kCmdPrintPreview, [this] { OnFilePrintPreview(); }, printable);
    on(kCmdPrintSetup, [this] { OnFilePrintSetup(); });
    // Accepted and without effect.
    on(kCmdAutoCalculate, [] {});
    // Shown, with no handler.
    on(kCmdProjectOptions, {}, [](framework::CommandState& s) { s.enabled = false; });
}

bool CVARLWApp::on_update_command(int id, framework::CommandState& state) {
    const bool decided = CommandTable::on_update_command(id, state);
    if (!needs_project(id)) return decided;
    if (!project_.is_open()) state.enabled = false;
    return true;
}

framework::Document* CVARLWApp::OpenDocumentFile(const std::string& path) {
    const QString before = QDir::currentPath();
    const std::string dir = project_.is_open() ? fs_or_empty(project_.project_dir()) : projects_root_;
    if (!dir.empty()) QDir::setCurrent(QString::fromStdString(dir));
    framework::Document* d = nullptr;
    try {
        d = documents_->open(path);
    } catch (const std::exception&) {
        services_.ui->message(gbk("打开文件"),
                              gbk("打开文件") + gbk_or_unchanged(path) + gbk("时发生错误!\n"),
                              platform::ModalUi::Icon::Error);
        d = nullptr;
    }
    QDir::setCurrent(before);
    last_opened_ = d;
    if (d) {
        recent_files_.add(d->path());
        ShowRecentEntries();
    }
    frame_->update_commands();
    return d;
}

void CVARLWApp::SetCurrentDataFile(const std::string& gbk_path) {
    framework::Document* earlier = last_opened_;
    project_.SetCurrentDataFile(gbk_path);
    ReplaceLastOpened(earlier, OpenDocumentFile(fs_or_empty(project_.data_file())));
}

bool CVARLWApp::IsOpen(const framework::Document* d) const {
    const auto& docs = documents_->documents();
    return d && std::any_of(docs.begin(), docs.end(), [d](const auto& p) { return p.get() == d; });
}

void CVARLWApp::ReplaceLastOpened(framework::Document* earlier, framework::Document* now) {
    const bool still_open = IsOpen(earlier);
    if (!now) {
        // Nothing took its place: the earlier document stays, and stays the last opened one.
        if (still_open) last_opened_ = earlier;
        return;
    }
    // The save question's Cancel keeps the earlier document open.
    if (still_open && earlier != now) documents_->close(*earlier);
    last_opened_ = now;
}

framework::Document* CVARLWApp::OpenFileInApp(const std::string& path) {
    framework::Document* earlier = last_opened_;
    framework::Document* now = OpenDocumentFile(path);
    ReplaceLastOpened(earlier, now);
    return now;
}

bool CVARLWApp::SaveAllModified() {
    // The save questions first: Cancel at any of them leaves everything as it was, the programs
    // still running. A document answered No stays modified until the window closes.
    if (documents_)
        for (const auto& d : documents_->documents())
            if (d->save_if_modified(*services_.ui) == platform::ModalUi::Choice::Cancel) return false;
    // The project's trees before the programs are ended: 取消 at the other writer's question keeps
    // VARLW open with its project and its programs, and so does a project file that could not be
    // written (its message says why): the trees' changes are in no file yet. Nothing is written,
    // and nothing can fail, when the trees are what the file holds; an engineer who gives up the
    // changes closes the project (不储存) and then exits.
    if (project_.is_open() && project_.SaveProjectResult() != Project::SaveResult::Saved) return false;
    // Programs still running are ended only when the user says so (SIGTERM: they clean up as on an
    // error); otherwise VARLW stays open with them. Each end gets its line in the output view.
    // The open question follows the counts as programs end, begin or finish their work; when the
    // last one ended there is nothing left to ask. Should the counts change between the last text
    // shown and the answer, it is asked again with the new counts.
    for (ProgramCounts asked = runs_ ? runs_->Counts() : ProgramCounts{}; asked.total() > 0;) {
        auto text = [&] {
            asked = runs_->Counts();
            return asked.total() > 0 ? RunningProgramsQuestion(asked) : std::string();
        };
        if (!services_.ui->live_question(gbk(kTitle), text, "end_running_programs", platform::ModalUi::Keeps::No))
            return false;
        const ProgramCounts now = runs_->Counts();
        if (now.total() == 0) break;
        if (now == asked) {
            // VARLW is going: what the ended programs changed is not asked about.
            snapshot_.Changed();
            runs_->TerminateAll();
            break;
        }
        asked = now;
    }
    // Every question is answered: the documents close without asking again.
    close_all_documents();
    return true;
}

std::string RunningProgramsQuestion(const ProgramCounts& counts) {
    struct Part {
        int count;
        const char* first;  // the part that opens the question
        const char* further;  // the same after another part
    };
    const Part parts[] = {
        {counts.working, "有程序仍在运行(%s个)", ", 另有程序仍在运行(%s个)"},
        {counts.waiting, "有程序在等待回答, 尚未开始计算(%s个)", ", 另有程序在等待回答, 尚未开始计算(%s个)"},
        {counts.finished, "有已算完的程序窗口未关闭(%s个)", ", 另有已算完的程序窗口未关闭(%s个)"},
    };
    std::string text;
    for (const Part& p : parts)
        if (p.count > 0) text += gbk_message(text.empty() ? p.first : p.further, std::to_string(p.count));
    // Only finished windows are merely closed; any other program is ended.
    return text + gbk(counts.finished == counts.total() ? "。\n关闭这些窗口并退出吗？" : "。\n结束这些程序并退出吗？");
}

bool CVARLWApp::CreateProject(const std::string& folder, const std::string& name, int bridge_type) {
    output(gbk_message("--------------------------- VARL新项目: <%s> --------------------------\n",
                     try_utf8_to_gbk(name).value_or("?")));
    if (!CreateProjectWithWorkspace(project_, workspace_, *this, folder, name, bridge_type)) {
        FollowProject();
        return false;
    }
    workspace_project_ = project_.project_file();
    project_.AddRecentProject(project_.project_file());
    FollowProject();
    OpenEditDataFile();
    return true;
}

bool CVARLWApp::OpenProject(const std::string& gbk_project_file) {
    const bool ok = project_.OpenProject(gbk_project_file);
    FollowProject();
    if (ok) OpenEditDataFile();
    return ok;
}

bool CVARLWApp::CloseProject() {
    const bool ok = project_.CloseProject();
    FollowProject();
    return ok;
}

bool CVARLWApp::OpenRecentProject(int index) {
    const bool ok = project_.OpenRecentProject(static_cast<std::size_t>(index));
    FollowProject();
    if (ok) OpenEditDataFile();
    return ok;
}

void CVARLWApp::OpenEditDataFile() {
    if (!project_.is_open() || project_.edit_data_file().empty()) return;
    OpenDocumentFile(fs_or_empty(project_.edit_data_file()));
}

void CVARLWApp::LoadWorkspace() {
    workspace_project_ = project_.project_file();
    framework::Progress progress(frame_->status(), gbk("读取项目文件..."), 40, 100);
    progress.set_pos(0);
    LoadProjectWorkspace(project_, workspace_, *this, [&progress](int percent) { progress.set_pos(percent); });
    progress.set_pos(100);
}

void CVARLWApp::TreesChanged(bool save) {
    project_.set_trees(workspace_.Save());
    if (save) project_.SaveProject();
    for (int i = 0; i < Workspace::kTrees; ++i) frame_->TreeView(i)->Show(workspace_.tree(i));
}

void CVARLWApp::OpenTreeItem(int tree, std::uint64_t id) {
    if (tree < 0 || tree >= Workspace::kTrees || !project_.is_open()) return;
    // Looked up again: a run's refresh may have removed the item since it was asked for.
    const TreeNode* item = workspace_.tree(tree).Find(id);
    if (!item) return;
    const std::string path = workspace_.tree(tree).GetItemFilePath(item);
    if (!path.empty() && is_regular_file_at(path)) OpenFileInApp(path);
}

void CVARLWApp::DeleteTreeItem(int tree, std::uint64_t id) {
    if (tree < 0 || tree >= Workspace::kTrees || !project_.is_open()) return;
    WorkspaceTree& t = workspace_.tree(tree);
    int list_index = -1;
    TreeNode* select = t.DeleteEntry(t.Find(id), &list_index);
    if (!select) return;
    if (list_index >= 0) {
        project_.RefreshDataFileOrder();
        frame_->FillDataFiles(project_.data_file_order());
    }
    const std::uint64_t keep = select->id;
    // The file tree's deletion is saved at once; the drawing trees' mark the project changed.
    TreesChanged(tree == 0);
    if (tree != 0) project_.set_modified(true);
    frame_->TreeView(tree)->Show(workspace_.tree(tree), keep);
}

bool CVARLWApp::SaveModifiedBeforeRun() {
    for (const auto& d : documents_->documents())
        if (d->save_if_modified(*services_.ui) == platform::ModalUi::Choice::Cancel) return false;
    return true;
}

void CVARLWApp::FrameActivated() {
    if (documents_ && !snapshot_.armed()) documents_->check_files_on_disk();
}

void CVARLWApp::LaunchModule(const LaunchCommand& command) {
    if (!project_.is_open()) return;
    // The program reads the files as they are on disk: a document showing an older text is asked
    // about first.
    documents_->check_files_on_disk();
    if (command.id == kCmdRunInput && !SaveModifiedBeforeRun()) return;
    // The program finds the project and this front end's receiver in path.pth.
    if (!project_.UpdateProjectPathFile(Project::Ask::Again)) return;
    // A program after the input check refuses to run on a check older than the data file: it is
    // not started, and the box says so as the program would. (A record gone while the chain's
    // state holds a completed input check is told by the program itself, which reads the state.)
    if (command.id != kCmdRunInput) {
        const std::string dir = fs_or_empty(project_.project_dir());
        const std::string& data = project_.data_file();
        if (const std::optional<std::string> stale =
                stale_input_check(
                    dir, checked_data_file_path(data, dir),
                    [&data] { return try_gbk_to_utf8(data).value_or(std::string()); }, [] { return false; })) {
            services_.ui->message_utf8(kTitle, *stale + "\n程序" + command.program + "未启动。",
                                       platform::ModalUi::Icon::Warning);
            return;
        }
    }
    std::vector<framework::Document*> open;
    for (const auto& d : documents_->documents()) open.push_back(d.get());
    // The ends of earlier runs are taken before the snapshot, which stays armed until this run
    // and every other has ended.
    runs_->Refresh();
    snapshot_.Take(open);
    const std::string program = program_dir_ + "/" + command.program;
    launching_ = true;
    const bool started = runs_->Start(program, fs_or_empty(project_.project_dir()));
    launching_ = false;
    if (command.id == kCmdRunInput) project_.EditCurrentDataFile();
    output(gbk(command.text));
    // An edit left unsaved is not what the program reads: said, with the file the program takes.
    for (const std::string& name : modified_documents())
        output(gbk_message("文件%s有未储存的修改: ", name) +
               gbk(std::string("程序") + command.program + "使用的是磁盘上的文件(未含这些修改)。\n"));
    if (!started) OnProgramEnded();
}

void CVARLWApp::OnProgramEnded() {
    if (launching_ || !runs_ || runs_->Running() > 0 || !snapshot_.armed()) return;
    frame_->request_update_commands();
    ReloadChangedDocuments();
}

void CVARLWApp::OnModuleDone() {
    // The program that signalled has released the project's lock: its run is over.
    if (runs_) runs_->Refresh();
    frame_->request_update_commands();
    if (!project_.is_open()) {
        output(gbk("完成!\n"));
        return;
    }
    project_.UpdateProjectPathFile();
    workspace_.AddRunResults(project_.run_values());
    TreesChanged(true);
    ReloadChangedDocuments();
    output(gbk("完成!\n"));
}

void CVARLWApp::ReloadChangedDocuments() {
    for (framework::Document* d : snapshot_.Changed()) {
        if (!IsOpen(d)) continue;
        // Edits made while the program ran are not dropped without asking.
        if (d->is_modified() &&
            !services_.ui->question(gbk(kTitle),
                                    gbk_message("文件%s已被程序改写。\n重新读入并放弃所作的修改吗？", gbk_or_unchanged(d->path())),
                                    "reload_modified", platform::ModalUi::Keeps::No)) {
            d->keep_despite_disk_change();
            continue;
        }
        d->reload();
    }
}

bool CVARLWApp::AddDataFiles(const std::vector<std::string>& paths, bool say_listed) {
    bool added = false;
    std::vector<std::string> listed;  // those the project holds already (stored form)
    for (const std::string& p : paths) {
        const std::optional<std::string> g = stored_path(fs::absolute(p).lexically_normal().string());
        if (!g) continue;
        // The list as it is on disk: another window may have added the file, or removed it.
        if (project_.IsListed(*g)) {
            listed.push_back(*g);
            continue;
        }
        if (!project_.AddDataFile(*g)) continue;
        workspace_.AddFileToAllTrees(fs_or_empty(*g));
        added = true;
    }
    const bool say = say_listed && !listed.empty();
    if (!added && !say) return false;
    // The list on disk holds what another window added meanwhile as well: the file tree and the
    // toolbar's list follow it.
    const std::vector<ProjectTree> before = workspace_.Save();
    FollowDataFileList(project_, workspace_, *this);
    frame_->FillDataFiles(project_.data_file_order());
    if (added || workspace_.Save() != before) TreesChanged(false);
    if (say) {
        // What was asked for is there: said, and its entry in the file tree shown.
        std::string names;
        for (const std::string& g : listed) names += g + "\n";
        const TreeNode* entry = workspace_.tree(0).FindDataFileEntry(fs::path(fs_or_empty(listed.back())).filename().string());
        frame_->WorkspaceTabs()->setCurrentIndex(0);
        frame_->TreeView(0)->Show(workspace_.tree(0), entry ? entry->id : 0);
        message(gbk("数据文件\n") + names + gbk("已在项目中(或由另一窗口加入),没有重复加入。\n"));
    }
    return added;
}

void CVARLWApp::trees_to_write() {
    // Only the workspace of this project: while a project opens, the workspace still holds the
    // trees of the one before, if any.
    if (!project_.is_open() || workspace_project_ != project_.project_file()) return;
    const std::vector<ProjectTree> before = workspace_.Save();
    FollowDataFileList(project_, workspace_, *this);
    std::vector<ProjectTree> now = workspace_.Save();
    if (now == before) return;
    project_.set_trees(std::move(now));
    for (int i = 0; i < Workspace::kTrees; ++i) frame_->TreeView(i)->Show(workspace_.tree(i));
    frame_->FillDataFiles(project_.data_file_order());
}

void CVARLWApp::FollowProject() {
    const bool open = project_.is_open();
    if (!open) {
        workspace_.Close();
        workspace_project_.clear();
    } else if (workspace_project_ != project_.project_file()) {
        LoadWorkspace();
    }
    for (int i = 0; i < Workspace::kTrees; ++i) frame_->TreeView(i)->Show(workspace_.tree(i));
    frame_->ShowProjectMenus(open);
    frame_->ShowToolBar(kResAnalysisBar, open);
    frame_->EnableTabs(open);
    if (open) {
        frame_->FillDataFiles(project_.data_file_order());
        frame_->EnableCombo(kComboDataFiles, !project_.data_file_order().empty());
    } else {
        frame_->ClearCombo(kComboDataFiles);
        frame_->EnableCombo(kComboDataFiles, false);
    }
    frame_->EnableCombo(kComboChapters, open);
    ShowRecentEntries();
    frame_->update_commands();
}

void CVARLWApp::ShowRecentEntries() {
    std::vector<std::string> projects;
    for (const std::string& g : project_.recent()) projects.push_back(fs_or_empty(g));
    frame_->SetRecentEntries(true, projects);
    frame_->SetRecentEntries(false, recent_files_.entries());
}

// ---- commands ----

void CVARLWApp::OnNewProject() {
    if (!services_.dialogs) return;
    CNewProjectDialog dlg(*services_.ui, frame_.get());
    dlg.SetLocation(projects_root_);
    if (!services_.dialogs->Run(dlg)) return;
    if (QString::fromStdString(dlg.GetProjectName()).trimmed().isEmpty()) return;
    CreateProject(dlg.GetProjectFolder(), dlg.GetProjectName(), dlg.Type() + 1);
}

void CVARLWApp::OnOpenProject() {
    std::optional<std::string> path = services_.ui->open_file(gbk("打开项目"), projects_root_, gbk(kProjectFilter));
    if (!path) return;
    const std::optional<std::string> g = stored_path(fs::absolute(*path).lexically_normal().string());
    if (!g) {
        message(gbk_message("无法打开项目%s\n", gbk_or_unchanged(*path)));
        return;
    }
    if (project_.is_open() && *g == project_.project_file()) return;
    if (OpenProject(*g)) {
        project_.AddRecentProject(*g);
        ShowRecentEntries();
    }
}

void CVARLWApp::OnFileOpen() {
    const std::string start = project_.is_open() ? fs_or_empty(project_.project_dir()) : projects_root_;
    if (std::optional<std::string> path = services_.ui->open_file(gbk("打开"), start, gbk(kAllFilesFilter)))
        OpenDocumentFile(*path);
}

// The kinds of documents in the order of the templates; two kinds of one name are told apart by
// the ending of their files.
void CVARLWApp::OnFileNew() {
    if (!services_.dialogs) return;
    const std::vector<const framework::DocTemplate*> kinds = documents_->new_templates();
    std::vector<std::string> lines;
    for (const framework::DocTemplate* t : kinds)
        lines.push_back(gbk_to_utf8(t->new_name) + (t->ending.empty() ? "" : " (*" + t->ending + ")"));
    CNewTypeDialog dlg(lines, frame_.get());
    if (!services_.dialogs->Run(dlg)) return;
    const int chosen = dlg.Chosen();
    if (chosen < 0 || chosen >= static_cast<int>(kinds.size())) return;
    last_opened_ = documents_->create_new(*kinds[static_cast<std::size_t>(chosen)]);
    frame_->update_commands();
}

void CVARLWApp::OnFileSave() {
    framework::Document* d = ActiveDocument();
    if (!d) return;
    const bool untitled = d->is_untitled();
    if (d->save_or_ask(*services_.ui) && untitled) Renamed(*d);
}

void CVARLWApp::OnFileSaveAs() {
    framework::Document* d = ActiveDocument();
    if (!d) return;
    const std::optional<std::string> path = d->ask_save_path(*services_.ui);
    if (!path) return;
    const std::string target = fs::absolute(*path).lexically_normal().string();
    if (!d->confirm_write(*services_.ui, target)) return;
    std::string error;
    if (!d->save_to(target, error)) {
        services_.ui->message(gbk("另存为"), error, platform::ModalUi::Icon::Error);
        return;
    }
    Renamed(*d);
}

void CVARLWApp::Renamed(framework::Document& d) {
    frame_->ShowDocumentTitles();
    recent_files_.add(d.path());
    ShowRecentEntries();
    frame_->update_commands();
}

void CVARLWApp::OnAddFileToProject() {
    if (!project_.is_open()) return;
    std::optional<std::string> path =
        services_.ui->open_file(gbk("添加文件到项目"), fs_or_empty(project_.project_dir()), gbk(kAllFilesFilter));
    if (!path) return;
    // A data file joins the list and the file tree; a report or drawing the tree it belongs to.
    std::string name = fs::path(*path).filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.ends_with(kDataFileSuffix)) {
        AddDataFiles({*path});
        return;
    }
    if (workspace_.AddFileToAllTrees(*path)) TreesChanged(false);
}

void CVARLWApp::OnFindFilesToProject() {
    if (!project_.is_open()) return;
    const std::string dir = fs_or_empty(project_.project_dir());
    output(gbk("_添加数据文件到项目...\n"));
    if (!services_.ui->question(gbk(kTitle),
                                gbk_message("VARL将搜索%s/目录下的\n所有数据文件并添加到项目中!\n", project_.project_dir()),
                                "find_data_files"))
        return;
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (it->is_regular_file(ec) && name.size() > 4 && name.ends_with(kDataFileSuffix)) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    const bool data_added = AddDataFiles(found, false);
    const bool results_added = workspace_.FindAndAddFiles();
    if (data_added || results_added) TreesChanged(true);
    output(gbk("完成!\n"));
}

void CVARLWApp::OnAppAbout() {
    if (!services_.dialogs) return;
    CAboutDlg dlg(frame_.get());
    services_.dialogs->Run(dlg);
}

void CVARLWApp::OnHelp() {
    const std::string page = program_dir_ + "/" + kHelpPage;
    if (!fs::is_regular_file(page)) {
        services_.ui->message(gbk(kTitle), gbk_message("无法打开帮助页%s\n", gbk_or_unchanged(page)),
                              platform::ModalUi::Icon::Warning);
        return;
    }
    if (!help_) help_ = new CHelpWindow(frame_.get());
    help_->Follow(QUrl::fromLocalFile(QString::fromStdString(page)));
    help_->show();
    help_->raise();
    help_->activateWindow();
}

// ---- results, drawings and stages ----

framework::Document* CVARLWApp::ActiveDocument() const {
    framework::View* v = frame_ ? frame_->active_view() : nullptr;
    return v ? v->document() : nullptr;
}

void CVARLWApp::OnFixedFile(std::string_view suffix) {
    if (!project_.is_open()) return;
    const std::string folder = fs_or_empty(project_.project_dir());
    if (folder.empty()) return;
    try {
        OpenDocumentFile(resolve_project_path(folder, suffix));
    } catch (const PathError& e) {
        message(gbk_or_unchanged(e.what()));
    }
}

void CVARLWApp::OnCategory(int tree, const char* category, const char* empty_message) {
    if (!project_.is_open()) return;
    CResultsDialog dlg(workspace_.tree(tree), category, frame_.get());
    if (dlg.IsEmpty()) {
        services_.ui->message(gbk(kTitle), gbk(empty_message), platform::ModalUi::Icon::Information);
        return;
    }
    if (!services_.dialogs || !services_.dialogs->Run(dlg)) return;
    const std::string path = dlg.GetSelectedPath();
    if (path.empty()) return;
    // A path typed by hand may name any file; only the project's own files are opened.
    if (!IsInsideFolder(path, fs_or_empty(project_.project_dir()))) {
        message(gbk_message("文件%s不在项目文件夹中!\n", gbk_or_unchanged(path)));
        return;
    }
    OpenDocumentFile(path);
}

void CVARLWApp::OnStepStage(int step) {
    framework::Document* d = ActiveDocument();
    if (!d) return;
    const std::optional<std::string> next = NeighbourStageFile(d->path(), step, project_.run_values().stage_count);
    if (!next) return;
    // Cancel keeps the document as it is; Yes has saved it, No lets its changes go.
    if (d->save_if_modified(*services_.ui) == platform::ModalUi::Choice::Cancel) return;
    if (!d->load_as(*next)) return;
    frame_->ShowDocumentTitles();
    recent_files_.add(d->path());
    ShowRecentEntries();
    frame_->update_commands();
}

void CVARLWApp::OnAutoShowStages() {
    framework::View* v = frame_->active_view();
    auto* d = v ? dynamic_cast<sketchkit::CDrawDoc*>(v->document()) : nullptr;
    if (!d) return;
    const int first = ParseFirstNumber(sketchkit::FileNameOf(d->path()));
    if (first < 0) return;
    if (auto* target = dynamic_cast<framework::MessageTarget*>(v))
        framework::deliver(*v, *target, framework::Message::AutoShowGraph, {first, kAutoShowHighestStage, {}});
}

void CVARLWApp::OnStopAutoShow() {
    if (auto* g = dynamic_cast<sketchkit::CGraphView*>(frame_->active_view())) g->StopAnimation();
}

namespace {
framework::Printable* printable_of(framework::View* v) { return dynamic_cast<framework::Printable*>(v); }
}  // namespace

void CVARLWApp::OnFilePrint() {
    framework::Printable* p = printable_of(frame_->active_view());
    if (!p || !services_.dialogs) return;
    framework::print_with_dialog(*p, *printer_, frame_.get(), *services_.ui,
                                 [this](QDialog& d) { return services_.dialogs->Run(d); });
}

void CVARLWApp::OnFilePrintPreview() {
    framework::Printable* p = printable_of(frame_->active_view());
    if (!p || !services_.dialogs) return;
    framework::print_preview(*p, *printer_, frame_.get(), *services_.ui,
                             [this](QDialog& d) { return services_.dialogs->Run(d); });
}

void CVARLWApp::OnFilePrintSetup() {
    if (!services_.dialogs) return;
    QPageSetupDialog dlg(printer_.get(), frame_.get());
    services_.dialogs->Run(dlg);
}

void CVARLWApp::OnFileClose() {
    framework::View* v = frame_->active_view();
    framework::Document* d = v ? v->document() : nullptr;
    if (!d) return;
    // With the save question: closing a changed document unasked would lose the changes.
    if (!documents_->close(*d)) return;
    if (last_opened_ == d) last_opened_ = nullptr;
    frame_->update_commands();
}

// ---- ProjectHost ----

Answer CVARLWApp::ask(const std::string& question, bool with_cancel, Answer keeps) {
    return ask_about({}, question, with_cancel, keeps);
}

Answer CVARLWApp::ask_about(std::string_view id, const std::string& question, bool with_cancel, Answer keeps) {
    using Keeps = platform::ModalUi::Keeps;
    using Choice = platform::ModalUi::Choice;
    const Keeps k = keeps == Answer::Yes ? Keeps::Yes : keeps == Answer::No ? Keeps::No : Keeps::Either;
    if (!with_cancel) return services_.ui->question(gbk(kTitle), question, id, k) ? Answer::Yes : Answer::No;
    // With Cancel and no id of its own: the save question.
    const Choice c = id.empty() ? services_.ui->yes_no_cancel(gbk(kTitle), question)
                                : services_.ui->named_question(gbk(kTitle), question, id, k);
    return c == Choice::Yes ? Answer::Yes : c == Choice::No ? Answer::No : Answer::Cancel;
}

void CVARLWApp::trees_read_again() {
    workspace_project_ = project_.project_file();
    MergeProjectWorkspace(project_, workspace_, *this);
    for (int i = 0; i < Workspace::kTrees; ++i) frame_->TreeView(i)->Show(workspace_.tree(i));
    frame_->FillDataFiles(project_.data_file_order());
}

void CVARLWApp::message(const std::string& text) {
    services_.ui->message(gbk(kTitle), text, platform::ModalUi::Icon::Warning);
}

void CVARLWApp::output(const std::string& line) {
    if (frame_) frame_->ShowMessage(line, 1);
}

std::vector<std::string> CVARLWApp::modified_documents() {
    std::vector<std::string> paths;
    if (documents_)
        for (const auto& d : documents_->documents())
            if (d->is_modified()) paths.push_back(d->shown_name());
    return paths;
}

bool CVARLWApp::save_document(const std::string& path) {
    for (const auto& d : documents_->documents())
        if (d->shown_name() == path) return d->save_or_ask(*services_.ui);
    return true;
}

void CVARLWApp::close_all_documents() {
    // The questions were asked before: nothing is asked again.
    for (const auto& d : documents_->documents()) d->set_modified(false);
    documents_->close_all();
    last_opened_ = nullptr;
}

}  // namespace varl::app
