// The tie rule of the chain's extremes. A row of extremes holds, for one governing component g,
// the largest value of g over the loading states and the values of the other components in that
// same state. Where two states give g the same extreme within the round-off level, the row keeps
// the state whose accompanying values are the worse, judged on magnitudes only, so that the order
// in which the states are met (the numbering of the loads, of the model, the direction in which a
// search runs) and a model's mirror image end for end (Qy, Qx, Mz opposite) keep the same row.
// The combination (varl-cmb) and the live loading (varl-liv) both take their rows by this rule.
//
// Components are 0-based here; tau[k] >= 0 is the round-off level of component k (same unit): two
// values of component k differ only beyond tau[k].
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace varl::mechanics {

// eta: the forces come from single-precision analyses (about 7 significant digits) that sum over
// the whole structure, so a value is known to a small multiple of that precision times the largest
// value of its kind, tau = eta S with eta = 1E-5 (about 80 units of the last place of a 4-byte real)
// and S the largest magnitude of that kind.
inline constexpr float kRoundOffEta = 1.0e-5f;

// Whether state a's accompanying values are the worse than state b's (of two states whose values
// of the governing component g lie within tau[g] of each other): compared in the components'
// order, the governing component g left out, the first component k whose magnitudes differ by more
// than tau[k] decides, the larger magnitude being the worse. False when every magnitude is equal
// within its level (the two states are one, or mirror images of each other).
bool worse_accompanying(std::span<const float> a, std::span<const float> b, int g, std::span<const float> tau);

// Of n states that tie for one governing component g, the index of the one whose accompanying
// values are the worse: the components are taken in order (g left out), and of the states still in
// only those whose magnitude of component k is within tau[k] of the largest magnitude among them
// stay in; the first state in when one is left or every component is taken (the states that are
// left have all their magnitudes equal: one state, or mirror images of one). For two states this is
// worse_accompanying. `magnitude(i, k)` gives |value| of component k in state i, asked only for the
// states still in; `in` is the room for the states in (its buffer kept from call to call).
template <class Magnitude>
std::size_t worst_of(std::size_t n, int components, int g, std::span<const float> tau, Magnitude&& magnitude,
                     std::vector<std::size_t>& in, std::vector<float>& values) {
    in.clear();
    for (std::size_t i = 0; i < n; ++i) in.push_back(i);
    for (int k = 0; k < components && in.size() > 1; ++k) {
        if (k == g) continue;
        values.resize(in.size());
        float largest = 0;
        for (std::size_t m = 0; m < in.size(); ++m) {
            values[m] = magnitude(in[m], k);
            largest = values[m] > largest ? values[m] : largest;
        }
        std::size_t kept = 0;
        for (std::size_t m = 0; m < in.size(); ++m)
            if (!(largest - values[m] > tau[static_cast<std::size_t>(k)])) in[kept++] = in[m];
        in.resize(kept);
    }
    return in.empty() ? 0 : in.front();
}

}  // namespace varl::mechanics
