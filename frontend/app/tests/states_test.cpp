// What a user meets around the commands, on Qt's offscreen platform (the window manager's test on
// xcb): the command states following the text, the selection and the documents open, with a
// command no window takes shown disabled; the help window with the guides installed beside the
// programs; the exit question counting the programs at work, waiting at a question and
// finished, as they are when it is answered; the window fitted to the screen with its frame;
// the output view's margin and focus mark and the bars' titles.
#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMdiArea>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <thread>

#include "common/gbk.h"
#include "common/project_lock.h"
#include "frontend/app/ids.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/platform/image_probe.h"
#include "frontend/scribeview/edit_view.h"
#include "frontend/sketchkit/message_view.h"
#include "frontend/sketchkit/tests/drawing_files.h"

namespace varl::app::test {
namespace {

// The commands of the 编辑 menu and the buttons that act on a document.
const int kDocumentCommands[] = {kCmdEditUndo, kCmdEditRedo,   kCmdEditCut,    kCmdEditCopy,
                                 kCmdEditPaste, kCmdEditSelectAll, kCmdEditFind, kCmdEditReplace,
                                 kCmdFileSave, kCmdFileSaveAs, kCmdPrint, kCmdPrintPreview};

struct StatesTest : ShellTest {
    bool enabled(int id) { return frame().command(id)->isEnabled(); }
    std::string enabled_among(std::initializer_list<int> ids) {
        std::string on;
        for (int id : ids)
            if (enabled(id)) on += std::to_string(id) + " ";
        return on;
    }
    void activate() {
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    }
};

// No document open: nothing acts on a document. In a new data file (Ctrl+N) the typed "XY" makes
// 撤消 available at once, and Ctrl+Z right after the keys takes them back; a mouse selection makes
// 剪切 and 复制 available; closing the document leaves nothing enabled again.
TEST_F(StatesTest, TheStatesFollowTheTextTheSelectionAndTheDocuments) {
    start();
    activate();
    for (int id : kDocumentCommands) EXPECT_FALSE(enabled(id)) << id;

    runner.answer = [](QDialog& d) {
        auto* dlg = dynamic_cast<CNewTypeDialog*>(&d);
        if (dlg) dlg->Choose(1);
        return dlg != nullptr;
    };
    QTest::keyClick(&frame(), Qt::Key_N, Qt::ControlModifier);
    auto* view = dynamic_cast<scribeview::CTextEditView*>(frame().active_view());
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(enabled(kCmdEditUndo));
    EXPECT_FALSE(enabled(kCmdEditCopy));
    EXPECT_TRUE(enabled(kCmdEditPaste) == (QApplication::clipboard()->mimeData() &&
                                           QApplication::clipboard()->mimeData()->hasText()));

    QTest::keyClicks(view, "XY");
    EXPECT_EQ(std::string(view->Doc().Text().Text()), "XY");
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(std::string(view->Doc().Text().Text()), "X");
    QApplication::processEvents();
    EXPECT_TRUE(enabled(kCmdEditUndo));

    // A drag over the first character selects it.
    const platform::Point a = view->TextPositionToScreenCoord(0), b = view->TextPositionToScreenCoord(1);
    const int y = a.y + view->Cell().cy / 2;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(a.x + 1, y));
    QTest::mouseMove(view, QPoint(b.x + 1, y));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(b.x + 1, y));
    ASSERT_EQ(view->SelEnd() - view->SelStart(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(enabled(kCmdEditCopy));
    EXPECT_TRUE(enabled(kCmdEditCut));

    // The selection replaced by typing: nothing is left to copy.
    QTest::keyClicks(view, "Q");
    QApplication::processEvents();
    EXPECT_FALSE(enabled(kCmdEditCopy));

    ui.answer_choice(platform::ModalUi::Choice::No);
    frame().route(kCmdFileClose);
    ASSERT_TRUE(app->documents()->documents().empty());
    QApplication::processEvents();
    for (int id : kDocumentCommands) EXPECT_FALSE(enabled(id)) << id;
}

// With a drawing active 剪切, 复制 and 粘贴 are taken by no window: they are shown disabled, and
// their keys do nothing; the drawing's own commands stay available.
TEST_F(StatesTest, ACommandNoWindowTakesIsShownDisabled) {
    sketchkit::test::WriteDrawings(tmp / "g", "files['S001.BGF'] = [{'code': 2, 'fields': [0, 0, 100, 50, 1, 0]}]\n");
    start();
    activate();
    ASSERT_NE(app->OpenDocumentFile(tmp / "g/S001.BGF"), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(enabled_among({kCmdEditCut, kCmdEditCopy, kCmdEditPaste, kCmdEditFind, kCmdEditReplace}), "");
    for (int id : {kCmdZoomIn, kCmdZoomAll, kCmdPan, kCmdExportDxf, kCmdFileSave}) EXPECT_TRUE(enabled(id)) << id;
}

// 帮助 → 帮助 opens VARLW's own window on the help page installed beside the programs; its links
// open the guides installed with it (a guide not installed, and an address outside the
// installation, get a line saying so), a link to a heading scrolls to it, and nothing goes to
// the desktop.
TEST_F(StatesTest, TheHelpWindowShowsTheInstalledGuidesAndFollowsTheirLinks) {
    start();
    frame().route(kCmdHelp);
    CHelpWindow* help = app->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_NE(help->windowTitle().toStdString().find("帮助"), std::string::npos);
    EXPECT_EQ(help->Browser()->source().toLocalFile().toStdString(), bin + "/VARLW-help.html");
    EXPECT_TRUE(ui.asked().empty());

    // Each link of the help page: a guide of the source tree is installed and opens; one that is
    // not is named in the window's notice.
    const std::string page = testing::read_file(testing::source_file("data/VARLW-help.html"));
    std::vector<std::string> links;
    for (std::size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1))
        links.push_back(page.substr(at + 6, page.find('"', at + 6) - at - 6));
    ASSERT_GE(links.size(), 2u);
    int opened = 0;
    for (const std::string& link : links) {
        help->Follow(QUrl::fromLocalFile(QString::fromStdString(bin + "/VARLW-help.html")));
        emit help->Browser()->anchorClicked(QUrl(QString::fromStdString(link)));
        const std::string source = testing::source_file(link);
        if (fs::exists(source)) {
            ++opened;
            EXPECT_EQ(help->Browser()->source().toLocalFile().toStdString(), bin + "/" + link);
            // The guide's first heading is the page's first line.
            std::string first;
            std::getline(std::ifstream(source) >> std::ws, first);
            EXPECT_EQ(help->Browser()->document()->begin().text().toStdString(), first.substr(first.find(' ') + 1))
                << link;
            EXPECT_TRUE(help->Notice().isEmpty()) << link;
        } else {
            EXPECT_NE(help->Notice().toStdString().find(link.substr(link.rfind('/') + 1)), std::string::npos) << link;
        }
    }
    EXPECT_GE(opened, 2);

    // From the help page to a heading of the user's guide, then within the guide.
    emit help->Browser()->anchorClicked(QUrl("README.md"));
    help->Follow(QUrl::fromLocalFile(QString::fromStdString(bin + "/VARLW-help.html")));
    emit help->Browser()->anchorClicked(QUrl("docs/user-guide.md#varlw"));
    QApplication::processEvents();
    EXPECT_EQ(help->Browser()->textCursor().block().text().toStdString(), "VARLW");
    EXPECT_GT(help->Browser()->verticalScrollBar()->value(), 0);
    emit help->Browser()->anchorClicked(QUrl("#answer-files"));
    EXPECT_EQ(help->Browser()->textCursor().block().text().toStdString(), "Answer files");

    const QUrl shown = help->Browser()->source();
    emit help->Browser()->anchorClicked(QUrl("https://example.org/guide.html"));
    EXPECT_EQ(help->Browser()->source(), shown);
    EXPECT_NE(help->Notice().toStdString().find("https://example.org/guide.html"), std::string::npos);

    // Asked again, the one window comes back.
    help->close();
    frame().route(kCmdHelp);
    EXPECT_EQ(app->HelpWindow(), help);
    EXPECT_TRUE(help->isVisible());
}

TEST(HeadingAnchor, IsTheHeadingAsTheGuidesLinksSpellIt) {
    EXPECT_EQ(heading_anchor("The chain's completed runs").toStdString(), "the-chains-completed-runs");
    EXPECT_EQ(heading_anchor("Results, stages and printing").toStdString(), "results-stages-and-printing");
    EXPECT_EQ(heading_anchor("第二章 材料").toStdString(), "第二章-材料");
}

// Programs for the exit question, by the file <name>.mode: "ask" waits at its start (its lock
// never taken), "over" takes the project's lock as a run does (the lock file naming it), releases
// it and waits at its end, "work" takes the lock and keeps it while it waits. Each writes its
// process id into <name>.ready once it waits, and ends when <name>.gate appears.
constexpr const char* kWaitingProgram = R"(#!/usr/bin/python3
import fcntl, os, sys, time
here = os.path.dirname(os.path.abspath(sys.argv[0]))
name = os.path.basename(sys.argv[0])
mode = open(os.path.join(here, name + '.mode')).read().strip()
if mode in ('over', 'work'):
    folder = os.open('.', os.O_RDONLY)
    fcntl.flock(folder, fcntl.LOCK_EX)
    open('.varl.lock', 'w').write('%s (process %d)\n' % (name, os.getpid()))
    if mode == 'over':
        fcntl.flock(folder, fcntl.LOCK_UN)
open(os.path.join(here, name + '.ready'), 'w').write(str(os.getpid()))
while not os.path.exists(os.path.join(here, name + '.gate')): time.sleep(0.02)
)";

// A question answered from the script, with something done first while it is open.
class UiWithAMoment : public platform::ScriptedModalUi {
  public:
    std::function<void()> while_asking;
    bool question(std::string_view title, std::string_view text, std::string_view id, Keeps keeps) override {
        if (auto f = std::exchange(while_asking, nullptr)) f();
        return ScriptedModalUi::question(title, text, id, keeps);
    }
};

struct ExitQuestion : ShellTest {
    std::string fake_bin = tmp / "fakebin";
    UiWithAMoment moment;

