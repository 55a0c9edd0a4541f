#include "frontend/app/project/project.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/project_path.h"
#include "frontend/app/project/names.h"

namespace varl::app {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTemplateStem = "/example/template.";
constexpr const char* kBackupEnding = ".bak";
// A data template is a text of a few hundred lines.
constexpr std::size_t kMaxTemplateBytes = 1 << 24;

bool exists(const std::string& fs_path) {
    struct stat st;
    return ::lstat(fs_path.c_str(), &st) == 0;
}

std::string parent_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool ends_with_nocase(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           equal_ignoring_ascii_case(std::string_view(text).substr(text.size() - ending.size()), ending);
}

// The files of a folder whose names end in `ending` without regard to case (a missing folder: none).
std::vector<std::string> files_ending(const std::string& folder, const std::string& ending) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::string n = e.path().filename().string();
        if (ends_with_nocase(n, ending) && e.is_regular_file(ec)) found.push_back(e.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Renames without ever replacing an existing file.
bool rename_no_replace(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace

std::string find_project_file(const std::string& folder) {
    std::vector<std::string> found = files_ending(folder, kProjectFileEnding);
    return found.size() == 1 ? found.front() : std::string();
}

Project::Project(ProjectHost& host, std::string program_dir)
    : host_(host), program_dir_(std::move(program_dir)) {
    // Every write of the data-file list, the trees' included, asks first when the list is read-only.
    list_.set_write_guard([this] {
        return may_write(list_.path(), project_dir_ + "/" + kDataFileListName, list_consent_);
    });
}

void Project::message(const char* utf8_format, const std::string& gbk_arg) {
    host_.message(gbk_message(utf8_format, gbk_arg));
}

void Project::read_error(const std::string& file, const ProjectError& e) {
    host_.message(gbk_message("读取文件%s时发生错误!\n", file) + gbk(e.reason() + "\n"));
}

void Project::list_read_error(const ProjectError& e) {
    if (e.reason() == list_damage_told_) return;
    list_damage_told_ = e.reason();
    read_error(project_dir_ + "/" + kDataFileListName, e);
}

bool Project::storable(const std::string& fs_path) {
    if (stored_path(fs_path)) return true;
    message("路径%s太长或含有GBK不能表示的字符!\n", try_utf8_to_gbk(fs_path).value_or(gbk("(非GBK)")));
    return false;
}

void Project::reset() {
    open_ = false;
    list_damage_told_.clear();
    project_file_.clear();
    project_dir_.clear();
    data_file_.clear();
    edit_data_file_.clear();
    list_.Close();
    order_.clear();
    trees_.clear();
    modified_ = false;
    unreadable_ = list_unread_ = overwrite_asked_ = overwrite_unread_ = false;
    project_consent_ = path_consent_ = list_consent_ = Consent{};
    file_bytes_.reset();
    merge_base_.clear();
    run_ = RunValues{};
}

void Project::set_trees(std::vector<ProjectTree> trees) {
    trees_ = std::move(trees);
    modified_ = true;
}

Project::Outcome Project::close_if_open() {
    return !open_ || CloseProject() ? Outcome::Done : Outcome::Cancelled;
}

bool Project::CloseProject() {
    if (!open_) return true;
    // Every question is asked before anything is saved or closed, so that Cancel changes nothing.
    bool save_project = false;
    if (modified_) {
        Answer a = host_.ask(gbk("项目已经改变，是否储存？"), true);
        if (a == Answer::Cancel) return false;
        save_project = a == Answer::Yes;
    }
    std::vector<std::string> to_save;
    for (const std::string& doc : host_.modified_documents()) {
        Answer a = host_.ask(gbk_message("文件%s已经改变，是否储存？", doc), true);
        if (a == Answer::Cancel) return false;
        if (a == Answer::Yes) to_save.push_back(doc);
    }
    // 取消 at a question of the save (the other writer's) keeps the project open with its work,
    // as a failed write does.
    if (save_project && SaveProjectResult() != SaveResult::Saved) return false;
    for (const std::string& doc : to_save)
        if (!host_.save_document(doc)) return false;
    host_.close_all_documents();
    reset();
    return true;
}

bool Project::SaveProject(Ask ask) {
    return SaveProjectResult(ask) != SaveResult::Failed;
}

Project::SaveResult Project::SaveProjectResult(Ask ask) {
    if (!open_) return SaveResult::Failed;
    if (ask == Ask::Again) overwrite_asked_ = project_consent_.asked = false;
    if (unreadable_) {
        // Asked once for the project: No keeps the file as it is until the project is closed.
        if (!overwrite_asked_) {
            overwrite_asked_ = true;
            // Which file was not read whole: the project file, or the data-file list (the trees
            // then lack the data files it names).
            const std::string what =
                list_unread_ ? gbk_message("数据文件列表%s打开时已损坏,工作区缺少它所列的数据文件。\n",
                                           project_dir_ + "/" + kDataFileListName)
                             : gbk_message("项目文件%s打开时没有完整读入,工作区缺少它所含的部分内容。\n", project_file_);
            overwrite_unread_ =
                host_.ask_about("overwrite_unread_project",
                                what + gbk_message("用工作区的内容覆盖项目文件%s吗？", project_file_) +
                                    gbk("(选择“保留该文件”将保留该文件不变,本次不储存项目)"),
                                false, Answer::No) == Answer::Yes;
        }
        // Kept as the user chose: nothing failed, nothing is written.
        if (!overwrite_unread_) return SaveResult::Saved;
    }
    const std::string file = fs_path(project_file_);
    if (!has_own_changes() && changed_by_other_writer(file)) {
        // Nothing of this window's to add: the other writer's file stands as it is.
        if (ask == Ask::Again)
            host_.output(gbk_message("项目文件%s已由另一窗口或程序储存,本窗口没有需要储存的改动。\n", project_file_));
        modified_ = false;
        return SaveResult::Saved;
    }
    host_.trees_to_write();
    // Trees that are what this window last read or wrote, and a file on disk that no one changed
    // since: nothing to write (a save that follows a run, a close or an exit writes nothing, and so
    // cannot fail on a full disk). The user's own save command writes.
    if (ask == Ask::Once && !has_own_changes() && is_regular_file_at(file) && !changed_by_other_writer(file))
        return SaveResult::Saved;
    // Trees that are what the file on disk holds now (the other writer saved the same): nothing to
    // write and nothing to ask; the file is taken as read.
    if (const std::optional<std::string> now = changed_by_other_writer(file); now && same_as_trees(*now)) {
        file_bytes_ = *now;
        modified_ = false;
        return SaveResult::Saved;
    }
    switch (other_writers_change(file)) {
    case OtherWriter::None:
    case OtherWriter::Overwrite: break;
    case OtherWriter::Cancelled: return SaveResult::Cancelled;  // nothing written now, as the user chose
    case OtherWriter::Merged:
        // The other's trees with this window's entries: written, unless the other's file could
        // not be read whole (then it is kept for the engineer, as at the opening).
        if (unreadable_) return SaveResult::Saved;
        break;
    }
    if (!may_write(file, project_file_, project_consent_)) return SaveResult::Saved;
    try {
        file_bytes_ = write_project_file(file, trees_);
    } catch (const ProjectError& e) {
        host_.message(save_failure_message(project_file_, e.reason()));
        host_.output(gbk(std::string(e.what()) + "\n"));
        return SaveResult::Failed;
    }
    modified_ = false;
    unreadable_ = list_unread_ = false;
    return SaveResult::Saved;
}

bool Project::same_as_trees(const std::string& bytes) const {
    try {
        return project_file_bytes(trees_) == bytes;
    } catch (const ProjectError&) {
        return false;  // the write says what cannot be written
    }
}

bool Project::has_own_changes() const {
    // Marked changed (an entry added, even one the trees held already) or trees that differ.
    if (modified_ || !file_bytes_) return true;
    try {
        return project_file_bytes(trees_) != *file_bytes_;
    } catch (const ProjectError&) {
        return true;  // the write says what cannot be written
    }
}

std::optional<std::string> Project::changed_by_other_writer(const std::string& file_fs) const {
    if (!file_bytes_ || !is_regular_file_at(file_fs)) return std::nullopt;
    try {
        std::string now = read_project_file_bytes(file_fs);
        if (now != *file_bytes_) return now;
    } catch (const ProjectError&) {
        // the write that follows says what is wrong
    }
    return std::nullopt;
}

Project::OtherWriter Project::other_writers_change(const std::string& file_fs) {
    const std::optional<std::string> changed = changed_by_other_writer(file_fs);
    if (!changed) return OtherWriter::None;
    const std::string& now = *changed;
    const std::string q =
        gbk_message("项目文件%s在本窗口读入之后已被改变(另一个VARLW窗口或另一个程序)。\n", project_file_) +
        gbk("“保留另一窗口的项目”: 合并两个窗口所作的改动后储存: 两个窗口添加的数据文件、报告和图形都保留,"
            "两个窗口删除的都不再出现;\n"
            "“用本窗口的覆盖”: 用本窗口的工作区覆盖它: 另一窗口添加的报告和图形将从工作区中消失,"
            "它删除的将重新出现(数据文件仍以数据文件列表为准);\n"
            "“取消”: 本次不储存项目,一切保持不变。");
    const Answer a = host_.ask_about("other_writers_project", q, true, Answer::No);
    if (a == Answer::Yes) return OtherWriter::Overwrite;
    if (a == Answer::Cancel) return OtherWriter::Cancelled;
    // What this window last read or wrote: the base of the merge.
    merge_base_.clear();
    try {
        merge_base_ = parse_project_file(*file_bytes_, file_fs).trees;
    } catch (const ProjectError&) {
    }
    unreadable_ = !take_trees(now, file_fs);
    list_unread_ = overwrite_asked_ = overwrite_unread_ = false;
    host_.trees_read_again();
    return OtherWriter::Merged;
}

bool Project::take_trees(const std::string& bytes, const std::string& file_fs) {
    file_bytes_ = bytes;
    try {
        ProjectFileContent c = parse_project_file(bytes, file_fs);
        trees_ = std::move(c.trees);
        for (const std::string& note : c.notes) host_.output(gbk(note + "\n"));
        if (!c.cut.empty()) read_error(project_file_, ProjectError(c.cut));
        return c.whole;
    } catch (const ProjectError& e) {
        read_error(project_file_, e);
        trees_.assign(kProjectTreeCount, ProjectTree{});
        return false;
    }
}

bool Project::may_write(const std::string& file_fs, const std::string& file_g, Consent& consent) {
    if (!write_protected(file_fs)) return true;
    if (!consent.asked) {
        consent.asked = true;
        consent.yes = host_.ask_about("write_read_only_file", write_protected_question(file_g), false, Answer::No) ==
                      Answer::Yes;
        if (!consent.yes) host_.output(gbk_message("只读文件%s没有写入。\n", file_g));
    }
    return consent.yes;
}

namespace {

// The reason a read of path.pth failed, in words for the user (UTF-8).
std::string path_file_error_reason(const PathPthError& e) {
    using Kind = PathPthError::Kind;
    switch (e.kind()) {
    case Kind::NotAFile: return "不是普通文件";
    case Kind::TooLarge: return "文件过大";
    case Kind::TooFewLines: return "行数不足";
    case Kind::BadNumber: return "第" + std::to_string(e.line()) + "行不是整数";
    case Kind::OutOfRange: return "第" + std::to_string(e.line()) + "行的数值超出范围";
    default: return "无法读取";
    }
}

// The lines of a whole path.pth.
constexpr int kPathFileLines = 8;

// Whether what path.pth held can stand; why not (UTF-8) when it cannot.
std::optional<std::string> path_file_damage(const PathPth& old) {
    if (old.lines_read < kPathFileLines)
        return "只有" + std::to_string(old.lines_read) + "行,应有" + std::to_string(kPathFileLines) + "行";
    if (!try_gbk_to_utf8(old.program_folder) || !try_gbk_to_utf8(old.project_folder))
        return "第1或2行不是GBK文本";
    if (!old.data_file.empty())
        if (const std::optional<std::string> p = data_file_entry_problem(old.data_file)) return "第3行的数据文件" + *p;
    return std::nullopt;
}

}  // namespace

bool Project::UpdateProjectPathFile(Ask ask) {
    if (ask == Ask::Again) path_consent_.asked = false;
    // Without a project there is no folder for the file: nothing is read or written.
    if (!open_ || project_dir_.empty()) return false;
    const std::string file_g = path_file();
    const std::string file = fs_path(file_g);
    std::optional<std::string> damage;
    bool run_values_read = false;
    if (exists(file)) {
        try {
            PathPth old = read_path_pth(file, 0, true, PathPthLine4::Ignored);
            damage = path_file_damage(old);
            if (data_file_.empty() && !data_file_entry_problem(old.data_file)) data_file_ = old.data_file;
            // Run values the file does not hold are 0.
            run_ = RunValues{old.run_values[0], old.run_values[1], old.run_values[2], old.run_values[3]};
            run_values_read = old.lines_read >= kPathFileLines;
        } catch (const PathPthError& e) {
            damage = path_file_error_reason(e);
        }
    }
    if (damage) {
        // What the file is written anew with: the current data file, and run values that were not
        // all read: 0 where lines are missing, as they were before where the file could not be
        // read (0 for a project just opened).
        std::string reset = gbk_message("文件%s已损坏", file_g) + gbk("(" + *damage + ")!\n系统将重新建立该文件:") +
                            gbk_message("数据文件为%s", data_file_.empty() ? gbk("(无)") : data_file_);
        if (!run_values_read)
            reset += gbk(",施工阶段数、荷载组合数、截面验算标志和保留值置为" + std::to_string(run_.stage_count) + "、" +
                         std::to_string(run_.combination_count) + "、" + std::to_string(run_.check_flag) + "、" +
                         std::to_string(run_.reserved));
        host_.message(reset + gbk("。\n"));
    }
    return write_path_file();
}

std::string Project::path_file() const {
    return project_dir_ + "/" + kPathPthName;
}

bool Project::write_path_file() {
    const std::string file_g = path_file();
    if (!may_write(fs_path(file_g), file_g, path_consent_)) return false;
    PathPth p;
    p.program_folder = program_dir_;
    p.project_folder = project_dir_;
    p.data_file = data_file_;
    p.receiver = receiver_;
    p.run_values[0] = run_.stage_count;
    p.run_values[1] = run_.combination_count;
    p.run_values[2] = run_.check_flag;
    p.run_values[3] = run_.reserved;
    try {
        write_path_pth(fs_path(file_g), p);
    } catch (const PathPthError&) {
        host_.message(save_failure_message(file_g, "路径中含有换行符"));
        return false;
    } catch (const FileWriteError& e) {
        host_.message(save_failure_message(file_g, write_failure_reason(e)));
        return false;
    }
    return true;
}

bool Project::make_data_file(const std::string& data_fs, const std::string& template_bytes) {
    const std::string data_g = *stored_path(data_fs);
    if (exists(data_fs)) {
        const std::string stem = data_fs.substr(0, data_fs.size() - kDataFileSuffix.size());
        std::string backup = stem + kBackupEnding;
        for (int k = 1; exists(resolve_case_insensitive(backup)); ++k)
            backup = stem + kBackupEnding + std::to_string(k);
        const std::optional<std::string> backup_g = stored_path(backup);
        std::string q = gbk_message("文件%s已经存在,是否保留原文件？\n(1) 选择“保留原文件”将保留原文件,并添加到项目中!\n"
                                  "(2) 选择“用模板覆盖”将用模板文件覆盖原文件，并将原文件改为",
                                  data_g) +
                        (backup_g ? *backup_g : gbk(backup)) + gbk("!\n");
        const Answer a = host_.ask_about("keep_existing_data_file", q, false, Answer::Yes);
        if (a == Answer::Yes) return true;
        if (a == Answer::Cancel) return false;  // no answer (a dialog closed): nothing changes
        // The old content goes to the backup first; the template is written only once it is safe.
        if (!backup_g || !rename_no_replace(data_fs, backup)) {
            message("无法将原文件改名为%s,数据文件没有改变!\n", backup_g ? *backup_g : gbk(backup));
            return false;
        }
    }
    try {
        write_file_atomically(data_fs, template_bytes);
    } catch (const std::runtime_error& e) {
        message("无法创建数据文件!\n");
        host_.output(gbk(std::string(write_failure(e).what()) + "\n"));
        return false;
    }
    return true;
}

bool Project::CreateProject(const std::string& folder, const std::string& name_utf8, int bridge_type) {
    const std::optional<std::string> name = checked_project_name(name_utf8);
    if (!name) {
        message("项目名称\"%s\"不能使用!\n", try_utf8_to_gbk(name_utf8).value_or("?"));
        return false;
    }
    if (bridge_type < 1 || bridge_type > kBridgeTypes) {
        message("没有这种桥型!\n");
        return false;
    }
    // The project files hold full paths.
    std::string folder_fs = fs::absolute(folder).lexically_normal().string();
    while (folder_fs.size() > 1 && folder_fs.back() == '/') folder_fs.pop_back();
    const std::string file_fs = folder_fs + "/" + *name + kProjectFileEnding;
    const std::string data_plain = folder_fs + "/" + kDataSubfolder + "/" + *name + std::string(kDataFileSuffix);
    // Every path the project files hold must fit their fields in GBK: the longest is the backup.
    for (const std::string& p : {folder_fs, file_fs, data_plain + kBackupEnding + "99"})
        if (!storable(p)) return false;
    char type[8];
    std::snprintf(type, sizeof type, "%03d", bridge_type);
    const std::string template_g = parent_of(program_dir_) + kTemplateStem + type;
    std::string template_bytes;
    try {
        template_bytes = read_bounded(fs_path(template_g), kMaxTemplateBytes, "数据模板");
    } catch (const ProjectError&) {
        message("找不到数据模板文件%s!\n", template_g);
        return false;
    }

    std::error_code ec;
    bool made_folder = false;
    if (!fs::is_directory(folder_fs, ec)) {
        made_folder = fs::create_directories(folder_fs, ec);
        if (!made_folder) {
            message("无法创建项目!\n");
            host_.output(gbk(std::string(folder_failure(folder_fs, ec).what()) + "\n"));
            return false;
        }
    } else if (exists(resolve_case_insensitive(file_fs)) || !find_project_file(folder_fs).empty()) {
        message("创建的项目已经存在!\n");
        return false;
    }
    if (close_if_open() != Outcome::Done) {
        // Abandoned while the open project stays: the folder made for it goes again (only while
        // it is empty).
        if (made_folder) fs::remove(folder_fs, ec);
        return false;
    }

    for (const char* sub : kProjectSubfolders) {
        const std::string p = resolve_case_insensitive(folder_fs + "/" + sub);
        if (!fs::is_directory(p, ec) && !fs::create_directory(p, ec)) {
            message("无法创建项目!\n");
            host_.output(gbk(std::string(folder_failure(p, ec).what()) + "\n"));
            return false;
        }
    }
    const std::string data_fs = resolve_case_insensitive(data_plain);
    if (!storable(data_fs)) return false;
    if (!make_data_file(data_fs, template_bytes)) return false;

    reset();
    project_file_ = *stored_path(file_fs);
    project_dir_ = *stored_path(folder_fs);
    data_file_ = edit_data_file_ = *stored_path(data_fs);
    trees_.assign(kProjectTreeCount, ProjectTree{});
    try {
        file_bytes_ = write_project_file(file_fs, trees_);
        list_.SetPath(folder_fs + "/" + kDataFileListName);
        list_.Create();
        list_.Add(data_file_);
    } catch (const ProjectError& e) {
        message("无法创建项目!\n");
        host_.output(gbk(std::string(e.what()) + "\n"));
        reset();
        return false;
    }
    order_ = {DataFileEntry{data_file_, 0}};
    open_ = true;
    // A new project starts with no run: a path.pth left in the folder is not read back. A failed
    // write has its message; the project is made and open all the same.
    write_path_file();
    return true;
}

bool Project::OpenProject(const std::string& project_file) {
    return open_project(project_file) == Outcome::Done;
}

Project::Outcome Project::open_project(const std::string& project_file) {
    // Choosing the open project again changes nothing.
    if (open_ && project_file == project_file_) return Outcome::Done;
    std::optional<std::string> file_fs = try_gbk_to_utf8(project_file);
    if (!file_fs || !is_regular_file_at(*file_fs)) return Outcome::Failed;
    if (close_if_open() != Outcome::Done) return Outcome::Cancelled;

    reset();
    project_file_ = project_file;
    project_dir_ = parent_of(project_file);
    host_.output(gbk_message("--------------------------- VARL项目: <%s> --------------------------\n", project_file));
    host_.output(gbk("读取项目文件...\n"));
    bool trees_read = true;
    try {
        trees_read = take_trees(read_project_file_bytes(*file_fs), *file_fs);
    } catch (const ProjectError& e) {
        read_error(project_file, e);
        trees_.assign(kProjectTreeCount, ProjectTree{});
        trees_read = false;
    }
    try {
        const std::string list_fs = fs_path(project_dir_) + "/" + kDataFileListName;
        // A folder or a link to nothing in the list's place holds no list: said, not passed over.
        if (exists(list_fs) && !is_regular_file_at(list_fs))
            throw ProjectError(list_fs, "不是普通文件(是文件夹或指向不存在的文件的链接)");
        list_.SetPath(list_fs);
        drop_damaged_list_entries();
    } catch (const ProjectError& e) {
        list_read_error(e);
        list_.Close();
        list_unread_ = trees_read;
        // The file tree finds its data files through the list: without it the trees read lack
        // them, and saving them would drop them from the project file.
        trees_read = false;
    }
    open_ = true;
    fill_data_file_order();
    data_file_ = edit_data_file_ = order_.empty() ? std::string() : order_.front().path;
    // A project file that could not be read whole is left as it is for the engineer to look at:
    // saving the trees read over it would lose what they lack (SaveProject asks first).
    unreadable_ = !trees_read;
    if (trees_read) SaveProject();
    UpdateProjectPathFile();
    return Outcome::Done;
}

void Project::drop_damaged_list_entries() {
    const std::string list_g = project_dir_ + "/" + kDataFileListName;
    for (int i = list_.count() - 1; i >= 0; --i) {
        const std::optional<std::string> entry = list_.GetAt(i);
        const std::optional<std::string> problem = entry ? data_file_entry_problem(*entry) : std::nullopt;
        if (!problem) continue;
        std::string removed = ",已从数据文件列表中删除!\n";
        try {
            list_.RemoveAt(i);
        } catch (const ProjectError& e) {
            removed = "!\n";  // the list is passed over where it names no file (fill_data_file_order)
            host_.output(gbk(std::string(e.what()) + "\n"));
        }
        host_.message(gbk_message("文件%s已损坏:", list_g) + gbk("第" + std::to_string(i + 1) + "项" + *problem + removed));
    }
}

void Project::fill_data_file_order() {
    order_.clear();
    const std::string dir_fs = fs_path(project_dir_);
    if (files_ending(resolve_case_insensitive(dir_fs + "/" + kDataSubfolder), std::string(kDataFileSuffix)).empty()) return;
    // The data file path.pth names goes first; a damaged path.pth names none (the project's
    // opening then says so and writes it anew).
    std::string remembered;
    const std::string pth = fs_path(path_file());
    if (exists(pth)) {
        try {
            remembered = read_path_pth(pth, 0, false, PathPthLine4::Ignored).data_file;
        } catch (const PathPthError&) {
        }
    }
    std::vector<std::string> entries;
    try {
        // The list as it is now: another window may have added to it.
        if (list_.Exists()) entries = list_.Entries();
    } catch (const ProjectError& e) {
        list_read_error(e);
        return;
    }
    list_damage_told_.clear();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const std::string& entry = entries[static_cast<std::size_t>(i)];
        if (data_file_entry_problem(entry)) continue;  // a damaged entry that could not be dropped
        if (!remembered.empty() && same_file(entry, remembered))
            order_.insert(order_.begin(), DataFileEntry{entry, i});
        else
            order_.push_back(DataFileEntry{entry, i});
    }
}

bool Project::ReopenLastProject(const std::string& last_project_file) {
    return !last_project_file.empty() && OpenProject(last_project_file);
}

void Project::set_recent(std::vector<std::string> list) {
    recent_.clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it) AddRecentProject(*it);
}

void Project::AddRecentProject(const std::string& project_file) {
    if (project_file.empty()) return;
    recent_.erase(std::remove(recent_.begin(), recent_.end(), project_file), recent_.end());
    recent_.insert(recent_.begin(), project_file);
    if (recent_.size() > kRecentProjects) recent_.resize(kRecentProjects);
}

bool Project::OpenRecentProject(std::size_t index) {
    if (index >= recent_.size()) return false;
    const std::string entry = recent_[index];
    if (open_ && entry == project_file_) return true;  // the open project: the list stays as it is
    switch (open_project(entry)) {
    case Outcome::Done:
        AddRecentProject(entry);
        return true;
    case Outcome::Cancelled:
        return false;
    case Outcome::Failed:
        break;
    }
    recent_.erase(recent_.begin() + static_cast<long>(index));
    message("无法打开项目%s\n", entry);
    return false;
}

bool Project::AddDataFile(const std::string& path) {
    if (!open_) return false;
    list_consent_.asked = false;  // the user's own addition: a read-only list is asked about again
    try {
        // Listed already (by another window, perhaps): not twice.
        for (const std::string& e : list_.Entries())
            if (same_file(e, path)) return false;
        list_.Add(path);
    } catch (const ProjectError& e) {
        // What is wrong with the list, not only its name: the file is kept as it is.
        host_.message(gbk_message("无法将数据文件加入文件%s:\n", project_dir_ + "/" + kDataFileListName) +
                      gbk(e.reason() + "\n") + gbk("该文件没有改变。\n"));
        host_.output(gbk(std::string(e.what()) + "\n"));
        return false;
    }
    fill_data_file_order();
    modified_ = true;
    return true;
}

bool Project::IsListed(const std::string& path) const {
    if (!open_ || !list_.Exists()) return false;
    try {
        const std::vector<std::string> entries = list_.Entries();
        return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return same_file(e, path); });
    } catch (const ProjectError&) {
        return false;  // the addition says what is wrong with the list
    }
}

bool Project::SetCurrentDataFile(const std::string& path) {
    if (!open_) return false;
    if (!same_file(path, data_file_)) data_file_ = edit_data_file_ = path;
    return UpdateProjectPathFile(Ask::Again);
}

}  // namespace varl::app
