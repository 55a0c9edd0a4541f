// The data lines a stop names. Only the input check reads the data file; it leaves an index of
// where each numbered item of the model was typed (DataLinesFile). A later program that stops on
// an item reads the index then, on its stop alone, and adds the item's data lines to its message.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/data_lines.h"
#include "analysis/shell/shell.h"

namespace varl::program {

// The project's DataLinesFile, read for a stop the program is making: nothing when the project is
// not yet known, or the file is absent or damaged (the stop is then told without its lines). The
// project given, or the run's.
std::optional<files::DataLines> stop_data_lines(const RunContext& project);
std::optional<files::DataLines> stop_data_lines();

// The block of lines from the first of `lines` to the line before the next line `d` names after
// the last of them (only `lines` when it names none after them): the rows the index does not name
// that follow the ones it does, as a stage's loads its head, a tendon material the tendons'
// placements, the span division points their count NPSPRT.
// Control values named in `within` are lines of the block itself (a stage's load count NELOD),
// not its end.
std::vector<long> lines_to_next(const files::DataLines& d, std::span<const long> lines,
                                std::span<const std::string_view> within = {});

// "(数据文件第12行)" for `lines` (UTF-8, data_line_text in parentheses); empty for no line.
std::string data_lines_note(std::span<const long> lines);

// The note of a control value of the data (e.g. "IEARTH"), from the project's index; empty when
// the index or the value is not there. value_lines_text gives the lines without parentheses
// ("数据文件第185行").
std::string value_lines_note(std::string_view name);
std::string value_lines_text(std::string_view name);

// The note of one numbered item of the data, from the project's index; empty when the index or
// the item is not there.
std::string item_lines_note(files::DataItem kind, long number);

}  // namespace varl::program
