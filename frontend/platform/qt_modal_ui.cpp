#include "frontend/platform/qt_modal_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "common/gbk.h"

namespace varl::platform {

namespace {

// How often an open live question asks for its text again: quick enough to follow a program's
// end as the user reads, rare enough to cost nothing.
constexpr int kLiveQuestionRefreshMs = 250;

QString q(std::string_view gbk) {
    return QString::fromStdString(gbk_to_utf8(gbk));
}

void note_utf8(const char* what, std::string_view title, std::string_view text) {
    std::fprintf(stderr, "%s [%.*s] %.*s\n", what, static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

void note(const char* what, std::string_view gbk_title, std::string_view gbk_text) {
    note_utf8(what, gbk_to_utf8(gbk_title), gbk_to_utf8(gbk_text));
}

// Eats a plain key press (no Alt, Ctrl or Meta) that would press `button` through the letter of
// its access key, as a message box does with any letter typed into it: a letter meant for another
// window never gives that answer. Alt with the letter still does.
class PlainAccessKeyGuard : public QObject {
  public:
    PlainAccessKeyGuard(QAbstractButton* button, QObject* parent) : QObject(parent), button_(button) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
        const QKeySequence access = button_->shortcut();
        return !access.isEmpty() && k->key() == static_cast<int>(access[0].key());
    }

  private:
    QAbstractButton* button_;
};

// The rule of every question that can lose work: `keeps` is the default button (Return, Space),
// `escape` is Escape's (an answer that keeps the work as well), and `loses` is never pressed by a
// plain typed letter.
void guard_work(QMessageBox& box, QAbstractButton* keeps, QAbstractButton* escape, QAbstractButton* loses) {
    box.setDefaultButton(qobject_cast<QPushButton*>(keeps));
    box.setEscapeButton(escape);
    box.installEventFilter(new PlainAccessKeyGuard(loses, &box));
}

// Shows `box` by `show` and writes it to the standard error as it comes up and as it is answered,
// named by the program that shows it (a program started from VARLW writes to the same stream):
//   <program>: box [<title>] <text, its line breaks as spaces> {<button> / <button> ...}
//   <program>: answered [<title>] <the label of the button pressed, or "closed">
// so that a session on a screen can be followed afterwards, as the screenless platform writes what
// it answers. Gives what `show` gives.
int shown_noted(QMessageBox& box, const std::function<int(QMessageBox&)>& show) {
    const std::string program = QCoreApplication::applicationName().toStdString();
    QStringList labels;
    for (QAbstractButton* b : box.buttons()) labels << b->text();
    QString text = box.text();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    note_utf8((program + ": box").c_str(), box.windowTitle().toStdString(),
              (text + QStringLiteral(" {") + labels.join(QStringLiteral(" / ")) + QLatin1Char('}')).toStdString());
    const int result = show(box);
    QAbstractButton* clicked = box.clickedButton();
    note_utf8((program + ": answered").c_str(), box.windowTitle().toStdString(),
              clicked ? clicked->text().toStdString() : std::string("closed"));
    return result;
}

// A yes/no box after ModalUi::Keeps; Either leaves Qt's own choice (default yes, Escape no).
void guard_yes_no(QMessageBox& box, ModalUi::Keeps keeps) {
    if (keeps == ModalUi::Keeps::Either) return;
    QAbstractButton* yes = box.button(QMessageBox::Yes);
    QAbstractButton* no = box.button(QMessageBox::No);
    if (keeps == ModalUi::Keeps::Yes)
        guard_work(box, yes, yes, no);
    else
        guard_work(box, no, no, yes);
}

// The box of every question whose buttons are named by what they do: the answers yes and no
// labelled from `labels`, and Cancel when `with_cancel`. Buttons of text only (Qt's standard ones
// may carry icons, a red cross on No). A question that can lose work follows guard_work: the
// keeping answer is the default, Escape gives Cancel (or, without it, the keeping answer); of a
// question that loses none yes is the default and Escape gives Cancel or no. Run by `run`.
ModalUi::Choice labelled_box(QMessageBox& box, const AnswerLabels& labels, ModalUi::Keeps keeps, bool with_cancel,
                             const std::function<int(QMessageBox&)>& run) {
    using Choice = ModalUi::Choice;
    const Choice keeping = keeps == ModalUi::Keeps::No ? Choice::No : Choice::Yes;
    const Choice other = keeping == Choice::Yes ? Choice::No : Choice::Yes;
    auto label = [&](Choice c) {
        const std::string_view l = c == Choice::Yes ? labels.yes : labels.no;
        return QString::fromUtf8(l.data(), static_cast<qsizetype>(l.size()));
    };
    QPushButton* keep = box.addButton(label(keeping), QMessageBox::AcceptRole);
    QPushButton* lose = box.addButton(label(other), keeps == ModalUi::Keeps::Either ? QMessageBox::RejectRole
                                                                                     : QMessageBox::DestructiveRole);
    QPushButton* cancel = with_cancel ? box.addButton(q(gbk("取消")), QMessageBox::RejectRole) : nullptr;
    if (keeps == ModalUi::Keeps::Either) {
        box.setDefaultButton(keep);
        box.setEscapeButton(cancel ? cancel : lose);
    } else {
        guard_work(box, keep, cancel ? static_cast<QAbstractButton*>(cancel) : keep, lose);
    }
    run(box);
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == keep) return keeping;
    if (clicked == lose) return other;
    // Closed by its window's close button: Cancel, or the answer Escape gives.
    return with_cancel ? Choice::Cancel : keeps == ModalUi::Keeps::Either ? other : keeping;
}

}  // namespace

bool screenless_platform() {
    const QString p = QGuiApplication::platformName();
    return p == "offscreen" || p == "minimal";
}

void QtModalUi::message(std::string_view gbk_title, std::string_view gbk_text, Icon icon) {
    message_utf8(gbk_to_utf8(gbk_title), gbk_to_utf8(gbk_text), icon);
}

void QtModalUi::message_utf8(std::string_view title, std::string_view text, Icon icon) {
    if (screenless_platform()) return note_utf8("message:", title, text);
    QMessageBox::Icon i = icon == Icon::Error     ? QMessageBox::Critical
                          : icon == Icon::Warning ? QMessageBox::Warning
                                                  : QMessageBox::Information;
    QMessageBox box(i, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok, parent_);
    run(box);
}

namespace {

// Keeps the keys from a box until it has been clicked: keys typed before were meant for another
// window, even when the window manager has given the box the keyboard.
class KeysAfterAClick : public QObject {
  public:
    explicit KeysAfterAClick(QWidget& box) : box_(box) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (clicked_ || !w || (w != &box_ && !box_.isAncestorOf(w))) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress: clicked_ = true; return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: return true;
        default: return false;
        }
    }

