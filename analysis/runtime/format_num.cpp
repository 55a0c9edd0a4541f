// Numeric fields as gfortran 12 writes them. The digits always come from an exact decimal
// conversion of the binary value (std::to_chars with a precision), rounded to nearest, which is
// what gfortran gets from the C library. The choice between the fixed and the exponent form of G
// and of list-directed output follows gfortran's own floating-point comparisons, done in the
// item's kind, so that values next to a boundary take the same form.
#include "analysis/runtime/format_num.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace varl::fmtnum {
namespace {

// Scratch space for the digits of one conversion (F of a large value can need over 300 digits).
char* scratch(std::size_t n) {
    thread_local std::vector<char> buf(512);
    if (buf.size() < n) buf.resize(n);
    return buf.data();
}

// The powers 10^0 .. 10^22, every one exact in a double.
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// y = a 10^k (|k| <= 22) in one correctly rounded double operation (10^|k| is exact).
double scaled(double a, int k) {
    return k >= 0 ? a * kPowersOfTen[static_cast<std::size_t>(k)] : a / kPowersOfTen[static_cast<std::size_t>(-k)];
}

// The integer nearest to the exact value a 10^k (a finite, not negative) from y = scaled(a, k),
// or false when that cannot be trusted to be the exact decimal rounding. For y < 2^40 the
// rounding error of y is at most 2^-13, so whenever y lies more than 2^-10 from a point n + 1/2
// the exact value rounds to the same integer as y; values nearer a half (ties among them) and
// larger ones are left to the exact conversion of std::to_chars. The digits written are then the
// same to the byte, only found without the general conversion's long arithmetic.
bool nearest_integer(double y, std::uint64_t& n) {
    constexpr double kLimit = 1099511627776.0;  // 2^40
    constexpr double kMargin = 1.0 / 1024;       // 2^-10
    if (!(y < kLimit)) return false;
    const double whole = std::floor(y), frac = y - whole;  // both exact for y < 2^52
    if (std::fabs(frac - 0.5) <= kMargin) return false;
    n = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    return true;
}

// The powers 10^0 .. 10^19 as integers.
constexpr std::array<std::uint64_t, 20> kIntPowersOfTen = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t k = 1; k < p.size(); ++k) p[k] = 10 * p[k - 1];
    return p;
}();

