// The routines every analysis program links: its window set-up, status texts, progress bar and
// bevel panel, the start of a run from path.pth and the end of a run with the done signal.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/runtime/run_stop.h"
#include "analysis/shell/chain.h"
#include "common/checked_data.h"
#include "common/project_lock.h"

namespace varl {

// The title and maker lines (GBK, 80 bytes each, blank-padded).
const std::string& title_line();
const std::string& maker_line();

// Sets up the window: title, loading bar, maker line.
void init_module_window();

// The loading bar of init_module_window: the panel (150, 50, 350, 73), then a bar grown from the
// time passed on `clock` (hundredths of a second) until more than 50 hundredths have passed. The
// bar is drawn again only when the time shown has changed. A clock reading below the one before
// (a clock set back) adds no time, so the loop always ends.
void run_loading_bar(const std::function<long()>& clock);

// Draws the first n bytes of a GBK text at (x, y); size 1 selects the small font, any other the
// large one. A text shorter than n is padded with blanks; a cut never splits a double-byte
// character (the text is padded to n instead). First clears the box from (x, y) to
// (x + 8*n*size, y + h) in colour 15, h = 16 for size 1 or 2 and 16*size otherwise. n <= 0 draws
// nothing at all.
void show_status_text(std::string_view gbk_text, int n, int x, int y, int colour, int background, int size);

// Fills in colour 9 the box from (left + 9, top + 9) to (xr, bottom - 9),
// xr = left + 9 + elapsed*(right - left - 18)/total (floating point, truncated towards zero).
// Draws nothing when total <= 0 or elapsed < 0; xr is held within 16-bit coordinates.
void draw_progress_bar(int elapsed, int total, int left, int top, int right, int bottom);
// A raised panel with a sunken groove whose inner face spans (left + 9, top + 9)-(right - 9, bottom - 9).
void draw_bevel_panel(int left, int top, int right, int bottom);

// RunStop (analysis/runtime/run_stop.h) ends the run from anywhere inside it: run_module catches
// it, shows its message, removes the TEMP files begun in this run when the exit code is not 0,
// posts the done signal when post_done is set on exit code 0 (never on a failure end or a Cancel),
// and returns the exit code.

// What a program knows of its project after the start of a run.
struct RunContext {
    std::string program_folder;     // line 1 of path.pth, GBK, trailing blanks dropped
    std::string project_folder;     // line 2, GBK, trailing blanks dropped
    std::string data_file;          // line 3, GBK, trailing blanks dropped
    long receiver = 0;              // line 4: the front end's receiver number, 0 when none
    std::string project_folder_fs;  // the project folder as a file-system (UTF-8) path
    ProjectLock lock;               // held from lock_project to the end of the run
    std::string program;            // the program that holds the lock (lock_project)
    // The run of the chain this run is (begin_run_outputs), recorded as completed when it ends
    // with exit code 0; empty and 0 for a program outside the chain's table.
    std::string chain_program;
    long chain_run = 0;
    // What the start of the run recorded the data file to hold (begin_run_outputs, for a program
    // of the chain that reads it), so that the program need not read and digest it again.
    std::optional<DataReading> data_read;

