// DataLinesFile: where in the data file each numbered item of the model was typed. varl-in writes it
// beside its other outputs; a later program that stops on an item (a node, an element, a section
// type, a support, a stage ...) reads it to name the data lines the engineer has to look at, since
// only varl-in reads the data file itself.
//
// The layout, an ASCII text of lines ended by a line feed:
//   VARL-DATA-LINES 2                      the first line, exactly
//   data <lines> <bytes> <sha256>          the data file the index was made from: its count of lines,
//                                           its size and the SHA-256 digest of its bytes (lower case)
//   <kind> <key> <line> [<line> ...]        one item: its kind (a word of kDataItemWords), its key
//                                           (the item's number, 1-based, or for a control value its
//                                           name) and the data file's lines (1-based, ascending, none
//                                           beyond the data file's count of lines)
// An item stands at most once. The lines of an item are those of the rows that gave it, or for a
// generated row the rows of its generation run. An index is good only for the data file it names:
// a stop whose data file now holds other bytes names no line from it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/checked_data.h"

namespace varl::files {

inline constexpr std::string_view kDataLinesFileName = "\\temp\\1-2.lin";
inline constexpr std::string_view kDataLinesHeader = "VARL-DATA-LINES 2";
inline constexpr std::string_view kDataLinesDataWord = "data";
// The file is never read beyond this size (a few lines per node, element and type of a model at the
// program's limits).
inline constexpr std::size_t kDataLinesMaxBytes = 16 * 1024 * 1024;
// The largest data file an index is checked against (the most the input check reads).
inline constexpr std::size_t kIndexedDataMaxBytes = 16 * 1024 * 1024;
// The most lines one item names (a section type's outline, a tendon's points).
inline constexpr std::size_t kDataLinesPerItem = 4096;

// The kinds of items, each with the data that gave it.
enum class DataItem {
    node,              // a node's coordinates Z and Y (chapter 4)
    element_nodes,     // an element's end nodes (3.1)
    element_sections,  // an element's end section types (3.2)
    element_radius,    // an element's radius in plan (3.4)
    element_install,   // an element's installation time (3.5)
    section_type,      // a section type, by its number after renumbering (its outline in chapter 5)
    support_type,      // a support stiffness type (6.1)
    support,           // a support (6.2)
    pair,              // a master-slave pair (4.4)
    joint,             // a rigid-frame joint (3.3)
    tendon,            // a tendon (chapter 8)
    stage,             // a construction stage (chapter 9)
    live_load,         // a live load (chapter 10)
    value,             // a control value, keyed by its name (IFCHK, IEARTH, ...)
};
inline constexpr std::array<std::string_view, 14> kDataItemWords = {
    "node",  "element-nodes", "element-sections", "element-radius", "element-install", "section-type", "support-type",
    "support", "pair",        "joint",            "tendon",         "stage",           "live-load",    "value"};

// The names of the control values the index keys (the data file's own names), shared by the input
// check that records them and the programs that name their lines.
namespace value_name {
inline constexpr std::string_view kNverb = "NVERB";
inline constexpr std::string_view kSafetyGrade = "N_Grade_Struct_Safety";
inline constexpr std::string_view kNelem = "NELEM", kNpoin = "NPOIN", kNsupp = "NSUPP", kNsupt = "NSUPT",
                                  kNsect = "NSECT", kNmate = "NMATE", kNpdek = "NPDEK", kNpchk = "NPCHK",
                                  kNgroup = "NGROUP", kNpmsu = "NPMSU", kNstage = "NSTAGE", kNpdis = "NPDIS",
                                  kNdiatp = "NDIATP", kNdiaph = "NDIAPH";
inline constexpr std::string_view kIms = "IMS";          // a master-slave pair's link code (4.4)
inline constexpr std::string_view kNpigr = "NPIGR";      // a check group's count of sections (4.6)
inline constexpr std::string_view kIauto = "IAUTO";      // a row's generation code
inline constexpr std::string_view kNstlg = "NSTLG", kNstlm = "NSTLM";  // the tendon counts (8.1)
inline constexpr std::string_view kNturn = "NTURN";      // a tendon geometry type's code (8.2)
inline constexpr std::string_view kNoout = "NOOUT";      // the stages whose losses are printed (9.2)
inline constexpr std::string_view kIstage = "ISTAGE";    // a stage row's number (9.3)
inline constexpr std::string_view kNelod = "NELOD";      // a stage's count of element loads (9.3)
inline constexpr std::string_view kItemp = "ITEMP", kIdispt = "IDISPT", kIwind = "IWIND",
                                  kIearth = "IEARTH";    // the flags of 10.1
inline constexpr std::string_view kNdispt = "NDISPT";    // the displaced supports (10.3)
inline constexpr std::string_view kNlvld = "NLVLD";      // the live loads (10.5)
inline constexpr std::string_view kLvldtp = "LVLDTP", kNpos = "NPOS";  // a live load's code and positions
inline constexpr std::string_view kNspld = "NSPLD";      // a user vehicle's axles
inline constexpr std::string_view kNpsprt = "NPSPRT";    // the deck's span division points
inline constexpr std::string_view kIfchk = "IFCHK";      // the section check asked for (12.1)
inline constexpr std::string_view kNchks = "NCHKS";      // the check stages (12.3)
inline constexpr std::string_view kIVpres = "I_VPRES";   // the vertical prestressing bars (12.5)
}  // namespace value_name

// The data file an index was made from: its count of lines (a last line without a line feed counts),
// its size in bytes and the SHA-256 digest of its bytes.
struct DataFileStamp {
    long lines = 0;
    std::uint64_t bytes = 0;
    std::string sha256;
    bool operator==(const DataFileStamp&) const = default;
};
DataFileStamp data_file_stamp(std::string_view bytes);
// The stamp of a data file as a reading of it found it (the same figures, without reading it again).
DataFileStamp data_file_stamp(const DataReading& r);
// The stamp of the file at `path_fs`, read whole; nothing when it cannot be read or is larger than
// `max_bytes`.
std::optional<DataFileStamp> data_file_stamp_of(const std::string& path_fs, std::size_t max_bytes);

// What an index holds beside its items, and the ways of giving an item's lines that both kinds of
// index take alike (Index: DataLines or DataLinesWriter, which add a span of lines).
template <typename Index>
class DataLinesBase {
  public:
    // The data file the lines are of (a line beyond its count is no line of it).
    void set_data_file(DataFileStamp stamp) { data_file_ = std::move(stamp); }
    const DataFileStamp& data_file() const { return data_file_; }

