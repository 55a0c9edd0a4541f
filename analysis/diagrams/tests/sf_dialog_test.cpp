// varl-sf's dialog on plain values: the opening values, the stage range clamped into 1..NSTAGE, a
// step that is not positive turned into 10000, and an edit that holds no whole number named.
#include <gtest/gtest.h>

#include "analysis/diagrams/dead_load.h"
#include "analysis/diagrams/sketch_program.h"
#include "common/gbk.h"

namespace varl::diagrams {
namespace {

DialogValues answered(int nstage, std::initializer_list<std::pair<const char*, const char*>> texts) {
    const DialogSpec d = sketch_dialog(nstage);
    DialogValues v{d.fields};
    for (const auto& [id, text] : texts) const_cast<DialogField&>(v.field(id)).text = text;
    return v;
}

TEST(SketchDialog, OpensWithEveryStageEveryNumberAndLoads) {
    const DialogSpec d = sketch_dialog(8);
    DialogValues v{d.fields};
    EXPECT_TRUE(d.cancel);
    EXPECT_EQ(d.validate(v), "");
    const SketchChoice c = sketch_choice(v, 8);
    EXPECT_TRUE(c.loads);
    EXPECT_EQ(c.node_step, 1);
    EXPECT_EQ(c.element_step, 1);
    EXPECT_EQ(c.range.first, 1);
    EXPECT_EQ(c.range.last, 8);
    EXPECT_EQ(v.chosen("node_step_bar"), 100);
    EXPECT_EQ(v.chosen("first_bar"), 8);
    EXPECT_EQ(v.chosen("last_bar"), 1);
}

TEST(SketchDialog, RangeAndStepsAreClamped) {
    struct Case {
        const char *first, *last, *step;
        int want_first, want_last, want_step;
    } cases[] = {{"0", "5", "0", 1, 5, 10000},   {"12", "20", "-3", 8, 8, 10000},
                 {"6", "2", "7", 6, 6, 7},       {"3", "5", "1", 3, 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last + " " + c.step);
        const SketchChoice s =
            sketch_choice(answered(8, {{"first", c.first}, {"last", c.last}, {"node_step", c.step}}), 8);
        EXPECT_EQ(s.range.first, c.want_first);
        EXPECT_EQ(s.range.last, c.want_last);
        EXPECT_EQ(s.node_step, c.want_step);
    }
}

TEST(SketchDialog, AnEditWithoutANumberIsNamed) {
    const DialogSpec d = sketch_dialog(8);
    const std::string why = gbk_to_utf8(d.validate(answered(8, {{"element_step", "x2"}})));
    EXPECT_EQ(why, "“每隔几个单元标一个单元号？”一栏应填整数, 现为“x2”");
    EXPECT_EQ(gbk_to_utf8(d.validate(answered(8, {{"first", " "}}))), "“从第几阶段开始？”一栏应填整数, 现为空白");
    DialogValues v = answered(8, {{"first", " "}});
    d.on_change("first", v);
    EXPECT_EQ(v.chosen("first_bar"), 8);  // a blank edit leaves its bar
}

// The stage range of both drawing dialogs (varl-sf's and varl-df's, 8 stages): a first stage after the
// last, both brought into 1..8, is refused naming both as typed; equal stages, a range beyond the model
// on one side (12 to 20 and 1 to -2 draw stage 8 and stage 1) and an edit without a number (named by
// the whole-number rule) are not this refusal.
TEST(SketchDialog, AFirstStageAfterTheLastIsRefused) {
    struct Case {
        const char *first, *last, *why;
    } cases[] = {
        {"9", "5", "“从第几阶段开始？”一栏应填不大于结束阶段的阶段号, 现为从第9阶段开始、到第5阶段结束"},
        {"12", "5", "“从第几阶段开始？”一栏应填不大于结束阶段的阶段号, 现为从第12阶段开始、到第5阶段结束"},
        {"2", "-1", "“从第几阶段开始？”一栏应填不大于结束阶段的阶段号, 现为从第2阶段开始、到第-1阶段结束"},
        {"5", "5", ""},
        {"12", "20", ""},
        {"1", "-2", ""},
        {"x", "5", "“从第几阶段开始？”一栏应填整数, 现为“x”"},
    };
    for (const DialogSpec& d : {sketch_dialog(8), dead_load_dialog(8)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(d.id + " " + c.first + " " + c.last);
            DialogValues v{d.fields};
            const_cast<DialogField&>(v.field("first")).text = c.first;
            const_cast<DialogField&>(v.field("last")).text = c.last;
            EXPECT_EQ(gbk_to_utf8(d.validate(v)), c.why);
        }
    }
}

}  // namespace
}  // namespace varl::diagrams
