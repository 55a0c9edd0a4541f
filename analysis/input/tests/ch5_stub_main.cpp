// A test build of varl-in with the real driver and the real readers of chapters 1 to 5; chapters 6
// to 12 read nothing, so that a data file that ends after chapter 5 runs to a complete end and
// the files of chapter 5 stay for inspection (never installed).
#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/driver.h"
#include "analysis/input/run_state.h"
#include "analysis/shell/shell.h"

namespace {

using namespace varl::input;

void nothing(RunState&, ChapterHandoff&) {}

int run_to_chapter5() {
    ChapterTable t = base_chapter_table();
    for (int k = 5; k < 12; ++k) t.chapters[k].read = &nothing;
    t.chapters[1].read = &read_chapter2;
    t.chapters[2].read = &read_chapter3;
    t.chapters[3].read = &read_chapter4;
    t.chapters[4].read = &read_chapter5;
    return run_input_module_with(t);
}

}  // namespace

int main() {
    return varl::run_module(&run_to_chapter5);
}