// The number of decimal digits of v (1 for 0): from the bit length, log10(2) ~ 1233 / 4096, which
// is right or one short, corrected against the power of ten. v | 1 has the digit count of v, and
// one digit for 0.
int digit_count(std::uint64_t v) {
    const std::uint64_t u = v | 1;
    const int guess = (std::bit_width(u) * 1233) >> 12;
    return guess + (u >= kIntPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// n / 10^d for d = 0 .. 12: a division by a constant for each d, which the compiler turns into a
// multiplication.
std::uint64_t over_power_of_ten(std::uint64_t n, int d) {
    switch (d) {
        case 0: return n;
        case 1: return n / 10;
        case 2: return n / 100;
        case 3: return n / 1000;
        case 4: return n / 10000;
        case 5: return n / 100000;
        case 6: return n / 1000000;
        case 7: return n / 10000000;
        case 8: return n / 100000000;
        case 9: return n / 1000000000;
        case 10: return n / 10000000000;
        case 11: return n / 100000000000;
        default: return n / kIntPowersOfTen[static_cast<std::size_t>(d)];
    }
}

// Writes the last `digits` decimal digits of v (zeros in front) so that they end just before
// `end`; two digits at a time from the table of 00 .. 99. Returns where they begin.
char* put_digits_before(char* end, std::uint64_t v, int digits) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (; digits >= 2; digits -= 2) {
        const std::size_t pair = 2 * static_cast<std::size_t>(v % 100);
        v /= 100;
        end -= 2;
        end[0] = kPairs[pair];
        end[1] = kPairs[pair + 1];
    }
    if (digits == 1) *--end = static_cast<char>('0' + v % 10);
    return end;
}

// Appends pad blanks and len more characters (blanks until written); where the len go.
char* grow(std::string& out, std::size_t pad, std::size_t len) {
    const std::size_t at = out.size();
    out.append(pad + len, ' ');
    return out.data() + at + pad;
}

// The blanks in front of a field of len characters in w columns (none when w = 0 or w <= len).
std::size_t padding(std::size_t len, int w) {
    return w > 0 && static_cast<std::size_t>(w) > len ? static_cast<std::size_t>(w) - len : 0;
}

// Where the parts of an F field go: the field is too narrow (stars), or its len characters are
// the sign, the int_digits digits before the point (left out when keep_zero is false: the 0 of a
// value below one that the field has no room for), the point and d decimals.
struct FixedLayout {
    bool stars = false;
    bool keep_zero = true;
    std::size_t len = 0;
};

FixedLayout fixed_layout(bool neg, std::size_t int_digits, bool zero_optional, int w, int d) {
    FixedLayout f;
    const std::size_t full = static_cast<std::size_t>(neg) + int_digits + 1 + static_cast<std::size_t>(d);
    if (w == 0) {
        f.keep_zero = !zero_optional;
    } else if (full > static_cast<std::size_t>(w)) {
        if (!zero_optional || full - 1 > static_cast<std::size_t>(w)) f.stars = true;
        f.keep_zero = false;
    }
    f.len = full - (f.keep_zero ? 0 : 1);
    return f;
}

// The sig significant digits of a (finite, not negative) and its decimal exponent, as
// std::to_chars(scientific, sig - 1) writes them ("d.ddde+XX", "de+XX" when sig = 1): digits (room
// for sig + 32 characters) receives the sig digits without the point, ex the exponent of the first.
void scientific_digits(double a, int sig, char* digits, int& ex) {
    if (a >= 1e-300 && sig <= 9) {
        // ex first from the binary exponent (log10(2) = 0.30103); a 10^(sig-1-ex) must then fall
        // in [10^(sig-1), 10^sig), which corrects the estimate by one either way. Values within
        // one unit of either end are left to the exact conversion (no carry into a new digit).
        // a >= 1e-300 is a normal number: a = m 2^b with 1 <= m < 2 and b from its exponent bits
        const int b = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7ff) - 1023;
        int guess = static_cast<int>(std::floor(b * 0.30102999566398120));
        const double low = kPowersOfTen[static_cast<std::size_t>(sig - 1)],
                     high = kPowersOfTen[static_cast<std::size_t>(sig)];
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int k = sig - 1 - guess;
            if (k < -22 || k > 22) break;
            const double y = scaled(a, k);
            if (y < low) {
                --guess;
                continue;
            }
            if (y >= high) {
                ++guess;
                continue;
            }
            std::uint64_t n = 0;
            if (!(y >= low + 1 && y < high - 1) || !nearest_integer(y, n)) break;
            put_digits_before(digits + sig, n, sig);
            ex = guess;
            return;
        }
    }
    const std::size_t cap = static_cast<std::size_t>(sig) + 32;
    auto res = std::to_chars(digits, digits + cap, a, std::chars_format::scientific, sig - 1);
    const std::string_view s(digits, static_cast<std::size_t>(res.ptr - digits));
    const std::size_t epos = s.find('e');
    std::from_chars(s.data() + epos + (s[epos + 1] == '+' ? 2 : 1), s.data() + s.size(), ex);
    // "d.ddd": the digits after the point move left over it
    for (std::size_t i = 2; i < epos; ++i) digits[i - 1] = digits[i];
}

// Infinity and NaN in a field of w columns (w = 0: as short as the text).
void put_infnan(std::string& out, double x, int w) {
    std::string_view text;
    if (std::isnan(x)) {
        if (w > 0 && w < 3) return put_stars(out, w);
        text = "NaN";
    } else if (std::signbit(x)) {
        if (w > 0 && w < 4) return put_stars(out, w);
        text = (w == 0 || w >= 9) ? "-Infinity" : "-Inf";
    } else {
        if (w > 0 && w < 3) return put_stars(out, w);
        text = (w == 0 || w >= 8) ? "Infinity" : "Inf";
    }
    out.append(padding(text.size(), w), ' ');
    out.append(text);
}

