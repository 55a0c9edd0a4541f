#include "analysis/runtime/answers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "analysis/runtime/run_stop.h"
#include "analysis/runtime/window.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl {
namespace {

namespace fs = std::filesystem;

class AnswersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("VARL_HEADLESS", "1", 1);
        ModuleWindow::instance().set_backend(nullptr);
    }
    void TearDown() override {
        unsetenv("VARL_ANSWERS");
        reload_answers();
    }
    // Writes an answer file, names it in VARL_ANSWERS and reads it.
    std::string use_answers(const std::string& content) {
        std::string f = (dir_ / "answers.txt").string();
        std::ofstream(f, std::ios::binary) << content;
        setenv("VARL_ANSWERS", f.c_str(), 1);
        reload_answers();
        return f;
    }
    // The message of the RunStop that `f` throws (fails when it throws none).
    template <class F>
    std::string stop_message(F f) {
        try {
            f();
        } catch (const RunStop& s) {
            EXPECT_EQ(s.exit_code, 1);
            EXPECT_FALSE(s.post_done);
            return s.message;
        }
        ADD_FAILURE() << "no RunStop";
        return {};
    }
    varl::testing::TempDir temp_{"varl-answers"};
    const fs::path& dir_ = temp_.dir();
};

TEST_F(AnswersTest, RepeatedIdsAnswerInOrderAndTheLastOneKeepsAnswering) {
    use_answers(
        "\xEF\xBB\xBF# answers for the chain\r\n"
        "\r\n"
        "  influence = yes\r\n"
        "   # indented comment\n"
        "influence=no\n"
        "other = Y\n");
    EXPECT_TRUE(ask_yes_no("influence", gbk("计算影响面？")));
    EXPECT_FALSE(ask_yes_no("influence", gbk("计算影响面？")));
    EXPECT_FALSE(ask_yes_no("influence", gbk("计算影响面？")));
    EXPECT_TRUE(ask_yes_no("other", "?"));
    EXPECT_TRUE(ask_yes_no("other", "?"));
}

TEST_F(AnswersTest, YesAndNoWords) {
    struct Case {
        const char* word;
        bool yes;
    } cases[] = {{"yes", true}, {"Y", true},  {"1", true},  {"TRUE", true},   {"是", true},  {"on", true},
                 {"no", false}, {"N", false}, {"0", false}, {"false", false}, {"否", false}, {"Off", false}};
    for (const auto& c : cases) {
        use_answers(std::string("q = ") + c.word + "\n");
        EXPECT_EQ(ask_yes_no("q", "?"), c.yes) << c.word;
    }
}

TEST_F(AnswersTest, BadFilesAndLinesNameTheFileAndLine) {
    struct Case {
        const char* content;
        const char* line;  // expected in the message
        const char* what;  // expected in the message
    } cases[] = {
        {"# ok\nno equals sign here\n", "line 2", "expected \"id = answer\""},
        {"a = 1\n\nbad id! = yes\n", "line 3", "is not an answer id"},
        {"a.b.c = 1\n", "line 1", "is not an answer id"},
        {" = yes\n", "line 1", "is not an answer id"},
        {"q = \xff\xfe\n", "line 1", "not UTF-8"},
    };
    for (const auto& c : cases) {
        std::string f = (dir_ / "answers.txt").string();
        std::ofstream(f, std::ios::binary) << c.content;
        setenv("VARL_ANSWERS", f.c_str(), 1);
        std::string m = stop_message([] { reload_answers(); });
        EXPECT_NE(m.find(f), std::string::npos) << m;
        EXPECT_NE(m.find(c.line), std::string::npos) << m;
        EXPECT_NE(m.find(c.what), std::string::npos) << m;
    }
    std::string missing = (dir_ / "none.txt").string();
    setenv("VARL_ANSWERS", missing.c_str(), 1);
    std::string m = stop_message([] { reload_answers(); });
    EXPECT_NE(m.find(missing), std::string::npos) << m;
    EXPECT_NE(m.find("cannot read"), std::string::npos) << m;
}

TEST_F(AnswersTest, AnAnswerThatIsNotYesOrNoNamesItsLine) {
    std::string f = use_answers("q = yes\nq = maybe\n");
    EXPECT_TRUE(ask_yes_no("q", "?"));
    std::string m = stop_message([] { ask_yes_no("q", "?"); });
    EXPECT_NE(m.find(f + ", line 2"), std::string::npos) << m;
    EXPECT_NE(m.find("maybe"), std::string::npos) << m;
}

