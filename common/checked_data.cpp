#include "common/checked_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The low-level SHA-256 interface, deprecated in OpenSSL 3 but kept (why: Sha256 below).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/project_path.h"

namespace varl {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
// The largest step of a file system's times: whole seconds (two on some), and 0.1 s for those
// that keep fractions (nanoseconds, 100 ns, 10 ms; the kernel's coarse clock moves by a tick of
// at most 10 ms).
constexpr std::int64_t kWholeSecondTimeStepNs = 2 * kNanosecondsPerSecond;
constexpr std::int64_t kFineTimeStepNs = kNanosecondsPerSecond / 10;
// The data file is read in chunks of this size.
constexpr std::size_t kReadChunkBytes = std::size_t{1} << 16;

[[noreturn]] void fail(std::string_view file, int line, const std::string& what) {
    throw CheckedDataError("数据读入与检查的记录" + std::string(file) + "第" + std::to_string(line) + "行: " + what);
}

// The value of line `n` of the record, "<word> <value>", the value a run of one or more non-blank
// characters.
std::string_view value_of(std::string_view line, std::string_view word, std::string_view file, int n) {
    if (line.size() <= word.size() + 1 || line.substr(0, word.size()) != word || line[word.size()] != ' ' ||
        line.find(' ', word.size() + 1) != std::string_view::npos)
        fail(file, n, "应为\"" + std::string(word) + " <值>\"");
    return line.substr(word.size() + 1);
}

// SHA-256 over bytes given in chunks, by libcrypto's SHA256_Init/Update/Final (which take the
// processor's SHA instructions where it has them, found once at the library's start). EVP would
// give the same digest, but its implicit fetch sets up the default provider, its name tables and
// method store first: about 0.7 M instructions and 2 MiB of resident pages in every program of
// the chain, more than the digest of a data file of the templates' size and several times the
// work of the smallest programs.
class Sha256 {
  public:
    Sha256() { ok_ = SHA256_Init(&ctx_) == 1; }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, std::size_t n) { ok_ = ok_ && SHA256_Update(&ctx_, data, n) == 1; }

    // The digest; nothing when a step failed.
    std::optional<std::array<unsigned char, SHA256_DIGEST_LENGTH>> digest() {
        std::array<unsigned char, SHA256_DIGEST_LENGTH> d{};
        if (!ok_ || SHA256_Final(d.data(), &ctx_) != 1) return std::nullopt;
        return d;
    }

    // The digest as 64 lower-case hex digits; nothing when a step failed.
    std::optional<std::string> hex() {
        const auto d = digest();
        if (!d) return std::nullopt;
        std::string out;
        out.reserve(2 * d->size());
        for (const unsigned char b : *d) {
            out += "0123456789abcdef"[b >> 4];
            out += "0123456789abcdef"[b & 0xf];
        }
        return out;
    }

  private:
    SHA256_CTX ctx_;
    bool ok_ = false;
};

// The status of a data file that the record's modification time stamps: the file itself (its
// device and inode), its size and its modification and change times. A write of the file's bytes
// moves both times, and every other change of the file (its times set back, its mode, a rename
// over it) moves its change time, which no program can set.
bool same_status(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The record's modification time for a data file of status `st`: the second of the file's own
// modification time and, as its nanoseconds, the SHA-256 of the status (the seven numbers of
// same_status) reduced modulo 10^9. Another status (another file named, the file changed) gives
// another stamp but for a chance of 1 in 10^9 within the same second.
struct timespec status_stamp(const struct stat& st) {
    // 48 bytes, so that the digest takes one block: the nanoseconds fit in 32 bits.
    struct {
        std::uint64_t dev, ino, size;
        std::int64_t mtime_s, ctime_s;
        std::uint32_t mtime_ns, ctime_ns;
    } fields{};
    fields.dev = static_cast<std::uint64_t>(st.st_dev);
    fields.ino = static_cast<std::uint64_t>(st.st_ino);
    fields.size = static_cast<std::uint64_t>(st.st_size);
    fields.mtime_s = st.st_mtim.tv_sec;
    fields.ctime_s = st.st_ctim.tv_sec;
    fields.mtime_ns = static_cast<std::uint32_t>(st.st_mtim.tv_nsec);
    fields.ctime_ns = static_cast<std::uint32_t>(st.st_ctim.tv_nsec);
    static_assert(sizeof fields == 48);
    Sha256 sha;
    sha.update(&fields, sizeof fields);
    std::uint64_t h = 0;
    if (const auto d = sha.digest()) std::memcpy(&h, d->data(), sizeof h);
    struct timespec t{};
    t.tv_sec = st.st_mtim.tv_sec;
    t.tv_nsec = static_cast<long>(h % kNanosecondsPerSecond);
    return t;
}

// Whether a file's status `st`, taken before its bytes were read at `before_open` (the system's
// coarse clock, from which file times are taken), can vouch for those bytes later: a write after
// the reading began must give the file another change time. That holds when the file's change
// time lies a whole step of its file system's times before `before_open`: a file system that
// keeps only whole seconds (both times' nanoseconds 0) may step by 2 s, the others step by at
// most kFineTimeStepNs.
bool status_settled(const struct stat& st, const struct timespec& before_open) {
    const bool whole_seconds = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    const std::int64_t step = whole_seconds ? kWholeSecondTimeStepNs : kFineTimeStepNs;
    const auto ns = [](const struct timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * kNanosecondsPerSecond + t.tv_nsec;
    };
    return ns(st.st_ctim) + step <= ns(before_open);
}

// The fingerprint of the open file `fd`, read to its end in chunks (whatever its size); nothing
// when it cannot be read or digested. With `lines`, counts its lines there (a last line without a
// line feed counts).
std::optional<DataFingerprint> fingerprint_of(int fd, long* lines = nullptr) {
    Sha256 sha;
    // Not value-initialised: the reads fill what is used.
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kReadChunkBytes]);
    std::uint64_t bytes = 0;
    long line_feeds = 0;
    unsigned char last = '\n';
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kReadChunkBytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        sha.update(buffer.get(), static_cast<std::size_t>(n));
        bytes += static_cast<std::uint64_t>(n);
        if (lines != nullptr) {
            const unsigned char* p = buffer.get();
            const unsigned char* const end = p + n;
            while ((p = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
                ++line_feeds;
                ++p;
            }
            last = end[-1];
        }
    }
    if (lines != nullptr) *lines = line_feeds + (last != '\n' ? 1 : 0);
    const std::optional<std::string> digest = sha.hex();
    if (!digest) return std::nullopt;
    return DataFingerprint{bytes, *digest};
}

