// Binary streams of little-endian 4-byte words over stdio with a buffer of our own.
#include "analysis/runtime/stream_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "analysis/runtime/file_io.h"

namespace varl {

using namespace detail;

namespace {

// Writes the words of v (4-byte integers or reals) to f at its position, little-endian.
template <class T>
void write_words(std::FILE* f, std::span<const T> v, const std::string& path) {
    // On a little-endian host the words' bytes in memory already match the file's, so the whole
    // span goes out in one write; otherwise each word is converted through a 4-byte buffer.
    if constexpr (std::endian::native == std::endian::little) {
        write_bytes(f, v.data(), v.size() * 4, path);
    } else {
        for (T x : v) {
            unsigned char b[4];
            store_le(b, x);
            write_bytes(f, b, 4, path);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// StreamFile

StreamFile::StreamFile(const std::string& path, OpenMode mode) : StreamFile() {
    open(path, mode);
}

StreamFile::~StreamFile() = default;

StreamFile::StreamFile(StreamFile&& o) noexcept : StreamFile() {
    *this = std::move(o);
}

StreamFile& StreamFile::operator=(StreamFile&& o) noexcept {
    if (this != &o) {
        reset();
        file_ = std::move(o.file_);
        // The source keeps no position or size and its last operation becomes none, so a later use
        // of it seeks before touching the stream.
        pos_ = std::exchange(o.pos_, 0);
        size_ = std::exchange(o.size_, 0);
        last_ = std::exchange(o.last_, kNone);
    }
    return *this;
}

void StreamFile::reset() noexcept {
    pos_ = size_ = 0;
    last_ = kNone;
}

void StreamFile::open(const std::string& path, OpenMode mode) {
    reset();
    size_ = file_.open(path, mode, true);
}

void StreamFile::prepare_write() {
    file_.require_open("write");
    file_.require_writable();
    // stdio needs a seek between a read and a following write on one stream, and seek_word only
    // moves pos_, so the first write after any other operation seeks to it.
    if (last_ != kWrite) {
        seek_to(file_.f(), pos_, file_.path());
        last_ = kWrite;
    }
}

void StreamFile::put_i32(std::int32_t v) {
    put_i32s(std::span<const std::int32_t>(&v, 1));
}

void StreamFile::put_f32(float v) {
    put_f32s(std::span<const float>(&v, 1));
}

void StreamFile::require_finite_word(std::span<const float> v) {
    // Words are numbered from 1 in the message: at pos_ 8 a non-finite value at index 2 is word 5.
    // The check runs before prepare_write, so no part of the span is written.
    if (const std::size_t k = first_non_finite(v); k < v.size())
        throw FileError("cannot write word " + std::to_string(pos_ / 4 + static_cast<long>(k) + 1) + " of " +
                        file_.path() + ": the real is not a finite number");
}

void StreamFile::put_i32s(std::span<const std::int32_t> v) {
    prepare_write();
    write_words(file_.f(), v, file_.path());
    pos_ += static_cast<long>(v.size()) * 4;
    // Writing before the end overwrites in place; the file keeps its length and grows only when
    // pos_ passes size_.
    size_ = std::max(size_, pos_);
}

void StreamFile::put_f32s(std::span<const float> v) {
    require_finite_word(v);
    prepare_write();
    write_words(file_.f(), v, file_.path());
    pos_ += static_cast<long>(v.size()) * 4;
    size_ = std::max(size_, pos_);
}

// Reads n words into p (little-endian bytes), checking first that the file holds them.
void StreamFile::read_words(void* p, std::size_t n) {
    file_.require_open("read");
    const long first = pos_ / 4 + 1;  // words are numbered from 1 in messages
    const long whole = size_ / 4;
    if (pos_ >= size_)
        throw FileError("end of file reading word " + std::to_string(first) + " of " + file_.path() +
                        ", which holds " + std::to_string(whole) + " words");
    const long have = size_ - pos_;  // pos_ is always a multiple of 4
    // With size_ 10, pos_ 0 and n 3, have is 10, fewer than 12, and the failing word is 3; since
    // 10 % 4 is 2, the message says word 3 is cut short 2 bytes in.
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
    // A short fread means a stream error or a file that shrank since size_ was taken; the flag is
    // cleared and last_ reset so the next read seeks again, with pos_ unchanged.
    if (n && std::fread(p, 4, n, file_.f()) != n) {
        const std::string text = std::ferror(file_.f()) ? sys_error() : "the file is shorter than it was";
        std::clearerr(file_.f());
        last_ = kNone;
        throw FileError("cannot read word " + std::to_string(first) + " of " + file_.path() + ": " + text);
    }
    pos_ += static_cast<long>(n) * 4;
}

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

void StreamFile::get_i32s(std::span<std::int32_t> out) {
    read_words(out.data(), out.size());
    // The words were read raw into out; on a big-endian host each is rebuilt in place from its
    // little-endian bytes.
    if constexpr (std::endian::native == std::endian::big)
        for (auto& x : out) x = load_le<std::int32_t>(reinterpret_cast<const unsigned char*>(&x));
}

void StreamFile::get_f32s(std::span<float> out) {
    read_words(out.data(), out.size());
    if constexpr (std::endian::native == std::endian::big)
        for (auto& x : out) x = load_le<float>(reinterpret_cast<const unsigned char*>(&x));
}

long StreamFile::word_position() {
    file_.require_open("position in");
    return pos_ / 4;
}

void StreamFile::seek_word(long w) {
    file_.require_open("position in");
    // The upper limit keeps w * 4 from overflowing long; a position past the end is accepted here,
    // and a read there reports end of file.
    if (w < 0 || w > LONG_MAX / 4)
        throw FileError("cannot position " + file_.path() + " at word " + std::to_string(w) +
                        ": no such position");
    pos_ = w * 4;
    // No seek happens now; the next read or write seeks because last_ is none.
    last_ = kNone;
}

long StreamFile::word_count() {
    file_.require_open("count the words of");
    // A trailing partial word is not counted: a 10-byte file holds 2 words.
    return size_ / 4;
}

long StreamFile::byte_count() {
    file_.require_open("count the bytes of");
    return size_;
}

bool StreamFile::at_end() {
    file_.require_open("read");
    return pos_ >= size_;
}


}  // namespace varl
