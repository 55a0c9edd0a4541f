// StageForceFile, StageForceAuxFile, StageFigureFile, CheckSectionFile and CheckSectionStageFile:
// round trips, the optional records of StageForceFile, and damaged files named by their record.
#include "analysis/files/stage_files.h"

#include <gtest/gtest.h>

#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

using test::error_of;

StageForceFile two_point_file() {
    StageForceFile s;
    StageForceHeader& h = s.header;
    h.ngroup = 2;
    h.ncell = 1;
    h.nsect_girder = 2;
    h.check_points = {{1, 1}, {2, 0}};
    h.group_bounds = {0, 1, 2};
    h.displacement_nodes = {3};
    h.kept_supports = {1, 4};
    h.check_point_levels = {{20, 0.8f}, {20, 0.8f}};
    h.largest_stage_loads = 5;
    h.nsgeo = 2;
    h.radii = {1e20f, -80};
    h.end_sections = {{1, 1}, {1, 2}};
    const SectionForces a{1, 2, 3, 4, 5, 6, 7}, b{-1, -2, -3, -4, -5, -6, -7};
    s.cases.dead_load = {a, b};
    s.cases.distortion = {0.5f, -0.5f};
    s.cases.primary_prestress = {b, a};
    s.cases.further = {{a, a}, {b, b}, {a, b}};
    return s;
}

TEST(StageFiles, StageForceFileRoundTripsWithAndWithoutOptionalRecords) {
    test::TempDir dir;
    const std::string path = dir.path("sta-forc.012");
    StageForceFile s = two_point_file();
    write_stage_force_file(path, s);
    EXPECT_EQ(read_stage_force_file(path, {true, 3}), s);

    // No check points, no displacement nodes, no kept supports, no tendons: R1, R7, R8 only.
    StageForceFile bare;
    bare.header.radii = {50};
    bare.header.end_sections = {{1, 1}};
    write_stage_force_file(path, bare);
    RecordFile f(path, OpenMode::Existing);
    int records = 0;
    while (!f.at_end()) {
        f.read();
        ++records;
    }
    f.close();
    EXPECT_EQ(records, 3);
    EXPECT_EQ(read_stage_force_file(path, {false, 0}), bare);
    // A set asked for that the file does not hold.
    write_stage_force_file(path, s);
    EXPECT_NE(error_of([&] { read_stage_force_file(path, {true, 4}); }).find("further force set 4, check point 1"),
              std::string::npos);
}

