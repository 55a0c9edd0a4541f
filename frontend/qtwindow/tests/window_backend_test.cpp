// The desktop module window in the same process as a run: texts in their cells, the answer file
// before any dialog, messages that do not halt, and a window closed during the run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "analysis/runtime/answers.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/window.h"
#include "analysis/shell/shell.h"
#include "common/done_listener.h"
#include "common/gbk.h"
#include "frontend/platform/image_probe.h"
#include "frontend/qtwindow/window_backend.h"

namespace varl::qtwindow {
namespace {

namespace fs = std::filesystem;
using platform::Box;
using platform::rgb;

// Each test installs a window of its own in the run-time and takes it away at its end (widgets must
// go before the application).
class QtWindowBackendTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ModuleWindow::instance().set_backend(nullptr);
        if (!answers_.empty()) {
            unsetenv("VARL_ANSWERS");
            fs::remove_all(answers_.parent_path());
        }
    }

    // Answers the run's questions from a file holding `text`.
    void answer_from(const std::string& text);

    fs::path answers_;
};

QtWindowBackend& install() {
    auto b = std::make_unique<QtWindowBackend>();
    QtWindowBackend& ref = *b;
    ModuleWindow::instance().set_backend(std::move(b));
    ModuleWindow::instance().clear_history();
    return ref;
}

fs::path scratch(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("varl-qtwindow-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void QtWindowBackendTest::answer_from(const std::string& text) {
    answers_ = scratch("answers") / "answers.txt";
    std::ofstream(answers_) << text;
    setenv("VARL_ANSWERS", answers_.c_str(), 1);
    reload_answers();
}

TEST(FontOption, TakesTheOptionStringApart) {
    struct Case {
        const char* option;
        const char* face;
        int h, w;
    } cases[] = {{"t'宋体'h16w8", "宋体", 16, 8},
                 {"t'宋体'h24w16", "宋体", 24, 16},
                 {"t'仿宋_GB2312'w9h12", "仿宋_GB2312", 12, 9},
                 {"h12", "", 12, 8}};
    for (const auto& c : cases) {
        FontOption f = parse_font_option(gbk(c.option));
        EXPECT_EQ(f.face, gbk(c.face)) << c.option;
        EXPECT_EQ(f.height, c.h) << c.option;
        EXPECT_EQ(f.width, c.w) << c.option;
    }
}

// Draws `utf8` at (x, y) in the 16 x 8 宋体 cells, ink and background by palette index.
void draw_text_at(int x, int y, int ink, int background, const char* utf8) {
    ModuleWindow& w = ModuleWindow::instance();
    w.set_font(gbk("t'宋体'h16w8"));
    w.set_text_colour(ink);
    w.set_text_background(background);
    w.move_to(x, y);
    w.draw_text(gbk(utf8));
}

TEST_F(QtWindowBackendTest, TextFillsItsCellsOnItsBackground) {
    QtWindowBackend& b = install();
    draw_text_at(10, 10, 12, 3, "A中 ");  // four bytes: cells x 10..41, y 10..25
    const QImage& img = b.canvas();
    platform::save_artifact(img.copy(0, 0, 60, 40), "window_text");
    EXPECT_EQ(platform::ink_box(img, rgb(255, 255, 255)), (Box{10, 10, 42, 26}));
    // Cyan background (VGA 3), light red ink (VGA 12) in the first two cells' columns.
    EXPECT_EQ(platform::colour_at(img, 41, 25), rgb(0, 170, 170));
    auto a = platform::ink_box_of(img, rgb(255, 85, 85), Box{10, 10, 18, 26});
    auto zhong = platform::ink_box_of(img, rgb(255, 85, 85), Box{18, 10, 34, 26});
    EXPECT_TRUE(a && zhong);
    EXPECT_FALSE(platform::ink_box_of(img, rgb(255, 85, 85), Box{34, 0, 60, 40}));
}

// A text at the canvas's left edge is shown clear of the window's edge, its first stroke whole.
TEST_F(QtWindowBackendTest, ATextAtTheLeftEdgeStandsClearOfTheWindowsEdge) {
    QtWindowBackend& b = install();
    draw_text_at(0, 0, 0, 15, "H桥");
    const QImage shown = b.window()->centralWidget()->grab().toImage();
    platform::save_artifact(shown.copy(0, 0, 60, 40), "window_text_left_edge");
    const auto ink = platform::ink_box(shown, rgb(255, 255, 255), Box{0, 0, 60, 40});
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->left, kCanvasMargin);
    EXPECT_GE(ink->top, kCanvasMargin);
}

