// InfluenceSurfaceFile: the four influence files that the static analysis writes for the live-load
// analysis when the engineer asks for influence surfaces. Sequential record files of 4-byte
// little-endian items:
//
//   kind           name                  record 1 (4 ints)            line header  values per record
//   Forces         "\temp\FORCESS.LIN"   NFLINE,  NPDEK, 1, 7         yes          NPDEK + 1
//   Distortions    "\temp\distorts.LIN"  NFLINE,  NPDEK, 1, 1         yes          NPDEK + 1
//   Displacements  "\temp\displacs.LIN"  NPDIS,   NPDEK, 0, 7         no           NPDEK
//   Reactions      "\temp\reactios.lin"  NSUPACT, NPDEK, 0, 7         no           NPDEK
//
// Record 1: the line count h1, the deck node count h2, the inserted points per record h3 (1 for
// the force kinds: the point beside the check section) and the components per line h4.
// Record 2, only when h1 != 0: XDECK(1..h2), the deck abscissae (m).
// Then per line: for the force kinds a header of two ints, the end code of the check section
// (0 end I, 1 end J) and the deck position of its node (1..h2); then for each component
// c = 1..h4, each live load with lanes, each lane: one record of h2 + h3 ordinates.
// The live-load analysis reads a record of a force line at deck position m as the abscissae
// X(1..m), X(m) + 0.01, X(m + 1).. (end code 0) or ..X(m - 1), X(m) - 0.01, X(m).. (end code 1).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/codec_support.h"
#include "analysis/runtime/files.h"

namespace varl::files {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// InfluenceSurfaceFile, section forces.
inline constexpr std::string_view kInfluenceForcesFileName = "\\temp\\FORCESS.LIN";
// InfluenceSurfaceFile, distortion.
inline constexpr std::string_view kInfluenceDistortionsFileName = "\\temp\\distorts.LIN";
// InfluenceSurfaceFile, displacements.
inline constexpr std::string_view kInfluenceDisplacementsFileName = "\\temp\\displacs.LIN";
// InfluenceSurfaceFile, support reactions.
inline constexpr std::string_view kInfluenceReactionsFileName = "\\temp\\reactios.lin";

enum class InfluenceKind { Forces, Distortions, Displacements, Reactions };

struct InfluenceLayout {
    std::string_view name;   // the system name, "\temp\FORCESS.LIN"
    std::int32_t inserted;   // h3
    std::int32_t components; // h4
};
InfluenceLayout influence_layout(InfluenceKind kind);

// The range of a file's ordinates: per unit load, a displacement or rotation (kDisplacementRange)
// for the displacement file, a force, a moment or a reaction (kLoadEffectRange) for the others.
RealRange influence_ordinate_range(InfluenceKind kind);

struct InfluenceLine {
    std::array<std::int32_t, 2> header{};        // end code, deck position (force kinds)
    std::vector<std::vector<float>> records;     // components x lanes records
    bool operator==(const InfluenceLine&) const = default;
};

struct InfluenceFile {
    std::int32_t npdek = 0;
    std::vector<float> xdeck;            // NPDEK values when there are lines
    std::vector<InfluenceLine> lines;
    bool operator==(const InfluenceFile&) const = default;
};

// Writes one influence file line by line: record 1 and the abscissae at construction, then the
// lines in order. Every record is checked against the layout (a program fault throws
// std::invalid_argument); close() checks that the line count of record 1 was written.
class InfluenceFileWriter {
  public:
    // Creates the file anew; `xdeck` must hold NPDEK values.
    InfluenceFileWriter(const std::string& path, InfluenceKind kind, std::int32_t lines,
                        std::span<const float> xdeck, std::int32_t lanes);
    // The header of the next force line (force kinds only).
    void line_header(std::int32_t end_code, std::int32_t position);
    // The next ordinate record: NPDEK + h3 values.
    void ordinates(std::span<const float> values);
    void close();

