// The GraphFile codec against byte sequences made by hand from the record table.
#include "common/graph_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using namespace varl::graphfile;

namespace {

// Little-endian words made by hand.
struct Bytes {
    // Holds the hand-made file image; each appender returns *this so that a whole record chains in
    // one expression.
    std::vector<std::uint8_t> b;
    Bytes& i(std::int32_t v) {
        // The cast to unsigned before shifting lets negatives such as -3 come out as
        // two's-complement bytes, least significant first: 17 gives 11 00 00 00.
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        return *this;
    }
    // Stores the float's bit pattern as one word, so r(1) writes the bits of 1.0f, not the integer
    // 1.
    Bytes& r(float v) { return i(std::bit_cast<std::int32_t>(v)); }
    Bytes& s(const char* t) {
        // Appends the characters with no length word and no terminator, to cut a record short or
        // to supply text bytes.
        for (const char* p = t; *p; ++p) b.push_back(static_cast<std::uint8_t>(*p));
        return *this;
    }
};

// Every reader is named "t.bgf", the name the damaged-record messages are checked for.
Reader reader_of(std::span<const std::uint8_t> b) { return Reader(b.data(), b.size(), "t.bgf"); }

}  // namespace

TEST(GraphFileCodec, TextRecordPadRules) {
    // n = 5: code, n, 5 bytes, 3 pad, 7 words = 44 bytes; n = 8: no pad; n = 0: code, 0, 7 words.
    struct Case { const char* text; std::size_t bytes; };
    // "ABCD" gives 4 code + 4 length + 4 text + 0 pad + 28 for seven words = 40 bytes.
    for (Case c : {Case{"ABCDE", 44}, Case{"ABCDEFGH", 44}, Case{"ABCD", 40}, Case{"", 36}}) {
        Record rec;
        rec.code = kText;
        rec.text = c.text;
        rec.add(1.f).add(2.f).add(3.f).add(0.f).add(0.7f).add(1).add(5);
        Writer zero, repeat;
        zero.write(rec, Pad::Zero);
        repeat.write(rec, Pad::RepeatLast);
        ASSERT_EQ(zero.bytes().size(), c.bytes) << c.text;
        std::size_t n = std::strlen(c.text);
        // The range runs over the pad bytes only, 13..15 for "ABCDE"; with no pad the loop body
        // never runs, so c.text[n - 1] is never read for "".
        for (std::size_t k = 8 + n; k < 8 + n + pad_bytes(n); ++k) {
            EXPECT_EQ(zero.bytes()[k], 0);
            EXPECT_EQ(repeat.bytes()[k], static_cast<std::uint8_t>(c.text[n - 1]));
        }
        Record back;
        auto rd = reader_of(repeat.bytes());
        // The RepeatLast form is read back, so the reader is shown to skip pad bytes whatever they
        // hold.
        ASSERT_EQ(rd.next(back), Reader::Status::Record);
        EXPECT_EQ(back.text, c.text);
        EXPECT_EQ(back.words, rec.words);
        EXPECT_EQ(rd.next(back), Reader::Status::End);
    }
}

TEST(GraphFileCodec, HandMadeRecordsDecode) {
    Bytes b;
    b.i(17).i(2).r(1).r(2).r(3).r(4).i(5).i(3);                 // layer mark, line
    // Point count 2, then x,y pairs (0,1) and (2,3); the words after the points are fields 0..2.
    b.i(7).i(2).r(0).r(1).r(2).r(3).r(0.5f).i(4).i(1);          // poly of two points
    // Code 15 carries no count, so field 3 is the int 42 and field 4 the real 1.5.
    b.i(15).r(1).r(2).r(0.8f).i(42).r(1.5f).i(2);               // label
    // The word after the code is a segment count, which must be 0 here; the damaged case below
    // gives 2.
    b.i(21).i(0).r(0.1f).i(3).i(2);                             // empty poly-line
    // The closing mark ends the buffer, so percent() reads 100 right after it.
    b.i(18);
    auto rd = reader_of(b.b);
    Record rec;
    ASSERT_EQ(rd.next(rec), Reader::Status::Mark);
    EXPECT_EQ(rec.code, kLayerBegin);
    ASSERT_EQ(rd.next(rec), Reader::Status::Record);
    EXPECT_EQ(rec.code, kLine);
    EXPECT_EQ(rec.real(3), 4.f);
    EXPECT_EQ(rec.integer(5), 3);
    ASSERT_EQ(rd.next(rec), Reader::Status::Record);
    EXPECT_EQ(rec.xs, (std::vector<float>{0, 2}));
    EXPECT_EQ(rec.ys, (std::vector<float>{1, 3}));
    EXPECT_EQ(rec.real(0), 0.5f);
    EXPECT_EQ(rec.integer(2), 1);
    ASSERT_EQ(rd.next(rec), Reader::Status::Record);
    EXPECT_EQ(rec.integer(3), 42);
    EXPECT_EQ(rec.real(4), 1.5f);
    ASSERT_EQ(rd.next(rec), Reader::Status::Record);
    EXPECT_EQ(rec.code, kPolyLine);
    EXPECT_EQ(rd.next(rec), Reader::Status::Mark);
    EXPECT_EQ(rd.percent(), 100);
    EXPECT_EQ(rd.next(rec), Reader::Status::End);

    // Written again through the writer, the same bytes come out.
    Writer w;
    // The loop stops at End or at any failure status, so only decoded records reach the writer.
    auto again = reader_of(b.b);
    for (auto st = again.next(rec); st == Reader::Status::Record || st == Reader::Status::Mark; st = again.next(rec))
        w.write(rec);
    // Written with the writer's default padding; the bytes match because no record here has text.
    EXPECT_EQ(std::vector<std::uint8_t>(w.bytes().begin(), w.bytes().end()), b.b);
}

