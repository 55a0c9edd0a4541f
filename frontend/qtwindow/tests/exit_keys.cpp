// Keys for the exit question of the desktop window, pressed as a person would: once the question's
// message box is shown and made the active window, a click on it (it comes by itself and takes no keys
// before a click), then Enter (its default button, yes) or Escape (no); after a
// no, the main window is closed. Loaded by exit_probe into a program whose window is open.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kPollMs = 20;

// The question's message box once it is shown (it is not modal: it leaves the keyboard where it is).
QMessageBox* shown_question() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

void press_when_asked(bool yes) {
    if (QMessageBox* box = shown_question()) {
        // The question came by itself and takes no keys before a click: a person clicks it first.
        if (QApplication::activeWindow() != box) {
            box->activateWindow();
            QTimer::singleShot(kPollMs, qApp, [yes] { press_when_asked(yes); });
            return;
        }
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::keyClick(box, yes ? Qt::Key_Return : Qt::Key_Escape);
        if (yes) return;
        // The window now waits until it is closed.
        QTimer::singleShot(kPollMs, qApp, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<QMainWindow*>(w)) main->close();
        });
        return;
    }
    QTimer::singleShot(kPollMs, qApp, [yes] { press_when_asked(yes); });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void varl_test_arm_exit_keys(bool yes) {
    QTimer::singleShot(kPollMs, qApp, [yes] { press_when_asked(yes); });
}