TEST_F(QtWindowBackendTest, TheWindowRepaintsDuringTheLoadingBar) {
    QtWindowBackend& b = install();
    const int before = b.repaints();
    run_loading_bar(monotonic_hundredths);  // about half a second of polling
    // Paints are taken at most every 15 ms while the bar grows; on a loaded machine the process may
    // get only a few slices of that half second, so more than one paint is what shows the window
    // is repainted during the wait and not only once at its end.
    EXPECT_GE(b.repaints() - before, 2);
    // The bar is full: the inner face (159..341) filled in colour 9 up to right - 9 = 341.
    EXPECT_EQ(platform::colour_at(b.canvas(), 341, 61), rgb(85, 85, 255));
}

TEST_F(QtWindowBackendTest, StatusBarShowsRunningTextMessagesAndTheEnd) {
    QtWindowBackend& b = install();
    ModuleWindow& w = ModuleWindow::instance();
    w.set_status_texts(gbk("  模块结束，退出码:"), gbk(" 关闭其窗口？  "), gbk("运行..."));
    w.set_about_text(gbk("桥梁分析"));
    EXPECT_EQ(b.state_text(), QString::fromUtf8("运行..."));
    EXPECT_EQ(b.about_text(), QString::fromUtf8("桥梁分析"));
    w.message(gbk("数据已读入"));  // returns at once: a message never waits
    EXPECT_EQ(b.status_text(), QString::fromUtf8("数据已读入"));
    w.end(3);  // the exit question: no answer file and no screen, so the window closes with the run
    EXPECT_EQ(b.state_text(), QString::fromUtf8("  模块结束，退出码:3"));
}

// A message longer than the status bar is wide (a stop's text with its advice at the end) is
// shown whole over more lines; the window's title is the title line without "for Windows".
TEST_F(QtWindowBackendTest, ALongMessageIsShownWholeAndTheTitleNamesNoOtherPlatform) {
    QtWindowBackend& b = install();
    ModuleWindow& w = ModuleWindow::instance();
    w.set_about_text(gbk("混凝土梁桥综合分析系统VARL for Windows(V5.08)"));
    EXPECT_EQ(b.window()->windowTitle(), QString::fromUtf8("混凝土梁桥综合分析系统VARL(V5.08)"));
    EXPECT_EQ(b.about_text(), QString::fromUtf8("混凝土梁桥综合分析系统VARL for Windows(V5.08)"));
    const std::string text = "你还没有运行\"恒载内力计算\" (文件/home/engineer/projects/2026年度/施工图设计阶段/"
                             "第三联预应力混凝土连续梁桥/一座很长名字的桥梁项目/TEMP/2-3.007"
                             "不存在: varl-dd没有完整且仍然有效的运行记录; 请先运行\"恒载内力计算\"(varl-dd))";
    w.message(gbk(text));
    QApplication::processEvents();
    QLabel* shown = nullptr;
    for (QLabel* l : b.window()->statusBar()->findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8(text)) shown = l;
    ASSERT_NE(shown, nullptr);
    const QFontMetrics fm(shown->font());
    ASSERT_GT(fm.horizontalAdvance(shown->text()), shown->width());  // wider than the bar: it must wrap
    const QRect needed = fm.boundingRect(QRect(0, 0, shown->contentsRect().width(), 10000),
                                         Qt::TextWordWrap | Qt::AlignLeft, shown->text());
    EXPECT_LE(needed.height(), shown->contentsRect().height()) << "the message is cut";
}

TEST_F(QtWindowBackendTest, AnAnswerFileEntryAnswersWithNoDialog) {
    answer_from("opts.code = 2\n");
    QtWindowBackend& b = install();
    DialogSpec form;
    form.id = "opts";
    form.title = gbk("选项");
    DialogField f;
    f.kind = DialogField::Choice;
    f.id = "code";
    f.options = {gbk("公路"), gbk("铁路")};
    form.fields = {f};
    EXPECT_EQ(run_dialog(form).chosen("code"), 1);
    EXPECT_EQ(b.askings(), 0);
    // A dialog the file does not answer goes to the window (which, with no screen, cannot ask).
    form.id = "other";
    EXPECT_EQ(run_dialog(form).chosen("code"), 0);
    EXPECT_EQ(b.askings(), 1);
}

