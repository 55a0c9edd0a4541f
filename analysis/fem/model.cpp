/*
 * Holds the checked 1-based look-ups of the model tables, the per-node indexes of supports and
 * diaphragms, and the per-member tables a model's owner computes once and hands back through
 * Model's spans. A look-up with a number outside its table throws FemError, and the context text
 * is built only in that case. own_warping_ends reads the centroid offsets from
 * model.centroid_offsets, so these must already be set there, or every end centroid is taken to
 * lie on its node. The record numbering of joint links and the report order of members are derived
 * from the element, joint and pair tables alone.
 */
#include "analysis/fem/model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "analysis/fem/element_files.h"
#include "analysis/mechanics/plan_angles.h"
#include "analysis/mechanics/rigid_joint.h"

namespace varl::fem {

namespace {
// Lines are joined with '\n' only between them, so there is no trailing newline and an empty list
// gives an empty string.
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) {
        if (!s.empty()) s += '\n';
        s += l;
    }
    return s;
}

[[noreturn]] void out_of_range(const char* what, int n, std::size_t count, const std::string& where) {
    throw FemError({" " + std::string(what) + " number " + std::to_string(n) + " outside 1.." +
                    std::to_string(count) + where});
}

// Entry n (1-based) of s; where() names the context in the message of a number outside the table.
// It is called only then: the tables are read in every member of every stage, and the message
// text is not to be built for each look-up.
template <class T, class Where>
const T& at(std::span<const T> s, int n, const char* what, Where&& where) {
    // Rejects 0 and negative numbers as well as those past the end; the cast to size_t comes after
    // the n < 1 test, so a negative n cannot wrap.
    if (n < 1 || static_cast<std::size_t>(n) > s.size()) out_of_range(what, n, s.size(), where());
    return s[static_cast<std::size_t>(n) - 1];
}
}  // namespace

FemError::FemError(std::vector<std::string> lines)
    : std::runtime_error(join(lines)), lines_(std::move(lines)) {}

const Node& Model::node(int n, const char* what) const {
    return at(nodes, n, "node", [&] { return std::string(" (") + what + ")"; });
}
const Element& Model::element(int e) const { return at(elements, e, "element", [] { return std::string(); }); }
const Material& Model::material(int m, int e) const {
    return at(materials, m, "material", [&] { return " (element " + std::to_string(e) + ")"; });
}
const SectionType& Model::section(int s, int e) const {
    return at(sections, s, "section type", [&] { return " (element " + std::to_string(e) + ")"; });
}
const SupportType& Model::support_type(int t, int support) const {
    // The sign of a support's type is dropped, so type -3 reads entry 3 and is checked as 3.
    return at(support_types, t < 0 ? -t : t, "support type",
              [&] { return " (support " + std::to_string(support) + ")"; });
}

std::vector<char> number_mask(std::span<const int> numbers, int count) {
    // The mask has count + 1 entries so it is indexed by the number itself; entry 0 stays 0, and a
    // negative count gives a single unused entry.
    std::vector<char> mask(static_cast<std::size_t>(std::max(count, 0)) + 1, 0);
    for (const int n : numbers)
        if (n >= 1 && n <= count) mask[static_cast<std::size_t>(n)] = 1;
    return mask;
}

namespace {

// The records of `items` (each with its .node) by node 1..npoin, 0-based in table order: those of
// node n at at[start[n - 1] .. start[n] - 1]; records at other nodes are left out.
template <class T>
void index_by_node(std::span<const T> items, int npoin, std::vector<int>& start, std::vector<int>& at) {
    const std::size_t n = static_cast<std::size_t>(std::max(npoin, 0));
    start.assign(n + 1, 0);
    auto in_range = [&](const T& s) { return s.node >= 1 && static_cast<std::size_t>(s.node) <= n; };
    // Counting sort. First each in-range node's records are counted into start[node], then summed
    // into offsets.
    for (const T& s : items)
        if (in_range(s)) ++start[static_cast<std::size_t>(s.node)];
    // Example: records at nodes 2, 1, 2 with npoin 2 count to start = [0, 1, 2], which sums to [0,
    // 1, 3]. The fill then gives at = [1, 0, 2].
    for (std::size_t k = 1; k <= n; ++k) start[k] += start[k - 1];
    at.resize(static_cast<std::size_t>(start[n]));
    // One write cursor per node, starting at its offset; filling in table order keeps each node's
    // records in table order.
    std::vector<int> next(start.begin(), start.end() - 1);
    for (std::size_t k = 0; k < items.size(); ++k)
        if (in_range(items[k]))
            at[static_cast<std::size_t>(next[static_cast<std::size_t>(items[k].node - 1)]++)] = static_cast<int>(k);
}

}  // namespace