TEST_F(AnswersTest, HeadlessQuestionWithoutAnswerStopsAndSaysHowToAnswer) {
    unsetenv("VARL_ANSWERS");
    reload_answers();
    std::string m = stop_message([] { ask_yes_no("influence", gbk("是否计算影响面？")); });
    EXPECT_NE(m.find("influence"), std::string::npos) << m;
    EXPECT_NE(m.find("是否计算影响面？"), std::string::npos) << m;
    EXPECT_NE(m.find("VARL_ANSWERS"), std::string::npos) << m;

    std::string f = use_answers("other = yes\n");
    m = stop_message([] { ask_yes_no("influence", "?"); });
    EXPECT_NE(m.find(f), std::string::npos) << m;
    EXPECT_NE(m.find("influence = yes"), std::string::npos) << m;
}

TEST_F(AnswersTest, HeadlessEnterPromptIsSkipped) {
    unsetenv("VARL_ANSWERS");
    reload_answers();
    ModuleWindow::instance().clear_history();
    prompt_enter(gbk("按回车键继续"));
    EXPECT_EQ(ModuleWindow::instance().texts_utf8(), std::vector<std::string>{"按回车键继续"});
}

DialogSpec combination_dialog() {
    DialogSpec d;
    d.id = "combine";
    d.title = gbk("荷载组合");
    DialogField automatic{DialogField::Check, "auto", gbk("自动组合"), {}, true, 0, ""};
    DialogField code{DialogField::Choice,
                     "code",
                     gbk("规范"),
                     {gbk("公路2004"), gbk("公路旧"), gbk("铁路")},
                     false,
                     0,
                     ""};
    DialogField count{DialogField::List, "count", gbk("组合数"), {"1", "2", "3", "4"}, false, 3, ""};
    DialogField name{DialogField::Edit, "name", gbk("名称"), {}, false, 0, gbk("组合")};
    d.fields = {automatic, code, count, name};
    return d;
}

TEST_F(AnswersTest, DialogTakesScriptedFieldsAndKeepsTheOthers) {
    use_answers(
        "combine.code = 3\n"
        "combine.name = 主梁 A\n"
        "combine.code = 公路旧\n");
    DialogValues v = run_dialog(combination_dialog());
    EXPECT_TRUE(v.checked("auto"));  // unanswered: initial value
    EXPECT_EQ(v.chosen("code"), 2);  // "3" is the third option
    EXPECT_EQ(v.chosen("count"), 3);
    EXPECT_EQ(v.text("name"), gbk("主梁 A"));

    DialogValues again = run_dialog(combination_dialog());
    EXPECT_EQ(again.chosen("code"), 1);  // chosen by the option's text
    EXPECT_EQ(again.text("name"), gbk("主梁 A"));
    EXPECT_THROW(again.field("nothing"), std::logic_error);
}

TEST_F(AnswersTest, DialogWithoutAnswersKeepsItsInitialValuesWhenHeadless) {
    use_answers("influence = yes\n");
    DialogValues v = run_dialog(combination_dialog());
    EXPECT_TRUE(v.checked("auto"));
    EXPECT_EQ(v.chosen("code"), 0);
    EXPECT_EQ(v.chosen("count"), 3);
    EXPECT_EQ(v.text("name"), gbk("组合"));
}

TEST_F(AnswersTest, BadDialogAnswersNameTheFileAndLine) {
    struct Case {
        const char* content;
        const char* expected;
    } cases[] = {
        {"combine.code = 1\ncombine.colour = red\n",
         "line 2: the dialog \"combine\" has no field \"colour\""},
        {"combine.code = 4\n", "line 1: expected 1 to 3 or the text of an option"},
        {"combine.code = 0\n", "line 1: expected 1 to 3"},
        {"\ncombine.auto = perhaps\n", "line 2: expected on or off"},
    };
    for (const auto& c : cases) {
        std::string f = use_answers(c.content);
        std::string m = stop_message([] { run_dialog(combination_dialog()); });
        EXPECT_NE(m.find(f + ", " + c.expected), std::string::npos) << m;
    }
}

