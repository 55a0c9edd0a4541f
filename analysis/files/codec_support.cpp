#include "analysis/files/codec_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace varl::files {

namespace {

std::vector<std::uint32_t> remaining_words(StreamFile& stream, const std::string& name) {
    if (const long extra = stream.byte_count() % 4; extra != 0) {
        throw FileError(name + " " + stream.path() + ": " + std::to_string(extra) + " bytes follow word " +
                        std::to_string(stream.word_count()) + ", the file's last whole word");
    }
    const long from = stream.word_position();
    const long n = stream.word_count() - from;
    std::vector<std::int32_t> words(n > 0 ? static_cast<std::size_t>(n) : 0);
    stream.get_i32s(words);
    return std::vector<std::uint32_t>(words.begin(), words.end());
}

// "<field> = <value>, expected <lo> to <hi>", the values as %G writes them (7 digits).
std::string real_range_text(std::string_view field, double v, RealRange range) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " = %.7G, expected %.7G to %.7G", v, range.lo, range.hi);
    std::string out = std::string(field) + buf;
    if (range.least > 0) {
        std::snprintf(buf, sizeof buf, ", 0 or at least %.7G in magnitude", range.least);
        out += buf;
    }
    return out;
}

// Whether every value lies in the range.
template <typename T>
bool all_hold(std::span<const T> values, RealRange range) {
    for (const T v : values) {
        if (!range.holds(v)) return false;
    }
    return true;
}

template <typename T>
void check_reals(std::string_view where, std::string_view field, std::span<const T> values, RealRange range) {
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (!range.holds(values[k])) {
            throw FileError(std::string(where) + ": " +
                            real_range_text(std::string(field) + " " + std::to_string(k + 1), values[k], range));
        }
    }
}

}  // namespace

WordSource::WordSource(StreamFile& stream, std::string name)
    : words_(remaining_words(stream, name)), name_(std::move(name)), path_(stream.path()) {}

WordSource::WordSource(std::vector<std::uint32_t> words, std::string name, std::string path)
    : words_(std::move(words)), name_(std::move(name)), path_(std::move(path)) {}

void WordSource::fail(long word, const std::string& what) const {
    throw FileError(name_ + " " + path_ + " word " + std::to_string(word) + ": " + what);
}

std::uint32_t WordSource::take(std::string_view field) {
    if (pos_ >= words_.size()) {
        fail(word(), "the file ends (" + std::to_string(words_.size()) + " words) before " + std::string(field));
    }
    return words_[pos_++];
}

std::int32_t WordSource::i32(std::string_view field) {
    return static_cast<std::int32_t>(take(field));
}

float WordSource::f32(std::string_view field) {
    const long at = word();
    const std::uint32_t w = take(field);
    float v;
    std::memcpy(&v, &w, sizeof v);
    if (!std::isfinite(v)) fail(at, std::string(field) + " = " + std::to_string(v) + ", expected a finite number");
    return v;
}

float WordSource::f32(std::string_view field, RealRange range) {
    const long at = word();
    const float v = f32(field);
    if (!range.holds(v)) fail(at, real_range_text(field, v, range));
    return v;
}

void WordSource::f32s(std::span<float> out, std::string_view field, RealRange range) {
    for (float& v : out) v = f32(field, range);
}

void WordSource::i32s(std::span<std::int32_t> out, std::string_view field) {
    for (std::int32_t& v : out) v = i32(field);
}

void WordSource::f32s(std::span<float> out, std::string_view field) {
    for (float& v : out) v = f32(field);
}

std::int32_t WordSource::count(std::string_view field, std::int32_t lo, std::int32_t hi) {
    const long at = word();
    const std::int32_t v = i32(field);
    if (v < lo || v > hi) {
        fail(at, std::string(field) + " = " + std::to_string(v) + ", expected " + std::to_string(lo) + " to " +
                     std::to_string(hi));
    }
    return v;
}

std::int32_t WordSource::index(std::string_view field, std::int32_t hi) {
    return count(field, 1, hi);
}

std::string EntryField::name() const {
    std::string out = std::string(entry) + " " + std::to_string(k + 1);
    if (*field != '\0') out += std::string(" ") + field;
    return out;
}

