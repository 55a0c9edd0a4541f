// The data lines a check stop names for its section, from an index built by hand: the texts are
// written out from the fixture's line numbers.
#include "analysis/checks/check_source_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/checks/check_error.h"

namespace varl::checks {
namespace {

using files::DataItem;

// A small model's index: two nodes, one element, a joint, two section types, three tendons, three
// stages (their heads: the loads of each follow it up to the next stage's), two support types and
// three supports, and a control value after the stages.
files::DataLines fixture() {
    // Each add ties an item kind and number to the data lines it came from; the gaps between lines
    // let the expected notes show that an item's range stops just before the next line the index
    // names.
    files::DataLines d;
    d.add(DataItem::node, 11, {30});
    d.add(DataItem::node, 12, {31});
    d.add(DataItem::element_nodes, 11, {60});
    d.add(DataItem::element_sections, 11, {72});
    d.add(DataItem::element_install, 11, {84});
    d.add(DataItem::joint, 1, {88});
    // A section type spans five lines, so types 1 and 2 (95 to 99 and 100 to 104) merge into one
    // range, 95 to 104, when a source names both.
    d.add(DataItem::section_type, 1, {95, 96, 97, 98, 99});
    d.add(DataItem::section_type, 2, {100, 101, 102, 103, 104});
    // The tendons are named as one group, never by number: their range runs from 120 to 139, the
    // line before support type 1 at 140.
    d.add(DataItem::tendon, 1, {120, 121});
    d.add(DataItem::tendon, 2, {125});
    d.add(DataItem::tendon, 3, {130, 131});
    d.add(DataItem::support_type, 1, {140});
    d.add(DataItem::support_type, 2, {141});
    d.add(DataItem::support, 1, {144});
    d.add(DataItem::support, 2, {145});
    d.add(DataItem::support, 3, {147});
    // A stage's range reaches the line before the next stage's head: stage 1 gives 150 to 152, and
    // a source at stage 2 names stages 1 and 2 together as 150 to 159.
    d.add(DataItem::stage, 1, {150});
    d.add(DataItem::stage, 2, {153});
    d.add(DataItem::stage, 3, {160});
    d.add_value(files::value_name::kIauto, {150, 153, 160});
    d.add_value("NELOD", {151, 154, 161});
    // This value is the next named line after stage 3's head, so it closes stage 3's range at 199.
    d.add_value("IFCHK", {200});
    return d;
}

// One row: a label printed when the row fails, the source handed to check_source_note, and the
// exact note expected.
struct Case {
    const char* name;
    CheckSource source;
    const char* note;
};

TEST(CheckSourceNote, NamesTheLinesOfWhatTheValueComesFrom) {
    const Case cases[] = {
        {"a stress at stage 2: the element, its section type, nodes and joint, every tendon, stages 1 and 2, "
         "supports",
         {.stage = 2, .element = 11, .section_types = {2}, .nodes = {11, 12}, .joints = {1}},
         "; 该截面的数据: 单元11(数据文件第60行、第72行、第84行), 截面类型2(数据文件第100至104行), "
         "节点11、12(数据文件第30至31行), 刚构结点1(数据文件第88行), 钢束(数据文件第120至139行), 第1至2阶段(数据文件第150至159行), "
         "支座类型(数据文件第140至141行), 支座(数据文件第144至147行)"},
        {"the first stage alone, the stages after it left out",
         {.stage = 1, .element = 11, .section_types = {1}, .nodes = {12}},
         "; 该截面的数据: 单元11(数据文件第60行、第72行、第84行), 截面类型1(数据文件第95至99行), "
         "节点12(数据文件第31行), 钢束(数据文件第120至139行), 第1阶段(数据文件第150至152行), "
         "支座类型(数据文件第140至141行), 支座(数据文件第144至147行)"},
        {"a shape alone: the element's end section types and the section type",
         {.stage = 0, .element = 11, .section_types = {1}, .nodes = {11, 12}, .joints = {1}},
         "; 该截面的数据: 单元11(数据文件第72行), 截面类型1(数据文件第95至99行)"},
        {"both ends of one type name it once; two types merge their lines",
         {.stage = 0, .element = 0, .section_types = {2, 2, 1}},
         "; 该截面的数据: 截面类型2、1(数据文件第95至104行)"},
        {"a steel kind of the tendons at a section: the section's shape and the tendons",
         {.stage = 0, .element = 11, .section_types = {1}, .tendons = true},
         "; 该截面的数据: 单元11(数据文件第72行), 截面类型1(数据文件第95至99行), 钢束(数据文件第120至139行)"},
        {"items the index lacks are left out; the last stage's loads run up to the next line named",
         {.stage = 3, .element = 40, .section_types = {9}, .nodes = {70}},
         "; 该截面的数据: 钢束(数据文件第120至139行), 第1至3阶段(数据文件第150至199行), "
         "支座类型(数据文件第140至141行), 支座(数据文件第144至147行)"},
    };
    const files::DataLines d = fixture();
    // The whole note is compared as text, so the order of the items and every separator must
    // match.
    for (const Case& c : cases) EXPECT_EQ(check_source_note(d, c.source), c.note) << c.name;
}

// When the index holds nothing of the source, the note is empty rather than a bare heading; a lone
// value such as IFCHK does not make one.
TEST(CheckSourceNote, IsEmptyWhenTheIndexHoldsNothingOfIt) {
    EXPECT_EQ(check_source_note(files::DataLines{}, {.stage = 2, .element = 11, .section_types = {2}, .nodes = {11}}),
              "");
    files::DataLines only_value;
    only_value.add_value("IFCHK", {200});
    EXPECT_EQ(check_source_note(only_value, {.stage = 0, .element = 11, .section_types = {2}}), "");
}

// With no later line to bound it, the last stage ends at its own head, 47, while stage 1 still
// stops at 46, just before stage 2's head.
TEST(CheckSourceNote, ALastStageWithNothingAfterItNamesItsHeadAlone) {
    files::DataLines d;
    d.add(DataItem::stage, 1, {40});
    d.add(DataItem::stage, 2, {47});
    EXPECT_EQ(check_source_note(d, {.stage = 2}), "; 该截面的数据: 第1至2阶段(数据文件第40至47行)");
    EXPECT_EQ(check_source_note(d, {.stage = 1}), "; 该截面的数据: 第1阶段(数据文件第40至46行)");
}

// about_section runs the callable; a stop with no subject takes the section's element, end and
// section type, and its stage stays 0.
TEST(AboutSection, GivesAStopWithoutASubjectTheSections) {
    const CheckSubject section{.element = 7, .end = 1, .section_type = 3};
    try {
        // The comma makes the lambda return int, matching the int about_section passes through;
        // fail must throw before the 0 is reached.
        about_section(section, [] { return fail("剪应力计算处截面宽度为零"), 0; });
        FAIL() << "no stop";
    } catch (const CheckError& e) {
        EXPECT_EQ(e.subject().element, 7);
        EXPECT_EQ(e.subject().end, 1);
        EXPECT_EQ(e.subject().section_type, 3);
        EXPECT_EQ(e.subject().stage, 0);
    }
    // A stop that already knows its subject (a value at a stage) keeps it.
    try {
        // A subject that already names a stage and an element is kept whole, not replaced by the
        // section.
        about_section(section, []() -> int { throw CheckError("x", CheckSubject{.stage = 4, .element = 9}); });
        FAIL() << "no stop";
    } catch (const CheckError& e) {
        EXPECT_EQ(e.subject().stage, 4);
        EXPECT_EQ(e.subject().element, 9);
    }
    // A stop on the tendons' steel kind gets the section and keeps the tendons.
    try {
        // A subject holding only the tendons flag is merged: the section fills in the element and
        // section type, and the flag stays set.
        about_section(section, [] { return fail("JTJ 023-85规范只能用钢种0-4", CheckSubject{.tendons = true}), 0; });
        FAIL() << "no stop";
    } catch (const CheckError& e) {
        EXPECT_EQ(e.subject().element, 7);
        EXPECT_EQ(e.subject().section_type, 3);
        EXPECT_TRUE(e.subject().tendons);
    }
    // Without a stop, the callable's value passes through unchanged.
    EXPECT_EQ(about_section(section, [] { return 5; }), 5);
}

}  // namespace
}  // namespace varl::checks
