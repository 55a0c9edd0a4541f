/*
 * Encodes and decodes GraphFile records using the layout table in graph_file.h. Writer appends
 * each record to one growing byte buffer: extend() hands out room that the write methods fill with
 * little-endian words, and save() sends the used bytes to a file. Reader walks a loaded buffer one
 * record at a time: next() looks up the code's layout string and reads each field in turn. Every
 * read goes through word() and count(), which check it against the bytes left, so a damaged file
 * ends in Damaged with a message from fail() instead of a read past its end. load() fills the
 * buffer that a Reader is then given.
 */
#include "common/graph_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace varl::graphfile {

const char* read_layout(std::int32_t code) { return layout_of(code); }

float Record::real(std::size_t k) const {
    const float r = std::bit_cast<float>(words.at(k));
    // read_non_finite is mutable so this const read can flag the record; it is cleared only when
    // the Record is replaced, as Reader::next does.
    if (!std::isfinite(r)) read_non_finite = true;
    return r;
}
std::int32_t Record::integer(std::size_t k) const { return static_cast<std::int32_t>(words.at(k)); }
Record& Record::add(float r) {
    words.push_back(std::bit_cast<std::uint32_t>(r));
    return *this;
}
Record& Record::add(std::int32_t i) {
    words.push_back(static_cast<std::uint32_t>(i));
    return *this;
}

namespace {

using detail::store_word;

// Stores n words at p, little-endian.
void store_words(std::uint8_t* p, const std::uint32_t* words, std::size_t n) {
    // On a little-endian host the words already have the file's byte order and go in one copy; the
    // n > 0 test keeps memcpy off an empty span's data pointer.
    if constexpr (std::endian::native == std::endian::little) {
        if (n > 0) std::memcpy(p, words, 4 * n);
    } else {
        for (std::size_t k = 0; k < n; ++k) store_word(p + 4 * k, words[k]);
    }
}

// Stores the text's byte count, its bytes and the pad at p; returns the end.
std::uint8_t* store_text(std::uint8_t* p, std::string_view text, Pad pad) {
    // The count is the signed 32-bit value the reader expects: "abcde" gives 5, then its 5 bytes,
    // then pad_bytes(5) = 3 pad bytes, 12 bytes in all.
    store_word(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(text.size())));
    p += 4;
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p += text.size();
    // RepeatLast copies the last byte, 'e' for "abcde"; an empty text has no last byte, and
    // pad_bytes(0) is 0 anyway.
    const std::uint8_t fill = (pad == Pad::RepeatLast && !text.empty()) ? static_cast<std::uint8_t>(text.back()) : 0;
    const std::size_t n = pad_bytes(text.size());
    std::memset(p, fill, n);
    return p + n;
}

}  // namespace

void Writer::grow(std::size_t n) {
    // Grows to at least double, at least what this extend() needs, and never below 4096: a first
    // 20-byte request on an empty buffer gets 4096 bytes.
    room_.resize(std::max({2 * room_.size(), used_ + n, std::size_t{4096}}));
}

void Writer::reserve(std::size_t bytes) {
    if (room_.size() < bytes) room_.resize(bytes);
}

void Writer::put_int(std::int32_t i) { store_word(extend(4), static_cast<std::uint32_t>(i)); }
void Writer::put_real(float r) { store_word(extend(4), std::bit_cast<std::uint32_t>(r)); }

void Writer::put_text(std::string_view text, Pad pad) {
    store_text(extend(4 + text.size() + pad_bytes(text.size())), text, pad);
}

void Writer::write(const Record& rec, Pad pad) { write(rec.code, rec.words, rec.text, rec.xs, rec.ys, pad); }

