/*
 * Builds a Qt dialog from a DialogSpec, finding each field's widget kind in a FieldKinds table of
 * create, show and read functions. The constructor makes one widget per field, in order, so rows_
 * stays index-aligned with dialog_.fields: values() reads field i from widget i, and show_values()
 * writes field i into it with signals blocked. A user's edit reaches user_changed, which reads
 * every value, lets on_change rewrite them and shows the result. OK stores the values in answered_
 * only when validate reports no problem. Cancel and Escape set answered_.cancelled, and only when
 * the spec allows cancelling.
 */
#include "frontend/qtwindow/option_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "common/gbk.h"

namespace varl::qtwindow {

namespace {

// Dialog texts are GBK; Qt wants UTF-8, so every label and option passes through here after
// trim_right.
QString q(std::string_view gbk) {
    return QString::fromStdString(gbk_to_utf8(trim_right(gbk)));
}

FieldKind check_kind() {
    FieldKind k;
    k.create = [](const DialogField&, QWidget* parent, std::function<void()> changed) -> QWidget* {
        auto* b = new QCheckBox(parent);
        // clicked is emitted only for the user's clicks, not by setChecked, so showing a value
        // never notifies.
        QObject::connect(b, &QCheckBox::clicked, b, [changed] { changed(); });
        return b;
    };
    k.show = [](QWidget* w, const DialogField& f) { static_cast<QCheckBox*>(w)->setChecked(f.checked); };
    k.read = [](QWidget* w, DialogField& f) { f.checked = static_cast<QCheckBox*>(w)->isChecked(); };
    return k;
}

FieldKind choice_kind() {
    FieldKind k;
    // Radio button i gets id i in its group, so a field's chosen index is the button id; the group
    // is found again later by its object name "group".
    k.create = [](const DialogField& f, QWidget* parent, std::function<void()> changed) -> QWidget* {
        auto* box = new QGroupBox(parent);
        auto* layout = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        group->setObjectName("group");
        for (std::size_t i = 0; i < f.options.size(); ++i) {
            auto* r = new QRadioButton(q(f.options[i]), box);
            r->setObjectName(QString::fromStdString(f.id + "_" + std::to_string(i)));
            group->addButton(r, static_cast<int>(i));
            layout->addWidget(r);
        }
        QObject::connect(group, &QButtonGroup::idClicked, box, [changed](int) { changed(); });
        return box;
    };
    k.show = [](QWidget* w, const DialogField& f) {
        auto* group = w->findChild<QButtonGroup*>("group");
        // A chosen index without a button (out of range) leaves the current check as it is.
        if (QAbstractButton* b = group->button(f.chosen)) b->setChecked(true);
    };
    k.read = [](QWidget* w, DialogField& f) {
        int id = w->findChild<QButtonGroup*>("group")->checkedId();
        // checkedId is -1 while no button is checked, and then chosen keeps its value.
        if (id >= 0) f.chosen = id;
    };
    return k;
}

FieldKind list_kind() {
    FieldKind k;
    k.create = [](const DialogField& f, QWidget* parent, std::function<void()> changed) -> QWidget* {
        auto* c = new QComboBox(parent);
        for (const auto& o : f.options) c->addItem(q(o));
        // activated fires only for the user's choices, not for setCurrentIndex in show.
        QObject::connect(c, &QComboBox::activated, c, [changed](int) { changed(); });
        return c;
    };
    k.show = [](QWidget* w, const DialogField& f) { static_cast<QComboBox*>(w)->setCurrentIndex(f.chosen); };
    k.read = [](QWidget* w, DialogField& f) {
        int i = static_cast<QComboBox*>(w)->currentIndex();
        // An empty combo box reports -1, which keeps chosen.
        if (i >= 0) f.chosen = i;
    };
    return k;
}

FieldKind edit_kind() {
    FieldKind k;
    k.create = [](const DialogField&, QWidget* parent, std::function<void()> changed) -> QWidget* {
        auto* e = new QLineEdit(parent);
        // textEdited, unlike textChanged, is not emitted by setText, so show does not notify.
        QObject::connect(e, &QLineEdit::textEdited, e, [changed](const QString&) { changed(); });
        return e;
    };
    k.show = [](QWidget* w, const DialogField& f) {
        static_cast<QLineEdit*>(w)->setText(QString::fromStdString(gbk_to_utf8(f.text)));
    };
    k.read = [](QWidget* w, DialogField& f) {
        // A text GBK cannot hold keeps the field's value.
        if (auto g = try_utf8_to_gbk(static_cast<QLineEdit*>(w)->text().toStdString())) f.text = *g;
    };
    return k;
}

// A list of which any number of items are chosen (each click toggles an item), with a vertical
// scroll bar when the items do not fit.
FieldKind multi_list_kind() {
    FieldKind k;
    k.create = [](const DialogField& f, QWidget* parent, std::function<void()> changed) -> QWidget* {
        auto* l = new QListWidget(parent);
        l->setSelectionMode(QAbstractItemView::MultiSelection);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        for (const auto& o : f.options) l->addItem(q(o));
        QObject::connect(l, &QListWidget::itemClicked, l, [changed](QListWidgetItem*) { changed(); });
        return l;
    };
    k.show = [](QWidget* w, const DialogField& f) {
        auto* l = static_cast<QListWidget*>(w);
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setSelected(static_cast<std::size_t>(i) < f.selected.size() && f.selected[static_cast<std::size_t>(i)]);
    };
    k.read = [](QWidget* w, DialogField& f) {
        auto* l = static_cast<QListWidget*>(w);
        // The result always has one entry per option, whatever length selected had on entry.
        f.selected.assign(f.options.size(), false);
        for (int i = 0; i < l->count() && static_cast<std::size_t>(i) < f.selected.size(); ++i)
            f.selected[static_cast<std::size_t>(i)] = l->item(i)->isSelected();
    };
    return k;
}

// An ordered choice: the items not chosen in the left list, those chosen in the right one, each a
// list of any number of highlighted entries, with ">>>" and "<<<" moving the highlighted entries
// across by move_group_items's rule; each button is enabled only while its source list has entries.
// Every entry keeps its item's index (Qt::UserRole). The value is the right list in its order.
class PicksBox : public QWidget {
  public:
    // Both lists start empty; show_value fills them.
    PicksBox(const DialogField& f, QWidget* parent, std::function<void()> changed)
        : QWidget(parent), options_(f.options), changed_(std::move(changed)) {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        // A missing title gives an empty label, so a field may name neither list.
        const auto title = [&](std::size_t k) { return k < f.list_titles.size() ? q(f.list_titles[k]) : QString(); };
        grid->addWidget(new QLabel(title(0), this), 0, 0);
        grid->addWidget(new QLabel(title(1), this), 0, 2);
        left_ = list(QString::fromStdString(f.id + "_unchosen"));
        right_ = list(QString::fromStdString(f.id + "_chosen"));
        add_ = button(">>>", QString::fromStdString(f.id + "_add"));
        remove_ = button("<<<", QString::fromStdString(f.id + "_remove"));
        // Each list spans two grid rows, so the two buttons stack in the column between them.
        grid->addWidget(left_, 1, 0, 2, 1);
        grid->addWidget(add_, 1, 1);
        grid->addWidget(remove_, 2, 1);
        grid->addWidget(right_, 1, 2, 2, 1);
        connect(add_, &QPushButton::clicked, this, [this] { move(left_, right_); });
        connect(remove_, &QPushButton::clicked, this, [this] { move(right_, left_); });
    }

