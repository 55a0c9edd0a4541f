// The data lines a stop names. Only the input check reads the data file; it leaves an index of
// where each numbered item of the model was typed (DataLinesFile). A later program that stops on
// an item reads the index then, on its stop alone, and adds the item's data lines to its message.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "analysis/files/data_lines.h"

namespace varl::program {

// The project's DataLinesFile, read for a stop the program is making: nothing when the project is
// not yet known, or the file is absent or damaged (the stop is then told without its lines).
std::optional<files::DataLines> stop_data_lines();

// "(数据文件第12行)" for `lines` (UTF-8, data_line_text in parentheses); empty for no line.
std::string data_lines_note(std::span<const long> lines);

// The note of a control value of the data (e.g. "IEARTH"), from the project's index; empty when
// the index or the value is not there.
std::string value_lines_note(std::string_view name);

// The note of one numbered item of the data, from the project's index; empty when the index or
// the item is not there.
std::string item_lines_note(files::DataItem kind, long number);

}  // namespace varl::program
