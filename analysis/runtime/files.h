// The analysis programs' files: sequential text files, sequential record files, direct-access
// files and binary streams of 4-byte words, with the four ways of opening them.
//
// Every failure (a missing file, a read past the end, a record shorter than the read, a damaged
// record frame, a failed write) throws varl::FileError, whose message names the file and the
// record, word or line.
//
// Paths are file-system paths (UTF-8) as given; resolving system names is the caller's part.
// All binary items are little-endian, reals IEEE single or double, whatever the host.
//
// Opening: Existing opens for reading and writing, or for reading only when the file may not be
// written (a write then throws). A file opened with CreateNew, or created by CreateIfMissing, is
// registered with RunFiles::begun; close() leaves it registered, close_and_delete() removes the
// file and its registration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varl {

class FileError : public std::runtime_error {
  public:
    explicit FileError(const std::string& what) : std::runtime_error(what) {}
};

enum class OpenMode {
    Existing,         // must exist; opened for reading and writing at its start
    CreateIfMissing,  // created empty when missing, kept otherwise
    CreateNew,        // any old content is gone
};

// Removes a file; a missing file is no error.
void remove_file(const std::string& path);

// Paths of files begun by this run (opened with CreateNew, or created by CreateIfMissing). A run
// that stops on an error removes them so that no later program takes a half-written file for a
// finished one. Process-wide and safe to use from several threads and from exit handlers.
//
// Besides the list, every begun file is kept with its absolute path (the real path of its folder
// plus its name, as it was when the file was begun) in a fixed table that a signal handler may
// read: remove_begun_in_folder() is async-signal-safe. This table is the one process-wide record
// the run-time keeps on purpose: a handler of SIGTERM has no other way to learn what to remove.
class RunFiles {
  public:
    static void begun(const std::string& path);
    static void finished(const std::string& path);  // no longer to be removed (e.g. a report)
    static void remove_all_begun();  // removes the files (missing ones are no error), forgets them
    static std::vector<std::string> begun_paths();
    // The files begun by this run and then finished (kept), in the order they were finished: a
    // stopped run ends its reports among them with the reason (run_module).
    static std::vector<std::string> finished_paths();

    // Async-signal-safe: unlinks every begun file whose absolute path lies inside `folder` (an
    // absolute path without symbolic links, e.g. from realpath, without a trailing '/'). Files
    // begun beyond the table's capacity (4096 at once) are not seen here; the list still has them.
    static void remove_begun_in_folder(const char* folder) noexcept;
};

// How much of a text file reading keeps. A line longer than `line_bytes` keeps its first
// `line_bytes` bytes; the rest up to its line end is skipped (it still belongs to that line). A
// read that would go beyond `file_bytes` bytes of the file throws FileError; 0 means no limit.
// With these, reading needs memory independent of the file's length.
struct TextLimits {
    std::size_t line_bytes = std::size_t{1} << 20;
    long long file_bytes = 0;
};

namespace detail {

// What every kind of file holds while open: the stdio stream, its path, the stdio buffer of our own
// (none for direct-access files) and whether the file may only be read. `kind` names the file in
// the "not open" messages ("text file", "record file", ...). The path stays after closing.
class OpenFile {
  public:
    explicit OpenFile(const char* kind) : kind_(kind) {}
    ~OpenFile() { release(); }
    OpenFile(OpenFile&& o) noexcept;
    OpenFile& operator=(OpenFile&& o) noexcept;

    // Closes what is open, then opens the file (see OpenMode; a file begun is registered with
    // RunFiles); returns its size in bytes.
    long long open(const std::string& path, OpenMode mode, bool buffered);
    bool is_open() const { return f_ != nullptr; }
    std::FILE* f() const { return f_; }
    const std::string& path() const { return path_; }
    bool read_only() const { return read_only_; }

    // Throws "cannot <what> a <kind> that is not open" when no file is open.
    void require_open(const char* what) const;
    // Throws when the file may only be read.
    void require_writable() const;
    void flush();
    // Closes without looking at the outcome.
    void release() noexcept;
    // Closes; a failure to write what was buffered throws (the file is closed all the same).
    void close();
    // Closes, then removes the file and its RunFiles registration (nothing when none was open).
    void close_and_delete();

