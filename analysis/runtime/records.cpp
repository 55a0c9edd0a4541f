// The records' builder and reader: items converted to and from little-endian bytes, reals
// checked for infinities and NaNs.
#include "analysis/runtime/records.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "analysis/runtime/file_io.h"

namespace varl {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// RecordBuilder, RecordReader

RecordBuilder& RecordBuilder::i32(std::int32_t v) {
    // The vector grows first and the value is stored into its last four bytes, so items stay in
    // the order of the calls.
    data_.resize(data_.size() + 4);
    store_le(data_.data() + data_.size() - 4, v);
    return *this;
}

RecordBuilder& RecordBuilder::f32(float v) {
    // The check comes before the resize, so data_.size() is still the offset where this real will
    // land.
    if (!std::isfinite(v)) note_non_finite(data_.size());
    data_.resize(data_.size() + 4);
    store_le(data_.data() + data_.size() - 4, v);
    return *this;
}

RecordBuilder& RecordBuilder::f64(double v) {
    if (!std::isfinite(v)) note_non_finite(data_.size());
    data_.resize(data_.size() + 8);
    store_le(data_.data() + data_.size() - 8, v);
    return *this;
}

RecordBuilder& RecordBuilder::i32s(std::span<const std::int32_t> v) {
    append_le(data_, v);
    return *this;
}

RecordBuilder& RecordBuilder::f32s(std::span<const float> v) {
    // k is the index of the first non-finite value, or v.size() when there is none; at
    // data_.size() 8 with k 2 the noted offset is 16. The values are appended either way.
    if (const std::size_t k = first_non_finite(v); k < v.size()) note_non_finite(data_.size() + 4 * k);
    append_le(data_, v);
    return *this;
}

RecordBuilder& RecordBuilder::f64s(std::span<const double> v) {
    if (const std::size_t k = first_non_finite(v); k < v.size()) note_non_finite(data_.size() + 8 * k);
    append_le(data_, v);
    return *this;
}

void RecordBuilder::note_non_finite(std::size_t at) {
    // Only the first offset is kept; later non-finite reals leave it as it is until clear().
    if (first_non_finite_ == kAllFinite) first_non_finite_ = at;
}

void RecordBuilder::require_finite(const std::string& file, const std::string& record) const {
    if (first_non_finite_ != kAllFinite) refuse_non_finite(file, record);
}

void RecordBuilder::refuse_non_finite(std::string_view file, std::string_view record) const {
    // Offsets are shown counted from 1, so a real at offset 16 is reported as byte 17.
    throw FileError("cannot write " + std::string(record) + " of " + std::string(file) + ": the real at byte " +
                    std::to_string(first_non_finite_ + 1) + " of the record is not a finite number");
}

void RecordBuilder::refuse_non_finite(long record, std::string_view path, std::string_view name) const {
    const std::string file = name.empty() ? std::string(path) : std::string(name) + " " + std::string(path);
    refuse_non_finite(file, "record " + std::to_string(record));
}

RecordBuilder& RecordBuilder::bytes(std::string_view v) {
    data_.insert(data_.end(), v.begin(), v.end());
    return *this;
}

RecordBuilder& RecordBuilder::zeros(std::size_t n) {
    data_.resize(data_.size() + n, 0);
    return *this;
}

RecordReader::RecordReader(std::vector<unsigned char> data, std::string where)
    : data_(std::move(data)), where_(std::move(where)) {}

RecordReader::RecordReader(std::vector<unsigned char> data, NamePart head, long number, NamePart tail)
    : data_(std::move(data)) {
    rename(std::move(head), number, std::move(tail));
}

void RecordReader::forget() noexcept {
    // clear() keeps the vector's capacity, so a reader reused after a failed read needs no new
    // storage for records no longer than before.
    data_.clear();
    pos_ = 0;
    where_.clear();
    head_.reset();
    tail_.reset();
    number_ = 0;
}

void RecordReader::rename(NamePart head, long number, NamePart tail) {
    where_.clear();
    head_ = std::move(head);
    tail_ = std::move(tail);
    number_ = number;
}

const std::string& RecordReader::where() const {
    // The name is built once, on first request, and cached in the mutable where_; rename empties
    // the cache. Without a head, the string given to the two-argument constructor is returned.
    if (head_ && where_.empty()) where_ = *head_ + std::to_string(number_) + (tail_ ? *tail_ : std::string());
    return where_;
}

void RecordReader::need(std::size_t n) {
    // Comparing n with the bytes left, rather than pos_ + n with the size, cannot overflow for a
    // large n.
    if (n > data_.size() - pos_)
        throw FileError(where() + " holds " + std::to_string(data_.size()) + " bytes; read asks for more");
}

std::int32_t RecordReader::i32() {
    need(4);
    pos_ += 4;
    return load_le<std::int32_t>(data_.data() + pos_ - 4);
}

float RecordReader::f32() {
    need(4);
    pos_ += 4;
    const float v = load_le<float>(data_.data() + pos_ - 4);
    // pos_ has already moved past the real, so the offset named is pos_ - 4.
    if (!std::isfinite(v)) refuse_non_finite(pos_ - 4);
    return v;
}

double RecordReader::f64() {
    need(8);
    pos_ += 8;
    const double v = load_le<double>(data_.data() + pos_ - 8);
    if (!std::isfinite(v)) refuse_non_finite(pos_ - 8);
    return v;
}

void RecordReader::i32s(std::span<std::int32_t> out) {
    // Dividing the remainder avoids multiplying out.size(); asking need() for one byte more than
    // remains always throws, with the usual message.
    if (out.size() > remaining() / 4) need(remaining() + 1);
    copy_from_le(out, data_.data() + pos_);
    pos_ += out.size() * 4;
}

void RecordReader::f32s(std::span<float> out) {
    if (out.size() > remaining() / 4) need(remaining() + 1);
    copy_from_le(out, data_.data() + pos_);
    // The values are copied out before the check and pos_ advances only if they pass, so the
    // offset named is pos_ plus the index times the item size.
    check_finite<float>(out);
    pos_ += out.size() * 4;
}

void RecordReader::f64s(std::span<double> out) {
    if (out.size() > remaining() / 8) need(remaining() + 1);
    copy_from_le(out, data_.data() + pos_);
    check_finite<double>(out);
    pos_ += out.size() * 8;
}

template <typename T>
void RecordReader::check_finite(std::span<const T> read) const {
    if (const std::size_t k = first_non_finite(read); k < read.size()) refuse_non_finite(pos_ + k * sizeof(T));
}

void RecordReader::refuse_non_finite(std::size_t at) const {
    throw FileError(where() + ": the real at byte " + std::to_string(at + 1) +
                    " of the record is not a finite number");
}

std::string RecordReader::bytes(std::size_t n) {
    need(n);
    // The bytes are copied into the string unchanged, with no conversion.
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
}

void RecordReader::skip(std::size_t n) {
    need(n);
    pos_ += n;
}

}  // namespace varl
