// The files the staged static analysis (varl-dd) leaves for the later programs: StageForceFile
// ("\temp\sta-forc.012"), StageForceAuxFile ("\temp\sta-forc.31") and StageFigureFile
// ("\temp\sta-figc.017"), sequential record files; CheckSectionFile ("\temp\sta-seck.020"),
// CheckSectionPrestressFile ("\temp\sta-seck.021"), CheckSectionTendonFile ("\temp\sta-seck.022")
// and CheckSectionStageFile ("\temp\sta-seck.029"), direct-access files. Items are 4-byte integers and
// reals; forces in kN and kN m, stresses in kN/m2, lengths in m.
//
// A check point is an element end named in the model's check-section list: (element, end flag),
// end flag 0 for end I and 1 for end J; NPCHK of them, in the order of that list.
//
// SectionForceRecord: seven reals, the section forces at one element end in the order
//     Mx, N, Qy, Qx, My, Mz, Md.
//
// StageForceFile, the model records first:
//   R1 twelve integers: NPCHK, NGROUP, NPDIS, NKEEP (supports present in the operation stage),
//      NCELL, NSECT_GIRDER, then 1, 2, 3, 4, 5, 6;
//   R2 when NPCHK > 0: the check points, 2 x NPCHK integers (element, end flag);
//   R3 when NPCHK > 0: the group bounds NPIGR(0..NGROUP) (group g holds the check points
//      NPIGR(g - 1) + 1 .. NPIGR(g));
//   R4 when NPDIS > 0: the NPDIS nodes whose live-load displacement is wanted;
//   R5 when NKEEP > 0: the NKEEP supports present in the operation stage, in increasing order;
//   R6 when NPCHK > 0: one record per check point, two reals: Z and YR of the element's node at
//      that end;
//   R7 three integers, the largest element-load count NELOD of the stages, NSGEO and NELEM, then
//      the plan radius R of every element (NELEM reals), one record;
//   R8 when NELEM > 0: the end section types, 2 x NELEM integers.
// Then the operation stage's records, each set one SectionForceRecord (or one real) per check
// point, in this order: the dead-load totals A + B + C; the distortion moments E kz Ms (one real
// each); when the model has tendons, the primary prestress C alone; then one set per further case
// that writes forces: the uniform temperature change dt1 and the non-uniform temperature change
// when the temperature cases run, the wind when it runs, and each support settlement.
//
// StageForceAuxFile: one SectionForceRecord per check point, -(B + C) of the operation stage's
// dead-load totals.
//
// StageFigureFile: per stage, in stage order,
//   1 one record of 2 x NPOIN reals: per node its saved displacement and -v (m);
//   2 per element two records of fourteen reals, first with the primary prestress (A + B + C),
//     then without it (A + B); each holds for end I and then end J N, Qx, My, Qy, Mx, Mz, Md;
//   3 one record of 4 x NELEM reals: per element the top and bottom fibre stresses of end I, then
//     of end J (kN/m2, compression positive).
//
// CheckSectionFile, 16-byte records: record 1 four integers, each the number of the next free
// record R0; records 2 .. R0 - 1 varl-dd's construction check-stage records, four reals Mx, N, Qy,
// Mz each; the combination program writes its records from R0 on (CheckSectionCombinations).
//
// CheckSectionStageFile, 8-byte records of two reals: per construction check stage in turn, its
// check sections' fibre stresses at the stage's record base + their position in the stage's list;
// for the operation stage the same, followed by one record (Mx, N) per check section in place.
//
// CheckSectionPrestressFile, 16-byte records of four reals, numbered as the fibre-stress records of
// CheckSectionStageFile (the check stage's record base + the check section's position in the
// stage's list): the resultant of the tendons' forces on the section, H (kN), -sum V (kN), the
// depth eH of the line of H below the end's reference ordinate (m; data ordinates run downwards and
// the reference is the top edge of the end's section hung on the node line) and -sum V z (kN m);
// all 0 where no tendon reaches the section.
//
// CheckSectionTendonFile, 8-byte records of a 4-byte integer and a 4-byte real: record
// (position - 1) x MAXNGS + k holds the k-th tendon that reaches the check section at that position
// of the operation stage's list: its tendon number and its stress (MPa). MAXNGS, the largest number
// of tendons at one check section, is CheckInputFile's. Records of no tendon hold their own record
// number and 0.0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/codec_support.h"
#include "analysis/runtime/files.h"

