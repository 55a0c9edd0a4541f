// Plain inputs of the finite-element routines: the tables of the structural model as the stage
// analysis holds them, passed by the caller as spans. Node, element, section-type, material,
// support-type numbers inside the records are 1-based, as in the model data; the library checks
// every such number against the span it indexes and reports a bad one with FemError.
//
// Units are those of the data: lengths in m, forces in kN, moduli in kN/m2.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/member_axis.h"

namespace varl::fem {

// A failure that ends the analysis (zero-length element, pivot too small, bad load record). `lines`
// are the text lines the program shows and writes (UTF-8); what() is them joined by '\n'. The
// caller stops the run with exit code 1.
class FemError : public std::runtime_error {
  public:
    explicit FemError(std::vector<std::string> lines);
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

// Node coordinates: y vertical, z along the (unrolled) bridge axis, m.
struct Node {
    float y = 0;
    float z = 0;
};

// One member of the model: end nodes i, j; end section types si, sj; material; plan radius R (m,
// the girder's radius in plan, positive or negative; very large for a straight girder); plan
// angles of the member axis at its ends (rad).
struct Element {
    int i = 0, j = 0;
    int si = 0, sj = 0;
    int material = 0;
    float radius = mechanics::kStraightMemberRadius;
    float alpha_i = 0, alpha_j = 0;
};

// Material: modulus E, shear modulus G (kN/m2), unit weight gamma (kN/m3).
struct Material {
    float E = 0, G = 0, gamma = 0;
};

// Section type: property record p1..p11 (A, Ix, Iy, Ic11, Ic12, Ic22, Iw11, Iw12, Iw22, Ad, k1),
// geometry record g1..g10 (g3..g5 = Y0, Y10, Y20: ordinates of the centroid and of the two
// reference points whose offsets couple axial force with distortion and torsion), plate
// dimensions t1..t14 and the per-section self-weight eccentricity increment.
struct SectionType {
    std::array<float, 11> p{};
    std::array<float, 10> g{};
    std::array<float, 14> t{};
    float ecc_increment = 0;
};

// Counts that give the section types their kind: girder types 1..n_girder, box-pier types up to
// n_geo, then solid-pier types, then diaphragm types n_data + t.
struct SectionCounts {
    int n_girder = 0;  // NSECT_GIRDER
    int n_geo = 0;     // NSGEO
    int n_data = 0;    // NSECT_DATA
    int n_solid = 0;   // NSECT_SOLID
    int ncell = 0;     // NCELL (girder section shape code)
};

// A support: node, first stage (installed), end stage (removed), support type (sign ignored).
// Active in stage s when first <= s < end.
struct Support {
    int node = 0, first_stage = 0, end_stage = 0, type = 0;
};

// Support type: nine spring stiffnesses in node order and the offset value ex (m).
struct SupportType {
    std::array<float, 9> k{};
    float ex = 0;
};

// Master-slave node pair with nine springs in node order and two offset values.
struct NodePair {
    int master = 0, slave = 0, first_stage = 0, end_stage = 0;
    float ex = 0, ex1 = 0;
    std::array<float, 9> k{};
};

// Rigid-frame joint: common node, three further nodes, signed element number, offset value.
struct RigidJoint {
    int common = 0;
    std::array<int, 3> further{};
    int element = 0;
    float ex = 0;
};

// Diaphragm entry: node and diaphragm type t (section type n_data + t).
struct Diaphragm {
    int node = 0, type = 0;
};

// The model as the finite-element routines see it.
struct Model {
    std::span<const Node> nodes;
    std::span<const Element> elements;
    std::span<const Material> materials;
    std::span<const SectionType> sections;
    std::span<const Support> supports;
    std::span<const SupportType> support_types;
    std::span<const NodePair> pairs;
    std::span<const RigidJoint> joints;
    std::span<const int> deck_nodes;  // IPDEK: first and last entries are the girder's end nodes
    std::span<const Diaphragm> diaphragms;
    SectionCounts counts;
    // The supports at each node, when the model's owner has made the index (support_index): those
    // of node n, 0-based in ascending order, at supports_at[supports_start[n - 1] ..
    // supports_start[n] - 1]. Empty: the routines look through all supports.
    std::span<const int> supports_start, supports_at;
    // Per member, the distance along y (m) of the centroid of each end's section (end i, end j)
    // from its end node (centroid_offsets). Empty: every end's centroid is on its node.
    std::span<const std::array<float, 2>> centroid_offsets;
    // Per member, whether each end (i, j) keeps warping and distortion terms W2, kz, W1 of its own
    // instead of its node's (own_warping_ends). Empty: every end shares its node's.
    std::span<const std::array<char, 2>> own_warping;
    // The deck nodes and the diaphragms at each node, when the model's owner has made the index
    // (diaphragm_index): deck_marks[n] not 0 for deck node n (number_mask of deck_nodes), and
    // the diaphragms of node n, 0-based in the order of their table, at diaphragms_at[
    // diaphragms_start[n - 1] .. diaphragms_start[n] - 1]. Empty: the routines search the lists.
    std::span<const char> deck_marks;
    std::span<const int> diaphragms_start, diaphragms_at;