// A regular file open for reading, closed with the object; `fd` is -1 when it could not be
// opened or is not a regular file, `st` its status when opened.
struct OpenFile {
    explicit OpenFile(const std::string& path_fs) : fd(::open(path_fs.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            fd = -1;
        }
    }
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd;
    struct stat st {};
};

}  // namespace

std::string sha256_hex(std::string_view bytes) {
    Sha256 sha;
    sha.update(bytes.data(), bytes.size());
    const std::optional<std::string> digest = sha.hex();
    if (!digest) throw CheckedDataError("the SHA-256 digest (libcrypto) failed");
    return *digest;
}

std::optional<DataReading> read_data_file(const std::string& path_fs) {
    struct timespec before_open{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &before_open) != 0) before_open = {};
    const OpenFile file(path_fs);
    if (file.fd < 0) return std::nullopt;
    long lines = 0;
    const std::optional<DataFingerprint> f = fingerprint_of(file.fd, &lines);
    if (!f) return std::nullopt;
    DataReading r{*f, std::nullopt, lines};
    struct stat after;
    if (::fstat(file.fd, &after) == 0 && same_status(file.st, after) &&
        static_cast<std::uint64_t>(after.st_size) == f->bytes && status_settled(after, before_open))
        r.stamp = status_stamp(after);
    return r;
}

std::optional<DataFingerprint> data_fingerprint(const std::string& path_fs) {
    const std::optional<DataReading> r = read_data_file(path_fs);
    if (!r) return std::nullopt;
    return r->fingerprint;
}

std::string format_checked_data_record(const DataFingerprint& f) {
    return std::string(kCheckedDataHeader) + "\n" + std::string(kCheckedDataBytesWord) + " " +
           std::to_string(f.bytes) + "\n" + std::string(kCheckedDataDigestWord) + " " + f.sha256 + "\n";
}

DataFingerprint parse_checked_data_record(std::string_view text, std::string_view file) {
    std::vector<std::string_view> lines;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t nl = text.find('\n', k);
        if (nl == std::string_view::npos)
            fail(file, static_cast<int>(lines.size()) + 1, "末行没有换行符(文件不完整)");
        lines.push_back(text.substr(k, nl - k));
        k = nl + 1;
    }
    if (lines.empty() || lines[0] != kCheckedDataHeader)
        fail(file, 1, "应为\"" + std::string(kCheckedDataHeader) + "\"");
    if (lines.size() != 3) fail(file, static_cast<int>(std::min<std::size_t>(lines.size(), 3)) + 1,
                                "应有三行: 标题行, \"bytes <字节数>\"与\"sha256 <摘要>\"");
    DataFingerprint f;
    const std::string_view size = value_of(lines[1], kCheckedDataBytesWord, file, 2);
    const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), f.bytes);
    if (ec != std::errc() || end != size.data() + size.size())
        fail(file, 2, "字节数\"" + std::string(size) + "\"不是非负整数");
    const std::string_view digest = value_of(lines[2], kCheckedDataDigestWord, file, 3);
    if (digest.size() != 64 || digest.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        fail(file, 3, "摘要\"" + std::string(digest) + "\"不是64位小写十六进制数");
    f.sha256 = std::string(digest);
    return f;
}

