// Sequential text files: line ends, stepping back, rewinding, writing while reading.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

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

namespace varl::test {
namespace {

// Reads every line of the file under the limits; "!" stands for a FileError.
std::vector<std::string> lines_under(const std::string& p, const TextLimits& limits) {
    TextFile t(p, OpenMode::Existing);
    t.set_limits(limits);
    std::vector<std::string> lines;
    std::string line;
    try {
        while (t.read_line(line)) lines.push_back(line);
    } catch (const FileError&) {
        lines.push_back("!");
    }
    return lines;
}

TEST_F(RunFilesClean, ALineKeepsOnlyWhatTheReaderCanUse) {
    const std::string p = dir / "long.txt";
    write_file(p, "abcdefg\nxy\r\nabcd\r\nab\rcd\nabcde");
    EXPECT_EQ(lines_under(p, {4, 0}), (std::vector<std::string>{"abcd", "xy", "abcd", "ab\rc", "abcd"}));
    EXPECT_EQ(lines_under(p, {0, 0}), (std::vector<std::string>{"", "", "", "", ""}));

    // A cut line counts as one line, and stepping back over it gives the same text again.
    TextFile t(p, OpenMode::Existing);
    t.set_limits({4, 0});
    std::string line;
    ASSERT_TRUE(t.read_line(line));
    ASSERT_TRUE(t.read_line(line));
    t.step_back();
    t.step_back();
    ASSERT_TRUE(t.read_line(line));
    EXPECT_EQ(line, "abcd");
    ASSERT_TRUE(t.read_line(line));
    EXPECT_EQ(line, "xy");
    EXPECT_EQ(t.line_number(), 2);
}

TEST_F(RunFilesClean, AFileAboveItsSizeLimitStopsTheReading) {
    const std::string p = dir / "size.txt";
    write_file(p, "0123456789\n0123456789\n");  // 22 bytes
    EXPECT_EQ(lines_under(p, {100, 22}).size(), 2u);
    EXPECT_EQ(lines_under(p, {100, 21}), (std::vector<std::string>{"0123456789", "!"}));
    TextFile t(p, OpenMode::Existing);
    t.set_limits({100, 15});
    std::string line;
    ASSERT_TRUE(t.read_line(line));
    try {
        t.read_line(line);
        ADD_FAILURE() << "read beyond the limit";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("larger than 15 bytes"), std::string::npos) << e.what();
    }
}

TEST_F(RunFilesClean, SteppingBackFurtherThanTheKeptLineStartsSearchesTheFile) {
    const std::string p = dir / "back.txt";
    TextFile w(p, OpenMode::CreateNew);
    const int n = 9000;
    // Lines longer than the search block, some empty, one with a CR.
    auto text = [](int i) { return i % 500 == 0 ? std::string() : std::to_string(i) + std::string(i % 7 == 0 ? 5000 : 3, 'x'); };
    for (int i = 1; i <= n; ++i) w.write_line(text(i));
    w.rewind();
    std::string line;
    while (w.read_line(line)) {
    }
    for (int k = 0; k < 8000; ++k) w.step_back();
    EXPECT_EQ(w.line_number(), 1000);
    ASSERT_TRUE(w.read_line(line));
    EXPECT_EQ(line, text(1001));
    for (int k = 0; k < 1001; ++k) w.step_back();
    EXPECT_EQ(w.line_number(), 0);
    ASSERT_TRUE(w.read_line(line));
    EXPECT_EQ(line, text(1));
    w.close_and_delete();
}

TEST_F(RunFilesClean, TheSignalSafeRemovalTakesTheBegunFilesOfOneFolderOnly) {
    for (const char* sub : {"TEMP", "TEMP2", "RESULT"}) std::filesystem::create_directories(dir / sub);
    const std::string begun = dir / "TEMP/1-2.001", finished = dir / "TEMP/done.001",
                      beside = dir / "TEMP2/x.001", report = dir / "RESULT/input.chk",
                      older = dir / "TEMP/older.001";
    write_file(older, "not begun by this run");
    for (const std::string& p : {begun, finished, beside, report}) TextFile(p, OpenMode::CreateNew).close();
    RunFiles::finished(finished);
    char* temp = ::realpath((dir / "TEMP").c_str(), nullptr);
    ASSERT_NE(temp, nullptr);
    RunFiles::remove_begun_in_folder(temp);
    std::free(temp);
    EXPECT_FALSE(std::filesystem::exists(begun));
    for (const std::string& p : {finished, beside, report, older}) EXPECT_TRUE(std::filesystem::exists(p)) << p;
}

// Reading a file in a child whose address space may grow by at most 64 MiB: the child ends with
// 0 when every line was read, 3 when the memory ran out.
int read_under_memory_limit(const std::string& p, std::size_t line_bytes, long expected_lines) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (64u << 20);
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_AS, &rl);
        try {
            TextFile t(p, OpenMode::Existing);
            t.set_limits({line_bytes, 0});
            std::string line;
            long count = 0;
            while (t.read_line(line)) ++count;
            ::_exit(count == expected_lines ? 0 : 2);
        } catch (const std::bad_alloc&) {
            ::_exit(3);
        }
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST_F(RunFilesClean, MemoryOfReadingDoesNotGrowWithTheFile) {
    // 256 MiB without a line end (a sparse file: no disk used) and 24 million empty lines (a line
    // start kept for each would take 192 MiB).
    const std::string no_ends = dir / "no-line-ends.bin";
    {
        const int fd = ::open(no_ends.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 256L << 20), 0);
        ::close(fd);
    }
    EXPECT_EQ(read_under_memory_limit(no_ends, 256, 1), 0);
    std::filesystem::remove(no_ends);

    const std::string blank = dir / "blank-lines.txt";
    write_file(blank, std::string(24u << 20, '\n'));
    EXPECT_EQ(read_under_memory_limit(blank, 256, 24L << 20), 0);
}

}  // namespace
}  // namespace varl::test
