#include "common/gbk.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace varl {
namespace {

// One conversion descriptor per direction, opened at its first use in a thread and kept for the
// thread's life (opening one loads the converter's tables, which costs far more than converting a
// line), reset to its initial state before each conversion.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (open()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool open() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // The descriptor in its initial shift state.
    iconv_t reset() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

  private:
    iconv_t cd_;
};

Converter& converter(bool to_gbk) {
    thread_local Converter utf8_to_gbk("GBK", "UTF-8"), gbk_to_utf8("UTF-8", "GBK");
    return to_gbk ? utf8_to_gbk : gbk_to_utf8;
}

// Converts with iconv by `c`; strict: any invalid or unrepresentable input fails
// the whole conversion.
std::optional<std::string> convert(Converter& c, std::string_view in) {
    if (!c.open()) return std::nullopt;
    iconv_t cd = c.reset();
    std::string out;
    out.resize(in.size() * 2 + 8);
    char* inp = const_cast<char*>(in.data());
    size_t inleft = in.size();
    char* outp = out.data();
    size_t outleft = out.size();
    bool ok = true;
    while (inleft > 0) {
        size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                size_t used = static_cast<size_t>(outp - out.data());
                out.resize(out.size() * 2);
                outp = out.data() + used;
                outleft = out.size() - used;
                continue;
            }
            ok = false;
            break;
        }
        if (r > 0 && r != static_cast<size_t>(-1)) {
            // Irreversible conversions (glibc transliteration) are not accepted.
            ok = false;
            break;
        }
    }
    if (!ok) return std::nullopt;
    out.resize(static_cast<size_t>(outp - out.data()));
    return out;
}

}  // namespace

std::optional<std::string> try_utf8_to_gbk(std::string_view utf8) { return convert(converter(true), utf8); }

std::string gbk_or_unchanged(std::string_view utf8) {
    return try_utf8_to_gbk(utf8).value_or(std::string(utf8));
}

std::optional<std::string> try_gbk_to_utf8(std::string_view gbk_text) {
    return convert(converter(false), gbk_text);
}

std::string gbk(std::string_view utf8) {
    auto r = try_utf8_to_gbk(utf8);
    if (!r) throw std::runtime_error("text cannot be represented in GBK: " + std::string(utf8));
    return *r;
}

std::string gbk_message(std::string_view utf8_format, std::string_view gbk_arg) {
    std::string f = gbk(utf8_format);
    const std::size_t at = f.find("%s");
    if (at != std::string::npos) f.replace(at, 2, gbk_arg);
    return f;
}

std::string gbk_to_utf8(std::string_view gbk_text) {
    if (auto whole = try_gbk_to_utf8(gbk_text)) return *whole;
    // Convert character by character, replacing what is not GBK.
    std::string out;
    for (size_t i = 0; i < gbk_text.size();) {
        unsigned char c = static_cast<unsigned char>(gbk_text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (gbk_lead_byte(c) && i + 1 < gbk_text.size()) {
            if (auto one = try_gbk_to_utf8(gbk_text.substr(i, 2))) {
                out += *one;
                i += 2;
                continue;
            }
        }
        out += '?';
        ++i;
    }
    return out;
}

std::size_t gbk_cut_length(std::string_view s, std::size_t n) {
    if (n >= s.size()) return s.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t w = (gbk_lead_byte(c) && i + 1 < s.size()) ? 2 : 1;
        if (i + w > n) break;
        i += w;
    }
    return i;
}

std::string gbk_fit(std::string_view s, std::size_t width) {
    std::string out(s.substr(0, gbk_cut_length(s, width)));
    out.resize(width, ' ');
    return out;
}

std::string_view trim_right(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

namespace {

// The length of the UTF-8 sequence at head[i] and its code point; 0 when it is not valid UTF-8,
// -1 when it is cut off by the end of `head`.
int utf8_sequence(std::string_view head, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(head[k]); };
    const unsigned char c = b(i);
    int len;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    for (int k = 1; k < len; ++k) {
        if (i + k >= head.size()) return -1;
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return len;
}

// The byte-order marks.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF", kLittleMark = "\xFF\xFE", kBigMark = "\xFE\xFF";

// The NUL bytes at the even and at the odd positions: UTF-16 without a mark shows one in every
// other position of its ASCII characters (the odd ones in little-endian order).
std::array<std::size_t, 2> nul_counts(std::string_view text) {
    std::array<std::size_t, 2> nul{0, 0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\0') ++nul[i % 2];
    return nul;
}

bool chinese(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

}  // namespace

ForeignEncoding foreign_text_encoding(std::string_view head) {
    if (head.substr(0, kUtf8Mark.size()) == kUtf8Mark) return ForeignEncoding::Utf8Bom;
    if (head.substr(0, 2) == kLittleMark || head.substr(0, 2) == kBigMark) return ForeignEncoding::Utf16;
    const auto nul = nul_counts(head);
    const std::size_t half = head.size() / 2;
    if (half >= 2 && (nul[0] * 4 >= half * 3 || nul[1] * 4 >= half * 3)) return ForeignEncoding::Utf16;

    bool any_chinese = false, any_beyond_ascii = false;
    for (std::size_t i = 0; i < head.size();) {
        char32_t cp = 0;
        const int len = utf8_sequence(head, i, cp);
        if (len == 0) return ForeignEncoding::None;
        if (len < 0) break;
        any_chinese = any_chinese || chinese(cp);
        any_beyond_ascii = any_beyond_ascii || cp >= 0x80;
        i += static_cast<std::size_t>(len);
    }
    return any_chinese ? ForeignEncoding::Utf8 : any_beyond_ascii ? ForeignEncoding::Utf8Other : ForeignEncoding::None;
}

bool certainly_foreign(ForeignEncoding e) {
    return e == ForeignEncoding::Utf8Bom || e == ForeignEncoding::Utf8 || e == ForeignEncoding::Utf16;
}

std::string_view foreign_encoding_name(ForeignEncoding e) {
    switch (e) {
        case ForeignEncoding::Utf8Bom: return "带字节顺序标记(BOM)的UTF-8文本";
        case ForeignEncoding::Utf8:
        case ForeignEncoding::Utf8Other: return "UTF-8编码的文本";
        case ForeignEncoding::Utf16: return "UTF-16编码的文本";
        case ForeignEncoding::None: break;
    }
    return {};
}

std::optional<std::string> foreign_text_to_gbk(std::string_view bytes, ForeignEncoding e) {
    switch (e) {
        case ForeignEncoding::Utf8Bom:
            if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
            return try_utf8_to_gbk(bytes);
        case ForeignEncoding::Utf8:
        case ForeignEncoding::Utf8Other: return try_utf8_to_gbk(bytes);
        case ForeignEncoding::Utf16: {
            bool little;
            if (bytes.substr(0, 2) == kLittleMark || bytes.substr(0, 2) == kBigMark) {
                little = bytes.substr(0, 2) == kLittleMark;
                bytes.remove_prefix(2);
            } else {
                const auto nul = nul_counts(bytes);
                little = nul[1] >= nul[0];
            }
            Converter from_utf16("GBK", little ? "UTF-16LE" : "UTF-16BE");  // a whole file, once
            return convert(from_utf16, bytes);
        }
        case ForeignEncoding::None: break;
    }
    return std::string(bytes);
}

}  // namespace varl
