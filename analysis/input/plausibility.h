// The checks of varl-in on values that are numbers of the right kind but no quantity of the bridge
// the data describe: a node coordinate in millimetres, a tendon outside the girder or installed
// after the last stage, a strand area in mm2, a lane off the deck, a negative span, an element
// load of a type the static analysis has not. Each names the data file's line of the value, and
// refuses the value (a fatal data error) or, where the value may be meant, warns.
//
// The bounds are relative to the bridge the data describe (its length, section depths and deck
// width) wherever they can be; those a later program refuses by the ranges of its file readers
// (analysis/files/value_ranges.h) are refused here first, by the same ranges.
#pragma once

#include <array>
#include <utility>
#include <span>
#include <string>
#include <vector>

#include "analysis/input/chapter5_sections.h"
#include "analysis/input/input_run.h"
#include "analysis/input/model.h"
#include "analysis/input/tendons.h"
#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/member_axis.h"

namespace varl::input {

// ---- element lengths (chapter 5) ------------------------------------------------------------

// Girder spans are at most about 45 times their depth (the slenderest slabs) and an element
// spans at most one span; a pier's height is far below 50 times its thickness. An element longer
// than kSlenderElementRatio times the larger depth of its end sections is warned about; one
// longer than kMaxElementSlenderness times that depth is a coordinate in the wrong unit (a typed
// millimetre or centimetre value) and is refused: the static analysis loses the internal
// stiffness of such a member (near L/h = 200) and its report overflows before that.
inline constexpr double kSlenderElementRatio = 50.0;
inline constexpr double kMaxElementSlenderness = 100.0;

// Checks every element's length sqrt(dZ^2 + dY^2) against the depth of its end sections; `depth`
// holds section types 1..n from index 0 (the element end types as the model holds them).
// section_places (optional, per section type as depth): where each type's outline stands, as a
// note ("截面类型2的坐标(数据文件第a至b行)"), added to the message.
void check_element_slenderness(InputRun& run, const ModelTables& m, std::span<const float> depth,
                               std::span<const std::string> section_places = {});

// ---- the deck (chapter 4) --------------------------------------------------------------------

// The analyses place the bridge from its deck: the deck nodes in the order of increasing Z and
// every deck element from its I end to its J end along increasing Z (the live loading takes the
// deck line as it comes). Refuses a deck that breaks one of these, naming the deck-node row's
// line (`deck_lines`, per deck node) or the node coordinates' lines.
// Refused as well: two deck elements whose extents along Z overlap by more than
// kDeckOverlapTolerance (the shortest element the static analysis takes): the stretch they share
// would be carried twice and a deck node between them hangs on one of them; named at both
// elements' 3.1 lines.
inline constexpr double kDeckOverlapTolerance = mechanics::kShortestMember;
void check_deck_along_z(InputRun& run, const ModelTables& m, std::span<const long> deck_lines);

// ---- girder sections (chapter 5) ---------------------------------------------------------------

// Tells a girder outline's depth (its largest Y) and half width (its largest |X|) against the
// deck's length (typed_ranges.h: a point typed 18.0 for 1.80, a section in millimetres), naming
// the outline's line; returns the half width.
float check_girder_dimensions(RunState& run, const SectionOutline& o, int npt, long data_line,
                              const std::string& what);

// ---- check groups (chapter 4) ---------------------------------------------------------------

// A cantilever's effective length is twice its height: a check group's Lo beyond this many times
// the structure's largest extent is no length of this structure.
inline constexpr double kEffectiveLengthExtents = 2.0;

// Refuses a negative Lo (it enters the checks as the slenderness l0 / h) and warns about one
// beyond kEffectiveLengthExtents times the structure's largest extent along Z or Y. `place`
// (UTF-8) names the group and its line.
void check_effective_length(InputRun& run, const ModelTables& m, float lo, const std::string& place);

// ---- tendons (chapter 8) --------------------------------------------------------------------

// The part of a tendon beyond the deck's ends lies in no member: the static analysis gives it no
// force while its friction and elongation count. Beyond kTendonEndTolerance (m, the reach within
// which the static analysis still takes a station to lie on a tendon) a warning; beyond
// kTendonOutsideShare of the deck's length a fatal error (a placement or a point Z typed wrong).
inline constexpr double kTendonEndTolerance = 0.05;
inline constexpr double kTendonOutsideShare = 0.1;
// A tendon runs inside its girder: the tendon's path (sampled every kTendonSampleStep m along
// its local axis) is compared with the top and bottom of the girder at that place (the element
// ends' levels and depths, linear between them). Outside by more than kTendonDepthTolerance (m,
// the rounding of section dimensions) a warning; by more than kTendonOutsideDepthShare of the
// depth there a fatal error (a tendon point typed wrong).
inline constexpr double kTendonSampleStep = 0.5;
inline constexpr double kTendonDepthTolerance = 0.01;
inline constexpr double kTendonOutsideDepthShare = 0.1;

// Refuses a group whose installation stage IASM (after the split of a value >= 10000) lies beyond
// NSTAGE: its tendons would never be installed and vanish from every stage; warns about one removed
// (IRMV) no later than it is tensioned, whose prestress acts in no stage.
void check_tendon_stages(RunState& run, const TendonTables& t, int nstage);

// The reach along the deck, the depth in the girder and the lateral offset X of every tendon (see
// the constants; X is held against the deck's half width with the depth's tolerance and share,
// of the deck's width); the messages name the lines kept in t.lines.
void check_tendons_in_girder(RunState& run, const TendonTables& t);

// Refuses a tendon material value (in the units ModelFile holds: moduli and stresses in kPa)
// outside the range the ModelFile reader takes, naming the value and its line.
void check_tendon_materials(InputRun& run, const TendonTables& t);

// ---- service loads (chapter 10) -------------------------------------------------------------

// The half width of the deck: the largest |X| of the girder section outlines (0 without girder
// sections).
float deck_half_width(const SectionTables& t);

// The least and largest Z of the deck nodes (an empty range, +inf and -inf, without deck nodes).
std::pair<double, double> deck_z_range(const ModelTables& m);

// A load position's eccentricity EX (m) from the girder axis: beyond the deck's half width a
// warning (the resultant of lanes lies on the deck, but a model's section may stand for a wider
// deck); beyond both the whole width and the bridge's length (the deck's extent along Z) a fatal
// error: no lane lies that far off (a value in millimetres). `what` (UTF-8) names the load and
// the position.
void check_lane_eccentricity(InputRun& run, float ex, float half_width, double deck_length, const std::string& what,
                             long data_line);

// The most lanes a carriageway of width w (m) holds (JTG D60-2004 table 4.3.1-3, one-way traffic:
// one lane below 7.0 m, then one more every 3.5 m) and the largest FY those lanes give: n times
// the multi-lane factor of n lanes (1.20, 1.00, 0.78, 0.67, 0.60, 0.55, 0.52, 0.50 for 1..8; JTJ
// 021-89's 0.80 for three lanes taken where larger). A highway lane or vehicle-column load
// (LVLDTP 1-4, 11-16) whose FY lies beyond it on the deck of the girder sections (twice their
// largest |X|) is warned about: more lanes than the deck holds.
int lanes_on_width(double width);
double largest_lane_factor(int lanes);
void check_lane_count(InputRun& run, int lvldtp, float fy, float half_width, const std::string& what, long data_line);

// ---- element loads (chapter 9) --------------------------------------------------------------

// The element load types the static analysis applies: ILDTP = 2c - 1 (concentrated) or 2c
// (distributed) for the nine components c = 1..9; it stops on any other type and on a load
// placed outside its member (ZPQ < 0 or more than kLoadPositionTolerance beyond its length).
inline constexpr int kFirstElementLoadType = 1;
inline constexpr int kLastElementLoadType = mechanics::kMaxElementLoadType;
inline constexpr double kLoadPositionTolerance = mechanics::kElementLoadPositionTolerance;

// Refuses a load the static analysis would stop on; `length` is the member's chord (m).
void check_element_load(InputRun& run, int stage, int k, int element, int type, float zpq, double length,
                        long data_line);

}  // namespace varl::input
