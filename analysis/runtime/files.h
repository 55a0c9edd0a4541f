// The analysis programs' files: sequential text files, sequential record files, direct-access
// files and binary streams of 4-byte words, with the four ways of opening them.
//
// Every failure (a missing file, a read past the end, a record shorter than the read) throws
// varl::FileError, whose message names the file and the record or line.
#pragma once

#include <cstdint>
#include <cstdio>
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
    Existing,        // must exist; opened for reading and writing at its start
    CreateIfMissing, // created empty when missing, kept otherwise
    CreateNew,       // any old content is gone
};

// Removes a file; a missing file is no error.
void remove_file(const std::string& path);

// Paths of files begun by this run (opened with CreateNew). A run that stops on an error removes
// them so that no later program takes a half-written file for a finished one.
class RunFiles {
public:
    static void begun(const std::string& path);
    static void finished(const std::string& path);  // no longer to be removed (e.g. a report)
    static void remove_all_begun();
    static std::vector<std::string> begun_paths();
};

// A sequential text file, GBK bytes, lines ended by '\n' (a '\r' before it is dropped on reading).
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
    bool is_open() const { return f_ != nullptr; }
    const std::string& path() const { return path_; }

    // Reads the next line without its line end; false at the end of the file.
    bool read_line(std::string& line);
    // Steps back to the start of the line last read (once per line read, repeatable).
    void step_back();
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
    std::FILE* f_ = nullptr;
    std::string path_;
    long line_no_ = 0;
    std::vector<long> line_starts_;  // byte offsets of the lines read, for stepping back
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
    const std::vector<unsigned char>& data() const { return data_; }

private:
    std::vector<unsigned char> data_;
};

// Reads the items of one record in order; reading past the record's end throws FileError.
class RecordReader {
public:
    RecordReader(std::vector<unsigned char> data, std::string where);
    std::int32_t i32();
    float f32();
    double f64();
    void i32s(std::span<std::int32_t> out);
    void f32s(std::span<float> out);
    void f64s(std::span<double> out);
    std::string bytes(std::size_t n);
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }

private:
    void need(std::size_t n);
    std::vector<unsigned char> data_;
    std::size_t pos_ = 0;
    std::string where_;
};

// Sequential record file: each record framed by a 4-byte little-endian byte count before and after
// (the framing gfortran uses for unformatted sequential files).
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(const std::string& path, OpenMode mode);
    ~RecordFile();
    RecordFile(RecordFile&&) noexcept;
    RecordFile& operator=(RecordFile&&) noexcept;

    void open(const std::string& path, OpenMode mode);
    bool is_open() const { return f_ != nullptr; }
    const std::string& path() const { return path_; }

    // Appends one record after the last one written or read.
    void write(const RecordBuilder& record);
    // Reads the next record; throws FileError at the end of the file or on a damaged frame.
    RecordReader read();
    // True when no record follows.
    bool at_end();
    void rewind();
    // Steps back over the record last read.
    void backspace();
    long record_number() const { return rec_no_; }

    void close();
    void close_and_delete();

private:
    std::FILE* f_ = nullptr;
    std::string path_;
    long rec_no_ = 0;
    std::vector<long> rec_starts_;
};

// Direct-access file of fixed-length records of L bytes: record r at byte (r - 1) * L.
// A record never written inside the file reads as zeros; a record beyond the end is an error.
class DirectFile {
public:
    DirectFile() = default;
    DirectFile(const std::string& path, OpenMode mode, std::size_t record_length);
    ~DirectFile();
    DirectFile(DirectFile&&) noexcept;
    DirectFile& operator=(DirectFile&&) noexcept;

    void open(const std::string& path, OpenMode mode, std::size_t record_length);
    bool is_open() const { return f_ != nullptr; }
    std::size_t record_length() const { return len_; }
    // Writes the record's items at record r (1-based); a shorter record is padded with zeros,
    // a longer one is an error.
    void write(long r, const RecordBuilder& record);
    RecordReader read(long r);
    long record_count();

    void close();
    void close_and_delete();

private:
    std::FILE* f_ = nullptr;
    std::string path_;
    std::size_t len_ = 0;
};

// Binary stream of little-endian 4-byte words without record marks.
class StreamFile {
public:
    StreamFile() = default;
    StreamFile(const std::string& path, OpenMode mode);
    ~StreamFile();
    StreamFile(StreamFile&&) noexcept;
    StreamFile& operator=(StreamFile&&) noexcept;

    void open(const std::string& path, OpenMode mode);
    bool is_open() const { return f_ != nullptr; }
    void put_i32(std::int32_t v);
    void put_f32(float v);
    void put_i32s(std::span<const std::int32_t> v);
    void put_f32s(std::span<const float> v);
    std::int32_t get_i32();
    float get_f32();
    // Word position (0-based) of the next read or write.
    long word_position();
    void seek_word(long w);
    long word_count();
    bool at_end();

    void close();
    void close_and_delete();

private:
    std::FILE* f_ = nullptr;
    std::string path_;
};

}  // namespace varl
