// Formatted output through Fortran format strings, list-directed output and input, byte for byte
// as gfortran 12 writes and reads them.
//
// A format string is parsed once into a flat list of nodes (groups become an opening and a closing
// node that point at each other) and kept in a per-thread cache keyed by the string, so that the
// report lines of a program, written through a few dozen formats many times over, cost no parsing;
// the text written is appended to one buffer reserved for a pass through the format.
#include "analysis/runtime/format.h"

#include "analysis/runtime/unwritable_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "analysis/runtime/format_list.h"
#include "analysis/runtime/format_num.h"

namespace varl {
namespace {

// Writing through a format runs fformat_append, which fetches the parsed node list from the
// thread's FormatCache (parsing on a miss) and walks it with a program counter and a stack of
// group repeat counts. Each data node takes the next item and passes it to put_item, which checks
// the item's kind, formats it through the fmtnum functions into a Records column buffer, and then
// applies the refusal check. The end of the node list either stops (no items left) or reverts to a
// saved node after starting a new record. List-directed writing formats each value by its kind
// alone, and list_read hands a text file to the list reader through a line-source adapter.
enum class Op : std::uint8_t { I, F, E, D, G, A, X, T, TL, TR, Slash, Colon, Text, Open, Close };

// Relies on the enum order: every descriptor that consumes an item is declared at or before A, so
// a new data descriptor must go there too.
bool is_data(Op op) {
    return op <= Op::A;
}

// One parsed descriptor. For X the parser moves the count into w and sets rep to 1, so the walker
// treats X like TR.
struct Node {
    Op op;
    int rep = 1;  // repeat count of a data descriptor, group or '/'
    int w = 0;    // field width, or the count of X / T / TL / TR (A: -1 when no width is given)
    int d = 0;
    int e = 0;      // exponent digits of Ew.dEe and Gw.dEe (0: not given)
    int m = -1;     // minimum digits of Iw.m (-1: not given)
    // An Open node holds the index of its Close and the Close holds the index of its Open, so the
    // walker can jump back without a stack of positions.
    int match = 0;  // the other end of a group
    std::string text;
};

// list() rejects a depth above this, so at most max_depth - 1 groups are ever open at once, which
// is what sizes the walker's counter array.
constexpr int max_depth = 32;

struct Format {
    std::vector<Node> nodes;
    // The index of the Open node of the last group at the top level, or 0 when the format has no
    // group, in which case the whole format is repeated.
    std::size_t reversion = 0;  // where the format starts again when items remain at its end
    // True when a data descriptor lies at or after the reversion point; without one, reverting for
    // leftover items would loop without consuming any.
    bool reversion_has_data = false;
    std::size_t pass_bytes = 0;  // about the bytes of one pass through the format (for reserving)
};

// About the bytes that nodes [from, to) write in one pass: widths, texts, skips and line ends,
// a group's times its repeat count (an A without a width counted as nothing).
std::size_t pass_bytes(const std::vector<Node>& nodes, std::size_t from, std::size_t to) {
    // The walk stops once 64 KiB is reached and the result is clamped, so deep repeats cannot grow
    // the estimate without bound: 1000(1000(F10.3)) gives 10^7, clamped to 65536.
    constexpr std::size_t kCap = 1 << 16;
    std::size_t total = 0;
    for (std::size_t k = from; k < to && total < kCap; ++k) {
        const Node& n = nodes[k];
        const std::size_t rep = static_cast<std::size_t>(n.rep);
        switch (n.op) {
            case Op::Open: {
                const std::size_t close = static_cast<std::size_t>(n.match);
                total += rep * pass_bytes(nodes, k + 1, close);
                // Setting k to the Close and letting the loop's ++k step past it skips the group's
                // body, which the recursive call has already counted.
                k = close;
                break;
            }
            case Op::Text: total += n.text.size(); break;
            case Op::Slash: total += rep; break;
            case Op::X:
            case Op::TR: total += static_cast<std::size_t>(n.w); break;
            default:
                // I0 and an A without a width have w of 0 or -1 and add nothing.
                if (is_data(n.op) && n.w > 0) total += rep * static_cast<std::size_t>(n.w);
        }
    }
    return std::min(total, kCap);
}

class Parser {
  public:
    explicit Parser(std::string_view f) : f_(f) {}

