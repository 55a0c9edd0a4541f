#include "analysis/combination/combine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "analysis/mechanics/ties.h"

namespace varl::combination {

namespace {

// Factors at most this large in magnitude leave the further static cases out: of a service
// combination, of an ultimate one.
constexpr float kServiceNegligible = 1.0e-4f, kUltimateNegligible = 1.0e-5f;
// A temperature at most this large (deg C) is no temperature for the variant of the uniform change.
constexpr float kNoTemperature = 1.0e-5f;
// The dead-load factor less this where the dead load is favourable in a 2004 ultimate combination
// (1.2 becomes 1.0, JTG D60-2004 4.1.6), applied only to factors above it.
constexpr float kFavourableDeadRelief = 0.2f;
// The variant factors: the negative temperature gradient is -0.5 times the positive one (JTG
// D60-2004 4.3.10); wind and earthquake act either way.
constexpr float kNegativeGradient = -0.5f, kEitherWay = -1.0f;

// The classes of live loads of which a combination takes one, the governing load: 2004 code crowd
// (1) and vehicle (2); earlier codes crowd (1), the ordinary loads of combinations I and II (2)
// and the others, the checking loads of combination III (3). The railway code adds every load
// (principal plus additional forces): each its own.
constexpr int kCrowdClass = 1, kOrdinaryClass = 2, kCheckingClass = 3, kOwnClassBase = 10;

int live_class(const PassSettings& s, std::int32_t code, int j) {
    if (s.family == Family::Railway) return kOwnClassBase + j;
    if (is_crowd_2004(code)) return kCrowdClass;
    if (s.edition == Edition::Highway2004) return kOrdinaryClass;
    return is_ordinary_earlier(code) ? kOrdinaryClass : kCheckingClass;
}

// The live loads of one combination: per load its class and the factor its stored values are
// multiplied by. Under the 2004 code the stored values hold the impact factor (1 + mu), which the
// factor tables apply where the code wants it: the stored value is divided by it first.
struct LiveTerms {
    std::vector<int> cls;
    std::vector<float> factor;  // 0: the load is not in the combination
    std::vector<RoundOff> level;  // the round-off level of the load's factored table
};

// Widens the round-off level r by the value x of component a.
void widen(RoundOff& r, int a, float x) {
    float& tau = a == kN || a == kQy || a == kQx ? r.force : r.moment;
    tau = std::max(tau, RoundOff::kEta * std::fabs(x));
}

// The round-off level of a live load's extremes at every check point, times |f|.
RoundOff live_level(const std::vector<LiveExtremes>& table, float f) {
    RoundOff r;
    for (const LiveExtremes& e : table)
        for (bool maximum : {true, false})
            for (int a = 1; a <= kComponents; ++a)
                for (int b = 1; b <= kComponents; ++b) widen(r, a, f * e.at(maximum, a, b));
    return r;
}

LiveTerms live_terms(const CombinationInputs& in, const LoadData& d, const FactorTables& t, const PassSettings& s,
                     int g, int k) {
    LiveTerms l;
    for (std::size_t j = 0; j < d.loads.size(); ++j) {
        const int jj = static_cast<int>(j) + 1;
        l.cls.push_back(live_class(s, d.loads[j].code, jj));
        float f = t.live_factor(g, k, jj);
        if (s.edition == Edition::Highway2004 && f != 0.0f) f /= d.loads[j].impact;
        l.factor.push_back(f);
        l.level.push_back(f != 0.0f ? live_level(in.live[j], f) : RoundOff{});
    }
    return l;
}

// The governing live load of class c for the extreme of b at check point i: of the loads of the
// class in the combination whose extreme of b is unfavourable (above 0 for the maximum, below 0
// for the minimum, beyond the round-off level of the load's table), the one whose factored extreme
// is largest in magnitude; j = 0 when none. Extremes equal within the round-off level of the two
// loads' tables tie, and the worse accompanying values decide (worse_accompanying).
struct Governing {
    int j = 0;
    float f = 0;
};

// Live load j's row of component b at check point i, factored.
Forces live_row(const CombinationInputs& in, const LiveTerms& l, std::size_t j, std::size_t i, int b, bool maximum) {
    Forces r{};
    for (int a = 1; a <= kComponents; ++a) r[a - 1] = l.factor[j] * in.live[j][i].at(maximum, a, b);
    return r;
}

Governing governing(const CombinationInputs& in, const LiveTerms& l, int c, std::size_t i, int b, bool maximum) {
    Governing best;
    float best_value = 0;
    for (std::size_t j = 0; j < l.cls.size(); ++j) {
        if (l.cls[j] != c || l.factor[j] == 0.0f) continue;
        const float e = in.live[j][i].at(maximum, b, b);
        if ((maximum ? !(e > 0) : !(e < 0)) || l.level[j].zero(l.factor[j] * e, b)) continue;
        const float v = std::fabs(l.factor[j] * e);
        bool take = best.j == 0;
        if (!take) {
            const std::size_t held = static_cast<std::size_t>(best.j - 1);
            const RoundOff both = l.level[j].with(l.level[held]);
            take = both.equal(v, best_value, b)
                       ? worse_accompanying(live_row(in, l, j, i, b, maximum), live_row(in, l, held, i, b, maximum),
                                            b, both)
                       : v > best_value;
        }
        if (take) {
            best = {static_cast<int>(j) + 1, l.factor[j]};
            best_value = v;
        }
    }
    return best;
}

Governing governing_distortion(const CombinationInputs& in, const LiveTerms& l, int c, std::size_t i, bool maximum) {
    Governing best;
    float best_value = 0;
    for (std::size_t j = 0; j < l.cls.size(); ++j) {
        if (l.cls[j] != c || l.factor[j] == 0.0f) continue;
        const float e = maximum ? in.live[j][i].dm_max : in.live[j][i].dm_min;
        const float v = l.factor[j] * e;
        if (maximum ? !(v > best_value) : !(v < best_value)) continue;
        best = {static_cast<int>(j) + 1, l.factor[j]};
        best_value = v;
    }
    return best;
}

std::vector<int> classes_of(const LiveTerms& l) {
    std::vector<int> out;
    for (int c : l.cls)
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// The live distortion moments: per class the governing load's factored extreme.
void add_live_distortion(PointResult& p, const CombinationInputs& in, const LiveTerms& l,
                         const std::vector<int>& classes, std::size_t i) {
    for (int c : classes) {
        if (Governing gm = governing_distortion(in, l, c, i, true); gm.j) p.dm_max += gm.f * in.live[gm.j - 1][i].dm_max;
        if (Governing gm = governing_distortion(in, l, c, i, false); gm.j)
            p.dm_min += gm.f * in.live[gm.j - 1][i].dm_min;
    }
}

bool any_case_above(const FactorTables& t, const PassSettings& s, int g, int k, int first, int last, float limit) {
    for (int c = first; c <= last; ++c)
        if (std::fabs(case_factor(t, s, g, k, c)) > limit) return true;
    return false;
}

// The three earthquake directions with their factors, each taken in its unfavourable direction;
// the distortion moments move by the factored warping values.
void add_seismic(std::vector<PointResult>& rows, const CombinationInputs& in, const FactorTables& t,
                 const PassSettings& s, int g, int k) {
    for (int c = kLongitudinalQuakeCase; c <= kVerticalQuakeCase; ++c) {
        const float f = case_factor(t, s, g, k, c);
        if (f == 0.0f) continue;
        const SeismicDirection& dir = in.seismic[static_cast<std::size_t>(c - kLongitudinalQuakeCase)];
        add_case(rows, dir.forces, f, kEitherWay, false);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].dm_max += f * dir.warping[i];
            rows[i].dm_min -= f * dir.warping[i];
        }
    }
}

void add_row(Forces& to, const Forces& row, float f) {
    for (int a = 0; a < kComponents; ++a) to[a] += f * row[a];
}

// A service combination (group 1) or a combination of the railway code: the factored dead load,
// per class the governing live load, the further static cases and the earthquake.
std::vector<PointResult> service_combination(const CombinationInputs& in, const LoadData& d, const FactorTables& t,
                                             const PassSettings& s, int k) {
    const int g = 1;
    const float fd = case_factor(t, s, g, k, kDeadCase);
    const LiveTerms l = live_terms(in, d, t, s, g, k);
    const std::vector<int> classes = classes_of(l);
    std::vector<PointResult> rows(in.points());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PointResult& p = rows[i];
        for (int b = 1; b <= kComponents; ++b) {
            for (int a = 0; a < kComponents; ++a) p.max[b - 1][a] = p.min[b - 1][a] = fd * in.dead[i][a];
            for (bool maximum : {true, false}) {
                Forces& row = (maximum ? p.max : p.min)[b - 1];
                for (int c : classes) {
                    const Governing gv = governing(in, l, c, i, b, maximum);
                    if (!gv.j) continue;
                    const LiveExtremes& e = in.live[gv.j - 1][i];
                    for (int a = 1; a <= kComponents; ++a) row[a - 1] += gv.f * e.at(maximum, a, b);
                }
            }
        }
        p.dm_max = p.dm_min = fd * in.distortion[i];
        add_live_distortion(p, in, l, classes, i);
    }
    if (any_case_above(t, s, g, k, kPrimaryPrestressCase, kWindCase, kServiceNegligible))
        add_further_cases(rows, in, d, t, s, g, k);
    if (any_case_above(t, s, g, k, kLongitudinalQuakeCase, kVerticalQuakeCase, kServiceNegligible))
        add_seismic(rows, in, t, s, g, k);
    return rows;
}

