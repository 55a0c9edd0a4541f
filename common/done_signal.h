// The done signal of an analysis program: the 12 bytes {2024, 0, 0} (three little-endian int32)
// sent as one datagram to the Unix socket <dir>/<N>.sock, where <dir> is $XDG_RUNTIME_DIR/varlw or
// /tmp/varlw-<uid>. N is the front end's receiver number from path.pth line 4.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace varl {

constexpr std::int32_t kModuleDoneMessage = 2024;
constexpr std::size_t kDoneMessageSize = 12;

// The three int32 words of a message.
using DoneMessage = std::array<std::int32_t, 3>;

class DoneSignalError : public std::runtime_error {
  public:
    explicit DoneSignalError(const std::string& what) : std::runtime_error(what) {}
};

// The folder of the receivers' sockets. With `create` true (the receiving side) the folder is
// created with mode 0700 when missing and checked: a folder that is not a real folder owned by
// this user with no group or other access is refused with DoneSignalError.
std::string done_socket_dir(bool create = false);
std::string done_socket_path(long receiver);

// The folder name alone ($XDG_RUNTIME_DIR/varlw when that variable holds an absolute path, else
// /tmp/varlw-<uid>), and whether it is a folder of this user that nobody else may use.
std::string done_socket_dir_path();
bool done_socket_dir_is_safe(const std::string& dir);

// The 12 bytes of a message (little-endian int32 words) and back.
std::array<unsigned char, kDoneMessageSize> encode_done_message(const DoneMessage& m);
DoneMessage decode_done_message(const unsigned char* bytes);

// Sends the done signal to receiver N without blocking; nothing for N <= 0; failures are ignored.
// Nothing is sent either when the socket folder is not this user's private folder.
void post_module_done(long receiver) noexcept;

}  // namespace varl
