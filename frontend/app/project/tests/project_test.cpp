// The project operations on a temporary installation (bin/ and example/template.001 to .004) with
// a scripted host: what create, open and close leave on disk byte for byte, path.pth from the
// front end's side, the questions asked and what Cancel keeps.

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>

#include "analysis/testing/support.h"
#include "frontend/app/project/tests/layout_bytes.h"
#include "common/gbk.h"
#include "frontend/app/project/project.h"

namespace varl::app {
namespace {

using test::entry260;
using test::le32;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Answers questions from a script (a question without an answer fails the test) and keeps every
// text it is shown, in UTF-8.
class ScriptedHost : public ProjectHost {
  public:
    std::deque<Answer> answers;
    std::vector<std::string> questions, messages, outputs;
    std::vector<std::string> modified_docs, saved_docs;
    int closed_all = 0;

    Answer ask(const std::string& q, bool, Answer) override {
        questions.push_back(gbk_to_utf8(q));
        if (answers.empty()) {
            ADD_FAILURE() << "unanswered question: " << questions.back();
            return Answer::Cancel;
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void message(const std::string& t) override { messages.push_back(gbk_to_utf8(t)); }
    void output(const std::string& t) override { outputs.push_back(gbk_to_utf8(t)); }
    std::vector<std::string> modified_documents() override { return modified_docs; }
    bool save_document(const std::string& p) override {
        saved_docs.push_back(p);
        return true;
    }
    void close_all_documents() override { ++closed_all; }
};

std::string template_text(int type) {
    return "template " + std::to_string(type) + "\r\nCHAPTER 1\r\n";
}

class ProjectOps : public ::testing::Test {
  protected:
    ProjectOps() {
        fs::create_directories(root.dir() / "inst" / "bin");
        fs::create_directories(root.dir() / "inst" / "example");
        for (int t = 1; t <= 4; ++t)
            write_file(root.dir() / "inst" / "example" / ("template.00" + std::to_string(t)), template_text(t));
    }
    std::string bin() const { return root / "inst/bin"; }
    std::string folder(const std::string& name) const { return root / ("projects/" + name); }

    TempDir root;
    ScriptedHost host;
    Project project{host, bin()};
};

TEST_F(ProjectOps, CreateMakesTheWholeProject) {
    ASSERT_TRUE(project.CreateProject(folder("b1"), "b1", 2)) << ::testing::PrintToString(host.messages);
    const std::string dir = folder("b1");
    for (const char* sub : {"DATA", "TEMP", "RESULT", "GRAPH"}) EXPECT_TRUE(fs::is_directory(dir + "/" + sub)) << sub;
    const std::string data = dir + "/DATA/b1.dat";
    EXPECT_EQ(read_file(data), template_text(2));
    EXPECT_EQ(read_file(dir + "/b1.bpj"), "OVER\r\nOVER\r\nOVER\r\n");
    EXPECT_EQ(read_file(dir + "/VARLW.dpr"), le32(1) + entry260(data));
    EXPECT_EQ(read_file(dir + "/path.pth"), bin() + "\n" + dir + "\n" + data + "\n0\n0\n0\n0\n0\n");
    EXPECT_TRUE(project.is_open());
    EXPECT_EQ(project.project_file(), dir + "/b1.bpj");
    EXPECT_EQ(project.data_file_order(), (std::vector<DataFileEntry>{{data, 0}}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ProjectOps, CreateRefusesWhatCannotBeMade) {
    fs::create_directories(folder("old"));
    write_file(folder("old") + "/OLD.BPJ", "OVER\r\nOVER\r\nOVER\r\n");
    fs::remove(root / "inst/example/template.004");
    struct Case {
        const char* name;
        std::string folder, project;
        int type;
        const char* message;  // the beginning of the message shown
    } cases[] = {
        {"missing template", folder("t4"), "t4", 4, "找不到数据模板文件"},
        {"project file exists in another case", folder("old"), "old", 1, "创建的项目已经存在"},
        {"empty name", folder("e"), "  ", 1, "项目名称"},
        {"dot dot", folder("e"), "..", 1, "项目名称"},
        {"separator", folder("e"), "a/b", 1, "项目名称"},
        {"path too long", folder(std::string(250, 'p')), "x", 1, "路径"},
        {"not GBK", folder("\xF0\x9F\x98\x80"), "x", 1, "路径"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        EXPECT_FALSE(project.CreateProject(c.folder, c.project, c.type));
        EXPECT_FALSE(project.is_open());
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].rfind(c.message, 0), 0u) << host.messages[0];
    }
    EXPECT_FALSE(fs::exists(folder("t4")));
    EXPECT_FALSE(fs::exists(folder("old") + "/DATA"));
}

TEST_F(ProjectOps, AnExistingDataFileIsKeptOrMovedAsideNeverOverwritten) {
    const std::string dir = folder("b2");
    fs::create_directories(dir + "/DATA");
    write_file(dir + "/DATA/b2.dat", "engineer's data\n");
    write_file(dir + "/DATA/b2.bak", "older backup\n");

    // A question left without an answer changes nothing.
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(project.CreateProject(dir, "b2", 1));
    EXPECT_EQ(read_file(dir + "/DATA/b2.dat"), "engineer's data\n");
    EXPECT_FALSE(fs::exists(dir + "/DATA/b2.bak1"));
    EXPECT_FALSE(fs::exists(dir + "/b2.bpj"));
    EXPECT_FALSE(project.is_open());

    host.questions.clear();
    host.answers = {Answer::No};
    ASSERT_TRUE(project.CreateProject(dir, "b2", 1));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_NE(host.questions[0].find(dir + "/DATA/b2.bak1"), std::string::npos) << host.questions[0];
    EXPECT_EQ(read_file(dir + "/DATA/b2.dat"), template_text(1));
    EXPECT_EQ(read_file(dir + "/DATA/b2.bak"), "older backup\n");
    EXPECT_EQ(read_file(dir + "/DATA/b2.bak1"), "engineer's data\n");

    // Yes keeps the file as it is.
    const std::string dir3 = folder("b3");
    fs::create_directories(dir3 + "/DATA");
    write_file(dir3 + "/DATA/b3.dat", "keep me\n");
    host.answers = {Answer::Yes};
    ASSERT_TRUE(project.CreateProject(dir3, "b3", 1));
    EXPECT_EQ(read_file(dir3 + "/DATA/b3.dat"), "keep me\n");
}

TEST_F(ProjectOps, CancelWhileClosingKeepsTheProjectAndAbandonsTheNextOne) {
    ASSERT_TRUE(project.CreateProject(folder("a"), "a", 1));
    project.set_trees({{{0, "a", 0, 0, -1}}, {}, {}});
    host.modified_docs = {folder("a") + "/DATA/a.dat", folder("a") + "/RESULT/x.out"};

    // Cancel at the second document: nothing saved, nothing closed, and the new project not made.
    host.answers = {Answer::Yes, Answer::Yes, Answer::Cancel};
    EXPECT_FALSE(project.CreateProject(folder("b"), "b", 1));
    EXPECT_EQ(host.questions.size(), 3u);
    EXPECT_TRUE(project.is_open());
    EXPECT_EQ(project.project_file(), folder("a") + "/a.bpj");
    EXPECT_EQ(read_file(folder("a") + "/a.bpj"), "OVER\r\nOVER\r\nOVER\r\n");
    EXPECT_TRUE(host.saved_docs.empty());
    EXPECT_EQ(host.closed_all, 0);
    EXPECT_FALSE(fs::exists(folder("b") + "/b.bpj"));
    EXPECT_FALSE(fs::exists(folder("b")));  // the folder made for it is gone again

    // The same through opening another project.
    fs::create_directories(folder("c"));
    write_file(folder("c") + "/c.bpj", "OVER\r\nOVER\r\nOVER\r\n");
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(project.OpenProject(folder("c") + "/c.bpj"));
    EXPECT_EQ(project.project_file(), folder("a") + "/a.bpj");

    // Yes, No, Yes: the project file and the second document saved, then closed.
    host.answers = {Answer::Yes, Answer::No, Answer::Yes};
    EXPECT_TRUE(project.CloseProject());
    EXPECT_FALSE(project.is_open());
    EXPECT_EQ(read_file(folder("a") + "/a.bpj"), "a\r\n" + le32(0) + le32(0) + le32(0xFFFFFFFF) +
                                                      "OVER\r\nOVER\r\nOVER\r\n");
    EXPECT_EQ(host.saved_docs, std::vector<std::string>{folder("a") + "/RESULT/x.out"});
    EXPECT_EQ(host.closed_all, 1);
}

std::string padded(const std::string& text) {
    return text + std::string(256 - text.size(), ' ');
}

TEST_F(ProjectOps, PathFileFromTheFrontEndsSide) {
    ASSERT_TRUE(project.CreateProject(folder("p"), "p", 3));
    project.set_receiver(4242);
    const std::string dir = folder("p"), pth = dir + "/path.pth", data = dir + "/DATA/p.dat";
    const std::string head = bin() + "\n" + dir + "\n" + data + "\n4242\n";
    struct Case {
        const char* name;
        std::string before;
        RunValues values;
    } cases[] = {
        {"the front end's own form", bin() + "\n" + dir + "\n" + data + "\n7\n5\n2\n1\n0\n", {5, 2, 1, 0}},
        {"the input check's fixed-width form",
         padded(bin()) + "\n" + padded(dir) + "\n" + padded(data) + "\n*****\n   12\n    0\n    1\n    0\n",
         {12, 0, 1, 0}},
        {"three lines only", bin() + "\n" + dir + "\n" + data + "\n", {0, 0, 0, 0}},
    };
    // Only the file of three lines is damaged: the message says what is written in its place.
    const std::vector<std::string> said = {"文件" + pth + "已损坏(只有3行,应有8行)!\n系统将重新建立该文件:数据文件为" + data +
                                           ",施工阶段数、荷载组合数、截面验算标志和保留值置为0、0、0、0。\n"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(pth, c.before);
        EXPECT_TRUE(project.UpdateProjectPathFile());
        EXPECT_EQ(project.run_values(), c.values);
        EXPECT_EQ(read_file(pth), head + std::to_string(c.values.stage_count) + "\n" +
                                      std::to_string(c.values.combination_count) + "\n" +
                                      std::to_string(c.values.check_flag) + "\n" +
                                      std::to_string(c.values.reserved) + "\n");
    }
    EXPECT_EQ(host.messages, said);
    host.messages.clear();
    // A current data file replaces line 3.
    write_file(pth, bin() + "\n" + dir + "\n/elsewhere/x.dat\n0\n3\n0\n0\n0\n");
    EXPECT_TRUE(project.UpdateProjectPathFile());
    EXPECT_EQ(read_file(pth), head + "3\n0\n0\n0\n");
    // A damaged run value: a message, and the file rebuilt from memory.
    write_file(pth, bin() + "\n" + dir + "\n" + data + "\n0\nxx\n");
    EXPECT_TRUE(project.UpdateProjectPathFile());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "文件" + pth + "已损坏(第5行不是整数)!\n系统将重新建立该文件:数据文件为" + data +
                                    ",施工阶段数、荷载组合数、截面验算标志和保留值置为3、0、0、0。\n");
    EXPECT_EQ(read_file(pth), head + "3\n0\n0\n0\n");
    // A path.pth that cannot be written: the message says why, in words.
    host.messages.clear();
    fs::remove(pth);
    fs::create_directories(pth + "/inside");
    EXPECT_FALSE(project.UpdateProjectPathFile());
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), "无法保存文件" + pth + "!\n原因: 是文件夹\n");
}

TEST_F(ProjectOps, NoPathFileWithoutAProjectAndRunValuesResetOnClose) {
    const fs::path cwd = fs::current_path();
    fs::create_directories(root.dir() / "cwd");
    fs::current_path(root.dir() / "cwd");
    EXPECT_FALSE(project.UpdateProjectPathFile());
    EXPECT_TRUE(fs::is_empty(root.dir() / "cwd"));
    fs::current_path(cwd);

    ASSERT_TRUE(project.CreateProject(folder("r"), "r", 1));
    write_file(folder("r") + "/path.pth", "a\nb\nc\n0\n9\n4\n1\n0\n");
    project.UpdateProjectPathFile();
    EXPECT_EQ(project.run_values(), (RunValues{9, 4, 1, 0}));
    ASSERT_TRUE(project.CloseProject());
    EXPECT_EQ(project.run_values(), RunValues{});
    const std::string before = read_file(folder("r") + "/path.pth");
    EXPECT_FALSE(project.UpdateProjectPathFile());
    EXPECT_EQ(read_file(folder("r") + "/path.pth"), before);

    // Creating: the run values of an earlier project, and those of a path.pth left in the
    // folder, are gone.
    ASSERT_TRUE(project.OpenProject(folder("r") + "/r.bpj"));
    EXPECT_EQ(project.run_values(), (RunValues{9, 4, 1, 0}));
    fs::create_directories(folder("s"));
    write_file(folder("s") + "/path.pth", "a\nb\nc\n0\n9\n4\n1\n0\n");
    ASSERT_TRUE(project.CreateProject(folder("s"), "s", 1));
    EXPECT_EQ(project.run_values(), RunValues{});
    EXPECT_EQ(read_file(folder("s") + "/path.pth"),
              bin() + "\n" + folder("s") + "\n" + folder("s") + "/DATA/s.dat\n0\n0\n0\n0\n0\n");
}

TEST_F(ProjectOps, OpeningPutsTheRememberedDataFileFirstAndAdoptsLineThree) {
    ASSERT_TRUE(project.CreateProject(folder("o"), "o", 1));
    const std::string dir = folder("o");
    write_file(dir + "/DATA/Second.DAT", "2");
    write_file(dir + "/DATA/third.dat", "3");
    ASSERT_TRUE(project.AddDataFile(dir + "/DATA/Second.DAT"));
    ASSERT_TRUE(project.AddDataFile(dir + "/DATA/third.dat"));
    host.answers = {Answer::No};
    ASSERT_TRUE(project.CloseProject());

    // path.pth names the second file in another letter case, padded as a program leaves it.
    write_file(dir + "/path.pth", padded(bin()) + "\n" + padded(dir) + "\n" + padded(dir + "/data/second.dat") +
                                      "\n*****\n    4\n    0\n    0\n    0\n");
    ASSERT_TRUE(project.OpenProject(dir + "/o.bpj"));
    EXPECT_EQ(project.data_file_order(), (std::vector<DataFileEntry>{{dir + "/DATA/Second.DAT", 1},
                                                                      {dir + "/DATA/o.dat", 0},
                                                                      {dir + "/DATA/third.dat", 2}}));
    EXPECT_EQ(project.data_file(), dir + "/DATA/Second.DAT");
    EXPECT_EQ(project.run_values(), (RunValues{4, 0, 0, 0}));

    // Without a data-file list the current data file comes from line 3, without its padding.
    host.answers = {};
    ASSERT_TRUE(project.CloseProject());
    fs::remove(dir + "/VARLW.dpr");
    write_file(dir + "/path.pth", padded(bin()) + "\n" + padded(dir) + "\n" + padded(dir + "/DATA/third.dat") +
                                      "\n    0\n    4\n    0\n    0\n    0\n");
    ASSERT_TRUE(project.OpenProject(dir + "/o.bpj"));
    EXPECT_TRUE(project.data_file_order().empty());
    EXPECT_EQ(project.data_file(), dir + "/DATA/third.dat");
}

TEST_F(ProjectOps, ADamagedProjectFileOpensWithAMessageAndIsNotSavedOver) {
    ASSERT_TRUE(project.CreateProject(folder("d"), "d", 1));
    ASSERT_TRUE(project.CloseProject());
    const std::string damaged = "root\r\n" + le32(0) + "\x01";  // its integers cut short
    write_file(folder("d") + "/d.bpj", damaged);
    ASSERT_TRUE(project.OpenProject(folder("d") + "/d.bpj"));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "读取文件" + folder("d") + "/d.bpj时发生错误!\n第1棵树的项\"root\"后的三个整数不完整(文件在此截断)\n");
    EXPECT_EQ(read_file(folder("d") + "/d.bpj"), damaged);
    EXPECT_EQ(project.data_file(), folder("d") + "/DATA/d.dat");
}

// A project file with a UTF-8 byte-order mark before its first line (as some editors save it) is
// read whole and saved without the mark; one that lost an item in the reading is saved over only
// when the user says so, asked once.
TEST_F(ProjectOps, AProjectFileIsReadWholeOrNeverSavedOverUnasked) {
    ASSERT_TRUE(project.CreateProject(folder("m"), "m", 1));
    ASSERT_TRUE(project.CloseProject());
    const std::string bpj = folder("m") + "/m.bpj";
    const std::string trees = "files\r\n" + le32(0) + le32(0) + le32(0xFFFFFFFF) + "\tdata\r\n" + le32(1) + le32(1) +
                              le32(0xFFFF) + "\t\tm.dat\r\n" + le32(2) + le32(2) + le32(0) + "OVER\r\nOVER\r\nOVER\r\n";
    write_file(bpj, "\xEF\xBB\xBF" + trees);
    ASSERT_TRUE(project.OpenProject(bpj));
    const std::vector<ProjectTree> want = {
        {{0, "files", 0, 0, -1}, {1, "data", 1, 1, 0xFFFF}, {2, "m.dat", 2, 2, 0}}, {}, {}};
    EXPECT_EQ(project.trees(), want);
    EXPECT_TRUE(host.questions.empty());
    ASSERT_TRUE(project.SaveProject());
    EXPECT_EQ(read_file(bpj), trees);
    ASSERT_TRUE(project.CloseProject());

    // "../x" is no plain name: the item is left out, and with it what saving would lose.
    const std::string lossy = "files\r\n" + le32(0) + le32(0) + le32(0xFFFFFFFF) + "\t../x\r\n" + le32(1) + le32(1) +
                              le32(0) + "OVER\r\nOVER\r\nOVER\r\n";
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::No ? "kept" : "overwritten");
        write_file(bpj, lossy);
        host.questions.clear();
        ASSERT_TRUE(project.OpenProject(bpj));
        EXPECT_EQ(read_file(bpj), lossy);
        host.answers = {answer};
        EXPECT_TRUE(project.SaveProject());
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_NE(host.questions[0].find("项目文件" + bpj + "打开时没有完整读入"), std::string::npos);
        EXPECT_EQ(read_file(bpj), answer == Answer::No ? lossy : "files\r\n" + le32(0) + le32(0) + le32(0xFFFFFFFF) +
                                                                    "OVER\r\nOVER\r\nOVER\r\n");
        EXPECT_TRUE(project.SaveProject());  // asked once
        EXPECT_EQ(host.questions.size(), 1u);
        ASSERT_TRUE(project.CloseProject());
    }
}

