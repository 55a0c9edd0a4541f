// A test build of varl-in with every chapter reader of the product table, and the readers of
// chapters 6, 7 and 9 where the product table does not name them yet, so that a complete data
// file runs through chapters 10 to 12 and the driver's end (never installed).
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/driver.h"
#include "analysis/shell/shell.h"

namespace {

using namespace varl::input;

int run_all_chapters() {
    ChapterTable t = product_chapter_table();
    if (!t.chapters[5].read) t.chapters[5].read = &read_chapter6;
    if (!t.chapters[6].read) t.chapters[6].read = &read_chapter7;
    if (!t.chapters[8].read) t.chapters[8].read = &read_chapter9;
    return run_input_module_with(t);
}

}  // namespace

int main() {
    return varl::run_module(&run_all_chapters);
}