// The further cases of an ultimate combination alone, from zero (AMAX, AMIN).
std::vector<PointResult> ultimate_further_cases(const CombinationInputs& in, const LoadData& d, const FactorTables& t,
                                                const PassSettings& s, int k, bool wanted) {
    std::vector<PointResult> a(in.points());
    if (wanted && any_case_above(t, s, 2, k, kPrimaryPrestressCase, kWindCase, kUltimateNegligible))
        add_further_cases(a, in, d, t, s, 2, k);
    return a;
}

// The permanent actions of a 2004 ultimate combination, each with its own factor: the dead load
// without its secondary part B + C (dead + aux) and that part (-aux).
constexpr int kPermanentParts = 2;

// A permanent action's factor in one row of a 2004 ultimate combination, decided by the action's
// value x of the row's governing component and applied to every component of the row, so that the
// row is one loading state: fB where x is unfavourable (above 0 in a maximum row, below 0 in a
// minimum row), fB - 0.2 where favourable (JTG D60-2004 4.1.6; only factors above 0.2 are
// lowered). Where x is within the round-off level of the action's table the two states give the
// same governing value and the side is open: the row's worse accompanying values decide
// (settle_open_rows).
struct DeadSide {
    float f = 0;
    bool open = false;
};

DeadSide dead_side_2004(float fb, float x, bool maximum, const RoundOff& level, int b) {
    if (!(fb > kFavourableDeadRelief)) return {fb, false};
    if (level.zero(x, b)) return {fb, true};
    const bool favourable = maximum ? x < 0 : x > 0;
    return {favourable ? fb - kFavourableDeadRelief : fb, false};
}

