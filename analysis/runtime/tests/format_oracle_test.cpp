// Formatted and list-directed text against gfortran 12: the same tables are written (and read)
// by our code and by small Fortran programs compiled at test time, and the bytes must agree.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/runtime/files.h"
#include "analysis/runtime/format.h"
#include "analysis/runtime/format_list.h"
#include "common/tests/test_util.h"

namespace varl {
namespace {

using test::TempDir;

// Compiles one Fortran program of tests/oracle into dir; the path of the executable.
std::string compile_oracle(const TempDir& dir, const std::string& name) {
    const char* fc = std::getenv("VARL_GFORTRAN");
    const char* src = std::getenv("VARL_SOURCE");
    if (!fc || !*fc || !src) {
        ADD_FAILURE() << "VARL_GFORTRAN and VARL_SOURCE must name gfortran and the source tree";
        return {};
    }
    std::string exe = dir / name;
    std::string cmd = std::string(fc) + " -O0 -o '" + exe + "' '" + src + "/analysis/runtime/tests/oracle/" +
                      name + ".f90' -J '" + dir.path() + "'";
    if (std::system(cmd.c_str()) != 0) {
        ADD_FAILURE() << "cannot compile with: " << cmd;
        return {};
    }
    return exe;
}

bool run(const std::string& cmd) {
    return std::system(cmd.c_str()) == 0;
}

char kind_letter(const FmtItem& v) {
    return "irdc"[v.index()];
}

std::string hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

std::string item_line(const FmtItem& v) {
    char buf[32];
    switch (v.index()) {
        case 0:
            return std::to_string(std::get<std::int32_t>(v));
        case 1:
            std::snprintf(buf, sizeof buf, "%08X", std::bit_cast<std::uint32_t>(std::get<float>(v)));
            return buf;
        case 2:
            std::snprintf(buf, sizeof buf, "%016llX",
                          static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(std::get<double>(v))));
            return buf;
        default:
            return hex(std::get<std::string>(v));
    }
}

struct WriteCase {
    std::string format;  // "*" for list-directed output
    std::vector<FmtItem> items;
};

std::string describe(const WriteCase& c) {
    std::string s = c.format + " with";
    for (const auto& v : c.items) s += std::string(" ") + kind_letter(v) + ":" + item_line(v);
    return s;
}

// The case file of fmt_write.f90: the format, the signature with the segment counts, the items.
std::string case_text(const WriteCase& c) {
    static const std::set<std::string> known = {"i",  "r",  "d",   "c",   "id",   "ir",   "ci",   "cd",
                                                "cr", "ic", "cid", "idc", "cdcd", "idid", "cidc", "ididi"};
    std::string sig, counts;
    std::vector<int> n;
    for (std::size_t k = 0; k < c.items.size(); ++k) {
        char kl = kind_letter(c.items[k]);
        if (sig.empty() || sig.back() != kl) {
            sig += kl;
            n.push_back(0);
        } else if (kl == 'c' &&
                   std::get<std::string>(c.items[k]).size() != std::get<std::string>(c.items[k - 1]).size()) {
            ADD_FAILURE() << "texts next to each other must have one length: " << describe(c);
        }
        ++n.back();
    }
    if (sig.empty()) sig = "i", n.push_back(0);
    if (!known.count(sig)) ADD_FAILURE() << "the oracle has no signature " << sig << ": " << describe(c);
    std::string out = c.format + "\n" + sig;
    for (int k : n) out += " " + std::to_string(k);
    out += "\n";
    for (const auto& v : c.items) out += item_line(v) + "\n";
    return out;
}

// Runs the cases through gfortran; one result per case (records ended by '\n').
std::vector<std::string> gfortran_write(const std::vector<WriteCase>& cases) {
    TempDir dir;
    std::string exe = compile_oracle(dir, "fmt_write");
    if (exe.empty()) return {};
    std::string text;
    for (const auto& c : cases) text += case_text(c);
    test::write_file(dir / "cases.txt", text);
    if (!run("'" + exe + "' '" + (dir / "cases.txt") + "' '" + (dir / "results.txt") + "'")) {
        ADD_FAILURE() << "fmt_write failed";
        return {};
    }
    std::string all = test::read_file(dir / "results.txt");
    std::vector<std::string> results;
    std::size_t i = 0;
    const std::string mark = "@@@@\n";
    for (std::size_t k = all.find(mark); k != std::string::npos; k = all.find(mark, i)) {
        results.push_back(all.substr(i, k - i));
        i = k + mark.size();
    }
    EXPECT_EQ(results.size(), cases.size());
    return results;
}

void compare_writes(const std::vector<WriteCase>& cases) {
    std::vector<std::string> expected = gfortran_write(cases);
    if (expected.size() != cases.size()) return;
    int failures = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto& c = cases[k];
        std::string ours = c.format == "*" ? list_write(c.items) : fformat(c.format, c.items);
        ours += '\n';
        if (ours != expected[k] && ++failures <= 40) {
            ADD_FAILURE() << describe(c) << "\n  gfortran: [" << expected[k] << "]\n  ours:     [" << ours
                          << "]";
        }
    }
    EXPECT_EQ(failures, 0) << "of " << cases.size() << " cases";
}