  private:
    const char* kind_;
    std::FILE* f_ = nullptr;
    std::string path_;
    std::unique_ptr<char[]> buf_;
    bool read_only_ = false;
};

}  // namespace detail

// A sequential text file, GBK bytes, lines ended by '\n' (a '\r' before it is dropped on reading;
// a last line without '\n' is a line too).
//
// Reading and writing keep separate places: reads go on from the read position, writes always go
// to the end of the file, so a file that is read and then written to keeps every line and the
// reader meets the new lines when it gets there. Reads and writes are buffered.
class TextFile {
  public:
    TextFile() = default;
    TextFile(const std::string& path, OpenMode mode);
    ~TextFile();
    TextFile(TextFile&&) noexcept;
    TextFile& operator=(TextFile&&) noexcept;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    void open(const std::string& path, OpenMode mode);
    bool is_open() const { return file_.is_open(); }
    const std::string& path() const { return file_.path(); }

    // The reading limits (TextLimits' defaults after open).
    void set_limits(const TextLimits& limits) { limits_ = limits; }
    const TextLimits& limits() const { return limits_; }

    // Reads the next line without its line end; false at the end of the file (which changes
    // neither the position nor the line number). Keeps at most limits().line_bytes of the line.
    bool read_line(std::string& line);
    // Steps back to the start of the line last read (once per line read, repeatable back to the
    // first line; nothing happens before the first line). The line number goes down by one. The
    // starts of the last few thousand lines are kept; a step further back finds the line start in
    // the file itself.
    void step_back();
    // Back to the first line; the line number becomes 0.
    void rewind();
    // The 1-based number of the line last read (0 before the first read).
    long line_number() const { return line_no_; }

    // Writes a line followed by '\n'. Writing always appends at the end of what was written.
    void write_line(std::string_view text);
    void write(std::string_view text);
    void flush();

    void close();
    void close_and_delete();

  private:
    void reset() noexcept;  // back to the state of a closed file
    long line_start_before(long end);  // start of the line that ends (line end included) at `end`

    detail::OpenFile file_{"text file"};
    TextLimits limits_;
    long line_no_ = 0;
    std::deque<long> line_starts_;  // byte offsets of the last lines read, for stepping back
    long pos_ = 0;  // read position
    int last_ = 0;  // last operation: 0 none (seek first), 1 read, 2 write
    std::string read_buf_;  // the line being read
    // The line last read, so that one step back costs no repositioning: the next read gives it
    // again while the stream stays after it.
    std::string back_line_;
    long back_raw_len_ = 0;  // its length in the file, line end included
    bool replay_ = false;
};

// Builds one record of a sequential record file, or a direct-access record, item by item.
class RecordBuilder {
  public:
    RecordBuilder& i32(std::int32_t v);
    RecordBuilder& f32(float v);
    RecordBuilder& f64(double v);
    RecordBuilder& i32s(std::span<const std::int32_t> v);
    RecordBuilder& f32s(std::span<const float> v);
    RecordBuilder& f64s(std::span<const double> v);
    RecordBuilder& bytes(std::string_view v);
    RecordBuilder& zeros(std::size_t n);
    void clear() {
        data_.clear();
        first_non_finite_ = kAllFinite;
    }
    std::size_t size() const { return data_.size(); }
    const std::vector<unsigned char>& data() const { return data_; }
    // Throws FileError naming `file` and `record` when a real put into the record is an infinity
    // or a NaN: no file of the chain holds one, so a writer refuses it rather than pass it on.
    void require_finite(const std::string& file, const std::string& record) const;
    // The same with the record named "record <record>" and the file "<name> <path>" (the path
    // alone when `name` is empty); the text is made only when a real is not finite, so a writer
    // checks every record without building names.
    void require_finite(long record, std::string_view path, std::string_view name = {}) const {
        if (first_non_finite_ != kAllFinite) refuse_non_finite(record, path, name);
    }

  private:
    static constexpr std::size_t kAllFinite = static_cast<std::size_t>(-1);
    [[noreturn]] void refuse_non_finite(std::string_view file, std::string_view record) const;
    [[noreturn]] void refuse_non_finite(long record, std::string_view path, std::string_view name) const;
    void note_non_finite(std::size_t at);  // `at`: the byte offset of the real in the record
    std::vector<unsigned char> data_;
    std::size_t first_non_finite_ = kAllFinite;  // byte offset of the first non-finite real
};

