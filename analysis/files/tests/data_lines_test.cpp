#include "analysis/files/data_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/runtime/open_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace varl::files {
namespace {

namespace fs = std::filesystem;

// The data file of the fixtures: 241 lines, 6000 bytes (the digest is any 64 hex digits).
DataFileStamp stamp_241() {
    return {241, 6000, std::string(32, 'a') + std::string(32, 'b')};
}

TEST(DataLines, RoundTripKeepsEveryItemAndDropsRepeatsAndZeros) {
    DataLines d;
    d.set_data_file(stamp_241());
    d.add(DataItem::node, 7, {70, 57, 0, 57});
    d.add(DataItem::section_type, 12, {240, 241, 242});
    d.add(DataItem::section_type, 12, {239});
    d.add_value(value_name::kIfchk, {239});
    const std::string text = format_data_lines(d);
    EXPECT_EQ(text,
              "VARL-DATA-LINES 2\n"
              "data 241 6000 " + std::string(32, 'a') + std::string(32, 'b') + "\n"
              "node 7 57 70\n"
              "section-type 12 239 240 241 242\n"
              "value IFCHK 239\n");
    // Line 242 is beyond the data file: the text is refused as damaged.
    EXPECT_THROW(parse_data_lines(text, "x"), FileError);
    d = DataLines();
    d.set_data_file(stamp_241());
    d.add(DataItem::node, 7, {70, 57, 0, 57});
    d.add_value(value_name::kIfchk, {239});
    const DataLines back = parse_data_lines(format_data_lines(d), "x");
    EXPECT_EQ(back, d);
    EXPECT_EQ(std::vector<long>(back.lines(DataItem::node, 7).begin(), back.lines(DataItem::node, 7).end()),
              (std::vector<long>{57, 70}));
    EXPECT_TRUE(back.lines(DataItem::node, 8).empty());
    EXPECT_TRUE(back.lines(DataItem::support, 7).empty());
    EXPECT_EQ(back.value_lines("IFCHK").size(), 1u);
}

// The writer's text, its items given out of order and in pieces, is the file's: kinds in their
// order, keys as text ("10" before "2"), an item given twice with the union of its lines, zeros
// dropped, an item without a line left out, at most kDataLinesPerItem lines (the first ones).
TEST(DataLines, TheWriterPutsItemsInTheFilesOrderWithTheRulesOfAdd) {
    std::vector<long> many;
    for (long l = 5000; l >= 1; --l) many.push_back(l);
    std::string first_4096;
    for (long l = 1; l <= 4096; ++l) first_4096 += " " + std::to_string(l);
    const auto fill = [&](auto& d) {
        d.set_data_file({9000, 6000, std::string(32, 'a') + std::string(32, 'b')});
        d.add_value(value_name::kNelem, {3});
        d.add(DataItem::stage, 1, many);
        d.add(DataItem::node, 2, {0, 7});
        d.add(DataItem::element_nodes, 1, {0});
        d.add(DataItem::node, 10, {61, 55});
        d.add(DataItem::node, 2, {7, 5});
        d.add_value(value_name::kIfchk, {12, 11});
        d.add(DataItem::section_type, 3, {});
    };
    DataLinesWriter w;
    fill(w);
    const std::string text = format_data_lines(w);
    EXPECT_EQ(text,
              "VARL-DATA-LINES 2\n"
              "data 9000 6000 " + std::string(32, 'a') + std::string(32, 'b') + "\n"
              "node 10 55 61\n"
              "node 2 5 7\n"
              "stage 1" + first_4096 + "\n"
              "value IFCHK 11 12\n"
              "value NELEM 3\n");
    DataLines d;
    fill(d);
    EXPECT_EQ(format_data_lines(d), text);
    EXPECT_EQ(format_data_lines(parse_data_lines(text, "x")), text);
    EXPECT_EQ(format_data_lines(DataLinesWriter()), "VARL-DATA-LINES 2\ndata 0 0 \n");
}

TEST(DataLines, ADamagedFileIsNamedWithItsLine) {
    const std::string h = "VARL-DATA-LINES 2\n" + std::string("data 241 6000 abababababababababababababababababababababababababababababababab\n");
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "line 0: the file is empty"},
        {"VARL-DATA-LINES 1\nnode 7 57\n", "line 1: expected"},
        {"VARL-DATA-LINES 2\n", "line 1: the data file's line is missing"},
        {"VARL-DATA-LINES 2\nnode 7 57\n", "line 2: expected \"data <lines> <bytes> <sha256>\""},
        {"VARL-DATA-LINES 2\ndata 241 6000 abc\n", "line 2: expected \"data"},
        {h + "node 7 57", "line 3: the line is not ended"},
        {h + "nodes 7 57\n", "line 3: unknown kind \"nodes\""},
        {h + "node 0 57\n", "line 3: key \"0\""},
        {h + "node 7 70 57\n", "line 3: line numbers not ascending"},
        {h + "node 7 -3\n", "line 3: line number \"-3\""},
        {h + "node 7 3\nnode 7 4\n", "line 4: item node 7 stands twice"},
        {h + "node 7\n", "line 3: expected a kind"},
        // Lines beyond the data file's 241: an index that cannot be of it.
        {h + "value IFCHK 349\n", "line 3: line 349 is beyond the data file's 241 lines"},
        {h + "node 7 99800106\n", "line 3: line 99800106 is beyond"},
    };
    for (const auto& c : cases) {
        try {
            parse_data_lines(c.text, "T/1-2.lin");
            ADD_FAILURE() << c.text;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("T/1-2.lin"), std::string::npos);
        }
    }
}

