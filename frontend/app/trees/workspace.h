// The three workspace trees of a project together, in the order the project file keeps them
// (files, structure drawings, force drawings): loaded from and saved to the project's trees,
// told of a finished run and of files added.
#pragma once

#include <array>
#include <functional>

#include "frontend/app/trees/workspace_tree.h"

namespace varl::app {

class Workspace {
  public:
    Workspace();

    // The project's folder and data-file list; every tree looks its files up there.
    void Attach(TreeFiles files);
    // Rebuilds the trees from the stored ones; a tree stored empty gets its root and categories.
    // `progress` (may be empty) is told each tree's end in per cent.
    void Load(const std::vector<ProjectTree>& stored, const std::function<void(int)>& progress = {},
              ListFollow follow = ListFollow::JoinStored);
    std::vector<ProjectTree> Save() const;
    void Close();

    bool AddRunResults(const RunValues& run);
    // A file (file-system path) into every tree that takes it; true when any did.
    bool AddFileToAllTrees(const std::string& path);
    // Every report and drawing of the project's folders that a tree takes (data files join
    // through the data-file list).
    bool FindAndAddFiles();

    WorkspaceTree& tree(int index) { return trees_[static_cast<std::size_t>(index)]; }
    const WorkspaceTree& tree(int index) const { return trees_[static_cast<std::size_t>(index)]; }
    static constexpr int kTrees = kProjectTreeCount;

  private:
    std::array<WorkspaceTree, kProjectTreeCount> trees_;
};

// Fills `workspace` from the open `project`: its stored trees (a tree stored empty gets its root
// and categories), then the data files of the project's list that the file tree does not show yet,
// in the list's order. A data file of the stored file tree that no longer exists leaves the list
// with a message through `host` naming it. The project takes the trees the workspace now holds; when they changed they
// are saved at once, unless the project file could not be read, and the project's modified mark
// stays as it was. A data-file list that cannot be read gets its message through `host`.
// `progress` as for Workspace::Load.
void LoadProjectWorkspace(Project& project, Workspace& workspace, ProjectHost& host,
                          const std::function<void(int)>& progress = {});

// The file tree's raw-data entries and the project's data-file order made those of the data-file
// list as it is on disk (another window may have added to it); the data files that the loading
// took out of the list as gone are said through `host`.
void FollowDataFileList(Project& project, Workspace& workspace, ProjectHost& host,
                        ListFollow follow = ListFollow::JoinStored);

// The merge of a project's files when another writer (another VARLW window) changed the project
// file since this window read it, and the user kept the other's project: `project` holds the
// other's trees (taken from the file) and the base (Project::merge_base, the file as this window
// last read or wrote it), `workspace` still this window's. What each window did since the base is
// kept, whatever the order: the workspace is filled from the other's trees (its additions and
// removals), then every report and drawing entry this window removed since the base goes and every
// one it added whose file exists (its run's results among them) joins; an entry one window removed
// stays removed unless the other added it after. The raw-data entries are those of the data-file
// list as it is on disk, which both windows changed entry by entry: one the list lacks goes. The
// project takes the merged trees (to be written by the save that asked).
void MergeProjectWorkspace(Project& project, Workspace& workspace, ProjectHost& host);

// Makes a new project (Project::CreateProject, with its questions and messages through `host`) and
// fills its workspace, so that its project file holds the three trees with the new data file in
// the file tree. The one routine by which a project is made, on the desktop and on the command
// line. False when the project was not made.
bool CreateProjectWithWorkspace(Project& project, Workspace& workspace, ProjectHost& host,
                                const std::string& folder, const std::string& name, int bridge_type);

}  // namespace varl::app
