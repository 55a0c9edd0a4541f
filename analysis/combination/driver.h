// varl-cmb, the load combination: its files, the reading of its inputs into the factor tables'
// data, the rewrite of path.pth's combination count, and its main routine.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "analysis/combination/factors.h"
#include "analysis/shell/shell.h"

namespace varl::combination {

// varl-cmb's files, its line of the chain's table (program/chain.h): the TEMP files it writes,
// removed once the dialogs are answered, so that no output of an older run survives beside the
// new ones, and its report.
const ProgramFiles& program_files();

// The load data of LiveLoadInputFile: case flags, temperatures (T3 only when ITEMP = 2), safety
// grade and live loads. A grade outside 0..3 stops the run (exit code 1) naming the file.
LoadData read_load_data(const std::string& live_load_input_path);

// path.pth with line 6 set to the combination count, the number of combination groups the run
// wrote to CombinedForceFigureFile (2004 highway: the three service combinations and the ultimate
// ones formed; JTJ 023-85 highway: the first group's combinations and the ultimate envelope;
// railway: the combinations of its one group): lines 1 to 3 blank-padded to 256
// characters, lines 4 to 8 in 5 columns (the other lines as they were), written anew.
void rewrite_combination_count(const std::string& path_pth, int count);

// The whole run. Returns the exit code for run_module.
int run_combination_module();

}  // namespace varl::combination
