#include "analysis/checks/strength_loop.h"

#include <limits>

#include "analysis/checks/point_section.h"
#include "analysis/checks/torsion_checks.h"
#include "analysis/runtime/files.h"

namespace varl::checks {
namespace {

constexpr double kKilo = 1000.0;
// JTG D62-2004 §5.5.4: α2 of a prestressed member, and of any other.
constexpr double kPrestressedAlpha2 = 1.25, kPlainAlpha2 = 1.0;

// The code factors of the strength solver: 1, 1, 1 and Table 5.2.1's ξb of JTG D62-2004 (the
// editions without checks of their own stop before the checks).
StrengthCode strength_code(DesignCode code, const ConcreteStrengths& c, double grade, int kind, double l0) {
    StrengthCode s;
    s.code = code;
    s.fcd = c.fcd;
    s.grade = grade;
    s.kind = kind;
    s.l0 = l0;
    s.factors.xi_limit = relative_depth_limit_2004(grade, kind);
    return s;
}

// The ten force records of service check section j in group q; CheckSectionFile must hold them.
std::array<ForceRecord, kForceCases> case_records(const ServiceRecords& service, const StrengthInputs& in,
                                                  std::size_t q, std::size_t j) {
    std::array<ForceRecord, kForceCases> out;
    for (std::size_t k = 0; k < kForceCases; ++k) {
        const std::size_t at = service.record(q, j, k);
        if (at >= in.combinations.rows.size())
            throw FileError("CheckSectionFile " + in.combinations_path + " holds " +
                            std::to_string(in.combinations.rows.size()) +
                            " records after its flags; the ultimate forces of service check section " +
                            std::to_string(j + 1) + " (check point " + std::to_string(service.point(j) + 1) +
                            " of StageForceFile, combination group " + std::to_string(q + 1) + ", case " +
                            std::to_string(k + 1) + ") are its record " + std::to_string(at + 1) +
                            " after the flags; run the load combination (varl-cmb) again");
        const std::array<float, 4>& r = in.combinations.rows[at];
        out[k] = {r[0], r[1], r[2], r[3]};
    }
    return out;
}

// The effective prestress (MPa) of the n tendons of service check section j: its records of
// CheckSectionTendonFile, MAXNGS to a section.
std::vector<double> tendon_stresses(const StrengthInputs& in, std::size_t maxngs, std::size_t j, std::size_t n) {
    if (n > maxngs)
        throw FileError("CheckPointGeometryFile " + in.geometry_path + ": service check section " +
                        std::to_string(j + 1) + " has " + std::to_string(n) +
                        " tendons, more than MAXNGS = " + std::to_string(maxngs) + " of CheckInputFile");
    std::vector<double> se;
    for (std::size_t k = 0; k < n; ++k) se.push_back(in.tendon_stress[j * maxngs + k].stress);
    return se;
}

StrengthRecord check_point(const CheckData& d, const ServiceRecords& service, const StrengthInputs& in,
                           DesignCode code, std::size_t q, std::size_t j) {
    const std::size_t stage = d.stages() - 1;
    const files::CheckPointGeometry& p = d.points[stage][j];
    const PointSection s = point_section(d, p, stage, j, in.geometry_path);
    const ConcreteRecord concrete = d.concrete(p, stage, j, in.geometry_path);
    const ConcreteStrengths strengths = concrete_strengths_by_grade(code, concrete.grade);

    // The prestress on the section with its tendons: Np (MN) at depth eH, Mp = Np (yc − eH).
    const std::array<float, 4>& pr = in.prestress[d.construction_points() + j];
    const double np = pr[0] / kKilo, eh = pr[2];
    const std::array<double, kFibres> sigma_p =
        fibre_stresses(np * (s.state.props.yc - eh), np, s.state.props.area, s.state.c);

    const std::vector<double> se =
        tendon_stresses(in, static_cast<std::size_t>(d.input.maxngs), j, s.tendons.size());
    const StrengthSection section{s.profile, s.bare.yc, s.bare.area, s.tendons,       se,
                                  s.steels,  s.ec,      sigma_p[0],  sigma_p[kFibres - 1]};
    const int kind = tendon_steel(s.tendons.front(), s.steels).kind;
    const StrengthCode c = strength_code(code, strengths, concrete.grade, kind, d.pair(stage, j).lo);

    std::optional<TorsionInput> torsion;
    if (d.input.torsion_checks())
        torsion = torsion_input(d.input, s.type, s.depth(), s.bare.width[1], concrete.grade, strengths.ftd, np > 0);
    return {true, ultimate_strength_check(section, c, case_records(service, in, q, j), torsion)};
}

}  // namespace

StrengthInputs read_strength_inputs(const CheckData& d, const std::string& sections_path,
                                    const std::string& prestress_path, const std::string& tendon_path,
                                    const std::string& geometry_path) {
    StrengthInputs in;
    in.combinations = files::read_check_section_combinations(sections_path);
    in.prestress = files::read_check_section_prestress_file(prestress_path, d.construction_points() + d.service_points());
    // The tendon numbers are not read here: any number a record holds is taken.
    in.tendon_stress =
        files::read_check_section_tendon_file(tendon_path, d.service_points() * static_cast<std::size_t>(d.input.maxngs),
                                              std::numeric_limits<std::int32_t>::max());
    in.combinations_path = sections_path;
    in.geometry_path = geometry_path;
    return in;
}

std::size_t ultimate_group(const std::array<std::int32_t, 4>& flags) {
    std::size_t q = 0;
    for (std::size_t i = 0; i < 3; ++i) q += flags[i] != 0;
    return q + (flags[3] != 0 ? 1 : 0);
}

std::vector<StrengthRecord> check_ultimate_strength(const CheckData& d, const ServiceRecords& service,
                                                    const StrengthInputs& in, DesignCode code,
                                                    StrengthProgress progress) {
    const std::size_t q = ultimate_group(in.combinations.flags), m = d.service_points();
    std::vector<StrengthRecord> out(m);
    for (std::size_t j = 0; j < m; ++j) {
        if (progress != nullptr) progress(j + 1, m);
        if (check_point_complete(d.points.back()[j])) out[j] = check_point(d, service, in, code, q, j);
    }
    return out;
}

TorsionInput torsion_input(const files::CheckInputFile& input, int section_type, double depth, double web_width,
                           double grade, double ftd, bool prestressed) {
    const std::size_t s = static_cast<std::size_t>(section_type - 1);
    const double w = data_decimal(input.torsion_widths.at(s));
    TorsionInput t;
    t.akt = data_decimal(input.torsion[0]);
    t.rkt = data_decimal(input.torsion[1]);
    t.azt = data_decimal(input.torsion[2]);
    t.rzt = data_decimal(input.torsion[3]);
    t.bt = torsion_heights(input).at(s);
    t.ht = depth - kTorsionCover;
    t.wt = torsion_modulus(w, depth);
    t.web_width = web_width;
    t.grade = grade;
    t.ftd = ftd;
    t.alpha2 = prestressed ? kPrestressedAlpha2 : kPlainAlpha2;
    return t;
}

}  // namespace varl::checks
