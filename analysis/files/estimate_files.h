// The files of the reinforcement estimate.
//
// EstimateInputFile ("\temp\in-sechk.008"), written by the input check (varl-in) in estimate mode,
// read by the estimate (varl-ps); sequential records of 4-byte items:
//   1: W (the calculation flag), then sigma_e, Ra, Rl, Kf, Asteel (reals);
//   2: m, then per section type t = 1..m: A, I, y_t, y_b (m^2, m^4, m, m);
//   3: per check point k = 1..n: its section type (1..m);
//   4, only when |W| >= 10: Akt, Rkt, Azt, Rzt, then the m torsion widths (m).
//
// The file the reinforcement estimate (varl-ps) leaves for the quantity drawing (varl-pf):
// ReinforcementFigureFile ("\temp\pre-figc.025"), one sequential record of 2 n 4-byte integers,
// for every check point k = 1..n in StageForceFile's order the pair (top, bottom): tendon counts
// rounded to the nearest whole number, or steel areas in mm^2 truncated to whole numbers, as the
// estimate mode chose. With n = 0 the record is empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/runtime/files.h"

namespace varl::files {

// EstimateInputFile.
inline constexpr std::string_view kEstimateInputFileName = "\\temp\\in-sechk.008";
// ReinforcementFigureFile.
inline constexpr std::string_view kReinforcementFigureFileName = "\\temp\\pre-figc.025";

struct EstimateSection {
    float area = 0, inertia = 0, y_top = 0, y_bottom = 0;
    bool operator==(const EstimateSection&) const = default;
};

struct EstimateInputFile {
    std::int32_t w = 0;                        // W < 0 lever arm, else kern; |W| >= 10 torsion
    std::array<float, 5> parameters{};         // sigma_e, Ra, Rl, Kf, Asteel
    std::vector<EstimateSection> sections;     // per section type
    std::vector<std::int32_t> point_sections;  // per check point: its section type
    std::array<float, 4> torsion{};            // Akt, Rkt, Azt, Rzt (|W| >= 10)
    std::vector<float> torsion_widths;         // per section type (|W| >= 10)
    bool torsion_asked() const { return w <= -10 || w >= 10; }
    bool operator==(const EstimateInputFile&) const = default;
};

// Records 1 to 3 (record 4 is written by write_estimate_torsion when |W| >= 10).
void write_estimate_head(RecordFile& f, std::int32_t w, const std::array<float, 5>& parameters);
void write_estimate_sections(RecordFile& f, const std::vector<EstimateSection>& sections);
void write_estimate_point_sections(RecordFile& f, const std::vector<std::int32_t>& types);
void write_estimate_torsion(RecordFile& f, const std::array<float, 4>& torsion, const std::vector<float>& widths);
void write_estimate_input_file(const std::string& path, const EstimateInputFile& e);
// The whole file for `npchk` check points: m within 0..kMaxSectionTypes, every section type of
// record 3 within 1..m, record 4 when |W| >= 10, nothing after the last record.
EstimateInputFile read_estimate_input_file(const std::string& path, std::size_t npchk);

// The largest quantity of ReinforcementFigureFile: 1E8 mm2 (100 m2 of steel in one edge of a
// section, beyond any girder) or as many tendons. A quantity is never negative.
inline constexpr std::int32_t kLargestReinforcementQuantity = 100000000;

// Per check point (top, bottom).
using ReinforcementQuantities = std::vector<std::array<std::int32_t, 2>>;

// Writes the file anew: its one record.
void write_reinforcement_figure_file(const std::string& path, const ReinforcementQuantities& q);
// The file of `npchk` check points: exactly one record of 2 npchk integers and nothing after it.
ReinforcementQuantities read_reinforcement_figure_file(const std::string& path, std::size_t npchk);

}  // namespace varl::files
