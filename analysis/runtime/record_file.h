// Sequential record files (see files.h).
#pragma once

#include <string>

#include "analysis/runtime/open_file.h"
#include "analysis/runtime/records.h"

namespace varl {

// Sequential record file: each record framed by a 4-byte little-endian byte count before and after
// (the framing gfortran uses for unformatted sequential files). Records may be empty.
//
// One position serves reading and writing, as in a Fortran sequential file: a write puts its
// record at the position and the file ends after it, so writing after a rewind, a backspace or
// some reads replaces everything from there on. A file opened with Existing or CreateIfMissing
// is positioned at its start.
class RecordFile : public detail::FileBase {
  public:
    RecordFile() : FileBase("record file") {}
    RecordFile(const std::string& path, OpenMode mode);
    ~RecordFile();
    RecordFile(RecordFile&&) noexcept;
    RecordFile& operator=(RecordFile&&) noexcept;

    void open(const std::string& path, OpenMode mode);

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

  private:
    void reset() noexcept override;
    void read_exact(void* p, std::size_t n);
    void read_into(RecordReader& into);  // read(into) but for emptying `into` on a failure

    RecordReader::NamePart of_path_;  // " of <path>", the tail of the records' names
    long rec_no_ = 0;
    long pos_ = 0;   // byte position of the next record
    long size_ = 0;  // bytes in the file
    int last_ = 0;   // last operation: 0 none (seek first), 1 read, 2 write
};

}  // namespace varl
