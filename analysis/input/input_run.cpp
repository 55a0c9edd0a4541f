#include "analysis/input/input_run.h"

namespace varl::input {


}  // namespace varl::input
