#include "analysis/static/time_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "analysis/fem/end_forces.h"
#include "analysis/fem/transform.h"
#include "analysis/mechanics/creep_rules.h"
#include "analysis/mechanics/prestress_losses.h"
#include "common/gbk.h"

namespace varl::staged {

namespace {

// Signs that turn end loads into end forces, per component (N, Qx, My, Qy, Mx, B1, Md, B2, Mz).
constexpr int kForceSign[9] = {-1, -1, 1, -1, 1, 1, 1, 1, -1};

// Code selectors of the creep rules.
constexpr int kCebFip = -2;
constexpr int kSizeAgeTables = -1;

double mean(float a, float b) { return (static_cast<double>(a) + static_cast<double>(b)) / 2.0; }

// The strains e1..e11 of the member (fem/element.h) that the free strains of creep, shrinkage and
// temperature take, 0-based.
constexpr std::size_t kAxialStrain = 0;        // e1, N
constexpr std::size_t kVerticalCurvature = 1;  // e2, Mx
constexpr std::size_t kPlanCurvature = 2;      // e3, the lateral moment
constexpr std::size_t kFreeTwist = 3;          // e4, the Saint-Venant torque
constexpr std::size_t kDistortionShear = 5;    // e6, the distortion moment
constexpr std::size_t kWarpingGradient = 7;    // e8, the warping bimoment
// The distortion kz of end i and end j among a member's 32 terms.
constexpr std::size_t kEndDistortion[2] = {20, 29};

// The strength factor of the CEB-FIP rule, kc = sqrt(32.4 / fck) above grade 50.
double strength_factor(double grade, int selector) {
    if (grade <= 50 || selector == kSizeAgeTables) return 1.0;
    try {
        return std::sqrt(32.4 / mechanics::concrete_grade_strengths(grade).fck);
    } catch (const mechanics::ConcreteGradeError& e) {
        throw fem::FemError({gbk_to_utf8(e.what())});
    }
}

const std::string& thickness_message() {
    static const std::string m = gbk(" 错误！构件理论厚度h不大于0，无法计算徐变（没有主梁或箱形墩截面参与计算）");
    return m;
}

// sum a_i (exp(-l_i t0) - exp(-l_i t)) over three terms.
double exp_terms(const double (&a)[3], const double (&l)[3], double t0, double t) {
    double s = 0;
    for (int i = 0; i < 3; ++i) s += a[i] * (std::exp(-l[i] * t0) - std::exp(-l[i] * t));
    return s;
}

// creep::ceb_fip_development_increment(a0, a, h, rh, what).increment, kept for the arguments of the
// last call of each kind (compared bit for bit): the members installed in one stage have the same
// ages, and the powers need not be taken again for each of them.
double development_increment(double a0, double a, double h, double rh, creep::DevelopmentOf what) {
    struct Last {
        bool valid = false;
        std::array<double, 4> key{};
        double increment = 0;
    };
    thread_local std::array<Last, 2> last;
    Last& l = last[what == creep::DevelopmentOf::shrinkage ? 0 : 1];
    const std::array<double, 4> key = {a0, a, h, rh};
    if (!l.valid || std::memcmp(key.data(), l.key.data(), sizeof key) != 0) {
        l.increment = creep::ceb_fip_development_increment(a0, a, h, rh, what).increment;
        l.key = key;
        l.valid = true;
    }
    return l.increment;
}

}  // namespace

double creep_strength_factor(double grade, int selector) { return strength_factor(grade, selector); }

float final_creep_shrinkage(int kind, float rh, float t0, float h, float fcm, int selector) {
    const int rule_set = selector == 1 ? 0 : selector == kSizeAgeTables ? 2 : 4;
    return creep::creep_shrinkage_coefficient(kind, rh, t0, h, rule_set, fcm);
}

double creep_size_factor(double b) {
    if (b <= 0.075) return 1.85;
    if (b <= 0.8) return 1.85 - 0.15 * std::log2(b / 0.05);
    return 1.25 - 0.13 * std::log2(b / 0.8);
}

void creep_size_factor(files::ModelCreep& creep, int selector) {
    const double b = static_cast<double>(creep.h) * creep.k2;
    // The CEB-FIP rules develop on the notional size 2 A / u itself; the effective size b belongs
    // to the older rules, whose creep and shrinkage tables and size factor were made with it.
    if (selector != kCebFip) creep.h = static_cast<float>(b);
    creep.k1 = static_cast<float>(creep.k1 * creep_size_factor(b));
}

std::vector<std::string> time_effect_data_problems(const model::BridgeModel& m) {
    std::vector<std::string> lines;
    const files::ModelCreep& c = m.creep;
    if (c.ifcreep <= 0 && c.ifshrink <= 0) return lines;
    if (m.creep_code != kSizeAgeTables) {
        for (int mat : m.elements.materials) {
            if (mat < 1 || mat > static_cast<int>(m.materials.size())) continue;
            const double grade = m.materials[mat - 1].grade;
            if (grade > 50 && !mechanics::concrete_grade_in_range(grade)) {
                lines.push_back(mechanics::ConcreteGradeError().what());
                break;
            }
        }
    }
    if (c.ifcreep > 0 && m.creep_code != kCebFip && !(static_cast<double>(c.h) * c.k2 > 0))
        lines.push_back(thickness_message());
    return lines;
}

ConcreteAges concrete_ages(double t_start, double t_end, double installed, double to) {
    ConcreteAges a;
    a.t0 = std::max({t_start - installed + to, to, 3.0});
    a.t = std::max(t_end - installed + to, a.t0);
    a.new_in_stage = t_start <= installed && installed < t_end;
    return a;
}

CreepShrinkageStep creep_shrinkage_step(const ConcreteAges& ages, double grade, bool with_shrinkage,
                                        bool with_creep, files::ModelCreep& creep, int selector) {
    CreepShrinkageStep r;
    const double t0 = ages.t0, t = ages.t, to = creep.t0, h = creep.h;
    const double kc = strength_factor(grade, selector);
    if (with_shrinkage) {
        if (selector == kCebFip) {
            // Drying from the age of 3 days.
            r.shrinkage = kc * creep.shrinkage *
                          development_increment(t0 - 3, t - 3, h, creep.m, creep::DevelopmentOf::shrinkage);
        } else {
            r.shrinkage = creep.shrinkage * (t / (t + 55) - t0 / (t0 + 55));
        }
    }
    if (with_creep) {
        if (selector == kCebFip) {
            // Under load from the age To.
            r.creep = kc * creep.creep *
                      development_increment(t0 - to, t - to, h, creep.m, creep::DevelopmentOf::creep);
            creep.k1 = 1.0f;
        } else {
            if (!(h > 0)) throw fem::FemError({gbk_to_utf8(thickness_message())});
            double beta_a = 0;
            if (ages.new_in_stage) {
                const double x = to / (0.85 * to + 4.2);
                beta_a = creep.fa * (1 - std::pow(std::max(x, 0.0), 1.5) / 1.27606) + 0.272 * creep.fd;
            }
            const double d_delayed = exp_terms({0.32, 0.5, 0.18}, {1.75, 0.012, 0.002}, t0, t);
            const double da = exp_terms({0.222, 0.465, 0.295}, {0.193, 0.0164, 0.00161}, t0, t);
            const double db = exp_terms({0.185, 0.177, 0.587}, {0.288, 0.0118, 0.00055}, t0, t);
            const double w = std::log(h / 0.05) / 3.46574;
            r.creep = beta_a + creep.k1 * (db + (da - db) * w) + creep.fd * d_delayed;
        }
    }
    return r;
}

void stage_creep_shrinkage_loads(std::span<const int> elements, int stage, int k,
                                 std::span<const float> stage_times, const model::BridgeModel& m,
                                 files::ModelCreep& creep, ResultTables& results, fem::LoadTargets t,
                                 const fem::Model& model, fem::ElementWork& w, fem::ElementFiles& files) {
    fem::check_targets(t, model);
    if (stage < 1 || static_cast<std::size_t>(stage) >= stage_times.size())
        throw fem::FemError({" stage " + std::to_string(stage) + " outside the stage-time table of " +
                             std::to_string(stage_times.size()) + " times"});
    const bool with_shrinkage = creep.ifshrink != 0 && k == 0;
    const bool with_creep = creep.ifcreep != 0;
    if (!with_shrinkage && !with_creep) return;
    const auto& table = k == 1 ? results.forces_case1 : results.forces;
    for (int e : elements) {
        const fem::Element& el = model.element(e);
        const fem::SectionType& a = model.section(el.si, e);
        const fem::SectionType& b = model.section(el.sj, e);
        const fem::Material& mat = model.material(el.material, e);
        const fem::MemberStrains sm = fem::member_strains(e, model);
        const std::size_t ei = static_cast<std::size_t>(e - 1);
        const bool field = fem::follows_strain_field(e, model) && ei < results.fields.size();
        const double installed = ei < m.elements.install_times.size() ? m.elements.install_times[ei] : 0.0;
        const double grade = static_cast<std::size_t>(el.material - 1) < m.materials.size()
                                 ? m.materials[el.material - 1].grade
                                 : 0.0;
        const ConcreteAges ages = concrete_ages(stage_times[stage - 1], stage_times[stage], installed, creep.t0);
        const CreepShrinkageStep step =
            creep_shrinkage_step(ages, grade, with_shrinkage, with_creep, creep, m.creep_code);

        // The share of the creep that takes place in the stage, 1 - exp(-d_phi).
        const double c = with_creep ? 1 - std::exp(-step.creep) : 0.0;
        // The restrained free strain of the stage as generalized stresses s0 (fem::add_initial_stress_loads).
        std::array<double, 11> s0{};
        if (with_shrinkage) {
            // Every fibre shortens by d_eps: N = -E A d_eps holds it.
            s0[kAxialStrain] -= mean(a.p[0], b.p[0]) * step.shrinkage * mat.E;
        }
        if (with_creep) {
            if (ei >= table.size())
                throw fem::FemError({" element " + std::to_string(e) + " outside the end-force table"});
            // The member's mean section forces creep by c: dF the end-i loads of their restraint.
            // The table's end forces are those of the end sections, about the member's axis.
            double dF[9] = {};
            for (int i : {0, 2, 4, 6, 7, 8}) dF[i] = (table[ei][i] + table[ei][10 + i]) * c * 0.5 * kForceSign[i];
            s0[kAxialStrain] -= dF[0];
            s0[kVerticalCurvature] += dF[4];
            // The lateral moment M is -s3 - (RD3/RD1) s1 / R (fem::thin_walled_stiffness).
            s0[kPlanCurvature] += dF[2] + sm.rd[2] / sm.rd[0] * dF[0] / sm.R;
            if (!field) {
                s0[kFreeTwist] -= dF[8];
                s0[kDistortionShear] -= dF[6];
                s0[kWarpingGradient] -= dF[7];
            }
        }
        double F[32] = {}, F2[32] = {};
        fem::add_initial_stress_loads(w, e, sm, s0, F);
        if (with_creep && field) {
            // The twist and the warping and distortion strains e4..e11 creep by c in proportion
            // to their own field, whose stresses are RD_k B_k (d - crept): e0_k = c B_k (d - crept),
            // a deformation of the member, so that the frame (e11) creeps with the distortion
            // shear it holds and the Saint-Venant and warping torques with one another.
            auto& f = (k == 1 ? results.fields_case1 : results.fields)[ei];
            double delta[32];
            for (std::size_t j = 0; j < 32; ++j) delta[j] = f.d[j] - f.crept[j];
            fem::add_strain_field_loads(w, e, sm, fem::kFirstFieldStrain, c, delta, F);
            // The diaphragms at its end nodes, concrete too, creep with the distortion they hold.
            const std::array<double, 2> kd = fem::diaphragm_stiffness(e, model);
            F[kEndDistortion[0]] += c * kd[0] * delta[kEndDistortion[0]];
            F[kEndDistortion[1]] += c * kd[1] * delta[kEndDistortion[1]];
            for (std::size_t j = 0; j < 32; ++j) f.crept[j] += c * delta[j];
        }
        fem::check_finite(F, 32, e, "CREEP LOAD");
        fem::condense_element_loads(e, true, false, F, F2, stage, t, model, w, files);
    }
}

void temperature_loads(std::span<const int> elements, int stage, int k, const model::ServiceLoads& service,
                       std::span<const std::array<float, 2>> gradient, std::span<const model::Material> materials,
                       fem::LoadTargets t, const fem::Model& model, fem::ElementWork& w,
                       fem::ElementFiles& files) {
    if (k < 2 || k > 4) return;
    fem::check_targets(t, model);
    const int n_girder = model.counts.n_girder;
    if (k == 4 && gradient.size() < static_cast<std::size_t>(std::max(n_girder, 0)))
        throw fem::FemError({" temperature resultants of " + std::to_string(gradient.size()) + " section types for " +
                             std::to_string(n_girder) + " girder section types"});
    for (int e : elements) {
        const fem::Element& el = model.element(e);
        if (k == 4 && (el.si > n_girder || el.sj > n_girder || el.si < 1 || el.sj < 1)) continue;
        const fem::SectionType& a = model.section(el.si, e);
        const fem::SectionType& b = model.section(el.sj, e);
        const fem::Material& mat = model.material(el.material, e);
        const double alpha = static_cast<std::size_t>(el.material - 1) < materials.size()
                                 ? materials[el.material - 1].alpha
                                 : 0.0;
        const double Am = mean(a.p[0], b.p[0]);
        const double Ea = static_cast<double>(mat.E) * alpha;
        // The restrained free strain: the axial force N and the vertical moment P2 that hold it.
        std::array<double, 11> s0{};
        if (k == 4) {
            s0[kAxialStrain] = Ea * service.dt * mean(gradient[el.si - 1][0], gradient[el.sj - 1][0]);
            s0[kVerticalCurvature] = -Ea * service.dt * mean(gradient[el.si - 1][1], gradient[el.sj - 1][1]);
        } else {
            const double dT = k == 2 ? service.dt1 : service.dt2;
            s0[kAxialStrain] = Ea * dT * Am;
        }
        double F[32] = {}, F2[32] = {};
        fem::add_initial_stress_loads(w, e, fem::member_strains(e, model), s0, F);
        fem::check_finite(F, 32, e, "TEMPERATURE LOAD");
        fem::condense_element_loads(e, true, false, F, F2, stage, t, model, w, files);
    }
}

void settlement_loads(int j, std::span<const files::DisplacedSupport> settlements, std::span<const int> elements,
                      const fem::Model& model, std::span<const int> id, std::span<double> load) {
    if (j < 1 || j > static_cast<int>(settlements.size()))
        throw fem::FemError({" settlement " + std::to_string(j) + " outside the table of " +
                             std::to_string(settlements.size())});
    const files::DisplacedSupport& sd = settlements[j - 1];
    if (sd.support < 1 || sd.support > static_cast<int>(model.supports.size()))
        throw fem::FemError({" settlement " + std::to_string(j) + ": support " + std::to_string(sd.support) +
                             " outside the support table of " + std::to_string(model.supports.size())});
    const fem::Support& sup = model.supports[sd.support - 1];
    const int n = sup.node;
    // The support's axes: those of the member end the reports take at the node among the stage's
    // members (fem::report_ends), whatever their numbers.
    if (n < 1 || n > model.npoin()) return;
    const std::array<int, 2> at = fem::report_ends(model, elements)[static_cast<std::size_t>(n - 1)];
    const int e = at[0];
    if (e == 0) return;
    const fem::SupportType& type = model.support_type(std::abs(sup.type), sd.support);
    const fem::MemberFrame g = fem::element_geometry(e, model);
    fem::MemberFrame f;  // the end angles only: no inclination, eccentricities or offsets
    f.L = g.L;
    f.alpha_i = g.alpha_i;
    f.alpha_j = g.alpha_j;
    const int base = 9 * at[1];
    double v[18] = {};
    v[base + 1] = static_cast<double>(type.k[1]) * sd.u;
    v[base + 3] = static_cast<double>(type.k[3]) * sd.v;
    v[base + 0] = static_cast<double>(type.k[0]) * sd.w;
    fem::transform_element_matrix(1, v, 0, 1, f);
    for (int c = 0; c < 9; ++c) {
        const std::size_t slot = 9 * static_cast<std::size_t>(n - 1) + c;
        if (slot >= id.size()) throw fem::FemError({" node " + std::to_string(n) + " outside the equation table"});
        const int q = id[slot];
        if (q > 0 && static_cast<std::size_t>(q) <= load.size()) load[q - 1] += v[base + c];
    }
}

}  // namespace varl::staged
