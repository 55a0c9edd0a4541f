// What the section-check chapter takes from the prestressing tendons of chapter 8: the counts, the
// tendon material rows, and the tendons that pass a check section. Kept free of the tendon headers
// so that it can sit next to model.h and control.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "analysis/files/model_file.h"

namespace varl::input {

struct RunState;  // run_state.h

// An elevation above this marks a station the tendon does not reach.
inline constexpr float kNotGivenMark = 999999995904.0f;
inline constexpr int kSectionStations = 13;

int tendon_geometry_type_count(RunState& run);  // NSTLG
int tendon_material_count(RunState& run);       // NSTLM
int tendon_group_count(RunState& run);          // NSTEL

// The tendon materials, 1..NSTLM (moduli, stresses and strengths held in kPa).
std::vector<files::ModelTendonMaterial> tendon_material_rows(RunState& run);

// The element frame of a check section: the stations along the element axis and the reference
// elevation at the check end.
struct SectionFrame {
    double cz = 1, cy = 0;                            // direction cosines of the element
    std::array<double, kSectionStations> stations{};  // abscissae along the element axis
    int check_station = 0;                            // 0 for end 1, 12 for end 2
    double reference_elevation = 0;                   // of the outline point at the check end
    int mapping_flag = 0;                             // the tendon flag of chapter 8
};

// A tendon group that passes a check section.
struct PassingTendon {
    int group = 0;
    int istlm = 0;
    std::int32_t ins = 0;
    std::int32_t iasm = 0, irmv = 0;  // installation and removal stages
    float atube = 0, astel = 0;       // first and second value of its material row
    float level = 0;                  // elevation at the check end above the reference elevation
    float slope = 0;                  // inclination at the check end
    float x = 0;                      // lateral offset of the group
};

struct PassingTendons {
    std::vector<PassingTendon> tendons;  // in group order
    std::optional<std::string> problem;  // GBK report line of a geometry fault
};

// Every tendon group whose profile reaches the check end and at least 4 of the 11 inner stations
// (the caller has found the element to be a deck element).
// The tendon groups' turning points placed in the bridge (and mapped onto the curved line), which
// depend only on the group and the mapping flag: worked out when a group is first met and kept for
// every later check section, so that a model with many groups and check sections stays fast; so is
// the deck's curved line with its elements' order along it. One
// cache serves one reading of chapter 12 (the tendon tables do not change after chapter 8).
class TendonPointCache {
public:
    TendonPointCache();
    ~TendonPointCache();
    TendonPointCache(const TendonPointCache&) = delete;
    TendonPointCache& operator=(const TendonPointCache&) = delete;
    struct Entries;
    std::unique_ptr<Entries> entries;
};

PassingTendons tendons_passing_section(RunState& run, const SectionFrame& frame, TendonPointCache& cache);

}  // namespace varl::input
