// The colouring rules of the two kinds of coloured documents: the engineer's input data files
// and the input check report (and other check files).
#pragma once

#include "frontend/scribekit/color_string.h"

namespace varl::scribekit {

inline constexpr Colour kDataCommentColour = 0x006F00;
inline constexpr Colour kDataTitleColour = 0xE1007D;
inline constexpr Colour kKeywordColour = 0xFF0000;
inline constexpr Colour kCheckChapterColour = 0xFF20A0;

void InstallDataRules(CColorString& text);
void InstallCheckRules(CColorString& text);

}  // namespace varl::scribekit
