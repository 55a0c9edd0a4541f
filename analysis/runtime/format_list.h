// List-directed input: the token scanner (a pure function over one line) and the reader over any
// source of lines. Private to the formatted-text code; list_read() in format.h reads a TextFile
// through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/runtime/format.h"

namespace varl::listin {

enum class TokenKind {
    Value,      // a value, a repeated value r*v, or a repeated null r*
    Comma,      // the comma of a separator
    Slash,      // ends the read
    EndOfLine,  // nothing more on the line
};

struct Token {
    TokenKind kind = TokenKind::EndOfLine;
    std::size_t column = 0;  // 0-based byte offset of the token's first character
    std::string_view text;   // the token as written, "2*99", "'a b'", "abc"
    long repeat = 0;         // r of r*v or r*; 0 when the token has no repeat count
    bool null = false;       // r* without a value
    std::string_view value;  // the value without its repeat count, quotes included
    bool quoted = false;     // the value begins with a quote
    bool closed = true;      // a quoted value ends on this line with its closing quote
    bool trailing = false;   // a closing quote is followed directly by other characters
};

// Scans the next token of `line` from byte offset pos, passing over blanks and tabs (and the GBK
// full-width blank when asked), and advances pos past it. A repeat count that is not a positive
// integer of at most 9 digits makes the token a plain value (the conversion then refuses it).
Token next_token(std::string_view line, std::size_t& pos, const ListReadOptions& options);

// The text of a quoted value from its opening quote: doubled quotes stand for one. Returns the
// offset just after the closing quote, or nothing when the line ends first (the text so far is
// in `text`).
std::optional<std::size_t> unquote(std::string_view s, std::size_t open, char quote, std::string& text);
// Continues a quoted value on a following line; the same result as unquote().
std::optional<std::size_t> unquote_more(std::string_view s, char quote, std::string& text);

// Conversions of one value text; nothing when the text is not a value of the kind.
enum class Conv { Ok, Bad, Range };
Conv to_int32(std::string_view s, std::int32_t& v);
Conv to_float(std::string_view s, float& v);
Conv to_double(std::string_view s, double& v);

// A source of lines: the TextFile in the program, a list of lines in tests.
class LineSource {
  public:
    virtual ~LineSource() = default;
    // The next line without its line end; false at the end.
    virtual bool next_line(std::string& line) = 0;
    // The 1-based number of the line last read.
    virtual long line_number() const = 0;
    // The name used in messages (the file's path).
    virtual std::string name() const = 0;
};

// Lines held in memory, split at '\n' (a '\r' before it is dropped, as TextFile does).
class TextLines : public LineSource {
  public:
    explicit TextLines(std::string_view text, std::string name = "<text>");
    bool next_line(std::string& line) override;
    long line_number() const override { return static_cast<long>(next_); }
    std::string name() const override { return name_; }

  private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::string name_;
};

// One list-directed read (see list_read in format.h).
void read_list(LineSource& in, std::span<const ListTarget> targets, std::vector<ValueOrigin>* origins,
               const ListReadOptions& options);

}  // namespace varl::listin
