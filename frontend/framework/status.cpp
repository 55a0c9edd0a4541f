/*
 * Builds the status bar's panes and runs the progress bar that Progress lays over pane 0. The bar
 * is a child of pane 0's label, not a status-bar widget, so Progress places it by hand in resize,
 * measured from the text it first writes into the pane. Progress reaches the bar's private members
 * as a friend, and each of its public methods returns at once when bar_ is null, so a Progress
 * without a status bar does nothing. The lock-key labels are made only when platform::lock_keys()
 * answers at construction.
 */
#include "frontend/framework/status.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QProgressBar>

#include "common/gbk.h"
#include "frontend/platform/lock_keys.h"

namespace varl::framework {

namespace {
// Pane texts are kept as GBK, but Qt takes UTF-8, so every shown text passes through this
// conversion.
QString q(std::string_view gbk_text) { return QString::fromStdString(gbk_to_utf8(gbk_text)); }

// The indicators' ids.
constexpr int kIndicatorCaps = 59137, kIndicatorNum = 59138, kIndicatorScroll = 59139;
}  // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    pane0_ = new QLabel(this);
    pane1_ = new QLabel(this);
    overwrite_label_ = new QLabel(QString::fromUtf8("改写"), this);
    overwrite_label_->setEnabled(false);
    // The pane's width is the room the status bar gives it, whatever its text: a long text is
    // cut, it does not push the other panes away.
    pane0_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // As a child of pane 0, the bar's geometry is in the pane's coordinates, and only
    // Progress::resize places it.
    progress_ = new QProgressBar(pane0_);
    progress_->setTextVisible(false);
    progress_->hide();
    addWidget(pane0_, 1);
    addPermanentWidget(pane1_);
    // Asked once: if the platform gives no state now, no lock panes are made and no event filter
    // is installed for the bar's life.
    const bool lock_keys_known = platform::lock_keys().has_value();
    auto indicator = [this](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setEnabled(false);
        return l;
    };
    // Permanent widgets line up in the order added, so the two tests around 改写 put it between 数字
    // and 滚动.
    if (lock_keys_known) {
        caps_ = indicator("大写");
        num_ = indicator("数字");
        addPermanentWidget(caps_);
        addPermanentWidget(num_);
    }
    addPermanentWidget(overwrite_label_);
    if (lock_keys_known) {
        scroll_ = indicator("滚动");
        addPermanentWidget(scroll_);
        refresh_lock_keys();
        // The filter is on the whole application, so a key pressed in any widget updates the
        // indicators.
        qApp->installEventFilter(this);
    }
    show_idle();
}

void StatusBar::refresh_lock_keys() {
    // caps_ stands for all three labels, which the constructor makes under one condition. If the
    // state is unavailable at a later call, the labels keep their last state.
    if (!caps_) return;
    const std::optional<platform::LockKeys> k = platform::lock_keys();
    if (!k) return;
    caps_->setEnabled(k->caps);
    num_->setEnabled(k->num);
    scroll_->setEnabled(k->scroll);
}

QLabel* StatusBar::lock_pane(int id) const {
    switch (id) {
    case kIndicatorCaps: return caps_;
    case kIndicatorNum: return num_;
    case kIndicatorScroll: return scroll_;
    default: return nullptr;
    }
}

bool StatusBar::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // The filter only observes, and passing every event on to the base leaves delivery unchanged.
    case QEvent::ApplicationActivate: refresh_lock_keys(); break;
    default: break;
    }
    return QStatusBar::eventFilter(watched, e);
}

// A pane holds one line: a text's closing line feed is kept but not drawn (drawn, it would make
// the label two lines high and lift the text off the pane's baseline).
void StatusBar::set_pane_text(int pane, std::string_view gbk_text) {
    // Pane numbers other than 0 and 1 are ignored, so pane_texts_ is never indexed past its two
    // slots.
    QLabel* l = pane == 0 ? pane0_ : pane == 1 ? pane1_ : nullptr;
    if (!l) return;
    pane_texts_[pane] = std::string(gbk_text);
    std::string_view shown = gbk_text;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.remove_suffix(1);
    l->setText(q(shown));
}