double next_up(double x) {
    return std::nextafter(x, std::numeric_limits<double>::infinity());
}
double next_down(double x) {
    return std::nextafter(x, -std::numeric_limits<double>::infinity());
}
float next_up(float x) {
    return std::nextafter(x, std::numeric_limits<float>::infinity());
}
float next_down(float x) {
    return std::nextafter(x, -std::numeric_limits<float>::infinity());
}

// Every real descriptor meets every value, as REAL(4) and as REAL(8).
TEST(FormatOracle, RealDescriptorsOverValues) {
    const std::vector<std::string> descriptors = {
        "(F5.2)",  "(F3.0)",  "(F8.3)",  "(F4.1)",    "(F10.3)",   "(F6.0)", "(F0.3)",  "(F30.4)",
        "(F4.3)",  "(E12.4)", "(E9.4)",  "(E10.3E3)", "(E12.4E1)", "(E8.1)", "(D12.4)", "(D15.7)",
        "(G12.4)", "(G10.3)", "(G15.6)", "(G8.2)",    "(G13.6E3)", "(G6.1)", "(G11.4)"};
    const std::vector<double> values = {0.0,      -0.0,      0.125,   0.135,   2.5,      3.5,       -0.5,
                                        0.5,      0.0005,    -0.0004, 0.99995, 99.995,   9999.5,    0.099995,
                                        123.4567, -123.4567, 1e20,    -1e20,   1e-5,     1e100,     -1e-100,
                                        7.0,      -7.25,     1e-310,  65536.0, 0.001234, 12345678.9};
    std::vector<WriteCase> cases;
    for (const auto& f : descriptors) {
        for (double v : values) {
            cases.push_back({f, {v}});
            float s = static_cast<float>(v);
            if (std::isfinite(s)) cases.push_back({f, {s}});
        }
    }
    compare_writes(cases);
}

// Values just below, at and just above the rounding boundaries of F and E.
TEST(FormatOracle, RoundingAtTheLastDigit) {
    std::vector<WriteCase> cases;
    const std::vector<std::pair<std::string, double>> ties = {
        {"(F5.2)", 0.125},   {"(F5.2)", 0.135},  {"(F5.2)", 0.145}, {"(F5.2)", -0.115}, {"(F3.0)", 2.5},
        {"(F3.0)", 0.5},     {"(F3.0)", 1.5},    {"(F7.1)", 0.05},  {"(F6.3)", 1.0005}, {"(E10.3)", 1.2345},
        {"(E10.3)", 0.0625}, {"(E10.2)", 9.995}, {"(F6.2)", 9.995}, {"(F6.2)", 99.995}, {"(D10.3)", 0.1235}};
    for (const auto& [f, v] : ties) {
        for (double x : {next_down(v), v, next_up(v)}) cases.push_back({f, {x}});
        float s = static_cast<float>(v);
        for (float x : {next_down(s), s, next_up(s)}) cases.push_back({f, {x}});
    }
    compare_writes(cases);
}

