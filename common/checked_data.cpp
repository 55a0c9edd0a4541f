#include "common/checked_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "common/gbk.h"
#include "common/path_pth.h"
#include "common/project_path.h"

namespace varl {
namespace {

// ---- SHA-256 (FIPS 180-4) ----

constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};
constexpr std::array<std::uint32_t, 8> kInitialHash = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr std::size_t kBlockBytes = 64;

constexpr std::uint32_t rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// One 64-byte block into the hash state h (the compression function of FIPS 180-4 §6.2.2).
void compress(std::array<std::uint32_t, 8>& h, const unsigned char* block) {
    std::array<std::uint32_t, 64> w;
    for (int t = 0; t < 16; ++t)
        w[t] = (std::uint32_t{block[4 * t]} << 24) | (std::uint32_t{block[4 * t + 1]} << 16) |
               (std::uint32_t{block[4 * t + 2]} << 8) | std::uint32_t{block[4 * t + 3]};
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int t = 0; t < 64; ++t) {
        const std::uint32_t t1 =
            k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRoundConstants[t] + w[t];
        const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

// ---- the record ----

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

// SHA-256 over bytes given in chunks: whole blocks compressed as they come, the rest kept.
class Sha256 {
  public:
    void update(const unsigned char* data, std::size_t n) {
        total_ += n;
        if (kept_ > 0) {
            const std::size_t take = std::min(n, kBlockBytes - kept_);
            std::memcpy(block_.data() + kept_, data, take);
            kept_ += take, data += take, n -= take;
            if (kept_ < kBlockBytes) return;
            compress(h_, block_.data());
            kept_ = 0;
        }
        for (; n >= kBlockBytes; data += kBlockBytes, n -= kBlockBytes) compress(h_, data);
        std::memcpy(block_.data(), data, n);
        kept_ = n;
    }

    // The padding: the bit 1, zeros, and the message length in bits as a 64-bit big-endian
    // number, filling the last one or two blocks; then the digest in hex.
    std::string hex() {
        std::array<unsigned char, 2 * kBlockBytes> tail{};
        std::memcpy(tail.data(), block_.data(), kept_);
        tail[kept_] = 0x80;
        const std::size_t tail_bytes = kept_ + 1 + 8 <= kBlockBytes ? kBlockBytes : 2 * kBlockBytes;
        const std::uint64_t bits = total_ * 8;
        for (int k = 0; k < 8; ++k) tail[tail_bytes - 1 - k] = static_cast<unsigned char>(bits >> (8 * k));
        for (std::size_t at = 0; at < tail_bytes; at += kBlockBytes) compress(h_, tail.data() + at);
        std::string out;
        out.reserve(64);
        for (std::uint32_t word : h_)
            for (int shift = 28; shift >= 0; shift -= 4) out += "0123456789abcdef"[(word >> shift) & 0xf];
        return out;
    }

  private:
    std::array<std::uint32_t, 8> h_ = kInitialHash;
    std::array<unsigned char, kBlockBytes> block_{};
    std::size_t kept_ = 0;
    std::uint64_t total_ = 0;
};

// The fingerprint of the open file `fd`, read to its end in chunks (whatever its size).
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
    return DataFingerprint{bytes, sha.hex()};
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
    sha.update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return sha.hex();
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
                          format_checked_data_record(f));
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
                                             std::string_view shown_name) {
    const std::string again = std::string("; 请重新运行\"") + std::string(kInputCheckStep) + "\"(" +
                              std::string(kInputCheckProgram) + ")";
    std::optional<DataFingerprint> checked;
    try {
        checked = read_checked_data_record(project_folder_fs);
    } catch (const std::exception& e) {
        return "数据读入与检查的记录已损坏, 无法确认其结果对应当前的数据文件(" + std::string(e.what()) + ")" + again;
    }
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
