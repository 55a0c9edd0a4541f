// StiffnessMatrixFile ("\temp\2-3.007"): the unfactorised stiffness of the bridge in its operation
// stage, which the static analysis hands to the dynamic analysis when an earthquake is asked for.
// A sequential record file, records in order:
//   1  the skyline length MAXA(NEQ), NEQ and the length of ID, 9 NPOIN (3 ints)
//   2  MAXA(NEQ) records of one 8-byte real each: the skyline vector in storage order
//   3  when NEQ > 0: MAXA(1..NEQ), the skyline position of each diagonal term (NEQ ints)
//   4  when 9 NPOIN > 0: ID, the equation number of every node term (9 NPOIN ints, 0 = none)
//   5  when NELEM > 0: the plan angles of every element, end I then end J (2 NELEM reals, rad)
// The skyline stores column c (1-based) from row c - MAXA(c) + MAXA(c - 1) + 1 down to the diagonal
// at MAXA(c), with MAXA(0) = 0; moduli in kN/m2, so terms in kN/m and kN m/rad.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varl::files {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// StiffnessMatrixFile.
inline constexpr std::string_view kStiffnessMatrixFileName = "\\temp\\2-3.007";

struct StiffnessMatrixFile {
    std::vector<double> skyline;             // MAXA(NEQ) terms
    std::vector<std::int32_t> maxa;          // NEQ diagonal positions (1-based)
    std::vector<std::int32_t> id;            // 9 NPOIN equation numbers
    std::vector<std::array<float, 2>> plan_angles;  // NELEM
    bool operator==(const StiffnessMatrixFile&) const = default;
};

// Writes the file anew at `path`.
void write_stiffness_matrix_file(const std::string& path, const StiffnessMatrixFile& k);

// Reads the whole file; `nelem` is the element count the reader has from elsewhere. The counts of
// record 1 are checked against each other and the tables (MAXA increasing from 1 to the skyline
// length, every ID within 0..NEQ).
StiffnessMatrixFile read_stiffness_matrix_file(const std::string& path, std::int32_t nelem);

}  // namespace varl::files
