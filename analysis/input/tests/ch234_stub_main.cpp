// A test build of varl-in that reads chapters 1 to 4 with the product's readers and takes
// chapters 5 to 12 as empty, so that a data file of chapters 1 to 4 runs to a complete end and
// leaves its ModelFile (header and the segments of chapters 2 to 4) for the independent decoder.
#include "analysis/input/driver.h"
#include "analysis/input/run_state.h"
#include "analysis/shell/shell.h"

namespace {

using namespace varl::input;

void nothing(RunState&, ChapterHandoff&) {}

int run_chapters_1_to_4() {
    ChapterTable t = product_chapter_table();
    for (int k = 4; k < 12; ++k) t.chapters[k].read = &nothing;
    return run_input_module_with(t);
}

}  // namespace

int main() {
    return varl::run_module(&run_chapters_1_to_4);
}
