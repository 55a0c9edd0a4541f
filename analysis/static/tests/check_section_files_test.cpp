// The check-section files: CheckInputFile and CheckStageListFile written by their codecs as the
// input check writes them, the records of CheckSectionStageFile and CheckSectionFile read back with
// numpy, and the stops on missing or inconsistent inputs and on a failed write.
#include <gtest/gtest.h>

#include <functional>

#include "analysis/files/stage_files.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/static/check_section_files.h"
#include "analysis/static/tests/stage_results_fixture.h"

namespace varl::staged::test {
namespace {

CheckSectionPaths paths_in(const TempDir& d) {
    return {d / ("in-sechk.019"), d / ("in-insta.036"), d / ("sta-seck.020"),
            d / ("sta-seck.021"), d / ("sta-seck.022"), d / ("sta-seck.029")};
}

// Check stages 1 (check points 1 and 3 in place) and 3, the final stage (all three check points of
// the small model in place).
void write_inputs(const TempDir& d, std::vector<files::CheckStageRecord> records = {}) {
    files::CheckInputFile c;
    c.code_year = 2004;
    c.ifchk = 1;
    c.maxngs = 4;
    c.check_stages = {1, 3};
    c.pair_counts = {2, 3};
    c.stage_pairs = {{{1, 1, 0, 0}, {2, 1, 0, 0}}, {{1, 1, 0, 10}, {2, 0, 1, 20}, {2, 1, 0, 30}}};
    files::write_check_input_file(d / ("in-sechk.019"), c);
    if (records.empty()) {
        records = {{{1, 0, 2}, c.stage_pairs[0]}, {{1, 2, 3}, c.stage_pairs[1]}};
    }
    files::write_check_stage_list_file(d / ("in-insta.036"), records, {3, 3, c.check_stages, c.pair_counts});
}

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunStop& s) {
        return "stop " + std::to_string(s.exit_code) + ": " + s.message;
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(CheckSectionFiles, StressAndForceRecordsOfTheCheckStages) {
    TempDir d;
    write_inputs(d);
    CheckSectionFiles f = open_section_files(paths_in(d));
    EXPECT_EQ(f.code_year, 2004);
    EXPECT_EQ(f.maxngs, 4);
    EXPECT_EQ(f.maxngs_next, 3);
    EXPECT_EQ(f.check_stages, (std::vector<std::int32_t>{1, 3}));
    EXPECT_TRUE(f.is_check_stage(3));
    EXPECT_FALSE(f.is_check_stage(2));

    const model::BridgeModel m = small_model();
    const std::vector<CheckPoint> points = check_points(m);
    ResultTables t;
    t.allocate(2, 4, 5, 0);
    fill_forces(t);
    t.check_stress = {{1, 2, 3, 4}, {5, 6, 7, 8}};

    // Stage 1: check point 2 is not in place (CPIDX 0).
    const files::CheckStageRecord s1 = read_check_stage(f, 3, 1, false);
    EXPECT_EQ(s1.cpidx, (std::vector<std::int32_t>{1, 0, 2}));
    write_stage_sections(f, 0, points, s1.cpidx, t, 1, 3);
    // Stage 3 with the base 2: stresses at 3..5, forces (Mx, N of A + B + C) at B + 4 .. B + 6.
    t.check_stress = {{10, 20, 30, 40}, {50, 60, 70, 80}};
    const files::CheckStageRecord s3 = read_check_stage(f, 3, 3, true);
    EXPECT_EQ(s3.pairs.at(2).lo, 30);
    write_stage_sections(f, 2, points, s3.cpidx, t, 3, 3);
    close_section_files(f);

    Decoded g = decode("seck029 '" + d / ("sta-seck.029") + "'");
    ASSERT_EQ(g["status"], std::vector<double>{0});
    EXPECT_EQ(g["records"], std::vector<double>{2 + 2 * 3});
    EXPECT_EQ(g["record 1"], (std::vector<double>{3, 4}));    // element 1 end J
    EXPECT_EQ(g["record 2"], (std::vector<double>{7, 8}));    // element 2 end J
    EXPECT_EQ(g["record 3"], (std::vector<double>{30, 40}));
    EXPECT_EQ(g["record 4"], (std::vector<double>{50, 60}));  // element 2 end I
    EXPECT_EQ(g["record 5"], (std::vector<double>{70, 80}));
    EXPECT_EQ(g["record 6"], (std::vector<double>{116.75, 111.75}));
    EXPECT_EQ(g["record 7"], (std::vector<double>{206.75, 201.75}));
    EXPECT_EQ(g["record 8"], (std::vector<double>{216.75, 211.75}));
    // CheckSectionFile: no construction record written here, so record 1 is the next free, 2.
    Decoded s = decode("seck020 '" + d / ("sta-seck.020") + "'");
    EXPECT_EQ(s["records"], std::vector<double>{1});
    EXPECT_EQ(s["record 1"], (std::vector<double>{2, 2, 2, 2}));
    EXPECT_EQ(fs::file_size(d / ("sta-seck.021")), 0u);
    EXPECT_EQ(fs::file_size(d / ("sta-seck.022")), 0u);
}

TEST(CheckSectionFiles, WithoutCheckStagesOnlyTheStageFileIsCreated) {
    TempDir d;
    files::CheckInputFile c;
    c.code_year = 85;
    c.ifchk = 0;
    files::write_check_input_file(d / ("in-sechk.019"), c);
    CheckSectionFiles f = open_section_files(paths_in(d));
    EXPECT_EQ(f.nchks(), 0);
    close_section_files(f);
    EXPECT_TRUE(fs::exists(d / ("sta-seck.029")));
    EXPECT_EQ(fs::file_size(d / ("sta-seck.029")), 0u);
    for (const char* name : {"sta-seck.020", "sta-seck.021", "sta-seck.022"}) EXPECT_FALSE(fs::exists(d / (name)));
}

TEST(CheckSectionFiles, MissingAndInconsistentInputsAreNamed) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> prepare;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no CheckInputFile", [](const TempDir&) {}, "CheckInputFile "},
        {"no CheckStageListFile", [](const TempDir& d) { write_inputs(d); fs::remove(d / ("in-insta.036")); },
         "CheckStageListFile "},
        {"a record shorter than its counts",
         [](const TempDir& d) {
             write_inputs(d);
             RecordFile l(d / ("in-insta.036"), OpenMode::CreateNew);
             l.write(RecordBuilder().i32(2).i32(1));
             l.close();
         },
         "record 1 (check stage 1) holds 8 bytes"},
        {"a position used twice", [](const TempDir& d) { write_inputs(d, {{{1, 1, 0}, {{1, 1, 0, 0}, {2, 1, 0, 0}}}, {{1, 2, 3}, {{1, 1, 0, 10}, {2, 0, 1, 20}, {2, 1, 0, 30}}}}); },
         "CPIDX(2) = 1 is the position of an earlier section"},
        {"a position beyond M", [](const TempDir& d) { write_inputs(d, {{{3, 0, 1}, {{1, 1, 0, 0}, {2, 1, 0, 0}}}, {{1, 2, 3}, {{1, 1, 0, 10}, {2, 0, 1, 20}, {2, 1, 0, 30}}}}); },
         "CPIDX(1) = 3, expected 0 to 2"},
        {"check stages not ascending",
         [](const TempDir& d) {
             files::CheckInputFile c;
             c.code_year = 2004;
             c.ifchk = 1;
             c.check_stages = {3, 1};
             c.pair_counts = {1, 1};
             c.stage_pairs = {{{1, 1, 0, 0}}, {{1, 1, 0, 0}}};
             files::write_check_input_file(d / ("in-sechk.019"), c);
         },
         "record 4: check stage 2 = 1 does not follow stage 3"},
    };
    for (const Case& c : cases) {
        TempDir d;
        c.prepare(d);
        const std::string e = error_of([&] {
            CheckSectionFiles f = open_section_files(paths_in(d));
            read_check_stage(f, 3, 1, false);
        });
        EXPECT_NE(e.find(c.message), std::string::npos) << c.what << ": " << e;
    }
}

