// The signals that stop a run of an analysis program, and the holding of them while the run's
// files and records are brought to agree. The run-time's handler (analysis/shell) cleans up as an
// error stop does and then ends the process by the signal itself.
#pragma once

#include <signal.h>

#include <array>

namespace varl {

// Every signal whose default action ends a process and that comes from outside the program: a
// terminal (SIGHUP, SIGINT, SIGQUIT), kill and the tools that send it (SIGTERM, SIGUSR1, SIGUSR2),
// a closed output (SIGPIPE), timers (SIGALRM, SIGVTALRM, SIGPROF), the limits of the process's
// resources (SIGXCPU, SIGXFSZ) and the kernel's notices (SIGIO, SIGPWR). The faults of the program
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) are not among them.
inline constexpr std::array<int, 14> kStopSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGUSR1, SIGUSR2,
                                                     SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};

// The set of kStopSignals.
sigset_t stop_signal_set();

// Holds back the stop signals in the calling thread while it lives; one that came meanwhile is
// handled when it ends. The handler hands a signal that another thread took to the main thread,
// so that holding them there holds them for the process.
class StopSignalsHeld {
  public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  private:
    sigset_t old_;
};

}  // namespace varl
