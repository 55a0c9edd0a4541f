// LiveLoadInputFile and DynamicsInputFile as varl-in writes them for every data template and
// example: read to their end, and printed line for line as the Python decoders print them.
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
    const test::WrittenFiles written;
    for (const test::WrittenProject& p : written.all()) {
        SCOPED_TRACE(p.name);
        LiveLoadInputFile l;
        DynamicsInputFile d;
        ASSERT_NO_THROW(l = read_live_load_file(p.temp("in-live.002").string()));
        ASSERT_NO_THROW(d = read_dynamics_file(p.temp("1-3.006").string()));
        EXPECT_EQ(test::python_output("tools/ch1012dump/ch1012dump.py", "live " + test::shell_quoted(p.temp("in-live.002"))),
                  live_lines(l));
        EXPECT_EQ(test::python_output("tools/ch1012dump/ch1012dump.py", "dynamics " + test::shell_quoted(p.temp("1-3.006"))),
                  dynamics_lines(d));
    }
}

}  // namespace
}  // namespace varl::files
