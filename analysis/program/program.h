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
    std::string_view file;        // its name in messages, e.g. "ModelFile"
    // The status text shown when it is missing (UTF-8); the run then ends with exit code 1 and no
    // done signal, as every failure end does. Empty:
    // the run ends with a FileError "<file> <path> does not exist; run <writer> first" (exit code
    // 1, no done signal).
    std::string_view missing_utf8;
    std::string_view writer;  // the program that writes it, e.g. kInputCheckWriter
};

// The input check, the program that writes the chain's first files, as RequiredInput::writer
// names it, and the status text shown when ModelFile is missing (the input check has not run).
inline constexpr std::string_view kInputCheckWriter = "the input check (varl-in)";
inline constexpr std::string_view kInputCheckNotRunText = "你还没有运行\"数据读入与检查\"";

// The later programs of the chain as RequiredInput::writer names them.
inline constexpr std::string_view kStaticAnalysisWriter = "the staged static analysis (varl-dd)";
inline constexpr std::string_view kLiveLoadWriter = "the live-load analysis (varl-liv)";
inline constexpr std::string_view kModalAnalysisWriter = "the modal analysis (varl-mod)";
inline constexpr std::string_view kSeismicResponseWriter = "the seismic response (varl-et)";
inline constexpr std::string_view kLoadCombinationWriter = "the load combination (varl-cmb)";
inline constexpr std::string_view kReinforcementEstimateWriter = "the reinforcement estimate (varl-ps)";

// Throws FileError "<file> <path> does not exist; run <writer> first" unless `path` is a regular
// file.
void require_file(const std::string& path, std::string_view file, std::string_view writer);

// The project paths of `inputs`, in order, after checking that each is a regular file and, when a
// program of the chain's table writes it, that the chain's state shows that program's last run
// completed (chain_input_problem). The first one missing, or left by a run that did not complete,
// stops the run as its RequiredInput says; the message says which, and names the program to run.
// For a program of the table, an input its line of the table does not list is a fault of the
// program (std::logic_error), so that the table stays the whole account of what it reads.
std::vector<std::string> require_inputs(const RunContext& c, std::span<const RequiredInput> inputs,
                                        const StatusPlace& at = {});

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
