// The desktop option dialog, driven by QTest as a user would: values set come back, a validate
// message keeps the dialog open, and paired fields set by on_change never loop.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/gbk.h"
#include "frontend/qtwindow/option_dialog.h"

namespace varl::qtwindow {
namespace {

DialogField field(DialogField::Kind kind, const char* id, std::vector<std::string> options = {}) {
    DialogField f;
    f.kind = kind;
    f.id = id;
    f.label = gbk(id);
    f.options = std::move(options);
    return f;
}

DialogSpec every_kind() {
    DialogSpec d;
    d.id = "dead";
    d.title = gbk("恒载图选项");
    d.fields = {field(DialogField::Check, "auto"),
                field(DialogField::Choice, "code", {gbk("公路"), gbk("铁路"), gbk("城市")}),
                field(DialogField::List, "scale", {gbk("1:100"), gbk("1:200"), gbk("1:500")}),
                field(DialogField::Edit, "title")};
    d.fields[3].text = gbk("桥");
    return d;
}

template <class W>
W* child(QWidget& d, const char* name) {
    W* w = d.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Clicks a check box or option button on its indicator, at its left end.
void click_button(QWidget& d, const char* name) {
    QWidget* b = child<QAbstractButton>(d, name);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
}

// Types a text, also characters that have no key of their own.
void type(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST(OptionDialog, ValuesSetByTheUserComeBack) {
    DialogSpec form = every_kind();
    OptionDialog d(form, FieldKinds::standard());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    click_button(d, "auto");
    click_button(d, "code_2");
    auto* scale = child<QComboBox>(d, "scale");
    scale->setFocus();
    QTest::keyClick(scale, Qt::Key_Down);
    auto* title = child<QLineEdit>(d, "title");
    title->setFocus();
    QTest::keyClick(title, Qt::Key_End);
    type(title, QString::fromUtf8("梁A"));
    QTest::mouseClick(child<QPushButton>(d, "ok"), Qt::LeftButton);

    EXPECT_EQ(d.result(), QDialog::Accepted);
    const DialogValues& v = d.answered();
    EXPECT_TRUE(v.checked("auto"));
    EXPECT_EQ(v.chosen("code"), 2);
    EXPECT_EQ(v.chosen("scale"), 1);
    EXPECT_EQ(v.text("title"), gbk("桥梁A"));
}

TEST(OptionDialog, AValidateMessageKeepsItOpen) {
    DialogSpec form = every_kind();
    form.validate = [](const DialogValues& v) -> std::string {
        return v.text("title").empty() ? gbk("请输入标题") : std::string();
    };
    OptionDialog d(form, FieldKinds::standard());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* title = child<QLineEdit>(d, "title");
    title->setFocus();
    QTest::keyClick(title, Qt::Key_End);
    QTest::keyClick(title, Qt::Key_Backspace);
    QTest::mouseClick(child<QPushButton>(d, "ok"), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(child<QLabel>(d, "validation")->text(), QString::fromUtf8("请输入标题"));
    // Escape does not close it either.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());

    QTest::keyClicks(title, "T");
    QTest::mouseClick(child<QPushButton>(d, "ok"), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.answered().text("title"), "T");
}

TEST(OptionDialog, FieldsSetFromCodeNeverNotifyAgain) {
    // Two check boxes that are each other's opposite: a change of one sets the other.
    DialogSpec form;
    form.id = "pair";
    form.title = gbk("成对");
    form.fields = {field(DialogField::Check, "a"), field(DialogField::Check, "b")};
    form.fields[1].checked = true;
    form.on_change = [](const std::string& id, DialogValues& v) {
        auto& fields = v.fields;
        if (id == "a") fields[1].checked = !fields[0].checked;
        if (id == "b") fields[0].checked = !fields[1].checked;
    };
    OptionDialog d(form, FieldKinds::standard());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    click_button(d, "a");
    EXPECT_EQ(d.notifications(), 1);
    EXPECT_TRUE(child<QCheckBox>(d, "a")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(d, "b")->isChecked());
    click_button(d, "b");
    EXPECT_EQ(d.notifications(), 2);
    EXPECT_FALSE(child<QCheckBox>(d, "a")->isChecked());
}

// Cancel ends the dialog with the cancelled mark whatever the fields hold (even values validate
// refuses), and so does Escape in a dialog that has Cancel. A dialog without Cancel has no such
// button (and Escape leaves it open, above).
TEST(OptionDialog, CancelEndsItMarkedCancelled) {
    DialogSpec form = every_kind();
    form.cancel = true;
    form.validate = [](const DialogValues&) { return gbk("不接受"); };
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "the Cancel button");
        OptionDialog d(form, FieldKinds::standard());
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        if (escape)
            QTest::keyClick(child<QLineEdit>(d, "title"), Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(d, "cancel"), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(d.answered().cancelled);
    }

    OptionDialog plain(every_kind(), FieldKinds::standard());
    EXPECT_EQ(plain.findChild<QPushButton*>("cancel"), nullptr);
}

TEST(OptionDialog, AKindWithoutAWidgetIsRefused) {
    DialogSpec form = every_kind();
    FieldKinds none;
    EXPECT_THROW(OptionDialog(form, none), std::logic_error);
}

}  // namespace
}  // namespace varl::qtwindow

namespace varl::qtwindow {
namespace {

// A program adds a kind of its own: a number field kept in `chosen`.
TEST(OptionDialog, AProgramAddsAFieldKind) {
    constexpr int kSpin = 100;
    FieldKinds kinds = FieldKinds::standard();
    FieldKind spin;
    spin.create = [](const DialogField&, QWidget* parent, std::function<void()>) -> QWidget* {
        return new QLineEdit(parent);
    };
    spin.show = [](QWidget* w, const DialogField& f) {
        static_cast<QLineEdit*>(w)->setText(QString::number(f.chosen));
    };
    spin.read = [](QWidget* w, DialogField& f) { f.chosen = static_cast<QLineEdit*>(w)->text().toInt(); };
    kinds.add(kSpin, spin);
    DialogSpec form;
    form.id = "n";
    form.fields = {field(static_cast<DialogField::Kind>(kSpin), "spans")};
    form.fields[0].chosen = 3;
    OptionDialog d(form, kinds);
    d.show();
    auto* e = child<QLineEdit>(d, "spans");
    EXPECT_EQ(e->text(), "3");
    e->setFocus();
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, "2");
    QTest::mouseClick(child<QPushButton>(d, "ok"), Qt::LeftButton);
    EXPECT_EQ(d.answered().chosen("spans"), 32);
}

// A multi-selection list: the opening selection shown, each click on an item toggles it, the notes
// shown as labels.
TEST(OptionDialog, MultiSelectionListTogglesItemsByClicks) {
    DialogSpec form;
    form.id = "manual";
    form.title = gbk("人工组合");
    form.notes = {gbk("依据规范："), gbk("注意：")};
    form.fields = {field(DialogField::MultiList, "service",
                         {gbk("自重,徐变,预应力次内力"), gbk("温度变化"), gbk("风荷载"), gbk("人群")})};
    form.fields[0].selected = {true, true, false, false};
    OptionDialog d(form, FieldKinds::standard());
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.findChildren<QLabel*>("note").size(), 2);
    auto* list = child<QListWidget>(d, "service");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("自重,徐变,预应力次内力"));
    EXPECT_TRUE(list->item(1)->isSelected());
    for (int row : {1, 3}) {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    QTest::mouseClick(child<QPushButton>(d, "ok"), Qt::LeftButton);
    EXPECT_EQ(d.answered().selected("service"), (std::vector<int>{0, 3}));
}

}  // namespace
}  // namespace varl::qtwindow
