// ChainStateFile: the completed runs of the analysis chain in a project, kept in the project folder
// beside the project's lock (not in TEMP, whose files are the programs' outputs). Every program of
// the chain rewrites it whole (a new file renamed over the old one) under the project's lock: at its
// start it drops its own record and those of every program downstream of it and notes its run as
// begun; at its end, once its files are final, it turns that note into a completed record. A
// program then reads an earlier program's files only when that program's last run completed.
//
// The layout, a UTF-8 text of lines ended by a line feed:
//   VARL-CHAIN-STATE <version>              the first line, exactly: version 1 or 2
//   next-run <n>                            the number the next run takes (n >= 1)
//   begun <program> <run> [<up>=<run> ...]   a run that has started and not completed
//   completed <program> <run> [<up>=<run> ...]  a run that completed
// The record lines follow in the order they were written, so the completed ones stand in the order
// the runs completed. <up>=<run> names the completed run of each earlier program whose files the
// run read (as they stood at its start). Program names are printable ASCII without blanks or '='.
//
// The version tells whether the state's input check records what it read: a state whose input
// check (the program that reads the data file) began its run in a chain that writes that record
// (.varl.checked, common/checked_data.h) is of version 2, so that a completed input check of such a
// state has left its record, and a project without one has lost it. Version 1 is a state from
// before the record, or one written by hand; a later program's run keeps the version it read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varl::files {

inline constexpr std::string_view kChainStateFileName = "\\.varl.chain";

// The first line ("VARL-CHAIN-STATE <version>") and the words that open the other lines.
inline constexpr std::string_view kChainStateHeaderWord = "VARL-CHAIN-STATE";
inline constexpr int kChainStateBeforeRecord = 1;     // the input check writes no record
inline constexpr int kChainStateRecordingChecks = 2;  // the input check records what it read
inline constexpr std::string_view kChainNextRunWord = "next-run";
inline constexpr std::string_view kChainBegunWord = "begun";
inline constexpr std::string_view kChainCompletedWord = "completed";
// The state file is never read beyond this size (a few lines per program).
inline constexpr std::size_t kChainStateMaxBytes = 64 * 1024;

struct ChainRecord {
    std::string program;
    long run = 0;
    bool completed = false;
    std::vector<std::pair<std::string, long>> upstream;  // (program, its completed run) read by this run

    bool operator==(const ChainRecord&) const = default;
};

struct ChainState {
    long next_run = 1;
    std::vector<ChainRecord> records;  // at most one per program, in the order written
    int version = kChainStateBeforeRecord;

    bool operator==(const ChainState&) const = default;
};

// The text of a state, and a state from its text. parse_chain_state throws FileError naming
// `file`, the line and what was expected when the text does not follow the layout (a run number
// outside 1..next-run - 1, a program recorded twice, a line cut short).
std::string format_chain_state(const ChainState& s);
ChainState parse_chain_state(std::string_view text, std::string_view file);

// Whether `s` holds a completed run of the input check `input_check` that has recorded what it
// read: a completed record of that program in a state of version kChainStateRecordingChecks.
bool recorded_input_check_completed(const ChainState& s, std::string_view input_check);

// The state in the file at `path`; nothing when there is no file. Throws FileError when it cannot
// be read, is larger than kChainStateMaxBytes, or is damaged.
std::optional<ChainState> read_chain_state(const std::string& path);
// Writes the state anew through a temporary file renamed over the old one, so that a reader (or a
// run killed meanwhile) sees either the old state or the new one, never part of one; as a record
// of the programs (FileOwner::Programs, common/path_pth.h): a symbolic link in its place is
// replaced, never followed, and the new file is readable whatever the old one's mode. Throws
// FileError when it cannot.
void write_chain_state(const std::string& path, const ChainState& s);

}  // namespace varl::files
