// path.pth: reading good and malformed files, the atomic rewrite, and GBK folder names.

#include "common/path_pth.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "common/gbk.h"
#include "common/project_path.h"
#include "common/tests/test_util.h"

namespace varl {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(width - text.size(), ' ');
}

struct GoodCase {
    const char* name;
    std::string content;
    int min_lines;
    PathPth expected;
};

TEST(PathPth, ReadsGoodFiles) {
    const std::string p256 = padded("/opt/varl", 256) + "\n" + padded("/home/u/bridge", 256) + "\n" +
                             padded("/home/u/bridge/DATA/a.dat", 256) + "\n";
    const GoodCase cases[] = {
        {"front end",
         "/opt/varl\n/home/u/bridge\n/home/u/bridge/DATA/a.dat\n123\n5\n0\n1\n0\n",
         4,
         {"/opt/varl", "/home/u/bridge", "/home/u/bridge/DATA/a.dat", 123, {5, 0, 1, 0}, 8}},
        {"CRLF",
         "/opt/varl\r\n/home/u/bridge\r\n\r\n7\r\n1\r\n2\r\n3\r\n4\r\n",
         4,
         {"/opt/varl", "/home/u/bridge", "", 7, {1, 2, 3, 4}, 8}},
        {"rewritten by the input check",
         p256 + "  123\n  300\n    0\n    1\n    0\n",
         4,
         {"/opt/varl", "/home/u/bridge", "/home/u/bridge/DATA/a.dat", 123, {300, 0, 1, 0}, 8}},
        {"four lines, no data file",
         "/opt/varl\n/home/u/bridge\n\n0\n",
         4,
         {"/opt/varl", "/home/u/bridge", "", 0, {0, 0, 0, 0}, 4}},
        {"no final line feed, signs", "a\nb\nc\n+5\n   -3\n+2", 4, {"a", "b", "c", 5, {-3, 2, 0, 0}, 6}},
        {"largest receiver", "a\nb\nc\n99999\n", 4, {"a", "b", "c", 99999, {0, 0, 0, 0}, 4}},
        {"extra lines ignored", "a\nb\nc\n1\n2\n3\n4\n5\nextra\n", 4, {"a", "b", "c", 1, {2, 3, 4, 5}, 9}},
        {"three lines when three suffice", "a\nb\nc\n", 3, {"a", "b", "c", 0, {0, 0, 0, 0}, 3}},
    };
    TempDir dir;
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "path.pth", c.content);
        PathPth p = read_path_pth(dir / "path.pth", c.min_lines);
        EXPECT_EQ(p.program_folder, c.expected.program_folder);
        EXPECT_EQ(p.project_folder, c.expected.project_folder);
        EXPECT_EQ(p.data_file, c.expected.data_file);
        EXPECT_EQ(p.receiver, c.expected.receiver);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.run_values[i], c.expected.run_values[i]) << "line " << 5 + i;
        EXPECT_EQ(p.lines_read, c.expected.lines_read);
    }
}

TEST(PathPth, RefusesMalformedFilesNamingFileAndLine) {
    struct BadCase {
        const char* name;
        std::string content;
        std::string message_part;  // besides the file name
    };
    const BadCase cases[] = {
        {"empty", "", "path.pth has only 0 lines; expected at least 4"},
        {"short", "/opt/varl\n/home/u/bridge\n", "path.pth has only 2 lines; expected at least 4"},
        {"line 4 text", "a\nb\nc\nhwnd\n", "line 4"},
        {"line 4 asterisks", "a\nb\nc\n*****\n    1\n", "line 4"},
        {"line 4 blank", "a\nb\nc\n     \n1\n", "line 4"},
        {"line 4 trailing garbage", "a\nb\nc\n12x\n", "line 4"},
        {"line 4 too large", "a\nb\nc\n99999999999999999999999\n", "line 4"},
        {"line 6 asterisks", "a\nb\nc\n1\n2\n*****\n0\n0\n", "line 6"},
        {"line 8 text", "a\nb\nc\n1\n2\n3\n4\nzero\n", "line 8"},
        // A receiver that the 5-column rewrite cannot hold, or a negative one.
        {"receiver 100000", "a\nb\nc\n100000\n", "line 4: the receiver number 100000 is outside 0..99999"},
        {"receiver -5", "a\nb\nc\n-5\n", "line 4: the receiver number -5 is outside 0..99999"},
    };
    TempDir dir;
    const std::string file = dir / "path.pth";
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(file, c.content);
        try {
            read_path_pth(file);
            ADD_FAILURE() << "accepted";
        } catch (const PathPthError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.message_part), std::string::npos) << what;
            EXPECT_NE(what.find(file), std::string::npos) << what;
        }
    }
    EXPECT_THROW(read_path_pth(dir / "absent.pth"), PathPthError);
    EXPECT_THROW(read_path_pth(dir.path()), PathPthError);
}