    void fake(const std::string& name, const std::string& mode) {
        fs::create_directories(fake_bin);
        testing::write_file(fake_bin + "/" + name, kWaitingProgram);
        fs::permissions(fake_bin + "/" + name, fs::perms::owner_all);
        testing::write_file(fake_bin + "/" + name + ".mode", mode);
    }
    void start_on_fakes() {
        bin = fake_bin;
        const std::string project = fixture_project(tmp / "fix");
        app = new_window(moment);
        ASSERT_TRUE(app->InitInstance());
        ASSERT_TRUE(app->OpenProject(project));
    }
    // Starts a program by its command and waits until it waits; its process id.
    long launch(int command, const std::string& name) {
        frame().command(command)->trigger();
        const std::string ready = fake_bin + "/" + name + ".ready";
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(ready) && !testing::read_file(ready).empty(); }, 20000));
        return std::stol(testing::read_file(ready));
    }
};

// varl-in's run is over and its window waits; varl-dd waits at its first question, having computed
// nothing; varl-cmb is at work. The question counts the three apart. varl-dd ends while the
// question is open: the Yes is not taken for the counts shown, the question comes again with
// the counts as they now are, and its Yes ends the other two.
TEST_F(ExitQuestion, CountsTheProgramsAsTheyAreWhenItIsAnswered) {
    fake("varl-in", "over");
    fake("varl-dd", "ask");
    fake("varl-cmb", "work");
    start_on_fakes();
    launch(kCmdRunInput, "varl-in");
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->runs()->Counts() == ProgramCounts{0, 0, 1}; }, 20000));
    const long dd = launch(kCmdRunStatic, "varl-dd");
    launch(kCmdRunCombination, "varl-cmb");
    EXPECT_EQ(app->runs()->Counts(), (ProgramCounts{1, 1, 1}));

    moment.while_asking = [&] {
        // varl-dd ends; the event loop does not turn meanwhile.
        testing::write_file(fake_bin + "/varl-dd.gate", "");
        const std::string stat = "/proc/" + std::to_string(dd) + "/stat";
        for (int i = 0; i < 1000; ++i) {
            const std::string s = fs::exists(stat) ? testing::read_file(stat) : "";
            if (s.empty() || s.find(") Z ") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    moment.answer_yes_no(true);
    moment.answer_yes_no(true);
    EXPECT_TRUE(frame().close());
    std::vector<std::string> questions;
    for (const auto& a : moment.asked())
        if (a.kind == "question") questions.push_back(gbk_to_utf8(a.text));
    EXPECT_EQ(questions, (std::vector<std::string>{
                             "有程序仍在运行(1个), 另有程序在等待回答, 尚未开始计算(1个), "
                             "另有已算完的程序窗口未关闭(1个)。\n结束这些程序并退出吗？",
                             "有程序仍在运行(1个), 另有已算完的程序窗口未关闭(1个)。\n结束这些程序并退出吗？"}));
    EXPECT_EQ(app->runs()->Running(), 0);
    EXPECT_EQ(moment.unused_answers(), 0u);
}

// varl-in's run is over and its window waits; varl-cmb, started next in the same project, takes
// the lock and names itself in the lock file at once. varl-in still counts as finished, not as
// waiting before its work: what it did was noted before varl-cmb could take the lock.
TEST_F(ExitQuestion, AFinishedRunStaysFinishedWhenTheNextRunTakesTheLock) {
    fake("varl-in", "over");
    fake("varl-cmb", "work");
    start_on_fakes();
    launch(kCmdRunInput, "varl-in");
    launch(kCmdRunCombination, "varl-cmb");
    EXPECT_EQ(app->runs()->Counts(), (ProgramCounts{1, 0, 1}));
    moment.answer_yes_no(true);
    EXPECT_TRUE(frame().close());
    EXPECT_EQ(app->runs()->Running(), 0);
}

// A second window started while the first is open opens a step down and right of it, not on it;
// once the first has ended, the next start takes the first one's place again.
TEST_F(StatesTest, ASecondWindowOpensBesideTheFirst) {
    {
        framework::Profile profile;
        profile.write_string(framework::section_settings, "WindowPos", "0,1,-1,-1,-1,-1,100,80,600,480");
        profile.sync();
    }
    start();
    const QPoint first = frame().geometry().topLeft();
    auto second = new_window(ui);
    ASSERT_TRUE(second->InitInstance());
    EXPECT_EQ(second->frame()->geometry().topLeft() - first, QPoint(32, 32));
    second.reset();
    crash();  // nothing saved: the next start reads the same placement
    start();
    EXPECT_EQ(frame().geometry().topLeft(), first);
}

// The output view's first character stands clear of the view's left edge; the focus, given by F6,
// shows as a frame round the view; the bars are titled in Chinese.
TEST_F(StatesTest, TheOutputViewHasAMarginAndAFocusMarkAndTheBarsChineseTitles) {
    ASSERT_NE(start_in_fixture(), nullptr);
    activate();
    EXPECT_EQ(frame().WorkspaceBar()->windowTitle().toStdString(), "工作区");
    EXPECT_EQ(frame().OutputBar()->windowTitle().toStdString(), "输出");
    sketchkit::CMessageView* v = frame().OutputView();
    frame().active_view()->setFocus();
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), v);
    const QImage before = v->grab().toImage();
    platform::save_artifact(before, "output-view");
    // The lines of text, left of the vertical scroll bar.
    const platform::Box lines{0, 0, before.width() / 2, 4 * sketchkit::CMessageView::kLineHeight};
    const std::optional<platform::Box> ink = platform::ink_box(before, platform::rgb(255, 255, 255), lines);
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->left, sketchkit::CMessageView::kLeftMargin);

    for (int i = 0; i < 3 && QApplication::focusWidget() != v; ++i) QTest::keyClick(&frame(), Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), v);
    QApplication::processEvents();
    const QImage focused = v->grab().toImage();
    platform::save_artifact(focused, "output-view-focused");
    // Ink down the left edge and along the top of the margin, where the unfocused view has none.
    const platform::Box left_edge{0, 0, 1, focused.height() / 2}, top_of_margin{0, 0, sketchkit::CMessageView::kLeftMargin, 1};
    for (const platform::Box& edge : {left_edge, top_of_margin}) {
        EXPECT_FALSE(platform::ink_box_of(before, 0, edge).has_value());
        EXPECT_TRUE(platform::ink_box_of(focused, 0, edge).has_value());
    }
}

