// Chapter 5 of the data file: the cross-section types (girder outlines of the chosen form, box
// piers, solid piers, diaphragms). The reader echoes them, computes their properties into
// SectionGeometryFile and SectionPropertyFile, gives the girder types new numbers by the curvature
// of the elements that use them, sets the deck nodes to the level of their section's centroid,
// writes its ModelFile segment and SectionFigureFile, and writes the first records of the two
// drawing data files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/input/driver.h"
#include "analysis/input/model.h"
#include "analysis/mechanics/section_props.h"
#include "analysis/runtime/files.h"

namespace varl::input {

using namespace varl::mechanics;

// Entries of the section outline table, shared by the section types and the diaphragm types
// stored behind them.
constexpr int kMaxOutlineEntries = 1000;

// The outline point count of a girder type from its form code NCELL: 9 for a voided slab
// (NCELL < 0), 7, 13 or 15 for NCELL 0, 1 or 2, NCELL - 100 for a free outline (NCELL >= 100);
// 0 for NCELL 3..99, which define no form.
int girder_outline_points(int ncell);
// The points actually read of a girder outline: the count above, less the closing point of a
// free outline.
int girder_points_read(int ncell);

// The plan outline of one element for the drawings: two points per element end, Z along the
// bridge (a) and Y vertical (b).
struct ElementOutline {
    std::array<float, 4> a{};  // Z values
    std::array<float, 4> b{};  // Y values
};

// What chapter 5 keeps for the later chapters (chapters 7, 10 and 12) and the drawing data.
struct SectionTables {
    // Counts; nsect_girder as renumbered, nsect_box and nsect_solid as derived and read.
    std::int32_t nsect_girder = 0, nsect_box = 0, nsect_solid = 0, ncell = 0;
    std::int32_t nsect_girder_entered = 0;
    std::int32_t nsect_entered = 0;                  // NSECT of chapter 1
    std::vector<std::int32_t> end_sections_entered;  // the chapter-3 end types before renumbering
    int npt = 0, nptu = 0;                           // outline points of a girder type, points read
    std::int32_t box_last = 0;                       // nsect_girder + nsect_box
    long counts_line = 0;                            // the data file's line of 5.1 (0: not known)

    // The outline table, 1-based: types 1..NSECT, diaphragm types NSECT + 1 .. NSECT + NDIATP.
    std::vector<SectionOutline> outline;
    // The data file's first line of each entered girder type's outline (1..NSECT_GIRDER as
    // entered, from index 0) and of each box-pier type's (1..NSECT_BOX).
    std::vector<long> girder_lines, box_lines;
    // The data file's last line of each entered girder type's outline points, and of each box-pier
    // type's.
    std::vector<long> girder_last_lines, box_last_lines;
    // The data file's first and last lines of each diaphragm type (1..NDIATP, from index 0).
    std::vector<long> diaphragm_lines, diaphragm_last_lines;
    // Per section type 1..NSECT, stored from index 0: Yo (centroid to top face), A, Ix; read
    // and set them through yo(k), area(k) and ix(k).
    std::vector<float> yo_values, area_values, ix_values;
    // Per new girder type 1..nsect_girder, stored from index 0: the entered type it came from.
    std::vector<std::int32_t> old_numbers;
    // Per entered girder type 1..nsect_girder_entered, stored from index 0: the torsion constant
    // of a free outline.
    std::vector<float> torsion_constants;

    // The drawing data: the second ordinate list YR(1..NPOIN) (0-based here), the element
    // outlines and Hmax, the largest effective top flange width of the girder types.
    std::vector<float> yr;
    std::vector<ElementOutline> element_outline;
    float hmax = -1.0e20f;

