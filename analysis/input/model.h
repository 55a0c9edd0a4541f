// The model tables that varl-in reads in chapters 2 to 4 and keeps for the later chapters:
// materials, elements, rigid-frame joints, node coordinates, deck nodes, master-slave pairs,
// live-load displacement nodes, check-section groups and check sections, diaphragms.
//
// Integer tables that the table readers fill are kept as flat vectors stored row after row (all
// columns of one row together), so that a table view can be laid over them; the accessors take
// 1-based numbers as the data file gives them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/mechanics/limits.h"

namespace varl::input {

struct RunState;  // run_state.h

using namespace varl::mechanics;

struct Material {
    float e = 0;             // elastic modulus; MPa as entered, kPa after chapter 2
    float nu = 0;            // Poisson's ratio
    float alpha = 0;         // coefficient of thermal expansion
    float gamma = 0;         // unit weight
    float ra1 = 0;           // first concrete strength; MPa as entered, kPa after chapter 2
    float rl1 = 0;           // second concrete strength; MPa as entered, kPa after chapter 2
    std::int32_t grade = 0;  // concrete grade R, 0 when not given
};

struct RigidJoint {
    std::int32_t a = 0, b = 0, c = 0, d = 0;  // the four nodes as entered
    std::int32_t e = 0;  // +j or -j: the element found at node a (- when a is its j-end), 0 when none
    float r = 0;         // the value as entered (0 when the row gives four values)
    std::int32_t t1 = 0, t2 = 0, t3 = 0;  // elements: at node a; from b to c; from c to d (0: none)
    std::vector<int> through;             // mechanics::rigid_joint_members: the members it acts through
    long line = 0;                        // the data file's line of the row (0: not known)
};

struct MasterSlavePair {
    std::int32_t ipm = 0;              // master node
    std::int32_t ipsub = 0;            // slave node
    std::int32_t ims = 0;              // nine-digit link code, digit j governs stiffness j
    std::int32_t istgact = 0;          // stage in which the link becomes active
    std::int32_t istgnoa = 0;          // stage from which it is no longer active
    float ex = 0, ex1 = 0;             // eccentricities
    std::array<float, 9> stiffness{};  // STF_MSU(1..9)
    long line = 0;                     // the data file's line of the pair's row
};

struct CheckGroup {
    std::int32_t igroup = 0;      // the group's number (equal to its position)
    std::int32_t npigr = 0;       // check sections in the group
    std::int32_t is_precast = 0;  // 0 with the 1985 rules; with the 2004 rules an entered 0 becomes 2
    float lo = 0;
    std::int32_t last = 0;  // cumulative count: the group's last check-section number
};

struct ModelTables {
    // ---- chapter 2
    std::vector<Material> materials;  // 1..NMATE
    std::vector<long> material_lines;  // the data file's line of each material

    // ---- chapter 3 (per element 1..NELEM)
    std::vector<std::int32_t> end_nodes;         // IPOIN, JPOIN per element
    std::vector<long> end_node_lines;            // the data file's line of each element's 3.1 row
    std::vector<long> end_node_run_lines;        // for a generated 3.1 row, the first line of its run
    std::vector<std::int32_t> end_sections;      // ISECT, JSECT per element (as entered; chapter 5 renumbers)
    std::vector<long> end_section_lines;         // the data file's line of each element's 3.2 row
    std::vector<std::int32_t> element_material;  // IMATE
    std::vector<float> radius;                   // R, the curvature radius in plan
    std::vector<long> radius_lines;              // the data file's line of each element's 3.4 row
    std::vector<long> radius_run_lines;          // for a generated 3.4 row, the first line of its run
    std::vector<float> install_time;             // DATEI
    std::vector<long> install_lines;             // the data file's line of each element's 3.5 row
    std::vector<long> install_run_lines;         // for a generated 3.5 row, the first line of its run
    std::vector<RigidJoint> joints;              // 1..NPRGD
    std::vector<std::array<int, 4>> joint_nodes;  // a, b, c, d of each joint, as the plan angles take them

