// The result, drawing and stage commands on a fixture project whose folder has a dot in its
// name: reports and drawings written in mixed letter case, the stage count in path.pth line 5.
// The expected files are named by hand from the naming rule (prefix, three digits, ending).
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <optional>

#include "common/gbk.h"
#include "frontend/app/ids.h"
#include "frontend/app/results.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/scribeview/edit_docs.h"
#include "frontend/sketchkit/draw_doc.h"
#include "frontend/sketchkit/graph_view.h"
#include "frontend/sketchkit/tests/drawing_files.h"

namespace varl::app::test {
namespace {

constexpr const char* kLine = "[{'code': 2, 'fields': [0, 0, 100, 50, 1, 0]}]";

struct ResultsTest : ShellTest {
    std::string dir = tmp / "my.bridge";

    // The fixture project with `stages` in path.pth line 5, the given drawings in GRAPH and
    // reports in RESULT.
    void open_project(int stages, const std::vector<std::string>& drawings, const std::vector<std::string>& reports) {
        const std::string project = fixture_project(dir);
        testing::python_code_output("p = '" + dir + "/path.pth'\n"
                                    "lines = open(p, 'rb').read().split(b'\\n')\n"
                                    "lines[4] = b'" + std::to_string(stages) + "'\n"
                                    "open(p, 'wb').write(b'\\n'.join(lines))\n");
        std::string script;
        for (const std::string& d : drawings) script += "files['" + d + "'] = " + kLine + "\n";
        if (!script.empty()) sketchkit::test::WriteDrawings(dir + "/GRAPH", script);
        for (const std::string& r : reports) testing::write_file(dir + "/RESULT/" + r, "stage " + r + "\r\n");
        start();
        ASSERT_TRUE(app->OpenProject(project));
        ASSERT_EQ(app->project().run_values().stage_count, stages);
        app->workspace().FindAndAddFiles();
        // The project's data file opens with it; each case starts without documents.
        ASSERT_TRUE(app->documents()->close_all());
    }
    framework::Document* open(const std::string& path) {
        framework::Document* d = app->OpenDocumentFile(path);
        QApplication::processEvents();
        return d;
    }
};

TEST_F(ResultsTest, StageStepsLoadTheNeighbourInTheSameWindow) {
    open_project(12, {"df001.bgf", "DF002.BGF", "df003.bgf", "Df004.bgf", "s2a.bgf", "s003.bgf"},
                 {"dead011.out", "DEAD012.OUT"});
    struct Case {
        const char* folder;
        const char* from;
        int command;
        const char* to;  // the same file when no step happens
    };
    const Case cases[] = {
        {"GRAPH", "df003.bgf", kCmdPrevStage, "DF002.BGF"},  {"GRAPH", "df003.bgf", kCmdNextStage, "Df004.bgf"},
        {"GRAPH", "df001.bgf", kCmdPrevStage, "df001.bgf"},  {"RESULT", "DEAD012.OUT", kCmdNextStage, "DEAD012.OUT"},
        {"RESULT", "DEAD012.OUT", kCmdPrevStage, "dead011.out"}, {"GRAPH", "s2a.bgf", kCmdNextStage, "s003.bgf"},
    };
    for (const Case& c : cases) {
        const std::string from = dir + "/" + c.folder + "/" + c.from, to = dir + "/" + c.folder + "/" + c.to;
        framework::Document* d = open(from);
        ASSERT_NE(d, nullptr) << c.from;
        EXPECT_TRUE(frame().route(c.command)) << c.from;
        EXPECT_EQ(d->path(), to) << c.from;
        EXPECT_EQ(frame().active_child()->windowTitle().toStdString(), c.to);
        EXPECT_EQ(app->documents()->documents().size(), 1u) << c.from;
        ASSERT_FALSE(app->recent_files().entries().empty());
        EXPECT_EQ(app->recent_files().entries()[0], to) << c.from;
        ASSERT_TRUE(app->documents()->close_all());
    }
}

// Cancel at the save question before a stage step or before a tree opens another file: the
// changed report stays open under its own path with its edited text and unsaved, and nothing is
// written to its file.
TEST_F(ResultsTest, CancelAtTheSaveQuestionKeepsTheDocumentAsItWas) {
    open_project(12, {}, {"dead001.out", "dead002.out"});
    const TreeNode* stages = app->workspace().tree(0).FindCategory("恒载计算结果");
    ASSERT_NE(stages, nullptr);
    ASSERT_EQ(stages->children.size(), 2u);
    const std::uint64_t second = stages->children[1]->id;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::size_t open_after;  // a tree open still opens its file beside the kept one
    };
    const Case cases[] = {{"stage step", [&] { frame().route(kCmdNextStage); }, 1},
                          {"tree open", [&] { app->OpenTreeItem(0, second); }, 2}};
    const std::string first = dir + "/RESULT/dead001.out";
    for (const Case& c : cases) {
        auto* d = dynamic_cast<scribeview::CEditDoc*>(open(first));
        ASSERT_NE(d, nullptr) << c.what;
        ASSERT_EQ(app->LastOpenedDocument(), d);
        d->InsertText(0, "edited ");
        d->set_modified(true);
        const std::string edited(d->Text().Text());
        ui.answer_choice(platform::ModalUi::Choice::Cancel);
        c.act();
        EXPECT_EQ(ui.unused_answers(), 0u) << c.what;
        EXPECT_EQ(d->path(), first) << c.what;
        EXPECT_TRUE(d->is_modified()) << c.what;
        EXPECT_EQ(std::string(d->Text().Text()), edited) << c.what;
        EXPECT_EQ(testing::read_file(first), "stage dead001.out\r\n") << c.what;
        EXPECT_EQ(app->documents()->documents().size(), c.open_after) << c.what;
        for (const auto& open_document : app->documents()->documents()) open_document->set_modified(false);
        ASSERT_TRUE(app->documents()->close_all());
    }
}

TEST(StageRule, AStageOfFourDigitsAndDataFilesAreNotSteppedTo) {
    testing::TempDir t{"varlw-stage"};
    for (const char* n : {"dead999.out", "dead1000.out", "x001.dat", "x002.dat"}) testing::write_file(t / n, "x\r\n");
    EXPECT_EQ(NeighbourStageFile(t / "dead999.out", +1, 1200), std::nullopt);
    EXPECT_EQ(NeighbourStageFile(t / "x001.dat", +1, 12), std::nullopt);
    EXPECT_EQ(NeighbourStageFile(t / "dead1000.out", -1, 1200), std::optional<std::string>(t / "dead999.out"));
}

TEST_F(ResultsTest, AutoShowStartsAtTheFirstNumberAndStops) {
    open_project(12, {"df006.bgf", "df007.bgf", "df008.bgf"}, {});
    ASSERT_NE(open(dir + "/GRAPH/df007.bgf"), nullptr);
    auto* view = dynamic_cast<sketchkit::CGraphView*>(frame().active_view());
    ASSERT_NE(view, nullptr);
    frame().route(kCmdAutoShowStages);
    EXPECT_TRUE(view->Animating());
    EXPECT_EQ(view->Stage(), 7);
    frame().route(kCmdStopAutoShow);
    EXPECT_FALSE(view->Animating());
}

// Pointer moves reach the drawing of the active window only: the one behind keeps no coordinates.
TEST_F(ResultsTest, OnlyTheActiveDrawingFollowsThePointer) {
    open_project(3, {"df001.bgf", "df002.bgf"}, {});
    ASSERT_NE(open(dir + "/GRAPH/df001.bgf"), nullptr);
    auto* behind = dynamic_cast<sketchkit::CGraphView*>(frame().active_view());
    ASSERT_NE(open(dir + "/GRAPH/df002.bgf"), nullptr);
    auto* active = dynamic_cast<sketchkit::CGraphView*>(frame().active_view());
    ASSERT_NE(behind, nullptr);
    ASSERT_NE(active, nullptr);
    ASSERT_NE(behind, active);
    for (sketchkit::CGraphView* v : {behind, active}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), v->mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v, &move);
    }
    EXPECT_EQ(behind->StatusText(), "");
    EXPECT_NE(active->StatusText(), "");
}

