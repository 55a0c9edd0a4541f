// Sequential record files: the byte framing, partial and over-long reads, the end, damaged frames,
// backspace, and writing after reading.
#include <cfloat>
#include <fstream>
#include <functional>
#include <limits>
#include <filesystem>

#include "analysis/runtime/tests/files_test_util.h"

namespace varl::test {
namespace {

using RecordFiles = RunFilesClean;

// Four records: three integers, an empty one, a float, a double.
void write_sample(RecordFile& f) {
    f.write(RecordBuilder().i32(1).i32(2).i32(3));
    f.write(RecordBuilder());
    f.write(RecordBuilder().f32(1.0f));
    f.write(RecordBuilder().f64(-2.0));
}

// The same four records, framed by hand: little-endian counts before and after each.
const std::string kSampleBytes = hex_bytes(
    "0c000000 01000000 02000000 03000000 0c000000"
    "00000000 00000000"
    "04000000 0000803f 04000000"
    "08000000 00000000000000c0 08000000");

TEST_F(RecordFiles, FramingIsByteCountsBeforeAndAfter) {
    const std::string p = dir / "r.bin";
    RecordFile f(p, OpenMode::CreateNew);
    write_sample(f);
    EXPECT_EQ(f.record_number(), 4);
    f.close();
    EXPECT_EQ(read_file(p), kSampleBytes);
}

TEST_F(RecordFiles, ReadTakesLeadingItemsAndStopsAtTheEnd) {
    const std::string p = dir / "r.bin";
    write_file(p, kSampleBytes);
    RecordFile f(p, OpenMode::Existing);
    RecordReader r1 = f.read();
    EXPECT_EQ(r1.i32(), 1);  // the rest of record 1 is skipped
    EXPECT_EQ(f.read().size(), 0u);
    RecordReader r3 = f.read();
    EXPECT_EQ(r3.f32(), 1.0f);
    EXPECT_EQ(file_error_of([&] { r3.i32(); }), "record 3 of " + p + " holds 4 bytes; read asks for more");
    EXPECT_EQ(f.read().f64(), -2.0);
    EXPECT_TRUE(f.at_end());
    EXPECT_EQ(file_error_of([&] { f.read(); }), "end of file reading record 5 of " + p);
    EXPECT_EQ(f.record_number(), 4);
    f.rewind();
    EXPECT_FALSE(f.at_end());
    RecordReader again = f.read();
    std::int32_t three[3];
    again.i32s(three);
    EXPECT_EQ(three[2], 3);
    EXPECT_EQ(file_error_of([&] { f.read().f64(); }),
              "record 2 of " + p + " holds 0 bytes; read asks for more");
}

struct DamageCase {
    const char* name;
    const char* hex;      // the whole file
    int good_records;     // records read before the damage
    const char* message;  // after "record N of <path> "
};

const DamageCase kDamage[] = {
    {"lengths disagree", "04000000 01000000 05000000", 0,
     "is damaged: the length before it (4 bytes) and the length after it (5) disagree"},
    {"length past end", "04000000 07000000 04000000 10000000 01000000 10000000", 1,
     "is damaged: its length (16 bytes) runs past the end of the file (12 bytes remain, framing included)"},
    {"huge length", "ffffff7f 00000000", 0,
     "is damaged: its length (2147483647 bytes) runs past the end of the file (8 bytes remain, framing "
     "included)"},
    {"trailer cut short", "04000000 01000000 0400", 0,
     "is damaged: its length (4 bytes) runs past the end of the file (10 bytes remain, framing included)"},
    {"negative length", "feffffff 00000000 feffffff", 0, "is damaged: its length marker is negative (-2)"},
    {"frame cut short", "00000000 00000000 0100", 1,
     "is damaged: only 2 bytes remain, too few for a record frame"},
};

TEST_F(RecordFiles, DamagedFramesAreReportedNotReadPast) {
    for (const DamageCase& c : kDamage) {
        SCOPED_TRACE(c.name);
        const std::string p = dir / "d.bin";
        write_file(p, hex_bytes(c.hex));
        RecordFile f(p, OpenMode::Existing);
        for (int i = 0; i < c.good_records; ++i) EXPECT_NO_THROW(f.read());
        EXPECT_EQ(file_error_of([&] { f.read(); }),
                  "record " + std::to_string(c.good_records + 1) + " of " + p + " " + c.message);
        EXPECT_EQ(f.record_number(), c.good_records);

        // The same read into a reader that holds a record already: the same message, and the
        // reader is left empty.
        f.rewind();
        RecordReader r(std::vector<unsigned char>(40, 1), "a record before");
        for (int i = 0; i < c.good_records; ++i) EXPECT_NO_THROW(f.read(r));
        EXPECT_EQ(file_error_of([&] { f.read(r); }),
                  "record " + std::to_string(c.good_records + 1) + " of " + p + " " + c.message);
        EXPECT_EQ(r.size(), 0u);
        EXPECT_EQ(f.record_number(), c.good_records);
    }
}

// Records read one after another into one reader: each has its own length, items and name,
// a short record after a longer one included.
TEST_F(RecordFiles, ReadingIntoOneReaderGivesEachRecordInTurn) {
    const std::string p = dir / "r.bin";
    write_file(p, kSampleBytes);
    RecordFile f(p, OpenMode::Existing);
    RecordReader r;
    EXPECT_EQ(r.size(), 0u);
    f.read(r);
    EXPECT_EQ(r.size(), 12u);
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.where(), "record 1 of " + p);
    f.read(r);
    EXPECT_EQ(r.size(), 0u);
    EXPECT_EQ(file_error_of([&] { r.i32(); }), "record 2 of " + p + " holds 0 bytes; read asks for more");
    f.read(r);
    EXPECT_EQ(r.remaining(), 4u);
    EXPECT_EQ(r.f32(), 1.0f);
    EXPECT_EQ(file_error_of([&] { r.i32(); }), "record 3 of " + p + " holds 4 bytes; read asks for more");
    f.read(r);
    EXPECT_EQ(r.f64(), -2.0);
    EXPECT_EQ(r.data(), std::vector<unsigned char>(kSampleBytes.begin() + 44, kSampleBytes.begin() + 52));
    EXPECT_EQ(file_error_of([&] { f.read(r); }), "end of file reading record 5 of " + p);
    EXPECT_EQ(r.size(), 0u);
}

// Backspace steps back by the length marker that closes the record before the position, over
// records read and records written alike. Each case starts from the four sample records (12, 0, 4
// and 8 bytes), runs its steps, and reads the record then at the position: its length tells where
// the position is. The file's bytes at the end are framed by hand.
TEST_F(RecordFiles, BackspaceStepsBackByTheClosingMarker) {
    struct Case {
        const char* steps;  // r read, b backspace, e write an empty record, w write the integer 9
        long record_number;
        std::size_t next_length;  // of the record read after the steps
        std::string bytes;        // the file after the steps
    };
    const std::string nine = "04000000 09000000 04000000";
    const std::string empty = "00000000 00000000";
    const std::string first = "0c000000 01000000 02000000 03000000 0c000000";
    const Case cases[] = {
        {"bb", 0, 12, kSampleBytes},
        {"rrb", 1, 0, kSampleBytes},
        {"rrrb", 2, 4, kSampleBytes},
        {"rrrrb", 3, 8, kSampleBytes},
        {"rrrrbbbb", 0, 12, kSampleBytes},
        {"rbbr", 1, 0, kSampleBytes},
        {"rrrrbbrb", 2, 4, kSampleBytes},
        {"rewb", 2, 4, hex_bytes(first + empty + nine)},
        {"rewbb", 1, 0, hex_bytes(first + empty + nine)},
        {"rewbbbb", 0, 12, hex_bytes(first + empty + nine)},
        {"ewbb", 0, 0, hex_bytes(empty + nine)},
        {"rrbwb", 1, 4, hex_bytes(first + nine)},
        {"rrbwbe", 2, 0, hex_bytes(first + empty)},
        {"wb", 0, 4, hex_bytes(nine)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const std::string p = dir / "b.bin";
        write_file(p, kSampleBytes);
        RecordFile f(p, OpenMode::Existing);
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
                case 'r': f.read(); break;
                case 'b': f.backspace(); break;
                case 'e': f.write(RecordBuilder()); break;
                case 'w': f.write(RecordBuilder().i32(9)); break;
            }
        }
        EXPECT_EQ(f.record_number(), c.record_number);
        if (std::string(c.steps).back() == 'e') {
            EXPECT_TRUE(f.at_end());
            f.backspace();
        }
        const RecordReader next = f.read();
        EXPECT_EQ(next.size(), c.next_length);
        f.close();
        EXPECT_EQ(read_file(p), c.bytes);
    }
}

