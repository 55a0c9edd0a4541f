// The routines every analysis program links: its window set-up, status texts, progress bar and
// bevel panel, the start of a run from path.pth and the end of a run with the done signal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "analysis/runtime/run_stop.h"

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
// The same for a UTF-8 literal.
void show_status_text_u8(std::string_view utf8_text, int n, int x, int y, int colour, int background,
                         int size);

// Fills in colour 9 the box from (left + 9, top + 9) to (xr, bottom - 9),
// xr = left + 9 + elapsed*(right - left - 18)/total (floating point, truncated towards zero).
// Draws nothing when total <= 0 or elapsed < 0; xr is held within 16-bit coordinates.
void draw_progress_bar(int elapsed, int total, int left, int top, int right, int bottom);
// A raised panel with a sunken groove whose inner face spans (left + 9, top + 9)-(right - 9, bottom - 9).
void draw_bevel_panel(int left, int top, int right, int bottom);

// RunStop (analysis/runtime/run_stop.h) ends the run from anywhere inside it: run_module catches
// it, shows its message, removes the TEMP files begun in this run when the exit code is not 0,
// posts the done signal when post_done is set, and returns the exit code.

// What a program knows of its project after the start of a run.
struct RunContext {
    std::string program_folder;     // line 1 of path.pth, GBK, trailing blanks dropped
    std::string project_folder;     // line 2, GBK, trailing blanks dropped
    std::string data_file;          // line 3, GBK, trailing blanks dropped
    long receiver = 0;              // line 4: the front end's receiver number, 0 when none
    std::string project_folder_fs;  // the project folder as a file-system (UTF-8) path

    // The file-system path of the project folder plus a fixed suffix such as "\temp\1-2.001",
    // each component matched without regard to letter case against what exists. The path is never
    // cut. Throws PathError before start_run has found the project (nothing is ever named relative
    // to the file-system root).
    std::string file(std::string_view suffix) const;
};

// The run context of this process (valid after start_run).
RunContext& run_context();

// Reads ./path.pth. Throws RunStop with a clear message when it is missing or malformed, or when
// the project folder line is blank or not an existing folder.
RunContext& start_run();

// Posts the done signal to the receiver of path.pth line 4 (nothing when it is 0).
void post_module_done();

// Runs a program's main routine: init_module_window(), then `body`, and ends the run:
//  - body returns c: c is the exit code; the done signal is posted when c == 0 (a complete run);
//  - body throws RunStop s: its message goes to standard error and the window, s.exit_code is the
//    exit code, and the done signal is posted when s.post_done is set;
//  - body throws anything else (FileError, PathError, ...): the same with exit code 1, no signal.
// When the exit code is not 0 the files begun in this run (RunFiles) under the project's TEMP
// folder are removed, so that no later program takes a half-written file for a finished one;
// files elsewhere (reports in RESULT, drawings) stay. The last window text is the termination
// text followed by the exit code. Returns the exit code for main() to return.
int run_module(int (*body)());

}  // namespace varl
