// Runs the shell's probe program headless in a temporary project folder and looks at what it
// prints, what it leaves behind and whether the done signal reaches a listener.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/done_listener.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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

struct RunResult {
    int exit_code = -1;
    std::string out, err;
};

class ShellProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("varl-shell-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        project_ = root_ / "proj";
        for (const char* d : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(project_ / d);
        // The receivers' sockets live under this test's own runtime folder; the program inherits it.
        fs::create_directories(root_ / "run");
        setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
        varl::done_socket_dir(true);
        receiver_ = 10000 + getpid() % 80000;
    }
    void TearDown() override { fs::remove_all(root_); }

    void write_path_pth(const std::string& line2, const std::string& line4) {
        std::ofstream(project_ / "path.pth", std::ios::binary)
            << "/opt/varl/bin\n"
            << line2 << "\n"
            << (project_ / "DATA" / "bridge.dat").string() << "\n"
            << line4 << "\n0\n0\n0\n0\n";
    }

    RunResult run(const std::string& mode = "") {
        std::string cmd = "cd '" + project_.string() + "' && VARL_HEADLESS=1 ";
        if (!mode.empty()) cmd += "SHELL_PROBE_MODE=" + mode + " ";
        cmd += "'" SHELL_PROBE "' >'" + (root_ / "out").string() + "' 2>'" + (root_ / "err").string() + "'";
        int st = std::system(cmd.c_str());
        RunResult r;
        r.exit_code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = read_all(root_ / "out");
        r.err = read_all(root_ / "err");
        return r;
    }

    fs::path root_, project_;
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
    } cases[] = {
        {"no path.pth", false, "", "", {"path.pth", "not found", project_.string()}},
        {"line 4 not a number", true, project_.string(), "abc", {"path.pth", "4"}},
        {"blank project folder", true, "   ", "0", {"no project"}},
        {"project folder missing", true, (root_ / "gone").string(), "0", {"no project", "gone"}},
    };
    for (const auto& c : cases) {
        fs::remove(project_ / "path.pth");
        if (c.write) write_path_pth(c.line2, c.line4);
        varl::DoneListener l(receiver_);
        RunResult r = run();
        EXPECT_EQ(r.exit_code, 1) << c.name;
        for (const auto& m : c.in_message)
            EXPECT_NE(r.err.find(m), std::string::npos) << c.name << ": " << r.err;
        // The message is shown in the window too, before the termination text.
        std::vector<std::string> lines = lines_of(r.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back(), "  模块结束，退出码:1") << c.name;
        EXPECT_EQ(lines[lines.size() - 2] + "\n", r.err) << c.name;
        EXPECT_TRUE(received(l).empty()) << c.name;
    }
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
}

}  // namespace
