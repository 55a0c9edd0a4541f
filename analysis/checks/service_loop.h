// The service stage of a check run: per serviceability combination the check routines applied to
// every check section of the final check stage (stress_checks.h on the stresses of
// service_stresses.h), the records kept in memory for the report.
//
// Inputs, all read once through their codecs:
//   CheckSectionFile's combination part: the flags F(1..4) at R0, then per combination group q
//     (the combinations formed, in order: short-term, long-term, standard values, then the ultimate
//     ones) ten records per StageForceFile check point (ServiceRecords gives the place);
//   CheckForceFile: the same places, the torsion shear stresses at the three cuts;
//   CheckSectionStageFile: after the construction records, (σA top, σA bottom) then (MB, NB) per
//     service check section (kPa, kN m, kN);
//   CheckSectionPrestressFile: after the construction records, (Np, Vp, eH, ·) per service check
//     section (kN, m);
//   CheckSectionTendonFile: MAXNGS records per check point position, the tendon number and se.
// Units after reading: MN, MN m, MPa, m.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/checks/check_error.h"
#include "analysis/checks/check_inputs.h"
#include "analysis/checks/check_sections.h"
#include "analysis/checks/material_strengths.h"
#include "analysis/checks/normal_section.h"
#include "analysis/checks/service_stresses.h"
#include "analysis/checks/stress_checks.h"
#include "analysis/files/stage_files.h"

namespace varl::checks {

struct ServiceFilePaths {
    std::string sections, prestress, tendons, forces;
};

// What the service and strength loops read of the files, for the service check sections.
struct ServiceStageInputs {
    files::CheckSectionCombinations combinations;  // flags and the records after R0
    std::vector<std::array<float, 3>> torsion;     // CheckForceFile
    std::vector<StagedEdges> staged;               // per service check section (MPa, MN m, MN)
    std::vector<std::array<float, 4>> prestress;   // per service check section, as stored (kN, m)
    std::vector<files::CheckSectionTendon> tendons;  // CheckSectionTendonFile, as stored
    std::size_t maxngs = 0;                          // its records per check point position
    // The combination group of serviceability combination i (0-based), counting the formed
    // combinations before it; nothing when F(i + 1) = 0.
    std::optional<std::size_t> group(std::size_t i) const;
    // The groups of the service combinations formed (the first ultimate group follows them).
    std::size_t service_groups() const;
};

// Reads and checks the service stage's inputs. `stage_stresses` holds CheckSectionStageFile's
// records (construction ones first). The combination part must hold the records its flags ask
// for — 10 · NPCHK per service combination formed — and CheckForceFile as many (FileError naming
// the file, the record and the flags otherwise).
ServiceStageInputs read_service_stage_inputs(const ServiceFilePaths& paths, const CheckData& d,
                                             std::span<const std::array<float, 2>> stage_stresses,
                                             const ServiceRecords& records);

// The checks of one check section in one combination.
struct ServicePointChecks {
    // The edition's checks of the form CrackAndCompression:
    std::array<CheckedValue, 2> edges{};  // top, bottom (the crack set, check_edge_stresses)
    CheckedValue principal;               // check_principal_stresses
    // Of the form Range: top max, top min, bottom max, bottom min; both principal stresses.
    std::array<CheckedValue, 4> edge_range{};
    PrincipalRange principal_range;
    // In the combinations the edition names: the stirrup spacing (m) and the tendons' stress ratios.
    float stirrup_spacing = 0;
    std::vector<TendonStress> tendons;
};

struct ServiceCombinationChecks {
    ServiceCombination combination = ServiceCombination::ShortTerm;
    std::int32_t flag = 0;  // F(i): > 0 with the staged state and the prestress, < 0 without
    // Per service check section in list order; nothing for one that is not checked.
    std::vector<std::optional<ServicePointChecks>> points;
};

struct ServiceChecks {
    ServiceCheckForm form = ServiceCheckForm::CrackAndCompression;  // which of ServicePointChecks hold values
    std::array<std::int32_t, 4> flags{};
    std::vector<bool> checked;  // per service check section: tendons act and ducts pass
    std::vector<ServiceCombinationChecks> combinations;  // those formed, in order
};

// What the service loop takes of the code edition.
struct ServiceEdition {
    DesignCode code = DesignCode::Highway2004;
    const StressLimitEdition* limits = nullptr;
    const ServiceStressRules* rules = nullptr;
};

// What the checks of service check section j in one combination start from, as the files give it.
struct ServicePointInputs {
    const files::CheckPointGeometry* point = nullptr;
    const std::array<float, 7>* concrete = nullptr;  // its material record (M1 = Ec, M2 = α, …)
    double grade = 0;                                // M5
    const SectionType* type = nullptr;
    SectionState section;                            // the type's record with the tendons added
    PrestressResultant prestress;                    // 0 when the flag is negative
    std::optional<StagedEdges> staged;               // when the flag is positive
    std::array<std::array<float, 4>, kForceCases> rows{};  // CheckSectionFile: M, N, V, T (kN, kN m)
    InnerStresses torsion{};                         // CheckForceFile's torsion shear stresses
    double sigma_y = 0;                              // the vertical prestress's σy (I_VPRES = 1)
    std::array<double, kFibres> gradient{};          // the temperature gradient's fibre stresses under T0
};
// The inputs of service check section j (0-based) in combination group `group` whose flag is
// `flag`; `steels` those of tendon_steels. `geometry_path` names CheckPointGeometryFile in messages.
ServicePointInputs service_point_inputs(const CheckData& d, std::span<const SectionType> types,
                                        std::span<const SteelMaterial> steels, const ServiceStageInputs& in,
                                        const ServiceRecords& records, std::int32_t flag, std::size_t group,
                                        std::size_t j, const std::string& geometry_path);

// The tendons of service check section j with their effective prestress of CheckSectionTendonFile
// (FileError when the point has more tendons than MAXNGS reserves).
std::vector<TendonState> tendon_states(const CheckData& d, const ServiceStageInputs& in, std::size_t j,
                                       const std::string& geometry_path);

// The strength section of a service check section: its bare type's profile with the point's tendons
// at their effective prestress (`states`, of tendon_states), the concrete modulus `ec` and the
// prestress stresses of the top and bottom fibres (`sigma_p`). It holds the tendons and stresses its
// section views, so it is neither copied nor moved.
class PointStrengthSection {
  public:
    PointStrengthSection(const SectionType& type, const files::CheckPointGeometry& p,
                         std::span<const TendonState> states, std::span<const SteelMaterial> steels,
                         double ec, const std::array<double, kFibres>& sigma_p);
    PointStrengthSection(const PointStrengthSection&) = delete;
    PointStrengthSection& operator=(const PointStrengthSection&) = delete;

