// The index of the data lines of a run (files::DataLinesFile): for each numbered item of the model
// read (nodes, elements, section types, supports, pairs, joints, tendons, stages) and for the
// control values recorded with their lines, the data file's lines that gave it.
#pragma once

#include <string_view>

#include "analysis/files/data_lines.h"

namespace varl::input {

struct RunState;  // run_state.h
struct InputRun;  // input_run.h

// The index of everything the run has read (the tables of run, each as far as it was filled).
files::DataLines model_data_lines(const RunState& run);

// Adds to `d` the control values a layout note names (note_layout_value's text, UTF-8): each
// "NAME=value" of the note keyed by NAME (the ASCII name just before "="), with the lines of the
// note's "(数据文件第b行)" or "(数据文件第a至b行)"; a live load's note ("第i个活载的LVLDTP=...")
// gives live load i those lines as well. A note without a line adds nothing.
void add_layout_note_lines(files::DataLines& d, std::string_view note);

}  // namespace varl::input
