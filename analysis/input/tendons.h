// Chapter 8 of the data file, the prestressing tendons: tendon geometry types (turning points with
// radii or central angles, or guide points from which tangent arcs are built, or mirror images of
// earlier types), the tendon groups with their tensioning data and placement, and the tendon
// materials. The reader echoes and checks them, keeps them for the later chapters and writes the
// chapter's segments of ModelFile and SketchDataFile. The "OUTPUT TENDON COOR" section after
// chapter 12 lists every geometry type's profile about every 0.5 m.
//
// The geometry itself is computed by the tendon geometry of the engineering library; the deck line
// it needs comes from the run's model tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/files/model_file.h"
#include "analysis/input/driver.h"
#include "analysis/input/tendon_chapter.h"
#include "analysis/mechanics/tendon_geometry.h"

namespace varl::input {

using namespace varl::mechanics;

// Capacities of the chapter.
inline constexpr int kMaxTendonTypes = 500;         // NSTLG
inline constexpr int kMaxTendonMaterialTypes = 20;  // NSTLM
inline constexpr int kMaxTendonGroupCount = 1000;   // NSTEL
// Points of one type in the tendon coordinate report.
inline constexpr int kMaxReportPoints = 2112;

struct TendonGroup {
    std::int32_t istlg = 0;  // geometry type
    std::int32_t istlm = 0;  // material type
    std::int32_t ins = 0;
    std::int32_t iasm = 0;  // after the split of an entered value >= 10000
    std::int32_t irmv = 0;
    std::int32_t itens = 0;
    std::int32_t stage = 0;  // tensioning stage: the last four digits of an entered IASM >= 10000
};

// The factor from the unit a tendon material's value is entered in to the unit it is held in,
// for the twelve values in the file's order (files::tendon_material_items): the modulus Ey, the
// jacking stress and the three strengths are entered in MPa and held in kPa.
inline constexpr std::array<float, 12> kTendonMaterialHeldPerEntered = {
    1, 1, 1000, 1000, 1, 1, 1, 1, 1000, 1000, 1000, 1};

// The data file's lines of chapter 8's values, as the reader records them (0: not known).
struct TendonLines {
    long counts = 0;                              // NSTLG and NSTLM (8.1)
    std::vector<long> codes;                      // per geometry type, its NTURN (8.2)
    long group_count = 0;                         // NSTEL (8.4)
    std::vector<std::vector<long>> points;        // per geometry type, per entered point (8.3)
    std::vector<std::vector<TurningPoint>> entered;  // per geometry type, the points as entered
    std::vector<long> groups;                     // per tendon group (8.5)
    std::vector<long> placements;                 // per tendon group (8.6)
    std::vector<std::array<long, 12>> materials;  // per material number, per value (8.7)
};

struct TendonTables {
    int nstlg = 0;        // geometry types (the magnitude of the value entered)
    int nstlm = 0;        // material types
    int tendon_flag = 0;  // 1 when NSTLG was entered negative: tendon Z values are used as given
    int nstel = 0;        // tendon groups
    // Per geometry type: its processed turning points (straight segments carry kStraightTendonRadius).
    std::vector<std::vector<TurningPoint>> types;
    std::vector<TendonGroup> groups;          // 1..NSTEL
    std::vector<TendonPlacement> placements;  // 1..NSTEL
    // 1..NSTLM; Ey, sigma_k, Ryj and the two Ry values in kPa after reading (entered in MPa).
    std::vector<files::ModelTendonMaterial> materials;

    // The element plan angles along the deck line, computed at the chapter's start.
    PlanAngles plan_angles;

    // The data file's lines of the values above, for the messages of the plausibility checks.
    TendonLines lines;

    bool has_tendons() const { return nstlg > 0 && nstlm > 0; }
};


// The deck line of the run's model (node Z, element ends and radii, deck nodes) with the reference
// element and angle of chapter 8's plan angles, for locate_on_curved_line. It views the run's
// tables: valid while they stay unchanged.
CurvedLine deck_curved_line(const RunState& run);

// read_chapter8_tendons (tendon_chapter.h) reads chapter 8 from the run's clean copy (the driver
// has written the chapter title), echoes and checks it, fills run.tendons and writes the
// ModelFile and SketchDataFile segments. It hands on the tendon flag. A fatal data error ends
// the run (exit code 1, no done signal).

// ---- the tendon coordinate report -----------------------------------------------------------

struct ReportPoint {
    double z = 0;  // from the type's first turning point
    double y = 0;
};

// The points of one geometry type for the report: the first point, then per segment points
// every 0.5 along Z (a remainder split between both ends), each evaluated on the profile.
// A segment running towards smaller Z gives the problem points_not_increasing (point = the
// segment's first point); more than kMaxReportPoints points sets too_many; an evaluation that
// fails (turning points closer than 0.001) gives its problem. A segment of equal Z (a vertical
// step) contributes its end point.
struct ReportPointsResult {
    std::vector<ReportPoint> points;
    std::optional<GeometryProblem> problem;
    bool too_many = false;  // more than kMaxReportPoints points would be needed
    long needed = 0;        // how many
};
ReportPointsResult tendon_report_points(int type, std::span<const TurningPoint> points);

// report_tendon_coordinates (tendon_chapter.h) writes every geometry type's points to the check
// report for the "OUTPUT TENDON COOR" section.

}  // namespace varl::input
