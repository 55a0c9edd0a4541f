// The shell's probe program on the desktop window: offscreen with a snapshot of its window, without
// a display (no Qt loaded at all), and on a real X server (Xvfb).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/done_listener.h"
#include "frontend/platform/image_probe.h"

namespace varl::qtwindow {
namespace {

namespace fs = std::filesystem;
using platform::Box;
using platform::rgb;

struct ProbeRun {
    int exit_code = -1;
    std::string out, err;
};

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An X server of the test's own. Xvfb takes a free display itself and tells its number through a
// pipe (-displayfd): tests started together never pick the same display, as a scan for a free
// number followed by the server's start can. The test ends and reaps it, so the status the test
// reads is the program's own, with no wrapper's clean-up after the program's end in between.
// The cookie is a wildcard entry (any display) of the test's own authority file.
class OwnXServer {
  public:
    explicit OwnXServer(const fs::path& folder) : auth_(folder / "xauthority") {
        std::random_device random;
        std::string entry;
        auto field = [&entry](const std::string& bytes) {
            entry += static_cast<char>(bytes.size() >> 8);
            entry += static_cast<char>(bytes.size() & 0xff);
            entry += bytes;
        };
        entry = "\xff\xff";  // FamilyWild
        field("");           // any address
        field("");           // any display number
        field("MIT-MAGIC-COOKIE-1");
        std::string cookie;
        for (int k = 0; k < 16; ++k) cookie += static_cast<char>(random() & 0xff);
        field(cookie);
        std::ofstream(auth_, std::ios::binary) << entry;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            if (fds[1] != 3) {
                ::dup2(fds[1], 3);
                ::close(fds[1]);
            }
            const std::string log = (folder / "xvfb.log").string();
            if (std::FILE* f = std::fopen(log.c_str(), "w")) ::dup2(::fileno(f), STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-auth", auth_.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "1280x1024x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 60000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~OwnXServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& display() const { return display_; }
    // The environment a client of the server runs with (a shell prefix).
    std::string environment() const { return "DISPLAY=" + display_ + " XAUTHORITY='" + auth_.string() + "'"; }

  private:
    fs::path auth_;
    pid_t pid_ = -1;
    std::string display_;
};

class ProbeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("varl-probe-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        project_ = root_ / "proj";
        for (const char* d : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(project_ / d);
        write_path_pth(0);
        std::ofstream(root_ / "answers.txt") << "# the exit question of the desktop window\nclose_window = yes\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    // path.pth of the project with `receiver` on its line 4.
    void write_path_pth(long receiver) {
        std::ofstream(project_ / "path.pth") << "/opt/varl/bin\n"
                                             << project_.string() << "\n"
                                             << (project_ / "DATA" / "b.dat").string() << "\n"
                                             << receiver << "\n0\n0\n0\n0\n";
    }

    // Runs the probe in the project with `env` (a shell prefix such as "env -u X A=b"), through
    // `wrapper` (a program the probe runs under, or none), its questions answered by the answer file.
    ProbeRun run(const std::string& env, const std::string& wrapper = "") {
        return run_program(SHELL_PROBE, env + " VARL_ANSWERS='" + (root_ / "answers.txt").string() +
                                            "' SHELL_PROBE_REPORT_QT=1", wrapper);
    }

    ProbeRun run_program(const std::string& program, const std::string& env, const std::string& wrapper) {
        std::string cmd = "cd '" + project_.string() + "' && " + env + " " + wrapper + " '" + program + "' >'" +
                          (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
        int st = std::system(cmd.c_str());
        ProbeRun r;
        r.exit_code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = read_all(root_ / "out");
        r.err = read_all(root_ / "err");
        return r;
    }

    fs::path root_, project_;
};

TEST_F(ProbeTest, OnTheQtWindowDrawsThePanelAndTheAnswerFileClosesIt) {
    const std::string png = platform::artifact_folder() + "/probe_panel.png";
    fs::remove(png);
    ProbeRun r = run("env -u VARL_HEADLESS QT_QPA_PLATFORM=offscreen VARL_WINDOW=qt SHELL_PROBE_MODE=panel VARL_WINDOW_SNAPSHOT='" + png + "'");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Qt loaded: yes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  模块结束，退出码:0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("关闭其窗口？  -> yes"), std::string::npos) << r.out;
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    // Panel (100, 100)-(300, 130): grey face between the outline and the groove, the groove's black
    // left edge at x 108, the bar from x 109 to 109 + 1*(300 - 100 - 18)/2 = 200 in colour 9, the
    // light grey inner face beyond it, the black outline at x 99.
    EXPECT_EQ(platform::colour_at(img, 104, 104), rgb(176, 176, 176));
    EXPECT_EQ(platform::colour_at(img, 108, 115), rgb(0, 0, 0));
    EXPECT_EQ(platform::colour_at(img, 150, 115), rgb(85, 85, 255));
    EXPECT_EQ(platform::colour_at(img, 200, 115), rgb(85, 85, 255));
    EXPECT_EQ(platform::colour_at(img, 201, 115), rgb(221, 221, 221));
    EXPECT_EQ(platform::colour_at(img, 250, 115), rgb(221, 221, 221));
    EXPECT_EQ(platform::colour_at(img, 99, 115), rgb(0, 0, 0));
    // The title line in colour 12 at (1, 5), 12 pixels high.
    auto title = platform::ink_box_of(img, rgb(255, 85, 85), Box{0, 0, 1024, 40});
    ASSERT_TRUE(title);
    EXPECT_GE(title->left, 1);
    EXPECT_GE(title->top, 5);
    EXPECT_LE(title->bottom, 18);
    EXPECT_GT(title->width(), 400);
}

TEST_F(ProbeTest, WithoutADisplayOrHeadlessPrintsItsLogAndLoadsNoQt) {
    const char* cases[] = {
        "env -u DISPLAY -u WAYLAND_DISPLAY -u VARL_HEADLESS -u VARL_WINDOW",
        "env VARL_HEADLESS=1 DISPLAY=:99 VARL_WINDOW=qt",  // headless wins over everything
        "env -u VARL_HEADLESS DISPLAY=:99 VARL_WINDOW=log",
        // Asked for but impossible (no display, no platform chosen): the log window, no Qt.
        "env -u DISPLAY -u WAYLAND_DISPLAY -u VARL_HEADLESS -u QT_QPA_PLATFORM VARL_WINDOW=qt",
    };
    for (const char* env : cases) {
        ProbeRun r = run(env);
        EXPECT_EQ(r.exit_code, 0) << env << r.err;
        EXPECT_NE(r.out.find("装载模块\n"), std::string::npos) << env << r.out;
        EXPECT_NE(r.out.find("正在检查\n  模块结束，退出码:0\nQt loaded: no\n"), std::string::npos) << env << r.out;
    }
}

TEST_F(ProbeTest, UnderXvfbStartsOnXcbAndEndsByTheScriptedClose) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    const OwnXServer x(root_);
    ASSERT_FALSE(x.display().empty()) << read_all(root_ / "xvfb.log");
    ProbeRun r = run("env -u VARL_HEADLESS -u VARL_WINDOW QT_QPA_PLATFORM=xcb " + x.environment());
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Qt loaded: yes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("关闭其窗口？  -> yes"), std::string::npos) << r.out;
}

// The exit question answered in its own message box by the keyboard, no answer file: yes ends the
// program at once; no leaves the window open until it is closed. Either way the program ends with
// the run's exit code 0, its Qt objects gone before the process ends.
TEST_F(ProbeTest, UnderXvfbTheExitQuestionAnsweredInItsDialogEndsWithTheRunsCode) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    const OwnXServer x(root_);
    ASSERT_FALSE(x.display().empty()) << read_all(root_ / "xvfb.log");
    for (const char* answer : {"yes", "no"}) {
        ProbeRun r = run_program(EXIT_PROBE,
                                 std::string("env -u VARL_HEADLESS -u VARL_ANSWERS QT_QPA_PLATFORM=xcb VARL_WINDOW=qt "
                                             "EXIT_PROBE_ANSWER=") + answer + " " + x.environment(),
                                 "");
        EXPECT_EQ(r.exit_code, 0) << answer << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("  模块结束，退出码:0"), std::string::npos) << answer << r.out;
    }
}

// A stop signal while the window waits at its exit question, after a complete run: the run's outputs
// are final, so the signal only ends the process (by the signal, 128 + its number in a shell), its
// TEMP output kept and one end line. On an X server of the test's own: the status is the
// program's, never that of a wrapper's clean-up.
TEST_F(ProbeTest, UnderXvfbASignalAfterTheRunsEndKeepsItsFilesAndEndsIt) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    const OwnXServer x(root_);
    ASSERT_FALSE(x.display().empty()) << read_all(root_ / "xvfb.log");
    fs::create_directories(root_ / "run");
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    const long receiver = 30000 + getpid() % 60000;
    write_path_pth(receiver);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        fs::remove_all(project_ / "TEMP");
        fs::create_directories(project_ / "TEMP");
        fs::remove(root_ / "pid");
        DoneListener listener(receiver);
        // No answer file: the real question waits in its message box.
        const std::string cmd = "cd '" + project_.string() +
                                "' && env -u VARL_HEADLESS -u VARL_ANSWERS QT_QPA_PLATFORM=xcb VARL_WINDOW=qt " + x.environment() +
                                " sh -c 'echo $$ >\"" + (root_ / "pid").string() + "\"; exec \"" SHELL_PROBE
                                "\"' >'" + (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
        const pid_t runner = ::fork();
        if (runner == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_EQ(listener.receive(std::chrono::seconds(60), 1).size(), 1u) << sig << read_all(root_ / "err");
        ASSERT_TRUE(fs::exists(project_ / "TEMP" / "probe.003")) << sig;
        // The done signal comes just before the window's end line and its question: the signal is
        // sent once the end line is out, so that it finds the window waiting at the question.
        const std::string end_line = "退出码:0";
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (read_all(root_ / "out").find(end_line) == std::string::npos && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const pid_t probe = std::stoi(read_all(root_ / "pid"));
        ::kill(probe, sig);
        int st = 0;
        ::waitpid(runner, &st, 0);
        // The status a shell sees: the runner's shell may have made itself the program (exec of its
        // last command) and then ends by the signal itself.
        const int status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
        EXPECT_EQ(status, 128 + sig) << sig << read_all(root_ / "out") << read_all(root_ / "err");
        EXPECT_TRUE(fs::exists(project_ / "TEMP" / "probe.003")) << sig;
        const std::string out = read_all(root_ / "out");
        EXPECT_EQ(out.find("退出码:" + std::to_string(128 + sig)), std::string::npos) << sig << out;
        EXPECT_NE(out.find(end_line), std::string::npos) << sig << out;
        EXPECT_EQ(read_all(root_ / "err").find("运行被信号"), std::string::npos) << sig;
    }
}

}  // namespace
}  // namespace varl::qtwindow