// The stamp of a data file: its lines (a last line without a line feed counts), its bytes and the
// SHA-256 digest of its bytes (FIPS 180-2's "abc" example).
TEST(DataLines, TheStampCountsLinesBytesAndDigest) {
    EXPECT_EQ(data_file_stamp("abc").sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(data_file_stamp("abc").lines, 1);
    EXPECT_EQ(data_file_stamp("abc").bytes, 3u);
    EXPECT_EQ(data_file_stamp("a\nb\n").lines, 2);
    EXPECT_EQ(data_file_stamp("a\nb\nc").lines, 3);
    EXPECT_EQ(data_file_stamp("").lines, 0);
}

// The stamp from the start of a run's reading of the data file (read in chunks of 64 KiB) is that of
// its bytes: lines counted across a chunk's end, a last line without a line feed counted, a last
// line feed ending a chunk exactly counted once.
TEST(DataLines, AReadingOfTheFileGivesTheStampOfItsBytes) {
    const fs::path dir = fs::temp_directory_path() / ("varl-data-reading-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 8192 lines of 7 letters and a line feed: 65536 bytes, one chunk ending on a line feed.
    std::string chunk;
    for (int k = 0; k < 8192; ++k) chunk += "yyyyyyy\n";
    struct Case {
        std::string bytes;
        long lines;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"abc", 1},
        {"a\nb\n", 2},
        {"a\r\nb\r\nc", 3},
        {"\n\n\n", 3},
        {chunk, 8192},
        {chunk + "q", 8193},
        {chunk.substr(1) + "q", 8193},
        {chunk + chunk + "\n", 16385},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const fs::path path = dir / ("d" + std::to_string(k) + ".dat");
        std::ofstream(path, std::ios::binary) << cases[k].bytes;
        const std::optional<DataReading> r = read_data_file(path.string());
        ASSERT_TRUE(r.has_value());
        const DataFileStamp s = data_file_stamp(*r);
        EXPECT_EQ(s.lines, cases[k].lines);
        EXPECT_EQ(s.bytes, cases[k].bytes.size());
        EXPECT_EQ(s, data_file_stamp(cases[k].bytes));
    }
    // FIPS 180-2's "abc" example.
    EXPECT_EQ(data_file_stamp(*read_data_file((dir / "d1.dat").string())).sha256,
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    fs::remove_all(dir);
}

// A stop names lines from the index only while the data file is the one the index was made from:
// the same bytes give the index; the file edited (one digit, same size and lines), another file, a
// missing data file, a missing or damaged index give none.
TEST(DataLines, AnIndexIsTakenForAStopOnlyWithItsOwnDataFile) {
    const fs::path dir = fs::temp_directory_path() / ("varl-data-lines-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string data = "NEW VERSION\n16\n 22 23\n";
    const std::string data_path = write("bridge.dat", data);
    DataLines d;
    d.set_data_file(data_file_stamp(data));
    d.add_value(value_name::kIfchk, {3});
    const std::string index = (dir / "1-2.lin").string();
    write_data_lines(index, d);
    ASSERT_TRUE(read_data_lines_for_message(index, data_path).has_value());
    EXPECT_EQ(*read_data_lines_for_message(index, data_path), d);
    const std::string edited = write("edited.dat", "NEW VERSION\n17\n 22 23\n");
    EXPECT_FALSE(read_data_lines_for_message(index, edited).has_value());
    const std::string longer = write("longer.dat", data + " 1\n");
    EXPECT_FALSE(read_data_lines_for_message(index, longer).has_value());
    EXPECT_FALSE(read_data_lines_for_message(index, (dir / "none.dat").string()).has_value());
    EXPECT_FALSE(read_data_lines_for_message(index, "").has_value());
    EXPECT_FALSE(read_data_lines_for_message((dir / "none.lin").string(), data_path).has_value());
    const std::string damaged = write("damaged.lin", "VARL-DATA-LINES 2\ndata 3 24 " + d.data_file().sha256 +
                                                         "\nvalue IFCHK 349\n");
    EXPECT_FALSE(read_data_lines_for_message(damaged, data_path).has_value());
    fs::remove_all(dir);
}

TEST(DataLines, TextNamesLinesAndRunsAsTheReaderOfAMessageReadsThem) {
    const struct {
        std::vector<long> lines;
        std::size_t most;
        const char* text;
    } cases[] = {
        {{}, 8, ""},
        {{0}, 8, ""},
        {{12}, 8, "数据文件第12行"},
        {{15, 12}, 8, "数据文件第12行、第15行"},
        {{20, 21, 22, 23, 24, 50}, 8, "数据文件第20至24行、第50行"},
        {{1, 3, 5, 7}, 2, "数据文件第1行、第3行等"},
    };
    for (const auto& c : cases) EXPECT_EQ(data_line_text(c.lines, c.most), c.text);
}

// A block of lines is spelled out line by line, except one longer than an item may hold (an index
// damaged into a block of 1E8 lines names its two ends).
TEST(DataLines, ABlockIsItsLinesOrItsTwoEndsWhenLongerThanAnItem) {
    EXPECT_EQ(line_run(20, 23), (std::vector<long>{20, 21, 22, 23}));
    EXPECT_EQ(line_run(20, 20), (std::vector<long>{20}));
    EXPECT_EQ(line_run(20, 0), (std::vector<long>{20}));
    EXPECT_TRUE(line_run(0, 30).empty());
    EXPECT_EQ(line_run(5, 99'999'999), (std::vector<long>{5, 99'999'999}));
    EXPECT_EQ(data_line_text(line_run(5, 99'999'999)), "数据文件第5行、第99999999行");
}

}  // namespace
}  // namespace varl::files
