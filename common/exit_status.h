// How a program of the chain ends, as the process that started it (a shell, VARLW) sees it: the
// exit codes of a complete run, an error stop and a Cancel, and the end by a signal.
#pragma once

#include <string>

namespace varl {

// A complete run: its outputs are final and the done signal has been posted.
inline constexpr int kCompleteExitCode = 0;

// A run that stopped on an error (bad data, a missing or unusable input, a numerical failure,
// another program holding the project).
inline constexpr int kErrorExitCode = 1;

// A run the user cancelled in a program's option dialog: nothing was written, no done signal is
// posted and a desktop window closes without its exit question.
inline constexpr int kCancelExitCode = 2;

// A run ended by a signal ends the process by that signal, after the clean-up of an error stop:
// the status a shell shows for it, 128 + the signal's number.
constexpr int signal_end_status(int sig) {
    return 128 + sig;
}

// The signal's name as "SIGTERM"; "SIG" and the number for a signal without one.
std::string signal_name(int sig);

}  // namespace varl
