// varlw-proj over the installed data templates: a new project that varl-in then runs in, an
// existing data file beside an existing backup, adding a data file and opening after a run.

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/testing/support.h"
#include "common/gbk.h"
#include "frontend/app/project/tests/layout_bytes.h"

namespace varl::testing {
namespace {

using app::test::entry260;
using app::test::le32;
namespace fs = std::filesystem;

// Runs varlw-proj with the arguments (a shell word list); its standard output, its exit code in
// `status`.
std::string varlw_proj(const std::string& args, int* status) {
    return command_output(shell_quoted(bin_program("varlw-proj")) + " " + args + " 2>&1", status);
}

// A project file item written out from the layout: a TAB per depth, the GBK text, CR LF, then the
// image, the selected image and the item data as little-endian int32.
std::string item(int depth, const char* utf8, std::uint32_t image, std::uint32_t selected, std::uint32_t data) {
    return std::string(static_cast<std::size_t>(depth), '\t') + gbk(utf8) + "\r\n" + le32(image) + le32(selected) +
           le32(data);
}

// A tree of a new project: its root (image 0, data -1) and its categories (images 2 and 3, data
// 0xFFFF), `entries` after the category whose index they follow, then "OVER".
std::string new_tree(const char* root, std::vector<const char*> categories, std::size_t data_category = 99,
                     const std::string& data_entry = "") {
    std::string t = item(0, root, 0, 0, 0xFFFFFFFFu);
    for (std::size_t k = 0; k < categories.size(); ++k) {
        t += item(1, categories[k], 2, 3, 0xFFFF);
        if (k == data_category) t += data_entry;
    }
    return t + "OVER\r\n";
}

std::string installed_template(int type) {
    return read_file(fs::path(bin_program("varlw-proj")).parent_path().parent_path() / "example" /
                     ("template.00" + std::to_string(type)));
}

TEST(VarlwProj, NewProjectIsWhatVarlInRunsIn) {
    TempDir dir;
    int status = -1;
    const std::string out = varlw_proj("new --type 2 " + shell_quoted(dir.dir()) + " b", &status);
    ASSERT_EQ(status, 0) << out;
    const fs::path p = dir.dir() / "b";
    for (const char* sub : {"DATA", "TEMP", "RESULT", "GRAPH"}) EXPECT_TRUE(fs::is_directory(p / sub)) << sub;
    // The project file as VARLW makes a new project's: the three trees, the data file an entry of
    // the file tree's raw data (images 4 and 5, data 0).
    EXPECT_EQ(read_file(p / "b.bpj"),
              new_tree("数据文件", {"原始数据", "恒载计算结果", "活载计算结果", "动力计算结果", "其余计算结果"}, 0,
                       item(2, "b.dat", 4, 5, 0)) +
                  new_tree("结构及位移图", {"结构简图", "恒载变形图", "钢筋用量图"}) +
                  new_tree("内力图", {"恒载内力图", "恒载应力图", "恒载内力包络图", "内力包络图"}));
    const std::string data = (p / "DATA" / "b.dat").string();
    EXPECT_EQ(read_file(p / "VARLW.dpr"), le32(1) + entry260(data));
    const std::string tmpl = installed_template(2);
    ASSERT_FALSE(tmpl.empty());
    EXPECT_EQ(read_file(data), tmpl);

    RunResult in = run_headless(p, bin_program("varl-in"));
    EXPECT_EQ(in.exit_code, 0) << in.out << in.err;
    // Opening afterwards takes up the input check's run values.
    const std::string opened = varlw_proj("open " + shell_quoted(p), &status);
    EXPECT_EQ(status, 0) << opened;
    const std::vector<std::string> lines = split_lines(read_file(p / "path.pth"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], "0");
    EXPECT_NE(lines[4], "0");
    EXPECT_TRUE(has_line(split_lines(opened), "run values " + lines[4] + " 0 " + lines[6] + " 0")) << opened;
}

TEST(VarlwProj, ExistingDataFileAndBackupAreKept) {
    TempDir dir;
    const fs::path p = dir.dir() / "e";
    fs::create_directories(p / "DATA");
    write_file(p / "DATA" / "e.dat", "mine\n");
    write_file(p / "DATA" / "e.bak", "my backup\n");
    int status = -1;
    std::string out = varlw_proj("new " + shell_quoted(dir.dir()) + " e", &status);
    EXPECT_EQ(status, 1) << out;  // the question needs an answer
    EXPECT_EQ(read_file(p / "DATA" / "e.dat"), "mine\n");

    out = varlw_proj("new --answer no " + shell_quoted(dir.dir()) + " e", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(read_file(p / "DATA" / "e.dat"), installed_template(1));
    EXPECT_EQ(read_file(p / "DATA" / "e.bak"), "my backup\n");
    EXPECT_EQ(read_file(p / "DATA" / "e.bak1"), "mine\n");
}

TEST(VarlwProj, AddedDataFileBecomesCurrent) {
    TempDir dir;
    int status = -1;
    ASSERT_EQ((varlw_proj("new " + shell_quoted(dir.dir()) + " a", &status), status), 0);
    const fs::path p = dir.dir() / "a";
    write_file(p / "DATA" / "second.dat", "x\n");
    std::string out = varlw_proj("add " + shell_quoted(p / "a.bpj") + " " + shell_quoted(p / "DATA" / "second.dat"),
                                 &status);
    ASSERT_EQ(status, 0) << out;
    const std::string second = (p / "DATA" / "second.dat").string();
    EXPECT_EQ(split_lines(read_file(p / "path.pth"))[2], second);
    EXPECT_EQ(read_file(p / "VARLW.dpr"), le32(2) + entry260((p / "DATA" / "a.dat").string()) + entry260(second));
    out = varlw_proj("list " + shell_quoted(p), &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(has_line(split_lines(out), "data file 1 " + second)) << out;
    // A usage error is exit code 2.
    EXPECT_EQ((varlw_proj("new --type 7 x y", &status), status), 2);
}

}  // namespace
}  // namespace varl::testing
