// The project files byte for byte: VARLW.dpr (int32 count, 260-byte GBK entries) and the project
// file (TAB depth, GBK text, CR LF, three int32, "OVER" CR LF per tree). Expected bytes are written
// here from the layouts; GBK bytes of the Chinese texts are those iconv gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <numeric>

#include "analysis/testing/support.h"
#include "frontend/app/project/tests/layout_bytes.h"
#include "frontend/app/project/data_file_list.h"
#include "frontend/app/project/names.h"
#include "frontend/app/project/project_file.h"

namespace varl::app {
namespace {

using test::entry260;
using test::le32;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

std::vector<std::string> folder_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DataFileList, CreateAddRemoveGiveTheLayoutsBytes) {
    TempDir dir;
    DataFileList list;
    list.SetPath(dir / "VARLW.dpr");
    list.Create();
    EXPECT_EQ(read_file(dir / "VARLW.dpr"), std::string("\0\0\0\0", 4));
    const std::string a = "/p/DATA/a.dat", b = "/p/DATA/\xc7\xc5.dat", c = "/p/DATA/c.dat";  // b: 桥
    for (const std::string& p : {a, b, c}) list.Add(p);
    const std::string three = read_file(dir / "VARLW.dpr");
    EXPECT_EQ(three.size(), 784u);
    EXPECT_EQ(three, le32(3) + entry260(a) + entry260(b) + entry260(c));
    EXPECT_EQ(list.GetAt(1), b);
    EXPECT_EQ(list.GetAt(3), std::nullopt);
    EXPECT_EQ(list.GetAt(-1), std::nullopt);

    list.RemoveAt(1);
    EXPECT_EQ(read_file(dir / "VARLW.dpr"), le32(2) + entry260(a) + entry260(c));
    EXPECT_EQ(list.count(), 2);
    // Nothing left beside the list: no temporary file of the rewrite.
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"VARLW.dpr"});

    // An index outside the list is refused and changes nothing.
    for (int bad : {-1, 2}) {
        EXPECT_THROW(list.RemoveAt(bad), ProjectError) << bad;
        EXPECT_EQ(read_file(dir / "VARLW.dpr").size(), 524u);
    }
    // A second list object reads the count back.
    DataFileList again;
    again.SetPath(dir / "VARLW.dpr");
    EXPECT_EQ(again.count(), 2);
    EXPECT_EQ(again.GetAt(1), c);
}

TEST(DataFileList, PathsUpToTheFieldRoundTripLongerOnesAreRefused) {
    TempDir dir;
    DataFileList list;
    list.SetPath(dir / "VARLW.dpr");
    list.Create();
    const std::string p259 = "/" + std::string(258, 'x');
    list.Add(p259);
    EXPECT_EQ(read_file(dir / "VARLW.dpr"), le32(1) + p259 + std::string(1, '\0'));
    EXPECT_EQ(list.GetAt(0), p259);
    EXPECT_THROW(list.Add(p259 + "y"), ProjectError);
    EXPECT_THROW(list.Add(std::string("/a\0b", 4)), ProjectError);
    EXPECT_EQ(list.count(), 1);
}

TEST(DataFileList, DamagedFilesAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"count 1000 in a 264-byte file", le32(1000) + entry260("/a")},
        {"count 2 with one entry and a half", le32(2) + entry260("/a") + std::string(100, 'b')},
        {"negative count", le32(0xFFFFFFFF) + entry260("/a")},
        {"shorter than the count", std::string("\1\0\0", 3)},
        {"entry without its zero", le32(1) + std::string(260, 'a')},
        // A count written over: the entries it leaves out are still there.
        {"count 0 with two entries", le32(0) + entry260("/a") + entry260("/b")},
        {"count 1 with a second entry", le32(1) + entry260("/a") + entry260("/b")},
        {"count 1 with part of a second entry", le32(1) + entry260("/a") + "/b"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "VARLW.dpr", c.bytes);
        DataFileList list;
        EXPECT_THROW(list.SetPath(dir / "VARLW.dpr"), ProjectError);
        EXPECT_EQ(list.count(), 0);
        EXPECT_THROW(list.Add("/b"), ProjectError);
        EXPECT_EQ(read_file(dir / "VARLW.dpr"), c.bytes);
    }
}

// 项目 cfeec4bf, 文件 cec4bcfe, 原始数据 d4adcabccafdbedd, 结构图 bde1b9b9cdbc
const std::string kProject = "\xcf\xee\xc4\xbf", kFiles = "\xce\xc4\xbc\xfe",
                  kRawData = "\xd4\xad\xca\xbc\xca\xfd\xbe\xdd", kStructure = "\xbd\xe1\xb9\xb9\xcd\xbc";

