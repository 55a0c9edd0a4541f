// Running programs from VARLW on Qt's offscreen platform. Fake programs (Python in a temporary
// program folder) record their argv and working folder, read ./path.pth, rewrite its lines 5 to 8
// in 5 columns, write reports and send the done datagram with Python's socket module; the real
// varl-in and varl-dd run headless on the fixture project. Expected trees and files are written
// by hand or listed by Python.
#include <QAction>
#include <QMdiArea>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <set>

#include "common/checked_data.h"
#include "common/done_signal.h"
#include "common/gbk.h"
#include "analysis/program/chain.h"
#include "common/project_lock.h"
#include "frontend/app/ids.h"
#include "frontend/app/menus.h"
#include "frontend/app/runs.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/scribeview/edit_docs.h"
#include "frontend/sketchkit/dialogs.h"
#include "frontend/sketchkit/draw_doc.h"
#include "frontend/sketchkit/message_view.h"
#include "frontend/sketchkit/tests/drawing_files.h"

namespace varl::app::test {
namespace {

// What a fake program does, by the file <name>.mode in its folder: "done" (reports, path.pth,
// the 12-byte datagram, exit 0), "gate" (waits for the file "gate" first, then as done), "own-gate"
// (waits for the file <name>.gate, then as done), "busy"
// (as gate, holding the project's lock meanwhile as a program at work does), "short" (datagrams
// of 11 and 16 bytes, exit 0), "exit1", "exit2" (as a run cancelled in its dialog), "exit0" (no
// datagram), "kill" (SIGKILL), "int" (ends by SIGINT after its clean-up, as a program of the chain
// does).
constexpr const char* kFakeProgram = R"(#!/usr/bin/python3
import fcntl, json, os, signal, socket, struct, sys, time
here = os.path.dirname(os.path.abspath(sys.argv[0]))
name = os.path.basename(sys.argv[0])
mode = open(os.path.join(here, name + '.mode')).read().strip()
lines = open('path.pth', 'rb').read().split(b'\n')
with open(os.path.join(here, 'log'), 'a') as log:
    log.write(json.dumps({'argv': sys.argv, 'cwd': os.getcwd(), 'line4': lines[3].decode()}) + '\n')
if mode == 'exit1': sys.exit(1)
if mode == 'exit2': sys.exit(2)
if mode == 'exit0': sys.exit(0)
if mode == 'kill': os.kill(os.getpid(), signal.SIGKILL)
if mode == 'int':
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    os.kill(os.getpid(), signal.SIGINT)
if mode == 'busy':
    lock = os.open('.', os.O_RDONLY)
    fcntl.flock(lock, fcntl.LOCK_EX)
while mode in ('gate', 'busy') and not os.path.exists(os.path.join(here, 'gate')): time.sleep(0.02)
while mode == 'own-gate' and not os.path.exists(os.path.join(here, name + '.gate')): time.sleep(0.02)
n = int(lines[3])
run = os.environ.get('XDG_RUNTIME_DIR')
sock = os.path.join(run, 'varlw') if run else '/tmp/varlw-%d' % os.getuid()
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
if mode == 'short':
    for k in (11, 16): s.sendto(b'\0' * k, os.path.join(sock, '%d.sock' % n))
    sys.exit(0)
lines[4:8] = [b'%5d' % v for v in (2, 0, 0, 0)]
open('path.pth', 'wb').write(b'\n'.join(lines[:8]) + b'\n')
for f in open(os.path.join(here, name + '.writes')).read().split():
    open(f, 'w').write('written by ' + name + '\n')
s.sendto(struct.pack('<3i', 2024, 0, 0), os.path.join(sock, '%d.sock' % n))
)";

// Bytes as the layout readers print them: two small hex digits each.
std::string hex_of(const std::string& bytes) {
    std::string hex;
    for (unsigned char c : bytes) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    return hex;
}

struct RunsTest : ShellTest {
    std::string fake_bin = tmp / "fakebin";
    std::string project;

