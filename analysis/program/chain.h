// The analysis chain's table: for each program, the files it owns (TEMP files and reports) and the
// files of earlier programs it reads, all by the chain names of the codec headers and of report.h.
// Which program runs after which follows from it: a program depends on the writers of the files it
// reads. The run-time uses it to keep the completed-run state (shell/chain.h): a program's start
// drops the records and removes the outputs of every program downstream of it, and a program reads
// an earlier program's files only after a completed run of that program (require_inputs).
//
// No file belongs to two programs but SectionCheckReport, which the section checks of the highway
// codes (VARL-HK) and of the railway code (varl-rk) each write: a project's data follow one code.
//
// A program joins the chain with one line of the table in chain.cpp (its name and the lists of its
// files) and by starting its run with chain_files(its name).
#pragma once

#include <string_view>

#include "analysis/shell/shell.h"

namespace varl::program {

// The chain's table, in the order the programs run.
ChainTable chain_table();

// The files of a program of the table as start_run takes them (its TEMP files, its reports as the
// kept files, and the table, so that its runs are recorded). Throws std::logic_error for a name the
// table does not hold.
const ProgramFiles& chain_files(std::string_view program);

}  // namespace varl::program
