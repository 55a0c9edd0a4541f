// What guards the engineer's work: a question that can lose work keeps it by default (Return,
// Escape and a plain typed letter, on a real X server, on Qt's own message boxes); a project file
// changed by another window, cut after a whole item, or marked read-only is not written over
// unasked; a read-only data file keeps its mode. The desktop's keys are pressed through QTest
// into the box's focus widget, as a user at the keyboard presses them; the boxes are looked for
// while they wait, so the tests of keys run only on the xcb platform (xvfb-run).
#include <sys/stat.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "common/done_signal.h"
#include "common/gbk.h"
#include "frontend/app/ids.h"
#include "frontend/app/project/project_file.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/platform/qt_modal_ui.h"
#include "frontend/scribeview/edit_docs.h"

namespace varl::app::test {
namespace {

using Keeps = platform::ModalUi::Keeps;
using Choice = platform::ModalUi::Choice;

bool on_a_screen() { return QGuiApplication::platformName() == "xcb"; }

// The permission bits of a file.
unsigned mode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Presses keys into the message boxes as they open, one sequence a box, and keeps what each box
// said (its title and text, UTF-8). A sequence that leaves its box open fails the test.
class BoxKeys : public QObject {
  public:
    struct Seen {
        std::string title, text;
    };
    std::vector<std::vector<QKeyCombination>> presses;
    std::vector<Seen> seen;

    BoxKeys() {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] { look(); });
        poll_.start();
    }

  private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last_ || presses.empty()) return;
        last_ = box;
        seen.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
        const std::vector<QKeyCombination> keys = presses.front();
        presses.erase(presses.begin());
        QPointer<QMessageBox> open(box);
        // The box has the keyboard, as it has for the user it opened in front of.
        box->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(box, 2000));
        for (QKeyCombination k : keys) {
            if (!open) break;
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(target, k.key(), k.keyboardModifiers());
            // A letter's click is animated: it lands after a moment.
            QTest::qWait(250);
        }
        if (open && open->isVisible()) {
            ADD_FAILURE() << "the keys left the box open: " << seen.back().text;
            open->done(QMessageBox::Cancel);
        }
    }
    QTimer poll_;
    QPointer<QMessageBox> last_;  // the box last answered, until it is gone
};

// The key sequences a user may press by slip: Return, Escape, and a plain letter (the access key
// of the answer that would lose the work) with Return after it.
struct Slip {
    const char* name;
    std::vector<QKeyCombination> keys;
};
std::vector<Slip> slips(Qt::Key losing_letter) {
    return {{"Return", {Qt::Key_Return}},
            {"Escape", {Qt::Key_Escape}},
            {"a plain letter, then Return", {losing_letter, Qt::Key_Return}},
            {"Space", {Qt::Key_Space}}};
}

// ---- the rule, on Qt's boxes ----

TEST(SafeAnswers, EveryQuestionThatCanLoseWorkKeepsItOnTheKeysOfASlip) {
    if (!on_a_screen()) GTEST_SKIP() << "needs the xcb platform (run under xvfb-run)";
    platform::QtModalUi ui;
    for (Keeps keeps : {Keeps::Yes, Keeps::No}) {
        const Qt::Key losing = keeps == Keeps::Yes ? Qt::Key_N : Qt::Key_Y;
        for (const Slip& s : slips(losing)) {
            SCOPED_TRACE(std::string(s.name) + (keeps == Keeps::Yes ? ", yes keeps" : ", no keeps"));
            BoxKeys keys;
            keys.presses = {s.keys};
            EXPECT_EQ(ui.question(gbk("VARLW"), gbk("问题"), "q", keeps), keeps == Keeps::Yes);
            keys.presses = {s.keys};
            EXPECT_EQ(ui.live_question(gbk("VARLW"), [] { return gbk("问题"); }, "q", keeps), keeps == Keeps::Yes);
            EXPECT_EQ(keys.seen.size(), 2u);
        }
    }
    // The save question: Return and Space save, Escape cancels, a plain N (let the changes go)
    // does nothing.
    const struct {
        Slip slip;
        Choice want;
    } three[] = {{{"Return", {Qt::Key_Return}}, Choice::Yes},
                 {{"Space", {Qt::Key_Space}}, Choice::Yes},
                 {{"Escape", {Qt::Key_Escape}}, Choice::Cancel},
                 {{"N, then Escape", {Qt::Key_N, Qt::Key_Escape}}, Choice::Cancel}};
    for (const auto& c : three) {
        SCOPED_TRACE(c.slip.name);
        BoxKeys keys;
        keys.presses = {c.slip.keys};
        EXPECT_EQ(ui.yes_no_cancel(gbk("VARLW"), gbk("文件已经改变，是否储存？")), c.want);
    }
    // Alt with the letter is no slip: it answers.
    BoxKeys keys;
    keys.presses = {{QKeyCombination(Qt::AltModifier, Qt::Key_Y)}};
    EXPECT_TRUE(ui.question(gbk("VARLW"), gbk("问题"), "q", Keeps::No));
}