// A word that passes its checks is taken here; any other is read again by the named reading,
// which throws with the field's name.
std::int32_t WordSource::i32(const EntryField& field) {
    if (pos_ < words_.size()) return static_cast<std::int32_t>(words_[pos_++]);
    return i32(field.name());
}

float WordSource::f32(const EntryField& field, RealRange range) {
    if (pos_ < words_.size()) {
        float v;
        std::memcpy(&v, &words_[pos_], sizeof v);
        if (std::isfinite(v) && range.holds(v)) {
            ++pos_;
            return v;
        }
    }
    return f32(field.name(), range);
}

std::int32_t WordSource::count(const EntryField& field, std::int32_t lo, std::int32_t hi) {
    if (pos_ < words_.size()) {
        const auto v = static_cast<std::int32_t>(words_[pos_]);
        if (v >= lo && v <= hi) {
            ++pos_;
            return v;
        }
    }
    return count(field.name(), lo, hi);
}

std::int32_t WordSource::index(const EntryField& field, std::int32_t hi) {
    return count(field, 1, hi);
}

void WordSource::expect_end() const {
    if (pos_ != words_.size()) {
        fail(word(), std::to_string(words_.size() - pos_) + " words follow the last word of the layout");
    }
}

RecordSource::RecordSource(const std::string& path, std::string name)
    : file_(path, OpenMode::Existing),
      name_(std::move(name)),
      path_(path),
      head_(std::make_shared<const std::string>(name_ + " " + path_ + " record ")) {}

RecordReader RecordSource::next(std::string_view record) {
    RecordReader r;
    next(record, r);
    return r;
}

RecordReader RecordSource::next_exact(std::string_view record, std::size_t items) {
    RecordReader r;
    next_exact(record, items, r);
    return r;
}

void RecordSource::next(std::string_view record, RecordReader& into) {
    const long number = file_.record_number() + 1;
    // The reader lets go of the name of the record it held, so that the tail, when no reader
    // holds it any more, is written over in place rather than made anew for every record.
    into.rename(nullptr, 0, nullptr);
    if (!tail_ || tail_->size() != record.size() + 3 || tail_->compare(2, record.size(), record) != 0) {
        if (tail_ && tail_.use_count() == 1) {
            tail_->assign(" (").append(record).append(")");
        } else {
            tail_ = std::make_shared<std::string>(" (" + std::string(record) + ")");
        }
    }
    if (file_.at_end()) throw FileError(*head_ + std::to_string(number) + *tail_ + ": the file ends before it");
    try {
        file_.read(into);
    } catch (const FileError& e) {
        // A damaged frame: the run-time names the path and record; the file's name in the
        // chain goes in front.
        throw FileError(name_ + ": " + e.what());
    }
    into.rename(head_, number, tail_);
}

void RecordSource::next_exact(std::string_view record, std::size_t items, RecordReader& into) {
    next(record, into);
    if (into.size() != 4 * items) {
        fail(into, "holds " + std::to_string(into.size() / 4) + " items, expected " + std::to_string(items));
    }
}

std::int32_t RecordSource::one_i32(std::string_view record) {
    next_exact(record, 1, spare_);
    return spare_.i32();
}

std::vector<std::int32_t> RecordSource::ints(std::string_view record, std::size_t n) {
    next_exact(record, n, spare_);
    std::vector<std::int32_t> v(n);
    spare_.i32s(v);
    return v;
}

std::vector<float> RecordSource::reals(std::string_view record, std::size_t n) {
    next_exact(record, n, spare_);
    std::vector<float> v(n);
    spare_.f32s(v);
    return v;
}

void RecordSource::fail(const RecordReader& r, const std::string& what) const {
    throw FileError(r.where() + ": " + what);
}

void RecordSource::finish(const RecordReader& r) const {
    if (r.remaining() != 0) {
        fail(r, "holds " + std::to_string(r.size()) + " bytes, the layout gives " + std::to_string(r.position()));
    }
}

std::int32_t RecordSource::count(RecordReader& r, std::string_view field, std::int32_t lo, std::int32_t hi) const {
    const std::int32_t v = r.i32();
    if (v < lo || v > hi) check_range(r.where(), field, v, lo, hi);
    return v;
}

