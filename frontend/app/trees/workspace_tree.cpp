/*
 * Keeps one workspace tree of one kind as owned nodes, laid out by a static per-kind table that
 * ties its categories to a folder, file prefixes and fixed report names. Entries join by file name
 * (AddFile), by a run's counts (AddRunResults) or by a folder scan, and EntryFile maps an entry
 * back to its file whatever the letter case. Raw-data entries stay in step with the shared
 * data-file list: LoadTree matches stored entries against it and records gone files in dropped_,
 * and FollowDataFileList reorders them to the list and remembers the names it followed. SaveTree
 * and LoadTree convert to and from the flat depth list, and ResultEntries and ResultEntryKeys give
 * the keys a merge compares.
 */
#include "frontend/app/trees/workspace_tree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "common/gbk.h"
#include "common/project_path.h"
#include "frontend/app/project/names.h"

namespace varl::app {
namespace fs = std::filesystem;
namespace {

// Entries under this category are data files, found through the data-file list or the DATA folder
// rather than through the kind's table.
constexpr const char* kRawData = "原始数据";
constexpr const char* kStageHead = "施工阶段";
constexpr const char* kGroupHead = "包络图";

// An entry numbered by stage or group: the category, the file prefix and the entry text's head.
struct NumberedRule {
    const char* category;
    // Matched against a file name's leading letters ignoring case; an entry's file is this prefix,
    // the text's first digits, '.', then the kind's ending.
    const char* prefix;
    const char* head;
};
// A single entry: the category, the entry text and its file.
struct SingleEntry {
    const char* category;
    const char* text;
    const char* file;
};

// The layout of one tree kind: its root text, its categories in display order and the rules that
// place its reports or drawings.
struct KindTable {
    const char* root;
    std::vector<const char*> categories;
    const char* folder;  // the subfolder of the entries' files
    const char* ending;  // their ending after the first '.'
    std::vector<NumberedRule> numbered;
    std::vector<SingleEntry> singles;
};

// The tables are built once; every kind other than File and Structure gets the force table.
const KindTable& table(TreeKind k) {
    // A single's file is compared with a name ignoring ASCII case and found on disk
    // case-insensitively, so VARL-CMB.out takes varl-cmb.out; its text is compared exactly in
    // EntryFile.
    static const KindTable file{"数据文件",
                                {kRawData, "恒载计算结果", "活载计算结果", "动力计算结果", "其余计算结果"},
                                "RESULT",
                                "out",
                                {{"恒载计算结果", "DEAD", kStageHead}},
                                {{"活载计算结果", "活载结果", "varl-liv.out"},
                                 {"动力计算结果", "自振特性计算结果", "varl-mod.out"},
                                 {"动力计算结果", "地震响应分析结果", "varl-et.out"},
                                 {"其余计算结果", "组合结果", "VARL-CMB.out"},
                                 {"其余计算结果", "截面验算结果", "varl-chk.out"},
                                 {"其余计算结果", "钢筋用量估算结果", "varl-ps.out"},
                                 {"其余计算结果", "预应力钢筋伸长量", "tendon.out"}}};
    static const KindTable structure{"结构及位移图",
                                     {"结构简图", "恒载变形图", "钢筋用量图"},
                                     "GRAPH",
                                     "bgf",
                                     {{"结构简图", "S", kStageHead}, {"恒载变形图", "DD", kStageHead}},
                                     {{"钢筋用量图", "钢筋用量图", "pf.bgf"}}};
    static const KindTable force{"内力图",
                                 {"恒载内力图", "恒载应力图", "恒载内力包络图", "内力包络图"},
                                 "GRAPH",
                                 "bgf",
                                 {{"恒载内力图", "DF", kStageHead},
                                  {"恒载应力图", "DS", kStageHead},
                                  {"内力包络图", "EF", kGroupHead}},
                                 {{"恒载内力包络图", "恒载内力包络图", "de.bgf"},
                                  {"恒载内力包络图", "恒载应力包络图", "se.bgf"}}};
    switch (k) {
    case TreeKind::File: return file;
    case TreeKind::Structure: return structure;
    default: return force;
    }
}

// The part of a name after its first '.'.
std::string ending_of(const std::string& name) {
    // With several dots the ending is everything after the first: "a.dat.bak" gives "dat.bak",
    // which is why AddFile judges a data file by its last ending instead.
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string three_digits(int n) {
    char buf[16];
    // Zero-padded to at least three digits: 7 gives "007", 1234 stays "1234", matching names such
    // as DF001.
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

bool is_file(const std::string& path) {
    std::error_code ec;
    // The error_code form gives false for a missing or unreadable path instead of throwing; an
    // empty path, as EntryFile returns for no file, is never a file.
    return !path.empty() && fs::is_regular_file(path, ec);
}

// Visits parents before their children, the roots at depth 0; SaveTree and Dump write this order
// and LoadTree reads it back.
void preorder(const std::vector<std::unique_ptr<TreeNode>>& items, int depth,
              const std::function<void(const TreeNode&, int)>& visit) {
    for (const auto& n : items) {
        visit(*n, depth);
        preorder(n->children, depth + 1, visit);
    }
}

int depth_of(const TreeNode* n) {
    int d = 0;
    // Counts the parents above the node: a root, or a null node, has depth 0.
    for (; n && n->parent; n = n->parent) ++d;
    return d;
}

}  // namespace

// Keeps leading zeros, so a file name can be rebuilt exactly: "施工阶段012" gives "012", a text
// without digits gives "".
std::string FirstDigits(const std::string& text) {
    const std::size_t b = text.find_first_of("0123456789");
    if (b == std::string::npos) return {};
    const std::size_t e = text.find_first_not_of("0123456789", b);
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

WorkspaceTree::WorkspaceTree(TreeKind kind, TreeFiles files) : kind_(kind), files_(std::move(files)) {}

TreeNode* WorkspaceTree::Insert(TreeNode* parent, std::size_t at, const std::string& text, std::int32_t image,
                                std::int32_t selected, std::int32_t data) {
    auto n = std::make_unique<TreeNode>();
    n->text = text;
    n->image = image;
    n->selected_image = selected;
    n->data = data;
    n->id = next_id_++;
    n->parent = parent;
    auto& list = parent ? parent->children : roots_;
    // An index beyond the list appends; ids grow per tree, so Find can tell nodes apart.
    at = std::min(at, list.size());
    return list.insert(list.begin() + static_cast<long>(at), std::move(n))->get();
}

void WorkspaceTree::Remove(TreeNode* item) {
    auto& list = item->parent ? item->parent->children : roots_;
    // The node is destroyed with its subtree, so pointers into them, such as a stage cursor, must
    // not be used afterwards.
    list.erase(std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; }));
}

// Drops everything and builds the root and the kind's categories in table order, the root marked
// kRootItemData and each category kCategoryItemData.
void WorkspaceTree::InitTree() {
    roots_.clear();
    const KindTable& t = table(kind_);
    TreeNode* root = Insert(nullptr, 0, t.root, kRootImage, kRootImage, kRootItemData);
    for (const char* c : t.categories)
        Insert(root, root->children.size(), c, kCategoryImage, kCategorySelectedImage, kCategoryItemData);
}

// The first match in preorder, or nullptr when no node has the id.
TreeNode* WorkspaceTree::Find(std::uint64_t id) const {
    TreeNode* found = nullptr;
    preorder(roots_, 0, [&](const TreeNode& n, int) {
        if (!found && n.id == id) found = const_cast<TreeNode*>(&n);
    });
    return found;
}

// Only the first node visited, the first root, is passed over; any deeper node may match, entries
// included, but a category comes before its entries in preorder, so the category 钢筋用量图 is found
// ahead of its entry of the same text.
TreeNode* WorkspaceTree::FindCategory(const std::string& text) const {
    TreeNode* found = nullptr;
    bool first = true;
    preorder(roots_, 0, [&](const TreeNode& n, int) {
        if (first) return void(first = false);  // the root itself
        if (!found && equal_ignoring_ascii_case(n.text, text)) found = const_cast<TreeNode*>(&n);
    });
    return found;
}

// An unnumbered text, or one whose ending after the first dot is the data-file ending, is appended
// unless a sibling has the same text ignoring case; a numbered one goes before the first sibling
// whose data exceeds its number and is refused when one equals it, which relies on the siblings
// being in ascending data.
bool WorkspaceTree::AddChildSorted(TreeNode* parent, const std::string& text, std::int32_t data) {
    if (!parent) return false;
    const int number = ParseFirstNumber(text);
    auto& kids = parent->children;
    if (number == -1 || equal_ignoring_ascii_case(ending_of(text), kDataFileEnding)) {
        for (const auto& c : kids)
            if (equal_ignoring_ascii_case(c->text, text)) return false;
        Insert(parent, kids.size(), text, kEntryImage, kEntrySelectedImage, data);
        return true;
    }
    std::size_t at = 0;
    for (; at < kids.size(); ++at) {
        if (kids[at]->data == number) return false;
        if (kids[at]->data > number) break;
    }
    Insert(parent, at, text, kEntryImage, kEntrySelectedImage, data);
    return true;
}

bool WorkspaceTree::InsertUnderCategory(const std::string& category, const std::string& text, std::int32_t data) {
    TreeNode* cat = FindCategory(category);
    if (!cat) return false;
    // Unlike AddChildSorted, the siblings' numbers come from their texts: with 006 and 008
    // present, 007 stops at index 1 and goes there; siblings without a number never stop the
    // search.
    const int number = ParseFirstNumber(text);
    auto& kids = cat->children;
    std::size_t at = kids.size();
    if (number != -1 && !equal_ignoring_ascii_case(ending_of(text), kDataFileEnding)) {
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const int n = ParseFirstNumber(kids[i]->text);
            if (n == number) return false;
            if (n > number) {
                at = i;
                break;
            }
        }
    } else {
        for (const auto& c : kids)
            if (equal_ignoring_ascii_case(c->text, text)) return false;
    }
    Insert(cat, at, text, kEntryImage, kEntrySelectedImage, data);
    return true;
}

bool WorkspaceTree::AddStageItem(TreeNode* parent, TreeNode*& cursor, const std::string& text, std::int32_t data) {
    if (!parent) return false;
    auto& kids = parent->children;
    std::size_t from = 0;
    // The search starts at the cursor's position, or at 0 when it is null or no longer a child, so
    // the ascending calls of AddRunResults never rescan earlier siblings.
    if (cursor)
        for (std::size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == cursor) from = i;
    const int number = ParseFirstNumber(text);
    if (number != -1 && !equal_ignoring_ascii_case(ending_of(text), kDataFileEnding)) {
        std::size_t at = from;
        for (; at < kids.size(); ++at) {
            if (kids[at]->data == number) {
                // A duplicate still moves the cursor, so the next number searches on from here.
                cursor = kids[at].get();
                return false;
            }
            if (kids[at]->data > number) break;
        }
        cursor = Insert(parent, at, text, kEntryImage, kEntrySelectedImage, data);
        return true;
    }
    // An unnumbered text is checked for duplicates only from the cursor on, is appended, and
    // clears the cursor either way.
    for (std::size_t i = from; i < kids.size(); ++i)
        if (equal_ignoring_ascii_case(kids[i]->text, text)) {
            cursor = nullptr;
            return false;
        }
    Insert(parent, kids.size(), text, kEntryImage, kEntrySelectedImage, data);
    cursor = nullptr;
    return true;
}

bool WorkspaceTree::RemoveStageChildrenAbove(int count, TreeNode* parent) {
    if (!parent) return false;
    bool removed = false;
    // Walks from the back, relying on ascending numbers, and stops at the first entry within the
    // count: with 001, 002, 003 and count 2, 003 goes and 002 stops it. An unnumbered last entry
    // ends the walk with false, even after removals.
    while (!parent->children.empty()) {
        const int n = ParseFirstNumber(parent->children.back()->text);
        if (n == -1) return false;
        if (n <= count) break;
        parent->children.pop_back();
        removed = true;
    }
    return removed;
}

TreeNode* WorkspaceTree::FindDataFileEntry(const std::string& name) const {
    // Only the file tree has raw-data entries; the name is compared ignoring ASCII case.
    const TreeNode* cat = kind_ == TreeKind::File ? FindCategory(kRawData) : nullptr;
    if (!cat) return nullptr;
    for (const auto& c : cat->children)
        if (equal_ignoring_ascii_case(c->text, name)) return c.get();
    return nullptr;
}

void WorkspaceTree::DeleteChildByText(TreeNode* parent, const std::string& text) {
    if (!parent) return;
    for (const auto& c : parent->children)
        if (equal_ignoring_ascii_case(c->text, text)) return Remove(c.get());
}

void WorkspaceTree::RemoveChildrenNamed(TreeNode* parent, const std::string& text, bool keep) {
    if (!parent || keep) return;
    // Compares exactly and removes every match; `keep` leaves the category as it is.
    std::erase_if(parent->children, [&](const auto& c) { return c->text == text; });
}

std::string WorkspaceTree::ProjectFolder() const {
    // An empty result, when the folder cannot be converted, means no project: every lookup of
    // files then yields nothing.
    try {
        return fs_path(files_.project_dir);
    } catch (const ProjectError&) {
        return {};
    }
}

// Builds the path an entry of `text` under `category` stands for, resolved for letter case but not
// checked for existence; "" when it stands for none.
std::string WorkspaceTree::EntryFile(const TreeNode* category, const std::string& text) const {
    const std::string project = ProjectFolder();
    if (!category || project.empty()) return {};
    if (equal_ignoring_ascii_case(category->text, kRawData)) {
        if (kind_ != TreeKind::File) return {};
        // The list is used only once it exists and was not created by the loading in progress;
        // otherwise the file is looked for in DATA.
        if (files_.list && files_.list->Exists() && !list_was_missing_) {
            int i = 0;
            const auto& kids = category->children;
            while (i < static_cast<int>(kids.size()) && !equal_ignoring_ascii_case(kids[std::size_t(i)]->text, text)) ++i;
            std::optional<std::string> entry;
            try {
                const int at = ListIndexOf(text, i);
                if (at >= 0) entry = files_.list->GetAt(at);
            } catch (const ProjectError&) {
                return {};
            }
            if (!entry) return {};
            const std::optional<std::string> u = try_gbk_to_utf8(*entry);
            // A list entry that is not valid GBK names no file.
            return u ? resolve_case_insensitive(*u) : std::string();
        }
        return resolve_case_insensitive(project + "/" + kDataSubfolder + "/" + text);
    }
    const KindTable& t = table(kind_);
    const std::string folder = project + "/" + t.folder + "/";
    // A numbered entry's file is prefix, first digits and ending: 施工阶段012 under 恒载计算结果 gives
    // RESULT/DEAD012.out, found as dead012.out; 施工阶段 alone gives DEAD.out.
    for (const NumberedRule& r : t.numbered)
        if (equal_ignoring_ascii_case(category->text, r.category))
            return resolve_case_insensitive(folder + r.prefix + FirstDigits(text) + "." + t.ending);
    for (const SingleEntry& r : t.singles)
        if (equal_ignoring_ascii_case(category->text, r.category) && text == r.text) return resolve_case_insensitive(folder + r.file);
    return {};
}

bool WorkspaceTree::ItemFileExists(const TreeNode* category, const std::string& text) const {
    return is_file(EntryFile(category, text));
}

std::string WorkspaceTree::GetItemFilePath(const TreeNode* item) const {
    // Only entries have files; the parent serves as the category.
    if (!item || !item->is_entry()) return {};
    return EntryFile(item->parent, item->text);
}

int WorkspaceTree::ListIndexOf(const std::string& name, int position) const {
    // The list's entry at the item's position among its siblings (the count of them for an item
    // not yet inserted) when it names the item's file; else the first entry that does: another
    // window may have changed the list since the category last followed it.
    const std::vector<std::string> entries = files_.list->Entries();
    auto names = [&](int i) {
        const std::optional<std::string> u = try_gbk_to_utf8(entries[static_cast<std::size_t>(i)]);
        return u && equal_ignoring_ascii_case(fs::path(*u).filename().string(), name);
    };
    const int n = static_cast<int>(entries.size());
    // With the list a, b, c, c.dat at position 2 is found there; once another window has removed
    // b, position 2 is out of range and the scan below finds it at 1.
    if (position >= 0 && position < n && names(position)) return position;
    for (int i = 0; i < n; ++i)
        if (names(i)) return i;
    return -1;
}

// Every entry outside 原始数据 whose file exists, in preorder.
std::vector<std::string> WorkspaceTree::ResultFiles() const {
    std::vector<std::string> files;
    preorder(roots_, 0, [&](const TreeNode& n, int) {
        if (!n.is_entry() || (n.parent && equal_ignoring_ascii_case(n.parent->text, kRawData))) return;
        if (std::string f = GetItemFilePath(&n); is_file(f)) files.push_back(std::move(f));
    });
    return files;
}

namespace {

std::string lower_key(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The key of an entry (ResultEntryKeys) from its texts, the root's first.
std::string key_of(const std::vector<std::string>& texts) {
    std::string key;
    // The folded texts joined by '\n': 内力图, 恒载内力图 and 施工阶段001 give one key of three lines, so
    // equal paths give equal keys whatever the letter case.
    for (const std::string& t : texts) key += (key.empty() ? "" : "\n") + lower_key(t);
    return key;
}

std::string key_of(const TreeNode& n) {
    std::vector<std::string> texts;
    // Collects the texts from the node up, each put in front, so the root's comes first.
    for (const TreeNode* p = &n; p; p = p->parent) texts.insert(texts.begin(), p->text);
    return key_of(texts);
}

bool is_result_entry(const TreeNode& n) {
    // An entry not directly under 原始数据, that is a report or a drawing.
    return n.is_entry() && !(n.parent && equal_ignoring_ascii_case(n.parent->text, kRawData));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> WorkspaceTree::ResultEntries() const {
    std::vector<std::pair<std::string, std::string>> entries;
    preorder(roots_, 0, [&](const TreeNode& n, int) {
        if (!is_result_entry(n)) return;
        std::string f = GetItemFilePath(&n);
        // An entry whose file is gone keeps its key with an empty file, so it still counts as
        // present for the merge but is never added again from here.
        entries.emplace_back(key_of(n), is_file(f) ? std::move(f) : std::string());
    });
    return entries;
}

// The first result entry in preorder with this key; keys are case-folded, so letter case does not
// matter.
bool WorkspaceTree::DeleteResultEntry(const std::string& key) {
    TreeNode* found = nullptr;
    preorder(roots_, 0, [&](const TreeNode& n, int) {
        if (!found && is_result_entry(n) && key_of(n) == key) found = const_cast<TreeNode*>(&n);
    });
    if (!found) return false;
    Remove(found);
    return true;
}

std::vector<std::string> ResultEntryKeys(const ProjectTree& items) {
    std::vector<std::string> keys;
    std::vector<std::string> path;  // the texts from the root to the item before, by depth
    for (const TreeItem& item : items) {
        // A negative depth counts as 0; an item more than one level below the one before is
        // skipped and leaves the path as it was.
        const std::size_t depth = static_cast<std::size_t>(std::max(0, item.depth));
        if (depth > path.size()) continue;  // a depth the items before do not reach
        // The path is cut to the item's parents, then takes its text, decoded from GBK or left
        // raw: depths 0, 1, 2 give 内力图, 恒载内力图, 施工阶段001.
        path.resize(depth);
        path.push_back(try_gbk_to_utf8(item.text).value_or(item.text));
        // Roots, categories and raw-data entries have no key, as is_result_entry has it for a live
        // tree.
        const bool entry = item.data != kRootItemData && item.data != kCategoryItemData;
        const bool raw = depth > 0 && equal_ignoring_ascii_case(path[depth - 1], kRawData);
        if (entry && !raw) keys.push_back(key_of(path));
    }
    return keys;
}

bool WorkspaceTree::AddFile(const std::string& path) {
    // Only the name counts; the file need not exist.
    const std::string name = fs::path(path).filename().string();
    const std::string ending = ending_of(name);
    const KindTable& t = table(kind_);
    // A data file by its last ending, as the data-file list takes it, so that the list and the
    // raw-data entries hold the same files.
    const std::string last = name.substr(name.rfind('.') == std::string::npos ? name.size() : name.rfind('.') + 1);
    // A name without a dot is never a data file; with several dots only the part after the last
    // counts, so a.dat.bak is judged by bak.
    if (kind_ == TreeKind::File && name.find('.') != std::string::npos && equal_ignoring_ascii_case(last, kDataFileEnding))
        return InsertUnderCategory(kRawData, name, 0);
    // Otherwise the ending after the first dot must be the kind's: out for the file tree, bgf for
    // the drawings.
    if (!equal_ignoring_ascii_case(ending, t.ending)) return false;
    for (const SingleEntry& r : t.singles)
        if (equal_ignoring_ascii_case(name, r.file)) return InsertUnderCategory(r.category, r.text, 0);
    // A numbered entry: the leading letters (and '-' in report names), then the digits.
    std::size_t p = 0;
    // In the file tree '-' counts as a letter, so varl-mod2.out has the prefix varl-mod, which no
    // rule takes.
    while (p < name.size() && (std::isalpha(static_cast<unsigned char>(name[p])) ||
                               (kind_ == TreeKind::File && name[p] == '-')))
        ++p;
    const std::string prefix = name.substr(0, p);
    std::size_t q = p;
    while (q < name.size() && std::isdigit(static_cast<unsigned char>(name[q]))) ++q;
    const std::string digits = name.substr(p, q - p);
    for (const NumberedRule& r : t.numbered)
        if (equal_ignoring_ascii_case(prefix, r.prefix))
            return InsertUnderCategory(r.category, r.head + digits, digits.empty() ? 0 : ParseFirstNumber(digits));
    return false;
}

bool WorkspaceTree::ApplySingle(const std::string& category, const std::string& text, const std::string& file) {
    TreeNode* cat = FindCategory(category);
    // The single's file is looked up in the kind's folder: present, the entry is added when
    // missing (a missing category adds nothing); absent, an entry of that text goes.
    if (is_file(resolve_case_insensitive(ProjectFolder() + "/" + table(kind_).folder + "/" + file)))
        return AddChildSorted(cat, text, 0);
    DeleteChildByText(cat, text);
    return false;
}

bool WorkspaceTree::AddRunResults(const RunValues& run) {
    const KindTable& t = table(kind_);
    const std::string project = ProjectFolder();
    // Nothing happens before the tree has its roots or without a project folder.
    if (project.empty() || roots_.empty()) return false;
    const std::string folder = project + "/" + t.folder + "/";
    bool added = false;
    // The numbered entries: each category walks its counts with one cursor, then is trimmed.
    for (const NumberedRule& r : t.numbered) {
        // Group entries follow the combination count, stage entries the stage count.
        const long count = std::string(r.head) == kGroupHead ? run.combination_count : run.stage_count;
        TreeNode* cat = FindCategory(r.category);
        TreeNode* cursor = nullptr;
        for (long k = 1; k <= count && cat; ++k) {
            const std::string nnn = three_digits(static_cast<int>(k));
            // Only numbers whose file exists are added; an entry whose file has gone stays unless
            // the trim below takes it.
            if (is_file(resolve_case_insensitive(folder + r.prefix + nnn + "." + t.ending)))
                added = AddStageItem(cat, cursor, r.head + nnn, static_cast<std::int32_t>(k)) || added;
        }
        // The count is held within int; a count of 0 removes every numbered entry, and a negative
        // one, clamped to -1, does the same, as every number is above it.
        RemoveStageChildrenAbove(static_cast<int>(std::clamp<long>(count, -1, 1 << 30)), cat);
    }
    // Which of the check and the estimate reports stands: the check with flag 1; the estimate
    // otherwise (and even that one goes again with flag -1, whose complement is 0).
    const bool check = run.check_flag == 1;
    // ~x is 0 only for x = -1, so the estimate is kept for every flag but -1; flag 2, for one,
    // keeps it and shows no check report.
    const bool keep_estimate = ~run.check_flag != 0;
    for (const SingleEntry& r : t.singles) {
        const std::string text = r.text;
        if (text == "截面验算结果" && !check) continue;
        if (text == "钢筋用量估算结果" && check) continue;
        // With a nonzero flag the structure tree's single is not looked up on disk: flag 1 keeps
        // the quantity drawing even when pf.bgf is gone, -1 removes it.
        if (kind_ == TreeKind::Structure && run.check_flag != 0) {
            RemoveChildrenNamed(FindCategory(r.category), text, keep_estimate);
            continue;
        }
        const bool a = ApplySingle(r.category, text, r.file);
        // With flag -1 the estimate just added is taken out again at once.
        if (a && text == "钢筋用量估算结果") RemoveChildrenNamed(FindCategory(r.category), text, keep_estimate);
        added = a || added;
    }
    if (kind_ == TreeKind::File) {
        // Only one of the check and the estimate report stays under 其余计算结果: the one the flag did
        // not choose goes, even if it was listed before.
        TreeNode* other = FindCategory("其余计算结果");
        DeleteChildByText(other, check ? "钢筋用量估算结果" : "截面验算结果");
    }
    return added;
}

bool WorkspaceTree::AddFilesMatching() {
    const std::string project = ProjectFolder();
    if (project.empty()) return false;
    // Data files join through the data-file list (whose order the raw-data entries follow), so
    // only the reports and drawings are searched here.
    const std::string folder = resolve_case_insensitive(project + "/" + table(kind_).folder);
    std::vector<std::string> found;
    std::error_code ec;
    // A missing folder sets ec and yields no entries instead of throwing.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec)) found.push_back(e.path().string());
    // Sorted by path, so numbered files arrive in ascending order.
    std::sort(found.begin(), found.end());
    bool added = false;
    for (const std::string& f : found) added = AddFile(f) || added;
    return added;
}

void WorkspaceTree::LoadTree(const ProjectTree& items, ListFollow follow) {
    Clear();
    list_was_missing_ = false;
    // A file tree whose list is absent gets a new one, which the stored raw-data entries whose
    // files are in DATA then fill.
    if (kind_ == TreeKind::File && files_.list && !files_.list->Exists()) {
        try {
            files_.list->Create();
            list_was_missing_ = true;
        } catch (const ProjectError&) {
        }
    }
    // The last node inserted; skipped items never become it, so the items after them attach by
    // depth to what was kept.
    TreeNode* prev = nullptr;
    for (const TreeItem& item : items) {
        const std::optional<std::string> text = try_gbk_to_utf8(item.text);
        // A text that is not valid GBK drops the item.
        if (!text) continue;
        TreeNode* parent = nullptr;
        // The parent comes from the depth against the previous node: the same depth makes a
        // sibling, any deeper one a child, a shallower one climbs d - depth + 1 parents, so after
        // a depth-2 entry a depth-1 item climbs 2, to the root. The first item is a root.
        if (prev) {
            const int d = depth_of(prev);
            if (item.depth == d) parent = prev->parent;
            else if (item.depth > d) parent = prev;
            else {
                parent = prev;
                for (int up = d - item.depth + 1; up > 0 && parent; --up) parent = parent->parent;
            }
        }
        const bool structural = item.data == kRootItemData || item.data == kCategoryItemData;
        const bool raw = kind_ == TreeKind::File && parent && equal_ignoring_ascii_case(parent->text, kRawData);
        // With a list, a raw-data entry is matched with it by name (ListIndexOf): the list may hold
        // entries another window added since this tree was stored. Its order follows the list's
        // after the loading (FollowDataFileList).
        const bool by_list = raw && files_.list && !list_was_missing_;
        // Roots and categories always stay; any other entry whose file is absent is dropped,
        // except raw-data entries, which the list decides below.
        if (!structural && !by_list && !ItemFileExists(parent, *text)) continue;
        if (!structural && by_list) {
            // A data file of the stored tree that is gone leaves the list too, said once.
            try {
                // The position is the count of siblings kept so far, the index this entry would
                // have in the list.
                const int at = ListIndexOf(*text, static_cast<int>(parent->children.size()));
                if (at >= 0) {
                    const std::optional<std::string> entry = files_.list->GetAt(at);
                    const std::optional<std::string> u = entry ? try_gbk_to_utf8(*entry) : std::nullopt;
                    // The entry leaves the list only when it decodes, data_file_entry_problem
                    // finds nothing, and its file is absent; it is then kept out of the tree and
                    // recorded in dropped_.
                    if (u && !data_file_entry_problem(*entry) && !is_file(resolve_case_insensitive(*u))) {
                        files_.list->RemoveAt(at);
                        dropped_.push_back(*entry);
                        continue;
                    }
                }
            } catch (const ProjectError&) {
            }
        }
        // Appended, so the stored order and each item's images and data are kept.
        prev = Insert(parent, parent ? parent->children.size() : roots_.size(), *text, item.image,
                      item.selected_image, item.data);
        if (raw && list_was_missing_) {
            // stored_path gives the list's form of the DATA file; without one the entry stays out
            // of the list.
            const std::optional<std::string> g =
                stored_path(resolve_case_insensitive(ProjectFolder() + "/" + kDataSubfolder + "/" + *text));
            if (g) {
                try {
                    files_.list->Add(*g);
                } catch (const ProjectError&) {
                }
            }
        }
    }
    // Cleared before following, so FollowDataFileList and later EntryFile calls use the list.
    list_was_missing_ = false;
    FollowDataFileList(follow);
}

void WorkspaceTree::FollowDataFileList(ListFollow follow) {
    // Only a file tree with an existing list, its raw-data category and a project folder follows;
    // otherwise nothing changes.
    if (kind_ != TreeKind::File || !files_.list || !files_.list->Exists()) return;
    TreeNode* cat = FindCategory(kRawData);
    const std::string project = ProjectFolder();
    if (!cat || project.empty()) return;
    try {
        std::vector<std::string> entries = files_.list->Entries();
        auto name_of = [](const std::string& gbk_entry) {
            const std::optional<std::string> u = try_gbk_to_utf8(gbk_entry);
            return u ? fs::path(*u).filename().string() : std::string();
        };
        auto listed = [&](const std::string& name) {
            return std::any_of(entries.begin(), entries.end(),
                               [&](const std::string& e) { return equal_ignoring_ascii_case(name_of(e), name); });
        };
        auto followed = [&](const std::string& name) {
            return std::any_of(followed_names_.begin(), followed_names_.end(),
                               [&](const std::string& n) { return equal_ignoring_ascii_case(n, name); });
        };
        // A list entry whose file is gone leaves the list when a loading follows it, said once,
        // as the stored tree's entries do: it is never written into the project file unsaid.
        if (std::exchange(loaded_, false)) {
            for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
                const std::string& e = entries[static_cast<std::size_t>(i)];
                const std::optional<std::string> u = try_gbk_to_utf8(e);
                if (!u || data_file_entry_problem(e) || is_file(resolve_case_insensitive(*u))) continue;
                try {
                    files_.list->RemoveAt(i);
                } catch (const ProjectError&) {
                    continue;  // a list kept as it is (read-only): the entry stays
                }
                dropped_.push_back(e);
                entries.erase(entries.begin() + i);
            }
        }
        // An entry of the tree that the list lacks: when it was listed at the last follow, another
        // window removed it since, and it goes with the list. Otherwise (a tree stored by a window
        // whose list was written over) it joins the list while its file is in DATA: no entry
        // whose file exists is lost.
        for (const auto& c : cat->children) {
            // ListHoldsAll takes the list as complete, so nothing is added back and the rebuild
            // below drops such entries.
            if (follow == ListFollow::ListHoldsAll || listed(c->text) || followed(c->text)) continue;
            const std::optional<std::string> g =
                stored_path(resolve_case_insensitive(project + "/" + kDataSubfolder + "/" + c->text));
            // Added back only while its DATA file exists, and appended to `entries` so the rebuild
            // keeps it.
            if (!g || !is_file(fs_path(*g))) continue;
            files_.list->Add(*g);
            entries.push_back(*g);
        }
        // The category holds one entry a list entry, in the list's order: an entry's position is
        // its index in the list (EntryFile, DeleteEntry).
        std::vector<std::unique_ptr<TreeNode>> old = std::move(cat->children);
        cat->children.clear();
        for (const std::string& e : entries) {
            const std::string name = name_of(e);
            auto same = std::find_if(old.begin(), old.end(),
                                     [&](const auto& c) { return c && equal_ignoring_ascii_case(c->text, name); });
            if (same != old.end()) {
                cat->children.push_back(std::move(*same));
            } else {
                Insert(cat, cat->children.size(), name.empty() ? std::string("?") : name, kEntryImage,
                       kEntrySelectedImage, 0);
            }
        }
        // The names now shown, so that the next follow tells a removal by another window from an
        // entry that was never listed.
        followed_names_.clear();
        for (const std::string& e : entries) followed_names_.push_back(name_of(e));
    } catch (const ProjectError&) {
        // A list that cannot be read or written: the tree stays as it is, the opening says why.
    }
}

ProjectTree WorkspaceTree::SaveTree() const {
    ProjectTree out;
    preorder(roots_, 0, [&](const TreeNode& n, int depth) {
        // Texts go back to GBK; the depth is the one preorder gives.
        out.push_back(TreeItem{depth, gbk(n.text), n.image, n.selected_image, n.data});
    });
    return out;
}

TreeNode* WorkspaceTree::DeleteEntry(TreeNode* item, int* list_index) {
    if (list_index) *list_index = -1;
    // Roots and categories are not deleted, which nullptr tells.
    if (!item || !item->is_entry() || !item->parent) return nullptr;
    TreeNode* parent = item->parent;
    auto& kids = parent->children;
    const auto at = static_cast<std::size_t>(
        std::find_if(kids.begin(), kids.end(), [item](const auto& p) { return p.get() == item; }) - kids.begin());
    // A raw-data entry also leaves the list at the index ListIndexOf finds, which `list_index`
    // then holds (else -1); a list error leaves the list as it is, but the tree entry goes anyway.
    if (kind_ == TreeKind::File && equal_ignoring_ascii_case(parent->text, kRawData) && files_.list) {
        try {
            const int listed = ListIndexOf(item->text, static_cast<int>(at));
            if (listed >= 0) {
                files_.list->RemoveAt(listed);
                if (list_index) *list_index = listed;
            }
        } catch (const ProjectError&) {
        }
    }
    // Taken before Remove shifts the siblings: the previous sibling, or the parent for the first
    // one.
    TreeNode* select = at > 0 ? kids[at - 1].get() : parent;
    Remove(item);
    return select;
}

std::string WorkspaceTree::Dump() const {
    std::string out;
    preorder(roots_, 0, [&](const TreeNode& n, int depth) {
        // One line per node, a tab per depth, then text|data, as the tests compare.
        out += std::string(static_cast<std::size_t>(depth), '\t') + n.text + "|" + std::to_string(n.data) + "\n";
    });
    return out;
}

}  // namespace varl::app