    // Shows a value: unless the lists already show it, the items not chosen in ascending order on
    // the left and the chosen ones on the right.
    void show_value(const std::vector<int>& picks) {
        const std::size_t shown = static_cast<std::size_t>(left_->count() + right_->count());
        // The lists are rebuilt only when the right list differs from picks or some item is
        // missing, so showing the value just produced by a move keeps the lists' highlights.
        // Example: four options with picks {2, 0} give {1, 3} on the left and {2, 0} on the right.
        if (entries(right_) != picks || shown != options_.size()) {
            std::vector<int> rest;
            for (int i = 0; i < static_cast<int>(options_.size()); ++i)
                if (std::find(picks.begin(), picks.end(), i) == picks.end()) rest.push_back(i);
            fill(left_, rest);
            fill(right_, picks);
        }
        enable_buttons();
    }
    std::vector<int> value() const { return entries(right_); }

  private:
    QListWidget* list(const QString& name) {
        auto* l = new QListWidget(this);
        l->setObjectName(name);
        l->setSelectionMode(QAbstractItemView::MultiSelection);
        return l;
    }
    QPushButton* button(const char* text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Without this, a focused arrow button would become the dialog's default and take Enter
        // away from OK.
        b->setAutoDefault(false);
        return b;
    }
    static std::vector<int> entries(const QListWidget* l) {
        std::vector<int> out;
        for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->data(Qt::UserRole).toInt());
        return out;
    }
    void fill(QListWidget* l, const std::vector<int>& items) {
        l->clear();
        for (int i : items) {
            auto* item = new QListWidgetItem(q(options_[static_cast<std::size_t>(i)]), l);
            // The item's index is kept in UserRole so the entry survives reordering and refilling.
            item->setData(Qt::UserRole, i);
        }
    }
    void move(QListWidget* from, QListWidget* to) {
        std::vector<int> source = entries(from), destination = entries(to), highlighted;
        // highlighted holds row positions in the source list, not item indices.
        for (int i = 0; i < from->count(); ++i)
            if (from->item(i)->isSelected()) highlighted.push_back(i);
        move_group_items(source, destination, highlighted);
        // Refilling both lists clears all highlights after a move.
        fill(from, source);
        fill(to, destination);
        enable_buttons();
        // Notifies after the refill, so on_change reads the new right list.
        changed_();
    }
    void enable_buttons() {
        add_->setEnabled(left_->count() > 0);
        remove_->setEnabled(right_->count() > 0);
    }

