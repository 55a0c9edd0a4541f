// Influence surfaces of the final structure for the live-load analysis: for every lane of every
// live load, the response at a check section, a displacement node or a support to a lane load
// standing at each deck node, written to the four influence files (analysis/files/influence_files.h).
//
// By reciprocity (Maxwell-Betti) one solution per line and component serves every deck node: the
// response R = a . d of a unit load P_j at deck node j, d = K^-1 P_j, equals P_j . x with
// x = K^-1 a, a the vector that reads the response out of the node displacements. So each line
// loads `a` on the factorised operation-stage stiffness and reads the lane's ordinates from x:
//  - force line (element e, end c): a = the row of e's end-force component, f = K_e d_e in the
//    member's end frames with its end offsets removed, signed as the reported end force (the
//    stored matrix gives a curved member's physical end forces, analysis/fem/transform.h); the
//    distortion line loads E Ms on the section node's kz;
//  - displacement line (node n): a = the unit vector of the end direction of the node's first
//    element, turned to the global directions;
//  - reaction line (support): a = the column of the support's spring matrix, turned as the
//    assembly turns it, so that the ordinate is the spring force (kN, kN m).
// Many right-hand sides are solved together in blocks, one sweep of the profile per block.
//
// Ordinate of one lane at deck node j (load FV vertical, FH lateral, FL along the axis, kN; EX
// lateral eccentricity and EY height above the deck top, m), from the displacements
// w, u, theta_y, v, theta_x, kz, theta_z of the node at the end of the last deck element along the
// deck there, in that element's end frame turned level (deck_points):
//   FL (w - theta_y EX + theta_x (Y + Y0)) + FH (u + theta_z (Y + Y10) - kz (Y + Y20))
//   + FV (v + theta_z EX + kz EX (k + (Y + Y20)(1 - D4 / D3)(k + 1) / D1)),   Y = D6 / 2 + EY
// (Y0 the node's depth below the deck top, Y10, Y20, k of the end's section type, D1, D3, D4, D6
// its plate dimensions; the last term is left out when D1 or D3 is 0). The frame turned level is
// the same for every deck member at the node; where the members' end sections differ, the
// ordinate is the mean of the two ends' (lane_points).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/fem/element.h"
#include "analysis/fem/element_files.h"
#include "analysis/fem/model.h"
#include "analysis/fem/skyline.h"
#include "analysis/model/bridge_model.h"
#include "analysis/shell/shell.h"