  private:
    RecordFile file_;
    InfluenceLayout layout_;
    std::int32_t lines_ = 0, npdek_ = 0, lanes_ = 0;
    long records_ = 0, headers_ = 0;
    RecordBuilder rec_;
};

// Writes a whole file (tests and tools).
void write_influence_file(const std::string& path, InfluenceKind kind, const InfluenceFile& f,
                          std::int32_t lanes);

// Record 1 of a file: its line count h1 and NPDEK, checked as read_influence_file checks them.
struct InfluenceHead {
    std::int32_t lines = 0, npdek = 0;
};
InfluenceHead read_influence_head(const std::string& path, InfluenceKind kind);

// The lanes per line (the sum of NPOS of the live loads) that the size of the file at `path` implies
// for its record 1 `head`: every line holds h4 x lanes records of NPDEK + h3 values. 0 for a file
// of no lines that holds record 1 alone; -1 when the size fits no whole number of lanes.
long influence_file_lanes(const std::string& path, InfluenceKind kind, const InfluenceHead& head);

// Reads a whole file; `lanes` is the number of lanes of every live load together (the sum of NPOS),
// known to the reader from LiveLoadInputFile. Checks record 1 against the kind, NPDEK against the
// deck-node limit, every header's end code and position and every record's length, and that
// nothing follows the last line.
InfluenceFile read_influence_file(const std::string& path, InfluenceKind kind, std::int32_t lanes);

// The abscissae W(1..NPDEK + 1) of a force-kind record (one point inserted beside the check
// section) from the deck abscissae X(1..NPDEK) (relative or not), the line's end code and its
// deck position m (1-based), as the live-load analysis reads the records that the static analysis
// writes:
//  - end code 0 with m < NPDEK, or m = 1: the point goes after m, W(m) = X(m), W(m + 1) = X(m) + 0.01;
//  - otherwise (end code 1, or end code 0 at the last position): before m, W(m) = X(m) - 0.01,
//    W(m + 1) = X(m);
//  - the other points keep their abscissae: W(i) = X(i) for i < m, W(i) = X(i - 1) for i > m + 1.
// Where the deck node beside m on the inserted side lies less than 0.0001 away (two nodes at one
// abscissa), m first moves to that node. Returns the position used. `w` holds NPDEK + 1 values.
std::int32_t force_line_abscissae(std::span<const float> x, std::int32_t end_code, std::int32_t m,
                                  std::span<float> w);

// Reads an influence file one line at a time, so that memory does not grow with the file: record 1
// and the deck abscissae at construction, then each line's header and ordinate records on next().
// Checks as read_influence_file does (record 1 against the kind, NPDEK, every header's end code and
// position, every record's length, nothing after the last line, every ordinate within
// influence_ordinate_range), and refuses deck abscissae that decrease, naming the file and the
// position.
class InfluenceLineReader {
  public:
    // `lanes`: the lanes of every live load together (the sum of NPOS).
    InfluenceLineReader(const std::string& path, InfluenceKind kind, std::int32_t lanes);

    std::int32_t lines() const { return head_.lines; }
    std::int32_t npdek() const { return head_.npdek; }
    const InfluenceLayout& layout() const { return layout_; }
    // XDECK as read (empty when the file has no lines).
    const std::vector<float>& xdeck() const { return xdeck_; }
    // Values per ordinate record: NPDEK + h3.
    std::size_t record_length() const;

    // Reads the next line: its header (end code, deck position; {0, 0} for kinds without one) and
    // its h4 x lanes records, record r (component outer, then live load, then lane) at
    // ordinates[r * record_length() ..]. Returns false, having checked that nothing follows, once
    // every line has been read.
    bool next(std::array<std::int32_t, 2>& header, std::vector<float>& ordinates);
    // Lines read so far.
    std::int32_t line() const { return line_; }

  private:
    RecordSource src_;
    std::string path_;
    InfluenceLayout layout_;
    RealRange range_;
    InfluenceHead head_;
    std::int32_t lanes_ = 0, line_ = 0;
    std::vector<float> xdeck_;
};

}  // namespace varl::files