// The exponent form of the magnitude a with `sig` significant digits: [-]0.ddddE+xx
// (lead_digit false) or [-]d.dddE+xx (lead_digit true, list-directed output). e = 0: two exponent
// digits after the letter, three without it above 99.
void put_exp_form(std::string& out, double a, bool neg, int w, int sig, int e, char letter, bool lead_digit) {
    const std::size_t nsig = static_cast<std::size_t>(sig);
    char local[64];
    char* digits = nsig + 32 <= sizeof local ? local : scratch(nsig + 32);
    int ex = 0;
    scientific_digits(a, sig, digits, ex);
    if (!lead_digit && a != 0.0) ++ex;

    // exponent part
    char expo[16];
    int nexp = 0;
    int aex = ex < 0 ? -ex : ex;
    int exdigits = aex >= 100 ? 3 : 2;
    if (e == 0) {
        if (aex > 999) return put_stars(out, w);
        if (aex <= 99) expo[nexp++] = letter;
    } else {
        int need = aex >= 100 ? 3 : (aex >= 10 ? 2 : 1);
        if (need > e) return put_stars(out, w);
        exdigits = e;
        expo[nexp++] = letter;
    }
    expo[nexp++] = ex < 0 ? '-' : '+';
    for (int i = exdigits - 1; i >= 0; --i) {
        expo[nexp + i] = static_cast<char>('0' + aex % 10);
        aex /= 10;
    }
    nexp += exdigits;

    const std::size_t body = static_cast<std::size_t>(neg) + 1 + nsig + static_cast<std::size_t>(nexp);  // sign . digits expo
    bool zero = !lead_digit;  // the optional 0 before the point
    if (lead_digit) {
        if (body > static_cast<std::size_t>(w)) return put_stars(out, w);
    } else if (body + 1 > static_cast<std::size_t>(w)) {
        if (body > static_cast<std::size_t>(w)) return put_stars(out, w);
        zero = false;
    }
    const std::size_t len = body + zero;
    char* p = grow(out, padding(len, w), len);
    if (neg) *p++ = '-';
    if (lead_digit) {
        *p++ = digits[0];
        *p++ = '.';
        p = std::copy_n(digits + 1, nsig - 1, p);
    } else {
        if (zero) *p++ = '0';
        *p++ = '.';
        p = std::copy_n(digits, nsig, p);
    }
    std::copy_n(expo, nexp, p);
}

// 10**d computed as gfortran does in the arithmetic of the kind.
template <class T>
T power_of_ten(int d) {
    T r = 1;
    for (int i = 0; i < (d >= 0 ? d : -d); ++i) r *= 10;
    return d >= 0 ? r : static_cast<T>(1.0 / r);
}

// The choice of G (and of list-directed output) for the magnitude m with d significant digits:
// the exponent form (returns -1), or the fixed form with the returned number of decimals.
template <class T>
int general_decimals(T m, int d) {
    const T r = 0.5;
    const T exp_d = power_of_ten<T>(d);
    const T r_sc = 1 - r / exp_d;
    volatile T temp = static_cast<T>(0.1 * r_sc);
    if (m > 0 && (m < temp || r >= static_cast<T>(exp_d - m))) return -1;
    if (m == 0) return d - 1;
    int mid = 0, low = 0, high = d + 1, lbound = 0, ubound = d + 1;
    while (low <= high) {
        mid = (low + high) / 2;
        temp = static_cast<T>(power_of_ten<T>(mid - 1) * r_sc);
        if (m < temp) {
            ubound = mid;
            if (ubound == lbound + 1) break;
            high = mid - 1;
        } else if (m > temp) {
            lbound = mid;
            if (ubound == lbound + 1) {
                ++mid;
                break;
            }
            low = mid + 1;
        } else {
            ++mid;
            break;
        }
    }
    int decimals = d - mid + 1;
    return decimals < 0 ? 0 : decimals;
}

// The fixed form of G: F(w - npad).decimals followed by npad blanks; a value that does not fit
// fills all w columns with asterisks.
void put_general_fixed(std::string& out, double x, int w, int decimals, int npad) {
    std::size_t start = out.size();
    put_fixed(out, x, w - npad, decimals);
    if (out[start] == '*') {
        out.resize(start);
        return put_stars(out, w);
    }
    out.append(static_cast<std::size_t>(npad), ' ');
}

}  // namespace