TEST(CheckSectionFiles, AFailedWriteStopsNamingTheFileAndRecord) {
    TempDir d;
    write_inputs(d);
    CheckSectionFiles f = open_section_files(paths_in(d));
    const files::CheckStageRecord s1 = read_check_stage(f, 3, 1, false);
    ResultTables t;
    t.allocate(2, 4, 5, 0);
    const std::vector<CheckPoint> points = check_points(small_model());
    // A full device: the write itself fails.
    if (fs::exists("/dev/full")) {
        f.stage_file.open("/dev/full", OpenMode::Existing, 8);
        const std::string e = error_of([&] { write_stage_sections(f, 0, points, s1.cpidx, t, 1, 3); });
        EXPECT_EQ(e.rfind("stop 1:  error during writing file sta-seck.029\n", 0), 0u) << e;
        EXPECT_NE(e.find("/dev/full record 1"), std::string::npos) << e;
    }
    // A file no longer open.
    f.stage_file.open(d / ("sta-seck.029"), OpenMode::Existing, 8);
    f.stage_file.close();
    const std::string e = error_of([&] { write_stage_sections(f, 4, points, s1.cpidx, t, 1, 3); });
    EXPECT_EQ(e.rfind("stop 1:  error during writing file sta-seck.029\n", 0), 0u) << e;
    EXPECT_NE(e.find("sta-seck.029 record 5"), std::string::npos) << e;
}

// CheckSectionTendonFile with MAXNGS = 4 and three check points: the reset writes records 1..12
// holding their own numbers; the tendons of the check section at position 2 go to records 5..;
// a fifth tendon would spill into the next section's records: the run stops naming the section
// and both counts, and nothing of it is written.
TEST(CheckSectionFiles, TendonRecordsOfACheckSectionStayInItsMaxngsSlots) {
    TempDir d;
    write_inputs(d);
    CheckSectionFiles f = open_section_files(paths_in(d));
    const std::vector<CheckPoint> points = check_points(small_model());
    clear_tendon_records(f, static_cast<std::int32_t>(points.size()));
    const std::vector<files::CheckSectionTendon> two = {{7, 1200.5f}, {9, 1100.25f}};
    write_section_tendons(f, 2, points[2], 2, 3, two);
    const std::vector<files::CheckSectionTendon> five(5, files::CheckSectionTendon{1, 1000.0f});
    const std::string e = error_of([&] { write_section_tendons(f, 1, points[1], 3, 3, five); });
    EXPECT_EQ(e.rfind("stop 1: ", 0), 0u) << e;
    for (const char* part : {"check section 2 ", "element 2, end i", "stage 3", "5 tendons", "MAXNGS = 4"})
        EXPECT_NE(e.find(part), std::string::npos) << part << " in " << e;
    close_section_files(f);
    const std::vector<files::CheckSectionTendon> r = files::read_check_section_tendon_file(d / ("sta-seck.022"), 12, 9);
    for (int k = 1; k <= 12; ++k) {
        const files::CheckSectionTendon want = k == 5 ? two[0] : k == 6 ? two[1] : files::CheckSectionTendon{k, 0.0f};
        EXPECT_EQ(r[static_cast<std::size_t>(k - 1)], want) << k;
    }
}

}  // namespace
}  // namespace varl::staged::test
