// The construction-stage check of the edge stresses: for every construction check stage (check
// stages 1 .. NCHKS − 1) and every check section of its list, the top and bottom edge stresses of
// the section as it stood in that stage (CheckSectionStageFile, kPa) against the construction
// limits of the concrete's strengths as the data give them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/material_strengths.h"
#include "analysis/checks/stress_checks.h"

namespace varl::checks {

struct ConstructionRecord {
    bool checked = false;  // false: no tendon acts at the section or no duct passes it
    float top = 0, bottom = 0;  // MPa, 0 when not checked
    ConstructionCheck marks;
    ConstructionLimits limits;  // of the section's own concrete; 0, 0 when not checked
};

// The records of the construction check stages, one stage at a time (a report takes them in turn
// and keeps none): `count` stages, `stage(i)` the records of stage i's check sections in list order.
struct ConstructionStages {
    std::size_t count = 0;
    std::function<std::vector<ConstructionRecord>(std::size_t)> stage;
};

// Called once per check section, checked or not, as the phase goes (a progress display).
using ConstructionProgress = void (*)(std::size_t done, std::size_t total);

// The construction-stage check of a run. The constructor checks every checked section's concrete
// in stage and list order: its material must be one of CheckInputFile's (FileError naming
// `geometry_path`) and, for a highway code, its grade one the code admits (CheckError). The records
// are formed when asked for, from `stresses` (CheckSectionStageFile's records from the first, at
// least construction_points() of them, kPa) and the limits of each material, so that the run holds
// no record of a stage it is not reporting; `d` and `stresses` must outlive the object.
class ConstructionChecks {
  public:
    ConstructionChecks(const CheckData& d, std::span<const std::array<float, 2>> stresses, const StressLimitEdition& e,
                       DesignCode code, const std::string& geometry_path, ConstructionProgress progress = nullptr);
    std::size_t stages() const { return first_.size(); }
    // The records of construction check stage i (0-based) in list order.
    std::vector<ConstructionRecord> stage(std::size_t i) const;
    // Every stage, one at a time, for a report.
    ConstructionStages stages_in_turn() const;

  private:
    const CheckData& d_;
    std::span<const std::array<float, 2>> stresses_;
    std::vector<std::size_t> first_;                          // per stage, its first stress record
    std::vector<std::optional<ConstructionLimits>> limits_;  // per material, once a checked section has it
};

}  // namespace varl::checks