// ---- the questions of VARLW, answered on the keyboard ----

struct DesktopGuards : ShellTest {
    platform::QtModalUi desktop;
    DesktopGuards() { desktop_ui = &desktop; }

    std::string doc_text(framework::Document* d) {
        return std::string(static_cast<scribeview::CEditDoc*>(d)->Text().Text());
    }
    // The frame on the screen and made active, as the user's window is when the user comes back
    // to it (a box that closes leaves no window active without a window manager): its shortcuts
    // take keys, and its activation checks the files on disk.
    void show_active() {
        frame().show();
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
        QTest::qWait(100);
        QApplication::processEvents();
    }
    // The user works in another window (the other editor) and comes back to VARLW's.
    void come_back() {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        show_active();
    }
    // Ctrl+S in the active document's view.
    void save() {
        show_active();
        QTest::keyClick(frame().active_view(), Qt::Key_S, Qt::ControlModifier);
    }
    // The data file's view with the focus, and `typed` typed into it.
    void type(const char* typed) {
        QWidget* view = frame().active_view();
        ASSERT_NE(view, nullptr);
        view->setFocus();
        QTest::keyClicks(view, typed);
    }
};

TEST_F(DesktopGuards, ReturnEscapeOrALetterKeepTheTextAndTheOtherWritersFile) {
    if (!on_a_screen()) GTEST_SKIP() << "needs the xcb platform (run under xvfb-run)";
    framework::Document* d = start_in_fixture();
    ASSERT_NE(d, nullptr);
    show_active();
    type("XY");
    ASSERT_TRUE(d->is_modified());
    int round = 0;
    for (const Slip& s : slips(Qt::Key_Y)) {
        SCOPED_TRACE(s.name);
        // Changed outside: the window asks on activation whether to read it again and lose "XY".
        const std::string outside = "; written outside " + std::to_string(++round) + "\r\n";
        testing::write_file(d->path(), outside);
        BoxKeys keys;
        keys.presses = {s.keys};
        come_back();
        ASSERT_EQ(keys.seen.size(), 1u);
        EXPECT_NE(keys.seen[0].text.find("放弃本窗口中尚未储存的修改"), std::string::npos);
        EXPECT_EQ(keys.seen[0].title, "VARLW");
        EXPECT_NE(doc_text(d).find("XY"), std::string::npos);
        EXPECT_TRUE(d->is_modified());
        // Saving now asks whether to write over the other writer's file; the slip keeps it.
        keys.presses = {s.keys};
        save();
        ASSERT_EQ(keys.seen.size(), 2u);
        EXPECT_NE(keys.seen[1].text.find("用本窗口的内容覆盖它吗"), std::string::npos);
        EXPECT_EQ(keys.seen[1].title, "VARLW");
        EXPECT_EQ(testing::read_file(d->path()), outside);
        EXPECT_TRUE(d->is_modified());
    }
}