float RecordSource::real(RecordReader& r, std::string_view field, RealRange range) const {
    const float v = r.f32();
    check_real_range(r, field, v, range);
    return v;
}

void RecordSource::reals(RecordReader& r, std::span<float> out, std::string_view field, RealRange range) const {
    r.f32s(out);
    check_real_range(r, field, std::span<const float>(out), range);
}

void RecordSource::expect_end() {
    if (!file_.at_end()) {
        throw FileError(name_ + " " + path_ + ": records follow record " + std::to_string(file_.record_number()) +
                        ", the last of the layout");
    }
}

void write_direct(DirectFile& f, long record, const RecordBuilder& b, const char* name) {
    try {
        f.write(record, b);
    } catch (const FileError& e) {
        throw FileError(std::string(name) + " " + f.path() + " record " + std::to_string(record) + ": " + e.what());
    }
}

DirectFile open_exact(const std::string& path, const char* name, std::size_t length, std::size_t records) {
    DirectFile f(path, OpenMode::Existing, length);
    const long have = f.record_count();
    if (have < 0 || static_cast<std::size_t>(have) != records) {
        throw FileError(std::string(name) + " " + path + ": holds " + std::to_string(have) + " records, expected " +
                        std::to_string(records));
    }
    return f;
}

void check_range(std::string_view where, std::string_view field, long long value, long long lo, long long hi) {
    if (value < lo || value > hi) {
        throw FileError(std::string(where) + ": " + std::string(field) + " = " + std::to_string(value) + ", expected " +
                        std::to_string(lo) + " to " + std::to_string(hi));
    }
}

void check_range(std::string_view where, long long number, std::string_view field, long long value, long long lo,
                 long long hi) {
    if (value < lo || value > hi) check_range(std::string(where) + " " + std::to_string(number), field, value, lo, hi);
}

void check_real_range(std::string_view where, std::string_view field, double value, RealRange range) {
    if (!range.holds(value)) throw FileError(std::string(where) + ": " + real_range_text(field, value, range));
}

void check_real_range(std::string_view where, std::string_view field, std::span<const float> values,
                      RealRange range) {
    check_reals(where, field, values, range);
}

void check_real_range(std::string_view where, std::string_view field, std::span<const double> values,
                      RealRange range) {
    check_reals(where, field, values, range);
}

void check_real_range(const RecordReader& r, std::string_view field, double value, RealRange range) {
    if (!range.holds(value)) check_real_range(r.where(), field, value, range);
}

void check_real_range(const RecordReader& r, std::string_view field, std::span<const float> values,
                      RealRange range) {
    if (!all_hold(values, range)) check_reals(r.where(), field, values, range);
}

void check_real_range(const RecordReader& r, std::string_view field, std::span<const double> values,
                      RealRange range) {
    if (!all_hold(values, range)) check_reals(r.where(), field, values, range);
}

void check_range(std::string_view where, std::string_view field, std::span<const std::int32_t> values, long long lo,
                 long long hi) {
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k] < lo || values[k] > hi)
            check_range(where, std::string(field) + " " + std::to_string(k + 1), values[k], lo, hi);
    }
}

void require_length(std::string_view file, std::string_view field, std::size_t have, std::size_t need) {
    if (have != need) {
        throw std::invalid_argument("writing " + std::string(file) + ": " + std::string(field) + " holds " +
                                    std::to_string(have) + " entries, the layout needs " + std::to_string(need));
    }
}

RecordBuilder real_record(std::span<const float> values) {
    RecordBuilder r;
    r.f32s(values);
    return r;
}

std::optional<std::string> read_small_text_file(const std::string& path, std::size_t max_bytes, std::string_view name) {
    const std::string file = std::string(name) + " " + path;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw FileError(file + " cannot be read: " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) throw FileError(file + " is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > max_bytes)
        throw FileError(file + " has " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(max_bytes));
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(file + " cannot be opened");
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::vector<std::string_view> blank_separated_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t k = 0;
    while (k < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', k);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        k = end;
    }
    return words;
}

}  // namespace varl::files
