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
#include <string>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/material_strengths.h"
#include "analysis/checks/ultimate_pass.h"
#include "analysis/files/stage_files.h"

namespace varl::checks {

// The stage analysis's and the combination's records the check reads.
struct StrengthInputs {
    files::CheckSectionCombinations combinations;         // flags and the records after them
    std::vector<std::array<float, 4>> prestress;          // CheckSectionPrestressFile (Np kN, Vp kN, eH m, -)
    std::vector<files::CheckSectionTendon> tendon_stress;  // CheckSectionTendonFile, MAXNGS per service section
    std::string combinations_path, geometry_path;          // for messages
};

// Reads CheckSectionFile's combination part, CheckSectionPrestressFile (the construction check
// sections' records, then the service stage's) and CheckSectionTendonFile (MAXNGS records per
// service check section).
StrengthInputs read_strength_inputs(const CheckData& d, const std::string& sections_path,
                                    const std::string& prestress_path, const std::string& tendon_path,
                                    const std::string& geometry_path);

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

// The check of every service check section in list order. Per checked section: the prestress
// fibre stresses σp = Np / A + Np (yc − eH) c(f) on the section with its tendons (Np, eH of
// CheckSectionPrestressFile, always with the prestress), the effective prestress of each tendon
// from CheckSectionTendonFile, the bare section's centroid and area for the solver, the concrete's
// fcd and ftd and ξb of its grade and the first tendon's steel kind, the effective length Lo of the
// check section, and the torsion when IFCHK = 11 (torsion_input). Throws FileError naming the file
// and record when CheckSectionFile ends before the group's records or a section has more tendons
// than MAXNGS; CheckError for a grade, steel kind or section the code refuses.
std::vector<StrengthRecord> check_ultimate_strength(const CheckData& d, const ServiceRecords& service,
                                                    const StrengthInputs& in, DesignCode code,
                                                    StrengthProgress progress = nullptr);

// The torsion of a check section: the stirrup and bar data of CheckInputFile (AKT, RKT, AZT, RZT in
// m² and MPa), the core bt = W − 0.08 and ht = h − 0.08 of the spacings, Wt of the full rectangle
// W × h (JTG D62-2004 §5.5.3 takes Wt of the section, not of its core), W the torsion width of
// the section type; the web width b of the shear term the bare section's width at its centroid
// (the webs' total width: the clause's b of a box); ftd of the grade and α2 = 1.25 where the
// prestress acts (Np > 0), else 1.0.
TorsionInput torsion_input(const files::CheckInputFile& input, int section_type, double depth, double web_width,
                           double grade, double ftd, bool prestressed);

}  // namespace varl::checks
