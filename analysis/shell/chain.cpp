/*
 * Answers questions about a chain of programs: which program writes a given file, which programs
 * read whose files, and whether a recorded run's outputs still stand. chain_upstream gives only
 * the direct writers a program reads from. chain_downstream follows readers transitively.
 * begin_chain_run_state drops the starting program's record and every downstream record, then
 * appends a begun record that names the upstream runs standing at that moment.
 * complete_chain_run_state must later receive the run number that begin returned, and turns that
 * begun record into a completed one. chain_run_problem checks a completed record by recursing
 * through the runs it names.
 */
#include "analysis/shell/chain.h"

#include <algorithm>
#include <cctype>

#include "analysis/runtime/files.h"

namespace varl {
namespace {

using files::ChainRecord;
using files::ChainState;

// Matching is tried in both directions, so a '#' pattern may sit on either side: an owned
// "\result\a##" matches a queried "\result\a07", and a queried pattern matches an owned literal
// name.
bool writes(const ChainProgram& p, std::string_view chain_name) {
    for (auto list : {p.temp, p.reports})
        for (std::string_view own : list)
            if (chain_name_matches(chain_name, own) || chain_name_matches(own, chain_name)) return true;
    return false;
}

bool reads_from(const ChainProgram& reader, const ChainProgram& writer) {
    return std::any_of(reader.reads.begin(), reader.reads.end(),
                       [&](std::string_view f) { return writes(writer, f); });
}

const ChainRecord* record_of(const ChainState& s, std::string_view program) {
    for (const ChainRecord& r : s.records)
        if (r.program == program) return &r;
    return nullptr;
}

}  // namespace

bool chain_name_matches(std::string_view name, std::string_view pattern) {
    // Each '#' stands for exactly one digit, so "a#" never matches "a12".
    if (name.size() != pattern.size()) return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        // Bytes go through unsigned char because isdigit and tolower are undefined for negative
        // values, which bytes at or above 0x80 would give.
        const auto ch = static_cast<unsigned char>(name[k]);
        const auto p = static_cast<unsigned char>(pattern[k]);
        // Only a '#' in the pattern is a wildcard; a '#' in the name compares as an ordinary
        // character.
        if (p == '#' ? !std::isdigit(ch) : std::tolower(ch) != std::tolower(p)) return false;
    }
    return true;
}

const ChainProgram* chain_program(ChainTable t, std::string_view program) {
    for (const ChainProgram& p : t)
        if (p.program == program) return &p;
    return nullptr;
}

// When several programs write matching names, the first in table order wins.
const ChainProgram* chain_writer(ChainTable t, std::string_view chain_name) {
    for (const ChainProgram& p : t)
        if (writes(p, chain_name)) return &p;
    return nullptr;
}

// Only direct writers are listed, and a program is never its own upstream, even when it reads a
// file it also writes.
std::vector<const ChainProgram*> chain_upstream(ChainTable t, const ChainProgram& p) {
    std::vector<const ChainProgram*> up;
    for (const ChainProgram& q : t)
        if (&q != &p && reads_from(p, q)) up.push_back(&q);
    return up;
}

std::vector<const ChainProgram*> chain_downstream(ChainTable t, const ChainProgram& p) {
    // reached marks each table entry at most once, so reading cycles end; the result comes out in
    // table order, not discovery order.
    std::vector<bool> reached(t.size(), false);
    std::vector<const ChainProgram*> frontier{&p};
    while (!frontier.empty()) {
        const ChainProgram* w = frontier.back();
        frontier.pop_back();
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (reached[k] || &t[k] == &p || !reads_from(t[k], *w)) continue;
            reached[k] = true;
            frontier.push_back(&t[k]);
        }
    }
    std::vector<const ChainProgram*> down;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (reached[k]) down.push_back(&t[k]);
    return down;
}

