// InfluenceSurfaceFile: a round trip of each kind, and damaged files refused with the record named.
#include "analysis/files/influence_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "analysis/files/codec_support.h"
#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {

// Two lines of a kind with `lanes` lanes: records of NPDEK + h3 values.
InfluenceFile two_lines(InfluenceKind kind, int lanes) {
    const InfluenceLayout l = influence_layout(kind);
    InfluenceFile f;
    f.npdek = 3;
    f.xdeck = {0.0f, 9.95f, 10.0f};
    for (int line = 0; line < 2; ++line) {
        InfluenceLine out;
        if (l.inserted == 1) out.header = {line, line + 2};
        for (int r = 0; r < l.components * lanes; ++r)
            out.records.push_back(std::vector<float>(static_cast<std::size_t>(3 + l.inserted), 0.5f * r + line));
        f.lines.push_back(out);
    }
    return f;
}

TEST(InfluenceFiles, RoundTripOfEveryKind) {
    test::TempDir dir;
    for (InfluenceKind k : {InfluenceKind::Forces, InfluenceKind::Distortions, InfluenceKind::Displacements,
                            InfluenceKind::Reactions}) {
        const std::string path = dir.path("f.lin");
        const InfluenceFile f = two_lines(k, 3);
        write_influence_file(path, k, f, 3);
        EXPECT_EQ(read_influence_file(path, k, 3), f);
        const InfluenceHead head = read_influence_head(path, k);
        EXPECT_EQ(head.lines, 2);
        EXPECT_EQ(head.npdek, f.npdek);
        // A file read as another kind is refused at record 1.
        const InfluenceKind other = k == InfluenceKind::Forces ? InfluenceKind::Reactions : InfluenceKind::Forces;
        EXPECT_THROW((void)read_influence_head(path, other), std::exception);
        // No lines: record 1 alone, no abscissae.
        InfluenceFile none;
        none.npdek = 3;
        InfluenceFileWriter w(path, k, 0, std::vector<float>{0, 1, 2}, 3);
        w.close();
        EXPECT_EQ(read_influence_file(path, k, 3), none);
    }
}

