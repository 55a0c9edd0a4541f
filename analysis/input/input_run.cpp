#include "analysis/input/input_run.h"

namespace varl::input {

InputRun& input_run() {
    static InputRun run;
    return run;
}

}  // namespace varl::input
