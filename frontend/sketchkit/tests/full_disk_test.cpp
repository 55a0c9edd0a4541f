// Writes of the drawing document onto a full disk: a 64 KB tmpfs that the ctest entry
// sketchkit_full_disk mounts in a mount namespace of its own (unshare) and names in
// VARL_FULL_DISK; without it the tests are skipped. Each test fills the disk behind an existing
// file and then prints, saves or exports over it: the old file keeps its bytes, no new or empty
// file is left, and a print says why it failed.
#include <QPrinter>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "common/gbk.h"
#include "frontend/framework/printing.h"
#include "frontend/platform/modal_ui.h"
#include "frontend/sketchkit/draw_doc.h"
#include "frontend/sketchkit/graph_view.h"
#include "frontend/sketchkit/tests/drawing_files.h"

using namespace varl;
using namespace varl::sketchkit;
using namespace varl::sketchkit::test;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct FullDisk : ::testing::Test {
    fs::path disk;
    TempDir drawings;
    platform::ScriptedModalUi ui;
    ScriptedExport export_dialog;
    std::unique_ptr<CDrawDoc> doc;
    std::unique_ptr<CVARLWView> view;
    // What the old file holds: larger than nothing, so that a cut or emptied file shows.
    const std::string old_bytes = std::string(3000, 'o');

    void SetUp() override {
        const char* d = std::getenv("VARL_FULL_DISK");
        if (!d || !*d) GTEST_SKIP() << "needs a small file system of its own (ctest sketchkit_full_disk)";
        disk = d;
        for (const auto& e : fs::directory_iterator(disk)) fs::remove_all(e.path());
        WriteDrawings(drawings.path, "files['d.bgf'] = [{'code': 2, 'fields': [0, 0, 100, 90, 1, 0]}]\n");
        DrawServices s;
        s.ui = &ui;
        s.export_runner = &export_dialog;
        doc = std::make_unique<CDrawDoc>(s);
        view = std::make_unique<CVARLWView>(*doc);
        view->resize(416, 316);
        std::string error;
        ASSERT_TRUE(doc->open((drawings.path / "d.bgf").string(), error)) << error;
        view->LoadFigure();
    }
    void TearDown() override {
        view.reset();
        doc.reset();
    }
    // The old file at `name` on the disk, then the disk filled to its last byte.
    fs::path OldFileOnAFullDisk(const std::string& name) {
        const fs::path old = disk / name;
        std::ofstream(old, std::ios::binary) << old_bytes;
        const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        const std::string block(512, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        char one = 'f';
        while (::write(fd, &one, 1) > 0) {
        }
        ::close(fd);
        return old;
    }
    // The files on the disk other than the filler and `kept`.
    std::vector<std::string> Others(const fs::path& kept) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(disk))
            if (e.path() != kept && e.path().filename() != "filler") names.push_back(e.path().filename().string());
        return names;
    }
};

}  // namespace

// Printed to a PDF file on the full disk (the print command's routine, its dialog answered as
// set): the print fails, says 打印失败 with the reason in Chinese, and the old PDF keeps its bytes;
// a print to a new file leaves none.
TEST_F(FullDisk, APrintKeepsTheOldFileAndSaysWhyItFailed) {
    const fs::path old = OldFileOnAFullDisk("old.pdf");
    EXPECT_FALSE(framework::print_to_pdf(*view, QString::fromStdString(old.string())));
    EXPECT_EQ(ReadAll(old), old_bytes);
    for (const char* name : {"old.pdf", "new.pdf"}) {
        SCOPED_TRACE(name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((disk / name).string()));
        const std::size_t asked = ui.asked().size();
        EXPECT_FALSE(framework::print_with_dialog(*view, printer, nullptr, ui, [](QDialog&) { return true; }));
        ASSERT_EQ(ui.asked().size(), asked + 1);
        const std::string said = ui.asked().back().text;  // message_utf8: UTF-8
        EXPECT_NE(said.find("打印失败"), std::string::npos) << said;
        EXPECT_NE(said.find("磁盘空间已满"), std::string::npos) << said;
    }
    EXPECT_EQ(ReadAll(old), old_bytes);
    EXPECT_EQ(Others(old), std::vector<std::string>{});
}

// The drawing saved (保存, 另存为) and exported to DXF over a file on the full disk: both fail, the
// old file keeps its bytes and nothing is left beside it.
TEST_F(FullDisk, ASaveAndAnExportKeepTheOldFile) {
    const fs::path old_drawing = OldFileOnAFullDisk("old.bgf");
    std::string error;
    EXPECT_FALSE(doc->save_to(old_drawing.string(), error));
    EXPECT_NE(gbk_to_utf8(error).find("磁盘空间已满"), std::string::npos) << gbk_to_utf8(error);
    EXPECT_EQ(ReadAll(old_drawing), old_bytes);
    const fs::path old_dxf = disk / "old.dxf";
    fs::rename(old_drawing, old_dxf);
    EXPECT_EQ(doc->GetShapeManager()->SaveAsDWG(old_dxf.string(), 6), -1);
    EXPECT_EQ(ReadAll(old_dxf), old_bytes);
    EXPECT_EQ(Others(old_dxf), std::vector<std::string>{});
    // Through the export dialog: the message says why and that the old file did not change; a new
    // file that could not be written is said not to have been made.
    for (const auto& [name, ending] : {std::pair{"old.dxf", "该文件没有改变。\n"}, std::pair{"new.dxf", "该文件没有建立。\n"}}) {
        export_dialog.name = (disk / name).string();
        const std::size_t asked = ui.asked().size();
        EXPECT_FALSE(doc->OnFileSaveAsDWG()) << name;
        ASSERT_EQ(ui.asked().size(), asked + 1) << name;
        const std::string said = gbk_to_utf8(ui.asked().back().text);
        EXPECT_NE(said.find("磁盘空间已满"), std::string::npos) << said;
        EXPECT_TRUE(said.ends_with(ending)) << said;
    }
    EXPECT_EQ(ReadAll(old_dxf), old_bytes);
    EXPECT_EQ(Others(old_dxf), std::vector<std::string>{});
}