TEST(StageFiles, DamagedStageForceFilesAreNamed) {
    test::TempDir dir;
    const std::string path = dir.path("sta-forc.012");
    struct Case {
        const char* what;
        void (*damage)(StageForceFile&);
        const char* message;
    };
    const Case cases[] = {
        {"supports not increasing", [](StageForceFile& s) { s.header.kept_supports = {4, 1}; },
         "R5, the supports of the operation stage): support (increasing) = 1, expected 5 to 200"},
        {"check point beyond the elements", [](StageForceFile& s) { s.header.check_points[1] = {3, 0}; },
         "(R2, the check points), check point 2: element = 3, expected 1 to 2"},
        {"end flag 2", [](StageForceFile& s) { s.header.check_points[0] = {1, 2}; },
         "(R2, the check points), check point 1: end flag = 2, expected 0 to 1"},
        {"group bounds going back", [](StageForceFile& s) { s.header.group_bounds = {0, 2, 1}; },
         "NPIGR(2) = 1, expected 2 to 2"},
        {"set cut short", [](StageForceFile& s) { s.cases.further[2].pop_back(); },
         "further force set 3, check point 2): the file ends before it"},
    };
    for (const Case& c : cases) {
        StageForceFile s = two_point_file();
        c.damage(s);
        write_stage_force_file(path, s);
        const std::string e = error_of([&] { read_stage_force_file(path, {true, 3}); });
        EXPECT_NE(e.find(c.message), std::string::npos) << c.what << ": " << e;
        EXPECT_NE(e.find("StageForceFile"), std::string::npos) << c.what;
    }
    // Reals no bridge has: a force of 1E38, a radius of 1E-40, a level of 3.4E38.
    const struct {
        int record, item;
        std::uint32_t word;
        const char* message;
    } words[] = {
        {10, 3, test::bits(1e38f), "record 10 (dead-load forces, check point 1): force 4 = 1E+38, expected -1E+11 to 1E+11"},
        {8, 4, test::bits(1e-40f), "plan radius 2 = 9.999946E-41"},
        {6, 1, test::bits(3.4e38f), "R6 of check point 1: Z, YR 2 = 3.4E+38"},
        {12, 0, test::bits(-1e15f), "distortion moment = -1E+15"},
    };
    for (const auto& w : words) {
        const std::string e = test::error_after_damage([&] { write_stage_force_file(path, two_point_file()); }, path,
                                                       w.record, w.item, w.word,
                                                       [&] { read_stage_force_file(path, {true, 3}); });
        EXPECT_NE(e.find(w.message), std::string::npos) << e;
    }
    // R1 with a count beyond its limit.
    {
        RecordFile f(path, OpenMode::CreateNew);
        f.write(RecordBuilder().i32(3001).i32s(std::array<std::int32_t, 11>{}));
        f.close();
        const std::string e = error_of([&] { read_stage_force_file(path, {}); });
        EXPECT_NE(e.find("NPCHK = 3001, expected 0 to 3000"), std::string::npos) << e;
    }
}

// A stage's figures on three nodes and two elements.
StageFigureSet three_node_figure_set() {
    StageFigureSet s;
    s.nodes = {{0.1f, -0.2f}, {0, 0}, {1, 2}};
    s.with_prestress = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, {}};
    s.without_prestress = {{}, {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}};
    s.fibre_stresses = {{1, -1, 2, -2}, {3, -3, 4, -4}};
    return s;
}

TEST(StageFiles, AuxAndFigureFilesRoundTrip) {
    test::TempDir dir;
    const std::vector<SectionForces> aux = {{1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, -1}};
    write_stage_force_aux_file(dir.path("sta-forc.31"), aux);
    EXPECT_EQ(read_stage_force_aux_file(dir.path("sta-forc.31"), 2), aux);
    EXPECT_NE(error_of([&] { read_stage_force_aux_file(dir.path("sta-forc.31"), 1); }), "(no error)");

    StageFigureSet s = three_node_figure_set();
    StageFigureSet s2 = s;
    s2.nodes[0] = {5, 5};
    {
        RecordFile f(dir.path("sta-figc.017"), OpenMode::CreateNew);
        write_stage_figure_set(f, s);
        write_stage_figure_set(f, s2);
        f.close();
    }
    EXPECT_EQ(read_stage_figure_file(dir.path("sta-figc.017"), {3, 2, 2}), (std::vector<StageFigureSet>{s, s2}));
    const std::string e = error_of([&] { read_stage_figure_file(dir.path("sta-figc.017"), {3, 2, 3}); });
    EXPECT_NE(e.find("stage 3, node displacements): the file ends before it"), std::string::npos) << e;
    const std::string n = error_of([&] { read_stage_figure_file(dir.path("sta-figc.017"), {2, 2, 2}); });
    EXPECT_NE(n.find("stage 1, node displacements): holds 6 items, expected 4"), std::string::npos) << n;
}

