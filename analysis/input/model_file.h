// ModelFile ("\temp\1-2.001"): a plain stream of little-endian 4-byte words without record marks
// that carries the model from varl-in to the analyses. It begins with the header:
//   1. version flag (1 for "NEW VERSION" data, else 0);
//   2. N, the number of chapter-1 values (new format only);
//   3. NSECT (corrected after chapter 12, at word flag + 2 counted from 1);
//   4. NELEM NPOIN NSUPP NMATE NSUPT NPDEK NPCHK NGROUP NPMSU NSTAGE NPDIS NDIATP NDIAPH;
//   5. the N - 14 extra values (new format with N > 14 only), IFDDEX1 and the safety grade first.
// The chapter segments follow in chapter order 2, 3, 4, 5, 6, 7, 8, 9 and 12.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/input/control.h"
#include "analysis/runtime/files.h"

namespace varl::input {

// The 1-based word number of NSECT in the header.
inline long model_nsect_word(int version_flag) {
    return version_flag + 2;
}

// Appends the 14 counts in ModelFile order (NSECT first).
void write_model_counts(StreamFile& model, const ControlData& c);

// Appends the extra values 1..n (n = N - 14 when positive).
void write_model_extras(StreamFile& model, const ControlData& c, int n);

// Writes NSECT over its header word of the closed ModelFile at `path`. Throws FileError when the
// file is missing or shorter than its header.
void patch_model_nsect(const std::string& path, int version_flag, std::int32_t nsect);

// The header as a reader of ModelFile meets it.
struct ModelHeader {
    int version_flag = 0;
    std::int32_t n_values = 0;
    ControlData counts;  // counts and extras; code_year is not part of the file
    long words = 0;      // words of the header
};

// Reads the header from the start of an open ModelFile. Throws FileError on a short file, a
// version word other than 0 or 1, or an N the extras table cannot hold.
ModelHeader read_model_header(StreamFile& model);

}  // namespace varl::input