void Writer::write(std::int32_t code, std::span<const std::uint32_t> words, std::string_view text,
                   std::span<const float> xs, std::span<const float> ys, Pad pad) {
    // write_shape gives the default, plain shape for a code outside 0..21, so an unknown code is
    // written as its words stand.
    const LayoutShape shape = write_shape(code);
    if (shape.plain) {
        // The words as they stand after the code.
        std::uint8_t* p = extend(4 + 4 * words.size());
        store_word(p, static_cast<std::uint32_t>(code));
        store_words(p + 4, words.data(), words.size());
        return;
    }
    if (shape.lead == '\0') {
        write_fields(code, shape, words);
        return;
    }
    // Only as many points as both lists hold are written: 3 xs and 2 ys give 2 points.
    const std::size_t points = std::min(xs.size(), ys.size());
    // The size is summed first so the record is reserved once; code 12 with "abcde" takes 4 for
    // the code, 7 fields x 4 = 28, and 4 + 5 + 3 = 12 for the text, 44 bytes.
    std::size_t size = 4 + 4 * std::size_t{shape.fields};
    switch (shape.lead) {
        case 'T': size += 4 + text.size() + pad_bytes(text.size()); break;
        case 'P': size += 4 + 8 * points; break;
        case 'C': size += 4; break;
        default: break;
    }
    std::uint8_t* p = extend(size);
    store_word(p, static_cast<std::uint32_t>(code));
    p += 4;
    switch (shape.lead) {
        case 'T': p = store_text(p, text, pad); break;
        case 'P':
            store_word(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(points)));
            p += 4;
            for (std::size_t j = 0; j < points; ++j) {
                store_word(p, std::bit_cast<std::uint32_t>(xs[j]));
                store_word(p + 4, std::bit_cast<std::uint32_t>(ys[j]));
                p += 8;
            }
            break;
        // A poly-line's count is always written as 0, the only value Reader::next accepts.
        case 'C': store_word(p, 0); p += 4; break;
        default: break;
    }
    // The scalar fields; a field not given is written as 0.
    for (std::size_t k = 0; k < shape.fields; ++k) store_word(p + 4 * k, k < words.size() ? words[k] : 0u);
}

