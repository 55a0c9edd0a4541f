/*
 * Converts between integers and digit fields of fixed-column text in both directions, and finds
 * the first positions of two values in an integer list; positions in text and in lists are 1-based
 * throughout.
 */
#include "analysis/mechanics/lists.h"

#include <algorithm>
#include <limits>

namespace varl::mechanics {

namespace {
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
}  // namespace

DigitsValue convert_number_field(std::string_view text, int first, int last) {
    DigitsValue result;
    if (last < first) return result;
    std::int64_t value = 0;
    int place = 0;
    // Reading from the right, each digit's place is the number of digits already taken: in "a1 2b"
    // over 1..5, '2' takes place 0 and '1' place 1, so the value is 12 with count 2; zeros advance
    // the place without adding.
    for (int pos = last; pos >= first; --pos) {
        if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) continue;  // outside: a blank
        char c = text[static_cast<std::size_t>(pos - 1)];
        if (c < '0' || c > '9') continue;
        int d = c - '0';
        if (d != 0) {
            // A nonzero digit at place 10 or beyond exceeds the int32 range, so the value
            // saturates.
            if (place >= 10) {
                value = kInt32Max;
            } else {
                std::int64_t power = 1;
                for (int k = 0; k < place; ++k) power *= 10;
                value = std::min(kInt32Max, value + d * power);
            }
        }
        ++place;
        ++result.count;
    }
    result.value = static_cast<std::int32_t>(value);
    return result;
}

int convert_number_field(std::int32_t value, std::string& text, int first) {
    std::string digits = std::to_string(value);
    // A first position below 1 writes from the start of the text, and a negative value keeps the
    // minus sign that to_string gives it.
    std::size_t at = static_cast<std::size_t>(std::max(first, 1) - 1);
    if (text.size() < at + digits.size()) text.resize(at + digits.size(), ' ');
    text.replace(at, digits.size(), digits);
    return static_cast<int>(digits.size());
}

std::optional<std::pair<int, int>> find_pair_in_lists(std::int32_t b, std::int32_t a,
                                                      std::span<const std::int32_t> list) {
    int pb = 0, pa = 0;
    // The scan stops once both values are found; when b equals a, both get the same position.
    for (std::size_t k = 0; k < list.size() && (pb == 0 || pa == 0); ++k) {
        if (pb == 0 && list[k] == b) pb = static_cast<int>(k) + 1;
        if (pa == 0 && list[k] == a) pa = static_cast<int>(k) + 1;
    }
    if (pb == 0 || pa == 0) return std::nullopt;
    return std::pair<int, int>{pb, pa};
}

}  // namespace varl::mechanics
