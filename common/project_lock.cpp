#include "common/project_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace varl {
namespace {

// What a holder writes: "<program> (process <pid>)". Read back bounded: the file is ours, but a
// project folder may come from anywhere.
constexpr std::size_t kMaxHolderText = 256;
// The text between the program's name and the process id; a ')' ends the number.
constexpr std::string_view kProcessMark = " (process ";

std::string read_holder(int fd) {
    char buf[kMaxHolderText];
    ssize_t n;
    do {
        n = ::pread(fd, buf, sizeof buf, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return "";
    std::string text(buf, static_cast<std::size_t>(n));
    const std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

// The kernel's table of file locks: one lock a line, "<n>: FLOCK ADVISORY WRITE <pid>
// <major>:<minor>:<inode> <start> <end>" with the device numbers in hexadecimal; a waiter's line
// has "->" after the number.
constexpr const char* kLockTable = "/proc/locks";

}  // namespace

long project_lock_holder(const std::string& project_folder_fs) {
    struct stat st;
    if (::stat(project_folder_fs.c_str(), &st) != 0) return 0;
    std::ifstream table(kLockTable);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, device;
        long pid = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK") continue;
        if (!(fields >> mode >> access >> pid >> device)) continue;
        unsigned major_no = 0, minor_no = 0;
        unsigned long long inode = 0;
        if (std::sscanf(device.c_str(), "%x:%x:%llu", &major_no, &minor_no, &inode) != 3) continue;
        if (major_no == ::major(st.st_dev) && minor_no == ::minor(st.st_dev) && inode == st.st_ino) return pid;
    }
    return 0;
}

long project_lock_last_holder(const std::string& project_folder_fs) {
    const std::string path = project_folder_fs + "/" + kProjectLockName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat st;
    const std::string holder = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? read_holder(fd) : std::string();
    ::close(fd);
    const std::size_t at = holder.rfind(kProcessMark);
    if (at == std::string::npos || holder.empty() || holder.back() != ')') return 0;
    long pid = 0;
    for (std::size_t i = at + kProcessMark.size(); i + 1 < holder.size(); ++i) {
        if (holder[i] < '0' || holder[i] > '9' || pid > 99999999) return 0;
        pid = pid * 10 + (holder[i] - '0');
    }
    return pid;
}

ProjectLock::ProjectLock(ProjectLock&& o) noexcept
    : folder_fd_(std::exchange(o.folder_fd_, -1)), fd_(std::exchange(o.fd_, -1)), path_(std::move(o.path_)) {}

ProjectLock& ProjectLock::operator=(ProjectLock&& o) noexcept {
    if (this != &o) {
        release();
        folder_fd_ = std::exchange(o.folder_fd_, -1);
        fd_ = std::exchange(o.fd_, -1);
        path_ = std::move(o.path_);
    }
    return *this;
}

ProjectLock ProjectLock::acquire(const std::string& project_folder_fs, std::string_view program) {
    std::string path = project_folder_fs;
    if (path.empty() || path.back() != '/') path += '/';
    path += kProjectLockName;
    // The lock is taken on the folder itself: whatever becomes of the lock file, the folder stays
    // the one object every run of the project opens.
    const int folder_fd = ::open(project_folder_fs.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0)
        throw ProjectLockError("cannot open the project folder " + project_folder_fs + " to lock it: " +
                               std::strerror(errno));
    int rc;
    do {
        rc = ::flock(folder_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(folder_fd);
        if (err != EWOULDBLOCK)
            throw ProjectLockError("cannot lock the project " + project_folder_fs + ": " + std::strerror(err));
        // Only the holder writes the lock file: a program that finds the project busy only reads it.
        std::string holder;
        const int rd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (rd >= 0) {
            struct stat st;
            if (::fstat(rd, &st) == 0 && S_ISREG(st.st_mode)) holder = read_holder(rd);
            ::close(rd);
        }
        throw ProjectBusy("the project " + project_folder_fs + " is in use by " +
                              (holder.empty() ? std::string("another program") : holder),
                          holder);
    }
    // O_NOFOLLOW: a link planted in the project folder must not make the run create or write a
    // file elsewhere.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int err = errno;
        ::close(folder_fd);
        throw ProjectLockError("cannot open the project's lock file " + path + ": " + std::strerror(err));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ::close(folder_fd);
        throw ProjectLockError("cannot lock the project: its lock file " + path + " is not a regular file");
    }
    const std::string text = std::string(program).append(kProcessMark) + std::to_string(::getpid()) + ")\n";
    if (::ftruncate(fd, 0) == 0) {
        ssize_t n;
        do {
            n = ::pwrite(fd, text.data(), text.size(), 0);
        } while (n < 0 && errno == EINTR);
    }
    ProjectLock lock;
    lock.folder_fd_ = folder_fd;
    lock.fd_ = fd;
    lock.path_ = std::move(path);
    return lock;
}

void ProjectLock::release() noexcept {
    if (folder_fd_ < 0) return;
    ::close(fd_);
    ::flock(folder_fd_, LOCK_UN);
    ::close(folder_fd_);
    fd_ = -1;
    folder_fd_ = -1;
    path_.clear();
}

}  // namespace varl