    void fake(const std::string& name, const std::string& mode, const std::string& writes = "") {
        fs::create_directories(fake_bin);
        const std::string p = fake_bin + "/" + name;
        testing::write_file(p, kFakeProgram);
        fs::permissions(p, fs::perms::owner_all);
        testing::write_file(p + ".mode", mode);
        testing::write_file(p + ".writes", writes);
    }
    // Starts in the fixture project with the fake programs' folder as the program folder.
    void start_fake() {
        bin = fake_bin;
        fs::create_directories(fake_bin);
        ASSERT_NE(start_in_fixture(), nullptr);
        project = tmp / "fix";
    }
    std::string output() { return frame().OutputView()->Text().Text(); }
    // The lines "完成!" (the start-up line "初始化系统完成!" not counted).
    int done_lines() {
        const std::string t = gbk_to_utf8(output());
        return occurrences(t, "完成!") - occurrences(t, "初始化系统完成!");
    }
    // Runs a command and waits until every program it started has ended and the events are handled.
    void run(int command) {
        frame().command(command)->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->runs()->Running() == 0; }, 60000));
        QTest::qWait(50);
        QApplication::processEvents();
    }
    std::string doc_text(framework::Document* d) {
        return std::string(static_cast<scribeview::CEditDoc*>(d)->Text().Text());
    }
    std::string under(int tree, const std::string& category) {
        std::string out;
        const TreeNode* c = app->workspace().tree(tree).FindCategory(category);
        for (const auto& n : c->children) out += n->text + "\n";
        return out;
    }
    std::vector<std::string> log_lines() { return testing::split_lines(testing::read_file(fake_bin + "/log")); }
};

TEST_F(RunsTest, ARunAddsItsReportsAndReloadsOnlyTheDocumentItRewrote) {
    fake("varl-dd", "done", "RESULT/dead001.out RESULT/DEAD002.OUT");
    fake("varl-mod", "short");
    start_fake();
    testing::write_file(project + "/RESULT/dead001.out", "old\n");
    testing::write_file(project + "/RESULT/keep.out", "keep\n");
    // Older file times, so that the program's rewrite is seen whatever the clock's resolution
    // (given before the documents read them: a time changed after is a change on disk).
    for (const char* f : {"/RESULT/dead001.out", "/RESULT/keep.out"})
        fs::last_write_time(project + f, fs::last_write_time(project + f) - std::chrono::hours(1));
    framework::Document* dead = app->OpenDocumentFile(project + "/RESULT/dead001.out");
    framework::Document* keep = app->OpenDocumentFile(project + "/RESULT/keep.out");
    ASSERT_TRUE(dead && keep);
    const int before = done_lines();

    run(kCmdRunStatic);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == before + 1; }, 20000));
    const std::vector<std::string> log = log_lines();
    ASSERT_EQ(log.size(), 1u);
    const std::string check = testing::python_code_output(
        "import json, os\n"
        "r = json.loads(" + testing::shell_quoted(log[0]) + ")\n"
        "print(r['argv'] == ['" + fake_bin + "/varl-dd'], os.path.realpath(r['cwd']) == os.path.realpath('" + project +
        "'), r['line4'].strip() == '" + std::to_string(app->receiver()) + "')\n");
    EXPECT_EQ(check, "True True True\n");
    EXPECT_EQ(under(0, "恒载计算结果"), "施工阶段001\n施工阶段002\n");
    EXPECT_EQ(app->project().run_values(), (RunValues{2, 0, 0, 0}));
    EXPECT_EQ(doc_text(dead), "written by varl-dd\n");
    EXPECT_EQ(doc_text(keep), "keep\n");
    const std::string text = gbk_to_utf8(output());
    EXPECT_NE(text.find("正在进行静力分析...\n"), std::string::npos);
    EXPECT_NE(text.find("程序varl-dd结束(退出码0)"), std::string::npos);
    // The project file holds the new entries (read back by the codec's Python reader).
    const std::string saved = testing::python_output("tools/projectfiles/projectfiles.py",
                                                     "bpj-read " + testing::shell_quoted(project + "/fix.bpj"));
    EXPECT_NE(saved.find("2 4 5 2 " + hex_of(gbk("施工阶段002"))), std::string::npos) << saved;

    // Datagrams of 11 and 16 bytes change nothing. The report changed outside is asked about
    // before the start and kept as shown.
    testing::write_file(project + "/RESULT/dead001.out", "third\n");
    ui.answer_yes_no(false);
    run(kCmdRunModes);
    ASSERT_FALSE(ui.asked().empty());
    EXPECT_EQ(ui.asked().back().id, "reload_changed_file");
    QTest::qWait(200);
    QApplication::processEvents();
    EXPECT_EQ(done_lines(), before + 1);
    EXPECT_EQ(doc_text(dead), "written by varl-dd\n");
    // A done signal with no run behind it refreshes the trees but reloads nothing: the
    // snapshot was consumed.
    post_module_done(app->receiver());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == before + 2; }, 20000));
    EXPECT_EQ(doc_text(dead), "written by varl-dd\n");
}