namespace varl::files {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// StageForceFile.
inline constexpr std::string_view kStageForceFileName = "\\temp\\sta-forc.012";
// StageForceAuxFile.
inline constexpr std::string_view kStageForceAuxFileName = "\\temp\\sta-forc.31";
// StageFigureFile.
inline constexpr std::string_view kStageFigureFileName = "\\temp\\sta-figc.017";
// CheckSectionFile.
inline constexpr std::string_view kCheckSectionFileName = "\\temp\\sta-seck.020";
// CheckSectionPrestressFile.
inline constexpr std::string_view kCheckSectionPrestressFileName = "\\temp\\sta-seck.021";
// CheckSectionTendonFile.
inline constexpr std::string_view kCheckSectionTendonFileName = "\\temp\\sta-seck.022";
// CheckSectionStageFile.
inline constexpr std::string_view kCheckSectionStageFileName = "\\temp\\sta-seck.029";

// Mx, N, Qy, Qx, My, Mz, Md.
using SectionForces = std::array<float, 7>;

struct StageForceHeader {
    std::int32_t ngroup = 0;
    std::int32_t ncell = 0, nsect_girder = 0;
    std::vector<std::array<std::int32_t, 2>> check_points;  // R2: element, end flag
    std::vector<std::int32_t> group_bounds;                 // R3: NPIGR(0..NGROUP)
    std::vector<std::int32_t> displacement_nodes;           // R4
    std::vector<std::int32_t> kept_supports;                // R5
    std::vector<std::array<float, 2>> check_point_levels;   // R6: Z, YR
    std::int32_t largest_stage_loads = 0, nsgeo = 0;        // R7
    std::vector<float> radii;                               // R7: NELEM
    std::vector<std::array<std::int32_t, 2>> end_sections;  // R8
    bool operator==(const StageForceHeader&) const = default;
};

// The operation stage's records; every set holds one entry per check point.
struct StageForceCases {
    std::vector<SectionForces> dead_load;         // A + B + C
    std::vector<float> distortion;                // E kz Ms
    std::vector<SectionForces> primary_prestress; // C, only when the model has tendons
    std::vector<std::vector<SectionForces>> further;  // A of each further case, in running order
    bool operator==(const StageForceCases&) const = default;
};

struct StageForceFile {
    StageForceHeader header;
    StageForceCases cases;
    bool operator==(const StageForceFile&) const = default;
};

// What the reader of the operation stage's records must know besides the header: whether the
// model has tendons (the primary-prestress set) and how many further sets follow.
struct StageForceCaseCounts {
    bool primary_prestress = false;
    std::int32_t further = 0;
};

struct StageFigureSet {
    std::vector<std::array<float, 2>> nodes;            // NPOIN: saved displacement, -v
    std::vector<std::array<float, 14>> with_prestress;  // NELEM: A + B + C
    std::vector<std::array<float, 14>> without_prestress;  // NELEM: A + B
    std::vector<std::array<float, 4>> fibre_stresses;   // NELEM: I top, I bottom, J top, J bottom
    bool operator==(const StageFigureSet&) const = default;
};

struct StageFigureCounts {
    std::int32_t npoin = 0, nelem = 0, nstage = 0;
};

// ---- StageForceFile and StageForceAuxFile ------------------------------------------------------

// R1 to R8 (R2..R6 and R8 only when their counts are positive). Throws std::invalid_argument when
// the group bounds (NGROUP + 1 with check points) or the check-point levels do not fit the counts.
void write_stage_force_model_records(RecordFile& f, const StageForceHeader& h);
void write_section_force_record(RecordFile& f, const SectionForces& v);
void write_distortion_record(RecordFile& f, float v);
void write_stage_force_file(const std::string& path, const StageForceFile& s);

// Reads R1 to R8 from the start of the file; every count is checked against its limit and every
// element, end flag, group bound and support number against the table it indexes.
StageForceHeader read_stage_force_model_records(RecordSource& src);
// One SectionForceRecord per check point; `set` names them in messages ("wind").
std::vector<SectionForces> read_section_force_set(RecordSource& src, std::size_t npchk, const std::string& set);
StageForceFile read_stage_force_file(const std::string& path, const StageForceCaseCounts& c);

void write_stage_force_aux_file(const std::string& path, const std::vector<SectionForces>& records);
std::vector<SectionForces> read_stage_force_aux_file(const std::string& path, std::size_t npchk);

// ---- StageFigureFile ---------------------------------------------------------------------------

// One stage's records; the reader checks that every record holds exactly its layout's items.
void write_stage_figure_set(RecordFile& f, const StageFigureSet& s);
StageFigureSet read_stage_figure_set(RecordSource& src, const StageFigureCounts& c, std::int32_t stage);
std::vector<StageFigureSet> read_stage_figure_file(const std::string& path, const StageFigureCounts& c);

// StageFigureFile read stage by stage from its start, each stage in one block: the counts fix the
// lengths of a stage's records, so its bytes are read with one read and taken when every frame
// holds exactly its layout's length and every value lies in its range. A stage that is not so is
// read again record by record from the start of the file by read_stage_figure_set, which reports
// its fault as it always does.
class StageFigureReader {
  public:
    StageFigureReader(std::string path, const StageFigureCounts& c);
    ~StageFigureReader();
    StageFigureReader(const StageFigureReader&) = delete;
    StageFigureReader& operator=(const StageFigureReader&) = delete;

