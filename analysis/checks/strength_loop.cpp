#include "analysis/checks/strength_loop.h"

#include <algorithm>

#include "analysis/checks/torsion_checks.h"
#include "analysis/runtime/files.h"

namespace varl::checks {
namespace {

constexpr double kKilo = 1000.0;
// JTG D62-2004 §5.5.4: α2 of a prestressed member, and of any other.
constexpr double kPrestressedAlpha2 = 1.25, kPlainAlpha2 = 1.0;
constexpr std::size_t kFourthCombination = 3;

// The run's values a service check section is checked with.
struct StrengthContext {
    const CheckData& d;
    std::span<const SectionType> types;
    std::vector<SteelMaterial> steels;
    const ServiceStageInputs& in;
    const ServiceRecords& records;
    DesignCode code;
    const std::string& sections_path;
    const std::string& geometry_path;
    std::size_t group = 0;
};

// The code factors of the strength solver: JTJ 023-85 the capacity factor 0.95, the divisors
// γc = γs = 1.25 and ξjy of the steel kind (ultimate_factors_1985); JTG D62-2004 1, 1, 1 and
// Table 5.2.1's ξb. The effective length is strength_effective_length's: the check section's Lo
// under 2004, 10 h under 1985 (h the section's depth).
StrengthCode strength_code(DesignCode code, const ConcreteStrengths& c, double grade, int kind, double lo, double h) {
    StrengthCode s;
    s.code = code;
    s.fcd = c.fcd;
    s.grade = grade;
    s.kind = kind;
    s.l0 = strength_effective_length(code, lo, h);
    if (code == DesignCode::Highway1985)
        s.factors = ultimate_factors_1985(kind);
    else
        s.factors.xi_limit = relative_depth_limit_2004(grade, kind);
    return s;
}

// The ten force records of service check section j in the ultimate group; CheckSectionFile must
// hold them.
std::array<ForceRecord, kForceCases> case_records(const StrengthContext& x, std::size_t j) {
    std::array<ForceRecord, kForceCases> out;
    const std::vector<std::array<float, 4>>& rows = x.in.combinations.rows;
    for (std::size_t k = 0; k < kForceCases; ++k) {
        const std::size_t at = x.records.record(x.group, j, k);
        if (at >= rows.size())
            throw FileError("CheckSectionFile " + x.sections_path + " holds " + std::to_string(rows.size()) +
                            " records after its flags; the ultimate forces of service check section " +
                            std::to_string(j + 1) + " (check point " + std::to_string(x.records.point(j) + 1) +
                            " of StageForceFile, combination group " + std::to_string(x.group + 1) + ", case " +
                            std::to_string(k + 1) + ") are its record " + std::to_string(at + 1) +
                            " after the flags; run the load combination (varl-cmb) again");
        out[k] = {rows[at][0], rows[at][1], rows[at][2], rows[at][3]};
    }
    return out;
}

UltimateCheck check_point(const StrengthContext& x, std::size_t j) {
    const std::size_t stage = x.d.service_stage();
    const files::CheckPointGeometry& p = x.d.points.service[j];
    const SectionType& type = x.types[static_cast<std::size_t>(p.section_type - 1)];
    const ConcreteRecord concrete = x.d.concrete(p.material, stage, j, x.geometry_path);
    const ConcreteStrengths strengths = concrete_strengths_by_grade(x.code, concrete.grade);
    const SectionState st = check_point_section(x.d, x.types, x.steels, p);

    // The prestress on the section with its tendons: Np (MN) at depth eH, Mp = Np (yc − eH).
    const std::array<float, 4>& pr = x.in.prestress[j];
    const double np = pr[0] / kKilo, eh = pr[2];
    const std::array<double, kFibres> sigma_p = fibre_stresses(np * (st.props.yc - eh), np, st.props.area, st.c);

    const double ec = x.d.input.materials[static_cast<std::size_t>(p.material - 1)][0];
    const PointStrengthSection section(type, p, tendon_states(x.d, x.in, j, x.geometry_path), x.steels, ec,
                                       sigma_p);
    const StrengthCode c =
        strength_code(x.code, strengths, concrete.grade, section.kind(), x.d.pair(stage, j).lo, st.h);

    std::optional<TorsionInput> torsion;
    if (x.d.input.torsion_checks())
        torsion = torsion_input(x.d.input, p.section_type, st.h, type.record.width[1], concrete.grade, strengths,
                                np > 0);
    return ultimate_strength_check(section.section(), c, case_records(x, j), torsion);
}

}  // namespace

std::size_t ultimate_group(const std::array<std::int32_t, 4>& flags) {
    std::size_t q = 0;
    for (std::size_t i = 0; i < kServiceCombinations; ++i) q += flags[i] != 0;
    return q + (flags[kFourthCombination] != 0 ? 1 : 0);
}

std::vector<StrengthRecord> check_ultimate_strength(const CheckData& d, std::span<const SectionType> types,
                                                    const ServiceStageInputs& in, const ServiceRecords& records,
                                                    DesignCode code, const std::string& sections_path,
                                                    const std::string& geometry_path, StrengthProgress progress) {
    const StrengthContext x{d,    types,         tendon_steels(d.input), in, records, code, sections_path,
                            geometry_path, ultimate_group(in.combinations.flags)};
    const std::size_t m = d.service_points();
    std::vector<StrengthRecord> out(m);
    for (std::size_t j = 0; j < m; ++j) {
        if (progress != nullptr) progress(j + 1, m);
        if (check_point_complete(d.points.service[j]))
            out[j] = {true, about_section(d.service_section(j), [&] { return check_point(x, j); })};
    }
    return out;
}

TorsionInput torsion_input(const files::CheckInputFile& input, int section_type, double depth, double web_width,
                           double grade, const ConcreteStrengths& strengths, bool prestressed) {
    const TorsionCore core = torsion_core(input, section_type, depth);
    TorsionInput t;
    t.akt = data_decimal(input.torsion[0]);
    t.rkt = data_decimal(input.torsion[1]);
    t.azt = data_decimal(input.torsion[2]);
    t.rzt = data_decimal(input.torsion[3]);
    t.bt = core.core_width;
    t.ht = core.core_height;
    t.wt = torsion_modulus(core.width, depth);
    t.web_width = web_width;
    t.grade = grade;
    t.ftd = strengths.ftd;
    t.ft = strengths.ft;
    t.alpha2 = prestressed ? kPrestressedAlpha2 : kPlainAlpha2;
    return t;
}

}  // namespace varl::checks
