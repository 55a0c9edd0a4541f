// path.pth, the project path file: eight text lines (program folder, project folder, current data
// file, the front end's receiver number, number of stages, combination count, section-check flag,
// reserved 0). Texts are GBK.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varl {

struct PathPth {
    std::string program_folder;  // line 1, trailing blanks dropped
    std::string project_folder;  // line 2, trailing blanks dropped
    std::string data_file;       // line 3, trailing blanks dropped
    long receiver = 0;           // line 4
    long run_values[4] = {0, 0, 0, 0};  // lines 5 to 8 (0 when absent)
    int lines_read = 0;          // how many lines the file held
};

// The receiver numbers path.pth line 4 may hold: 0 (no front end waits) or 1..99999, so that a
// rewrite in 5 columns keeps it.
constexpr long kMaxReceiver = 99999;

class PathPthError : public std::runtime_error {
public:
    enum class Kind {
        Missing,      // the file does not exist or cannot be opened
        NotAFile,     // a folder, a device or a pipe
        TooLarge,     // far larger than eight short lines
        TooFewLines,  // fewer lines than the reader needs
        BadNumber,    // a number line that is not an integer
        OutOfRange,   // line 4 outside 0..kMaxReceiver
        Other,
    };
    explicit PathPthError(const std::string& what, Kind kind = Kind::Other, int line = 0)
        : std::runtime_error(what), kind_(kind), line_(line) {}
    Kind kind() const { return kind_; }
    int line() const { return line_; }  // the line concerned (0 when none)

private:
    Kind kind_;
    int line_;
};

// What the reader makes of line 4: the analysis programs take their receiver number from it; the
// front end never uses it (it rewrites it with its own number after every run, and a program's
// rewrite may leave it as asterisks), so for the front end it is skipped and `receiver` stays 0.
enum class PathPthLine4 { Receiver, Ignored };

// Reads path.pth. Lines 1 to 3 are text; line 4 (unless `line4` is Ignored) must be a decimal
// integer (leading blanks allowed) within 0..kMaxReceiver; lines 5 to 8, when present and `run_values` is set, are
// integers with leading blanks skipped (a program that rewrites them passes false, so that a
// damaged run value never keeps it from repairing the file). Throws PathPthError naming the file
// and the line when the file is missing or not a regular file, holds fewer than `min_lines` lines,
// or a number line is not an integer; the file is never read beyond 1 MiB.
PathPth read_path_pth(const std::string& file, int min_lines = 4, bool run_values = true,
                      PathPthLine4 line4 = PathPthLine4::Receiver);

// Writes path.pth anew through a temporary file renamed over it, so that a reader never sees half
// of it. Lines 1 to 3 are written as given; lines 4 to 8 as "%d". Throws PathPthError when a text
// holds a line break (nothing is written), FileWriteError when the write fails.
void write_path_pth(const std::string& file, const PathPth& p);

// An integer right-justified in 5 columns, "*****" when it does not fit (the I5 edit).
std::string i5_field(long value);

// The fixed-width form of path.pth that the programs which store run values rewrite: lines 1 to 3
// as given, each blank-padded to 256 characters (a longer line is kept whole), then lines 4 to 8
// (the receiver and the four run values) each in 5 columns; every line ended by a line feed.
std::string path_pth_fixed_width_text(const PathPth& p);

// A write of write_file_atomically that failed: the file, the step and the system's error
// number (no step when the new file could not be made); what() reads "cannot write FILE: STEP:
// REASON".
class FileWriteError : public std::runtime_error {
  public:
    // `folder`: where the new file could not be made, when that is what failed.
    FileWriteError(const std::string& file, const std::string& step, int error_number, std::string folder = {});
    const std::string& file() const { return file_; }
    int error_number() const { return error_number_; }
    // The folder in which the new file could not be made (empty when the failure came later).
    const std::string& folder() const { return folder_; }

  private:
    std::string file_;
    int error_number_;
    std::string folder_;
};

// Whose file write_file_atomically replaces. A file the user keeps (a data file, path.pth, the
// project file): a symbolic link is followed and the file it points to replaced, and the file keeps
// its mode (also one that grants no write). A record the programs keep for themselves beside a
// project's outputs (the chain's state, the record of what the input check read): the name itself
// is replaced, a symbolic link with it and never the file it points to, and the new file takes the
// mode a new file gets (0666 less the umask), so that a record made unreadable is readable again.
enum class FileOwner { User, Programs };

// Writes the whole file content anew through a temporary file renamed over it (the temporary file
// ".<name>.tmp.<pid>.<n>" beside it, atomic_write_temporary_prefix). Throws FileWriteError.
void write_file_atomically(const std::string& file, const std::string& content, FileOwner owner = FileOwner::User);

// The names of write_file_atomically's temporary files for `file` start with this: "." + its name +
// ".tmp.", followed by the writer's process number, '.', and a count.
std::string atomic_write_temporary_prefix(const std::string& file);

// Removes the temporary files of write_file_atomically for `file` that a writer killed between
// writing and renaming left beside it (a name of atomic_write_temporary_prefix followed by digits,
// '.', digits). Only for a file no other process writes meanwhile (a record written under the
// project's lock). One that cannot be removed stays (it is never read).
void remove_atomic_write_temporaries(const std::string& file);

// Why a write failed, in words for the user (UTF-8, Chinese): "没有写入权限" for EACCES, and so on;
// "系统错误N(<the system's own text>)" for an error number without words of its own.
std::string write_failure_reason(int error_number);
// The same for a failed write, naming the folder when the new file could not be made in it for
// want of permission (a file that may be written in a folder that may not: "文件夹<folder>没有写入
// 权限(…)").
std::string write_failure_reason(const FileWriteError& e);
// The line a message about a failed write ends with: "原因: " + write_failure_reason + "\n" (UTF-8).
std::string write_failure_line(int error_number);
// The message of a failed save, one wording for every file the desktop program saves (a data file
// or another text, a drawing, the project file, path.pth): "无法保存文件<file>!\n原因: <reason>\n",
// in GBK (the file named in GBK, the reason given in UTF-8).
std::string save_failure_message(std::string_view gbk_file, std::string_view reason);

// Whether an existing regular file is marked read-only: its mode grants the one who writes no
// write permission (for the superuser, who may write anything: the mode grants none at all). A
// missing file is not.
bool write_protected(const std::string& file);
// The question asked before a read-only file is written over (GBK; `gbk_file` names the file); the
// answer that keeps the file as it is, no, is its default.
std::string write_protected_question(std::string_view gbk_file);

}  // namespace varl
