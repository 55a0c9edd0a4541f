// The load factors of the combinations: for each limit-state group g (1 serviceability, or the
// only railway group; 2 ultimate), combination k (1..4), static load case c (1..8) and live load
// j (1..6, in the order of LiveLoadInputFile) the factor the combination multiplies that effect
// by, and the flags of the combinations formed. The tables are a function of the load data, the
// code and, in manual mode, of the items the engineer chose; nothing here reads or writes a file.
//
// Codes: the 2004 highway code (JTG D60-2004), chosen by a structure safety grade V of 1..3, and
// with V = 0 the earlier highway code (JTJ 023-85) or the railway code (TB 10002.1-99).
//
// Static cases: 1 dead load with creep and the secondary prestress forces, 2 primary prestress
// forces, 3 temperature change, 4 support settlement, 5 wind, 6 longitudinal, 7 transverse and
// 8 vertical earthquake.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varl::combination {

inline constexpr int kGroups = 2, kCombinations = 4, kStaticCases = 8, kLiveLoadSlots = 6;

enum class Edition { Highway2004, Earlier };  // Earlier: JTJ 023-85 or the railway code
enum class Family { Highway = 1, Railway = 2 };  // highway or urban, railway
enum class Mode { Automatic = 1, Manual = 2 };

// Static case numbers.
inline constexpr int kDeadCase = 1, kPrimaryPrestressCase = 2, kTemperatureCase = 3, kSettlementCase = 4,
                     kWindCase = 5, kLongitudinalQuakeCase = 6, kTransverseQuakeCase = 7, kVerticalQuakeCase = 8;

struct LiveLoad {
    std::int32_t code = 0;  // the live-load type of the data (0 crowd, 11..16 highway classes, ...)
    float impact = 1;       // 1 + mu
};

// What the factors depend on: the case flags, the temperatures and the live loads of
// LiveLoadInputFile, and the structure safety grade V.
struct LoadData {
    std::int32_t prestress = 0, itemp = 0, idispt = 0, iwind = 0, iearth = 0;
    float t1 = 0, t2 = 0, t3 = 0;  // uniform changes T1, T2; T3 (gradient top) only when ITEMP = 2
    std::int32_t settlements = 0;  // the number of settlement cases (IDISPT > 0)
    std::int32_t v = 0;            // structure safety grade: 1..3 the 2004 code, 0 the earlier codes
    std::vector<LiveLoad> loads;   // at most kLiveLoadSlots

    // The flag that static case c (1..8) follows: 1 for the dead load, then the prestress,
    // temperature, settlement and wind flags, and IEARTH for the three earthquake cases.
    std::int32_t case_flag(int c) const;
    // A checking load (the tracked and trailer loads of the earlier highway code, types 7..10).
    bool checking_load() const;
};

// The code edition the safety grade selects, and the structure importance factor gamma0 of the
// 2004 code: 1.2 - 0.1 V in single precision (1.1, 1.0, 0.9 for grades 1, 2, 3), 1 otherwise.
Edition edition_of(std::int32_t v);
float importance_factor(std::int32_t v);
// The factor that multiplies combination k of group g: gamma0, except in the two seismic
// combinations of the 2004 code (group 2, k = 2 and 3), which are accidental combinations of
// JTG D60-2004 4.1.6 and are never taken below the standard value: max(gamma0, 1).
float combination_importance_factor(float gamma0, Edition e, int g, int k);

// The earlier codes' live loads: a checking load (the tracked and trailer loads, types 7..10); an
// ordinary load of combinations I and II (the highway classes, crowd, the railway loads and the
// engineer's own, types up to 4, 11..16 and from 50 on); an urban load (types 11..16).
bool is_checking_load(std::int32_t code);
bool is_ordinary_earlier(std::int32_t code);
bool is_urban_load(std::int32_t code);

// The 2004 code's live-load classes: crowd (type 0) and vehicle (types 11..16 and 100..104).
bool is_crowd_2004(std::int32_t code);
bool is_vehicle_2004(std::int32_t code);
// The first live load (0-based) whose type is neither, if any: the 2004 factors cannot be formed.
std::optional<std::size_t> first_load_outside_2004(const LoadData& d);

class LoadCodeError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