// The block reader takes the stages the record reader takes, and a damaged stage is reported as
// the record reader reports it: a file that ends early, a record of another length, a value out of
// its range (a displacement of 5000 m).
TEST(StageFiles, FigureFileReadByStageBlocks) {
    test::TempDir dir;
    StageFigureSet s = three_node_figure_set();
    StageFigureSet far = s;
    far.nodes[2] = {5000, 0};
    const std::string path = dir.path("sta-figc.017");
    {
        RecordFile f(path, OpenMode::CreateNew);
        for (const StageFigureSet& set : {s, s, far}) write_stage_figure_set(f, set);
        f.close();
    }
    StageFigureReader reader(path, {3, 2, 3});
    StageFigureSet got;
    for (int stage = 1; stage <= 2; ++stage) {
        reader.next(got);
        EXPECT_EQ(got, s) << stage;
    }
    const std::string e = error_of([&] { reader.next(got); });
    EXPECT_NE(e.find("stage 3: node displacement 1 = 5000"), std::string::npos) << e;

    const std::string one_stage = dir.path("one.017");
    {
        RecordFile f(one_stage, OpenMode::CreateNew);
        write_stage_figure_set(f, s);
        f.close();
    }
    struct Case {
        StageFigureCounts counts;
        int stage;
        const char* message;
    };
    for (const Case& c : {Case{{3, 2, 2}, 2, "stage 2, node displacements): the file ends before it"},
                          Case{{2, 2, 2}, 1, "stage 1, node displacements): holds 6 items, expected 4"}}) {
        StageFigureReader r(one_stage, c.counts);
        for (int stage = 1; stage < c.stage; ++stage) r.next(got);
        const std::string m = error_of([&] { r.next(got); });
        EXPECT_NE(m.find(c.message), std::string::npos) << m;
    }
    EXPECT_NE(error_of([&] { StageFigureReader(dir.path("missing.017"), {3, 2, 3}); }), "(no error)");
}

