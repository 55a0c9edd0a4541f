// varl-in: reads and checks the data file of a bridge and writes the model files of the chain.
#include "analysis/input/driver.h"
#include "analysis/shell/shell.h"

int main() {
    return varl::run_module(&varl::input::run_input_module);
}