TEST_F(RecordFiles, BackspaceStepsOverTheRecordLastRead) {
    const std::string p = dir / "b.bin";
    write_file(p, kSampleBytes);
    RecordFile f(p, OpenMode::Existing);
    f.backspace();  // at the start: nothing happens
    EXPECT_EQ(f.read().i32(), 1);
    f.read();
    f.read();
    f.backspace();
    EXPECT_EQ(f.record_number(), 2);
    EXPECT_EQ(f.read().f32(), 1.0f);
    f.backspace();
    f.backspace();
    f.backspace();
    EXPECT_EQ(f.record_number(), 0);
    EXPECT_EQ(f.read().size(), 12u);
}

// A write puts its record at the position and the file ends after it.
TEST_F(RecordFiles, WritingAfterReadingReplacesTheRest) {
    const std::string p = dir / "w.bin";
    write_file(p, kSampleBytes);
    RecordFile f(p, OpenMode::Existing);
    f.read();
    f.write(RecordBuilder().i32(9));
    EXPECT_TRUE(f.at_end());
    EXPECT_EQ(f.record_number(), 2);
    f.rewind();
    EXPECT_EQ(f.read().i32(), 1);
    EXPECT_EQ(f.read().i32(), 9);
    EXPECT_EQ(file_error_of([&] { f.read(); }), "end of file reading record 3 of " + p);
    f.backspace();
    f.write(RecordBuilder());  // replaces record 2
    f.close();
    EXPECT_EQ(read_file(p), hex_bytes("0c000000 01000000 02000000 03000000 0c000000 00000000 00000000"));
}