TEST(ProjectFile, WriterFollowsTheLayout) {
    std::vector<ProjectTree> trees = {
        {{0, kFiles, 0, 0, -1}, {1, kRawData, 2, 3, 0xFFFF}, {2, "a.dat", 4, 5, 0}},
        {{0, kStructure, 0, 0, -1}},
        {},
    };
    const std::string want = kFiles + "\r\n" + le32(0) + le32(0) + le32(0xFFFFFFFF) +              //
                             "\t" + kRawData + "\r\n" + le32(2) + le32(3) + le32(0xFFFF) +         //
                             "\t\ta.dat\r\n" + le32(4) + le32(5) + le32(0) + "OVER\r\n" +          //
                             kStructure + "\r\n" + le32(0) + le32(0) + le32(0xFFFFFFFF) + "OVER\r\n" +  //
                             "OVER\r\n";
    EXPECT_EQ(project_file_bytes(trees), want);
    ProjectFileContent back = parse_project_file(want, "p.bpj");
    EXPECT_EQ(back.trees, trees);
    EXPECT_TRUE(back.notes.empty());
}

TEST(ProjectFile, WriterRefusesTextsTheLayoutCannotCarry) {
    const std::string texts[] = {"", "a\r\nb", "a\nb", "\tlead", "OVER", "a/b.dat", "..", "x\\y.dat",
                                 std::string("a\0b", 3), "\xff\xfe.dat"};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        EXPECT_THROW(project_file_bytes({{{0, t, 0, 0, 0}}}), ProjectError);
    }
    EXPECT_THROW(project_file_bytes({{{-1, "a", 0, 0, 0}}}), ProjectError);
    // A backslash byte that is the trail byte of a double-byte character (U+4E57 is 81 5C in
    // GBK) is part of a plain name.
    EXPECT_NO_THROW(project_file_bytes({{{0, "\x81\x5c.dat", 0, 0, 0}}}));
}

