#include "frontend/app/project/data_file_list.h"

#include <cstdint>
#include <cstring>

#include <filesystem>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/project_path.h"
#include "frontend/app/project/names.h"

namespace varl::app {
namespace {

// A project's data files number in the tens; a list file beyond this many entries is not one.
constexpr std::size_t kMaxListBytes = kDataFileListHeader + kDataFileListEntry * 65536;

}  // namespace

std::vector<std::string> parse_data_file_list(const std::string& bytes, const std::string& file) {
    if (bytes.size() < kDataFileListHeader)
        throw ProjectError(file, "只有" + std::to_string(bytes.size()) + "个字节,容不下开头的项数");
    const std::int32_t count = get_int32(bytes, 0);
    const std::size_t room = (bytes.size() - kDataFileListHeader) / kDataFileListEntry;
    if (count < 0 || static_cast<std::size_t>(count) > room)
        throw ProjectError(file, "项数" + std::to_string(count) + "与文件的" + std::to_string(bytes.size()) +
                                     "个字节不符(只容得下" + std::to_string(room) + "项)");
    std::vector<std::string> entries;
    for (std::int32_t i = 0; i < count; ++i) {
        const char* e = bytes.data() + kDataFileListHeader + kDataFileListEntry * static_cast<std::size_t>(i);
        const void* nul = std::memchr(e, '\0', kDataFileListEntry);
        if (!nul) throw ProjectError(file, "第" + std::to_string(i + 1) + "项没有结尾的零字节");
        entries.emplace_back(e, static_cast<const char*>(nul) - e);
    }
    // The list never holds anything after its last entry: bytes there that are not zero are
    // entries the count leaves out (a count written over), not a shorter list.
    const std::size_t end = kDataFileListHeader + kDataFileListEntry * static_cast<std::size_t>(count);
    if (bytes.find_first_not_of('\0', end) != std::string::npos)
        throw ProjectError(file, "项数" + std::to_string(count) + "之后还有" +
                                     std::to_string((bytes.size() - end + kDataFileListEntry - 1) / kDataFileListEntry) +
                                     "项的内容(项数与列表不符)");
    return entries;
}

std::optional<std::string> data_file_entry_problem(std::string_view gbk_entry) {
    if (gbk_entry.empty()) return "为空";
    if (!try_gbk_to_utf8(gbk_entry)) return "不是GBK文本";
    if (gbk_entry.front() != '/') return "不是完整路径";
    // A folder ("/", or a path ending in '/') names no data file.
    if (gbk_entry.back() == '/') return "是文件夹,不是数据文件";
    try {
        std::error_code ec;
        if (std::filesystem::is_directory(resolve_case_insensitive(fs_path(gbk_entry)), ec)) return "是文件夹,不是数据文件";
    } catch (const std::exception&) {
        return "不是可用的路径";
    }
    return std::nullopt;
}

void DataFileList::SetPath(const std::string& fs_path) {
    path_ = fs_path;
    if (Exists()) count_ = static_cast<int>(read_entries().size());
}

bool DataFileList::Exists() const {
    return !path_.empty() && is_regular_file_at(path_);
}

std::vector<std::string> DataFileList::read_entries() const {
    std::vector<std::string> entries = parse_data_file_list(read_bounded(path_, kMaxListBytes, "数据文件列表"), path_);
    count_ = static_cast<int>(entries.size());
    return entries;
}

void DataFileList::write_entries(const std::vector<std::string>& entries) {
    std::string bytes;
    put_int32(bytes, static_cast<std::int32_t>(entries.size()));
    bytes.resize(kDataFileListHeader + kDataFileListEntry * entries.size(), '\0');
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::memcpy(&bytes[kDataFileListHeader + kDataFileListEntry * i], entries[i].data(), entries[i].size());
    if (guard_ && write_protected(path_) && !guard_()) throw ProjectError(path_, "只读文件,没有写入");
    try {
        write_file_atomically(path_, bytes);
    } catch (const std::runtime_error& e) {
        throw write_failure(e);
    }
    count_ = static_cast<int>(entries.size());
}

void DataFileList::Create() {
    write_entries({});
}

std::optional<std::string> DataFileList::GetAt(int index) const {
    if (index < 0 || !Exists()) return std::nullopt;
    std::vector<std::string> entries = read_entries();
    if (index >= static_cast<int>(entries.size())) return std::nullopt;
    return entries[static_cast<std::size_t>(index)];
}

void DataFileList::Add(const std::string& gbk_path) {
    if (gbk_path.size() > kMaxStoredPath || gbk_path.find('\0') != std::string::npos)
        throw ProjectError(path_, "路径\"" + gbk_to_utf8(gbk_path) + "\"超出一项的" +
                                      std::to_string(kDataFileListEntry) + "个字节");
    std::vector<std::string> entries = read_entries();
    entries.push_back(gbk_path);
    write_entries(entries);
}

void DataFileList::RemoveAt(int index) {
    std::vector<std::string> entries = read_entries();
    if (index < 0 || index >= static_cast<int>(entries.size()))
        throw ProjectError(path_, "没有第" + std::to_string(index + 1) + "项可删除(列表只有" +
                                      std::to_string(entries.size()) + "项)");
    entries.erase(entries.begin() + index);
    write_entries(entries);
}

}  // namespace varl::app
