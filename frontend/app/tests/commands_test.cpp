// The window's own commands on Qt's offscreen platform: 新建 with its choice of kind, 保存 and
// 另存为 on reports, data files and drawings (a drawing's rescaled texts read back by bgfdump),
// F6 and Shift+F6 through the panes, the output view at start, the layout of the bars and the
// status bar, the window fitted to its screen, and the toolbar's pictures and texts.
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>
#include <set>

#include "common/gbk.h"
#include "frontend/app/ids.h"
#include "frontend/app/menus.h"
#include "frontend/app/pictures.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/framework/status.h"
#include "frontend/platform/image_probe.h"
#include "frontend/scribeview/edit_docs.h"
#include "frontend/shapekit/shape.h"
#include "frontend/sketchkit/dialogs.h"
#include "frontend/sketchkit/draw_doc.h"
#include "frontend/sketchkit/message_view.h"
#include "frontend/sketchkit/tests/drawing_files.h"

namespace varl::app::test {
namespace {

// A report as the programs write them: GBK text, CRLF line ends, blank columns.
const std::string kReport = gbk("  恒载内力计算结果\r\n  单元号   轴力(kN)   弯矩(kN*m)\r\n     1   -1234.50     567.25\r\n");

// Within one popup, as any document window shows it, no two entries share an access key: Alt and
// the letter reaches one command, never the first of two.
TEST(MenuTables, AccessKeysAreUniqueInEachPopupOfEachMenuSet) {
    const unsigned sets[] = {kSetMain, kSetDraw, kSetData, kSetResult, kSetCheck};
    std::function<void(const MenuItem&)> check = [&](const MenuItem& popup) {
        for (const unsigned set : sets) {
            std::map<char, std::string> taken;
            for (const MenuItem& item : popup.items) {
                if (!(item.sets & set)) continue;
                if (item.kind == MenuItem::Popup) check(item);
                const std::string text = item.text;
                const std::size_t amp = text.find('&');
                if (amp == std::string::npos || amp + 1 >= text.size()) continue;
                const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(text[amp + 1])));
                const auto [at, fresh] = taken.emplace(key, text);
                EXPECT_TRUE(fresh) << popup.text << ": " << at->second << " and " << text << " (set " << set << ")";
            }
        }
    };
    for (const MenuItem& popup : menu_bar()) check(popup);
}

// The 文件 and 显示 menus, the 项目 menu and the menus that run the programs and show their
// results: every item has an access key, at every level (the recent lists number theirs).
TEST(MenuTables, TheProjectAndRunMenusHaveAnAccessKeyOnEveryItem) {
    std::function<void(const MenuItem&)> check = [&](const MenuItem& popup) {
        for (const MenuItem& item : popup.items) {
            if (item.kind != MenuItem::Command && item.kind != MenuItem::Popup) continue;
            EXPECT_NE(std::string(item.text).find('&'), std::string::npos) << popup.text << ": " << item.text;
            if (item.kind == MenuItem::Popup) check(item);
        }
    };
    int checked = 0;
    for (const MenuItem& popup : menu_bar())
        for (const char* title : {"文件", "显示", "项目", "数据", "结构分析", "组合与验算", "计算结果"})
            if (std::string(popup.text).starts_with(title)) {
                check(popup);
                ++checked;
            }
    EXPECT_EQ(checked, 7);
}

struct CommandsTest : ShellTest {
    // The font-scale dialog answered when it opens: the texts' row set to `percent`, then OK.
    void answer_font_scale(int percent) {
        QTimer::singleShot(0, [percent] {
            auto* d = dynamic_cast<sketchkit::CFontScaleDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->SelectRow(0);
            const auto& scales = sketchkit::CFontScaleDialog::kScales;
            d->ChooseScale(static_cast<int>(std::find(scales.begin(), scales.end(), percent) - scales.begin()));
            d->accept();
        });
    }
    // The height of the first text record of a drawing, as bgfdump decodes the file.
    std::string text_height(const std::string& drawing) {
        return testing::python_code_output(
            "import sys\n"
            "sys.path.insert(0, '" + testing::source_file("tools/bgfdump") + "')\n"
            "import bgfdump\n"
            "print([r['fields'][2] for r in bgfdump.decode(open('" + drawing + "', 'rb').read()) if r['code'] == 12][0])\n");
    }
    QWidget* focus() { return QApplication::focusWidget(); }
};