TEST(PathPth, TellsWhatKindOfFaultStoppedIt) {
    using Kind = PathPthError::Kind;
    struct Case {
        const char* name;
        std::string content;  // written to path.pth unless empty and `folder`
        bool folder;
        int min_lines;
        Kind kind;
        int line;
    };
    const Case cases[] = {
        {"a folder", "", true, 4, Kind::NotAFile, 0},
        {"two lines", "a\nb\n", false, 3, Kind::TooFewLines, 3},
        {"line 4 text", "a\nb\nc\nx\n", false, 3, Kind::BadNumber, 4},
        {"line 4 too large", "a\nb\nc\n100000\n", false, 3, Kind::OutOfRange, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir / "path.pth";
        if (c.folder) {
            test::make_dirs(file);
        } else {
            write_file(file, c.content);
        }
        try {
            read_path_pth(file, c.min_lines);
            ADD_FAILURE() << "accepted";
        } catch (const PathPthError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
        }
    }
    TempDir dir;
    EXPECT_THROW(read_path_pth(dir / "absent.pth"), PathPthError);
    try {
        read_path_pth(dir / "absent.pth");
    } catch (const PathPthError& e) {
        EXPECT_EQ(e.kind(), Kind::Missing);
    }
}

TEST(PathPth, RunValuesMayBeLeftUnreadByTheProgramThatRewritesThem) {
    TempDir dir;
    write_file(dir / "path.pth", "a\nb\nc\n12\n*****\nx\n");
    PathPth p = read_path_pth(dir / "path.pth", 4, false);
    EXPECT_EQ(p.receiver, 12);
    EXPECT_EQ(p.lines_read, 6);
    EXPECT_THROW(read_path_pth(dir / "path.pth", 4, true), PathPthError);
}

TEST(PathPth, TheFrontEndsModeSkipsLineFour) {
    // Line 4 as a program's 5-column rewrite leaves a number too wide for it, and a number
    // outside the receiver range: both refused when read as a receiver, skipped in the front
    // end's mode, where the run values after them still count.
    const char* line4s[] = {"*****", "123456", "x"};
    TempDir dir;
    for (const char* line4 : line4s) {
        SCOPED_TRACE(line4);
        write_file(dir / "path.pth", std::string("a\nb\nc\n") + line4 + "\n   12\n    0\n    1\n    0\n");
        EXPECT_THROW(read_path_pth(dir / "path.pth"), PathPthError);
        PathPth p = read_path_pth(dir / "path.pth", 0, true, PathPthLine4::Ignored);
        EXPECT_EQ(p.receiver, 0);
        EXPECT_EQ(p.run_values[0], 12);
        EXPECT_EQ(p.run_values[2], 1);
        EXPECT_EQ(p.data_file, "c");
    }
}

TEST(PathPth, RewriteReplacesTheWholeFile) {
    TempDir dir;
    const std::string file = dir / "path.pth";
    write_file(file, std::string(2000, 'o') + "\n");  // longer than the new content
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    FILE* old_reader = std::fopen(file.c_str(), "rb");  // a reader that opened the old file
    ASSERT_NE(old_reader, nullptr);

    PathPth p{"/opt/varl", "/home/u/bridge", "", 42, {300, 0, 1, 0}, 0};
    write_path_pth(file, p);

    EXPECT_EQ(read_file(file), "/opt/varl\n/home/u/bridge\n\n42\n300\n0\n1\n0\n");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The old file was replaced, not rewritten in place: its reader still sees all of it.
    std::string old_content(2001, '\0');
    EXPECT_EQ(std::fread(old_content.data(), 1, old_content.size(), old_reader), 2001u);
    std::fclose(old_reader);
    EXPECT_EQ(old_content, std::string(2000, 'o') + "\n");
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(PathPth, RewriteFailuresLeaveTheOldFile) {
    TempDir dir;
    const std::string file = dir / "path.pth";
    write_file(file, "a\nb\nc\n1\n");
    PathPth broken{"/opt/varl", "/home/u/bri\ndge", "", 1, {0, 0, 0, 0}, 0};
    EXPECT_THROW(write_path_pth(file, broken), PathPthError);
    EXPECT_EQ(read_file(file), "a\nb\nc\n1\n");
    EXPECT_THROW(write_file_atomically(dir / "no-such-folder/path.pth", "x"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

// A failed write is told in the user's words; an error without words of its own keeps its number
// and the system's text inside the Chinese ones.
TEST(PathPth, WriteFailuresAreToldInWords) {
    struct Case {
        int error_number;
        const char* words;
    } cases[] = {{EACCES, "没有写入权限"}, {EROFS, "文件系统只能读"}, {ENOSPC, "磁盘空间已满"},
                 {EISDIR, "是文件夹"},     {EFBIG, "文件太大"},       {EMFILE, "打开的文件太多"}};
    for (const Case& c : cases) EXPECT_EQ(write_failure_reason(c.error_number), c.words) << c.error_number;
    // EXDEV is 18 on Linux.
    EXPECT_EQ(write_failure_reason(EXDEV).rfind("系统错误18(", 0), 0u) << write_failure_reason(EXDEV);
    // A write that cannot make its file throws the error number with it.
    TempDir dir;
    try {
        write_path_pth(dir / "no-such-folder/path.pth", PathPth{"/opt/varl", "/home/u", "", 1, {0, 0, 0, 0}, 0});
        ADD_FAILURE() << "no failure";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.error_number(), ENOENT);
    }
}

// A file that may be written in a folder that may not: the new file cannot be made there, and the
// reason names the folder, not the file; a failure of another kind keeps its own words.
TEST(PathPth, AFolderThatRefusesTheNewFileIsNamed) {
    EXPECT_EQ(write_failure_reason(FileWriteError("/p/DATA/a.dat", "", EACCES, "/p/DATA")),
              "文件夹/p/DATA没有写入权限(储存要在其中建立新文件,再替换原文件)");
    EXPECT_EQ(write_failure_reason(FileWriteError("/p/DATA/a.dat", "", ENOENT, "/p/DATA")), "文件夹不存在");
    EXPECT_EQ(write_failure_reason(FileWriteError("/p/DATA/a.dat", "writing", ENOSPC)), "磁盘空间已满");
}

TEST(PathPth, ChineseFolderRoundTripsAsGbk) {
    TempDir dir;
    const std::string folder_utf8 = dir / "桥梁项目";
    std::filesystem::create_directories(folder_utf8 + "/TEMP");
    write_file(folder_utf8 + "/TEMP/in-sechk.019", "x");

    PathPth p;
    p.program_folder = "/opt/varl";
    p.project_folder = gbk(folder_utf8);
    p.data_file = gbk(folder_utf8 + "/DATA/连续梁.dat");
    p.receiver = 5;
    write_path_pth(folder_utf8 + "/path.pth", p);

    // The file holds GBK bytes: "桥梁" is C7 C5 C1 BA in GBK (Python's codec), not UTF-8.
    std::string raw = read_file(folder_utf8 + "/path.pth");
    EXPECT_NE(raw.find("\xC7\xC5\xC1\xBA"), std::string::npos);
    EXPECT_EQ(raw.find("桥梁"), std::string::npos);

    PathPth back = read_path_pth(folder_utf8 + "/path.pth");
    EXPECT_EQ(back.project_folder, p.project_folder);
    EXPECT_EQ(back.data_file, p.data_file);
    EXPECT_EQ(back.receiver, 5);
    std::string fs_folder = checked_project_folder(back.project_folder);
    EXPECT_EQ(fs_folder, folder_utf8);
    EXPECT_EQ(resolve_project_path(fs_folder, "\\temp\\IN-SECHK.019"), folder_utf8 + "/TEMP/in-sechk.019");
}

}  // namespace
}  // namespace varl
