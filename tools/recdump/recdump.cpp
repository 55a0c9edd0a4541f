// recdump: prints the records of a sequential record file, of a direct-access file of fixed-length
// records, or the words of a stream file, as 4-byte integers, 4-byte reals, 8-byte reals or text.
//
//   recdump [--seq | --direct L | --stream] [--as i|f|d|t|auto] [--records A-B] FILE
//
// One line per record: "record 3 (12 bytes): 1 2 3". A stream is printed eight words to a line,
// each line headed by the number of its first word: "word 9: ...". Reals are written in the
// shortest form that reads back to the same value, always with a point or an exponent. Bytes left
// over that do not fill an item are shown in hexadecimal in brackets. Text is shown in quotes,
// GBK converted to UTF-8, other bytes as \xNN.
//
// "auto" (the default) shows a record that is all readable text as text, and otherwise each
// 4-byte word as an integer when it is small (magnitude up to 10^7) or as a real when it looks
// like one; 8-byte reals are not guessed: use --as d.
//
// Exit status: 0 when all went well, 1 when the file is missing or damaged (after the records
// before the damage are printed), 2 on bad arguments.
#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/runtime/files.h"
#include "common/gbk.h"

namespace {

constexpr const char* kUsage =
    "usage: recdump [--seq | --direct L | --stream] [--as i|f|d|t|auto] [--records A-B] FILE\n"
    "  --seq          sequential record file, 4-byte lengths around each record (default)\n"
    "  --direct L     direct-access file of L-byte records\n"
    "  --stream       stream of 4-byte words; --records then counts words\n"
    "  --as KIND      i 4-byte integers, f 4-byte reals, d 8-byte reals, t text, auto (default)\n"
    "  --records A-B  only records A to B (also A, A- or -B), counted from 1\n";

enum class Kind { Seq, Direct, Stream };

struct Options {
    Kind kind = Kind::Seq;
    std::size_t record_length = 0;
    char as = 'a';  // i, f, d, t or a(uto)
    long first = 1;
    long last = -1;  // -1: to the end
    std::string path;
};

struct UsageError {
    std::string what;
};

std::uint32_t word_at(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t dword_at(const unsigned char* p) {
    return static_cast<std::uint64_t>(word_at(p)) | static_cast<std::uint64_t>(word_at(p + 4)) << 32;
}

template <class T>
std::string real_text(T v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    if (s.find_first_of(".enai") == std::string::npos) s += ".0";
    return s;
}

std::string int_text(std::uint32_t w) {
    return std::to_string(static_cast<std::int32_t>(w));
}

std::string float_text(std::uint32_t w) {
    return real_text(std::bit_cast<float>(w));
}

std::string hex_text(const unsigned char* p, std::size_t n) {
    std::string s = "[";
    char b[4];
    for (std::size_t k = 0; k < n; ++k) {
        std::snprintf(b, sizeof b, "%02x", p[k]);
        if (k) s += ' ';
        s += b;
    }
    return s + "]";
}

std::string quoted_text(const std::vector<unsigned char>& d) {
    const std::string_view raw(reinterpret_cast<const char*>(d.data()), d.size());
    const std::optional<std::string> utf8 = varl::try_gbk_to_utf8(raw);
    const std::string_view text = utf8 ? std::string_view(*utf8) : raw;
    std::string s = "\"";
    char b[8];
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f || (!utf8 && c >= 0x80)) {
            std::snprintf(b, sizeof b, "\\x%02x", c);
            s += b;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + "\"";
}

// Readable text: valid GBK, no control bytes, at least one letter or Chinese character.
bool looks_like_text(const std::vector<unsigned char>& d) {
    if (d.empty()) return false;
    bool letter = false;
    for (unsigned char c : d) {
        if (c < 0x20 || c == 0x7f) return false;
        if (std::isalpha(c) || c >= 0x80) letter = true;
    }
    return letter &&
           varl::try_gbk_to_utf8(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

std::string auto_word_text(std::uint32_t w) {
    const std::int32_t i = static_cast<std::int32_t>(w);
    if (i >= -10000000 && i <= 10000000) return int_text(w);
    const float f = std::bit_cast<float>(w);
    const float a = std::fabs(f);
    if (std::isfinite(f) && a >= 1e-30f && a <= 1e30f) return real_text(f);
    return int_text(w);
}

// The values of a record's bytes, each preceded by a blank.
std::string values_text(const std::vector<unsigned char>& d, char as) {
    std::string s;
    if (d.empty()) return s;
    if (as == 't' || (as == 'a' && looks_like_text(d))) return ' ' + quoted_text(d);
    const std::size_t item = as == 'd' ? 8 : 4;
    std::size_t k = 0;
    for (; k + item <= d.size(); k += item) {
        s += ' ';
        if (as == 'd') {
            s += real_text(std::bit_cast<double>(dword_at(&d[k])));
        } else {
            const std::uint32_t w = word_at(&d[k]);
            s += as == 'i' ? int_text(w) : as == 'f' ? float_text(w) : auto_word_text(w);
        }
    }
    if (k < d.size()) s += ' ' + hex_text(&d[k], d.size() - k);
    return s;
}

long parse_count(std::string_view s, const char* what) {
    long v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size() || v < 1)
        throw UsageError{std::string(what) + " must be a whole number of at least 1, not \"" +
                         std::string(s) + "\""};
    return v;
}

Options parse(int argc, char** argv) {
    Options o;
    bool kind_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](const char* opt) -> std::string_view {
            if (i + 1 >= argc) throw UsageError{std::string(opt) + " needs a value"};
            return argv[++i];
        };
        auto set_kind = [&](Kind k) {
            if (kind_given) throw UsageError{"give only one of --seq, --direct and --stream"};
            kind_given = true;
            o.kind = k;
        };
        if (a == "--seq") {
            set_kind(Kind::Seq);
        } else if (a == "--stream") {
            set_kind(Kind::Stream);
        } else if (a == "--direct") {
            set_kind(Kind::Direct);
            o.record_length = static_cast<std::size_t>(parse_count(value("--direct"), "the record length L"));
        } else if (a == "--as") {
            const std::string_view v = value("--as");
            if (v == "auto") {
                o.as = 'a';
            } else if (v.size() == 1 && std::strchr("ifdt", v[0])) {
                o.as = v[0];
            } else {
                throw UsageError{"--as takes i, f, d, t or auto, not \"" + std::string(v) + "\""};
            }
        } else if (a == "--records") {
            const std::string_view v = value("--records");
            const std::size_t dash = v.find('-');
            if (dash == std::string_view::npos) {
                o.first = o.last = parse_count(v, "a record number");
            } else {
                if (dash > 0) o.first = parse_count(v.substr(0, dash), "the first record");
                if (dash + 1 < v.size()) o.last = parse_count(v.substr(dash + 1), "the last record");
                if (dash == 0 && dash + 1 == v.size()) throw UsageError{"--records needs A-B, A, A- or -B"};
            }
            if (o.last != -1 && o.last < o.first)
                throw UsageError{"--records: the last record comes before the first"};
        } else if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option \"" + std::string(a) + "\""};
        } else {
            if (!o.path.empty()) throw UsageError{"give one file only"};
            o.path = a;
        }
    }
    if (o.path.empty()) throw UsageError{"no file given"};
    return o;
}