    // The next stage's set into `s` (its lists keep their room from one stage to the next).
    void next(StageFigureSet& s);

  private:
    bool take_block(StageFigureSet& s) const;
    std::string path_;
    StageFigureCounts counts_;
    int fd_ = -1;
    std::int32_t stage_ = 0;               // stages read
    std::vector<unsigned char> block_;     // one stage's bytes
};

// ---- CheckSectionFile and CheckSectionStageFile ------------------------------------------------

inline constexpr std::size_t kCheckSectionRecordLength = 16;
inline constexpr std::size_t kCheckSectionStageRecordLength = 8;
inline constexpr std::size_t kCheckSectionPrestressRecordLength = 16;
inline constexpr std::size_t kCheckSectionTendonRecordLength = 8;

// The writes below throw FileError naming the file and the record when the write fails.
void write_check_section_head(DirectFile& f, std::int32_t next_free);
void write_check_section_forces(DirectFile& f, long record, const std::array<float, 4>& mx_n_qy_mz);
void write_check_section_stage_record(DirectFile& f, long record, const std::array<float, 2>& values);
// H, -sum V, eH, -sum V z.
void write_check_section_prestress(DirectFile& f, long record, const std::array<float, 4>& values);

struct CheckSectionTendon {
    std::int32_t tendon = 0;  // tendon number (the record number in a record of no tendon)
    float stress = 0;         // MPa
    bool operator==(const CheckSectionTendon&) const = default;
};
void write_check_section_tendon(DirectFile& f, long record, const CheckSectionTendon& t);

struct CheckSectionFile {
    std::int32_t next_free = 1;                      // R0
    std::vector<std::array<float, 4>> construction;  // records 2 .. R0 - 1
    bool operator==(const CheckSectionFile&) const = default;
};
// Record 1 (its four integers equal, R0 within 1 .. records + 1) and records 2 .. R0 - 1.
CheckSectionFile read_check_section_file(const std::string& path);

// The combination part of CheckSectionFile, which the load combination writes from R0 on: record
// R0 the four combination flags (integers: 0 not formed, 1 formed, -1 formed without the dead
// load), then per service and ultimate combination published, per check point, the five rows of
// the maxima and then of the minima of b = Mx, N, Qy, Mz, Md, each record the row's Mx, N, Qy, Mz.
struct CheckSectionCombinations {
    std::array<std::int32_t, 4> flags{};
    std::vector<std::array<float, 4>> rows;  // records R0 + 1 .. the last
    bool operator==(const CheckSectionCombinations&) const = default;
};
void write_check_section_flags(DirectFile& f, long record, const std::array<std::int32_t, 4>& flags);
// Reads R0 from record 1, then the flags (each within -1..1) and every record after them.
CheckSectionCombinations read_check_section_combinations(const std::string& path);
// Cuts the file back to its records 1 .. R0 - 1 (what the static analysis wrote); returns R0.
std::int32_t cut_check_section_file(const std::string& path);
// Exactly `records` records of two reals.
std::vector<std::array<float, 2>> read_check_section_stage_file(const std::string& path, std::size_t records);
// Exactly `records` records of four reals, every one checked; those from the 0-based record `first`
// on are returned (all of them when `first` is 0).
std::vector<std::array<float, 4>> read_check_section_prestress_file(const std::string& path, std::size_t records,
                                                                    std::size_t first = 0);
// Exactly `records` records; every tendon number within 1 .. ntendons, or the record's own number
// with stress 0 (a record of no tendon).
std::vector<CheckSectionTendon> read_check_section_tendon_file(const std::string& path, std::size_t records,
                                                               std::int32_t ntendons);

}  // namespace varl::files
