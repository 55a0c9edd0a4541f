// CheckFigureFile ("\temp\sec-fig.035"): the edge stresses of the section check for drawing. A
// sequential record file without header; every record two 4-byte reals, the top-edge and the
// bottom-edge stress of one check section (MPa, compression positive). In order: per construction
// check stage and per check section of its list, the stresses checked (0, 0 for a section not
// checked); then per service combination computed (short-term, long-term, standard values; I, II,
// III) and per check section of the service stage's list, its normal edge stresses (zeros when
// not checked): two reals, or four where the edition checks the range of the edges. The section
// checks write it and keep it; no program of the chain reads it back.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "analysis/runtime/files.h"

namespace varl::files {

// The chain name of the file (the project folder's suffix, resolved by RunContext::file).
inline constexpr std::string_view kCheckFigureFileName = "\\temp\\sec-fig.035";

// The shapes of a record: the top and the bottom stress, or (a service record of an edition that
// checks the range of the edges) the top maximum, top minimum, bottom maximum and bottom minimum.
using EdgeFigure = std::array<float, 2>;
using EdgeRangeFigure = std::array<float, 4>;

// Appends one record; a value that is not finite throws FileError naming the file and the record.
void write_check_figure_record(RecordFile& f, const EdgeFigure& top_bottom);
void write_check_figure_range_record(RecordFile& f, const EdgeRangeFigure& extremes);

}  // namespace varl::files