    // The file-system path of the project folder plus a fixed suffix such as "\temp\1-2.001",
    // each component matched without regard to letter case against what exists. The path is never
    // cut. Throws PathError before start_run has found the project (nothing is ever named relative
    // to the file-system root).
    std::string file(std::string_view suffix) const;
};

// The run context of this process (valid after start_run).
RunContext& run_context();

// The files a program writes in its project, as system names (GBK suffixes such as
// "\temp\1-2.001"). `temp` lists every TEMP file the program owns: its outputs and its scratch
// files, each removed when a run starts, so that no output of an older run survives beside the
// new ones. `kept` lists the files outside TEMP that a run writes and keeps after a stop (its
// reports). Together they are what an input file may never be. `chain` is the chain's table
// (program/chain.h) when the program is one of its programs: its runs are then recorded in the
// chain's completed-run state (begin_run_outputs, run_module); empty for a program outside it.
struct ProgramFiles {
    std::string_view program;  // the program's name, e.g. "varl-in"
    std::span<const std::string_view> temp;
    std::span<const std::string_view> kept;
    ChainTable chain = {};
};

// The start of every program after the input check (the input check reads path.pth itself and
// starts by lock_project). Reads ./path.pth (line 4 within 0..99999), checks the project folder
// (not blank, an existing folder, not the file-system root, holding DATA, TEMP, RESULT and GRAPH),
// then locks the project, refuses a run on a stale input check (refuse_stale_input_check), records
// the run's start in the chain's state and removes the program's own TEMP files with the outputs
// of every program downstream of it (begin_run_outputs; a program with a dialog passes no table
// and calls begin_run_outputs itself once the dialog is answered). Throws RunStop with a clear
// message when any of this fails; nothing has been written then.
RunContext& start_run(const ProgramFiles& files);

// The data file that path.pth line 3 names (RunContext::data_file), as a file-system path: a
// relative name taken from the current folder (that of path.pth), each component matched without
// regard to letter case (checked_data_file_path). Empty when the line is blank.
std::string data_file_path(const RunContext& c);

// Stops the run (exit code 1, the text in Chinese on standard error and in the window, nothing
// written) when the data file that path.pth names no longer holds the bytes the last input check
// read (stale_input_check, common/checked_data.h: edited and saved since, or another file named),
// or when the record of what it read is damaged, or gone while the chain's state holds a completed
// input check that recorded it (input_check_recorded), saying to run the input check again. A file
// saved again unchanged passes. Called with the project's lock held, so that no input check writes
// its record meanwhile.
void refuse_stale_input_check(const RunContext& c);

// Whether the project's chain state holds a completed run of the input check that has recorded
// what it read (files::recorded_input_check_completed): its record must then be there. False for a
// project without a state or with a damaged one (the state then vouches for no run).
bool input_check_recorded(const RunContext& c);

// The start of a run, in this order, for a program that reads path.pth itself (varl-in):
//
// Checks that the project folder holds DATA, TEMP, RESULT and GRAPH and takes the project's lock
// (ProjectLock) for the program. A project locked by another run stops this one at once: RunStop
// with exit code 1 naming the program that holds it; nothing is touched. With the lock held, the
// temporary files that a run killed while writing the project's records (the chain's state, the
// record of what the input check read) left beside them are removed. From here on a stop signal
// removes the TEMP files begun in this run and ends the reports it began (see run_module).
void lock_project(RunContext& c, std::string_view program);

// Removes every one of the program's TEMP files that exists (missing ones are no error); a file
// that cannot be removed (a folder in its place) stops the run with a message naming it.
void remove_owned_temp_files(const RunContext& c, std::span<const std::string_view> temp);

// Removes every file of the project that the chain-name pattern names (its '#' standing for
// digits, matched without regard to letter case in its folder); missing ones are no error, one
// that cannot be removed stops the run with a message naming it.
void remove_matching_files(const RunContext& c, std::string_view pattern);

// The start of the run's outputs, once the lock is held and before the program writes anything:
// for a program of the chain's table (files.chain), its run is recorded as begun in the chain's
// state (files/chain_state.h), which drops its own completed record and those of the downstream
// programs, and then the TEMP files and reports of every downstream program are removed, so that
// none of them is read with the new run's files (a kill in between leaves files without a record,
// which no reader takes, never a completed record of a program whose outputs are gone); in every
// case the program's own TEMP files go (remove_owned_temp_files). For the program that reads the
// data file (ChainProgram::reads_data_file, the input check) what the file now holds is then
// recorded (write_checked_data_record), after its run is recorded as begun, so that a kill in
// between leaves a begun run, which no later program takes, never a completed check with the
// record of another file; the program reads the file after this, so that an edit meanwhile makes
// its results stale, never current. The stop signals wait until this is done. A program outside
// the table leaves the state alone.
void begin_run_outputs(RunContext& c, const ProgramFiles& files);

// Records the run begun by begin_run_outputs as completed in the chain's state (nothing for a run
// of a program outside the table). run_module calls it when the run ends with exit code 0, after
// the program's files are closed and before the lock is released and the done signal posted.
void complete_chain_run(RunContext& c);

// Why the file `chain_name` cannot be read as an output of a completed run: the program of `table`
// that writes it and the reason, when the chain's state shows that its last run did not complete
// (stopped, killed) or that it has not completed one since an earlier program ran again. Nothing
// when the file's writer completed its last run, when no program of the table writes the file,
// and when the project has no chain state (no program of the chain has run since it was kept).
struct ChainInputProblem {
    std::string writer;  // the program to run, e.g. "varl-in"
    std::string reason;  // UTF-8
};
std::optional<ChainInputProblem> chain_input_problem(const RunContext& c, ChainTable table,
                                                     std::string_view chain_name);

// Why an input file (a data file the engineer chose) cannot be read.
enum class InputFileVerdict {
    Usable,
    Missing,    // does not exist or cannot be opened
    Folder,     // a folder where a file belongs
    NotAFile,   // a device, a pipe or a socket
    TooLarge,   // above the program's limit
    RunFile,    // one of the files this run writes (same file, or same resolved path)
    Utf8Bom,    // saved as UTF-8 with a byte-order mark
    Utf8,       // saved as UTF-8
    Utf16,      // saved as UTF-16
};

struct InputFileCheck {
    InputFileVerdict verdict = InputFileVerdict::Usable;
    std::string message;  // UTF-8, what is wrong and what to do (empty when usable)
};

// Checks an input file (file-system path) before anything of the run is written: it must be a
// regular file of at most max_bytes bytes, GBK text (no UTF-8 or UTF-16), and none of the files of
// `files`, nor path.pth or the project's lock file: not the same file (device and inode, which
// covers hard and symbolic links) and not the same resolved path. `what` names the file in the
// message (UTF-8, e.g. "数据文件").
InputFileCheck check_input_file(const RunContext& c, const std::string& path_fs, const ProgramFiles& files,
                                long long max_bytes, std::string_view what);

// Posts the done signal to the receiver of path.pth line 4 (nothing when it is 0).
void post_module_done();

// Runs a program's main routine: it sets the handler of the stop signals first, before anything is
// written, then init_module_window(), then `body`, and ends the run:
//  - body returns c: c is the exit code; the done signal is posted when c == 0 (a complete run);
//  - body throws RunStop s: its message goes to standard error and the window, s.exit_code is the
//    exit code, and the done signal is posted when s.post_done is set and the exit code is 0 (a
//    run that ends complete from inside the body); a failure end or a Cancel never posts it;
//  - body throws anything else (FileError, PathError, ...): the same with exit code 1, no signal.
// When the exit code is 0 the run is recorded as completed in the chain's state
// (complete_chain_run); a failure to record it makes the exit code 1. When the exit code is not 0
// the files begun in this run (RunFiles) under the project's TEMP folder are removed, so that no
// later program takes a half-written file for a finished one, and the chain's state keeps the run
// as begun, not completed; files elsewhere (reports in RESULT, drawings) stay, and each report the
// run began in RESULT (a file it finished there) gets a last line " xxx错误! 运行中止, 本报告不完整: "
// with the window's text of the stop, so that it is never taken for a complete one (not on a
// Cancel, which begins none, nor when RunStop::in_report says the program wrote the stop into its
// report itself). The project's lock is released after that and before the done signal, so that
// a window that stays open never blocks the next program. The last window text is the termination
// text followed by the exit code. Returns the exit code for main() to return.
//
// A stop signal (kStopSignals, analysis/runtime/stop_signals.h: SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGPIPE for a closed output, SIGUSR1, SIGUSR2 and the others of the list) cleans up as an error
// stop does: the TEMP files begun in this run are removed, each report it began ends with the
// stop's line naming the signal, no done signal is posted and no completed record written; the
// message naming the signal goes to standard error and the log with the termination text followed
// by 128 + the signal's number. Then the process ends by that signal itself (its default action
// restored), so that a shell sees 128 + N and a shell loop stops; the lock goes with the process.
// A signal that was ignored when the program started stays ignored. From the end of the body to
// the done signal the stop signals wait; once the run has ended (its files removed or final, the
// done signal posted) a stop signal only ends the process by the signal, every file kept, and a
// closed output (SIGPIPE) is ignored: the program has nothing more to say on it.
int run_module(int (*body)());

}  // namespace varl
