// List-directed input as gfortran 12 reads it: blanks, tabs and one comma (with blanks around it)
// separate values, the line end counts as a blank, r*v repeats v, an empty field between commas
// or r* is a null value that leaves its target unchanged, '/' ends the read, and a read skips the
// rest of the last line it used.
#include "analysis/runtime/format_list.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "common/gbk.h"

namespace varl::listin {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the blank at offset i (0 when there is none).
std::size_t blank_at(std::string_view s, std::size_t i, const ListReadOptions& o) {
    if (i >= s.size()) return 0;
    if (s[i] == ' ' || s[i] == '\t') return 1;
    // The full-width blank counts only when the option is set and both of its bytes are on the
    // line; a lone 0xA1 at the end of the line is not a blank and becomes part of a value.
    if (o.fullwidth_blank && i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xA1 &&
        static_cast<unsigned char>(s[i + 1]) == 0xA1)
        return 2;
    return 0;
}

bool ends_value(std::string_view s, std::size_t i, const ListReadOptions& o) {
    // An unquoted value stops at the line end, a comma, a slash or a blank, so "3/" gives the
    // value "3" followed by a Slash token that ends the read.
    return i >= s.size() || s[i] == ',' || s[i] == '/' || blank_at(s, i, o) > 0;
}

// Offset of the end of an unquoted run from i (a double-byte character is stepped over whole).
std::size_t run_end(std::string_view s, std::size_t i, const ListReadOptions& o) {
    // A double-byte character is passed over as a pair so that its second byte is never tested as
    // the start of a separator or of a full-width blank.
    while (!ends_value(s, i, o))
        i += (gbk_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    return i;
}

// Trace of 'it''s': the doubled quote appends "it'" (the first quote kept) and resumes after both
// quotes, "s" is appended, and the offset after the closing quote is returned. Without a closing
// quote, the rest of the line goes into text and nothing is returned.
std::optional<std::size_t> unquote_from(std::string_view s, std::size_t i, char quote, std::string& text) {
    for (;;) {
        std::size_t k = s.find(quote, i);
        if (k == std::string_view::npos) {
            text.append(s.substr(i));
            return std::nullopt;
        }
        // A quote that is the last byte of the line closes the text; it cannot be half of a
        // doubled quote.
        if (k + 1 < s.size() && s[k + 1] == quote) {
            text.append(s.substr(i, k + 1 - i));
            i = k + 2;
            continue;
        }
        text.append(s.substr(i, k - i));
        return k + 1;
    }
}

// Checks the form of a real value and writes it into buf as from_chars expects it (no plus sign,
// 'e' as the exponent letter). Returns the length, or 0 when the text is not a real value.
// `magnitude` receives the decimal exponent of the leading digit (used to tell overflow from
// underflow); `negative` the sign.
std::size_t real_text(std::string_view s, std::string& buf, long& magnitude, bool& negative) {
    // Trace: "1.5d3" gives buf "1.5e3", int_digits 1, exponent 3 and magnitude 4; "0.002" gives
    // int_digits 0 and lead_zero_fraction 2, so magnitude -2. The caller tests only whether
    // magnitude is above zero, which holds for a value of at least one.
    std::size_t i = 0, n = s.size();
    negative = false;
    buf.clear();
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long int_digits = 0, lead_zero_fraction = 0;
    bool nonzero = false;
    std::size_t nd = 0;
    while (i < n && is_digit(s[i])) {
        if (s[i] != '0') nonzero = true;
        if (nonzero) ++int_digits;
        buf.push_back(s[i++]);
        ++nd;
    }
    if (i < n && s[i] == '.') {
        buf.push_back(s[i++]);
        while (i < n && is_digit(s[i])) {
            if (s[i] != '0')
                nonzero = true;
            else if (!nonzero)
                ++lead_zero_fraction;
            buf.push_back(s[i++]);
            ++nd;
        }
    }
    // A text without digits, such as ".", "+" or a word like NaN or Infinity, is not a real value.
    if (nd == 0) return 0;
    long exponent = 0;
    if (i < n) {
        char c = s[i];
        bool letter = c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q';
        // A sign with no letter before it starts the exponent, so "1.5-3" is read as 1.5e-3; the
        // 'e' is written into buf for from_chars.
        if (!letter && c != '+' && c != '-') return 0;
        if (letter) ++i;
        buf.push_back('e');
        bool eneg = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            eneg = s[i] == '-';
            buf.push_back(s[i++]);
        }
        // A letter or sign with no digits after it ("1e", "1e+") is refused.
        if (i >= n) return 0;
        while (i < n) {
            if (!is_digit(s[i])) return 0;
            // The exponent stops growing past a million so that it cannot overflow, but every
            // digit still goes into buf, so from_chars still sees the whole number and reports it
            // as out of range.
            if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
            buf.push_back(s[i++]);
        }
        if (eneg) exponent = -exponent;
    }
    magnitude = (int_digits > 0 ? int_digits : -lead_zero_fraction) + exponent;
    return buf.size();
}

template <class T>
Conv to_real(std::string_view s, T& v) {
    // buf is reused across calls on the thread, so a value costs no allocation.
    thread_local std::string buf;
    long magnitude = 0;
    bool negative = false;
    if (real_text(s, buf, magnitude, negative) == 0) return Conv::Bad;
    T x{};
    auto res = std::from_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::general);
    if (res.ptr != buf.data() + buf.size() && res.ec == std::errc()) return Conv::Bad;
    // An out-of-range result means overflow when the value is at least one: "1e50" into a float
    // has magnitude 51 and is refused. Otherwise it is underflow: "1e-50" has magnitude -49 and is
    // read as zero.
    if (res.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) return Conv::Range;  // too large for the kind
        x = 0;                                  // below the smallest value: zero, as gfortran reads it
    } else if (res.ec != std::errc()) {
        return Conv::Bad;
    }
    if (!std::isfinite(x)) return Conv::Range;
    // The sign was kept out of buf and is applied here, so "-0" stores a negative zero.
    v = negative ? -x : x;
    return Conv::Ok;
}

}  // namespace