    const StrengthSection& section() const { return section_; }
    // The steel kind of the first tendon.
    int kind() const { return tendon_steel(tendons_.front(), section_.steels).kind; }

  private:
    std::vector<Tendon> tendons_;
    std::vector<double> sigma_pe_;  // MPa
    StrengthSection section_;
};

// Called once per check section and combination formed (a progress display).
using ServiceProgress = void (*)(std::size_t done, std::size_t total);

// The walk of a service stage's loop: `checked` gets per service check section whether its data
// are complete; then for each of the first `count` combinations whose flag forms it, `open(i)`
// gives its records (a member `points`, one per section, nothing for one not checked) and
// `check(i, group, j)` those of every checked section j; `progress` once per section and
// combination formed.
template <class Open, class Check>
void for_formed_combinations(const CheckData& d, const ServiceStageInputs& in, std::size_t count,
                             std::vector<bool>& checked, ServiceProgress progress, Open open, Check check) {
    const std::size_t m = d.service_points();
    for (std::size_t j = 0; j < m; ++j) checked.push_back(check_point_complete(d.points.service[j]));
    std::size_t total = 0, done = 0;
    for (std::size_t i = 0; i < count; ++i) total += in.group(i) ? m : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::size_t> group = in.group(i);
        if (!group) continue;
        auto& points = open(i).points;
        points.resize(m);
        for (std::size_t j = 0; j < m; ++j) {
            if (progress != nullptr) progress(++done, total);
            if (!checked[j]) continue;
            points[j] = about_section(d.service_section(j), [&] { return check(i, *group, j); });
        }
    }
}

// The service loop: for every serviceability combination formed and every service check section,
// the stresses (service_point_stresses) with the vertical prestress σy (I_VPRES = 1) and the
// temperature gradient's stresses, then the edge and principal-stress checks of the edition's form,
// and in the combinations its rules name the stirrup spacing and the tendon stresses. `geometry_path` names
// CheckPointGeometryFile in messages.
ServiceChecks run_service_loop(const CheckData& d, std::span<const SectionType> types,
                               const ServiceStageInputs& in, const ServiceRecords& records,
                               const ServiceEdition& e, const std::string& geometry_path,
                               ServiceProgress progress = nullptr);

}  // namespace varl::checks
