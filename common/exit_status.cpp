#include "common/exit_status.h"

#include <cstring>

namespace varl {

std::string signal_name(int sig) {
    const char* abbrev = ::sigabbrev_np(sig);
    return "SIG" + (abbrev != nullptr ? std::string(abbrev) : std::to_string(sig));
}

}  // namespace varl
