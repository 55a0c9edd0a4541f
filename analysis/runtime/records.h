// The records of record and direct-access files: built item by item, read item by item (see files.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varl {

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

}  // namespace varl
