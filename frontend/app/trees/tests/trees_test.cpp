// The workspace trees without a window, against trees written by hand: numbered entries inserted
// in order, files taken by name, a run's reports and drawings by the run values, and loading a
// stored tree whose files have partly gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/testing/support.h"
#include "common/gbk.h"
#include "frontend/app/project/names.h"
#include "frontend/app/project/tests/layout_bytes.h"
#include "frontend/app/trees/workspace.h"

namespace varl::app {
namespace {

using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Each test gets a fresh project folder with DATA, TEMP, RESULT and GRAPH, a data-file list
// pointed at a VARLW.dpr that does not exist yet, and a workspace attached to both.
struct TreesTest : ::testing::Test {
    TempDir tmp{"varlw-trees"};
    std::string dir = tmp / "proj";
    DataFileList list;
    Workspace ws;

    TreesTest() {
        for (const char* s : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(dir + "/" + s);
        list.SetPath(dir + "/VARLW.dpr");
        ws.Attach(TreeFiles{gbk(dir), &list});
        // No stored trees: each of the three trees is cleared and given only its root and
        // categories.
        ws.Load({});
    }
    // Only the file's existence matters to the trees; its content is never read.
    void touch(const std::string& relative) { write_file(dir + "/" + relative, "x"); }
    // The items under a category, one a line: text|data.
    std::string under(int tree, const std::string& category) {
        std::string out;
        const TreeNode* c = ws.tree(tree).FindCategory(category);
        // "(none)" tells a missing category apart from an empty one, which yields "".
        if (!c) return "(none)";
        for (const auto& n : c->children) out += n->text + "|" + std::to_string(n->data) + "\n";
        return out;
    }
};

TEST_F(TreesTest, NewTreesHoldTheirRootsAndCategories) {
    // Roots carry data -1 and categories 65535; entries carry their stage or group number, or 0.
    EXPECT_EQ(ws.tree(0).Dump(),
              "数据文件|-1\n\t原始数据|65535\n\t恒载计算结果|65535\n\t活载计算结果|65535\n"
              "\t动力计算结果|65535\n\t其余计算结果|65535\n");
    EXPECT_EQ(ws.tree(1).Dump(), "结构及位移图|-1\n\t结构简图|65535\n\t恒载变形图|65535\n\t钢筋用量图|65535\n");
    EXPECT_EQ(ws.tree(2).Dump(),
              "内力图|-1\n\t恒载内力图|65535\n\t恒载应力图|65535\n\t恒载内力包络图|65535\n\t内力包络图|65535\n");
}

TEST_F(TreesTest, StageItemsWalkOnFromTheCursor) {
    WorkspaceTree& t = ws.tree(2);
    TreeNode* cat = t.FindCategory("恒载内力图");
    // The stage numbers come from the texts, so 001 and 003 sit in numeric order.
    ASSERT_TRUE(t.InsertUnderCategory("恒载内力图", "施工阶段001", 1));
    ASSERT_TRUE(t.InsertUnderCategory("恒载内力图", "施工阶段003", 3));
    TreeNode* cursor = nullptr;
    // From no cursor the walk starts at the first child; 001 is there already, so nothing is added
    // and the cursor moves onto it.
    EXPECT_FALSE(t.AddStageItem(cat, cursor, "施工阶段001", 1));
    // The walk starts at 001 and stops before 003, whose data 3 exceeds 2, so 002 goes between
    // them and becomes the cursor.
    EXPECT_TRUE(t.AddStageItem(cat, cursor, "施工阶段002", 2));
    // Starting at 002, the next child already holds 3: refused, with the cursor now on 003.
    EXPECT_FALSE(t.AddStageItem(cat, cursor, "施工阶段003", 3));
    EXPECT_EQ(under(2, "恒载内力图"), "施工阶段001|1\n施工阶段002|2\n施工阶段003|3\n");
    // Trimming by count: entries above 2 go; a text without a number stops the walk.
    EXPECT_TRUE(t.RemoveStageChildrenAbove(2, cat));
    EXPECT_EQ(under(2, "恒载内力图"), "施工阶段001|1\n施工阶段002|2\n");
}

TEST_F(TreesTest, FilesAreTakenByTheirNames) {
    struct Case {
        int tree;
        const char* name;
        bool taken;
    };
    // DEAD007.OUT is refused the second time for its number, varl-mod2.out has the prefix varl-mod
    // that no rule knows, bridge.v2.dat repeats Bridge.V2.DAT in another letter case, and
    // a.dat.bak ends in bak.
    const Case cases[] = {
        {0, "DEAD006.OUT", true}, {0, "dead008.out", true}, {0, "DEAD007.OUT", true}, {0, "DEAD007.OUT", false},
        {0, "VARL-LIV.OUT", true}, {0, "varl-mod2.out", false}, {0, "varl-mod.out", true}, {0, "x.bgf", false},
        {0, "Bridge.V2.DAT", true}, {0, "bridge.v2.dat", false}, {0, "a.dat.bak", false},
        {1, "S003.BGF", true},      {1, "PF.BGF", true},        {1, "pf.bgf", false},      {1, "dd001.bgf", true},
        {2, "DF012.BGF", true},     {2, "dd001.bgf", false},    {2, "SE.BGF", true},       {2, "report.out", false},
    };
    // AddFile looks only at the name, so the X folder need not exist.
    for (const Case& c : cases)
        EXPECT_EQ(ws.tree(c.tree).AddFile(dir + "/X/" + c.name), c.taken) << c.tree << " " << c.name;
    // Inserted as 006, 008, 007, yet listed by number.
    EXPECT_EQ(under(0, "恒载计算结果"), "施工阶段006|6\n施工阶段007|7\n施工阶段008|8\n");
    EXPECT_EQ(under(0, "活载计算结果"), "活载结果|0\n");
    EXPECT_EQ(under(0, "原始数据"), "Bridge.V2.DAT|0\n");  // as the file is named
    EXPECT_EQ(under(0, "动力计算结果"), "自振特性计算结果|0\n");
    EXPECT_EQ(under(1, "结构简图"), "施工阶段003|3\n");
    EXPECT_EQ(under(1, "钢筋用量图"), "钢筋用量图|0\n");
    EXPECT_EQ(under(2, "恒载内力图"), "施工阶段012|12\n");
    EXPECT_EQ(under(2, "恒载内力包络图"), "恒载应力包络图|0\n");
}

TEST_F(TreesTest, ARunAddsWhatExistsAndTrimsByTheCounts) {
    for (const char* f : {"DF001.BGF", "ds002.bgf", "SE.BGF", "ef001.bgf", "EF002.BGF", "S003.BGF", "pf.bgf"})
        touch(std::string("GRAPH/") + f);
    // Stage count 3 and combination count 2: only the drawings whose files exist join, so S003,
    // DF001, ds002, EF001, EF002, SE and pf appear, while the absent DD and DE drawings add
    // nothing.
    EXPECT_TRUE(ws.AddRunResults(RunValues{3, 2, 0, 0}));
    EXPECT_EQ(ws.tree(1).Dump(),
              "结构及位移图|-1\n\t结构简图|65535\n\t\t施工阶段003|3\n\t恒载变形图|65535\n\t钢筋用量图|65535\n"
              "\t\t钢筋用量图|0\n");
    EXPECT_EQ(ws.tree(2).Dump(),
              "内力图|-1\n\t恒载内力图|65535\n\t\t施工阶段001|1\n\t恒载应力图|65535\n\t\t施工阶段002|2\n"
              "\t恒载内力包络图|65535\n\t\t恒载应力包络图|0\n\t内力包络图|65535\n\t\t包络图001|1\n\t\t包络图002|2\n");
    // A vanished drawing keeps its entry until the count trims it.
    fs::remove(dir + "/GRAPH/DF001.BGF");
    // With stage count 3 the entry of the deleted DF001 stays; combination count 1 trims 包络图002.
    ws.AddRunResults(RunValues{3, 1, 0, 0});
    EXPECT_EQ(under(2, "恒载内力图"), "施工阶段001|1\n");
    EXPECT_EQ(under(2, "内力包络图"), "包络图001|1\n");
    // The stress drawings name their own file (not nothing).
    const TreeNode* ds = ws.tree(2).FindCategory("恒载应力图")->children.front().get();
    EXPECT_EQ(ws.tree(2).GetItemFilePath(ds), dir + "/GRAPH/ds002.bgf");
    // Zero counts trim every numbered entry, but the categories remain, hence "" rather than
    // "(none)".
    ws.AddRunResults(RunValues{0, 0, 0, 0});
    EXPECT_EQ(under(2, "恒载内力图"), "");
    EXPECT_EQ(under(1, "结构简图"), "");
}

TEST_F(TreesTest, TheCheckFlagChoosesBetweenCheckAndEstimate) {
    for (const char* f : {"RESULT/varl-ps.out", "RESULT/varl-chk.out", "RESULT/tendon.out", "RESULT/DEAD001.OUT",
                          "RESULT/dead002.out", "GRAPH/pf.bgf"})
        touch(f);
    // Check flag 0: the estimate report stands, and the check report, though its file exists, is
    // not listed.
    ws.AddRunResults(RunValues{2, 0, 0, 0});
    EXPECT_EQ(under(0, "其余计算结果"), "钢筋用量估算结果|0\n预应力钢筋伸长量|0\n");
    EXPECT_EQ(under(0, "恒载计算结果"), "施工阶段001|1\n施工阶段002|2\n");
    fs::remove(dir + "/GRAPH/pf.bgf");
    // Flag 1: the check report joins and the estimate leaves; with a nonzero flag the structure
    // tree's quantity drawing is not looked up on disk, so it stays though pf.bgf is gone.
    ws.AddRunResults(RunValues{2, 0, 1, 0});
    EXPECT_EQ(under(0, "其余计算结果"), "预应力钢筋伸长量|0\n截面验算结果|0\n");
    EXPECT_EQ(under(1, "钢筋用量图"), "钢筋用量图|0\n");
    // Only -1, whose complement is 0, removes the estimate and the quantity drawing.
    ws.AddRunResults(RunValues{2, 0, -1, 0});
    EXPECT_EQ(under(0, "其余计算结果"), "预应力钢筋伸长量|0\n");
    EXPECT_EQ(under(1, "钢筋用量图"), "");
}

TEST_F(TreesTest, EachEntryStandsForItsFileWhateverTheLetterCase) {
    for (const char* f : {"RESULT/dead012.out", "RESULT/DEAD.OUT", "RESULT/Varl-Liv.OUT", "RESULT/VARL-ET.OUT",
                          "RESULT/varl-cmb.out", "GRAPH/s002.bgf", "GRAPH/DD004.bgf", "GRAPH/PF.bgf", "GRAPH/ds007.BGF",
                          "GRAPH/Se.bgf", "GRAPH/ef003.bgf", "DATA/Bridge.DAT"})
        touch(f);
    struct Case {
        int tree;
        const char* category;
        const char* text;
        const char* file;  // "" for none
    };
    // 组合结果 names a file only under 其余计算结果, and 包络图 names none under 恒载内力包络图, so those two cases
    // expect no file; the rest find their file whatever its letter case.
    const Case cases[] = {
        {0, "恒载计算结果", "施工阶段012", "RESULT/dead012.out"},
        {0, "恒载计算结果", "施工阶段", "RESULT/DEAD.OUT"},
        {0, "活载计算结果", "活载结果", "RESULT/Varl-Liv.OUT"},
        {0, "动力计算结果", "地震响应分析结果", "RESULT/VARL-ET.OUT"},
        {0, "动力计算结果", "组合结果", ""},
        {0, "其余计算结果", "组合结果", "RESULT/varl-cmb.out"},
        {0, "原始数据", "bridge.dat", "DATA/Bridge.DAT"},  // no VARLW.dpr: the DATA folder
        {1, "结构简图", "施工阶段002", "GRAPH/s002.bgf"},
        {1, "恒载变形图", "施工阶段004", "GRAPH/DD004.bgf"},
        {1, "钢筋用量图", "钢筋用量图", "GRAPH/PF.bgf"},
        {2, "恒载应力图", "施工阶段007", "GRAPH/ds007.BGF"},
        {2, "恒载内力包络图", "恒载应力包络图", "GRAPH/Se.bgf"},
        {2, "恒载内力包络图", "包络图", ""},
        {2, "内力包络图", "包络图003", "GRAPH/ef003.bgf"},
    };
    for (const Case& c : cases) {
        const WorkspaceTree& t = ws.tree(c.tree);
        // An empty expectation means the entry stands for no file, or for one that does not exist.
        const std::string want = *c.file ? dir + "/" + c.file : "";
        EXPECT_EQ(t.ItemFileExists(t.FindCategory(c.category), c.text) ? t.EntryFile(t.FindCategory(c.category), c.text)
                                                                         : std::string(),
                  want)
            << c.category << " " << c.text;
    }
}

TEST_F(TreesTest, LoadingDropsItemsWhoseFilesWentAndAttachesTheNextByDepth) {
    touch("GRAPH/df001.bgf");
    touch("GRAPH/ds001.bgf");
    // Each stored item: depth, GBK text, image, selected image and data.
    const ProjectTree stored = {
        {0, gbk("内力图"), 0, 0, -1},
        {1, gbk("恒载内力图"), 2, 3, 0xFFFF},
        {2, gbk("施工阶段001"), 4, 5, 1},
        {2, gbk("施工阶段002"), 4, 5, 2},  // its drawing is gone
        {1, gbk("恒载应力图"), 2, 3, 0xFFFF},
        {2, gbk("施工阶段001"), 4, 5, 1},
    };
    // Trees 0 and 1, stored empty, get only their roots and categories.
    ws.Load({{}, {}, stored});
    // 施工阶段002 is skipped for its missing DF002 drawing; 恒载应力图, at depth 1 after a kept depth-2
    // entry, climbs back to the root.
    EXPECT_EQ(ws.tree(2).Dump(),
              "内力图|-1\n\t恒载内力图|65535\n\t\t施工阶段001|1\n\t恒载应力图|65535\n\t\t施工阶段001|1\n");
}

TEST_F(TreesTest, LoadingKeepsTheDataFileListInStep) {
    touch("DATA/a.dat");
    touch("DATA/c.dat");
    const std::string a = gbk(dir + "/DATA/a.dat"), b = gbk(dir + "/DATA/b.dat"), c = gbk(dir + "/DATA/c.dat");
    // The list file as the test helpers lay it out: a 32-bit count, then one 260-byte entry per
    // GBK path.
    write_file(dir + "/VARLW.dpr", test::le32(3) + test::entry260(a) + test::entry260(b) + test::entry260(c));
    list.SetPath(dir + "/VARLW.dpr");
    const ProjectTree stored = {
        {0, gbk("数据文件"), 0, 0, -1}, {1, gbk("原始数据"), 2, 3, 0xFFFF},
        {2, "a.dat", 4, 5, 0},          {2, "b.dat", 4, 5, 0},
        {2, "c.dat", 4, 5, 0},
    };
    ws.Load({stored, {}, {}});
    // b.dat, listed but gone, leaves both the tree and the list on loading.
    EXPECT_EQ(ws.tree(0).Dump(), "数据文件|-1\n\t原始数据|65535\n\t\ta.dat|0\n\t\tc.dat|0\n");
    EXPECT_EQ(testing::read_file(dir + "/VARLW.dpr"), test::le32(2) + test::entry260(a) + test::entry260(c));
    // Without the list it is made anew from the entries that are kept.
    fs::remove(dir + "/VARLW.dpr");
    list.SetPath(dir + "/VARLW.dpr");
    // The list is missing, so the loading creates it and fills it with the kept entries whose
    // files are in DATA.
    ws.Load({stored, {}, {}});
    EXPECT_EQ(testing::read_file(dir + "/VARLW.dpr"), test::le32(2) + test::entry260(a) + test::entry260(c));
}

// Two windows' file trees over one data-file list: what one removes leaves the other's tree when
// it next follows the list (it is not put back into the list), unless it was added again since,
// and what one adds joins the other's.
TEST_F(TreesTest, AnEntryAnotherWindowRemovedLeavesTheTreeUnlessAddedAgain) {
    for (const char* f : {"a.dat", "b.dat", "c.dat", "y.dat"}) touch(std::string("DATA/") + f);
    auto g = [&](const char* f) { return gbk(dir + "/DATA/" + f); };
    write_file(dir + "/VARLW.dpr", test::le32(3) + test::entry260(g("a.dat")) + test::entry260(g("b.dat")) +
                                       test::entry260(g("c.dat")));
    DataFileList other_list;
    Workspace other;
    list.SetPath(dir + "/VARLW.dpr");
    other_list.SetPath(dir + "/VARLW.dpr");
    other.Attach(TreeFiles{gbk(dir), &other_list});
    // Both workspaces start from empty stored trees and then build their raw-data entries from the
    // shared list, each remembering a, b and c as followed.
    ws.Load({});
    other.Load({});
    ws.tree(0).FollowDataFileList();
    other.tree(0).FollowDataFileList();
    ASSERT_EQ(under(0, "原始数据"), "a.dat|0\nb.dat|0\nc.dat|0\n");

    // The other window removes c.dat; this one adds y.dat and follows the list.
    ASSERT_NE(other.tree(0).DeleteEntry(other.tree(0).FindDataFileEntry("c.dat")), nullptr);
    list.Add(g("y.dat"));
    // c.dat is no longer listed but was followed last time, so it leaves this tree instead of
    // returning to the list; y.dat joins.
    ws.tree(0).FollowDataFileList();
    EXPECT_EQ(under(0, "原始数据"), "a.dat|0\nb.dat|0\ny.dat|0\n");
    EXPECT_EQ(testing::read_file(dir + "/VARLW.dpr"),
              test::le32(3) + test::entry260(g("a.dat")) + test::entry260(g("b.dat")) + test::entry260(g("y.dat")));

    // Added again by the other window after the removal: back in this window's tree.
    other_list.Add(g("c.dat"));
    // c.dat is listed again, so it joins at the end, in the list's order.
    ws.tree(0).FollowDataFileList();
    EXPECT_EQ(under(0, "原始数据"), "a.dat|0\nb.dat|0\ny.dat|0\nc.dat|0\n");
}

}  // namespace
}  // namespace varl::app