TEST_F(AnswersTest, DialogValuesRefusedByItsCheckStopTheRun) {
    use_answers("combine.auto = off\n");
    DialogSpec d = combination_dialog();
    d.validate = [](const DialogValues& v) { return v.checked("auto") ? std::string() : gbk("请选择规范"); };
    std::string m = stop_message([&] { run_dialog(d); });
    EXPECT_NE(m.find("combine"), std::string::npos) << m;
    EXPECT_NE(m.find("请选择规范"), std::string::npos) << m;
    // The refusal names the field by its label; the scripter reads the key of the line to mend.
    EXPECT_NE(m.find("请选择规范 (combine.code)"), std::string::npos) << m;
}

// The outcome of a run_dialog call: its values, or the RunStop it threw.
struct Outcome {
    std::optional<DialogValues> values;
    std::optional<RunStop> stop;
};

template <class F>
Outcome outcome_of(F f) {
    try {
        return {f(), std::nullopt};
    } catch (const RunStop& s) {
        return {std::nullopt, s};
    }
}

// "<id>.cancel = yes" ends the run as a cancel (exit 2, no done signal) only for a dialog with a
// Cancel button; for any other it is a bad line, as is a cancel word that is not yes or no.
TEST_F(AnswersTest, ScriptedCancelEndsTheRunOnlyForADialogWithCancel) {
    struct Case {
        const char* content;
        bool has_cancel;
        int exit_code;         // 0: the dialog answers
        const char* expected;  // in the message (or nothing)
    } cases[] = {
        {"combine.cancel = yes\n", true, kCancelExitCode, "\"combine\" (荷载组合) was cancelled"},
        {"combine.code = 2\ncombine.cancel = Y\n", true, kCancelExitCode, "was cancelled"},
        {"combine.cancel = no\ncombine.code = 2\n", true, 0, ""},
        {"combine.code = 2\n", true, 0, ""},
        {"\ncombine.cancel = yes\n", false, 1, "line 2: the dialog \"combine\" (荷载组合) has no Cancel button"},
        {"combine.cancel = no\n", false, 1, "line 1: the dialog \"combine\" (荷载组合) has no Cancel button"},
        {"combine.cancel = later\n", true, 1, "line 1: \"combine.cancel\" takes yes or no, found \"later\""},
    };
    for (const auto& c : cases) {
        std::string f = use_answers(c.content);
        DialogSpec d = combination_dialog();
        d.cancel = c.has_cancel;
        Outcome o = outcome_of([&] { return run_dialog(d); });
        if (c.exit_code == 0) {
            ASSERT_TRUE(o.values.has_value()) << c.content << o.stop->message;
            EXPECT_EQ(o.values->chosen("code"), 1) << c.content;
            EXPECT_FALSE(o.values->cancelled);
            continue;
        }
        ASSERT_TRUE(o.stop.has_value()) << c.content;
        EXPECT_EQ(o.stop->exit_code, c.exit_code) << c.content;
        EXPECT_FALSE(o.stop->post_done) << c.content;
        EXPECT_NE(o.stop->message.find(c.expected), std::string::npos) << o.stop->message;
        // The window says it in Chinese, naming the dialog by its title.
        if (c.exit_code == kCancelExitCode) {
            EXPECT_EQ(o.stop->shown, "已取消\"荷载组合\": 程序结束, 没有写任何文件") << c.content;
        }
        if (c.exit_code == 1) {
            EXPECT_NE(o.stop->message.find(f), std::string::npos) << o.stop->message;
        }
    }
}

TEST_F(AnswersTest, AFieldNamedLikeTheCancelKeyIsAProgrammingError) {
    use_answers("\n");
    DialogSpec d = combination_dialog();
    d.fields[3].id = "cancel";
    EXPECT_THROW(run_dialog(d), std::logic_error);
}

DialogSpec scroll_dialog() {
    DialogSpec d;
    d.id = "range";
    d.title = gbk("阶段");
    DialogField bar;
    bar.kind = DialogField::Scroll;
    bar.id = "bar";
    bar.label = gbk("阶段");
    bar.scroll_min = 1;
    bar.scroll_max = 12;
    bar.chosen = 12;
    d.fields = {bar};
    return d;
}