// F and E whose scaled value x 10^k lies a little off a half (x = (n + 1/2 ± delta) / 10^k, delta
// from a thousandth down to a few units of the last place: either side of the margin inside which
// the digits are left to the exact conversion), next to 2^40 after scaling, at one unit from the
// ends of E's digit range, and at pseudo-random values over 28 decades.
TEST(FormatOracle, DigitsNearHalvesAndAtTheEndsOfTheirRange) {
    std::vector<WriteCase> cases;
    const std::vector<std::pair<std::string, int>> fixed = {{"(F14.3)", 3}, {"(F12.2)", 2}, {"(F8.0)", 0},
                                                            {"(F22.6)", 6}, {"(F24.12)", 12}};
    for (const auto& [f, d] : fixed) {
        const double scale = std::pow(10.0, d);
        for (double n : {0.0, 7.0, 123456.0, 98765432.0, 1099511627775.0})
            for (double delta : {1e-3, 9.8e-4, 1e-6, 0.0, -1e-6, -9.8e-4, -1e-3}) {
                const double x = (n + 0.5 + delta) / scale;
                cases.push_back({f, {x}});
                cases.push_back({f, {-x}});
                cases.push_back({f, {static_cast<float>(x)}});
            }
        for (double y : {1099511627776.0, 1099511627775.5, 1099511627776.5})
            cases.push_back({f, {y / scale}});
    }
    const std::vector<std::pair<std::string, int>> exponent = {{"(E15.6)", 6}, {"(E12.4)", 4}, {"(E10.1)", 1},
                                                               {"(E18.9)", 9}, {"(E16.10)", 10}};
    for (const auto& [f, sig] : exponent) {
        const double low = std::pow(10.0, sig - 1), high = std::pow(10.0, sig);
        for (int k : {-30, -7, 0, 3, 12, 30})
            for (double y : {low, low + 0.5, low + 1, low + 1.5, high - 1.5, high - 1, high - 0.5, high - 0.25,
                             low + 12.5 + 1e-3, low + 12.5 - 1e-3})
                for (double x : {y * std::pow(10.0, k), next_up(y * std::pow(10.0, k)),
                                 next_down(y * std::pow(10.0, k))})
                    cases.push_back({f, {x}});
    }
    std::uint64_t state = 88172645463325252ull;  // xorshift64
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int k = 0; k < 400; ++k) {
        const double x = std::ldexp(static_cast<double>(next() >> 11), -53) * std::pow(10.0, k % 28 - 14);
        for (const char* f : {"(F14.3)", "(F20.6)", "(E15.6)", "(E12.4)", "(G12.4)"}) {
            cases.push_back({f, {x}});
            cases.push_back({f, {static_cast<float>(-x)}});
        }
    }
    compare_writes(cases);
}

// G between its fixed and exponent forms at each magnitude boundary 10^k - 0.5*10^(k-d).
TEST(FormatOracle, GeneralSwitchesForms) {
    std::vector<WriteCase> cases;
    for (auto [f, d] : std::vector<std::pair<std::string, int>>{
             {"(G12.4)", 4}, {"(G15.6)", 6}, {"(G10.1)", 1}, {"(G14.5E3)", 5}}) {
        for (int k = 0; k <= d + 1; ++k) {
            double b = std::pow(10.0, k - 1) - 0.5 * std::pow(10.0, k - 1 - d);
            for (double x : {next_down(b), b, next_up(b), -b}) cases.push_back({f, {x}});
            float s = static_cast<float>(b);
            for (float x : {next_down(s), s, next_up(s)}) cases.push_back({f, {x}});
        }
    }
    compare_writes(cases);
}

