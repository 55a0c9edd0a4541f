// Stage-file naming, numbers and snapping, and the export dialog's names, checked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/sketchkit/export_dialog.h"
#include "frontend/sketchkit/paths.h"

using namespace varl::sketchkit;
namespace fs = std::filesystem;

TEST(Paths, FormatNumberAnyWidth) {
    struct Case {
        int value, width;
        char fill;
        const char* text;
    } cases[] = {{7, 3, '0', "007"},  {12, 3, '0', "012"},   {999, 3, '0', "999"},  {1000, 3, '0', "1000"},
                 {5, 3, '0', "005"},  {123456, 3, '0', "123456"}, {-5, 4, '0', "-005"}, {42, 6, ' ', "    42"},
                 {0, 0, '0', "0"}};
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.width, c.fill), c.text) << c.value;
}

TEST(Paths, FolderNameAndExtensionUseTheFileName) {
    EXPECT_EQ(ExtractDirectory("C:\\P\\GRAPH\\DF001.BGF"), "C:\\P\\GRAPH");
    EXPECT_EQ(ExtractDirectory("/p/v1.2/graph/df001.bgf"), "/p/v1.2/graph");
    EXPECT_EQ(ExtractDirectory("df001.bgf"), "");
    EXPECT_EQ(GetFileExtension("/p/v1.2/graph/df001.bgf"), "bgf");
    EXPECT_EQ(GetFileExtension("/p/v1.2/graph/noext"), "");
    EXPECT_EQ(GetFileExtension("/p/a.b/c.d.bgf"), "bgf");
}

TEST(Paths, SnapToNearestMultiple) {
    EXPECT_DOUBLE_EQ(SnapValue(2.6f, 0.5f, 0), 2.5);
    EXPECT_DOUBLE_EQ(SnapValue(-2.6f, 0.5f, 0), -2.5);
    EXPECT_DOUBLE_EQ(SnapValue(2.75f, 0.5f, 0), 2.5);  // a tie takes the truncated multiple
    EXPECT_DOUBLE_EQ(SnapValue(2.8f, 0.5f, 0), 3.0);
    EXPECT_FLOAT_EQ(static_cast<float>(SnapValue(2.8f, 0, 0)), 2.8f);
    EXPECT_FLOAT_EQ(static_cast<float>(SnapValue(2.8f, -1, 0)), 2.8f);
}

TEST(Paths, StageSplitAndNames) {
    StagePath p = SplitStagePath("/p/v1.2/GRAPH/df003.bgf");
    EXPECT_EQ(p.folder, "/p/v1.2/GRAPH");
    EXPECT_EQ(p.prefix, "df");
    EXPECT_EQ(p.extension, "bgf");
    EXPECT_EQ(p.stage, 3);
    EXPECT_EQ(StageFileName(p, 12), "/p/v1.2/GRAPH/df012.bgf");
    EXPECT_EQ(StageFileName(p, 1000), "/p/v1.2/GRAPH/df1000.bgf");
    StagePath q = SplitStagePath("/p/graph/sketch.bgf");
    EXPECT_EQ(q.prefix, "sketch");
    EXPECT_EQ(StageFileName(q, 2), "/p/graph/sketch002.bgf");
}

TEST(Paths, StageFilesFoundWithoutRegardToCase) {
    const fs::path dir = fs::temp_directory_path() / ("sketchkit_paths_" + std::to_string(::getpid())) / "v1.2";
    fs::create_directories(dir);
    std::ofstream(dir / "DF005.BGF") << "x";
    std::ofstream(dir / "df006.bgf") << "x";
    const StagePath p = SplitStagePath((dir / "df004.bgf").string());
    EXPECT_EQ(FindStageFile(p, 5), (dir / "DF005.BGF").string());
    EXPECT_EQ(FindStageFile(p, 6), (dir / "df006.bgf").string());
    EXPECT_FALSE(FindStageFile(p, 7));
    fs::remove_all(dir.parent_path());
}

TEST(ExportDialog, TypesAndNames) {
    CFileExportDialog d("t", "A R12 (*.dxf)|A R13 (*.dxf)||B (*.DXF)|", "", 1);
    ASSERT_EQ(d.Types().size(), 3u);
    EXPECT_EQ(d.Types()[2].extension, ".DXF");
    EXPECT_EQ(d.FileName(), "*.dxf");
    EXPECT_EQ(d.m_nIndex, 1);
    d.SetFileName("/p/v1.2/BRIDGE.DWG");
    EXPECT_EQ(d.OnTypeChange(0), "/p/v1.2/BRIDGE.dxf");  // only the extension changes
    d.SetFileName("/p/v1.2/bridge");
    EXPECT_EQ(d.OnTypeChange(2), "/p/v1.2/bridge.DXF");
    EXPECT_EQ(d.m_nIndex, 2);
    d.SetFileName("");
    EXPECT_EQ(d.OnTypeChange(0), "*.dxf");
    std::string many;
    for (int i = 0; i < 25; ++i) many += 'T' + std::to_string(i) + " (*.x" + std::to_string(i) + ")|";
    EXPECT_EQ(CFileExportDialog("t", many, "", 0).Types().size(), 20u);
}
