// Runs the shell's probe program headless in a temporary project folder and looks at what it
// prints, what it leaves behind and whether the done signal reaches a listener.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "analysis/testing/support.h"
#include "common/done_listener.h"
#include "common/gbk.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Every done message that came to a listener whose sender has already ended; fails the test when a
// datagram that is not a done message came.
std::vector<varl::DoneMessage> received(varl::DoneListener& l) {
    auto got = l.receive(std::chrono::milliseconds(300), 10);
    EXPECT_EQ(l.rejected(), 0u);
    return got;
}

using varl::testing::read_file;
using varl::testing::RunResult;

class ShellProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        project_ = root_ / "proj";
        for (const char* d : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(project_ / d);
        // The receivers' sockets live under this test's own runtime folder; the program inherits it.
        fs::create_directories(root_ / "run");
        setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        varl::done_socket_dir(true);
        receiver_ = 10000 + getpid() % 80000;
    }

    void write_path_pth(const std::string& line2, const std::string& line4) {
        std::ofstream(project_ / "path.pth", std::ios::binary)
            << "/opt/varl/bin\n"
            << line2 << "\n"
            << (project_ / "DATA" / "bridge.dat").string() << "\n"
            << line4 << "\n0\n0\n0\n0\n";
    }

    RunResult run(const std::string& mode = "") {
        return varl::testing::run_headless(project_, SHELL_PROBE,
                                           mode.empty() ? "" : "export SHELL_PROBE_MODE=" + mode + "; ");
    }

    // How start() starts the probe besides: through a shell command (the probe's path is its $0),
    // in a process group of its own, with standard output into a pipe (its read end returned in
    // *pipe_read) instead of out-<tag>.
    struct Launch {
        std::string shell;  // e.g. "bash"; empty: the probe itself
        std::string command;
        bool own_group = false;
        int* pipe_read = nullptr;
    };

    // Starts the probe in the background with its output in out-<tag>/err-<tag>; returns its id
    // (the shell's when it runs through one). No core file is written (SIGQUIT, SIGXCPU).
    pid_t start(const std::string& mode, const std::string& tag) { return start(mode, tag, Launch{}); }
    pid_t start(const std::string& mode, const std::string& tag, const Launch& how) {
        const std::string out = (root_ / ("out-" + tag)).string(), err = (root_ / ("err-" + tag)).string();
        int fds[2] = {-1, -1};
        if (how.pipe_read != nullptr && ::pipe(fds) != 0) return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (how.own_group) ::setpgid(0, 0);
            if (::chdir(project_.c_str()) != 0) ::_exit(127);
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            ::setenv("VARL_HEADLESS", "1", 1);
            ::setenv("SHELL_PROBE_MODE", mode.c_str(), 1);
            const int o = how.pipe_read != nullptr ? fds[1] : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            if (fds[0] >= 0) ::close(fds[0]);
            if (how.shell.empty())
                ::execl(SHELL_PROBE, SHELL_PROBE, static_cast<char*>(nullptr));
            else
                ::execlp(how.shell.c_str(), how.shell.c_str(), "-c", how.command.c_str(), SHELL_PROBE,
                         static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (how.pipe_read != nullptr) {
            ::close(fds[1]);
            *how.pipe_read = fds[0];
        }
        return pid;
    }
    // The process id the holding probe wrote into "holding"; -1 after 20 s.
    pid_t holder() {
        for (int k = 0; k < 20000; ++k) {
            const std::string id = read_file(project_ / "holding");
            if (!id.empty()) return static_cast<pid_t>(std::stol(id));
            ::usleep(1000);
        }
        return -1;
    }
    // The last line of the probe's report RESULT/probe.chk (UTF-8).
    std::string report_end() {
        const std::vector<std::string> lines = lines_of(read_file(project_ / "RESULT" / "probe.chk"));
        return lines.empty() ? std::string() : varl::gbk_to_utf8(lines.back());
    }
    // Waits until the file exists (the probe has got that far); false after 20 s.
    static bool wait_for(const fs::path& p) {
        for (int k = 0; k < 20000; ++k) {
            if (fs::exists(p)) return true;
            ::usleep(1000);
        }
        return false;
    }
    static int wait_status(pid_t pid) {
        int st = 0;
        ::waitpid(pid, &st, 0);
        return st;
    }
    // The names in a folder.
    static std::vector<std::string> names_in(const fs::path& d) {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(d)) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }

    varl::testing::TempDir temp_{"varl-shell"};
    const fs::path& root_ = temp_.dir();
    fs::path project_;
    long receiver_ = 0;
};

