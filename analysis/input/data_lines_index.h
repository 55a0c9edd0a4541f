// The index of the data lines of a run (files::DataLinesFile): for each numbered item of the model
// read (nodes, elements, section types, supports, pairs, joints, tendons, stages) and for the
// control values recorded with their lines, the data file's lines that gave it.
#pragma once

#include <string_view>

#include "analysis/files/data_lines.h"
#include "analysis/input/input_run.h"

namespace varl::input {

struct RunState;  // run_state.h

// The index of everything the run has read (the tables of run, each as far as it was filled).
files::DataLines model_data_lines(const RunState& run);
// The same index kept compactly for writing it (the input check's own, on a model of any size).
files::DataLinesWriter model_data_lines_to_write(const RunState& run);

// Adds to `d` the values a layout note names (note_layout_value), each keyed by its name with the
// note's lines; a live load's note gives live load i those lines as well. A note without a line adds
// nothing.
void add_layout_note_lines(files::DataLines& d, const LayoutNote& note);

}  // namespace varl::input