TEST(GraphFileCodec, DamagedRecordsAreRefusedWithAMessage) {
    struct Case { const char* what; Bytes bytes; Reader::Status status; const char* message; };
    // Damaged marks a known code with bad or cut-short contents; Rejected marks a word that is no
    // record code.
    Case cases[] = {
        {"line cut short", Bytes().i(2).r(1).r(2), Reader::Status::Damaged, "field 3 (real) is cut short"},
        {"code cut short", Bytes().s("ab"), Reader::Status::Damaged,
         "record code is cut short"},
        {"negative text length", Bytes().i(12).i(-3), Reader::Status::Damaged, "text length -3 is negative"},
        {"text longer than the file", Bytes().i(12).i(1000).s("abcd"), Reader::Status::Damaged,
         "text length 1000 needs 1000 bytes, 4 left"},
        {"negative point count", Bytes().i(7).i(-1), Reader::Status::Damaged, "point count -1 is negative"},
        {"huge point count", Bytes().i(7).i(0x10000000).r(0).r(0), Reader::Status::Damaged,
         "point count 268435456 needs"},
        {"poly-line with segments", Bytes().i(21).i(2).r(0).i(0).i(0), Reader::Status::Damaged,
         "segment count 2 is not 0"},
        {"code 9", Bytes().i(9).r(0), Reader::Status::Rejected, "code 9 is not a record code"},
        {"code 19", Bytes().i(19), Reader::Status::Rejected, "code 19"},
        {"code 20", Bytes().i(20), Reader::Status::Rejected, "code 20"},
        {"code -1", Bytes().i(-1), Reader::Status::Rejected, "code -1"},
    };
    for (auto& c : cases) {
        // Code, two reals and an int make 16 bytes, so the bad bytes start record 2.
        Bytes b = Bytes().i(1).r(0).r(0).i(0);  // a good dot first: the bad record is record 2
        b.b.insert(b.b.end(), c.bytes.b.begin(), c.bytes.b.end());
        auto rd = reader_of(b.b);
        Record rec;
        ASSERT_EQ(rd.next(rec), Reader::Status::Record) << c.what;
        EXPECT_EQ(rd.next(rec), c.status) << c.what;
        EXPECT_NE(rd.error().find("t.bgf, record 2"), std::string::npos) << rd.error();
        EXPECT_NE(rd.error().find(c.message), std::string::npos) << rd.error();
        // Even after a failure the reader's position stays inside the buffer.
        EXPECT_LE(rd.position(), b.b.size());
    }
}

TEST(GraphFileCodec, ProgressDoesNotWrapAboveFortyTwoMegabytes) {
    // 48 MB of layer-end marks: position x 100 overflows 32 bits past about 42 MB.
    std::vector<std::uint8_t> b(48u << 20, 0);
    // Each 4-byte word reads as 18 little-endian, so every word is a layer-end mark.
    for (std::size_t k = 0; k < b.size(); k += 4) b[k] = 18;
    Reader rd(b.data(), b.size(), "big.bgf");
    Record rec;
    while (rd.position() < b.size() * 9 / 10) ASSERT_EQ(rd.next(rec), Reader::Status::Mark);
    // The loop stops at position 45298484, the first multiple of 4 past 9/10 of the size, and
    // 45298484 * 100 / 50331648 rounds down to 90.
    EXPECT_EQ(rd.percent(), 90);
}