namespace {

// The record of the project folder and, in *modified, its modification time; with `kept`, the
// record stays open there (-1 when there is none), so that its time can be set on the file read.
std::optional<DataFingerprint> read_record(const std::string& project_folder_fs, struct timespec* modified,
                                           int* kept = nullptr) {
    const std::string path = resolve_project_path(project_folder_fs, kCheckedDataRecordName);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (kept != nullptr) *kept = fd;
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw CheckedDataError("数据读入与检查的记录" + path + "无法读出: " + std::strerror(errno));
    }
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    std::string text(kCheckedDataMaxBytes + 1, '\0');
    std::size_t got = 0;
    while (regular && got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (kept == nullptr) ::close(fd);
    if (!regular) throw CheckedDataError("数据读入与检查的记录" + path + "不是普通文件");
    if (got > kCheckedDataMaxBytes)
        throw CheckedDataError("数据读入与检查的记录" + path + "大于" + std::to_string(kCheckedDataMaxBytes) + "字节");
    text.resize(got);
    *modified = st.st_mtim;
    return parse_checked_data_record(text, path);
}

}  // namespace

std::optional<DataFingerprint> read_checked_data_record(const std::string& project_folder_fs) {
    struct timespec modified;
    return read_record(project_folder_fs, &modified);
}

void write_checked_data_record(const std::string& project_folder_fs, const DataFingerprint& f,
                               const std::optional<struct timespec>& stamp) {
    const std::string path = resolve_project_path(project_folder_fs, kCheckedDataRecordName);
    write_file_atomically(path, format_checked_data_record(f), FileOwner::Programs);
    // A record left unstamped (the time not set) only makes the check read the data file.
    if (stamp) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *stamp};
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

std::string checked_data_file_path(std::string_view line3_gbk, const std::string& base_fs) {
    const std::string_view line = trim_right(line3_gbk);
    if (line.empty()) return {};
    const std::string name = try_gbk_to_utf8(line).value_or(std::string(line));
    const bool absolute = name[0] == '/' || name[0] == '\\';
    try {
        return resolve_case_insensitive(absolute || base_fs.empty() ? name : base_fs + "/" + name);
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::string> stale_input_check(const std::string& project_folder_fs, const std::string& data_file_fs,
                                             const std::function<std::string()>& shown_name,
                                             const std::function<bool()>& check_recorded) {
    // The texts are made only for a refusal.
    const auto again = [] {
        return std::string("; 请重新运行\"") + std::string(kInputCheckStep) + "\"(" + std::string(kInputCheckProgram) +
               ")";
    };
    const std::string_view damaged = "数据读入与检查的记录已损坏, 无法确认其结果对应当前的数据文件(";
    std::optional<DataFingerprint> checked;
    struct timespec record_time{};
    struct Closed {
        int fd = -1;
        ~Closed() {
            if (fd >= 0) ::close(fd);
        }
    } record;
    try {
        checked = read_record(project_folder_fs, &record_time, &record.fd);
    } catch (const std::exception& e) {
        return std::string(damaged) + e.what() + ")" + again();
    }
    if (!checked && check_recorded())
        return std::string(damaged) + "记录文件" + resolve_project_path(project_folder_fs, kCheckedDataRecordName) +
               "不存在, 而各程序的运行记录表明数据读入与检查已完成, 它总会写下这一记录)" + again();
    if (!checked) return std::nullopt;
    if (data_file_fs.empty()) return "path.pth没有指定数据文件, 无法确认数据读入与检查的结果仍然有效" + again();
    const auto name = [&] { return "数据文件\"" + shown_name() + "\""; };
    const auto cannot_read = [&] { return name() + "不存在或无法读出, 无法确认数据读入与检查的结果仍然有效" + again(); };
    const auto changed = [&] {
        return name() + "在上次数据读入与检查之后已被改动(或已换为另一文件), 检查及其后各步的结果已过时, 不能再用" +
               again();
    };
    struct timespec before_open{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &before_open) != 0) before_open = {};
    const OpenFile file(data_file_fs);
    if (file.fd < 0) return cannot_read();
    // A file of another size has changed: it is not read.
    if (static_cast<std::uint64_t>(file.st.st_size) != checked->bytes) return changed();
    // The file as the input check read it (the record's stamp of its status): it is not read.
    const struct timespec stamp = status_stamp(file.st);
    if (stamp.tv_sec == record_time.tv_sec && stamp.tv_nsec == record_time.tv_nsec) return std::nullopt;
    const std::optional<DataFingerprint> now = fingerprint_of(file.fd);
    if (!now) return cannot_read();
    if (!(*now == *checked)) return changed();
    // The bytes are those the record describes: the record read (not one that replaced it since)
    // takes the stamp of the file's status as the input check would have set it, so that the
    // programs after this one need not read the file (a file copied or saved just before the input
    // check, whose status could not vouch for its bytes then).
    struct stat after;
    if (::fstat(file.fd, &after) == 0 && same_status(file.st, after) && status_settled(after, before_open)) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, status_stamp(after)};
        ::futimens(record.fd, times);
    }
    return std::nullopt;
}

}  // namespace varl
