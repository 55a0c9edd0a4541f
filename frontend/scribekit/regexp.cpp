/*
 * Compiles a pattern into a tree of nodes with a recursive-descent parser, then searches byte text
 * by backtracking over that tree. The parser records for each node whether it must consume a byte,
 * and uses that to reject * and + on items that can match nothing. Matcher walks the tree in
 * continuation style, writes group captures straight into the CRegExp's arrays, and counts steps
 * against the object's limit. RegFind finds nothing until RegComp has succeeded, and
 * GetReplaceString reads the captures and matched text left by the last RegFind.
 */
#include "frontend/scribekit/regexp.h"

#include <bitset>
#include <cstring>
#include <functional>

namespace varl::scribekit {

// Which fields matter depends on kind: children for Alternation, Sequence, Group and the
// repetitions; literal for Literal; set for Set; group for Group.
struct CRegExp::Node {
    enum Kind { Alternation, Sequence, Literal, AnyByte, Set, TextBegin, TextEnd, Group, Star, Plus, Optional };
    Kind kind;
    std::vector<std::unique_ptr<Node>> children;  // alternatives, sequence items, or the repeated item
    std::string literal;
    std::bitset<256> set;  // bytes matched by a set (already complemented for [^ ])
    int group = 0;
    bool hasWidth = false;  // cannot match the empty string

    explicit Node(Kind k) : kind(k) {}
};

namespace {

using Node = CRegExp::Node;
using NodePtr = std::unique_ptr<Node>;

// These bytes end a run of ordinary characters in Atom; ']' is not among them, so outside a set it
// is an ordinary byte.
constexpr const char* kMeta = "^$.[()|?+*\\";

bool is_repeat(char c) { return c == '*' || c == '+' || c == '?'; }

// Recursive-descent parser; any error makes the whole pattern invalid.
class Parser {
public:
    explicit Parser(const char* p) : m_p(p) {}

    NodePtr Parse() {
        NodePtr top = Alternatives();
        // Alternatives stops only at the end or at a ')' it cannot consume, so leftover text means
        // an unmatched ')', e.g. "a)b" stops after 'a'.
        if (!top || *m_p != '\0') return nullptr;  // text left after the expression: a stray ')'
        return top;
    }

private:
    NodePtr Alternatives() {
        auto alt = std::make_unique<Node>(Node::Alternation);
        // Starts true and is and-ed with each branch, so "a|" (empty second branch) has no width.
        alt->hasWidth = true;
        for (;;) {
            NodePtr branch = Branch();
            if (!branch) return nullptr;
            alt->hasWidth = alt->hasWidth && branch->hasWidth;
            alt->children.push_back(std::move(branch));
            if (*m_p != '|') break;
            ++m_p;
        }
        return alt;
    }

    NodePtr Branch() {
        auto seq = std::make_unique<Node>(Node::Sequence);
        // An empty branch yields a Sequence with no children, which matches the empty string.
        while (*m_p != '\0' && *m_p != '|' && *m_p != ')') {
            NodePtr piece = Piece();
            if (!piece) return nullptr;
            seq->hasWidth = seq->hasWidth || piece->hasWidth;
            seq->children.push_back(std::move(piece));
        }
        return seq;
    }

    NodePtr Piece() {
        NodePtr atom = Atom();
        if (!atom) return nullptr;
        if (!is_repeat(*m_p)) return atom;
        const char op = *m_p++;
        // '?' may follow anything, but "(a?)*" or "^+" is rejected because the item can match
        // nothing.
        if (op != '?' && !atom->hasWidth) return nullptr;  // a repetition of what can be empty
        if (is_repeat(*m_p)) return nullptr;                // two repetition marks in a row
        auto rep = std::make_unique<Node>(op == '*' ? Node::Star : op == '+' ? Node::Plus : Node::Optional);
        rep->hasWidth = op == '+';
        rep->children.push_back(std::move(atom));
        return rep;
    }

