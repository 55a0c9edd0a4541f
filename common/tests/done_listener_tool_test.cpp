// The done-listener program: prints each accepted message, stops after --count, ends with 1 when
// the time runs out, and refuses bad arguments.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "common/done_signal.h"
#include "common/tests/test_util.h"

namespace varl {
namespace {

using test::TempDir;

// The exit code is -1 when the program did not exit normally. `out` holds everything it wrote to
// standard output.
struct ToolRun {
    int exit_code = -1;
    std::string out;
};

class DoneListenerTool : public ::testing::Test {
  protected:
    // Uses VARL_BIN when it is set and not empty, and the built-in fallback otherwise.
    // XDG_RUNTIME_DIR points at a temporary folder, so the program's socket and ready file land
    // there.
    void SetUp() override {
        const char* bin = std::getenv("VARL_BIN");
        if (!bin || !*bin) bin = VARL_BIN_FALLBACK;
        program = std::string(bin) + "/done-listener";
        ASSERT_TRUE(std::filesystem::exists(program)) << program;
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }

    // Starts the program; `while_running` is called once it has created its ready file.
    ToolRun run(std::vector<std::string> args, const std::function<void()>& while_running = {}) {
        // The ready file is removed first so that one left by an earlier run is not taken as the
        // signal that this run is ready.
        const std::string ready = runtime / "ready";
        std::filesystem::remove(ready);
        args.insert(args.begin(), program);
        // --ready-file is passed only when there is work to do while the program runs. Other runs
        // get no wait.
        if (while_running) {
            args.push_back("--ready-file");
            args.push_back(ready);
        }
        // O_CLOEXEC closes both pipe ends in the child at exec. The duplicate that dup2 puts on fd
        // 1 does not carry the flag, so it stays open as standard output.
        int pipefd[2];
        EXPECT_EQ(::pipe2(pipefd, O_CLOEXEC), 0);
        pid_t pid = ::fork();
        // In the child, exit code 127 marks an execv that failed.
        if (pid == 0) {
            ::dup2(pipefd[1], 1);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(pipefd[1]);
        if (while_running) {
            // Polls every 10 ms, 1000 times, so the program has at most about 10 seconds to create
            // its ready file.
            for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(std::filesystem::exists(ready));
            while_running();
        }
        // The parent closed its write end, so this loop reaches end of file only when the program
        // closes its standard output, in practice when it exits.
        ToolRun r;
        char buf[256];
        ssize_t n;
        while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
        ::close(pipefd[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    TempDir runtime;
    std::string program;
};

// With --count 2 the program exits 0 after the second message, printing one line per message with
// its three fields, here 2024 0 0. Its socket file under varlw is gone once it ends.
TEST_F(DoneListenerTool, PrintsEachMessageUntilTheCount) {
    ToolRun r = run({"777", "--timeout", "20", "--count", "2"}, [] {
        post_module_done(777);
        post_module_done(777);
    });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "2024 0 0\n2024 0 0\n");
    EXPECT_FALSE(std::filesystem::exists(runtime / "varlw/777.sock"));
}

// With no message posted, a --timeout of 0.3 seconds makes the program exit with 1 and print
// nothing.
TEST_F(DoneListenerTool, TimesOutWithoutMessage) {
    ToolRun r = run({"778", "--timeout", "0.3"}, [] {});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(DoneListenerTool, RefusesBadArguments) {
    // Each argument list must end in exit code 2. The lists are: no arguments, receivers 0 and
    // 100000, a receiver that is not a number, --count 0, a negative --timeout, --count with no
    // value, and a second positional argument. These runs get no ready file, so the program has to
    // end by itself.
    const std::vector<std::vector<std::string>> bad = {{},
                                                       {"0"},
                                                       {"100000"},
                                                       {"x"},
                                                       {"5", "--count", "0"},
                                                       {"5", "--timeout", "-1"},
                                                       {"5", "--count"},
                                                       {"5", "6"}};
    for (const auto& args : bad) {
        ToolRun r = run(args);
        EXPECT_EQ(r.exit_code, 2) << (args.empty() ? "" : args[0]);
    }
}

}  // namespace
}  // namespace varl
