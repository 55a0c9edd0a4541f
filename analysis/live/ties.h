// The round-off level of the loading states of one line, at which a loader applies the chain's tie
// rule (analysis/mechanics/ties.h): of two states that give the sought component the same value
// within the level, the one whose other components are the worse in magnitude; so a line and the
// same line read from its other end (a model and its mirror end for end, whose searches run the
// other way) keep one state.
//
// A value of a live load on the line is a sum of loads times ordinates, sum P_k Y_a(x_k), and is
// known to the round-off of component a's ordinates. That is a small multiple of the single
// precision times the largest of them, Ymax_a (over every lane), but never less than a few units of
// the last place of the largest ordinate of a's kind, Ymax_K (a section's forces N, Qy, Qx or its
// moments Mx, My, Mz, Md; a node's translations w, v, u or its rotations; a bearing's forces or
// moments), which the analysis summed into a's ordinates. A state in which the sought component c
// takes the value v carries the load L = |v| / Ymax_c, so its value of component a is known to
//     tau_a = L max(eta Ymax_a, eta_K Ymax_K),   eta = mechanics::kRoundOffEta, eta_K = kKindRoundOffEta.
// A small component (a transverse shear beside a large N and Qy) is so judged near its own level,
// at which states whose values of it plainly differ (0.923 and 0.913) are no ties of it, while a
// component whose ordinates are themselves round-off (a moment that statics make 0) keeps a level
// of its kind's round-off, and its ties are decided by the other components.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "analysis/live/line_table.h"
#include "analysis/mechanics/ties.h"

namespace varl::live {

// eta_K: a few units of the last place of a 4-byte real (8 x 1.2E-7), the round-off of an ordinate
// relative to the largest ordinate of its kind.
inline constexpr float kKindRoundOffEta = 1.0e-6f;

class TieLevel {
  public:
    TieLevel() = default;
    TieLevel(const LineTable& line, LineKind kind);

    // tau[a] for every component a, for the states in which component c takes the value v.
    void levels(int c, float v, std::span<float> tau) const;
    // tau_c of the sought component c for such states: the width of a tie of c's values.
    float governing(int c, float v) const { return std::fabs(v) * own_level_[static_cast<std::size_t>(c)]; }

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
    std::vector<float> own_;        // Ymax_a per component
    std::vector<float> level_;      // max(eta Ymax_a, eta_K Ymax_K) per component
    std::vector<float> own_level_;  // level_ / Ymax_a (eta where Ymax_a is 0)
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