// A row whose permanent actions' sides are open (bit p of `open` for action p), holding each open
// action at fB.
struct OpenRow {
    std::size_t i = 0;
    bool maximum = true;
    int b = 1;
    unsigned open = 0;
};

// Each open row takes, of the states its open actions allow (each at fB or fB - 0.2), the one
// whose accompanying values are the worse (worse_accompanying at the round-off level `level` of
// the actions' tables; the governing values tie); on a tie the row keeps fB.
void settle_open_rows(std::vector<PointResult>& rows, const std::vector<OpenRow>& open,
                      const std::array<const std::vector<Forces>*, kPermanentParts>& parts, const RoundOff& level) {
    for (const OpenRow& o : open) {
        Forces& row = (o.maximum ? rows[o.i].max : rows[o.i].min)[o.b - 1];
        Forces best = row;
        for (unsigned relieved = 1; relieved < (1u << kPermanentParts); ++relieved) {
            if ((relieved & ~o.open) != 0) continue;
            Forces state = row;
            for (std::size_t p = 0; p < parts.size(); ++p)
                if (relieved & (1u << p)) add_row(state, (*parts[p])[o.i], -kFavourableDeadRelief);
            if (worse_accompanying(state, best, o.b, level)) best = state;
        }
        row = best;
    }
}

