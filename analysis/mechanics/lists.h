// Small routines on digit fields and integer lists that the input check and later programs share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace varl::mechanics {

struct DigitsValue {
    std::int32_t value = 0;  // the number the digits form (saturated at 2147483647)
    int count = 0;           // how many digits were taken
};

// Text to number: the digits among text(first..last) (1-based, inclusive) form the number, read
// from the right; other characters are passed over. last < first gives 0 and no digits.
DigitsValue convert_number_field(std::string_view text, int first, int last);

// Number to text: writes the value in decimal without leading blanks into text from position
// `first` (1-based) on, extending the text with blanks as needed. Returns the characters written.
int convert_number_field(std::int32_t value, std::string& text, int first);

// When both b and a occur in list, their first positions (1-based: b's, a's); otherwise nothing
// (also for an empty list).
std::optional<std::pair<int, int>> find_pair_in_lists(std::int32_t b, std::int32_t a,
                                                      std::span<const std::int32_t> list);

}  // namespace varl::mechanics
