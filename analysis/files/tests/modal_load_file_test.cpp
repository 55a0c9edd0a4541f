// ModalLoadFile: a round trip, a file whose counts differ from the reader's refused with the record
// named, and a writer that refuses what no reader could take.
#include "analysis/files/modal_load_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "analysis/files/codec_support.h"
#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

RecordBuilder doubles(std::vector<double> v) {
    return std::move(RecordBuilder().f64s(v));
}

TEST(ModalLoadFile, RoundTripKeepsEveryValueAndRecord) {
    test::TempDir dir;
    const std::string path = dir.path("3-2.008");
    const ModalLoadFile f{{{1.5, 0.0, -2.25e-3}, {0.0, 7.0e5, -1.0}}};
    write_modal_load_file(path, f);
    EXPECT_EQ(read_modal_load_file(path, 2, 3), f);
    // The layout has no header: two records of 3 reals, each framed by its byte count 24.
    RecordFile raw(path, OpenMode::Existing);
    EXPECT_EQ(raw.read().data().size(), 24u);
    EXPECT_EQ(raw.read().data().size(), 24u);
    EXPECT_TRUE(raw.at_end());
}

TEST(ModalLoadFile, CountsOtherThanTheReadersRefused) {
    test::TempDir dir;
    const std::string path = dir.path("3-2.008");
    struct Case {
        const char* what;
        std::function<void(RecordFile&)> write;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a mode missing", [](RecordFile& f) { f.write(doubles({1, 2, 3})); }, "record 2 (load of mode 2): the file ends"},
        {"a mode too many",
         [](RecordFile& f) {
             for (int j = 0; j < 3; ++j) f.write(doubles({1, 2, 3}));
         },
         "records follow record 2"},
        {"a record one equation short",
         [](RecordFile& f) {
             f.write(doubles({1, 2, 3}));
             f.write(doubles({1, 2}));
         },
         "record 2 (load of mode 2): holds 4 items, expected 6"},
        {"4-byte reals", [](RecordFile& f) { f.write(RecordBuilder().f32(1).f32(2).f32(3)); },
         "record 1 (load of mode 1): holds 3 items, expected 6"},
        {"a load of 1E300",
         [](RecordFile& f) {
             f.write(doubles({1, 2, 3}));
             f.write(doubles({1, 1e300, 3}));
         },
         "record 2 (load of mode 2): modal load 2 = 1E+300, expected -1E+11 to 1E+11"},
    };
    for (const Case& c : cases) {
        {
            RecordFile f(path, OpenMode::CreateNew);
            c.write(f);
            f.close();
        }
        try {
            (void)read_modal_load_file(path, 2, 3);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(ModalLoadFile, WriterRefusesRaggedOrNonFiniteLoadsAndLeavesNoFile) {
    test::TempDir dir;
    const std::string path = dir.path("3-2.008");
    EXPECT_THROW(write_modal_load_file(path, ModalLoadFile{{{1, 2}, {1}}}), std::invalid_argument);
    EXPECT_THROW(write_modal_load_file(path, ModalLoadFile{{{1, 2}, {1, std::nan("")}}}), FileError);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace varl::files