    SectionOutline& at(int type) { return outline[static_cast<std::size_t>(type - 1)]; }
    float& yo(int type) { return yo_values[static_cast<std::size_t>(type - 1)]; }
    float& area(int type) { return area_values[static_cast<std::size_t>(type - 1)]; }
    float& ix(int type) { return ix_values[static_cast<std::size_t>(type - 1)]; }
    float yo(int type) const { return yo_values[static_cast<std::size_t>(type - 1)]; }
    float area(int type) const { return area_values[static_cast<std::size_t>(type - 1)]; }
    float ix(int type) const { return ix_values[static_cast<std::size_t>(type - 1)]; }
    std::int32_t old_number(int type) const { return old_numbers[static_cast<std::size_t>(type - 1)]; }
    float torsion_constant(int entered_type) const {
        return torsion_constants[static_cast<std::size_t>(entered_type - 1)];
    }
    // The entered number of a new type number (girder types through old_number, box and solid
    // types shifted back by the growth of the girder types).
    std::int32_t entered_number(int type) const;
    // The data file's first and last lines of the outline of type number `type` as renumbered (a
    // girder type's through its entered number, a box pier type's); 0 where not known, and for a
    // solid pier type or a number outside the types.
    std::array<long, 2> outline_data_lines(int type) const;
};


// Reads chapter 5 (see the file comment); `ncell` receives the girder form code. Ends the run on
// a fatal data error.
void read_chapter5_sections(RunState& run, std::int32_t& ncell);
// The same as an entry of the chapter table; hands NCELL on.
void read_chapter5(RunState& run, ChapterHandoff& handoff);

// ---- steps of the chapter, open for testing -------------------------------------------------

// The renumbering of girder types by curvature. Walks the element ends in order (end 1 before
// end 2; varl-in walks the elements along the deck, by the Z of their i ends) once per entered type; a type's first element end opens a new type, and each later end
// whose radius differs by more than 0.001 from the radius of the end before it (of the same type)
// opens another. A type no element uses gets one new type. With `renumber` false (free outlines)
// every type keeps its number.
struct Renumbering {
    std::vector<std::int32_t> old_numbers;   // per new girder type 1..n, stored from index 0
    std::vector<std::int32_t> end_sections;  // the element end types after renumbering
    std::int32_t new_girder_count = 0;
};
// `end_sections` holds the two end types per element as entered, `radius` the element radii;
// `max_girder_types` bounds the new count (the outline table's room for girder types): a count
// beyond it gives new_girder_count = -1. `walk_order` (1-based elements) is the order in which the
// elements' ends are walked; empty: element order.
Renumbering renumber_girder_types(std::span<const std::int32_t> end_sections, std::span<const float> radius,
                                  int nsect_girder, bool renumber, int max_girder_types,
                                  std::span<const int> walk_order = {});

// The levels of the deck nodes and the element outlines. For each deck node, the deck element
// (both end nodes deck nodes) whose j end is at the node, or else the one whose i end is (the
// lower number of two alike), gives the section type of that end; the node is raised by that
// type's Yo. `yo` and `depth` hold section
// types 1..n from index 0.
struct NodeLevels {
    std::vector<float> y;   // the node levels after the deck nodes are raised
    std::vector<float> yr;  // the second ordinates: entered, deck nodes lowered by the largest Yo
    std::vector<ElementOutline> element_outline;
    float largest_yo = -1.0e20f;
    int deck_node_without_element = 0;  // the first deck node no deck element ends at (0: none)
};
NodeLevels compute_node_levels(const ModelTables& m, std::span<const float> yo, std::span<const float> depth);

// ---- the drawing data files ------------------------------------------------------------------

// Writes the first records of SketchDataFile (the element outline Z values, then the negated Y
// values) and of DiagramModelFile (counts, Hmax and radii; node coordinates with Y negated; end
// nodes; the negated second ordinates; the empty further list as the count 0; NPDEK; the deck
// nodes, an empty record when there are none).
void write_structure_drawing_data(RecordFile& sketch, RecordFile& diagram, const ModelTables& m, int nstage,
                                  std::span<const float> yr, std::span<const ElementOutline> outline,
                                  float hmax);
// The same into the run's files from the run's tables.
void write_structure_drawing_data(RunState& run, std::span<const float> yr, float hmax);

}  // namespace varl::input
