// Sequential text files: line ends, stepping back, rewinding, writing while reading.
#include "analysis/runtime/tests/files_test_util.h"

namespace varl::test {
namespace {

using TextFiles = RunFilesClean;

TEST_F(TextFiles, LinesLoseTheirLineEnds) {
    const std::string p = dir / "t.txt";
    write_file(p, "a\r\nbb\n\n\r\nx\ry\nlast");
    TextFile t(p, OpenMode::Existing);
    std::vector<std::string> lines;
    std::string line;
    while (t.read_line(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "bb", "", "", "x\ry", "last"}));
    EXPECT_EQ(t.line_number(), 6);
    EXPECT_FALSE(t.read_line(line));
    EXPECT_EQ(t.line_number(), 6);
}

// Operations: R read a line, B step back, W rewind. `reads` lists what each R gave ("-" for the
// end of the file).
struct StepCase {
    const char* ops;
    const char* reads;
    long line_after;
};

const StepCase kStepCases[] = {
    {"RRBR", "L1 L2 L2", 2},
    {"RRBBR", "L1 L2 L1", 1},
    {"BR", "L1", 1},
    {"RBBBR", "L1 L1", 1},
    {"RRRRBR", "L1 L2 L3 - L3", 3},
    {"RRRBBBR", "L1 L2 L3 L1", 1},
    {"RRWR", "L1 L2 L1", 1},
    {"RRWBR", "L1 L2 L1", 1},
    {"RRRRWRRR", "L1 L2 L3 - L1 L2 L3", 3},
    {"RRBRBRR", "L1 L2 L2 L2 L3", 3},
    {"RBRBRBR", "L1 L1 L1 L1", 1},
    {"RRBRRBBR", "L1 L2 L2 L3 L2", 2},
    {"RRRBBRRRB", "L1 L2 L3 L2 L3 -", 2},
};

TEST_F(TextFiles, StepBackAndRewind) {
    const std::string p = dir / "s.txt";
    write_file(p, "L1\nL2\nL3\n");
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(c.ops);
        TextFile t(p, OpenMode::Existing);
        std::string reads, line;
        for (const char* o = c.ops; *o; ++o) {
            if (*o == 'R') {
                if (!reads.empty()) reads += ' ';
                reads += t.read_line(line) ? line : "-";
            } else if (*o == 'B') {
                t.step_back();
            } else {
                t.rewind();
            }
        }
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(t.line_number(), c.line_after);
    }
}

// Writes go to the end; the reader goes on where it was and meets the new lines.
TEST_F(TextFiles, WritingWhileReadingAppends) {
    const std::string p = dir / "w.txt";
    write_file(p, "L1\nL2");
    TextFile t(p, OpenMode::Existing);
    std::string line;
    ASSERT_TRUE(t.read_line(line));
    t.write_line("");  // ends the unfinished last line
    t.write_line("L3");
    t.write("L4");
    ASSERT_TRUE(t.read_line(line));
    EXPECT_EQ(line, "L2");
    t.step_back();
    std::vector<std::string> rest;
    while (t.read_line(line)) rest.push_back(line);
    EXPECT_EQ(rest, (std::vector<std::string>{"L2", "L3", "L4"}));
    t.write_line("");
    t.close();
    EXPECT_EQ(read_file(p), "L1\nL2\nL3\nL4\n");
}

// A file written from the start and then read, as a clean copy of the data file is; positions
// stay right across buffer boundaries.
TEST_F(TextFiles, LargeFileWrittenThenReadAndSteppedBack) {
    const std::string p = dir / "big.txt";
    TextFile t(p, OpenMode::CreateNew);
    const int n = 200000;
    for (int i = 1; i <= n; ++i) t.write_line("line " + std::to_string(i) + std::string(i % 37, '.'));
    t.rewind();
    std::string line;
    int count = 0;
    bool stepped = false;
    while (t.read_line(line)) {
        ++count;
        if (count == 150000 && !stepped) {
            stepped = true;
            for (int k = 0; k < 5; ++k) t.step_back();
            ASSERT_TRUE(t.read_line(line));
            EXPECT_EQ(line, "line 149996" + std::string(149996 % 37, '.'));
            EXPECT_EQ(t.line_number(), 149996);
            count = 149996;
        }
    }
    EXPECT_EQ(count, n);
    EXPECT_EQ(line, "line 200000" + std::string(200000 % 37, '.'));
    t.close();
    EXPECT_EQ(std::filesystem::file_size(p), [&] {
        std::uintmax_t s = 0;
        for (int i = 1; i <= n; ++i) s += std::to_string(i).size() + 6 + i % 37;
        return s;
    }());
}

TEST_F(TextFiles, CloseAndDeleteRemovesTheFile) {
    const std::string p = dir / "scratch.tmp";
    TextFile t(p, OpenMode::CreateNew);
    t.write_line("x");
    TextFile moved = std::move(t);
    EXPECT_FALSE(t.is_open());
    moved.close_and_delete();
    EXPECT_FALSE(std::filesystem::exists(p));
    EXPECT_FALSE(registered(p));
}

}  // namespace
}  // namespace varl::test