bool Writer::save(const std::string& path, std::string* error) const {
    // One write(2) for the whole drawing as a rule; the loop only continues a write cut short.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    // failure keeps the errno of the step that failed, since later calls can overwrite errno.
    int failure = ok ? 0 : errno;
    for (std::size_t done = 0; ok && done < used_;) {
        const ssize_t n = ::write(fd, room_.data() + done, used_ - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes makes no progress; it ends the loop and is reported as ENOSPC.
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
        else failure = n == 0 ? ENOSPC : errno;
    }
    // A close error counts only when everything before it succeeded, so the first failure's reason
    // is kept.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok && error) *error = "GraphFile " + path + ": cannot be written: " + std::strerror(failure);
    if (!ok) errno = failure;
    return ok;
}

Reader::Reader(const std::uint8_t* data, std::size_t size, std::string name)
    : data_(data), size_(size), name_(std::move(name)) {}

int Reader::percent() const {
    if (size_ == 0) return 100;
    // Computed in 64 bits so pos_ x 100 cannot overflow a 32-bit size_t; 50 of 200 bytes gives 25.
    return static_cast<int>(static_cast<std::uint64_t>(pos_) * 100u / static_cast<std::uint64_t>(size_));
}

Reader::Status Reader::fail(std::string message) {
    error_ = "GraphFile " + name_ + ", record " + std::to_string(record_) + " (code " + std::to_string(code_) +
             ", at byte " + std::to_string(record_start_) + "): " + message;
    return Status::Damaged;
}

bool Reader::word(std::uint32_t& w, std::string_view what) {
    if (size_ - pos_ < 4) {
        fail(std::string(what) + " is cut short by the end of the file (4 bytes needed, " +
             std::to_string(size_ - pos_) + " left)");
        return false;
    }
    // Bytes are assembled low first, so the word reads the same on a host of either byte order.
    w = static_cast<std::uint32_t>(data_[pos_]) | static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
        static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 | static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
}

// A count of items of `bytes_each` bytes: not negative, and its items within the file.
bool Reader::count(std::int32_t& n, const char* what, std::size_t bytes_each) {
    std::uint32_t w;
    if (!word(w, what)) return false;
    n = static_cast<std::int32_t>(w);
    if (n < 0) {
        fail(std::string(what) + " " + std::to_string(n) + " is negative");
        return false;
    }
    // For a text the pad counts too: a length of 5 needs 5 + 3 = 8 bytes. A bytes_each of 0, used
    // for the poly-line count, needs nothing, so only the sign is checked.
    std::size_t need = static_cast<std::size_t>(n) * bytes_each;
    if (bytes_each == 1) need += pad_bytes(static_cast<std::size_t>(n));
    if (need > size_ - pos_) {
        fail(std::string(what) + " " + std::to_string(n) + " needs " + std::to_string(need) + " bytes, " +
             std::to_string(size_ - pos_) + " left in the file");
        return false;
    }
    return true;
}

Reader::Status Reader::next(Record& rec) {
    rec = Record{};
    error_.clear();
    // End comes only at a record boundary; a file cut inside a record gives Damaged instead.
    if (pos_ >= size_) return Status::End;
    record_start_ = pos_;
    ++record_;
    // code_ stays 0 until the code is read, so a message for a code cut short names code 0.
    code_ = 0;
    std::uint32_t w;
    if (!word(w, "the record code")) return Status::Damaged;
    code_ = static_cast<std::int32_t>(w);
    rec.code = code_;
    const char* layout = read_layout(code_);
    // This message is built here rather than by fail(), so it names the code after the byte offset
    // instead of in parentheses.
    if (!layout) {
        error_ = "GraphFile " + name_ + ", record " + std::to_string(record_) + " (at byte " +
                 std::to_string(record_start_) + "): code " + std::to_string(code_) +
                 " is not a record code that can be read (1 to 8, 12 to 15, 17, 18, 21)";
        return Status::Rejected;
    }
    if (!*layout) return Status::Mark;
    for (const char* f = layout; *f; ++f) {
        switch (*f) {
            case 'T': {
                std::int32_t n;
                if (!count(n, "the text length", 1)) return Status::Damaged;
                // count() has checked that the n bytes and their pad are in the file; the pad is
                // skipped, never read.
                rec.text.assign(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(n));
                pos_ += static_cast<std::size_t>(n) + pad_bytes(static_cast<std::size_t>(n));
                break;
            }
            case 'P': {
                std::int32_t n;
                if (!count(n, "the point count", 8)) return Status::Damaged;
                rec.xs.resize(static_cast<std::size_t>(n));
                rec.ys.resize(static_cast<std::size_t>(n));
                for (std::int32_t j = 0; j < n; ++j) {
                    word(w, "point");
                    rec.xs[static_cast<std::size_t>(j)] = std::bit_cast<float>(w);
                    word(w, "point");
                    rec.ys[static_cast<std::size_t>(j)] = std::bit_cast<float>(w);
                }
                break;
            }
            case 'C': {
                std::int32_t n;
                if (!count(n, "the segment count", 0)) return Status::Damaged;
                if (n != 0)
                    return fail("the segment count " + std::to_string(n) +
                                " is not 0 (poly-line segments have no record layout)");
                break;
            }
            default:
                // The field number is its 1-based place in the layout string, lead included: the
                // first real of a text record is field 2.
                if (!word(w, "field " + std::to_string(f - layout + 1) + (*f == 'r' ? " (real)" : " (integer)")))
                    return Status::Damaged;
                rec.words.push_back(w);
        }
    }
    return Status::Record;
}

bool load(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "GraphFile " + path + ": cannot be opened";
        return false;
    }
    // Reads to the end of the stream; bad() then tells a read error apart from the normal end of
    // the file.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "GraphFile " + path + ": cannot be read";
        return false;
    }
    return true;
}

}  // namespace varl::graphfile