TEST_F(CommandsTest, NewAsksTheKindAndMakesAnEmptyDocumentThatItsFirstSaveNames) {
    start();
    ASSERT_EQ(frame().ToolBarOf(kResMain)->actions().front(), frame().command(kCmdFileNew));
    EXPECT_EQ(frame().command(kCmdFileNew)->shortcut(), QKeySequence("Ctrl+N"));
    std::vector<std::string> kinds;
    runner.answer = [&](QDialog& d) {
        auto* dlg = dynamic_cast<CNewTypeDialog*>(&d);
        if (!dlg) return false;
        for (int i = 0; i < dlg->List()->count(); ++i) kinds.push_back(dlg->List()->item(i)->text().toStdString());
        dlg->Choose(1);
        return true;
    };
    frame().route(kCmdFileNew);
    EXPECT_EQ(kinds, (std::vector<std::string>{"新建 VARL输出文件", "新建 VARL数据文件 (*.dat)",
                                               "新建 VARL数据文件 (*.chk)", "新建 VARL图形文件 (*.bgf)"}));
    ASSERT_EQ(app->documents()->documents().size(), 1u);
    framework::Document* d = app->documents()->documents().front().get();
    EXPECT_NE(dynamic_cast<scribeview::CDataEditDoc*>(d), nullptr);
    EXPECT_TRUE(d->is_untitled());
    QApplication::processEvents();
    ASSERT_NE(frame().mdi_area()->currentSubWindow(), nullptr);
    EXPECT_EQ(frame().mdi_area()->currentSubWindow()->windowTitle().toStdString(), "ColorEdit1");
    EXPECT_TRUE(frame().ToolBarShown(kResEditBar));

    // Its first save asks where; the window then bears the file's name.
    static_cast<scribeview::CEditDoc*>(d)->InsertText(0, "1  0\n");
    d->set_modified(true);
    ui.answer_path(tmp / "new.dat");
    frame().route(kCmdFileSave);
    // A new text has CR LF line ends on disk, and nothing after its last line.
    EXPECT_EQ(testing::read_file(tmp / "new.dat"), "1  0\r\n");
    EXPECT_FALSE(d->is_modified());
    EXPECT_EQ(frame().mdi_area()->currentSubWindow()->windowTitle().toStdString(), "new.dat");
    // A second new document of the kind counts on; a new drawing is an empty drawing.
    runner.answer = [](QDialog& d) {
        if (auto* dlg = dynamic_cast<CNewTypeDialog*>(&d)) dlg->Choose(3);
        return true;
    };
    frame().route(kCmdFileNew);
    ASSERT_EQ(app->documents()->documents().size(), 2u);
    auto* drawing = dynamic_cast<sketchkit::CDrawDoc*>(app->documents()->documents().back().get());
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->title(), "Draw1");
    QApplication::processEvents();
    // Cancel in the kind's choice makes nothing.
    runner.answer = [](QDialog&) { return false; };
    frame().route(kCmdFileNew);
    EXPECT_EQ(app->documents()->documents().size(), 2u);
}

TEST_F(CommandsTest, SaveAsWritesTheReportUnderTheNewNameWhichTheWindowThenBears) {
    testing::write_file(tmp / "DEAD001.OUT", kReport);
    start();
    framework::Document* d = app->OpenDocumentFile(tmp / "DEAD001.OUT");
    ASSERT_NE(d, nullptr);
    QApplication::processEvents();
    ui.answer_path(tmp / "copy.out");
    frame().command(kCmdFileSaveAs)->trigger();
    ASSERT_EQ(ui.asked().size(), 1u);
    EXPECT_EQ(ui.asked()[0].kind, "save_file");
    // The report's bytes as they were, its own line ends and nothing added.
    EXPECT_EQ(testing::read_file(tmp / "copy.out"), kReport);
    EXPECT_EQ(testing::read_file(tmp / "DEAD001.OUT"), kReport);
    EXPECT_EQ(fs::path(d->path()).filename(), "copy.out");
    EXPECT_EQ(frame().mdi_area()->currentSubWindow()->windowTitle().toStdString(), "copy.out");
    EXPECT_EQ(app->recent_files().entries().front(), d->path());
    // Cancel in the dialog writes nothing.
    ui.answer_cancel();
    frame().command(kCmdFileSaveAs)->trigger();
    EXPECT_EQ(fs::path(d->path()).filename(), "copy.out");
}