// A folder, or a link to nothing, where VARLW.dpr should be is named in a message.
TEST_F(ProjectOps, ADataFileListThatIsNoFileIsNamed) {
    ASSERT_TRUE(project.CreateProject(folder("l"), "l", 1));
    ASSERT_TRUE(project.CloseProject());
    const std::string list = folder("l") + "/VARLW.dpr";
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "dangling link" : "folder");
        fs::remove_all(list);
        if (dangling)
            fs::create_symlink(folder("l") + "/nothing-here", list);
        else
            fs::create_directory(list);
        host.messages.clear();
        ASSERT_TRUE(project.OpenProject(folder("l") + "/l.bpj"));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "读取文件" + list + "时发生错误!\n不是普通文件(是文件夹或指向不存在的文件的链接)\n");
        ASSERT_TRUE(project.CloseProject());
    }
}

TEST_F(ProjectOps, AFolderNameWithTrailBytesInAToZSurvivesByteForByte) {
    // U+4E04 is 81 41 in GBK: its trail byte is 'A', which lower-casing would turn into another
    // character.
    const std::string name_utf8 = "\xe4\xb8\x84";
    const std::string name_gbk = "\x81\x41";
    ASSERT_EQ(gbk(name_utf8), name_gbk);
    const std::string dir_utf8 = folder(name_utf8);
    ASSERT_TRUE(project.CreateProject(dir_utf8, name_utf8, 1));
    const std::string bpj = gbk(dir_utf8) + "/" + name_gbk + ".bpj";
    EXPECT_EQ(project.project_file(), bpj);
    project.AddRecentProject(project.project_file());
    ASSERT_TRUE(project.CloseProject());

    ASSERT_TRUE(project.OpenRecentProject(0));
    EXPECT_EQ(project.project_file(), bpj);
    EXPECT_EQ(project.recent(), std::vector<std::string>{bpj});
    const std::string pth = read_file(dir_utf8 + "/path.pth");
    EXPECT_NE(pth.find(gbk(dir_utf8) + "\n"), std::string::npos);
    EXPECT_NE(pth.find(gbk(dir_utf8) + "/DATA/" + name_gbk + ".dat\n"), std::string::npos);
    ASSERT_TRUE(project.CloseProject());
    ASSERT_TRUE(project.ReopenLastProject(bpj));
    EXPECT_EQ(project.project_file(), bpj);
}