TEST_F(RunsTest, TwoQuickLaunchesReloadAgainstTheNewerSnapshot) {
    fake("varl-dd", "gate", "RESULT/x.out");
    fake("varl-df", "done", "RESULT/z.out");
    start_fake();
    std::vector<framework::Document*> docs;
    for (const char* f : {"x.out", "y.out", "z.out"}) {
        const std::string p = project + "/RESULT/" + f;
        testing::write_file(p, "0\n");
        fs::last_write_time(p, fs::last_write_time(p) - std::chrono::hours(1));
        docs.push_back(app->OpenDocumentFile(p));
    }
    const int before = done_lines();
    frame().command(kCmdRunStatic)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(fake_bin + "/log"); }, 20000));
    // Changed between the launches: the second snapshot already has its new time. The second
    // launch asks about it first; kept as shown.
    testing::write_file(project + "/RESULT/y.out", "y1\n");
    ui.answer_yes_no(false);
    frame().command(kCmdRunDeadDiagram)->trigger();
    EXPECT_EQ(ui.unused_answers(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == before + 1; }, 20000));
    EXPECT_EQ(doc_text(docs[2]), "written by varl-df\n");  // changed by the run that ended
    EXPECT_EQ(doc_text(docs[1]), "0\n");
    testing::write_file(fake_bin + "/gate", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == before + 2 && app->runs()->Running() == 0; }, 20000));
    EXPECT_EQ(doc_text(docs[0]), "0\n");  // rewritten after the snapshot had been consumed
}

TEST_F(RunsTest, EveryEndWithoutADoneSignalLeavesALine) {
    struct Case {
        int command;
        const char* program;
        const char* mode;  // nullptr: no program file
        const char* line;
    };
    const Case cases[] = {
        {kCmdRunStatic, "varl-dd", "exit1", "程序varl-dd出错结束(退出码1)!"},
        {kCmdRunModes, "varl-mod", "exit0", "程序varl-mod结束(退出码0)"},
        {kCmdRunSeismic, "varl-et", "kill", "程序varl-et被信号SIGKILL终止(信号9)!"},
        // Ended by a signal, not an error exit: the line names the signal.
        {kCmdRunCombination, "varl-cmb", "int", "程序varl-cmb被信号SIGINT终止(信号2)!"},
        {kCmdRunLive, "varl-liv", nullptr, "无法启动程序"},
        {kCmdRunHighwayCheck, "VARL-HK", "exit1", "程序VARL-HK出错结束(退出码1)!"},
    };
    for (const Case& c : cases)
        if (c.mode) fake(c.program, c.mode);
    start_fake();
    for (const Case& c : cases) {
        run(c.command);
        const std::string text = gbk_to_utf8(output());
        EXPECT_NE(text.rfind(c.line), std::string::npos) << c.program << "\n" << text;
    }
    EXPECT_EQ(done_lines(), 0);
}

// A run that ends without its done signal (input refused, cancelled, killed, ended without a
// word, never started) gives the check on activation back: the data file mended in another
// editor afterwards is offered again when the window becomes active.
TEST_F(RunsTest, AFileMendedAfterAFailedRunIsOfferedOnActivation) {
    fake("varl-in", "exit1");
    start_fake();
    framework::Document* d = app->LastOpenedDocument();
    ASSERT_NE(d, nullptr);
    int round = 0;
    for (const char* mode : {"exit1", "exit2", "kill", "exit0", ""}) {
        SCOPED_TRACE(*mode ? mode : "not started");
        if (*mode)
            fake("varl-in", mode);
        else
            fs::remove(fake_bin + "/varl-in");
        run(kCmdRunInput);
        const std::string mended = "; mended " + std::to_string(++round);
        testing::write_file(d->path(), mended + "\r\n");
        const std::size_t asked = ui.asked().size();
        ui.answer_yes_no(true);
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(&frame(), &activation);
        QTest::qWait(20);
        QApplication::processEvents();
        ASSERT_EQ(ui.asked().size(), asked + 1);
        EXPECT_EQ(ui.asked().back().id, "reload_changed_file");
        EXPECT_NE(doc_text(d).find(mended), std::string::npos);
    }
}

