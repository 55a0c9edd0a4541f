// varl-in's side of ModelFile ("\temp\1-2.001"), whose layout and codec are in
// analysis/files/model_file.h: the header filled from the control data of chapter 1, and the
// header read back into control data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/files/model_file.h"
#include "analysis/input/control.h"
#include "analysis/runtime/files.h"

namespace varl::input {

using files::model_nsect_word;
using files::patch_model_nsect;

// The header words of the control data: N (new format), the 14 counts and the N - 14 extras.
files::ModelHeader model_header_of(const ControlData& c);

// The header as a reader of ModelFile meets it.
struct ModelHeader {
    int version_flag = 0;
    std::int32_t n_values = 0;
    ControlData counts;  // counts and extras; code_year is not part of the file
    long words = 0;      // words of the header
};

// Reads the header from the start of an open ModelFile. Throws FileError on a short file, a
// version word other than 0 or 1, an N the extras table cannot hold or a count above its capacity.
ModelHeader read_model_header(StreamFile& model);

// A flat table of pairs (two values per entry, entry after entry) as the codecs hold it.
std::vector<std::array<std::int32_t, 2>> int_pairs(std::span<const std::int32_t> flat);

}  // namespace varl::input
