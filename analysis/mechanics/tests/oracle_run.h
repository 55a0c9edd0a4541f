// Runs one of the Python models in oracle/ with the system python and returns its standard output.
#pragma once

#include <string>

#include "analysis/testing/support.h"

namespace varl::mechanics::oracle {

// Runs oracle/`script` with `args`, feeding `input` on standard input.
inline std::string run(const std::string& script, const std::string& args, const std::string& input) {
    return varl::testing::python_output_fed("analysis/mechanics/tests/oracle/" + script, args, input);
}

}  // namespace varl::mechanics::oracle