    int nelem() const { return static_cast<int>(elements.size()); }
    int npoin() const { return static_cast<int>(nodes.size()); }
    // Checked 1-based access; a number out of range throws FemError naming `what`.
    const Node& node(int n, const char* what) const;
    const Element& element(int e) const;
    const Material& material(int m, int element) const;
    const SectionType& section(int s, int element) const;
    const SupportType& support_type(int t, int support) const;
};

// Whether `number` is one of `list`: a search of the list, for the few numbers asked once; a
// loop over the model asks a number_mask instead.
inline bool listed(std::span<const int> list, int number) {
    return std::find(list.begin(), list.end(), number) != list.end();
}

// A mark per number 0..count (of nodes or of members): 1 for the numbers of the list (those
// outside 1..count left out), so that a loop over the model asks whether a number is listed
// without searching the list.
std::vector<char> number_mask(std::span<const int> numbers, int count);
inline bool marked(const std::vector<char>& mask, int number) {
    return number >= 0 && static_cast<std::size_t>(number) < mask.size() && mask[static_cast<std::size_t>(number)] != 0;
}

// The index of Model::supports_start and supports_at for nodes 1..npoin (supports at other nodes
// are left out).
struct SupportIndex {
    std::vector<int> start, at;
};
SupportIndex support_index(std::span<const Support> supports, int npoin);

// The index of Model::deck_marks, diaphragms_start and diaphragms_at for nodes 1..npoin
// (diaphragms at other nodes are left out).
struct DiaphragmIndex {
    std::vector<char> deck;
    std::vector<int> start, at;
};
DiaphragmIndex diaphragm_index(std::span<const Diaphragm> diaphragms, std::span<const int> deck_nodes, int npoin);

// Calls visit(k) for the numbers k of two ascending lists a and b in ascending order (a's first
// among equals), until a call returns true.
template <class Visit>
void visit_merged(std::span<const int> a, std::span<const int> b, Visit&& visit) {
    std::size_t p = 0, q = 0;
    while (p < a.size() || q < b.size()) {
        const bool from_a = q == b.size() || (p < a.size() && a[p] < b[q]);
        if (visit(static_cast<std::size_t>(from_a ? a[p++] : b[q++]))) return;
    }
}

// Calls visit(k) for the supports k (0-based) of the model at node ni or nj, in the order of the
// support table, until a call returns true: from the model's support index when it holds both
// nodes, else for every support of the table (visit then tells the nodes apart itself).
template <class Visit>
void visit_supports_at(const Model& model, int ni, int nj, Visit&& visit) {
    const std::size_t indexed = model.supports_start.empty() ? 0 : model.supports_start.size() - 1;
    auto in_index = [&](int n) { return n >= 1 && static_cast<std::size_t>(n) <= indexed; };
    if (!in_index(ni) || !in_index(nj)) {
        for (std::size_t k = 0; k < model.supports.size(); ++k)
            if (visit(k)) return;
        return;
    }
    // The supports at the two end nodes, merged in the order of the support table.
    auto list = [&](int n) {
        const auto from = static_cast<std::size_t>(model.supports_start[static_cast<std::size_t>(n - 1)]);
        const auto to = static_cast<std::size_t>(model.supports_start[static_cast<std::size_t>(n)]);
        return model.supports_at.subspan(from, to - from);
    };
    visit_merged(list(ni), nj == ni ? std::span<const int>() : list(nj), visit);
}

// The distance along y (m) of the centroid of each end section of every member from its end node:
// mechanics::centroid_offsets on the model's members, deck nodes and section types (Y0 = g3, the
// centroid's depth below the top face). Not 0 only at a step of the centroid line at a node.
std::vector<std::array<float, 2>> centroid_offsets(const Model& model);
// The model's centroid offset of member e (1-based) at end 0 (i) or 1 (j); 0 without the table.
inline double centroid_offset(const Model& model, int e, int end) {
    const auto k = static_cast<std::size_t>(e);
    return k >= 1 && k <= model.centroid_offsets.size() ? model.centroid_offsets[k - 1][end == 0 ? 0 : 1] : 0.0;
}

// Whether each end of every member keeps warping and distortion terms (W2, kz, W1) of its own,
// apart from its node's. A section's warping and distortion belong to its own member's axis, so
// members whose axes are not in line share none: an end keeps its own terms when its member is not
// a deck member (both end nodes deck nodes), its node is an end of a deck member, and its axis is in
// line with none of those (the angle between the axes above kInLineDegrees; the axis from the end
// centroids and the end's plan angle). A pier or a stiff arm standing at a girder node thus has its
// own warping and distortion (free, condensed out of its stiffness where its section warps) while
// the girder's members share the node's; members in line with the girder share them as before.
// At a node off the deck the members fall into sets in line with each other (axes within
// kInLineDegrees): the set with the most member ends keeps the node's terms (on a tie the one whose
// axis lies nearest the horizontal, then the first in report_member_order), the ends of the others
// their own: a pier head's members in line share the pier top's warping, the pier keeps its own.
inline constexpr double kInLineDegrees = 30.0;
std::vector<std::array<char, 2>> own_warping_ends(const Model& model);
// The model's own_warping mark of member e (1-based) at end 0 (i) or 1 (j); false without the table.
inline bool own_warping_end(const Model& model, int e, int end) {
    const auto k = static_cast<std::size_t>(e);
    return k >= 1 && k <= model.own_warping.size() && model.own_warping[k - 1][end == 0 ? 0 : 1] != 0;
}

// The members rigid joint k (1-based) acts through, signed (mechanics::rigid_joint_members on the
// model's elements: -e when the common node is e's j end).
std::vector<int> joint_through(const Model& model, int k);
// The ElementBlockFile record of link member `member` (2..4) of joint k built with the side-th
// (0-based) member it acts through: side 0 the joint's own three records, the further sides' after
// the master-slave pairs' records, joint by joint.
long joint_link_record(const Model& model, int k, int side, int member);
// The number of ElementBlockFile records the model's members take: elements, joint links, pairs.
long member_record_count(const Model& model);

// The members in the order the reports look through them for a member end at a node: the deck's
// members (both end nodes deck nodes) along the deck (mechanics::deck_elements), then the others
// by number. A node's values and a support's reaction are reported in the axes of the first of
// them that ends at the node, so that they do not depend on how the elements are numbered.
std::vector<int> report_member_order(const Model& model);

// Per node (index node - 1): the first end {member, end (0 i, 1 j)} at the node in
// report_member_order among `members` (every member when not given); {0, 0} where none ends there.
std::vector<std::array<int, 2>> report_ends(const Model& model);
std::vector<std::array<int, 2>> report_ends(const Model& model, std::span<const int> members);
// The same with report_member_order(model) given as `order`, for a caller that asks many times.
std::vector<std::array<int, 2>> report_ends(const Model& model, std::span<const int> order,
                                            std::span<const int> members);

// Whether record r (first <= s < end) is active in stage s.
inline bool active_in(int first, int end, int stage) { return first <= stage && stage < end; }

}  // namespace varl::fem
