// The index's lines of the live loads, from the layout notes the input check makes of 10.5.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/input/data_lines_index.h"

namespace varl::input {
namespace {

using files::DataItem;

std::vector<long> v(std::span<const long> s) { return {s.begin(), s.end()}; }

TEST(LiveLoadLines, ALiveLoadsNoteGivesTheLiveLoadItsLine) {
    files::DataLines d;
    add_layout_note_lines(d, "第1个活载的LVLDTP=11、NPOS=2(数据文件第210行)");
    add_layout_note_lines(d, "第12个活载的LVLDTP=0、NPOS=2(数据文件第226行)");
    EXPECT_EQ(v(d.lines(DataItem::live_load, 1)), (std::vector<long>{210}));
    EXPECT_EQ(v(d.lines(DataItem::live_load, 12)), (std::vector<long>{226}));
    EXPECT_EQ(v(d.value_lines("LVLDTP")), (std::vector<long>{210, 226}));
    // Other notes name no live load, nor does a live load's note without a line.
    add_layout_note_lines(d, "第3个刚构结点的a=1(数据文件第53行)");
    add_layout_note_lines(d, "第4个活载的LVLDTP=11");
    EXPECT_TRUE(d.lines(DataItem::live_load, 3).empty());
    EXPECT_TRUE(d.lines(DataItem::live_load, 4).empty());
}

}  // namespace
}  // namespace varl::input
