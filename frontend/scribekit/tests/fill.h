// Test helper: a text buffer given a 64 KiB block and the text.
#pragma once

#include <string>

#include "frontend/scribekit/string_ex.h"

namespace varl::scribekit::test {

template <typename Buffer>
void Fill(Buffer& s, const std::string& text) {
    s.SetBufferSize(CStringEx::kBlockStep);
    s.Insert(0, text);
}

}  // namespace varl::scribekit::test
