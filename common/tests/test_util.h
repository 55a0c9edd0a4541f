// Helpers of the common layer's tests: the test-support library's temporary folder and file
// utilities, and the making of folders.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/testing/support.h"

namespace varl::test {

using varl::testing::read_file;
using varl::testing::TempDir;
using varl::testing::write_file;

inline void make_dirs(const std::string& path) {
    std::filesystem::create_directories(path);
}

}  // namespace varl::test