// Under a window manager (openbox, started here) at scale 1.5 a 1280 x 900 screen is 853 x 600:
// the window (1000 x 700 at its first start) is fitted to the screen's free area with its frame,
// title bar and all; the next start puts it, frame and all, where the last one left it.
struct WindowManager : ShellTest {
    // One window manager for all the tests: started once, as a desktop's is.
    static QProcess* wm;
    // An openbox that ends at once, as it can when many X servers start together on a loaded
    // machine, is started again, up to three times.
    static void SetUpTestSuite() {
        if (QGuiApplication::platformName() != "xcb") return;
        for (int attempt = 0; attempt < 3; ++attempt) {
            delete wm;
            wm = new QProcess;
            wm->setProgram("openbox");
            wm->setProcessChannelMode(QProcess::ForwardedChannels);
            wm->start();
            if (wm->waitForStarted(10000) &&
                QTest::qWaitFor([] { return window_manager_running() || wm->state() != QProcess::Running; }, 20000) &&
                wm->state() == QProcess::Running && window_manager_running())
                return;
            wm->kill();
            wm->waitForFinished(5000);
        }
    }
    static void TearDownTestSuite() {
        if (!wm) return;
        wm->terminate();
        wm->waitForFinished(5000);
        delete wm;
        wm = nullptr;
    }
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform (an X server)";
        ASSERT_TRUE(wm && wm->state() == QProcess::Running) << "openbox is needed (scripts/setup.sh installs it)";
        ASSERT_TRUE(window_manager_running()) << "openbox did not come up";
    }
    // A window manager has announced itself on the root window (_NET_SUPPORTING_WM_CHECK).
    static bool window_manager_running() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) return false;
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
        if (!atom) return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool running = atom->atom != XCB_ATOM_NONE && p && xcb_get_property_value_length(p) > 0;
        std::free(p);
        std::free(atom);
        return running;
    }
    // Waits until the window manager has framed the window and the frame it draws has been
    // fitted into the screen.
    void wait_framed() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame().windowHandle()->frameMargins().isNull(); }, 20000));
        const Shown s = wait_drawn_frame_on_screen();
        ASSERT_TRUE(s.framed) << s.text;
    }

    // What the X server shows of the frame's window, as xwininfo and xprop tell it, in device
    // pixels: the window's inside, the frame's widths the window manager has set
    // (_NET_FRAME_EXTENTS: left, right, top, bottom) and whether it is maximised both ways.
    struct Shown {
        QRect inside, outer;
        bool framed = false, maximised = false;
        std::string text;
    };
    static std::string tool_output(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(5000);
        return p.readAllStandardOutput().toStdString();
    }
    static int number_after(const std::string& text, const std::string& label) {
        const std::size_t at = text.find(label);
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + label.size());
    }
    static Shown shown(WId id) {
        const QString w = QString::number(id);
        const std::string info = tool_output("xwininfo", {"-id", w});
        const std::string props = tool_output("xprop", {"-id", w, "_NET_FRAME_EXTENTS", "_NET_WM_STATE"});
        Shown s;
        s.text = info + props;
        s.inside = QRect(number_after(info, "Absolute upper-left X:"), number_after(info, "Absolute upper-left Y:"),
                         number_after(info, "Width:"), number_after(info, "Height:"));
        const std::string label = "_NET_FRAME_EXTENTS(CARDINAL) = ";
        const std::size_t at = props.find(label);
        int left = 0, right = 0, top = 0, bottom = 0;
        s.framed = at != std::string::npos &&
                   std::sscanf(props.c_str() + at + label.size(), "%d, %d, %d, %d", &left, &right, &top, &bottom) == 4 &&
                   top > 0;
        s.outer = s.inside.marginsAdded(QMargins(left, top, right, bottom));
        s.maximised = props.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
                      props.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
        return s;
    }
    // The root window, in device pixels (no panel takes any of it under a bare openbox).
    static QRect root_area() {
        const std::string info = tool_output("xwininfo", {"-root"});
        return QRect(0, 0, number_after(info, "Width:"), number_after(info, "Height:"));
    }
    // Waits until the frame the window manager has drawn lies in the screen and stays where it is
    // for several looks in a row (the window has settled); the last look.
    Shown wait_drawn_frame_on_screen() {
        const QRect screen = root_area();
        Shown s, last;
        int same = 0;
        // Judged by the caller on the last look.
        static_cast<void>(QTest::qWaitFor([&] {
            s = shown(frame().winId());
            same = s.framed && s.outer == last.outer ? same + 1 : 0;
            last = s;
            return same >= 4 && screen.contains(s.outer);
        }, 30000));
        return s;
    }
    static std::string saved_placement() {
        framework::Profile profile;
        return profile.read_string(framework::section_settings, "WindowPos");
    }
    static void save_placement(const std::string& placement) {
        framework::Profile profile;
        profile.write_string(framework::section_settings, "WindowPos", placement);
        profile.sync();
    }
    // Asks the window manager to maximise the frame's window or to make it normal, as its title
    // bar's button does: a _NET_WM_STATE message to the root window (EWMH), from a user's tool.
    void ask_maximised(bool on) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        auto atom = [c](const char* name) {
            xcb_intern_atom_reply_t* r =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
            const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(r);
            return a;
        };
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = static_cast<xcb_window_t>(frame().winId());
        e.type = atom("_NET_WM_STATE");
        e.data.data32[0] = on ? 1u : 0u;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
        e.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
        e.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        e.data.data32[3] = 2;  // a pager or the user's own tool
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c);
    }
    // The ten numbers of a placement.
    static std::vector<int> numbers(const std::string& placement) {
        std::vector<int> n;
        for (const QString& part : QString::fromStdString(placement).split(',')) n.push_back(part.toInt());
        return n;
    }
};