TEST_F(RunsTest, CancelAtTheSaveQuestionCancelsTheInputCheck) {
    fake("varl-in", "done", "");
    start_fake();
    framework::Document* data = app->LastOpenedDocument();
    ASSERT_NE(data, nullptr);
    data->set_modified(true);
    ui.answer_choice(platform::ModalUi::Choice::Cancel);
    run(kCmdRunInput);
    EXPECT_FALSE(fs::exists(fake_bin + "/log"));
    EXPECT_EQ(gbk_to_utf8(output()).find("正在进行数据读入与检查"), std::string::npos);
    EXPECT_TRUE(data->is_modified());
}

TEST_F(RunsTest, AModifiedDocumentIsReloadedOnlyWhenTheUserSaysSo) {
    fake("varl-dd", "done", "RESULT/a.out RESULT/b.out");
    start_fake();
    for (const char* f : {"a.out", "b.out"}) testing::write_file(project + "/RESULT/" + f, "old\n");
    for (const char* f : {"/RESULT/a.out", "/RESULT/b.out"})
        fs::last_write_time(project + f, fs::last_write_time(project + f) - std::chrono::hours(1));
    framework::Document* a = app->OpenDocumentFile(project + "/RESULT/a.out");
    framework::Document* b = app->OpenDocumentFile(project + "/RESULT/b.out");
    a->set_modified(true);
    b->set_modified(true);
    ui.answer_yes_no(false);  // a: keep the edits
    ui.answer_yes_no(true);   // b: take the program's file
    const int before = done_lines();
    run(kCmdRunStatic);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == before + 1; }, 20000));
    EXPECT_EQ(doc_text(a), "old\n");
    EXPECT_TRUE(a->is_modified());
    EXPECT_EQ(doc_text(b), "written by varl-dd\n");
    // The change kept is not asked about again when the window becomes active.
    QEvent activation(QEvent::WindowActivate);
    QApplication::sendEvent(&frame(), &activation);
    QApplication::processEvents();
    EXPECT_EQ(ui.unused_answers(), 0u);
    EXPECT_EQ(ui.asked().size(), 2u);
}

// The data file replaced outside VARLW while its document is open: the input check first asks
// whether to read it again, naming it, so that the text on screen is the text the program checks.
TEST_F(RunsTest, ADataFileChangedOnDiskIsAskedAboutBeforeARun) {
    fake("varl-in", "done", "");
    start_fake();
    framework::Document* d = app->LastOpenedDocument();
    ASSERT_NE(d, nullptr);
    const std::string before = doc_text(d);
    testing::write_file(d->path(), before + "; changed outside\n");
    ui.answer_yes_no(true);
    run(kCmdRunInput);
    ASSERT_GE(ui.asked().size(), 1u);
    EXPECT_EQ(ui.asked()[0].id, "reload_changed_file");
    EXPECT_NE(ui.asked()[0].text.find(gbk_or_unchanged(d->path())), std::string::npos);
    EXPECT_NE(doc_text(d).find("; changed outside"), std::string::npos);
    EXPECT_EQ(ui.unused_answers(), 0u);
}

TEST_F(RunsTest, AClosedDocumentIsSkippedAndAQueuedOpenLooksTheItemUpAgain) {
    fake("varl-dd", "done", "RESULT/dead001.out");
    start_fake();
    testing::write_file(project + "/RESULT/dead001.out", "old\n");
    fs::last_write_time(project + "/RESULT/dead001.out",
                        fs::last_write_time(project + "/RESULT/dead001.out") - std::chrono::hours(1));
    framework::Document* d = app->OpenDocumentFile(project + "/RESULT/dead001.out");
    frame().command(kCmdRunStatic)->trigger();
    app->documents()->close(*d);  // closed while the program runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == 1 && app->runs()->Running() == 0; }, 20000));
    EXPECT_EQ(app->documents()->documents().size(), 1u);

    // An open asked for an entry that a refresh then removes opens nothing.
    const TreeNode* item = app->workspace().tree(0).FindCategory("恒载计算结果")->children.at(0).get();
    framework::deliver(frame(), frame(), framework::Message::OpenTreeItem, {static_cast<std::int64_t>(item->id), 0, {}});
    app->workspace().AddRunResults(RunValues{0, 0, 0, 0});
    QApplication::processEvents();
    EXPECT_EQ(app->documents()->documents().size(), 1u);
}

