// Character boundaries in GBK editor text: a lead byte 0x81-0xFE followed by a trail byte
// 0x40-0xFE (not 0x7F) is one double-byte character; every other byte is a character of its own
// (so an invalid or cut pair never swallows the byte after it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/gbk.h"

namespace varl::scribekit {

// Size (1 or 2) of the character that starts at p, with `avail` bytes available from p.
inline int GbkCharSize(const char* p, int avail) {
    if (avail < 2) return 1;
    const unsigned char lead = static_cast<unsigned char>(p[0]);
    const unsigned char trail = static_cast<unsigned char>(p[1]);
    if (gbk_lead_byte(lead) && gbk_trail_byte(trail)) return 2;
    return 1;
}

// The start of the character that holds pos, found by walking from `from` (a known boundary,
// typically the line start) over text[0 .. end).
int GbkCharStart(const char* text, int end, int from, int pos);

// The boundary before pos (the start of the character that ends at pos), walking from `from`.
int GbkPrevChar(const char* text, int end, int from, int pos);

// Lower-cases (upper-cases) the single-byte Latin letters of text[0 .. n), never a trail byte.
void GbkLowerAscii(char* text, int n);
void GbkUpperAscii(char* text, int n);

// The rows of a text line on paper `columns` cells wide (at least 2): a single-byte character
// takes one cell, a double-byte character two, a tab the blanks up to the next multiple of `tab`
// cells from the line's start, and any other control byte nothing. Rows break at the blanks
// between fields: a field (a run of non-blanks, such as a number) that does not fit the rest of a
// row begins the next row whole, and the blanks at the break are dropped. Only a field longer
// than a row is cut: before the sign of a number within reach, else after the most characters
// that fit, but never between a sign and its digit nor inside a double-byte character. No
// character but those blanks is lost; an empty line is one empty row.
std::vector<std::string> GbkWrapRows(std::string_view line, int columns, int tab);

}  // namespace varl::scribekit