std::string StatusBar::pane_text(int pane) const {
    return pane == 0 || pane == 1 ? pane_texts_[pane] : std::string();
}

void StatusBar::show_idle() { set_pane_text(0, gbk("就绪")); }

void StatusBar::set_overwrite(bool on) {
    overwrite_ = on;
    overwrite_label_->setEnabled(on);
}

// QMainWindow::statusBar() makes a plain QStatusBar when the window has none, and the cast then
// gives null.
StatusBar* status_bar_of(QWidget* main_window) {
    auto* mw = qobject_cast<QMainWindow*>(main_window);
    return mw ? dynamic_cast<StatusBar*>(mw->statusBar()) : nullptr;
}

Progress::Progress(StatusBar* bar, std::string_view gbk_text, int width_percent, int maximum)
    : bar_(bar), text_(gbk_text), width_percent_(width_percent) {
    if (!bar_) return;
    set_range(0, maximum, 1);
    bar_->progress_->show();
    resize();
}

Progress::~Progress() { clear(); }

void Progress::set_range(int lower, int upper, int step) {
    if (!bar_) return;
    bar_->progress_->setRange(lower, upper);
    step_ = step;
}

// The bar is shown and placed again on each call, because clear may have hidden it.
int Progress::set_pos(int pos) {
    if (!bar_) return 0;
    const int previous = bar_->progress_->value();
    bar_->progress_->show();
    resize();
    bar_->progress_->setValue(pos);
    repaint_now();
    // A reset QProgressBar reports minimum minus one. With range 0..100 after a reset, the value
    // -1 is returned as 0.
    return previous < bar_->progress_->minimum() ? bar_->progress_->minimum() : previous;
}

int Progress::set_step(int step) {
    if (!bar_) return 0;
    std::swap(step_, step);
    return step;
}

int Progress::step_it() {
    if (!bar_) return 0;
    const int v = std::max(bar_->progress_->value(), bar_->progress_->minimum());
    // Past the maximum the bar wraps to the minimum. With range 0..10, step 4 and value 8, the
    // next position 12 exceeds 10, so the new position is 0.
    return set_pos(v + step_ > bar_->progress_->maximum() ? bar_->progress_->minimum() : v + step_);
}

// This runs from the destructor as well, so leaving the scope always hides the bar and shows the
// idle text.
void Progress::clear() {
    if (!bar_) return;
    bar_->progress_->hide();
    bar_->progress_->reset();
    bar_->show_idle();
    repaint_now();
}

void Progress::resize() {
    if (!bar_) return;
    bar_->set_pane_text(0, text_);
    QWidget* pane = bar_->pane0_;
    const QFontMetrics fm(pane->font());
    // The text is measured after set_pane_text, so a closing line feed, which is not drawn, takes
    // no width.
    const int text_w = fm.horizontalAdvance(bar_->pane0_->text());
    const int blank_w = fm.horizontalAdvance(QLatin1Char(' '));
    const int left = text_w + 2 * blank_w;
    // With pane width 400, text width 60, a blank of 4 and 50 per cent, left is 68 and right is
    // 268. At 100 per cent, right is cut to 400. If left already passes the pane, the width is
    // zero.
    int right = left + pane->width() * width_percent_ / 100;
    if (right > pane->width()) right = pane->width();
    if (right < left) right = left;
    const int inset = pane->height() / 10;
    bar_->progress_->setGeometry(left, inset, right - left, pane->height() - 2 * inset);
}

void Progress::repaint_now() {
    // repaint() paints at once without running the event loop; a hidden bar is not painted.
    if (bar_->isVisible()) bar_->repaint();
}

}  // namespace varl::framework
