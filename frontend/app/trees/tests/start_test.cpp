// What VARLW does at start with the project it had open last (Project::ReopenLastProject, then
// LoadProjectWorkspace), on a project whose VARLW.dpr, project file or path.pth is damaged, each
// written from the files' layouts: the project opens without an exception, every damage has a
// message or an output line naming the file and what is wrong, and the data files that can stand
// are listed.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/testing/support.h"
#include "common/gbk.h"
#include "frontend/app/project/tests/layout_bytes.h"
#include "frontend/app/trees/workspace.h"

namespace varl::app {
namespace {

using test::entry260;
using test::le32;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Keeps every text it is shown, in UTF-8; a question fails the test.
class RecordingHost : public ProjectHost {
  public:
    std::string shown;  // messages and output lines, in order
    Answer ask(const std::string& q, bool, Answer) override {
        ADD_FAILURE() << "unexpected question: " << gbk_to_utf8(q);
        return Answer::Cancel;
    }
    void message(const std::string& t) override { shown += "message: " + gbk_to_utf8(t) + "\n"; }
    void output(const std::string& t) override { shown += "output: " + gbk_to_utf8(t); }
};

// A project item line of the project file: TABs, text, CR LF and the three integers.
std::string item(int depth, const std::string& gbk_text, std::int32_t data) {
    return std::string(static_cast<std::size_t>(depth), '\t') + gbk_text + "\r\n" + le32(4) + le32(5) +
           le32(static_cast<std::uint32_t>(data));
}

struct StartCase {
    const char* name;
    const char* file;  // the damaged file, in the project folder
    // Its bytes, given the project folder (GBK = UTF-8 here: ASCII paths).
    std::string (*bytes)(const std::string& dir);
    std::vector<const char*> shown;  // texts expected among the messages and output lines
    std::vector<const char*> listed;  // the data files listed afterwards, in order
};

std::string list_of(const std::vector<std::string>& entries) {
    std::string b = le32(static_cast<std::uint32_t>(entries.size()));
    for (const std::string& e : entries) b += e.size() < 260 ? entry260(e) : e.substr(0, 260);
    return b;
}

const StartCase kCases[] = {
    {"VARLW.dpr with an empty entry", "VARLW.dpr",
     [](const std::string& d) { return list_of({d + "/DATA/a.dat", "", d + "/DATA/b.dat"}); },
     {"VARLW.dpr已损坏:第2项为空,已从数据文件列表中删除!"}, {"a.dat", "b.dat"}},
    {"VARLW.dpr with an entry that is not GBK", "VARLW.dpr",
     [](const std::string& d) { return list_of({d + "/DATA/a.dat", "/\xff\xff/x.dat"}); },
     {"VARLW.dpr已损坏:第2项不是GBK文本"}, {"a.dat"}},
    {"VARLW.dpr with a relative entry", "VARLW.dpr",
     [](const std::string& d) { return list_of({"garbage", d + "/DATA/b.dat"}); },
     {"VARLW.dpr已损坏:第1项不是完整路径"}, {"b.dat"}},
    {"VARLW.dpr cut inside its second entry", "VARLW.dpr",
     [](const std::string& d) { return list_of({d + "/DATA/a.dat", d + "/DATA/b.dat"}).substr(0, 300); },
     {"message: 读取文件", "VARLW.dpr时发生错误!\n项数2与文件的300个字节不符(只容得下1项)"}, {}},
    {"VARLW.dpr of binary garbage", "VARLW.dpr",
     [](const std::string&) { return std::string("\x07\x00\x00\x80garbage\x00\xff", 13); },
     {"VARLW.dpr时发生错误!"}, {}},
    {"VARLW.dpr with a folder as an entry", "VARLW.dpr",
     [](const std::string& d) { return list_of({"/", d + "/DATA/b.dat", d + "/DATA/"}); },
     {"VARLW.dpr已损坏:第1项是文件夹,不是数据文件,已从数据文件列表中删除!",
      "VARLW.dpr已损坏:第3项是文件夹,不是数据文件,已从数据文件列表中删除!"},
     {"b.dat"}},
    // A data file that is gone leaves the list at the first start, said, as one the project file
    // names does: it is never written into the project file unsaid.
    {"VARLW.dpr naming a data file in a missing folder", "VARLW.dpr",
     [](const std::string& d) { return list_of({d + "/DATA/a.dat", d + "/gone/c.dat"}); },
     {"message: 数据文件", "/gone/c.dat已不存在,已从数据文件列表中删除!"}, {"a.dat"}},
    {"VARLW.dpr naming a data file that is gone", "VARLW.dpr",
     [](const std::string& d) { return list_of({d + "/DATA/a.dat", d + "/DATA/gone.dat", d + "/DATA/b.dat"}); },
     {"message: 数据文件", "/DATA/gone.dat已不存在,已从数据文件列表中删除!"}, {"a.dat", "b.dat"}},
    {"project file cut inside an item's integers", "p.bpj",
     [](const std::string&) { return item(0, "x", -1).substr(0, 8); },
     {"message: 读取文件", "p.bpj时发生错误!\n第1棵树的项\"x\"后的三个整数不完整(文件在此截断)"}, {"a.dat", "b.dat"}},
    {"project file items the writer cannot carry", "p.bpj",
     [](const std::string&) {
         return item(0, gbk("数据文件"), -1) + item(1, gbk("原始数据"), 0xFFFF) + item(2, "a\rb.dat", 0) +
                item(2, std::string("a\0.dat", 6), 0) + item(2, "\t", 0) + item(2, "\xff\xfe.dat", 0) + "OVER\r\n";
     },
     {"p.bpj: 第1棵树的项", "已略去:文字含有换行符", "已略去:文字含有零字节", "已略去:文字为空",
      "已略去:文字不是GBK文本"},
     {"a.dat", "b.dat"}},
    {"project file of binary garbage", "p.bpj",
     [](const std::string&) { return std::string("\x01\x02\x00\x03\r\n\xff\xff\x00\x00garbage\n\x00\x00\x00\x00", 24); },
     {"p.bpj"}, {"a.dat", "b.dat"}},
    // A damaged path.pth is written anew whole, and the message says with what.
    {"empty path.pth", "path.pth", [](const std::string&) { return std::string(); },
     {"path.pth已损坏(只有0行,应有8行)!\n系统将重新建立该文件:数据文件为", "/DATA/a.dat,施工阶段数、荷载组合数、截面验算标志和保留值置为0、0、0、0。"},
     {"a.dat", "b.dat"}},
    {"path.pth with a run value that is no number", "path.pth",
     [](const std::string& d) { return "/bin\n" + d + "\n" + d + "/DATA/b.dat\n0\nabc\n0\n0\n0\n"; },
     {"path.pth已损坏(第5行不是整数)!\n系统将重新建立该文件:数据文件为", "/DATA/b.dat,施工阶段数、荷载组合数、截面验算标志和保留值置为0、0、0、0。"},
     {"b.dat", "a.dat"}},
    {"path.pth that is not GBK", "path.pth",
     [](const std::string& d) { return "/bin\n" + d + "\n/\xff\xff/a.dat\n0\n3\n1\n0\n0\n"; },
     {"path.pth已损坏(第3行的数据文件不是GBK文本)!\n系统将重新建立该文件:数据文件为", "/DATA/a.dat。"},
     {"a.dat", "b.dat"}},
    {"path.pth naming a folder as its data file", "path.pth",
     [](const std::string& d) { return "/bin\n" + d + "\n/\n0\n0\n0\n0\n0\n"; },
     {"path.pth已损坏(第3行的数据文件是文件夹,不是数据文件)!"}, {"a.dat", "b.dat"}},
    {"path.pth of binary garbage", "path.pth",
     [](const std::string&) { return std::string("\x00\x01\x02\n\xff\n", 6); },
     {"path.pth已损坏(只有2行,应有8行)!"}, {"a.dat", "b.dat"}},
    {"path.pth naming a data file in a missing folder", "path.pth",
     [](const std::string& d) { return "/bin\n" + d + "/gone\n" + d + "/gone/b.dat\n0\n0\n0\n0\n0\n"; },
     {}, {"a.dat", "b.dat"}},
};

TEST(StartWithTheLastProject, EveryDamagedProjectFileIsNamedAndTheProjectOpens) {
    for (const StartCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir tmp("varlw-start");
        const std::string dir = tmp / "proj";
        for (const char* s : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(dir + "/" + s);
        for (const char* f : {"a.dat", "b.dat"}) write_file(dir + "/DATA/" + f, "data\r\n");
        write_file(dir + "/p.bpj", "OVER\r\nOVER\r\nOVER\r\n");
        write_file(dir + "/VARLW.dpr", list_of({dir + "/DATA/a.dat", dir + "/DATA/b.dat"}));
        write_file(dir + "/path.pth", "/bin\n" + dir + "\n" + dir + "/DATA/a.dat\n0\n0\n0\n0\n0\n");
        write_file(dir + "/" + c.file, c.bytes(dir));

        RecordingHost host;
        Project project(host, "/bin");
        Workspace workspace;
        ASSERT_NO_THROW({
            ASSERT_TRUE(project.ReopenLastProject(dir + "/p.bpj"));
            LoadProjectWorkspace(project, workspace, host);
        });
        for (const char* text : c.shown) EXPECT_NE(host.shown.find(text), std::string::npos) << text << "\n" << host.shown;
        std::vector<std::string> listed;
        for (const DataFileEntry& e : project.data_file_order()) listed.push_back(fs::path(e.path).filename().string());
        EXPECT_EQ(listed, std::vector<std::string>(c.listed.begin(), c.listed.end())) << host.shown;
        // The file tree shows each of them that exists; path.pth is whole again and names the first.
        const std::string tree = workspace.tree(0).Dump();
        for (const std::string& f : listed) {
            if (fs::exists(dir + "/DATA/" + f)) {
                EXPECT_NE(tree.find("\t\t" + f + "|"), std::string::npos) << tree;
            }
        }
        // The project file names no data file that is not listed.
        const std::string bpj = read_file(dir + "/p.bpj");
        for (const char* gone : {"c.dat", "gone.dat"}) EXPECT_EQ(bpj.find(gone), std::string::npos) << gone;
        const std::vector<std::string> pth = testing::split_lines(read_file(dir + "/path.pth"));
        ASSERT_EQ(pth.size(), 8u);
        EXPECT_EQ(pth[1], dir);
        if (!listed.empty()) {
            EXPECT_EQ(fs::path(pth[2]).filename(), listed.front());
        }
    }
}

// A data file of the stored file tree that is gone (here one outside the project folder) leaves
// the list with a message naming it; the others stay.
TEST(StartWithTheLastProject, AMissingDataFileIsDroppedWithAMessage) {
    TempDir tmp("varlw-start");
    const std::string dir = tmp / "proj";
    for (const char* s : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(dir + "/" + s);
    write_file(dir + "/DATA/a.dat", "data\r\n");
    const std::string gone = tmp / "elsewhere/x.dat";
    write_file(dir + "/p.bpj", item(0, gbk("数据文件"), kRootItemData) + item(1, gbk("原始数据"), kCategoryItemData) +
                                   item(2, "a.dat", 0) + item(2, "x.dat", 0) + "OVER\r\nOVER\r\nOVER\r\n");
    write_file(dir + "/VARLW.dpr", list_of({dir + "/DATA/a.dat", gone}));
    write_file(dir + "/path.pth", "/bin\n" + dir + "\n" + dir + "/DATA/a.dat\n0\n0\n0\n0\n0\n");
    RecordingHost host;
    Project project(host, "/bin");
    Workspace workspace;
    ASSERT_TRUE(project.ReopenLastProject(dir + "/p.bpj"));
    LoadProjectWorkspace(project, workspace, host);
    EXPECT_EQ(host.shown, "output: --------------------------- VARL项目: <" + dir +
                              "/p.bpj> --------------------------\noutput: 读取项目文件...\nmessage: 数据文件" + gone +
                              "已不存在,已从数据文件列表中删除!\n\n");
    ASSERT_EQ(project.data_file_order().size(), 1u);
    EXPECT_EQ(project.data_file_order()[0].path, dir + "/DATA/a.dat");
    EXPECT_EQ(read_file(dir + "/VARLW.dpr"), list_of({dir + "/DATA/a.dat"}));
}

// A new project made while another, with a run's results in its trees, is open: the workspace
// then holds the new project's trees alone (its data file; no stage of the old project), and so
// does its project file. Its bytes, counted by hand from the layout (TABs, GBK text, CR LF and
// three 4-byte integers per item; "OVER" CR LF per tree): the file tree 22 + 23 + 25 + 4 x 27 + 6
// = 184, the structure tree 26 + 23 + 25 + 25 + 6 = 105, the force tree 20 + 25 + 25 + 29 + 25 +
// 6 = 130; 419 in all.
TEST(NewProject, HoldsOnlyItsOwnTreesWhenAnotherWasOpen) {
    TempDir tmp("varlw-new");
    const std::string inst = tmp / "inst";
    fs::create_directories(inst + "/bin");
    fs::create_directories(inst + "/example");
    write_file(inst + "/example/template.001", "template\r\n");
    RecordingHost host;
    Project project(host, inst + "/bin");
    Workspace workspace;
    const std::string old_dir = tmp / "old";
    ASSERT_TRUE(CreateProjectWithWorkspace(project, workspace, host, old_dir, "old", 1)) << host.shown;
    for (const char* f : {"GRAPH/df001.bgf", "GRAPH/df002.bgf", "GRAPH/s001.bgf", "RESULT/DEAD001.out"})
        write_file(old_dir + "/" + f, "x");
    ASSERT_TRUE(workspace.AddRunResults(RunValues{2, 0, 0, 0}));
    project.set_trees(workspace.Save());
    ASSERT_TRUE(project.SaveProject());
    ASSERT_NE(workspace.tree(2).Dump().find("施工阶段002"), std::string::npos);

    const std::string new_dir = tmp / "bridge";
    ASSERT_TRUE(CreateProjectWithWorkspace(project, workspace, host, new_dir, "桥梁A", 1)) << host.shown;
    EXPECT_EQ(workspace.tree(0).Dump(),
              "数据文件|-1\n\t原始数据|65535\n\t\t桥梁A.dat|0\n\t恒载计算结果|65535\n\t活载计算结果|65535\n"
              "\t动力计算结果|65535\n\t其余计算结果|65535\n");
    EXPECT_EQ(workspace.tree(1).Dump(), "结构及位移图|-1\n\t结构简图|65535\n\t恒载变形图|65535\n\t钢筋用量图|65535\n");
    EXPECT_EQ(workspace.tree(2).Dump(),
              "内力图|-1\n\t恒载内力图|65535\n\t恒载应力图|65535\n\t恒载内力包络图|65535\n\t内力包络图|65535\n");
    const std::string bpj = read_file(new_dir + "/桥梁A.bpj");
    EXPECT_EQ(bpj.size(), 419u);
    EXPECT_EQ(bpj.find("old"), std::string::npos);
    EXPECT_EQ(bpj.find(gbk("施工阶段")), std::string::npos);
}

}  // namespace
}  // namespace varl::app
