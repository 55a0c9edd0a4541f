// Binary streams of 4-byte words (see files.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "analysis/runtime/open_file.h"

namespace varl {

// Binary stream of little-endian 4-byte words without record marks. Writing puts words at the
// position, over what is there or after the end (a gap left by seeking past the end reads as
// zeros); nothing is cut off. A real to write that is an infinity or a NaN throws FileError.
// Reading past the end, or a last word cut short, throws FileError.
class StreamFile : public detail::FileBase {
  public:
    StreamFile() : FileBase("stream file") {}
    StreamFile(const std::string& path, OpenMode mode);
    ~StreamFile();
    StreamFile(StreamFile&&) noexcept;
    StreamFile& operator=(StreamFile&&) noexcept;

    void open(const std::string& path, OpenMode mode);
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

  private:
    void reset() noexcept override;
    void prepare_write();
    void require_finite_word(std::span<const float> v);
    void read_words(void* p, std::size_t n);

    long pos_ = 0;   // byte position
    long size_ = 0;  // bytes in the file
    int last_ = 0;   // last operation: 0 none (seek first), 1 read, 2 write
};

}  // namespace varl