// The exit question is answered from the file first; a "no" keeps the window open until the user
// closes it, which with no screen is at once.
TEST_F(QtWindowBackendTest, TheAnswerFileAnswersTheExitQuestion) {
    answer_from("close_window = no\n");
    QtWindowBackend& b = install();
    ModuleWindow& w = ModuleWindow::instance();
    w.set_status_texts(gbk("  模块结束，退出码:"), gbk(" 关闭其窗口？  "), gbk("运行..."));
    w.end(0);
    EXPECT_EQ(b.askings(), 0);
    // The answer is echoed on standard output alone: the window's status bar never shows it.
    EXPECT_EQ(w.texts_utf8().back(), " 关闭其窗口？  -> no");
    EXPECT_FALSE(b.status_text().contains(QStringLiteral("->"))) << b.status_text().toStdString();
}

int close_during_run() {
    RunContext& c = start_run(ProgramFiles{"window-test", {}, {}});
    std::string temp = c.file("\\temp\\half.001");
    std::ofstream(temp) << "partial\n";
    RunFiles::begun(temp);
    auto* b = static_cast<QtWindowBackend*>(ModuleWindow::instance().backend());
    b->window()->close();  // as the user would
    show_status_text(gbk("正在计算"), 20, 144, 90, 9, 15, 1);
    return 0;
}

// A project under `root` whose path.pth names `receiver` (a done-signal folder of its own).
fs::path make_project(const fs::path& root, long receiver) {
    fs::path project = root / "proj";
    for (const char* d : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(project / d);
    fs::create_directories(root / "run");
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    std::ofstream(project / "path.pth") << "/opt/varl/bin\n"
                                        << project.string() << "\n"
                                        << (project / "DATA" / "b.dat").string() << "\n"
                                        << receiver << "\n0\n0\n0\n0\n";
    return project;
}

// Runs `body` through run_module in `project` as the current folder.
int run_in(const fs::path& project, int (*body)()) {
    fs::path here = fs::current_path();
    fs::current_path(project);
    int code = run_module(body);
    fs::current_path(here);
    return code;
}

TEST_F(QtWindowBackendTest, ClosingTheWindowDuringARunStopsItAsAnError) {
    fs::path root = scratch("close");
    const long receiver = 20000 + getpid() % 70000;
    fs::path project = make_project(root, receiver);
    DoneListener listener(receiver);
    QtWindowBackend& b = install();
    int code = run_in(project, close_during_run);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(b.closed_by_user());
    EXPECT_FALSE(fs::exists(project / "TEMP" / "half.001"));
    EXPECT_TRUE(listener.receive(std::chrono::milliseconds(200), 1).empty());
    const auto& h = ModuleWindow::instance().history();
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h.back().kind, ScreenEvent::End);
    EXPECT_EQ(h.back().x1, 1);
    // The text drawn after the close never reached the body's next step; the stop names the close.
    bool named = false;
    for (const auto& e : h) named = named || (e.kind == ScreenEvent::Message && e.text.find(gbk("窗口被关闭")) != std::string::npos);
    EXPECT_TRUE(named);
    fs::remove_all(root);
}

int cancel_in_dialog() {
    start_run(ProgramFiles{"window-test", {}, {}});
    DialogSpec form;
    form.id = "opts";
    form.title = gbk("选项");
    form.cancel = true;
    run_dialog(form);
    return 0;
}

// A run cancelled in its dialog ends with exit code 2, posts no done signal and asks no exit
// question: the window gets no asking at all (the answer file holds no close_window line, so an
// exit question would reach it).
TEST_F(QtWindowBackendTest, ACancelledRunEndsWithoutDoneSignalOrExitQuestion) {
    fs::path root = scratch("cancel");
    const long receiver = 20000 + (getpid() + 1) % 70000;
    fs::path project = make_project(root, receiver);
    answer_from("opts.cancel = yes\n");
    DoneListener listener(receiver);
    QtWindowBackend& b = install();
    ModuleWindow::instance().set_status_texts(gbk("  模块结束，退出码:"), gbk(" 关闭其窗口？  "), gbk("运行..."));
    EXPECT_EQ(run_in(project, cancel_in_dialog), kCancelExitCode);
    EXPECT_EQ(b.askings(), 0);
    EXPECT_TRUE(listener.receive(std::chrono::milliseconds(200), 1).empty());
    EXPECT_EQ(ModuleWindow::instance().history().back().x1, kCancelExitCode);

    // The same run answered "no" goes on to its end: one done signal, and the exit question.
    answer_from("opts.cancel = no\n");
    QtWindowBackend& again = install();
    EXPECT_EQ(run_in(project, cancel_in_dialog), 0);
    EXPECT_EQ(again.askings(), 1);
    EXPECT_EQ(listener.receive(std::chrono::milliseconds(2000), 1).size(), 1u);
    fs::remove_all(root);
}

}  // namespace
}  // namespace varl::qtwindow