// A scroll field takes a whole position within its range, the ends included.
TEST_F(AnswersTest, ScrollFieldTakesAPositionWithinItsRange) {
    struct Case {
        const char* answer;
        int position;  // 0: refused
    } cases[] = {{"1", 1}, {" 12 ", 12}, {"7", 7}, {"0", 0}, {"13", 0}, {"-1", 0}, {"3.5", 0}, {"x", 0}};
    for (const auto& c : cases) {
        std::string f = use_answers(std::string("range.bar = ") + c.answer + "\n");
        Outcome o = outcome_of([] { return run_dialog(scroll_dialog()); });
        if (c.position > 0) {
            ASSERT_TRUE(o.values.has_value()) << c.answer;
            EXPECT_EQ(o.values->chosen("bar"), c.position) << c.answer;
        } else {
            ASSERT_TRUE(o.stop.has_value()) << c.answer;
            EXPECT_NE(o.stop->message.find(f + ", line 1: expected a position 1 to 12"), std::string::npos)
                << o.stop->message;
        }
    }
    std::istringstream in("20\n5\n");
    std::ostringstream out;
    EXPECT_EQ(detail::run_dialog_text(in, out, scroll_dialog()).chosen("bar"), 5);
    EXPECT_NE(out.str().find("阶段 (1..12) [12]: "), std::string::npos) << out.str();
}

// Headless without answers the opening values go through validate too: accepted, they answer;
// refused, the run stops naming the dialog, the refusal and the lines that would answer it.
TEST_F(AnswersTest, HeadlessOpeningValuesAreValidated) {
    use_answers("other = yes\n");
    DialogSpec d = combination_dialog();
    d.validate = [](const DialogValues& v) {
        return v.text("name") == gbk("组合") ? gbk("名称不能是默认值") : std::string();
    };
    std::string m = stop_message([&] { run_dialog(d); });
    for (const char* want :
         {"\"combine\" (荷载组合)", "名称不能是默认值 (combine.name)", "\"combine.name = ...\"", "answers.txt"})
        EXPECT_NE(m.find(want), std::string::npos) << want << " in " << m;

    d.fields[3].text = gbk("主梁");
    EXPECT_EQ(run_dialog(d).text("name"), gbk("主梁"));
}

TEST(TerminalForms, QuestionIsAskedUntilAnsweredAndTheEndOfInputStops) {
    std::istringstream in("maybe\n  y \n");
    std::ostringstream out;
    EXPECT_TRUE(detail::ask_yes_no_text(in, out, "q", gbk("继续？")));
    EXPECT_NE(out.str().find("继续？ (y/n): "), std::string::npos);
    EXPECT_NE(out.str().find("Please answer y or n."), std::string::npos);

    std::istringstream none("");
    EXPECT_THROW(detail::ask_yes_no_text(none, out, "q", "?"), RunStop);
}

TEST(TerminalForms, DialogAsksFieldByFieldAndEnterKeepsAValue) {
    // auto: kept; code: bad, then 2; count: kept; name: new text.
    std::istringstream in("\n9\n2\n\nabc\n");
    std::ostringstream out;
    DialogValues v = detail::run_dialog_text(in, out, combination_dialog());
    EXPECT_TRUE(v.checked("auto"));
    EXPECT_EQ(v.chosen("code"), 1);
    EXPECT_EQ(v.chosen("count"), 3);
    EXPECT_EQ(v.text("name"), "abc");
    EXPECT_NE(out.str().find("expected 1 to 3"), std::string::npos) << out.str();
}

// A required dialog with a multi-selection list whose first item's text holds commas.
DialogSpec selection_dialog() {
    DialogSpec d;
    d.id = "manual";
    d.title = gbk("人工组合");
    d.required = true;
    DialogField list;
    list.kind = DialogField::MultiList;
    list.id = "service";
    list.label = gbk("请选择组合内容：");
    list.options = {gbk("自重,徐变,预应力次内力"), gbk("温度变化"), gbk("风荷载"), gbk("人群")};
    list.selected = {true, false, false, false};
    d.fields = {list};
    return d;
}