    // ---- chapter 4
    std::vector<float> z, y;                       // node coordinates 1..NPOIN (along the bridge, vertical)
    std::vector<long> z_lines, y_lines;            // the data file's line of each (RowLines of the reader)
    std::vector<long> z_run_lines, y_run_lines;    // for a generated row, the first line of its run
    std::vector<std::int32_t> deck_nodes;          // 1..NPDEK
    std::int32_t deck_element_count = 0;           // elements whose two end nodes are deck nodes
    std::vector<MasterSlavePair> pairs;            // 1..NPMSU
    std::vector<std::int32_t> displacement_nodes;  // 1..NPDIS
    std::vector<CheckGroup> groups;                // 1..NGROUP
    std::vector<std::int32_t> check_sections;      // IELEM, INODE per check section 1..NPCHK
    std::vector<std::int32_t> check_precast;       // Is_precast per check section (from its group)
    std::vector<float> check_lo;                   // Lo per check section (from its group)
    std::vector<std::int32_t> diaphragms;          // IPOIN, IDIATP per diaphragm 1..NDIAPH

    // ---- chapter 5 (per element 1..NELEM, once the deck nodes lie on their sections' centroids)
    std::vector<std::array<float, 2>> centroid_offsets;  // mechanics::centroid_offsets; empty before

    int nelem() const { return static_cast<int>(element_material.size()); }
    std::int32_t& ipoin(int e) { return end_nodes[2 * static_cast<std::size_t>(e - 1)]; }
    std::int32_t& jpoin(int e) { return end_nodes[2 * static_cast<std::size_t>(e - 1) + 1]; }
    std::int32_t ipoin(int e) const { return end_nodes[2 * static_cast<std::size_t>(e - 1)]; }
    std::int32_t jpoin(int e) const { return end_nodes[2 * static_cast<std::size_t>(e - 1) + 1]; }
    std::int32_t isect(int e) const { return end_sections[2 * static_cast<std::size_t>(e - 1)]; }
    std::int32_t jsect(int e) const { return end_sections[2 * static_cast<std::size_t>(e - 1) + 1]; }
};


// The length of element e, the distance between its end centroids (mechanics::member_length with
// the offsets of m.centroid_offsets, none before chapter 5): the length the static analysis places
// element loads on. 0 when an end node lies outside the coordinate table.
double element_length(const ModelTables& m, int e);

// The centroid offsets of the elements' ends (mechanics::centroid_offsets) from the deck nodes, the
// end section types and their Yo (yo, per type 1..n from index 0).
std::vector<std::array<float, 2>> element_centroid_offsets(const ModelTables& m, std::span<const float> yo);

// The depth below the deck top at which each deck node lies (mechanics::deck_node_levels, index n
// for node n; NaN where no deck element ends), from the same tables.
std::vector<double> deck_node_levels(const ModelTables& m, std::span<const float> yo);

// The deck nodes (4.3) as a mask over the node numbers 0..NPOIN: 1 for a deck node. An element
// whose two end nodes are deck nodes is a deck element.
std::vector<std::uint8_t> deck_node_mask(const ModelTables& m);

// True when the radius marks a straight element (|R| > 10000).
bool is_straight_radius(float r);

// One element whose radius cannot describe an arc over its chord.
struct RadiusFault {
    int element = 0;
    float radius = 0;
    float chord = 0;  // |Z(J) - Z(I)|, the element's extent along the bridge in plan
};

// The first element (in element order) that is not straight and whose radius is 0, not finite, or
// of a magnitude below half its plan chord; nothing when every element is sound. Needs the end
// nodes (chapter 3) and the Z coordinates (chapter 4); an end node outside the coordinate table
// is passed over (the table readers have refused it already).
std::optional<RadiusFault> find_radius_fault(const ModelTables& m);

// Checks the element radii against the node coordinates. A fault is a fatal data error naming
// the element (exit code 1, no done signal). Safe to call more than once.
void check_element_radii(RunState& run);

// The data file's lines of node n's Z and Y (4.1, 4.2): the rows or the generation runs that gave
// them, or for a row the data do not give the rows around it (row_origin_lines).
std::vector<long> node_coordinate_lines(const ModelTables& m, std::int32_t n);
// The same for the two end nodes of element e (3.1), one after the other.
std::vector<long> element_node_lines(const ModelTables& m, std::int32_t e);
// The data file's lines of element e's end nodes (3.1): its row, or the first and the last row of
// the generation run that wrote it (row_origin_lines).
std::vector<long> element_row_lines(const ModelTables& m, std::int32_t e);

}  // namespace varl::input
