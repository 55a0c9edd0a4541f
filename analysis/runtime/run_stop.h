// The exception that ends a run of an analysis program from anywhere inside it. The shell's
// run_module (analysis/shell/shell.h) catches it, removes the TEMP files begun in this run when the
// exit code is not 0, posts the done signal when asked on exit code 0 (a complete run; a failure
// end or a Cancel posts none), and returns the exit code. The exit codes are those of
// common/exit_status.h.
#pragma once

#include <string>
#include <utility>

#include "common/exit_status.h"

namespace varl {

struct RunStop {
    RunStop() = default;
    RunStop(int code, bool post, std::string utf8_message = {}, std::string shown_text = {})
        : exit_code(code), post_done(post), message(std::move(utf8_message)), shown(std::move(shown_text)) {}

    int exit_code = kErrorExitCode;
    bool post_done = false;
    std::string message;  // UTF-8, printed on standard error and in the window when not empty
    // UTF-8, the window's text in place of `message` when not empty: what a user reads, in Chinese
    // like every text of the chain, with the file and record details of `message`.
    std::string shown;
    // Set when the program has written the stop's message at the end of its report itself: the
    // run-time then adds no line of its own to the report (run_module).
    bool in_report = false;
};

}  // namespace varl
