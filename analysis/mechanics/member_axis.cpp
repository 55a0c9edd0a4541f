/*
 * Places deck nodes on the deck's centroid line and measures member ends from them:
 * deck_node_levels sets each deck node halfway between the extreme centroid depths of the
 * deck-member ends meeting there, centroid_offsets gives each deck-member end its rigid arm from
 * that level, and member_length spans the offset end centroids. Both public routines rebuild the
 * deck-node mask from deck_nodes and npoin, so they agree on which members count as deck members.
 */
#include "analysis/mechanics/member_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace varl::mechanics {

namespace {

// Only members whose two end nodes are both marked as deck nodes take levels and offsets.
struct DeckMembers {
    std::vector<char> deck;  // per node 0..npoin: 1 for a deck node
    bool is_deck(int n) const { return n >= 1 && static_cast<std::size_t>(n) < deck.size() && deck[static_cast<std::size_t>(n)] != 0; }
    bool member(const MemberEnds& m) const { return is_deck(m.i) && is_deck(m.j); }
};

DeckMembers deck_members(std::span<const int> deck_nodes, int npoin) {
    DeckMembers out;
    out.deck.assign(static_cast<std::size_t>(std::max(npoin, 0)) + 1, 0);
    for (int n : deck_nodes)
        if (n >= 1 && n <= npoin) out.deck[static_cast<std::size_t>(n)] = 1;
    return out;
}

// A section type outside y0, including 0 or a negative one, counts as Y0 = 0.
double section_level(std::span<const float> y0, int s) {
    return s >= 1 && static_cast<std::size_t>(s) <= y0.size() ? static_cast<double>(y0[static_cast<std::size_t>(s) - 1]) : 0.0;
}

}  // namespace

std::vector<double> deck_node_levels(std::span<const MemberEnds> members, std::span<const int> deck_nodes,
                                     std::span<const float> y0, int npoin) {
    const DeckMembers deck = deck_members(deck_nodes, npoin);
    const double none = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> lo(deck.deck.size(), none), hi(deck.deck.size(), none);
    for (const MemberEnds& m : members) {
        if (!deck.member(m)) continue;
        for (const auto& [n, s] : {std::pair{m.i, m.si}, std::pair{m.j, m.sj}}) {
            const double v = section_level(y0, s);
            double& a = lo[static_cast<std::size_t>(n)];
            double& b = hi[static_cast<std::size_t>(n)];
            // NaN marks a node that no deck-member end has reached yet, so the first end met sets
            // both extremes.
            a = std::isnan(a) ? v : std::min(a, v);
            b = std::isnan(b) ? v : std::max(b, v);
        }
    }
    // The midpoint of the two extremes, not a mean over the ends: it does not depend on the order
    // the ends are met in, and it is the level itself where no step is.
    for (std::size_t n = 0; n < lo.size(); ++n)
        if (!std::isnan(lo[n])) lo[n] = lo[n] == hi[n] ? lo[n] : 0.5 * (lo[n] + hi[n]);
    return lo;
}

std::vector<std::array<float, 2>> centroid_offsets(std::span<const MemberEnds> members,
                                                   std::span<const int> deck_nodes, std::span<const float> y0,
                                                   int npoin) {
    const DeckMembers deck = deck_members(deck_nodes, npoin);
    const std::vector<double> level = deck_node_levels(members, deck_nodes, y0, npoin);
    std::vector<std::array<float, 2>> out(members.size(), {0.0f, 0.0f});
    for (std::size_t e = 0; e < members.size(); ++e) {
        const MemberEnds& m = members[e];
        if (!deck.member(m)) continue;
        const int ends[2][2] = {{m.i, m.si}, {m.j, m.sj}};
        for (std::size_t k = 0; k < 2; ++k) {
            // For a node where ends with Y0 1.2 and 1.8 meet, the level is 1.5 and the arms are
            // -0.3 and +0.3; a node with a single Y0 gives arms of 0.
            const double d = section_level(y0, ends[k][1]) - level[static_cast<std::size_t>(ends[k][0])];
            out[e][k] = std::fabs(d) < kLeastCentroidOffset ? 0.0f : static_cast<float>(d);
        }
    }
    return out;
}

double member_length(double yi, double zi, double yj, double zj, double di, double dj) {
    // Only the Y ordinates take the centroid offsets; Z stays that of the nodes.
    const double dy = (yj + dj) - (yi + di), dz = zj - zi;
    return std::sqrt(dy * dy + dz * dz);
}

}  // namespace varl::mechanics