// A 2004 ultimate combination k: the permanent actions (dead + aux, -aux) each with its factor,
// the further cases, the governing crowd and vehicle loads, the earthquake; every force times the
// importance factor. Each combination keeps its own values.
std::vector<PointResult> ultimate_2004(const CombinationInputs& in, const LoadData& d, const FactorTables& t,
                                       const PassSettings& s, int k) {
    const float fb = case_factor(t, s, 2, k, kDeadCase);
    const LiveTerms l = live_terms(in, d, t, s, 2, k);
    const std::vector<int> classes = classes_of(l);
    const std::vector<PointResult> extra = ultimate_further_cases(in, d, t, s, k, true);
    std::vector<Forces> own(in.points()), secondary(in.points());
    for (std::size_t i = 0; i < own.size(); ++i)
        for (int a = 0; a < kComponents; ++a) {
            own[i][a] = in.dead[i][a] + in.aux[i][a];
            secondary[i][a] = -in.aux[i][a];
        }
    const std::array<const std::vector<Forces>*, kPermanentParts> parts{&own, &secondary};
    const std::array<RoundOff, kPermanentParts> levels{RoundOff::of(own), RoundOff::of(secondary)};
    std::vector<OpenRow> open;
    std::vector<PointResult> rows(in.points());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PointResult& p = rows[i];
        const Forces& dl = own[i];
        const Forces& q = secondary[i];
        for (bool maximum : {true, false}) {
            ForceRows& out = maximum ? p.max : p.min;
            const ForceRows& ex = maximum ? extra[i].max : extra[i].min;
            for (int b = 1; b <= kComponents; ++b) {
                const DeadSide sd = dead_side_2004(fb, dl[b - 1], maximum, levels[0], b);
                const DeadSide sq = dead_side_2004(fb, q[b - 1], maximum, levels[1], b);
                if (sd.open || sq.open) open.push_back({i, maximum, b, (sd.open ? 1u : 0u) | (sq.open ? 2u : 0u)});
                for (int a = 1; a <= kComponents; ++a)
                    out[b - 1][a - 1] = sd.f * dl[a - 1] + sq.f * q[a - 1] + ex[b - 1][a - 1];
                for (int c : classes) {
                    const Governing gv = governing(in, l, c, i, b, maximum);
                    if (!gv.j) continue;
                    for (int a = 1; a <= kComponents; ++a)
                        out[b - 1][a - 1] += gv.f * in.live[gv.j - 1][i].at(maximum, a, b);
                }
            }
        }
        p.dm_max = p.dm_min = fb * in.distortion[i];
        add_live_distortion(p, in, l, classes, i);
    }
    if (any_case_above(t, s, 2, k, kLongitudinalQuakeCase, kVerticalQuakeCase, kServiceNegligible))
        add_seismic(rows, in, t, s, 2, k);
    settle_open_rows(rows, open, parts, levels[0].with(levels[1]));
    const float gamma = combination_importance_factor(s.gamma0, s.edition, 2, k);
    for (PointResult& p : rows)
        for (ForceRows* r : {&p.max, &p.min})
            for (Forces& row : *r)
                for (float& v : row) v *= gamma;
    return rows;
}

