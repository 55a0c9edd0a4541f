// The chapter readers of varl-in, in chapter order. A chapter whose reader is not built yet stays
// nullptr: the driver then stops at it with a "not yet available" message. To plug a reader in,
// include its header here and set its entry, e.g.
//     t.chapters[1].read = &read_chapter2_entry;   // chapter 2
// and set t.tendon_coordinate_report for the "OUTPUT TENDON COOR" section.
#include "analysis/input/run_state.h"
#include "analysis/input/chapters_2_4.h"
#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_6_9.h"
#include "analysis/input/chapters_10_12.h"
#include "analysis/input/driver.h"
#include "analysis/input/tendon_chapter.h"

namespace varl::input {

const ChapterTable& product_chapter_table() {
    static const ChapterTable table = [] {
        ChapterTable t = base_chapter_table();
        t.chapters[1].read = &read_chapter2;  // chapter 2
        t.chapters[2].read = &read_chapter3;  // chapter 3
        t.chapters[3].read = &read_chapter4;  // chapter 4
        t.chapters[4].read = &read_chapter5;  // chapter 5
        t.chapters[5].read = &read_chapter6;  // chapter 6
        t.chapters[6].read = &read_chapter7;  // chapter 7
        t.chapters[7].read = &read_chapter8_tendons;  // chapter 8
        t.chapters[8].read = &read_chapter9;  // chapter 9
        t.chapters[9].read = &read_chapter10;   // chapter 10
        t.chapters[10].read = &read_chapter11;  // chapter 11
        t.chapters[11].read = &read_chapter12;  // chapter 12
        t.tendon_coordinate_report = &report_tendon_coordinates;
        return t;
    }();
    return table;
}

}  // namespace varl::input
