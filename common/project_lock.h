// One run per project: an analysis program holds an exclusive lock on its project folder for the
// whole run, so that two programs never write the same TEMP files at once.
//
// The lock is an advisory flock(2) on the project folder itself (a descriptor of the folder), so
// that removing or replacing any file inside cannot let a second program in. The holder writes its
// program name and process id into the file ".varl.lock" of the folder (created when missing,
// never removed), so that a program that finds the project busy can name the one running. The lock
// belongs to the open folder: it is released by release(), by the destructor, and by the kernel
// when the process ends in any way; it is not inherited by programs the holder starts
// (close-on-exec).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace varl {

// The name of the lock file inside the project folder.
inline constexpr const char* kProjectLockName = ".varl.lock";

// The project is locked by another run. holder() is what that run wrote into the lock file
// ("varl-in (process 1234)"), or empty when it has not written it yet.
class ProjectBusy : public std::runtime_error {
  public:
    ProjectBusy(const std::string& what, std::string holder)
        : std::runtime_error(what), holder_(std::move(holder)) {}
    const std::string& holder() const { return holder_; }

  private:
    std::string holder_;
};

class ProjectLockError : public std::runtime_error {
  public:
    explicit ProjectLockError(const std::string& what) : std::runtime_error(what) {}
};

// The process id of the run that holds the lock of the project folder (a file-system path), as
// the kernel's table of locks (/proc/locks) gives it; 0 when no run holds it or the table cannot
// be read. Looking takes no lock, so it never makes a program that starts meanwhile find the
// project busy.
long project_lock_holder(const std::string& project_folder_fs);

// The process id of the last run that took the lock of the project folder, as that run wrote it
// into the lock file ("<program> (process <pid>)"); 0 when the file is missing, unreadable or
// holds no such text. The run may still hold the lock or may have released it.
long project_lock_last_holder(const std::string& project_folder_fs);

class ProjectLock {
  public:
    ProjectLock() = default;
    ~ProjectLock() { release(); }
    ProjectLock(ProjectLock&& o) noexcept;
    ProjectLock& operator=(ProjectLock&& o) noexcept;
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Takes the lock of the project folder (a file-system path) for `program` without waiting.
    // Throws ProjectBusy when another run holds it, ProjectLockError when the lock file cannot be
    // opened (a read-only project, a lock file that is a folder or a link).
    static ProjectLock acquire(const std::string& project_folder_fs, std::string_view program);

    bool held() const { return folder_fd_ >= 0; }
    // The path of the lock file ("" when not held).
    const std::string& path() const { return path_; }
    // Releases the lock; nothing when none is held.
    void release() noexcept;

  private:
    int folder_fd_ = -1;  // the locked project folder
    int fd_ = -1;         // the lock file, holding the holder's name
    std::string path_;
};

}  // namespace varl
