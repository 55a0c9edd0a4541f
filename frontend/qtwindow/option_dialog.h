// The option dialogs of the analysis programs on the desktop: a Qt dialog built from a DialogSpec
// (analysis/runtime/answers.h), one row per field, each field's widget made by the table of field
// kinds, so that a program can add kinds of its own (FieldKinds::add). The dialog's notes are shown
// above the fields as labels named "note".
//
// The dialog has the button OK (object name "ok") and, for a DialogSpec with `cancel`, the button
// Cancel (object name "cancel"), which ends the dialog with answered().cancelled set; the run-time
// then ends the program. Escape and the title bar's close do what Cancel does; a dialog without
// Cancel stays open on them. On OK the
// dialog's `validate` is asked; a message keeps the dialog open and shows the message in the label
// named "validation". Field widgets are named by their field ids (a Choice's option buttons
// "<id>_<n>", n from 0).
//
// Only the user's own changes call the dialog's `on_change` (the widgets' user-action signals:
// clicked, activated, textEdited); values that on_change sets are shown with signals blocked, so
// paired fields that set each other never loop.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <vector>

#include "analysis/runtime/answers.h"

class QLabel;

namespace varl::qtwindow {

struct FieldKind {
    // Makes the field's widget; `changed` is to be called when the user changes it.
    std::function<QWidget*(const DialogField& f, QWidget* parent, std::function<void()> changed)> create;
    // Shows a value in the widget, and reads it back.
    std::function<void(QWidget* w, const DialogField& f)> show;
    std::function<void(QWidget* w, DialogField& f)> read;
    // The widget goes beside the previous field's widget, in its row, rather than in a row of
    // its own (a scroll bar beside its edit).
    bool beside_previous = false;
};

class FieldKinds {
  public:
    // Check (check box), Choice (option buttons), List (drop-down list), Edit (one-line text),
    // MultiList (a list of which any number of items are chosen),
    // Scroll (a vertical QScrollBar beside the field before it, position scroll_min at the top),
    // Picks (the lists "<id>_unchosen" and "<id>_chosen" with the buttons "<id>_add" (">>>") and
    // "<id>_remove" ("<<<")).
    static FieldKinds standard();
    void add(int kind, FieldKind k) { kinds_[kind] = std::move(k); }
    const FieldKind* find(int kind) const;

  private:
    std::map<int, FieldKind> kinds_;
};

class OptionDialog : public QDialog {
  public:
    // Throws std::logic_error for a field whose kind the table does not hold.
    OptionDialog(const DialogSpec& description, const FieldKinds& kinds, QWidget* parent = nullptr);

    // The values the widgets show now.
    DialogValues values() const;
    // The values accepted by OK (the initial values until then).
    const DialogValues& answered() const { return answered_; }
    // Times on_change was called.
    int notifications() const { return notifications_; }

    void accept() override;
    // Escape and the title bar's close: the Cancel button's work when the dialog has that button,
    // else nothing (the program needs its answers).
    void reject() override;
    // The Cancel button: the dialog ends with answered().cancelled set.
    void cancel();

  private:
    void user_changed(const std::string& id);
    void show_values(const DialogValues& v);

    DialogSpec dialog_;
    FieldKinds kinds_;
    struct Row {
        const FieldKind* kind;
        QWidget* widget;
    };
    std::vector<Row> rows_;
    DialogValues answered_;
    QLabel* validation_ = nullptr;
    int notifications_ = 0;
};

}  // namespace varl::qtwindow
