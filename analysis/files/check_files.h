// The files of the section checks that the input check writes: CheckInputFile
// ("\temp\in-sechk.019"), CheckStageListFile ("\temp\in-insta.036") and CheckPointGeometryFile
// ("\temp\in-sechk.023"). All are sequential record files of 4-byte integers and reals.
//
// CheckInputFile. In estimate mode (IFCHK other than 1 and 11): the design-code year, IFCHK and
// the integer 0, one record each. In check mode, records in order:
//   1 the design-code year (2004 or 85); 2 IFCHK; 3 NCHKS;
//   4 NSECT, NSECT_GIRDER, NSTLM, NMATE, I_VPRES, MAXNGS, 3, NSTGCHK(1..NCHKS), PAIRCOUNT(1..NCHKS);
//   5 per section type k = 1..NSECT: when k <= NSECT_GIRDER first the temperature record rT1, S1,
//     S2 (reals), NL (int), T(1..NL) (reals, the profile per degree); then the node-line record
//     NL (int), HSG, HXG (m), and NL node lines of full width BX and depth HY (reals, m);
//   6 per material: E x 1e-6, alpha, Ra1 / 1000, Rl1 / 1000, grade R, eps_cs, phi (7 reals);
//   7 per tendon material: IFSTRAND (int), Ey x 1e-6, Ryj / 1000, Ry / 1000, Ry' / 1000 (reals);
//   8 Akj, Rkj; 9 when I_VPRES = 1: one int and 8 reals (the vertical prestress);
//   10 when IFCHK = 11: AKT, RKT, AZT, RZT and the torsion widths W(1..NSECT);
//   11 per check stage j: its PAIRCOUNT(j) pairs IELEM, INODE (ints); in the record of the last
//      check stage each pair is followed by Is_precast (int) and Lo (real, m).
//
// CheckStageListFile: one record per check stage with M > 0 pairs, in stage order: M, CPIDX(1..NPCHK),
// then per pair IELEM and INODE; in the record of the final stage NSTAGE each pair is followed by
// Is_precast (int) and Lo (real).
//
// CheckPointGeometryFile: per check section processed a group of records, to the end of the file:
//   1 section type (int), dYo, dIx, dA (reals), ngs (int), element material (int), nkdj (int);
//   2 when ngs > 0: per active tendon ASTEL (m^2), INS (int), level (m), slope with its sign reversed,
//     ISTLM (int);
//   3 when nkdj > 0: per passing tendon ATUBE (m^2), INS (int), level (m).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/codec_support.h"

