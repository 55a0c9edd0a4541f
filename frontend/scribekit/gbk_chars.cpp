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

void GbkLowerAscii(char* text, int n) { change_ascii(text, n, lower); }
void GbkUpperAscii(char* text, int n) { change_ascii(text, n, upper); }

}  // namespace varl::scribekit