TEST_F(DesktopGuards, AReadOnlyDataFileIsWrittenOnlyOnAYesAndKeepsItsMode) {
    if (!on_a_screen()) GTEST_SKIP() << "needs the xcb platform (run under xvfb-run)";
    framework::Document* d = start_in_fixture();
    ASSERT_NE(d, nullptr);
    show_active();
    const std::string before = testing::read_file(d->path());
    fs::permissions(d->path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    type("Q");
    for (const Slip& s : slips(Qt::Key_Y)) {
        SCOPED_TRACE(s.name);
        BoxKeys keys;
        keys.presses = {s.keys};
        save();
        ASSERT_EQ(keys.seen.size(), 1u);
        EXPECT_NE(keys.seen[0].text.find("只读"), std::string::npos);
        EXPECT_EQ(testing::read_file(d->path()), before);
        EXPECT_EQ(mode_of(d->path()), 0444u);
        EXPECT_TRUE(d->is_modified());
    }
    BoxKeys keys;
    keys.presses = {{QKeyCombination(Qt::AltModifier, Qt::Key_Y)}};
    save();
    EXPECT_EQ(keys.seen.size(), 1u);
    EXPECT_NE(testing::read_file(d->path()), before);
    EXPECT_EQ(mode_of(d->path()), 0444u);
    EXPECT_FALSE(d->is_modified());
}

TEST_F(DesktopGuards, ReturnOnTheQuestionAboutACutProjectFileKeepsIt) {
    if (!on_a_screen()) GTEST_SKIP() << "needs the xcb platform (run under xvfb-run)";
    const std::string project = fixture_project(tmp / "fix");
    // The first tree whole, the other two cut off.
    const std::string cut = "r\r\n" + std::string(12, '\0') + "OVER\r\n";
    testing::write_file(project, cut);
    start();
    show_active();
    BoxKeys keys;
    keys.presses = {{Qt::Key_Return}, {Qt::Key_Return}};
    ASSERT_TRUE(app->OpenProject(project));
    frame().route(kCmdSaveProject);
    ASSERT_EQ(keys.seen.size(), 2u);
    EXPECT_NE(keys.seen[0].text.find("截断"), std::string::npos);  // the box that says what is wrong
    EXPECT_NE(keys.seen[1].text.find("没有完整读入"), std::string::npos);
    EXPECT_EQ(testing::read_file(project), cut);
}

// ---- the same questions as they are asked, on any platform ----

struct Guards : ShellTest {
    // The questions asked so far with their ids and answers that keep the work.
    std::vector<std::pair<std::string, Keeps>> questions() const {
        std::vector<std::pair<std::string, Keeps>> q;
        for (const auto& a : ui.asked())
            if (a.kind == "question") q.emplace_back(gbk_to_utf8(a.text), a.keeps);
        return q;
    }
    // The fixture's project, opened once and closed, so that its project file holds its trees
    // with their categories and data files as a used project's does.
    std::string used_project() {
        const std::string project = fixture_project(tmp / "fix");
        start();
        EXPECT_TRUE(app->OpenProject(project));
        stop();
        return project;
    }
    std::string tree_texts(const std::string& bpj) {
        std::string all;
        for (const ProjectTree& t : read_project_file(bpj).trees)
            for (const TreeItem& i : t) all += gbk_to_utf8(i.text) + "\n";
        return all;
    }
};

// Two VARLW windows on one project: A adds a data file and saves the project, a run of A's adds
// its result entries; B, which read the project before, adds another data file and saves. B is
// asked before it writes over A's file; kept (the default), the file holds both data files and
// A's run entries.
TEST_F(Guards, TwoWindowsOnOneProjectKeepBothDataFilesAndTheRunEntries) {
    const std::string project = fixture_project(tmp / "fix");
    start();
    ASSERT_TRUE(app->OpenProject(project));
    platform::ScriptedModalUi ui_b;
    AppServices s;
    s.ui = &ui_b;
    s.dialogs = &runner;
    auto b = std::make_unique<CVARLWApp>(bin, root, s);
    ASSERT_TRUE(b->InitInstance());
    ASSERT_TRUE(b->OpenProject(project));

    testing::write_file(tmp / "fix/DATA/x.dat", "; x\r\n");
    ui.answer_path(tmp / "fix/DATA/x.dat");
    frame().route(kCmdAddFileToProject);
    frame().route(kCmdSaveProject);
    // A's run: one stage report and path.pth's stage count, then the done signal.
    testing::write_file(tmp / "fix/RESULT/dead001.out", "stage 1\r\n");
    std::string pth = testing::read_file(tmp / "fix/path.pth");
    std::vector<std::string> lines = testing::split_lines(pth);
    ASSERT_GE(lines.size(), 8u);
    lines[4] = "    1";
    pth.clear();
    for (const std::string& l : lines) pth += l + "\n";
    testing::write_file(tmp / "fix/path.pth", pth);
    post_module_done(app->receiver());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree_texts(project).find("施工阶段001") != std::string::npos; }, 20000));
    EXPECT_NE(tree_texts(project).find("x.dat"), std::string::npos);

    testing::write_file(tmp / "fix/DATA/y.dat", "; y\r\n");
    ui_b.answer_path(tmp / "fix/DATA/y.dat");
    b->frame()->route(kCmdAddFileToProject);
    ui_b.answer_yes_no(false);
    b->frame()->route(kCmdSaveProject);
    ASSERT_EQ(ui_b.unused_answers(), 0u);
    const auto& asked = ui_b.asked();
    const auto q = std::find_if(asked.begin(), asked.end(), [](const auto& a) { return a.kind == "question"; });
    ASSERT_NE(q, asked.end());
    EXPECT_NE(gbk_to_utf8(q->text).find("已被改变"), std::string::npos);
    EXPECT_EQ(q->keeps, Keeps::No);
    const std::string saved = tree_texts(project);
    for (const char* entry : {"a.dat", "x.dat", "y.dat", "施工阶段001"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << "\n" << saved;
    // B shows what it saved.
    const TreeNode* stages = b->workspace().tree(0).FindCategory("恒载计算结果");
    ASSERT_NE(stages, nullptr);
    EXPECT_EQ(stages->children.size(), 1u);
    b->frame()->close();
    b->ExitInstance();
    b.reset();
}

// The project file of a project that has been used (trees with their categories and data files)
// cut after each whole item or end line: it is said to be cut, and neither saving nor closing nor
// the exit writes it without a question, whose keeping answer is no.
TEST_F(Guards, AProjectFileCutBetweenItemsIsNeverSavedUnasked) {
    const std::string project = used_project();
    if (HasFailure()) return;
    const std::string whole = testing::read_file(project);
    // Where each item and end line ends.
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < whole.size();) {
        const std::size_t lf = whole.find('\n', at);
        ASSERT_NE(lf, std::string::npos);
        const bool end_line = whole.compare(at, 4, kTreeEndMarker) == 0;
        at = lf + 1 + (end_line ? 0 : 12);
        if (at < whole.size()) cuts.push_back(at);
    }
    ASSERT_GE(cuts.size(), 6u);
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        const std::string bytes = whole.substr(0, cut);
        testing::write_file(project, bytes);
        ui = platform::ScriptedModalUi();
        start();
        ASSERT_TRUE(app->OpenProject(project));
        EXPECT_TRUE(app->project().project_file_unreadable());
        ui.answer_yes_no(false);
        frame().route(kCmdSaveProject);
        ASSERT_EQ(ui.unused_answers(), 0u);
        const auto q = questions();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NE(q[0].first.find("没有完整读入"), std::string::npos);
        EXPECT_EQ(q[0].second, Keeps::No);
        // The box said the file was cut.
        bool said = false;
        for (const auto& a : ui.asked()) said = said || gbk_to_utf8(a.text).find("截断") != std::string::npos;
        EXPECT_TRUE(said);
        // Closing and the exit ask nothing more and write nothing.
        stop();
        EXPECT_EQ(testing::read_file(project), bytes);
    }
}