    void add(DataItem kind, long number, std::initializer_list<long> lines) {
        static_cast<Index&>(*this).add(kind, number, std::span<const long>(lines.begin(), lines.size()));
    }
    void add_value(std::string_view name, std::initializer_list<long> lines) {
        static_cast<Index&>(*this).add_value(name, std::span<const long>(lines.begin(), lines.size()));
    }
    bool operator==(const DataLinesBase&) const = default;

  private:
    DataFileStamp data_file_;
};

class DataLines : public DataLinesBase<DataLines> {
  public:
    using DataLinesBase::add;
    using DataLinesBase::add_value;
    // Records the lines of an item (0 and repeated lines dropped; an item given twice keeps the
    // union). A key of a numbered kind is its number in decimal.
    void add(DataItem kind, long number, std::span<const long> lines);
    void add_value(std::string_view name, std::span<const long> lines);

    // The lines of an item, ascending; empty when the file does not hold it.
    std::span<const long> lines(DataItem kind, long number) const;
    std::span<const long> value_lines(std::string_view name) const;

    bool empty() const { return items_.empty(); }
    bool operator==(const DataLines&) const = default;

    using Key = std::pair<int, std::string>;  // (kind, key)
    const std::map<Key, std::vector<long>>& items() const { return items_; }

  private:
    void add_key(Key key, std::span<const long> lines);
    std::map<Key, std::vector<long>> items_;
};

// The index as the input check makes it to write it, item after item, with the rules of
// DataLines::add. A model at the program's limits gives several thousand items, which a DataLines
// keeps each in a tree node of its own beside a vector of its lines (about 150 bytes an item, more
// than the input check holds for anything else at its end); here they stay in flat arrays (16 bytes an item, its key's
// characters and 8 bytes a line) until they are put in the file's order as they are written.
class DataLinesWriter : public DataLinesBase<DataLinesWriter> {
  public:
    using DataLinesBase::add;
    using DataLinesBase::add_value;
    void add(DataItem kind, long number, std::span<const long> lines);
    void add_value(std::string_view name, std::span<const long> lines);

