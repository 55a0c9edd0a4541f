// The one-line command view's parts that need no window: the line editor (prompt, input, the
// two bytes of a double-byte character kept together) and the translator of command words to
// command identifiers. VARLW opens no command view; the line editor and the translator are
// used by CCommandView (dialogs.h) and its tests.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace varl::sketchkit {

class CEditLine {
  public:
    static constexpr const char* kPrompt = "Command:";
    static constexpr int kLineHeight = 20;

    // Adds a byte at the cursor.
    void AppendChar(char c);
    // Removes the character before the cursor (both bytes of a double-byte character).
    void BackSpace();
    const std::string& Input() const { return input_; }
    // What the line shows: prompt and input, without a lone first byte of a double-byte
    // character still waiting for its second.
    std::string Shown() const;
    void SetCurLine(int line) { line_ = line; }
    int CurLine() const { return line_; }

  private:
    std::string input_;
    std::size_t cursor_ = 0;
    int line_ = 3;
};

class CCmdTranslator {
  public:
    static constexpr int kUnknownWord = 1028;
    static constexpr int kEmptyWord = 1029;
    static constexpr std::size_t kMaxReals = 8;

    // `send` takes the identifier of each command the translator sends.
    explicit CCmdTranslator(std::function<void(int)> send = {}) : send_(std::move(send)) {}

    // 1 for a word (the text after leading blanks, or nothing), -1 for numbers (comma-separated,
    // at most kMaxReals kept; the rest are not read) or anything else.
    int AnalysisCommand(std::string_view text);
    // Sends the word's identifier (the table is case-sensitive); with the repeat flag set, the
    // last identifier again.
    void DispatchCommand(std::string_view text);
    void SetRepeat(bool r) { repeat_ = r; }

    const std::string& Word() const { return word_; }
    std::size_t RealCount() const { return count_; }
    double Real(std::size_t i) const { return reals_.at(i); }
    int LastId() const { return last_; }

  private:
    std::function<void(int)> send_;
    bool repeat_ = false;
    int last_ = 0;
    std::string word_;
    std::array<double, kMaxReals> reals_{};
    std::size_t count_ = 0;
};

}  // namespace varl::sketchkit
