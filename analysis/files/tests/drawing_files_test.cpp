// SketchDataFile, DiagramModelFile and DiagramElementListFile: round trips, and a damaged record
// named.
#include "analysis/files/drawing_files.h"

#include <gtest/gtest.h>

#include "analysis/files/model_file.h"
#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

SketchDataFile sample_sketch() {
    SketchDataFile s;
    s.outline_z = {{0, 0, 20, 20}, {20, 20, 40, 40}};
    s.outline_minus_y = {{1, 3, 1, 3}, {1, 3, 1, 3}};
    s.nstlg = 1;
    s.tendon_types = {{{0, 0.2f, 0, 0}, {20, 1.2f, -40, 0}, {40, 0.2f, 0, 0}}};
    s.tendon_groups = {{1, 1, 4, 1, 3}, {1, 1, 2, 2, 3}};
    s.tendon_placements = {{0, 0.2f, 40, 0.2f}, {0, 0.3f, 40, 0.3f}};
    s.stages = {{{{1, 1}, {3, 2}}, {1, 2}, {{1, 2, 10, 3}}}, {}};
    return s;
}

DiagramModelFile sample_diagram() {
    DiagramModelFile d;
    d.nstage = 2;
    d.hmax = 12.5f;
    d.radii = {1e20f, 1e20f};
    d.node_z_minus_y = {{0, 1.5f}, {20, 1.5f}, {40, 1.5f}};
    d.end_nodes = {{1, 2}, {2, 3}};
    d.minus_yr = {0, 0, 0};
    d.deck_nodes = {1, 2, 3};
    d.stages = {{{1, 2}, {1}}, {{1, 2, 3}, {1, 2}}};
    d.plan_angles = {{0, 0}, {0.01f, 0.02f}};
    return d;
}

TEST(DrawingFiles, RoundTrip) {
    test::TempDir dir;
    SketchDataFile no_tendons = sample_sketch();
    no_tendons.nstlg = 0;
    no_tendons.tendon_types.clear();
    no_tendons.tendon_groups.clear();
    no_tendons.tendon_placements.clear();
    for (const SketchDataFile* s : {&no_tendons}) {
        write_sketch_file(dir.path("in-d-fig.004"), *s);
        EXPECT_EQ(read_sketch_file(dir.path("in-d-fig.004"), {2, 2}), *s);
    }
    const SketchDataFile s = sample_sketch();
    write_sketch_file(dir.path("in-d-fig.004"), s);
    EXPECT_EQ(read_sketch_file(dir.path("in-d-fig.004"), {2, 2}), s);

    const DiagramModelFile d = sample_diagram();
    write_diagram_file(dir.path("in-d-fig.005"), d);
    EXPECT_EQ(read_diagram_file(dir.path("in-d-fig.005")), d);

    for (const DiagramElementList& l : {DiagramElementList{3, {1, 5, 9}}, DiagramElementList{-2, {}}}) {
        write_diagram_element_list_file(dir.path("sta_elem_draw.nub"), l);
        EXPECT_EQ(read_diagram_element_list_file(dir.path("sta_elem_draw.nub")), l);
    }
}

TEST(DrawingFiles, NamesTheDamagedRecord) {
    test::TempDir dir;
    write_sketch_file(dir.path("sk"), sample_sketch());
    struct Case {
        SketchCounts counts;
        const char* expected;
    };
    const Case cases[] = {
        {{3, 2}, "record 1 (SK1 outline Z): holds 8 items, expected 12"},
        {{2, 3}, "record 14 (SK9a counts of stage 3): the file ends before it"},
        {{2, 1}, "records follow record 12, the last of the layout"},
        {{2, 301}, "NSTAGE = 301, expected 0 to 300"},
    };
    for (const Case& c : cases) {
        const std::string e = test::error_of([&] { read_sketch_file(dir.path("sk"), c.counts); });
        EXPECT_NE(e.find("SketchDataFile"), std::string::npos) << e;
        EXPECT_NE(e.find(c.expected), std::string::npos) << e;
    }
}

// Words no sketch or diagram model has: an unknown load type (varl-sf took |ILDTP| of -2^31), a
// load of 1E38, a node beyond the table, a radius of 1E-40; each refused naming the record.
TEST(DrawingFiles, RefusesImpossibleWords) {
    test::TempDir dir;
    const std::string sk = dir.path("in-d-fig.004"), dm = dir.path("in-d-fig.005");
    const test::DamagedWord cases[] = {
        {&sk, 12, 1, 0x80000000u, "record 12 (SK9d loads of stage 1): ILDTP = -2147483648, expected -20 to 20"},
        {&sk, 12, 1, 21, "ILDTP = 21, expected -20 to 20"},
        {&sk, 12, 1, 0, "ILDTP = 0, expected a load kind 1 to 20"},
        {&sk, 12, 2, test::bits(1e38f), "PQ = 1E+38, expected -1E+11 to 1E+11"},
        {&sk, 1, 2, test::bits(-3.4e38f), "outline Z 3 = -3.4E+38"},
        {&sk, 7, 2, 0, "record 7 (SK7 tendon groups): INS = 0, expected 1 to 10000"},
        {&dm, 1, 4, test::bits(1e-40f), "record 1 (DM1 counts and radii): radius 1 = 9.999946E-41"},
        {&dm, 3, 3, 4, "DM3: end node 2 = 4, expected 1 to 3"},
        {&dm, 2, 1, test::bits(1e15f), "DM2: node Z, -Y 2 = 1E+15, expected -1000000 to 1000000"},
    };
    const auto write = [&] {
        write_sketch_file(sk, sample_sketch());
        write_diagram_file(dm, sample_diagram());
    };
    const auto read = [&] {
        read_sketch_file(sk, {2, 2});
        read_diagram_file(dm);
    };
    for (const test::DamagedWord& c : cases) {
        const std::string e = test::error_after_damage(write, *c.file, c.record, c.item, c.word, read);
        EXPECT_NE(e.find(c.expected), std::string::npos) << e;
    }
}

}  // namespace
}  // namespace varl::files
