// The output window's text: the history of the lines the system reports, at most 8190 bytes
// (under 8 KiB with the terminating NUL), older lines dropped whole from the top. Free of Qt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varl::sketchkit {

class CMSGString {
  public:
    static constexpr std::size_t kLimit = 8192;  // bytes, the terminating NUL included
    static constexpr int kTabSize = 4;

    // Appends a text (GBK, normally one line ending in a line feed), first dropping whole lines
    // from the top until it fits. A text longer than the whole history keeps only its end.
    void Append(std::string_view text);
    const std::string& Text() const { return text_; }
    int GetLength() const { return static_cast<int>(text_.size()); }
    // Lines: a line feed ends each; the part after the last line feed is one more line when not
    // empty.
    int GetLineCount() const { return static_cast<int>(starts_.size()); }
    int GetLineOffset(int line) const { return starts_.at(static_cast<std::size_t>(line)); }
    // The line without its line feed; empty outside the lines.
    std::string GetLine(int line) const;
    int OffsetToLine(int offset) const;
    std::string Range(int first, int last) const;

  private:
    void Reset();
    std::string text_;
    std::vector<int> starts_;
};

}  // namespace varl::sketchkit