void put_int(std::string& out, std::int64_t v, int w, int m) {
    const bool neg = v < 0;
    const std::uint64_t a = neg ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
    const int nd = m == 0 && a == 0 ? 0 : digit_count(a);
    const int zeros = m > nd ? m - nd : 0;
    const std::size_t len = static_cast<std::size_t>(neg) + static_cast<std::size_t>(zeros + nd);
    if (w == 0) {
        if (len == 0) return out.push_back(' ');
    } else if (len > static_cast<std::size_t>(w)) {
        return put_stars(out, w);
    }
    char* p = grow(out, padding(len, w), len);
    if (neg) *p++ = '-';
    p = std::fill_n(p, zeros, '0');
    put_digits_before(p + nd, a, nd);
}

void put_fixed(std::string& out, double x, int w, int d) {
    if (!std::isfinite(x)) return put_infnan(out, x, w);
    const bool neg = std::signbit(x);
    const double a = std::fabs(x);
    // A value whose integer digits alone exceed the field cannot fit (and need not be converted).
    if (w > 0 && w < 300 && a >= 1e300) return put_stars(out, w);
    std::uint64_t n = 0;
    if (d <= 12 && nearest_integer(scaled(a, d), n)) {
        // n = the value in units of the last decimal: its digits are those of n / 10^d and n mod 10^d
        const std::uint64_t scale = kIntPowersOfTen[static_cast<std::size_t>(d)], ip = over_power_of_ten(n, d);
        const int nip = digit_count(ip);
        const FixedLayout f = fixed_layout(neg, static_cast<std::size_t>(nip), d > 0 && ip == 0, w, d);
        if (f.stars) return put_stars(out, w);
        char* p = grow(out, padding(f.len, w), f.len);
        if (neg) *p++ = '-';
        if (f.keep_zero) p = put_digits_before(p + nip, ip, nip) + nip;
        *p++ = '.';
        put_digits_before(p + d, n - ip * scale, d);
        return;
    }
    // The exact conversion, "iii.ddd" ("iii" when d = 0).
    const std::size_t cap = static_cast<std::size_t>(d) + 330;
    char* buf = scratch(cap);
    const std::size_t size = static_cast<std::size_t>(std::to_chars(buf, buf + cap, a, std::chars_format::fixed, d).ptr - buf);
    const std::size_t nip = d > 0 ? size - static_cast<std::size_t>(d) - 1 : size;
    const FixedLayout f = fixed_layout(neg, nip, d > 0 && nip == 1 && buf[0] == '0', w, d);
    if (f.stars) return put_stars(out, w);
    char* p = grow(out, padding(f.len, w), f.len);
    if (neg) *p++ = '-';
    if (f.keep_zero) p = std::copy_n(buf, nip, p);
    *p++ = '.';
    std::copy_n(buf + nip + 1, d, p);
}

void put_exponent(std::string& out, double x, int w, int d, int e, char letter) {
    if (!std::isfinite(x)) return put_infnan(out, x, w);
    put_exp_form(out, std::fabs(x), std::signbit(x), w, d, e, letter, false);
}

void put_general(std::string& out, double x, bool is_single, int w, int d, int e) {
    if (!std::isfinite(x)) return put_infnan(out, x, w);
    int decimals = is_single ? general_decimals<float>(std::fabs(static_cast<float>(x)), d)
                             : general_decimals<double>(std::fabs(x), d);
    if (decimals < 0) return put_exp_form(out, std::fabs(x), std::signbit(x), w, d, e, 'E', false);
    int npad = e <= 0 ? 4 : e + 2;
    if (npad >= w) npad = w - 1;
    put_general_fixed(out, x, w, decimals, npad);
}

void put_list_real(std::string& out, double x, bool is_single) {
    const int w = is_single ? 16 : 25, d = is_single ? 9 : 17, e = is_single ? 2 : 3;
    if (!std::isfinite(x)) return put_infnan(out, x, w);
    int decimals = is_single ? general_decimals<float>(std::fabs(static_cast<float>(x)), d)
                             : general_decimals<double>(std::fabs(x), d);
    if (decimals < 0) return put_exp_form(out, std::fabs(x), std::signbit(x), w, d, e, 'E', true);
    put_general_fixed(out, x, w, decimals, e + 2);
}

}  // namespace varl::fmtnum
