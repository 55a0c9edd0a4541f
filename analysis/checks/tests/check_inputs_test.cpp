// The corrections the checks make to their input: the slab-junction depths of a profile, far
// tendons and ducts, the data's reals as the decimals they were written from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/check_sections.h"
#include "analysis/files/check_files.h"
#include "analysis/runtime/files.h"

namespace varl::checks {
namespace {

TEST(CheckInputs, CutDepthsUnsetInTheDataTakeShareOfTheDepth) {
    struct Case { float hsg, hxg, h; double want_hsg, want_hxg; };
    // Depth 1.6: HSG 0 → 0.32, HSG 0.05 kept; HXG 1.6 → 1.28, 1.62 → 1.28, 1.65 and 1.55 kept.
    const Case cases[] = {
        {0.0f, 1.6f, 1.6f, 0.32, 1.28},  {0.05f, 1.62f, 1.6f, 0.05, 1.28},
        {0.04f, 1.65f, 1.6f, 0.32, 1.65}, {0.3f, 1.55f, 1.6f, 0.3, 1.55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hsg) + " " + std::to_string(c.hxg));
        const CutDepths d = corrected_cut_depths(data_decimal(c.hsg), data_decimal(c.hxg), data_decimal(c.h));
        EXPECT_NEAR(d.hsg, c.want_hsg, 1e-12);
        EXPECT_NEAR(d.hxg, c.want_hxg, 1e-12);
    }
}

TEST(CheckInputs, FarTendonsAndDuctsAddNothing) {
    files::CheckPointGeometry p;
    p.active = {{1e-4f, 12, 2e10f, 0.1f, 1}, {1e-4f, 12, 1e10f, 0.1f, 2}};
    p.passing = {{5e-3f, 2, -3e10f}, {5e-3f, 2, 0.9f}};
    neutralise_far_tendons(p);
    EXPECT_EQ(p.active[0], (files::ActiveTendon{0, 0, 1.0f, 0.1f, 1}));
    EXPECT_EQ(p.active[1], (files::ActiveTendon{1e-4f, 12, 1e10f, 0.1f, 2}));  // 1e10 exactly is kept
    EXPECT_EQ(p.passing[0], (files::PassingTendon{0, 0, 1.0f}));
    EXPECT_EQ(p.passing[1], (files::PassingTendon{5e-3f, 2, 0.9f}));
}

// Four groups of CheckPointGeometryFile (section types 1..4) split by the pair counts of the check
// stages, an empty stage among them: a construction stage keeps of each group its material and
// whether tendons act and ducts pass (groups 1 and 3 have no ducts), the service stage its groups
// whole; a file of more or fewer groups than the stages list is refused with both counts.
TEST(CheckInputs, PointGroupsAreSplitByStageAsTheyAreRead) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("varl-points-" + std::to_string(::getpid()))).string();
    std::vector<files::CheckPointGeometry> groups(4);
    for (int g = 0; g < 4; ++g) {
        files::CheckPointGeometry& p = groups[static_cast<std::size_t>(g)];
        p.section_type = g + 1;
        p.material = 2 - g % 2;
        p.active = {{1e-4f, 12, 0.2f * static_cast<float>(g), 0.1f, 1}};
        if (g % 2 == 0) p.passing = {{5e-3f, 1, 0.3f}};
    }
    files::write_check_point_geometry_file(path, groups);
    files::CheckInputFile input;
    input.nsect = 4;
    input.nmate = 2;
    input.nstlm = 1;
    input.pair_counts = {2, 0, 1, 1};
    const CheckPoints stages = read_points_by_stage(path, input);
    ASSERT_EQ(stages.construction.size(), 3u);
    EXPECT_EQ(stages.construction[0], (std::vector<ConstructionPoint>{{2, true}, {1, false}}));
    EXPECT_TRUE(stages.construction[1].empty());
    EXPECT_EQ(stages.construction[2], (std::vector<ConstructionPoint>{{2, true}}));
    EXPECT_EQ(stages.service, (std::vector<files::CheckPointGeometry>{groups[3]}));
    for (const std::vector<std::int32_t>& counts : {std::vector<std::int32_t>{2, 1}, std::vector<std::int32_t>{2, 3}}) {
        input.pair_counts = counts;
        try {
            read_points_by_stage(path, input);
            ADD_FAILURE() << "a file of 4 groups was taken for " << counts[0] + counts[1];
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("holds 4 check sections, but CheckInputFile's check stages list " +
                                                 std::to_string(counts[0] + counts[1])),
                      std::string::npos)
                << e.what();
        }
    }
    std::remove(path.c_str());
}