TEST_F(ResultsTest, EmptyCategoryShowsItsMessageAndNoDialog) {
    open_project(3, {}, {});
    frame().route(kCmdReportDead);
    EXPECT_EQ(runner.runs, 0);
    ASSERT_EQ(ui.asked().size(), 1u);
    EXPECT_EQ(ui.asked()[0].text, gbk("需要进行恒载计算!\n"));
    frame().route(kCmdShowDeadStress);
    ASSERT_EQ(ui.asked().size(), 2u);
    EXPECT_EQ(ui.asked()[1].text, gbk("需要进行恒载应力图计算!\n"));
}

TEST_F(ResultsTest, ResultsDialogOpensTheChosenRow) {
    open_project(3, {"DS001.BGF", "DS002.BGF"}, {"dead001.out", "dead002.out", "dead003.out"});
    testing::write_file(tmp / "outside.out", "x\r\n");
    struct Case {
        int command;
        std::function<void(CResultsDialog&)> act;  // the user's choice; OK follows unless it ended the dialog
        std::string opened;                        // empty: nothing opens
    };
    const Case cases[] = {
        {kCmdReportDead,
         [](CResultsDialog& dlg) {
             QTableWidget* l = dlg.List();
             QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2, 0)).center());
         },
         dir + "/RESULT/dead003.out"},
        {kCmdReportDead, [](CResultsDialog&) {}, dir + "/RESULT/dead001.out"},
        {kCmdShowDeadStress, [](CResultsDialog& dlg) { dlg.List()->setCurrentCell(1, 0); }, dir + "/GRAPH/DS002.BGF"},
        {kCmdReportDead, [this](CResultsDialog& dlg) { dlg.PathEdit()->setText(QString::fromStdString(tmp / "outside.out")); },
         ""},
        {kCmdReportDead,
         [this](CResultsDialog& dlg) {
             dlg.PathEdit()->setText(QString::fromStdString(dir + "/RESULT/../../outside.out"));
         },
         ""},
    };
    for (const Case& c : cases) {
        runner.answer = [&c](QDialog& d) {
            auto& dlg = dynamic_cast<CResultsDialog&>(d);
            EXPECT_EQ(dlg.List()->columnCount(), 2);
            c.act(dlg);
            return dlg.result() == QDialog::Accepted || !dlg.isVisible();
        };
        const std::size_t messages = ui.asked().size();
        frame().route(c.command);
        if (c.opened.empty()) {
            EXPECT_TRUE(app->documents()->documents().empty()) << c.opened;
            EXPECT_EQ(ui.asked().size(), messages + 1) << "a path outside the project is refused with a message";
        } else {
            ASSERT_EQ(app->documents()->documents().size(), 1u) << c.opened;
            EXPECT_EQ(app->documents()->documents()[0]->path(), c.opened);
        }
        ASSERT_TRUE(app->documents()->close_all());
    }
}

