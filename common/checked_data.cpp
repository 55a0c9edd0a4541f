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
#include <stdexcept>
#include <vector>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/project_path.h"

namespace varl {
namespace {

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

    // The digest as 64 lower-case hex digits; nothing when a step failed.
    std::optional<std::string> hex() {
        std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
        if (!ok_ || SHA256_Final(digest.data(), &ctx_) != 1) return std::nullopt;
        std::string out;
        out.reserve(2 * digest.size());
        for (const unsigned char b : digest) {
            out += "0123456789abcdef"[b >> 4];
            out += "0123456789abcdef"[b & 0xf];
        }
        return out;
    }

  private:
    SHA256_CTX ctx_;
    bool ok_ = false;
};

// The fingerprint of the open file `fd`, read to its end in chunks (whatever its size); nothing
// when it cannot be read or digested.
std::optional<DataFingerprint> fingerprint_of(int fd) {
    Sha256 sha;
    std::vector<unsigned char> buffer(1 << 16);
    std::uint64_t bytes = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        sha.update(buffer.data(), static_cast<std::size_t>(n));
        bytes += static_cast<std::uint64_t>(n);
    }
    const std::optional<std::string> digest = sha.hex();
    if (!digest) return std::nullopt;
    return DataFingerprint{bytes, *digest};
}

// What the regular file at `path_fs` holds; nothing when it cannot be read as one. With `size`
// given, a file of another size is not read: nothing, and *other_size set.
std::optional<DataFingerprint> read_fingerprint(const std::string& path_fs, std::optional<std::uint64_t> size,
                                                bool* other_size) {
    const int fd = ::open(path_fs.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<DataFingerprint> f;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (size && static_cast<std::uint64_t>(st.st_size) != *size)
            *other_size = true;
        else
            f = fingerprint_of(fd);
    }
    ::close(fd);
    return f;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
    Sha256 sha;
    sha.update(bytes.data(), bytes.size());
    const std::optional<std::string> digest = sha.hex();
    if (!digest) throw CheckedDataError("the SHA-256 digest (libcrypto) failed");
    return *digest;
}

std::optional<DataFingerprint> data_fingerprint(const std::string& path_fs) {
    return read_fingerprint(path_fs, std::nullopt, nullptr);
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

std::optional<DataFingerprint> read_checked_data_record(const std::string& project_folder_fs) {
    const std::string path = resolve_project_path(project_folder_fs, kCheckedDataRecordName);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    ::close(fd);
    if (!regular) throw CheckedDataError("数据读入与检查的记录" + path + "不是普通文件");
    if (got > kCheckedDataMaxBytes)
        throw CheckedDataError("数据读入与检查的记录" + path + "大于" + std::to_string(kCheckedDataMaxBytes) + "字节");
    text.resize(got);
    return parse_checked_data_record(text, path);
}

void write_checked_data_record(const std::string& project_folder_fs, const DataFingerprint& f) {
    write_file_atomically(resolve_project_path(project_folder_fs, kCheckedDataRecordName),
                          format_checked_data_record(f), FileOwner::Programs);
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
                                             std::string_view shown_name, bool check_recorded) {
    const std::string again = std::string("; 请重新运行\"") + std::string(kInputCheckStep) + "\"(" +
                              std::string(kInputCheckProgram) + ")";
    const std::string damaged = "数据读入与检查的记录已损坏, 无法确认其结果对应当前的数据文件(";
    std::optional<DataFingerprint> checked;
    try {
        checked = read_checked_data_record(project_folder_fs);
    } catch (const std::exception& e) {
        return damaged + std::string(e.what()) + ")" + again;
    }
    if (!checked && check_recorded)
        return damaged + "记录文件" + resolve_project_path(project_folder_fs, kCheckedDataRecordName) +
               "不存在, 而各程序的运行记录表明数据读入与检查已完成, 它总会写下这一记录)" + again;
    if (!checked) return std::nullopt;
    const std::string name = "数据文件\"" + std::string(shown_name) + "\"";
    if (data_file_fs.empty()) return "path.pth没有指定数据文件, 无法确认数据读入与检查的结果仍然有效" + again;
    // A file of another size has changed: it is not read.
    bool other_size = false;
    const std::optional<DataFingerprint> now = read_fingerprint(data_file_fs, checked->bytes, &other_size);
    if (!now && !other_size) return name + "不存在或无法读出, 无法确认数据读入与检查的结果仍然有效" + again;
    if (now && *now == *checked) return std::nullopt;
    return name + "在上次数据读入与检查之后已被改动(或已换为另一文件), 检查及其后各步的结果已过时, 不能再用" + again;
}

}  // namespace varl
