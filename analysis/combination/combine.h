// The combination of the load effects at the check points: for each combination the maximum and
// the minimum of every section-force component with the values of the other components that go
// with it, from the dead-load forces, the further static cases, the live-load extremes and the
// seismic response, weighted by the factor tables (factors.h). Plain tables in, plain tables out;
// the files stay with the program's driver.
//
// Components, in the order of a SectionForceRecord: 1 Mx, 2 N, 3 Qy, 4 Qx, 5 My, 6 Mz, 7 Md
// (kN, kN m). A row of component b holds, at a, the value of component a in the loading state in
// which b takes its extreme (the extreme itself at a = b).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "analysis/combination/factors.h"
#include "analysis/mechanics/ties.h"

namespace varl::combination {

inline constexpr int kComponents = 7;
// The components by their place in a record.
inline constexpr int kMx = 1, kN = 2, kQy = 3, kQx = 4, kMy = 5, kMz = 6, kMd = 7;
using Forces = std::array<float, kComponents>;
using ForceRows = std::array<Forces, kComponents>;  // [b - 1][a - 1]

// A live load's extremes at one check point: the maxima and minima matrices of the live-load
// analysis, (a, b) at (b - 1) + 7 (a - 1), and the largest and smallest distortion moment. The
// values hold the live load's impact factor (1 + mu).
struct LiveExtremes {
    std::array<float, kComponents * kComponents> max{}, min{};
    float dm_max = 0, dm_min = 0;
    float at(bool maximum, int a, int b) const { return (maximum ? max : min)[(b - 1) + 7 * (a - 1)]; }
};

// The seismic response of one earthquake direction: per check point its forces (square roots of
// sums of squares, never negative) and its distortion value E kz Ms (kN m), which moves the
// distortion moments either way.
struct SeismicDirection {
    std::vector<Forces> forces;
    std::vector<float> warping;  // E kz Ms
};

// Everything a pass combines, one entry per check point in StageForceFile's order.
struct CombinationInputs {
    std::vector<Forces> dead;        // the operation stage's dead-load totals A + B + C
    std::vector<Forces> aux;         // StageForceAuxFile: -(B + C)
    std::vector<float> distortion;   // dead-load distortion moments E kz Ms
    std::vector<Forces> primary_prestress;               // when the model has tendons
    std::array<std::vector<Forces>, 2> temperature;      // uniform change T1, gradient (when ITEMP > 0)
    std::vector<Forces> wind;                            // when IWIND > 0
    std::vector<std::vector<Forces>> settlements;        // one set per settlement
    std::vector<std::vector<LiveExtremes>> live;         // [live load j - 1][check point]
    std::array<SeismicDirection, 3> seismic;             // Z, X, Y (when IEARTH > 0)
    std::size_t points() const { return dead.size(); }
};

// The result of one check point: the maximum and minimum rows and the largest and smallest
// distortion moment.
struct PointResult {
    ForceRows max{}, min{};
    float dm_max = 0, dm_min = 0;
};

// One published combination result: the combination k of group g it belongs to (k = 0 for the
// envelope of the earlier highway code's ultimate combinations) and its rows per check point.
struct CombinationResult {
    int group = 1, k = 1;
    std::vector<PointResult> points;
};

// How a pass reads the tables.
struct PassSettings {
    Edition edition = Edition::Highway2004;
    Family family = Family::Highway;
    Mode mode = Mode::Automatic;
    float gamma0 = 1;  // structure importance factor (2004 code)
};

// The round-off level of a table of forces. The forces come from single-precision analyses
// (about 7 significant digits) that sum over the whole structure, so a value's round-off error is a
// small multiple of that precision times the largest value of its kind in its table (one load or
// case at every check point), not times the value itself: a moment that statics make 0 (at a
// hinge, at a free end) is computed as a few 1E-7 of the span's moments, of either sign, and which
// sign it takes changes with the numbering of the model. Two values of one kind differ, and a value
// is away from 0, only beyond
//     tau = eta * S
// with S the largest magnitude of that kind in the table (forces N, Qy, Qx in kN; moments Mx, My,
// Mz, Md in kN m) and eta = 1E-5 (about 80 units of the last place of a single-precision value).
// The default level, 0, compares exactly.
struct RoundOff {
    static constexpr float kEta = mechanics::kRoundOffEta;
    float force = 0, moment = 0;  // tau of the forces (kN) and of the moments (kN m)
    // The level of the rows `r`, each value taken times |f|.
    static RoundOff of(const std::vector<Forces>& r, float f = 1);
    // The larger level of this and `o` (for values taken from two tables).
    RoundOff with(const RoundOff& o) const;
    float at(int component) const;  // tau of component 1 ... 7
    bool zero(float x, int component) const;
    bool equal(float x, float y, int component) const;
};

// Of two rows of component `governing` whose extremes tie, whether row a's accompanying values are
// the worse: compared in the record's order Mx, N, Qy, Qx, My, Mz, Md (the governing component left
// out), the first component whose magnitudes differ beyond the round-off level `r` decides, the
// larger magnitude being the worse. Magnitudes only, so that a model and its mirror end for end (Qy,
// Qx, Mz opposite) and any numbering of its loads keep the same row. False when every magnitude is
// equal within the round-off level. (mechanics::worse_accompanying, the rule varl-liv keeps too.)
bool worse_accompanying(const Forces& a, const Forces& b, int governing, const RoundOff& r = {});

// The factor a combination applies to static case c: the table's, with the sign of a primary
// prestress chosen by hand.
float case_factor(const FactorTables& t, const PassSettings& s, int g, int k, int c);

// The combinations of pass g: for the 2004 code the three combinations of the group (every one in
// group 1, those whose flag is set in group 2); for the earlier codes each formed combination of
// group 1, or in group 2 the one envelope of the ultimate combinations I, II and III (II alone
// stands for III when a live load is an urban load). Throws std::invalid_argument when a table's
// length does not match the number of check points.
std::vector<CombinationResult> combine_pass(const CombinationInputs& in, const LoadData& d, const FactorTables& t,
                                            const PassSettings& s, int g);

// ---- the shared steps, open for testing ------------------------------------------------------

// Adds one static case's forces R (one set per check point) with the factor f and the variant
// factor v to the rows: row 1 = f R, row 2 = v f R. A case that is always present in full
// (additive: the primary prestress) adds row 1 to every maximum row and row 2 to every minimum
// row. Any other case is taken where it is unfavourable: the maximum row of b takes whichever of
// row 1 and row 2 raises it most, all of that row added (nothing when neither raises it beyond the
// round-off level of the case's table, RoundOff; on a tie row 2); the minimum likewise.
void add_case(std::vector<PointResult>& rows, const std::vector<Forces>& r, float f, float v, bool additive);

// The further static cases of combination k of group g into the rows: primary prestress (factor
// 1 both ways), the uniform temperature change (variant T2 / T1, or T1 / T2 when T1 is 0, else 0)
// and the gradient (variant -0.5: the negative gradient is half the positive, JTG D60-2004 4.3.10),
// wind (variant -1) and each settlement (variant 1).
void add_further_cases(std::vector<PointResult>& rows, const CombinationInputs& in, const LoadData& d,
                       const FactorTables& t, const PassSettings& s, int g, int k);

}  // namespace varl::combination
