/*
 * Edits a one-line command input byte by byte, keeping each double-byte character (a byte of 0x80
 * or more followed by one more byte) together, and turns a line of text into a command identifier.
 * CEditLine inserts at a cursor, steps back over whole characters by rescanning from the start,
 * and hides a trailing lone first byte when shown. CCmdTranslator first sorts the text with
 * AnalysisCommand, which stores a word or up to kMaxReals numbers. DispatchCommand then looks the
 * word up and passes the identifier to the send callback.
 */
#include "frontend/sketchkit/command_line.h"

#include <cstdlib>
#include <utility>

namespace varl::sketchkit {

namespace {

// Any byte with the high bit set opens a double-byte character: 0xB0 does, 'A' (0x41) does not.
bool Lead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Whether the text ends in the first byte of a double-byte character still waiting for its second.
bool HalfTyped(const std::string& s) {
    // Scans from the start, taking first bytes with their partner, so a second byte of 0x80 or
    // more is never read as a new first byte; "a" then 0xB0 gives true, 0xB0 0xA1 gives false.
    std::size_t i = 0;
    while (i < s.size()) {
        if (Lead(s[i])) {
            if (i + 1 == s.size()) return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

}  // namespace

void CEditLine::AppendChar(char c) {
    // The cursor is clamped to the end before inserting, so an out-of-range cursor appends.
    if (cursor_ > input_.size()) cursor_ = input_.size();
    input_.insert(cursor_, 1, c);
    ++cursor_;
}

void CEditLine::BackSpace() {
    if (cursor_ == 0 || input_.empty()) return;
    // Walk from the start so that a trail byte is never taken for a character of its own.
    std::size_t i = 0, prev = 0;
    while (i < cursor_) {
        prev = i;
        i += Lead(input_[i]) && i + 1 < input_.size() ? 2 : 1;
    }
    input_.erase(prev, cursor_ - prev);
    cursor_ = prev;
}

std::string CEditLine::Shown() const {
    std::string s = std::string(kPrompt) + input_;
    // A lone first byte can only be the last byte, so pop_back drops just that byte and keeps the
    // prompt.
    if (HalfTyped(input_)) s.pop_back();
    return s;
}

int CCmdTranslator::AnalysisCommand(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::string_view rest = text.substr(i);
    // Blank text clears the word and counts as a word, so DispatchCommand sends kEmptyWord.
    if (rest.empty()) {
        word_.clear();
        return 1;
    }
    const char c = rest.front();
    // The whole rest becomes the word, trailing blanks included, so "zoom " matches no entry of
    // the table.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        word_ = std::string(rest);
        return 1;
    }
    // Each comma-separated item goes through atof, which yields 0 for an item with no number:
    // "1,,2.5" stores 1, 0 and 2.5 with a count of 3. Items past kMaxReals are not read.
    if ((c >= '0' && c <= '9') || c == '.') {
        count_ = 0;
        std::size_t from = 0;
        while (count_ < kMaxReals) {
            const std::size_t comma = rest.find(',', from);
            const std::string item(rest.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
            reals_[count_++] = std::atof(item.c_str());
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        return -1;
    }
    return -1;
}

void CCmdTranslator::DispatchCommand(std::string_view text) {
    // Numbers and text opening with any other character send nothing and leave the last identifier
    // as it was.
    if (AnalysisCommand(text) == -1) return;
    // Repeat sends last_, which stays 0 until a word of the table has been dispatched.
    if (repeat_) {
        if (send_) send_(last_);
        return;
    }
    static const std::pair<const char*, int> kWords[] = {{"pan", 32778},     {"zoomin", 32773},   {"zoomout", 32774},
                                                         {"zoom", 32771},    {"zoomall", 32775},  {"zoomedge", 32777},
                                                         {"open", 57601},    {"save", 57603}};
    // Only a matched word updates last_, so an unknown or empty word sends its own identifier
    // without changing what a repeat sends.
    int id = word_.empty() ? kEmptyWord : kUnknownWord;
    for (const auto& [w, n] : kWords)
        if (word_ == w) {
            id = n;
            last_ = n;
            break;
        }
    if (send_) send_(id);
}

}  // namespace varl::sketchkit
