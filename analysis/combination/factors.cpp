#include "analysis/combination/factors.h"

#include <algorithm>
#include <cmath>

#include "analysis/combination/names.h"

namespace varl::combination {

namespace {

// Temperatures whose magnitude is at most this (deg C) count as no temperature action.
constexpr float kNoTemperature = 0.01f;

// Railway additional forces (centrifugal force 51, braking force 53): they enter only the
// principal-plus-additional combination (k = 2).
bool is_additional_force(std::int32_t code) {
    return code == 51 || code == 53;
}

// The number of temperature actions of the 2004 basic combination: the uniform change when T1 or
// T2 is not negligible, the gradient when T3 is not.
int temperature_actions(const LoadData& d) {
    if (d.itemp == 0) return 0;
    const bool uniform = std::fabs(d.t1) > kNoTemperature || std::fabs(d.t2) > kNoTemperature;
    const bool gradient = std::fabs(d.t3) > kNoTemperature;
    return (uniform ? 1 : 0) + (gradient ? 1 : 0);
}

// JTG D60-2004: the short-term (k = 1), long-term (k = 2) and standard-value (k = 3) combinations
// of the serviceability group, and the basic combination (k = 1) and the two seismic combinations
// (k = 2, 3) of the ultimate group.
void set_2004_factors(FactorTables& t, const LoadData& d, int g) {
    if (auto bad = first_load_outside_2004(d))
        throw LoadCodeError("live load " + std::to_string(*bad + 1) + " has type " +
                            std::to_string(d.loads[*bad].code) + ", which the 2004 code does not know");
    for (int k = 1; k <= 3; ++k) t.flag[k - 1] = t.flag[k - 1] < 0 ? t.flag[k - 1] : 1;

    const int n_t = temperature_actions(d);
    bool vehicle = false, crowd = false;
    for (const LiveLoad& l : d.loads) {
        vehicle = vehicle || is_vehicle_2004(l.code);
        crowd = crowd || is_crowd_2004(l.code);
    }
    // The leading variable action takes 1.4; the others 1.4 psi_c by their number (4.1.6).
    float gamma_v = 0, gamma_c = 0, gamma_t = 0;
    if (vehicle) {
        gamma_v = 1.4f;
        gamma_c = crowd ? other_actions_factor(n_t + 1) : 0.0f;
        gamma_t = n_t > 0 ? other_actions_factor(n_t + (crowd ? 1 : 0)) : 0.0f;
    } else if (crowd) {
        gamma_c = 1.4f;
        gamma_t = n_t > 0 ? other_actions_factor(n_t) : 0.0f;
    } else {
        gamma_t = n_t > 0 ? 1.4f : 0.0f;
    }

    auto& sf = t.sf[g - 1];
    for (auto& row : sf) row.fill(0.0f);
    if (g == 1) {
        // Serviceability: every static action at its standard value; wind 0.75 in the short- and
        // long-term combinations (the frequent and quasi-permanent value of wind).
        for (int k = 1; k <= 3; ++k) {
            sf[k - 1][kDeadCase - 1] = 1.0f;
            for (int c = kPrimaryPrestressCase; c <= kWindCase; ++c)
                if (d.case_flag(c) > 0) sf[k - 1][c - 1] = (c == kWindCase && k <= 2) ? 0.75f : 1.0f;
        }
    } else {
        // Basic combination: permanent actions 1.2 (creep inside the dead-load case at 1.2 too),
        // settlement 1.0, temperature gamma_t, wind 1.1.
        sf[0][kDeadCase - 1] = 1.2f;
        if (d.prestress > 0) sf[0][kPrimaryPrestressCase - 1] = 1.2f;
        if (d.idispt > 0) sf[0][kSettlementCase - 1] = 1.0f;
        if (d.itemp > 0) sf[0][kTemperatureCase - 1] = gamma_t;
        if (d.iwind > 0) sf[0][kWindCase - 1] = 1.1f;
        // Seismic: dead load with the longitudinal (k = 2) or transverse (k = 3) earthquake and
        // half the vertical one.
        if (d.iearth > 0) {
            for (int k = 2; k <= 3; ++k) {
                sf[k - 1][kDeadCase - 1] = 1.2f;
                sf[k - 1][kPrimaryPrestressCase - 1] = 1.2f;
                sf[k - 1][kLongitudinalQuakeCase - 1] = k == 2 ? 1.0f : 0.0f;
                sf[k - 1][kTransverseQuakeCase - 1] = k == 3 ? 1.0f : 0.0f;
                sf[k - 1][kVerticalQuakeCase - 1] = 0.5f;
                if (d.idispt > 0) sf[k - 1][kSettlementCase - 1] = 1.0f;
            }
        }
    }

    // Live loads: short-term 0.7 for vehicles (without impact) and 1.0 for crowd, long-term 0.4,
    // standard value 1 + mu; basic combination (1 + mu) times the partial factor.
    for (std::size_t j = 0; j < d.loads.size(); ++j) {
        const LiveLoad& l = d.loads[j];
        const bool is_crowd = is_crowd_2004(l.code);
        if (g == 1) {
            const float short_term = is_crowd ? 1.0f : 0.7f;
            t.lf[0][0][j] = short_term;
            t.lf[0][1][j] = 0.4f;
            t.lf[0][2][j] = l.impact;
            t.pf[0][j] = short_term;
            t.pf[1][j] = 0.4f;
            t.pf[2][j] = 1.0f;
        } else {
            const float gamma = is_crowd ? gamma_c : gamma_v;
            t.lf[1][0][j] = l.impact * gamma;
            t.pf[3][j] = gamma;
        }
    }
}

// JTJ 023-85 (and the railway code with V = 0): combination I (dead load and the ordinary live
// loads), II (I with temperature, settlement and wind, and the railway additional forces), III
// (dead load and a checking load), and combination 4 (VI: dead load with the longitudinal and
// half the vertical earthquake).
void set_earlier_factors(FactorTables& t, const LoadData& d, Family family, int g) {
    t.flag[0] = 1;
    if (d.itemp > 0 || d.idispt > 0 || d.iwind > 0) t.flag[1] = 1;
    if (family == Family::Railway) t.flag[2] = 0;
    if (d.checking_load()) t.flag[2] = 1;
    if (d.iearth > 0) t.flag[3] = 1;

    auto& sf = t.sf[g - 1];
    auto& lf = t.lf[g - 1];
    for (int k = 1; k <= 3; ++k) {
        if (t.flag[k - 1] == 0) continue;
        if (g == 1) {
            sf[k - 1][kDeadCase - 1] = 1.0f;
            if (k == 2 && d.itemp > 0) sf[1][kTemperatureCase - 1] = 1.0f;
            if (k == 2 && d.iwind > 0) sf[1][kWindCase - 1] = 1.0f;
            if (k <= 2 && d.idispt > 0) sf[k - 1][kSettlementCase - 1] = 1.0f;
        } else if (k == 2) {
            sf[1][kDeadCase - 1] = 1.1f;
            for (int c = kTemperatureCase; c <= kWindCase; ++c)
                if (d.case_flag(c) > 0) sf[1][c - 1] = 1.3f;
        } else {
            sf[k - 1][kDeadCase - 1] = 1.2f;
        }
        for (std::size_t j = 0; j < d.loads.size(); ++j) {
            const std::int32_t code = d.loads[j].code;
            if (k <= 2 && is_ordinary_earlier(code)) {
                if (is_additional_force(code) && k == 1) continue;
                lf[k - 1][j] = g == 1 ? 1.0f : (k == 1 ? 1.4f : 1.3f);
            } else if (k == 3 && is_checking_load(code)) {
                lf[2][j] = g == 1 ? 1.0f : 1.1f;
            }
        }
    }
    if (t.flag[3] > 0) {
        sf[3][kDeadCase - 1] = 1.0f;
        sf[3][kLongitudinalQuakeCase - 1] = 1.0f;
        sf[3][kTransverseQuakeCase - 1] = 0.0f;
        sf[3][kVerticalQuakeCase - 1] = 0.5f;
    }
}

}  // namespace

std::int32_t LoadData::case_flag(int c) const {
    switch (std::min(c, 6)) {
        case 1: return 1;
        case 2: return prestress;
        case 3: return itemp;
        case 4: return idispt;
        case 5: return iwind;
        default: return iearth;
    }
}

bool LoadData::checking_load() const {
    return std::any_of(loads.begin(), loads.end(), [](const LiveLoad& l) { return is_checking_load(l.code); });
}

Edition edition_of(std::int32_t v) {
    return v != 0 ? Edition::Highway2004 : Edition::Earlier;
}

float importance_factor(std::int32_t v) {
    if (edition_of(v) != Edition::Highway2004) return 1.0f;
    return 1.2f - 0.1f * static_cast<float>(v);
}

float combination_importance_factor(float gamma0, Edition e, int g, int k) {
    if (e == Edition::Highway2004 && g == 2 && (k == 2 || k == 3)) return std::max(gamma0, 1.0f);
    return gamma0;
}

bool is_checking_load(std::int32_t code) {
    return code >= 7 && code <= 10;
}

bool is_ordinary_earlier(std::int32_t code) {
    return code <= 4 || (code >= 11 && code <= 16) || code >= 50;
}

bool is_urban_load(std::int32_t code) {
    return code >= 11 && code <= 16;
}

bool is_crowd_2004(std::int32_t code) {
    return code == 0;
}

bool is_vehicle_2004(std::int32_t code) {
    return (code >= 11 && code <= 16) || (code >= 100 && code <= 104);
}

std::optional<std::size_t> first_load_outside_2004(const LoadData& d) {
    for (std::size_t j = 0; j < d.loads.size(); ++j)
        if (!is_crowd_2004(d.loads[j].code) && !is_vehicle_2004(d.loads[j].code)) return j;
    return std::nullopt;
}

float FactorTables::applied_static_factor(int g, int k, int c) const {
    const float f = static_factor(g, k, c);
    return c == kPrimaryPrestressCase && prestress_by_hand[g - 1][k - 1] ? -std::fabs(f) : f;
}

float other_actions_factor(int n) {
    return static_cast<float>((0.9L - 0.1L * n) * 1.4L);
}

void set_combination_factors(FactorTables& t, const LoadData& d, Family family, int g, Edition e) {
    if (e == Edition::Highway2004) {
        set_2004_factors(t, d, g);
    } else {
        set_earlier_factors(t, d, family, g);
    }
}

std::vector<ListItem> selection_items(const LoadData& d) {
    std::vector<ListItem> items;
    for (int c = 1; c <= kStaticCases; ++c)
        if (d.case_flag(c) > 0) items.push_back({kCaseItemBase + c, std::string(static_case_name(c))});
    for (std::size_t j = 0; j < d.loads.size(); ++j)
        items.push_back({static_cast<int>(j) + 1, std::string(live_load_name(d.loads[j].code))});
    return items;
}

void apply_list_selection(FactorTables& t, const LoadData& d, Family family, Edition e, int g,
                          const std::vector<int>& chosen) {
    const int m = (g == 2 && e == Edition::Highway2004) ? 2 : 3;
    set_combination_factors(t, d, family, g, e);
    auto is_chosen = [&](int data) { return std::find(chosen.begin(), chosen.end(), data) != chosen.end(); };
    for (int k = 1; k <= m; ++k) {
        for (int c = 1; c <= kStaticCases; ++c)
            if (!is_chosen(kCaseItemBase + c)) t.sf[g - 1][k - 1][c - 1] = 0.0f;
        for (int j = 1; j <= kLiveLoadSlots; ++j)
            if (!is_chosen(j)) t.lf[g - 1][k - 1][j - 1] = 0.0f;
    }
}

FactorTables manual_factor_tables(const LoadData& d, Family family, Edition e, const std::vector<int>& service,
                                  const std::vector<int>& ultimate) {
    FactorTables t;
    apply_list_selection(t, d, family, e, 1, service);
    if (family == Family::Highway) apply_list_selection(t, d, family, e, 2, ultimate);
    for (int k = 1; k <= kCombinations; ++k) {
        for (int g = 1; g <= kGroups; ++g)
            t.prestress_by_hand[g - 1][k - 1] = t.static_factor(g, k, kPrimaryPrestressCase) != 0.0f;
        if (t.static_factor(1, k, kDeadCase) == 0.0f) t.flag[k - 1] = -t.flag[k - 1];
    }
    return t;
}

void begin_pass(FactorTables& t, const LoadData& d, Family family, Edition e, Mode mode, int g) {
    if (mode == Mode::Automatic) {
        set_combination_factors(t, d, family, g, e);
        // StageForceFile's dead-load totals A + B + C hold the primary prestress C: an automatic
        // 2004 combination does not add it again (nor lists it).
        if (e == Edition::Highway2004)
            for (auto& row : t.sf[g - 1]) row[kPrimaryPrestressCase - 1] = 0.0f;
        return;
    }
    if (e == Edition::Highway2004)
        for (int k = 1; k <= 3; ++k) t.flag[k - 1] = t.flag[k - 1] < 0 ? t.flag[k - 1] : 1;
    for (int k = 1; k <= kCombinations; ++k) {
        const std::int32_t n = std::abs(t.flag[k - 1]);
        t.flag[k - 1] = t.static_factor(g, k, kDeadCase) == 0.0f ? -n : n;
    }
}

std::vector<int> formed_combinations(const FactorTables& t, Edition e, int g) {
    std::vector<int> out;
    const int last = (e == Edition::Highway2004 || g == 2) ? 3 : kCombinations;
    for (int k = 1; k <= last; ++k)
        if (t.flag[k - 1] != 0) out.push_back(k);
    return out;
}

float increase_coefficient(EarlierCombination c, float r) {
    if (c == EarlierCombination::III) {
        if (r <= 0.45f) return 1.00f;
        if (r <= 0.6f) return 1.02f;
        if (r <= 1.0f) return 1.03f;
        return 1.00f;
    }
    if (r < 0.05f) return 1.00f;
    if (r < 0.33f) return 1.05f;
    if (r < 0.5f) return 1.03f;
    return 1.00f;
}

float live_share(float live, float total) {
    const float s = std::fabs(total) < 1.0e-6f ? 1.0e-6f : total;
    return std::fabs(live / s);
}

float opposed_dead_factor(float factor, float live, float dead) {
    return live * dead < 0.0f && factor > 0.3f ? factor - 0.3f : factor;
}

}  // namespace varl::combination
