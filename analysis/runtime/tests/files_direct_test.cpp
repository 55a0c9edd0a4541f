// Direct-access files (record r at (r - 1) * L, zeros where never written, errors past the end) and
// streams of 4-byte words.
#include <filesystem>

#include "analysis/runtime/tests/files_test_util.h"

namespace varl::test {
namespace {

using DirectFiles = RunFilesClean;

TEST_F(DirectFiles, RecordsLieAtTheirOffsetsPaddedWithZeros) {
    const std::string p = dir / "d.bin";
    DirectFile f(p, OpenMode::CreateNew, 12);
    f.write(2, RecordBuilder().i32(7).f32(0.5f));
    EXPECT_EQ(f.record_count(), 2);
    f.close();
    EXPECT_EQ(read_file(p), hex_bytes("000000000000000000000000 07000000 0000003f 00000000"));
}

TEST_F(DirectFiles, NeverWrittenRecordsReadAsZerosAndTheEndIsAnError) {
    const std::string p = dir / "sparse.bin";
    DirectFile f(p, OpenMode::CreateNew, 8);
    f.write(10, RecordBuilder().f64(2.5));
    EXPECT_EQ(f.record_count(), 10);
    for (long r = 1; r <= 9; ++r) {
        RecordReader rec = f.read(r);
        EXPECT_EQ(rec.size(), 8u);
        EXPECT_EQ(rec.f64(), 0.0);
    }
    EXPECT_EQ(f.read(10).f64(), 2.5);
    EXPECT_EQ(file_error_of([&] { f.read(11); }),
              "cannot read record 11 of " + p + ": it lies past the end of the file (10 records of 8 bytes)");
    std::int32_t three[3];
    EXPECT_EQ(file_error_of([&] { f.read(10).i32s(three); }),
              "record 10 of " + p + " holds 8 bytes; read asks for more");
    EXPECT_EQ(std::filesystem::file_size(p), 80u);
}

struct BadCall {
    const char* name;
    std::function<void(DirectFile&)> call;
    const char* message;  // with @ for the path
};

TEST_F(DirectFiles, BadRecordNumbersAndLengthsAreErrors) {
    const std::string p = dir / "bad.bin";
    const BadCall calls[] = {
        {"too long", [](DirectFile& f) { f.write(1, RecordBuilder().i32(1).i32(2).i32(3)); },
         "cannot write record 1 of @: 12 bytes do not fit its record length of 8 bytes"},
        {"record 0", [](DirectFile& f) { f.write(0, RecordBuilder()); },
         "cannot write record 0 of @: records are numbered from 1"},
        {"record -3", [](DirectFile& f) { f.read(-3); },
         "cannot read record -3 of @: records are numbered from 1"},
        {"empty file", [](DirectFile& f) { f.read(1); },
         "cannot read record 1 of @: it lies past the end of the file (0 records of 8 bytes)"},
    };
    for (const BadCall& c : calls) {
        SCOPED_TRACE(c.name);
        DirectFile f(p, OpenMode::CreateNew, 8);
        std::string expect = c.message;
        expect.replace(expect.find('@'), 1, p);
        EXPECT_EQ(file_error_of([&] { c.call(f); }), expect);
    }
    EXPECT_EQ(file_error_of([&] { DirectFile(p, OpenMode::Existing, 0); }),
              "cannot open " + p + " for direct access: record length 0 is not valid");
}

// A partial last record (a file not written with this record length) is past the end.
TEST_F(DirectFiles, ReopenedFileKeepsItsRecords) {
    const std::string p = dir / "k.bin";
    write_file(p, hex_bytes("01000000 02000000 03000000 0400"));
    DirectFile f(p, OpenMode::Existing, 4);
    EXPECT_EQ(f.record_count(), 3);
    EXPECT_EQ(f.read(3).i32(), 3);
    EXPECT_NE(file_error_of([&] { f.read(4); }).find("past the end"), std::string::npos);
    f.write(2, RecordBuilder().i32(-5));  // a header word corrected in place
    f.close();
    EXPECT_EQ(read_file(p), hex_bytes("01000000 fbffffff 03000000 0400"));
}

// Records straddling the cache's pages, rewritten after being read, in a file larger than the
// cache holds; with the writes going to the file at once and held in the cache.
TEST_F(DirectFiles, ReadsSeeEveryWrite) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held writes" : "writes at once");
        const std::string p = dir / "m.bin";
        const std::size_t len = 4224;  // 528 doubles, as an element matrix record
        const long n = 5000;           // about 21 MB
        DirectFile f(p, OpenMode::CreateNew, len);
        if (held) f.hold_writes();
        auto record = [&](long r, int pass) {
            std::vector<double> v(528);
            for (std::size_t k = 0; k < v.size(); ++k) v[k] = r * 1000.0 + k + pass * 0.5;
            return RecordBuilder().f64s(v);
        };
        auto check = [&](long r, int pass) {
            std::vector<double> got(528), want(528);
            f.read(r).f64s(got);
            RecordReader(record(r, pass).data(), "").f64s(want);
            return got == want;
        };
        for (long r = n; r >= 1; --r) f.write(r, record(r, 0));
        for (long r = 1; r <= n; ++r) {
            ASSERT_TRUE(check(r, 0)) << "record " << r;
            if (r % 3 == 0) f.write(r, record(r, 1));  // rewritten after its page was read
        }
        for (long r = n; r >= 1; --r) ASSERT_TRUE(check(r, r % 3 == 0 ? 1 : 0)) << "record " << r;
        EXPECT_EQ(f.record_count(), n);
        f.close();
        // What the file holds after the close: record 4999 (rewritten) at its offset.
        DirectFile back(p, OpenMode::Existing, len);
        std::vector<double> v(528);
        back.read(4998).f64s(v);
        EXPECT_EQ(v[527], 4998 * 1000.0 + 527 + 0.5);
        EXPECT_EQ(std::filesystem::file_size(p), static_cast<std::uintmax_t>(n) * len);
    }
}

