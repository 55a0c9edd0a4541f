// Direct-access files of fixed-length records (see files.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "analysis/runtime/open_file.h"
#include "analysis/runtime/records.h"

namespace varl {

// Direct-access file of fixed-length records of L bytes: record r at byte (r - 1) * L, no record
// marks. A record never written inside the file reads as zeros; a record beyond the end is an error.
// Writes go to the file at once; reads are served from a cache of the file's pages. With
// hold_writes, writes stay in the cached pages (reads see them) and reach the file in large pieces
// at flush, close, or when the cache is full; a failed write is then reported there, naming the
// first record of the piece.
class DirectFile : public detail::FileBase {
  public:
    DirectFile();
    DirectFile(const std::string& path, OpenMode mode, std::size_t record_length);
    ~DirectFile();
    DirectFile(DirectFile&&) noexcept;
    DirectFile& operator=(DirectFile&&) noexcept;

    void open(const std::string& path, OpenMode mode, std::size_t record_length);
    std::size_t record_length() const { return len_; }
    // Writes the record's items at record r (1-based); a shorter record is padded with zeros,
    // a longer one is an error.
    void write(long r, const RecordBuilder& record);
    RecordReader read(long r);
    // The same into `into`, whose storage is kept (see RecordFile::read(RecordReader&)).
    void read(long r, RecordReader& into);
    long record_count();
    // Holds the writes from now until the file is closed or opened again (see above).
    void hold_writes();
    // Writes what is held to the file.
    void flush();

    // Writes what is held, then closes. close_and_delete drops what is held.
    void close();

  private:
    struct Cache;
    void reset() noexcept override;
    long long record_offset(long r, const char* what) const;
    // The cached page p (read from the file when not cached yet).
    unsigned char* page(long long p, long r);
    void read_into(long r, RecordReader& into);  // read(r, into) but for emptying `into` on a failure
    // Copies the record r at byte `off` of the file into `data` (record_length() bytes).
    void copy_record(long long off, long r, unsigned char* data);
    void write_bytes(long long offset, const unsigned char* data, std::size_t n, long long record_at);

    std::size_t len_ = 0;
    long long size_ = 0;
    std::unique_ptr<Cache> cache_;
};

}  // namespace varl
