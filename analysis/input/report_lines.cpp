// The texts of the check report: head, message prefixes, integer fields, the caret line and the
// fixed messages of the range and row-number checks. Pure text functions.
#include <algorithm>
#include <cstdio>

#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {

// Returns five report lines: a blank, the title indented ten spaces, a blank, the labelled data
// file name, and a rule of 70 asterisks.
std::vector<std::string> report_head_lines(std::string_view data_file_name) {
    std::string name(data_file_name);
    // The field is 256 characters wide; a longer name is written whole rather than cut.
    if (name.size() < 256) name.resize(256, ' ');
    return {
        "",
        std::string(10, ' ') + gbk(">>>>>VARL数据检查结果<<<<<"),
        "",
        gbk("原始数据文件名:") + name,
        std::string(70, '*'),
    };
}

// A leading blank, then x_count 'x' marks (a negative count gives none), then the error word and
// the text, both passed through gbk.
std::string error_line(std::string_view utf8_text, int x_count) {
    return ' ' + std::string(static_cast<std::size_t>(std::max(x_count, 0)), 'x') + gbk("错误!") +
           gbk(utf8_text);
}

std::string warning_line(std::string_view utf8_text) {
    return gbk(" ???警告:") + gbk(utf8_text);
}

std::string note_line(std::string_view utf8_text) {
    return gbk(" ****注意:") + gbk(utf8_text);
}

// Formats with the G12.5 edit descriptor, then trims the blanks on both sides; an all-blank result
// becomes the empty string.
std::string short_real(float v) {
    std::string s = fformat("(G12.5)", {v});
    const std::size_t b = s.find_first_not_of(' ');
    s = b == std::string::npos ? std::string() : s.substr(b);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string three_decimals(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// A line number of zero or below gives the empty string, so callers can pass 0 when no line is
// known.
std::string at_data_line(long data_line) {
    return data_line > 0 ? "(数据文件第" + decimal_text(data_line) + "行)" : std::string();
}

// Drops non-positive lines, sorts and removes duplicates first. Example: {12, 9, 7, 8, 7, 15}
// becomes 7, 8, 9, 12, 15 and is written as "(数据文件第7至9行、第12行、第15行)".
std::string at_data_line_list(std::vector<long> lines) {
    std::erase_if(lines, [](long l) { return l <= 0; });
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    // One line, or two in a row; two lines apart are listed, never written as the span between them.
    if (lines.size() == 1 || (lines.size() == 2 && lines[1] == lines[0] + 1))
        return at_data_lines(lines.front(), lines.back());
    if (lines.empty()) return std::string();
    // A run of three or more lines in a row is written as a span, "第a至b行".
    std::string text = "(数据文件";
    for (std::size_t k = 0; k < lines.size();) {
        std::size_t end = k;
        while (end + 1 < lines.size() && lines[end + 1] == lines[end] + 1) ++end;
        text += k ? "、第" : "第";
        // Only runs of three or more become a span. A pair in a row within a longer list, such as
        // 3, 4 in 3, 4, 9, is written as two separate lines.
        if (end >= k + 2) {
            text += decimal_text(lines[k]) + "至" + decimal_text(lines[end]) + "行";
            k = end + 1;
        } else {
            text += decimal_text(lines[k]) + "行";
            ++k;
        }
    }
    return text + ")";
}

std::string at_data_lines(long first, long last) {
    // If either line is non-positive, or the two are equal, it falls back to the single positive
    // one. Reversed arguments are swapped. Example: 6, 5 gives "(数据文件第5行和第6行)".
    if (first <= 0 || last <= 0 || first == last) return at_data_line(first > 0 ? first : last);
    if (last < first) std::swap(first, last);
    const char* joint = last == first + 1 ? "行和第" : "至";
    return "(数据文件第" + decimal_text(first) + joint + decimal_text(last) + "行)";
}

// Right-aligns the digits in width columns. A value with more digits than the width fills the
// field with asterisks instead. Example: 12345 at width 4 gives "****", and a minus sign counts as
// a digit.
std::string fixed_int(std::int64_t value, int width) {
    std::string digits = decimal_text(value);
    if (digits.size() > static_cast<std::size_t>(width))
        return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

namespace {

// Blank, tab, comma and the two-byte pair 0xA1 0xA1 separate values. For a non-separator GBK lead
// byte with a following byte, width is set to 2 so callers step over the whole character.
bool separator_at(std::string_view s, std::size_t i, std::size_t& width) {
    width = 1;
    if (s[i] == ' ' || s[i] == '\t' || s[i] == ',') return true;
    if (i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xA1 &&
        static_cast<unsigned char>(s[i + 1]) == 0xA1) {
        width = 2;
        return true;
    }
    if (gbk_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) width = 2;
    return false;
}

}  // namespace

// Reads only the first kValueColumns bytes and adds up token_value_count per token. It returns the
// 1-based column of the token that brings the count to i. Example: "10 20 30" with i = 2 returns
// 4. If i is never reached, it returns the last token's start, or 1 when the line has none.
int locate_value_column(std::string_view line, int i) {
    std::string_view s = line.substr(0, std::min(line.size(), kValueColumns));
    std::int64_t held = 0;
    int last_start = 0;  // 0-based start of the last token begun, -1 when none
    bool any = false;
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t w = 1;
        if (separator_at(s, pos, w)) {
            pos += w;
            continue;
        }
        std::size_t start = pos;
        while (pos < s.size() && !separator_at(s, pos, w)) pos += w;
        any = true;
        last_start = static_cast<int>(start);
        held += token_value_count(s.substr(start, pos - start));
        if (held >= i) return static_cast<int>(start) + 1;
    }
    return any ? last_start + 1 : 1;
}

// Keeps the separators of the first p bytes and blanks everything else, multi-byte characters
// whole. This keeps tabs aligned with the data line before '^' is set at column p. A p below 1 is
// taken as 1.
std::string caret_line(std::string_view line, int p) {
    p = std::max(p, 1);
    std::string out(line.substr(0, std::min(line.size(), static_cast<std::size_t>(p))));
    out.resize(static_cast<std::size_t>(p), ' ');
    for (std::size_t i = 0; i < out.size();) {
        std::size_t w = 1;
        if (!separator_at(out, i, w)) {
            for (std::size_t k = i; k < i + w && k < out.size(); ++k) out[k] = ' ';
        }
        i += w;
    }
    out[static_cast<std::size_t>(p - 1)] = '^';
    return out;
}

std::string range_message(std::int32_t low, std::int32_t high) {
    return gbk(" xxxxxxx错误! 该值超限(不应小于") + decimal_text(low) + gbk("或大于") + decimal_text(high) +
           ")";
}

// Each number takes a four-column field through fixed_int, so values wider than four digits show
// as asterisks.
std::string index_range_message(std::int64_t value, std::int64_t low, std::int64_t high) {
    return gbk(" xxx错误! 数值超限,变量 i=") + fixed_int(value, 4) + gbk(",其值不应小于") +
           fixed_int(low, 4) + gbk(",也不应大于") + fixed_int(high, 4);
}

std::string unreadable_value_message(long data_line, std::string_view token) {
    return error_line("") + gbk(" 数据文件第") + decimal_text(data_line) + gbk("行的数据\"") +
           std::string(token) + gbk("\"不是合法的数值");
}

}  // namespace varl::input