// The earlier highway code's ultimate combinations I, II, III and their envelope. In each, the
// dead-load and live-load factors are raised by the increase coefficient of the live load's share
// r = |L / (D + L)| of the extreme (II: the crowd's unfavourable value counted in the total); a
// dead load opposed to the live load takes its factor less 0.3. The corresponding values of a row
// are of the same factored loading state as its extreme: the coefficient and the dead-load factor
// found at the extreme apply to the whole row.
// The round-off level of the rows of every check point.
RoundOff rows_level(const std::vector<PointResult>& rows) {
    RoundOff r;
    for (const PointResult& p : rows)
        for (const ForceRows* m : {&p.max, &p.min})
            for (const Forces& row : *m)
                for (int a = 1; a <= kComponents; ++a) widen(r, a, row[a - 1]);
    return r;
}

std::vector<PointResult> ultimate_earlier_envelope(const CombinationInputs& in, const LoadData& d,
                                                   const FactorTables& t, const PassSettings& s) {
    bool urban = false;
    for (const LiveLoad& l : d.loads) urban = urban || is_urban_load(l.code);
    std::vector<Forces> dead_total(in.points());
    for (std::size_t i = 0; i < dead_total.size(); ++i)
        for (int a = 0; a < kComponents; ++a) dead_total[i][a] = in.dead[i][a] + in.aux[i][a];
    const RoundOff dead_level = RoundOff::of(dead_total);
    std::vector<PointResult> env(in.points());
    int count = 0;
    for (int k = 1; k <= 3; ++k) {
        if (t.flag[k - 1] == 0 || (k == 3 && urban)) continue;
        ++count;
        const float fd = case_factor(t, s, 2, k, kDeadCase);
        const LiveTerms l = live_terms(in, d, t, s, 2, k);
        const int live = k == 3 ? kCheckingClass : kOrdinaryClass;
        const EarlierCombination which = k == 1 ? EarlierCombination::I : k == 2 ? EarlierCombination::II
                                                                                 : EarlierCombination::III;
        std::vector<PointResult> rows = ultimate_further_cases(in, d, t, s, k, k == 2);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (bool maximum : {true, false}) {
                ForceRows& out = maximum ? rows[i].max : rows[i].min;
                for (int b = 1; b <= kComponents; ++b) {
                    const Governing gl = governing(in, l, live, i, b, maximum);
                    const Governing gc = governing(in, l, kCrowdClass, i, b, maximum);
                    // a dead load within its round-off level has no sign
                    const float dead_b = dead_level.zero(dead_total[i][b - 1], b) ? 0.0f : dead_total[i][b - 1];
                    const float live_b = gl.j ? in.live[gl.j - 1][i].at(maximum, b, b) : 0.0f;
                    float total = dead_b + live_b;
                    if (k == 2 && gc.j) total += in.live[gc.j - 1][i].at(maximum, b, b);
                    const float coef = increase_coefficient(which, live_share(live_b, total));
                    // A dead load opposed to the live load takes its own lowered factor, unraised.
                    const float opposed = opposed_dead_factor(fd, live_b, dead_b);
                    const float fdead = opposed != fd ? opposed : fd * coef;
                    const float flive = gl.f * coef, fcrowd = k == 3 ? gc.f : gc.f * coef;
                    Forces& row = out[b - 1];
                    for (int a = 1; a <= kComponents; ++a) {
                        float v = row[a - 1] + fdead * dead_total[i][a - 1];
                        if (gc.j) v += fcrowd * in.live[gc.j - 1][i].at(maximum, a, b);
                        if (gl.j) v += flive * in.live[gl.j - 1][i].at(maximum, a, b);
                        row[a - 1] = v;
                    }
                    // A dead load within its round-off level is neither opposed to the live load
                    // nor with it: both factors give the extreme alike, and the row keeps the state
                    // whose accompanying values are the worse (on a tie the unlowered factor).
                    if (dead_b == 0.0f && live_b != 0.0f) {
                        const float lowered = opposed_dead_factor(fd, live_b, -live_b);
                        if (lowered != fdead) {
                            Forces alt = row;
                            add_row(alt, dead_total[i], lowered - fdead);
                            if (worse_accompanying(alt, row, b, dead_level)) row = alt;
                        }
                    }
                }
            }
            rows[i].dm_max = rows[i].dm_min = fd * in.distortion[i];
            add_live_distortion(rows[i], in, l, {kCrowdClass, live}, i);
        }
        if (count == 1) {
            env = rows;
            continue;
        }
        // Of the envelope and this combination, the row beyond the other's extreme; on a tie within
        // the round-off level of the two the worse accompanying values.
        const RoundOff level = rows_level(env).with(rows_level(rows));
        for (std::size_t i = 0; i < env.size(); ++i) {
            for (bool maximum : {true, false}) {
                ForceRows& out = maximum ? env[i].max : env[i].min;
                const ForceRows& in_k = maximum ? rows[i].max : rows[i].min;
                for (int b = 1; b <= kComponents; ++b) {
                    const Forces& row = in_k[b - 1];
                    const float x = row[b - 1], held = out[b - 1][b - 1];
                    const bool take = level.equal(x, held, b) ? worse_accompanying(row, out[b - 1], b, level)
                                                              : maximum ? x > held : x < held;
                    if (take) out[b - 1] = row;
                }
            }
            env[i].dm_max = std::max(env[i].dm_max, rows[i].dm_max);
            env[i].dm_min = std::min(env[i].dm_min, rows[i].dm_min);
        }
    }
    return env;
}

