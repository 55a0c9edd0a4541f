// Runs of the built varl-in that try what a hurried engineer or a hostile file does to a project:
// two runs at once, a run ended by a signal, a failed run after a complete one, a data file that
// is one of the run's own files, files without line ends, path.pth values out of range, data files
// saved in another encoding, and data errors that must name their line and value.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "analysis/input/tests/input_fixture.h"

namespace varl::test {
namespace {

std::string varl_in() {
    return env_or("VARL_BIN", "build/bin") + "/varl-in";
}

fs::path source_dir() {
    return env_or("VARL_SOURCE", ".");
}

// The small example bridge (GBK), a data file that passes the check.
std::string small_bridge() {
    return read_file(source_dir() / "examples/small-bridge/DATA/small.dat");
}

// The largest model the limits allow (1500 elements, 300 check stages), written once by the
// benchmark's generator; its chapter 12 runs long enough to be caught in the middle.
const std::string& large_model() {
    static const std::string text = [] {
        const varl::testing::TempDir dir("varl-large-model");
        const fs::path out = dir.dir() / "large.dat";
        python_output("bench/make_large_model.py", shell_quoted(out));
        return read_file(out);
    }();
    return text;
}

// The 1-based line of the first line of `text` that holds `part`; 0 when none does.
long line_of(const std::string& text, const std::string& part) {
    const auto lines = split_lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) return static_cast<long>(i + 1);
    return 0;
}

// `text` with the first occurrence of `from` replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Every file of TEMP and RESULT with its bytes, and path.pth.
std::map<std::string, std::string> outputs(const TempProject& p) {
    std::map<std::string, std::string> files;
    for (const char* d : {"TEMP", "RESULT"})
        for (const auto& e : fs::directory_iterator(p.dir() / d))
            files[std::string(d) + "/" + e.path().filename().string()] = read_file(e.path());
    files["path.pth"] = p.path_pth();
    return files;
}

struct Background {
    pid_t pid = -1;
    fs::path out, err;
};

// Starts `shell` -c `command` with varl-in's path as $0, headless in the project, its output going
// to files beside the project; in a process group of its own when `own_group` (a terminal's
// foreground job).
Background start_shell(const TempProject& p, const std::string& shell, const std::string& command,
                       const std::string& tag, bool own_group) {
    Background b;
    b.out = p.dir().parent_path() / ("out-" + tag);
    b.err = p.dir().parent_path() / ("err-" + tag);
    const std::string program = varl_in();
    b.pid = ::fork();
    if (b.pid == 0) {
        if (own_group) ::setpgid(0, 0);
        if (::chdir(p.dir().c_str()) != 0) ::_exit(127);
        ::setenv("VARL_HEADLESS", "1", 1);
        const int o = ::open(b.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(b.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execlp(shell.c_str(), shell.c_str(), "-c", command.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return b;
}

// Starts varl-in headless in the project, its output going to files beside the project; its
// process id is the run's.
Background start(const TempProject& p, const std::string& tag) {
    return start_shell(p, "sh", "exec \"$0\"", tag, false);
}

// Waits until the file holds the text (what the window has shown); false after 60 s.
bool wait_for_text(const fs::path& file, const std::string& text) {
    for (int k = 0; k < 60000; ++k) {
        if (read_file(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

int wait_status(pid_t pid) {
    int st = 0;
    ::waitpid(pid, &st, 0);
    return st;
}

// Runs varl-in in the project with its address space limited to `kib` KiB (ulimit -v).
RunResult run_limited(const TempProject& p, long kib) {
    return p.run(varl_in(), "ulimit -v " + std::to_string(kib) + "; ");
}

bool empty_folder(const fs::path& d) {
    return fs::is_empty(d);
}

class RunSafety : public ::testing::Test {
  protected:
    RunSafety() : project_(0) {}
    TempProject project_;
};

TEST_F(RunSafety, ASecondRunInTheProjectStopsAndTheFirstWritesWhatItWritesAlone) {
    ASSERT_FALSE(large_model().empty());
    write_file(project_.data_file(), large_model());
    ASSERT_EQ(project_.run(varl_in()).exit_code, 0);
    const auto alone = outputs(project_);
    project_.write_path_pth(project_.data_file().string());

    const Background first = start(project_, "first");
    ASSERT_TRUE(wait_for_text(first.out, "验算阶段  1")) << read_file(first.out);
    // Held still while the second one runs, so that the two runs surely overlap.
    ::kill(first.pid, SIGSTOP);
    const RunResult second = project_.run(varl_in());
    ::kill(first.pid, SIGCONT);

    EXPECT_EQ(second.exit_code, 1);
    EXPECT_NE(second.err.find("项目正在运行另一程序"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("varl-in (process " + std::to_string(first.pid) + ")"), std::string::npos)
        << second.err;
    const int st = wait_status(first.pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << read_file(first.err);
    EXPECT_TRUE(outputs(project_) == alone) << "the outputs differ from those of a run alone";
}

TEST_F(RunSafety, ARunEndedBySigtermInChapter12LeavesNoTempFileAndTheNextRunCompletes) {
    ASSERT_FALSE(large_model().empty());
    write_file(project_.data_file(), large_model());
    const std::string pth = project_.path_pth();
    const Background run = start(project_, "term");
    ASSERT_TRUE(wait_for_text(run.out, "验算阶段 10")) << read_file(run.out);
    ::kill(run.pid, SIGTERM);
    const int st = wait_status(run.pid);
    // Cleaned up as an error stop, then ended by the signal itself.
    ASSERT_TRUE(WIFSIGNALED(st)) << "the run did not end by the signal";
    EXPECT_EQ(WTERMSIG(st), SIGTERM);
    EXPECT_TRUE(empty_folder(project_.dir() / "TEMP"));
    EXPECT_EQ(project_.report_lines_utf8().back(),
              " xxx错误! 运行中止, 本报告不完整: 运行被信号SIGTERM中止; 本次运行已开始写的TEMP文件已删除");
    EXPECT_EQ(project_.path_pth(), pth);
    EXPECT_NE(read_file(run.err).find("SIGTERM"), std::string::npos);

    EXPECT_EQ(project_.run(varl_in()).exit_code, 0);
    EXPECT_TRUE(fs::exists(project_.temp("in-sechk.019")));
}

// Whether the project's chain state records a completed run of varl-in.
bool input_check_completed(const TempProject& p) {
    for (const std::string& line : split_lines(read_file(p.path(".varl.chain"))))
        if (line.rfind("completed varl-in ", 0) == 0) return true;
    return false;
}

const std::string kStoppedBy = " xxx错误! 运行中止, 本报告不完整: 运行被信号";

// Ctrl-C in the middle of a loop of runs (SIGINT to the loop's process group): the run cleans up,
// ends by SIGINT, and the shell stops the loop; the second run never starts.
TEST_F(RunSafety, CtrlCInAShellLoopOfRunsStopsTheLoop) {
    ASSERT_FALSE(large_model().empty());
    write_file(project_.data_file(), large_model());
    const Background loop =
        start_shell(project_, "bash", "for i in 1 2; do echo $i >>started; \"$0\"; done", "loop", true);
    ASSERT_TRUE(wait_for_text(loop.out, "验算阶段 10")) << read_file(loop.out);
    ASSERT_EQ(::kill(-loop.pid, SIGINT), 0);
    const int st = wait_status(loop.pid);
    EXPECT_EQ(read_file(project_.path("started")), "1\n");
    ASSERT_TRUE(WIFSIGNALED(st)) << (WIFEXITED(st) ? WEXITSTATUS(st) : -1);
    EXPECT_EQ(WTERMSIG(st), SIGINT);
    EXPECT_TRUE(empty_folder(project_.dir() / "TEMP"));
    EXPECT_EQ(project_.report_lines_utf8().back().rfind(kStoppedBy + "SIGINT中止", 0), 0u);
    EXPECT_FALSE(input_check_completed(project_));
}

// A run started with a signal ignored (nohup: SIGHUP; a background job of a non-interactive
// shell: SIGINT) goes on through that signal to its complete end.
TEST_F(RunSafety, ARunStartedWithASignalIgnoredCompletesThroughIt) {
    ASSERT_FALSE(large_model().empty());
    write_file(project_.data_file(), large_model());
    const struct {
        const char* name;
        std::string command;  // writes the run's process id into the file "pid"
        int sig;
    } cases[] = {
        {"nohup", "echo $$ >pid; exec nohup \"$0\"", SIGHUP},
        {"background", "\"$0\" & echo $! >pid; wait $!", SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(project_.path("pid"));
        const Background run = start_shell(project_, "sh", c.command, c.name, false);
        ASSERT_TRUE(wait_for_text(run.out, "验算阶段 10")) << read_file(run.out);
        const std::string pid = read_file(project_.path("pid"));
        ASSERT_FALSE(pid.empty());
        ASSERT_FALSE(input_check_completed(project_));  // still at work
        ASSERT_EQ(::kill(static_cast<pid_t>(std::stol(pid)), c.sig), 0);
        const int st = wait_status(run.pid);
        ASSERT_TRUE(WIFEXITED(st)) << WTERMSIG(st);
        EXPECT_EQ(WEXITSTATUS(st), 0) << read_file(run.err);
        EXPECT_TRUE(input_check_completed(project_));
        EXPECT_TRUE(fs::exists(project_.temp("in-sechk.019")));
        EXPECT_EQ(read_file(run.err).find("运行被信号"), std::string::npos) << read_file(run.err);
    }
}

// A run whose standard output is closed early (a reader that quits at the line it looked for, as
// `| head` or `| grep -q` do) stops with the clean-up of an error stop and says so on standard
// error; the shell sees 128 + SIGPIPE.
TEST_F(RunSafety, ARunWhoseOutputIsClosedEarlyStopsWithItsCleanUp) {
    ASSERT_FALSE(large_model().empty());
    write_file(project_.data_file(), large_model());
    const Background run = start_shell(
        project_, "bash", "\"$0\" 2>err-run | grep -q '验算阶段 10'; echo ${PIPESTATUS[0]} >status", "head", false);
    const int st = wait_status(run.pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(read_file(project_.path("status")), std::to_string(128 + SIGPIPE) + "\n");
    EXPECT_TRUE(empty_folder(project_.dir() / "TEMP"));
    EXPECT_FALSE(input_check_completed(project_));
    const std::vector<std::string> report = project_.report_lines_utf8();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back().rfind(kStoppedBy + "SIGPIPE中止(输出已被关闭)", 0), 0u);
    EXPECT_EQ(read_file(project_.path("err-run")),
              "运行被信号SIGPIPE中止(输出已被关闭); 本次运行已开始写的TEMP文件已删除\n");
}

TEST_F(RunSafety, AFailedRunAfterACompleteOneLeavesNoneOfItsOutputs) {
    write_file(project_.data_file(), small_bridge());
    ASSERT_EQ(project_.run(varl_in()).exit_code, 0);
    ASSERT_FALSE(empty_folder(project_.dir() / "TEMP"));
    const std::string pth = project_.path_pth();

    // The same data cut off after chapter 2: the run stops in chapter 3.
    const std::string data = small_bridge();
    write_file(project_.data_file(), data.substr(0, data.find(gbk("第三章"))));
    const RunResult r = project_.run(varl_in());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(empty_folder(project_.dir() / "TEMP"));
    EXPECT_EQ(project_.path_pth(), pth);  // the run values of the complete run stay
}

TEST_F(RunSafety, ADataFileThatIsOneOfTheRunsOwnFilesIsRefusedAndLeftAsItWas) {
    const std::string data = small_bridge();
    struct Case {
        const char* name;
        const char* file;     // where the data are, in the project
        const char* line3;    // path.pth line 3, in the project
        const char* link;     // "hard" or "soft": line3 is a link to `file`
    } cases[] = {
        {"the clean copy", "TEMP/inputdat.tmp", "TEMP/inputdat.tmp", ""},
        {"the clean copy, other letter case", "TEMP/inputdat.tmp", "temp/INPUTDAT.TMP", ""},
        {"the report", "RESULT/input.chk", "RESULT/input.chk", ""},
        {"ModelFile", "TEMP/1-2.001", "TEMP/1-2.001", ""},
        {"a chapter-12 output", "TEMP/in-sechk.019", "TEMP/in-sechk.019", ""},
        {"a hard link to ModelFile", "TEMP/1-2.001", "DATA/model.dat", "hard"},
        {"a symbolic link to the report", "RESULT/input.chk", "DATA/report.dat", "soft"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* d : {"TEMP", "RESULT"}) {
            fs::remove_all(project_.dir() / d);
            fs::create_directories(project_.dir() / d);
        }
        fs::remove(project_.dir() / c.line3);
        write_file(project_.dir() / c.file, data);
        if (std::string(c.link) == "hard") fs::create_hard_link(project_.dir() / c.file, project_.dir() / c.line3);
        if (std::string(c.link) == "soft") fs::create_symlink(project_.dir() / c.file, project_.dir() / c.line3);
        project_.write_path_pth((project_.dir() / c.line3).string());
        const std::string pth = project_.path_pth();

        const RunResult r = project_.run(varl_in());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("本程序运行时要写的文件"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(project_.dir() / c.file), data);
        EXPECT_EQ(project_.path_pth(), pth);
        if (std::string(c.link) == "hard") fs::remove(project_.dir() / c.line3);
        if (std::string(c.link) == "soft") fs::remove(project_.dir() / c.line3);
    }
    // path.pth itself, rewritten at the end of a complete run.
    project_.write_path_pth((project_.dir() / "path.pth").string());
    const std::string pth = project_.path_pth();
    const RunResult r = project_.run(varl_in());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("本程序运行时要写的文件"), std::string::npos) << r.err;
    EXPECT_EQ(project_.path_pth(), pth);
}

// The address space varl-in may use in the tests of endless files: 100 MiB.
constexpr long kMemoryLimitKiB = 100 * 1024;

TEST_F(RunSafety, FilesWithoutEndOrLineEndsAreReadInBoundedMemory) {
    // 1 GiB without a line end (sparse: no disk used).
    {
        const fs::path huge = project_.dir() / "DATA" / "huge.dat";
        const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 1L << 30), 0);
        ::close(fd);
        project_.write_path_pth(huge.string());
        const RunResult r = run_limited(project_, kMemoryLimitKiB);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("超过数据文件的上限"), std::string::npos) << r.err;
        EXPECT_TRUE(empty_folder(project_.dir() / "TEMP"));
        fs::remove(huge);
    }
    // A good file followed by 200 MB of blank lines: too large to be a data file.
    {
        const fs::path padded = project_.dir() / "DATA" / "padded.dat";
        write_file(padded, small_bridge() + std::string(200'000'000, '\n'));
        project_.write_path_pth(padded.string());
        const RunResult r = run_limited(project_, kMemoryLimitKiB);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("超过数据文件的上限"), std::string::npos) << r.err;
        fs::remove(padded);
    }
    // Below the limit, 12 million blank lines after the data: a clean run, the same outputs as
    // the data alone.
    {
        write_file(project_.data_file(), small_bridge());
        project_.write_path_pth(project_.data_file().string());
        ASSERT_EQ(project_.run(varl_in()).exit_code, 0);
        const auto alone = outputs(project_);
        project_.write_path_pth(project_.data_file().string());
        write_file(project_.data_file(), small_bridge() + std::string(12'000'000, '\n'));
        const RunResult r = run_limited(project_, kMemoryLimitKiB);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // The index of the data lines stamps the data file it indexes (its line count, size and
        // digest), which the blank lines change; every other output is the same.
        auto padded = outputs(project_);
        auto unpadded = alone;
        const std::string index = "TEMP/1-2.lin";
        EXPECT_EQ(padded.erase(index), 1u);
        EXPECT_EQ(unpadded.erase(index), 1u);
        EXPECT_TRUE(padded == unpadded);
    }
    // A device that never ends.
    {
        project_.write_path_pth("/dev/zero");
        const RunResult r = run_limited(project_, kMemoryLimitKiB);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("不是普通文件"), std::string::npos) << r.err;
    }
}

TEST_F(RunSafety, StartRefusalsSayWhatIsWrongAndWriteNothing) {
    const std::string dir = project_.dir().string();
    const std::string data = project_.data_file().string();
    const std::string good = small_bridge();
    // UTF-8 and UTF-16 forms of the data, as an editor saves them.
    const std::string utf8 = gbk_to_utf8(good);
    std::string utf16 = "\xFF\xFE";
    for (char ch : std::string("NEW VERSION\n16\n")) utf16 += std::string{ch, '\0'};
    struct Case {
        const char* name;
        std::string path_pth;
        std::string data;  // written to DATA/bridge.dat
        const char* in_err;
        const char* on_screen;
    };
    const std::vector<Case> cases = {
        {"receiver 100000", "/opt\n" + dir + "\n" + data + "\n100000\n0\n0\n0\n0\n", good, "100000",
         "错误！path.pth第4行(前端接收号)应在0至99999之间"},
        {"receiver -5", "/opt\n" + dir + "\n" + data + "\n-5\n0\n0\n0\n0\n", good, "-5",
         "错误！path.pth第4行(前端接收号)应在0至99999之间"},
        {"project folder /", "/opt\n/\n" + data + "\n0\n0\n0\n0\n0\n", good, "root", "错误！尚未建立或打开项目"},
        {"UTF-8 with a byte-order mark", "", "\xEF\xBB\xBF" + utf8, "带字节顺序标记(BOM)的UTF-8", "请另存为GBK"},
        {"UTF-8", "", utf8, "UTF-8编码", "请另存为GBK"},
        {"UTF-16", "", utf16, "UTF-16编码", "请另存为GBK"},
        {"data file is a folder", "/opt\n" + dir + "\n" + dir + "/DATA\n0\n0\n0\n0\n0\n", good, "是一个文件夹",
         "数据文件是文件夹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path_pth.empty()) {
            project_.write_path_pth(data);
        } else {
            project_.write_raw_path_pth(c.path_pth);
        }
        write_file(project_.data_file(), c.data);
        const std::string pth = project_.path_pth();
        const RunResult r = project_.run(varl_in());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find(c.in_err), std::string::npos) << r.err;
        EXPECT_NE(r.out.find(c.on_screen), std::string::npos) << r.out;
        EXPECT_TRUE(empty_folder(project_.dir() / "TEMP"));
        EXPECT_TRUE(empty_folder(project_.dir() / "RESULT"));
        EXPECT_EQ(project_.path_pth(), pth);
    }
    // path.pth that is a folder.
    fs::remove(project_.dir() / "path.pth");
    fs::create_directories(project_.dir() / "path.pth");
    const RunResult r = project_.run(varl_in());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("it is a folder"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("错误！尚未建立或打开项目"), std::string::npos) << r.out;
}

TEST_F(RunSafety, DataErrorsNameTheirLineAndValueOnStandardErrorToo) {
    const std::string small = small_bridge();
    const std::string prestressed = read_file(fs::path(env_or("VARL_BIN", "build/bin")) / "../example/template.001");
    ASSERT_FALSE(prestressed.empty());
    struct Case {
        const char* name;
        std::string data;
        long line;               // the data file's line the message must name
        const char* value;       // the value as the engineer wrote it
        bool line_in_report = true;  // false: the report echoes the row with a caret instead
    };
    const std::string nelem_row = "   6     7     2     2     1     1     7     7     1      0     2      1     0      0";
    const std::string material_row = "     0.25     0.0015   0.006   1860.0  1260.0  390.0  1";
    const std::vector<Case> cases = {
        {"a row number beyond its table", replaced(small, "\n 6    6   7\n", "\n 12345    6   7\n"),
         line_of(small, " 6    6   7"), "12345", false},
        {"a row number beyond a real table", replaced(small, "\n 6    1.0E20\n", "\n 12345    1.0E20\n"),
         line_of(small, " 6    1.0E20"), "12345"},
        {"a generation increment that misses its end row",
         replaced(small, "\n 1    1   2   1\n 6    6   7\n", "\n 1    1   2   2\n 6    6   7\n"),
         line_of(small, " 6    6   7"), "IAUTO=2"},
        {"a count above its capacity", replaced(small, nelem_row, "   1501" + nelem_row.substr(4)),
         line_of(small, nelem_row), "1501"},
        {"IFSTRAND above any integer", replaced(prestressed, material_row, material_row.substr(0, material_row.size() - 1) + "3e9"),
         line_of(prestressed, material_row), "3e9"},
        {"safety grade 4", replaced(small, "\n  0        2\n", "\n  0        4\n"), line_of(small, "  0        2"), "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.line, 0);
        write_file(project_.data_file(), c.data);
        const RunResult r = project_.run(varl_in());
        EXPECT_EQ(r.exit_code, 1);
        // The line is named alone ("数据文件第N行") or with the row it pairs with ("数据文件第M行和第N行").
        const std::string line = "第" + std::to_string(c.line) + "行";
        EXPECT_NE(r.err.find("数据文件第"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.value), std::string::npos) << r.err;
        // The report holds the same message.
        if (c.line_in_report) {
            EXPECT_NE(project_.report_utf8().find(line), std::string::npos);
        }
        EXPECT_TRUE(empty_folder(project_.dir() / "TEMP"));
    }
}

}  // namespace
}  // namespace varl::test
