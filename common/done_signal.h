// The done signal of an analysis program: the 12 bytes {2024, 0, 0} (three little-endian int32)
// sent as one datagram to the Unix socket <dir>/<N>.sock, where <dir> is $XDG_RUNTIME_DIR/varlw or
// /tmp/varlw-<uid>. N is the front end's receiver number from path.pth line 4.
#pragma once

#include <cstdint>
#include <string>

namespace varl {

constexpr std::int32_t kModuleDoneMessage = 2024;

// The folder of the receivers' sockets (created with mode 0700 when `create` is true).
std::string done_socket_dir(bool create = false);
std::string done_socket_path(long receiver);

// Sends the done signal to receiver N without blocking; nothing for N <= 0; failures are ignored.
void post_module_done(long receiver);

}  // namespace varl
