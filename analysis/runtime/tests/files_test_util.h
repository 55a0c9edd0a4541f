// Helpers of the file tests: hand-made bytes, reading a whole file, catching a FileError message,
// and a clean RunFiles registry per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>

#include "analysis/runtime/files.h"
#include "common/tests/test_util.h"

namespace varl::test {

// Bytes from hexadecimal text; blanks are ignored ("0c000000 01000000").
inline std::string hex_bytes(const std::string& hex) {
    std::string out, digits;
    for (char c : hex)
        if (c != ' ' && c != '\n') digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

using varl::testing::env_or;

// The message of the FileError that f throws, or "(no error)".
inline std::string file_error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const FileError& e) {
        return e.what();
    }
    return "(no error)";
}

// Forgets every registered path before and after a test, so that tests do not see each other's.
class RunFilesClean : public ::testing::Test {
  protected:
    void SetUp() override { forget(); }
    void TearDown() override { forget(); }
    static void forget() {
        for (const auto& p : RunFiles::begun_paths()) RunFiles::finished(p);
    }
    static bool registered(const std::string& path) {
        for (const auto& p : RunFiles::begun_paths())
            if (p == path) return true;
        return false;
    }
    TempDir dir;
};

}  // namespace varl::test
