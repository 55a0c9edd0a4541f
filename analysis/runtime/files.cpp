// The analysis programs' files. Text, record and stream files use stdio with a buffer of our own
// (locking off: a file belongs to one thread); every item goes through the buffer, and the stream
// is only repositioned when the kind of access changes. Direct-access files write through with
// pwrite and read from a page cache. Binary items are converted to and from little-endian bytes
// explicitly.
#include "analysis/runtime/files.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace varl {

namespace {

// Whether v holds an infinity or a NaN (a real whose exponent bits are all ones): sixteen reals
// at a time without a branch (a loop of a fixed count the compiler turns into vector operations),
// since nearly every record written is finite throughout.
template <typename T>
bool any_non_finite(std::span<const T> v) {
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    // The mask of the exponent bits for the width of T. A real is an infinity or a NaN exactly
    // when every one of these bits is set. Any finite value, zero included, leaves at least one of
    // them clear.
    constexpr Bits kExponent = static_cast<Bits>(sizeof(T) == 4 ? 0x7f800000ull : 0x7ff0000000000000ull);
    constexpr std::size_t kGroup = 16;
    // The count rounded down to a multiple of the group. For 37 reals, whole is 32: two full
    // groups of sixteen, and the last 5 go through the tail loop below.
    const std::size_t whole = v.size() - v.size() % kGroup;
    // Results are ORed together, never tested inside the loops, so each loop has no early exit and
    // no data-dependent branch.
    unsigned found = 0;
    for (std::size_t i = 0; i < whole; i += kGroup)
        for (std::size_t k = 0; k < kGroup; ++k)
            found |= (std::bit_cast<Bits>(v[i + k]) & kExponent) == kExponent ? 1u : 0u;
    // The 0 to 15 reals after the last full group, one at a time.
    for (std::size_t i = whole; i < v.size(); ++i)
        found |= (std::bit_cast<Bits>(v[i]) & kExponent) == kExponent ? 1u : 0u;
    return found != 0;
}

// The index of the first real of v that is an infinity or a NaN; v.size() when every one is finite.
template <typename T>
std::size_t first_non_finite(std::span<const T> v) {
    // The cheap branch-free scan settles the common all-finite case. Only a record that holds a
    // bad value pays for the second scan, which finds its index. std::isfinite agrees with the bit
    // test, so the second scan always finds one.
    if (!any_non_finite(v)) return v.size();
    return static_cast<std::size_t>(std::find_if(v.begin(), v.end(), [](T x) { return !std::isfinite(x); }) -
                                    v.begin());
}

// 64 KiB. OpenFile::open allocates a buffer of this size and open_file hands setvbuf the same
// size, so the two must stay equal.
constexpr std::size_t kStdioBuffer = 1 << 16;
// Also the upper bound on a direct-access record length in DirectFile::open.
constexpr std::int64_t kMaxRecordBytes = 0x7fffffff;  // largest length a 4-byte marker can hold
// A record of a sequential record file: its length in a marker of 4 bytes before and after it.
constexpr std::size_t kMarkBytes = 4;
// 8 bytes of framing per record: a record of 100 data bytes takes 108 bytes of the file.
constexpr long kFrameBytes = 2 * kMarkBytes;

// The kind of the last stdio access on a stream. A file opened for update needs a positioning call
// between writing and reading, so the stream is repositioned whenever the new access differs from
// this, and kNone forces a repositioning on the next access of either kind.
enum Last { kNone = 0, kRead = 1, kWrite = 2 };

// Reads errno at the moment of the call, so it must come before anything else that may change
// errno.
std::string sys_error() {
    return std::strerror(errno);
}

// ---- little-endian conversion ----

[[maybe_unused]] inline std::uint32_t swap32(std::uint32_t v) {
    // Only the big-endian branches call these; on a little-endian build they go unreferenced,
    // hence [[maybe_unused]].
    return __builtin_bswap32(v);
}
[[maybe_unused]] inline std::uint64_t swap64(std::uint64_t v) {
    return __builtin_bswap64(v);
}

// Stores v as sizeof(T) bytes, least significant byte first, through memcpy so p needs no
// alignment. The int32 0x01020304 becomes the bytes 04 03 02 01.
template <class T>
void store_le(unsigned char* p, T v) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 4) {
            v = std::bit_cast<T>(swap32(std::bit_cast<std::uint32_t>(v)));
        } else {
            v = std::bit_cast<T>(swap64(std::bit_cast<std::uint64_t>(v)));
        }
    }
    std::memcpy(p, &v, sizeof(T));
}

// The inverse of store_le; p may be unaligned, and the bytes are copied first and swapped in a
// register on a big-endian host.
template <class T>
T load_le(const unsigned char* p) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    T v;
    std::memcpy(&v, p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof(T) == 4) {
            v = std::bit_cast<T>(swap32(std::bit_cast<std::uint32_t>(v)));
        } else {
            v = std::bit_cast<T>(swap64(std::bit_cast<std::uint64_t>(v)));
        }
    }
    return v;
}

// Grows d by v.size() * sizeof(T) bytes and fills the new tail. A little-endian host copies the
// span in one memcpy; the empty check keeps memcpy from being given the data pointer of an empty
// span.
template <class T>
void append_le(std::vector<unsigned char>& d, std::span<const T> v) {
    const std::size_t at = d.size();
    d.resize(at + v.size() * sizeof(T));
    if constexpr (std::endian::native == std::endian::little) {
        if (!v.empty()) std::memcpy(d.data() + at, v.data(), v.size() * sizeof(T));
    } else {
        for (std::size_t i = 0; i < v.size(); ++i) store_le(d.data() + at + i * sizeof(T), v[i]);
    }
}

// The caller must guarantee that p holds out.size() * sizeof(T) bytes; the RecordReader methods
// check the remaining length before calling.
template <class T>
void copy_from_le(std::span<T> out, const unsigned char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        if (!out.empty()) std::memcpy(out.data(), p, out.size() * sizeof(T));
    } else {
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = load_le<T>(p + i * sizeof(T));
    }
}

// ---- opening ----

struct Opened {
    // Owns the descriptor once fdopen succeeds; closing the FILE closes it.
    std::FILE* f = nullptr;
    // Set only in the Existing mode, when the read-write open failed and the read-only one
    // succeeded.
    bool read_only = false;
    // True for CreateNew, even when O_TRUNC only emptied a file that was already there, and for
    // CreateIfMissing only when this call's O_EXCL open made the file. Only then is the path
    // registered with RunFiles.
    bool created = false;
    // The size from fstat; zero for anything that is not a regular file, such as a pipe or a
    // device.
    long long size = 0;
};

// ENOENT reads "not found" only for a plain open. When creating, ENOENT means a folder on the path
// is missing, and it falls through to the general message with the system's text.
[[noreturn]] void throw_open_error(const std::string& path, int err, bool creating) {
    if (err == ENOENT && !creating) throw FileError("file not found: " + path);
    if (err == EISDIR) throw FileError("cannot open " + path + ": it is a folder");
    throw FileError(std::string(creating ? "cannot create " : "cannot open ") + path + ": " +
                    std::strerror(err));
}

// The stop signals (SIGTERM, SIGINT, SIGHUP) held back while it lives: a file created in that
// time is registered with RunFiles before a stop's handler can run, so a stop never leaves a file
// it created but had not yet registered.
class StopSignalsHeld {
  public:
    // Blocks the three stops in the calling thread only and saves the mask that was in force. A
    // stop that arrives meanwhile stays pending rather than lost.
    StopSignalsHeld() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stops, sig);
        pthread_sigmask(SIG_BLOCK, &stops, &old_);
    }
    // Restores the saved mask exactly, so a stop that was already blocked stays blocked. A stop
    // that became pending is delivered here, after the file has been registered.
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  private:
    // The thread's signal mask from before the constructor, restored by the destructor.
    sigset_t old_;
};

