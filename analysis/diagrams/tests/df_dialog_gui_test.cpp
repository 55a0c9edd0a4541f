// varl-df's dialog on the desktop, driven by QTest as a user would (offscreen): the opening
// values, the edits and scroll bars kept in step, and Cancel ending the run with exit code 2.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "analysis/diagrams/dead_load.h"
#include "analysis/diagrams/tests/dialog_widgets.h"
#include "analysis/runtime/run_stop.h"
#include "analysis/runtime/window.h"
#include "frontend/qtwindow/option_dialog.h"

namespace varl::diagrams {
namespace {

using qtwindow::FieldKinds;
using qtwindow::OptionDialog;

using test::child;
using test::retype;

TEST(DeadLoadDialog, EditsAndScrollBarsMoveTogether) {
    OptionDialog d(dead_load_dialog(12), FieldKinds::standard());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* first = child<QLineEdit>(d, "first");
    auto* last = child<QLineEdit>(d, "last");
    auto* scale = child<QLineEdit>(d, "scale");
    auto* first_bar = child<QScrollBar>(d, "first_bar");
    auto* last_bar = child<QScrollBar>(d, "last_bar");
    auto* scale_bar = child<QScrollBar>(d, "scale_bar");
    EXPECT_EQ(first->text(), "1");
    EXPECT_EQ(last->text(), "12");
    EXPECT_EQ(scale->text(), "100");
    EXPECT_EQ(first_bar->value(), 12);
    EXPECT_EQ(scale_bar->value(), 401);
    // Each bar stands beside its edit, in its row.
    for (auto [edit, bar] : {std::pair{first, first_bar}, {last, last_bar}, {scale, scale_bar}}) {
        const QRect e(edit->mapTo(&d, QPoint(0, 0)), edit->size()),
            b(bar->mapTo(&d, QPoint(0, 0)), bar->size());
        EXPECT_GE(b.left(), e.right()) << bar->objectName().toStdString();
        EXPECT_LT(b.top(), e.bottom()) << bar->objectName().toStdString();
        EXPECT_GT(b.bottom(), e.top()) << bar->objectName().toStdString();
    }

    retype(first, "5");
    EXPECT_EQ(first_bar->value(), 8);
    // The bar's down arrow twice: from position 1 to 3, stage 10.
    last_bar->setFocus();
    QTest::keyClick(last_bar, Qt::Key_Down);
    QTest::keyClick(last_bar, Qt::Key_Down);
    EXPECT_EQ(last_bar->value(), 3);
    EXPECT_EQ(last->text(), "10");
    retype(scale, "250");
    EXPECT_EQ(scale_bar->value(), 251);
    scale_bar->setFocus();
    QTest::keyClick(scale_bar, Qt::Key_Home);  // to the top
    EXPECT_EQ(scale_bar->value(), 1);
    EXPECT_EQ(scale->text(), "500");
    // Text that is no number leaves the bar; OK then shows why the dialog stays open.
    retype(first, "abc");
    EXPECT_EQ(first_bar->value(), 8);
    QTest::mouseClick(child<QPushButton>(d, "ok"), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    retype(first, "2");
    QTest::mouseClick(child<QPushButton>(d, "ok"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const DeadLoadOptions o = dead_load_options(d.answered());
    EXPECT_EQ(o.first, 2);
    EXPECT_EQ(o.last, 10);
    EXPECT_EQ(o.percent, 500);
}

// A desktop that shows each dialog and presses its Cancel button.
class CancellingDesktop : public WindowBackend, public DesktopDialogs {
  public:
    void handle(const ScreenEvent&) override {}
    DesktopDialogs* dialogs() override { return this; }
    std::optional<bool> ask_yes_no(std::string_view, std::string_view, std::string_view) override {
        return std::nullopt;
    }
    bool prompt_enter(std::string_view) override { return false; }
    std::optional<DialogValues> run_dialog(const DialogSpec& dialog) override {
        OptionDialog d(dialog, FieldKinds::standard());
        d.show();
        QTest::mouseClick(d.findChild<QPushButton*>("cancel"), Qt::LeftButton);
        return d.answered();
    }
};

TEST(DeadLoadDialog, CancelEndsTheRunWithExitCodeTwo) {
    ModuleWindow::instance().set_backend(std::make_unique<CancellingDesktop>());
    try {
        varl::run_dialog(dead_load_dialog(12));
        ADD_FAILURE() << "the dialog returned";
    } catch (const RunStop& s) {
        EXPECT_EQ(s.exit_code, 2);
        EXPECT_FALSE(s.post_done);
    }
    ModuleWindow::instance().set_backend(nullptr);
}

}  // namespace
}  // namespace varl::diagrams