void check_length(std::size_t got, std::size_t n, const std::string& what) {
    if (got != n)
        throw std::invalid_argument("the combination's " + what + " has " + std::to_string(got) +
                                    " entries for " + std::to_string(n) + " check points");
}

void check_inputs(const CombinationInputs& in, const LoadData& d, const PassSettings& s) {
    const std::size_t n = in.points();
    check_length(in.aux.size(), n, "auxiliary dead-load table");
    check_length(in.distortion.size(), n, "dead-load distortion table");
    if (d.prestress > 0) check_length(in.primary_prestress.size(), n, "primary prestress table");
    if (d.itemp > 0)
        for (const auto& set : in.temperature) check_length(set.size(), n, "temperature table");
    if (d.iwind > 0) check_length(in.wind.size(), n, "wind table");
    for (const auto& set : in.settlements) check_length(set.size(), n, "settlement table");
    check_length(in.live.size(), d.loads.size(), "live-load list");
    for (const auto& l : in.live) check_length(l.size(), n, "live-load table");
    if (d.iearth > 0)
        for (const SeismicDirection& dir : in.seismic) {
            check_length(dir.forces.size(), n, "seismic force table");
            check_length(dir.warping.size(), n, "seismic warping table");
        }
    if (s.edition == Edition::Highway2004)
        for (std::size_t j = 0; j < d.loads.size(); ++j)
            if (!(d.loads[j].impact > 0))
                throw std::invalid_argument("live load " + std::to_string(j + 1) + " has the impact factor " +
                                            std::to_string(d.loads[j].impact) + "; 1 + mu must be above 0");
}

}  // namespace

RoundOff RoundOff::of(const std::vector<Forces>& r, float f) {
    RoundOff out;
    for (const Forces& row : r)
        for (int a = 1; a <= kComponents; ++a) widen(out, a, f * row[a - 1]);
    return out;
}

RoundOff RoundOff::with(const RoundOff& o) const { return {std::max(force, o.force), std::max(moment, o.moment)}; }

