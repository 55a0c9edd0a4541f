// The project file <name>.bpj: the three workspace trees (files, structure drawings, force
// drawings), each as its items in pre-order. An item is a line of one TAB per level of depth, the
// item text (GBK) and CR LF, followed by three raw little-endian int32 (image, selected image, item
// data); "OVER" CR LF ends a tree. No header, no count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varl::app {

inline constexpr const char* kProjectFileEnding = ".bpj";
inline constexpr const char* kTreeEndMarker = "OVER";
inline constexpr int kProjectTreeCount = 3;
// Item data of a tree's root item and of a category item.
inline constexpr std::int32_t kRootItemData = -1;
inline constexpr std::int32_t kCategoryItemData = 0xFFFF;

struct TreeItem {
    int depth = 0;  // 0 for a root item
    std::string text;
    std::int32_t image = 0;
    std::int32_t selected_image = 0;
    std::int32_t data = 0;
    bool operator==(const TreeItem&) const = default;
};

using ProjectTree = std::vector<TreeItem>;  // the items in pre-order

// The bytes of a project file holding `trees` in order. Throws ProjectError for an item that the
// layout cannot carry: a negative depth, an empty text, a text with a line break or beginning
// with a TAB, the end marker as a text, or a text that is not a plain name.
std::string project_file_bytes(const std::vector<ProjectTree>& trees);

struct ProjectFileContent {
    std::vector<ProjectTree> trees;  // kProjectTreeCount, empty trees where the file ended early
    std::vector<std::string> notes;  // UTF-8: items dropped and why
    // No item was dropped and every tree ended at its "OVER" line: saving the trees gives back
    // all the file held.
    bool whole = true;
    // UTF-8: where the file ended before a tree's "OVER" line (cut between two items or before a
    // tree), for the message; empty when it did not.
    std::string cut;
};

// A UTF-8 byte-order mark, which some editors put before the first line.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Reads the trees from a project file's bytes; a UTF-8 byte-order mark before them is passed
// over (with a note). A tree ends at "OVER", an empty line or the end of
// the bytes (the last two leave the content not whole; the end of the bytes is said in `cut`); depths count from the TABs of the tree's first line (fewer TABs give depth 0); items
// whose text the writer would refuse (empty, a line break or zero byte, not GBK, not a plain name)
// are dropped with a note naming the file; whatever follows the third tree is ignored. Throws ProjectError (naming `file`) when an item's three integers are cut short.
ProjectFileContent parse_project_file(const std::string& bytes, const std::string& file);

// The same on files (file-system paths); writing goes through a temporary file renamed over the
// old one (an existing file keeps its mode) and gives the bytes written. Throws ProjectError when
// the file cannot be read or written.
std::string read_project_file_bytes(const std::string& fs_path);
ProjectFileContent read_project_file(const std::string& fs_path);
std::string write_project_file(const std::string& fs_path, const std::vector<ProjectTree>& trees);

}  // namespace varl::app
