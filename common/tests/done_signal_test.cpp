// The done signal and its listener: the exact datagram, no signal for N <= 0, refusal of wrong
// sizes, other users and unsafe socket folders, and stale sockets.

#include "common/done_signal.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "common/done_listener.h"
#include "common/tests/test_util.h"

namespace varl {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

// The message that post_module_done sends and every listener here must receive: 2024 followed by
// two zeros.
const DoneMessage kDone = {2024, 0, 0};
// Long enough for a datagram already sent to a local socket to be seen; a silence test only.
constexpr auto kQuiet = 300ms;

// Copies the path together with its terminating NUL into sun_path, so the path must fit in that
// field.
sockaddr_un address_of(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

// A plain datagram socket bound at a path, to see the bytes exactly as they arrive.
class RawReceiver {
  public:
    // Binding creates the socket file at `path`. Any bind failure throws, for example when a file
    // already has that name.
    explicit RawReceiver(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a = address_of(path);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    }
    ~RawReceiver() { ::close(fd_); }
    // The next datagram's bytes, or nothing within the wait.
    std::optional<std::string> next(std::chrono::milliseconds wait) {
        // The wait is converted to microseconds for SO_RCVTIMEO. When nothing arrives in time,
        // recv returns -1 and next gives nullopt.
        timeval tv{0, static_cast<suseconds_t>(wait.count() * 1000)};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[64];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n < 0) return std::nullopt;
        return std::string(buf, static_cast<std::size_t>(n));
    }

  private:
    int fd_ = -1;
};

// Sends `bytes` as one datagram to `path` and asserts that every byte was accepted.
void send_raw(const std::string& path, const std::string& bytes) {
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a = address_of(path);
    ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a),
              static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Each test gets its own socket folder through XDG_RUNTIME_DIR.
class DoneSignal : public ::testing::Test {
  protected:
    // Saves the caller's XDG_RUNTIME_DIR so TearDown can restore it, or unset it if there was
    // none. `sockets` is the varlw folder that the code under test derives from that variable.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        sockets = runtime / "varlw";
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    // Creates the folder with mode 0700, for tests that bind their own receivers before any
    // DoneListener has created it.
    void make_socket_dir() { ASSERT_EQ(::mkdir(sockets.c_str(), 0700), 0); }

    TempDir runtime;
    std::string sockets;