// A data-file list whose count was written over (0, with its three entries after it): said to
// be damaged, and the project file, whose trees then lack their data files, is not saved unasked.
TEST_F(Guards, AListWhoseCountLeavesOutItsEntriesIsNotTakenAsWhole) {
    const std::string project = used_project();
    if (HasFailure()) return;
    const std::string bpj = testing::read_file(project);
    std::string dpr = testing::read_file(tmp / "fix/VARLW.dpr");
    dpr.replace(0, 4, std::string(4, '\0'));
    testing::write_file(tmp / "fix/VARLW.dpr", dpr);
    ui = platform::ScriptedModalUi();
    start();
    ASSERT_TRUE(app->OpenProject(project));
    bool said = false;
    for (const auto& a : ui.asked()) said = said || gbk_to_utf8(a.text).find("VARLW.dpr") != std::string::npos;
    EXPECT_TRUE(said);
    ui.answer_yes_no(false);
    stop();
    EXPECT_EQ(ui.unused_answers(), 0u);
    EXPECT_EQ(testing::read_file(project), bpj);
    EXPECT_EQ(testing::read_file(tmp / "fix/VARLW.dpr"), dpr);
}

// A read-only data file and project file: each is written only when the user says so (the
// keeping answer is no), and then keeps its mode.
TEST_F(Guards, ReadOnlyFilesAreWrittenOnlyWithConsentAndKeepTheirMode) {
    framework::Document* d = start_in_fixture();
    ASSERT_NE(d, nullptr);
    const std::string project = tmp / "fix/fix.bpj";
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const std::string data_before = testing::read_file(d->path()), bpj_before = testing::read_file(project);
    fs::permissions(d->path(), read_only);
    fs::permissions(project, read_only);
    QTest::keyClicks(frame().active_view(), "Q");
    ui.answer_yes_no(false);
    QTest::keyClick(frame().active_view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(testing::read_file(d->path()), data_before);
    ui.answer_yes_no(true);
    QTest::keyClick(frame().active_view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(testing::read_file(d->path()), data_before);
    EXPECT_EQ(mode_of(d->path()), 0444u);

    // The project file: a change of the trees (a file added) and a save.
    testing::write_file(tmp / "fix/DATA/x.dat", "; x\r\n");
    ui.answer_path(tmp / "fix/DATA/x.dat");
    frame().route(kCmdAddFileToProject);
    ui.answer_yes_no(false);
    frame().route(kCmdSaveProject);
    EXPECT_EQ(testing::read_file(project), bpj_before);
    EXPECT_EQ(ui.unused_answers(), 0u);
    const auto q = questions();
    ASSERT_EQ(q.size(), 3u);
    for (const auto& [text, keeps] : q) {
        EXPECT_NE(text.find("只读"), std::string::npos) << text;
        EXPECT_EQ(keeps, Keeps::No);
    }
    EXPECT_EQ(mode_of(project), 0444u);

    // The save command asks again, never ending without a word: yes writes the file, which keeps
    // its mode.
    ui.answer_yes_no(true);
    frame().route(kCmdSaveProject);
    EXPECT_EQ(ui.unused_answers(), 0u);
    EXPECT_NE(testing::read_file(project), bpj_before);
    EXPECT_NE(testing::read_file(project).find("x.dat"), std::string::npos);
    EXPECT_EQ(mode_of(project), 0444u);
}

// A failed save says why, and the question whether to save is titled as the others.
TEST_F(Guards, AFailedSaveSaysWhyAndTheSaveQuestionHasOneTitle) {
    framework::Document* d = start_in_fixture();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(frame().active_view(), "Q");
    ui.answer_choice(Choice::No);
    ASSERT_EQ(d->save_if_modified(ui), Choice::No);
    ASSERT_EQ(ui.asked().back().kind, "yes_no_cancel");
    EXPECT_EQ(gbk_to_utf8(ui.asked().back().title), "VARLW");
    // The data folder gone: the save cannot make its file.
    fs::remove_all(tmp / "fix/DATA");
    QTest::keyClick(frame().active_view(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(ui.asked().empty());
    EXPECT_EQ(ui.asked().back().kind, "message");
    EXPECT_NE(gbk_to_utf8(ui.asked().back().text).find("原因: 文件夹不存在"), std::string::npos)
        << gbk_to_utf8(ui.asked().back().text);
}

}  // namespace
}  // namespace varl::app::test
