// LiveLoadInputFile and DynamicsInputFile: round trips over the optional records, counts out of
// range named, and the files varl-in writes read to their end as ch1012dump.py reads them.
#include "analysis/files/load_files.h"

#include <gtest/gtest.h>

#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

using test::format;

std::string real6(float v) {
    return format("%.6g", static_cast<double>(v));
}

template <typename T>
std::string list6(const T& values) {
    std::string s;
    for (const auto& v : values) {
        if (!s.empty()) s += " ";
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) {
            s += real6(v);
        } else {
            s += std::to_string(v);
        }
    }
    return s;
}

LiveLoadInputFile every_live_record() {
    LiveLoadInputFile l;
    l.prestress = 1;
    l.itemp = 2;
    l.idispt = 2;
    l.iwind = 1;
    l.st1 = 25;
    l.st2 = -10;
    l.rt1 = 14;
    l.creep_factor = 0.5f;
    l.displaced = {{3, 0, -0.01f, 0}, {5, 0.002f, 0, 0}};
    l.wind_pressure = 1.2f;
    l.train_height = 3;
    l.safety_grade = 2;
    l.cases = {{0, {{1, 2, 3, 4, 5}}, 1.0f}, {101, {}, 1.3f}, {12, {{5, 4, 3, 2, 1}, {0, 0, 0, 0, 0}}, 1.1f}};
    l.lane_mark = 4;
    l.crowd = 3.5f;
    l.axle_loads = {30, 120, 120};
    l.axle_spacings = {3, 1.4f};
    l.deck_spans = DeckSpans{{1, 4, 9}, 3};
    return l;
}

TEST(LoadFiles, RoundTrip) {
    test::TempDir dir;
    const LiveLoadInputFile full = every_live_record();
    LiveLoadInputFile plain;  // records 1, 6 and 7 only
    LiveLoadInputFile refused_spans = full;  // a deck-span type whose span line was refused
    refused_spans.deck_spans.reset();
    for (const LiveLoadInputFile* l : std::vector<const LiveLoadInputFile*>{&full, &plain, &refused_spans}) {
        write_live_load_file(dir.path("in-live.002"), *l);
        EXPECT_EQ(read_live_load_file(dir.path("in-live.002")), *l);
    }

    DynamicsInputFile none;
    write_dynamics_file(dir.path("1-3.006"), none);
    EXPECT_EQ(read_dynamics_file(dir.path("1-3.006")), none);
    DynamicsInputFile d;
    d.earthquake = true;
    d.nfreq = 10;
    d.nsoil = 2;
    d.c1 = 0.3f;
    d.c2 = 1.2f;
    d.ld = 1;
    d.q2 = 35;
    d.nelem = 2;
    d.npoin = 3;
    d.nsect = 1;
    d.nmate = 1;
    d.nsupp = 1;
    d.nsupt = 1;
    d.npdek = 3;
    d.end_nodes = {{1, 2}, {2, 3}};
    d.end_sections = {{1, 1}, {1, 1}};
    d.materials = {1, 1};
    d.unit_weights = {26};
    d.node_z_yr = {{0, 0.1f}, {20, 0.1f}, {40, 0.1f}};
    d.support_stiffness = {{1, 2, 3, 4, 5, 6, 7, 8, 9}};
    d.supports = {{1, 1, 3, 1}};
    d.deck_nodes = {1, 2, 3};
    d.nstage = 3;
    d.active_elements = {1, 2};
    write_dynamics_file(dir.path("1-3.006"), d);
    EXPECT_EQ(read_dynamics_file(dir.path("1-3.006")), d);
}

TEST(LoadFiles, NamesCountsOutOfRange) {
    test::TempDir dir;
    struct Case {
        RecordBuilder record6;
        const char* expected;
    };
    const Case cases[] = {
        {RecordBuilder().i32(3).i32(0).i32(7), "record 2 (live loads): NLVLD = 7, expected 0 to 6"},
        {RecordBuilder().i32(3).i32(0).i32(1).i32(0).i32(31), "record 2 (live loads): NPOS = 31, expected 0 to 30"},
        {RecordBuilder().i32(3).i32(0).i32(1).i32(0).i32(2).f32(1), "record 2 (live loads) holds 24 bytes; read asks for more"},
    };
    for (const Case& c : cases) {
        {
            RecordFile f(dir.path("live"), OpenMode::CreateNew);
            f.write(RecordBuilder().i32(0).i32(0).i32(0).i32(0).i32(0));
            f.write(c.record6);
            f.write(RecordBuilder().i32(1));
        }
        const std::string e = test::error_of([&] { read_live_load_file(dir.path("live")); });
        EXPECT_NE(e.find("LiveLoadInputFile"), std::string::npos) << e;
        EXPECT_NE(e.find(c.expected), std::string::npos) << e;
    }
    {
        RecordFile f(dir.path("dyn"), OpenMode::CreateNew);
        f.write(RecordBuilder().i32(5));
    }
    EXPECT_NE(test::error_of([&] { read_dynamics_file(dir.path("dyn")); }).find("the file ends after record 1: NFREQ = 5, expected 0 to 0"),
              std::string::npos);
}

