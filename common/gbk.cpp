#include "common/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace varl {
namespace {

// Converts with iconv; strict: any invalid or unrepresentable input fails the whole conversion.
std::optional<std::string> convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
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
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(static_cast<size_t>(outp - out.data()));
    return out;
}

}  // namespace

std::optional<std::string> try_utf8_to_gbk(std::string_view utf8) { return convert("GBK", "UTF-8", utf8); }

std::optional<std::string> try_gbk_to_utf8(std::string_view gbk_text) {
    return convert("UTF-8", "GBK", gbk_text);
}

std::string gbk(std::string_view utf8) {
    auto r = try_utf8_to_gbk(utf8);
    if (!r) throw std::runtime_error("text cannot be represented in GBK: " + std::string(utf8));
    return *r;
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

}  // namespace varl
