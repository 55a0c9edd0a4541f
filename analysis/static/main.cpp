// varl-dd: the staged static analysis of the bridge that varl-in has checked.
#include "analysis/shell/shell.h"
#include "analysis/static/driver.h"

int main() {
    return varl::run_module(&varl::staged::run_static_analysis_module);
}