  private:
    QWidget& box_;
    bool clicked_ = false;
};

}  // namespace

int QtModalUi::run(QMessageBox& box) const {
    return shown_noted(box, [this](QMessageBox& b) { return show(b); });
}

int QtModalUi::show(QMessageBox& box) const {
    if (!unprompted_) return box.exec();
    // Not modal: a modal window asks the window manager for the keyboard as it appears. The box
    // is waited for in a loop of its own, which also ends when its window is closed.
    box.setAttribute(Qt::WA_ShowWithoutActivating);
    box.setWindowModality(Qt::NonModal);
    KeysAfterAClick keys(box);
    qApp->installEventFilter(&keys);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (parent_ && !parent_->window()->isVisible()) loop.quit();
    });
    watch.start(kLiveQuestionRefreshMs);
    box.show();
    loop.exec();
    qApp->removeEventFilter(&keys);
    box.hide();
    return box.result();
}

bool QtModalUi::question(std::string_view gbk_title, std::string_view gbk_text, std::string_view id,
                         Keeps keeps) {
    if (screenless_platform()) {
        const bool yes = keeps == Keeps::Yes;
        const std::string answered = yes ? " answered yes (no screen):" : " answered no (no screen):";
        const std::string what = id.empty() ? "question" + answered : "question " + std::string(id) + answered;
        note(what.c_str(), gbk_title, gbk_text);
        return yes;
    }
    if (const AnswerLabels* labels = answer_labels(id)) {
        QMessageBox box(QMessageBox::Question, q(gbk_title), q(gbk_text), QMessageBox::NoButton, parent_);
        return labelled_box(box, *labels, keeps, false, [this](QMessageBox& b) { return run(b); }) == Choice::Yes;
    }
    QMessageBox box(QMessageBox::Question, q(gbk_title), q(gbk_text), QMessageBox::Yes | QMessageBox::No, parent_);
    guard_yes_no(box, keeps);
    return run(box) == QMessageBox::Yes;
}