    NodePtr Atom() {
        const char c = *m_p++;
        switch (c) {
        case '^': return std::make_unique<Node>(Node::TextBegin);
        case '$': return std::make_unique<Node>(Node::TextEnd);
        case '.': return Width(std::make_unique<Node>(Node::AnyByte));
        case '[': return SetAtom();
        case '(': {
            // Groups are numbered by their '(' before the inner part is parsed, so in "(a(b))" the
            // outer is 1 and the inner 2; a tenth '(' fails the pattern.
            if (++m_groups > 9) return nullptr;
            const int n = m_groups;
            NodePtr inner = Alternatives();
            if (!inner || *m_p != ')') return nullptr;
            ++m_p;
            auto g = std::make_unique<Node>(Node::Group);
            g->group = n;
            g->hasWidth = inner->hasWidth;
            g->children.push_back(std::move(inner));
            return g;
        }
        // Only the repetition marks reach here, as in "*a" or "a|+b"; Branch's loop never calls
        // Piece on the other three.
        case '\0': case '|': case ')': case '?': case '+': case '*':
            return nullptr;
        case '\\': {
            if (*m_p == '\0') return nullptr;
            auto lit = std::make_unique<Node>(Node::Literal);
            lit->literal.assign(1, *m_p++);
            return Width(std::move(lit));
        }
        default: {
            // A run of ordinary bytes; before a repetition mark its last byte is left to be the
            // repeated atom.
            const char* start = m_p - 1;
            std::size_t n = std::strcspn(start, kMeta);
            // Example: in "abc*d" the run "abc" has n = 3, and '*' follows, so n drops to 2: the
            // literal is "ab" and 'c' becomes the atom '*' repeats. A one-byte run is kept whole.
            if (n > 1 && is_repeat(start[n])) --n;
            m_p = start + n;
            auto lit = std::make_unique<Node>(Node::Literal);
            lit->literal.assign(start, n);
            return Width(std::move(lit));
        }
        }
    }

    NodePtr SetAtom() {
        auto set = std::make_unique<Node>(Node::Set);
        bool negate = false;
        if (*m_p == '^') { negate = true; ++m_p; }
        // A ']' or '-' right after '[' or "[^" is a member, so "[]a]" holds ']' and 'a'.
        if (*m_p == ']' || *m_p == '-') set->set.set(static_cast<unsigned char>(*m_p++));
        while (*m_p != '\0' && *m_p != ']') {
            const unsigned char lo = static_cast<unsigned char>(*m_p++);
            // A range needs a byte on both sides of '-', so "[a-]" holds 'a' and '-'; "[0-9]" sets
            // '0' through '9', and "[9-0]" fails the pattern.
            if (*m_p == '-' && m_p[1] != ']' && m_p[1] != '\0') {
                const unsigned char hi = static_cast<unsigned char>(m_p[1]);
                if (lo > hi) return nullptr;
                for (unsigned b = lo; b <= hi; ++b) set->set.set(b);
                m_p += 2;
            } else {
                set->set.set(lo);
            }
        }
        if (*m_p != ']') return nullptr;
        ++m_p;
        // Clearing byte 0 after the flip means a negated set never matches a NUL.
        if (negate) { set->set.flip(); set->set.reset(0); }
        return Width(std::move(set));
    }

    static NodePtr Width(NodePtr n) { n->hasWidth = true; return n; }

    const char* m_p;
    int m_groups = 0;
};

}  // namespace

// Backtracking matcher in continuation style: each node matches at a position and hands the
// position after it to the rest of the pattern; the first complete success wins.
struct CRegExp::Matcher {
    using Cont = std::function<bool(int)>;
    std::string_view text;
    std::array<int, 10>& starts;
    std::array<int, 10>& ends;
    // One Matcher serves a whole RegFind, so steps accumulate across all start offsets against the
    // object's limit.
    long steps;
    long limit;
    int depth = 0;
    // Sticky: once set, every later Budget call fails and the search unwinds without trying
    // further paths.
    bool stopped = false;

    static constexpr int kMaxDepth = 3000;  // nested repetitions of a group: bounds the stack

    bool Budget() {
        if (++steps > limit || depth > kMaxDepth) stopped = true;
        return !stopped;
    }

    bool SingleByte(const Node& n, int pos) const {
        if (pos >= static_cast<int>(text.size())) return false;
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        switch (n.kind) {
        case Node::AnyByte: return true;
        case Node::Set: return n.set.test(c);
        case Node::Literal: return n.literal.size() == 1 && text[pos] == n.literal[0];
        default: return false;
        }
    }
    static bool IsSingle(const Node& n) {
        return n.kind == Node::AnyByte || n.kind == Node::Set || (n.kind == Node::Literal && n.literal.size() == 1);
    }

    bool Seq(const Node& seq, std::size_t i, int pos, const Cont& k) {
        if (i == seq.children.size()) return k(pos);
        return Match(*seq.children[i], pos, [&](int p) { return Seq(seq, i + 1, p, k); });
    }

    bool Repeat(const Node& item, int pos, const Cont& k) {
        if (!Budget()) return false;
        ++depth;
        // An iteration that consumed nothing is refused (p != pos), so the loop always advances;
        // depth counts these nested calls for kMaxDepth.
        const bool ok = Match(item, pos, [&](int p) { return p != pos && Repeat(item, p, k); });
        --depth;
        // Greedy: the rest of the pattern runs at pos only after every longer repetition has
        // failed.
        return ok || (!stopped && k(pos));
    }