    // Calls visit(kind, key, lines) for each item in the file's order (by kind, then by key as text),
    // an item given more than once with the union of its lines, ascending; items without a line
    // are left out.
    template <typename Visit>
    void for_each_item(Visit&& visit) const;

  private:
    struct Entry {
        std::uint32_t key_at, lines_at, line_count;
        std::uint8_t kind, key_size;
    };
    void add_key(DataItem kind, std::string_view key, std::span<const long> lines);
    std::string_view key_of(const Entry& e) const { return std::string_view(keys_).substr(e.key_at, e.key_size); }
    // The entries' positions in the file's order.
    std::vector<std::uint32_t> order() const;

    std::vector<Entry> entries_;
    std::string keys_;
    std::vector<long> lines_;
};

// An item's lines in the index's form: 0 and repeats dropped, ascending, at most kDataLinesPerItem.
void keep_item_lines(std::vector<long>& lines);

template <typename Visit>
void DataLinesWriter::for_each_item(Visit&& visit) const {
    const std::vector<std::uint32_t> o = order();
    std::vector<long> lines;
    for (std::size_t k = 0; k < o.size();) {
        const Entry& first = entries_[o[k]];
        lines.clear();
        for (; k < o.size() && entries_[o[k]].kind == first.kind && key_of(entries_[o[k]]) == key_of(first); ++k) {
            const Entry& e = entries_[o[k]];
            lines.insert(lines.end(), lines_.begin() + e.lines_at, lines_.begin() + e.lines_at + e.line_count);
        }
        keep_item_lines(lines);
        if (!lines.empty()) visit(static_cast<int>(first.kind), key_of(first), std::span<const long>(lines));
    }
}

// The text of the lines, and the lines from their text. parse_data_lines throws FileError naming
// `file`, the line and what was expected when the text does not follow the layout.
std::string format_data_lines(const DataLines& d);
std::string format_data_lines(const DataLinesWriter& w);
DataLines parse_data_lines(std::string_view text, std::string_view file);

// Writes the file anew (a temporary file renamed over it). Throws FileError when it cannot.
void write_data_lines(const std::string& path, const DataLines& d);
void write_data_lines(const std::string& path, const DataLinesWriter& w);
// The lines in the file at `path`; nothing when there is no file (a project checked before the file
// was written). Throws FileError when it cannot be read, is larger than kDataLinesMaxBytes, or is
// damaged.
std::optional<DataLines> read_data_lines(const std::string& path);
// The same for a program that names lines in a stop it is already making: nothing as well when the
// file cannot be read or is damaged, or when the data file at `data_file_fs` is not the one the index
// was made from (edited since, another file named, missing), so that the stop is told without its
// lines rather than with lines of another file, or hidden behind the index's own fault.
std::optional<DataLines> read_data_lines_for_message(const std::string& path, const std::string& data_file_fs);

// The lines as a stop names them (UTF-8): "数据文件第12行", "数据文件第12行、第15行", a run of
// consecutive lines as "第20至24行"; at most `most` runs, then "等". Empty for no line.
std::string data_line_text(std::span<const long> lines, std::size_t most = 8);

// The lines first to last, a block of the data file; only the two ends when the block is longer than
// kDataLinesPerItem lines (a damaged index does not make a stop spell out millions of lines), empty
// when first is 0.
std::vector<long> line_run(long first, long last);

// The union of several items' lines, ascending.
std::vector<long> merged_lines(std::initializer_list<std::span<const long>> parts);

}  // namespace varl::files