TEST_F(RunsTest, ClosingWithAProgramRunningAsksBeforeEndingIt) {
    fake("varl-dd", "gate", "");
    start_fake();
    frame().command(kCmdRunStatic)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(fake_bin + "/log"); }, 20000));
    ui.answer_yes_no(false);
    EXPECT_FALSE(frame().close());
    EXPECT_EQ(app->runs()->Running(), 1);
    ui.answer_yes_no(true);
    EXPECT_TRUE(frame().close());
    EXPECT_EQ(app->runs()->Running(), 0);
    EXPECT_EQ(ui.unused_answers(), 0u);
}

// The exit question follows the programs while it is open: one ending changes its counts before
// the answer, and when the last one ended it closes by itself and VARLW ends.
TEST_F(RunsTest, TheOpenExitQuestionFollowsTheProgramsAsTheyEnd) {
    fake("varl-dd", "own-gate", "");
    fake("varl-cmb", "busy", "");
    start_fake();
    frame().command(kCmdRunStatic)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log_lines().size() == 1; }, 20000));
    frame().command(kCmdRunCombination)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->runs()->Working() == 1; }, 20000));
    // varl-dd, waiting at its question, goes on and ends while the question is open.
    ui.while_open = [&] {
        testing::write_file(fake_bin + "/varl-dd.gate", "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->runs()->Counts() == ProgramCounts{1, 0, 0}; }, 20000));
    };
    ui.answer_yes_no(false);
    EXPECT_FALSE(frame().close());
    ASSERT_EQ(ui.asked().size(), 1u);
    const std::vector<std::string> shown = {
        gbk("有程序仍在运行(1个), 另有程序在等待回答, 尚未开始计算(1个)。\n结束这些程序并退出吗？"),
        gbk("有程序仍在运行(1个)。\n结束这些程序并退出吗？")};
    EXPECT_EQ(ui.asked()[0].shown, shown);
    EXPECT_EQ(ui.asked()[0].text, shown[1]);  // answered as it stood
    EXPECT_EQ(app->runs()->Running(), 1);

    // varl-cmb ends as well while the question is open: nothing is left to ask, and the No
    // scripted for a question no longer shown is not taken.
    ui.while_open = [&] {
        testing::write_file(fake_bin + "/gate", "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->runs()->Running() == 0; }, 20000));
    };
    ui.answer_yes_no(false);
    EXPECT_TRUE(frame().close());
    ASSERT_EQ(ui.asked().size(), 2u);
    EXPECT_EQ(ui.asked()[1].shown, (std::vector<std::string>{shown[1], ""}));
    EXPECT_EQ(ui.unused_answers(), 1u);
}

// Exit with a modified document, a program at work (holding the project's lock) and a program
// waiting at a question before its work: the save question comes first, and Cancel there leaves
// both programs running and the document modified. Then No to the save question brings the
// question about the programs, which counts the two apart; Yes ends both, each with its line.
TEST_F(RunsTest, ExitAsksTheSaveQuestionFirstAndCancelKeepsTheProgramsRunning) {
    fake("varl-dd", "gate", "");
    fake("varl-cmb", "busy", "");
    start_fake();
    framework::Document* d = app->LastOpenedDocument();
    ASSERT_NE(d, nullptr);
    frame().command(kCmdRunStatic)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log_lines().size() == 1; }, 20000));
    frame().command(kCmdRunCombination)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->runs()->Working() == 1; }, 20000));
    EXPECT_EQ(app->runs()->Counts(), (ProgramCounts{1, 1, 0}));
    d->set_modified(true);

    ui.answer_choice(platform::ModalUi::Choice::Cancel);
    EXPECT_FALSE(frame().close());
    ASSERT_EQ(ui.asked().size(), 1u);
    EXPECT_EQ(ui.asked()[0].text, gbk("文件" + d->path() + "已经改变，是否储存？"));
    EXPECT_EQ(app->runs()->Running(), 2);
    EXPECT_TRUE(d->is_modified());
    QTest::qWait(100);
    EXPECT_EQ(gbk_to_utf8(output()).find("程序varl-"), std::string::npos) << gbk_to_utf8(output());

    ui.answer_choice(platform::ModalUi::Choice::No);
    ui.answer_yes_no(true);
    EXPECT_TRUE(frame().close());
    ASSERT_EQ(ui.asked().size(), 3u);
    EXPECT_EQ(ui.asked()[2].text, gbk("有程序仍在运行(1个), 另有程序在等待回答, 尚未开始计算(1个)。\n结束这些程序并退出吗？"));
    EXPECT_EQ(app->runs()->Running(), 0);
    for (const char* program : {"程序varl-dd", "程序varl-cmb"})
        EXPECT_NE(gbk_to_utf8(output()).find(program), std::string::npos) << program << gbk_to_utf8(output());
    EXPECT_EQ(ui.unused_answers(), 0u);
}

