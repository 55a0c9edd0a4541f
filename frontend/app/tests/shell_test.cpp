// The application shell on Qt's offscreen platform: start-up and exit with the profile, projects
// opened, closed and reopened, the document templates and the toolbars that follow the active
// window, the bars' commands, the new-project dialog, the toolbar lists and the splash.
#include <sys/inotify.h>
#include <unistd.h>

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMdiArea>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>

#include "common/gbk.h"
#include "frontend/app/ids.h"
#include "frontend/app/splash.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/platform/fonts.h"
#include "frontend/scribeview/edit_docs.h"
#include "frontend/scribeview/edit_view.h"
#include "frontend/sketchkit/draw_doc.h"
#include "frontend/shapekit/font_manager.h"
#include "frontend/sketchkit/message_view.h"
#include "frontend/sketchkit/tests/drawing_files.h"

namespace varl::app::test {
namespace {

using Strings = std::vector<std::string>;

const Strings kMainPopups = {"文件(&F)", "查看(&V)", "项目[&P]", "帮助(&H)"};
const Strings kProjectPopupsWithData = {"文件(&F)", "编辑(&E)", "查看(&V)", "项目[&P]", "数据[&D]", "结构分析[&A]",
                                        "组合与验算[&C]", "计算结果[&R]", "帮助(&H)"};

// The writes of path.pth that a watch of its folder has seen.
int path_file_writes(int watch) {
    alignas(inotify_event) char buf[8192];
    int writes = 0;
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len > 0 && std::string(e->name) == "path.pth") ++writes;
            p += sizeof(inotify_event) + e->len;
        }
    return writes;
}

std::string output_text(CMainFrame& f) { return f.OutputView()->Text().Text(); }