Token next_token(std::string_view line, std::size_t& pos, const ListReadOptions& options) {
    Token t;
    const std::size_t n = line.size();
    while (std::size_t b = blank_at(line, pos, options)) pos += b;
    // The column is taken after the blanks, at the first byte of the token.
    t.column = pos;
    if (pos >= n) {
        t.kind = TokenKind::EndOfLine;
        t.column = n;
        return t;
    }
    if (line[pos] == ',' || line[pos] == '/') {
        t.kind = line[pos] == ',' ? TokenKind::Comma : TokenKind::Slash;
        t.text = line.substr(pos, 1);
        ++pos;
        return t;
    }
    t.kind = TokenKind::Value;
    const std::size_t start = pos;
    std::size_t vstart = start;
    std::size_t i = start;
    while (i < n && is_digit(line[i])) ++i;
    // Digits followed by '*' are a repeat count. A count of more than 9 digits, or of zero, sets
    // repeat to -1, which read_list refuses.
    if (i > start && i < n && line[i] == '*') {
        long r = 0;
        if (i - start <= 9) std::from_chars(line.data() + start, line.data() + i, r);
        t.repeat = r > 0 ? r : -1;
        vstart = i + 1;
        // An r* followed by a separator or the line end is a null value. Since this returns,
        // vstart is inside the line when it is indexed below.
        if (ends_value(line, vstart, options)) {
            t.null = true;
            t.text = line.substr(start, vstart - start);
            pos = vstart;
            return t;
        }
    }
    std::size_t end;
    if (line[vstart] == '\'' || line[vstart] == '"') {
        t.quoted = true;
        // The unquoted text is not needed here; only the closing offset is. read_list unquotes the
        // value again into its own buffer.
        std::string scratch;
        auto close = unquote_from(line, vstart + 1, line[vstart], scratch);
        if (!close) {
            t.closed = false;
            end = n;
        } else {
            end = *close;
            // Characters directly after the closing quote, as in 'ab'cd, mark the token as
            // trailing, and the token is extended over them so that the error message shows them.
            if (!ends_value(line, end, options)) {
                t.trailing = true;
                end = run_end(line, end, options);
            }
        }
    } else {
        end = run_end(line, vstart, options);
    }
    t.text = line.substr(start, end - start);
    t.value = line.substr(vstart, end - vstart);
    pos = end;
    return t;
}