// The window driven as a user drives it, on the offscreen platform or on an X server: Ctrl+N
// makes a new document; 另存为 writes a report under a new name; F6 goes through the panes; a
// drawing rescaled in the font-scale dialog and saved with 保存 reads back with its new text
// sizes; and Exit with a modified document and a program at work, cancelled at the save
// question, leaves the program running and the document modified.
struct DesktopCommands : RunsTest {};

TEST_F(DesktopCommands, NewSaveAsPanesRescaledDrawingAndCancelledExit) {
    fake("varl-cmb", "busy", "");
    start_fake();
    const std::string report_text = gbk("  恒载内力\r\n     1   -1234.50\r\n");
    testing::write_file(project + "/RESULT/dead001.out", report_text);
    sketchkit::test::WriteDrawings(project + "/GRAPH", "files['S001.BGF'] = [{'code': 2, 'fields': [0, 0, 100, 50, 1, 0]}, "
                                                       "{'code': 12, 'fields': [10, 10, 4, 0, 1, 0, 1], 'text': b'N'}]\n");
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    framework::Document* data = app->LastOpenedDocument();
    ASSERT_NE(data, nullptr);

    runner.answer = [](QDialog& d) {
        if (auto* dlg = dynamic_cast<CNewTypeDialog*>(&d)) dlg->Choose(0);
        return true;
    };
    const std::size_t before = app->documents()->documents().size();
    QTest::keyClick(frame().active_view(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(app->documents()->documents().size(), before + 1);
    EXPECT_EQ(frame().mdi_area()->currentSubWindow()->windowTitle().toStdString(), "BlackEdit1");

    framework::Document* report = app->OpenDocumentFile(project + "/RESULT/dead001.out");
    ASSERT_NE(report, nullptr);
    QApplication::processEvents();
    ui.answer_path(project + "/RESULT/copy.out");
    frame().command(kCmdFileSaveAs)->trigger();
    // The report's bytes as the program wrote them, its own line ends and nothing added.
    EXPECT_EQ(testing::read_file(project + "/RESULT/copy.out"), report_text);
    EXPECT_EQ(testing::read_file(project + "/RESULT/dead001.out"), report_text);
    EXPECT_EQ(frame().mdi_area()->currentSubWindow()->windowTitle().toStdString(), "copy.out");

    frame().active_view()->setFocus();
    const QWidget* panes[] = {frame().WorkspaceTabs()->currentWidget(), frame().OutputView(), frame().active_view()};
    for (const QWidget* want : panes) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_EQ(QApplication::focusWidget(), want);
    }

    auto* drawing = dynamic_cast<sketchkit::CDrawDoc*>(app->OpenDocumentFile(project + "/GRAPH/S001.BGF"));
    ASSERT_NE(drawing, nullptr);
    QApplication::processEvents();
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<sketchkit::CFontScaleDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->SelectRow(0);
        d->ChooseScale(9);  // 300 %
        d->accept();
    });
    frame().route(kCmdFontScale);
    ASSERT_TRUE(drawing->is_modified());
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    QTest::keyClick(frame().active_view(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(drawing->is_modified());
    EXPECT_EQ(testing::python_code_output(
                  "import sys\n"
                  "sys.path.insert(0, '" + testing::source_file("tools/bgfdump") + "')\n"
                  "import bgfdump\n"
                  "print([r['fields'][2] for r in bgfdump.decode(open('" + project + "/GRAPH/S001.BGF', 'rb').read()) "
                  "if r['code'] == 12])\n"),
              "[12.0]\n");

    frame().command(kCmdRunCombination)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->runs()->Working() == 1; }, 20000));
    data->set_modified(true);
    ui.answer_choice(platform::ModalUi::Choice::Cancel);
    frame().command(kCmdExit)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(frame().isVisible());
    EXPECT_EQ(app->runs()->Working(), 1);
    EXPECT_TRUE(data->is_modified());
    EXPECT_EQ(ui.unused_answers(), 0u);
    // The program ends as the test ends it: its gate opens.
    testing::write_file(fake_bin + "/gate", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->runs()->Running() == 0; }, 20000));
}