SupportIndex support_index(std::span<const Support> supports, int npoin) {
    SupportIndex x;
    index_by_node(supports, npoin, x.start, x.at);
    return x;
}

DiaphragmIndex diaphragm_index(std::span<const Diaphragm> diaphragms, std::span<const int> deck_nodes, int npoin) {
    DiaphragmIndex x;
    x.deck = number_mask(deck_nodes, npoin);
    index_by_node(diaphragms, npoin, x.start, x.at);
    return x;
}

std::vector<std::array<float, 2>> centroid_offsets(const Model& model) {
    std::vector<mechanics::MemberEnds> members;
    members.reserve(model.elements.size());
    for (const Element& el : model.elements) members.push_back({el.i, el.j, el.si, el.sj});
    std::vector<float> y0;
    y0.reserve(model.sections.size());
    // g[2] is g3, the Y0 ordinate of the section's centroid.
    for (const SectionType& s : model.sections) y0.push_back(s.g[2]);
    return mechanics::centroid_offsets(members, model.deck_nodes, y0, model.npoin());
}

std::vector<std::array<char, 2>> own_warping_ends(const Model& model) {
    const std::size_t ne = model.elements.size();
    std::vector<std::array<char, 2>> out(ne, {0, 0});
    const int np = model.npoin();
    // The axis of end `end` of member k (0-based) as a unit vector (across in plan, vertical,
    // along the deck): the chord between the end centroids turned by that end's plan angle.
    // A member shorter than 1 mm has none (and counts as in line).
    auto axis = [&](std::size_t k, int end, std::array<double, 3>& v) {
        const Element& el = model.elements[k];
        // A member whose end nodes are out of range has no axis, as one shorter than 1 mm.
        if (el.i < 1 || el.i > np || el.j < 1 || el.j > np) return false;
        const Node& a = model.nodes[static_cast<std::size_t>(el.i - 1)];
        const Node& b = model.nodes[static_cast<std::size_t>(el.j - 1)];
        // The vertical rise is taken between the end centroids, not the nodes, so a step of the
        // centroid line at a node tilts the axis.
        const double dy = (static_cast<double>(b.y) + centroid_offset(model, static_cast<int>(k) + 1, 1)) -
                          (static_cast<double>(a.y) + centroid_offset(model, static_cast<int>(k) + 1, 0));
        const double dz = static_cast<double>(b.z) - a.z;
        const double L = std::hypot(dy, dz);
        if (L < 0.001) return false;
        const double alpha = end == 0 ? el.alpha_i : el.alpha_j;
        // The vector has unit length, since its squared components add to (dz² + dy²) / L² = 1, so
        // a dot product of two axes is the cosine of the angle between them.
        v = {dz / L * std::sin(alpha), dy / L, dz / L * std::cos(alpha)};
        return true;
    };
    // The deck members' ends at every node (a deck member: both its nodes deck nodes).
    const std::vector<char> deck = number_mask(model.deck_nodes, np);
    auto end_node = [&](std::size_t k, int end) { return end == 0 ? model.elements[k].i : model.elements[k].j; };
    auto on_deck = [&](std::size_t k) { return marked(deck, model.elements[k].i) && marked(deck, model.elements[k].j); };
    // Indexed by node number; entry 0 stays empty.
    std::vector<std::vector<std::pair<std::size_t, int>>> girder_ends(static_cast<std::size_t>(std::max(np, 0)) + 1);
    for (std::size_t k = 0; k < ne; ++k)
        for (int end = 0; end < 2; ++end) {
            const int n = end_node(k, end);
            if (n >= 1 && n <= np && on_deck(k)) girder_ends[static_cast<std::size_t>(n)].push_back({k, end});
        }
    // cos 30° ≈ 0.866. The test on |dot| counts axes pointing opposite ways as in line too.
    const double in_line = std::cos(kInLineDegrees * std::numbers::pi / 180.0);
    for (std::size_t k = 0; k < ne; ++k)
        for (int end = 0; end < 2; ++end) {
            const int n = end_node(k, end);
            if (n < 1 || n > np || on_deck(k)) continue;
            const auto& girders = girder_ends[static_cast<std::size_t>(n)];
            std::array<double, 3> v{};
            if (girders.empty() || !axis(k, end, v)) continue;
            bool aligned = false;
            for (const auto& [g, gend] : girders) {
                std::array<double, 3> u{};
                // A girder end without an axis counts as in line, so the member end keeps its
                // node's terms.
                if (!axis(g, gend, u) || std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) >= in_line) aligned = true;
            }
            if (!aligned) out[k][static_cast<std::size_t>(end)] = 1;
        }
    // A node off the deck: its members fall into sets in line with each other; the set with the
    // most member ends keeps the node's terms (on a tie the one whose axis lies nearest the
    // horizontal, then the first in report_member_order), every end of the other sets its own.
    std::vector<std::vector<std::pair<std::size_t, int>>> ends_at(static_cast<std::size_t>(std::max(np, 0)) + 1);
    // Ends are gathered in report_member_order, so the sets below form in that order and the first
    // set wins a tie. Only nodes that have no deck-member end are gathered here.
    for (const int e : report_member_order(model)) {
        const auto k = static_cast<std::size_t>(e - 1);
        if (k >= ne || on_deck(k)) continue;
        for (int end = 0; end < 2; ++end) {
            const int n = end_node(k, end);
            if (n >= 1 && n <= np && girder_ends[static_cast<std::size_t>(n)].empty())
                ends_at[static_cast<std::size_t>(n)].push_back({k, end});
        }
    }
    for (const auto& ends : ends_at) {
        // One member end has nothing to share terms with.
        if (ends.size() < 2) continue;
        struct Set {
            std::array<double, 3> axis{};
            std::vector<std::pair<std::size_t, int>> ends;
        };
        std::vector<Set> sets;
        for (const auto& [k, end] : ends) {
            std::array<double, 3> v{};
            if (!axis(k, end, v)) continue;  // no axis: in line with any set, keeps the node's terms
            bool placed = false;
            for (Set& set : sets) {
                const auto& u = set.axis;
                if (std::fabs(u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) >= in_line) {
                    set.ends.push_back({k, end});
                    placed = true;
                    break;
                }
            }
            // A set's axis is that of its first end; later ends are compared with it alone, not
            // with every member.
            if (!placed) sets.push_back({v, {{k, end}}});
        }
        // All ends in line with each other: every end shares the node's terms.
        if (sets.size() < 2) continue;
        std::size_t keeper = 0;
        for (std::size_t s = 1; s < sets.size(); ++s) {
            const std::size_t a = sets[s].ends.size(), b = sets[keeper].ends.size();
            // A smaller |vertical component| lies nearer the horizontal. The 1e-9 margin keeps the
            // earlier set when two are equally tilted. Example: a cap beam end and a pier end, one
            // each, tie on count, so the horizontal beam keeps the node's terms and the pier end
            // is marked.
            if (a > b || (a == b && std::fabs(sets[s].axis[1]) < std::fabs(sets[keeper].axis[1]) - 1.0e-9)) keeper = s;
        }
        for (std::size_t s = 0; s < sets.size(); ++s) {
            if (s == keeper) continue;
            for (const auto& [k, end] : sets[s].ends) out[k][static_cast<std::size_t>(end)] = 1;
        }
    }
    return out;
}