std::optional<std::size_t> unquote(std::string_view s, std::size_t open, char quote, std::string& text) {
    return unquote_from(s, open + 1, quote, text);
}

std::optional<std::size_t> unquote_more(std::string_view s, char quote, std::string& text) {
    return unquote_from(s, 0, quote, text);
}

Conv to_int32(std::string_view s, std::int32_t& v) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= s.size()) return Conv::Bad;
    // The count is held in 64 bits and stops growing after 2147483648, so it cannot overflow.
    // Every character is still checked, so "99999999999x" is Bad, not Range.
    std::int64_t acc = 0;
    bool range = false;
    for (; i < s.size(); ++i) {
        if (!is_digit(s[i])) return Conv::Bad;
        if (!range) acc = acc * 10 + (s[i] - '0');
        if (acc > 2147483648LL) range = true;
    }
    if (neg) acc = -acc;
    // "-2147483648" fits and "2147483648" is out of range.
    if (range || acc > 2147483647LL || acc < -2147483648LL) return Conv::Range;
    v = static_cast<std::int32_t>(acc);
    return Conv::Ok;
}

Conv to_float(std::string_view s, float& v) {
    return to_real(s, v);
}
Conv to_double(std::string_view s, double& v) {
    return to_real(s, v);
}

// An empty text gives no lines. A final '\n' adds no empty line, and a last line without '\n' is
// kept.
TextLines::TextLines(std::string_view text, std::string name) : name_(std::move(name)) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t k = text.find('\n', i);
        std::string_view l = text.substr(i, k == std::string_view::npos ? std::string_view::npos : k - i);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines_.emplace_back(l);
        if (k == std::string_view::npos) break;
        i = k + 1;
    }
}

bool TextLines::next_line(std::string& line) {
    if (next_ >= lines_.size()) return false;
    // next_ counts the lines handed out, so line_number() is the 1-based number of the line just
    // returned.
    line = lines_[next_++];
    return true;
}

namespace {

std::string place(const LineSource& in, long line, std::size_t column) {
    return in.name() + ", line " + std::to_string(line) + ", column " + std::to_string(column + 1);
}

const char* kind_name(const ListTarget& t) {
    // The cases follow the order of the ListTarget alternatives.
    switch (t.index()) {
        case 0:
            return "a 4-byte integer";
        case 1:
            return "a 4-byte real";
        case 2:
            return "an 8-byte real";
        default:
            return "a text";
    }
}

// Stores one value into its target, or throws ListReadError.
void store(const ListTarget& target, std::string_view value, bool quoted, const std::string& text,
           const LineSource& in, long line, std::size_t column, std::string_view token) {
    auto fail = [&](const std::string& why) {
        throw ListReadError(place(in, line, column) + ": " + why, line, std::string(token));
    };
    if (auto* s = std::get_if<std::string*>(&target)) {
        **s = quoted ? text : std::string(value);
        return;
    }
    if (quoted) fail("the text \"" + std::string(token) + "\" where " + kind_name(target) + " was expected");
    Conv c = Conv::Bad;
    if (auto* i = std::get_if<std::int32_t*>(&target))
        c = to_int32(value, **i);
    else if (auto* f = std::get_if<float*>(&target))
        c = to_float(value, **f);
    else if (auto* d = std::get_if<double*>(&target))
        c = to_double(value, **d);
    if (c == Conv::Bad) fail('"' + std::string(token) + "\" cannot be read as " + kind_name(target));
    if (c == Conv::Range) fail("\"" + std::string(token) + "\" is out of the range of " + kind_name(target));
}

}  // namespace

