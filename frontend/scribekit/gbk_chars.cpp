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

namespace {

// One character of a line laid out in cells: its bytes, its width and whether it is a blank.
struct Cell {
    std::string_view bytes;
    int width;
    bool blank;
};

bool is_sign(const Cell& c) { return c.bytes == "+" || c.bytes == "-"; }
bool is_digit(const Cell& c) { return c.bytes.size() == 1 && c.bytes[0] >= '0' && c.bytes[0] <= '9'; }

// Where to cut a field f[from..) that is longer than a row with `room` cells left: after the most
// characters that fit, moved back to the start of a signed number when one begins within reach
// (a sign after a digit or a point, not an exponent's), and never between a sign and its digit.
std::size_t field_cut(const std::vector<Cell>& f, std::size_t from, int room) {
    std::size_t fit = from;
    for (int used = 0; fit < f.size() && used + f[fit].width <= room; ++fit) used += f[fit].width;
    if (fit == from) return from + 1;  // a character wider than the row goes on it alone
    if (fit == f.size()) return fit;
    for (std::size_t k = fit; k > from + 1; --k)
        if (is_sign(f[k - 1]) && is_digit(f[k]) && (is_digit(f[k - 2]) || f[k - 2].bytes == "."))
            return k - 1;
    if (is_sign(f[fit - 1]) && is_digit(f[fit]) && fit - 1 > from) return fit - 1;
    return fit;
}

}  // namespace

std::vector<std::string> GbkWrapRows(std::string_view line, int columns, int tab) {
    columns = columns < 2 ? 2 : columns;
    tab = tab < 1 ? 1 : tab;
    // The line as cells: a tab becomes the blanks up to its stop, other control bytes nothing.
    static constexpr std::string_view kBlank = " ";
    std::vector<Cell> cells;
    int at = 0;  // cells from the line's start, for the tab stops
    const int n = static_cast<int>(line.size());
    for (int i = 0; i < n;) {
        const int k = GbkCharSize(line.data() + i, n - i);
        const unsigned char c = static_cast<unsigned char>(line[static_cast<std::size_t>(i)]);
        if (c == '\t') {
            for (int blanks = tab - at % tab; blanks > 0; --blanks, ++at) cells.push_back({kBlank, 1, true});
        } else if (k == 2 || (c >= 0x20 && c != 0x7F)) {
            cells.push_back({line.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(k)), k, c == ' '});
            at += k;
        }
        i += k;
    }
    std::vector<std::string> rows(1);
    int column = 0;        // cells used in the current row
    bool broken = false;   // blanks that did not fit ended the row
    auto new_row = [&] {
        if (column == 0) return;
        std::string& last = rows.back();
        last.erase(last.find_last_not_of(' ') + 1);  // the blanks at the break
        rows.emplace_back();
        column = 0;
    };
    for (std::size_t i = 0; i < cells.size();) {
        std::size_t j = i;
        int width = 0;
        while (j < cells.size() && cells[j].blank == cells[i].blank) width += cells[j++].width;
        if (cells[i].blank) {
            // Blanks between fields: kept while they fit, else the row ends there (they are dropped).
            if (column + width <= columns) {
                rows.back().append(static_cast<std::size_t>(width), ' ');
                column += width;
            } else {
                broken = true;
            }
        } else {
            // A field goes whole on this row, else whole on the next; only a field longer than a
            // row is cut (field_cut).
            if (broken || (column + width > columns)) new_row();
            broken = false;
            const std::vector<Cell> field(cells.begin() + static_cast<long>(i), cells.begin() + static_cast<long>(j));
            for (std::size_t from = 0; from < field.size();) {
                if (column == columns) new_row();
                const std::size_t to = field_cut(field, from, columns - column);
                for (std::size_t k = from; k < to; ++k) {
                    rows.back().append(field[k].bytes);
                    column += field[k].width;
                }
                from = to;
                if (from < field.size()) new_row();
            }
        }
        i = j;
    }
    return rows;
}

void GbkLowerAscii(char* text, int n) { change_ascii(text, n, lower); }
void GbkUpperAscii(char* text, int n) { change_ascii(text, n, upper); }

}  // namespace varl::scribekit
