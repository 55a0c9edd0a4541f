// The command view's line editor and word translator.
#include <gtest/gtest.h>

#include <vector>

#include "common/gbk.h"
#include "frontend/sketchkit/command_line.h"

using namespace varl::sketchkit;

TEST(CommandLine, TypingAndBackspace) {
    CEditLine l;
    l.AppendChar('z');
    l.AppendChar('o');
    l.BackSpace();
    l.BackSpace();
    EXPECT_EQ(l.Shown(), "Command:");
    const std::string zhong = varl::gbk("中");
    l.AppendChar(zhong[0]);
    EXPECT_EQ(l.Shown(), "Command:");  // waits for the second byte
    l.AppendChar(zhong[1]);
    EXPECT_EQ(l.Shown(), "Command:" + zhong);
    l.AppendChar('a');
    l.BackSpace();
    l.BackSpace();  // both bytes go
    EXPECT_EQ(l.Input(), "");
}

TEST(CommandLine, WordsAndNumbers) {
    std::vector<int> sent;
    CCmdTranslator t([&](int id) { sent.push_back(id); });
    t.DispatchCommand("   zoomall");
    EXPECT_EQ(t.Word(), "zoomall");
    t.DispatchCommand("ZOOMALL");  // the table is case-sensitive
    t.DispatchCommand("   ");
    t.DispatchCommand("pan");
    EXPECT_EQ(sent, (std::vector<int>{32775, CCmdTranslator::kUnknownWord, CCmdTranslator::kEmptyWord, 32778}));
    t.SetRepeat(true);
    t.DispatchCommand("zoom");
    EXPECT_EQ(sent.back(), 32778);

    // Twelve numbers: the array holds eight, the rest are not read.
    EXPECT_EQ(t.AnalysisCommand("1,2,3,4,5,6,7,8,9,10,11,12"), -1);
    EXPECT_EQ(t.RealCount(), CCmdTranslator::kMaxReals);
    EXPECT_DOUBLE_EQ(t.Real(7), 8.0);
    EXPECT_EQ(t.AnalysisCommand(".5,2"), -1);
    EXPECT_EQ(t.RealCount(), 2u);
    EXPECT_DOUBLE_EQ(t.Real(0), 0.5);
    EXPECT_EQ(t.AnalysisCommand("#x"), -1);
}