QProcess* WindowManager::wm = nullptr;

std::string describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Whatever placement the profile holds (a title bar above the screen as a start at another scale
// leaves it, a window beyond the screen's far corner, one larger than the screen), the window
// comes up with the frame the window manager draws (xwininfo, _NET_FRAME_EXTENTS), title bar and
// all, in the screen, and saves a rectangle in the screen: five starts in a row for the first.
TEST_F(WindowManager, ASavedPlacementOffTheScreenIsFittedOntoIt) {
    const QRect screen = root_area();
    ASSERT_FALSE(screen.isEmpty());
    std::vector<std::string> placements(5, "0,1,-1,-1,-1,-1,-1,-20,999,680");
    for (const char* p : {"0,1,-1,-1,-1,-1,-300,-200,700,500", "0,1,-1,-1,-1,-1,900,700,1900,1400",
                          "0,1,-1,-1,-1,-1,-40,-60,1400,1000"})
        placements.push_back(p);
    int start_number = 0;
    for (const std::string& placement : placements) {
        SCOPED_TRACE(placement + " start " + std::to_string(++start_number));
        save_placement(placement);
        start();
        const Shown s = wait_drawn_frame_on_screen();
        platform::save_artifact(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "wm-off-screen");
        EXPECT_TRUE(s.framed) << s.text;
        EXPECT_TRUE(screen.contains(s.outer)) << describe(s.outer) << " on " << describe(screen) << "\n" << s.text;
        EXPECT_GT(s.outer.height(), s.inside.height());  // a title bar above the inside
        stop();
        const std::vector<int> n = numbers(saved_placement());
        ASSERT_EQ(n.size(), 10u);
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(free.contains(QRect(QPoint(n[6], n[7]), QPoint(n[8] - 1, n[9] - 1)))) << saved_placement();
    }
}

// The first start (1000 x 700, larger than the screen at scale 1.5) fits the drawn frame into the
// screen; the next starts put it, frame and all, where the first left it, to the device pixel, and
// save the placement they were given, to the byte.
TEST_F(WindowManager, TheWindowWithItsFrameFitsTheScreen) {
    const QRect screen = root_area();
    start();
    const Shown first = wait_drawn_frame_on_screen();
    platform::save_artifact(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "wm-first-start");
    EXPECT_TRUE(first.framed) << first.text;
    EXPECT_TRUE(screen.contains(first.outer)) << describe(first.outer) << " on " << describe(screen);
    EXPECT_GT(first.outer.height(), first.inside.height());  // a title bar above the window's inside
    stop();
    const std::string saved = saved_placement();

    for (int i = 2; i <= 3; ++i) {
        SCOPED_TRACE("start " + std::to_string(i));
        start();
        const Shown again = wait_drawn_frame_on_screen();
        platform::save_artifact(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "wm-second-start");
        EXPECT_EQ(again.outer, first.outer) << describe(again.outer) << " after " << describe(first.outer);
        stop();
        EXPECT_EQ(saved_placement(), saved);
    }
}

// A window saved maximised comes back maximised, five starts in a row, each from what the last one
// saved; the rectangle it comes back to, off the screen in the profile, is fitted: it is saved in
// the screen, and the window made normal shows its drawn frame in the screen.
TEST_F(WindowManager, AMaximisedWindowComesBackMaximisedItsNormalRectangleFitted) {
    const QRect screen = root_area();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    save_placement("2,3,-1,-1,-1,-1,-300,-200,700,500");
    std::string before;
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("start " + std::to_string(i) + " from " + saved_placement());
        start();
        Shown s;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (s = shown(frame().winId())).maximised; }, 30000)) << s.text;
        EXPECT_TRUE(frame().isMaximized());
        if (i == 5) break;
        stop();
        const std::vector<int> n = numbers(saved_placement());
        ASSERT_EQ(n.size(), 10u);
        EXPECT_EQ(n[1], 3) << saved_placement();
        EXPECT_TRUE(free.contains(QRect(QPoint(n[6], n[7]), QPoint(n[8] - 1, n[9] - 1)))) << saved_placement();
        // Fitted at the first start, the rectangle then stays where it is: it never creeps.
        if (i >= 2) {
            EXPECT_EQ(saved_placement(), before);
        }
        before = saved_placement();
    }
    frame().showNormal();
    Shown s;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        s = shown(frame().winId());
        return !s.maximised && s.framed && screen.contains(s.outer);
    }, 30000)) << describe(s.outer) << "\n" << s.text;
    stop();

    // A rectangle in the free area, at its corner as a normal window there saves it, comes back
    // unchanged: the room kept for a frame not yet drawn does not move it.
    const std::string corner = "2,3,-1,-1,-1,-1," + std::to_string(free.left()) + "," + std::to_string(free.top()) +
                               "," + std::to_string(free.left() + 700) + "," + std::to_string(free.top() + 500);
    save_placement(corner);
    for (int i = 1; i <= 2; ++i) {
        start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return (s = shown(frame().winId())).maximised; }, 30000)) << s.text;
        stop();
        EXPECT_EQ(saved_placement(), corner) << "start " << i;
    }
}

