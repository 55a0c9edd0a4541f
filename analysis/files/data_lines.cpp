/*
 * Builds, writes, reads and checks the index from data items (a kind and a key) to the lines of
 * the data file they come from. DataLines keeps the items in a map keyed by (kind, key text), and
 * each item's lines stay positive, sorted, unique and capped. DataLinesWriter appends entries to
 * flat key and line buffers and sorts them only when order is asked for. Both are formatted by
 * format_items into the same text: a header line, a line stamping the data file (lines, bytes,
 * SHA-256), then one line per item, which parse_data_lines reads back under strict checks.
 * read_data_lines_for_message gives the index only while the data file still matches its stamp, so
 * line numbers are never shown against a changed file.
 */
#include "analysis/files/data_lines.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>

#include "analysis/files/codec_support.h"
#include "analysis/runtime/files.h"
#include "common/checked_data.h"
#include "common/path_pth.h"

namespace varl::files {
namespace {

// The largest data line a file can name (far beyond any data file).
constexpr long kMaxLine = 99'999'999L;
// Keys are blank-separated words of the file, so valid_key admits only 1 to 32 printable ASCII
// characters with no space.
constexpr std::size_t kMaxKeyBytes = 32;

bool valid_key(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    return std::all_of(key.begin(), key.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u > 0x20 && u < 0x7f;
    });
}

// from_chars alone would accept a leading '-', so signs are refused explicitly; the whole word
// must be consumed, so "12a" fails, while leading zeros pass ("007" gives 7).
bool whole_number(std::string_view word, long low, long high, long& v) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    return !word.empty() && word[0] != '-' && word[0] != '+' && ec == std::errc() &&
           end == word.data() + word.size() && v >= low && v <= high;
}

// The position in kDataItemWords is the DataItem's value; -1 marks an unknown word.
int kind_of(std::string_view word) {
    for (std::size_t k = 0; k < kDataItemWords.size(); ++k)
        if (kDataItemWords[k] == word) return static_cast<int>(k);
    return -1;
}

}  // namespace

DataFileStamp data_file_stamp(std::string_view bytes) {
    DataFileStamp s;
    // Newlines are counted, plus one for a last line without a newline: "a\nb" and "a\nb\n" both
    // give 2, and "" gives 0.
    s.lines = static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (!bytes.empty() && bytes.back() != '\n') ++s.lines;
    s.bytes = bytes.size();
    s.sha256 = sha256_hex(bytes);
    return s;
}

DataFileStamp data_file_stamp(const DataReading& r) {
    return {r.lines, r.fingerprint.bytes, r.fingerprint.sha256};
}

// Gives nothing when the file cannot be opened, when a read fails, or as soon as more than
// max_bytes are held, so a file that is too large is never read whole.
std::optional<DataFileStamp> data_file_stamp_of(const std::string& path_fs, std::size_t max_bytes) {
    std::ifstream in(path_fs, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buf[65536];
    // read returns false on the last short chunk, but gcount is then positive, so that tail is
    // still appended.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > max_bytes) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return data_file_stamp(bytes);
}

// Drops non-positive lines, sorts, removes repeats and keeps the smallest kDataLinesPerItem: {5,
// 0, 3, 5} becomes {3, 5}.
void keep_item_lines(std::vector<long>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](long l) { return l <= 0; }), v.end());
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    if (v.size() > kDataLinesPerItem) v.resize(kDataLinesPerItem);
}

// Adding the same key again merges its lines with those already held and normalizes the whole list
// once more.
void DataLines::add_key(Key key, std::span<const long> lines) {
    std::vector<long>& v = items_[std::move(key)];
    v.insert(v.end(), lines.begin(), lines.end());
    keep_item_lines(v);
}