struct FactorTables {
    // sf[g-1][k-1][c-1], lf[g-1][k-1][j-1]: the factor of a static case and of a live load (the
    // impact factor included under the 2004 code); pf[k-1][j-1]: the 2004 live-load factor
    // without the impact factor (k = 1..3 serviceability, 4 the basic combination).
    std::array<std::array<std::array<float, kStaticCases>, kCombinations>, kGroups> sf{};
    std::array<std::array<std::array<float, kLiveLoadSlots>, kCombinations>, kGroups> lf{};
    std::array<std::array<float, kLiveLoadSlots>, kCombinations> pf{};
    // flag[k-1]: 0 combination k is not formed; 1 formed; -1 formed without the dead load.
    std::array<std::int32_t, kCombinations> flag{};
    // Primary prestress chosen by hand in combination k of group g (manual mode). Its factor in sf
    // stays |f|; the combination adds -|f| C (applied_static_factor): C of StageForceFile is the
    // tendons' pull, -C its effect on the concrete.
    std::array<std::array<bool, kCombinations>, kGroups> prestress_by_hand{};

    float static_factor(int g, int k, int c) const { return sf[g - 1][k - 1][c - 1]; }
    float live_factor(int g, int k, int j) const { return lf[g - 1][k - 1][j - 1]; }
    // The factor a combination multiplies static case c by: -|f| for the primary prestress
    // chosen by hand, the factor itself otherwise.
    float applied_static_factor(int g, int k, int c) const;
};

// psi(n) x 1.4 of the 2004 basic combination: the combination factor psi_c of JTG D60-2004 4.1.6
// for n variable actions besides the leading one (0.8, 0.7, 0.6), times their partial factor 1.4.
float other_actions_factor(int n);

// Fills group g of the tables by the rules of edition e (see factors.cpp for each rule and its
// clause) and sets the combination flags. Under the 2004 code a live load of another code throws
// LoadCodeError.
void set_combination_factors(FactorTables& t, const LoadData& d, Family family, int g, Edition e);

// ---- manual combination ----

// The data value of a list item: 1000 + c for static case c, j for live load j.
inline constexpr int kCaseItemBase = 1000;

struct ListItem {
    int data = 0;
    std::string name_utf8;
};

// The items of a selection list: each static case whose flag is set (case_flag > 0), then every
// live load by its name.
std::vector<ListItem> selection_items(const LoadData& d);

// Group g in manual mode: the group's automatic factors, of which combinations 1..m keep those of
// the chosen items (data values) and lose the others (m = 3; m = 2 for the ultimate group of the
// 2004 code, whose seismic combination 3 stays automatic; combination 4 is always automatic).
void apply_list_selection(FactorTables& t, const LoadData& d, Family family, Edition e, int g,
                          const std::vector<int>& chosen);

// The tables of a manual combination: both lists applied (the ultimate list for the highway
// family only), then the primary prestress of every combination that has it marked as chosen by
// hand, and the flag of each combination without the dead load of group 1 made negative.
FactorTables manual_factor_tables(const LoadData& d, Family family, Edition e, const std::vector<int>& service,
                                  const std::vector<int>& ultimate);

// The start of pass g (group g): in automatic mode the group's factors are filled (under the 2004
// code without the primary prestress, which the dead-load totals hold); under the 2004
// code flags 1..3 are set to formed, a manual flag keeping its sign; in manual mode the sign of
// each formed combination's flag then follows group g's own dead-load factor (negative: formed
// without the dead load).
void begin_pass(FactorTables& t, const LoadData& d, Family family, Edition e, Mode mode, int g);

// The combinations formed in pass g, in order, each whose flag is not 0: k = 1..3 under the 2004
// code; under the earlier codes 1..4 in group 1 and 1..3 in group 2 (the seismic combination 4
// belongs to the first pass).
std::vector<int> formed_combinations(const FactorTables& t, Edition e, int g);


// ---- the increase coefficients of JTJ 023-85 (ultimate group) ----

enum class EarlierCombination { I, II, III };

// The coefficient that multiplies the dead-load and live-load factors where the live load's share
// r = |L / S| of the total effect S is as given (S replaced by 1e-6 when |S| < 1e-6).
float increase_coefficient(EarlierCombination c, float r);
// The share r for a live-load effect L and dead-load effect D (and, in combination II, the crowd's
// effect where it adds to the extreme).
float live_share(float live, float total);
// The dead-load factor used where the live and dead effects have opposite signs: the factor less
// 0.3 when it exceeds 0.3 (1.2 becomes 0.9).
float opposed_dead_factor(float factor, float live, float dead);

}  // namespace varl::combination