// The engineer's normal window, maximised and the program ended; then five times: started (it
// comes back maximised), made normal, maximised again and ended. Each time it is made normal, its
// frame as the X server shows it (xwininfo, _NET_FRAME_EXTENTS) is where and as large as the
// normal window was, to the device pixel, and every end saves the same placement.
TEST_F(WindowManager, TheNormalRectangleOfAMaximisedWindowComesBackToThePixel) {
    save_placement("0,1,-1,-1,-1,-1,60,50,760,550");
    start();
    const Shown normal = wait_drawn_frame_on_screen();
    ASSERT_TRUE(normal.framed) << normal.text;
    Shown s;
    frame().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (s = shown(frame().winId())).maximised; }, 30000)) << s.text;
    stop();
    const std::string saved = saved_placement();
    EXPECT_EQ(numbers(saved)[1], 3) << saved;
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE("cycle " + std::to_string(i) + " from " + saved_placement());
        start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return (s = shown(frame().winId())).maximised; }, 30000)) << s.text;
        frame().showNormal();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(s = shown(frame().winId())).maximised; }, 30000)) << s.text;
        const Shown back = wait_drawn_frame_on_screen();
        platform::save_artifact(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "wm-made-normal");
        EXPECT_EQ(back.outer, normal.outer) << describe(back.outer) << " after " << describe(normal.outer) << "\n"
                                            << back.text;
        frame().showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return (s = shown(frame().winId())).maximised; }, 30000)) << s.text;
        stop();
        EXPECT_EQ(saved_placement(), saved);
    }
}

