// Names in the system are the project folder plus a fixed suffix such as "\temp\1-2.001".
// The resolver turns them into file-system paths: backslashes become '/', and each component is
// matched without regard to ASCII letter case against what exists (a new file keeps the spelling
// given). Paths are never cut to a field width.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varl {

class PathError : public std::runtime_error {
public:
    explicit PathError(const std::string& what) : std::runtime_error(what) {}
};

// Checks that a project folder (GBK, as in path.pth) is usable: not blank, an existing folder and
// not the file-system root (nothing is ever written relative to the root). Returns its
// file-system (UTF-8) path with trailing blanks dropped; throws PathError with a clear message
// otherwise (a name GBK cannot hold back to UTF-8 is refused too).
std::string checked_project_folder(std::string_view project_folder_gbk);

// The folder of a project that holds its data files (*.dat).
inline constexpr const char* kDataSubfolder = "DATA";

// The folders every project holds, as the front end creates them.
inline constexpr const char* kProjectSubfolders[] = {kDataSubfolder, "TEMP", "RESULT", "GRAPH"};

// Checks that a project folder (a file-system path, as checked_project_folder returns it) holds
// the folders DATA, TEMP, RESULT and GRAPH, each matched without regard to letter case; throws
// PathError naming the first one missing.
void check_project_subfolders(const std::string& project_folder_fs);

// Resolves a system name: the project folder (file-system path) followed by a suffix (GBK) that
// begins with a backslash. Each existing component is matched case-insensitively; the remaining
// components keep their spelling. Returns the UTF-8 file-system path.
std::string resolve_project_path(const std::string& project_folder_fs, std::string_view suffix_gbk);

// The entries of one folder listed once, so that a program naming hundreds of new files in it (the
// drawings of GRAPH) resolves each name without a scan of the folder. A name resolves as
// resolve_project_path resolves the last component of a path: the exact spelling when it exists,
// else the smallest entry (in byte order) equal to it without regard to ASCII letter case, else the
// name as given. The entries are those listed at construction and the names resolved since; an
// entry found gone is listed again. This holds while the running program is the only one adding
// entries to the folder (the project lock) and adds them by the names it resolved here.
class FolderNames {
  public:
    // `folder_fs`: an existing folder's file-system path.
    explicit FolderNames(std::string folder_fs);
    // The path of `name` (one UTF-8 component) in the folder.
    std::string path(std::string_view name);

  private:
    void list();
    std::string folder_;
    std::map<std::string, std::string> by_folded_name_;  // name in ASCII lower case -> smallest entry
};

// Whether two names are the same without regard to ASCII letter case (the bytes of double-byte GBK
// characters are compared as they are).
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// Resolves any path given with '/' or '\' separators, matching existing components without
// regard to letter case.
std::string resolve_case_insensitive(const std::string& path);

}  // namespace varl
