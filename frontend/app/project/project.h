// The open project of the front end and the operations on it: create, open, close, reopen, the
// recent-project list, the current data file and path.pth, the data files in the order of the
// toolbar's list, and the workspace trees as the project file stores them. Texts and stored paths
// are GBK; questions and messages go through the host the application provides.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/app/project/data_file_list.h"
#include "frontend/app/project/names.h"
#include "frontend/app/project/project_file.h"

namespace varl::app {

enum class Answer { Yes, No, Cancel };

// What the operations need of the application around them. All texts are GBK.
class ProjectHost {
  public:
    virtual ~ProjectHost() = default;
    // A question with the buttons Yes and No, and Cancel when `with_cancel` is set. `keeps`: of a
    // yes/no question whose other answer loses work, the answer that keeps it, which is then the
    // default and Escape's (Cancel: neither answer loses any).
    virtual Answer ask(const std::string& question, bool with_cancel, Answer keeps = Answer::Cancel) = 0;
    // The same for a question that can lose work, named by `id` (ASCII): the desktop names its
    // buttons by what they do (platform::answer_labels) and, with Cancel, adds that button.
    virtual Answer ask_about(std::string_view /*id*/, const std::string& question, bool with_cancel, Answer keeps) {
        return ask(question, with_cancel, keeps);
    }
    // A message the user confirms.
    virtual void message(const std::string& text) = 0;
    // A line for the output bar.
    virtual void output(const std::string& line) = 0;
    // The open documents with unsaved changes (their paths), saving one (false when that failed),
    // and closing every document without asking.
    virtual std::vector<std::string> modified_documents() { return {}; }
    virtual bool save_document(const std::string& /*path*/) { return true; }
    virtual void close_all_documents() {}
    // The project's trees were read again from its file (another writer's, kept by the user): the
    // host merges its workspace into them (MergeProjectWorkspace), hands the merged trees back
    // (set_trees) and shows them; the save that asked then writes them.
    virtual void trees_read_again() {}
    // The project's trees are about to be written by a save that has something of this window's
    // to write: the host brings them into step with the data-file list on disk (what another
    // window added joins, what it removed goes) and hands them back (set_trees).
    virtual void trees_to_write() {}
};

// The four run values of path.pth lines 5 to 8, as the input check and the load combination
// leave them.
struct RunValues {
    long stage_count = 0;
    long combination_count = 0;
    long check_flag = 0;
    long reserved = 0;
    bool operator==(const RunValues&) const = default;
};

// An entry of the toolbar's data-file list: the path and its index in VARLW.dpr.
struct DataFileEntry {
    std::string path;
    int list_index = 0;
    bool operator==(const DataFileEntry&) const = default;
};

// The bridge types a new project is made for (the data templates 001 to 004).
inline constexpr int kBridgeTypes = 4;
inline constexpr std::size_t kRecentProjects = 4;
inline constexpr const char* kPathPthName = "path.pth";

class Project {
  public:
    // `program_dir` is the program folder as stored (GBK, no trailing '/'); the installation
    // folder, which holds example/template.NNN, is its parent.
    Project(ProjectHost& host, std::string program_dir);

    // Makes the project `name` (UTF-8, as typed) in `folder` (UTF-8, made absolute): the folder and its
    // subfolders, DATA/<name>.dat from the template of `bridge_type` (1..kBridgeTypes), the
    // project file <name>.bpj, VARLW.dpr listing the data file, and path.pth; the project is then
    // open. False, after a message, when anything cannot be made or the user cancels the closing
    // of the open project.
    bool CreateProject(const std::string& folder, const std::string& name, int bridge_type);
    // Opens the project file `project_file` (stored form); false when it does not exist or the
    // user cancels the closing of the open project. The open project itself: nothing happens.
    bool OpenProject(const std::string& project_file);
    // Asks about the project's and the documents' unsaved changes, then closes; false (and the
    // project stays open) when the user cancels.
    bool CloseProject();
    // At start-up: opens the project last open when it still exists; not added to the recent list.
    bool ReopenLastProject(const std::string& last_project_file);

