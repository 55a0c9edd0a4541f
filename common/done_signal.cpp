#include "common/done_signal.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace varl {

std::string done_socket_dir_path() {
    // A relative XDG_RUNTIME_DIR is not valid and is ignored, as the base-directory convention asks.
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/varlw";
    return "/tmp/varlw-" + std::to_string(::getuid());
}

bool done_socket_dir_is_safe(const std::string& dir) {
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string done_socket_dir(bool create) {
    std::string dir = done_socket_dir_path();
    if (!create) return dir;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw DoneSignalError("cannot create the done-signal folder " + dir + ": " + std::strerror(errno));
    if (!done_socket_dir_is_safe(dir))
        throw DoneSignalError("the done-signal folder " + dir +
                              " is not a folder of mode 0700 owned by this user; refusing to use it");
    return dir;
}

std::string done_socket_path(long receiver) {
    return done_socket_dir() + "/" + std::to_string(receiver) + ".sock";
}

std::array<unsigned char, kDoneMessageSize> encode_done_message(const DoneMessage& m) {
    std::array<unsigned char, kDoneMessageSize> bytes{};
    for (int i = 0; i < 3; ++i) {
        auto u = static_cast<std::uint32_t>(m[static_cast<std::size_t>(i)]);
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<std::size_t>(4 * i + b)] = static_cast<unsigned char>(u >> (8 * b));
    }
    return bytes;
}

DoneMessage decode_done_message(const unsigned char* bytes) {
    DoneMessage m{};
    for (int i = 0; i < 3; ++i) {
        std::uint32_t u = 0;
        for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(bytes[4 * i + b]) << (8 * b);
        m[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(u);
    }
    return m;
}

void post_module_done(long receiver) noexcept {
    if (receiver <= 0) return;
    try {
        std::string dir = done_socket_dir_path();
        // Another user's folder, or one that others may write, could hold a socket put there to
        // catch the signal: nothing is sent then.
        if (!done_socket_dir_is_safe(dir)) return;
        std::string path = dir + "/" + std::to_string(receiver) + ".sock";
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (path.size() >= sizeof addr.sun_path) return;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        auto bytes = encode_done_message({kModuleDoneMessage, 0, 0});
        // Like a post to a closed window, a failed send goes unnoticed.
        (void)::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                       reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        ::close(fd);
    } catch (...) {
        // Out of memory while forming the path: the signal is lost, the program still ends.
    }
}

}  // namespace varl