TEST_F(CommandsTest, ADrawingsRescaledTextsAreSavedAndReadBackAtTheirNewSize) {
    sketchkit::test::WriteDrawings(tmp / "GRAPH", "files['S001.BGF'] = [{'code': 2, 'fields': [0, 0, 100, 50, 1, 0]}, "
                                                  "{'code': 12, 'fields': [10, 10, 5, 0, 1, 0, 1], 'text': b'M'}]\n");
    const std::string file = tmp / "GRAPH/S001.BGF";
    start();
    auto* d = dynamic_cast<sketchkit::CDrawDoc*>(app->OpenDocumentFile(file));
    ASSERT_NE(d, nullptr);
    QApplication::processEvents();
    answer_font_scale(150);
    frame().route(kCmdFontScale);
    EXPECT_TRUE(d->is_modified());
    frame().route(kCmdFileSave);
    EXPECT_FALSE(d->is_modified());
    EXPECT_EQ(text_height(file), "7.5\n");
    // Shown as before the save; opened anew, the text has the size it was shown at.
    std::uint32_t t, n, r, l;
    d->GetShapeManager()->GetFontScale(t, n, r, l);
    EXPECT_EQ(t, 100u);
    ASSERT_TRUE(app->documents()->close(*d));
    d = dynamic_cast<sketchkit::CDrawDoc*>(app->OpenDocumentFile(file));
    ASSERT_NE(d, nullptr);
    shapekit::CShapeManager* shapes = d->GetShapeManager();
    float h = 0;
    for (shapekit::CShape* s = shapes->GetHead(); s; s = s->Next())
        if (auto* text = dynamic_cast<shapekit::CText*>(s)) h = text->GetTextHeight();
    EXPECT_FLOAT_EQ(h, 7.5f);
    EXPECT_TRUE(ui.asked().empty());
}