TEST(CheckInputs, DataRealsAsTheirDecimals) {
    EXPECT_EQ(data_decimal(22.4f), 22.4);
    EXPECT_EQ(data_decimal(1.83f), 1.83);
    EXPECT_EQ(data_decimal(0.0f), 0.0);
    EXPECT_EQ(data_decimal(-2.1045f), -2.1045);
}

TEST(CheckInputs, ServiceRecordsFollowTheCheckPointsOfStageForceFile) {
    // Five check points, the second out of place in the service stage: CPIDX 1, 0, 2, 3, 4 over
    // m = 4 places. Place 2 is check point 3: group 1 case 1 at 10 · 2 = 20; group 2 case 10 of
    // place 4 (check point 5) at 10 · 5 · 1 + 10 · 4 + 9 = 99.
    const std::vector<std::int32_t> cpidx = {1, 0, 2, 3, 4};
    const ServiceRecords r(cpidx, 4, "list");
    EXPECT_EQ(r.point(1), 2u);
    EXPECT_EQ(r.record(0, 0, 0), 0u);
    EXPECT_EQ(r.record(0, 1, 0), 20u);
    EXPECT_EQ(r.record(1, 3, 9), 99u);
    // A place held twice, a place held by none, a place beyond the list: refused naming the file.
    const std::vector<std::vector<std::int32_t>> bad = {{1, 1, 2, 3, 4}, {1, 0, 2, 0, 4}, {1, 0, 2, 3, 5}};
    for (const auto& b : bad) EXPECT_THROW(ServiceRecords(b, 4, "list"), FileError);
}

TEST(CheckInputs, AGradientListOfAnotherLengthThanItsProfileIsRefusedNamingTheType) {
    // A 1.0 m x 1.2 m rectangle of three levels; the girder type's gradient gives two values.
    files::CheckInputFile input;
    files::CheckSectionLines& s = input.sections.emplace_back();
    s.lines = {{1.0f, 0.0f}, {1.0f, 0.6f}, {1.0f, 1.2f}};
    s.hsg = 0.0f, s.hxg = 1.2f;  // the slab junctions left at the edges
    s.has_temperature = true;
    s.temperatures = {14.0f, 0.0f};
    try {
        section_types(input, "in-sechk.019");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("CheckInputFile in-sechk.019, section type 1: 2 temperatures"),
                  std::string::npos)
            << e.what();
    }
    // With one value a level the type's record is the rectangle's: A = 1.2, yc = 0.6, I = 1.2³/12,
    // the cuts at 0.2 h and 0.8 h.
    s.temperatures = {14.0f, 2.0f, 0.0f};
    const std::vector<SectionType> t = section_types(input, "in-sechk.019");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NEAR(t[0].record.area, 1.2, 1e-6);
    EXPECT_NEAR(t[0].record.yc, 0.6, 1e-6);
    EXPECT_NEAR(t[0].record.inertia, 1.2 * 1.2 * 1.2 / 12, 1e-6);
    EXPECT_NEAR(t[0].cuts.hsg, 0.24, 1e-6);
    EXPECT_NEAR(t[0].cuts.hxg, 0.96, 1e-6);
}

}  // namespace
}  // namespace varl::checks
