#include "frontend/scribekit/gbk_chars.h"

namespace varl::scribekit {

int GbkCharStart(const char* text, int end, int from, int pos) {
    int i = from < 0 ? 0 : from;
    if (pos <= i) return pos < 0 ? 0 : pos;
    if (pos > end) pos = end;
    while (i < pos) {
        const int n = GbkCharSize(text + i, end - i);
        if (i + n > pos) return i;
        i += n;
    }
    return i;
}

int GbkPrevChar(const char* text, int end, int from, int pos) {
    if (pos <= from) return from;
    return GbkCharStart(text, end, from, pos - 1);
}

namespace {
template <typename F>
void change_ascii(char* text, int n, F f) {
    for (int i = 0; i < n;) {
        const int k = GbkCharSize(text + i, n - i);
        if (k == 1) text[i] = f(text[i]);
        i += k;
    }
}
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

std::vector<std::string> GbkWrapRows(std::string_view line, int columns, int tab) {
    columns = columns < 2 ? 2 : columns;
    tab = tab < 1 ? 1 : tab;
    std::vector<std::string> rows(1);
    int column = 0;  // cells used in the current row
    int cells = 0;   // cells from the line's start, for the tab stops
    auto put = [&](std::string_view piece, int width) {
        if (column + width > columns) {
            rows.emplace_back();
            column = 0;
        }
        rows.back().append(piece);
        column += width;
        cells += width;
    };
    const int n = static_cast<int>(line.size());
    for (int i = 0; i < n;) {
        const int k = GbkCharSize(line.data() + i, n - i);
        const unsigned char c = static_cast<unsigned char>(line[static_cast<std::size_t>(i)]);
        if (c == '\t') {
            for (int blanks = tab - cells % tab; blanks > 0; --blanks) put(" ", 1);
        } else if (k == 2 || (c >= 0x20 && c != 0x7F)) {
            put(line.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(k)), k);
        }
        i += k;
    }
    return rows;
}

void GbkLowerAscii(char* text, int n) { change_ascii(text, n, lower); }
void GbkUpperAscii(char* text, int n) { change_ascii(text, n, upper); }

}  // namespace varl::scribekit