std::vector<int> joint_through(const Model& model, int k) {
    std::vector<int> ends;
    ends.reserve(2 * model.elements.size());
    for (const Element& e : model.elements) ends.insert(ends.end(), {e.i, e.j});
    // k must lie in 1..joints.size(); it is not checked here.
    const RigidJoint& jt = model.joints[static_cast<std::size_t>(k - 1)];
    return mechanics::rigid_joint_members(ends, jt.common, jt.further[0], jt.further[1], jt.further[2]).through;
}

namespace {

// The further sides of the joints before joint k: the index of k's second side among all.
long further_sides_before(const Model& model, int k) {
    long n = 0;
    // Each joint contributes one further side per member it acts through beyond the first, never
    // fewer than 0. joint_through is recomputed for every earlier joint on each call.
    for (int p = 1; p < k; ++p) n += std::max<long>(static_cast<long>(joint_through(model, p).size()) - 1, 0);
    return n;
}

}  // namespace

long joint_link_record(const Model& model, int k, int side, int member) {
    const int nelem = model.nelem(), njoint = static_cast<int>(model.joints.size());
    // The joint's own three records are numbered by joint_member_record.
    if (side == 0) return joint_member_record(nelem, k, member);
    const long base = pair_record(nelem, njoint, static_cast<int>(model.pairs.size()));
    // Three records per further side after the pair records. Example: two further sides in earlier
    // joints, side 1, member 2 gives base + 3·2 + 1 = base + 7.
    return base + 3L * (further_sides_before(model, k) + side - 1) + (member - 1);
}

