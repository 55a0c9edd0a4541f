// The checks of varl-in that need the whole model read: a value held against the structure, the
// timeline and the other values the data give, each told at the data lines of the values it is
// about. They run once, after the last chapter, over the tables the chapters keep (with the data
// lines each value came from):
//
//   - a section outline (a girder's, a box pier's, a diaphragm's) that crosses itself, or has a
//     part of no width or thickness (two edges that meet other than at their common point, an
//     edge that folds back on the one before it, a cell's or a manhole's outline that crosses the
//     outer one, the two cells of a two-cell box meeting on the axis): the section properties of
//     such an outline are no section's; refused at the outline's lines;
//   - a deck element whose two end nodes lie at one Z: the deck line runs along Z, and a member
//     across it stands vertical between the centroids of its end sections; refused at the lines
//     of the two nodes' Z and of the element;
//   - a member end node whose Z no row of 4.1 gave nor generated (it keeps Z = 0): a generation
//     flag typed 0, or a node left out; warned at the rows around it and the member's line;
//   - a node whose Z lies beyond the deck's ends by more than half the deck's length: a sign or a
//     decimal point slipped; warned at its Z line;
//   - a deck member whose two end sections differ in depth by more than kDepthStep times: a point
//     of one outline typed ten times too large or small; warned at both outlines' lines;
//   - a support type that holds the rotation about the vertical axis (K33) with the movement
//     along the bridge free (K11 = 0), which a bearing cannot: most likely K44 typed one column
//     early; warned at the type's line;
//   - a node level that departs from the middle level of all nodes by more than the structure's
//     extent along Z: a level typed in mm; warned at the node's Y line;
//   - a rigid-frame joint whose outer nodes b and d lie closer along the deck than a quarter of the
//     depth of the section at its node a (its links act as one vertical line), or whose middle
//     node c lies outside b to d; warned at the joint's line and the nodes' lines;
//   - a master-slave pair whose nodes lie farther apart than kPairSpreadDepths times the deepest
//     section at them (a pair carries no lever arm: a coordinate typed wrong); warned at the
//     pair's line and the nodes' lines;
//   - a creep loading age To beyond the data's own timeline (from the first installation to the
//     start of the last stage) and beyond 28 days, which read as hours falls within the timeline:
//     an age in hours; warned at To's line and the last stage's.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace varl::input {

struct RunState;

// Distances below this (m) are taken as 0 in the outline checks: the rounding of section
// dimensions lies well above it, a typed coincidence well below.
inline constexpr double kOutlineTouch = 1.0e-4;

// A node farther than this share of the deck's length beyond the deck's ends is warned about.
inline constexpr double kNodeBeyondDeck = 0.5;

// A deck member whose end sections differ in depth by more than this factor is warned about.
inline constexpr double kDepthStep = 5.0;

// The age (days) at which the codes take concrete to have its strength: a loading age up to it is
// never warned about.
inline constexpr double kStandardLoadingAge = 28.0;
inline constexpr double kHoursPerDay = 24.0;

// A node level departing from the middle level of all nodes by more than this many times the
// structure's extent along Z is warned about.
inline constexpr double kNodeLevelExtents = 1.0;

// A master-slave pair whose nodes lie farther apart than this many times the deepest section at
// them (the depth of the members' end sections there) is warned about.
inline constexpr double kPairSpreadDepths = 1.0;

// One outline fault: the 1-based indices (into the point list given) of the points that begin
// the two edges concerned; an edge k runs from point k to point k + 1 (the last to the first).
struct OutlineFault {
    enum class Kind { crossing, fold };
    Kind kind;
    int first = 0, second = 0;
};

// The first fault of a closed polygon (points in order, the last joined to the first; points that
// coincide with the one before are passed over): two edges that are not neighbours meeting or
// touching, or two neighbouring edges running back along each other. Two edges that both lie on
// X = 0 (the axis a half section is closed along) are not compared.
std::optional<OutlineFault> polygon_fault(std::span<const std::array<double, 2>> points);

// The first edge pair of two closed polygons that meet or touch, edges lying on X = 0 left
// aside (a cell and the outer outline of a half section are both closed along the axis, and the
// cell's ends lie on the outer outline's axis edge).
std::optional<std::array<int, 2>> polygons_meet(std::span<const std::array<double, 2>> a,
                                                std::span<const std::array<double, 2>> b);

// The checks above (see the file comment), after chapter 12; a refusal ends the run.
void check_read_model(RunState& run);

}  // namespace varl::input
