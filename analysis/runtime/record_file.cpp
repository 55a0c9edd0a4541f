// Sequential record files over stdio with a buffer of our own, each record framed by its length.
#include "analysis/runtime/record_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "analysis/runtime/file_io.h"

namespace varl {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// RecordFile

RecordFile::RecordFile(const std::string& path, OpenMode mode) : RecordFile() {
    open(path, mode);
}

RecordFile::~RecordFile() = default;

RecordFile::RecordFile(RecordFile&& o) noexcept : RecordFile() {
    *this = std::move(o);
}

// The source is left with record number, position and size at zero and its last operation at none,
// so any later use of it seeks before the next stdio call.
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

void RecordFile::open(const std::string& path, OpenMode mode) {
    reset();
    // The byte count from the open becomes size_, which reads, writes and at_end use from then on
    // instead of asking stdio; the position starts at 0 because reset() ran first.
    size_ = file_.open(path, mode, true);
    of_path_ = record_name_tail(file_.path());
}

void RecordFile::write(const RecordBuilder& record) {
    file_.require_open("write");
    file_.require_writable();
    record.require_finite(rec_no_ + 1, file_.path());
    const auto& d = record.data();
    if (static_cast<std::int64_t>(d.size()) > kMaxRecordBytes - kFrameBytes)
        throw FileError("cannot write record " + std::to_string(rec_no_ + 1) + " of " + file_.path() + ": " +
                        std::to_string(d.size()) + " bytes are more than a record holds");
    // stdio needs a seek between a read and a following write on one stream, and rewind or
    // backspace move only pos_, so the first write after any other operation seeks to pos_.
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
    // The same length marker goes before and after the data: a read checks that the two agree, and
    // backspace finds a record's start from the one after it.
    unsigned char mark[kMarkBytes];
    store_le(mark, static_cast<std::int32_t>(d.size()));
    write_bytes(file_.f(), mark, kMarkBytes, file_.path());
    write_bytes(file_.f(), d.data(), d.size(), file_.path());
    write_bytes(file_.f(), mark, kMarkBytes, file_.path());
    // A 10-byte record moves pos_ by 18 (4 + 10 + 4); size_ follows pos_ because the file ends at
    // the last record written.
    pos_ += static_cast<long>(d.size()) + kFrameBytes;
    size_ = pos_;
    ++rec_no_;
}

void RecordFile::read_exact(void* p, std::size_t n) {
    // The n test skips fread for an empty read; a short count means a stream error or a file that
    // shrank since size_ was taken, and clearerr makes the stream usable again.
    if (n && std::fread(p, 1, n, file_.f()) != n) {
        const bool err = std::ferror(file_.f());
        const std::string text = err ? sys_error() : "the file is shorter than it was";
        std::clearerr(file_.f());
        // The stream's position may no longer match pos_, so the next operation seeks again; pos_
        // has not moved, so the same record can be read again.
        last_ = kNone;
        throw FileError("cannot read record " + std::to_string(rec_no_ + 1) + " of " + file_.path() + ": " +
                        text);
    }
}

RecordReader RecordFile::read() {
    RecordReader r;
    read(r);
    return r;
}

void RecordFile::read(RecordReader& into) {
    try {
        read_into(into);
    } catch (const FileError&) {
        // Any FileError from the read leaves `into` with an empty, unnamed record instead of part
        // of one or the previous record's name.
        into.forget();
        throw;
    }
}

void RecordFile::read_into(RecordReader& into) {
    file_.require_open("read");
    // The record's name, made only for a message.
    const auto where = [this] { return "record " + std::to_string(rec_no_ + 1) + " of " + file_.path(); };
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
    // A length that, with its framing, would run past size_ is refused before the resize, so a
    // damaged marker never makes the reader's storage grow beyond what the file holds.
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
    data.resize(n + kMarkBytes);
    read_exact(data.data(), n + kMarkBytes);
    const std::int32_t tail = load_le<std::int32_t>(data.data() + n);
    data.resize(n);
    if (tail != head) {
        last_ = kNone;
        throw FileError(where() + " is damaged: the length before it (" + std::to_string(head) +
                        " bytes) and the length after it (" + std::to_string(tail) + ") disagree");
    }
    pos_ += static_cast<long>(head) + kFrameBytes;
    ++rec_no_;
    // The reader starts at its first byte and is named in parts: the shared head, rec_no_ after
    // the increment (1 for the first record) and this file's tail.
    into.pos_ = 0;
    into.rename(record_name_head(), rec_no_, of_path_);
}

bool RecordFile::at_end() {
    file_.require_open("read");
    return pos_ >= size_;
}

void RecordFile::rewind() {
    file_.require_open("rewind");
    // No seek happens here: last_ at none makes the next read or write seek to 0, and a write
    // after a rewind ends the file after its record.
    pos_ = 0;
    rec_no_ = 0;
    last_ = kNone;
}

void RecordFile::backspace() {
    file_.require_open("backspace");
    if (rec_no_ == 0) return;
    // The length marker that ends the record before the position gives where that record begins.
    const auto fail = [this](const std::string& why) {
        return FileError("cannot backspace over record " + std::to_string(rec_no_) + " of " + file_.path() + ": " +
                         why);
    };
    last_ = kNone;
    seek_to(file_.f(), pos_ - kMarkBytes, file_.path());
    unsigned char mark[kMarkBytes];
    if (std::fread(mark, 1, kMarkBytes, file_.f()) != kMarkBytes) {
        const std::string text = std::ferror(file_.f()) ? sys_error() : "the file is shorter than it was";
        std::clearerr(file_.f());
        throw fail(text);
    }
    const std::int32_t length = load_le<std::int32_t>(mark);
    // The record and its framing must fit between the file's start and pos_: at pos_ 18 a marker
    // of 10 is accepted and moves pos_ to 0, while a marker of 15 is refused.
    if (length < 0 || static_cast<long>(length) > pos_ - kFrameBytes)
        throw fail("its closing length marker (" + std::to_string(length) + ") does not fit the records before it");
    pos_ -= static_cast<long>(length) + kFrameBytes;
    --rec_no_;
}


}  // namespace varl