// A scratch file rewritten and read once per stage, as a load-vector file is.
TEST_F(RecordFiles, RewoundAndRewrittenManyTimes) {
    const std::string p = dir / "s.bin";
    RecordFile f(p, OpenMode::CreateIfMissing);
    for (int stage = 1; stage <= 3; ++stage) {
        f.rewind();
        const int records = 1000 * (4 - stage);  // shrinks: old records must not survive
        for (int i = 0; i < records; ++i) {
            std::vector<float> v(static_cast<std::size_t>(i % 50), static_cast<float>(stage * 100000 + i));
            f.write(RecordBuilder().i32(i).f32s(v));
        }
        f.rewind();
        int count = 0;
        while (!f.at_end()) {
            RecordReader r = f.read();
            ASSERT_EQ(r.i32(), count);
            std::vector<float> v(r.remaining() / 4);
            r.f32s(v);
            ASSERT_EQ(v.size(), static_cast<std::size_t>(count % 50));
            for (float x : v) ASSERT_EQ(x, static_cast<float>(stage * 100000 + count));
            ++count;
        }
        EXPECT_EQ(count, records);
    }
    f.close();
    std::uintmax_t expect = 0;
    for (int i = 0; i < 1000; ++i) expect += 8 + 4 + 4 * (i % 50);
    EXPECT_EQ(std::filesystem::file_size(p), expect);
}

