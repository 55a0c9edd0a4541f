// done-listener: waits for the done signals sent to receiver N and prints each accepted message
// as its three numbers on a line ("2024 0 0").
//
//   done-listener N [--timeout SECONDS] [--count K] [--ready-file PATH]
//
// Exit code 0 when K messages came, 1 when the time ran out before, 2 on a usage or set-up error.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/done_listener.h"

namespace {

const char kUsage[] =
    "usage: done-listener N [--timeout SECONDS] [--count K] [--ready-file PATH]\n"
    "  N              receiver number (1..99999), the number in path.pth line 4\n"
    "  --timeout S    wait at most S seconds in all (default 10; decimals allowed)\n"
    "  --count K      stop after K messages (default 1)\n"
    "  --ready-file P create file P once the socket is bound\n";

int usage_error(const std::string& what) {
    std::fprintf(stderr, "done-listener: %s\n%s", what.c_str(), kUsage);
    return 2;
}

bool parse_long(const char* text, long& out) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0') return false;
    out = v;
    return true;
}

bool parse_seconds(const char* text, double& out) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(v >= 0) || v > 1e6) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long receiver = 0;
    bool have_receiver = false;
    double timeout = 10;
    long count = 1;
    std::string ready_file;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The value of an option, or nothing when the arguments end.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--timeout") {
            const char* v = value();
            if (!v || !parse_seconds(v, timeout)) return usage_error("--timeout needs a number of seconds");
        } else if (arg == "--count") {
            const char* v = value();
            if (!v || !parse_long(v, count) || count < 1)
                return usage_error("--count needs a positive integer");
        } else if (arg == "--ready-file") {
            const char* v = value();
            if (!v || !*v) return usage_error("--ready-file needs a path");
            ready_file = v;
        } else if (!have_receiver && parse_long(argv[i], receiver)) {
            have_receiver = true;
        } else {
            return usage_error("unexpected argument: " + arg);
        }
    }
    if (!have_receiver) return usage_error("no receiver number given");
    if (receiver < 1 || receiver > 99999) return usage_error("the receiver number must be 1..99999");

    try {
        varl::DoneListener listener(receiver);
        if (!ready_file.empty()) {
            std::FILE* f = std::fopen(ready_file.c_str(), "w");
            if (!f || std::fclose(f) != 0) {
                std::fprintf(stderr, "done-listener: cannot create %s: %s\n", ready_file.c_str(),
                             std::strerror(errno));
                return 2;
            }
        }
        using clock = std::chrono::steady_clock;
        const auto deadline = clock::now() + std::chrono::duration_cast<clock::duration>(
                                                 std::chrono::duration<double>(timeout));
        long received = 0;
        while (received < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() <= 0) break;
            for (const varl::DoneMessage& m : listener.receive(left, 1)) {
                std::printf("%d %d %d\n", m[0], m[1], m[2]);
                std::fflush(stdout);
                ++received;
            }
        }
        if (listener.rejected() > 0)
            std::fprintf(stderr, "done-listener: %zu datagram(s) refused (wrong size or another user)\n",
                         listener.rejected());
        return received >= count ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "done-listener: %s\n", e.what());
        return 2;
    }
}