    // A copy of the field's options, used to label entries by item index on every refill.
    std::vector<std::string> options_;
    std::function<void()> changed_;
    QListWidget *left_ = nullptr, *right_ = nullptr;
    QPushButton *add_ = nullptr, *remove_ = nullptr;
};

FieldKind picks_kind() {
    FieldKind k;
    k.create = [](const DialogField& f, QWidget* parent, std::function<void()> changed) -> QWidget* {
        return new PicksBox(f, parent, std::move(changed));
    };
    k.show = [](QWidget* w, const DialogField& f) { static_cast<PicksBox*>(w)->show_value(f.picks); };
    k.read = [](QWidget* w, DialogField& f) { f.picks = static_cast<PicksBox*>(w)->value(); };
    return k;
}

// A vertical scroll bar, as tall as an edit line: the up arrow moves towards scroll_min (the
// top). Its user's changes (arrows, page clicks, the slider) notify; values shown from code are
// shown with signals blocked.
FieldKind scroll_kind() {
    FieldKind k;
    k.create = [](const DialogField& f, QWidget* parent, std::function<void()> changed) -> QWidget* {
        // The range comes from the field, so a value shown outside it is clamped by setValue and
        // read back clamped.
        auto* bar = new QScrollBar(Qt::Vertical, parent);
        bar->setRange(f.scroll_min, f.scroll_max);
        bar->setPageStep(1);
        // Sized to a default line edit's height, so it sits level with an edit placed before it.
        bar->setFixedHeight(QLineEdit().sizeHint().height());
        // valueChanged is also emitted by setValue; show_values blocks signals so that shown
        // values do not loop back into user_changed.
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [changed](int) { changed(); });
        return bar;
    };
    k.show = [](QWidget* w, const DialogField& f) { static_cast<QScrollBar*>(w)->setValue(f.chosen); };
    k.read = [](QWidget* w, DialogField& f) { f.chosen = static_cast<QScrollBar*>(w)->value(); };
    // Placed in the previous field's row box; a scroll field that comes first gets a row of its
    // own.
    k.beside_previous = true;
    return k;
}

}  // namespace

// Maps each DialogField kind to its widget functions; a kind missing from this table makes the
// dialog's constructor throw.
FieldKinds FieldKinds::standard() {
    FieldKinds k;
    k.add(DialogField::Check, check_kind());
    k.add(DialogField::Choice, choice_kind());
    k.add(DialogField::List, list_kind());
    k.add(DialogField::Edit, edit_kind());
    k.add(DialogField::MultiList, multi_list_kind());
    k.add(DialogField::Scroll, scroll_kind());
    k.add(DialogField::Picks, picks_kind());
    return k;
}