TEST_F(AnswersTest, MultiSelectionListAnswers) {
    struct Case {
        const char* answer;
        std::vector<int> chosen;
    } cases[] = {
        {"1, 3", {0, 2}},
        {"4 2", {1, 3}},
        {"2,2", {1}},
        {"自重,徐变,预应力次内力; 人群", {0, 3}},
        {"风荷载", {2}},
        {"none", {}},
        {"NONE", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        use_answers(std::string("manual.service = ") + c.answer + "\n");
        EXPECT_EQ(run_dialog(selection_dialog()).selected("service"), c.chosen) << c.answer;
    }
}

TEST_F(AnswersTest, MultiSelectionAnswersThatFitNoItemNameTheLine) {
    for (const char* bad : {"0", "5", "1,5", "自重", "人群;", "1;2"}) {
        const std::string f = use_answers(std::string("\nmanual.service = ") + bad + "\n");
        const std::string m = stop_message([] { run_dialog(selection_dialog()); });
        EXPECT_NE(m.find(f + ", line 2: expected item numbers 1 to 4"), std::string::npos) << bad << ": " << m;
    }
}

TEST_F(AnswersTest, RequiredDialogWithoutAnswerStopsNamingItsLines) {
    // No answer file, then an answer file without a line for the dialog: both stop.
    const std::string none = stop_message([] { run_dialog(selection_dialog()); });
    EXPECT_NE(none.find("the dialog \"manual\""), std::string::npos) << none;
    EXPECT_NE(none.find("\"manual.service = "), std::string::npos) << none;
    EXPECT_NE(none.find("VARL_ANSWERS"), std::string::npos) << none;
    const std::string f = use_answers("influence = yes\n");
    const std::string other = stop_message([] { run_dialog(selection_dialog()); });
    EXPECT_NE(other.find("the answer file " + f + " has no line for it"), std::string::npos) << other;
    EXPECT_NE(other.find("\"manual.service = "), std::string::npos) << other;
    // The same dialog without the flag keeps its opening values.
    DialogSpec optional = selection_dialog();
    optional.required = false;
    EXPECT_EQ(run_dialog(optional).selected("service"), std::vector<int>{0});
}

// The stop at an unanswered required dialog suggests an answer the dialog can take: item numbers
// the list has (a project of one group is offered "1", not "2 1").
TEST_F(AnswersTest, UnansweredDialogSuggestsItemsTheListHas) {
    struct Case {
        DialogField::Kind kind;
        std::vector<std::string> items;
        const char* suggested;
    } cases[] = {
        {DialogField::Picks, {"1"}, "\"ef.groups = 1 (item numbers in the order chosen)\""},
        {DialogField::Picks, {"1", "2", "3"}, "\"ef.groups = 2 1 (item numbers in the order chosen)\""},
        {DialogField::Picks, {}, "\"ef.groups = none (item numbers in the order chosen)\""},
        {DialogField::MultiList, {"1"}, "\"ef.groups = 1 (item numbers, or none)\""},
        {DialogField::MultiList, {"1", "2"}, "\"ef.groups = 1,2 (item numbers, or none)\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suggested);
        DialogSpec d;
        d.id = "ef";
        d.required = true;
        DialogField f;
        f.kind = c.kind;
        f.id = "groups";
        f.options = c.items;
        d.fields = {f};
        const std::string m = stop_message([&] { run_dialog(d); });
        EXPECT_NE(m.find(c.suggested), std::string::npos) << m;
    }
}

TEST(TerminalForms, MultiSelectionListIsAskedWithItsItems) {
    // A number beyond the list, then two texts; Enter on a second list keeps its selection.
    DialogSpec d = selection_dialog();
    d.fields.push_back(d.fields[0]);
    d.fields[1].id = "ultimate";
    d.notes = {gbk("依据规范：")};
    std::istringstream in("7\n温度变化;风荷载\n\n");
    std::ostringstream out;
    DialogValues v = detail::run_dialog_text(in, out, d);
    EXPECT_EQ(v.selected("service"), (std::vector<int>{1, 2}));
    EXPECT_EQ(v.selected("ultimate"), std::vector<int>{0});
    EXPECT_NE(out.str().find("依据规范："), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("   1. 自重,徐变,预应力次内力"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("[1]: "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("expected item numbers 1 to 4"), std::string::npos) << out.str();
}

// A dialog with Cancel ends with "OK or Cancel": a wrong word is asked again, cancel ends the run
// as a cancel, an empty line or the end of input is OK. A dialog without Cancel never asks it.
TEST(TerminalForms, ADialogWithCancelAsksOkOrCancelLast) {
    DialogSpec d = combination_dialog();
    d.cancel = true;
    {
        std::istringstream in("\n\n\n\nstop\n CANCEL \n");
        std::ostringstream out;
        Outcome o = outcome_of([&] { return detail::run_dialog_text(in, out, d); });
        ASSERT_TRUE(o.stop.has_value()) << out.str();
        EXPECT_EQ(o.stop->exit_code, kCancelExitCode);
        EXPECT_FALSE(o.stop->post_done);
        EXPECT_NE(out.str().find("Please answer ok or cancel."), std::string::npos) << out.str();
    }
    for (const char* input : {"\n\n\n\nok\n", "\n\n\n\n\n", "\n3\n"}) {
        std::istringstream in(input);
        std::ostringstream out;
        Outcome o = outcome_of([&] { return detail::run_dialog_text(in, out, d); });
        EXPECT_TRUE(o.values.has_value()) << input;
        EXPECT_NE(out.str().find("OK or Cancel (ok/cancel) [ok]: "), std::string::npos) << out.str();
    }
    d.cancel = false;
    std::istringstream in("\n\n\n\ncancel\n");
    std::ostringstream out;
    EXPECT_NO_THROW(detail::run_dialog_text(in, out, d));
    EXPECT_EQ(out.str().find("OK or Cancel"), std::string::npos) << out.str();
}

// The move between the two lists of an ordered choice: the highlighted entries go to the end of
// the destination in their order; each removed place takes the source's last entry.
TEST(MoveGroupItems, HighlightedEntriesMoveAndTheLastEntryFillsEachPlace) {
    struct Case {
        std::vector<int> highlighted, left, right;
    } cases[] = {
        {{1}, {1, 5, 3, 4}, {9, 2}},
        {{3, 1}, {1, 5, 3}, {9, 2, 4}},
        {{4}, {1, 2, 3, 4}, {9, 5}},
        {{0, 1, 2, 3, 4}, {}, {9, 1, 2, 3, 4, 5}},
        {{}, {1, 2, 3, 4, 5}, {9}},
    };
    for (const Case& c : cases) {
        std::vector<int> left = {1, 2, 3, 4, 5}, right = {9};
        move_group_items(left, right, c.highlighted);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

// An ordered choice answered by item numbers in order; numbers outside the items, repeated ones or
// words are refused naming the line; an empty answer chooses none.
TEST_F(AnswersTest, OrderedChoiceAnswers) {
    DialogSpec d;
    d.id = "ef";
    DialogField f;
    f.kind = DialogField::Picks;
    f.id = "groups";
    f.options = {"1", "2", "3", "4"};
    d.fields = {f};
    struct Case {
        const char* line;
        std::vector<int> picks;
        bool refused;
    } cases[] = {
        {"ef.groups = 3 1 4\n", {2, 0, 3}, false},
        {"ef.groups = 2,1\n", {1, 0}, false},
        {"ef.groups =\n", {}, false},
        {"ef.groups = 5\n", {}, true},
        {"ef.groups = 1 1\n", {}, true},
        {"ef.groups = one\n", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        use_answers(c.line);
        if (c.refused) {
            const std::string message = stop_message([&] { run_dialog(d); });
            EXPECT_NE(message.find("line 1"), std::string::npos) << message;
        } else {
            EXPECT_EQ(run_dialog(d).picks("groups"), c.picks);
        }
    }
}

// On a terminal an ordered choice is asked with its items numbered; a repeated number is asked
// again; the numbers given are the choice in their order.
TEST(TerminalForms, OrderedChoiceIsAskedWithItsItemsInOrder) {
    DialogSpec d;
    d.id = "pf";
    d.title = gbk("钢筋用量示意图");
    DialogField f;
    f.kind = DialogField::Picks;
    f.id = "groups";
    f.label = gbk("欲绘图的验算截面组");
    f.options = {"1", "2", "3"};
    d.fields = {f};
    std::istringstream in("2 2\n3 1\n");
    std::ostringstream out;
    const DialogValues v = detail::run_dialog_text(in, out, d);
    EXPECT_EQ(v.picks("groups"), (std::vector<int>{2, 0}));
    EXPECT_NE(out.str().find("   3. 3"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("2 is given twice"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace varl