    // The recent-project list, newest first, at most kRecentProjects (the shell keeps it in the
    // profile).
    const std::vector<std::string>& recent() const { return recent_; }
    void set_recent(std::vector<std::string> list);
    void AddRecentProject(const std::string& project_file);
    // Opens entry `index` of the recent list (nothing when it is the open project); on success it
    // moves to the head, when the project cannot be opened it is dropped with a message.
    bool OpenRecentProject(std::size_t index);

    // Adds a data file (stored form) to VARLW.dpr and the end of the data-file list; the project
    // is then modified. False when it is listed already (IsListed) or the list cannot be written.
    bool AddDataFile(const std::string& path);
    // Whether VARLW.dpr as it is on disk lists the data file (stored form): another window may
    // have added it.
    bool IsListed(const std::string& path) const;
    // Makes `path` the current data file and rewrites path.pth.
    bool SetCurrentDataFile(const std::string& path);
    // Reads the run values (and, when no data file is current, the data file) from path.pth and
    // writes it anew with this front end's lines; nothing when no project is open.
    // A read-only path.pth is written, keeping its mode, only when the user says so: asked once
    // while the project is open, again for `Ask::Again` (a program's start, a data file chosen).
    enum class Ask { Once, Again };
    bool UpdateProjectPathFile(Ask ask = Ask::Once);
    // Writes the project file from the trees; false when it could not be written (with a message).
    // A project file not read whole is written only when the user says so; kept, it gives true.
    // A file that another writer (another VARLW, another program) changed since this one read or
    // wrote it is asked about each time: kept (the answer the question defaults to), its trees are
    // read in place of the project's own, the host merges this window's entries into them
    // (trees_read_again) and the merge is written; overwritten, this window's trees are written;
    // cancelled, nothing is written and the result is true. A read-only file is written,
    // keeping its mode, only when the user says so. Both questions are asked once while the project
    // is open, the answer kept for the saves that follow; the user's own save command
    // (`Ask::Again`) asks them again, so that it never ends writing nothing without a word.
    // A window with nothing of its own to save (not marked changed, its trees those it last read or
    // wrote) writes nothing over another writer's file and asks nothing: the other's file holds all
    // there is; the user's own save says so in the output view.
    bool SaveProject(Ask ask = Ask::Once);
    // The same, telling a save the user cancelled (取消 at the other writer's question) from one
    // done or left as the user chose: a close or an exit that asked for the save stops there, and
    // the project stays open with its work.
    enum class SaveResult { Saved, Cancelled, Failed };
    SaveResult SaveProjectResult(Ask ask = Ask::Once);

    bool is_open() const { return open_; }
    const std::string& program_dir() const { return program_dir_; }
    const std::string& project_file() const { return project_file_; }
    const std::string& project_dir() const { return project_dir_; }
    const std::string& data_file() const { return data_file_; }
    const std::string& edit_data_file() const { return edit_data_file_; }
    const RunValues& run_values() const { return run_; }
    const std::vector<DataFileEntry>& data_file_order() const { return order_; }
    const DataFileList& data_file_list() const { return list_; }
    // The list itself, for the workspace trees that keep it in step with their entries.
    DataFileList& data_file_list_for_trees() { return list_; }
    // The data files' order read again from VARLW.dpr (after the trees changed it).
    void RefreshDataFileOrder() { fill_data_file_order(); }
    // The file "编辑数据文件" opens becomes the current data file (after the input check starts).
    void EditCurrentDataFile() { edit_data_file_ = data_file_; }
    const std::vector<ProjectTree>& trees() const { return trees_; }
    // Of the merge with another writer's file (trees_read_again): the trees as this window last
    // read or wrote them before the other wrote, the base from which either window's additions and
    // removals are told; empty when that file could not be parsed.
    const std::vector<ProjectTree>& merge_base() const { return merge_base_; }
    void set_trees(std::vector<ProjectTree> trees);
    bool modified() const { return modified_; }
    // The project file could not be read whole when the project was opened: it is not saved over
    // unasked (SaveProject asks once; No keeps it as it is).
    bool project_file_unreadable() const { return unreadable_; }
    void set_modified(bool m) { modified_ = m; }
    // The receiver number written to path.pth line 4 (0: none).
    void set_receiver(long receiver) { receiver_ = receiver; }

