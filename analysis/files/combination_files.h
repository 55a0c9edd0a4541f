// The files the load combination (varl-cmb) writes for the section checks and the drawings. Both
// are sequential record files of 4-byte items, created anew by each run.
//
// CombinedForceFigureFile ("\temp\for-figc.016"), read by the envelope drawings and the estimates:
//   header, once: n, family s (1 highway or urban, 2 railway), ids(1..n) (integers): the numbers
//     of the service combinations formed, ascending, followed by 5 (the ultimate results) when
//     s = 1;
//   then one group per published combination, in the order they are formed (the service
//   combinations, then the ultimate ones, or for the earlier highway code their envelope): seven
//   records, one per component b = Mx, N, Qy, Qx, My, Mz, Md, each holding for every check point
//   in StageForceFile's order the maximum of b and its minimum (2 N reals).
//
// CheckForceFile ("\temp\forc-chk.052"), read by the section checks: records of three reals, the
//   torsional shear stresses (MPa) of the governing web at its points 2, 3, 4; per service
//   combination, per check point, for the maximum rows and then the minimum rows of the
//   components b = Mx, N, Qy, Mz, Md: one record (10 N records per combination).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/runtime/files.h"

namespace varl::files {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// CombinedForceFigureFile.
inline constexpr std::string_view kCombinedForceFigureFileName = "\\temp\\for-figc.016";
// CheckForceFile.
inline constexpr std::string_view kCheckForceFileName = "\\temp\\forc-chk.052";
// The copy of CheckSectionFile (stage_files.h) into which a run writes its combination records; it
// replaces CheckSectionFile when the run ends, so a stopped run leaves CheckSectionFile untouched.
inline constexpr std::string_view kCheckSectionWorkFileName = "\\temp\\sta-seck.cmb";

// The id that stands for the ultimate results in the header of a highway or urban run.
inline constexpr std::int32_t kUltimateResultsId = 5;
inline constexpr std::size_t kCombinedComponents = 7;

// One group: per component, per check point (maximum, minimum).
using CombinedForceGroup = std::array<std::vector<std::array<float, 2>>, kCombinedComponents>;

struct CombinedForceFigureFile {
    std::int32_t family = 1;
    std::vector<std::int32_t> ids;
    std::vector<CombinedForceGroup> groups;
    bool operator==(const CombinedForceFigureFile&) const = default;
};

// The header record; family 1 or 2, ids within 1..5.
void write_combined_force_header(RecordFile& f, std::int32_t family, const std::vector<std::int32_t>& ids);
// One group's seven records; every component must hold the same number of check points and
// every value be finite (std::invalid_argument, FileError).
void write_combined_force_group(RecordFile& f, const CombinedForceGroup& g);
// The families of CombinedForceFigureFile's header: the highway and urban codes, and the railway
// code.
inline constexpr std::int32_t kHighwayFamily = 1, kRailwayFamily = 2;

// The header alone (family and ids, checked as the whole file's reader checks them), for a reader
// that needs only the family the combinations were formed for.
CombinedForceFigureFile read_combined_force_header(const std::string& path);
// The whole file of `npchk` check points: the header (n within 1..5, family 1 or 2, ids within
// 1..5), then groups of seven records of 2 npchk finite reals to the end of the file.
CombinedForceFigureFile read_combined_force_figure_file(const std::string& path, std::size_t npchk);

// One record of CheckForceFile (finite values).
void write_check_force_record(RecordFile& f, const std::array<float, 3>& tau);
// The whole file: records of exactly three finite reals.
std::vector<std::array<float, 3>> read_check_force_file(const std::string& path);

}  // namespace varl::files
