// CRegExp: a backtracking regular-expression matcher over bytes. Syntax: | alternatives,
// ( ) groups (at most 9), * + ? after an atom, ^ and $ the text's beginning and end, . any
// byte, [ ] sets with ranges and [^ ] complements, \ makes the next byte literal. The first
// match found wins (leftmost, greedy, backtracking). A replacement template refers to the whole
// match with & and to group d with \d. A step limit stops runaway backtracking: a search that
// reaches it finds nothing and says so.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varl::scribekit {

class CRegExp {
public:
    static constexpr long kDefaultStepLimit = 5'000'000;

    CRegExp();
    ~CRegExp();
    CRegExp(const CRegExp&) = delete;
    CRegExp& operator=(const CRegExp&) = delete;

    // Compiles the pattern; returns this object, or null when the pattern is not well formed
    // (the object then finds nothing).
    CRegExp* RegComp(const char* pattern);
    // The offset of the first match in text, or -1.
    int RegFind(std::string_view text);
    int GetFindLen() const;
    // The template with & and \d replaced by the last match and its groups; nothing when there
    // is no match.
    std::optional<std::string> GetReplaceString(const char* templ) const;

    void SetStepLimit(long steps) { m_stepLimit = steps; }
    bool StepLimitReached() const { return m_limitReached; }
    // Start and end offsets of group n (0 = the whole match) in the last searched text; -1 when
    // the group is not set.
    int GroupStart(int n) const { return m_groupStart[n]; }
    int GroupEnd(int n) const { return m_groupEnd[n]; }

    struct Node;

private:
    struct Matcher;

    std::unique_ptr<Node> m_program;
    std::string m_found;
    bool m_hasMatch = false;
    std::array<int, 10> m_groupStart{};
    std::array<int, 10> m_groupEnd{};
    long m_stepLimit = kDefaultStepLimit;
    bool m_limitReached = false;
};

}  // namespace varl::scribekit
