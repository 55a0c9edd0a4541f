// The check-section files of the stage analysis: the check-stage list read from CheckInputFile,
// the stage records of CheckStageListFile, and the four direct-access files that the section
// checks and the load combination read (layouts: analysis/files/stage_files.h and check_files.h):
//   CheckSectionFile "\temp\sta-seck.020" (16-byte records), CheckSectionPrestressFile
//   "\temp\sta-seck.021" (16), CheckSectionTendonFile "\temp\sta-seck.022" (8) and
//   CheckSectionStageFile "\temp\sta-seck.029" (8).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/files/check_files.h"
#include "analysis/files/stage_files.h"
#include "analysis/runtime/files.h"
#include "analysis/shell/shell.h"
#include "analysis/static/stage_tables.h"

namespace varl::staged {

struct CheckSectionPaths {
    std::string check_input;   // CheckInputFile "\temp\IN-SECHK.019"
    std::string stage_list;    // CheckStageListFile "\temp\IN-insta.036"
    std::string sections;      // "\temp\sta-seck.020"
    std::string prestress;     // "\temp\sta-seck.021"
    std::string tendons;       // "\temp\sta-seck.022"
    std::string stage_file;    // "\temp\sta-seck.029"
};

// The six names in the project of `c` (letter case matched against what exists).
CheckSectionPaths check_section_paths(const RunContext& c);

struct CheckSectionFiles {
    std::int32_t code_year = 0;
    std::int32_t maxngs = 0, maxngs_next = 0;  // MAXNGS and the integer after it
    std::vector<std::int32_t> check_stages;    // NSTGCHK(1..NCHKS), ascending
    std::vector<std::int32_t> pair_counts;     // M of each check stage
    std::int32_t record_counter = 1;           // last record of CheckSectionFile in use
    DirectFile sections, prestress, tendons;   // open when there are check stages
    DirectFile stage_file;                     // always open
    RecordFile stage_list;                     // open when there are check stages
    std::string stage_list_path;
    std::size_t stage_records_read = 0;

    std::int32_t nchks() const { return static_cast<std::int32_t>(check_stages.size()); }
    bool is_check_stage(int s) const;
};

// Reads CheckInputFile (which must exist) and opens CheckSectionStageFile anew; with check stages
// it also opens CheckStageListFile (which must exist), creates the other three files anew and
// writes CheckSectionFile record 1 as (1, 1, 1, 1). The four direct-access files hold their writes
// (DirectFile::hold_writes) until close_section_files; CheckSectionStageFile's go out at the end
// of write_stage_sections. A missing or damaged input stops with FileError naming the file and
// the record.
CheckSectionFiles open_section_files(const CheckSectionPaths& paths);

// The next record of CheckStageListFile, that of check stage `stage` (the operation stage's when
// `final_stage`). Its positions CPIDX(1..npchk) must be 0 (the element is not in place) or each of
// 1..M exactly once; otherwise, or when the file ends, FileError names the record.
files::CheckStageRecord read_check_stage(CheckSectionFiles& f, std::int32_t npchk, int stage, bool final_stage);

// The check-stage records of CheckSectionStageFile: for every check point g with CPIDX(g) > 0, its
// two fibre stresses of the check-section end table at record base + CPIDX(g); in the final stage
// then, numbered on from the largest record so written, one record (Mx, N) of A + B + C per check
// point in place, in check-point order. A failed write stops the run (exit 1) with
// " error during writing file sta-seck.029" and the file and record.
void write_stage_sections(CheckSectionFiles& f, std::int32_t base, const std::vector<CheckPoint>& points,
                          std::span<const std::int32_t> cpidx, const ResultTables& t, int stage, int final_stage);

// CheckSectionPrestressFile records base + 1 .. base + count of a check stage set to zeros (no tendon
// reaches the sections); the stage's prestress then writes the sections its tendons reach.
void clear_stage_prestress(CheckSectionFiles& f, std::int32_t base, std::int32_t count);

// CheckSectionTendonFile records 1 .. MAXNGS x npchk, each holding its own number and 0.0.
void clear_tendon_records(CheckSectionFiles& f, std::int32_t npchk);

// The tendons reaching check section `g` (0-based in the model's list; element and end for the
// message), the section at `position` of check stage `stage`'s list: records
// (position - 1) x MAXNGS + k, k = 1 .. tendons.size(). More tendons than MAXNGS would write into the
// next section's records: RunStop (exit 1) naming the check section and both counts.
void write_section_tendons(CheckSectionFiles& f, std::size_t g, const CheckPoint& point, std::int32_t position,
                           int stage, std::span<const files::CheckSectionTendon> tendons);

// After the last stage: with check stages, the counter goes up by one and CheckSectionFile record 1
// gets it four times (the next free record); then every file is closed.
// After the last stage: throws FileError when CheckStageListFile holds more than the records of the
// check stages read (anything after them is not of this model).
void require_stage_list_end(CheckSectionFiles& f);
void close_section_files(CheckSectionFiles& f);

}  // namespace varl::staged
