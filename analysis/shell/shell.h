// The routines every analysis program links: its window set-up, status texts, progress bar and
// bevel panel, the start of a run from path.pth and the end of a run with the done signal.
#pragma once

#include <string>
#include <string_view>

namespace varl {

// The title and maker lines (GBK, 80 bytes each, blank-padded).
const std::string& title_line();
const std::string& maker_line();

// Sets up the window: title, loading bar, maker line.
void init_module_window();

// Draws the first n bytes of a GBK text at (x, y); size 1 selects the small font, any other the
// large one. A text shorter than n is padded with blanks.
void show_status_text(std::string_view gbk_text, int n, int x, int y, int colour, int background, int size);
// The same for a UTF-8 literal.
void show_status_text_u8(std::string_view utf8_text, int n, int x, int y, int colour, int background, int size);

void draw_progress_bar(int elapsed, int total, int left, int top, int right, int bottom);
void draw_bevel_panel(int left, int top, int right, int bottom);

// Ends the run from anywhere inside it: caught by run_module, which closes files, removes the TEMP
// files begun in this run unless the run completed, posts the done signal when asked, and exits.
struct RunStop {
    int exit_code = 1;
    bool post_done = false;
    std::string message;  // UTF-8, printed on standard error when not empty
};

// What a program knows of its project after the start of a run.
struct RunContext {
    std::string program_folder;  // line 1 of path.pth, GBK, trailing blanks dropped
    std::string project_folder;  // line 2, GBK, trailing blanks dropped
    std::string data_file;       // line 3, GBK, trailing blanks dropped
    long receiver = 0;           // line 4: the front end's receiver number, 0 when none

    // The file-system path of the project folder plus a fixed suffix such as "\temp\1-2.001",
    // each component matched without regard to letter case against what exists.
    std::string file(std::string_view suffix) const;
};

// The run context of this process (valid after start_run).
RunContext& run_context();

// Reads ./path.pth. Throws RunStop with a clear message when it is missing or malformed, or when
// the project folder line is blank or not an existing folder.
RunContext& start_run();

// Posts the done signal to the receiver of path.pth line 4 (nothing when it is 0).
void post_module_done();

// Runs a program's main routine: the window, then `body`; a RunStop ends it as it says; any other
// exception is a failure with exit code 1. Returns the exit code for main() to return.
int run_module(int (*body)());

}  // namespace varl
