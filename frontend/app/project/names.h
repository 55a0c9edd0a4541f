// Names and paths of a project as the front end keeps them: GBK bytes, never lower-cased (on Linux
// that would name another file and change the trail bytes of double-byte characters); they are
// compared without regard to letter case through the path resolver. Every stored path must fit
// the 260-byte fields of the project files with its terminating zero.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace varl::app {

// Errors of the project files and operations, in UTF-8. what() names the file and says what is
// wrong (for the terminal and the logs); reason() says what is wrong alone, for a message that
// names the file itself.
class ProjectError : public std::runtime_error {
  public:
    explicit ProjectError(const std::string& what) : std::runtime_error(what), reason_(what) {}
    ProjectError(const std::string& file, const std::string& reason)
        : std::runtime_error(file + ": " + reason), reason_(reason) {}
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

// The ending of the engineer's input data files, with and without its dot.
inline constexpr std::string_view kDataFileSuffix = ".dat";
inline constexpr std::string_view kDataFileEnding = kDataFileSuffix.substr(1);

// The longest path the project files hold: a 260-byte field with its terminating zero.
inline constexpr std::size_t kMaxStoredPath = 259;

// A file-system (UTF-8) path as it is stored (GBK); nothing when GBK cannot hold it or it is longer
// than kMaxStoredPath bytes in GBK.
std::optional<std::string> stored_path(std::string_view utf8_path);

// A stored (GBK) path as the file system names it (UTF-8); throws ProjectError when the bytes are
// not GBK.
std::string fs_path(std::string_view gbk_path);

// Whether two stored paths name the same file: each resolved against what exists, without regard
// to ASCII letter case, component by component. An empty path or one that is not GBK names none.
bool same_file(std::string_view gbk_a, std::string_view gbk_b);

// The project name as given (UTF-8), blanks trimmed at both ends; nothing when it is then empty, holds a
// separator ('/' or '\'), or is "." or "..".
std::optional<std::string> checked_project_name(std::string_view name);

// Whether a workspace-tree text (GBK) is a plain name: no '/', no '\' outside double-byte
// characters, and no "..".
bool plain_item_name(std::string_view text);

// Whether a file-system path names a regular file (following a symbolic link).
bool is_regular_file_at(const std::string& fs_path);

// A failed write (write_file_atomically) as a ProjectError in words for the user: the file and
// "无法写入: " with the reason.
ProjectError write_failure(const std::runtime_error& e);
// The same for a folder that could not be made (its file-system path and the error).
ProjectError folder_failure(const std::string& fs_path, const std::error_code& ec);

// The bytes of a small file (a file-system path); throws ProjectError when it cannot be read or is
// larger than `max_bytes` (then it is not the file `kind` names, e.g. "项目文件").
std::string read_bounded(const std::string& fs_path, std::size_t max_bytes, const std::string& kind);

// The 32-bit words of the project files, little-endian whatever the host: appends one to `out`;
// reads the one at byte `at` (the caller checks that four bytes are there).
void put_int32(std::string& out, std::int32_t v);
std::int32_t get_int32(std::string_view in, std::size_t at);

// The value of the first run of decimal digits in a text (a file name such as "df012.bgf"), or -1
// when the text holds no digit; a run too long for an int gives the largest int.
int ParseFirstNumber(std::string_view text);

}  // namespace varl::app