TEST_F(ShellProgramTest, CompleteRunShowsItsTextsAndPostsOneDoneSignal) {
    write_path_pth(project_.string(), std::to_string(receiver_));
    varl::DoneListener l(receiver_);
    RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 6u) << r.out;
    EXPECT_TRUE(lines[0].ends_with("VARL for Windows(V5.08)")) << lines[0];
    EXPECT_EQ(lines[1], "装载模块");
    EXPECT_EQ(lines[2], lines[0]);
    EXPECT_TRUE(lines[3].starts_with("研制单位：")) << lines[3];
    EXPECT_EQ(lines[4], "正在检查");
    EXPECT_EQ(lines.back(), "  模块结束，退出码:0");
    EXPECT_EQ(received(l), (std::vector<varl::DoneMessage>{{2024, 0, 0}}));
}

TEST_F(ShellProgramTest, NoReceiverMeansNoSignalAndANormalEnd) {
    write_path_pth(project_.string(), "0");
    varl::DoneListener l(receiver_);
    RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lines_of(r.out).back(), "  模块结束，退出码:0");
    EXPECT_TRUE(received(l).empty());
}

TEST_F(ShellProgramTest, AReceiverThatIsNotListeningIsNoFailure) {
    write_path_pth(project_.string(), std::to_string(receiver_));
    RunResult r = run();
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(ShellProgramTest, StartFailuresStopWithAClearMessageAndNoSignal) {
    struct Case {
        const char* name;
        bool write;
        std::string line2, line4;
        std::vector<std::string> in_message;
        std::string in_window;  // what the window's line holds where it is not the message itself
    } cases[] = {
        {"no path.pth", false, "", "", {"path.pth", "not found", project_.string()},
         "没有项目: 当前文件夹" + project_.string() + "中没有path.pth"},
        {"line 4 not a number", true, project_.string(), "abc", {"path.pth", "4"}, ""},
        {"blank project folder", true, "   ", "0", {"no project"}, "没有项目: path.pth第2行"},
        {"project folder missing", true, (root_ / "gone").string(), "0", {"no project", "gone"}, "没有项目: path.pth第2行"},
        // 100000 would be written back as "*****", which every later program refuses.
        {"receiver above 99999", true, project_.string(), "100000", {"path.pth", "line 4", "100000", "0..99999"}, ""},
        {"negative receiver", true, project_.string(), "-5", {"path.pth", "line 4", "-5", "0..99999"}, ""},
        {"project folder is the root", true, "/", "0", {"no project", "root"}, "没有项目: path.pth第2行"},
        {"project folder is the root, spelt long", true, "/tmp/..//", "0", {"no project", "root"}, "没有项目: path.pth第2行"},
    };
    for (const auto& c : cases) {
        fs::remove(project_ / "path.pth");
        if (c.write) write_path_pth(c.line2, c.line4);
        varl::DoneListener l(receiver_);
        RunResult r = run();
        EXPECT_EQ(r.exit_code, 1) << c.name;
        for (const auto& m : c.in_message)
            EXPECT_NE(r.err.find(m), std::string::npos) << c.name << ": " << r.err;
        // The message is shown in the window too, before the termination text, in Chinese where
        // it has a Chinese form.
        std::vector<std::string> lines = lines_of(r.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "  模块结束，退出码:1") << c.name;
        if (c.in_window.empty())
            EXPECT_EQ(lines[lines.size() - 2] + "\n", r.err) << c.name;
        else
            EXPECT_NE(lines[lines.size() - 2].find(c.in_window), std::string::npos) << c.name << ": " << r.out;
        EXPECT_TRUE(received(l).empty()) << c.name;
        // Nothing was written: the project holds what it held, and path.pth is as it was.
        for (const char* d : {"TEMP", "RESULT", "GRAPH"}) EXPECT_TRUE(fs::is_empty(project_ / d)) << c.name;
        EXPECT_FALSE(fs::exists(project_ / ".varl.lock")) << c.name;
    }
}

TEST_F(ShellProgramTest, AProjectWithoutItsFoldersOrAPathFileThatIsAFolderIsRefused) {
    write_path_pth(project_.string(), "0");
    fs::remove(project_ / "GRAPH");
    RunResult r = run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("has no folder GRAPH"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(project_ / "TEMP"));
    fs::create_directories(project_ / "GRAPH");

    fs::remove(project_ / "path.pth");
    fs::create_directories(project_ / "path.pth");
    r = run();
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("it is a folder"), std::string::npos) << r.err;
}