TEST(StageFiles, CheckSectionFilesRoundTripAndRefuseDamage) {
    test::TempDir dir;
    const std::string seck = dir.path("sta-seck.020"), stage = dir.path("sta-seck.029");
    {
        DirectFile f(seck, OpenMode::CreateNew, kCheckSectionRecordLength);
        write_check_section_head(f, 1);
        write_check_section_forces(f, 2, {1, 2, 3, 4});
        write_check_section_forces(f, 3, {5, 6, 7, 8});
        write_check_section_head(f, 4);
        f.close();
    }
    const CheckSectionFile c = read_check_section_file(seck);
    EXPECT_EQ(c.next_free, 4);
    EXPECT_EQ(c.construction, (std::vector<std::array<float, 4>>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
    {
        DirectFile f(seck, OpenMode::Existing, kCheckSectionRecordLength);
        f.write(1, RecordBuilder().i32(6).i32(6).i32(6).i32(6));
        f.close();
    }
    EXPECT_NE(error_of([&] { read_check_section_file(seck); }).find("R0, the next free record = 6, expected 1 to 4"),
              std::string::npos);
    {
        DirectFile f(seck, OpenMode::Existing, kCheckSectionRecordLength);
        f.write(1, RecordBuilder().i32(3).i32(3).i32(2).i32(3));
        f.close();
    }
    EXPECT_NE(error_of([&] { read_check_section_file(seck); }).find("copy 3 of R0 = 2"), std::string::npos);

    // The combination part after R0 = 4: its flags and rows; the static analysis's rows before it
    // are not returned, but one out of range is refused all the same.
    {
        DirectFile f(seck, OpenMode::Existing, kCheckSectionRecordLength);
        write_check_section_head(f, 4);
        write_check_section_flags(f, 4, {1, 0, -1, 1});
        write_check_section_forces(f, 5, {9, 10, 11, 12});
        f.close();
    }
    const CheckSectionCombinations comb = read_check_section_combinations(seck);
    EXPECT_EQ(comb.flags, (std::array<std::int32_t, 4>{1, 0, -1, 1}));
    EXPECT_EQ(comb.rows, (std::vector<std::array<float, 4>>{{9, 10, 11, 12}}));
    {
        DirectFile f(seck, OpenMode::Existing, kCheckSectionRecordLength);
        write_check_section_forces(f, 3, {5, 2.0e11f, 7, 8});
        f.close();
    }
    const std::string far = error_of([&] { read_check_section_combinations(seck); });
    EXPECT_NE(far.find("record 3 of " + seck), std::string::npos) << far;

    {
        DirectFile f(stage, OpenMode::CreateNew, kCheckSectionStageRecordLength);
        write_check_section_stage_record(f, 3, {1.5f, -2.5f});
        f.close();
    }
    // Records 1 and 2 were never written: they read as zeros.
    EXPECT_EQ(read_check_section_stage_file(stage, 3),
              (std::vector<std::array<float, 2>>{{0, 0}, {0, 0}, {1.5f, -2.5f}}));
    EXPECT_NE(error_of([&] { read_check_section_stage_file(stage, 4); }).find("holds 3 records, expected 4"),
              std::string::npos);

    // A write that fails names the file and the record.
    DirectFile closed(stage, OpenMode::Existing, kCheckSectionStageRecordLength);
    closed.close();
    const std::string e = error_of([&] { write_check_section_stage_record(closed, 7, {1, 2}); });
    EXPECT_NE(e.find("CheckSectionStageFile " + stage + " record 7"), std::string::npos) << e;
}

// CheckSectionPrestressFile and CheckSectionTendonFile: records written out of order read back in
// place; a tendon record naming no tendon of the model, or a record never written (tendon 0), is
// refused with the file and the record.
TEST(StageFiles, CheckSectionTendonRecordsRoundTripAndRefuseDamage) {
    test::TempDir dir;
    const std::string pre = dir.path("sta-seck.021"), ten = dir.path("sta-seck.022");
    {
        DirectFile f(pre, OpenMode::CreateNew, kCheckSectionPrestressRecordLength);
        write_check_section_prestress(f, 2, {1953.0f, -12.5f, 0.4f, -3.75f});
        write_check_section_prestress(f, 1, {});
        f.close();
    }
    EXPECT_EQ(read_check_section_prestress_file(pre, 2),
              (std::vector<std::array<float, 4>>{{0, 0, 0, 0}, {1953.0f, -12.5f, 0.4f, -3.75f}}));
    EXPECT_NE(error_of([&] { read_check_section_prestress_file(pre, 3); }).find("holds 2 records, expected 3"),
              std::string::npos);
    // From the second record on: the first is not returned, but a damaged first is still refused.
    EXPECT_EQ(read_check_section_prestress_file(pre, 2, 1),
              (std::vector<std::array<float, 4>>{{1953.0f, -12.5f, 0.4f, -3.75f}}));
    {
        DirectFile f(pre, OpenMode::Existing, kCheckSectionPrestressRecordLength);
        write_check_section_prestress(f, 1, {2.0e11f, 0, 0, 0});
        f.close();
    }
    const std::string far = error_of([&] { read_check_section_prestress_file(pre, 2, 1); });
    EXPECT_NE(far.find("record 1 of " + pre), std::string::npos) << far;
    {
        DirectFile f(ten, OpenMode::CreateNew, kCheckSectionTendonRecordLength);
        write_check_section_tendon(f, 1, {3, 1250.5f});
        write_check_section_tendon(f, 2, {2, 0.0f});
        f.close();
    }
    EXPECT_EQ(read_check_section_tendon_file(ten, 2, 3),
              (std::vector<CheckSectionTendon>{{3, 1250.5f}, {2, 0.0f}}));
    const std::string beyond = error_of([&] { read_check_section_tendon_file(ten, 2, 2); });
    EXPECT_NE(beyond.find("CheckSectionTendonFile " + ten + " record 1"), std::string::npos) << beyond;
    EXPECT_NE(beyond.find("tendon number = 3, expected 1 to 2"), std::string::npos) << beyond;
    {
        DirectFile f(ten, OpenMode::Existing, kCheckSectionTendonRecordLength);
        write_check_section_tendon(f, 4, {1, 900.0f});
        f.close();
    }
    EXPECT_NE(error_of([&] { read_check_section_tendon_file(ten, 4, 3); }).find("record 3"), std::string::npos);
}

}  // namespace
}  // namespace varl::files
