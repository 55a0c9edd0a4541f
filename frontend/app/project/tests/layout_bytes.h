// Bytes of the project files' layouts, written out by hand in the tests: a little-endian int32 and
// a 260-byte data-file list entry.
#pragma once

#include <cstdint>
#include <string>

namespace varl::app::test {

inline std::string le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
            static_cast<char>(v >> 24)};
}

inline std::string entry260(const std::string& path) {
    return path + std::string(260 - path.size(), '\0');
}

}  // namespace varl::app::test
