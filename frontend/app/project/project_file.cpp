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
    return text.empty()                                              ? "文字为空"
           : text.find_first_of("\r\n") != std::string::npos        ? "文字含有换行符"
           : text.find('\0') != std::string::npos                     ? "文字含有零字节"
           : text.front() == kDepthMark                              ? "文字以TAB开头"
           : text == kTreeEndMarker                                  ? "文字是树的结束标记"
           : !try_gbk_to_utf8(text)                                  ? "文字不是GBK文本"
           : !plain_item_name(text)                                  ? "文字不是单纯的名称"
                                                                     : "";
}

// "第N棵树的项"X"": where an item stands, for the messages.
std::string item_place(int tree, const std::string& text) {
    return "第" + std::to_string(tree) + "棵树的项\"" + gbk_to_utf8(text) + "\"";
}

void check_writable(const TreeItem& item) {
    const std::string why = item.depth < 0 ? "层次为负" : item_text_problem(item.text);
    if (!why.empty()) throw ProjectError("工作区的项\"" + gbk_to_utf8(item.text) + "\"不能保存:" + why);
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
    if (std::string_view(bytes).starts_with(kUtf8ByteOrderMark)) {
        at = kUtf8ByteOrderMark.size();
        content.notes.push_back(file + ": 开头的UTF-8字节顺序标记已略去");
    }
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
                throw ProjectError(file, item_place(t + 1, line.substr(tabs)) + "后的三个整数不完整(文件在此截断)");
            TreeItem item{tabs > base ? static_cast<int>(tabs - base) : 0, line.substr(tabs), get_int32(bytes, at),
                          get_int32(bytes, at + 4), get_int32(bytes, at + 8)};
            at += 12;
            if (const std::string why = item_text_problem(item.text); why.empty())
                tree.push_back(std::move(item));
            else {
                content.notes.push_back(file + ": " + item_place(t + 1, item.text) + "已略去:" + why);
                content.whole = false;
            }
            have = next_line(line);
        }
        // An empty line ends the tree early: what follows is read as the next tree.
        if (have && line != kTreeEndMarker) content.whole = false;
        // The bytes ended before the tree's end line: the file was cut after a whole item (an
        // empty file holds nothing that saving could lose).
        if (!have && at > 0) {
            content.whole = false;
            if (content.cut.empty())
                content.cut = "第" + std::to_string(t + 1) + "棵树没有结束行\"" + kTreeEndMarker + "\"(文件在此截断)";
        }
    }
    return content;
}

std::string read_project_file_bytes(const std::string& fs_path) {
    return read_bounded(fs_path, kMaxProjectFileBytes, "项目文件");
}

ProjectFileContent read_project_file(const std::string& fs_path) {
    return parse_project_file(read_project_file_bytes(fs_path), fs_path);
}

std::string write_project_file(const std::string& fs_path, const std::vector<ProjectTree>& trees) {
    std::string bytes = project_file_bytes(trees);
    try {
        write_file_atomically(fs_path, bytes);
    } catch (const std::runtime_error& e) {
        throw write_failure(e);
    }
    return bytes;
}

}  // namespace varl::app
