// Sequential text files (see files.h).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "analysis/runtime/open_file.h"

namespace varl {

// How much of a text file reading keeps. A line longer than `line_bytes` keeps its first
// `line_bytes` bytes; the rest up to its line end is skipped (it still belongs to that line). A
// read that would go beyond `file_bytes` bytes of the file throws FileError; 0 means no limit.
// With these, reading needs memory independent of the file's length.
struct TextLimits {
    std::size_t line_bytes = std::size_t{1} << 20;
    long long file_bytes = 0;
};

// A sequential text file, GBK bytes, lines ended by '\n' (a '\r' before it is dropped on reading;
// a last line without '\n' is a line too).
//
// Reading and writing keep separate places: reads go on from the read position, writes always go
// to the end of the file, so a file that is read and then written to keeps every line and the
// reader meets the new lines when it gets there. Reads and writes are buffered.
class TextFile : public detail::FileBase {
  public:
    TextFile() : FileBase("text file") {}
    TextFile(const std::string& path, OpenMode mode);
    ~TextFile();
    TextFile(TextFile&&) noexcept;
    TextFile& operator=(TextFile&&) noexcept;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    void open(const std::string& path, OpenMode mode);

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

  private:
    void reset() noexcept override;
    long line_start_before(long end);  // start of the line that ends (line end included) at `end`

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

}  // namespace varl
