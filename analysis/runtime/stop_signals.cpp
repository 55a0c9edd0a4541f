/*
 * Builds the set of kStopSignals and blocks it in the calling thread while a StopSignalsHeld
 * lives; its destructor restores the mask saved on entry.
 */
#include "analysis/runtime/stop_signals.h"

#include <pthread.h>

namespace varl {

sigset_t stop_signal_set() {
    sigset_t set;
    ::sigemptyset(&set);
    for (int sig : kStopSignals) ::sigaddset(&set, sig);
    return set;
}

StopSignalsHeld::StopSignalsHeld() {
    const sigset_t set = stop_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

StopSignalsHeld::~StopSignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace varl
