// A test build of varl-in whose chapters 2 to 12 are small stand-ins, so that the driver's steps
// after the chapters (NSECT correction, trailing sections, DiagramElementListFile, path.pth, done
// signal) and a range error in an integer table run end to end through the real driver:
//   chapter 3  reads a two-column integer table of element end nodes (rows 1..NELEM, nodes
//              1..NPOIN) with the table reader and appends it to ModelFile;
//   chapter 5  adds 3 to NSECT, as renumbering section types may change it;
//   chapter 12 reads IFCHK from one line.
// The other chapters read nothing. The product's chapter table is not touched.
#include <cstdint>
#include <vector>

#include "analysis/input/control.h"
#include "analysis/input/driver.h"
#include "analysis/input/run_state.h"
#include "analysis/input/grammar.h"
#include "analysis/input/table_reader.h"
#include "analysis/shell/shell.h"

namespace {

using namespace varl::input;

void nothing(RunState&, ChapterHandoff&) {}

void element_nodes(RunState& run, ChapterHandoff&) {
    const ControlData& c = run.control;
    std::vector<std::int32_t> values(static_cast<std::size_t>(2) * c.nelem, 0);
    ColumnLimits limits;
    set_column_limits(limits, 3, 1, c.nelem, 1, c.npoin);
    IntegerTableOptions options;
    options.to_model = true;
    read_integer_table(run, IntegerTable{values, 2, c.nelem}, limits, options);
}

void sections(RunState& run, ChapterHandoff&) {
    run.control.nsect += 3;
}

void checks(RunState& run, ChapterHandoff& h) {
    std::int32_t ifchk = 0;
    read_list(run, {&ifchk});
    h.ifchk = ifchk;
}

int run_stubbed() {
    ChapterTable t = base_chapter_table();
    for (int k = 1; k < 12; ++k) t.chapters[k].read = &nothing;
    t.chapters[2].read = &element_nodes;
    t.chapters[4].read = &sections;
    t.chapters[11].read = &checks;
    return run_input_module_with(t);
}

}  // namespace

int main() {
    return varl::run_module(&run_stubbed);
}