TEST_F(ProjectOps, RecentList) {
    ASSERT_TRUE(project.CreateProject(folder("k"), "k", 1));
    const std::string k = project.project_file();
    project.set_recent({"/gone/1.bpj", k, "/gone/2.bpj", "/gone/3.bpj", "/gone/4.bpj"});
    EXPECT_EQ(project.recent().size(), 4u);
    // The open project: nothing happens.
    EXPECT_TRUE(project.OpenRecentProject(1));
    EXPECT_EQ(project.recent()[1], k);
    // A project that is gone: dropped, with a message.
    EXPECT_FALSE(project.OpenRecentProject(0));
    EXPECT_EQ(project.recent(), (std::vector<std::string>{k, "/gone/2.bpj", "/gone/3.bpj"}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "无法打开项目/gone/1.bpj\n");
    EXPECT_TRUE(project.is_open());

    // Cancel while the open project closes: the entry stays where it was, without a message.
    ASSERT_TRUE(project.CreateProject(folder("m"), "m", 1));
    project.set_recent({k, project.project_file()});
    project.set_modified(true);
    host.answers = {Answer::Cancel};
    EXPECT_FALSE(project.OpenRecentProject(0));
    EXPECT_EQ(project.recent()[0], k);
    EXPECT_EQ(host.messages.size(), 1u);
    // Opening the open project again asks nothing and changes nothing.
    EXPECT_TRUE(project.OpenProject(project.project_file()));
    EXPECT_TRUE(project.modified());
}

}  // namespace
}  // namespace varl::app
