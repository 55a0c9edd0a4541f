// The check data of a section-check run, read once and checked against the tables it indexes: the
// check stages with their check sections (CheckInputFile), each check section's state in its stage
// (CheckPointGeometryFile, one record group per check section in list order, stage by stage) and
// the edge stresses of the construction stages (CheckSectionStageFile).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/checks/check_error.h"
#include "analysis/files/check_files.h"
#include "analysis/mechanics/node_lines.h"

namespace varl::checks {

// The decimal value a 4-byte real of the data was written from: its shortest decimal that reads
// back as the same real (22.4 for the real nearest 22.4). A limit k · f of the data is formed from
// it, so that a stress equal to the limit the engineer works by hand passes (0.70 · 22.4 = 15.68,
// where the real nearest 22.4, 22.39999962, would give a limit a step below the real 15.68).
double data_decimal(float v);

// A check point is checked only when tendons act at it and ducts pass it (ngs · nkdj ≠ 0).
bool check_point_complete(const files::CheckPointGeometry& p);

// The concrete values the checks take from a material record of CheckInputFile (record 6).
struct ConcreteRecord {
    double fc_data = 0;  // M3: compressive strength as the data give it (MPa)
    double ft_data = 0;  // M4: tensile strength as the data give it (MPa)
    double grade = 0;    // M5
};

// The cut depths as the checks take them (mechanics/node_lines.h).
using mechanics::CutDepths;
using mechanics::corrected_cut_depths;

// A tendon or duct at a depth beyond 1e10 m (the data's mark of one that does not reach the
// section) adds nothing: its area and count become 0 and its depth 1 m.
void neutralise_far_tendons(files::CheckPointGeometry& p);

// What the construction-stage check takes of a check section's group of CheckPointGeometryFile:
// its concrete and whether it is checked at all (check_point_complete). The construction stages
// keep only this, so that the run does not hold every stage's tendon geometry at once.
struct ConstructionPoint {
    std::int32_t material = 0;
    bool complete = false;
    bool operator==(const ConstructionPoint&) const = default;
};
ConstructionPoint construction_point(const files::CheckPointGeometry& p);

// The check sections' states of CheckPointGeometryFile, split by check stage.
struct CheckPoints {
    // Per construction check stage (all but the last), its check sections in list order.
    std::vector<std::vector<ConstructionPoint>> construction;
    // The service stage's (the last check stage's) check sections in list order, whole.
    std::vector<files::CheckPointGeometry> service;
};

struct CheckData {
    files::CheckInputFile input;
    // NSECCHK(i) = PAIRCOUNT(i) check sections per check stage.
    CheckPoints points;
    std::size_t stages() const { return input.check_stages.size(); }
    // The index of the service stage among the check stages (0-based): it follows the construction ones.
    std::size_t service_stage() const { return points.construction.size(); }
    std::size_t service_points() const { return points.service.size(); }
    // The construction check sections: the sum of NSECCHK(i) over the construction stages.
    std::size_t construction_points() const;
    // Element and end flag of check section j of check stage i (0-based).
    const files::CheckPair& pair(std::size_t i, std::size_t j) const { return input.stage_pairs[i][j]; }
    // The concrete of material number `material` of check section `section` of check stage
    // `stage` (checked against NMATE: FileError naming CheckPointGeometryFile at `path`, the check
    // stage and section otherwise).
    ConcreteRecord concrete(std::int32_t material, std::size_t stage, std::size_t section,
                            const std::string& path) const;
    // Service check section j (0-based) as the subject of a stop on its shape: its element, end and
    // section type.
    CheckSubject service_section(std::size_t j) const {
        const files::CheckPair& p = pair(service_stage(), j);
        return {.element = p.ielem, .end = p.inode, .section_type = points.service[j].section_type};
    }
};

// The cover (m) the torsion core leaves on each side: the core of a section type is W − 0.08 by
// h − 0.08 (W its torsion width, h its depth).
inline constexpr double kTorsionCover = 0.08;
// The torsion core of section type `section_type` (1-based) at a section of depth h (m): its
// type's torsion width W as the data give it, and the core bT = W − kTorsionCover by
// hT = h − kTorsionCover. A core of no area (W or h not above the cover), whose torsion modulus
// and spacings would have no meaning, stops with CheckError naming the type, W and h.
struct TorsionCore {
    double width = 0;                   // W
    double core_width = 0, core_height = 0;  // bT, hT
};
TorsionCore torsion_core(const files::CheckInputFile& input, int section_type, double depth);

// Where the combined forces of a service check point are. The combination program writes, after
// CheckSectionFile's flag record R0, per combination group q = 1, 2, … and per check point
// g = 1..N of StageForceFile (N = NPCHK, every check point, in place or not) ten records, one per
// force case; CheckForceFile likewise from its first record. Service check point j (its place in
// the service stage's list) is the check point g with CPIDX(g) = j: a check section whose element
// has left the structure holds records too, so j and g differ after it.
class ServiceRecords {
  public:
    // `cpidx`: CPIDX(1..NPCHK) of the service stage's record of CheckStageListFile; every place
    // 1..m must be held by exactly one check point (FileError naming `list_path` otherwise).
    ServiceRecords(std::span<const std::int32_t> cpidx, std::size_t m, const std::string& list_path);
    // The 0-based StageForceFile check point of service check point j (0-based).
    std::size_t point(std::size_t j) const { return point_[j]; }
    std::size_t npchk() const { return npchk_; }
    // The 0-based position, among the records after R0 (or in CheckForceFile), of force case k
    // (0..9) of service check point j in combination group q (both 0-based):
    // 10 N q + 10 g + k.
    std::size_t record(std::size_t q, std::size_t j, std::size_t k) const;

  private:
    std::vector<std::size_t> point_;
    std::size_t npchk_ = 0;
};

// The record groups of CheckPointGeometryFile at `path` split by check stage, read in one pass:
// each group is checked against CheckInputFile's tables and placed in its stage as it is read, a
// construction stage's as its ConstructionPoint, the service stage's whole. The file must hold
// exactly the sum of PAIRCOUNT over the stages (FileError naming both files and the counts). Far
// tendons and ducts are neutralised (neutralise_far_tendons).
CheckPoints read_points_by_stage(const std::string& path, const files::CheckInputFile& input);

}  // namespace varl::checks
