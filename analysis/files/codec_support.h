// What every codec of an intermediate file uses: reading a word stream or a record file item by
// item with the file, the record or word and the field named in every failure, and the checks of
// counts against the tables they size.
//
// Every failure is a varl::FileError whose message names the file (its name in the chain and its
// path), the record or word, the field and the value met, and what was expected.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "analysis/runtime/files.h"

namespace varl::files {

// The range of a physical quantity read from a file: lo <= value <= hi, and either 0 or at least
// `least` in magnitude (a section constant of 1E-40 is none a section has). value_ranges.h names
// the ranges of the chain's quantities.
struct RealRange {
    double lo, hi;
    double least = 0;
    bool holds(double v) const { return v >= lo && v <= hi && (v == 0 || !(v > -least && v < least)); }
};

// The whole text of a small file that a program keeps beside its outputs (ChainStateFile,
// DataLinesFile): nothing when there is no file; FileError naming `name` and the path when it cannot
// be read, is no regular file or holds more than `max_bytes` bytes.
std::optional<std::string> read_small_text_file(const std::string& path, std::size_t max_bytes, std::string_view name);

// The blank-separated words of a line of such a text.
std::vector<std::string_view> blank_separated_words(std::string_view line);

// Field `field` of entry k (0-based) of a table, named "<entry> <k+1> <field>" (or "<entry> <k+1>"
// for an empty field) in messages; the name is made only when a message needs it, since a model's
// tables hold some hundred thousand such fields.
struct EntryField {
    const char* entry;
    std::size_t k;
    const char* field = "";
    std::string name() const;
};

// A word stream (ModelFile) read from its current position to its end, word by word. Every real
// of the stream is a physical quantity: f32 refuses an infinity or a NaN.
class WordSource {
  public:
    // Takes every word of `stream` from its current position; `name` is the file's name in the
    // chain ("ModelFile"). A stream that ends in a part of a word throws FileError.
    WordSource(StreamFile& stream, std::string name);
    // Words given directly (tests and the fuzz target); `path` names them in messages.
    WordSource(std::vector<std::uint32_t> words, std::string name, std::string path);

    std::int32_t i32(std::string_view field);
    float f32(std::string_view field);
    // A real that must lie in `range` (its physical range).
    float f32(std::string_view field, RealRange range);
    void i32s(std::span<std::int32_t> out, std::string_view field);
    void f32s(std::span<float> out, std::string_view field);
    void f32s(std::span<float> out, std::string_view field, RealRange range);
    // Reads an integer that sizes a table and checks it lies in lo..hi.
    std::int32_t count(std::string_view field, std::int32_t lo, std::int32_t hi);
    // Reads a 1-based number of an entry of a table of hi entries and checks it lies in 1..hi.
    std::int32_t index(std::string_view field, std::int32_t hi);
    // The same reads of a field of a table's entry: the same values and messages.
    std::int32_t i32(const EntryField& field);
    float f32(const EntryField& field, RealRange range);
    std::int32_t count(const EntryField& field, std::int32_t lo, std::int32_t hi);
    std::int32_t index(const EntryField& field, std::int32_t hi);

    // 1-based number of the next word.
    long word() const { return static_cast<long>(pos_) + 1; }
    bool at_end() const { return pos_ == words_.size(); }
    // The number of words not read yet.
    std::size_t remaining() const { return words_.size() - pos_; }
    // Throws when words follow the last one the layout gives.
    void expect_end() const;
    [[noreturn]] void fail(long word, const std::string& what) const;

  private:
    std::uint32_t take(std::string_view field);

    std::vector<std::uint32_t> words_;
    std::size_t pos_ = 0;
    std::string name_, path_;
};

// A sequential record file read record by record, each record named by its place in the layout.
class RecordSource {
  public:
    // Opens the file at `path` (it must exist); `name` is its name in the chain.
    RecordSource(const std::string& path, std::string name);

