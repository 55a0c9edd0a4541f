#include "frontend/app/project/names.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/project_path.h"

namespace varl::app {

std::optional<std::string> stored_path(std::string_view utf8_path) {
    std::optional<std::string> g = try_utf8_to_gbk(utf8_path);
    if (!g || g->size() > kMaxStoredPath || g->find('\0') != std::string::npos) return std::nullopt;
    return g;
}

std::string fs_path(std::string_view gbk_path) {
    std::optional<std::string> u = try_gbk_to_utf8(gbk_path);
    if (!u) throw ProjectError("路径\"" + gbk_to_utf8(gbk_path) + "\"不是GBK文本");
    return *u;
}

bool same_file(std::string_view gbk_a, std::string_view gbk_b) {
    if (gbk_a == gbk_b) return true;
    std::optional<std::string> a = try_gbk_to_utf8(gbk_a), b = try_gbk_to_utf8(gbk_b);
    // An empty path, or one the resolver refuses (a zero byte), names no file.
    if (!a || !b || a->empty() || b->empty()) return false;
    try {
        return resolve_case_insensitive(*a) == resolve_case_insensitive(*b);
    } catch (const PathError&) {
        return false;
    }
}

std::optional<std::string> checked_project_name(std::string_view name) {
    std::size_t b = name.find_first_not_of(" \t");
    if (b == std::string_view::npos) return std::nullopt;
    std::size_t e = name.find_last_not_of(" \t") + 1;
    std::string n(name.substr(b, e - b));
    if (n == "." || n == ".." || n.find_first_of("/\\") != std::string::npos) return std::nullopt;
    return n;
}

bool plain_item_name(std::string_view text) {
    if (text.find('/') != std::string_view::npos || text.find("..") != std::string_view::npos) return false;
    // A backslash byte may be the trail byte of a double-byte character: walk by characters.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (gbk_lead_byte(static_cast<unsigned char>(text[i])))
            ++i;
        else if (text[i] == '\\')
            return false;
    }
    return true;
}

bool is_regular_file_at(const std::string& fs_path) {
    struct stat st;
    return ::stat(fs_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ProjectError write_failure(const std::runtime_error& e) {
    if (const auto* w = dynamic_cast<const FileWriteError*>(&e))
        return ProjectError(w->file() + ": 无法写入", write_failure_reason(*w));
    return ProjectError(e.what());
}

ProjectError folder_failure(const std::string& fs_path, const std::error_code& ec) {
    return ProjectError(fs_path, "无法建立文件夹: " + write_failure_reason(ec.value()));
}

std::string read_bounded(const std::string& fs_path, std::size_t max_bytes, const std::string& kind) {
    std::ifstream in(fs_path, std::ios::binary);
    if (!in)
        throw ProjectError(fs_path, errno == ENOENT   ? std::string("文件不存在")
                                    : errno == EACCES ? std::string("没有读取的权限")
                                                      : "无法打开(" + write_failure_reason(errno) + ")");
    std::string bytes;
    char buf[8192];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > max_bytes)
            throw ProjectError(fs_path, "大于" + std::to_string(max_bytes) + "个字节,不是" + kind);
    }
    if (in.bad()) throw ProjectError(fs_path, "读取中断");
    return bytes;
}

void put_int32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) out += static_cast<char>(u >> (8 * k) & 0xFF);
}

std::int32_t get_int32(std::string_view in, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(in.data() + at);
    return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                     std::uint32_t(b[3]) << 24);
}

int ParseFirstNumber(std::string_view text) {
    std::size_t i = text.find_first_of("0123456789");
    if (i == std::string_view::npos) return -1;
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(v);
}

}  // namespace varl::app