// Reads the items of one record in order; reading past the record's end throws FileError
// ("<where> holds K bytes; read asks for more"). `where` names the record, e.g. "record 3 of <path>".
// A real read as f32 or f64 that is an infinity or a NaN throws FileError naming the record and
// the byte: every real of the chain's files is a finite quantity.
//
// The name may also be given in parts, head + number + tail ("record " 3 " of <path>"), the head
// and tail shared by the records of a file: the name is then made only when it is first asked for
// (a message, or where()), so that reading a record that is sound builds no text.
//
// A reader may be filled again by RecordFile::read(RecordReader&) or DirectFile::read(r, reader),
// which keep its storage: a loop over the records of a file reads them all into one reader without
// a fresh allocation per record.
class RecordReader {
  public:
    using NamePart = std::shared_ptr<const std::string>;
    // An empty record without a name, to be filled by a read into it.
    RecordReader() = default;
    RecordReader(std::vector<unsigned char> data, std::string where);
    RecordReader(std::vector<unsigned char> data, NamePart head, long number, NamePart tail);
    // Names the record anew by its parts (see above).
    void rename(NamePart head, long number, NamePart tail);
    std::int32_t i32();
    float f32();
    double f64();
    void i32s(std::span<std::int32_t> out);
    void f32s(std::span<float> out);
    void f64s(std::span<double> out);
    std::string bytes(std::size_t n);
    void skip(std::size_t n);
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }
    std::size_t position() const { return pos_; }
    const std::vector<unsigned char>& data() const { return data_; }
    const std::string& where() const;

  private:
    friend class RecordFile;
    friend class DirectFile;
    // Holds an empty record without a name (after a failed read into the reader); keeps the storage.
    void forget() noexcept;
    void need(std::size_t n);
    template <typename T>
    void check_finite(std::span<const T> read) const;
    [[noreturn]] void refuse_non_finite(std::size_t at) const;
    std::vector<unsigned char> data_;
    std::size_t pos_ = 0;
    mutable std::string where_;  // the name; made from the parts when first asked for
    NamePart head_, tail_;       // the parts of the name when it is not made yet
    long number_ = 0;
};

// Sequential record file: each record framed by a 4-byte little-endian byte count before and after
// (the framing gfortran uses for unformatted sequential files). Records may be empty.
//
// One position serves reading and writing, as in a Fortran sequential file: a write puts its
// record at the position and the file ends after it, so writing after a rewind, a backspace or
// some reads replaces everything from there on. A file opened with Existing or CreateIfMissing
// is positioned at its start.
class RecordFile {
  public:
    RecordFile() = default;
    RecordFile(const std::string& path, OpenMode mode);
    ~RecordFile();
    RecordFile(RecordFile&&) noexcept;
    RecordFile& operator=(RecordFile&&) noexcept;

    void open(const std::string& path, OpenMode mode);
    bool is_open() const { return file_.is_open(); }
    const std::string& path() const { return file_.path(); }

    // Appends one record after the last one written or read.
    void write(const RecordBuilder& record);
    // Reads the next record; throws FileError at the end of the file or on a damaged frame.
    RecordReader read();
    // The same into `into`, whose storage is kept for the record (it grows when a record is
    // longer than any it held before). After a failure `into` holds an empty record.
    void read(RecordReader& into);
    // True when no record follows.
    bool at_end();
    void rewind();
    // Steps back over the record last read or written (nothing happens at the start), found by the
    // length marker that ends it: every record before the position was written in this open, or
    // read with its two markers found equal.
    void backspace();
    // Number of records before the position: that of the record last read or written.
    long record_number() const { return rec_no_; }
    void flush();

    void close();
    void close_and_delete();

  private:
    void reset() noexcept;  // back to the state of a closed file
    void read_exact(void* p, std::size_t n);
    void read_into(RecordReader& into);  // read(into) but for emptying `into` on a failure