// Opens the file in the given mode; with a buffer, stdio uses it (it must outlive the FILE).
Opened open_file(const std::string& path, OpenMode mode, char* buffer) {
    // Lives to the end of the function, so the registration at its end falls inside the held time;
    // a throw also restores the mask through the destructor.
    const StopSignalsHeld held;
    Opened o;
    int fd = -1;
    // Close-on-exec, so a program started by the run does not inherit the descriptor.
    const int base = O_CLOEXEC;
    switch (mode) {
        case OpenMode::Existing:
            fd = ::open(path.c_str(), O_RDWR | base);
            // Permission denied, a read-only file system or a running program's file: retried
            // read-only, and writes are refused later through read_only. Any other failure is
            // reported as it is.
            if (fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY)) {
                fd = ::open(path.c_str(), O_RDONLY | base);
                o.read_only = fd >= 0;
            }
            if (fd < 0) throw_open_error(path, errno, false);
            break;
        case OpenMode::CreateIfMissing:
            // Loops to handle a race. The file may be missing at the first open and then made by
            // someone else before the O_EXCL open, which fails with EEXIST, so the loop opens it
            // as an existing file. It goes round again if the file vanishes between the two.
            for (;;) {
                fd = ::open(path.c_str(), O_RDWR | base);
                if (fd >= 0) break;
                if (errno != ENOENT) throw_open_error(path, errno, false);
                // O_EXCL makes the creation this call's own, which is what marks the file as
                // created and registered.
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
    // fstat is needed for the folder test and the size; on its failure the descriptor is closed
    // before the throw so that it does not leak.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw_open_error(path, err, false);
    }
    // Opening a folder read-only succeeds, so a folder reached through the read-only fallback is
    // caught only here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError("cannot open " + path + ": it is a folder");
    }
    // The size returned by open to each kind of file, which then keeps its own count.
    o.size = S_ISREG(st.st_mode) ? st.st_size : 0;
    // The stdio mode matches the descriptor's access: "rb" only after the read-only fallback,
    // "r+b" otherwise.
    o.f = ::fdopen(fd, o.read_only ? "rb" : "r+b");
    if (!o.f) {
        const int err = errno;
        ::close(fd);
        throw_open_error(path, err, false);
    }
    // The caller's buffer must hold kStdioBuffer bytes. Without a buffer stdio keeps its own
    // default buffering; DirectFile passes none because it uses the descriptor directly.
    if (buffer) std::setvbuf(o.f, buffer, _IOFBF, kStdioBuffer);
    // Turns off stdio's internal locking for this stream, which is what lets TextFile read with
    // getc_unlocked; each file is used from one thread.
    __fsetlocking(o.f, FSETLOCKING_BYCALLER);
    // Still inside the held time, and only after every step that can fail, so a failed open never
    // registers a path.
    if (o.created) RunFiles::begun(path);
    return o;
}

// fseeko with off_t, so positions beyond 2 GiB work where off_t is 64 bits.
void seek_to(std::FILE* f, long long pos, const std::string& path) {
    if (::fseeko(f, static_cast<off_t>(pos), SEEK_SET) != 0)
        throw FileError("cannot position in " + path + ": " + sys_error());
}

// A zero-length write is skipped; a short fwrite counts as a failure.
void write_bytes(std::FILE* f, const void* p, std::size_t n, const std::string& path) {
    if (n && std::fwrite(p, 1, n, f) != n) throw FileError("cannot write " + path + ": " + sys_error());
}

// Keeps the start of a line read, for stepping back; only the last few thousand are kept, so that
// memory does not grow with the file (a step further back searches the file).
void remember_line_start(std::deque<long>& starts, long start) {
    // 4096 starts at most; the oldest is dropped, and a step back past the kept ones falls back to
    // TextFile::line_start_before.
    constexpr std::size_t kKeptStarts = 4096;
    if (starts.size() == kKeptStarts) starts.pop_front();
    starts.push_back(start);
}

// The message of every refused write to a file opened read-only.
[[noreturn]] void throw_read_only(const std::string& path) {
    throw FileError("cannot write " + path + ": the file may only be read");
}

// paths holds the begun files in their order of beginning; finished holds those that went from
// begun to finished, each once. A path lacks an entry in slot_of when absolute_copy failed or the
// table was full.
struct Registry {
    std::mutex m;
    std::vector<std::string> paths;
    std::vector<std::string> finished;  // begun, then finished
    std::unordered_map<std::string, std::size_t> slot_of;  // path -> its slot in signal_table
};

// The begun files as absolute paths (malloc'd), for a signal handler: a slot is filled and emptied
// only under the registry's mutex, and read without it by remove_begun_in_folder, which sees
// either the full pointer or none (a lock-free atomic). A string is freed only after its slot is
// emptied.
constexpr std::size_t kSignalSlots = 4096;
// A namespace-scope array, zero-initialized, so every slot starts empty (null).
std::atomic<char*> signal_table[kSignalSlots];
// A signal handler may only touch atomics that do not hide a lock; this proves that at compile
// time.
static_assert(std::atomic<char*>::is_always_lock_free);

// The absolute path of a file: the real path of its folder and its name, or nothing.
char* absolute_copy(const std::string& path) {
    // "data/out.bin" splits into "data" and "out.bin", "out.bin" into "." and itself, and "/x"
    // into "/" and "x".
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the folder is resolved, so the copy names the file even when the run later changes its
    // working folder. A folder that cannot be resolved gives null, and the file then gets no slot.
    char* real = ::realpath(dir.c_str(), nullptr);
    if (!real) return nullptr;
    std::string whole = real;
    std::free(real);
    // realpath gives "/" with its own slash for the root, so no slash is doubled.
    if (whole.back() != '/') whole += '/';
    whole += name;
    // malloc'd by strdup: freed by forget_slot, or by begun when no slot is free.
    return ::strdup(whole.c_str());
}

// The slot is emptied before the string is freed, keeping the rule stated at the table. A path
// without a slot returns here at once.
void forget_slot(Registry& r, const std::string& path) {
    auto it = r.slot_of.find(path);
    if (it == r.slot_of.end()) return;
    std::free(signal_table[it->second].exchange(nullptr));
    r.slot_of.erase(it);
}