    Format parse() {
        skip_blanks();
        // Blanks before the opening parenthesis are allowed, but nothing else.
        if (i_ >= f_.size() || f_[i_] != '(') fail("it must begin with '('");
        ++i_;
        list(1);
        skip_blanks();
        if (i_ != f_.size()) fail("text after the closing ')'");
        // Scanning starts at the reversion node, so only descriptors that a reversion would reach
        // count.
        for (std::size_t k = out_.reversion; k < out_.nodes.size(); ++k)
            if (is_data(out_.nodes[k].op)) out_.reversion_has_data = true;
        out_.pass_bytes = pass_bytes(out_.nodes, 0, out_.nodes.size());
        return std::move(out_);
    }

  private:
    [[noreturn]] void fail(const std::string& why) const {
        // The reported column is the 1-based position where parsing stopped; the
        // unsupported-descriptor case rewinds i_ first so the column points at that letter.
        throw FormatError("bad format \"" + std::string(f_) + "\" at column " + std::to_string(i_ + 1) +
                          ": " + why);
    }
    void skip_blanks() {
        while (i_ < f_.size() && (f_[i_] == ' ' || f_[i_] == '\t')) ++i_;
    }
    char peek() {
        skip_blanks();
        return i_ < f_.size() ? upper(f_[i_]) : '\0';
    }
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Leaves v untouched when no digit follows, which callers use to tell a missing number from
    // one that was written. Values are capped at 100000 while digits accumulate, so the conversion
    // to int cannot overflow.
    bool number(int& v) {
        skip_blanks();
        if (i_ >= f_.size() || !digit(f_[i_])) return false;
        long x = 0;
        while (i_ < f_.size() && digit(f_[i_])) {
            x = x * 10 + (f_[i_++] - '0');
            if (x > 100000) fail("number too large");
        }
        v = static_cast<int>(x);
        return true;
    }
    int required(const char* what) {
        int v = 0;
        if (!number(v)) fail(std::string("a number (") + what + ") is missing");
        return v;
    }
    int decimals() {
        if (peek() != '.') fail("'.d' is missing");
        ++i_;
        return required("digits after the point");
    }
    void push(Node n) { out_.nodes.push_back(std::move(n)); }

