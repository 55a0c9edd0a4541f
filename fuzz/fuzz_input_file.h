// The file through which a fuzz target hands its input to readers that take a path: one per
// process, in /dev/shm when it is writable (else /tmp), removed at exit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace varl::fuzz {

inline std::string& input_path() {
    static std::string path;
    return path;
}

// Names the file "varl-fuzz-<stem>-<pid>.bin"; called from LLVMFuzzerInitialize.
inline void set_up_input_file(const std::string& stem) {
    const char* shm = "/dev/shm";
    const std::string base = access(shm, W_OK) == 0 ? shm : "/tmp";
    input_path() = base + "/varl-fuzz-" + stem + "-" + std::to_string(getpid()) + ".bin";
    std::atexit([] { std::remove(input_path().c_str()); });
}

inline void write_input(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(input_path().c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

}  // namespace varl::fuzz