namespace varl::files {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// CheckInputFile.
inline constexpr std::string_view kCheckInputFileName = "\\temp\\in-sechk.019";
// CheckStageListFile.
inline constexpr std::string_view kCheckStageListFileName = "\\temp\\in-insta.036";
// CheckPointGeometryFile.
inline constexpr std::string_view kCheckPointGeometryFileName = "\\temp\\in-sechk.023";

struct CheckPair {
    std::int32_t ielem = 0, inode = 0;
    std::int32_t is_precast = 0;  // last check stage only
    float lo = 0;                 // last check stage only
    bool operator==(const CheckPair&) const = default;
};

struct CheckSectionLines {
    bool has_temperature = false;  // girder types
    float rt1 = 0, s1 = 0, s2 = 0;
    std::vector<float> temperatures;           // T(1..NL) of the temperature record
    float hsg = 0, hxg = 0;
    std::vector<std::array<float, 2>> lines;   // BX, HY
    bool operator==(const CheckSectionLines&) const = default;
};

struct CheckTendonMaterial {
    std::int32_t ifstrand = 0;
    float ey = 0, ryj = 0, ry = 0, ry2 = 0;
    bool operator==(const CheckTendonMaterial&) const = default;
};

struct CheckInputFile {
    std::int32_t code_year = 0, ifchk = 0;
    // Check mode only:
    std::int32_t nsect = 0, nsect_girder = 0, nstlm = 0, nmate = 0, i_vpres = 0, maxngs = 0, record4_code = 3;
    std::vector<std::int32_t> check_stages;             // NSTGCHK, NCHKS of them
    std::vector<std::int32_t> pair_counts;              // PAIRCOUNT
    std::vector<CheckSectionLines> sections;            // NSECT
    std::vector<std::array<float, 7>> materials;        // NMATE
    std::vector<CheckTendonMaterial> tendon_materials;  // NSTLM
    float akj = 0, rkj = 0;
    std::int32_t vpres_code = 0;
    std::array<float, 8> vpres{};                       // I_VPRES = 1
    std::array<float, 4> torsion{};                     // IFCHK = 11: AKT RKT AZT RZT
    std::vector<float> torsion_widths;                  // IFCHK = 11: W(1..NSECT)
    std::vector<std::vector<CheckPair>> stage_pairs;    // per check stage
    bool check_mode() const { return ifchk == 1 || ifchk == 11; }
    // Whether the checks include the torsion (IFCHK = 11; the torsion record is then present).
    bool torsion_checks() const { return ifchk == 11; }
    // Whether a reinforcement estimate was asked for (IFCHK 0, 10 or -10).
    bool estimate_requested() const { return ifchk == 0 || ifchk == 10 || ifchk == -10; }
    bool operator==(const CheckInputFile&) const = default;
};

struct CheckStageRecord {
    std::vector<std::int32_t> cpidx;  // NPCHK
    std::vector<CheckPair> pairs;     // M
    bool operator==(const CheckStageRecord&) const = default;
};

// The check stages whose records CheckStageListFile holds, from CheckInputFile and ModelFile.
struct CheckStageListCounts {
    std::int32_t npchk = 0, nstage = 0;
    std::vector<std::int32_t> check_stages, pair_counts;
};

struct ActiveTendon {
    float astel = 0;
    std::int32_t ins = 0;
    float level = 0, reversed_slope = 0;
    std::int32_t istlm = 0;
    bool operator==(const ActiveTendon&) const = default;
};

struct PassingTendon {
    float atube = 0;
    std::int32_t ins = 0;
    float level = 0;
    bool operator==(const PassingTendon&) const = default;
};

struct CheckPointGeometry {
    std::int32_t section_type = 0;
    float dyo = 0, dix = 0, da = 0;
    std::int32_t material = 0;
    std::vector<ActiveTendon> active;    // ngs
    std::vector<PassingTendon> passing;  // nkdj
    bool operator==(const CheckPointGeometry&) const = default;
};

// CheckInputFile is written in pieces while chapter 12 is read.
void write_check_head(RecordFile& f, std::int32_t code_year, std::int32_t ifchk);  // records 1 and 2
void write_check_estimate_records(RecordFile& f, std::int32_t code_year, std::int32_t ifchk);  // the 3 records
void write_check_counts(RecordFile& f, const CheckInputFile& c);  // records 3 and 4
void write_check_temperature(RecordFile& f, const CheckSectionLines& s);
void write_check_node_lines(RecordFile& f, const CheckSectionLines& s);
void write_check_materials(RecordFile& f, const CheckInputFile& c);  // records 6 to 9
void write_check_torsion(RecordFile& f, const std::array<float, 4>& torsion, const std::vector<float>& widths);
void write_check_stage_pairs(RecordFile& f, const std::vector<CheckPair>& pairs, bool last);
void write_check_input_file(const std::string& path, const CheckInputFile& c);
CheckInputFile read_check_input_file(const std::string& path);
// Records 1 and 2 alone (code_year and ifchk set, the rest left as default), for a reader that
// needs only the mode: what follows them is not read.
CheckInputFile read_check_input_head(const std::string& path);

void write_check_stage_record(RecordFile& f, const CheckStageRecord& r, bool final_stage);
void write_check_stage_list_file(const std::string& path, const std::vector<CheckStageRecord>& records,
                                 const CheckStageListCounts& c);
std::vector<CheckStageRecord> read_check_stage_list_file(const std::string& path, const CheckStageListCounts& c);
// One record of CheckStageListFile from a reader on it: M, CPIDX(1..npchk), then M pairs (with the
// precast flag and Lo in the operation stage's record, `final_stage`). Throws naming the record
// when M lies outside 0..kMaxCheckSections or the record is too short.
CheckStageRecord read_check_stage_record(RecordReader& r, std::int32_t npchk, bool final_stage);

// AKT, RKT, AZT, RZT of a torsion record (CheckInputFile, EstimateInputFile): the areas of the
// torsion stirrups and bars (m2, never negative) and their strengths, each within its range.
void read_torsion_steel(const RecordSource& src, RecordReader& r, std::span<float, 4> steel);

void write_check_point_geometry(RecordFile& f, const CheckPointGeometry& g);
void write_check_point_geometry_file(const std::string& path, const std::vector<CheckPointGeometry>& groups);
std::vector<CheckPointGeometry> read_check_point_geometry_file(const std::string& path);
// The same groups handed one by one to `take` as they are read (in the file's order, g from 0), so
// that a reader can place each where it belongs without holding the whole list twice.
void read_check_point_geometry_file(const std::string& path,
                                    const std::function<void(std::size_t g, CheckPointGeometry&& group)>& take);

}  // namespace varl::files