TEST(FormatOracle, NotFiniteValues) {
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<WriteCase> cases;
    for (const char* f : {"(F8.3)", "(F3.1)", "(F4.1)", "(E12.4)", "(E9.2)", "(G8.3)", "(D10.2)", "(F2.0)"})
        for (double v : {inf, -inf, nan}) cases.push_back({f, {v}});
    compare_writes(cases);
}

TEST(FormatOracle, IntegerDescriptors) {
    std::vector<WriteCase> cases;
    for (const char* f :
         {"(I5)", "(I3)", "(I1)", "(I11)", "(I5.3)", "(I5.0)", "(I0)", "(I0.4)", "(I2.2)", "(G6.2)"})
        for (std::int32_t v :
             {0, 1, -1, 7, 42, -42, 99, -99, 100, 999, 1000, -1000, 12345,
              std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()})
            cases.push_back({f, {v}});
    compare_writes(cases);
}

TEST(FormatOracle, CharacterDescriptors) {
    std::vector<WriteCase> cases;
    const std::string gbk_text = "\xD6\xD0\xCE\xC4";  // two Chinese characters, four bytes
    for (const char* f : {"(A)", "(A1)", "(A3)", "(A4)", "(A8)", "(1X,A,'|')", "(G6.1)"})
        for (std::string v : {std::string(), std::string("abc"), std::string("abcdef"), gbk_text})
            cases.push_back({f, {v}});
    compare_writes(cases);
}

// Whole report lines: literals, positions, records, groups, reversion and the end of the output.
TEST(FormatOracle, RecordsGroupsAndReversion) {
    using I = std::int32_t;
    const std::string tee = "T";
    std::vector<WriteCase> cases = {
        {"(1X,I5,3F11.3,' text',/,2(A4,E12.4))", {I{1}, 1.5, -2.25, 3.0}},
        {"(1X,I5,3F11.3,' text',/,2(A4,E12.4))", {I{12}, 1.0, 2.0, 3.0}},
        {"(' a',I3,' b',I3)", {I{1}}},
        {"(' a',I3,' b',I3)", {I{1}, I{2}, I{3}}},
        {"(I3/I3)", {I{1}, I{2}, I{3}}},
        {"(I3,2/,I3)", {I{1}, I{2}}},
        {"(I3,2(I2,I3))", {I{1}, I{2}, I{3}, I{4}, I{5}, I{6}, I{7}, I{8}, I{9}, I{10}}},
        {"(I3,2(I2,I3),I4)", {I{1}, I{2}, I{3}, I{4}, I{5}, I{6}, I{7}, I{8}, I{9}, I{10}}},
        {"(I3,2(I2,(I3,I1)),I4)",
         {I{1}, I{2}, I{3}, I{4}, I{5}, I{6}, I{7}, I{8}, I{9}, I{10}, I{11}, I{12}, I{13}}},
        {"(3F8.2)", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}},
        {"(' x=',3F6.1)", {1.0f, 2.0f, 3.0f, 4.0f}},
        {"(I5,5X)", {I{1}}},
        {"(I5,5X,'a')", {I{1}}},
        {"(I5,T2,I2)", {I{12345}, I{7}}},
        {"(I5,T8,I2)", {I{12345}, I{7}}},
        {"(I5,TL3,I1)", {I{12345}, I{7}}},
        {"(I5,TR3,I1)", {I{12345}, I{7}}},
        {"(I3,:,' tail')", {I{1}}},
        {"(I3,' tail')", {I{1}}},
        {"('it''s',A)", {std::string("x")}},
        {"(\"say \"\"hi\"\"\",A)", {std::string("x")}},
        {"(3HabcA)", {std::string("x")}},
        {"( 1x , i5 , f8.2 , e12.4 )", {I{3}, 2.5, 1e-3}},
        {"(A4,I3,F8.2)", {std::string("ab"), I{5}, 3.25}},
        {"(A,I5,E12.4,A)", {std::string("x"), I{1}, 2.0, std::string("!")}},
        {"(2(A4,E12.4))", {std::string("a1"), 1.0, std::string("b2"), -2.0}},
        {"(2(1X,I4,F9.3))", {I{1}, 1.5, I{2}, 2.5, I{3}}},
        {"(5X,'only text')", {}},
        {"(/' heading'/)", {}},
        {"(I5)", {}},
        {"(1X,5I4)", {I{1}, I{2}, I{3}, I{4}, I{5}, I{6}, I{7}, I{8}, I{9}, I{10}, I{11}, I{12}}},
        {"(1X,'N=',I3,2(2X,G12.4))", {I{3}, 0.5, 12345.0, I{4}, 1e-3, 0.0}},
        {"(I4,2X,G15.6,5X)", {I{1}, 1e20}},
        {"(I4,2X,G15.6,5X)", {I{1}, 1e20f}},
        {"(I4,E12.4,F10.2)", {I{7}, 1e20, 1e20}},
    };
    compare_writes(cases);
}

