#include "analysis/files/influence_files.h"

#include <filesystem>
#include <stdexcept>

#include "analysis/files/codec_support.h"
#include "analysis/files/value_ranges.h"
#include "analysis/mechanics/limits.h"

namespace varl::files {
namespace {

constexpr const char* kName = "InfluenceSurfaceFile";

bool has_header(const InfluenceLayout& l) { return l.inserted == 1; }

// At most one line per check section, displacement node or support.
constexpr long kMaxLines = mechanics::kMaxCheckSections + mechanics::kMaxNodes;

}  // namespace

InfluenceLayout influence_layout(InfluenceKind kind) {
    switch (kind) {
        case InfluenceKind::Forces: return {kInfluenceForcesFileName, 1, 7};
        case InfluenceKind::Distortions: return {kInfluenceDistortionsFileName, 1, 1};
        case InfluenceKind::Displacements: return {kInfluenceDisplacementsFileName, 0, 7};
        case InfluenceKind::Reactions: return {kInfluenceReactionsFileName, 0, 7};
    }
    throw std::invalid_argument("unknown influence file kind");
}

RealRange influence_ordinate_range(InfluenceKind kind) {
    return kind == InfluenceKind::Displacements ? kDisplacementRange : kLoadEffectRange;
}

InfluenceFileWriter::InfluenceFileWriter(const std::string& path, InfluenceKind kind, std::int32_t lines,
                                         std::span<const float> xdeck, std::int32_t lanes)
    : layout_(influence_layout(kind)), lines_(lines), npdek_(static_cast<std::int32_t>(xdeck.size())),
      lanes_(lanes) {
    if (lines < 0 || lanes < 0) throw std::invalid_argument(std::string(kName) + ": negative line or lane count");
    file_.open(path, OpenMode::CreateNew);
    file_.write(RecordBuilder().i32(lines).i32(npdek_).i32(layout_.inserted).i32(layout_.components));
    if (lines != 0) file_.write(real_record(xdeck));
}

void InfluenceFileWriter::line_header(std::int32_t end_code, std::int32_t position) {
    const long per_line = static_cast<long>(layout_.components) * lanes_;
    if (!has_header(layout_) || headers_ >= lines_ || records_ != headers_ * per_line)
        throw std::invalid_argument(std::string(kName) + " " + file_.path() + ": line header out of place");
    rec_.clear();
    file_.write(rec_.i32(end_code).i32(position));
    ++headers_;
}

void InfluenceFileWriter::ordinates(std::span<const float> values) {
    require_length(kName, "ordinate record", values.size(), static_cast<std::size_t>(npdek_ + layout_.inserted));
    const long per_line = static_cast<long>(layout_.components) * lanes_;
    const long line = per_line == 0 ? 0 : records_ / per_line;  // 0-based line of this record
    if (records_ >= per_line * lines_ || (has_header(layout_) && headers_ != line + 1))
        throw std::invalid_argument(std::string(kName) + " " + file_.path() + ": ordinate record out of place");
    rec_.clear();
    file_.write(rec_.f32s(values));
    ++records_;
}

void InfluenceFileWriter::close() {
    const long per_line = static_cast<long>(layout_.components) * lanes_;
    if (records_ != per_line * lines_ || (has_header(layout_) && headers_ != lines_))
        throw std::invalid_argument(std::string(kName) + " " + file_.path() + ": closed before its last line");
    file_.close();
}

void write_influence_file(const std::string& path, InfluenceKind kind, const InfluenceFile& f, std::int32_t lanes) {
    InfluenceFileWriter w(path, kind, static_cast<std::int32_t>(f.lines.size()), f.xdeck, lanes);
    for (const InfluenceLine& l : f.lines) {
        if (influence_layout(kind).inserted == 1) w.line_header(l.header[0], l.header[1]);
        for (const std::vector<float>& r : l.records) w.ordinates(r);
    }
    w.close();
}

namespace {

// Record 1 of the file open in `src`, checked against the kind.
InfluenceHead read_head(RecordSource& src, const std::string& path, InfluenceKind kind) {
    const InfluenceLayout layout = influence_layout(kind);
    const std::string where = std::string(kName) + " " + path + " record 1";
    RecordReader head = src.next_exact("counts", 4);
    InfluenceHead h;
    h.lines = head.i32();
    h.npdek = head.i32();
    const std::int32_t inserted = head.i32(), components = head.i32();
    check_range(where, "line count", h.lines, 0, kMaxLines);
    check_range(where, "NPDEK", h.npdek, 0, mechanics::kMaxDeckNodes);
    check_range(where, "inserted points", inserted, layout.inserted, layout.inserted);
    check_range(where, "components", components, layout.components, layout.components);
    return h;
}

}  // namespace

InfluenceHead read_influence_head(const std::string& path, InfluenceKind kind) {
    RecordSource src(path, kName);
    return read_head(src, path, kind);
}

long influence_file_lanes(const std::string& path, InfluenceKind kind, const InfluenceHead& head) {
    const InfluenceLayout layout = influence_layout(kind);
    constexpr long long kFrame = 8;  // the byte counts before and after a record
    std::error_code ec;
    const long long size = static_cast<long long>(std::filesystem::file_size(path, ec));
    if (ec) throw FileError(std::string(kName) + " " + path + ": its size cannot be read: " + ec.message());
    long long rest = size - (kFrame + 16);
    if (head.lines == 0) return rest == 0 ? 0 : -1;
    rest -= kFrame + 4LL * head.npdek;
    if (has_header(layout)) rest -= static_cast<long long>(head.lines) * (kFrame + 8);
    const long long per_lane =
        static_cast<long long>(head.lines) * layout.components * (kFrame + 4LL * (head.npdek + layout.inserted));
    if (rest < 0 || rest % per_lane != 0) return -1;
    return static_cast<long>(rest / per_lane);
}

InfluenceFile read_influence_file(const std::string& path, InfluenceKind kind, std::int32_t lanes) {
    InfluenceLineReader reader(path, kind, lanes);
    InfluenceFile f;
    f.npdek = reader.npdek();
    f.xdeck = reader.xdeck();
    const std::size_t length = reader.record_length();
    std::array<std::int32_t, 2> header{};
    std::vector<float> ordinates;
    while (reader.next(header, ordinates)) {
        InfluenceLine out;
        out.header = header;
        for (std::size_t r = 0; r * length < ordinates.size(); ++r)
            out.records.emplace_back(ordinates.begin() + static_cast<std::ptrdiff_t>(r * length),
                                     ordinates.begin() + static_cast<std::ptrdiff_t>((r + 1) * length));
        f.lines.push_back(std::move(out));
    }
    return f;
}

std::int32_t force_line_abscissae(std::span<const float> x, std::int32_t end_code, std::int32_t m,
                                  std::span<float> w) {
    const std::int32_t n = static_cast<std::int32_t>(x.size());  // NPDEK; the record holds n + 1
    if (n < 1 || w.size() != x.size() + 1 || m < 1 || m > n)
        throw std::invalid_argument("force_line_abscissae: position outside the deck or output of the wrong length");
    auto X = [&](std::int32_t i) { return x[static_cast<std::size_t>(i - 1)]; };
    auto W = [&](std::int32_t i) -> float& { return w[static_cast<std::size_t>(i - 1)]; };
    constexpr float kCoincident = 0.0001f, kBeside = 0.01f;
    if ((end_code == 0 && m != n) || m == 1) {
        if (m < n && X(m + 1) - X(m) < kCoincident) ++m;
        W(m) = X(m);
        W(m + 1) = X(m) + kBeside;
    } else {
        if (m > 1 && X(m) - X(m - 1) < kCoincident) --m;
        W(m) = X(m) - kBeside;
        W(m + 1) = X(m);
    }
    for (std::int32_t i = 1; i < m; ++i) W(i) = X(i);
    for (std::int32_t i = m + 2; i <= n + 1; ++i) W(i) = X(i - 1);
    return m;
}

InfluenceLineReader::InfluenceLineReader(const std::string& path, InfluenceKind kind, std::int32_t lanes)
    : src_(path, kName), path_(path), layout_(influence_layout(kind)), range_(influence_ordinate_range(kind)),
      lanes_(lanes) {
    head_ = read_head(src_, path, kind);
    check_range(std::string(kName) + " " + path + " record 1", "lanes of the live loads", lanes, 0, 1000);
    if (head_.lines == 0) {
        src_.expect_end();
        return;
    }
    if (head_.npdek < 1)
        throw FileError(std::string(kName) + " " + path + " record 1: " + std::to_string(head_.lines) +
                        " lines on NPDEK = 0 deck abscissae; a line needs at least one");
    xdeck_ = src_.reals("deck abscissae", size_of(head_.npdek));
    check_real_range(std::string(kName) + " " + path + " record 2", "deck abscissa", std::span<const float>(xdeck_),
                     kLengthRange);
    for (std::size_t i = 1; i < xdeck_.size(); ++i) {
        if (xdeck_[i] < xdeck_[i - 1])
            throw FileError(std::string(kName) + " " + path + " record 2 (deck abscissae): abscissa " +
                            std::to_string(i + 1) + " = " + std::to_string(xdeck_[i]) + " is below abscissa " +
                            std::to_string(i) + " = " + std::to_string(xdeck_[i - 1]) +
                            "; the abscissae must not decrease");
    }
}

std::size_t InfluenceLineReader::record_length() const {
    return size_of(head_.npdek + layout_.inserted);
}

bool InfluenceLineReader::next(std::array<std::int32_t, 2>& header, std::vector<float>& ordinates) {
    if (line_ >= head_.lines) {
        src_.expect_end();
        return false;
    }
    ++line_;
    const std::string line = "line " + std::to_string(line_);
    header = {0, 0};
    if (has_header(layout_)) {
        const std::vector<std::int32_t> h = src_.ints(line + " header", 2);
        check_range(std::string(kName) + " " + path_ + " " + line, "end code", h[0], 0, 1);
        check_range(std::string(kName) + " " + path_ + " " + line, "deck position", h[1], 1, head_.npdek);
        header = {h[0], h[1]};
    }
    const std::size_t length = record_length();
    const std::size_t records = static_cast<std::size_t>(layout_.components) * size_of(lanes_);
    ordinates.resize(records * length);
    RecordReader rec;  // the line's records in turn, in one storage
    for (std::size_t r = 0; r < records; ++r) {
        src_.next_exact(line + " ordinates", length, rec);
        src_.reals(rec, std::span<float>(ordinates.data() + r * length, length), "ordinate", range_);
    }
    return true;
}

}  // namespace varl::files
