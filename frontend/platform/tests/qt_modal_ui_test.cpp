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

}  // namespace
}  // namespace varl::platform
