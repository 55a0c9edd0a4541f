// The workspace trees without a window: the file tree (data files and reports), the structure
// tree (sketches, displacement and quantity drawings) and the force tree (force and stress
// drawings and envelopes). A tree holds a root item, its categories and their entries; each
// entry stands for a file of the project, found through the case-blind path resolver. Item data
// -1 marks the root, 0xFFFF a category, any other value an entry (a stage or group number, or 0).
// Texts are UTF-8 here; the project file stores them in GBK.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/app/project/data_file_list.h"
#include "frontend/app/project/project.h"
#include "frontend/app/project/project_file.h"

namespace varl::app {

enum class TreeKind { File, Structure, Force };

// How the file tree follows the data-file list: an entry of the tree that the list lacks joins the
// list while its file is in DATA (a tree stored by a window whose list was written over), or the
// list holds every data file of the project, and such an entry goes (the merge with another
// window's trees: both windows added and removed their data files in the list itself).
enum class ListFollow { JoinStored, ListHoldsAll };

// Images of the root, of a category (normal, selected) and of an entry (normal, selected).
inline constexpr std::int32_t kRootImage = 0;
inline constexpr std::int32_t kCategoryImage = 2, kCategorySelectedImage = 3;
inline constexpr std::int32_t kEntryImage = 4, kEntrySelectedImage = 5;

struct TreeNode {
    std::string text;  // UTF-8
    std::int32_t image = 0, selected_image = 0, data = 0;
    std::uint64_t id = 0;  // unique within its tree for the tree's life
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;
    bool is_entry() const { return data != kRootItemData && data != kCategoryItemData; }
};

// Where a tree finds the files of its entries: the project folder (GBK, as stored) and the
// project's data-file list (may be null).
struct TreeFiles {
    std::string project_dir;
    DataFileList* list = nullptr;
};

class WorkspaceTree {
  public:
    WorkspaceTree(TreeKind kind, TreeFiles files);

    TreeKind kind() const { return kind_; }
    void set_files(TreeFiles files) { files_ = std::move(files); }
    // The root item and its categories.
    void InitTree();
    // Empties the tree; its next follow of the data-file list is a loading's.
    void Clear() {
        roots_.clear();
        followed_names_.clear();
        loaded_ = true;
    }
    // The data files (GBK paths) that loading took out of the data-file list because they no
    // longer exist, each once: the list is emptied by the call.
    std::vector<std::string> TakeDroppedDataFiles() { return std::exchange(dropped_, {}); }
    const std::vector<std::unique_ptr<TreeNode>>& roots() const { return roots_; }
    TreeNode* Find(std::uint64_t id) const;
    // The first item after the root, in pre-order, with the text (ASCII case ignored).
    TreeNode* FindCategory(const std::string& text) const;
    // The raw-data entry of the file tree with the file name (UTF-8, ASCII case ignored), or null.
    TreeNode* FindDataFileEntry(const std::string& name) const;

    bool AddChildSorted(TreeNode* parent, const std::string& text, std::int32_t data);
    bool InsertUnderCategory(const std::string& category, const std::string& text, std::int32_t data);
    // Inserts a numbered entry in order, walking on from `cursor`; calls come in increasing order.
    bool AddStageItem(TreeNode* parent, TreeNode*& cursor, const std::string& text, std::int32_t data);
    // Removes the last children whose first number exceeds `count`, stopping at the first that
    // does not; false when nothing went or the walk met a text without a number.
    bool RemoveStageChildrenAbove(int count, TreeNode* parent);
    void DeleteChildByText(TreeNode* parent, const std::string& text);
    // Deletes every child with exactly this text unless `keep`.
    void RemoveChildrenNamed(TreeNode* parent, const std::string& text, bool keep);

