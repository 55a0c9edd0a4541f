// The section-group dialog on the desktop, driven by QTest as a user would (offscreen): the two
// lists and their move buttons, OK refused while no group is chosen (the dialog stays with its
// state), and Cancel ending the run with exit code 2.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "analysis/diagrams/section_groups.h"
#include "analysis/diagrams/tests/dialog_widgets.h"
#include "frontend/qtwindow/option_dialog.h"

namespace varl::diagrams {
namespace {

using qtwindow::FieldKinds;
using qtwindow::OptionDialog;

using test::child;

QStringList texts(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// Clicks the entries of `l` with these texts (each click highlights one more).
void highlight(QListWidget* l, const QStringList& which) {
    for (int i = 0; i < l->count(); ++i)
        if (which.contains(l->item(i)->text())) {
            const QRect r = l->visualItemRect(l->item(i));
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        }
}

TEST(SectionGroupDialog, ListsMoveAndOkWaitsForAChoice) {
    OptionDialog d(section_group_dialog("ef", "VARL----包络图计算", 5), FieldKinds::standard());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* left = child<QListWidget>(d, "groups_unchosen");
    auto* right = child<QListWidget>(d, "groups_chosen");
    auto* add = child<QPushButton>(d, "groups_add");
    auto* remove = child<QPushButton>(d, "groups_remove");
    EXPECT_EQ(texts(left), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(texts(right).isEmpty());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(d, "values")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(d, "unchosen")->isChecked());

    highlight(left, {"2", "4"});
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(texts(left), (QStringList{"1", "5", "3"}));
    EXPECT_EQ(texts(right), (QStringList{"2", "4"}));
    EXPECT_TRUE(remove->isEnabled());
    highlight(right, {"2", "4"});
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(texts(left), (QStringList{"1", "5", "3", "2", "4"}));
    EXPECT_FALSE(remove->isEnabled());

    // OK with nothing chosen: the dialog stays, with its lists and check boxes as they are.
    child<QCheckBox>(d, "values")->click();
    QTest::mouseClick(child<QPushButton>(d, "ok"), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    // In the dialog's words: the answer file's key is for the answer file's side alone.
    EXPECT_TRUE(child<QLabel>(d, "validation")->text().contains(QString::fromUtf8("请至少选择一个欲绘图的验算截面组")));
    EXPECT_FALSE(child<QLabel>(d, "validation")->text().contains("ef.groups"));
    EXPECT_EQ(texts(left), (QStringList{"1", "5", "3", "2", "4"}));
    EXPECT_FALSE(child<QCheckBox>(d, "values")->isChecked());

    highlight(left, {"3"});
    QTest::mouseClick(add, Qt::LeftButton);
    highlight(left, {"1"});
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(d, "ok"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const GroupChoice c = group_choice(d.answered());
    EXPECT_EQ(c.groups, (std::vector<int>{3, 1}));
    EXPECT_FALSE(c.values);
    EXPECT_TRUE(c.unchosen);
}

// Cancel ends the dialog as cancelled, which the run-time turns into the end of the run with
// exit code 2 and no done signal (cancel_run).
TEST(SectionGroupDialog, CancelEndsTheDialogCancelled) {
    OptionDialog d(section_group_dialog("pf", "钢筋用量示意图", 3), FieldKinds::standard());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(child<QPushButton>(d, "cancel"), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.answered().cancelled);
}

}  // namespace
}  // namespace varl::diagrams