// The engineer's normal window maximised and made normal again by the window manager (as its title
// bar's button does), three times without a restart: each time its frame as the X server shows it
// is where and as large as the normal window was, to the device pixel, as across a restart; ended
// maximised, it saves the normal rectangle that a normal end saves.
TEST_F(WindowManager, TheNormalRectangleComesBackWhenMadeNormalWithoutARestart) {
    save_placement("0,1,-1,-1,-1,-1,60,50,760,550");
    start();
    ASSERT_TRUE(wait_drawn_frame_on_screen().framed);
    stop();
    const std::string placement = saved_placement();
    start();
    const Shown normal = wait_drawn_frame_on_screen();
    ASSERT_TRUE(normal.framed) << normal.text;
    Shown s;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE("cycle " + std::to_string(i));
        ask_maximised(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return (s = shown(frame().winId())).maximised; }, 30000)) << s.text;
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame().isMaximized(); }, 30000));
        ask_maximised(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(s = shown(frame().winId())).maximised; }, 30000)) << s.text;
        const Shown back = wait_drawn_frame_on_screen();
        platform::save_artifact(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "wm-normal-again");
        EXPECT_EQ(back.outer, normal.outer) << describe(back.outer) << " after " << describe(normal.outer) << "\n"
                                            << back.text;
    }
    ask_maximised(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (s = shown(frame().winId())).maximised; }, 30000)) << s.text;
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame().isMaximized(); }, 30000));
    stop();
    const std::vector<int> saved = numbers(saved_placement()), asked = numbers(placement);
    ASSERT_EQ(saved.size(), 10u);
    EXPECT_EQ(saved[1], 3) << saved_placement();
    EXPECT_EQ(std::vector<int>(saved.begin() + 6, saved.end()), std::vector<int>(asked.begin() + 6, asked.end()))
        << saved_placement();
}