bool QtModalUi::live_question(std::string_view gbk_title, const std::function<std::string()>& text,
                              std::string_view id, Keeps keeps) {
    if (screenless_platform()) return ModalUi::live_question(gbk_title, text, id, keeps);
    std::string shown = text();
    if (shown.empty()) return true;
    const AnswerLabels* labels = answer_labels(id);
    QMessageBox box(QMessageBox::Question, q(gbk_title), q(shown),
                    labels ? QMessageBox::NoButton : QMessageBox::Yes | QMessageBox::No, parent_);
    if (!labels) guard_yes_no(box, keeps);
    bool gone = false;  // nothing left to ask: answered yes by itself
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, &box, [&] {
        std::string now = text();
        if (now == shown) return;
        shown = std::move(now);
        if (shown.empty()) {
            gone = true;
            box.done(QMessageBox::Yes);
        } else {
            box.setText(q(shown));
        }
    });
    follow.start(kLiveQuestionRefreshMs);
    if (labels) {
        const bool yes = labelled_box(box, *labels, keeps, false, [this](QMessageBox& b) { return run(b); }) == Choice::Yes;
        return yes || gone;
    }
    return run(box) == QMessageBox::Yes;
}

ModalUi::Choice QtModalUi::yes_no_cancel(std::string_view gbk_title, std::string_view gbk_text) {
    if (screenless_platform()) {
        note("question answered cancel (no screen):", gbk_title, gbk_text);
        return Choice::Cancel;
    }
    QMessageBox box(QMessageBox::Question, q(gbk_title), q(gbk_text), QMessageBox::NoButton, parent_);
    return labelled_box(box, *answer_labels(kSaveChangesQuestion), Keeps::Yes, true,
                        [this](QMessageBox& b) { return run(b); });
}

ModalUi::Choice QtModalUi::named_question(std::string_view gbk_title, std::string_view gbk_text, std::string_view id,
                                          Keeps keeps) {
    const Choice keeping = keeps == Keeps::Yes ? Choice::Yes : Choice::No;
    if (screenless_platform()) {
        note(keeping == Choice::Yes ? "question answered with its first button (no screen):"
                                    : "question answered with its second button (no screen):",
             gbk_title, gbk_text);
        return keeping;
    }
    QMessageBox box(QMessageBox::Question, q(gbk_title), q(gbk_text), QMessageBox::NoButton, parent_);
    return labelled_box(box, *answer_labels(id), keeps, true, [this](QMessageBox& b) { return run(b); });
}

ModalUi::Choice ask_replace_file(QWidget* parent, const QString& title, const QString& path) {
    QMessageBox box(QMessageBox::Question, title, q(gbk("文件")) + path + q(gbk("已经存在。\n要用现在的内容替换它吗？")),
                    QMessageBox::NoButton, parent);
    return labelled_box(box, *answer_labels(kReplaceFileQuestion), ModalUi::Keeps::No, true,
                        [](QMessageBox& b) { return shown_noted(b, [](QMessageBox& shown) { return shown.exec(); }); });
}

std::optional<std::string> QtModalUi::file_dialog(bool save, std::string_view gbk_title, std::string_view start_folder,
                                                  std::string_view gbk_filter) {
    if (screenless_platform()) {
        note("file dialog cancelled (no screen):", gbk_title, gbk_filter);
        return std::nullopt;
    }
    QString folder = QString::fromStdString(std::string(start_folder));
    if (!save) {
        const QString f = QFileDialog::getOpenFileName(parent_, q(gbk_title), folder, q(gbk_filter));
        if (f.isEmpty()) return std::nullopt;
        return f.toStdString();
    }
    // The dialog's own question about an existing file answers yes to a plain "y": VARLW asks its
    // own, under the rule of every question that can lose work (the file is kept by default).
    for (;;) {
        const QString f = QFileDialog::getSaveFileName(parent_, q(gbk_title), folder, q(gbk_filter), nullptr,
                                                       QFileDialog::DontConfirmOverwrite);
        if (f.isEmpty()) return std::nullopt;
        if (!QFileInfo::exists(f)) return f.toStdString();
        switch (ask_replace_file(parent_, q(gbk_title), f)) {
        case Choice::Yes: return f.toStdString();
        case Choice::No: folder = f; break;  // the dialog again, at the file
        default: return std::nullopt;
        }
    }
}

std::optional<std::string> QtModalUi::folder(std::string_view gbk_title, std::string_view start_folder) {
    if (screenless_platform()) {
        note("folder dialog cancelled (no screen):", gbk_title, {});
        return std::nullopt;
    }
    QString f = QFileDialog::getExistingDirectory(parent_, q(gbk_title), QString::fromStdString(std::string(start_folder)));
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

}  // namespace varl::platform
