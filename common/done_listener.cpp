#include "common/done_listener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace varl {
namespace {

sockaddr_un socket_address(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        throw DoneSignalError("the socket path " + path + " is too long for a Unix socket");
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

std::string errno_text() {
    return std::strerror(errno);
}

// Removes a socket file that no receiver holds any more; refuses to touch a live one or a file
// that is not a socket.
void clear_stale_socket(const std::string& path, const sockaddr_un& addr) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    if (!S_ISSOCK(st.st_mode)) throw DoneSignalError(path + " exists and is not a socket; it is left alone");
    int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) throw DoneSignalError("cannot create a socket: " + errno_text());
    int rc = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    int err = errno;
    ::close(probe);
    if (rc == 0) throw DoneSignalError("another receiver is bound to " + path);
    if (err != ECONNREFUSED && err != ENOENT)
        throw DoneSignalError("cannot check the old socket " + path + ": " + std::strerror(err));
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw DoneSignalError("cannot remove the old socket " + path + ": " + errno_text());
}

}  // namespace

DoneListener::DoneListener(long receiver) : receiver_(receiver) {
    if (receiver <= 0)
        throw DoneSignalError("receiver number " + std::to_string(receiver) + " is not positive");
    path_ = done_socket_dir(true) + "/" + std::to_string(receiver) + ".sock";
    sockaddr_un addr = socket_address(path_);
    clear_stale_socket(path_, addr);

    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw DoneSignalError("cannot create a socket: " + errno_text());
    int on = 1;
    if (::setsockopt(fd_, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        std::string msg = "cannot bind " + path_ + ": " + errno_text();
        ::close(fd_);
        fd_ = -1;
        throw DoneSignalError(msg);
    }
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0) {
        inode_ = st.st_ino;
        device_ = st.st_dev;
    }
}

DoneListener::~DoneListener() {
    if (fd_ >= 0) ::close(fd_);
    // Remove the socket file only when it is still the one this listener made.
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == inode_ &&
        st.st_dev == device_)
        ::unlink(path_.c_str());
}

std::vector<DoneMessage> DoneListener::receive(std::chrono::milliseconds timeout, std::size_t max_count) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + timeout;
    std::vector<DoneMessage> got;
    while (got.size() < max_count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left < 0) left = 0;
        pollfd pfd{fd_, POLLIN, 0};
        int ready = ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            throw DoneSignalError("waiting on " + path_ + " failed: " + errno_text());
        }
        if (ready == 0) break;

        unsigned char data[kDoneMessageSize + 4];
        alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(ucred))];
        iovec iov{data, sizeof data};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // MSG_TRUNC makes the call return the datagram's real length, so that a longer one is
        // seen as such and not taken for its first 12 bytes.
        ssize_t n = ::recvmsg(fd_, &msg, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            throw DoneSignalError("receiving on " + path_ + " failed: " + errno_text());
        }
        bool same_user = false;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
                c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                ucred cred;
                std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
                same_user = cred.uid == ::getuid();
            }
        }
        if (!same_user || (msg.msg_flags & MSG_CTRUNC) || n != static_cast<ssize_t>(kDoneMessageSize)) {
            ++rejected_;
            continue;
        }
        got.push_back(decode_done_message(data));
    }
    return got;
}

}  // namespace varl
