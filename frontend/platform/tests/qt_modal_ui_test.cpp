// The desktop's modal dialogs never wait on a platform without a screen.
#include <gtest/gtest.h>

#include "common/gbk.h"
#include "frontend/platform/qt_modal_ui.h"

namespace varl::platform {
namespace {

TEST(QtModalUi, NothingBlocksOffscreen) {
    ASSERT_TRUE(screenless_platform());
    QtModalUi ui;
    ui.message(gbk("提示"), gbk("完成!"), ModalUi::Icon::Information);
    EXPECT_FALSE(ui.question(gbk("问题"), gbk("保存吗？")));
    EXPECT_EQ(ui.open_file(gbk("打开"), "/tmp", gbk("数据文件 (*.dat)")), std::nullopt);
    EXPECT_EQ(ui.save_file(gbk("保存"), "/tmp", gbk("数据文件 (*.dat)")), std::nullopt);
    EXPECT_EQ(ui.folder(gbk("项目"), "/tmp"), std::nullopt);
}

// Without a screen a question is answered no, and the note on standard error names its id, so
// that a log tells which question it was.
TEST(QtModalUi, OffscreenNoteNamesTheQuestionsId) {
    QtModalUi ui;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ui.question(gbk("文件编码"), gbk("转换为GBK编码吗？"), "convert_to_gbk"));
    const std::string note = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(note.find("question convert_to_gbk answered no"), std::string::npos) << note;
}

// Without a screen a question whose answer yes keeps the work (keep the file that exists, say) is
// answered yes; one whose no keeps it, no.
TEST(QtModalUi, OffscreenTheAnswerThatKeepsTheWorkIsGiven) {
    QtModalUi ui;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(ui.question(gbk("VARLW"), gbk("是否保留原文件？"), "keep_old", ModalUi::Keeps::Yes));
    EXPECT_FALSE(ui.question(gbk("VARLW"), gbk("用本窗口的内容覆盖它吗？"), "overwrite", ModalUi::Keeps::No));
    const std::string note = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(note.find("question keep_old answered yes"), std::string::npos) << note;
    EXPECT_NE(note.find("question overwrite answered no"), std::string::npos) << note;
}

// A message in UTF-8 keeps a path GBK cannot hold (Hangul) whole in its note; a GBK message's
// note reads as the same text in UTF-8.
TEST(QtModalUi, OffscreenNoteOfAMessageKeepsItsPathWhole) {
    QtModalUi ui;
    ::testing::internal::CaptureStderr();
    ui.message_utf8("打开文件", "文件/tmp/버섯/a.out没有找到！", ModalUi::Icon::Warning);
    ui.message(gbk("提示"), gbk("完成!"), ModalUi::Icon::Information);
    const std::string note = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(note, "message: [打开文件] 文件/tmp/버섯/a.out没有找到！\nmessage: [提示] 完成!\n");
}

}  // namespace
}  // namespace varl::platform
