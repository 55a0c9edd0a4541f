#include "analysis/files/load_files.h"

#include <algorithm>

#include "analysis/files/value_ranges.h"
#include "analysis/mechanics/limits.h"

namespace varl::files {

namespace mx = varl::mechanics;

namespace {

constexpr const char* kLiveName = "LiveLoadInputFile";
constexpr const char* kDynamicsName = "DynamicsInputFile";

template <typename Pred>
bool any_case(const std::vector<LiveLoadCase>& cases, Pred pred) {
    return std::any_of(cases.begin(), cases.end(), [&](const LiveLoadCase& c) { return pred(c.type); });
}

}  // namespace

bool LiveLoadInputFile::has_crowd() const {
    return any_case(cases, [](std::int32_t t) { return t == 0; });
}
bool LiveLoadInputFile::has_vehicle() const {
    return any_case(cases, [](std::int32_t t) { return t >= 100; });
}
bool LiveLoadInputFile::has_deck_span_type() const {
    return any_case(cases, [](std::int32_t t) { return t >= 11 && t <= 16; });
}

void write_live_load_flags(RecordFile& f, const LiveLoadInputFile& l) {
    f.write(RecordBuilder().i32(l.prestress).i32(l.itemp).i32(l.idispt).i32(l.iwind).i32(l.iearth));
}

void write_live_load_temperatures(RecordFile& f, float st1, float st2) {
    f.write(RecordBuilder().f32(st1).f32(st2));
}

void write_live_load_gradient(RecordFile& f, float rt1) {
    f.write(RecordBuilder().f32(rt1));
}

void write_live_load_displacements(RecordFile& f, std::int32_t idispt, float creep_factor,
                                   const std::vector<DisplacedSupport>& displaced) {
    RecordBuilder r;
    r.i32(static_cast<std::int32_t>(displaced.size()));
    if (idispt == 2) r.f32(creep_factor);
    for (const DisplacedSupport& d : displaced) r.i32(d.support).f32(d.u).f32(d.v).f32(d.w);
    f.write(r);
}

void write_live_load_wind(RecordFile& f, float pressure, float height) {
    f.write(RecordBuilder().f32(pressure).f32(height));
}

void write_live_load_cases(RecordFile& f, std::int32_t code, std::int32_t safety_grade,
                           const std::vector<LiveLoadCase>& cases, std::int32_t lane_mark) {
    RecordBuilder r;
    r.i32(code).i32(safety_grade).i32(static_cast<std::int32_t>(cases.size()));
    for (const LiveLoadCase& c : cases) {
        r.i32(c.type).i32(static_cast<std::int32_t>(c.positions.size()));
        for (const auto& p : c.positions) r.f32s(p);
        r.f32(c.impact);
    }
    f.write(r);
    f.write(RecordBuilder().i32(lane_mark));
}

void write_live_load_crowd(RecordFile& f, float crowd) {
    f.write(RecordBuilder().f32(crowd));
}

void write_live_load_vehicle(RecordFile& f, const std::vector<float>& loads, const std::vector<float>& spacings) {
    f.write(RecordBuilder()
                .i32(static_cast<std::int32_t>(loads.size()))
                .i32(static_cast<std::int32_t>(spacings.size()))
                .f32s(loads)
                .f32s(spacings));
}

void write_live_load_deck_spans(RecordFile& f, const DeckSpans& d) {
    f.write(RecordBuilder().i32(static_cast<std::int32_t>(d.nodes.size())).i32s(d.nodes).i32(d.truck_or_lane));
}

void write_live_load_file(const std::string& path, const LiveLoadInputFile& l) {
    RecordFile f(path, OpenMode::CreateNew);
    write_live_load_flags(f, l);
    if (l.itemp > 0) write_live_load_temperatures(f, l.st1, l.st2);
    if (l.itemp == 2) write_live_load_gradient(f, l.rt1);
    if (l.idispt == 1 || l.idispt == 2) write_live_load_displacements(f, l.idispt, l.creep_factor, l.displaced);
    if (l.iwind > 0) write_live_load_wind(f, l.wind_pressure, l.train_height);
    write_live_load_cases(f, l.record6_code, l.safety_grade, l.cases, l.lane_mark);
    if (l.has_crowd()) write_live_load_crowd(f, l.crowd);
    if (l.has_vehicle()) write_live_load_vehicle(f, l.axle_loads, l.axle_spacings);
    if (l.deck_spans) write_live_load_deck_spans(f, *l.deck_spans);
    f.close();
}

LiveLoadInputFile read_live_load_file(const std::string& path) {
    RecordSource src(path, kLiveName);
    LiveLoadInputFile l;
    RecordReader r = src.next("flags");
    l.prestress = r.i32();
    l.itemp = r.i32();
    l.idispt = r.i32();
    l.iwind = r.i32();
    l.iearth = r.i32();
    src.finish(r);
    // The writer gives ITEMP 0 (none), 1 (uniform changes) or 2 (and a gradient) and IDISPT 0
    // (none), 1 or 2 (with the creep factor); any other value would put the records out of step.
    check_range(src.name() + " " + path + " record 1", "ITEMP", l.itemp, 0, 2);
    check_range(src.name() + " " + path + " record 1", "IDISPT", l.idispt, 0, 2);
    if (l.itemp > 0) {
        r = src.next("uniform temperatures");
        l.st1 = src.real(r, "ST1", kTemperatureRange);
        l.st2 = src.real(r, "ST2", kTemperatureRange);
        src.finish(r);
    }
    if (l.itemp == 2) {
        r = src.next_exact("top temperature", 1);
        l.rt1 = src.real(r, "RT1", kTemperatureRange);
    }
    if (l.idispt == 1 || l.idispt == 2) {
        r = src.next("support displacements");
        l.displaced.resize(size_of(src.count(r, "NDISPT", 0, mx::kMaxDisplacedSupports)));
        if (l.idispt == 2) l.creep_factor = src.real(r, "creep factor", kCoefficientRange);
        for (DisplacedSupport& d : l.displaced) {
            d.support = src.count(r, "support", 1, mx::kMaxSupports);
            d.u = src.real(r, "U", kDisplacementRange);
            d.v = src.real(r, "V", kDisplacementRange);
            d.w = src.real(r, "W", kDisplacementRange);
        }
        src.finish(r);
    }
    if (l.iwind > 0) {
        r = src.next("wind");
        l.wind_pressure = src.real(r, "wind pressure", kLoadEffectRange);
        l.train_height = src.real(r, "train height", kLengthRange);
        src.finish(r);
    }
    r = src.next("live loads");
    l.record6_code = r.i32();
    l.safety_grade = r.i32();
    l.cases.resize(size_of(src.count(r, "NLVLD", 0, mx::kMaxLiveLoadCases)));
    for (LiveLoadCase& c : l.cases) {
        c.type = r.i32();
        c.positions.resize(size_of(src.count(r, "NPOS", 0, mx::kMaxLoadPositions)));
        for (auto& p : c.positions) src.reals(r, p, "lane position value", kLengthRange);
        c.impact = src.real(r, "impact factor", kCoefficientRange);
    }
    src.finish(r);
    l.lane_mark = src.one_i32("lane mark");
    if (l.has_crowd()) {
        r = src.next_exact("crowd", 1);
        l.crowd = src.real(r, "crowd load", kLoadEffectRange);
    }
    if (l.has_vehicle()) {
        r = src.next("user vehicle");
        l.axle_loads.resize(size_of(src.count(r, "NSPLD", 0, mx::kMaxVehicleValues)));
        l.axle_spacings.resize(size_of(src.count(r, "NSPLDD", 0, mx::kMaxVehicleValues)));
        src.reals(r, l.axle_loads, "axle load", kLoadEffectRange);
        src.reals(r, l.axle_spacings, "axle spacing", kLengthRange);
        src.finish(r);
    }
    if (l.has_deck_span_type() && !src.at_end()) {
        r = src.next("deck spans");
        DeckSpans d;
        d.nodes.resize(size_of(src.count(r, "NPSPRT", 0, mx::kMaxDeckNodes)));
        r.i32s(d.nodes);
        d.truck_or_lane = r.i32();
        src.finish(r);
        l.deck_spans = d;
    }
    src.expect_end();
    return l;
}

void write_dynamics_file(const std::string& path, const DynamicsInputFile& d) {
    RecordFile f(path, OpenMode::CreateNew);
    write_dynamics(f, d);
    f.close();
}

void write_dynamics(RecordFile& f, const DynamicsInputFile& d) {
    if (!d.earthquake) {
        f.write(RecordBuilder().i32(0));
        return;
    }
    f.write(RecordBuilder().i32(d.nfreq));
    f.write(RecordBuilder().i32(d.nsoil).f32(d.c1).f32(d.c2).i32(d.ld).f32(d.q2));
    f.write(RecordBuilder().i32(d.nelem).i32(d.npoin).i32(d.nsect).i32(d.nmate).i32(d.nsupp).i32(d.nsupt).i32(
        d.npdek));
    f.write(rows_record(d.end_nodes));
    f.write(rows_record(d.end_sections));
    f.write(RecordBuilder().i32s(d.materials));
    f.write(RecordBuilder().f32s(d.unit_weights));
    f.write(rows_record(d.node_z_yr));
    f.write(rows_record(d.support_stiffness));
    f.write(rows_record(d.supports));
    f.write(RecordBuilder().i32s(d.deck_nodes));
    f.write(RecordBuilder().i32(static_cast<std::int32_t>(d.active_elements.size())).i32(d.nstage));
    f.write(RecordBuilder().i32s(d.active_elements));
}

namespace {

// Every number that indexes a table of the file lies within that table: element end nodes and deck
// nodes within 1..NPOIN, end section types within 1..NSECT, materials within 1..NMATE and the
// elements of the vibration list within 1..NELEM. The message names the record and the entry.
void check_dynamics_indices(const DynamicsInputFile& d, const std::string& path) {
    const std::string file = std::string(kDynamicsName) + " " + path;
    auto check = [&](int record, const char* what, std::size_t entry, long long value, long long hi) {
        if (value < 1 || value > hi)
            check_range(file + " record " + std::to_string(record) + " " + what + " " + std::to_string(entry + 1),
                        "value", value, 1, hi);
    };
    for (std::size_t e = 0; e < d.end_nodes.size(); ++e)
        for (std::int32_t v : d.end_nodes[e]) check(4, "element end nodes of element", e, v, d.npoin);
    for (std::size_t e = 0; e < d.end_sections.size(); ++e)
        for (std::int32_t v : d.end_sections[e]) check(5, "element end section types of element", e, v, d.nsect);
    for (std::size_t e = 0; e < d.materials.size(); ++e) check(6, "material of element", e, d.materials[e], d.nmate);
    for (std::size_t k = 0; k < d.deck_nodes.size(); ++k) check(11, "deck node", k, d.deck_nodes[k], d.npoin);
    for (std::size_t k = 0; k < d.active_elements.size(); ++k)
        check(13, "active element", k, d.active_elements[k], d.nelem);
}

}  // namespace

DynamicsInputFile read_dynamics_file(const std::string& path) {
    RecordSource src(path, kDynamicsName);
    DynamicsInputFile d;
    d.nfreq = src.one_i32("NFREQ, or 0 without earthquake");
    if (src.at_end()) {
        check_range(src.name() + " " + path + ": the file ends after record 1", "NFREQ", d.nfreq, 0, 0);
        return d;
    }
    d.earthquake = true;
    RecordReader r = src.next("parameters");
    d.nsoil = r.i32();
    d.c1 = src.real(r, "C1", kCoefficientRange);
    d.c2 = src.real(r, "C2", kCoefficientRange);
    d.ld = r.i32();
    d.q2 = src.real(r, "Q2", kLoadEffectRange);
    src.finish(r);
    r = src.next("counts");
    d.nelem = src.count(r, "NELEM", 0, mx::kMaxElements);
    d.npoin = src.count(r, "NPOIN", 0, mx::kMaxNodes);
    d.nsect = src.count(r, "NSECT", 0, mx::kMaxSectionTypes);
    d.nmate = src.count(r, "NMATE", 0, mx::kMaxMaterials);
    d.nsupp = src.count(r, "NSUPP", 0, mx::kMaxSupports);
    d.nsupt = src.count(r, "NSUPT", 0, mx::kMaxSupportTypes);
    d.npdek = src.count(r, "NPDEK", 0, mx::kMaxDeckNodes);
    src.finish(r);
    const auto ne = size_of(d.nelem);
    d.end_nodes = src.rows<std::int32_t, 2>("element end nodes", ne);
    d.end_sections = src.rows<std::int32_t, 2>("element end section types", ne);
    d.materials = src.ints("element materials", ne);
    const std::string where = src.name() + " " + path;
    d.unit_weights = src.reals("material unit weights", size_of(d.nmate));
    check_real_range(where, "unit weight", std::span<const float>(d.unit_weights), kLoadEffectRange);
    d.node_z_yr = src.rows<float, 2>("node Z and YR", size_of(d.npoin));
    check_real_range(where, "node Z, YR", d.node_z_yr, kLengthRange);
    d.support_stiffness = src.rows<float, 9>("support type stiffnesses", size_of(d.nsupt));
    check_real_range(where, "support stiffness", d.support_stiffness, kStiffnessRange);
    d.supports = src.rows<std::int32_t, 4>("supports", size_of(d.nsupp));
    d.deck_nodes = src.ints("deck nodes", size_of(d.npdek));
    r = src.next("NACT, NSTAGE");
    const std::int32_t nact = src.count(r, "NACT", 0, d.nelem);
    d.nstage = src.count(r, "NSTAGE", 0, mx::kMaxStages);
    src.finish(r);
    d.active_elements = src.ints("active elements", size_of(nact));
    src.expect_end();
    check_dynamics_indices(d, path);
    return d;
}

}  // namespace varl::files
