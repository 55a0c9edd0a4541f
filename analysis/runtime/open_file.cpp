// The open file under every kind of file: opening in the four ways with the run's register of
// the files it began, the register itself (RunFiles), and the shared helpers of file_io.h.
#include "analysis/runtime/open_file.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "analysis/runtime/file_io.h"
#include "analysis/runtime/stop_signals.h"

namespace varl {

namespace detail {

std::string sys_error() {
    return std::strerror(errno);
}

namespace {

[[noreturn]] void throw_open_error(const std::string& path, int err, bool creating) {
    if (err == ENOENT && !creating) throw FileError("file not found: " + path);
    if (err == EISDIR) throw FileError("cannot open " + path + ": it is a folder");
    throw FileError(std::string(creating ? "cannot create " : "cannot open ") + path + ": " +
                    std::strerror(err));
}

}  // namespace

Opened open_file(const std::string& path, OpenMode mode, char* buffer) {
    // A file created while the stop signals are held is registered with RunFiles before a stop's
    // handler can run, so a stop never leaves a file it created but had not yet registered.
    const StopSignalsHeld held;
    Opened o;
    int fd = -1;
    const int base = O_CLOEXEC;
    switch (mode) {
        case OpenMode::Existing:
            fd = ::open(path.c_str(), O_RDWR | base);
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY)) {
                fd = ::open(path.c_str(), O_RDONLY | base);
                o.read_only = fd >= 0;
            }
            if (fd < 0) throw_open_error(path, errno, false);
            break;
        case OpenMode::CreateIfMissing:
            for (;;) {
                fd = ::open(path.c_str(), O_RDWR | base);
                if (fd >= 0) break;
                if (errno != ENOENT) throw_open_error(path, errno, false);
                fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | base, 0666);
                if (fd >= 0) {
                    o.created = true;
                    break;
                }
                if (errno != EEXIST) throw_open_error(path, errno, true);
            }
            break;
        case OpenMode::CreateNew:
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | base, 0666);
            if (fd < 0) throw_open_error(path, errno, true);
            o.created = true;
            break;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw_open_error(path, err, false);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError("cannot open " + path + ": it is a folder");
    }
    o.size = S_ISREG(st.st_mode) ? st.st_size : 0;
    o.f = ::fdopen(fd, o.read_only ? "rb" : "r+b");
    if (!o.f) {
        const int err = errno;
        ::close(fd);
        throw_open_error(path, err, false);
    }
    if (buffer) std::setvbuf(o.f, buffer, _IOFBF, kStdioBuffer);
    __fsetlocking(o.f, FSETLOCKING_BYCALLER);
    if (o.created) RunFiles::begun(path);
    return o;
}

void seek_to(std::FILE* f, long long pos, const std::string& path) {
    if (::fseeko(f, static_cast<off_t>(pos), SEEK_SET) != 0)
        throw FileError("cannot position in " + path + ": " + sys_error());
}

void write_bytes(std::FILE* f, const void* p, std::size_t n, const std::string& path) {
    if (n && std::fwrite(p, 1, n, f) != n) throw FileError("cannot write " + path + ": " + sys_error());
}

[[noreturn]] void throw_read_only(const std::string& path) {
    throw FileError("cannot write " + path + ": the file may only be read");
}

}  // namespace detail

