// varl-df's dialog on plain values: the stage range brought into 1..NSTAGE, the edit and scroll
// pairs (value = top + 1 - position), the whole-number rule of the edits.
#include <gtest/gtest.h>

#include "analysis/diagrams/dead_load.h"
#include "common/gbk.h"

namespace varl::diagrams {
namespace {

TEST(DeadLoadOptions, StageRangeIsBroughtIntoTheModelsStages) {
    struct Case {
        int first, last, nstage, want_first, want_last;
    } cases[] = {{0, 99, 8, 1, 8},  {6, 4, 8, 6, 6},   {3, 5, 8, 3, 5},
                 {-4, -9, 8, 1, 1}, {12, 20, 8, 8, 8}, {1, 1, 1, 1, 1}};
    for (const auto& c : cases) {
        const StageRange r = clamp_stage_range(c.first, c.last, c.nstage);
        EXPECT_EQ(r.first, c.want_first) << c.first << " " << c.last;
        EXPECT_EQ(r.last, c.want_last) << c.first << " " << c.last;
    }
}

TEST(DeadLoadOptions, OpensWithEveryStageAtFullScale) {
    const DialogSpec d = dead_load_dialog(12);
    DialogValues v{d.fields};
    EXPECT_TRUE(d.cancel);
    EXPECT_EQ(d.validate(v), "");
    const DeadLoadOptions o = dead_load_options(v);
    EXPECT_EQ(o.labels, LabelMode::All);
    EXPECT_EQ(o.displacement_choice, 3);
    EXPECT_FALSE(o.prestress);
    EXPECT_EQ(o.first, 1);
    EXPECT_EQ(o.last, 12);
    EXPECT_EQ(o.percent, 100);
    EXPECT_EQ(v.chosen("first_bar"), 12);
    EXPECT_EQ(v.chosen("last_bar"), 1);
    EXPECT_EQ(v.chosen("scale_bar"), 401);
}

// A change of one side of a pair sets the other; text that is no whole number moves nothing.
TEST(DeadLoadOptions, EditsAndBarsShowOneValue) {
    struct Case {
        const char* field;
        const char* text;  // for an edit
        int position;      // for a bar
        const char* other;
        int want_position;      // the bar's, for an edit
        const char* want_text;  // the edit's, for a bar
    } cases[] = {
        {"first", "5", 0, "first_bar", 8, nullptr},     {"last", "10", 0, "last_bar", 3, nullptr},
        {"scale", "250", 0, "scale_bar", 251, nullptr}, {"first", "abc", 0, "first_bar", 12, nullptr},
        {"first", " 5", 0, "first_bar", 12, nullptr},   {"first", "40", 0, "first_bar", 1, nullptr},
        {"last_bar", nullptr, 3, "last", 0, "10"},      {"scale_bar", nullptr, 1, "scale", 0, "500"},
        {"first_bar", nullptr, 12, "first", 0, "1"},
    };
    for (const auto& c : cases) {
        const DialogSpec d = dead_load_dialog(12);
        DialogValues v{d.fields};
        auto& f = const_cast<DialogField&>(v.field(c.field));
        if (c.text) {
            f.text = c.text;
        } else {
            f.chosen = c.position;
        }
        d.on_change(c.field, v);
        if (c.want_text) {
            EXPECT_EQ(v.text(c.other), c.want_text) << c.field;
        } else {
            EXPECT_EQ(v.chosen(c.other), c.want_position) << c.field << " " << c.text;
        }
    }
}

TEST(DeadLoadOptions, EditsMustHoldWholeNumbers) {
    struct Case {
        const char* field;
        const char* text;
        bool accepted;
    } cases[] = {{"first", "abc", false}, {"first", "", false},  {"last", "3.5", false},
                 {"last", "-2", true},    {"scale", "0", false}, {"scale", "501", false},
                 {"scale", "500", true},  {"first", "+7", true}};
    for (const auto& c : cases) {
        const DialogSpec d = dead_load_dialog(12);
        DialogValues v{d.fields};
        const_cast<DialogField&>(v.field(c.field)).text = c.text;
        const std::string problem = d.validate(v);
        EXPECT_EQ(problem.empty(), c.accepted) << c.field << " " << c.text;
        if (!c.accepted) {
            // Named by the label the user sees, never by the answer file's key.
            const std::string shown = gbk_to_utf8(problem);
            const std::string label = "“" + gbk_to_utf8(trim_right(v.field(c.field).label)) + "”";
            EXPECT_NE(shown.find(label), std::string::npos) << shown;
            EXPECT_EQ(shown.find(std::string("(") + c.field), std::string::npos) << shown;
        }
    }
}

}  // namespace
}  // namespace varl::diagrams