bool in_range(const Options& o, long n) {
    return n >= o.first && (o.last == -1 || n <= o.last);
}

void print_record(long n, const std::vector<unsigned char>& d, char as) {
    std::cout << "record " << n << " (" << d.size() << " bytes):" << values_text(d, as) << '\n';
}

int dump_sequential(const Options& o) {
    varl::RecordFile f(o.path, varl::OpenMode::Existing);
    while (!f.at_end() && (o.last == -1 || f.record_number() < o.last)) {
        varl::RecordReader r = f.read();
        if (in_range(o, f.record_number())) print_record(f.record_number(), r.data(), o.as);
    }
    if (o.last != -1 && f.record_number() < o.last) {
        std::cerr << "recdump: " << o.path << " holds " << f.record_number()
                  << " records, fewer than asked for\n";
        return 1;
    }
    return 0;
}

int dump_direct(const Options& o) {
    varl::DirectFile f(o.path, varl::OpenMode::Existing, o.record_length);
    const long count = f.record_count();
    const long last = o.last == -1 ? count : o.last;
    for (long r = o.first; r <= last; ++r) print_record(r, f.read(r).data(), o.as);  // past the end throws
    const auto size = std::filesystem::file_size(o.path);
    if (size % o.record_length != 0) {
        std::cerr << "recdump: " << o.path << " ends with " << size % o.record_length
                  << " bytes that do not fill a record of " << o.record_length << " bytes\n";
        return 1;
    }
    return 0;
}

int dump_stream(const Options& o) {
    varl::StreamFile f(o.path, varl::OpenMode::Existing);
    const long count = f.word_count();
    const long last = o.last == -1 ? count : o.last;
    if (o.first > 1) f.seek_word(o.first - 1);
    long w = o.first;
    std::vector<std::int32_t> words;
    std::vector<unsigned char> bytes;
    while (w <= last) {
        const long n = std::min<long>(8, last - w + 1);
        words.resize(static_cast<std::size_t>(n));
        f.get_i32s(words);  // past the end or a cut word throws
        bytes.clear();
        for (std::int32_t x : words)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(x) >> (8 * b)));
        std::cout << "word " << w << ":" << values_text(bytes, o.as) << '\n';
        w += n;
    }
    if (o.last == -1 && !f.at_end()) f.get_i32();  // reports a last word cut short
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    try {
        o = parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "recdump: " << e.what << "\n" << kUsage;
        return 2;
    }
    try {
        switch (o.kind) {
            case Kind::Seq:
                return dump_sequential(o);
            case Kind::Direct:
                return dump_direct(o);
            case Kind::Stream:
                return dump_stream(o);
        }
    } catch (const varl::FileError& e) {
        std::cout.flush();
        std::cerr << "recdump: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "recdump: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