// What `ch1012dump.py live FILE` prints.
std::string live_lines(const LiveLoadInputFile& l) {
    std::string o = format("prestress = %d\nITEMP = %d\nIDISPT = %d\nIWIND = %d\nIEARTH = %d\n", l.prestress,
                           l.itemp, l.idispt, l.iwind, l.iearth);
    if (l.itemp > 0) o += "sT1 = " + real6(l.st1) + "\nsT2 = " + real6(l.st2) + "\n";
    if (l.itemp == 2) o += "rT1 = " + real6(l.rt1) + "\n";
    if (l.idispt == 1 || l.idispt == 2) {
        o += format("NDISPT = %zu\n", l.displaced.size());
        if (l.idispt == 2) o += "fact_creep_dispt = " + real6(l.creep_factor) + "\n";
        for (std::size_t k = 0; k < l.displaced.size(); ++k) {
            const DisplacedSupport& d = l.displaced[k];
            o += format("dispt(%zu) = %d ", k + 1, d.support) + list6(std::array<float, 3>{d.u, d.v, d.w}) + "\n";
        }
    }
    if (l.iwind > 0) o += "WIND_PRESSURE = " + real6(l.wind_pressure) + "\nH_TRAIN = " + real6(l.train_height) + "\n";
    o += format("P = %d\nN_Grade_Struct_Safety = %d\nNLVLD = %zu\n", l.record6_code, l.safety_grade, l.cases.size());
    for (std::size_t k = 0; k < l.cases.size(); ++k) {
        const LiveLoadCase& c = l.cases[k];
        o += format("LVLDTP(%zu) = %d\nNPOS(%zu) = %zu\n", k + 1, c.type, k + 1, c.positions.size());
        for (std::size_t j = 0; j < c.positions.size(); ++j) {
            o += format("position(%zu,%zu) = ", k + 1, j + 1) + list6(c.positions[j]) + "\n";
        }
        o += format("Factor_impact(%zu) = ", k + 1) + real6(c.impact) + "\n";
    }
    o += format("lane_mark = %d\n", l.lane_mark);
    if (l.has_crowd()) o += "qcrowd = " + real6(l.crowd) + "\n";
    if (l.has_vehicle()) {
        o += format("NSPLD = %zu\nNSPLDD = %zu\n", l.axle_loads.size(), l.axle_spacings.size());
        o += "PSPLD = " + list6(l.axle_loads) + "\nDISTS = " + list6(l.axle_spacings) + "\n";
    }
    if (l.deck_spans) {
        o += format("NPSPRT = %zu\n", l.deck_spans->nodes.size()) + "NJSPRT = " + list6(l.deck_spans->nodes) +
             format("\nIsTruckOrLane = %d\n", l.deck_spans->truck_or_lane);
    }
    return o;
}

// What `ch1012dump.py dynamics FILE` prints.
std::string dynamics_lines(const DynamicsInputFile& d) {
    if (!d.earthquake) return format("IEARTH_record = %d\n", d.nfreq);
    std::string o = format("NFREQ = %d\nNSOIL = %d\nC1 = %s\nC2 = %s\nLD = %d\nq2 = %s\n", d.nfreq, d.nsoil,
                           real6(d.c1).c_str(), real6(d.c2).c_str(), d.ld, real6(d.q2).c_str());
    o += format("NELEM = %d\nNPOIN = %d\nNSECT = %d\nNMATE = %d\nNSUPP = %d\nNSUPT = %d\nNPDEK = %d\n", d.nelem,
                d.npoin, d.nsect, d.nmate, d.nsupp, d.nsupt, d.npdek);
    auto flat = [](const auto& rows) {
        std::vector<std::decay_t<decltype(rows[0][0])>> v;
        for (const auto& r : rows) v.insert(v.end(), r.begin(), r.end());
        return v;
    };
    o += "end_nodes = " + list6(flat(d.end_nodes)) + "\n";
    o += "end_sections = " + list6(flat(d.end_sections)) + "\n";
    o += "materials = " + list6(d.materials) + "\n";
    o += "gamma = " + list6(d.unit_weights) + "\n";
    o += "node_z_yr = " + list6(flat(d.node_z_yr)) + "\n";
    o += "support_stiffness = " + list6(flat(d.support_stiffness)) + "\n";
    o += "supports = " + list6(flat(d.supports)) + "\n";
    o += "deck_nodes = " + list6(d.deck_nodes) + "\n";
    o += format("NACT = %zu\nNSTAGE = %d\n", d.active_elements.size(), d.nstage);
    o += "active_elements = " + list6(d.active_elements) + "\n";
    return o;
}

TEST(LoadFilesWritten, ReadToTheirEndAsTheDecoderReads) {
    for (const test::WrittenProject& p : test::WrittenFiles::all()) {
        SCOPED_TRACE(p.name);
        LiveLoadInputFile l;
        DynamicsInputFile d;
        ASSERT_NO_THROW(l = read_live_load_file(p.temp("in-live.002").string()));
        ASSERT_NO_THROW(d = read_dynamics_file(p.temp("1-3.006").string()));
        EXPECT_EQ(test::python_output("tools/ch1012dump/ch1012dump.py", "live " + test::quoted(p.temp("in-live.002"))),
                  live_lines(l));
        EXPECT_EQ(test::python_output("tools/ch1012dump/ch1012dump.py", "dynamics " + test::quoted(p.temp("1-3.006"))),
                  dynamics_lines(d));
    }
}

}  // namespace
}  // namespace varl::files