TEST(RunningProgramsQuestion, CountsTheProgramsAtWorkWaitingAndFinishedApart) {
    EXPECT_EQ(gbk_to_utf8(RunningProgramsQuestion({2, 0, 0})), "有程序仍在运行(2个)。\n结束这些程序并退出吗？");
    EXPECT_EQ(gbk_to_utf8(RunningProgramsQuestion({0, 0, 1})), "有已算完的程序窗口未关闭(1个)。\n关闭这些窗口并退出吗？");
    EXPECT_EQ(gbk_to_utf8(RunningProgramsQuestion({0, 1, 0})), "有程序在等待回答, 尚未开始计算(1个)。\n结束这些程序并退出吗？");
    EXPECT_EQ(gbk_to_utf8(RunningProgramsQuestion({0, 1, 2})),
              "有程序在等待回答, 尚未开始计算(1个), 另有已算完的程序窗口未关闭(2个)。\n结束这些程序并退出吗？");
}

// The item of a tree widget whose text is `text`.
QTreeWidgetItem* tree_item(QTreeWidget* tree, const std::string& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

TEST_F(RunsTest, DeleteOnADataFileEntryTakesItOutOfTheListAndTheToolbar) {
    start_fake();
    CTreeView* tree = frame().TreeView(0);
    QTreeWidgetItem* b = tree_item(tree, "b.dat");
    ASSERT_NE(b, nullptr);
    tree->setCurrentItem(b);
    QTest::keyClick(tree, Qt::Key_Delete);
    const std::string listed = testing::python_output("tools/projectfiles/projectfiles.py",
                                                      "dpr-read " + testing::shell_quoted(project + "/VARLW.dpr"));
    EXPECT_EQ(listed, "count 2\nentry 0 " + hex_of(project + "/DATA/a.dat") + "\nentry 1 " +
                          hex_of(project + "/DATA/c.dat") + "\n");
    EXPECT_EQ(frame().GetCombo(kComboDataFiles)->count(), 2);
    EXPECT_EQ(tree_item(frame().TreeView(0), "b.dat"), nullptr);
    // The current item is the entry before it; the root and categories are not deleted.
    ASSERT_NE(frame().TreeView(0)->currentItem(), nullptr);
    EXPECT_EQ(frame().TreeView(0)->currentItem()->text(0).toStdString(), "a.dat");
    frame().TreeView(0)->setCurrentItem(tree_item(frame().TreeView(0), "原始数据"));
    QTest::keyClick(frame().TreeView(0), Qt::Key_Delete);
    EXPECT_NE(tree_item(frame().TreeView(0), "原始数据"), nullptr);
}

TEST_F(RunsTest, OneDocumentOpenedFromTheTreesStaysOpen) {
    start_fake();
    testing::python_code_output(
        "import os\n"
        "d = '" + project + "'\n"
        "for f in ('RESULT/DEAD001.OUT', 'RESULT/dead002.out'): open(os.path.join(d, f), 'w').write(f + '\\n')\n"
        "p = os.path.join(d, 'path.pth')\n"
        "lines = open(p, 'rb').read().split(b'\\n')\n"
        "lines[4] = b'    2'\n"
        "open(p, 'wb').write(b'\\n'.join(lines[:8]) + b'\\n')\n");
    post_module_done(app->receiver());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == 1; }, 20000));
    const TreeNode* cat = app->workspace().tree(0).FindCategory("恒载计算结果");
    ASSERT_EQ(cat->children.size(), 2u);
    auto open_names = [&] {
        std::string names;
        for (const auto& d : app->documents()->documents()) names += fs::path(d->path()).filename().string() + " ";
        return names;
    };
    app->OpenTreeItem(0, cat->children[0]->id);
    EXPECT_EQ(open_names(), "DEAD001.OUT ");  // the data file, opened last, made way
    app->OpenTreeItem(0, cat->children[1]->id);
    EXPECT_EQ(open_names(), "dead002.out ");
}

