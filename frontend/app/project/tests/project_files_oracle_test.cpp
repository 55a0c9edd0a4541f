// The project files against an independent reader and writer (tools/projectfiles/projectfiles.py,
// written from the layouts): our writer's files read there, its files read here.

#include <gtest/gtest.h>

#include <cstdio>

#include "analysis/testing/support.h"
#include "frontend/app/project/data_file_list.h"
#include "frontend/app/project/project_file.h"

namespace varl::app {
namespace {

using testing::python_output;
using testing::python_output_fed;
using testing::shell_quoted;
using testing::TempDir;
using testing::write_file;

const char* kScript = "tools/projectfiles/projectfiles.py";

std::string hex(const std::string& bytes) {
    std::string out;
    char b[3];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// The listing the independent tool prints and reads for these trees.
std::string listing(const std::vector<ProjectTree>& trees) {
    std::string out;
    for (std::size_t t = 0; t < trees.size(); ++t) {
        out += "tree " + std::to_string(t + 1) + "\n";
        for (const TreeItem& i : trees[t])
            out += std::to_string(i.depth) + " " + std::to_string(i.image) + " " + std::to_string(i.selected_image) +
                   " " + std::to_string(i.data) + " " + hex(i.text) + "\n";
    }
    return out;
}

const std::vector<ProjectTree> kTrees = {
    {{0, "\xce\xc4\xbc\xfe", 0, 0, -1},                    // 文件
     {1, "\xd4\xad\xca\xbc\xca\xfd\xbe\xdd", 2, 3, 0xFFFF},  // 原始数据
     {2, "bridge.dat", 4, 5, 0x0A0D0A0D},
     {2, std::string(200, 'L') + ".dat", 0x0D0A, 0x0A, 0},
     {1, "\xb6\xfe.out", 4, 5, 12}},
    {},
    {{0, "\xc4\xda\xc1\xa6\xcd\xbc", 0, 0, -1}, {1, "EF001.bgf", 4, 5, 1}},  // 内力图
};

TEST(ProjectFileOracle, OurWriterTheirReaderAndBack) {
    TempDir dir;
    write_project_file(dir / "ours.bpj", kTrees);
    EXPECT_EQ(python_output(kScript, "bpj-read " + shell_quoted(dir / "ours.bpj")), listing(kTrees));

    python_output_fed(kScript, "bpj-write " + shell_quoted(dir / "theirs.bpj"), listing(kTrees));
    EXPECT_EQ(read_project_file(dir / "theirs.bpj").trees, kTrees);
    // Their file with a stale tail after the third tree, as an in-place rewrite leaves it.
    std::string bytes = testing::read_file(dir / "theirs.bpj") + "\tstale.dat\r\n" + std::string(12, '\x0a');
    write_file(dir / "stale.bpj", bytes);
    EXPECT_EQ(read_project_file(dir / "stale.bpj").trees, kTrees);
}

TEST(DataFileListOracle, OurWriterTheirReaderAndBack) {
    TempDir dir;
    const std::string paths[] = {"/p/DATA/a.dat", "/p/DATA/\xc7\xc5.dat", "/" + std::string(258, 'q')};
    DataFileList list;
    list.SetPath(dir / "VARLW.dpr");
    list.Create();
    for (const std::string& p : paths) list.Add(p);
    EXPECT_EQ(python_output(kScript, "dpr-read " + shell_quoted(dir / "VARLW.dpr")),
              "count 3\nentry 0 " + hex(paths[0]) + "\nentry 1 " + hex(paths[1]) + "\nentry 2 " + hex(paths[2]) + "\n");

    python_output(kScript, "dpr-write " + shell_quoted(dir / "theirs.dpr") + " " + hex(paths[2]) + " " + hex(paths[0]));
    DataFileList theirs;
    theirs.SetPath(dir / "theirs.dpr");
    EXPECT_EQ(theirs.count(), 2);
    EXPECT_EQ(theirs.GetAt(0), paths[2]);
    EXPECT_EQ(theirs.GetAt(1), paths[0]);
}

}  // namespace
}  // namespace varl::app