// A window whose saved rectangle is larger than the screen (at scale 1.5) is fitted to it; the
// engineer then makes it smaller, as a drag of its frame does (a resize asked of the X server): the
// window takes that size and keeps it, look after look. At scale 1.5 the window manager sizes the
// window in steps of two device pixels; a fitted size between two steps, asked again until it
// stood, undid every resize while the window settled.
TEST_F(WindowManager, AResizeOfTheEngineersStandsAtOnceOnAWindowFittedToTheScreen) {
    save_placement("0,1,-1,-1,-1,-1,0,1,1102,776");
    start();
    const Shown fitted = wait_drawn_frame_on_screen();
    ASSERT_TRUE(fitted.framed) << fitted.text;
    // Sizes the window manager's steps hold at either scale.
    const QSize smaller(1000, 700);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const std::uint32_t size[] = {static_cast<std::uint32_t>(smaller.width()), static_cast<std::uint32_t>(smaller.height())};
    xcb_configure_window(c, static_cast<xcb_window_t>(frame().winId()), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    xcb_flush(c);
    Shown s;
    int kept = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        s = shown(frame().winId());
        kept = s.inside.size() == smaller ? kept + 1 : 0;
        return kept >= 8;
    }, 10000)) << describe(s.inside) << " after a resize to " << smaller.width() << "x" << smaller.height() << "\n"
               << s.text;
    stop();
}

