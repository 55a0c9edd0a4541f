#include "analysis/mechanics/member_axis.h"

#include <algorithm>
#include <cmath>

namespace varl::mechanics {

std::vector<std::array<float, 2>> centroid_offsets(std::span<const MemberEnds> members,
                                                   std::span<const int> deck_nodes, std::span<const float> y0,
                                                   int npoin) {
    const std::size_t nodes = static_cast<std::size_t>(std::max(npoin, 0));
    std::vector<char> deck(nodes + 1, 0);
    for (int n : deck_nodes)
        if (n >= 1 && static_cast<std::size_t>(n) <= nodes) deck[static_cast<std::size_t>(n)] = 1;
    auto is_deck = [&](int n) { return n >= 1 && static_cast<std::size_t>(n) <= nodes && deck[static_cast<std::size_t>(n)] != 0; };
    auto level = [&](int s) {
        return s >= 1 && static_cast<std::size_t>(s) <= y0.size() ? static_cast<double>(y0[static_cast<std::size_t>(s) - 1]) : 0.0;
    };
    auto deck_member = [&](const MemberEnds& m) { return is_deck(m.i) && is_deck(m.j); };
    // The section type whose centroid each deck node lies on (0: none found).
    std::vector<int> node_section(nodes + 1, 0);
    for (const MemberEnds& m : members) {
        if (!deck_member(m)) continue;
        int& a = node_section[static_cast<std::size_t>(m.i)];
        if (a == 0) a = m.si;
        int& b = node_section[static_cast<std::size_t>(m.j)];
        if (b == 0) b = m.sj;
    }
    std::vector<std::array<float, 2>> out(members.size(), {0.0f, 0.0f});
    for (std::size_t e = 0; e < members.size(); ++e) {
        const MemberEnds& m = members[e];
        if (!deck_member(m)) continue;
        const int ends[2][2] = {{m.i, m.si}, {m.j, m.sj}};
        for (std::size_t k = 0; k < 2; ++k) {
            const double d = level(ends[k][1]) - level(node_section[static_cast<std::size_t>(ends[k][0])]);
            out[e][k] = std::fabs(d) < kLeastCentroidOffset ? 0.0f : static_cast<float>(d);
        }
    }
    return out;
}

double member_length(double yi, double zi, double yj, double zj, double di, double dj) {
    const double dy = (yj + dj) - (yi + di), dz = zj - zi;
    return std::sqrt(dy * dy + dz * dz);
}

}  // namespace varl::mechanics
