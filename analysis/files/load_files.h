// LiveLoadInputFile ("\temp\in-live.002") and DynamicsInputFile ("\temp\1-3.006"): the service
// loads and the dynamic-analysis data that the input check hands to the static, live-load and
// dynamic analyses. Both are sequential record files of 4-byte integers and reals.
//
// LiveLoadInputFile, records in order:
//   1  prestress flag, ITEMP, IDISPT, IWIND, IEARTH (5 ints)
//   2  when ITEMP > 0: sT1, sT2, the uniform temperature changes (deg C)
//   3  when ITEMP = 2: rT1, the top temperature of the gradient (deg C)
//   4  when IDISPT is 1 or 2: NDISPT, then (IDISPT = 2 only) the creep factor of the
//      displacements, then per displaced support its number (int) and U, V, W (m)
//   5  when IWIND > 0: wind pressure (kPa) and train height (m)
//   6  3, the structure safety grade, NLVLD (ints); per live load its type and NPOS (ints), NPOS
//      positions of FY FX FZ EX EY (reals) and the impact factor (real)
//   7  the lane mark (int)
//   8  when a live load has type 0: the crowd load (kPa)
//   9  when a live load has a type of 100 or more: NSPLD, NSPLDD (ints), the axle loads (kN) and
//      the axle spacings (m)
//   10 when a live load has a type 11 to 16: NPSPRT, the span nodes' places in the deck-node list
//      (ints), IsTruckOrLane (int); absent when the data's span line was refused
//
// DynamicsInputFile: with IEARTH = 0 one record holding 0; otherwise, records in order:
//   1 NFREQ; 2 NSOIL (int), C1, C2 (reals), LD (int), q2 (real, kN/m);
//   3 NELEM NPOIN NSECT NMATE NSUPP NSUPT NPDEK; 4 element end nodes (2 x NELEM ints);
//   5 element end section types (2 x NELEM ints); 6 element materials (NELEM ints);
//   7 material unit weights (NMATE reals, kN/m^3); 8 per node Z and YR (2 x NPOIN reals, m);
//   9 per support type its 9 stiffnesses (9 x NSUPT reals); 10 per support IPOIN IASM IRMV ISUPT
//   (4 x NSUPP ints); 11 deck nodes (NPDEK ints); 12 NACT, NSTAGE; 13 the NACT elements active in
//   the last stage. Array records are written (empty) when their count is 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/codec_support.h"

namespace varl::files {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// LiveLoadInputFile.
inline constexpr std::string_view kLiveLoadInputFileName = "\\temp\\in-live.002";
// DynamicsInputFile.
inline constexpr std::string_view kDynamicsInputFileName = "\\temp\\1-3.006";

struct DisplacedSupport {
    std::int32_t support = 0;
    float u = 0, v = 0, w = 0;
    bool operator==(const DisplacedSupport&) const = default;
};

struct LiveLoadCase {
    std::int32_t type = 0;
    std::vector<std::array<float, 5>> positions;  // FY FX FZ EX EY
    float impact = 1;
    bool operator==(const LiveLoadCase&) const = default;
};

struct DeckSpans {
    std::vector<std::int32_t> nodes;  // places in the deck-node list
    std::int32_t truck_or_lane = 0;
    bool operator==(const DeckSpans&) const = default;
};

struct LiveLoadInputFile {
    std::int32_t prestress = 0, itemp = 0, idispt = 0, iwind = 0, iearth = 0;
    float st1 = 0, st2 = 0;                    // record 2
    float rt1 = 0;                             // record 3
    float creep_factor = 0;                    // record 4, IDISPT = 2
    std::vector<DisplacedSupport> displaced;   // record 4
    float wind_pressure = 0, train_height = 0; // record 5
    std::int32_t record6_code = 3, safety_grade = 0;
    std::vector<LiveLoadCase> cases;           // record 6
    std::int32_t lane_mark = 1;                // record 7
    float crowd = 0;                           // record 8
    std::vector<float> axle_loads, axle_spacings;  // record 9
    std::optional<DeckSpans> deck_spans;           // record 10
    bool has_crowd() const;
    bool has_vehicle() const;
    bool has_deck_span_type() const;
    bool operator==(const LiveLoadInputFile&) const = default;
};

struct DynamicsInputFile {
    bool earthquake = false;  // false: the file holds the single record 0
    std::int32_t nfreq = 0, nsoil = 0, ld = 0;
    float c1 = 0, c2 = 0, q2 = 0;
    std::int32_t nelem = 0, npoin = 0, nsect = 0, nmate = 0, nsupp = 0, nsupt = 0, npdek = 0;
    std::vector<std::array<std::int32_t, 2>> end_nodes, end_sections;  // NELEM
    std::vector<std::int32_t> materials;                               // NELEM
    std::vector<float> unit_weights;                                   // NMATE
    std::vector<std::array<float, 2>> node_z_yr;                       // NPOIN
    std::vector<std::array<float, 9>> support_stiffness;               // NSUPT
    std::vector<std::array<std::int32_t, 4>> supports;                 // NSUPP
    std::vector<std::int32_t> deck_nodes;                              // NPDEK
    std::int32_t nstage = 0;
    std::vector<std::int32_t> active_elements;                         // NACT
    bool operator==(const DynamicsInputFile&) const = default;
};

// LiveLoadInputFile is written record by record while chapter 10 is read.
void write_live_load_flags(RecordFile& f, const LiveLoadInputFile& l);  // record 1
void write_live_load_temperatures(RecordFile& f, float st1, float st2);  // record 2
void write_live_load_gradient(RecordFile& f, float rt1);                 // record 3
void write_live_load_displacements(RecordFile& f, std::int32_t idispt, float creep_factor,
                                   const std::vector<DisplacedSupport>& displaced);  // record 4
void write_live_load_wind(RecordFile& f, float pressure, float height);  // record 5
void write_live_load_cases(RecordFile& f, std::int32_t code, std::int32_t safety_grade,
                           const std::vector<LiveLoadCase>& cases, std::int32_t lane_mark);  // records 6, 7
void write_live_load_crowd(RecordFile& f, float crowd);                                      // record 8
void write_live_load_vehicle(RecordFile& f, const std::vector<float>& loads, const std::vector<float>& spacings);
void write_live_load_deck_spans(RecordFile& f, const DeckSpans& d);  // record 10
void write_live_load_file(const std::string& path, const LiveLoadInputFile& l);
LiveLoadInputFile read_live_load_file(const std::string& path);

// All records, appended to an open (empty) file.
void write_dynamics(RecordFile& f, const DynamicsInputFile& d);
void write_dynamics_file(const std::string& path, const DynamicsInputFile& d);
DynamicsInputFile read_dynamics_file(const std::string& path);

}  // namespace varl::files