// The real programs, headless with the demo's answers: varl-in, then varl-dd, started by the
// commands, reach "完成!" twice; a run refused by the project's lock ends with an error line.
TEST_F(RunsTest, TheInputCheckAndTheStaticAnalysisFillTheFileTree) {
    qputenv("VARL_HEADLESS", "1");
    qputenv("VARL_ANSWERS", QByteArray::fromStdString(testing::source_file("examples/demo.answers")));
    ASSERT_NE(start_in_fixture(), nullptr);
    project = tmp / "fix";
    {
        ProjectLock busy = ProjectLock::acquire(project, "test");
        run(kCmdRunInput);
        EXPECT_NE(gbk_to_utf8(output()).rfind("程序varl-in出错结束(退出码1)!"), std::string::npos);
    }
    run(kCmdRunInput);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == 1; }, 60000)) << gbk_to_utf8(output());
    run(kCmdRunStatic);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == 2; }, 60000)) << gbk_to_utf8(output());
    // The diagram programs as they land: the structure and force trees gain their drawings.
    run(kCmdRunSketch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == 3; }, 60000)) << gbk_to_utf8(output());
    run(kCmdRunDeadDiagram);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done_lines() == 4; }, 60000)) << gbk_to_utf8(output());
    qunsetenv("VARL_HEADLESS");
    qunsetenv("VARL_ANSWERS");
    // Every entry the trees show stands for a file Python lists, and every such file has its
    // entry: the stages up to path.pth's line 5, and the elongation report when it exists.
    const std::vector<std::string> shown = shown_entries(), want = listed_entries(project);
    EXPECT_EQ(std::multiset<std::string>(shown.begin(), shown.end()), std::multiset<std::string>(want.begin(), want.end()));
    const std::string stages = testing::python_code_output(
        "import os\n"
        "print(int(open(os.path.join('" + project + "', 'path.pth'), 'rb').read().split(b'\\n')[4]))\n");
    EXPECT_EQ(app->workspace().tree(0).FindCategory("恒载计算结果")->children.size(), std::stoul(stages));
    EXPECT_GT(std::stoul(stages), 0u);
    for (const char* c : {"结构简图", "恒载变形图"}) EXPECT_FALSE(app->workspace().tree(1).FindCategory(c)->children.empty()) << c;
    EXPECT_FALSE(app->workspace().tree(2).FindCategory("恒载内力图")->children.empty());
}

// A program after the input check is not started on a check older than the data file: VARLW says
// so in its own box, naming the data file and the step to run again, as the program would; the
// file saved back with the bytes the check read, at a later time, lets it start.
TEST_F(RunsTest, ALaterProgramIsNotStartedOnAStaleInputCheck) {
    fake("varl-dd", "done", "");
    start_fake();
    const std::string data = project + "/DATA/a.dat";
    const std::string checked = testing::read_file(data);
    write_checked_data_record(project, *data_fingerprint(data));
    // The data file saved by another window: a value changed.
    std::string edited = checked;
    edited.replace(edited.find_first_of("0123456789"), 1, "9");
    ASSERT_NE(edited, checked);
    testing::write_file(data, edited);
    ui.answer_yes_no(true);  // the open document reloads the file on disk
    const std::size_t asked = ui.asked().size();
    run(kCmdRunStatic);
    EXPECT_FALSE(fs::exists(fake_bin + "/log")) << "varl-dd was started on a stale input check";
    std::vector<std::string> boxes;
    for (std::size_t k = asked; k < ui.asked().size(); ++k)
        if (ui.asked()[k].kind == "message_utf8") boxes.push_back(ui.asked()[k].text);
    ASSERT_EQ(boxes.size(), 1u);
    for (const char* words : {"a.dat", "已被改动", "请重新运行\"数据读入与检查\"(varl-in)", "程序varl-dd未启动"})
        EXPECT_NE(boxes[0].find(words), std::string::npos) << words << " not in: " << boxes[0];

    testing::write_file(data, checked);
    fs::last_write_time(data, fs::last_write_time(data) + std::chrono::hours(1));
    ui.answer_yes_no(true);
    const std::size_t before = ui.asked().size();
    run(kCmdRunStatic);
    EXPECT_EQ(log_lines().size(), 1u);
    for (std::size_t k = before; k < ui.asked().size(); ++k) EXPECT_NE(ui.asked()[k].kind, "message_utf8") << ui.asked()[k].text;
}

// An analysis program started before the step that writes its input names that step by the menu
// entry that runs it (`你还没有运行"<step>"`): each launch command's entry is its program's step in
// the chain's table.
TEST(LaunchCommands, EachMenuEntryIsTheStepItsProgramNames) {
    for (const LaunchCommand& c : launch_commands()) {
        const ChainProgram* p = chain_program(program::chain_table(), c.program);
        ASSERT_NE(p, nullptr) << c.program;
        // The entry without its access key ("(&D)" after the words).
        const std::string entry = QString::fromStdString(command_text(c.id)).remove(QRegularExpression("\\(&.\\)$")).toStdString();
        EXPECT_EQ(entry, p->step) << c.program;
    }
}

}  // namespace
}  // namespace varl::app::test