// Types keys through the X server's XTEST extension, as the keyboard does: they go to the window
// that has the keyboard, whichever it is.
void type_keys(const std::vector<xcb_keysym_t>& keys) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
    ASSERT_NE(map, nullptr);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    for (xcb_keysym_t key : keys) {
        int code = 0;
        for (int k = 0; k < count && code == 0; ++k)
            if (syms[k * map->keysyms_per_keycode] == key) code = setup->min_keycode + k;
        ASSERT_NE(code, 0) << key;
        for (std::uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE})
            xcb_test_fake_input(c, type, static_cast<xcb_keycode_t>(code), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    std::free(map);
    xcb_flush(c);
}

// A click of the first button at `at` (device pixels) through XTEST, as the mouse does.
void click_at(const QPoint& at) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(at.x()),
                        static_cast<std::int16_t>(at.y()), 0);
    for (std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
        xcb_test_fake_input(c, type, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_flush(c);
}

// The top-level windows the window manager keeps (_NET_CLIENT_LIST).
int client_windows() {
    const std::string list = WindowManager::tool_output("xprop", {"-root", "_NET_CLIENT_LIST"});
    return list.find('#') == std::string::npos ? 0 : occurrences(list, "0x");
}

// The engineer types in the data file's editor while a program started from the menu opens its
// window and, at the end of its run, asks whether to close it: the keys, Return and y among them,
// go to the editor; the program's window and its question take none, and the program waits.
TEST_F(WindowManager, KeysTypedInTheEditorReachItWhileAProgramsWindowOpens) {
    start_in_fixture();
    auto* view = dynamic_cast<scribeview::CTextEditView*>(frame().active_view());
    ASSERT_NE(view, nullptr);
    // A click in the editor, as the engineer gives it the keyboard.
    click_at(view->mapToGlobal(view->rect().center()) * view->devicePixelRatioF());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frame(); }, 10000));
    view->setFocus();
    const std::string text(view->Doc().Text().Text());
    const int before = client_windows();

    frame().command(kCmdRunInput)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client_windows() > before; }, 20000)) << "no program window";
    type_keys({'q', 'z'});
    std::string now;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (now = std::string(view->Doc().Text().Text())).size() >= text.size() + 2; }, 5000));
    EXPECT_NE(now.find("qz"), std::string::npos) << "the keys went elsewhere";

    // Its question: a further window of the program, while the program still runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client_windows() > before + 1; }, 60000)) << "no question";
    type_keys({0xff0d, 'y'});  // Return, y
    EXPECT_TRUE(QTest::qWaitFor([&] { return (now = std::string(view->Doc().Text().Text())).size() >= text.size() + 4; }, 5000));
    EXPECT_NE(now.find('y', now.find("qz")), std::string::npos) << "the keys went elsewhere";
    EXPECT_EQ(app->runs()->Running(), 1) << "the question was answered";
    app->runs()->TerminateAll();
}

}  // namespace
}  // namespace varl::app::test