TEST_F(RecordFiles, ArraysAndExtremesRoundTrip) {
    const std::string p = dir / "a.bin";
    const std::int32_t ints[] = {0, -1, INT32_MAX, INT32_MIN};
    const float floats[] = {0.1f, -0.0f, FLT_MAX, FLT_TRUE_MIN};
    const double doubles[] = {0.1, 1.0 / 3.0, -DBL_MAX, DBL_TRUE_MIN};
    {
        RecordFile f(p, OpenMode::CreateNew);
        f.write(RecordBuilder().i32s(ints).f32s(floats).f64s(doubles).bytes("GBK \xd6\xd0"));
    }
    RecordFile moved;
    moved = RecordFile(p, OpenMode::Existing);
    RecordReader r = moved.read();
    std::int32_t i[4];
    float fl[4];
    double d[4];
    r.i32s(i);
    r.f32s(fl);
    r.f64s(d);
    EXPECT_EQ(r.bytes(6), "GBK \xd6\xd0");
    EXPECT_EQ(r.remaining(), 0u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(i[k], ints[k]);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(fl[k]), std::bit_cast<std::uint32_t>(floats[k]));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(d[k]), std::bit_cast<std::uint64_t>(doubles[k]));
    }
    std::int32_t one[1];
    EXPECT_EQ(file_error_of([&] { r.i32s(one); }),
              "record 1 of " + p + " holds 70 bytes; read asks for more");
}

// No file of the chain holds an infinity or a NaN: every kind of file refuses to write one, naming
// the file and the record or word, and writes nothing of it; a record file read back refuses one
// as well, naming the record and byte.
TEST_F(RecordFiles, NonFiniteRealsAreNeitherWrittenNorRead) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float row[] = {1.0f, -inf};
    const double wide[] = {2.0, std::numeric_limits<double>::quiet_NaN()};
    // Rows long enough to be scanned sixteen at a time, the bad real inside a full group.
    std::vector<float> long_row(40, 1.5f);
    long_row[21] = nan;
    std::vector<double> long_wide(20, -2.5);
    long_wide[17] = -std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        const char* message;  // after the path
    };
    const Case cases[] = {
        {"a NaN float in a record file",
         [&](const std::string& p) { RecordFile(p, OpenMode::CreateNew).write(RecordBuilder().i32(7).f32(nan)); },
         "the real at byte 5 of the record is not a finite number"},
        {"an infinite float among others",
         [&](const std::string& p) { RecordFile(p, OpenMode::CreateNew).write(RecordBuilder().f32s(row)); },
         "the real at byte 5 of the record is not a finite number"},
        {"a NaN float 22nd of 40",
         [&](const std::string& p) { RecordFile(p, OpenMode::CreateNew).write(RecordBuilder().f32s(long_row)); },
         "the real at byte 85 of the record is not a finite number"},
        {"an infinite double 18th of 20",
         [&](const std::string& p) { RecordFile(p, OpenMode::CreateNew).write(RecordBuilder().f64s(long_wide)); },
         "the real at byte 137 of the record is not a finite number"},
        {"a NaN double in a direct-access record",
         [&](const std::string& p) { DirectFile(p, OpenMode::CreateNew, 16).write(2, RecordBuilder().f64s(wide)); },
         "the real at byte 9 of the record is not a finite number"},
        {"an infinite word of a stream",
         [&](const std::string& p) {
             StreamFile f(p, OpenMode::CreateNew);
             f.put_i32(3);
             f.put_f32(inf);
         },
         "the real is not a finite number"},
        {"an infinite word among others",
         [&](const std::string& p) { StreamFile(p, OpenMode::CreateNew).put_f32s(row); },
         "the real is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = dir / "nonfinite.bin";
        const std::string e = file_error_of([&] { c.write(p); });
        EXPECT_NE(e.find(p), std::string::npos) << e;
        EXPECT_NE(e.find(c.message), std::string::npos) << e;
        EXPECT_TRUE(e.find("cannot write record ") == 0 || e.find("cannot write word ") == 0) << e;
        const std::string kept = read_file(p);
        EXPECT_EQ(kept.find(std::string("\x00\x00\x80\x7f", 4)), std::string::npos);  // no +inf bytes
        EXPECT_EQ(kept.find(std::string("\x00\x00\xc0\x7f", 4)), std::string::npos);  // no NaN bytes
        EXPECT_EQ(kept.find(std::string("\x00\x00\x80\xff", 4)), std::string::npos);  // no -inf bytes
        EXPECT_EQ(kept.find(std::string("\x00\x00\x00\x00\x00\x00\xf8\x7f", 8)), std::string::npos);  // no double NaN
    }
    // A record whose second real is a NaN, framed by hand.
    const std::string p = dir / "read.bin";
    {
        std::ofstream out(p, std::ios::binary);
        out << hex_bytes("08000000 0000803f 0000c07f 08000000");
    }
    RecordFile f(p, OpenMode::Existing);
    RecordReader r = f.read();
    EXPECT_EQ(r.f32(), 1.0f);
    EXPECT_EQ(file_error_of([&] { (void)r.f32(); }),
              "record 1 of " + p + ": the real at byte 5 of the record is not a finite number");
}

