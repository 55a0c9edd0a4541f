// The resolver of system names: case-insensitive matching of existing components, new files
// keeping their spelling, GBK names, long paths and the refusals.

#include "common/project_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "common/gbk.h"
#include "common/tests/test_util.h"

namespace varl {
namespace {

using test::make_dirs;
using test::read_file;
using test::TempDir;
using test::write_file;

// A project folder as the front end lays it out, with names in mixed case.
class ProjectFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* d :
             {"TEMP", "RESULT", "GRAPH", "DATA", "twins/DATA", "twins/Data", "twins/data", "twins/Cased"})
            make_dirs(dir / d);
        write_file(dir / "TEMP/in-sechk.019", "x");
        write_file(dir / "RESULT/Input.chk", "x");
        write_file(dir / "GRAPH/df007.bgf", "x");
        write_file(dir / "TEMP/结果.txt", "x");
    }
    TempDir dir;
};

TEST_F(ProjectFolder, ResolvesSuffixesAgainstWhatExists) {
    struct Case {
        std::string suffix;    // as a program gives it (UTF-8 here, GBK when passed)
        std::string expected;  // relative to the project folder
    };
    const Case cases[] = {
        {"\\temp\\IN-SECHK.019", "TEMP/in-sechk.019"},
        {"\\TEMP\\in-sechk.019", "TEMP/in-sechk.019"},
        {"\\result\\input.chk", "RESULT/Input.chk"},
        {"\\graph\\DF007.bgf", "GRAPH/df007.bgf"},
        {"\\temp\\New-File.001", "TEMP/New-File.001"},  // a new file keeps the spelling given
        {"\\NewDir\\Sub\\x.Y", "NewDir/Sub/x.Y"},       // nothing below a missing folder is searched
        {"\\temp\\.\\in-sechk.019", "TEMP/in-sechk.019"},
        {"temp\\IN-SECHK.019", "TEMP/in-sechk.019"},
        {"/temp/IN-SECHK.019", "TEMP/in-sechk.019"},
        {"\\\\temp\\\\IN-SECHK.019", "TEMP/in-sechk.019"},
        {"\\temp\\结果.TXT", "TEMP/结果.txt"},  // letters matched without case, Chinese exactly
        {"\\twins\\data", "twins/data"},        // exact spelling preferred among case twins
        {"\\twins\\Data", "twins/Data"},
        {"\\twins\\dAtA", "twins/DATA"},  // else the first in byte order ("DATA" < "Data" < "data")
        {"\\twins\\CASED", "twins/Cased"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_project_path(dir.path(), gbk(c.suffix)), dir / c.expected) << c.suffix;
    }
}

// A folder listed once resolves its names as the resolver does: the exact spelling, else the
// first case twin in byte order, else the name as given; the names it handed out and files removed
// since the listing are taken into account.
TEST_F(ProjectFolder, AFolderListedOnceResolvesAsTheResolver) {
    write_file(dir / "twins/S001.BGF", "x");
    write_file(dir / "twins/s001.bgf", "x");
    FolderNames graph(dir / "GRAPH");
    FolderNames twins(dir / "twins");
    struct Case {
        FolderNames& folder;
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {graph, "df007.bgf", "GRAPH/df007.bgf"},     // exact
        {graph, "DF007.BGF", "GRAPH/df007.bgf"},     // case twin
        {graph, "DF008.bgf", "GRAPH/DF008.bgf"},     // new: as given
        {twins, "S001.bgf", "twins/S001.BGF"},       // first twin in byte order ("S001.BGF" < "s001.bgf")
        {twins, "s001.bgf", "twins/s001.bgf"},       // exact spelling preferred
        {twins, "data", "twins/data"},               // folders are entries too
    };
    for (const Case& c : cases) EXPECT_EQ(c.folder.path(c.name), dir / c.expected) << c.name;

    // DF008.bgf made by the name handed out: its twin finds it, as a scan would.
    write_file(dir / "GRAPH/DF008.bgf", "x");
    EXPECT_EQ(graph.path("df008.BGF"), dir / "GRAPH/DF008.bgf");
    // A file removed after the listing is not named again: the other twin, or the name as given.
    std::remove((dir / "twins/S001.BGF").c_str());
    EXPECT_EQ(twins.path("S001.bgf"), dir / "twins/s001.bgf");
    std::remove((dir / "GRAPH/df007.bgf").c_str());
    EXPECT_EQ(graph.path("DF007.BGF"), dir / "GRAPH/DF007.BGF");
    // Every answer is the resolver's on the folder as it now is.
    for (const char* name : {"S001.bgf", "DATA", "x.y"})
        EXPECT_EQ(twins.path(name), resolve_project_path(dir.path(), std::string("\\twins\\") + name)) << name;
}

TEST_F(ProjectFolder, RefusesNamesLeavingTheFolderOrNotGbk) {
    const std::string bad[] = {"\\temp\\..\\..\\etc\\passwd", "\\..", std::string("\\temp\\a\0b", 9),
                               "\\temp\\\xFF\xFF.dat"};
    for (const std::string& s : bad) EXPECT_THROW(resolve_project_path(dir.path(), s), PathError) << s;
}

