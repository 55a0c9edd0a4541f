// The ultimate-strength check of the service stage: for every check section of the last check
// stage with tendons acting and ducts passing, the ten force cases of the first ultimate
// combination group of CheckSectionFile against the normal-section capacity, with the torsion
// spacings and the section limits of the torsion (ultimate_pass.h).
//
// The combination part of CheckSectionFile holds, after the flags F(1..4), per group and per
// check point of StageForceFile ten records (ServiceRecords). The groups are the service
// combinations present (F(1..3) ≠ 0, in order), the fourth combination's when F(4) ≠ 0, then the
// ultimate ones; the first ultimate group is the one checked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/check_sections.h"
#include "analysis/checks/material_strengths.h"
#include "analysis/checks/service_loop.h"
#include "analysis/checks/ultimate_pass.h"

namespace varl::checks {

// The 0-based group of the first ultimate combination: the service groups present and the fourth
// combination's come before it. The load combination writes the fourth group whenever F(4) ≠ 0
// (it forms a combination of either sign), so a group of F(4) = −1 is skipped too.
std::size_t ultimate_group(const std::array<std::int32_t, 4>& flags);

// The check of one service check section; `checked` false when no tendon acts or no duct passes
// (the section then has no result).
struct StrengthRecord {
    bool checked = false;
    UltimateCheck result;
};

// Called once per service check section, checked or not, as the phase goes.
using StrengthProgress = void (*)(std::size_t done, std::size_t total);

// The check of every service check section in list order, on the service stage's inputs (read
// once for both loops). Per checked section: the prestress fibre stresses
// σp = Np / A + Np (yc − eH) c(f) on the section with its tendons (Np, eH of
// CheckSectionPrestressFile, always with the prestress, whatever the sign of F), the effective
// prestress of each tendon from CheckSectionTendonFile, the bare section's centroid and area for
// the solver (which weighs the tendons' own moduli: no mean Ep is formed), the concrete's fcd and
// ftd, the code's factors for the grade and the first tendon's steel kind (JTG D62-2004: ξb;
// JTJ 023-85: its fixed factors; the effective length of strength_effective_length: Lo of the
// check section under 2004, 10 h under 1985), and the
// torsion when IFCHK = 11 (torsion_input; the section limits of the code in force). Throws
// FileError naming the file and record when CheckSectionFile ends before the group's records or a
// section has more tendons than MAXNGS (`geometry_path` names CheckPointGeometryFile,
// `sections_path` CheckSectionFile); CheckError for a grade, steel kind or section the code
// refuses, or a torsion core of no area.
std::vector<StrengthRecord> check_ultimate_strength(const CheckData& d, std::span<const SectionType> types,
                                                    const ServiceStageInputs& in, const ServiceRecords& records,
                                                    DesignCode code, const std::string& sections_path,
                                                    const std::string& geometry_path,
                                                    StrengthProgress progress = nullptr);

// The torsion of a check section: the stirrup and bar data of CheckInputFile (AKT, RKT, AZT, RZT in
// m² and MPa), the core bt = W − 0.08 and ht = h − 0.08 of the spacings, Wt of the full rectangle
// W × h (JTG D62-2004 §5.5.3 takes Wt of the section, not of its core), W the torsion width of
// the section type; the web width b of the shear term the bare section's width at its centroid
// (the webs' total width: the clause's b of a box); ftd and ft of the grade's strengths and
// α2 = 1.25 where the prestress acts (Np > 0), else 1.0. A torsion width or depth not above 0.08 m
// leaves no core (CheckError of torsion_core).
TorsionInput torsion_input(const files::CheckInputFile& input, int section_type, double depth, double web_width,
                           double grade, const ConcreteStrengths& strengths, bool prestressed);

}  // namespace varl::checks
