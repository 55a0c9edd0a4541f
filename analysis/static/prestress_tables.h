// What the stage prestress leaves besides its loads, member end by member end: the prestress
// tables of the stage report, the accumulated tendon losses, and the check-section records of the
// tendons (CheckSectionPrestressFile and CheckSectionTendonFile, analysis/files/stage_files.h).
//
// Stage report, unless the stage's report option is 1, at the first member end the stage's
// tendons act on: an empty line, 79 '_', an empty line, " <<<单元预加力 PRESTRESSING LOADS OF
// ELEMENTS (阶段 STAGE: " with the stage (I3) and ")>>>"; then (unless the loss table follows each
// row) an empty line and the column heading. One row per member end whose resultant |H| > 1 kN:
// the member (I5), "i" or "j" (A4) and (F13.2 each, kN and kN m)
//     Mx = (yc - eH) H,  N = -H,  Qy = -sum V,  My = -sum H z,  Mz = -sum V z,  Md = -sum V z
// (Md = 0 on members whose warping and distortion terms are dropped), yc the centroid and eH the
// line of H, both depths below the end's reference ordinate (data ordinates run downwards).
//
// Accumulated losses: per member end and tendon the losses since the first stage, Acc(1..5, t) in
// MPa as 4-byte reals: friction, anchorage deformation, elastic shortening, relaxation, creep and
// shrinkage, held in memory for the tendons that lost something at the end. They are kept from
// stage 1 when that stage's report option is 2 (otherwise never) to the last stage. Each stage
// adds to Acc(k, t) its loss L(k, t) (kN/m2) / 1000 where |L(k, t)| > 0.1 kN/m2. With option 2 the
// rows follow each end's prestress row: the tendon (I4), Acc(1..5, t) and its stress sigma / 1000
// (F13.3 each, MPa), for the tendons that lost something in the stage.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/files/stage_files.h"
#include "analysis/runtime/files.h"
#include "analysis/static/check_section_files.h"
#include "analysis/static/stage_prestress.h"
#include "analysis/static/stage_tables.h"

namespace varl::staged {

// The losses of one stage at one member end for one tendon (kN/m2): friction, anchorage
// deformation, elastic shortening, relaxation, creep and shrinkage.
using TendonLosses = std::array<double, 5>;

// One tendon acting at a member end in the stage.
struct EndTendon {
    int tendon = 0;
    TendonLosses losses{};  // L(1..5, t) of the stage
    float stress = 0;       // sigma(t) at the end (kN/m2)
    bool reaching = false;  // acts on the section
};

// One member end after the stage's prestress.
struct PrestressEnd {
    int element = 0;
    int end = 0;                        // 0 i, 1 j
    EndResultant resultant;
    double yc = 0;                      // centroid depth below the end's reference ordinate (m)
    bool no_distortion = false;         // Md = 0
    std::span<const EndTendon> tendons;  // the tendons acting at the member, ascending
};

// The stage's side of the outputs, set before its case-1 call.
struct PrestressStage {
    int stage = 0, nstage = 0;
    int report_option = 0;        // 1: no tables; 2: with the loss rows; otherwise the load rows
    TextFile* report = nullptr;   // the stage report
    bool check_stage = false;
    std::int32_t record_base = 0;            // B of CheckSectionPrestressFile
    std::span<const std::int32_t> cpidx;     // per check point its position in the stage's list (0: none)
};

class PrestressOutputs {
  public:
    // `checks` and `points` (the model's check points) live as long as this object.
    PrestressOutputs(int nelem, int nstel, CheckSectionFiles* checks, const std::vector<CheckPoint>* points);
    // Before the members of a stage's case 1: at the last stage CheckSectionTendonFile's records
    // are reset (clear_tendon_records); at stage 1 with report option 2 the accumulated losses
    // start, all zero.
    void begin(const PrestressStage& s);
    // Per member end of the stage that some tendon acts at: the report rows, the accumulated
    // losses, and at a check section of a check stage its CheckSectionPrestressFile record (where a
    // tendon reaches it) and its tendon records. Throws RunStop when more tendons reach a check
    // section than CheckInputFile reserves.
    void member_end(const PrestressEnd& end);
    // After the members: the accumulated losses end after the last stage.
    void finish();
    bool loss_file() const { return losses_on_; }
    // Acc(1..5, t) at end d (0: i, 1: j) of member e (MPa; zeros where nothing was added).
    std::array<float, 5> accumulated(int e, int d, int t) const;

  private:
    using Accumulated = std::pair<int, std::array<float, 5>>;  // tendon, Acc(1..5)
    void write_header();
    void write_check_section(const PrestressEnd& end);
    int nelem_ = 0, nstel_ = 0;
    CheckSectionFiles* checks_ = nullptr;
    const std::vector<CheckPoint>* points_ = nullptr;
    std::vector<std::vector<std::size_t>> points_at_;  // by member end 2 (e - 1) + d: its check points
    PrestressStage stage_;
    bool header_written_ = false;
    bool losses_on_ = false;
    std::vector<std::vector<Accumulated>> acc_;  // by member end 2 (e - 1) + d, ascending tendon
    std::vector<files::CheckSectionTendon> section_tendons_;  // write_check_section's list, kept for its room
};

}  // namespace varl::staged