TEST(ProjectFile, ReaderCases) {
    const std::string ints = le32(4) + le32(5) + le32(0x0A0D0A0D);
    const std::string long_text(200, 'n');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<ProjectTree> want;
        std::size_t notes;
        bool whole = true;  // saving the trees read gives back all the file held
    } cases[] = {
        {"integers holding CR and LF bytes, a 200-byte text",
         "r\r\n" + ints + "\t" + long_text + "\r\n" + ints + "OVER\r\nOVER\r\nOVER\r\n",
         {{{0, "r", 4, 5, 0x0A0D0A0D}, {1, long_text, 4, 5, 0x0A0D0A0D}}, {}, {}},
         0},
        {"a stale tail after the third tree",
         "OVER\r\nOVER\r\na\r\n" + ints + "OVER\r\nb\r\n" + ints + "OVER\r\n\x01\x02garbage",
         {{}, {}, {{0, "a", 4, 5, 0x0A0D0A0D}}},
         0},
        {"a first line with TABs sets the depth base",
         "\t\tr\r\n" + ints + "\t\t\tc\r\n" + ints + "\tx\r\n" + ints + "OVER\r\nOVER\r\nOVER\r\n",
         {{{0, "r", 4, 5, 0x0A0D0A0D}, {1, "c", 4, 5, 0x0A0D0A0D}, {0, "x", 4, 5, 0x0A0D0A0D}}, {}, {}},
         0},
        {"an empty line ends a tree, the end of the bytes the rest",
         "a\r\n" + ints + "\r\nb\r\n" + ints + "OVER\r\n",
         {{{0, "a", 4, 5, 0x0A0D0A0D}}, {{0, "b", 4, 5, 0x0A0D0A0D}}, {}},
         0,
         false},
        {"lines ended by LF alone", "a\n" + ints + "OVER\nOVER\nOVER\n", {{{0, "a", 4, 5, 0x0A0D0A0D}}, {}, {}}, 0},
        // Two trees without their end lines: the file was cut after the first tree.
        {"the bytes end before a tree's end line", "a\n" + ints + "OVER\n", {{{0, "a", 4, 5, 0x0A0D0A0D}}, {}, {}}, 0,
         false},
        {"texts that are not plain names are left out",
         "r\r\n" + ints + "\t../x.dat\r\n" + ints + "\t/etc/passwd\r\n" + ints + "\tok.dat\r\n" + ints + "OVER\r\n",
         {{{0, "r", 4, 5, 0x0A0D0A0D}, {1, "ok.dat", 4, 5, 0x0A0D0A0D}}, {}, {}},
         2,
         false},
        {"texts the writer cannot carry are left out (a CR, a zero byte, not GBK, TABs alone)",
         "r\r\n" + ints + "\ta\rb.dat\r\n" + ints + "\t" + std::string("a\0.dat", 6) + "\r\n" + ints +
             "\t\xff\xfe.dat\r\n" + ints + "\t\t\r\n" + ints + "\tok.dat\r\n" + ints + "OVER\r\n",
         {{{0, "r", 4, 5, 0x0A0D0A0D}, {1, "ok.dat", 4, 5, 0x0A0D0A0D}}, {}, {}},
         4,
         false},
        {"empty file", "", {{}, {}, {}}, 0},
        // As some editors save a text: EF BB BF before the first line, noted and passed over.
        {"a UTF-8 byte-order mark before the first tree",
         "\xEF\xBB\xBFr\r\n" + ints + "\tc.dat\r\n" + ints + "\t\td\r\n" + ints + "OVER\r\nOVER\r\nOVER\r\n",
         {{{0, "r", 4, 5, 0x0A0D0A0D}, {1, "c.dat", 4, 5, 0x0A0D0A0D}, {2, "d", 4, 5, 0x0A0D0A0D}}, {}, {}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFileContent got = parse_project_file(c.bytes, "p.bpj");
        EXPECT_EQ(got.trees, c.want);
        EXPECT_EQ(got.notes.size(), c.notes);
        EXPECT_EQ(got.whole, c.whole);
    }
}

// A file cut at any boundary between two items or lines is not read as whole, and says where it
// was cut; the same file whole is whole.
TEST(ProjectFile, ACutBetweenItemsIsNotWhole) {
    const std::string ints = le32(1) + le32(2) + le32(3);
    const std::vector<std::string> pieces = {"r\r\n" + ints, "\ta.dat\r\n" + ints, "OVER\r\n", "s\r\n" + ints,
                                             "OVER\r\n",      "f\r\n" + ints,       "\tg\r\n" + ints, "OVER\r\n"};
    const std::size_t whole = std::accumulate(pieces.begin(), pieces.end(), std::string()).size();
    std::string bytes;
    for (const std::string& piece : pieces) {
        SCOPED_TRACE(bytes.size());
        bytes += piece;
        const ProjectFileContent got = parse_project_file(bytes, "p.bpj");
        const bool last = bytes.size() == whole;
        EXPECT_EQ(got.whole, last);
        EXPECT_EQ(got.cut.empty(), last);
    }
}

TEST(ProjectFile, IntegersCutShortAreAnError) {
    EXPECT_THROW(parse_project_file("a\r\n" + le32(1) + le32(2) + "\x03", "p.bpj"), ProjectError);
    EXPECT_THROW(parse_project_file("a", "p.bpj"), ProjectError);
}

TEST(ProjectFile, RewriteReplacesALongerOldFile) {
    TempDir dir;
    const std::string file = dir / "p.bpj";
    write_file(file, std::string(5000, 'z'));
    write_project_file(file, {{}, {}, {}});
    EXPECT_EQ(read_file(file), "OVER\r\nOVER\r\nOVER\r\n");
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"p.bpj"});
}

TEST(ProjectNames, FirstNumberOfAFileName) {
    const std::pair<const char*, int> cases[] = {
        {"df012.bgf", 12}, {"dead001.out", 1}, {"pf.bgf", -1}, {"s2a10.bgf", 2}, {"", -1}, {"99999999999x", INT_MAX}};
    for (const auto& [text, want] : cases) EXPECT_EQ(ParseFirstNumber(text), want) << text;
}

TEST(ProjectNames, ProjectNamesAreCheckedAfterTrimming) {
    const std::pair<const char*, const char*> cases[] = {
        {"  bridge ", "bridge"}, {"", nullptr}, {"   ", nullptr}, {".", nullptr}, {" .. ", nullptr},
        {"a/b", nullptr}, {"a\\b", nullptr}, {"桥 1", "桥 1"}};
    for (const auto& [name, want] : cases) {
        std::optional<std::string> got = checked_project_name(name);
        if (want)
            EXPECT_EQ(got, std::string(want)) << name;
        else
            EXPECT_EQ(got, std::nullopt) << name;
    }
}

}  // namespace
}  // namespace varl::app