TEST_F(ResultsTest, FixedFilesOpenWhateverTheirCase) {
    open_project(3, {"PF.BGF"}, {"Input.CHK", "VARL-CMB.OUT"});
    const std::pair<int, std::string> cases[] = {{kCmdBrowseCheck, dir + "/RESULT/Input.CHK"},
                                                 {kCmdReportCombination, dir + "/RESULT/VARL-CMB.OUT"},
                                                 {kCmdShowQuantity, dir + "/GRAPH/PF.BGF"}};
    for (const auto& [command, path] : cases) {
        frame().route(command);
        ASSERT_EQ(app->documents()->documents().size(), 1u) << path;
        EXPECT_EQ(app->documents()->documents()[0]->path(), path);
        ASSERT_TRUE(app->documents()->close_all());
    }
    frame().route(kCmdReportModes);
    ASSERT_FALSE(ui.asked().empty());
    EXPECT_EQ(ui.asked().back().text, "文件" + dir + "/RESULT/varl-mod.out" + "没有找到！");
}

// Printing goes through the dialog runner: the print dialog's printer is pointed at a PDF file,
// which poppler's tools read back.
TEST_F(ResultsTest, ReportsAndDrawingsPrintThroughTheDialogAndPreview) {
    open_project(3, {"df001.bgf"}, {});
    const std::vector<std::string> lines = {"恒载内力计算结果", "施工阶段1", "单元1轴力-12.5"};
    std::string text;
    for (const std::string& l : lines) text += gbk(l) + "\r\n";
    testing::write_file(dir + "/RESULT/dead001.out", text);
    std::string pdf;
    int preview_pages = -1;
    runner.answer = [&](QDialog& d) {
        if (auto* preview = dynamic_cast<QPrintPreviewDialog*>(&d)) {
            auto* w = preview->findChild<QPrintPreviewWidget*>();
            if (w) w->updatePreview();
            preview_pages = w ? w->pageCount() : -1;
            return true;
        }
        auto* pd = dynamic_cast<QPrintDialog*>(&d);
        if (!pd) return false;
        pd->printer()->setOutputFormat(QPrinter::PdfFormat);
        pd->printer()->setOutputFileName(QString::fromStdString(pdf));
        return true;
    };

    pdf = tmp / "report.pdf";
    ASSERT_NE(open(dir + "/RESULT/dead001.out"), nullptr);
    frame().route(kCmdPrint);
    const std::vector<std::string> shown = testing::split_lines(sketchkit::test::Shell("pdftotext " + pdf + " -"));
    std::vector<std::string> first;
    for (const std::string& l : shown)
        if (!l.empty() && l != "\f" && first.size() < lines.size()) first.push_back(l);
    EXPECT_EQ(first, lines);
    frame().route(kCmdPrintPreview);
    EXPECT_EQ(preview_pages, 1);
    ASSERT_TRUE(app->documents()->close_all());

    pdf = tmp / "drawing.pdf";
    ASSERT_NE(open(dir + "/GRAPH/df001.bgf"), nullptr);
    frame().route(kCmdPrint);
    const std::string info = sketchkit::test::Shell("pdfinfo " + pdf);
    const std::size_t at = info.find("\nPages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(at + 7)), 1) << info;
    // The page rendered in grey at the screen's resolution: the line leaves ink on it.
    const std::string darkest = testing::python_code_output(
        "import subprocess\n"
        "pgm = subprocess.run(['pdftoppm', '-r', '96', '-gray', '" + pdf + "'], capture_output=True).stdout\n"
        "parts = pgm.split(maxsplit=4)\n"
        "print(min(parts[4]))\n");
    EXPECT_LT(std::stoi(darkest), 200);
}

// Printing a drawing to a PDF file that exists, by the print command and by the print button of
// 打印预览: the project's own question, with buttons named by what they do, asks first, and its
// default keeps the file (the dialog stays open for another name); the toolkit's own box, where a
// typed letter overwrote the file, never comes (any that comes is answered as a typed y would).
// Replaced, the file holds the drawing's page, and no other file is left beside it.
TEST_F(ResultsTest, PrintingOverAnExistingFileIsTheProjectsOwnQuestion) {
    open_project(3, {"df001.bgf"}, {});
    ASSERT_NE(open(dir + "/GRAPH/df001.bgf"), nullptr);
    for (const int command : {kCmdPrint, kCmdPrintPreview}) {
        SCOPED_TRACE(command == kCmdPrint ? "打印" : "打印预览");
        const std::string pdf = tmp / "drawing.pdf";
        const std::string old = "not a drawing\n";
        testing::write_file(pdf, old);
        std::vector<std::string> toolkit_boxes;
        bool kept_open = false;
        std::string kept_bytes;
        // The print dialog: a PDF file named, OK (answered: another name), OK (answered: replace).
        auto fill = [&](QPrintDialog& pd) {
            pd.show();
            auto* printers = pd.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = pd.findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = pd.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
            if (!printers || !file || !buttons) return false;
            printers->setCurrentIndex(printers->count() - 1);  // to a PDF file
            file->setText(QString::fromStdString(pdf));
            buttons->button(QDialogButtonBox::Ok)->click();
            kept_open = pd.result() != QDialog::Accepted;
            kept_bytes = testing::read_file(pdf);
            buttons->button(QDialogButtonBox::Ok)->click();
            return pd.result() == QDialog::Accepted;
        };
        // A box or a print dialog of the toolkit's own (one that no runner was given) is noted and
        // answered: a box as a typed y would, a dialog as above.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                toolkit_boxes.push_back(box->text().toStdString());
                box->done(QMessageBox::Yes);
            } else if (auto* pd = qobject_cast<QPrintDialog*>(modal); pd && !pd->property("varl_run").toBool()) {
                toolkit_boxes.push_back("the toolkit's print dialog");
                pd->setProperty("varl_run", true);
                fill(*pd);
            }
        });
        watch.start(20);
        runner.answer = [&](QDialog& d) {
            if (auto* preview = dynamic_cast<QPrintPreviewDialog*>(&d)) {
                for (QAction* a : preview->findChildren<QAction*>())
                    if (a->text() == QStringLiteral("打印") || a->text() == QStringLiteral("Print")) {
                        a->trigger();
                        return true;
                    }
                return false;
            }
            auto* pd = dynamic_cast<QPrintDialog*>(&d);
            if (!pd) return false;
            pd->setProperty("varl_run", true);
            return fill(*pd);
        };
        const std::size_t asked_before = ui.asked().size();
        ui.answer_yes_no(false);
        ui.answer_yes_no(true);
        frame().route(command);
        watch.stop();
        EXPECT_EQ(toolkit_boxes, std::vector<std::string>{});
        EXPECT_EQ(ui.unused_answers(), 0u);
        std::vector<const platform::ScriptedModalUi::Asked*> questions;
        for (std::size_t i = asked_before; i < ui.asked().size(); ++i)
            if (ui.asked()[i].kind == "question") questions.push_back(&ui.asked()[i]);
        ASSERT_EQ(questions.size(), 2u);
        for (const auto* q : questions) {
            EXPECT_EQ(q->id, "replace_file");
            EXPECT_EQ(q->keeps, platform::ModalUi::Keeps::No);
            EXPECT_NE(gbk_to_utf8(q->text).find(pdf + "已经存在"), std::string::npos) << gbk_to_utf8(q->text);
        }
        EXPECT_TRUE(kept_open);
        EXPECT_EQ(kept_bytes, old);
        const std::string info = sketchkit::test::Shell("pdfinfo " + pdf);
        const std::size_t pages = info.find("\nPages:");
        ASSERT_NE(pages, std::string::npos) << info;
        EXPECT_EQ(std::stoi(info.substr(pages + 7)), 1) << info;
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(tmp.dir()))
            if (e.path().filename().string().starts_with("drawing.pdf") ||
                e.path().filename().string().starts_with(".drawing.pdf"))
                beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"drawing.pdf"});
    }
}

}  // namespace
}  // namespace varl::app::test