// Only non-positive lines are dropped here: lines are neither sorted nor deduplicated, and a
// repeated key gives a second entry instead of a merge.
void DataLinesWriter::add_key(DataItem kind, std::string_view key, std::span<const long> lines) {
    Entry e{static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(lines_.size()), 0,
            static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(key.size())};
    keys_ += key;
    for (const long l : lines)
        if (l > 0) lines_.push_back(l);
    // line_count is the number of lines this call appended, counted from the entry's lines_at
    // offset.
    e.line_count = static_cast<std::uint32_t>(lines_.size() - e.lines_at);
    entries_.push_back(e);
}

void DataLinesWriter::add(DataItem kind, long number, std::span<const long> lines) {
    // digits10 + 2 leaves room for every digit of the largest long plus a sign: 18 + 2 = 20 for a
    // 64-bit long.
    char digits[std::numeric_limits<long>::digits10 + 2];
    const auto end = std::to_chars(digits, std::end(digits), number).ptr;
    add_key(kind, std::string_view(digits, static_cast<std::size_t>(end - digits)), lines);
}

void DataLinesWriter::add_value(std::string_view name, std::span<const long> lines) {
    add_key(DataItem::value, name, lines);
}

// Gives entry indices sorted by kind and then by key text; the sort is stable, so equal entries
// keep the order they were added in, and keys compare as text, so "10" comes before "9".
std::vector<std::uint32_t> DataLinesWriter::order() const {
    std::vector<std::uint32_t> o(entries_.size());
    for (std::size_t k = 0; k < o.size(); ++k) o[k] = static_cast<std::uint32_t>(k);
    std::stable_sort(o.begin(), o.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Entry &x = entries_[a], &y = entries_[b];
        return x.kind != y.kind ? x.kind < y.kind : key_of(x) < key_of(y);
    });
    return o;
}

void DataLines::add(DataItem kind, long number, std::span<const long> lines) {
    // Numbers become decimal key text, so lines(kind, 7) finds what add(kind, 7) stored.
    add_key({static_cast<int>(kind), std::to_string(number)}, lines);
}

void DataLines::add_value(std::string_view name, std::span<const long> lines) {
    add_key({static_cast<int>(DataItem::value), std::string(name)}, lines);
}

std::span<const long> DataLines::lines(DataItem kind, long number) const {
    const auto it = items_.find({static_cast<int>(kind), std::to_string(number)});
    // An unknown item gives an empty span; the span points into the map's vector and stays valid
    // only until that item changes.
    return it == items_.end() ? std::span<const long>() : std::span<const long>(it->second);
}

std::span<const long> DataLines::value_lines(std::string_view name) const {
    const auto it = items_.find({static_cast<int>(DataItem::value), std::string(name)});
    return it == items_.end() ? std::span<const long>() : std::span<const long>(it->second);
}

namespace {

// The file's text: its two head lines, then the items that for_each gives (kind, key, lines) each on
// a line. The text's size is found first, so that it is allocated once: on a large model it is, with
// the items, the most memory the input check holds at any time.
template <typename ForEach>
std::string format_items(const DataFileStamp& f, const ForEach& for_each) {
    const std::string head = std::string(kDataLinesHeader) + "\n" + std::string(kDataLinesDataWord) + " " +
                             std::to_string(f.lines) + " " + std::to_string(f.bytes) + " " + f.sha256 + "\n";
    char digits[std::numeric_limits<long>::digits10 + 2];
    // Every call reuses the single digits buffer, so each view it returns is valid only until the
    // next call; both passes use each one at once.
    const auto decimal = [&digits](long v) {
        return std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, std::end(digits), v).ptr - digits));
    };
    // The first pass counts, per item, its kind word, two separators and the key, and per line one
    // space plus its digits; reserve is exact only because the second pass visits the same items
    // with the same lines.
    std::size_t size = head.size();
    for_each([&](int kind, std::string_view key, std::span<const long> lines) {
        size += kDataItemWords[static_cast<std::size_t>(kind)].size() + 1 + key.size() + 1;
        for (const long l : lines) size += 1 + decimal(l).size();
    });
    std::string text;
    text.reserve(size);
    text += head;
    for_each([&](int kind, std::string_view key, std::span<const long> lines) {
        text += kDataItemWords[static_cast<std::size_t>(kind)];
        text += ' ';
        text += key;
        for (const long l : lines) {
            text += ' ';
            text += decimal(l);
        }
        text += '\n';
    });
    return text;
}

