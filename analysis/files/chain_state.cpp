/*
 * Turns a chain state into its line text and reads it back strictly. parse_chain_state splits the
 * text at line feeds, checks the header's version and the next-run line, then hands each record
 * line to parse_record through a LineReader that carries the file and line number into every
 * FileError. A record's run must lie below next-run, and each of its upstream runs below its own
 * run. read_chain_state and write_chain_state wrap this in the size-limited read and the atomic
 * write.
 */
#include "analysis/files/chain_state.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <set>

#include "analysis/files/codec_support.h"
#include "analysis/runtime/files.h"
#include "common/path_pth.h"

namespace varl::files {
namespace {

// The largest run number: far beyond any project's life, and its successor still fits a long.
constexpr long kMaxRun = 999'999'999'999L;

// A name is 1 to 64 bytes of printable ASCII, with no blank (0x20 and below are refused) and no
// '='. parse_record splits an upstream word at its first '=', so a name holding one would be cut
// short.
bool valid_program_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char ch : name) {
        const auto u = static_cast<unsigned char>(ch);
        if (u <= 0x20 || u >= 0x7f || ch == '=') return false;
    }
    return true;
}

// Reads one line's fields, with the file and line for the messages.
class LineReader {
  public:
    LineReader(std::string_view file, std::size_t line) : file_(file), line_(line) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw FileError("ChainStateFile " + std::string(file_) + " line " + std::to_string(line_) + ": " + what);
    }

    // from_chars accepts a leading '-' for a long, so signs are refused first. The end must reach
    // the word's end, so "12x" fails rather than reading 12.
    long number(std::string_view word, long low, long high, std::string_view what) const {
        long v = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        if (word.empty() || word[0] == '-' || word[0] == '+' || ec != std::errc() || end != word.data() + word.size())
            fail(std::string(what) + " \"" + std::string(word) + "\" is not a whole number");
        if (v < low || v > high)
            fail(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(low) + ".." +
                 std::to_string(high));
        return v;
    }

    std::string program(std::string_view word) const {
        if (!valid_program_name(word))
            fail('"' + std::string(word) + "\" is not a program name (printable ASCII without blanks or '=')");
        return std::string(word);
    }

  private:
    std::string_view file_;
    std::size_t line_;
};

// The caller has already checked that w[0] is begun or completed, so any other kind means begun.
// With next_run 5, a run lies in 1..4. A record of run 4 may name upstream runs 1..3, and a record
// of run 1 can name none, since its range is 1..0.
ChainRecord parse_record(const LineReader& r, const std::vector<std::string_view>& w, long next_run) {
    if (w.size() < 3) r.fail("a record needs its kind, program and run number");
    ChainRecord rec;
    rec.completed = w[0] == kChainCompletedWord;
    rec.program = r.program(w[1]);
    rec.run = r.number(w[2], 1, next_run - 1, "run number");
    std::set<std::string> seen;
    for (std::size_t k = 3; k < w.size(); ++k) {
        const std::size_t eq = w[k].find('=');
        if (eq == std::string_view::npos) r.fail('"' + std::string(w[k]) + "\" is not <program>=<run>");
        std::string up = r.program(w[k].substr(0, eq));
        if (!seen.insert(up).second) r.fail("the earlier program " + up + " is named twice");
        const long run = r.number(w[k].substr(eq + 1), 1, rec.run - 1, "run number of " + up);
        rec.upstream.emplace_back(std::move(up), run);
    }
    return rec;
}

}  // namespace

// Every line ends with a line feed, the last one too, because parse_chain_state rejects a text
// whose last line has none. The version is written as it stands.
std::string format_chain_state(const ChainState& s) {
    std::string text = std::string(kChainStateHeaderWord) + " " + std::to_string(s.version) + "\n";
    text += std::string(kChainNextRunWord) + " " + std::to_string(s.next_run) + "\n";
    for (const ChainRecord& r : s.records) {
        text += std::string(r.completed ? kChainCompletedWord : kChainBegunWord) + " " + r.program + " " +
                std::to_string(r.run);
        for (const auto& [up, run] : r.upstream) text += " " + up + "=" + std::to_string(run);
        text += "\n";
    }
    return text;
}

ChainState parse_chain_state(std::string_view text, std::string_view file) {
    std::vector<std::string_view> lines;
    std::size_t k = 0;
    while (k < text.size()) {
        const std::size_t nl = text.find('\n', k);
        // The line reported is the one cut short. Empty text yields no lines and then fails the
        // header check.
        if (nl == std::string_view::npos) {
            LineReader(file, lines.size() + 1).fail("the last line has no line feed (the file is cut short)");
        }
        lines.push_back(text.substr(k, nl - k));
        k = nl + 1;
    }
    ChainState s;
    const std::string header = std::string(kChainStateHeaderWord) + " ";
    // Only the exact header of version 2 or version 1 passes. Any other version, or extra words on
    // the line, fails.
    if (!lines.empty() && lines[0] == header + std::to_string(kChainStateRecordingChecks))
        s.version = kChainStateRecordingChecks;
    else if (lines.empty() || lines[0] != header + std::to_string(kChainStateBeforeRecord))
        LineReader(file, 1).fail("expected \"" + header + std::to_string(kChainStateBeforeRecord) + "\" or \"" + header +
                                 std::to_string(kChainStateRecordingChecks) + "\"");
    // A missing second line gives no words, so it fails with the same message as a malformed one.
    const std::vector<std::string_view> head = lines.size() > 1 ? blank_separated_words(lines[1]) : std::vector<std::string_view>{};
    const LineReader second(file, 2);
    if (head.size() != 2 || head[0] != kChainNextRunWord) second.fail("expected \"next-run <number>\"");
    s.next_run = second.number(head[1], 1, kMaxRun, "next-run");
    std::set<std::string> programs;
    for (std::size_t n = 2; n < lines.size(); ++n) {
        const LineReader r(file, n + 1);
        const std::vector<std::string_view> w = blank_separated_words(lines[n]);
        if (w.empty() || (w[0] != kChainBegunWord && w[0] != kChainCompletedWord))
            r.fail("expected a line opening with \"begun\" or \"completed\"");
        ChainRecord rec = parse_record(r, w, s.next_run);
        // Only one record per program is allowed, whatever its kind.
        if (!programs.insert(rec.program).second) r.fail("the program " + rec.program + " is recorded twice");
        s.records.push_back(std::move(rec));
    }
    return s;
}

bool recorded_input_check_completed(const ChainState& s, std::string_view input_check) {
    // A version-1 state never counts, even when it holds a completed record of that program.
    if (s.version != kChainStateRecordingChecks) return false;
    for (const ChainRecord& r : s.records)
        if (r.completed && r.program == input_check) return true;
    return false;
}

std::optional<ChainState> read_chain_state(const std::string& path) {
    const std::optional<std::string> text = read_small_text_file(path, kChainStateMaxBytes, "ChainStateFile");
    if (!text) return std::nullopt;
    return parse_chain_state(*text, path);
}

void write_chain_state(const std::string& path, const ChainState& s) {
    try {
        write_file_atomically(path, format_chain_state(s), FileOwner::Programs);
    } catch (const std::runtime_error& e) {
        throw FileError(std::string("ChainStateFile: ") + e.what());
    }
}

}  // namespace varl::files
