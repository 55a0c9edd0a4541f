#include "common/project_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/gbk.h"

namespace varl {
namespace {

bool exists_entry(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

namespace {

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

// Splits a path at '/' and '\' into its components, leaving out empty ones and ".".
std::vector<std::string_view> split_components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = i;
        while (j < path.size() && path[j] != '/' && path[j] != '\\') ++j;
        std::string_view part = path.substr(i, j - i);
        if (!part.empty() && part != ".") parts.push_back(part);
        i = j + 1;
    }
    return parts;
}

// Calls visit(entry) for every entry of `dir` but "." and "..". A folder that cannot be read has none.
template <class Visit>
void for_each_entry(const std::string& dir, Visit visit) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (struct dirent* e = ::readdir(d)) {
        const std::string_view entry(e->d_name);
        if (entry != "." && entry != "..") visit(entry);
    }
    ::closedir(d);
}

// Of two entries equal without regard to ASCII letter case, the one a name resolves to: the
// smaller in byte order.
bool preferred_twin(std::string_view entry, std::string_view best) {
    return entry < best;
}

// The entry of `dir` that matches `name` without regard to ASCII letter case: the exact spelling
// when it exists (one lstat), else the preferred of the matching entries, else nothing.
std::optional<std::string> find_entry(const std::string& dir, std::string_view name) {
    if (exists_entry(join(dir, name))) return std::string(name);
    std::optional<std::string> best;
    for_each_entry(dir, [&](std::string_view entry) {
        if (equal_ignoring_ascii_case(entry, name) && (!best || preferred_twin(entry, *best)))
            best = std::string(entry);
    });
    return best;
}

// Walks the components below `base`, matching each against what exists; once a component does
// not exist, it and everything below keep the spelling given.
std::string walk(std::string base, const std::vector<std::string_view>& parts) {
    bool searching = true;
    for (std::string_view part : parts) {
        if (searching && part != "..") {
            if (auto found = find_entry(base, part)) {
                base = join(base, *found);
                continue;
            }
            searching = false;
        }
        base = join(base, part);
    }
    return base;
}

void refuse_nul(std::string_view text, const char* what) {
    if (text.find('\0') != std::string_view::npos)
        throw PathError(std::string(what) +
                        " holds a NUL character: " + gbk_to_utf8(text.substr(0, text.find('\0'))));
}

}  // namespace

std::string checked_project_folder(std::string_view project_folder_gbk) {
    std::string_view trimmed = trim_right(project_folder_gbk);
    if (trimmed.find_first_not_of(" \t") == std::string_view::npos)
        throw PathError("no project folder given");
    refuse_nul(trimmed, "the project folder name");
    auto utf8 = try_gbk_to_utf8(trimmed);
    if (!utf8) throw PathError("the project folder name is not valid GBK text: " + gbk_to_utf8(trimmed));
    std::string folder = *utf8;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // A folder written with other letter case or with backslashes is found the same way as the
    // files inside it.
    if (!is_directory(folder)) folder = resolve_case_insensitive(folder);
    if (is_directory(folder)) {
        char* real = ::realpath(folder.c_str(), nullptr);
        const bool root = real != nullptr && std::strcmp(real, "/") == 0;
        std::free(real);
        if (root)
            throw PathError("the project folder is the file-system root \"" + folder +
                            "\"; a project needs a folder of its own");
        return folder;
    }
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) throw PathError("the project folder is not a folder: " + folder);
    throw PathError("the project folder does not exist: " + folder);
}

void check_project_subfolders(const std::string& project_folder_fs) {
    for (const char* sub : kProjectSubfolders) {
        std::optional<std::string> found = find_entry(project_folder_fs, sub);
        if (!found || !is_directory(join(project_folder_fs, *found)))
            throw PathError("the project folder " + project_folder_fs + " has no folder " + sub +
                            " (a project holds the folders DATA, TEMP, RESULT and GRAPH)");
    }
}

std::string resolve_project_path(const std::string& project_folder_fs, std::string_view suffix_gbk) {
    // A blank folder would turn "\temp\x" into "/temp/x", a name at the file-system root.
    if (std::string_view(project_folder_fs).find_first_not_of(' ') == std::string_view::npos)
        throw PathError("no project folder given");
    refuse_nul(suffix_gbk, "the file name");
    auto suffix = try_gbk_to_utf8(suffix_gbk);
    if (!suffix) throw PathError("the file name is not valid GBK text: " + gbk_to_utf8(suffix_gbk));
    std::vector<std::string_view> parts = split_components(*suffix);
    for (std::string_view part : parts)
        if (part == "..")
            throw PathError("the file name " + *suffix + " leads out of the project folder (\"..\")");

    std::string whole = project_folder_fs;
    for (std::string_view part : parts) whole = join(whole, part);
    // The usual case, every component spelled as it exists, costs one lstat.
    if (exists_entry(whole)) return whole;
    return walk(project_folder_fs, parts);
}

namespace {

std::string ascii_folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = ascii_lower(c);
    return folded;
}

}  // namespace

FolderNames::FolderNames(std::string folder_fs) : folder_(std::move(folder_fs)) { list(); }

void FolderNames::list() {
    by_folded_name_.clear();
    for_each_entry(folder_, [&](std::string_view entry) {
        auto [it, added] = by_folded_name_.try_emplace(ascii_folded(entry), entry);
        if (!added && preferred_twin(entry, it->second)) it->second = std::string(entry);
    });
}

std::string FolderNames::path(std::string_view name) {
    const std::string exact = join(folder_, name);
    if (exists_entry(exact)) return exact;
    const std::string folded = ascii_folded(name);
    for (int pass = 0; pass < 2; ++pass) {
        const auto it = by_folded_name_.find(folded);
        if (it == by_folded_name_.end()) break;
        const std::string found = join(folder_, it->second);
        if (exists_entry(found)) return found;
        list();  // the entry is gone: the folder as it is now
    }
    by_folded_name_.try_emplace(folded, name);
    return exact;
}

std::string resolve_case_insensitive(const std::string& path) {
    if (path.empty()) throw PathError("empty path");
    refuse_nul(path, "the path");
    std::string normal = path;
    for (char& c : normal)
        if (c == '\\') c = '/';
    bool absolute = normal.front() == '/';
    std::vector<std::string_view> parts = split_components(normal);
    std::string base = absolute ? "/" : "";
    if (parts.empty()) return absolute ? "/" : ".";

    std::string whole = base;
    for (std::string_view part : parts) whole = join(whole, part);
    if (exists_entry(whole)) return whole;
    return walk(base, parts);
}

}  // namespace varl