// List-directed output: one item at a time, and whole records of mixed items.
TEST(FormatOracle, ListDirectedOutput) {
    using I = std::int32_t;
    std::vector<WriteCase> cases;
    for (I v : {0, 1, -1, 42, -99999, 2147483647, -2147483647 - 1}) cases.push_back({"*", {v}});
    const std::vector<double> values = {0.0,        -0.0,      1.0,         -1.0,     0.1,  0.5,  123.456,
                                        1e20,       -1e20,     1e-5,        1e-40,    1e9,  1e8,  999999.9,
                                        0.09999999, 0.1000001, 3.4e38,      1e15,     1e16, 1e17, 1e300,
                                        1e-300,     5e-324,    123456789.0, 2.0 / 3.0};
    for (double v : values) {
        cases.push_back({"*", {v}});
        float s = static_cast<float>(v);
        if (std::isfinite(s)) cases.push_back({"*", {s}});
    }
    cases.push_back({"*", {std::numeric_limits<double>::infinity()}});
    cases.push_back({"*", {-std::numeric_limits<float>::infinity()}});
    cases.push_back({"*", {std::numeric_limits<float>::quiet_NaN()}});
    cases.push_back({"*", {I{1}, I{-2}, I{0}}});
    cases.push_back({"*", {1.0f, 0.1f, 1e20f, -1.0f, 0.0f}});
    cases.push_back({"*", {1.0, 0.1, 1e20, -0.0}});
    cases.push_back({"*", {I{5}, 2.5, 1e-7}});
    cases.push_back({"*", {I{5}, 2.5f, 1e-7f}});
    cases.push_back({"*", {std::string("abc"), I{1}}});
    cases.push_back({"*", {I{1}, std::string("de"), std::string("fg")}});
    cases.push_back({"*", {std::string("ab"), std::string("cd"), std::string("ef")}});
    cases.push_back({"*", {std::string("N="), I{12}, 0.25}});
    cases.push_back({"*", {std::string("\xD6\xD0"), 1.5, std::string("xy"), -1.5}});
    std::vector<FmtItem> many;
    for (I k = 1; k <= 30; ++k) many.push_back(k * 1.5);
    cases.push_back({"*", many});
    compare_writes(cases);
}

// ---------------------------------------------------------------------------------------------
// List-directed input.

struct Read {
    std::string sig;  // segments as fmt_write uses them, e.g. "ic"
    std::vector<int> counts;
};

struct ReadCase {
    std::string name;
    std::string data;
    std::vector<Read> reads;
};

// What gfortran read: per READ the values as the oracle prints them, then possibly END or ERROR.
std::vector<std::string> gfortran_read(const std::string& exe, const TempDir& dir, const ReadCase& c) {
    test::write_file(dir / "data.txt", c.data);
    std::string plan;
    for (const auto& r : c.reads) {
        plan += r.sig.empty() ? "-" : r.sig;
        for (int n : r.counts) plan += ' ' + std::to_string(n);
        plan += "\n";
    }
    test::write_file(dir / "plan.txt", plan);
    if (!run("'" + exe + "' '" + (dir / "data.txt") + "' '" + (dir / "plan.txt") + "' '" + (dir / "out.txt") +
             "'"))
        ADD_FAILURE() << "list_read failed on " << c.name;
    std::vector<std::string> lines;
    std::string all = test::read_file(dir / "out.txt");
    for (std::size_t i = 0; i < all.size();) {
        std::size_t k = all.find('\n', i);
        lines.push_back(all.substr(i, k - i));
        i = k + 1;
    }
    return lines;
}

