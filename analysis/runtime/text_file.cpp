// Sequential text files over stdio with a buffer of our own (locking off: a file belongs to one
// thread); the stream is only repositioned when the kind of access changes.
#include "analysis/runtime/text_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "analysis/runtime/file_io.h"

namespace varl {

using namespace detail;

namespace {

// Keeps the start of a line read, for stepping back; only the last few thousand are kept, so that
// memory does not grow with the file (a step further back searches the file).
void remember_line_start(std::deque<long>& starts, long start) {
    constexpr std::size_t kKeptStarts = 4096;
    if (starts.size() == kKeptStarts) starts.pop_front();
    starts.push_back(start);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TextFile

TextFile::TextFile(const std::string& path, OpenMode mode) : TextFile() {
    open(path, mode);
}

TextFile::~TextFile() {
    reset();
}

TextFile::TextFile(TextFile&& o) noexcept : TextFile() {
    *this = std::move(o);
}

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

void TextFile::reset() noexcept {
    limits_ = TextLimits{};
    line_starts_.clear();
    line_no_ = 0;
    pos_ = 0;
    last_ = kNone;
    replay_ = false;
}

void TextFile::open(const std::string& path, OpenMode mode) {
    reset();
    file_.open(path, mode, true);
}

bool TextFile::read_line(std::string& line) {
    file_.require_open("read");
    if (replay_) {
        replay_ = false;
        remember_line_start(line_starts_, pos_);
        pos_ += back_raw_len_;
        ++line_no_;
        line = back_line_;
        return true;
    }
    if (last_ != kRead) {
        seek_to(file_.f(), pos_, file_.path());
        last_ = kRead;
    }
    std::FILE* f = file_.f();
    const std::size_t keep = limits_.line_bytes;
    const long long max_bytes = limits_.file_bytes;
    std::string& got = read_buf_;  // `line` stays as it was at the end of the file
    got.clear();
    long raw = 0;
    bool cut = false, ended = false;
    int c;
    while ((c = getc_unlocked(f)) != EOF) {
        ++raw;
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
    if (std::ferror(f)) {
        const std::string err = sys_error();
        std::clearerr(f);
        last_ = kNone;
        throw FileError("cannot read " + file_.path() + " after line " + std::to_string(line_no_) + ": " + err);
    }
    if (raw == 0) {
        std::clearerr(f);
        return false;
    }
    if (!ended) std::clearerr(f);  // a last line without a line end: the next read finds the end
    remember_line_start(line_starts_, pos_);
    pos_ += raw;
    ++line_no_;
    if (ended && !cut && !got.empty() && got.back() == '\r') got.pop_back();
    line = got;
    back_line_ = got;
    back_raw_len_ = raw;
    return true;
}

long TextFile::line_start_before(long end) {
    // The line's own end is at end - 1; its start follows the line end before that.
    if (last_ == kWrite) file_.flush();
    const int fd = ::fileno(file_.f());
    char buf[4096];
    long hi = end - 1;  // search [0, hi)
    while (hi > 0) {
        const long lo = std::max(0L, hi - static_cast<long>(sizeof buf));
        const ssize_t n = ::pread(fd, buf, static_cast<std::size_t>(hi - lo), lo);
        if (n != hi - lo) throw FileError("cannot read " + file_.path() + " while stepping back: " + sys_error());
        for (long k = n - 1; k >= 0; --k)
            if (buf[k] == '\n') return lo + k + 1;
        hi = lo;
    }
    return 0;
}

void TextFile::step_back() {
    file_.require_open("step back in");
    if (line_no_ == 0) return;
    long start;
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
    if (!just_read && last_ == kRead) last_ = kNone;
}

void TextFile::rewind() {
    file_.require_open("rewind");
    pos_ = 0;
    line_no_ = 0;
    line_starts_.clear();
    replay_ = false;
    if (last_ == kRead) last_ = kNone;
}

void TextFile::write(std::string_view text) {
    file_.require_open("write");
    file_.require_writable();
    if (last_ != kWrite) {
        if (::fseeko(file_.f(), 0, SEEK_END) != 0)
            throw FileError("cannot position in " + file_.path() + ": " + sys_error());
        last_ = kWrite;
    }
    write_bytes(file_.f(), text.data(), text.size(), file_.path());
}

void TextFile::write_line(std::string_view text) {
    write(text);
    if (std::putc('\n', file_.f()) == EOF)
        throw FileError("cannot write " + file_.path() + ": " + sys_error());
}


}  // namespace varl