float RoundOff::at(int component) const {
    return component == kN || component == kQy || component == kQx ? force : moment;
}

bool RoundOff::zero(float x, int component) const { return std::fabs(x) <= at(component); }

bool RoundOff::equal(float x, float y, int component) const { return std::fabs(x - y) <= at(component); }

bool worse_accompanying(const Forces& a, const Forces& b, int governing, const RoundOff& r) {
    Forces tau{};
    for (int k = 1; k <= kComponents; ++k) tau[k - 1] = r.at(k);
    return mechanics::worse_accompanying(a, b, governing - 1, tau);
}

float case_factor(const FactorTables& t, const PassSettings&, int g, int k, int c) {
    return t.applied_static_factor(g, k, c);
}

void add_case(std::vector<PointResult>& rows, const std::vector<Forces>& r, float f, float v, bool additive) {
    // Row 1's and row 2's levels: a governing value within them raises nothing.
    const RoundOff level1 = RoundOff::of(r, f), level2 = RoundOff::of(r, f * v);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Forces r1{}, r2{};
        for (int a = 0; a < kComponents; ++a) {
            r1[a] = f * r[i][a];
            r2[a] = v * r1[a];
        }
        for (int b = 0; b < kComponents; ++b) {
            if (additive) {
                add_row(rows[i].max[b], r1, 1.0f);
                add_row(rows[i].min[b], r2, 1.0f);
                continue;
            }
            const bool up1 = r1[b] > r2[b], down1 = r1[b] < r2[b];
            const Forces& up = up1 ? r1 : r2;
            if (up[b] > 0 && !(up1 ? level1 : level2).zero(up[b], b + 1)) add_row(rows[i].max[b], up, 1.0f);
            const Forces& down = down1 ? r1 : r2;
            if (down[b] < 0 && !(down1 ? level1 : level2).zero(down[b], b + 1)) add_row(rows[i].min[b], down, 1.0f);
        }
    }
}

void add_further_cases(std::vector<PointResult>& rows, const CombinationInputs& in, const LoadData& d,
                       const FactorTables& t, const PassSettings& s, int g, int k) {
    auto f = [&](int c) { return case_factor(t, s, g, k, c); };
    if (d.prestress > 0) add_case(rows, in.primary_prestress, f(kPrimaryPrestressCase), 1.0f, true);
    if (d.itemp > 0) {
        const float v = std::fabs(d.t1) > kNoTemperature   ? d.t2 / d.t1
                        : std::fabs(d.t2) > kNoTemperature ? d.t1 / d.t2
                                                           : 0.0f;
        add_case(rows, in.temperature[0], f(kTemperatureCase), v, false);
        add_case(rows, in.temperature[1], f(kTemperatureCase), kNegativeGradient, false);
    }
    if (d.iwind > 0) add_case(rows, in.wind, f(kWindCase), kEitherWay, false);
    for (const std::vector<Forces>& set : in.settlements) add_case(rows, set, f(kSettlementCase), 1.0f, false);
}

std::vector<CombinationResult> combine_pass(const CombinationInputs& in, const LoadData& d, const FactorTables& t,
                                            const PassSettings& s, int g) {
    check_inputs(in, d, s);
    std::vector<CombinationResult> out;
    if (g == 1) {
        const std::vector<int> ks = s.edition == Edition::Highway2004 ? std::vector<int>{1, 2, 3}
                                                                      : formed_combinations(t, s.edition, 1);
        for (int k : ks) out.push_back({1, k, service_combination(in, d, t, s, k)});
    } else if (s.edition == Edition::Highway2004) {
        for (int k = 1; k <= 3; ++k)
            if (t.flag[k - 1] != 0) out.push_back({2, k, ultimate_2004(in, d, t, s, k)});
    } else {
        out.push_back({2, 0, ultimate_earlier_envelope(in, d, t, s)});
    }
    return out;
}

}  // namespace varl::combination
