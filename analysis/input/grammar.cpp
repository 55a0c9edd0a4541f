// The line grammar of the data file: the clean form of a line, the version header and table end
// tests, value counts and digit fields. Pure text functions; the file-based routines that use them
// are in grammar_files.cpp.
#include "analysis/input/grammar.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "common/gbk.h"

namespace varl::input {
namespace {

constexpr unsigned char kFullWidthBlank = 0xA1;  // A1 A1
constexpr unsigned char kFullWidthSemicolonLead = 0xA3;
constexpr unsigned char kFullWidthSemicolonTrail = 0xBB;

unsigned char byte_at(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

bool is_pair(std::string_view s, std::size_t i, unsigned char lead, unsigned char trail) {
    return i + 1 < s.size() && byte_at(s, i) == lead && byte_at(s, i + 1) == trail;
}

// ';' or the full-width semicolon at character position i.
bool starts_comment(std::string_view s, std::size_t i) {
    return s[i] == ';' || is_pair(s, i, kFullWidthSemicolonLead, kFullWidthSemicolonTrail);
}

bool is_fullwidth_blank(std::string_view s, std::size_t i) {
    return is_pair(s, i, kFullWidthBlank, kFullWidthBlank);
}

// Bytes of the character that begins at i: 2 for a double-byte GBK character, else 1. Scanning
// character by character keeps the trail byte of one Chinese character and the lead byte of the
// next from being taken for a full-width mark.
std::size_t char_length(std::string_view s, std::size_t i) {
    return (gbk_lead_byte(byte_at(s, i)) && i + 1 < s.size()) ? 2 : 1;
}

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

}  // namespace

std::optional<std::string> clean_data_line(std::string_view line) {
    std::string s(line.substr(0, std::min(line.size(), kDataLineWidth)));
    if (!s.empty() && starts_comment(s, 0)) return std::nullopt;
    s.resize(trim_right(s).size());
    if (s.empty()) return std::nullopt;

    bool content = false;
    std::size_t i = 0;
    while (i < s.size()) {
        if (!content) {
            if (starts_comment(s, i)) return std::nullopt;
            if (s[i] == ' ') {
                ++i;
                continue;
            }
            if (is_fullwidth_blank(s, i)) {
                i += 2;
                continue;
            }
            content = true;  // any other character, a tab included
        }
        if (starts_comment(s, i)) {
            s.resize(i);
            break;
        }
        if (s[i] == '\'') {
            // A remark runs to the next apostrophe, or to the end of the line when none follows;
            // the scan goes on at the character that moves into position i.
            std::size_t close = s.find('\'', i + 1);
            if (close == std::string::npos) {
                s.resize(i);
            } else {
                s.erase(i, close - i + 1);
            }
            continue;
        }
        i += char_length(s, i);
    }
    return s;
}

CleanCopy make_clean_input_copy(std::span<const std::string> data_lines) {
    CleanCopy copy;
    long number = 0;
    for (const std::string& line : data_lines) {
        ++number;
        if (auto clean = clean_data_line(line)) {
            copy.lines.push_back(std::move(*clean));
            copy.data_line.push_back(number);
        }
    }
    return copy;
}

bool is_version_header(std::string_view line) {
    return line.substr(0, 11) == "NEW VERSION";
}

bool is_table_end_line(std::string_view line) {
    static constexpr char kWord[] = "over";
    if (line.size() < 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != kWord[i]) return false;
    }
    return true;
}

bool is_data_end_line(std::string_view line) {
    static constexpr std::string_view kWord = "end";
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const std::size_t last = line.find_last_not_of(" \t");
    const std::string_view word = line.substr(first, last - first + 1);
    if (word.size() != kWord.size()) return false;
    for (std::size_t i = 0; i < kWord.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(word[i])) != kWord[i]) return false;
    }
    return true;
}

std::int64_t token_value_count(std::string_view token) {
    std::int64_t count = 1;
    for (std::size_t k = 1; k < token.size(); ++k) {
        if (token[k] != '*') continue;
        count += static_cast<std::int64_t>(convert_number_field(token, 1, static_cast<int>(k)).value) - 1;
    }
    return count;
}

std::int32_t count_values(std::string_view line) {
    std::string_view s = line.substr(0, std::min(line.size(), kValueColumns));
    std::int64_t count = 0;
    std::size_t i = 0;
    std::size_t start = std::string_view::npos;
    auto end_token = [&](std::size_t end) {
        if (start != std::string_view::npos) {
            count += token_value_count(s.substr(start, end - start));
            count = std::clamp(count, kInt32Min, kInt32Max);
            start = std::string_view::npos;
        }
    };
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t' || s[i] == ',') {
            end_token(i);
            ++i;
        } else if (is_fullwidth_blank(s, i)) {
            end_token(i);
            i += 2;
        } else {
            if (start == std::string_view::npos) start = i;
            i += char_length(s, i);
        }
    }
    end_token(s.size());
    return static_cast<std::int32_t>(count);
}


std::string decimal_text(std::int64_t value) {
    return std::to_string(value);
}

long data_line_of(const InputRun& run, long clean_line) {
    if (clean_line >= 1 && static_cast<std::size_t>(clean_line) <= run.data_line_of_clean_line.size()) {
        return run.data_line_of_clean_line[static_cast<std::size_t>(clean_line - 1)];
    }
    return clean_line;
}

}  // namespace varl::input
