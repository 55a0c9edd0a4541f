#include "analysis/live/ties.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "analysis/mechanics/ties.h"

namespace varl::live {
namespace {

// The kind of component a (0-based) of a line: 1 for a section's forces N, Qy, Qx, a node's
// translations w, v, u and a bearing's forces Rx, Ry, Rz; 0 for the moments and rotations (and
// the distortion's one component).
int kind_of(LineKind kind, int a) {
    switch (kind) {
        case LineKind::Forces:
        case LineKind::Displacements: return a >= 1 && a <= 3 ? 1 : 0;
        case LineKind::Reactions: return a <= 2 ? 1 : 0;
        case LineKind::Distortions: return 0;
    }
    return 0;
}

}  // namespace

TieLevel::TieLevel(const LineTable& line, LineKind kind) : components_(line.components) {
    const std::size_t h4 = static_cast<std::size_t>(line.components);
    own_.assign(h4, 0.0f);
    tau_.assign(h4, 0.0f);
    // O(a, i, p) at a + h4 (i + N p): the components run fastest. The values are taken in blocks
    // of kBlock points (h4 kBlock values side by side, 8 at a time into a local array, which the
    // compiler does in vector registers), each kept elementwise, and the largest of each component
    // found from them.
    constexpr std::size_t kBlock = 8, kMostComponents = 8;
    const float* const o = line.ordinates.data();
    const std::size_t size = line.ordinates.size();
    std::size_t k = 0;
    if (h4 <= kMostComponents) {
        const std::size_t width = h4 * kBlock;
        std::array<float, kBlock * kMostComponents> most{};
        for (; k + width <= size; k += width)
            for (std::size_t b = 0; b < width; b += kBlock)
                for (std::size_t j = 0; j < kBlock; ++j) {
                    const float x = std::fabs(o[k + b + j]);
                    most[b + j] = most[b + j] < x ? x : most[b + j];
                }
        for (std::size_t j = 0; j < width; ++j) own_[j % h4] = std::max(own_[j % h4], most[j]);
    }
    for (; k + h4 <= size; k += h4)
        for (std::size_t a = 0; a < h4; ++a) own_[a] = std::max(own_[a], std::fabs(o[k + a]));
    float largest[2] = {0.0f, 0.0f};
    for (std::size_t a = 0; a < h4; ++a) {
        float& l = largest[kind_of(kind, static_cast<int>(a))];
        l = std::max(l, own_[a]);
    }
    level_.assign(h4, 0.0f);
    own_level_.assign(h4, mechanics::kRoundOffEta);
    for (std::size_t a = 0; a < h4; ++a) {
        level_[a] = std::max(mechanics::kRoundOffEta * own_[a],
                             kKindRoundOffEta * largest[kind_of(kind, static_cast<int>(a))]);
        if (own_[a] > 0.0f) own_level_[a] = level_[a] / own_[a];
    }
}

void TieLevel::levels(int c, float v, std::span<float> tau) const {
    const std::size_t cs = static_cast<std::size_t>(c);
    const float load = own_[cs] > 0.0f ? std::fabs(v) / own_[cs] : 0.0f;
    for (std::size_t a = 0; a < tau.size() && a < level_.size(); ++a) tau[a] = load * level_[a];
}

}  // namespace varl::live
