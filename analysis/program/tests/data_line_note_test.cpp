// The note a stop adds for data lines, and its absence where no project or index is known.
#include "analysis/program/data_line_note.h"

#include <gtest/gtest.h>

namespace varl::program {
namespace {

TEST(DataLinesNote, BracketsTheLinesAndIsEmptyForNone) {
    const long one[] = {12};
    const long runs[] = {12, 20, 21, 22, 23, 24};
    EXPECT_EQ(data_lines_note(one), "(数据文件第12行)");
    EXPECT_EQ(data_lines_note(runs), "(数据文件第12行、第20至24行)");
    EXPECT_EQ(data_lines_note({}), "");
}

TEST(LinesToNext, RunsToTheLineBeforeTheNextLineNamed) {
    files::DataLines d;
    d.add_value("NPSPRT", {233});
    d.add(files::DataItem::stage, 1, {180});
    d.add(files::DataItem::stage, 2, {190});
    d.add_value("IFCHK", {238});
    const long npsprt[] = {233};
    const long stages[] = {180, 190};
    const long last[] = {238};
    EXPECT_EQ(lines_to_next(d, npsprt), (std::vector<long>{233, 234, 235, 236, 237}));
    EXPECT_EQ(lines_to_next(d, stages).front(), 180);
    EXPECT_EQ(lines_to_next(d, stages).back(), 232);
    EXPECT_EQ(lines_to_next(d, stages).size(), 53u);
    EXPECT_EQ(lines_to_next(d, last), (std::vector<long>{238}));
    EXPECT_TRUE(lines_to_next(d, {}).empty());
    // A value noted on the block's own rows (a stage's load count) is not its end.
    d.add_value("NELOD", {181, 191});
    const std::string_view within[] = {"NELOD"};
    EXPECT_EQ(lines_to_next(d, stages, within).back(), 232);
    EXPECT_EQ(lines_to_next(d, stages).back(), 190);
}

TEST(DataLinesNote, NothingBeforeTheRunHasFoundItsProject) {
    // No start_run in this process: the project's index cannot be named, and a stop made now is
    // told without lines rather than failing again.
    EXPECT_FALSE(stop_data_lines().has_value());
    EXPECT_EQ(value_lines_note("IEARTH"), "");
    EXPECT_EQ(value_lines_text("IEARTH"), "");
    EXPECT_EQ(item_lines_note(files::DataItem::live_load, 1), "");
}

}  // namespace
}  // namespace varl::program