TEST_F(CommandsTest, F6AndShiftF6MoveTheFocusThroughThePanes) {
    ASSERT_NE(start_in_fixture(), nullptr);
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    QWidget* view = frame().active_view();
    QWidget* tree = frame().WorkspaceTabs()->currentWidget();
    QWidget* output = frame().OutputView();
    view->setFocus();
    const QWidget* forward[] = {tree, output, view, tree};
    for (const QWidget* want : forward) {
        QTest::keyClick(focus(), Qt::Key_F6);
        EXPECT_EQ(focus(), want);
    }
    QTest::keyClick(focus(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(focus(), view);
    QTest::keyClick(focus(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(focus(), output);
}

TEST_F(CommandsTest, TheOutputViewShowsTheBannerAndTheStartLineAtOnce) {
    start();
    sketchkit::CMessageView* v = frame().OutputView();
    EXPECT_EQ(v->ShownLength(), v->Text().GetLength());
    EXPECT_EQ(v->FirstLine(), 0);
    EXPECT_EQ(v->Text().GetLine(3), gbk("初始化系统完成!"));
    // Four lines of ink from the top of the view.
    const QImage shown = v->grab().toImage();
    const std::optional<platform::Box> ink = platform::ink_box(shown, platform::rgb(255, 255, 255));
    ASSERT_TRUE(ink.has_value());
    EXPECT_LT(ink->top, sketchkit::CMessageView::kLineHeight);
    EXPECT_GT(ink->bottom, 3 * sketchkit::CMessageView::kLineHeight);
}

// The edit bar shows only while a document window is open: closing the last one hides it, and a
// start that reopens no document shows it not, whatever bars the last run left shown.
TEST_F(CommandsTest, TheEditBarGoesWithTheLastDocumentWindow) {
    ASSERT_NE(start_in_fixture(), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(frame().ToolBarShown(kResEditBar));
    // The document window bears the program's picture.
    ASSERT_NE(frame().active_child(), nullptr);
    EXPECT_EQ(frame().active_child()->windowIcon().cacheKey(), frame().windowIcon().cacheKey());
    frame().command(kCmdFileClose)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(app->documents()->documents().empty());
    EXPECT_FALSE(frame().ToolBarShown(kResEditBar));
    ASSERT_NE(app->OpenDocumentFile(tmp / "fix/DATA/a.dat"), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(frame().ToolBarShown(kResEditBar));
    stop();  // the bars' states kept with the edit bar shown
    {
        framework::Profile profile;  // no project to reopen, so no document
        profile.write_string(framework::section_setting, kKeyLastProjectPath, "");
        profile.sync();
    }
    start();
    EXPECT_TRUE(app->documents()->documents().empty());
    EXPECT_FALSE(frame().ToolBarShown(kResEditBar));
    EXPECT_FALSE(frame().ToolBarShown(kResViewBar));
}

TEST_F(CommandsTest, TheDataFileListTheStatusPaneAndTheWindowFitTheScreen) {
    sketchkit::test::WriteDrawings(tmp / "GRAPH", "files['S001.BGF'] = [{'code': 2, 'fields': [0, 0, 100, 50, 1, 0]}]\n");
    ASSERT_NE(start_in_fixture(), nullptr);
    QApplication::processEvents();
    const QRect free = frame().screen()->availableGeometry();
    EXPECT_TRUE(free.contains(frame().frameGeometry())) << free.width() << "x" << free.height();
    // The data-file list stays on the bar, not in its overflow, with a text window beside it.
    EXPECT_TRUE(frame().ToolBarShown(kResEditBar));
    LineCombo* list = frame().GetCombo(kComboDataFiles);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(frame().rect().contains(QRect(list->mapTo(&frame(), QPoint(0, 0)), list->size())));
    // The text window's caret line is not left in the status bar for a drawing.
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    frame().active_view()->setFocus();
    QTest::keyClick(frame().active_view(), Qt::Key_Down);
    EXPECT_NE(frame().status()->pane_text(1).find(gbk("行 =")), std::string::npos) << frame().status()->pane_text(1);
    ASSERT_NE(app->OpenDocumentFile(tmp / "GRAPH/S001.BGF"), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(frame().status()->pane_text(1), "");
    // Where the platform cannot tell the lock keys' state, their panes are left out.
    if (QGuiApplication::platformName() == "offscreen") {
        for (int id : {59137, 59138, 59139}) EXPECT_EQ(frame().status()->lock_pane(id), nullptr) << id;
    }
}

TEST_F(CommandsTest, ToolbarButtonsShowStandardIconsOrPicturesOfTheirOwnWithTheirTexts) {
    start();
    // The standard commands take the desktop's icons of their names.
    const std::pair<int, const char*> standard[] = {{kCmdFileNew, "document-new"}, {kCmdFileOpen, "document-open"},
                                                    {kCmdFileSave, "document-save"}, {kCmdPrint, "document-print"},
                                                    {kCmdEditUndo, "edit-undo"}, {kCmdEditCopy, "edit-copy"},
                                                    {kCmdEditPaste, "edit-paste"}, {kCmdEditFind, "edit-find"}};
    for (const auto& [id, name] : standard) {
        if (!QIcon::hasThemeIcon(QString::fromLatin1(name))) continue;
        EXPECT_EQ(frame().command(id)->icon().name().toStdString(), name) << id;
    }
    EXPECT_TRUE(QIcon::hasThemeIcon("document-new")) << "the icon theme is not installed (scripts/setup.sh)";
    // Every button of every bar has a picture of its own and its menu text as tooltip and status text.
    std::map<QByteArray, int> seen;
    for (const ToolBarSpec& bar : tool_bars())
        for (int id : bar.buttons) {
            if (id == 0 || id == kCmdDataFileList || id == kCmdChapterList || id == kCmdFontList) continue;
            QAction* a = frame().command(id);
            const QImage picture = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            const QByteArray bytes(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
            const auto [at, fresh] = seen.emplace(bytes, id);
            EXPECT_TRUE(fresh || at->second == id) << id << " looks like " << at->second;
            const std::string text = QString::fromStdString(command_text(id)).remove('&').toStdString();
            EXPECT_EQ(a->toolTip().toStdString(), text) << id;
            EXPECT_EQ(a->statusTip().toStdString(), text) << id;
        }
    // The chain's programs in the order of the launch table: a tile with the place in the chain,
    // drawn here, the hue turning from one to the next.
    const std::vector<LaunchCommand>& runs = launch_commands();
    for (std::size_t i = 1; i < runs.size(); ++i) {
        const QImage a = command_picture(runs[i - 1].id, 16), b = command_picture(runs[i].id, 16);
        EXPECT_NE(a.pixel(1, 8), b.pixel(1, 8)) << runs[i].program;
    }
}

}  // namespace
}  // namespace varl::app::test