    // Commas are optional separators, and repeated commas are skipped, so "(I3,,I4)" and "(I3 I4)"
    // parse as two descriptors.
    void list(int depth) {
        if (depth > max_depth) fail("groups nested too deeply");
        for (;;) {
            char c = peek();
            if (c == '\0') fail("a closing ')' is missing");
            if (c == ',') {
                ++i_;
                continue;
            }
            if (c == ')') {
                ++i_;
                return;
            }
            // -1 marks no count; an explicit 0 is rejected, and a missing count becomes 1 in the
            // node.
            int rep = -1;
            number(rep);
            if (rep == 0) fail("a repeat count must be positive");
            c = peek();
            if (c == '\0') fail("a closing ')' is missing");
            // The descriptor's own position, kept for the closing quote to match and for the error
            // column.
            std::size_t at = i_;
            ++i_;
            Node n{};
            n.rep = rep > 0 ? rep : 1;
            switch (c) {
                case '(': {
                    std::size_t open = out_.nodes.size();
                    // Each group at the top level overwrites this, so the last one wins: in
                    // "(A,(I3),(F5.1))" reversion lands on the Open of (F5.1).
                    if (depth == 1) out_.reversion = open;
                    n.op = Op::Open;
                    push(n);
                    list(depth + 1);
                    Node close{};
                    close.op = Op::Close;
                    close.match = static_cast<int>(open);
                    // The Close's index is the current node count, known only now that the whole
                    // body has been pushed.
                    out_.nodes[open].match = static_cast<int>(out_.nodes.size());
                    push(close);
                    continue;
                }
                case '\'':
                case '"': {
                    if (rep > 0) fail("a repeat count before a quoted text");
                    n.op = Op::Text;
                    for (;;) {
                        if (i_ >= f_.size()) fail("the quoted text is not closed");
                        // A doubled quote inside the text stands for one quote character, so
                        // 'it''s' yields it's.
                        if (f_[i_] == f_[at]) {
                            if (i_ + 1 < f_.size() && f_[i_ + 1] == f_[at]) {
                                n.text.push_back(f_[at]);
                                i_ += 2;
                                continue;
                            }
                            ++i_;
                            break;
                        }
                        n.text.push_back(f_[i_++]);
                    }
                    n.rep = 1;
                    push(std::move(n));
                    continue;
                }
                case 'H':
                    if (rep <= 0) fail("nH needs its count");
                    // The characters after H are taken verbatim, blanks and quotes included, since
                    // no blanks are skipped here: 3HA B yields "A B".
                    if (i_ + static_cast<std::size_t>(rep) > f_.size()) fail("the text of nH is cut short");
                    n.op = Op::Text;
                    n.text.assign(f_.substr(i_, static_cast<std::size_t>(rep)));
                    n.rep = 1;
                    i_ += static_cast<std::size_t>(rep);
                    push(std::move(n));
                    continue;
                case '/':
                    n.op = Op::Slash;
                    push(n);
                    continue;
                case ':':
                    n.op = Op::Colon;
                    n.rep = 1;
                    push(n);
                    continue;
                case 'X':
                    n.op = Op::X;
                    // A bare X gets the default count of 1.
                    n.w = n.rep;
                    n.rep = 1;
                    push(n);
                    continue;
                case 'T': {
                    if (rep > 0) fail("a repeat count before T");
                    // peek() upper-cases, so tl and tr are accepted. TL0 and TR0 are allowed,
                    // while T0 is rejected because column() subtracts 1 from the column.
                    char t = peek();
                    n.op = Op::T;
                    if (t == 'L' || t == 'R') {
                        n.op = t == 'L' ? Op::TL : Op::TR;
                        ++i_;
                    }
                    n.w = required("the column of T");
                    if (n.op == Op::T && n.w < 1) fail("T needs a column of 1 or more");
                    push(n);
                    continue;
                }
                case 'I':
                    n.op = Op::I;
                    n.w = required("the width of I");
                    if (peek() == '.') {
                        ++i_;
                        n.m = required("the minimum digits of I");
                        // With a width of 0 any minimum is accepted.
                        if (n.w > 0 && n.m > n.w) fail("the minimum digits exceed the width");
                    }
                    push(n);
                    continue;
                case 'F':
                    n.op = Op::F;
                    n.w = required("the width of F");
                    n.d = decimals();
                    push(n);
                    continue;
                case 'E':
                case 'D':
                case 'G':
                    if (c == 'E' && (peek() == 'S' || peek() == 'N')) fail("ES and EN are not supported");
                    n.op = c == 'E' ? Op::E : (c == 'D' ? Op::D : Op::G);
                    n.w = required("the field width");
                    if (n.w == 0) fail("a width of 0 is not supported here");
                    n.d = decimals();
                    if (n.d == 0) fail("E, D and G need at least one digit");
                    // Only E and G take an Ee exponent part; after D a following E is left for the
                    // next descriptor.
                    if (c != 'D' && peek() == 'E') {
                        ++i_;
                        n.e = required("the exponent digits");
                        if (n.e == 0) fail("the exponent needs at least one digit");
                    }
                    push(n);
                    continue;
                case 'A':
                    n.op = Op::A;
                    n.w = -1;
                    // Without a number w stays -1, meaning the whole text is written.
                    if (number(n.w) && n.w == 0) fail("A needs a width of 1 or more");
                    push(n);
                    continue;
                default:
                    i_ = at;
                    fail(std::string("the edit descriptor '") + f_[at] + "' is not supported");
            }
        }
    }

