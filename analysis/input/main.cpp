// varl-in: reads and checks the data file of a bridge and writes the model files of the chain.
#include "analysis/input/driver.h"
#include "analysis/runtime/unwritable_values.h"
#include "analysis/shell/shell.h"

namespace {

// The input check echoes the data as it reads them, before it checks them: a value too wide for
// its echo field is shown as gfortran shows it (asterisks), and the check that follows names it.
int run_input_check_echoing_as_read() {
    const varl::ScopedUnwritableValues echo(false);
    return varl::input::run_input_module();
}

}  // namespace

int main() {
    return varl::run_module(&run_input_check_echoing_as_read);
}