// Never destroyed, so that exit handlers may still use it.
Registry& registry() {
    // Created on first use; the initialization of a function's static is thread-safe.
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// remove_file, RunFiles

void remove_file(const std::string& path) {
    // A file already gone counts as removed; any other failure throws.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw FileError("cannot remove " + path + ": " + sys_error());
}

// A path that is already begun is ignored, so it never takes a second slot. paths is searched
// linearly under the lock.
void RunFiles::begun(const std::string& path) {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    if (std::find(r.paths.begin(), r.paths.end(), path) != r.paths.end()) return;
    r.paths.push_back(path);
    char* abs = absolute_copy(path);
    // Without an absolute copy the path stays in paths, so remove_all_begun still removes it, but
    // remove_begun_in_folder cannot see it.
    if (!abs) return;
    // Takes the first empty slot. With all 4096 filled, the copy is freed and the path is known
    // only to the registry's lists.
    for (std::size_t k = 0; k < kSignalSlots; ++k) {
        if (signal_table[k].load() != nullptr) continue;
        signal_table[k].store(abs);
        r.slot_of[path] = k;
        return;
    }
    std::free(abs);
}

// Moved to finished only when it was begun, and only once; the slot is freed either way.
void RunFiles::finished(const std::string& path) {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    if (std::erase(r.paths, path) > 0 && std::find(r.finished.begin(), r.finished.end(), path) == r.finished.end())
        r.finished.push_back(path);
    forget_slot(r, path);
}

// Meant for a signal handler: it takes no lock and allocates nothing, only atomic loads, strncmp
// and unlink. A path matches when folder is its prefix followed by '/', so "/tmp/run" matches
// "/tmp/run/a" but not "/tmp/run2/a"; a folder given with a trailing slash matches nothing. Slots
// and lists are left as they were.
void RunFiles::remove_begun_in_folder(const char* folder) noexcept {
    const std::size_t n = std::strlen(folder);
    if (n == 0) return;
    for (std::atomic<char*>& slot : signal_table) {
        const char* p = slot.load();
        if (p != nullptr && std::strncmp(p, folder, n) == 0 && p[n] == '/') ::unlink(p);
    }
}

// The lists are emptied under the lock and the files unlinked outside it; the finished list is
// kept.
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

// A copy taken under the lock, so the caller may use it while other threads begin or finish files.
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

// The stream and the buffer move together, since stdio still points into the buffer; the source is
// left with no stream, so its release does nothing.
OpenFile::OpenFile(OpenFile&& o) noexcept
    : kind_(o.kind_),
      f_(std::exchange(o.f_, nullptr)),
      path_(std::move(o.path_)),
      buf_(std::move(o.buf_)),
      read_only_(std::exchange(o.read_only_, false)) {}

// The own stream is closed first, with any error of that close dropped; kind_ keeps this object's
// value.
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

// The previous file is released first, so an error of its close goes unreported. The new buffer
// passes to the object only once open_file has succeeded; on a throw it is freed here. Returns the
// file's size.
long long OpenFile::open(const std::string& path, OpenMode mode, bool buffered) {
    release();
    auto buf = buffered ? std::make_unique<char[]>(kStdioBuffer) : nullptr;
    const Opened o = open_file(path, mode, buf.get());
    f_ = o.f;
    buf_ = std::move(buf);
    path_ = path;
    read_only_ = o.read_only;
    return o.size;
}

// Builds a message from what, the kind and the path, when there is one.
void OpenFile::require_open(const char* what) const {
    if (!f_)
        throw FileError(std::string("cannot ") + what + " a " + kind_ + " that is not open" +
                        (path_.empty() ? "" : " (" + path_ + ")"));
}

void OpenFile::require_writable() const {
    if (read_only_) throw_read_only(path_);
}

// Only stdio's buffer is written; a failure throws with the system's text.
void OpenFile::flush() {
    require_open("flush");
    if (std::fflush(f_) != 0) throw FileError("cannot write " + path_ + ": " + sys_error());
}

// The result of fclose is dropped. The buffer is freed after fclose because fclose may still write
// from it.
void OpenFile::release() noexcept {
    if (f_) std::fclose(std::exchange(f_, nullptr));
    buf_.reset();
}

// The stream is taken from the object before fclose, so the object ends closed even when fclose
// fails; errno is saved before freeing the buffer can change it.
void OpenFile::close() {
    if (!f_) return;
    const int failed = std::fclose(std::exchange(f_, nullptr));  // before the buffer goes
    const int err = errno;
    buf_.reset();
    if (failed != 0) throw FileError("cannot write " + path_ + ": " + std::strerror(err));
}

// Buffered data is written by fclose before the file goes. A file that was not open is neither
// removed nor marked finished.
void OpenFile::close_and_delete() {
    const bool was_open = f_ != nullptr;
    release();
    if (!was_open) return;
    remove_file(path_);
    RunFiles::finished(path_);
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// TextFile

TextFile::TextFile(const std::string& path, OpenMode mode) {
    // Opening can throw, and the constructor then throws with it.
    open(path, mode);
}

// Only resets the reading state; file_ closes the stream in its own destructor.
TextFile::~TextFile() {
    reset();
}

// Delegates to the assignment, which runs on members already in their default state.
TextFile::TextFile(TextFile&& o) noexcept {
    *this = std::move(o);
}

// The scratch buffer read_buf_ is not moved, so each object keeps its own storage.
TextFile& TextFile::operator=(TextFile&& o) noexcept {
    if (this != &o) {
        reset();
        file_ = std::move(o.file_);
        line_no_ = std::exchange(o.line_no_, 0);
        limits_ = o.limits_;
        line_starts_ = std::move(o.line_starts_);
        pos_ = std::exchange(o.pos_, 0);
        last_ = std::exchange(o.last_, kNone);
        back_line_ = std::move(o.back_line_);
        back_raw_len_ = std::exchange(o.back_raw_len_, 0);
        replay_ = std::exchange(o.replay_, false);
    }
    return *this;
}

// back_line_ and read_buf_ are kept: with replay_ false no one reads back_line_, and read_buf_
// keeps its capacity.
void TextFile::reset() noexcept {
    limits_ = TextLimits{};
    line_starts_.clear();
    line_no_ = 0;
    pos_ = 0;
    last_ = kNone;
    replay_ = false;
}

// Each open starts with the default limits.
void TextFile::open(const std::string& path, OpenMode mode) {
    reset();
    file_.open(path, mode, true);
}

// pos_ is the byte offset of the next line to read, counted by the reader itself rather than asked
// of the stream. raw counts every byte taken from the stream, the line end included. At the end of
// the file it returns false and leaves line unchanged.
bool TextFile::read_line(std::string& line) {
    file_.require_open("read");
    // The step back over the line just read left the stream after that line, so its copy is handed
    // out again and the stream stays untouched.
    if (replay_) {
        replay_ = false;
        remember_line_start(line_starts_, pos_);
        pos_ += back_raw_len_;
        ++line_no_;
        line = back_line_;
        return true;
    }
    // Positioning is needed only after a write, a step back that moved pos_, a rewind or a failed
    // read.
    if (last_ != kRead) {
        seek_to(file_.f(), pos_, file_.path());
        last_ = kRead;
    }
    std::FILE* f = file_.f();
    // Bytes past keep are dropped from the line, but still counted in raw, so pos_ stays right.
    const std::size_t keep = limits_.line_bytes;
    // Zero means no limit on the file's size.
    const long long max_bytes = limits_.file_bytes;
    std::string& got = read_buf_;  // `line` stays as it was at the end of the file
    got.clear();
    long raw = 0;
    bool cut = false, ended = false;
    int c;
    while ((c = getc_unlocked(f)) != EOF) {
        ++raw;
        // With a limit of 1000 and pos_ at 990, a 15-byte line throws at its eleventh byte, since
        // 990 + 11 > 1000. last_ becomes kNone because the stream has moved past pos_.
        if (max_bytes > 0 && pos_ + raw > max_bytes) {
            last_ = kNone;
            throw FileError(file_.path() + " is larger than " + std::to_string(max_bytes) +
                            " bytes, more than this file can hold (read up to line " +
                            std::to_string(line_no_ + 1) + ")");
        }
        if (c == '\n') {
            ended = true;
            break;
        }
        if (got.size() < keep) {
            got.push_back(static_cast<char>(c));
        } else {
            cut = true;
        }
    }
    // The message is taken before clearerr, which may change errno.
    if (std::ferror(f)) {
        const std::string err = sys_error();
        std::clearerr(f);
        last_ = kNone;
        throw FileError("cannot read " + file_.path() + " after line " + std::to_string(line_no_) + ": " + err);
    }
    // The end of the file at a line start. The end indicator is cleared so that later reads and
    // writes of the stream work.
    if (raw == 0) {
        std::clearerr(f);
        return false;
    }
    if (!ended) std::clearerr(f);  // a last line without a line end: the next read finds the end
    remember_line_start(line_starts_, pos_);
    pos_ += raw;
    ++line_no_;
    // "abc\r\n" gives "abc". A line cut short keeps its last kept byte even when that byte is
    // '\r'.
    if (ended && !cut && !got.empty() && got.back() == '\r') got.pop_back();
    line = got;
    // Kept so that a step back over this line can replay it.
    back_line_ = got;
    back_raw_len_ = raw;
    return true;
}

// A write still in stdio's buffer is flushed first, because pread reads the descriptor. For
// "ab\ncd\n" with end 6, hi is 5, the block read is "ab\ncd", the '\n' at 2 is found and 3 is
// returned. With no '\n' before, it is 0.
long TextFile::line_start_before(long end) {
    // The line's own end is at end - 1; its start follows the line end before that.
    if (last_ == kWrite) file_.flush();
    const int fd = ::fileno(file_.f());
    char buf[4096];
    long hi = end - 1;  // search [0, hi)
    while (hi > 0) {
        // Blocks of at most 4096 bytes, walking from hi back towards the start of the file.
        const long lo = std::max(0L, hi - static_cast<long>(sizeof buf));
        const ssize_t n = ::pread(fd, buf, static_cast<std::size_t>(hi - lo), lo);
        // A short pread counts as a failure, just as an error does.
        if (n != hi - lo) throw FileError("cannot read " + file_.path() + " while stepping back: " + sys_error());
        for (long k = n - 1; k >= 0; --k)
            if (buf[k] == '\n') return lo + k + 1;
        hi = lo;
    }
    return 0;
}

void TextFile::step_back() {
    file_.require_open("step back in");
    // Before the first line there is nothing to step over.
    if (line_no_ == 0) return;
    long start;
    // The most recent kept start is the start of the line just behind the read position.
    if (!line_starts_.empty()) {
        start = line_starts_.back();
        line_starts_.pop_back();
    } else {
        // The line to step over is the one that ends at the read position.
        start = line_start_before(pos_);
    }
    --line_no_;
    // The first step back over the line just read from the stream replays it from memory; any
    // further step moves the read position, and the next read repositions the stream.
    const bool just_read = !replay_ && last_ == kRead && pos_ - start == back_raw_len_;
    pos_ = start;
    replay_ = just_read;
    // The stream is then not at pos_, so the next read must reposition it.
    if (!just_read && last_ == kRead) last_ = kNone;
}

// A last write stays kWrite: writes always go to the end, whatever pos_ is.
void TextFile::rewind() {
    file_.require_open("rewind");
    pos_ = 0;
    line_no_ = 0;
    line_starts_.clear();
    replay_ = false;
    if (last_ == kRead) last_ = kNone;
}

// Text is always appended at the end of the file, and pos_ does not move, so reading resumes where
// it was; the next read repositions because last_ is then kWrite.
void TextFile::write(std::string_view text) {
    file_.require_open("write");
    file_.require_writable();
    if (last_ != kWrite) {
        // The end is reached once, when switching to writing; the writes after it follow on from
        // there.
        if (::fseeko(file_.f(), 0, SEEK_END) != 0)
            throw FileError("cannot position in " + file_.path() + ": " + sys_error());
        last_ = kWrite;
    }
    write_bytes(file_.f(), text.data(), text.size(), file_.path());
}

// The line end goes to the same stream right after the text, with no positioning between.
void TextFile::write_line(std::string_view text) {
    write(text);
    if (std::putc('\n', file_.f()) == EOF)
        throw FileError("cannot write " + file_.path() + ": " + sys_error());
}

void TextFile::flush() {
    file_.flush();
}

// The state is reset before the close, so it is reset even when the close throws.
void TextFile::close() {
    reset();
    file_.close();
}

void TextFile::close_and_delete() {
    reset();
    file_.close_and_delete();
}

// ---------------------------------------------------------------------------------------------
// RecordBuilder, RecordReader

RecordBuilder& RecordBuilder::i32(std::int32_t v) {
    // Grows by 4 and stores into the new tail.
    data_.resize(data_.size() + 4);
    store_le(data_.data() + data_.size() - 4, v);
    return *this;
}

RecordBuilder& RecordBuilder::f32(float v) {
    // Noted before the bytes go in, so at is the real's offset in the record. A NaN appended to a
    // 12-byte record is noted at 12, and its message names byte 13.
    if (!std::isfinite(v)) note_non_finite(data_.size());
    data_.resize(data_.size() + 4);
    store_le(data_.data() + data_.size() - 4, v);
    return *this;
}

RecordBuilder& RecordBuilder::f64(double v) {
    if (!std::isfinite(v)) note_non_finite(data_.size());
    data_.resize(data_.size() + 8);
    store_le(data_.data() + data_.size() - 8, v);
    return *this;
}

RecordBuilder& RecordBuilder::i32s(std::span<const std::int32_t> v) {
    append_le(data_, v);
    return *this;
}

RecordBuilder& RecordBuilder::f32s(std::span<const float> v) {
    // The k-th real of the span lies at the current size plus 4 * k.
    if (const std::size_t k = first_non_finite(v); k < v.size()) note_non_finite(data_.size() + 4 * k);
    append_le(data_, v);
    return *this;
}

RecordBuilder& RecordBuilder::f64s(std::span<const double> v) {
    if (const std::size_t k = first_non_finite(v); k < v.size()) note_non_finite(data_.size() + 8 * k);
    append_le(data_, v);
    return *this;
}

// Only the first bad real is kept; later ones do not change it.
void RecordBuilder::note_non_finite(std::size_t at) {
    if (first_non_finite_ == kAllFinite) first_non_finite_ = at;
}

// The finite check is made when the record is written, not while it is built.
void RecordBuilder::require_finite(const std::string& file, const std::string& record) const {
    if (first_non_finite_ != kAllFinite) refuse_non_finite(file, record);
}

void RecordBuilder::refuse_non_finite(std::string_view file, std::string_view record) const {
    // The offset is 0-based inside the builder and shown 1-based.
    throw FileError("cannot write " + std::string(record) + " of " + std::string(file) + ": the real at byte " +
                    std::to_string(first_non_finite_ + 1) + " of the record is not a finite number");
}

void RecordBuilder::refuse_non_finite(long record, std::string_view path, std::string_view name) const {
    // The file is named "<name> <path>", or by its path alone when it has no name.
    const std::string file = name.empty() ? std::string(path) : std::string(name) + " " + std::string(path);
    refuse_non_finite(file, "record " + std::to_string(record));
}

RecordBuilder& RecordBuilder::bytes(std::string_view v) {
    data_.insert(data_.end(), v.begin(), v.end());
    return *this;
}

// Zero bytes appended, for gaps in a record.
RecordBuilder& RecordBuilder::zeros(std::size_t n) {
    data_.resize(data_.size() + n, 0);
    return *this;
}

// A fixed name, used as it is.
RecordReader::RecordReader(std::vector<unsigned char> data, std::string where)
    : data_(std::move(data)), where_(std::move(where)) {}

// A name made of parts, put together only when a message needs it.
RecordReader::RecordReader(std::vector<unsigned char> data, NamePart head, long number, NamePart tail)
    : data_(std::move(data)) {
    rename(std::move(head), number, std::move(tail));
}

// The vector is cleared without giving its memory back, ready for the next read into this reader.
void RecordReader::forget() noexcept {
    data_.clear();
    pos_ = 0;
    where_.clear();
    head_.reset();
    tail_.reset();
    number_ = 0;
}

// Clearing where_ makes where() rebuild the name from the new parts.
void RecordReader::rename(NamePart head, long number, NamePart tail) {
    where_.clear();
    head_ = std::move(head);
    tail_ = std::move(tail);
    number_ = number;
}

const std::string& RecordReader::where() const {
    // Built on first use and kept: "record " + "7" + " of data.bin" gives "record 7 of data.bin".
    // Without a head, where_ is the name given to the constructor.
    if (head_ && where_.empty()) where_ = *head_ + std::to_string(number_) + (tail_ ? *tail_ : std::string());
    return where_;
}

// Compared as n > size - pos_, which cannot overflow; pos_ never passes data_.size().
void RecordReader::need(std::size_t n) {
    if (n > data_.size() - pos_)
        throw FileError(where() + " holds " + std::to_string(data_.size()) + " bytes; read asks for more");
}

// pos_ moves first, and the load reads the 4 bytes just passed.
std::int32_t RecordReader::i32() {
    need(4);
    pos_ += 4;
    return load_le<std::int32_t>(data_.data() + pos_ - 4);
}

float RecordReader::f32() {
    need(4);
    pos_ += 4;
    const float v = load_le<float>(data_.data() + pos_ - 4);
    // The offset of the real itself, before pos_ had moved past it.
    if (!std::isfinite(v)) refuse_non_finite(pos_ - 4);
    return v;
}

double RecordReader::f64() {
    need(8);
    pos_ += 8;
    const double v = load_le<double>(data_.data() + pos_ - 8);
    if (!std::isfinite(v)) refuse_non_finite(pos_ - 8);
    return v;
}

void RecordReader::i32s(std::span<std::int32_t> out) {
    // The count is compared with remaining() / 4, so out.size() * 4 cannot overflow.
    // need(remaining() + 1) always throws with need's message. With 10 bytes left and 3 items
    // asked: 3 > 2, so it throws.
    if (out.size() > remaining() / 4) need(remaining() + 1);
    copy_from_le(out, data_.data() + pos_);
    pos_ += out.size() * 4;
}

void RecordReader::f32s(std::span<float> out) {
    if (out.size() > remaining() / 4) need(remaining() + 1);
    copy_from_le(out, data_.data() + pos_);
    // The values are checked after the copy but before pos_ moves, so the offsets are counted from
    // the start of the span; on a throw, out already holds the values.
    check_finite<float>(out);
    pos_ += out.size() * 4;
}

void RecordReader::f64s(std::span<double> out) {
    if (out.size() > remaining() / 8) need(remaining() + 1);
    copy_from_le(out, data_.data() + pos_);
    check_finite<double>(out);
    pos_ += out.size() * 8;
}

template <typename T>
void RecordReader::check_finite(std::span<const T> read) const {
    // The offset in the record of the k-th value: pos_ + k * sizeof(T).
    if (const std::size_t k = first_non_finite(read); k < read.size()) refuse_non_finite(pos_ + k * sizeof(T));
}

void RecordReader::refuse_non_finite(std::size_t at) const {
    throw FileError(where() + ": the real at byte " + std::to_string(at + 1) +
                    " of the record is not a finite number");
}

// n bytes copied out as they are, with no conversion.
std::string RecordReader::bytes(std::size_t n) {
    need(n);
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
}

void RecordReader::skip(std::size_t n) {
    need(n);
    pos_ += n;
}

// ---------------------------------------------------------------------------------------------
// RecordFile

namespace {

// The head of the name of a record of a record or direct-access file: "record " <number> " of <path>".
const RecordReader::NamePart& record_name_head() {
    // One string shared by every reader of every file, made once.
    static const RecordReader::NamePart head = std::make_shared<const std::string>("record ");
    return head;
}

// Made once for each open file and shared by the readers of its records.
RecordReader::NamePart record_name_tail(const std::string& path) {
    return std::make_shared<const std::string>(" of " + path);
}

}  // namespace

RecordFile::RecordFile(const std::string& path, OpenMode mode) {
    open(path, mode);
}

// file_ closes the stream in its own destructor.
RecordFile::~RecordFile() = default;

RecordFile::RecordFile(RecordFile&& o) noexcept {
    *this = std::move(o);
}

// Only the frame state moves; the other object is left with no open file.
RecordFile& RecordFile::operator=(RecordFile&& o) noexcept {
    if (this != &o) {
        reset();
        file_ = std::move(o.file_);
        of_path_ = std::move(o.of_path_);
        rec_no_ = std::exchange(o.rec_no_, 0);
        pos_ = std::exchange(o.pos_, 0);
        size_ = std::exchange(o.size_, 0);
        last_ = std::exchange(o.last_, kNone);
    }
    return *this;
}

void RecordFile::reset() noexcept {
    rec_no_ = 0;
    pos_ = size_ = 0;
    last_ = kNone;
}

// The tail of the records' names is made once for each open.
void RecordFile::open(const std::string& path, OpenMode mode) {
    reset();
    size_ = file_.open(path, mode, true);
    of_path_ = record_name_tail(file_.path());
}

// Every check comes before anything touches the file, so a refused record leaves the file as it
// was.
void RecordFile::write(const RecordBuilder& record) {
    file_.require_open("write");
    file_.require_writable();
    record.require_finite(rec_no_ + 1, file_.path());
    const auto& d = record.data();
    // At most 0x7fffffff - 8 data bytes, so the record with its frame stays within
    // kMaxRecordBytes.
    if (static_cast<std::int64_t>(d.size()) > kMaxRecordBytes - kFrameBytes)
        throw FileError("cannot write record " + std::to_string(rec_no_ + 1) + " of " + file_.path() + ": " +
                        std::to_string(d.size()) + " bytes are more than a record holds");
    // Switching to writing positions at pos_ and cuts the file there. After reading 2 records of a
    // file of 5, a write makes this record the third and the last.
    if (last_ != kWrite) {
        seek_to(file_.f(), pos_, file_.path());
        if (pos_ < size_) {
            // The file ends after the record written at this position (sequential-file rule).
            if (::ftruncate(::fileno(file_.f()), static_cast<off_t>(pos_)) != 0)
                throw FileError("cannot write " + file_.path() + ": " + sys_error());
            size_ = pos_;
        }
        last_ = kWrite;
    }
    unsigned char mark[kMarkBytes];
    // The length fits an int32 because of the size check above.
    store_le(mark, static_cast<std::int32_t>(d.size()));
    write_bytes(file_.f(), mark, kMarkBytes, file_.path());
    write_bytes(file_.f(), d.data(), d.size(), file_.path());
    write_bytes(file_.f(), mark, kMarkBytes, file_.path());
    // pos_, size_ and the record number move only after all three writes succeed.
    pos_ += static_cast<long>(d.size()) + kFrameBytes;
    size_ = pos_;
    ++rec_no_;
}

// A failure throws either way, with the system's text for an error or a note that the file shrank
// for a short read. last_ becomes kNone because the stream's position is then unknown.
void RecordFile::read_exact(void* p, std::size_t n) {
    if (n && std::fread(p, 1, n, file_.f()) != n) {
        const bool err = std::ferror(file_.f());
        const std::string text = err ? sys_error() : "the file is shorter than it was";
        std::clearerr(file_.f());
        last_ = kNone;
        throw FileError("cannot read record " + std::to_string(rec_no_ + 1) + " of " + file_.path() + ": " +
                        text);
    }
}

// A new reader each time; read(RecordReader&) is the one that keeps storage.
RecordReader RecordFile::read() {
    RecordReader r;
    read(r);
    return r;
}

// On a failure the reader is emptied, so it never holds part of the record.
void RecordFile::read(RecordReader& into) {
    try {
        read_into(into);
    } catch (const FileError&) {
        into.forget();
        throw;
    }
}

void RecordFile::read_into(RecordReader& into) {
    file_.require_open("read");
    // The record's name, made only for a message.
    const auto where = [this] { return "record " + std::to_string(rec_no_ + 1) + " of " + file_.path(); };
    // Computed from the size the object keeps, not from the file's current length.
    const long left = size_ - pos_;
    if (left <= 0) throw FileError("end of file reading " + where());
    if (left < kFrameBytes)
        throw FileError(where() + " is damaged: only " + std::to_string(left) +
                        " bytes remain, too few for a record frame");
    if (last_ != kRead) {
        seek_to(file_.f(), pos_, file_.path());
        last_ = kRead;
    }
    unsigned char mark[kMarkBytes];
    read_exact(mark, kMarkBytes);
    const std::int32_t head = load_le<std::int32_t>(mark);
    if (head < 0) {
        last_ = kNone;
        throw FileError(where() + " is damaged: its length marker is negative (" + std::to_string(head) + ")");
    }
    // The data must fit between the two markers: with 50 bytes left, a length of 45 is more than
    // 42 and is refused.
    if (static_cast<long>(head) > left - kFrameBytes) {
        last_ = kNone;
        throw FileError(where() + " is damaged: its length (" + std::to_string(head) +
                        " bytes) runs past the end of the file (" + std::to_string(left) +
                        " bytes remain, framing included)");
    }
    // The data and the closing marker in one read into the reader's storage, which then gives
    // the marker up again (a vector shortened keeps its memory, so nothing is allocated or
    // cleared while the records are no longer than one read before).
    std::vector<unsigned char>& data = into.data_;
    const std::size_t n = static_cast<std::size_t>(head);
    // One fread takes the data and the closing marker together.
    data.resize(n + kMarkBytes);
    read_exact(data.data(), n + kMarkBytes);
    const std::int32_t tail = load_le<std::int32_t>(data.data() + n);
    // Shrinking keeps the capacity, so the next record of the same size allocates nothing.
    data.resize(n);
    if (tail != head) {
        last_ = kNone;
        throw FileError(where() + " is damaged: the length before it (" + std::to_string(head) +
                        " bytes) and the length after it (" + std::to_string(tail) + ") disagree");
    }
    // pos_ moves only once the markers agree; on a mismatch, pos_ still names this record's start.
    pos_ += static_cast<long>(head) + kFrameBytes;
    ++rec_no_;
    // The reader starts at the record's first byte.
    into.pos_ = 0;
    into.rename(record_name_head(), rec_no_, of_path_);
}

// Compares the object's own counts; the stream is not consulted.
bool RecordFile::at_end() {
    file_.require_open("read");
    return pos_ >= size_;
}

// Only the counters go back; the size is kept, and the next access positions the stream.
void RecordFile::rewind() {
    file_.require_open("rewind");
    pos_ = 0;
    rec_no_ = 0;
    last_ = kNone;
}

// Reads the closing marker of the record before pos_ to find its start. With pos_ at 108 and a
// marker of 100, pos_ goes back to 0.
void RecordFile::backspace() {
    file_.require_open("backspace");
    if (rec_no_ == 0) return;
    // The length marker that ends the record before the position gives where that record begins.
    const auto fail = [this](const std::string& why) {
        return FileError("cannot backspace over record " + std::to_string(rec_no_) + " of " + file_.path() + ": " +
                         why);
    };
    // Set before anything moves the stream, so that even a failed step makes the next access
    // reposition.
    last_ = kNone;
    seek_to(file_.f(), pos_ - kMarkBytes, file_.path());
    unsigned char mark[kMarkBytes];
    if (std::fread(mark, 1, kMarkBytes, file_.f()) != kMarkBytes) {
        const std::string text = std::ferror(file_.f()) ? sys_error() : "the file is shorter than it was";
        std::clearerr(file_.f());
        throw fail(text);
    }
    const std::int32_t length = load_le<std::int32_t>(mark);
    // The record with its frame must fit in the pos_ bytes before the position: its length may not
    // exceed pos_ - 8.
    if (length < 0 || static_cast<long>(length) > pos_ - kFrameBytes)
        throw fail("its closing length marker (" + std::to_string(length) + ") does not fit the records before it");
    pos_ -= static_cast<long>(length) + kFrameBytes;
    --rec_no_;
}

void RecordFile::flush() {
    file_.flush();
}

// The frame state is reset before the close, even when the close throws.
void RecordFile::close() {
    reset();
    file_.close();
}

// Nothing of the file is kept.
void RecordFile::close_and_delete() {
    reset();
    file_.close_and_delete();
}

// ---------------------------------------------------------------------------------------------
// DirectFile

// Pages of the file read so far, kept up to date by the writes. When too many are held, all are
// dropped (after the held writes among them have gone to the file).
struct DirectFile::Cache {
    // 64 KiB: page p covers the bytes [p * 65536, (p + 1) * 65536).
    static constexpr long long kPage = 1 << 16;
    // 256 pages of 64 KiB: at most 16 MiB cached before all are dropped.
    static constexpr std::size_t kMaxPages = 256;
    struct Page {
        std::unique_ptr<unsigned char[]> bytes;
        // A page starts clean, with the empty range [kPage, 0). Each held write widens the range
        // by min and max, so one range covers every held byte, and unchanged bytes between two
        // held writes go out again at flush.
        long long dirty_from = kPage, dirty_to = 0;  // held bytes not yet in the file: [from, to)
    };
    // Keyed by page number.
    std::unordered_map<long long, Page> pages;
    // Reused by each write, so a write allocates nothing after the first.
    std::vector<unsigned char> record;  // the padded record of a write
    RecordReader::NamePart of_path;     // " of <path>", the tail of the records' names
    // Set by hold_writes; dropped with the cache by reset, so a new open does not hold.
    bool hold = false;
};

// No file and no cache.
DirectFile::DirectFile() = default;

// Opening can throw, and the constructor then throws with it.
DirectFile::DirectFile(const std::string& path, OpenMode mode, std::size_t record_length) {
    open(path, mode, record_length);
}

// Held writes are written here, and a failure is dropped; file_ closes the descriptor in its own
// destructor.
DirectFile::~DirectFile() {
    try {
        if (file_.is_open()) flush();
    } catch (const std::exception&) {
        // A destructor does not throw; close() reports a failed write.
    }
}

// Delegates to the assignment, which starts from an object with no open file.
DirectFile::DirectFile(DirectFile&& o) noexcept {
    *this = std::move(o);
}

// This object's held writes go to its file before its cache is dropped and the other's cache is
// taken over.
DirectFile& DirectFile::operator=(DirectFile&& o) noexcept {
    if (this != &o) {
        try {
            if (file_.is_open()) flush();
        } catch (const std::exception&) {
            // As in the destructor.
        }
        reset();
        file_ = std::move(o.file_);
        len_ = std::exchange(o.len_, 0);
        size_ = std::exchange(o.size_, 0);
        cache_ = std::move(o.cache_);
    }
    return *this;
}

// Held writes still in the cache are dropped, so every caller that must keep them flushes first.
void DirectFile::reset() noexcept {
    cache_.reset();
    size_ = 0;
}

// The old file's held writes are flushed, then the old file is released, with errors of that close
// dropped. The length is checked before the new file is opened, so a bad length leaves the object
// closed. The cache is made only once the open has succeeded.
void DirectFile::open(const std::string& path, OpenMode mode, std::size_t record_length) {
    if (file_.is_open()) flush();
    reset();
    file_.release();
    if (record_length == 0 || record_length > static_cast<std::size_t>(kMaxRecordBytes))
        throw FileError("cannot open " + path + " for direct access: record length " +
                        std::to_string(record_length) + " is not valid");
    // Unbuffered: the data goes through pread and pwrite on the descriptor.
    size_ = file_.open(path, mode, false);  // stdio is not used for the data
    len_ = record_length;
    cache_ = std::make_unique<Cache>();
    cache_->of_path = record_name_tail(file_.path());
}

// Only the flag is set: records already written are in the file, and from now on writes stay in
// the pages.
void DirectFile::hold_writes() {
    file_.require_open("hold the writes of");
    cache_->hold = true;
}

// r at most LLONG_MAX / len_ keeps (r - 1) * len_ from overflowing. A number too large gets the
// same message as one below 1.
long long DirectFile::record_offset(long r, const char* what) const {
    if (r < 1 || static_cast<unsigned long long>(r) > static_cast<unsigned long long>(LLONG_MAX) / len_)
        throw FileError(std::string("cannot ") + what + " record " + std::to_string(r) + " of " +
                        file_.path() + ": records are numbered from 1");
    return static_cast<long long>(r - 1) * static_cast<long long>(len_);
}

// pwrite may write less than asked, so it loops until all n bytes are done, and retries on EINTR.
// The message names the record that holds byte record_at: with records of 100 bytes, offset 250 is
// in record 3.
void DirectFile::write_bytes(long long off, const unsigned char* data, std::size_t n, long long record_at) {
    const int fd = ::fileno(file_.f());
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::pwrite(fd, data + done, n - done, static_cast<off_t>(off + static_cast<long long>(done)));
        if (w < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot write record " + std::to_string(record_at / static_cast<long long>(len_) + 1) +
                            " of " + file_.path() + ": " + sys_error());
        }
        done += static_cast<std::size_t>(w);
    }
}

