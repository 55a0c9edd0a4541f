// What every analysis program does around its computation, beyond the run's life cycle of the
// shell (start_run, ProgramFiles, RunStop, the done signal): status texts from UTF-8 literals, the
// check that the files an earlier program wrote are there, and the removal of an older run's
// numbered reports.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/shell/shell.h"

namespace varl::program {

// The character cell of the module window (pixels): every text position is a multiple of it.
inline constexpr int kCellWidth = 8, kCellHeight = 18;

// Where a status text is shown in the module window: its position (pixels), its colour and
// background colour, and the font size (1 small, 2 large). The default is the row under the
// program's title, where require_inputs shows a missing input's text.
struct StatusPlace {
    int x = 20 * kCellWidth, y = 4 * kCellHeight, colour = 12, background = 3, size = 1;
};

// Draws a UTF-8 text as the GBK status text it stands for, its whole length, at `at`
// (show_status_text).
void show_u8(std::string_view utf8, const StatusPlace& at);

// A file of the chain that a program reads and an earlier program writes.
struct RequiredInput {
    std::string_view chain_name;  // e.g. files::kModelFileName
    std::string_view file;        // its name on standard error, e.g. "ModelFile"
    // The window's text when it is missing or unusable (UTF-8, e.g. "你还没有计算恒载内力呢");
    // empty: missing_input_text's line naming the step that writes it.
    std::string_view missing_utf8 = {};
};

// A program of the chain as the window names a step to run: its menu name in the front end and the
// program, `"恒载内力计算"(varl-dd)`; the program alone when the chain's table gives it no step.
std::string step_text(std::string_view program);

// The window's text for an input that is missing or left by a run that no longer stands: the
// input's own text, else `你还没有运行"<step>"` with the menu name of the program of the chain's
// table that writes it (chain_writer), e.g. `你还没有运行"内力组合"` for CheckForceFile. A file no
// program of the table writes gives `缺少输入文件<file>`.
std::string missing_input_text(const RequiredInput& in);

// Stops the run as require_inputs does for a missing input unless `path` is a regular file (for
// an input a program needs only on some data; the chain's state is not consulted).
void require_file(const std::string& path, const RequiredInput& in);

// The project paths of `inputs`, in order, after checking that each is a regular file and, when a
// program of the chain's table writes it, that the chain's state shows that program's last run
// completed (chain_input_problem). The first one missing, or left by a run that did not complete,
// stops the run (exit code 1, no done signal): missing_input_text is shown at `at`, and the
// window's message adds the file's path, whether it is missing or unusable and the step to run;
// standard error says the same in English with the file's name and the reason.
// For a program of the table, an input its line of the table does not list is a fault of the
// program (std::logic_error), so that the table stays the whole account of what it reads.
std::vector<std::string> require_inputs(const RunContext& c, std::span<const RequiredInput> inputs,
                                        const StatusPlace& at = {});

// Ends the run (RunStop, exit code 1, no done signal) on an input that no longer reads as its
// writer wrote it, a damaged or hand-edited file: `what` (English, naming the file, the record and
// the value) on standard error; in the window "错误！输入文件已损坏或被改动, 不能使用: " with `what`
// and the step to run again that writes the file: the writer of the first of `inputs` whose path
// (`paths`, in the same order) `what` names. The run-time ends the run's report with the stop.
[[noreturn]] void stop_on_damaged_input(const std::string& what, std::span<const RequiredInput> inputs,
                                        std::span<const std::string> paths);

// An elapsed time in whole seconds as the progress texts show it: hours, minutes and seconds as
// (I2,':',I2.2,':',I2.2), e.g. 3725 -> " 1:02:05".
std::string elapsed_clock(long seconds);

// A numbered report name: `pattern` with its run of '#' replaced by n, zero-padded to that width
// ("\result\dead###.out", 7 -> "\result\dead007.out"). A pattern without '#' is returned as is.
std::string numbered_name(std::string_view pattern, int n);

// Removes every report of an older run that `pattern` names (a chain name whose '#' stand for
// digits, matched without regard to letter case in its folder); missing ones are no error.
void remove_reports(const RunContext& c, std::string_view pattern);

}  // namespace varl::program
