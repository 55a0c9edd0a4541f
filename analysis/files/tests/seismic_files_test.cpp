// SeismicForceFile: the layout decoded from the file's bytes (six blocks, 7-real and 1-real
// records in direction order), the empty file of a model without check points, and files that
// differ from the layout refused with the direction and record named.
#include "analysis/files/seismic_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "analysis/files/codec_support.h"
#include "analysis/files/tests/written_files.h"
#include "analysis/testing/support.h"

namespace varl::files {
namespace {

SeismicForceFile two_points() {
    SeismicForceFile s;
    for (std::size_t d = 0; d < kSeismicDirections; ++d) {
        const float b = 100.0f * static_cast<float>(d + 1);
        s.directions[d].forces = {{b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7},
                                  {b + 11, b + 12, b + 13, b + 14, b + 15, b + 16, b + 17}};
        s.directions[d].distortion = {b + 0.5f, b + 0.25f};
    }
    return s;
}

float real_of(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

TEST(SeismicForceFile, RecordsFollowTheLayoutDirectionByDirection) {
    test::TempDir dir;
    const std::string path = dir.path("sta-forc.039");
    const SeismicForceFile s = two_points();
    write_seismic_force_file(path, s);
    // Decoded from the bytes by the test library's own framing reader: per direction NPCHK force
    // records, then NPCHK single values, 6 NPCHK records in all.
    const auto records = varl::testing::file_records(path);
    ASSERT_EQ(records.size(), 12u);
    for (std::size_t d = 0; d < 3; ++d) {
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& force = records[4 * d + k];
            ASSERT_EQ(force.size(), 7u);
            for (std::size_t q = 0; q < 7; ++q) EXPECT_EQ(real_of(force[q]), s.directions[d].forces[k][q]);
            const auto& single = records[4 * d + 2 + k];
            ASSERT_EQ(single.size(), 1u);
            EXPECT_EQ(real_of(single[0]), s.directions[d].distortion[k]);
        }
    }
    EXPECT_EQ(read_seismic_force_file(path, 2), s);
}

TEST(SeismicForceFile, NoCheckPointsGiveAnEmptyFile) {
    test::TempDir dir;
    const std::string path = dir.path("sta-forc.039");
    write_seismic_force_file(path, SeismicForceFile{});
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(read_seismic_force_file(path, 0), SeismicForceFile{});
}

TEST(SeismicForceFile, FilesOtherThanTheLayoutRefused) {
    test::TempDir dir;
    const std::string path = dir.path("sta-forc.039");
    struct Case {
        const char* what;
        std::function<void(RecordFile&)> write;
        const char* message;
    };
    auto seven = [] { return real_record(SectionForces{1, 2, 3, 4, 5, 6, 7}); };
    const std::vector<Case> cases = {
        {"the vertical block missing",
         [&](RecordFile& f) {
             for (int d = 0; d < 2; ++d) {
                 f.write(seven());
                 f.write(RecordBuilder().f32(1));
             }
         },
         "vertical direction forces, check point 1"},
        {"a distortion record of two reals",
         [&](RecordFile& f) {
             f.write(seven());
             f.write(RecordBuilder().f32(1).f32(2));
         },
         "longitudinal direction distortion value, check point 1"},
        {"a record after the last direction",
         [&](RecordFile& f) {
             for (int d = 0; d < 3; ++d) {
                 f.write(seven());
                 f.write(RecordBuilder().f32(1));
             }
             f.write(RecordBuilder().f32(1));
         },
         "records follow record 6"},
        {"a force of 1E38",
         [&](RecordFile& f) { f.write(real_record(SectionForces{1, 2, 3, 1e38f, 5, 6, 7})); },
         "longitudinal direction forces, check point 1): force 4 = 1E+38, expected -1E+11 to 1E+11"},
        {"a distortion value of -1E15",
         [&](RecordFile& f) {
             f.write(seven());
             f.write(RecordBuilder().f32(-1e15f));
         },
         "distortion value = -1E+15"},
    };
    for (const Case& c : cases) {
        {
            RecordFile f(path, OpenMode::CreateNew);
            c.write(f);
            f.close();
        }
        try {
            (void)read_seismic_force_file(path, 1);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(SeismicForceFile, WriterRefusesUnequalTablesAndNonFiniteValues) {
    test::TempDir dir;
    const std::string path = dir.path("sta-forc.039");
    SeismicForceFile s = two_points();
    s.directions[1].distortion.pop_back();
    EXPECT_THROW(write_seismic_force_file(path, s), std::invalid_argument);
    s = two_points();
    s.directions[2].forces[1][3] = std::nanf("");
    EXPECT_THROW(write_seismic_force_file(path, s), FileError);
}

}  // namespace
}  // namespace varl::files