  private:
    enum class Outcome { Done, Failed, Cancelled };
    Outcome open_project(const std::string& project_file);
    // Before the project file is written: when another writer changed it since it was read or
    // written here, asks whether to write over it; kept, its trees are taken and merged.
    enum class OtherWriter { None, Overwrite, Merged, Cancelled };
    OtherWriter other_writers_change(const std::string& file_fs);
    // The project file's bytes when another writer changed it since this project read or wrote it.
    std::optional<std::string> changed_by_other_writer(const std::string& file_fs) const;
    // Whether the project was changed here (marked modified) or its trees differ from the project
    // file as this project last read or wrote it.
    bool has_own_changes() const;
    // Whether the trees are, byte for byte, what a project file holding `bytes` holds.
    bool same_as_trees(const std::string& bytes) const;
    // A read-only file of the project (file-system path, and stored for the question) is written
    // only when the user agrees, asked once per `consent` (its answer kept; No is the default).
    struct Consent {
        bool asked = false;
        bool yes = false;
    };
    bool may_write(const std::string& file_fs, const std::string& file_g, Consent& consent);
    Outcome close_if_open();
    bool make_data_file(const std::string& data_fs, const std::string& template_bytes);
    void fill_data_file_order();
    void drop_damaged_list_entries();
    bool write_path_file();
    std::string path_file() const;  // path.pth of the open project (stored form)
    void reset();
    void message(const char* utf8_format, const std::string& gbk_arg = "");
    // "读取文件…时发生错误!" with what is wrong, in one message.
    void read_error(const std::string& gbk_file, const ProjectError& e);
    // The same for the data-file list, said once for one damage: the list is read again at every
    // look (another window may have added to it), and a box at each look would repeat the first.
    void list_read_error(const ProjectError& e);
    // The project file's bytes (read from `file_fs`) taken as the trees, and as the bytes the file
    // holds: its notes given out and a cut said; bytes that cannot be parsed said and taken as
    // empty trees. False when the trees are not the whole file.
    bool take_trees(const std::string& bytes, const std::string& file_fs);
    // Whether a file-system path can be stored (GBK, at most kMaxStoredPath bytes); a message when not.
    bool storable(const std::string& fs_path);

    ProjectHost& host_;
    std::string program_dir_;
    bool open_ = false;
    std::string project_file_, project_dir_, data_file_, edit_data_file_;
    RunValues run_;
    long receiver_ = 0;
    DataFileList list_;
    std::vector<DataFileEntry> order_;
    std::vector<ProjectTree> trees_;
    bool modified_ = false;
    bool unreadable_ = false;
    std::string list_damage_told_;   // the reason last said by list_read_error; empty once read whole
    bool list_unread_ = false;       // of the above: the project file was whole, the data-file list damaged
    bool overwrite_asked_ = false;   // whether to save over the file not read whole was asked
    bool overwrite_unread_ = false;  // and the answer
    // Whether to write over the read-only project file, path.pth and VARLW.dpr: asked, and the answer.
    Consent project_consent_, path_consent_, list_consent_;
    // The project file as this project last read or wrote it; nothing when it could not be read.
    std::optional<std::string> file_bytes_;
    std::vector<ProjectTree> merge_base_;
    std::vector<std::string> recent_;
};

// The project file of a project folder (file-system path): the one file there whose name ends in
// ".bpj" in any letter case (new projects write ".bpj"; ".BPJ" is found as well); empty when there
// is none or more than one. A folder holds one project: its path.pth and VARLW.dpr are the folder's.
std::string find_project_file(const std::string& folder);

}  // namespace varl::app