void read_list(LineSource& in, std::span<const ListTarget> targets, std::vector<ValueOrigin>* origins,
               const ListReadOptions& options) {
    if (origins) origins->clear();
    const std::size_t n = targets.size();
    std::string line;
    // A line is consumed even without targets; this is how a read with no targets skips one line.
    if (!in.next_line(line)) {
        throw ListEndError(
            in.name() + ": end of file after line " + std::to_string(in.line_number()) +
            (n == 0 ? ": no line left to skip" : " while reading value 1 of " + std::to_string(n)));
    }
    std::size_t pos = 0, k = 0;
    // A comma right after a value only separates. A comma at the start, or after another comma,
    // ends an empty field, so "1,,2" read into three targets gives 1, a null and 2. The line end
    // does not reset this, so a comma that begins a line after a value is a separator.
    enum class Last { Start, Comma, Value } last = Last::Start;
    std::string text;  // the text of a quoted value
    std::string joined;
    auto null_value = [&](long lineno, std::size_t column, std::string_view token) {
        if (origins) origins->push_back({lineno, static_cast<int>(column + 1), std::string(token), true});
        ++k;
    };
    while (k < n) {
        Token t = next_token(line, pos, options);
        const long lineno = in.line_number();
        switch (t.kind) {
            case TokenKind::EndOfLine:
                if (!in.next_line(line)) {
                    throw ListEndError(in.name() + ": end of file after line " + std::to_string(lineno) +
                                       " while reading value " + std::to_string(k + 1) + " of " +
                                       std::to_string(n));
                }
                // The line end acts as a blank, and scanning resumes at the start of the next
                // line.
                pos = 0;
                continue;
            case TokenKind::Slash:
                // The targets not yet reached, and their origins, are left untouched.
                return;
            case TokenKind::Comma:
                if (last != Last::Value) null_value(lineno, t.column, {});
                last = Last::Comma;
                continue;
            case TokenKind::Value:
                break;
        }
        if (t.repeat < 0) {
            throw ListReadError(
                place(in, lineno, t.column) + ": bad repeat count in \"" + std::string(t.text) + "\"", lineno,
                std::string(t.text));
        }
        long copies = t.repeat > 0 ? t.repeat : 1;
        last = Last::Value;
        if (t.null) {
            // Copies beyond the last target are dropped: 5* with two targets left gives two nulls.
            for (long c = 0; c < copies && k < n; ++c) null_value(lineno, t.column, t.text);
            continue;
        }
        std::string_view token = t.text;
        std::string_view value = t.value;
        if (t.quoted) {
            text.clear();
            char quote = t.value[0];
            // t.value begins at the opening quote, so unquoting starts at offset 0.
            unquote(t.value, 0, quote, text);
            value = {};  // a quoted value is stored from `text`
            if (!t.closed) {
                // The text goes on over the following lines; the line ends add nothing to it.
                joined.assign(t.text);
                for (;;) {
                    if (!in.next_line(line)) {
                        throw ListEndError(in.name() +
                                           ": end of file in the quoted text that begins on line " +
                                           std::to_string(lineno));
                    }
                    auto close = unquote_more(line, quote, text);
                    std::size_t end = close ? *close : line.size();
                    // After the closing quote, pos moves past any characters that stick to it; if
                    // there are any, trailing is set and the error below is thrown.
                    pos = close && !ends_value(line, end, options) ? run_end(line, end, options) : end;
                    // joined collects the token over its lines for messages and origins; the line
                    // ends are not part of the text.
                    joined.append(line, 0, pos);
                    if (close) {
                        t.trailing = end != pos;
                        break;
                    }
                }
                token = joined;
            }
            if (t.trailing) {
                throw ListReadError(place(in, lineno, t.column) +
                                        ": characters after the closing quote of \"" + std::string(token) +
                                        "\"",
                                    lineno, std::string(token));
            }
        }
        // Each copy goes into the next target. Its origin gives the column of the whole token,
        // which is the column of the repeat count for r*v.
        for (long c = 0; c < copies && k < n; ++c, ++k) {
            store(targets[k], value, t.quoted, text, in, lineno, t.column, token);
            if (origins)
                origins->push_back({lineno, static_cast<int>(t.column + 1), std::string(token), false});
        }
    }
}

}  // namespace varl::listin
