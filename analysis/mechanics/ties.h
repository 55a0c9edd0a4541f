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

#include <span>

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

}  // namespace varl::mechanics
