/*
 * Derives the serviceability stresses of a check point from its section, prestress and force
 * cases, and holds the two code editions' rules for them. service_point_stresses calls
 * case_stresses for the raw normal and shear stresses. It then applies the combination's
 * temperature rules to build the two normal-stress sets, and derives the crack and tendon stresses
 * from those sets before adding the prestress at the inner fibres. The temperature helpers
 * interpolate a gradient profile and turn it into fibre stresses, and prestress_line_depth gives
 * the tendons' line of action from the check's own tendon data.
 */
#include "analysis/checks/service_stresses.h"

#include <algorithm>
#include <cmath>

namespace varl::checks {
namespace {

// The edges are the first and the last fibre; every other fibre is an inner fibre.
constexpr std::size_t kTop = 0, kBottom = kFibres - 1;

bool is_edge(std::size_t f) { return f == kTop || f == kBottom; }

}  // namespace

float with_temperature(float s, double t, const TemperatureRule& r) {
    // The candidates are computed in double and cast once. For example, the short-term rule (0.8,
    // -0.4) with s = 2 and t = 5 gives a = 6 and b = 0, so the result is 0.
    const double a = s + r.plus * t, b = s + r.minus * t;
    return static_cast<float>(r.largest ? std::max({static_cast<double>(s), a, b}) : std::min({static_cast<double>(s), a, b}));
}

const ServiceStressRules& highway_2004_service_rules() {
    // The lambda runs once, on the first call; later calls return the same object.
    static const ServiceStressRules r = [] {
        const TemperatureRule smallest{0.8, -0.4, false}, largest{1.0, -0.5, true};
        ServiceStressRules x;
        x.temperature = {{{smallest, smallest}, {smallest, smallest}, {largest, largest}}};
        // The short-term and long-term combinations read set index 1, and the standard values read
        // set index 0.
        x.crack_set = {1, 1, 0};
        x.form = ServiceCheckForm::CrackAndCompression;
        x.stirrups_and_tendons = {false, false, true};
        return x;
    }();
    return r;
}

const ServiceStressRules& highway_1985_service_rules() {
    static const ServiceStressRules r = [] {
        // A default rule has zero factors, so s, a and b are equal and the stress is unchanged;
        // crack_set is left empty for every combination.
        const TemperatureRule none{}, largest{1.0, -0.5, true}, smallest{1.0, -0.5, false};
        ServiceStressRules x;
        x.temperature = {{{none, none}, {largest, smallest}, {none, none}}};
        x.form = ServiceCheckForm::Range;
        x.stirrups_and_tendons = {true, true, true};
        return x;
    }();
    return r;
}

std::optional<double> profile_temperature(std::span<const NodeLine> profile, std::span<const float> temperatures,
                                          double y) {
    const std::size_t n = std::min(profile.size(), temperatures.size());
    // Takes the first level at or below y and interpolates from the level above it: depths 0 and
    // 0.1 with temperatures 10 and 4 give 7 at y = 0.05. A y above the first level extrapolates
    // along the first segment, and equal depths give the upper temperature.
    for (std::size_t l = 1; l < n; ++l) {
        const double y0 = profile[l - 1].depth, y1 = profile[l].depth;
        if (y1 < y) continue;
        const double t = y1 > y0 ? (y - y0) / (y1 - y0) : 0.0;
        return temperatures[l - 1] + t * (temperatures[l] - temperatures[l - 1]);
    }
    return std::nullopt;
}

mechanics::GradientResultants transformed_temperature_resultants(std::span<const NodeLine> profile,
                                                                 std::span<const float> temperatures,
                                                                 std::span<const AddedArea> added, double yc) {
    mechanics::GradientResultants r = mechanics::exact_temperature_resultants(profile, temperatures, yc);
    for (const AddedArea& a : added) {
        // An added area below the last level takes temperature 0 and so adds nothing.
        const double t = profile_temperature(profile, temperatures, a.depth).value_or(0.0);
        r.tn += a.area * t;
        r.tm += a.area * t * (yc - a.depth);
    }
    return r;
}

std::array<double, kFibres> temperature_gradient_stresses(double q, double tn, double tm, const SectionState& section,
                                                          std::span<const NodeLine> profile,
                                                          std::span<const float> temperatures) {
    const SectionRecord& p = section.props;
    // The restraint part comes from the resultants, with -q TM passed in the moment slot and -q TN
    // in the force slot.
    std::array<double, kFibres> s = fibre_stresses(-q * tm, -q * tn, p.area, section.c);
    const std::size_t n = std::min(profile.size(), temperatures.size());
    // Without any level only the restraint part remains; this early return also keeps the edge
    // lines below from indexing an empty span.
    if (n == 0) return s;
    for (std::size_t f = 1; f + 1 < kFibres; ++f) {
        // The depth of inner fibre f below the top edge, recovered from the fibre coefficients.
        const double yf = (section.c[0] - section.c[f]) * p.inertia;
        if (const std::optional<double> t = profile_temperature(profile, temperatures, yf)) s[f] += q * *t;
    }
    // The edges take the first and the last level's value directly instead of interpolating.
    s[0] += q * temperatures[0];
    s[kFibres - 1] += q * temperatures[n - 1];
    return s;
}

std::optional<double> prestress_line_depth(std::span<const TendonAtPoint> tendons) {
    double force = 0, moment = 0;
    for (const TendonAtPoint& t : tendons) {
        // This is the horizontal component of the tendon force; the slope enters squared, so its
        // sign does not matter.
        const double h = t.se * t.area / std::sqrt(1 + t.slope * t.slope);
        force += h;
        moment += h * t.depth;
    }
    // With no tendons, or a total of zero, the result is empty rather than a division by zero.
    if (force == 0) return std::nullopt;
    return moment / force;
}

CaseStresses case_stresses(const SectionState& section, const PrestressResultant& prestress,
                           const std::optional<StagedEdges>& staged, const std::array<CaseForces, kForceCases>& forces,
                           const InnerStresses& torsion) {
    const SectionRecord& p = section.props;
    CaseStresses out;
    // Mp = Np (yc − ep): the prestress line's depth below the top edge against the centroid's.
    out.sigma_p = fibre_stresses(prestress.np * (p.yc - prestress.ep), prestress.np, p.area, section.c);
    out.tau_p = stress_ratios(prestress.vp, p);
    for (std::size_t c = 0; c < kForceCases; ++c) {
        const CaseForces& q = forces[c];
        std::array<double, kFibres>& s = out.normal[c];
        s = fibre_stresses(q.m, q.n, p.area, section.c);
        if (staged) {
            // The staged state replaces only the edges; the inner fibres keep the stresses of the
            // full forces.
            const std::array<double, kFibres> rest = fibre_stresses(q.m - staged->mb, q.n + staged->nb, p.area, section.c);
            s[kTop] = staged->sigma_top + rest[kTop];
            s[kBottom] = staged->sigma_bottom + rest[kBottom];
        }
        const std::array<double, kCuts> tau = stress_ratios(q.v, p);
        for (std::size_t k = 0; k < kInnerFibres; ++k) {
            const double g = torsion[k][c];
            // With tau nonzero this adds |g| in tau's direction: tau 0.3 with g -0.2 gives 0.5,
            // and tau -0.3 with g -0.2 gives -0.5. With tau 0 the result is -g.
            out.tau[c][k] = tau[k] * g > 0 ? tau[k] + g : tau[k] - g;
        }
    }
    return out;
}

ServicePointStresses service_point_stresses(const ServiceStressRules& rules, const StressLimitEdition& limits,
                                            ServiceCombination comb, int member_class, double ftk,
                                            const SectionState& section, const PrestressResultant& prestress,
                                            const std::optional<StagedEdges>& staged,
                                            const std::array<CaseForces, kForceCases>& forces,
                                            const InnerStresses& torsion, const std::array<double, kFibres>& sigma_t) {
    ServicePointStresses out;
    const CaseStresses cs = case_stresses(section, prestress, staged, forces, torsion);
    out.sigma_p = cs.sigma_p;
    const std::array<TemperatureRule, 2>& temperature = rules.temperature[combination_index(comb)];
    const std::optional<int> crack_set = rules.crack_set[combination_index(comb)];
    // Without a crack set the default rule is taken, and crack keeps its zero values.
    const CrackRule crack = crack_set ? crack_rule(limits, comb, member_class, ftk) : CrackRule{};

    for (std::size_t c = 0; c < kForceCases; ++c) {
        for (std::size_t f = 0; f < kFibres; ++f)
            for (std::size_t k = 0; k < out.sets.size(); ++k)
                out.sets[k][f][c] = with_temperature(static_cast<float>(cs.normal[c][f]), sigma_t[f], temperature[k]);
        // The prestress shear is added here, since case_stresses leaves it out.
        for (std::size_t k = 0; k < kInnerFibres; ++k) out.tau[k][c] = static_cast<float>(cs.tau[c][k] + cs.tau_p[k]);
    }
    // The sets as normal stresses; then the crack set and the tendon check's stresses from them,
    // and the prestress added at the inner fibres of the principal-stress input.
    for (std::size_t f = 0; f < kFibres; ++f)
        for (std::size_t c = 0; c < kForceCases; ++c) {
            const double sp = out.sigma_p[f];
            if (crack_set) {
                // The crack and tendon stresses read the set before the inner-fibre prestress is
                // added below; doing the addition first would put σp into them a second time at
                // the inner fibres.
                const double base = out.sets[static_cast<std::size_t>(*crack_set)][f][c];
                // Edges subtract (1 - factor) σp and inner fibres add factor σp; for example, a
                // factor of 0.8 with σp = 5 takes 1 from an edge.
                out.crack[f][c] = static_cast<float>(is_edge(f) ? base - (1 - crack.prestress_factor) * sp
                                                                 : base + crack.prestress_factor * sp);
            }
            out.tendon[f][c] = static_cast<float>(out.sets[0][f][c] - sp);
            // Only inner fibres of both sets get σp added; the edges are left as computed.
            if (!is_edge(f))
                for (FibreStresses& set : out.sets) set[f][c] = static_cast<float>(set[f][c] + sp);
        }
    return out;
}

}  // namespace varl::checks