long member_record_count(const Model& model) {
    const int njoint = static_cast<int>(model.joints.size());
    // Asking for the sides before joint njoint + 1 counts the further sides of all joints.
    return pair_record(model.nelem(), njoint, static_cast<int>(model.pairs.size())) +
           3L * further_sides_before(model, njoint + 1);
}

std::vector<int> report_member_order(const Model& model) {
    std::vector<float> node_z;
    node_z.reserve(model.nodes.size());
    for (const Node& n : model.nodes) node_z.push_back(n.z);
    std::vector<int> ends;
    std::vector<float> radii;
    for (const Element& el : model.elements) {
        ends.insert(ends.end(), {el.i, el.j});
        radii.push_back(el.radius);
    }
    std::vector<int> order = mechanics::deck_elements({node_z, ends, radii, model.deck_nodes, 0});
    // The deck members are masked so the rest are appended in number order, each member once.
    const std::vector<char> deck = number_mask(order, model.nelem());
    for (int e = 1; e <= model.nelem(); ++e)
        if (!deck[static_cast<std::size_t>(e)]) order.push_back(e);
    return order;
}

std::vector<std::array<int, 2>> report_ends(const Model& model, std::span<const int> members) {
    // This overload recomputes report_member_order; a caller asking many times passes the order
    // itself.
    return report_ends(model, report_member_order(model), members);
}

std::vector<std::array<int, 2>> report_ends(const Model& model, std::span<const int> order,
                                            std::span<const int> members) {
    const std::vector<char> among = number_mask(members, model.nelem());
    // Member numbers start at 1, so a first entry of 0 marks a node no listed member ends at.
    std::vector<std::array<int, 2>> out(static_cast<std::size_t>(std::max(model.npoin(), 0)), {0, 0});
    for (const int e : order) {
        if (!among[static_cast<std::size_t>(e)]) continue;
        const Element& el = model.elements[static_cast<std::size_t>(e - 1)];
        for (int end = 0; end < 2; ++end) {
            const int n = end == 0 ? el.i : el.j;
            // The first end in order wins; later members ending at the node leave it as it is.
            if (n >= 1 && n <= model.npoin() && out[static_cast<std::size_t>(n - 1)][0] == 0)
                out[static_cast<std::size_t>(n - 1)] = {e, end};
        }
    }
    return out;
}

std::vector<std::array<int, 2>> report_ends(const Model& model) {
    // Every member number 1..nelem, so each member is among those looked through.
    std::vector<int> all(static_cast<std::size_t>(std::max(model.nelem(), 0)));
    for (std::size_t e = 0; e < all.size(); ++e) all[e] = static_cast<int>(e) + 1;
    return report_ends(model, all);
}

}  // namespace varl::fem
