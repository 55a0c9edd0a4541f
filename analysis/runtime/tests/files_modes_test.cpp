// Open modes of every kind of file, the run's registry of begun files, and failures on opening,
// writing and closing.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "analysis/runtime/tests/files_test_util.h"

namespace varl::test {
namespace {

// Opens `path` as one kind of file and closes it again.
struct Kind {
    const char* name;
    std::function<void(const std::string&, OpenMode)> open_close;
};

const Kind kKinds[] = {
    {"text", [](const std::string& p, OpenMode m) { TextFile(p, m).close(); }},
    {"record", [](const std::string& p, OpenMode m) { RecordFile(p, m).close(); }},
    {"direct", [](const std::string& p, OpenMode m) { DirectFile(p, m, 4).close(); }},
    {"stream", [](const std::string& p, OpenMode m) { StreamFile(p, m).close(); }},
};

struct ModeCase {
    OpenMode mode;
    bool exists;                // the file exists before
    const char* error;          // expected message start, or nullptr
    const char* content_after;  // file content after open and close
    bool registered;            // registered as begun by this run
};

const ModeCase kModeCases[] = {
    {OpenMode::Existing, false, "file not found: ", nullptr, false},
    {OpenMode::Existing, true, nullptr, "old!", false},
    {OpenMode::CreateIfMissing, false, nullptr, "", true},
    {OpenMode::CreateIfMissing, true, nullptr, "old!", false},
    {OpenMode::CreateNew, false, nullptr, "", true},
    {OpenMode::CreateNew, true, nullptr, "", true},
};

using OpenModes = RunFilesClean;

TEST_F(OpenModes, EveryKindOpensAsItsModeSays) {
    int n = 0;
    for (const Kind& k : kKinds) {
        for (const ModeCase& c : kModeCases) {
            const std::string path = dir / ('f' + std::to_string(n++));
            SCOPED_TRACE(std::string(k.name) + " case " + std::to_string(n));
            if (c.exists) write_file(path, "old!");
            const std::string err = file_error_of([&] { k.open_close(path, c.mode); });
            if (c.error) {
                EXPECT_EQ(err, c.error + path);
                EXPECT_FALSE(std::filesystem::exists(path));
            } else {
                EXPECT_EQ(err, "(no error)");
                EXPECT_EQ(read_file(path), c.content_after);
            }
            EXPECT_EQ(registered(path), c.registered);
        }
    }
}

TEST_F(OpenModes, FoldersAndMissingFoldersAreRefused) {
    make_dirs(dir / "sub");
    EXPECT_EQ(file_error_of([&] { TextFile(dir / "sub", OpenMode::Existing); }),
              "cannot open " + (dir / "sub") + ": it is a folder");
    EXPECT_EQ(file_error_of([&] { RecordFile(dir / "sub", OpenMode::CreateIfMissing); }),
              "cannot open " + (dir / "sub") + ": it is a folder");
    EXPECT_EQ(file_error_of([&] { StreamFile(dir / "none/x", OpenMode::CreateNew); }),
              "cannot create " + (dir / "none/x") + ": No such file or directory");
    EXPECT_TRUE(RunFiles::begun_paths().empty());
}

TEST_F(OpenModes, ReadOnlyFileIsReadButNotWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const std::string path = dir / "ro.txt";
    write_file(path, "one\n");
    ::chmod(path.c_str(), 0444);
    TextFile t(path, OpenMode::Existing);
    std::string line;
    ASSERT_TRUE(t.read_line(line));
    EXPECT_EQ(line, "one");
    EXPECT_EQ(file_error_of([&] { t.write_line("two"); }),
              "cannot write " + path + ": the file may only be read");
    EXPECT_EQ(file_error_of([&] { TextFile(path, OpenMode::CreateNew); }),
              "cannot create " + path + ": Permission denied");
}

// A write that cannot reach the disk is an error, not a quiet loss.
TEST_F(OpenModes, FailedWritesAreReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TextFile t("/dev/full", OpenMode::Existing);
    t.write_line("lost");
    EXPECT_EQ(file_error_of([&] { t.close(); }), "cannot write /dev/full: No space left on device");
    EXPECT_FALSE(t.is_open());

    RecordFile r("/dev/full", OpenMode::Existing);
    r.write(RecordBuilder().i32(1));
    EXPECT_EQ(file_error_of([&] { r.flush(); }), "cannot write /dev/full: No space left on device");

    DirectFile d("/dev/full", OpenMode::Existing, 8);
    EXPECT_EQ(file_error_of([&] { d.write(1, RecordBuilder().i32(1)); }),
              "cannot write record 1 of /dev/full: No space left on device");
}

TEST_F(OpenModes, UseOfAClosedFileIsAnError) {
    TextFile t;
    std::string line;
    EXPECT_EQ(file_error_of([&] { t.read_line(line); }), "cannot read a text file that is not open");
    RecordFile r;
    EXPECT_EQ(file_error_of([&] { r.read(); }), "cannot read a record file that is not open");
    DirectFile d;
    EXPECT_EQ(file_error_of([&] { d.read(1); }), "cannot read a direct-access file that is not open");
    StreamFile s;
    EXPECT_EQ(file_error_of([&] { s.put_i32(1); }), "cannot write a stream file that is not open");
}

using RunFilesTest = RunFilesClean;

TEST_F(RunFilesTest, CloseKeepsCloseAndDeleteForgets) {
    const std::string a = dir / "a.tmp", b = dir / "b.tmp", c = dir / "c.txt";
    RecordFile ra(a, OpenMode::CreateNew);
    ra.write(RecordBuilder().i32(1));
    ra.close();
    StreamFile sb(b, OpenMode::CreateIfMissing);
    sb.close_and_delete();
    TextFile tc(c, OpenMode::CreateNew);
    EXPECT_EQ(RunFiles::begun_paths(), (std::vector<std::string>{a, c}));
    EXPECT_FALSE(std::filesystem::exists(b));

    RunFiles::finished(c);  // e.g. a report that stays
    RunFiles::remove_all_begun();
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(c));
    EXPECT_TRUE(RunFiles::begun_paths().empty());
}

// The recreate idiom: opened (created when missing), closed with deletion, opened again.
TEST_F(RunFilesTest, RecreatedFileIsBegunByThisRun) {
    const std::string p = dir / "out.dat";
    write_file(p, "old content");
    RecordFile f(p, OpenMode::CreateIfMissing);
    EXPECT_FALSE(registered(p));
    f.close_and_delete();
    f.open(p, OpenMode::CreateIfMissing);
    EXPECT_TRUE(registered(p));
    EXPECT_TRUE(f.at_end());
    f.write(RecordBuilder().i32(5));
    RunFiles::remove_all_begun();  // a stop on an error: nothing half-written is left
    EXPECT_FALSE(std::filesystem::exists(p));
}

TEST_F(RunFilesTest, RemoveFileOfAMissingFileIsNoError) {
    EXPECT_NO_THROW(remove_file(dir / "never"));
    make_dirs(dir / "d");
    EXPECT_NE(file_error_of([&] { remove_file(dir / "d"); }).find("cannot remove"), std::string::npos);
}

}  // namespace
}  // namespace varl::test