TEST(InfluenceFiles, DamagedFilesRefused) {
    test::TempDir dir;
    const std::string path = dir.path("f.lin");
    struct Case {
        const char* what;
        std::function<void(RecordFile&)> write;
        const char* message;
    };
    const std::vector<float> x = {0, 1, 2}, rec(4, 1.0f);
    auto head = [](RecordFile& f, int lines, int h4) { f.write(RecordBuilder().i32(lines).i32(3).i32(1).i32(h4)); };
    // Record 1 of one distortion line, the abscissae and the line's header.
    auto line_start = [&](RecordFile& f) {
        head(f, 1, 1);
        f.write(real_record(x));
        f.write(RecordBuilder().i32(0).i32(1));
    };
    const std::vector<Case> cases = {
        {"components", [&](RecordFile& f) { head(f, 0, 6); }, "components = 6"},
        {"lines without a deck", [&](RecordFile& f) { f.write(RecordBuilder().i32(1).i32(0).i32(1).i32(1)); },
         "NPDEK = 0"},
        {"end code", [&](RecordFile& f) { head(f, 1, 1); f.write(real_record(x)); f.write(RecordBuilder().i32(2).i32(1)); },
         "end code = 2"},
        {"position", [&](RecordFile& f) { head(f, 1, 1); f.write(real_record(x)); f.write(RecordBuilder().i32(0).i32(4)); },
         "deck position = 4"},
        {"short record", [&](RecordFile& f) { line_start(f); f.write(real_record(x)); }, "line 1 ordinates"},
        {"missing line", [&](RecordFile& f) { head(f, 1, 1); f.write(real_record(x)); }, "line 1 header"},
        {"extra record", [&](RecordFile& f) { line_start(f); f.write(real_record(rec)); f.write(real_record(rec)); }, ""},
    };
    for (const Case& c : cases) {
        {
            RecordFile f(path, OpenMode::CreateNew);
            c.write(f);
            f.close();
        }
        try {
            (void)read_influence_file(path, InfluenceKind::Distortions, 1);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(InfluenceFiles, ForceLineAbscissaeBesideTheSection) {
    // Five deck nodes 10 m apart; the inserted point lies 0.01 from the section on the element's
    // side, or toward the deck when the element's side has no deck node (end code 0 at the last
    // node, end code 1 at the first).
    const std::vector<float> x = {0, 10, 20, 30, 40};
    struct Case {
        int end_code, m;
        std::vector<float> w;
    };
    const std::vector<Case> cases = {
        {0, 1, {0, 0.01f, 10, 20, 30, 40}},  {1, 1, {0, 0.01f, 10, 20, 30, 40}},
        {0, 3, {0, 10, 20, 20.01f, 30, 40}}, {1, 3, {0, 10, 19.99f, 20, 30, 40}},
        {0, 5, {0, 10, 20, 30, 39.99f, 40}}, {1, 5, {0, 10, 20, 30, 39.99f, 40}},
    };
    for (const Case& c : cases) {
        std::vector<float> w(6);
        EXPECT_EQ(force_line_abscissae(x, c.end_code, c.m, w), c.m);
        for (std::size_t i = 0; i < w.size(); ++i) EXPECT_FLOAT_EQ(w[i], c.w[i]) << c.end_code << " " << c.m << " " << i;
    }
    // Two nodes at one abscissa (closer than 0.0001): the section moves to the node on the inserted
    // side before the point goes in.
    const std::vector<float> hinge = {0, 10, 10.00005f, 20};
    std::vector<float> w(5);
    EXPECT_EQ(force_line_abscissae(hinge, 0, 2, w), 3);
    EXPECT_FLOAT_EQ(w[2], 10.00005f);
    EXPECT_FLOAT_EQ(w[3], 10.01005f);
    EXPECT_EQ(force_line_abscissae(hinge, 1, 3, w), 2);
    EXPECT_FLOAT_EQ(w[1], 9.99f);
    EXPECT_FLOAT_EQ(w[2], 10.0f);
}

TEST(InfluenceFiles, LanesFromTheFileSize) {
    test::TempDir dir;
    const std::string path = dir.path("f.lin");
    for (InfluenceKind k : {InfluenceKind::Forces, InfluenceKind::Displacements}) {
        for (int lanes : {0, 1, 3}) {
            write_influence_file(path, k, two_lines(k, lanes), lanes);
            EXPECT_EQ(influence_file_lanes(path, k, read_influence_head(path, k)), lanes);
        }
        // One record short of three lanes: no whole number.
        RecordFile f(path, OpenMode::CreateNew);
        const InfluenceFile two = two_lines(k, 3);
        const InfluenceLayout l = influence_layout(k);
        f.write(RecordBuilder().i32(2).i32(3).i32(l.inserted).i32(l.components));
        f.write(real_record(two.xdeck));
        for (const InfluenceLine& line : two.lines) {
            if (l.inserted == 1) f.write(RecordBuilder().i32(line.header[0]).i32(line.header[1]));
            for (std::size_t r = 0; r < line.records.size() - (&line == &two.lines.back() ? 1 : 0); ++r)
                f.write(real_record(line.records[r]));
        }
        f.close();
        EXPECT_EQ(influence_file_lanes(path, k, read_influence_head(path, k)), -1);
    }
}

TEST(InfluenceFiles, LineReaderGivesTheLinesOneByOne) {
    test::TempDir dir;
    const std::string path = dir.path("f.lin");
    const InfluenceFile f = two_lines(InfluenceKind::Forces, 2);
    write_influence_file(path, InfluenceKind::Forces, f, 2);
    InfluenceLineReader r(path, InfluenceKind::Forces, 2);
    EXPECT_EQ(r.lines(), 2);
    EXPECT_EQ(r.xdeck(), f.xdeck);
    std::array<std::int32_t, 2> header{};
    std::vector<float> ordinates;
    for (const InfluenceLine& l : f.lines) {
        ASSERT_TRUE(r.next(header, ordinates));
        EXPECT_EQ(header, l.header);
        std::vector<float> flat;
        for (const std::vector<float>& rec : l.records) flat.insert(flat.end(), rec.begin(), rec.end());
        EXPECT_EQ(ordinates, flat);
    }
    EXPECT_FALSE(r.next(header, ordinates));

    // Abscissae that decrease: refused, naming the file and the position.
    InfluenceFile bad = f;
    bad.xdeck = {0.0f, 10.0f, 9.0f};
    write_influence_file(path, InfluenceKind::Forces, bad, 2);
    try {
        InfluenceLineReader damaged(path, InfluenceKind::Forces, 2);
        ADD_FAILURE() << "decreasing abscissae accepted";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("abscissa 3"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

// An ordinate of 1E38 (which turned the live loading's extreme rows into 0) and a deck abscissa
// of 3.4E38 are refused with the record.
TEST(InfluenceFiles, RefusesOrdinatesNoLineHas) {
    test::TempDir dir;
    const std::string path = dir.path("FORCESS.LIN");
    const InfluenceKind kind = InfluenceKind::Forces;
    for (const auto& [record, item, word, expected] :
         std::vector<std::tuple<int, int, std::uint32_t, const char*>>{
             {4, 1, test::bits(1e38f), "ordinate 2 = 1E+38, expected -1E+11 to 1E+11"},
             {2, 2, test::bits(3.4e38f), "deck abscissa 3 = 3.4E+38"}}) {
        const std::string e = test::error_after_damage([&] { write_influence_file(path, kind, two_lines(kind, 1), 1); },
                                                       path, record, item, word,
                                                       [&] { read_influence_file(path, kind, 1); });
        EXPECT_NE(e.find(expected), std::string::npos) << e;
    }
}

}  // namespace
}  // namespace varl::files