namespace varl::staged {

// What influence_surfaces works on: the operation stage as the stage loop leaves it.
struct InfluenceRun {
    const model::BridgeModel* model = nullptr;
    const fem::Model* fem = nullptr;
    const fem::Skyline* factors = nullptr;  // factorised operation-stage stiffness
    std::span<const int> id;                // its equation numbers, nine per node
    std::span<const int> elements;          // the operation stage's elements: the final structure
    fem::ElementFiles* element_files = nullptr;
    fem::ElementWork* work = nullptr;
    const RunContext* project = nullptr;
    long start_seconds = 0;  // time of day at the start of the run
};

// Deck abscissae XDECK from the Z of the deck nodes in deck order: XDECK(i) = Z(i), except that a
// node closer than 0.05 to the next one (a hinge: two nodes at one Z) is moved back to 0.05 before
// it (XDECK(i - 1) = Z(i) - 0.05), so that no two abscissae coincide, the point the live-load
// analysis inserts 0.01 beside a section stays between its neighbours, and every later abscissa
// stays at its node.
std::vector<float> deck_abscissae(std::span<const float> z);

// An element with a given node as an end: element (1-based), end (1 I, 2 J), deck = 1 when both
// its end nodes are deck nodes.
struct NodeElement {
    int element = 0, end = 0, deck = 0;
};
std::vector<NodeElement> elements_at_node(int node, std::span<const fem::Element> elements,
                                          std::span<const int> deck_nodes);

// One lane: FV, FH, FL, EX, EY.
using Lane = std::array<float, 5>;

// The section values of a deck member's end that a lane's ordinate takes (Y10, Y20, k of its section
// type, D1, D3, D4, D6 its plate dimensions).
struct DeckSection {
    float y10 = 0, y20 = 0, k = 0, d1 = 0, d3 = 0, d4 = 0, d6 = 0;
};

// How each deck node reads its displacements: the element end (of the last deck element along the
// deck at the node, fem::report_member_order) with its section values (y0 the node's depth below the deck
// top), and the matrix that turns the node's global terms w, u, theta_y, v, theta_x, kz, theta_z into that
// element end's frame turned level (c1 = 0, c2 = sign of the member's c2: the plan angle only), moved by its
// end offset, so that FV is a vertical load, FL one along the deck in plan and FH one across it, on an
// inclined member as on a level one. A node without a deck element gives ordinates of 0.
// Where two deck members meet at the node with end sections of different values (a step of the
// section), `other` holds the other member's end: each end's section gives its own lane point and the
// node takes the mean of the two (lane_points), the same whichever member is numbered or placed first.
struct DeckPoint : DeckSection {
    int node = 0, element = 0, end = 0;  // end 0 I, 1 J; element 0 when none
    std::array<std::array<double, 7>, 7> read{};
    float y0 = 0;
    std::optional<DeckSection> other;
};
std::vector<DeckPoint> deck_points(const fem::Model& model, int stage);

// The seven local displacements (w, u, theta_y, v, theta_x, kz, theta_z) of every deck node from a
// solution x (one value per equation).
using LocalTerms = std::array<double, 7>;
void deck_displacements(std::span<const double> x, std::span<const int> id, std::span<const DeckPoint> deck,
                        std::span<LocalTerms> out);
// What a lane's ordinate at a deck node takes of the node's section besides its displacements:
// Y + Y0, Y + Y10, Y + Y20 (Y = D6 / 2 + EY) and the distortion factor
// k + (Y + Y20)(1 - D4 / D3)(k + 1) / D1 (k alone when D1 or D3 is 0); at a node with two end
// sections (DeckPoint::other) the mean of the two ends' values, the ordinate being linear in them.
struct LanePoint {
    double y0 = 0, y10 = 0, y20 = 0, warp = 0;
};
std::vector<LanePoint> lane_points(const Lane& lane, std::span<const DeckPoint> deck);

// The ordinates of one lane at every deck node from their local displacements.
void lane_ordinates(std::span<const LocalTerms> local, const Lane& lane, std::span<const LanePoint> points,
                    std::span<float> out);

// How a deck node's local terms are read from its global terms: for each local term t, the
// non-zero factors of row t of the reading matrix (DeckPoint::read) and their global terms, in
// the order of the terms.
struct ReadingTerms {
    std::array<std::uint8_t, 7> count{};
    std::array<std::array<std::uint8_t, 7>, 7> term{};
    std::array<std::array<double, 7>, 7> factor{};
};
// A deck node as the solutions are read: the equation numbers of its global terms w, u, theta_y,
// v, theta_x, kz, theta_z (0: none, the term is 0) and its reading terms; no element: ordinates
// of 0.
struct DeckReading {
    bool element = false;
    std::array<int, 7> equation{};
    ReadingTerms terms;
};
std::vector<DeckReading> deck_readings(std::span<const int> id, std::span<const DeckPoint> deck);

// The ordinates of every lane at every deck node for every column of a block of `cols` solutions
// held row by row (equation q + 1 of column c at block[q * cols + c], as solve_skyline_block
// leaves them), `deck` the deck_readings and `points` the lane_points of each lane: lane k of
// column c at out[(c * lanes + k) * NPDEK .. + NPDEK - 1], each equal to lane_ordinates of
// deck_displacements of that column.
void block_lane_ordinates(std::span<const double> block, int cols, std::span<const DeckReading> deck,
                          std::span<const Lane> lanes, std::span<const std::vector<LanePoint>> points,
                          std::span<float> out);

// The ordinates of one lane at every deck node from a solution x: the steps above.
void influence_ordinates(std::span<const double> x, std::span<const int> id, const Lane& lane,
                         std::span<const DeckPoint> deck, std::span<float> out);

// The record of a force line (NPDEK + 1 values) from the ordinates at the deck nodes, for a check
// section at deck position m (1-based) and end code c (0 I, 1 J) with jump J (the step of the line
// across the section, 0 for a continuous component). The point 0.01 beside the section on the
// element's side is inserted: for c = 0 after m, holding ordinate(m) + J (or, without a jump, the
// value interpolated toward m + 1), followed by the ordinate at m + 1; for c = 1 before m, holding
// ordinate(m) - J or the value interpolated toward m - 1. At m = 1 and m = NPDEK the jump is put
// on the section's own ordinate. A section with no deck node on its element's side (c = 0 at the
// last, c = 1 at the first position) has no jump inside the deck: the point is inserted toward
// the other side, where the live-load analysis places it.
std::vector<float> force_line_record(std::span<const float> ordinates, std::span<const float> xdeck, int m,
                                     int end_code, double jump);
// The same into `out` (NPDEK + 1 values; at least 2 for a deck of one node).
void force_line_record(std::span<const float> ordinates, std::span<const float> xdeck, int m, int end_code,
                       double jump, std::span<float> out);

// The four influence files (see the header comment); shows the progress panel "计算影响面: ".
void influence_surfaces(const InfluenceRun& run);

}  // namespace varl::staged