    detail::OpenFile file_{"record file"};
    RecordReader::NamePart of_path_;  // " of <path>", the tail of the records' names
    long rec_no_ = 0;
    long pos_ = 0;   // byte position of the next record
    long size_ = 0;  // bytes in the file
    int last_ = 0;   // last operation: 0 none (seek first), 1 read, 2 write
};

// Direct-access file of fixed-length records of L bytes: record r at byte (r - 1) * L, no record
// marks. A record never written inside the file reads as zeros; a record beyond the end is an error.
// Writes go to the file at once; reads are served from a cache of the file's pages. With
// hold_writes, writes stay in the cached pages (reads see them) and reach the file in large pieces
// at flush, close, or when the cache is full; a failed write is then reported there, naming the
// first record of the piece.
class DirectFile {
  public:
    DirectFile();
    DirectFile(const std::string& path, OpenMode mode, std::size_t record_length);
    ~DirectFile();
    DirectFile(DirectFile&&) noexcept;
    DirectFile& operator=(DirectFile&&) noexcept;

    void open(const std::string& path, OpenMode mode, std::size_t record_length);
    bool is_open() const { return file_.is_open(); }
    std::size_t record_length() const { return len_; }
    // Writes the record's items at record r (1-based); a shorter record is padded with zeros,
    // a longer one is an error.
    void write(long r, const RecordBuilder& record);
    RecordReader read(long r);
    // The same into `into`, whose storage is kept (see RecordFile::read(RecordReader&)).
    void read(long r, RecordReader& into);
    long record_count();
    const std::string& path() const { return file_.path(); }
    // Holds the writes from now until the file is closed or opened again (see above).
    void hold_writes();
    // Writes what is held to the file.
    void flush();

    // Writes what is held, then closes. close_and_delete drops what is held.
    void close();
    void close_and_delete();

  private:
    struct Cache;
    void reset() noexcept;  // back to the state of a closed file
    long long record_offset(long r, const char* what) const;
    // The cached page p (read from the file when not cached yet).
    unsigned char* page(long long p, long r);
    void read_into(long r, RecordReader& into);  // read(r, into) but for emptying `into` on a failure
    // Copies the record r at byte `off` of the file into `data` (record_length() bytes).
    void copy_record(long long off, long r, unsigned char* data);
    void write_bytes(long long offset, const unsigned char* data, std::size_t n, long long record_at);

    detail::OpenFile file_{"direct-access file"};
    std::size_t len_ = 0;
    long long size_ = 0;
    std::unique_ptr<Cache> cache_;
};

// Binary stream of little-endian 4-byte words without record marks. Writing puts words at the
// position, over what is there or after the end (a gap left by seeking past the end reads as
// zeros); nothing is cut off. A real to write that is an infinity or a NaN throws FileError. Reading past the end, or a last word cut short, throws FileError.
class StreamFile {
  public:
    StreamFile() = default;
    StreamFile(const std::string& path, OpenMode mode);
    ~StreamFile();
    StreamFile(StreamFile&&) noexcept;
    StreamFile& operator=(StreamFile&&) noexcept;

    void open(const std::string& path, OpenMode mode);
    bool is_open() const { return file_.is_open(); }
    const std::string& path() const { return file_.path(); }
    void put_i32(std::int32_t v);
    void put_f32(float v);
    void put_i32s(std::span<const std::int32_t> v);
    void put_f32s(std::span<const float> v);
    std::int32_t get_i32();
    float get_f32();
    void get_i32s(std::span<std::int32_t> out);
    void get_f32s(std::span<float> out);
    // Word position (0-based) of the next read or write.
    long word_position();
    void seek_word(long w);
    long word_count();
    // Bytes in the file; a file whose bytes are not a whole number of words ends in a part of one.
    long byte_count();
    bool at_end();
    void flush();

    void close();
    void close_and_delete();

  private:
    void reset() noexcept;  // back to the state of a closed file
    void prepare_write();
    void require_finite_word(std::span<const float> v);
    void read_words(void* p, std::size_t n);

    detail::OpenFile file_{"stream file"};
    long pos_ = 0;   // byte position
    long size_ = 0;  // bytes in the file
    int last_ = 0;   // last operation: 0 none (seek first), 1 read, 2 write
};

}  // namespace varl
