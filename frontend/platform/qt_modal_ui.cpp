#include "frontend/platform/qt_modal_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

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
    QMessageBox box(QMessageBox::Question, q(gbk_title), q(gbk_text), QMessageBox::Yes | QMessageBox::No, parent_);
    guard_yes_no(box, keeps);
    return run(box) == QMessageBox::Yes;
}

bool QtModalUi::live_question(std::string_view gbk_title, const std::function<std::string()>& text,
                              std::string_view id, Keeps keeps) {
    if (screenless_platform()) return ModalUi::live_question(gbk_title, text, id, keeps);
    std::string shown = text();
    if (shown.empty()) return true;
    QMessageBox box(QMessageBox::Question, q(gbk_title), q(shown), QMessageBox::Yes | QMessageBox::No, parent_);
    guard_yes_no(box, keeps);
    QTimer follow;
    QObject::connect(&follow, &QTimer::timeout, &box, [&] {
        std::string now = text();
        if (now == shown) return;
        shown = std::move(now);
        if (shown.empty())
            box.done(QMessageBox::Yes);
        else
            box.setText(q(shown));
    });
    follow.start(kLiveQuestionRefreshMs);
    return run(box) == QMessageBox::Yes;
}

ModalUi::Choice QtModalUi::yes_no_cancel(std::string_view gbk_title, std::string_view gbk_text) {
    if (screenless_platform()) {
        note("question answered cancel (no screen):", gbk_title, gbk_text);
        return Choice::Cancel;
    }
    QMessageBox box(QMessageBox::Question, q(gbk_title), q(gbk_text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    guard_work(box, box.button(QMessageBox::Yes), box.button(QMessageBox::Cancel), box.button(QMessageBox::No));
    switch (run(box)) {
    case QMessageBox::Yes: return Choice::Yes;
    case QMessageBox::No: return Choice::No;
    default: return Choice::Cancel;
    }
}

std::optional<std::string> QtModalUi::file_dialog(bool save, std::string_view gbk_title, std::string_view start_folder,
                                                  std::string_view gbk_filter) {
    if (screenless_platform()) {
        note("file dialog cancelled (no screen):", gbk_title, gbk_filter);
        return std::nullopt;
    }
    const QString folder = QString::fromStdString(std::string(start_folder));
    QString f = save ? QFileDialog::getSaveFileName(parent_, q(gbk_title), folder, q(gbk_filter))
                     : QFileDialog::getOpenFileName(parent_, q(gbk_title), folder, q(gbk_filter));
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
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