  private:
    std::optional<std::string> saved_;
};

// The listener creates the folder with mode 0700. One post yields exactly one message. A second
// receive stays empty for kQuiet, so nothing was duplicated, and nothing was counted as rejected.
TEST_F(DoneSignal, ListenerReceivesExactlyOneDoneMessage) {
    DoneListener listener(4321);
    EXPECT_EQ(listener.socket_path(), sockets + "/4321.sock");
    struct stat st;
    ASSERT_EQ(::stat(sockets.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    post_module_done(4321);
    auto got = listener.receive(10s, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], kDone);
    EXPECT_TRUE(listener.receive(kQuiet, 1).empty());
    EXPECT_EQ(listener.rejected(), 0u);
}

// The datagram is three 32-bit little-endian fields, 12 bytes in all: 2024, then two zeros.
TEST_F(DoneSignal, DatagramIsTwelveLittleEndianBytes) {
    make_socket_dir();
    RawReceiver raw(sockets + "/7.sock");
    post_module_done(7);
    auto bytes = raw.next(10s);
    ASSERT_TRUE(bytes.has_value());
    // 2024 = 0x000007E8.
    EXPECT_EQ(*bytes, std::string("\xE8\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12));
}

// Receivers are bound at 0.sock and -1.sock so that any datagram sent to those numbers would be
// caught. Neither gets one, and a listener for 0 throws.
TEST_F(DoneSignal, NothingIsSentForReceiverZeroOrNegative) {
    make_socket_dir();
    RawReceiver zero(sockets + "/0.sock");
    RawReceiver minus(sockets + "/-1.sock");
    post_module_done(0);
    post_module_done(-1);
    EXPECT_FALSE(zero.next(kQuiet).has_value());
    EXPECT_FALSE(minus.next(kQuiet).has_value());
    EXPECT_THROW(DoneListener(0), DoneSignalError);
}

// A missing folder and a folder with no socket must both pass silently. Reaching the end without
// an exception is the whole test.
TEST_F(DoneSignal, SendingToNobodyIsIgnored) {
    post_module_done(99);  // no folder at all
    make_socket_dir();
    post_module_done(99);  // folder but no receiver
    SUCCEED();
}

// Five datagrams of wrong sizes (0, 4, 11, 13 and 16 bytes) are each counted in rejected(). The
// valid message sent after them still arrives, so a rejection does not end receive.
TEST_F(DoneSignal, ListenerRefusesDatagramsOfWrongSize) {
    DoneListener listener(12);
    for (std::size_t size : {0u, 4u, 11u, 13u, 16u})
        send_raw(listener.socket_path(), std::string(size, '\0'));
    post_module_done(12);
    auto got = listener.receive(10s, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], kDone);
    EXPECT_EQ(listener.rejected(), 5u);
}

// Only root can switch the child to user 65534. The child connects first, because afterwards it
// could not enter the root-owned 0700 folder. The datagram does reach the socket, but the listener
// rejects it and counts it.
TEST_F(DoneSignal, ListenerRefusesAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to send as another user";
    DoneListener listener(13);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Connect while still allowed into the 0700 folder, then send as user 65534.
        int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un a = address_of(listener.socket_path());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ::_exit(2);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        auto bytes = encode_done_message(kDone);
        ::_exit(::send(fd, bytes.data(), bytes.size(), 0) == 12 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(listener.receive(kQuiet, 1).empty());
    EXPECT_EQ(listener.rejected(), 1u);
}

// Each mode grants group or others some access, so the sender stays silent and a new listener
// throws. Once the mode is back to 0700, the same listener receives again: the refusal is checked
// on each send.
TEST_F(DoneSignal, UnsafeSocketFolderIsNotUsed) {
    DoneListener listener(21);
    // A folder that others may enter or write could hold a planted socket: the sender stays
    // silent and a new listener refuses the folder.
    for (mode_t mode : {0777, 0750, 0701, 0710}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(sockets.c_str(), mode), 0);
        post_module_done(21);
        EXPECT_TRUE(listener.receive(kQuiet, 1).empty());
        EXPECT_THROW(DoneListener(22), DoneSignalError);
    }
    ASSERT_EQ(::chmod(sockets.c_str(), 0700), 0);
    post_module_done(21);
    EXPECT_EQ(listener.receive(10s, 1).size(), 1u);
}

// A symbolic link to a proper 0700 folder is still refused. As root, a real folder owned by user
// 65534 is refused as well.
TEST_F(DoneSignal, SymlinkedOrForeignSocketFolderIsNotUsed) {
    std::filesystem::create_directory(runtime / "real");
    ASSERT_EQ(::chmod((runtime / "real").c_str(), 0700), 0);
    std::filesystem::create_directory_symlink(runtime / "real", sockets);
    EXPECT_FALSE(done_socket_dir_is_safe(sockets));
    EXPECT_THROW(DoneListener(5), DoneSignalError);
    if (::geteuid() == 0) {
        std::filesystem::remove(sockets);
        make_socket_dir();
        ASSERT_EQ(::chown(sockets.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(done_socket_dir_is_safe(sockets));
        EXPECT_THROW(DoneListener(5), DoneSignalError);
    }
}

// A socket file left by a closed receiver, with no process bound to it, is replaced by the new
// listener. A name held by a live listener is refused, and so is a regular file, whose contents
// stay as they were.
TEST_F(DoneSignal, StaleSocketIsReplacedLiveOneAndOtherFilesAreNot) {
    make_socket_dir();
    {
        RawReceiver ended(sockets + "/30.sock");  // closed below without removing its file
    }
    ASSERT_TRUE(std::filesystem::exists(sockets + "/30.sock"));
    DoneListener listener(30);
    post_module_done(30);
    EXPECT_EQ(listener.receive(10s, 1).size(), 1u);

    EXPECT_THROW(DoneListener(30), DoneSignalError);  // listener 30 is alive

    test::write_file(sockets + "/31.sock", "not a socket");
    EXPECT_THROW(DoneListener(31), DoneSignalError);
    EXPECT_EQ(test::read_file(sockets + "/31.sock"), "not a socket");
}

// The listener's destructor removes its socket file.
TEST_F(DoneSignal, ListenerRemovesItsSocketAtTheEnd) {
    { DoneListener listener(40); }
    EXPECT_FALSE(std::filesystem::exists(sockets + "/40.sock"));
}

// An absolute XDG_RUNTIME_DIR is used as given. A relative, empty or unset value falls back to
// /tmp/varlw-<uid>.
TEST_F(DoneSignal, SocketFolderFollowsTheEnvironment) {
    EXPECT_EQ(done_socket_dir_path(), runtime.path() + "/varlw");
    EXPECT_EQ(done_socket_path(17), runtime.path() + "/varlw/17.sock");
    const std::string fallback = "/tmp/varlw-" + std::to_string(::getuid());
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(done_socket_dir_path(), fallback);
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    EXPECT_EQ(done_socket_dir_path(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(done_socket_dir_path(), fallback);
}

}  // namespace
}  // namespace varl