std::optional<std::string> chain_run_problem(const ChainState& s, ChainTable t, std::string_view program) {
    const ChainRecord* r = record_of(s, program);
    if (r == nullptr) return std::string(program) + " has no completed run recorded in the chain's state";
    if (!r->completed)
        return "the last run of " + std::string(program) + " (run " + std::to_string(r->run) + ") did not complete";
    // The named runs are older than this one, so the recursion ends. If a named upstream record
    // now holds a different run number, for example 5 where 3 was named, then this run read files
    // that have since been replaced.
    for (const auto& [up, run] : r->upstream) {
        // The runs read from are older than this one, so the recursion ends.
        const ChainRecord* u = record_of(s, up);
        if (u == nullptr || !u->completed || u->run != run || chain_run_problem(s, t, up))
            return "run " + std::to_string(r->run) + " of " + std::string(program) + " read the files of run " +
                   std::to_string(run) + " of " + up + ", which no longer stand";
    }
    // A start names every earlier program whose completed run stood then, and such a run stands
    // until that program starts again, which drops this record. An earlier program with a standing
    // completed run older than this one, yet not named, means the list was cut: a damaged state.
    if (const ChainProgram* p = chain_program(t, program)) {
        for (const ChainProgram* u : chain_upstream(t, *p)) {
            const ChainRecord* ur = record_of(s, u->program);
            const bool named = std::any_of(r->upstream.begin(), r->upstream.end(),
                                           [&](const auto& e) { return e.first == u->program; });
            // Only upstream runs older than this one count, and only those that stand themselves;
            // this is the case begin would have named, so leaving it out means the list was cut.
            if (ur != nullptr && ur->completed && ur->run < r->run && !named && !chain_run_problem(s, t, u->program))
                return "the chain's state is damaged: the record of run " + std::to_string(r->run) + " of " +
                       std::string(program) + " names no run of " + std::string(u->program) + ", whose run " +
                       std::to_string(ur->run) + " it read (its list of earlier runs is cut short)";
        }
    }
    return std::nullopt;
}

long begin_chain_run_state(ChainState& s, ChainTable t, const ChainProgram& p) {
    // The program's own old record, begun or completed, is dropped with the downstream ones so
    // that only one record per program remains.
    std::vector<std::string_view> dropped{p.program};
    for (const ChainProgram* d : chain_downstream(t, p)) dropped.push_back(d->program);
    std::erase_if(s.records, [&](const ChainRecord& r) {
        return std::find(dropped.begin(), dropped.end(), r.program) != dropped.end();
    });
    // The input check records what it reads (common/checked_data.h): from its run on, the state
    // says so.
    if (p.reads_data_file) s.version = files::kChainStateRecordingChecks;
    // next_run is post-incremented, so each run gets a number above every earlier one; the record
    // starts uncompleted with no upstream entries.
    ChainRecord begun{std::string(p.program), s.next_run++, false, {}};
    for (const ChainProgram* u : chain_upstream(t, p)) {
        const ChainRecord* r = record_of(s, u->program);
        // An upstream record that is only begun, or whose own inputs no longer stand, has a
        // problem and so is left unnamed.
        if (r != nullptr && !chain_run_problem(s, t, u->program)) begun.upstream.emplace_back(r->program, r->run);
    }
    s.records.push_back(std::move(begun));
    return s.records.back().run;
}

void complete_chain_run_state(ChainState& s, std::string_view program, long run) {
    const auto it = std::find_if(s.records.begin(), s.records.end(), [&](const ChainRecord& r) {
        // The record must still be uncompleted and carry the same run number, so completing a run
        // twice, or after a later start replaced it, throws.
        return r.program == program && r.run == run && !r.completed;
    });
    if (it == s.records.end())
        throw FileError("the chain state no longer records run " + std::to_string(run) + " of " + std::string(program) +
                        " as begun (it was changed during the run); the run is not recorded as completed");
    ChainRecord done = std::move(*it);
    s.records.erase(it);
    done.completed = true;
    s.records.push_back(std::move(done));
}

}  // namespace varl