void write_text(const std::string& path, const std::string& text) {
    try {
        write_file_atomically(path, text);
    } catch (const std::runtime_error& e) {
        // Any failure of the atomic write is raised again as FileError with the file's chain name
        // in front.
        throw FileError(std::string("DataLinesFile: ") + e.what());
    }
}

}  // namespace

std::string format_data_lines(const DataLines& d) {
    return format_items(d.data_file(), [&d](const auto& visit) {
        for (const auto& [key, lines] : d.items())
            if (!lines.empty()) visit(key.first, key.second, std::span<const long>(lines));
    });
}

std::string format_data_lines(const DataLinesWriter& w) {
    return format_items(w.data_file(), [&w](const auto& visit) { w.for_each_item(visit); });
}

DataLines parse_data_lines(std::string_view text, std::string_view file) {
    DataLines d;
    std::set<DataLines::Key> seen;
    std::size_t line_no = 0;
    // line_no is the 1-based number of the line being checked when fail throws.
    auto fail = [&](const std::string& what) {
        throw FileError("DataLinesFile " + std::string(file) + " line " + std::to_string(line_no) + ": " + what);
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        // A last chunk with no newline is refused, so every line must end with '\n'; an empty text
        // never enters the loop and is caught after it.
        if (end == std::string_view::npos) {
            ++line_no;
            fail("the line is not ended (the file is cut short)");
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        if (line_no == 1) {
            if (line != kDataLinesHeader) fail("expected \"" + std::string(kDataLinesHeader) + "\"");
            continue;
        }
        const std::vector<std::string_view> w = blank_separated_words(line);
        if (line_no == 2) {
            DataFileStamp f;
            long bytes = 0;
            // The stamp must be exactly four words: the word, a line count in 0..kMaxLine, a
            // non-negative byte count and 64 lowercase hex digits.
            if (w.size() != 4 || w[0] != kDataLinesDataWord || !whole_number(w[1], 0, kMaxLine, f.lines) ||
                !whole_number(w[2], 0, std::numeric_limits<long>::max(), bytes) || w[3].size() != 64 ||
                w[3].find_first_not_of("0123456789abcdef") != std::string_view::npos)
                fail("expected \"" + std::string(kDataLinesDataWord) +
                     " <lines> <bytes> <sha256>\", the data file the index was made from");
            f.bytes = static_cast<std::uint64_t>(bytes);
            f.sha256 = std::string(w[3]);
            d.set_data_file(std::move(f));
            continue;
        }
        if (w.size() < 3) fail("expected a kind, a key and at least one line number");
        const int kind = kind_of(w[0]);
        if (kind < 0) fail("unknown kind \"" + std::string(w[0]) + "\"");
        long number = 0;
        // A value key need only be a valid word; every other kind needs a number from 1 to
        // kMaxLine.
        if (!valid_key(w[1]) ||
            (static_cast<DataItem>(kind) != DataItem::value && !whole_number(w[1], 1, kMaxLine, number)))
            fail("key \"" + std::string(w[1]) + "\" is not " +
                 (static_cast<DataItem>(kind) == DataItem::value ? "a name" : "a number from 1"));
        DataLines::Key key{kind, std::string(w[1])};
        // seen compares key text, while add rebuilds the key from the number, so "007" and "7" are
        // not refused as a repeat but are stored as one item "7".
        if (!seen.insert(key).second) fail("item " + std::string(w[0]) + " " + std::string(w[1]) + " stands twice");
        // The first two words are the kind and the key; all the rest are line numbers.
        if (w.size() - 2 > kDataLinesPerItem) fail("more than " + std::to_string(kDataLinesPerItem) + " lines");
        std::vector<long> lines;
        for (std::size_t k = 2; k < w.size(); ++k) {
            long l = 0;
            if (!whole_number(w[k], 1, kMaxLine, l))
                fail("line number \"" + std::string(w[k]) + "\" is not a number from 1 to " + std::to_string(kMaxLine));
            // Lines must rise strictly, which also excludes repeats, and none may pass the stamp's
            // line count.
            if (!lines.empty() && l <= lines.back()) fail("line numbers not ascending");
            if (l > d.data_file().lines)
                fail("line " + std::to_string(l) + " is beyond the data file's " + std::to_string(d.data_file().lines) +
                     " lines");
            lines.push_back(l);
        }
        if (key.first == static_cast<int>(DataItem::value))
            d.add_value(key.second, lines);
        else
            d.add(static_cast<DataItem>(key.first), number, lines);
    }
    // Zero lines means the text was empty; a single line means the stamp line is missing.
    if (line_no == 0) fail("the file is empty");
    if (line_no == 1) fail("the data file's line is missing (the file is cut short)");
    return d;
}

void write_data_lines(const std::string& path, const DataLines& d) {
    write_text(path, format_data_lines(d));
}

void write_data_lines(const std::string& path, const DataLinesWriter& w) {
    write_text(path, format_data_lines(w));
}

std::optional<DataLines> read_data_lines(const std::string& path) {
    const std::optional<std::string> text = read_small_text_file(path, kDataLinesMaxBytes, "DataLinesFile");
    if (!text) return std::nullopt;
    return parse_data_lines(*text, path);
}

std::optional<DataLines> read_data_lines_for_message(const std::string& path, const std::string& data_file_fs) {
    std::optional<DataLines> d;
    // Any failure to read or parse gives nothing instead of throwing, since the index only adds to
    // a message.
    try {
        d = read_data_lines(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!d || data_file_fs.empty()) return std::nullopt;
    // The data file is read only when the index is there, on a stop.
    const std::optional<DataFileStamp> now = data_file_stamp_of(data_file_fs, kIndexedDataMaxBytes);
    // Nothing is given when the data file cannot be stamped (unreadable or above
    // kIndexedDataMaxBytes) or its line count, size or hash differ from the stamp.
    if (!now || *now != d->data_file()) return std::nullopt;
    return d;
}

// Keeps the positive lines sorted and unique, joins consecutive lines into runs and writes at most
// `most` runs, ending with the mark "等" when more remain: lines {9, 3, 4, 5} with most 1 give
// "数据文件第3至5行等"; no positive line gives "".
std::string data_line_text(std::span<const long> lines, std::size_t most) {
    std::vector<long> v;
    for (const long l : lines)
        if (l > 0) v.push_back(l);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    if (v.empty()) return "";
    std::string text = "数据文件";
    std::size_t runs = 0;
    for (std::size_t k = 0; k < v.size();) {
        std::size_t j = k;
        while (j + 1 < v.size() && v[j + 1] == v[j] + 1) ++j;
        // With most 0 and any positive line, the text is the prefix followed directly by the mark.
        if (runs == most) {
            text += "等";
            break;
        }
        text += runs ? "、第" : "第";
        text += std::to_string(v[k]);
        if (j > k) text += "至" + std::to_string(v[j]);
        text += "行";
        ++runs;
        k = j + 1;
    }
    return text;
}

// A non-positive first gives nothing, and a last at or below first gives just {first}.
std::vector<long> line_run(long first, long last) {
    if (first <= 0) return {};
    if (last <= first) return {first};
    // A run of kDataLinesPerItem lines or more keeps only its two ends, as an item holds at most
    // that many lines; otherwise every line is listed: (4, 6) gives {4, 5, 6}.
    if (last - first >= static_cast<long>(kDataLinesPerItem)) return {first, last};
    std::vector<long> v;
    for (long l = first; l <= last; ++l) v.push_back(l);
    return v;
}

// The union of the parts, sorted and unique; unlike keep_item_lines it neither drops non-positive
// lines nor caps the count.
std::vector<long> merged_lines(std::initializer_list<std::span<const long>> parts) {
    std::vector<long> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

}  // namespace varl::files