// Without hold, every write is already in the file, and flush does nothing. Otherwise the pages
// with held bytes are written in order of their position in the file.
void DirectFile::flush() {
    file_.require_open("flush");
    Cache& c = *cache_;
    if (!c.hold) return;
    std::vector<long long> dirty;
    for (const auto& [p, page] : c.pages)
        if (page.dirty_from < page.dirty_to) dirty.push_back(p);
    std::sort(dirty.begin(), dirty.end());
    // Runs of whole pages held end to end go out in one write.
    std::vector<unsigned char> run;
    // k is the first dirty page of a run, and next is the first page after that run.
    for (std::size_t k = 0; k < dirty.size();) {
        // operator[] finds the page that is already there.
        Cache::Page& first = c.pages[dirty[k]];
        const long long start = dirty[k] * Cache::kPage + first.dirty_from;
        run.assign(first.bytes.get() + first.dirty_from, first.bytes.get() + first.dirty_to);
        long long end = dirty[k] * Cache::kPage + first.dirty_to;
        std::size_t next = k + 1;
        // A page joins the run only when it follows the last page directly, the run reaches the
        // end of that last page, and the new page is held from its first byte. Page 3 held over
        // [100, 65536) and page 4 over [0, 500) go out as one write of 65936 bytes from 3 * 65536
        // + 100.
        while (next < dirty.size() && dirty[next] == dirty[next - 1] + 1 && end == dirty[next] * Cache::kPage &&
               c.pages[dirty[next]].dirty_from == 0) {
            const Cache::Page& pg = c.pages[dirty[next]];
            run.insert(run.end(), pg.bytes.get(), pg.bytes.get() + pg.dirty_to);
            end = dirty[next] * Cache::kPage + pg.dirty_to;
            ++next;
        }
        // On a failure it throws: earlier runs are already clean, and this run and the rest stay
        // held.
        write_bytes(start, run.data(), run.size(), start);
        for (std::size_t i = k; i < next; ++i) {
            Cache::Page& pg = c.pages[dirty[i]];
            // The empty range again: the page now matches the file.
            pg.dirty_from = Cache::kPage;
            pg.dirty_to = 0;
        }
        k = next;
    }
}

