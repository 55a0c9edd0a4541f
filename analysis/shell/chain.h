// The analysis chain as the run-time sees it: which program writes which files and reads whose,
// and the rules of the completed-run state (files/chain_state.h) over such a table. The table
// itself is the program skeleton's (program/chain.h); these rules take any table, so that they can
// be checked on small ones.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/chain_state.h"

namespace varl {

// One program of the chain, by the chain names of its files ("\temp\1-2.001").
struct ChainProgram {
    std::string_view program;                   // e.g. "varl-in"
    std::span<const std::string_view> temp;     // every TEMP file it owns: outputs and scratch files
    std::span<const std::string_view> reports;  // its files outside TEMP (reports, drawings); a run of
                                                // '#' stands for the digits of a numbered file
    std::span<const std::string_view> reads;    // the files of earlier programs it reads
    // The step's name as the front end's menu gives it (UTF-8, e.g. "恒载内力计算"): the window's
    // text for an input of a later program that this program has not written names it.
    std::string_view step = {};
    // It reads the data file path.pth names (the input check): the start of its run records what
    // the file holds (common/checked_data.h), and every program started after it refuses to run
    // once the file holds something else (start_run).
    bool reads_data_file = false;
};
using ChainTable = std::span<const ChainProgram>;

// Whether a file name matches a chain-name pattern: the same characters without regard to ASCII
// letter case, each '#' of the pattern standing for one digit.
bool chain_name_matches(std::string_view name, std::string_view pattern);

// The program of the table called `program`, and the one that writes the file `chain_name` (among
// its TEMP files and reports); nullptr when there is none.
const ChainProgram* chain_program(ChainTable t, std::string_view program);
const ChainProgram* chain_writer(ChainTable t, std::string_view chain_name);
// The programs whose files `p` reads, and every program that reads a file of `p` directly or
// through others; in table order, `p` itself left out.
std::vector<const ChainProgram*> chain_upstream(ChainTable t, const ChainProgram& p);
std::vector<const ChainProgram*> chain_downstream(ChainTable t, const ChainProgram& p);

// Why the files of `program` cannot be read as the output of a completed run (a text naming the
// program), or nothing when its last run completed and the runs it read from still stand. A
// completed record that leaves out an earlier program of `t` whose completed run, older than its
// own, still stands has had its list cut (a start names every such run): it is refused as damaged.
std::optional<std::string> chain_run_problem(const files::ChainState& s, ChainTable t, std::string_view program);

// The state once `p` begins a run: its own record and those of every program downstream of it
// dropped, and a begun record added that names the completed runs of its upstream programs; for
// the input check (ChainProgram::reads_data_file) the state becomes one whose input check records
// what it read (files::kChainStateRecordingChecks). Returns the number of the new run.
long begin_chain_run_state(files::ChainState& s, ChainTable t, const ChainProgram& p);
// The state once run `run` of `program` has completed: its begun record becomes a completed one,
// placed last. Throws FileError when the state holds no such begun record (the state was changed
// behind the run's back).
void complete_chain_run_state(files::ChainState& s, std::string_view program, long run);

}  // namespace varl