    // The file an entry with `text` under `category` stands for (a file-system path, resolved
    // without regard to letter case), or "" when it stands for none.
    std::string EntryFile(const TreeNode* category, const std::string& text) const;
    bool ItemFileExists(const TreeNode* category, const std::string& text) const;
    // The file behind an entry (what opening it opens); "" for the root, a category or an entry
    // that stands for no file.
    std::string GetItemFilePath(const TreeNode* item) const;
    // The existing files of the tree's report and drawing entries (all but the raw data).
    std::vector<std::string> ResultFiles() const;
    // The tree's report and drawing entries (all but the raw data) by key (EntryKeys), each with
    // its file when it exists (else "").
    std::vector<std::pair<std::string, std::string>> ResultEntries() const;
    // Removes the report or drawing entry of `key`; false when the tree holds none.
    bool DeleteResultEntry(const std::string& key);

    // Takes a file (file-system path) that belongs to this tree; false when it does not or its
    // entry is there already.
    bool AddFile(const std::string& path);
    // The reports and drawings a run left, by the four run values of path.pth.
    bool AddRunResults(const RunValues& run);
    // Every report or drawing of the tree's folder that it takes; true when any was taken.
    bool AddFilesMatching();

    // Rebuilds the tree from the project file's items: entries whose file is missing are dropped,
    // a child of a dropped item attaches by its depth to the last kept one. The file tree keeps
    // the data-file list in step (a data file gone leaves the list, TakeDroppedDataFiles; a
    // missing list is rebuilt; then FollowDataFileList).
    void LoadTree(const ProjectTree& items, ListFollow follow = ListFollow::JoinStored);
    ProjectTree SaveTree() const;
    // The file tree's raw-data entries made those of the data-file list as it is now, in its
    // order, and every list entry gets its item. An entry the list lacks that was in it when the
    // tree last followed it was removed by another window: it goes. Any other entry the list lacks
    // (one of a stored tree, whose list was written over) joins it while its file is in DATA (else
    // it goes). The first follow after the tree was loaded or cleared also takes out of the list,
    // as gone (TakeDroppedDataFiles), every entry whose file no longer exists, as the loading does
    // with the stored tree's. With ListFollow::ListHoldsAll every entry the list lacks goes.
    void FollowDataFileList(ListFollow follow = ListFollow::JoinStored);

    // The Delete key on an entry: removes it (a raw-data entry leaves the data-file list too) and
    // returns the item to select (the previous sibling or the parent); null when `item` is not an
    // entry. `list_index` gets the data-file list index removed, or -1.
    TreeNode* DeleteEntry(TreeNode* item, int* list_index = nullptr);

    // The tree as text, one item a line: a TAB per level, the text, '|', the item data.
    std::string Dump() const;

  private:
    TreeNode* Insert(TreeNode* parent, std::size_t at, const std::string& text, std::int32_t image,
                     std::int32_t selected, std::int32_t data);
    void Remove(TreeNode* item);
    std::string ProjectFolder() const;
    // The index in the data-file list of the raw-data entry `name` at `position` in its category;
    // -1 when the list names no such file. Throws ProjectError when the list cannot be read.
    int ListIndexOf(const std::string& name, int position) const;
    bool ApplySingle(const std::string& category, const std::string& text, const std::string& file);

    TreeKind kind_;
    TreeFiles files_;
    std::vector<std::unique_ptr<TreeNode>> roots_;
    std::uint64_t next_id_ = 1;
    bool list_was_missing_ = false;
    std::vector<std::string> dropped_;
    // The file names (UTF-8) of the data-file list when the tree last followed it; empty after a
    // loading, before its follow.
    std::vector<std::string> followed_names_;
    bool loaded_ = true;  // built afresh (loaded or cleared) and not followed since
};

// The keys of the report and drawing entries (all but the raw data) of a tree as the project file
// stores it: the texts from the root down to the entry, UTF-8 in ASCII lower case, joined by line
// breaks. An entry stands for one file of the project; two trees name the same entry by one key.
std::vector<std::string> ResultEntryKeys(const ProjectTree& items);

// The value of the first run of decimal digits in a text, or -1 (names.h's rule) and the digits
// as written.
std::string FirstDigits(const std::string& text);

}  // namespace varl::app