std::string trim_blanks(const std::string& s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

// The same reads through our reader, printed as the oracle prints them.
using Reader = std::function<void(std::span<const ListTarget>)>;

std::vector<std::string> our_read(const Reader& read, const ReadCase& c) {
    std::vector<std::string> out;
    for (const auto& r : c.reads) {
        std::vector<std::int32_t> iv(64, -777);
        std::vector<float> rv(64, -777.0f);
        std::vector<double> dv(64, -777.0);
        std::vector<std::string> cv(64, "?");
        std::vector<ListTarget> targets;
        std::vector<char> kinds;
        std::size_t slot = 0;
        for (std::size_t s = 0; s < r.sig.size(); ++s) {
            for (int k = 0; k < r.counts[s]; ++k, ++slot) {
                kinds.push_back(r.sig[s]);
                switch (r.sig[s]) {
                    case 'i':
                        targets.push_back(&iv[slot]);
                        break;
                    case 'r':
                        targets.push_back(&rv[slot]);
                        break;
                    case 'd':
                        targets.push_back(&dv[slot]);
                        break;
                    default:
                        targets.push_back(&cv[slot]);
                }
            }
        }
        try {
            read(targets);
        } catch (const ListEndError&) {
            out.push_back("END");
            return out;
        } catch (const ListReadError&) {
            out.push_back("ERROR");
            return out;
        }
        out.push_back("READ");
        char buf[32];
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            switch (kinds[k]) {
                case 'i':
                    out.push_back(std::to_string(iv[k]));
                    break;
                case 'r':
                    std::snprintf(buf, sizeof buf, "%08X", std::bit_cast<std::uint32_t>(rv[k]));
                    out.push_back(buf);
                    break;
                case 'd':
                    std::snprintf(buf, sizeof buf, "%016llX",
                                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(dv[k])));
                    out.push_back(buf);
                    break;
                default:
                    out.push_back("[" + trim_blanks(cv[k]) + "]");
            }
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + " ";
    return s;
}

const std::vector<ReadCase>& read_cases() {
    static const std::vector<ReadCase> cases = {
        {"blanks and the rest of the line", "1 2 3\n4 5\n", {{"i", {2}}, {"i", {1}}}},
        {"commas with blanks around", " 1 , 2 ,3,4\n", {{"i", {4}}}},
        {"tabs", "1\t2\t\t3\n", {{"i", {3}}}},
        {"null between commas", "1,,3\n", {{"i", {3}}}},
        {"null between commas with a blank", "1, ,3\n", {{"i", {3}}}},
        {"null first", ",2\n", {{"i", {2}}}},
        {"null over a line end", "1,\n,2\n", {{"i", {3}}}},
        {"comma at the line end", "1 ,\n 2\n", {{"i", {2}}}},
        {"repeats", "2*5 3*\n", {{"i", {5}}}},
        {"repeated nulls and commas", "1,2*,,3\n", {{"i", {5}}}},
        {"repeated null before a comma", "2*,5\n", {{"i", {3}}}},
        {"repeat longer than the list", "3*7 8\n9\n", {{"i", {2}}, {"i", {1}}}},
        {"slash", "1 2 / 3\n9\n", {{"i", {4}}, {"i", {1}}}},
        {"slash after a comma", "1 , / 5\n", {{"i", {3}}}},
        {"slash right after a value", "1/2\n", {{"i", {2}}}},
        {"slash after a repeat", "3*1/\n", {{"i", {4}}}},
        {"over three lines", "1\n2 3\n4 5 6\n7\n", {{"i", {4}}, {"i", {1}}}},
        {"blank lines", "\n\n5\n   \n6\n", {{"i", {1}}, {"i", {1}}}},
        {"read without targets", "1 2\n3\n", {{"", {}}, {"i", {1}}}},
        {"signs", "+12 -3 -0\n", {{"i", {3}}}},
        {"integer limits", "2147483647 -2147483648\n", {{"i", {2}}}},
        {"reals in every form", "1.5 2 3e2 4d1 +5. .5 1.0+2 1e+2 -1.5D-1 1.e5 -.5e-1 2.5q0\n", {{"d", {12}}}},
        {"reals as REAL(4)", "1.5 2 3e2 4d1 +5. .5 1.0+2 1e+2 -1.5D-1 0.1 16777217 -0.0\n", {{"r", {12}}}},
        {"tiny values", "1e-50\n1e-320 4.9e-324\n", {{"r", {1}}, {"d", {2}}}},
        {"mixed targets", "3 2.5 abc\n7,1e3, 'x y'\n", {{"idc", {1, 1, 1}}, {"idc", {1, 1, 1}}}},
        {"texts", "abc def\n'a b' \"c''d\" 'e''f'\n", {{"c", {2}}, {"c", {3}}}},
        {"text ends at comma and slash", "abc,def/x\n", {{"c", {3}}}},
        {"repeated text", "2*ab 1\n", {{"ci", {2, 1}}}},
        {"apostrophe inside a text", "ab'c a*b 1*a 12\n", {{"c", {4}}}},
        {"quoted text over two lines", "'abc\ndef' 5\n", {{"ci", {1, 1}}}},
        {"GBK text", "\xD6\xD0\xCE\xC4 '\xD6\xD0 x'\n", {{"c", {2}}}},
        {"end of file", "5\n", {{"i", {1}}, {"i", {1}}}},
        {"end of file inside a read", "1 2 \n", {{"i", {3}}}},
        {"end of file after a trailing comma", "1,2,,\n", {{"i", {4}}}},
        {"letters in an integer", "12abc\n", {{"i", {1}}}},
        {"real into an integer", "12.5\n", {{"i", {1}}}},
        {"exponent into an integer", "1e2\n", {{"i", {1}}}},
        {"integer overflow", "3000000000\n", {{"i", {1}}}},
        {"bad reals", "1e\n", {{"d", {1}}}},
        {"a point alone", ".\n", {{"d", {1}}}},
        {"two points", "1.2.3\n", {{"d", {1}}}},
        {"zero repeat count", "0*5\n", {{"i", {1}}}},
        {"double repeat", "2*3*4\n", {{"i", {2}}}},
        {"text where a number is expected", "'ab' 5\n", {{"i", {1}}}},
        {"characters after a closing quote", "'ab'cd 5\n", {{"ci", {1, 1}}}},
    };
    return cases;
}

TEST(FormatOracle, ListDirectedInput) {
    TempDir dir;
    std::string exe = compile_oracle(dir, "list_read");
    if (exe.empty()) return;
    for (const auto& c : read_cases()) {
        listin::TextLines lines(c.data);
        auto read = [&](std::span<const ListTarget> t) { listin::read_list(lines, t, nullptr, {}); };
        EXPECT_EQ(joined(our_read(read, c)), joined(gfortran_read(exe, dir, c))) << c.name;
    }
}

// The same reads through a TextFile, as the programs read their files.
TEST(FormatOracle, ListDirectedInputFromTextFile) {
    TempDir dir;
    std::string exe = compile_oracle(dir, "list_read");
    if (exe.empty()) return;
    for (const auto& c : read_cases()) {
        test::write_file(dir / "in.txt", c.data);
        TextFile f(dir / "in.txt", OpenMode::Existing);
        auto read = [&](std::span<const ListTarget> t) { list_read(f, t); };
        EXPECT_EQ(joined(our_read(read, c)), joined(gfortran_read(exe, dir, c))) << c.name;
    }
}

}  // namespace
}  // namespace varl