TEST(ProjectPath, BlankProjectFolderIsRefusedNotTakenAsRoot) {
    for (const char* blank : {"", " ", "          "}) {
        try {
            checked_project_folder(blank);
            ADD_FAILURE() << "accepted a blank folder";
        } catch (const PathError& e) {
            EXPECT_STREQ(e.what(), "no project folder given");
        }
        EXPECT_THROW(resolve_project_path(blank, "\\temp\\1-2.001"), PathError);
    }
}

TEST(ProjectPath, MissingOrNonFolderIsRefusedWithItsName) {
    TempDir dir;
    write_file(dir / "plain", "x");
    for (const std::string& name : {dir / "absent", dir / "plain"}) {
        try {
            checked_project_folder(name);
            ADD_FAILURE() << "accepted " << name;
        } catch (const PathError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(checked_project_folder(gbk(dir.path()) + "\xFF"), PathError);
}

TEST(ProjectPath, ProjectFolderTrimmedConvertedFromGbkAndMatchedByCase) {
    TempDir dir;
    make_dirs(dir / "桥梁项目");
    make_dirs(dir / "Proj");
    EXPECT_EQ(checked_project_folder(gbk(dir / "桥梁项目") + "     "), dir / "桥梁项目");
    EXPECT_EQ(checked_project_folder(gbk(dir / "桥梁项目/")), dir / "桥梁项目");
    EXPECT_EQ(checked_project_folder(dir / "PROJ"), dir / "Proj");
}

TEST(ProjectPath, PathsLongerThanAnyFieldWork) {
    TempDir dir;
    std::string folder = dir.path();
    while (folder.size() <= 300) folder += "/" + std::string(60, 'f') + std::to_string(folder.size());
    ASSERT_GT(folder.size(), 300u);
    make_dirs(folder + "/TEMP");
    write_file(folder + "/TEMP/in-sechk.019", "abc");

    std::string checked = checked_project_folder(gbk(folder + std::string(40, ' ')));
    EXPECT_EQ(checked, folder);
    EXPECT_EQ(read_file(resolve_project_path(checked, "\\temp\\IN-SECHK.019")), "abc");
    std::string fresh = resolve_project_path(checked, "\\temp\\Out-" + std::string(100, 'x') + ".dat");
    EXPECT_EQ(fresh, folder + "/TEMP/Out-" + std::string(100, 'x') + ".dat");
    write_file(fresh, "new");
    EXPECT_EQ(read_file(fresh), "new");
}

TEST(ProjectPath, GeneralPathsAbsoluteAndRelative) {
    TempDir dir;
    make_dirs(dir / "Proj/GRAPH");
    write_file(dir / "Proj/GRAPH/df007.bgf", "x");
    EXPECT_EQ(resolve_case_insensitive(dir / "proj\\graph\\DF007.bgf"), dir / "Proj/GRAPH/df007.bgf");
    EXPECT_EQ(resolve_case_insensitive(dir / "proj/graph/new.bgf"), dir / "Proj/GRAPH/new.bgf");
    EXPECT_EQ(resolve_case_insensitive("/"), "/");
    EXPECT_THROW(resolve_case_insensitive(""), PathError);

    char old[PATH_MAX];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir((dir / "Proj").c_str()), 0);
    std::string relative = resolve_case_insensitive("graph/DF007.BGF");
    std::string up = resolve_case_insensitive("Graph/../GRAPH/./df007.bgf");
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(relative, "GRAPH/df007.bgf");
    EXPECT_EQ(up, "GRAPH/../GRAPH/df007.bgf");
}

}  // namespace
}  // namespace varl

namespace varl {
namespace {

TEST(ProjectPath, TheFileSystemRootIsNoProjectFolder) {
    TempDir dir;
    for (const std::string& name : {std::string("/"), std::string("//"), std::string("/tmp/.."),
                                    std::string(dir.path() + "/../../../../../../..")}) {
        try {
            checked_project_folder(name);
            ADD_FAILURE() << "accepted " << name;
        } catch (const PathError& e) {
            EXPECT_NE(std::string(e.what()).find("root"), std::string::npos) << e.what();
        }
    }
}

TEST(ProjectPath, AProjectHoldsItsFourFoldersInAnyLetterCase) {
    TempDir dir;
    for (const char* sub : {"data", "Temp", "RESULT", "GRAPH"}) make_dirs(dir / sub);
    EXPECT_NO_THROW(check_project_subfolders(dir.path()));
    // A file where a folder belongs, then a missing folder: each named.
    std::filesystem::remove(dir / "GRAPH");
    write_file(dir / "graph", "x");
    try {
        check_project_subfolders(dir.path());
        ADD_FAILURE() << "accepted a file for GRAPH";
    } catch (const PathError& e) {
        EXPECT_NE(std::string(e.what()).find("has no folder GRAPH"), std::string::npos) << e.what();
    }
    std::filesystem::remove(dir / "graph");
    make_dirs(dir / "GRAPH");
    std::filesystem::remove(dir / "Temp");
    EXPECT_THROW(check_project_subfolders(dir.path()), PathError);
}

}  // namespace
}  // namespace varl