    bool Match(const Node& n, int pos, const Cont& k) {
        if (!Budget()) return false;
        switch (n.kind) {
        case Node::Alternation:
            // Branches run in order and the first reaching a complete match wins, so "a|ab" on
            // "ab" matches just "a".
            for (const auto& c : n.children) {
                if (Match(*c, pos, k)) return true;
                if (stopped) return false;
            }
            return false;
        case Node::Sequence: return Seq(n, 0, pos, k);
        case Node::Literal:
            return text.substr(pos).starts_with(n.literal) && k(pos + static_cast<int>(n.literal.size()));
        case Node::AnyByte:
        case Node::Set: return SingleByte(n, pos) && k(pos + 1);
        case Node::TextBegin: return pos == 0 && k(pos);
        case Node::TextEnd: return pos == static_cast<int>(text.size()) && k(pos);
        case Node::Group: {
            const int g = n.group;
            const int oldStart = starts[g], oldEnd = ends[g];
            // The capture is written inside the continuation and restored if the rest fails, so a
            // repeated group keeps its last iteration on the winning path: "(a|b)+" on "ab" leaves
            // group 1 at 1..2.
            const bool ok = Match(*n.children[0], pos, [&](int p) {
                const int s = starts[g], e = ends[g];
                starts[g] = pos;
                ends[g] = p;
                if (k(p)) return true;
                starts[g] = s;
                ends[g] = e;
                return false;
            });
            if (!ok) { starts[g] = oldStart; ends[g] = oldEnd; }
            return ok;
        }
        case Node::Optional: return Match(*n.children[0], pos, k) || (!stopped && k(pos));
        case Node::Star:
        case Node::Plus: {
            const Node& item = *n.children[0];
            const int least = n.kind == Node::Plus ? 1 : 0;
            if (IsSingle(item)) {
                // Count the run of single bytes, then give back one at a time.
                int count = 0;
                while (SingleByte(item, pos + count)) ++count;
                for (int c = count; c >= least; --c) {
                    if (k(pos + c)) return true;
                    if (!Budget()) return false;
                }
                return false;
            }
            if (least == 0) return Repeat(item, pos, k);
            // A + over a longer item needs one match before Repeat's zero-or-more.
            return Match(item, pos, [&](int p) { return Repeat(item, p, k); });
        }
        }
        return false;
    }
};

CRegExp::CRegExp() {
    m_groupStart.fill(-1);
    m_groupEnd.fill(-1);
}

CRegExp::~CRegExp() = default;

CRegExp* CRegExp::RegComp(const char* pattern) {
    // Any earlier program is dropped first, so after a failed compile RegFind returns -1.
    m_program.reset();
    m_hasMatch = false;
    if (!pattern) return nullptr;
    m_program = Parser(pattern).Parse();
    return m_program ? this : nullptr;
}

int CRegExp::RegFind(std::string_view text) {
    m_found.clear();
    m_hasMatch = false;
    m_limitReached = false;
    if (!m_program) return -1;
    Matcher m{text, m_groupStart, m_groupEnd, 0, m_stepLimit};
    // Offsets run up to text.size() inclusive, so "$" can match at the end; the first offset with
    // any match wins.
    for (int at = 0; at <= static_cast<int>(text.size()); ++at) {
        m_groupStart.fill(-1);
        m_groupEnd.fill(-1);
        int endPos = -1;
        // The continuation accepts the first end reached, the greedy one, which need not be the
        // longest.
        if (m.Match(*m_program, at, [&](int p) { endPos = p; return true; })) {
            m_groupStart[0] = at;
            m_groupEnd[0] = endPos;
            m_found.assign(text.substr(at, endPos - at));
            m_hasMatch = true;
            return at;
        }
        // Reaching the limit at any start ends the search with -1 and StepLimitReached true.
        if (m.stopped) {
            m_limitReached = true;
            break;
        }
    }
    m_groupStart.fill(-1);
    m_groupEnd.fill(-1);
    return -1;
}

int CRegExp::GetFindLen() const {
    if (m_groupStart[0] < 0 || m_groupEnd[0] < 0) return 0;
    return m_groupEnd[0] - m_groupStart[0];
}

std::optional<std::string> CRegExp::GetReplaceString(const char* templ) const {
    if (!templ || !m_hasMatch) return std::nullopt;
    std::string out;
    // Offsets are translated into m_found, which begins at group 0's start: "(a+)b" on "xaab"
    // gives m_found "aab", group 1 at 1..3, and "<\1>" yields "<aa>". Unset or empty groups add
    // nothing.
    auto group = [&](int g) {
        if (m_groupStart[g] < 0 || m_groupEnd[g] <= m_groupStart[g]) return;
        out.append(m_found, m_groupStart[g] - m_groupStart[0], m_groupEnd[g] - m_groupStart[g]);
    };
    for (const char* p = templ; *p; ++p) {
        if (*p == '&') {
            group(0);
        } else if (*p == '\\' && p[1] >= '0' && p[1] <= '9') {
            group(*++p - '0');
        } else if (*p == '\\' && (p[1] == '\\' || p[1] == '&')) {
            out += *++p;
        } else {
            out += *p;
        }
    }
    return out;
}

}  // namespace varl::scribekit
