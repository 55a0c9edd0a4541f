#include "frontend/app/project/project_file.h"

#include <algorithm>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "frontend/app/project/names.h"

namespace varl::app {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr char kDepthMark = '\t';
// Three workspace trees of file names are small; anything this large is not a project file.
constexpr std::size_t kMaxProjectFileBytes = 1 << 24;

// Why an item's text cannot stand in a project file (UTF-8), or "" when it can: the writer
// refuses such an item and the reader leaves it out.
std::string item_text_problem(const std::string& text) {
    return text.empty()                                              ? "an empty text"
           : text.find_first_of("\r\n") != std::string::npos        ? "a line break"
           : text.find('\0') != std::string::npos                     ? "a zero byte"
           : text.front() == kDepthMark                              ? "a leading TAB"
           : text == kTreeEndMarker                                  ? "the tree end marker as its text"
           : !try_gbk_to_utf8(text)                                  ? "a text that is not GBK"
           : !plain_item_name(text)                                  ? "a text that is not a plain name"
                                                                     : "";
}

void check_writable(const TreeItem& item) {
    const std::string why = item.depth < 0 ? "a negative depth" : item_text_problem(item.text);
    if (!why.empty())
        throw ProjectError("a workspace item \"" + gbk_to_utf8(item.text) + "\" cannot be saved: " + why);
}

}  // namespace

std::string project_file_bytes(const std::vector<ProjectTree>& trees) {
    std::string out;
    for (const ProjectTree& tree : trees) {
        for (const TreeItem& item : tree) {
            check_writable(item);
            out.append(static_cast<std::size_t>(item.depth), kDepthMark);
            out += item.text;
            out += kLineEnd;
            put_int32(out, item.image);
            put_int32(out, item.selected_image);
            put_int32(out, item.data);
        }
        out += kTreeEndMarker;
        out += kLineEnd;
    }
    return out;
}

ProjectFileContent parse_project_file(const std::string& bytes, const std::string& file) {
    ProjectFileContent content;
    std::size_t at = 0;
    // The next line without its LF and a CR before it; nothing at the end of the bytes.
    auto next_line = [&](std::string& line) {
        if (at >= bytes.size()) return false;
        std::size_t lf = bytes.find('\n', at);
        std::size_t end = lf == std::string::npos ? bytes.size() : lf;
        line.assign(bytes, at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = lf == std::string::npos ? bytes.size() : lf + 1;
        return true;
    };
    for (int t = 0; t < kProjectTreeCount; ++t) {
        ProjectTree& tree = content.trees.emplace_back();
        std::string line;
        bool have = next_line(line);
        const std::size_t base = have ? std::min(line.find_first_not_of(kDepthMark), line.size()) : 0;
        while (have && !line.empty() && line != kTreeEndMarker) {
            const std::size_t tabs = std::min(line.find_first_not_of(kDepthMark), line.size());
            if (at + 12 > bytes.size())
                throw ProjectError(file + ": tree " + std::to_string(t + 1) + ", item \"" +
                                   gbk_to_utf8(line.substr(tabs)) + "\": its three integers are cut short");
            TreeItem item{tabs > base ? static_cast<int>(tabs - base) : 0, line.substr(tabs), get_int32(bytes, at),
                          get_int32(bytes, at + 4), get_int32(bytes, at + 8)};
            at += 12;
            if (const std::string why = item_text_problem(item.text); why.empty())
                tree.push_back(std::move(item));
            else
                content.notes.push_back(file + ": tree " + std::to_string(t + 1) + ", the item \"" +
                                        gbk_to_utf8(item.text) + "\" is left out: " + why);
            have = next_line(line);
        }
    }
    return content;
}

ProjectFileContent read_project_file(const std::string& fs_path) {
    return parse_project_file(read_bounded(fs_path, kMaxProjectFileBytes, "a project file"), fs_path);
}

void write_project_file(const std::string& fs_path, const std::vector<ProjectTree>& trees) {
    std::string bytes = project_file_bytes(trees);
    try {
        write_file_atomically(fs_path, bytes);
    } catch (const std::runtime_error& e) {
        throw ProjectError(e.what());
    }
}

}  // namespace varl::app
