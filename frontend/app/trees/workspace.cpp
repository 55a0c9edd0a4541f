#include "frontend/app/trees/workspace.h"

#include <algorithm>

#include "common/gbk.h"
#include "frontend/app/project/names.h"

namespace varl::app {

Workspace::Workspace()
    : trees_{WorkspaceTree(TreeKind::File, {}), WorkspaceTree(TreeKind::Structure, {}),
             WorkspaceTree(TreeKind::Force, {})} {}

void Workspace::Attach(TreeFiles files) {
    for (WorkspaceTree& t : trees_) t.set_files(files);
}

void Workspace::Load(const std::vector<ProjectTree>& stored, const std::function<void(int)>& progress,
                     ListFollow follow) {
    for (int i = 0; i < kTrees; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // A tree stored empty (a new project's) starts afresh: nothing of the project the
        // workspace held before stays in it.
        if (at < stored.size() && !stored[at].empty())
            trees_[at].LoadTree(stored[at], follow);
        else
            trees_[at].Clear();
        if (trees_[at].roots().empty()) trees_[at].InitTree();
        if (progress) progress((i + 1) * 100 / kTrees);
    }
}

std::vector<ProjectTree> Workspace::Save() const {
    std::vector<ProjectTree> out;
    for (const WorkspaceTree& t : trees_) out.push_back(t.SaveTree());
    return out;
}

void Workspace::Close() {
    for (WorkspaceTree& t : trees_) {
        t.Clear();
        t.set_files({});
    }
}

bool Workspace::AddRunResults(const RunValues& run) {
    bool added = false;
    for (WorkspaceTree& t : trees_) added = t.AddRunResults(run) || added;
    return added;
}

bool Workspace::AddFileToAllTrees(const std::string& path) {
    bool added = false;
    for (WorkspaceTree& t : trees_) added = t.AddFile(path) || added;
    return added;
}

bool Workspace::FindAndAddFiles() {
    bool added = false;
    for (WorkspaceTree& t : trees_) added = t.AddFilesMatching() || added;
    return added;
}

namespace {

// The workspace filled from the project's stored trees, its raw-data entries made those of the
// data-file list; the data files that left the list as gone are said.
void FillWorkspace(Project& project, Workspace& workspace, ProjectHost& host, const std::function<void(int)>& progress,
                   ListFollow follow = ListFollow::JoinStored) {
    workspace.Attach(TreeFiles{project.project_dir(), &project.data_file_list_for_trees()});
    workspace.Load(project.trees(), progress, follow);
    FollowDataFileList(project, workspace, host, follow);
}

}  // namespace

void FollowDataFileList(Project& project, Workspace& workspace, ProjectHost& host, ListFollow follow) {
    workspace.tree(0).FollowDataFileList(follow);
    for (const std::string& gone : workspace.tree(0).TakeDroppedDataFiles())
        host.message(gbk_message("数据文件%s已不存在,已从数据文件列表中删除!\n", gone));
    project.RefreshDataFileOrder();
}

void LoadProjectWorkspace(Project& project, Workspace& workspace, ProjectHost& host,
                          const std::function<void(int)>& progress) {
    FillWorkspace(project, workspace, host, progress);
    std::vector<ProjectTree> trees = workspace.Save();
    if (trees == project.trees()) return;
    const bool was_modified = project.modified();
    project.set_trees(std::move(trees));
    // What the loading dropped or added is stored at once. A file not read whole is left alone:
    // what the loading changed is no change of the user's, and saving over it is asked when the
    // project is saved.
    if (project.project_file_unreadable() || project.SaveProject()) project.set_modified(was_modified);
}

void MergeProjectWorkspace(Project& project, Workspace& workspace, ProjectHost& host) {
    // This window's reports and drawings, taken before the workspace is filled from the other
    // writer's trees; its data files are in the data-file list already.
    std::vector<std::vector<std::pair<std::string, std::string>>> mine;
    for (int i = 0; i < Workspace::kTrees; ++i) mine.push_back(workspace.tree(i).ResultEntries());
    const std::vector<ProjectTree>& base = project.merge_base();
    FillWorkspace(project, workspace, host, {}, ListFollow::ListHoldsAll);
    for (int i = 0; i < Workspace::kTrees; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Without a base (the file this window read could not be parsed) nothing counts as removed
        // here and everything of this window's as added: no entry whose file exists is lost.
        const std::vector<std::string> before = at < base.size() ? ResultEntryKeys(base[at]) : std::vector<std::string>{};
        auto in = [](const auto& keys, const std::string& key, auto key_of) {
            return std::any_of(keys.begin(), keys.end(), [&](const auto& k) { return key_of(k) == key; });
        };
        const auto& own = mine[at];
        for (const std::string& key : before)
            if (!in(own, key, [](const auto& e) { return e.first; })) workspace.tree(i).DeleteResultEntry(key);
        for (const auto& [key, file] : own)
            if (!file.empty() && !in(before, key, [](const std::string& k) { return k; })) workspace.tree(i).AddFile(file);
    }
    project.set_trees(workspace.Save());
}

bool CreateProjectWithWorkspace(Project& project, Workspace& workspace, ProjectHost& host,
                                const std::string& folder, const std::string& name, int bridge_type) {
    if (!project.CreateProject(folder, name, bridge_type)) return false;
    LoadProjectWorkspace(project, workspace, host);
    return true;
}

}  // namespace varl::app
