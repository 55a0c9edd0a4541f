// path.pth, the project path file: eight text lines (program folder, project folder, current data
// file, the front end's receiver number, number of stages, combination count, section-check flag,
// reserved 0). Texts are GBK.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace varl {

struct PathPth {
    std::string program_folder;  // line 1, trailing blanks dropped
    std::string project_folder;  // line 2, trailing blanks dropped
    std::string data_file;       // line 3, trailing blanks dropped
    long receiver = 0;           // line 4
    long run_values[4] = {0, 0, 0, 0};  // lines 5 to 8 (0 when absent)
    int lines_read = 0;          // how many lines the file held
};

class PathPthError : public std::runtime_error {
public:
    explicit PathPthError(const std::string& what) : std::runtime_error(what) {}
};

// Reads path.pth. Lines 1 to 3 are text; line 4 must be a decimal integer (leading blanks
// allowed); lines 5 to 8, when present, are integers with leading blanks skipped. Throws
// PathPthError naming the file and the line when the file is missing, holds fewer than
// `min_lines` lines, or a number line is not an integer.
PathPth read_path_pth(const std::string& file, int min_lines = 4);

// Writes path.pth anew through a temporary file renamed over it, so that a reader never sees half
// of it. Lines 1 to 3 are written as given; lines 4 to 8 as "%d".
void write_path_pth(const std::string& file, const PathPth& p);

// Writes the whole file content anew through a temporary file renamed over it.
void write_file_atomically(const std::string& file, const std::string& content);

}  // namespace varl