// The names fontconfig gives each face, in the languages of its file (fc-list: "AR PL KaitiM
// GB,文鼎ＰＬ简中楷"), one list per face.
std::vector<QStringList> fontconfig_faces() {
    QProcess fc;
    fc.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    fc.waitForFinished();
    std::vector<QStringList> faces;
    for (const QString& line : QString::fromUtf8(fc.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        faces.push_back(QString(line).remove(QLatin1Char('\\')).split(QLatin1Char(',')));
    return faces;
}

// Whether fontconfig gives the names `a` and `b` to one face.
bool one_face(const std::vector<QStringList>& faces, const QString& a, const QString& b) {
    return a == b || std::any_of(faces.begin(), faces.end(),
                                 [&](const QStringList& f) { return f.contains(a) && f.contains(b); });
}

// The name under which the file of a face of ours names it in the locale's language: the Kai and
// Song faces, whose files name them in English and Simplified Chinese alone (fc-list : family
// familylang), under the Chinese name in any Chinese locale; the Latin ones under their own.
std::string name_in_locale(const char* family) {
    static constexpr std::pair<const char*, const char*> kSimplified[] = {
        {"AR PL KaitiM GB", "文鼎ＰＬ简中楷"}, {"AR PL SungtiL GB", "文鼎ＰＬ简报宋"}};
    if (QLocale().language() != QLocale::Chinese) return family;
    for (const auto& [english, simplified] : kSimplified)
        if (std::string_view(family) == english) return simplified;
    return family;
}

// The eight popups of the main menu, in the order the menu bar shows them.
Strings main_menu_popups(const Strings& shown) {
    Strings main;
    for (const std::string& t : shown)
        if (t != "编辑(&E)" && t != "显示(&S)") main.push_back(t);
    return main;
}

TEST_F(ShellTest, FirstStartMakesTheRootAndOpensNothing) {
    ASSERT_FALSE(fs::exists(root));
    start();
    EXPECT_TRUE(fs::is_directory(root));
    EXPECT_FALSE(app->project().is_open());
    EXPECT_TRUE(app->project().recent().empty());
    EXPECT_TRUE(app->recent_files().entries().empty());
    EXPECT_EQ(frame().PopupTitles(), kMainPopups);
    EXPECT_TRUE(frame().ToolBarShown(kResMain));
    // The main and the analysis bars are told apart by their ids.
    EXPECT_NE(frame().ToolBarOf(kResMain)->id(), frame().ToolBarOf(kResAnalysisBar)->id());
    EXPECT_EQ(frame().command(kCmdNextStage)->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+=")});
    for (int bar : {kResEditBar, kResViewBar, kResAnalysisBar}) EXPECT_FALSE(frame().ToolBarShown(bar)) << bar;
    LineCombo* chapters = frame().GetCombo(kComboChapters);
    EXPECT_FALSE(chapters->isEnabled());
    EXPECT_EQ(chapters->currentIndex(), -1);
    ASSERT_EQ(chapters->count(), 13);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(chapters->itemData(i).toInt(), i);
    EXPECT_EQ(chapters->itemText(2).toStdString(), "第三章 单元信息");
    EXPECT_FALSE(frame().GetCombo(kComboDataFiles)->isEnabled());
    EXPECT_TRUE(frame().GetCombo(kComboFonts)->isEnabled());
    EXPECT_EQ(occurrences(output_text(frame()), gbk("初始化系统完成!")), 1);
    // The window appeared after the start-up line: its first paint shows it with the banner.
    EXPECT_EQ(frame().OutputView()->ShownLength(), frame().OutputView()->Text().GetLength());
    // Commands on a project are off while none is open.
    for (int id : {kCmdSaveProject, kCmdCloseProject, kCmdRunInput, kCmdRunStatic, kCmdShowSketch, kCmdAddFileToProject})
        EXPECT_FALSE(frame().command(id)->isEnabled()) << id;
    // Accepted, and nothing changes.
    EXPECT_TRUE(frame().route(kCmdAutoCalculate));
    EXPECT_EQ(frame().PopupTitles(), kMainPopups);
    EXPECT_TRUE(ui.asked().empty());
}

TEST_F(ShellTest, ProjectShowsItsMenusAndARestartReopensIt) {
    const std::string project = fixture_project(tmp / "fix");
    start();
    ASSERT_TRUE(app->OpenProject(project));
    const Strings shown = frame().PopupTitles();
    EXPECT_EQ(shown, kProjectPopupsWithData);  // the data file is open: the edit popup too
    EXPECT_EQ(main_menu_popups(shown), (Strings{"文件(&F)", "查看(&V)", "项目[&P]", "数据[&D]", "结构分析[&A]",
                                                "组合与验算[&C]", "计算结果[&R]", "帮助(&H)"}));
    EXPECT_TRUE(frame().ToolBarShown(kResAnalysisBar));
    EXPECT_EQ(frame().GetCombo(kComboChapters)->currentIndex(), 0);
    EXPECT_TRUE(frame().GetCombo(kComboChapters)->isEnabled());
    EXPECT_TRUE(frame().command(kCmdRunInput)->isEnabled());
    ASSERT_NE(app->LastOpenedDocument(), nullptr);
    EXPECT_EQ(fs::path(app->LastOpenedDocument()->path()).filename(), "a.dat");

    ASSERT_TRUE(app->CloseProject());
    EXPECT_EQ(frame().PopupTitles(), kMainPopups);
    EXPECT_FALSE(frame().ToolBarShown(kResAnalysisBar));
    EXPECT_FALSE(frame().GetCombo(kComboChapters)->isEnabled());
    EXPECT_EQ(frame().GetCombo(kComboDataFiles)->count(), 0);

    ASSERT_TRUE(app->OpenProject(project));
    stop();
    start();
    EXPECT_TRUE(app->project().is_open());
    EXPECT_EQ(app->project().project_file(), project);
    EXPECT_EQ(main_menu_popups(frame().PopupTitles()).size(), 8u);
    // Left without a normal end: the next start opens nothing.
    crash();
    start();
    EXPECT_FALSE(app->project().is_open());
    EXPECT_EQ(frame().PopupTitles(), kMainPopups);
}

struct TemplateCase {
    const char* name;
    int resource;
};

TEST_F(ShellTest, EachEndingOpensWithItsTemplateAndTheToolbarsFollow) {
    const fs::path dir = tmp / "docs";
    sketchkit::test::WriteDrawings(dir, "files['DF005.BGF'] = [{'code': 2, 'fields': [0, 0, 100, 50, 1, 0]}]\n");
    for (const char* n : {"X.DAT", "r.OUT", "a.Chk"}) testing::write_file(dir / n, "; text\r\n");
    start();
    const TemplateCase cases[] = {{"X.DAT", kResData}, {"r.OUT", kResResult}, {"a.Chk", kResCheck}, {"DF005.BGF", kResDraw}};
    for (const TemplateCase& c : cases) {
        framework::Document* d = app->OpenDocumentFile(dir / c.name);
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(document_resource(d), c.resource) << c.name;
        QApplication::processEvents();
        const bool drawing = c.resource == kResDraw;
        EXPECT_EQ(frame().ToolBarShown(kResViewBar), drawing) << c.name;
        EXPECT_EQ(frame().ToolBarShown(kResEditBar), !drawing) << c.name;
        framework::ToolBar* beside = frame().ToolBarOf(drawing ? kResViewBar : kResEditBar);
        framework::ToolBar* main = frame().ToolBarOf(kResMain);
        EXPECT_EQ(frame().toolBarArea(beside), Qt::TopToolBarArea);
        EXPECT_EQ(beside->geometry().top(), main->geometry().top()) << c.name << ": not on the main bar's row";
        EXPECT_EQ(main->geometry().right() + 1, beside->geometry().left()) << c.name << ": not beside the main bar";
        // Every document kind but the check reports has the accelerators.
        const QList<QKeySequence> copy = frame().command(kCmdEditCopy)->shortcuts();
        if (c.resource == kResCheck)
            EXPECT_TRUE(copy.isEmpty());
        else
            EXPECT_EQ(copy, (QList<QKeySequence>{QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")})) << c.name;
    }
    // The kinds are those of the document classes.
    EXPECT_NE(dynamic_cast<scribeview::CDataEditDoc*>(app->documents()->find(dir / "X.DAT")), nullptr);
    EXPECT_NE(dynamic_cast<scribeview::CCheckEditDoc*>(app->documents()->find(dir / "a.Chk")), nullptr);
    EXPECT_NE(dynamic_cast<scribeview::CBlackEditDoc*>(app->documents()->find(dir / "r.OUT")), nullptr);
    EXPECT_NE(dynamic_cast<sketchkit::CDrawDoc*>(app->documents()->find(dir / "DF005.BGF")), nullptr);
    EXPECT_EQ(frame().MenuSetShown(), kSetDraw);
    EXPECT_NE(frame().Popup("显示(&S)"), nullptr);
    EXPECT_TRUE(frame().Popup("显示(&S)")->menuAction()->isVisible());

    ASSERT_TRUE(app->documents()->close_all());
    QApplication::processEvents();
    EXPECT_FALSE(frame().ToolBarShown(kResViewBar));
    EXPECT_FALSE(frame().ToolBarShown(kResEditBar));
    EXPECT_EQ(app->LastOpenedDocument(), nullptr);
    EXPECT_EQ(frame().PopupTitles(), kMainPopups);
}

TEST_F(ShellTest, MissingFileIsReportedAndClosingForgetsTheLastDocument) {
    testing::write_file(tmp / "r.out", "report\r\n");
    start();
    framework::Document* d = app->OpenDocumentFile(tmp / "r.out");
    ASSERT_EQ(app->LastOpenedDocument(), d);
    // A name GBK cannot hold is shown whole.
    EXPECT_EQ(app->OpenDocumentFile(tmp / "없음.out"), nullptr);
    ASSERT_EQ(ui.asked().size(), 1u);
    EXPECT_EQ(ui.asked()[0].kind, "message_utf8");
    EXPECT_EQ(ui.asked()[0].text, "文件" + std::string(tmp / "없음.out") + "没有找到！");
    EXPECT_EQ(app->LastOpenedDocument(), nullptr);
    d = app->OpenDocumentFile(tmp / "r.out");
    ASSERT_EQ(app->LastOpenedDocument(), d);
    ASSERT_TRUE(app->documents()->close(*d));
    EXPECT_EQ(app->LastOpenedDocument(), nullptr);
}

TEST_F(ShellTest, BarCommandsPlacementAndProfileForOtherReaders) {
    const std::string project = fixture_project(tmp / "fix");
    start();
    framework::DockingBar* workspace = frame().WorkspaceBar();
    ASSERT_FALSE(workspace->isHidden());
    frame().update_commands();
    EXPECT_TRUE(frame().command(kCmdViewWorkspace)->isChecked());
    frame().route(kCmdViewWorkspace);
    EXPECT_TRUE(workspace->isHidden());
    EXPECT_FALSE(frame().command(kCmdViewWorkspace)->isChecked());
    frame().route(kCmdViewWorkspace);
    EXPECT_FALSE(workspace->isHidden());
    EXPECT_TRUE(frame().command(kCmdViewWorkspace)->isChecked());
    frame().route(kCmdViewOutput);
    EXPECT_TRUE(frame().OutputBar()->isHidden());
    EXPECT_FALSE(frame().command(kCmdViewOutput)->isChecked());
    // A line sent while the output bar is hidden still reaches the output window.
    frame().ShowMessage(gbk("隐藏时的行\n"), 1);
    EXPECT_EQ(occurrences(output_text(frame()), gbk("隐藏时的行")), 1);

    ui.answer_path(project);
    frame().route(kCmdOpenProject);
    ASSERT_TRUE(app->project().is_open());
    frame().setGeometry(30, 40, 800, 600);
    frame().showMaximized();
    QApplication::processEvents();
    stop();

    const std::string read = testing::python_code_output(
        "import configparser\n"
        "c = configparser.ConfigParser(interpolation=None)\n"
        "c.read('" + ini() + "', encoding='utf-8')\n"
        "print(c['最近项目']['项目1'])\n"
        "print(c['Settings']['WindowPos'])\n"
        "print(c['setting']['LastProjectPath'])\n");
    const Strings lines = testing::split_lines(read);
    ASSERT_EQ(lines.size(), 3u) << read;
    EXPECT_EQ(lines[0], project);
    const QStringList pos = QString::fromStdString(lines[1]).split(',');
    ASSERT_EQ(pos.size(), 10);
    EXPECT_EQ(pos[0], "2");  // restores to maximised
    EXPECT_EQ(pos[1], "3");  // shown maximised
    EXPECT_EQ(lines[2], project);

    start();
    EXPECT_TRUE(frame().isMaximized());
    // Reopened at start-up: the project is not added to the recent list again.
    EXPECT_EQ(app->project().recent().size(), 1u);
}

TEST_F(ShellTest, NewProjectDialogMakesAProjectFromTheChosenTemplate) {
    start();
    std::string location_seen;
    runner.answer = [&](QDialog& d) {
        auto& dlg = dynamic_cast<CNewProjectDialog&>(d);
        location_seen = dlg.Location();
        EXPECT_EQ(dlg.Type(), 0);
        EXPECT_EQ(dlg.TypeList()->count(), kBridgeTypeCount);
        return true;  // OK with an empty name
    };
    frame().route(kCmdNewProject);
    EXPECT_EQ(location_seen, root);
    EXPECT_TRUE(fs::is_empty(root));
    EXPECT_FALSE(app->project().is_open());

    const std::string picked = tmp / "elsewhere";
    fs::create_directories(picked);
    ui.answer_path(picked);
    runner.answer = [&](QDialog& d) {
        auto& dlg = dynamic_cast<CNewProjectDialog&>(d);
        QTest::mouseClick(dlg.BrowseButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.Location(), picked);
        dlg.TypeList()->setCurrentRow(2);
        dlg.SetName("桥1");
        return true;
    };
    frame().route(kCmdNewProject);
    ASSERT_TRUE(app->project().is_open());
    const fs::path data = fs::path(picked) / "桥1" / "DATA" / "桥1.dat";
    ASSERT_TRUE(fs::is_regular_file(data));
    EXPECT_EQ(testing::read_file(data), testing::read_file(fs::path(bin).parent_path() / "example" / "template.003"));
    EXPECT_EQ(occurrences(output_text(frame()), gbk("VARL新项目: <桥1>")), 1);
    EXPECT_EQ(app->project().recent().size(), 1u);
    ASSERT_NE(app->LastOpenedDocument(), nullptr);
    EXPECT_EQ(fs::path(app->LastOpenedDocument()->path()), data);
    EXPECT_EQ(runner.runs, 2);
}

TEST_F(ShellTest, ChosenDataFileMovesToTheTopAndBecomesCurrent) {
    ASSERT_NE(start_in_fixture(), nullptr);
    LineCombo* files = frame().GetCombo(kComboDataFiles);
    ASSERT_EQ(files->count(), 3);
    // path.pth is written anew through a temporary file renamed over it: each write is one
    // rename into the folder.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, std::string(tmp / "fix").c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    emit files->activated(2);
    QApplication::processEvents();
    EXPECT_EQ(path_file_writes(watch), 1);
    ::close(watch);
    ASSERT_EQ(files->count(), 3);
    const Strings names = {fs::path(files->itemText(0).toStdString()).filename(),
                           fs::path(files->itemText(1).toStdString()).filename(),
                           fs::path(files->itemText(2).toStdString()).filename()};
    EXPECT_EQ(names, (Strings{"c.dat", "a.dat", "b.dat"}));
    EXPECT_EQ(files->itemData(0).toInt(), 2);
    EXPECT_EQ(files->itemData(1).toInt(), 0);
    EXPECT_EQ(files->itemData(2).toInt(), 1);
    EXPECT_EQ(files->currentIndex(), 0);
    const Strings pth = testing::split_lines(testing::python_output(
        "tools/projectfiles/projectfiles.py", "pth-read " + testing::shell_quoted(tmp / "fix/path.pth")));
    ASSERT_EQ(pth.size(), 8u);
    EXPECT_EQ(QByteArray::fromHex(QByteArray::fromStdString(pth[2])).toStdString(), std::string(tmp / "fix/DATA/c.dat"));
    // The earlier data file's window gave way to the chosen one.
    ASSERT_EQ(app->documents()->documents().size(), 1u);
    EXPECT_EQ(fs::path(app->documents()->documents()[0]->path()).filename(), "c.dat");
}

TEST_F(ShellTest, CancelAtTheSaveQuestionKeepsTheEarlierDataFileOpen) {
    framework::Document* a = start_in_fixture();
    ASSERT_NE(a, nullptr);
    a->set_modified(true);
    ui.answer_choice(platform::ModalUi::Choice::Cancel);
    emit frame().GetCombo(kComboDataFiles)->activated(1);
    ASSERT_EQ(app->documents()->documents().size(), 2u);
    EXPECT_TRUE(a->is_modified());
    EXPECT_EQ(fs::path(app->LastOpenedDocument()->path()).filename(), "b.dat");
    EXPECT_EQ(ui.unused_answers(), 0u);
}

TEST_F(ShellTest, AMissingChosenDataFileLeavesTheEarlierOneOpen) {
    framework::Document* a = start_in_fixture();
    ASSERT_NE(a, nullptr);
    fs::remove(tmp / "fix/DATA/b.dat");
    emit frame().GetCombo(kComboDataFiles)->activated(1);
    ASSERT_EQ(ui.asked().size(), 1u);
    EXPECT_EQ(ui.asked()[0].text, "文件" + std::string(tmp / "fix/DATA/b.dat") + "没有找到！");
    ASSERT_EQ(app->documents()->documents().size(), 1u);
    EXPECT_EQ(app->LastOpenedDocument(), a);
}

TEST_F(ShellTest, ChapterChoiceScrollsTheActiveDataView) {
    start();
    LineCombo* chapters = frame().GetCombo(kComboChapters);
    emit chapters->activated(2);  // no document: nothing happens
    auto* d = dynamic_cast<scribeview::CEditDoc*>(
        app->OpenDocumentFile(testing::source_file("examples/small-bridge/DATA/small.dat")));
    ASSERT_NE(d, nullptr);
    auto* view = d->find_view<scribeview::CTextEditView>();
    ASSERT_NE(view, nullptr);
    emit chapters->activated(2);
    // "第三章  单元信息" heads line 23 of the file (grep -n).
    EXPECT_EQ(view->ArrowLine(), 22);
    emit chapters->activated(8);
    EXPECT_EQ(view->ArrowLine(), 101);  // "第九章", line 102
}

// The font list holds the families of the font database that a drawing is drawn in under their
// own names, each once (a family several foundries give by its name alone), none blank: no face
// of the alias table (宋体, 仿宋_GB2312, Arial...), which stands for another family, none longer
// than a drawing keeps, and no symbol, dingbat or math face, which writes no text. The chapter and
// data-file lists keep their faces.
TEST_F(ShellTest, FontListHoldsTheFamiliesDrawingsAreDrawnIn) {
    start();
    LineCombo* fonts = frame().GetCombo(kComboFonts);
    const QStringList database = QFontDatabase::families();
    const std::vector<QStringList> faces = fontconfig_faces();
    ASSERT_GT(fonts->count(), 0);
    QStringList shown;
    for (int i = 0; i < fonts->count(); ++i) shown << fonts->itemText(i);
    EXPECT_EQ(shown.size(), QStringList(shown).filter(QRegularExpression(QStringLiteral("\\S"))).size())
        << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown.removeDuplicates(), 0) << shown.join(QLatin1Char('|')).toStdString();
    // Those of this machine's that write no text (fc-list): TeX's math faces, the symbol and
    // dingbat faces; and a family several foundries give, by its name alone.
    for (const char* symbols : {"cmex10", "cmsy10", "msam10", "wasy10", "DejaVu Math TeX Gyre", "D050000L", "Standard Symbols PS"})
        EXPECT_EQ(fonts->findText(QString::fromUtf8(symbols), Qt::MatchStartsWith), -1) << symbols;
    if (database.contains(QStringLiteral("Nimbus Sans [urw]"))) {
        EXPECT_GE(fonts->findText(QStringLiteral("Nimbus Sans")), 0);
        EXPECT_EQ(fonts->findText(QStringLiteral("Nimbus Sans ["), Qt::MatchStartsWith), -1);
    }
    for (int i = 0; i < fonts->count(); ++i) {
        const QString name = fonts->itemText(i);
        EXPECT_TRUE(database.contains(name) || !database.filter(QRegularExpression(
                                                     "^" + QRegularExpression::escape(name) + " \\[")).isEmpty())
            << name.toStdString();
        // Qt draws the name in the face of that name (of one of its foundries, under any of the
        // names fontconfig gives it), not in one that a generic name stands for.
        const QString drawn = QFontInfo(QFont(name)).family().remove(QRegularExpression(" \\[.*\\]$"));
        EXPECT_TRUE(one_face(faces, drawn, name)) << name.toStdString() << " drawn in " << drawn.toStdString();
        EXPECT_EQ(platform::font_family(gbk(name.toStdString()), fonts->itemData(i).toInt()), name.toStdString());
        EXPECT_LE(gbk(name.toStdString()).size(), shapekit::CFontManager::kMaxFaceBytes) << name.toStdString();
    }
    for (const std::string& face : platform::alias_faces())
        EXPECT_LT(fonts->findText(QString::fromStdString(face)), 0) << face;
    const std::pair<const char*, int> ours[] = {{"AR PL KaitiM GB", 134}, {"AR PL SungtiL GB", 134},
                                                {"Liberation Sans", 0}, {"Liberation Serif", 0}};
    for (const auto& [family, charset] : ours) {
        const int at = fonts->findText(QString::fromStdString(name_in_locale(family)));
        ASSERT_GE(at, 0) << family;
        EXPECT_EQ(fonts->itemData(at).toInt(), charset) << family;
    }
    EXPECT_EQ(QFontInfo(frame().GetCombo(kComboChapters)->font()).family(), QStringLiteral("AR PL KaitiM GB"));
    EXPECT_EQ(QFontInfo(frame().GetCombo(kComboDataFiles)->font()).family(), QStringLiteral("Liberation Sans"));
}

// A new drawing's face, 仿宋_GB2312, shows in the list as the family it is drawn in; a family
// chosen goes to the active drawing with its character set; each drawing window, activated, shows
// its own face.
TEST_F(ShellTest, ChosenFaceReachesTheOpenDrawing) {
    const fs::path dir = tmp / "graph";
    sketchkit::test::WriteDrawings(dir, "for k in (1, 2): files['df%03d.bgf' % k] = [{'code': 12, "
                                        "'fields': [0, 0, 10, 0, 1, 0, 1], 'text': '弯矩图'.encode('gbk')}]\n");
    start();
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    auto* first = dynamic_cast<sketchkit::CDrawDoc*>(app->OpenDocumentFile(dir / "df001.bgf"));
    ASSERT_NE(first, nullptr);
    LineCombo* fonts = frame().GetCombo(kComboFonts);
    EXPECT_EQ(fonts->currentText().toStdString(), name_in_locale("AR PL KaitiM GB"));
    const std::pair<const char*, int> chosen[] = {{"Liberation Serif", 0}, {"AR PL SungtiL GB", 134}};
    for (const auto& [family, charset] : chosen) {
        const int at = fonts->findText(QString::fromStdString(name_in_locale(family)));
        ASSERT_GE(at, 0) << family;
        emit fonts->activated(at);
        EXPECT_EQ(first->GetShapeManager()->TextFonts().GetFontStyle(), gbk(name_in_locale(family)));
        EXPECT_EQ(first->GetShapeManager()->TextFonts().GetCharSet(), charset) << family;
    }

    auto* second = dynamic_cast<sketchkit::CDrawDoc*>(app->OpenDocumentFile(dir / "df002.bgf"));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(fonts->currentText().toStdString(), name_in_locale("AR PL KaitiM GB"));
    for (QMdiSubWindow* w : frame().mdi_area()->subWindowList())
        if (auto* child = dynamic_cast<framework::ChildFrame*>(w); child && child->view()->document() == first)
            frame().mdi_area()->setActiveSubWindow(w);
    ASSERT_EQ(frame().active_view()->document(), first);
    EXPECT_EQ(fonts->currentText().toStdString(), name_in_locale("AR PL SungtiL GB"));
}

TEST_F(ShellTest, RecentProjectEntriesOpenAndAMissingOneIsDropped) {
    const std::string one = fixture_project(tmp / "one");
    const std::string two = fixture_project(tmp / "two");
    start();
    for (const std::string& p : {one, two}) {
        ui.answer_path(p);
        frame().route(kCmdOpenProject);
    }
    ASSERT_EQ(app->project().recent(), (Strings{two, one}));
    // A long path loses its middle folders in the menu (/tmp/ .../two/fix.bpj).
    ASSERT_GT(two.size(), 30u);
    const std::string entry = frame().command(kCmdRecentProject1)->text().toStdString();
    EXPECT_TRUE(entry.starts_with("&1 /")) << entry;
    EXPECT_TRUE(entry.ends_with("/ .../two/fix.bpj")) << entry;
    EXPECT_LT(entry.size(), two.size());
    EXPECT_EQ(frame().command(kCmdRecentProject1)->statusTip().toStdString(), two);
    EXPECT_FALSE(frame().command(kCmdRecentProject1 + 2)->isVisible());
    const std::size_t asked = ui.asked().size();  // the two open-file dialogs
    // The open project chosen again: nothing happens.
    frame().route(kCmdRecentProject1);
    EXPECT_EQ(ui.asked().size(), asked);
    EXPECT_EQ(app->project().recent(), (Strings{two, one}));
    frame().route(kCmdRecentProject1 + 1);
    EXPECT_EQ(app->project().project_file(), one);
    EXPECT_EQ(app->project().recent(), (Strings{one, two}));
    ASSERT_TRUE(app->CloseProject());
    fs::remove(two);
    frame().route(kCmdRecentProject1 + 1);
    EXPECT_FALSE(app->project().is_open());
    ASSERT_EQ(ui.asked().size(), asked + 1);
    EXPECT_EQ(ui.asked().back().text, gbk("无法打开项目" + two + "\n"));
    EXPECT_EQ(app->project().recent(), (Strings{one}));
    EXPECT_FALSE(frame().command(kCmdRecentProject1 + 1)->isVisible());
}

TEST_F(ShellTest, FoundDataFilesJoinTheProjectAndItsList) {
    ASSERT_NE(start_in_fixture(), nullptr);
    testing::write_file(tmp / "fix/DATA/d.dat", "; d\r\n");
    fs::create_directories(tmp / "fix/more");
    testing::write_file(tmp / "fix/more/E.DAT", "; e\r\n");
    testing::write_file(tmp / "fix/more/notes.txt", "not data\r\n");
    // A file chosen from outside the project folder.
    testing::write_file(tmp / "outside.dat", "; o\r\n");
    ui.answer_path(tmp / "outside.dat");
    frame().route(kCmdAddFileToProject);
    LineCombo* files = frame().GetCombo(kComboDataFiles);
    ASSERT_EQ(files->count(), 4);
    EXPECT_EQ(fs::path(files->itemText(3).toStdString()).filename(), "outside.dat");
    EXPECT_EQ(files->itemData(3).toInt(), 3);
    EXPECT_TRUE(app->project().modified());

    ui.answer_yes_no(true);
    frame().route(kCmdFindFilesToProject);
    ASSERT_EQ(files->count(), 6);
    EXPECT_EQ(fs::path(files->itemText(4).toStdString()).filename(), "d.dat");
    EXPECT_EQ(files->itemData(4).toInt(), 4);
    EXPECT_EQ(fs::path(files->itemText(5).toStdString()).filename(), "E.DAT");
    EXPECT_EQ(files->itemData(5).toInt(), 5);
    const Strings dpr = testing::split_lines(testing::python_output(
        "tools/projectfiles/projectfiles.py", "dpr-read " + testing::shell_quoted(tmp / "fix/VARLW.dpr")));
    ASSERT_EQ(dpr.size(), 7u);
    EXPECT_EQ(dpr[0], "count 6");
    EXPECT_EQ(QByteArray::fromHex(QByteArray::fromStdString(dpr[6].substr(8))).toStdString(),
              std::string(tmp / "fix/more/E.DAT"));
    EXPECT_NE(output_text(frame()).find(gbk("完成!")), std::string::npos);
    // Searching again finds nothing new.
    ui.answer_yes_no(true);
    frame().route(kCmdFindFilesToProject);
    EXPECT_EQ(files->count(), 6);
}

TEST_F(ShellTest, AboutBoxAndHelpPage) {
    start();
    std::string title;
    runner.answer = [&](QDialog& d) {
        title = d.windowTitle().toStdString();
        return true;
    };
    frame().route(kCmdAbout);
    EXPECT_EQ(title, "关于 VARLW");
    frame().route(kCmdHelp);
    ASSERT_NE(app->HelpWindow(), nullptr);
    EXPECT_EQ(app->HelpWindow()->Browser()->source().toLocalFile().toStdString(), bin + "/VARLW-help.html");
    EXPECT_EQ(frame().command(kCmdExportDxf)->text().toStdString(), "另存为DXF文件(&D)...");
}

}  // namespace
}  // namespace varl::app::test
