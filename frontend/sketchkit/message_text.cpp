/*
 * Keeps the output history in one string under kLimit bytes and a table of the offsets where its
 * lines start; line reads, offset-to-line lookups and ranges all use that table. Append trims the
 * text first and then rebuilds the table through Reset.
 */
#include "frontend/sketchkit/message_text.h"

#include <algorithm>

namespace varl::sketchkit {

void CMSGString::Append(std::string_view text) {
    const std::size_t room = kLimit - 2;  // with its NUL the text stays under kLimit
    if (text.size() > room) {
        // Keep the end of the text, from a line start when there is one to cut at.
        std::size_t cut = text.size() - room;
        // Searching from the byte before the cut leaves a cut already at a line start where it is;
        // e.g. 8200 bytes give cut 10, then moved to just after the first line feed at index 9 or
        // later.
        const std::size_t nl = text.find('\n', cut == 0 ? 0 : cut - 1);
        if (nl != std::string_view::npos && nl + 1 < text.size()) cut = nl + 1;
        text_.clear();
        text_.append(text.substr(cut));
        Reset();
        return;
    }
    std::size_t drop = 0;
    // Drops whole lines from the top until the rest plus the new text fits; with no further line
    // feed the whole history goes, which always ends the loop.
    while (text_.size() - drop + text.size() > room) {
        const std::size_t nl = text_.find('\n', drop);
        drop = nl == std::string::npos ? text_.size() : nl + 1;
    }
    text_.erase(0, drop);
    text_.append(text);
    Reset();
}

void CMSGString::Reset() {
    starts_.clear();
    if (text_.empty()) return;
    starts_.push_back(0);
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n' && i + 1 < text_.size()) starts_.push_back(static_cast<int>(i + 1));
}

std::string CMSGString::GetLine(int line) const {
    if (line < 0 || line >= GetLineCount()) return {};
    const std::size_t a = static_cast<std::size_t>(starts_[static_cast<std::size_t>(line)]);
    std::size_t b = line + 1 < GetLineCount() ? static_cast<std::size_t>(starts_[static_cast<std::size_t>(line) + 1])
                                              : text_.size();
    if (b > a && text_[b - 1] == '\n') --b;
    return text_.substr(a, b - a);
}

int CMSGString::OffsetToLine(int offset) const {
    if (starts_.empty() || offset < 1) return 0;
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<int>(it - starts_.begin()) - 1;
}

std::string CMSGString::Range(int first, int last) const {
    first = std::clamp(first, 0, GetLength());
    last = std::clamp(last, first, GetLength());
    return text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
}

}  // namespace varl::sketchkit