// r serves only to name the record in a message.
unsigned char* DirectFile::page(long long p, long r) {
    Cache& c = *cache_;
    auto it = c.pages.find(p);
    if (it != c.pages.end()) return it->second.bytes.get();
    // A full cache is written out and dropped whole. Any pointer from an earlier call then
    // dangles, so callers use one page's pointer at a time and ask again for the next page.
    if (c.pages.size() >= Cache::kMaxPages) {
        flush();
        c.pages.clear();
    }
    // make_unique for an array value-initializes it, so bytes the file lacks stay zero. This is
    // why a record never written reads as zeros.
    auto bytes = std::make_unique<unsigned char[]>(static_cast<std::size_t>(Cache::kPage));  // zeroed
    const int fd = ::fileno(file_.f());
    const long long page_start = p * Cache::kPage;
    long long got = 0;
    // pread may return fewer bytes than asked; it loops until the page is full or the file ends,
    // and retries on EINTR.
    while (got < Cache::kPage) {
        const ssize_t n = ::pread(fd, bytes.get() + got, static_cast<std::size_t>(Cache::kPage - got),
                                  static_cast<off_t>(page_start + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot read record " + std::to_string(r) + " of " + file_.path() + ": " + sys_error());
        }
        if (n == 0) break;  // end of the file: the rest of the page stays zero
        got += n;
    }
    // A page just read holds no held bytes.
    return c.pages.emplace(p, Cache::Page{std::move(bytes)}).first->second.bytes.get();
}

// A refused record, too long or with a bad real, changes neither the file nor the cache.
void DirectFile::write(long r, const RecordBuilder& record) {
    file_.require_open("write");
    const long long off = record_offset(r, "write");
    file_.require_writable();
    record.require_finite(r, file_.path());
    const auto& d = record.data();
    if (d.size() > len_)
        throw FileError("cannot write record " + std::to_string(r) + " of " + file_.path() + ": " +
                        std::to_string(d.size()) + " bytes do not fit its record length of " +
                        std::to_string(len_) + " bytes");
    Cache& c = *cache_;
    // The record is padded with zeros to len_; written parts of a record never keep old bytes.
    c.record.assign(d.begin(), d.end());
    c.record.resize(len_, 0);
    // Without hold, the file is written first; a failure throws before the cache or size_ changes.
    if (!c.hold) write_bytes(off, c.record.data(), len_, off);
    // The size counts held records too, so reads and record_count see them. Writing record 5 with
    // len_ 100 into an empty file makes the size 500, and records 1 to 4 read as zeros.
    size_ = std::max(size_, off + static_cast<long long>(len_));
    // Held: into the pages the record touches, each read first when not cached. Otherwise the
    // cached pages that the record touches are kept up to date.
    for (long long p = off / Cache::kPage; p <= (off + static_cast<long long>(len_) - 1) / Cache::kPage;
         ++p) {
        // The loop visits each page that holds a byte of the record: off 65500 with len_ 100
        // touches pages 0 and 1.
        unsigned char* bytes = nullptr;
        if (c.hold) {
            bytes = page(p, r);
        } else {
            auto it = c.pages.find(p);
            // A page not cached is read from the file when next needed, which already has the
            // record.
            if (it == c.pages.end()) continue;
            bytes = it->second.bytes.get();
        }
        const long long page_start = p * Cache::kPage;
        // The part of the record that lies within this page.
        const long long from = std::max(off, page_start);
        const long long to = std::min(off + static_cast<long long>(len_), page_start + Cache::kPage);
        std::memcpy(bytes + (from - page_start), c.record.data() + (from - off), static_cast<std::size_t>(to - from));
        if (c.hold) {
            // The page exists: page() has just returned it.
            Cache::Page& pg = c.pages[p];
            pg.dirty_from = std::min(pg.dirty_from, from - page_start);
            pg.dirty_to = std::max(pg.dirty_to, to - page_start);
        }
    }
}

// A new reader each time; read(r, into) is the one that keeps storage.
RecordReader DirectFile::read(long r) {
    RecordReader x;
    read(r, x);
    return x;
}

// On a failure the reader is emptied, so it never holds part of the record.
void DirectFile::read(long r, RecordReader& into) {
    try {
        read_into(r, into);
    } catch (const FileError&) {
        into.forget();
        throw;
    }
}

// A record is readable only when it lies wholly within the size: with size_ 250 and len_ 100,
// there are 2 records, and reading record 3 fails even though 50 of its bytes exist.
void DirectFile::read_into(long r, RecordReader& into) {
    file_.require_open("read");
    const long long off = record_offset(r, "read");
    const long long count = size_ / static_cast<long long>(len_);
    if (r > count)
        throw FileError("cannot read record " + std::to_string(r) + " of " + file_.path() + ": it lies past the end of the file (" +
                        std::to_string(count) + " records of " + std::to_string(len_) + " bytes)");
    std::vector<unsigned char>& data = into.data_;
    // Reuses the reader's capacity when records keep the same length.
    data.resize(len_);
    copy_record(off, r, data.data());
    into.pos_ = 0;
    into.rename(record_name_head(), r, cache_->of_path);
}

// A record may span pages; each pass copies the part within one page and asks page() afresh, since
// that call may have dropped the pages before.
void DirectFile::copy_record(long long off, long r, unsigned char* data) {
    long long at = off;
    const long long end = off + static_cast<long long>(len_);
    while (at < end) {
        const long long p = at / Cache::kPage;
        const long long page_start = p * Cache::kPage;
        const unsigned char* bytes = page(p, r);
        const long long to = std::min(end, page_start + Cache::kPage);
        std::memcpy(data + (at - off), bytes + (at - page_start), static_cast<std::size_t>(to - at));
        at = to;
    }
}

// Whole records only: a partial record at the end is not counted.
long DirectFile::record_count() {
    file_.require_open("count the records of");
    return static_cast<long>(size_ / static_cast<long long>(len_));
}

// When the flush fails, the cache is dropped and the file released without a report of its close,
// so the object ends closed and the error of the flush is the one that reaches the caller.
void DirectFile::close() {
    if (file_.is_open()) {
        try {
            flush();
        } catch (const FileError&) {
            reset();
            file_.release();
            throw;
        }
    }
    reset();
    file_.close();
}

// The cache goes first, so held writes never reach the file.
void DirectFile::close_and_delete() {
    reset();
    file_.close_and_delete();
}

// ---------------------------------------------------------------------------------------------
// StreamFile

StreamFile::StreamFile(const std::string& path, OpenMode mode) {
    // Opening can throw, and the constructor then throws with it.
    open(path, mode);
}

// file_ closes the stream in its own destructor.
StreamFile::~StreamFile() = default;

StreamFile::StreamFile(StreamFile&& o) noexcept {
    *this = std::move(o);
}

// Only the position state moves; the other object is left with no open file.
StreamFile& StreamFile::operator=(StreamFile&& o) noexcept {
    if (this != &o) {
        reset();
        file_ = std::move(o.file_);
        pos_ = std::exchange(o.pos_, 0);
        size_ = std::exchange(o.size_, 0);
        last_ = std::exchange(o.last_, kNone);
    }
    return *this;
}

// pos_ is a byte offset, kept a multiple of 4 by every method.
void StreamFile::reset() noexcept {
    pos_ = size_ = 0;
    last_ = kNone;
}

// The size is counted by the object from here on; it grows with each write past the end.
void StreamFile::open(const std::string& path, OpenMode mode) {
    reset();
    size_ = file_.open(path, mode, true);
}

// Words are written over the file in place at pos_; unlike RecordFile, nothing after them is cut
// off.
void StreamFile::prepare_write() {
    file_.require_open("write");
    file_.require_writable();
    if (last_ != kWrite) {
        seek_to(file_.f(), pos_, file_.path());
        last_ = kWrite;
    }
}

// size_ grows only when the write goes past the old end.
void StreamFile::put_i32(std::int32_t v) {
    prepare_write();
    unsigned char b[4];
    store_le(b, v);
    write_bytes(file_.f(), b, 4, file_.path());
    pos_ += 4;
    size_ = std::max(size_, pos_);
}

void StreamFile::put_f32(float v) {
    // Checked before positioning, so a refused real leaves the stream and pos_ as they were.
    require_finite_word(std::span<const float>(&v, 1));
    prepare_write();
    unsigned char b[4];
    store_le(b, v);
    write_bytes(file_.f(), b, 4, file_.path());
    pos_ += 4;
    size_ = std::max(size_, pos_);
}

// Words are numbered from 1 from the current position: with pos_ 40 and the bad real at k 2, it is
// word 13.
void StreamFile::require_finite_word(std::span<const float> v) {
    if (const std::size_t k = first_non_finite(v); k < v.size())
        throw FileError("cannot write word " + std::to_string(pos_ / 4 + static_cast<long>(k) + 1) + " of " +
                        file_.path() + ": the real is not a finite number");
}

void StreamFile::put_i32s(std::span<const std::int32_t> v) {
    prepare_write();
    // On a little-endian host the span's bytes already are the file's form, so they go out in one
    // write.
    if constexpr (std::endian::native == std::endian::little) {
        write_bytes(file_.f(), v.data(), v.size() * 4, file_.path());
    } else {
        for (std::int32_t x : v) {
            unsigned char b[4];
            store_le(b, x);
            write_bytes(file_.f(), b, 4, file_.path());
        }
    }
    // pos_ moves only after every word is written.
    pos_ += static_cast<long>(v.size()) * 4;
    size_ = std::max(size_, pos_);
}

void StreamFile::put_f32s(std::span<const float> v) {
    require_finite_word(v);
    prepare_write();
    if constexpr (std::endian::native == std::endian::little) {
        write_bytes(file_.f(), v.data(), v.size() * 4, file_.path());
    } else {
        for (float x : v) {
            unsigned char b[4];
            store_le(b, x);
            write_bytes(file_.f(), b, 4, file_.path());
        }
    }
    pos_ += static_cast<long>(v.size()) * 4;
    size_ = std::max(size_, pos_);
}

// Reads n words into p (little-endian bytes), checking first that the file holds them.
void StreamFile::read_words(void* p, std::size_t n) {
    file_.require_open("read");
    // The word at pos_, named in the messages of this read.
    const long first = pos_ / 4 + 1;  // words are numbered from 1 in messages
    const long whole = size_ / 4;
    if (pos_ >= size_)
        throw FileError("end of file reading word " + std::to_string(first) + " of " + file_.path() +
                        ", which holds " + std::to_string(whole) + " words");
    const long have = size_ - pos_;  // pos_ is always a multiple of 4
    // For each missing word the message names the word that fails. With size 42, pos_ 32 and 3
    // words asked: have is 10 < 12, failing is 8 + 2 + 1 = 11, and 10 % 4 = 2 gives "word 11 is
    // cut short". With size 40 it would be the end of the file at word 11.
    if (static_cast<unsigned long>(have) < n * 4) {
        const long failing = pos_ / 4 + have / 4 + 1;
        if (have % 4 != 0)
            throw FileError("word " + std::to_string(failing) + " of " + file_.path() +
                            " is cut short: the file ends " + std::to_string(have % 4) + " bytes into it");
        throw FileError("end of file reading word " + std::to_string(failing) + " of " + file_.path() +
                        ", which holds " + std::to_string(whole) + " words");
    }
    if (last_ != kRead) {
        seek_to(file_.f(), pos_, file_.path());
        last_ = kRead;
    }
    // fread counts in words of 4 bytes.
    if (n && std::fread(p, 4, n, file_.f()) != n) {
        const std::string text = std::ferror(file_.f()) ? sys_error() : "the file is shorter than it was";
        std::clearerr(file_.f());
        last_ = kNone;
        throw FileError("cannot read word " + std::to_string(first) + " of " + file_.path() + ": " + text);
    }
    // pos_ moves only after all n words are read.
    pos_ += static_cast<long>(n) * 4;
}

// The bytes as read, turned from little-endian.
std::int32_t StreamFile::get_i32() {
    unsigned char b[4];
    read_words(b, 1);
    return load_le<std::int32_t>(b);
}

float StreamFile::get_f32() {
    unsigned char b[4];
    read_words(b, 1);
    return load_le<float>(b);
}

// read_words leaves the file's bytes in out; a big-endian host then turns each word in place.
void StreamFile::get_i32s(std::span<std::int32_t> out) {
    read_words(out.data(), out.size());
    if constexpr (std::endian::native == std::endian::big)
        for (auto& x : out) x = load_le<std::int32_t>(reinterpret_cast<const unsigned char*>(&x));
}

void StreamFile::get_f32s(std::span<float> out) {
    read_words(out.data(), out.size());
    if constexpr (std::endian::native == std::endian::big)
        for (auto& x : out) x = load_le<float>(reinterpret_cast<const unsigned char*>(&x));
}

// A whole word count, since pos_ stays a multiple of 4.
long StreamFile::word_position() {
    file_.require_open("position in");
    return pos_ / 4;
}

// A position past the end is allowed: reading there fails with the end of file, and writing there
// makes the system fill the gap with zeros.
void StreamFile::seek_word(long w) {
    file_.require_open("position in");
    // Up to LONG_MAX / 4, so that w * 4 fits a long.
    if (w < 0 || w > LONG_MAX / 4)
        throw FileError("cannot position " + file_.path() + " at word " + std::to_string(w) +
                        ": no such position");
    pos_ = w * 4;
    last_ = kNone;
}

// Whole words only: a partial word at the end is not counted.
long StreamFile::word_count() {
    file_.require_open("count the words of");
    return size_ / 4;
}

long StreamFile::byte_count() {
    file_.require_open("count the bytes of");
    return size_;
}

// Compares the object's own counts; the stream is not consulted.
bool StreamFile::at_end() {
    file_.require_open("read");
    return pos_ >= size_;
}

void StreamFile::flush() {
    file_.flush();
}

// The position state is reset before the close, even when the close throws.
void StreamFile::close() {
    reset();
    file_.close();
}

void StreamFile::close_and_delete() {
    reset();
    file_.close_and_delete();
}

}  // namespace varl