// Held writes: nothing in the file before the flush, reads see them at once; the flush writes the
// records and the zeros between them, and the file ends with the last record written. A failed
// write is reported at the flush, naming the first record held; close_and_delete drops them.
TEST_F(DirectFiles, HeldWritesReachTheFileAtFlush) {
    const std::string p = dir / "h.bin";
    DirectFile f(p, OpenMode::CreateNew, 4);
    f.hold_writes();
    f.write(2, RecordBuilder().i32(7));
    f.write(4, RecordBuilder().i32(-1));
    EXPECT_EQ(std::filesystem::file_size(p), 0u);
    EXPECT_EQ(f.read(4).i32(), -1);
    EXPECT_EQ(f.read(3).i32(), 0);
    EXPECT_EQ(f.record_count(), 4);
    f.flush();
    EXPECT_EQ(read_file(p), hex_bytes("00000000 07000000 00000000 ffffffff"));
    f.write(1, RecordBuilder().i32(5));  // over what the file holds
    f.close();
    EXPECT_EQ(read_file(p), hex_bytes("05000000 07000000 00000000 ffffffff"));

    DirectFile dropped(p, OpenMode::Existing, 4);
    dropped.hold_writes();
    dropped.write(9, RecordBuilder().i32(1));
    dropped.close_and_delete();
    EXPECT_FALSE(std::filesystem::exists(p));

    if (std::filesystem::exists("/dev/full")) {
        DirectFile full("/dev/full", OpenMode::Existing, 4);
        full.hold_writes();
        full.write(3, RecordBuilder().i32(1));
        full.write(4, RecordBuilder().i32(2));
        EXPECT_EQ(file_error_of([&] { full.flush(); }).rfind("cannot write record 3 of /dev/full: ", 0), 0u);
    }
}

using StreamFiles = RunFilesClean;

TEST_F(StreamFiles, WordsAreLittleEndianAtWordPositions) {
    const std::string p = dir / "s.bin";
    StreamFile s(p, OpenMode::CreateNew);
    s.put_i32(1);
    s.put_f32(1.0f);
    const std::int32_t more[] = {-2, 258};
    s.put_i32s(more);
    EXPECT_EQ(s.word_position(), 4);
    EXPECT_EQ(s.word_count(), 4);
    s.seek_word(1);
    EXPECT_EQ(s.get_f32(), 1.0f);
    s.put_i32(77);  // over word 2, nothing cut off
    EXPECT_EQ(s.word_count(), 4);
    EXPECT_EQ(s.get_i32(), 258);
    EXPECT_TRUE(s.at_end());
    EXPECT_EQ(file_error_of([&] { s.get_i32(); }),
              "end of file reading word 5 of " + p + ", which holds 4 words");
    s.seek_word(6);  // past the end: the gap reads as zeros
    const float tail[] = {0.5f};
    s.put_f32s(tail);
    s.seek_word(0);
    std::int32_t all[7];
    s.get_i32s(all);
    s.close();
    EXPECT_EQ(read_file(p), hex_bytes("01000000 0000803f 4d000000 02010000 00000000 00000000 0000003f"));
    EXPECT_EQ(all[2], 77);
    EXPECT_EQ(all[5], 0);
}

TEST_F(StreamFiles, ReadingPastTheEndOrACutWordIsAnError) {
    const std::string p = dir / "cut.bin";
    write_file(p, hex_bytes("05000000 0600"));
    StreamFile s(p, OpenMode::Existing);
    EXPECT_EQ(s.word_count(), 1);
    std::int32_t two[2];
    EXPECT_EQ(file_error_of([&] { s.get_i32s(two); }),
              "word 2 of " + p + " is cut short: the file ends 2 bytes into it");
    EXPECT_EQ(s.word_position(), 0);
    EXPECT_EQ(s.get_i32(), 5);
    EXPECT_FALSE(s.at_end());
    EXPECT_EQ(file_error_of([&] { s.get_f32(); }),
              "word 2 of " + p + " is cut short: the file ends 2 bytes into it");
    EXPECT_EQ(file_error_of([&] { s.seek_word(-1); }),
              "cannot position " + p + " at word -1: no such position");
}

// A stream's header word corrected through a direct-access file of 4-byte records.
TEST_F(StreamFiles, WordCorrectedThroughDirectAccess) {
    const std::string p = dir / "model.bin";
    {
        StreamFile s(p, OpenMode::CreateNew);
        const std::int32_t words[] = {1, 2, 3, 4};
        s.put_i32s(words);
    }
    {
        DirectFile d(p, OpenMode::Existing, 4);
        d.write(3, RecordBuilder().i32(30));
    }
    StreamFile s(p, OpenMode::Existing);
    std::int32_t words[4];
    s.get_i32s(words);
    EXPECT_EQ(words[2], 30);
    EXPECT_EQ(words[3], 4);
}

}  // namespace
}  // namespace varl::test
