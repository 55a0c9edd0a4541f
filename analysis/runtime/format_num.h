// Numeric edit descriptors (I, F, E, D, G) and the list-directed forms, each appending one field
// to a text exactly as gfortran 12 writes it. Private to the formatted-text code.
#pragma once

#include <cstdint>
#include <string>

namespace varl::fmtnum {

// Iw and Iw.m (m < 0: no minimum digit count). w = 0 gives the shortest field.
void put_int(std::string& out, std::int64_t v, int w, int m);

// Fw.d (w = 0: the shortest field).
void put_fixed(std::string& out, double x, int w, int d);

// Ew.d, Ew.dEe and Dw.d: 0.ddddE+xx. e = 0 when no exponent width is given; letter is 'E' or 'D'.
void put_exponent(std::string& out, double x, int w, int d, int e, char letter);

// Gw.d and Gw.dEe for a REAL(4) or REAL(8) value (is_single selects the arithmetic gfortran uses
// for the choice between the fixed and the exponent form).
void put_general(std::string& out, double x, bool is_single, int w, int d, int e);

// The list-directed field of a REAL(4) (16 columns) or REAL(8) (25 columns) value.
void put_list_real(std::string& out, double x, bool is_single);

// w asterisks.
inline void put_stars(std::string& out, int w) {
    out.append(static_cast<std::size_t>(w), '*');
}

}  // namespace varl::fmtnum
