// The round-off level of the loading states of one line, at which a loader applies the chain's tie
// rule (analysis/mechanics/ties.h): of two states that give the sought component the same value
// within the level, the one whose other components are the worse in magnitude; so a line and the
// same line read from its other end (a model and its mirror end for end, whose searches run the
// other way) keep one state.
//
// A value of a live load on the line is a sum of loads times ordinates, sum P_k Y(x_k), and is known
// to the round-off of the ordinates: a small multiple of the single precision times the largest
// ordinate of its kind on the line, Ymax_K (the largest magnitude over every lane and component of
// the kind: a section's forces N, Qy, Qx and its moments Mx, My, Mz, Md; a node's translations w, v,
// u and its rotations; a bearing's forces Rx, Ry, Rz and its moments), times the load. A state in
// which component c takes the value v carries at least the load L = |v| / Ymax_c (Ymax_c the
// largest magnitude of c's own ordinates), so its values of kind K are known to
//     tau_K = eta L Ymax_K,   eta = mechanics::kRoundOffEta,
// which is as much above the round-off as varl-cmb's level is: a component whose ordinates are
// themselves round-off (a moment that statics make 0) has a level of its kind's size, and its
// ties are decided by the other components.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "analysis/live/line_table.h"
#include "analysis/mechanics/ties.h"

namespace varl::live {

class TieLevel {
  public:
    TieLevel() = default;
    TieLevel(const LineTable& line, LineKind kind);

    // tau[a] for every component a, for the states in which component c takes the value v.
    void levels(int c, float v, std::span<float> tau) const;
    // tau_K of component c's own kind for such states: the width of a tie of c's values.
    float governing(int c, float v) const { return std::fabs(v) * own_kind_[static_cast<std::size_t>(c)]; }

    // Of n states that tie for the maximum of component c (their values of c within the level of
    // the largest, `largest`), the index of the one the row takes: mechanics::worst_of at the level
    // of `largest`, `magnitude(i, k)` giving |value| of component k in state i; of states whose
    // magnitudes are all equal within the level (exact mirror images), the first.
    template <class Magnitude>
    std::size_t worst(std::size_t n, int c, float largest, Magnitude&& magnitude) const {
        if (n < 2) return 0;
        levels(c, largest, tau_);
        return mechanics::worst_of(n, components_, c, tau_, magnitude, in_, values_);
    }

  private:
    int components_ = 0;
    std::vector<float> own_;   // Ymax_c per component
    std::vector<float> kind_;  // Ymax_K of the component's kind
    std::vector<float> own_kind_;  // eta Ymax_K / Ymax_c (0 where Ymax_c is 0)
    mutable std::vector<float> tau_, values_;
    mutable std::vector<std::size_t> in_;
};

// The states offered for the maximum of one component of one line, over every lane, direction
// and position, each by its value and what makes it again (S, a loader's own); only those within
// the level of the largest value offered so far are kept (the level at a value v is
// TieLevel::governing(c, v); states of no value above 0 are none). Once every state is offered,
// the states kept are those within the level of the largest value: the ties, of which the row
// takes the one TieLevel::worst names. A set keeps its buffer from line to line.
template <class S>
class TieSet {
  public:
    void reset(const TieLevel& level, int c) {
        level_ = &level;
        c_ = c;
        states_.clear();
        largest_ = 0.0f;
        floor_ = 0.0f;
    }
    bool empty() const { return states_.empty(); }
    // The largest value offered (0 when none), and that less its level: a state below it is no tie.
    float largest() const { return largest_; }
    float floor() const { return floor_; }
    void offer(float v, const S& s) {
        if (!(v > 0.0f) || v < floor_) return;
        if (v > largest_) {
            largest_ = v;
            const float f = v - level_->governing(c_, v);
            if (f > floor_) {
                floor_ = f;
                std::erase_if(states_, [&](const std::pair<float, S>& k) { return k.first < floor_; });
            }
        }
        states_.emplace_back(v, s);
    }
    // The states within the level of the largest value, in the order they were offered.
    const std::vector<std::pair<float, S>>& states() const { return states_; }

  private:
    const TieLevel* level_ = nullptr;
    int c_ = 0;
    std::vector<std::pair<float, S>> states_;
    float largest_ = 0.0f, floor_ = 0.0f;
};

}  // namespace varl::live