namespace {

using detail::sys_error;

struct Registry {
    std::mutex m;
    std::vector<std::string> paths;
    std::vector<std::string> finished;  // begun, then finished
    std::unordered_map<std::string, std::size_t> slot_of;  // path -> its slot in signal_table
};

// The begun files as absolute paths (malloc'd), for a signal handler, and those finished since
// (kept): a slot is filled and emptied only under the registry's mutex, and read without it by
// remove_begun_in_folder and end_begun_in_folder, which see either the full pointer or none (a
// lock-free atomic). A string is freed only after its slot is emptied; a finished file moves from
// one table to the other with the string.
constexpr std::size_t kSignalSlots = 4096;
std::atomic<char*> signal_table[kSignalSlots];
std::atomic<char*> finished_table[kSignalSlots];
static_assert(std::atomic<char*>::is_always_lock_free);

// Puts `abs` into the first free slot of `table`; false when every slot is taken.
bool take_slot(std::atomic<char*> (&table)[kSignalSlots], char* abs, std::size_t* slot) {
    for (std::size_t k = 0; k < kSignalSlots; ++k) {
        if (table[k].load() != nullptr) continue;
        table[k].store(abs);
        *slot = k;
        return true;
    }
    return false;
}

// The absolute path of a file: the real path of its folder and its name, or nothing.
char* absolute_copy(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = ::realpath(dir.c_str(), nullptr);
    if (!real) return nullptr;
    std::string whole = real;
    std::free(real);
    if (whole.back() != '/') whole += '/';
    whole += name;
    return ::strdup(whole.c_str());
}

void forget_slot(Registry& r, const std::string& path) {
    auto it = r.slot_of.find(path);
    if (it == r.slot_of.end()) return;
    std::free(signal_table[it->second].exchange(nullptr));
    r.slot_of.erase(it);
}

// Moves the begun file's string to the table of finished files when `keep` (a file finished the first
// time; freed when that table is full), else frees it.
void finish_slot(Registry& r, const std::string& path, bool keep) {
    auto it = r.slot_of.find(path);
    if (it == r.slot_of.end()) return;
    char* abs = signal_table[it->second].load();
    std::size_t slot = 0;
    const bool kept = keep && take_slot(finished_table, abs, &slot);
    signal_table[it->second].store(nullptr);
    if (!kept) std::free(abs);
    r.slot_of.erase(it);
}

// Whether the absolute path `p` lies inside `folder` (n bytes, without a trailing '/').
bool in_folder(const char* p, const char* folder, std::size_t n) noexcept {
    return p != nullptr && std::strncmp(p, folder, n) == 0 && p[n] == '/';
}

// Never destroyed, so that exit handlers may still use it.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// remove_file, RunFiles

void remove_file(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw FileError("cannot remove " + path + ": " + sys_error());
}

void RunFiles::begun(const std::string& path) {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    if (std::find(r.paths.begin(), r.paths.end(), path) != r.paths.end()) return;
    r.paths.push_back(path);
    char* abs = absolute_copy(path);
    if (!abs) return;
    std::size_t slot = 0;
    if (take_slot(signal_table, abs, &slot))
        r.slot_of[path] = slot;
    else
        std::free(abs);
}

void RunFiles::finished(const std::string& path) {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    const bool first = std::erase(r.paths, path) > 0 &&
                       std::find(r.finished.begin(), r.finished.end(), path) == r.finished.end();
    if (first) r.finished.push_back(path);
    finish_slot(r, path, first);
}

void RunFiles::remove_begun_in_folder(const char* folder) noexcept {
    const std::size_t n = std::strlen(folder);
    if (n == 0) return;
    for (std::atomic<char*>& slot : signal_table) {
        const char* p = slot.load();
        if (in_folder(p, folder, n)) ::unlink(p);
    }
}

void RunFiles::end_begun_in_folder(const char* folder, const char* line) noexcept {
    const std::size_t n = std::strlen(folder);
    if (n == 0) return;
    for (const auto* table : {&signal_table, &finished_table})
        for (const std::atomic<char*>& slot : *table) {
            const char* p = slot.load();
            if (in_folder(p, folder, n)) append_last_line(p, line);
        }
}

void append_last_line(const char* path, const char* line) noexcept {
    const int fd = ::open(path, O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
    const auto put = [fd](const char* text, std::size_t len) {
        while (len > 0) {
            const ssize_t w = ::write(fd, text, len);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return;
            text += w;
            len -= static_cast<std::size_t>(w);
        }
    };
    if (last != '\n') put("\n", 1);
    put(line, std::strlen(line));
    put("\n", 1);
    ::close(fd);
}

void RunFiles::remove_all_begun() {
    std::vector<std::string> paths;
    {
        Registry& r = registry();
        std::lock_guard lock(r.m);
        paths.swap(r.paths);
        for (const std::string& p : paths) forget_slot(r, p);
    }
    // A stopping run removes what it can; a file that cannot be removed is no reason to stop
    // differently.
    for (const std::string& p : paths) ::unlink(p.c_str());
}

std::vector<std::string> RunFiles::begun_paths() {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    return r.paths;
}

std::vector<std::string> RunFiles::finished_paths() {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    return r.finished;
}

// ---------------------------------------------------------------------------------------------
// detail::OpenFile

namespace detail {

OpenFile::OpenFile(OpenFile&& o) noexcept
    : kind_(o.kind_),
      f_(std::exchange(o.f_, nullptr)),
      path_(std::move(o.path_)),
      buf_(std::move(o.buf_)),
      read_only_(std::exchange(o.read_only_, false)) {}

OpenFile& OpenFile::operator=(OpenFile&& o) noexcept {
    if (this != &o) {
        release();
        f_ = std::exchange(o.f_, nullptr);
        path_ = std::move(o.path_);
        buf_ = std::move(o.buf_);
        read_only_ = std::exchange(o.read_only_, false);
    }
    return *this;
}

long long OpenFile::open(const std::string& path, OpenMode mode, bool buffered) {
    release();
    // Not value-initialised: stdio fills what it reads or writes before it uses it.
    auto buf = buffered ? std::make_unique_for_overwrite<char[]>(kStdioBuffer) : nullptr;
    const Opened o = open_file(path, mode, buf.get());
    f_ = o.f;
    buf_ = std::move(buf);
    path_ = path;
    read_only_ = o.read_only;
    return o.size;
}

void OpenFile::require_open(const char* what) const {
    if (!f_)
        throw FileError(std::string("cannot ") + what + " a " + kind_ + " that is not open" +
                        (path_.empty() ? "" : " (" + path_ + ")"));
}

void OpenFile::require_writable() const {
    if (read_only_) throw_read_only(path_);
}

void OpenFile::flush() {
    require_open("flush");
    if (std::fflush(f_) != 0) throw FileError("cannot write " + path_ + ": " + sys_error());
}

void OpenFile::release() noexcept {
    if (f_) std::fclose(std::exchange(f_, nullptr));
    buf_.reset();
}

void OpenFile::close() {
    if (!f_) return;
    const int failed = std::fclose(std::exchange(f_, nullptr));  // before the buffer goes
    const int err = errno;
    buf_.reset();
    if (failed != 0) throw FileError("cannot write " + path_ + ": " + std::strerror(err));
}

void OpenFile::close_and_delete() {
    const bool was_open = f_ != nullptr;
    release();
    if (!was_open) return;
    remove_file(path_);
    RunFiles::finished(path_);
}

}  // namespace detail

}  // namespace varl