TEST_F(ShellProgramTest, ASecondProgramInABusyProjectStopsAtOnceAndTouchesNothing) {
    write_path_pth(project_.string(), std::to_string(receiver_));
    varl::DoneListener l(receiver_);
    const pid_t first = start("hold", "first");
    ASSERT_TRUE(wait_for(project_ / "holding"));

    RunResult second = run("stop");
    EXPECT_EQ(second.exit_code, 1);
    EXPECT_NE(second.err.find("项目正在运行另一程序"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("shell-probe (process " + std::to_string(first) + ")"), std::string::npos)
        << second.err;
    // The second run removed none of the first one's files and began none of its own.
    EXPECT_EQ(read_file(project_ / "TEMP" / "half.001"), "partial\n");
    EXPECT_EQ(names_in(project_ / "TEMP"), std::vector<std::string>{"half.001"});

    std::ofstream(project_ / "release") << "";
    const int st = wait_status(first);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
    EXPECT_EQ(received(l).size(), 1u);  // the first run's signal only
    EXPECT_EQ(names_in(project_ / "TEMP"), (std::vector<std::string>{"half.001", "probe.003"}));

    // The lock ended with the first run.
    EXPECT_EQ(run().exit_code, 0);
}

// The line a stop signal leaves at the end of the report and the message of the stop.
std::string stop_message(const std::string& name) {
    return "运行被信号" + name + "中止" + (name == "SIGPIPE" ? "(输出已被关闭)" : "") +
           "; 本次运行已开始写的TEMP文件已删除";
}

TEST_F(ShellProgramTest, StopSignalsCleanUpAsAnErrorStopDoesThenEndTheProcessByTheSignal) {
    write_path_pth(project_.string(), std::to_string(receiver_));
    const struct {
        int sig;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
                 {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(project_ / "RESULT" / "probe.chk");
        fs::remove(project_ / "holding");
        varl::DoneListener l(receiver_);
        const std::string tag = c.name;
        const pid_t pid = start("hold", tag);
        ASSERT_TRUE(wait_for(project_ / "holding"));
        ::kill(pid, c.sig);
        const int st = wait_status(pid);
        // Ended by the signal itself: a shell sees 128 + its number.
        ASSERT_TRUE(WIFSIGNALED(st)) << (WIFEXITED(st) ? WEXITSTATUS(st) : -1);
        EXPECT_EQ(WTERMSIG(st), c.sig);
        EXPECT_TRUE(fs::is_empty(project_ / "TEMP"));  // the begun file is gone
        // The report stays, ended with the stop's line.
        EXPECT_EQ(report_end(), " xxx错误! 运行中止, 本报告不完整: " + stop_message(c.name));
        EXPECT_TRUE(received(l).empty());
        const std::vector<std::string> out = lines_of(read_file(root_ / ("out-" + tag)));
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[out.size() - 2], stop_message(c.name));
        EXPECT_EQ(out.back(), "  模块结束，退出码:" + std::to_string(128 + c.sig));
        EXPECT_EQ(read_file(root_ / ("err-" + tag)), stop_message(c.name) + "\n");
        // The lock went with the process: nothing of the run stands in the way of the next one.
        EXPECT_EQ(run().exit_code, 0);
        EXPECT_EQ(names_in(project_ / "TEMP"), std::vector<std::string>{"probe.003"});
        fs::remove(project_ / "TEMP" / "probe.003");
    }
}

// A signal ignored when the program started stays ignored: nohup protects the run from the
// terminal's SIGHUP, and a background job of a non-interactive shell (started with SIGINT and
// SIGQUIT ignored) from the terminal's Ctrl-C. The run goes on to its complete end.
TEST_F(ShellProgramTest, ASignalIgnoredAtStartStaysIgnored) {
    write_path_pth(project_.string(), std::to_string(receiver_));
    const struct {
        const char* name;
        std::string command;
        int sig;
    } cases[] = {
        {"nohup", "exec nohup \"$0\"", SIGHUP},
        {"a background job of sh, SIGINT", "\"$0\" & wait $!", SIGINT},
        {"a background job of sh, SIGQUIT", "\"$0\" & wait $!", SIGQUIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : {"holding", "release"}) fs::remove(project_ / f);
        varl::DoneListener l(receiver_);
        const pid_t shell = start("hold", "ignored", {"sh", c.command});
        const pid_t probe = holder();
        ASSERT_GT(probe, 0);
        ASSERT_EQ(::kill(probe, c.sig), 0);
        std::ofstream(project_ / "release") << "";
        const int st = wait_status(shell);
        ASSERT_TRUE(WIFEXITED(st)) << WTERMSIG(st);
        EXPECT_EQ(WEXITSTATUS(st), 0) << read_file(root_ / "err-ignored");
        EXPECT_EQ(names_in(project_ / "TEMP"), (std::vector<std::string>{"half.001", "probe.003"}));
        EXPECT_EQ(report_end(), "partial");
        EXPECT_EQ(received(l).size(), 1u);
        fs::remove(project_ / "RESULT" / "probe.chk");
        for (const char* f : {"half.001", "probe.003"}) fs::remove(project_ / "TEMP" / f);
    }
}

// Ctrl-C sends SIGINT to the terminal's foreground process group: the shell running a loop of runs
// and the run. The run ends by SIGINT after its clean-up, so the shell stops the loop (a shell
// that waits for its child goes on when the child merely exits) and ends by SIGINT itself.
TEST_F(ShellProgramTest, ASignalToTheProcessGroupStopsAShellLoopOfRuns) {
    write_path_pth(project_.string(), "0");
    for (const char* shell : {"bash", "sh"}) {
        SCOPED_TRACE(shell);
        for (const char* f : {"holding", "release", "started"}) fs::remove(project_ / f);
        const pid_t loop = start("hold", "loop",
                                 {shell, "for i in 1 2; do echo $i >>started; \"$0\"; done", true});
        ASSERT_GT(holder(), 0);
        ASSERT_EQ(::kill(-loop, SIGINT), 0);
        // The loop ends, or wrongly starts its second run (which then waits to be released).
        int st = 0;
        for (int k = 0; k < 20000 && ::waitpid(loop, &st, WNOHANG) == 0; ++k) {
            if (read_file(project_ / "started") == "1\n2\n") {
                std::ofstream(project_ / "release") << "";
                st = wait_status(loop);
                break;
            }
            ::usleep(1000);
        }
        EXPECT_EQ(read_file(project_ / "started"), "1\n");
        ASSERT_TRUE(WIFSIGNALED(st)) << (WIFEXITED(st) ? WEXITSTATUS(st) : -1);
        EXPECT_EQ(WTERMSIG(st), SIGINT);
        EXPECT_TRUE(fs::is_empty(project_ / "TEMP"));
        fs::remove(project_ / "RESULT" / "probe.chk");
    }
}

// A closed standard output (a reader such as `head -1` that has gone) is a stop like the others:
// the next text the run shows ends it by SIGPIPE after its clean-up, with its word on standard
// error.
TEST_F(ShellProgramTest, AClosedOutputStopsTheRunWithItsCleanUpAndAWord) {
    write_path_pth(project_.string(), std::to_string(receiver_));
    varl::DoneListener l(receiver_);
    int reader = -1;
    const pid_t pid = start("hold", "pipe", {"", "", false, &reader});
    ASSERT_GT(holder(), 0);
    ::close(reader);
    std::ofstream(project_ / "release") << "";
    const int st = wait_status(pid);
    ASSERT_TRUE(WIFSIGNALED(st)) << (WIFEXITED(st) ? WEXITSTATUS(st) : -1);
    EXPECT_EQ(WTERMSIG(st), SIGPIPE);
    EXPECT_TRUE(fs::is_empty(project_ / "TEMP"));  // half.001 removed, probe.003 never begun
    EXPECT_EQ(report_end(), " xxx错误! 运行中止, 本报告不完整: " + stop_message("SIGPIPE"));
    EXPECT_EQ(read_file(root_ / "err-pipe"), stop_message("SIGPIPE") + "\n");
    EXPECT_TRUE(received(l).empty());
    EXPECT_EQ(run().exit_code, 0);
}

TEST_F(ShellProgramTest, ARunRemovesItsOwnOutputsOfAnEarlierRunWhenItStarts) {
    write_path_pth(project_.string(), "0");
    std::ofstream(project_ / "TEMP" / "probe.003") << "complete run\n";
    std::ofstream(project_ / "TEMP" / "HALF.002") << "complete run\n";  // names match without case
    std::ofstream(project_ / "TEMP" / "older.001") << "another program's\n";
    RunResult r = run("code3");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(names_in(project_ / "TEMP"), std::vector<std::string>{"older.001"});
}

TEST_F(ShellProgramTest, StoppedRunRemovesItsTempFilesButKeepsTheReport) {
    write_path_pth(project_.string(), std::to_string(receiver_));
    std::ofstream(project_ / "TEMP" / "older.001") << "from an earlier program\n";
    varl::DoneListener l(receiver_);
    RunResult r = run("stop");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "数据错误：第 3 行\n");
    EXPECT_FALSE(fs::exists(project_ / "TEMP" / "half.001"));
    EXPECT_TRUE(fs::exists(project_ / "RESULT" / "probe.chk"));
    EXPECT_TRUE(fs::exists(project_ / "TEMP" / "older.001"));  // not begun by this run
    EXPECT_EQ(lines_of(r.out).back(), "  模块结束，退出码:1");
    EXPECT_TRUE(received(l).empty());
}

TEST_F(ShellProgramTest, OtherFailuresAndNonZeroCodesEndWithoutSignal) {
    write_path_pth(project_.string(), std::to_string(receiver_));
    {
        varl::DoneListener l(receiver_);
        RunResult r = run("fail");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("record 7 of half.002"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(project_ / "TEMP" / "half.002"));
        EXPECT_TRUE(received(l).empty());
    }
    {
        varl::DoneListener l(receiver_);
        RunResult r = run("code3");
        EXPECT_EQ(r.exit_code, 3);
        EXPECT_EQ(lines_of(r.out).back(), "  模块结束，退出码:3");
        EXPECT_TRUE(received(l).empty());
    }
    {
        // A stop with exit code 1 is a failure end whatever it asks: no signal.
        varl::DoneListener l(receiver_);
        RunResult r = run("stop-post");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_TRUE(received(l).empty());
    }
}

}  // namespace