// A record is named in a message by its number in the file and the file's path (and the file's
// name in the chain when the writer gives it), whichever record of the file it is.
TEST_F(RecordFiles, MessagesNameTheRecordByItsNumber) {
    const std::string p = dir / "named.bin";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string tail = ": the real at byte 5 of the record is not a finite number";
    struct Case {
        const char* name;
        std::function<void()> write;
        std::string message;
    };
    const Case cases[] = {
        {"the third record of a record file",
         [&] {
             RecordFile f(p, OpenMode::CreateNew);
             f.write(RecordBuilder().i32(1));
             f.write(RecordBuilder());
             f.write(RecordBuilder().i32(2).f32(nan));
         },
         "cannot write record 3 of " + p + tail},
        {"record 12 of a direct-access file",
         [&] { DirectFile(p, OpenMode::CreateNew, 8).write(12, RecordBuilder().i32(2).f32(nan)); },
         "cannot write record 12 of " + p + tail},
        {"a record checked by a writer naming the file",
         [&] { RecordBuilder().i32(2).f32(nan).require_finite(40, p, "SomeFile"); },
         "cannot write record 40 of SomeFile " + p + tail},
        {"a record checked by number and path", [&] { RecordBuilder().i32(2).f32(nan).require_finite(7, p); },
         "cannot write record 7 of " + p + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file_error_of(c.write), c.message);
    }
    RecordBuilder().f32(1.0f).require_finite(1, p, "SomeFile");  // finite: no error

    // Records read keep their names after later reads, a step back, and the file's closing.
    write_file(p, kSampleBytes);
    RecordFile f(p, OpenMode::Existing);
    RecordReader r1 = f.read();
    RecordReader r2 = f.read();
    f.backspace();
    RecordReader again = f.read();
    RecordReader r3 = f.read();
    f.close();
    double two[2];
    EXPECT_EQ(file_error_of([&] { r1.f64s(two); }),
              "record 1 of " + p + " holds 12 bytes; read asks for more");
    EXPECT_EQ(file_error_of([&] { r2.i32(); }), "record 2 of " + p + " holds 0 bytes; read asks for more");
    EXPECT_EQ(again.where(), "record 2 of " + p);
    EXPECT_EQ(r3.where(), "record 3 of " + p);
    r3.rename(std::make_shared<const std::string>("part "), 9, nullptr);
    EXPECT_EQ(file_error_of([&] { r3.f64(); }), "part 9 holds 4 bytes; read asks for more");
}

}  // namespace
}  // namespace varl::test
