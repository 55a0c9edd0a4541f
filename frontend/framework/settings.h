// The front end's profile: an INI file in the user's configuration folder (XDG), read and
// written through QSettings in a plain INI form of our own: "[section]" lines and "key=value"
// lines, all UTF-8 as written, nothing escaped or quoted, so that other INI readers (Python's
// configparser) read sections such as "最近项目" and values such as "0,1,-1,..." as they are.
// Values are single lines; a line break in a value is stored as a blank.
#pragma once

#include <QSettings>
#include <memory>
#include <string>
#include <vector>

namespace varl::framework {

inline constexpr const char* profile_organisation = "varl";
inline constexpr const char* profile_application = "VARLW";

// <XDG config folder>/varl/VARLW.ini
std::string default_profile_path();

class Profile {
  public:
    explicit Profile(const std::string& path = default_profile_path());

    std::string path() const;
    std::string read_string(const std::string& section, const std::string& key, const std::string& fallback = {}) const;
    void write_string(const std::string& section, const std::string& key, const std::string& value);
    int read_int(const std::string& section, const std::string& key, int fallback) const;
    void write_int(const std::string& section, const std::string& key, int value);
    bool contains(const std::string& section, const std::string& key) const;
    void remove(const std::string& section, const std::string& key);
    // Writes what is pending to the file.
    void sync();

  private:
    std::unique_ptr<QSettings> settings_;
};

// The number of this main window among those of one profile open at once, 0 for the first: each
// holds, for its life, a lock on a file beside the profile ("<profile>.window<n>.lock"), and the
// lowest number whose file no other holds is taken (at most kWindowSlots; 0 when none is free or
// no lock can be made). A window of number n is placed n steps down and right of the placement
// saved, so that two windows started one after the other do not lie one on the other.
class WindowSlot {
  public:
    static constexpr int kWindowSlots = 16;
    explicit WindowSlot(const std::string& profile_path);
    ~WindowSlot();
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;
    int number() const { return number_; }

  private:
    int fd_ = -1;
    int number_ = 0;
};

// A list of recently used files, most recent first, of a fixed length; stored as values
// `entry_format` with %1 numbered from 1 ("项目%1", "File%1") in one section.
class RecentList {
  public:
    RecentList(std::string section, std::string entry_format, int size = 4);

    void add(const std::string& path);
    void remove(const std::string& path);
    const std::vector<std::string>& entries() const { return entries_; }

    void load(const Profile& profile);
    void save(Profile& profile) const;

  private:
    std::string key(int n) const;
    std::string section_, format_;
    int size_;
    std::vector<std::string> entries_;
};

// The sections the front end keeps.
inline constexpr const char* section_setting = "setting";
inline constexpr const char* section_recent_projects = "最近项目";
inline constexpr const char* entry_recent_project = "项目%1";
inline constexpr const char* section_project_settings = "ProjectSettings";
inline constexpr const char* section_settings = "Settings";
inline constexpr const char* section_recent_files = "Recent File List";
inline constexpr const char* entry_recent_file = "File%1";

}  // namespace varl::framework
