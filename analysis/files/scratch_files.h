// The scratch files of the chain: each is written and read back by one program within one run and
// removed at its end (or at the start of the next run), so it has no layout that another program
// relies on and no codec; only its name is shared, by the program that uses it and by that
// program's list of owned TEMP files.
#pragma once

#include <string_view>

namespace varl::files {

// The input check's copy of the data file without comments and blank lines.
inline constexpr std::string_view kCleanInputCopyName = "\\temp\\inputdat.tmp";
// The input check's stage-list scratch of the construction-stage chapter.
inline constexpr std::string_view kStageListScratchName = "\\temp\\temp88.tmp";
// The static analysis's load-case scratch; the names of the tendon-stress history between stages
// and of the accumulated prestress losses, which it holds in memory and never writes: it removes
// any file of these names left in the project at its start.
inline constexpr std::string_view kLoadCaseScratchName = "\\temp\\temp24.tmp";
inline constexpr std::string_view kTendonStressScratchName = "\\temp\\temp45.tmp";
inline constexpr std::string_view kPrestressLossScratchName = "\\temp\\presloss.tmp";
// The diagram programs' drawing in the making: written whole here, then renamed into GRAPH, so
// that a stopped run leaves no half drawing (the run-time removes it with the run's TEMP files).
inline constexpr std::string_view kDrawingScratchName = "\\temp\\drawing.part";
// The structure sketch's drawing in the making, likewise (each program owns its scratch).
inline constexpr std::string_view kSketchScratchName = "\\temp\\sketch.part";

}  // namespace varl::files
