// The project's list of data files, VARLW.dpr: a little-endian int32 count, then one 260-byte
// entry per data file (a GBK path, NUL-terminated, the rest zero), in the order they were added.
// The file is rewritten whole through a temporary file renamed over it at every change, so a
// reader never sees half of it; nothing stays open between calls.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varl::app {

inline constexpr const char* kDataFileListName = "VARLW.dpr";
inline constexpr std::size_t kDataFileListHeader = 4;
inline constexpr std::size_t kDataFileListEntry = 260;

// The entries of a VARLW.dpr content; throws ProjectError (naming `file`) when the count is
// negative or more than the bytes hold, an entry has no terminating zero, or bytes that are not
// zero follow the last entry the count takes in (entries the count leaves out).
std::vector<std::string> parse_data_file_list(const std::string& bytes, const std::string& file);

// What makes an entry (GBK) name no data file a project can hold, in words for the user (UTF-8):
// it is empty, is not GBK text, is not a full path, or names a folder; nothing when the entry can
// stand.
std::optional<std::string> data_file_entry_problem(std::string_view gbk_entry);

class DataFileList {
  public:
    // The list file (a file-system path); reads its count when the file exists (a damaged file
    // throws ProjectError and leaves the count as it was).
    void SetPath(const std::string& fs_path);
    const std::string& path() const { return path_; }
    bool Exists() const;
    // Writes an empty list (count 0).
    void Create();
    // Forgets the count; the file is not touched.
    void Close() { count_ = 0; }
    // The count as the file held it when last read or written here; another window may have
    // written it since, so every read below takes the file as it is now (and the count with it).
    int count() const { return count_; }
    // The entries (GBK) as the file holds them now.
    std::vector<std::string> Entries() const { return read_entries(); }
    // Entry `index` (GBK) of the file as it is now, or nothing when it has no such entry.
    std::optional<std::string> GetAt(int index) const;
    // Appends a GBK path (no duplicate test); throws ProjectError for a path longer than
    // kMaxStoredPath bytes or holding a zero byte, or when the file cannot be read or written.
    void Add(const std::string& gbk_path);
    // Removes entry `index`; throws ProjectError for an index outside 0..count - 1.
    void RemoveAt(int index);
    // Asked before a read-only list file is written: false keeps it as it is (the write throws
    // ProjectError saying so). No guard: written, keeping its mode.
    void set_write_guard(std::function<bool()> guard) { guard_ = std::move(guard); }

  private:
    std::vector<std::string> read_entries() const;
    void write_entries(const std::vector<std::string>& entries);

    std::string path_;
    mutable int count_ = 0;
    std::function<bool()> guard_;
};

}  // namespace varl::app