    // The next record; throws when the file ends before it. `record` names it ("girder type 3").
    RecordReader next(std::string_view record);
    // The next record, which must hold exactly `items` 4-byte items.
    RecordReader next_exact(std::string_view record, std::size_t items);
    // The same read into `into`, whose storage is kept (RecordFile::read): a loop over many records
    // reads them all into one reader.
    void next(std::string_view record, RecordReader& into);
    void next_exact(std::string_view record, std::size_t items, RecordReader& into);
    // A record of one integer.
    std::int32_t one_i32(std::string_view record);
    // Records of exactly n integers, n reals, or n rows of N items.
    std::vector<std::int32_t> ints(std::string_view record, std::size_t n);
    std::vector<float> reals(std::string_view record, std::size_t n);
    template <typename T, std::size_t N>
    std::vector<std::array<T, N>> rows(std::string_view record, std::size_t n) {
        next_exact(record, N * n, spare_);
        std::vector<std::array<T, N>> out(n);
        for (auto& row : out) {
            if constexpr (std::is_same_v<T, float>) {
                spare_.f32s(row);
            } else {
                spare_.i32s(row);
            }
        }
        return out;
    }
    // Throws when the record holds bytes that the layout does not give.
    void finish(const RecordReader& r) const;
    // Reads an integer of the record that sizes a table and checks it lies in lo..hi.
    std::int32_t count(RecordReader& r, std::string_view field, std::int32_t lo, std::int32_t hi) const;
    // Reads a real (or n reals) of the record that must lie in its physical range.
    float real(RecordReader& r, std::string_view field, RealRange range) const;
    void reals(RecordReader& r, std::span<float> out, std::string_view field, RealRange range) const;
    bool at_end() { return file_.at_end(); }
    // Throws when records follow the last one the layout gives.
    void expect_end();
    [[noreturn]] void fail(const RecordReader& r, const std::string& what) const;
    const std::string& name() const { return name_; }

  private:
    RecordFile file_;
    std::string name_, path_;
    // The parts of the records' names, "<name> <path> record " <number> " (<record>)"; the tail
    // changes only when the record's place in the layout changes.
    RecordReader::NamePart head_;
    std::shared_ptr<std::string> tail_;
    RecordReader spare_;  // the record of one_i32, ints, reals and rows, read and taken apart at once
};

// Throws FileError "<where>: <field> = <value>, expected <lo> to <hi>" when value is outside lo..hi.
void check_range(std::string_view where, std::string_view field, long long value, long long lo, long long hi);
// The same with the place named "<where> <number>" ("ModelFile element 12"), the name made only
// when the value is outside (checks made for every member of every stage build no text).
void check_range(std::string_view where, long long number, std::string_view field, long long value, long long lo,
                 long long hi);

// Throws FileError "<where>: <field> = <value>, expected <lo> to <hi>" when a real is outside its
// physical range (a NaN is outside every range).
void check_real_range(std::string_view where, std::string_view field, double value, RealRange range);
// The same for every value of a list, the first outside named with its place ("<field> 3").
void check_real_range(std::string_view where, std::string_view field, std::span<const float> values, RealRange range);
void check_real_range(std::string_view where, std::string_view field, std::span<const double> values,
                      RealRange range);
// The same with the place named by the record read (its name made only when a value is outside).
void check_real_range(const RecordReader& r, std::string_view field, double value, RealRange range);
void check_real_range(const RecordReader& r, std::string_view field, std::span<const float> values, RealRange range);
void check_real_range(const RecordReader& r, std::string_view field, std::span<const double> values,
                      RealRange range);

// The same for every value of a table of rows, and for integers of a list in lo..hi.
template <std::size_t N>
void check_real_range(std::string_view where, std::string_view field, const std::vector<std::array<float, N>>& rows,
                      RealRange range) {
    for (const auto& row : rows) check_real_range(where, field, std::span<const float>(row), range);
}
void check_range(std::string_view where, std::string_view field, std::span<const std::int32_t> values, long long lo,
                 long long hi);

// Throws std::invalid_argument naming the file and the field when a table handed to a writer does not
// have the length its layout needs (a program fault, not bad input).
void require_length(std::string_view file, std::string_view field, std::size_t have, std::size_t need);

// A record of 4-byte reals.
RecordBuilder real_record(std::span<const float> values);

// Writes record `record` of a direct-access file; a failed write throws FileError naming the file
// (`name`, its name in the chain), its path and the record.
void write_direct(DirectFile& f, long record, const RecordBuilder& b, const char* name);

// A direct-access file of exactly `records` records of `length` bytes, opened for reading; any
// other record count throws FileError naming the file and both counts.
DirectFile open_exact(const std::string& path, const char* name, std::size_t length, std::size_t records);

// A record of rows of N integers or reals, row after row.
template <typename T, std::size_t N>
RecordBuilder rows_record(const std::vector<std::array<T, N>>& rows) {
    RecordBuilder r;
    for (const auto& row : rows) {
        if constexpr (std::is_same_v<T, float>) {
            r.f32s(row);
        } else {
            r.i32s(row);
        }
    }
    return r;
}

// The sizes of a table of n entries (0 for a negative n).
inline std::size_t size_of(std::int32_t n) {
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace varl::files
