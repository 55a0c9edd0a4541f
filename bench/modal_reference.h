// The yardstick of the modal analysis: the stiffness and lumped masses varl-mod works on, written
// for eigsh_reference.py (scipy.sparse.linalg.eigsh in shift-invert mode), its run as a process of
// its own, and the frequencies of varl-mod's report to compare with.
#pragma once

#include <filesystem>
#include <vector>

#include "child_run.h"

namespace varl::bench {

// The frequencies (Hz) of varl-mod's report (RESULT/varl-mod.out), mode 1 first.
std::vector<double> report_frequencies(const std::filesystem::path& report);

// Writes K (upper triangle, COO) and the masses of the project's dynamic analysis into `out`.
void write_reference_inputs(const std::filesystem::path& project, const std::filesystem::path& out);

// eigsh_reference.py (at `script`) on the inputs in `folder` for `modes` modes, as a process of its
// own: its accounting (the whole process: the interpreter, the libraries, the reading, eigsh), the
// time of eigsh alone (-1 when it failed) and the frequencies it found.
struct EigshRun {
    ChildRun process;
    double eigsh_s = -1;
    std::vector<double> frequencies;
};
EigshRun run_eigsh(const std::filesystem::path& script, const std::filesystem::path& folder, std::size_t modes);

// The largest |ours / reference - 1| over the modes of both (-1 when the lists differ in length).
double largest_relative_difference(const std::vector<double>& ours, const std::vector<double>& reference);

}  // namespace varl::bench
