/*
 * Reads the service stage's inputs once, checks that the combination part and CheckForceFile hold
 * every record their flags ask for, then walks each formed serviceability combination over each
 * checked service section. For one section and combination, service_point_inputs gathers the
 * transformed section, that group's force rows and torsion stresses, the prestress and staged
 * state for a positive flag, σy and the gradient stresses. check_service_point turns the rows into
 * MN and MN m, computes the stresses and applies either the Range checks or the crack and
 * compression checks, as the edition's form chooses. A combination's records are found through its
 * group, the count of formed combinations before it.
 */
#include "analysis/checks/service_loop.h"

#include <cmath>

#include "analysis/files/combination_files.h"
#include "analysis/mechanics/limits.h"
#include "analysis/runtime/files.h"

namespace varl::checks {
namespace {

// Forces and stresses of the files in kN, kN m and kPa; the checks work in MN, MN m and MPa.
constexpr double kFromKilo = 1000.0;
// The temperature stress factor q = T0 · E · α · 1000: E of the material record in thousands of MPa.
constexpr double kModulusScale = 1000.0;

// Writes the four combination flags as "(a, b, c, d)" for the file messages.
std::string flag_text(const std::array<std::int32_t, 4>& f) {
    return "(" + std::to_string(f[0]) + ", " + std::to_string(f[1]) + ", " + std::to_string(f[2]) + ", " +
           std::to_string(f[3]) + ")";
}

// σy of the vertical prestressing bars (I_VPRES = 1) at a section of depth h and web width b.
double vertical_prestress(const files::CheckInputFile& input, const std::array<float, 7>& concrete, double h, double b) {
    // Without vertical bars σy is zero and drops out of the principal stresses.
    if (input.i_vpres != 1) return 0.0;
    const std::array<float, 8>& v = input.vpres;
    // v[3] is not read; the bar count comes from vpres_code. The concrete record gives Ec (M1),
    // εcs (M6) and φ (M7).
    const VerticalBars bars{input.vpres_code, v[0], v[1], v[2], v[4], v[5], v[6], v[7]};
    return tendon_effective_stress(bars, h, b, concrete[0], concrete[5], concrete[6]);
}

// The gradient's fibre stresses of a girder type under T0 at check point p, its resultants over
// the transformed section (the tendons added) about that section's centroid.
std::array<double, kFibres> gradient_stresses(double t0, const SectionType& t, const files::CheckPointGeometry& p,
                                              std::span<const SteelMaterial> steels,
                                              const std::array<float, 7>& concrete, const SectionState& st) {
    // A type without temperatures, or a T0 that is zero or NaN, gives all-zero fibre stresses.
    if (t.temperatures.empty() || !(std::fabs(t0) > 0)) return {};
    // q = T0 Ec α 1000, with Ec (M1) in thousands of MPa and α from M2. For example, T0 = 10, Ec =
    // 34.5 and α = 1e-5 give q = 3.45.
    const double q = t0 * concrete[0] * concrete[1] * kModulusScale;
    std::vector<AddedArea> added;
    // The tendons enter at the same transformed areas and depths as in the section state, so the
    // resultants match st.props.yc.
    for (const Tendon& k : point_tendons(p))
        added.push_back({transformed_tendon_area(k, steels, concrete[0]), k.depth});
    const mechanics::GradientResultants r =
        transformed_temperature_resultants(t.profile, t.temperatures, added, st.props.yc);
    return temperature_gradient_stresses(q, r.tn, r.tm, st, t.profile, t.temperatures);
}

// The run's values a check section of the service stage is checked with.
struct ServiceContext {
    const CheckData& d;
    std::span<const SectionType> types;
    std::vector<SteelMaterial> steels;
    const ServiceStageInputs& in;
    const ServiceRecords& records;
    const ServiceEdition& e;
    const std::string& geometry_path;
};

// The checks of service check section j in serviceability combination i (both 0-based), whose
// records are those of combination group `group`.
ServicePointChecks check_service_point(const ServiceContext& x, std::size_t i, std::size_t group, std::size_t j) {
    // The combination enum counts from 1, so index i = 0 is value 1.
    const ServiceCombination comb = static_cast<ServiceCombination>(i + 1);
    const ServicePointInputs p = service_point_inputs(x.d, x.types, x.steels, x.in, x.records,
                                                      x.in.combinations.flags[i], group, j, x.geometry_path);
    const ConcreteStrengths strengths = concrete_strengths_by_grade(x.e.code, p.grade);
    const SectionState& st = p.section;
    const std::size_t stage = x.d.service_stage();
    // The member class chooses the crack check's factors; an edition without the crack check
    // reads none.
    const int member_class = x.d.pair(stage, j).is_precast;
    const bool classes = x.e.rules->form == ServiceCheckForm::CrackAndCompression;
    // The class range is checked only when the edition's form uses classes; the message gives the
    // section 1-based.
    if (classes && (member_class < kFirstMemberClass || member_class > kLastMemberClass))
        throw FileError("CheckInputFile, the service stage's check section " + std::to_string(j + 1) + " (element " +
                        std::to_string(x.d.pair(stage, j).ielem) + "): member class " + std::to_string(member_class) +
                        " lies outside " + std::to_string(kFirstMemberClass) + ".." +
                        std::to_string(kLastMemberClass));
    std::array<CaseForces, kForceCases> forces;
    for (std::size_t c = 0; c < kForceCases; ++c) {
        const std::array<float, 4>& row = p.rows[c];
        // The stored rows are turned from kN and kN m into MN and MN m, and N changes sign. The
        // fourth column is not used here, because the torsion shear stresses come from
        // CheckForceFile.
        forces[c] = {row[0] / kFromKilo, -row[1] / kFromKilo, row[2] / kFromKilo};
    }
    const ServicePointStresses s = service_point_stresses(*x.e.rules, *x.e.limits, comb, member_class, strengths.ft,
                                                          st, p.prestress, p.staged, forces, p.torsion, p.gradient);

    ServicePointChecks out;
    const PrincipalStresses principal = principal_stress_envelope(static_cast<float>(p.sigma_y), s.sets, s.tau);
    // Only one pair of results is filled, and the other stays at its defaults; ServiceChecks.form
    // tells the reader which pair holds values.
    if (x.e.rules->form == ServiceCheckForm::Range) {
        out.edge_range = check_edge_stress_range(*x.e.limits, comb, s.sets, strengths.fck);
        out.principal_range = check_principal_stress_range(*x.e.limits, comb, principal, strengths.ft, strengths.fck);
    } else {
        const CrackRule crack = crack_rule(*x.e.limits, comb, member_class, strengths.ft);
        out.edges = check_edge_stresses(*x.e.limits, comb, s.crack, crack.limit, strengths.fck);
        out.principal =
            check_principal_stresses(*x.e.limits, comb, principal, member_class, strengths.ft, strengths.fck);
    }
    // The stirrup spacing and tendon stresses are computed only in the combinations the rules
    // flag, and are left empty otherwise.
    if (x.e.rules->stirrups_and_tendons[i]) {
        out.stirrup_spacing = stirrup_spacing(*x.e.limits, comb, principal.tension, st.props.width, strengths.ft,
                                              x.d.input.rkj, x.d.input.akj);
        // Tendon states are built again for each call, and their ratios use Ec (M1) and the depth
        // h.
        out.tendons = tendon_stress_ratios(s.tendon, tendon_states(x.d, x.in, j, x.geometry_path), (*p.concrete)[0], st.h);
    }
    return out;
}

}  // namespace

ServicePointInputs service_point_inputs(const CheckData& d, std::span<const SectionType> types,
                                        std::span<const SteelMaterial> steels, const ServiceStageInputs& in,
                                        const ServiceRecords& records, std::int32_t flag, std::size_t group,
                                        std::size_t j, const std::string& geometry_path) {
    const std::size_t stage = d.service_stage();
    ServicePointInputs p;
    p.point = &d.points.service[j];
    // Material and section-type numbers are 1-based indices into their tables.
    p.grade = d.concrete(p.point->material, stage, j, geometry_path).grade;
    p.concrete = &d.input.materials[static_cast<std::size_t>(p.point->material - 1)];
    p.type = &types[static_cast<std::size_t>(p.point->section_type - 1)];
    p.section = check_point_section(d, types, steels, *p.point);
    // Only a positive flag brings the prestress and the staged state; otherwise prestress stays
    // zero and staged stays empty.
    if (flag > 0) {
        const std::array<float, 4>& r = in.prestress[j];
        // Np and Vp go from kN to MN, and eH stays in m.
        p.prestress = {r[0] / kFromKilo, r[1] / kFromKilo, r[2]};
        p.staged = in.staged[j];
    }
    for (std::size_t c = 0; c < kForceCases; ++c) {
        // The same record index reads both CheckSectionFile's rows and CheckForceFile, so the two
        // files must share one layout.
        const std::size_t at = records.record(group, j, c);
        p.rows[c] = in.combinations.rows[at];
        // The torsion values are stored per cut first, then per force case.
        for (std::size_t k = 0; k < kInnerFibres; ++k) p.torsion[k][c] = in.torsion[at][k];
    }
    // σy uses the web width at the centroid cut (k = 1) and the section depth h.
    p.sigma_y = vertical_prestress(d.input, *p.concrete, p.section.h, p.section.props.width[1]);
    p.gradient = gradient_stresses(deck_temperature(d.input), *p.type, *p.point, steels, *p.concrete, p.section);
    return p;
}

PointStrengthSection::PointStrengthSection(const SectionType& type, const files::CheckPointGeometry& p,
                                           std::span<const TendonState> states,
                                           std::span<const SteelMaterial> steels, double ec,
                                           const std::array<double, kFibres>& sigma_p)
    : tendons_(point_tendons(p)) {
    // section_ views tendons_ and sigma_pe_, so both are filled before it is assigned, which keeps
    // the views over complete data. It takes the prestress stresses of the top fibre (0) and the
    // bottom fibre (4).
    for (const TendonState& t : states) sigma_pe_.push_back(t.se);
    section_ = {type.profile, type.record.yc, type.record.area,    tendons_, sigma_pe_, steels,
                ec,           sigma_p[0],     sigma_p[kFibres - 1]};
}

std::vector<TendonState> tendon_states(const CheckData& d, const ServiceStageInputs& in, std::size_t j,
                                       const std::string& geometry_path) {
    const files::CheckPointGeometry& p = d.points.service[j];
    // Each check section owns a block of maxngs tendon records, so more active tendons would read
    // into the next section's block.
    if (p.active.size() > in.maxngs)
        throw FileError("CheckPointGeometryFile " + geometry_path + ", service check section " +
                        std::to_string(j + 1) + ": " + std::to_string(p.active.size()) +
                        " tendons, but CheckInputFile reserves MAXNGS = " + std::to_string(in.maxngs) +
                        " records of CheckSectionTendonFile per check section");
    std::vector<TendonState> out;
    for (std::size_t k = 0; k < p.active.size(); ++k) {
        const files::ActiveTendon& a = p.active[k];
        // Record j·maxngs + k; for example, maxngs = 6, j = 2 and k = 1 give record 13.
        const files::CheckSectionTendon& r = in.tendons[j * in.maxngs + k];
        const files::CheckTendonMaterial& m = d.input.tendon_materials[static_cast<std::size_t>(a.istlm - 1)];
        out.push_back({r.tendon, a.istlm, a.level, r.stress, m.ey, m.ryj, m.ifstrand});
    }
    return out;
}

std::optional<std::size_t> ServiceStageInputs::group(std::size_t i) const {
    // With flags {3, 0, -1, 5}, i = 3 gives group 2 and i = 1 gives nothing; negative flags still
    // form a group.
    if (combinations.flags[i] == 0) return std::nullopt;
    std::size_t q = 0;
    for (std::size_t k = 0; k < i; ++k) q += combinations.flags[k] != 0;
    return q;
}

std::size_t ServiceStageInputs::service_groups() const {
    std::size_t q = 0;
    // Only the serviceability flags are counted, so the first ultimate group comes right after
    // these.
    for (std::size_t k = 0; k < kServiceCombinations; ++k) q += combinations.flags[k] != 0;
    return q;
}

ServiceStageInputs read_service_stage_inputs(const ServiceFilePaths& paths, const CheckData& d,
                                             std::span<const std::array<float, 2>> stage_stresses,
                                             const ServiceRecords& records) {
    ServiceStageInputs in;
    in.combinations = files::read_check_section_combinations(paths.sections);
    // The count is the force cases times the check points times the formed groups. For example, 10
    // cases, 12 points and 2 groups need 240 records.
    const std::size_t needed = kForceCases * records.npchk() * in.service_groups();
    if (in.combinations.rows.size() < needed) {
        // The file is read again only to name its first record R0 in the message.
        const std::int32_t r0 = files::read_check_section_file(paths.sections).next_free;
        throw FileError("CheckSectionFile " + paths.sections + ": record " + std::to_string(r0) +
                        " holds the combination flags " + flag_text(in.combinations.flags) + ", whose " +
                        std::to_string(in.service_groups()) + " service combinations need records up to " +
                        std::to_string(r0 + needed) + " (10 per force case set of " +
                        std::to_string(records.npchk()) + " check points), but the file ends at record " +
                        std::to_string(r0 + in.combinations.rows.size()));
    }
    in.torsion = files::read_check_force_file(paths.forces);
    if (in.torsion.size() < needed)
        throw FileError("CheckForceFile " + paths.forces + " holds " + std::to_string(in.torsion.size()) +
                        " records, but the combination flags " + flag_text(in.combinations.flags) +
                        " of CheckSectionFile and " + std::to_string(records.npchk()) + " check points need " +
                        std::to_string(needed));
    const std::size_t c = d.construction_points(), m = d.service_points();
    // The records are laid out as the c construction records, then m (σA top, σA bottom), then m
    // (MB, NB). All four values are divided by 1000.
    if (stage_stresses.size() < c + 2 * m)
        throw std::invalid_argument("read_service_stage_inputs: fewer stage stresses than check points");
    for (std::size_t j = 0; j < m; ++j) {
        const std::array<float, 2>& a = stage_stresses[c + j];
        const std::array<float, 2>& b = stage_stresses[c + m + j];
        in.staged.push_back({a[0] / kFromKilo, a[1] / kFromKilo, b[0] / kFromKilo, b[1] / kFromKilo});
    }
    in.prestress = files::read_check_section_prestress_file(paths.prestress, c + m, c);
    // A negative MAXNGS counts as zero, which leaves no tendon records to read.
    in.maxngs = static_cast<std::size_t>(std::max(d.input.maxngs, 0));
    // The tendon numbers are those of the data's tendon table (NSTEL rows at the most).
    in.tendons = files::read_check_section_tendon_file(paths.tendons, in.maxngs * records.npchk(),
                                                       mechanics::kMaxTendonElements);
    return in;
}

ServiceChecks run_service_loop(const CheckData& d, std::span<const SectionType> types, const ServiceStageInputs& in,
                               const ServiceRecords& records, const ServiceEdition& e,
                               const std::string& geometry_path, ServiceProgress progress) {
    // check_service_point dereferences both pointers, so both must be set here.
    if (e.limits == nullptr || e.rules == nullptr) throw std::invalid_argument("run_service_loop: no service edition");
    // The steel records are built once and shared by every section and combination.
    const ServiceContext x{d, types, tendon_steels(d.input), in, records, e, geometry_path};
    ServiceChecks out;
    out.form = e.rules->form;
    out.flags = in.combinations.flags;
    for_formed_combinations(
        d, in, kServiceCombinations, out.checked, progress,
        [&](std::size_t i) -> ServiceCombinationChecks& {
            ServiceCombinationChecks& cc = out.combinations.emplace_back();
            cc.combination = static_cast<ServiceCombination>(i + 1);
            cc.flag = in.combinations.flags[i];
            return cc;
        },
        [&](std::size_t i, std::size_t group, std::size_t j) { return check_service_point(x, i, group, j); });
    return out;
}

}  // namespace varl::checks
