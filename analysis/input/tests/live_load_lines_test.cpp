// The index's lines of the live loads, from the layout notes the input check makes of 10.5.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/input/data_lines_index.h"

namespace varl::input {
namespace {

using files::DataItem;

std::vector<long> v(std::span<const long> s) { return {s.begin(), s.end()}; }

LayoutNote live_load_note(long number, long line) {
    LayoutNote n;
    n.owner = "第" + std::to_string(number) + "个活载的";
    n.values = {{files::value_name::kLvldtp, 11}, {files::value_name::kNpos, 2}};
    n.last_line = line;
    n.live_load = number;
    return n;
}

TEST(LiveLoadLines, ALiveLoadsNoteGivesTheLiveLoadItsLine) {
    files::DataLines d;
    add_layout_note_lines(d, live_load_note(1, 210));
    add_layout_note_lines(d, live_load_note(12, 226));
    EXPECT_EQ(v(d.lines(DataItem::live_load, 1)), (std::vector<long>{210}));
    EXPECT_EQ(v(d.lines(DataItem::live_load, 12)), (std::vector<long>{226}));
    EXPECT_EQ(v(d.value_lines(files::value_name::kLvldtp)), (std::vector<long>{210, 226}));
    // Other notes name no live load, nor does a live load's note without a line.
    LayoutNote pair;
    pair.owner = "第3对主从节点的";
    pair.values = {{files::value_name::kIms, 1}};
    pair.last_line = 53;
    add_layout_note_lines(d, pair);
    add_layout_note_lines(d, live_load_note(4, 0));
    EXPECT_TRUE(d.lines(DataItem::live_load, 3).empty());
    EXPECT_TRUE(d.lines(DataItem::live_load, 4).empty());
}

}  // namespace
}  // namespace varl::input
