// The main frame's status bar and the progress control that a long operation shows in it.
// Pane 0 holds a text and, while an operation runs, its bar; pane 1 a second text; then the
// indicators 大写, 数字, 改写 and 滚动, each enabled while its state is on. The lock keys' panes
// exist only where the platform tells their state (X11); they follow it at every key and every
// activation of the application. With nothing running pane 0 shows the idle text "就绪".
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <string>
#include <string_view>

class QProgressBar;

namespace varl::framework {

class StatusBar : public QStatusBar {
  public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Texts are GBK.
    void set_pane_text(int pane, std::string_view gbk_text);
    std::string pane_text(int pane) const;
    void show_idle();
    void set_overwrite(bool on);
    bool overwrite() const { return overwrite_; }
    // The lock keys' panes shown anew from the platform's state.
    void refresh_lock_keys();
    // The pane of a lock key (59137 大写, 59138 数字, 59139 滚动), or nothing where the platform
    // cannot tell.
    QLabel* lock_pane(int id) const;

    QWidget* pane0() const { return pane0_; }
    QProgressBar* progress() const { return progress_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    friend class Progress;
    QLabel* pane0_;
    QLabel* pane1_;
    std::string pane_texts_[2];  // as set (GBK), a closing line feed included
    QLabel* overwrite_label_;
    QLabel* caps_ = nullptr;
    QLabel* num_ = nullptr;
    QLabel* scroll_ = nullptr;
    QProgressBar* progress_;
    bool overwrite_ = false;
};

// The bar of one long operation, made on the stack for its duration. SetPos repaints the status
// bar at once and processes no events, so a synchronous operation shows its progress while
// the user's input waits until the operation is over. Without a status bar it does nothing.
// The maximum is kept whole (no cut to 16 bits). Its end shows the idle text again.
class Progress {
  public:
    Progress(StatusBar* bar, std::string_view gbk_text, int width_percent, int maximum);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    bool created() const { return bar_ != nullptr; }
    void set_range(int lower, int upper, int step);
    int set_pos(int pos);    // the previous position
    int set_step(int step);  // the previous step
    int step_it();           // advances by the step; the previous position
    void clear();
    // Places the bar after the text: text width plus two blanks from the pane's left, the given
    // per cent of the pane's width, a tenth of its height above and below.
    void resize();

  private:
    void repaint_now();
    StatusBar* bar_;
    std::string text_;
    int width_percent_;
    int step_ = 1;
};

// The status bar of a main window, or nothing.
StatusBar* status_bar_of(QWidget* main_window);

}  // namespace varl::framework
