// The scripted modal-dialog service: answers in order, and an asking it cannot answer fails at
// once instead of waiting.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/gbk.h"
#include "frontend/platform/modal_ui.h"

namespace varl::platform {
namespace {

TEST(ScriptedModalUi, AnswersInOrderAndKeepsWhatWasAsked) {
    ScriptedModalUi ui;
    ui.answer_yes_no(true);
    ui.answer_path("/tmp/bridge.dat");
    ui.answer_cancel();
    ui.message(gbk("提示"), gbk("完成!"), ModalUi::Icon::Information);
    EXPECT_TRUE(ui.question(gbk("问题"), gbk("保存吗？")));
    EXPECT_EQ(ui.open_file(gbk("打开"), "/tmp", gbk("数据文件 (*.dat)")), "/tmp/bridge.dat");
    EXPECT_EQ(ui.folder(gbk("项目"), "/tmp"), std::nullopt);
    ASSERT_EQ(ui.asked().size(), 4u);
    EXPECT_EQ(ui.asked()[0].kind, "message");
    EXPECT_EQ(ui.asked()[1].text, gbk("保存吗？"));
    EXPECT_EQ(ui.asked()[3].kind, "folder");
    EXPECT_EQ(ui.unused_answers(), 0u);
}

TEST(ScriptedModalUi, AnAskingWithoutAFittingAnswerThrows) {
    ScriptedModalUi ui;
    EXPECT_THROW(ui.question(gbk("问题"), gbk("保存吗？")), std::logic_error);
    ui.answer_path("/tmp/x");
    EXPECT_THROW(ui.question(gbk("问题"), gbk("保存吗？")), std::logic_error);
    EXPECT_EQ(ui.unused_answers(), 1u);  // the path answer is still there for its dialog
}

}  // namespace
}  // namespace varl::platform