// Null for a kind that was never added.
const FieldKind* FieldKinds::find(int kind) const {
    auto it = kinds_.find(kind);
    return it == kinds_.end() ? nullptr : &it->second;
}

OptionDialog::OptionDialog(const DialogSpec& description, const FieldKinds& kinds, QWidget* parent)
    : QDialog(parent), dialog_(description), kinds_(kinds), answered_{description.fields} {
    setWindowTitle(q(description.title));
    auto* layout = new QVBoxLayout(this);
    for (const std::string& note : description.notes) {
        auto* label = new QLabel(q(note), this);
        label->setObjectName("note");
        layout->addWidget(label);
    }
    auto* form = new QFormLayout;
    layout->addLayout(form);
    QHBoxLayout* row_layout = nullptr;
    for (const DialogField& f : dialog_.fields) {
        const FieldKind* kind = kinds_.find(f.kind);
        if (kind == nullptr)
            throw std::logic_error("the dialog \"" + description.id + "\" has a field \"" + f.id +
                                   "\" of a kind no desktop widget is known for");
        // The id is captured by value for each field, so every widget reports its own field.
        QWidget* w = kind->create(f, this, [this, id = f.id] { user_changed(id); });
        w->setObjectName(QString::fromStdString(f.id));
        // A field that goes beside the previous one joins that field's row box and gets no label
        // of its own.
        if (kind->beside_previous && row_layout != nullptr) {
            row_layout->addWidget(w);
        } else {
            // Each row holds its widget in a box, so that a later field can go beside it.
            auto* row = new QWidget(this);
            row_layout = new QHBoxLayout(row);
            row_layout->setContentsMargins(0, 0, 0, 0);
            row_layout->addWidget(w);
            form->addRow(q(f.label), row);
        }
        // Pushed in field order; values() and show_values() rely on rows_[i] matching
        // dialog_.fields[i].
        rows_.push_back({kind, w});
    }
    // Hidden until accept meets a problem.
    validation_ = new QLabel(this);
    validation_->setObjectName("validation");
    validation_->setStyleSheet("color: red");
    validation_->hide();
    layout->addWidget(validation_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionDialog::accept);
    if (dialog_.cancel) {
        QPushButton* c = buttons->addButton(QDialogButtonBox::Cancel);
        c->setObjectName("cancel");
        connect(c, &QPushButton::clicked, this, &OptionDialog::cancel);
    }
    layout->addWidget(buttons);
    // The initial values are shown with signals blocked, so building the dialog never calls
    // on_change.
    show_values(answered_);
}

DialogValues OptionDialog::values() const {
    // Starts each field from the spec's copy, so a read that keeps the value (a text GBK cannot
    // hold, no radio checked) gives the spec's initial value, not the last one shown.
    DialogValues v{dialog_.fields};
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].kind->read(rows_[i].widget, v.fields[i]);
    return v;
}

void OptionDialog::show_values(const DialogValues& v) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        QSignalBlocker block(rows_[i].widget);
        rows_[i].kind->show(rows_[i].widget, v.fields[i]);
    }
}

void OptionDialog::user_changed(const std::string& id) {
    if (!dialog_.on_change) return;
    // notifications_ is counted before on_change runs, and each call sees every field's current
    // value.
    DialogValues v = values();
    ++notifications_;
    dialog_.on_change(id, v);
    // on_change may rewrite v; the rewritten values are shown with signals blocked, so this does
    // not recurse.
    show_values(v);
}

void OptionDialog::accept() {
    DialogValues v = values();
    if (dialog_.validate) {
        // An empty string means accepted; any text keeps the dialog open and is shown in red.
        std::string problem = dialog_.validate(v);
        if (!problem.empty()) {
            validation_->setText(q(problem));
            validation_->show();
            return;
        }
    }
    answered_ = std::move(v);
    QDialog::accept();
}

void OptionDialog::reject() {
    // Escape and closing the window call reject; without a cancel option nothing happens and the
    // dialog stays open.
    if (dialog_.cancel) cancel();
}

void OptionDialog::cancel() {
    answered_.cancelled = true;
    // Calls done directly, since reject here leads back to cancel.
    QDialog::done(QDialog::Rejected);
}

}  // namespace varl::qtwindow