    // A view of the caller's text; it must outlive parse(), and the nodes keep their own copies of
    // quoted texts.
    std::string_view f_;
    std::size_t i_ = 0;
    Format out_;
};

// Transparent hashing and equality let map_.find take a string_view without building a std::string
// for each lookup.
struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Equal {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

// The formats parsed, by their text. In front of the map, the last format met at each of a few
// dozen slots chosen by the address of the text: a program's formats are literals, met again at
// the same address, and a match there (checked on the text itself) costs no hashing.
class FormatCache {
  public:
    // A reference returned here stays valid until a later call clears the map.
    const Format& get(std::string_view format) {
        Recent& r = recent_[slot(format)];
        // The pointer test alone is not enough, since the same address may hold different text on
        // a later call, so the text is compared as well.
        if (r.key != nullptr && r.data == format.data() && *r.key == format) return *r.format;
        auto it = map_.find(format);
        if (it == map_.end()) {
            Format f = Parser(format).parse();
            // Formats are the program's own constants; a program that builds them on the fly must
            // not make the cache grow without end.
            if (map_.size() >= 4096) {
                map_.clear();
                recent_.fill({});
            }
            it = map_.emplace(std::string(format), std::move(f)).first;
        }
        // The slot is refreshed on a map hit too, so the next call from the same address takes the
        // fast path.
        recent_[slot(format)] = {format.data(), &it->first, &it->second};
        return it->second;
    }

  private:
    struct Recent {
        const char* data = nullptr;
        const std::string* key = nullptr;
        const Format* format = nullptr;
    };
    static std::size_t slot(std::string_view format) {
        // Dividing the address by 8 keeps aligned literals from crowding into the slots of
        // multiples of 8; adding the size separates texts that share a start.
        return (reinterpret_cast<std::uintptr_t>(format.data()) / 8 + format.size()) % kSlots;
    }
    static constexpr std::size_t kSlots = 64;
    // unordered_map keeps element addresses across rehashing, which is what keeps the key and
    // format pointers in Recent valid.
    std::unordered_map<std::string, Format, Hash, Equal> map_;  // nodes stay put: Recent points into them
    std::array<Recent, kSlots> recent_{};
};

const Format& parsed(std::string_view format) {
    // One cache per thread, so lookups need no locking.
    thread_local FormatCache cache;
    return cache.get(format);
}

// The records being written: the current record is out[start..], pos its next column (0-based).
class Records {
  public:
    // start_ begins at the buffer's current size, so text already in out before the call is never
    // overwritten.
    explicit Records(std::string& out) : out_(out), start_(out.size()) {}

    // Calls put(std::string&) to append one field at the current column.
    // Returns the field as written.
    template <class Put>
    std::string_view field(Put&& put) {
        // When pos_ is at or past the record's end, the gap is filled with blanks first: a record
        // "AB" followed by T5 sets pos_ to 4 and gets two blanks before the field.
        std::size_t len = out_.size() - start_;
        if (pos_ >= len) {
            if (pos_ > len) out_.append(pos_ - len, ' ');
            std::size_t before = out_.size();
            put(out_);
            pos_ += out_.size() - before;
            return std::string_view(out_).substr(before);
        }
        // after a tab to the left: the field overwrites what is there
        scratch_.clear();
        put(scratch_);
        std::size_t at = start_ + pos_;
        std::size_t over = std::min(scratch_.size(), out_.size() - at);
        out_.replace(at, over, scratch_, 0, over);
        out_.append(scratch_, over, std::string::npos);
        pos_ += scratch_.size();
        // The view points into out_ or scratch_ and is valid only until the next append or field.
        return scratch_;
    }
    void text(std::string_view s) {
        (void)field([&](std::string& o) { o.append(s); });
    }
    // Only the column moves; blanks appear only when a field follows, so a trailing X adds nothing
    // to the record.
    void skip(int n) { pos_ += static_cast<std::size_t>(n); }
    // Clamps at the first column rather than moving into the previous record.
    void back(int n) { pos_ = pos_ > static_cast<std::size_t>(n) ? pos_ - static_cast<std::size_t>(n) : 0; }
    // Columns are 1-based in T; the parser guarantees c is at least 1.
    void column(int c) { pos_ = static_cast<std::size_t>(c - 1); }
    void next() {
        // A record ends with a newline; the last record of a call gets none, since fformat_append
        // never calls next() at the end.
        out_.push_back('\n');
        start_ = out_.size();
        pos_ = 0;
    }

  private:
    std::string& out_;
    std::string scratch_;
    std::size_t start_;
    std::size_t pos_ = 0;
};

const char* item_kind(const FmtItem& v) {
    // The indices follow FmtItem's alternative order: INTEGER(4), REAL(4), REAL(8), then
    // CHARACTER.
    switch (v.index()) {
        case 0:
            return "an INTEGER(4)";
        case 1:
            return "a REAL(4)";
        case 2:
            return "a REAL(8)";
        default:
            return "a CHARACTER";
    }
}

[[noreturn]] void mismatch(std::string_view format, const FmtItem& v, std::size_t k, char desc) {
    throw FormatError("format \"" + std::string(format) + "\": item " + std::to_string(k + 1) + " is " +
                      item_kind(v) + " value, which the edit descriptor " + desc + " cannot write");
}

// One flag for the whole process, off until refuse_unwritable_values turns it on.
bool g_refuse_unwritable = false;

std::string value_text(const FmtItem& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    const double x = std::holds_alternative<float>(v) ? static_cast<double>(std::get<float>(v)) : std::get<double>(v);
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
    char buf[32];
    // Seven significant digits with trailing zeros dropped, so the REAL(4) value 0.1 shows as
    // "0.1".
    std::snprintf(buf, sizeof buf, "%.7G", x);
    return buf;
}

// While unwritable values are refused: throws when the number `v` was written as `written`, a
// field of asterisks or the text of a real that is not finite.
void refuse_if_unwritable(std::string_view written, const FmtItem& v, std::string_view format, std::size_t k) {
    // Texts are never refused; an integer is refused only for a field of asterisks, because its x
    // stays 0.
    if (!g_refuse_unwritable || std::holds_alternative<std::string>(v)) return;
    // The whole field must be asterisks: F4.2 writes 123.0 as "****".
    const bool stars =
        !written.empty() && written[0] == '*' && written.find_first_not_of('*') == std::string_view::npos;
    const double x = std::holds_alternative<float>(v)    ? static_cast<double>(std::get<float>(v))
                     : std::holds_alternative<double>(v) ? std::get<double>(v)
                                                         : 0.0;
    if (!stars && std::isfinite(x)) return;
    throw UnwritableValueError("item " + std::to_string(k + 1) + " (" + item_kind(v) + " value " + value_text(v) +
                               ") of the format \"" + std::string(format) + "\" " +
                               (std::isfinite(x) ? "does not fit its field" : "is not a finite number") +
                               ": a report shows no such number");
}

// A negative width writes the whole text; a longer text keeps its leftmost w characters, and a
// shorter one is right-aligned: A5 of "ab" gives "   ab", A2 of "abcd" gives "ab".
void put_text(std::string& o, const std::string& s, int w) {
    if (w < 0) {
        o.append(s);
    } else if (s.size() >= static_cast<std::size_t>(w)) {
        o.append(s, 0, static_cast<std::size_t>(w));
    } else {
        o.append(static_cast<std::size_t>(w) - s.size(), ' ');
        o.append(s);
    }
}

// I, F, E and D accept only their own kinds. G accepts every kind and uses only the width for an
// integer, but text through G still goes to the refusal check.
void put_item(Records& rec, const Node& n, const FmtItem& v, std::string_view format, std::size_t k) {
    using namespace fmtnum;
    const std::int32_t* iv = std::get_if<std::int32_t>(&v);
    const std::string* sv = std::get_if<std::string>(&v);
    double x = 0;
    bool is_real = false, is_single = false;
    if (auto* f = std::get_if<float>(&v)) {
        x = *f;
        is_real = is_single = true;
    } else if (auto* d = std::get_if<double>(&v)) {
        x = *d;
        is_real = true;
    }
    std::string_view written;
    switch (n.op) {
        case Op::I:
            if (!iv) mismatch(format, v, k, 'I');
            written = rec.field([&](std::string& o) { put_int(o, *iv, n.w, n.m); });
            break;
        case Op::F:
            if (!is_real) mismatch(format, v, k, 'F');
            written = rec.field([&](std::string& o) { put_fixed(o, x, n.w, n.d); });
            break;
        case Op::E:
        case Op::D:
            if (!is_real) mismatch(format, v, k, n.op == Op::E ? 'E' : 'D');
            written =
                rec.field([&](std::string& o) { put_exponent(o, x, n.w, n.d, n.e, n.op == Op::E ? 'E' : 'D'); });
            break;
        case Op::G:
            if (iv) {
                written = rec.field([&](std::string& o) { put_int(o, *iv, n.w, -1); });
            } else if (sv) {
                written = rec.field([&](std::string& o) { put_text(o, *sv, n.w); });
            } else {
                written = rec.field([&](std::string& o) { put_general(o, x, is_single, n.w, n.d, n.e); });
            }
            break;
        case Op::A:
            if (!sv) mismatch(format, v, k, 'A');
            (void)rec.field([&](std::string& o) { put_text(o, *sv, n.w); });
            // A returns before the refusal check, since a text is never refused.
            return;
        default:
            return;
    }
    refuse_if_unwritable(written, v, format, k);
}

}  // namespace

std::string fformat(std::string_view format, std::span<const FmtItem> items) {
    std::string out;
    // Builds a fresh string; fformat_append does the work.
    fformat_append(out, format, items);
    return out;
}

void fformat_append(std::string& out, std::string_view format, std::span<const FmtItem> items) {
    const Format& f = parsed(format);
    const std::vector<Node>& nodes = f.nodes;
    // Reserves for one pass per call; a reversion grows the buffer as needed.
    out.reserve(out.size() + f.pass_bytes);
    Records rec(out);
    std::size_t item = 0;
    const std::size_t count = items.size();
    // Indexed by depth from 1, one count per group that is currently open.
    std::array<int, max_depth + 1> left{};  // repetitions left of the open groups
    int depth = 0;
    std::size_t pc = 0;
    for (;;) {
        if (pc == nodes.size()) {
            // Items that run out mid-format stop at the next data descriptor or colon, so texts
            // between the last item and that point are still written.
            if (item == count) break;
            if (!f.reversion_has_data) {
                throw FormatError("format \"" + std::string(format) + "\": " + std::to_string(count - item) +
                                  " items are left but the format has no edit descriptor for them");
            }
            // A reversion starts a new record and jumps to the saved Open node, which pushes the
            // counter at depth 1 again; so depth restarts from 0.
            rec.next();
            pc = f.reversion;
            depth = 0;
            continue;
        }
        const Node& n = nodes[pc];
        switch (n.op) {
            case Op::Open:
                left[static_cast<std::size_t>(++depth)] = n.rep;
                break;
            case Op::Close:
                if (--left[static_cast<std::size_t>(depth)] > 0) {
                    // The jump lands after the Open, because running the Open again would reset
                    // the group's count.
                    pc = static_cast<std::size_t>(n.match) + 1;
                    continue;
                }
                --depth;
                break;
            case Op::Text:
                rec.text(n.text);
                break;
            case Op::X:
            case Op::TR:
                rec.skip(n.w);
                break;
            case Op::TL:
                rec.back(n.w);
                break;
            case Op::T:
                rec.column(n.w);
                break;
            case Op::Slash:
                // nI/ writes n line ends, each ending a record, empty or not.
                for (int r = 0; r < n.rep; ++r) rec.next();
                break;
            case Op::Colon:
                // A colon stops output only when no item is left, dropping the texts after it.
                if (item == count) return;
                break;
            default:  // data descriptors
                for (int r = 0; r < n.rep; ++r) {
                    if (item == count) return;
                    put_item(rec, n, items[item], format, item);
                    ++item;
                }
                break;
        }
        ++pc;
    }
}

// Returns the old setting so the caller can restore it.
bool refuse_unwritable_values(bool on) {
    const bool before = g_refuse_unwritable;
    g_refuse_unwritable = on;
    return before;
}

std::string list_write(std::span<const FmtItem> items) {
    // Output begins with a blank column, and about 17 bytes are reserved for each value.
    std::string out = " ";
    out.reserve(1 + items.size() * 17);
    bool prev_text = false;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const FmtItem& v = items[k];
        bool is_text = std::holds_alternative<std::string>(v);
        // Values are separated by one blank; texts written next to each other are not.
        if (k > 0 && !(is_text && prev_text)) out.push_back(' ');
        prev_text = is_text;
        switch (v.index()) {
            case 0:
                // Integers are right-aligned in a field of 11.
                fmtnum::put_int(out, std::get<std::int32_t>(v), 11, -1);
                break;
            case 1:
                fmtnum::put_list_real(out, std::get<float>(v), true);
                // An empty written text never counts as stars, so list output refuses only reals
                // that are not finite; "*" names the list format in the message.
                refuse_if_unwritable({}, v, "*", k);
                break;
            case 2:
                fmtnum::put_list_real(out, std::get<double>(v), false);
                refuse_if_unwritable({}, v, "*", k);
                break;
            default:
                out.append(std::get<std::string>(v));
        }
    }
    return out;
}

namespace {

// Adapts a TextFile to the list reader's line interface, passing reads, line numbers and the
// file's path straight through.
class FileLines : public listin::LineSource {
  public:
    explicit FileLines(TextFile& f) : f_(f) {}
    bool next_line(std::string& line) override { return f_.read_line(line); }
    long line_number() const override { return f_.line_number(); }
    std::string name() const override { return f_.path(); }

  private:
    TextFile& f_;
};

}  // namespace

void list_read(TextFile& in, std::span<const ListTarget> targets, std::vector<ValueOrigin>* origins,
               const ListReadOptions& options) {
    FileLines lines(in);
    // The reader sees the file only through the adapter; targets, origins and options go through
    // unchanged.
    listin::read_list(lines, targets, origins, options);
}

}  // namespace varl
