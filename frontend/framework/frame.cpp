#include "frontend/framework/frame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "frontend/framework/settings.h"
#include "frontend/framework/status.h"
#include "frontend/platform/qt_modal_ui.h"
#include "frontend/platform/window_frame.h"

namespace varl::framework {

namespace {
constexpr const char* key_window_pos = "WindowPos";
// The widths of the normal window's frame, "left,top,right,bottom" in logical pixels: the inside
// of a window placed maximised is the saved rectangle less them.
constexpr const char* key_window_frame = "WindowFrame";
constexpr const char* key_bar_state = "BarState";
constexpr int show_normal = 1, show_minimised = 2, show_maximised = 3;
constexpr unsigned restore_to_maximised = 2;
}  // namespace

// ---- toolbars and docking bars ----

ToolCombo::ToolCombo(QWidget* parent) : QComboBox(parent) {
    // `activated` comes from the user's choice only, never from setCurrentIndex.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (on_chosen) on_chosen(index);
    });
}

ToolBar::ToolBar(int id, const QString& title, QWidget* parent) : QToolBar(title, parent), id_(id) {
    setObjectName(QStringLiteral("toolbar-%1").arg(id));
}

ToolCombo* ToolBar::add_combo(int width) {
    auto* c = new ToolCombo(this);
    c->setFixedWidth(width);
    addWidget(c);
    return c;
}

DockingBar::DockingBar(int id, const QString& title, QWidget* parent) : QDockWidget(title, parent), id_(id) {
    setObjectName(QStringLiteral("bar-%1").arg(id));
}

bool DockingBar::is_horz_docked() const {
    if (isFloating()) return false;
    auto* mw = qobject_cast<QMainWindow*>(parentWidget());
    if (!mw) return false;
    const Qt::DockWidgetArea a = mw->dockWidgetArea(const_cast<DockingBar*>(this));
    return a == Qt::TopDockWidgetArea || a == Qt::BottomDockWidgetArea;
}

std::vector<QIcon> DockingBar::set_button_images(std::vector<QIcon> images) {
    std::swap(images_, images);
    return images;
}

void DockingBar::contextMenuEvent(QContextMenuEvent* e) {
    if (menu_)
        menu_->popup(e->globalPos());
    else
        QDockWidget::contextMenuEvent(e);
}

// ---- main frame ----

MainFrame::MainFrame(CommandTarget* application, QWidget* parent) : QMainWindow(parent), application_(application) {
    setObjectName(QStringLiteral("main-frame"));
    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(mdi_);
    status_ = new StatusBar(this);
    setStatusBar(status_);
    setDockOptions(dockOptions() | QMainWindow::AllowNestedDocks);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w) w->showMaximized();
        update_commands();
    });
    update_timer_ = new QTimer(this);
    update_timer_->setSingleShot(true);
    update_timer_->setInterval(0);
    connect(update_timer_, &QTimer::timeout, this, &MainFrame::update_commands);
    if (QClipboard* clipboard = QApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &MainFrame::request_update_commands);
    qApp->installEventFilter(this);
}

MainFrame::~MainFrame() {
    qApp->removeEventFilter(this);
    update_timer_->stop();
    // The document windows close while the frame's parts go: they must not reach back.
    disconnect(mdi_, nullptr, this, nullptr);
    commands_.clear();
}

QAction* MainFrame::command(int id, const QString& text) {
    auto it = commands_.find(id);
    if (it != commands_.end()) {
        if (!text.isEmpty()) it->second->setText(text);
        return it->second;
    }
    auto* a = new QAction(text, this);
    a->setData(id);
    // Added to the frame so that its accelerator works without a menu.
    addAction(a);
    connect(a, &QAction::triggered, this, [this, id] { route(id); });
    commands_.emplace(id, a);
    return a;
}

ChildFrame* MainFrame::active_child() const { return dynamic_cast<ChildFrame*>(mdi_->activeSubWindow()); }

View* MainFrame::active_view() const {
    ChildFrame* c = active_child();
    return c ? c->view() : nullptr;
}

namespace {
// The command chain, first to last.
std::array<CommandTarget*, 5> chain(MainFrame& frame, CommandTarget* application) {
    View* v = frame.active_view();
    return {v, v ? v->document() : nullptr, frame.active_child(), &frame, application};
}
}  // namespace

bool MainFrame::route(int id) {
    for (CommandTarget* t : chain(*this, application_))
        if (t && t->on_command(id)) {
            update_commands();
            return true;
        }
    return false;
}

void MainFrame::update_commands() {
    const auto targets = chain(*this, application_);
    for (auto& [id, action] : commands_) {
        CommandState state;
        const bool decided = std::any_of(targets.begin(), targets.end(), [&state, id = id](CommandTarget* t) {
            return t && t->on_update_command(id, state);
        });
        if (!decided)
            state.enabled = std::any_of(targets.begin(), targets.end(),
                                        [id = id](const CommandTarget* t) { return t && t->handles_command(id); });
        action->setEnabled(state.enabled);
        action->setCheckable(state.checkable);
        if (state.checkable) action->setChecked(state.checked);
    }
}

void MainFrame::request_update_commands() {
    if (!update_timer_->isActive()) update_timer_->start();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::ShortcutOverride: update_commands(); break;
    case QEvent::Show:
        // A menu shows the states as they are when it opens.
        if (qobject_cast<QMenu*>(watched)) update_commands();
        break;
    case QEvent::KeyPress:
        // Escape in a menu of the menu bar closes it and, with it, the menu bar's keyboard mode:
        // otherwise the letters typed next would go to the bar's titles, with nothing on screen
        // saying where they went.
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && qobject_cast<QMenu*>(watched))
            QTimer::singleShot(0, this, [this] {
                if (QApplication::activePopupWidget() || !menuBar()->hasFocus()) return;
                QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(menuBar(), &leave);
            });
        request_update_commands();
        break;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::InputMethod:
    case QEvent::FocusIn: request_update_commands(); break;
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton) request_update_commands();
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainFrame::set_accelerator(int id, const QKeySequence& keys) { command(id)->setShortcut(keys); }

void MainFrame::install_menu_pictures(const std::vector<ButtonStrip>& strips) {
    for (const ButtonStrip& s : strips) {
        int index = 0;
        for (int id : s.ids) {
            if (id == 0) continue;
            const QImage picture = s.strip.copy(index * s.button_width, 0, s.button_width, s.strip.height());
            ++index;
            QAction* a = command(id);
            if (a->icon().isNull()) a->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
    }
}

ToolBar* MainFrame::add_tool_bar(int id, const QString& title, Qt::ToolBarArea area) {
    if (tool_bar(id)) return nullptr;
    auto* t = new ToolBar(id, title, this);
    addToolBar(area, t);
    toolbars_.push_back(t);
    return t;
}

ToolBar* MainFrame::tool_bar(int id) const {
    auto it = std::find_if(toolbars_.begin(), toolbars_.end(), [id](ToolBar* t) { return t->id() == id; });
    return it == toolbars_.end() ? nullptr : *it;
}

void MainFrame::dock_left_of(ToolBar* bar, ToolBar* neighbour) {
    if (!bar || !neighbour || bar == neighbour) return;
    removeToolBar(bar);
    insertToolBar(neighbour, bar);
    bar->show();
}

void MainFrame::dock_right_of(ToolBar* bar, ToolBar* neighbour) {
    if (!bar || !neighbour || bar == neighbour) return;
    const bool shown = !neighbour->isHidden();
    // Qt inserts before a bar only: the bar goes before the neighbour, then the neighbour before it.
    dock_left_of(bar, neighbour);
    removeToolBar(neighbour);
    insertToolBar(bar, neighbour);
    neighbour->setVisible(shown);
}

DockingBar* MainFrame::add_docking_bar(int id, const QString& title, Qt::DockWidgetArea area) {
    if (docking_bar(id)) return nullptr;
    auto* b = new DockingBar(id, title, this);
    b->setAllowedAreas(Qt::AllDockWidgetAreas);
    addDockWidget(area, b);
    docking_bars_.push_back(b);
    return b;
}

DockingBar* MainFrame::docking_bar(int id) const {
    auto it = std::find_if(docking_bars_.begin(), docking_bars_.end(), [id](DockingBar* b) { return b->id() == id; });
    return it == docking_bars_.end() ? nullptr : *it;
}

BarLists MainFrame::bar_lists() const {
    BarLists lists;
    lists.docking_bars.assign(docking_bars_.begin(), docking_bars_.end());
    lists.toolbars.assign(toolbars_.begin(), toolbars_.end());
    return lists;
}

QMenu* MainFrame::bar_menu() { return createPopupMenu(); }

void MainFrame::insert_popup(QMenu* menu, int index) {
    const QList<QAction*> actions = menuBar()->actions();
    QAction* before = index >= 0 && index < actions.size() ? actions[index] : nullptr;
    menuBar()->insertMenu(before, menu);
}

void MainFrame::remove_popup(QMenu* menu) { menuBar()->removeAction(menu->menuAction()); }

void MainFrame::show_modeless(QDialog* dialog) {
    dialog->setModal(false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->parentWidget()) dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    dialog->show();
}

void MainFrame::show_view(View& v) {
    auto* child = new ChildFrame(*this, v);
    mdi_->addSubWindow(child);
    child->showMaximized();
    mdi_->setActiveSubWindow(child);
    request_update_commands();
}

void MainFrame::activate_view(View& v) {
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* c = dynamic_cast<ChildFrame*>(w); c && c->view() == &v) {
            mdi_->setActiveSubWindow(c);
            c->showMaximized();
            return;
        }
}

void MainFrame::close_view(View& v) {
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* c = dynamic_cast<ChildFrame*>(w); c && c->view() == &v) {
            c->close_now();
            request_update_commands();
            return;
        }
}

QMargins MainFrame::frame_margins() const {
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

void MainFrame::place_frame(const QRect& r) {
    // The inside's rectangle is given, never the frame's corner: Qt would convert that with the
    // frame's widths it last read, and a window made with its frame's corner asked for is one
    // whose every later move Qt converts so.
    placed_margins_ = frame_margins();
    setGeometry(r.marginsRemoved(placed_margins_));
}

namespace {

// Qt maps a window's logical coordinates to device pixels about its screen's origin o at the
// window's ratio r: device = o + round((logical − o)·r). These give the logical coordinate whose
// device coordinate is the nearest at or above (up) or at or below (down) a device coordinate.
int logical_up(int device, int origin, double ratio) {
    return origin + static_cast<int>(std::ceil((device - origin) / ratio - 1e-9));
}
int logical_down(int device, int origin, double ratio) {
    return origin + static_cast<int>(std::floor((device - origin) / ratio + 1e-9));
}

}  // namespace

QRect MainFrame::free_device_area() const {
    const double r = windowHandle()->devicePixelRatio();
    const QPoint o = screen()->geometry().topLeft();
    const QRect a = screen()->availableGeometry();
    // Rounded inwards, so that a frame inside it is inside the logical area too.
    const int left = o.x() + static_cast<int>(std::ceil((a.left() - o.x()) * r - 1e-9));
    const int top = o.y() + static_cast<int>(std::ceil((a.top() - o.y()) * r - 1e-9));
    const int right = o.x() + static_cast<int>(std::floor((a.left() + a.width() - o.x()) * r + 1e-9));
    const int bottom = o.y() + static_cast<int>(std::floor((a.top() + a.height() - o.y()) * r + 1e-9));
    return QRect(left, top, right - left, bottom - top);
}

QMargins MainFrame::logical_extents(const QMargins& e) const {
    const double r = windowHandle()->devicePixelRatio();
    return QMargins(qRound(e.left() / r), qRound(e.top() / r), qRound(e.right() / r), qRound(e.bottom() / r));
}

bool MainFrame::fit_drawn_frame(std::optional<QRect> wanted) {
    const std::optional<platform::DrawnFrame> f = windowHandle() ? platform::drawn_frame(*windowHandle()) : std::nullopt;
    if (!f) return false;
    const QRect free = free_device_area();
    if (!wanted && free.contains(f->outer)) return true;
    const double r = windowHandle()->devicePixelRatio();
    const QPoint o = screen()->geometry().topLeft();
    const QMargins e = f->extents;
    // The inside asked for: the placement less the frame's widths in logical pixels, as
    // outer_rect adds them, so that a placement saved comes back to the same logical pixel.
    // Given as it stands where its drawn frame lies in the free area.
    std::optional<QRect> inside_wanted;
    if (wanted) {
        inside_wanted = wanted->marginsRemoved(logical_extents(e));
        if (inside_wanted->width() > 0 && inside_wanted->height() > 0 &&
            free.contains(device_rect(*inside_wanted).marginsAdded(e))) {
            give_inside(*inside_wanted, e, true);
            return true;
        }
    }
    // The frame as drawn, or where the placement asks for it (in device pixels), with the inside
    // it leaves.
    const QRect outer = inside_wanted ? device_rect(*inside_wanted).marginsAdded(e) : f->outer;
    const QSize inside = inside_wanted ? inside_wanted->size().expandedTo(QSize(1, 1)) : size();
    // That inside, or as much of it as the free area leaves beside the frame; then the frame, of
    // that size, moved no further than into the free area.
    const int w = std::max(1, std::min(inside.width(), logical_down(free.width() - e.left() - e.right(), 0, r)));
    const int h = std::max(1, std::min(inside.height(), logical_down(free.height() - e.top() - e.bottom(), 0, r)));
    const int outer_w = qRound(w * r) + e.left() + e.right(), outer_h = qRound(h * r) + e.top() + e.bottom();
    const int last_x = free.left() + free.width() - outer_w, last_y = free.top() + free.height() - outer_h;
    const int fx = std::clamp(outer.left(), free.left(), std::max(free.left(), last_x));
    const int fy = std::clamp(outer.top(), free.top(), std::max(free.top(), last_y));
    // The inside's corner, in logical pixels: against the far edge rounded back, elsewhere
    // forward. The inside is given, computed from the frame the window manager reports, not
    // the frame's corner, which Qt would convert with the frame's widths it last read.
    const auto corner = [&](int at, int origin, bool far) {
        return far ? logical_down(at, origin, r) : logical_up(at, origin, r);
    };
    give_inside(QRect(QPoint(corner(fx + e.left(), o.x(), fx > free.left() && fx == last_x),
                             corner(fy + e.top(), o.y(), fy > free.top() && fy == last_y)),
                      QSize(w, h)),
                e, wanted.has_value());
    return true;
}

QRect MainFrame::device_rect(const QRect& l) const {
    const double r = windowHandle()->devicePixelRatio();
    const QPoint o = screen()->geometry().topLeft();
    return QRect(o.x() + qRound((l.left() - o.x()) * r), o.y() + qRound((l.top() - o.y()) * r), qRound(l.width() * r),
                 qRound(l.height() * r));
}

void MainFrame::give_inside(const QRect& inside, const QMargins& device_extents, bool wanted) {
    // Only a placement asked for is watched until it stands.
    asked_outer_.reset();
    if (wanted) asked_outer_ = device_rect(inside).marginsAdded(device_extents);
    if (!platform::place_inside(*windowHandle(), device_rect(inside), device_extents)) setGeometry(inside);
    settle_clock_.start();
}

void MainFrame::start_settling() {
    settle_clock_.start();
    if (settling_) return;
    settling_ = true;
    settle_start_.start();
    // Also without an event: a window manager may frame a window without moving it.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        keep_on_screen();
        if (!settling_) poll->deleteLater();
    });
    poll->start(kSettlePollMs);
}

namespace {

// `outer` cut to the size of `free` and moved into it: a rectangle with its frame fitted to the
// screen's free area.
QRect fitted_into(QRect outer, const QRect& free) {
    outer.setSize(outer.size().boundedTo(free.size()));
    outer.moveLeft(std::clamp(outer.left(), free.left(), free.right() + 1 - outer.width()));
    outer.moveTop(std::clamp(outer.top(), free.top(), free.bottom() + 1 - outer.height()));
    return outer;
}

}  // namespace

void MainFrame::fit_to_screen() {
    QScreen* sc = screen();
    if (!sc || isMaximized()) return;
    start_settling();
    if (fit_drawn_frame()) return;
    QMargins m = frame_margins();
    if (m.isNull()) {
        // Not framed yet: room for a frame is kept, so that the title bar is on the screen
        // before the window manager tells the frame's widths.
        if (!platform::screenless_platform()) m = kReservedFrame;
    }
    setGeometry(fitted_into(geometry().marginsAdded(m), sc->availableGeometry()).marginsRemoved(m));
}

bool stands_as_asked(const QRect& outer, const QRect& asked, const QSize& step) {
    return outer.topLeft() == asked.topLeft() && std::abs(outer.width() - asked.width()) < step.width() &&
           std::abs(outer.height() - asked.height()) < step.height();
}

void MainFrame::keep_on_screen() {
    if (!settling_) return;
    if (settle_clock_.elapsed() > kSettleMs) {
        settling_ = false;
        return;
    }
    if (!isVisible() || isMaximized() || isMinimized() || !screen()) return;
    // The time to settle counts from the framing: a busy window manager may frame late.
    const bool framed = windowHandle() && (platform::drawn_frame(*windowHandle()) || !frame_margins().isNull());
    if (!framed && settle_start_.elapsed() < kFramingLimitMs) settle_clock_.start();
    note_drawn_frame();
    // Once the window manager has framed the window: the placement asked for, fitted, and then
    // the frame as the screen shows it.
    // The placement is asked for again until the frame stands as asked: a window manager may
    // still place or size a new window on its own after it has told the frame. It stands as asked
    // where it lies there and is as large less than one of the window manager's size steps: a size
    // between two steps is never given (asked again, it would undo every move and resize of the
    // user's while the window settles).
    if (const std::optional<platform::DrawnFrame> f = windowHandle() ? platform::drawn_frame(*windowHandle()) : std::nullopt;
        wanted_ && f && asked_outer_ && stands_as_asked(f->outer, *asked_outer_, platform::size_increment(*windowHandle())))
        wanted_.reset();
    if (fit_drawn_frame(wanted_)) {
        if (settle_start_.elapsed() > kFramingLimitMs) wanted_.reset();
        return;
    }
    // Where the window manager tells its frames, what Qt has of the frame before that is not
    // used: Qt may have read it before the window manager had drawn it.
    if (frame_margins().isNull() || (platform::frame_extents_told() && settle_start_.elapsed() < kFramingLimitMs))
        return;
    if (wanted_) place_frame(*std::exchange(wanted_, std::nullopt));
    if (!screen()->availableGeometry().contains(geometry().marginsAdded(frame_margins()))) fit_to_screen();
}

bool MainFrame::event(QEvent* e) {
    const bool handled = QMainWindow::event(e);
    switch (e->type()) {
    case QEvent::WindowActivate:
        // Asked once the activation is over: a question opened inside it would take the
        // activation from the window that is being activated.
        if (!std::exchange(activation_pending_, true))
            QTimer::singleShot(0, this, [this] {
                activation_pending_ = false;
                on_activated();
            });
        break;
    case QEvent::WindowStateChange:
        // Back from maximised: the window manager gives the rectangle it had before, which is
        // fitted with the frame it now has. A window restored maximised and never normal since
        // is given the rectangle it was saved with, frame and all: the window manager may know
        // no normal rectangle of its own for a window mapped maximised (it then gives the whole
        // screen). It is asked again while the window settles until the frame stands as asked,
        // so that a restore of the window manager's that comes later does not win.
        // Maximised while it runs: the normal rectangle it had is the one it comes back to.
        if (auto* change = static_cast<QWindowStateChangeEvent*>(e);
            !(change->oldState() & Qt::WindowMaximized) && isMaximized() && !restore_outer_ && normal_outer_)
            restore_outer_ = normal_outer_;
        if (auto* change = static_cast<QWindowStateChangeEvent*>(e);
            (change->oldState() & Qt::WindowMaximized) && !isMaximized() && !isMinimized() && isVisible()) {
            if (const std::optional<QRect> back = std::exchange(restore_outer_, std::nullopt);
                back && !platform::screenless_platform()) {
                wanted_ = back;
                asked_outer_.reset();
                start_settling();
                fit_drawn_frame(wanted_);
            } else {
                fit_to_screen();
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Expose:
        // Where no window manager tells its frame, the rectangle asked for is given as soon as
        // Qt knows the frame's widths.
        if (wanted_ && !frame_margins().isNull() && QGuiApplication::platformName() != QLatin1String("xcb"))
            place_frame(*std::exchange(wanted_, std::nullopt));
        // What the screen shows is kept for the placement saved when the window has closed.
        note_drawn_frame();
        // While the window manager settles the new window (its frame, a placement asked for at
        // another scale), each move or resize it makes is checked: the window with its frame is
        // fitted again whenever it does not lie in the screen's free area.
        keep_on_screen();
        break;
    default: break;
    }
    return handled;
}

void MainFrame::on_activated() {
    if (documents_) documents_->check_files_on_disk();
}

void MainFrame::note_drawn_frame() {
    if (!isVisible() || isMinimized() || !windowHandle() || !screen()) return;
    const std::optional<platform::DrawnFrame> f = platform::drawn_frame(*windowHandle());
    if (f) drawn_extents_ = logical_extents(f->extents);
    if (!isMaximized() && !isFullScreen()) {
        normal_extents_ = f ? *drawn_extents_ : frame_margins();
        // Taken when the inside moves or changes size: the window manager takes a normal window's
        // borders off as it begins to maximise it, before the window is told that it is maximised.
        if (f && (!normal_outer_ || geometry() != normal_inside_)) {
            normal_inside_ = geometry();
            normal_outer_ = geometry().marginsAdded(*drawn_extents_);
        }
    }
}

QRect MainFrame::outer_rect() const {
    // A window not yet shown stands where set_placement asked, its frame still unknown.
    if (wanted_ && !isVisible()) return *wanted_;
    if (!isMaximized() && !isMinimized()) return geometry().marginsAdded(drawn_extents_ ? *drawn_extents_ : frame_margins());
    // The rectangle it comes back to, with the frame of a normal window: the maximised window's
    // frame (a title bar without borders) would move the rectangle up and make it taller at every
    // start. Restored maximised and never normal since: the rectangle as it was saved.
    if (restore_outer_ && isMaximized()) return *restore_outer_;
    return normalGeometry().marginsAdded(normal_extents_ ? *normal_extents_ : placed_margins_);
}

std::string MainFrame::placement() const {
    const bool maximised = isMaximized();
    const int show = maximised ? show_maximised : isMinimized() ? show_minimised : show_normal;
    const QRect r = outer_rect();
    return QStringLiteral("%1,%2,-1,-1,-1,-1,%3,%4,%5,%6")
        .arg(maximised ? restore_to_maximised : 0u)
        .arg(show)
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height())
        .toStdString();
}

std::optional<QMargins> MainFrame::placement_frame() const {
    if (normal_extents_ && !normal_extents_->isNull()) return normal_extents_;
    return restore_extents_;
}

bool MainFrame::set_placement(const std::string& text, std::optional<QMargins> normal_frame) {
    const QStringList parts = QString::fromStdString(text).split(',');
    if (parts.size() != 10) return false;
    std::array<long long, 10> n{};
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toLongLong(&ok);
        if (!ok) return false;
    }
    const int w = int(n[8] - n[6]), h = int(n[9] - n[7]);
    if (w <= 0 || h <= 0) return false;
    wanted_ = QRect(int(n[6]), int(n[7]), w, h);
    place_frame(*wanted_);
    if (!frame_margins().isNull()) wanted_.reset();
    if (n[1] == show_maximised || (n[1] == show_minimised && (n[0] & restore_to_maximised))) {
        // The rectangle it comes back to when no longer maximised, fitted, is given as the inside
        // that the window manager restores, worked out with the frame the window had when last
        // normal (else the room kept for one): the window manager keeps that inside and gives it
        // back, and nothing of ours places the window while it settles, so that nothing races the
        // window manager's own restore. A resize after maximising would make it normal again.
        wanted_.reset();
        const QRect saved{int(n[6]), int(n[7]), w, h};
        restore_outer_ = screen() ? fitted_into(saved, screen()->availableGeometry()) : saved;
        restore_extents_ = normal_frame;
        const QMargins e = normal_frame ? *normal_frame : platform::screenless_platform() ? QMargins() : kReservedFrame;
        const QRect inside = restore_outer_->marginsRemoved(e);
        if (inside.width() > 0 && inside.height() > 0) setGeometry(inside);
        showMaximized();
    } else {
        showNormal();
        // The rectangle asked for is given once the frame is known.
        if (wanted_) start_settling();
    }
    return true;
}

void MainFrame::save_settings(Profile& profile) const {
    profile.write_string(section_settings, key_window_pos, placement());
    if (const std::optional<QMargins> e = placement_frame())
        profile.write_string(section_settings, key_window_frame,
                             QStringLiteral("%1,%2,%3,%4").arg(e->left()).arg(e->top()).arg(e->right()).arg(e->bottom()).toStdString());
    profile.write_string(section_settings, key_bar_state, saveState().toBase64().toStdString());
    profile.sync();
}

bool MainFrame::restore_settings(const Profile& profile, QPoint offset) {
    std::optional<QMargins> frame;
    const QStringList e = QString::fromStdString(profile.read_string(section_settings, key_window_frame)).split(',');
    if (e.size() == 4) {
        std::array<int, 4> v{};
        bool all = true;
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            v[i] = e[i].trimmed().toInt(&ok);
            all = all && ok && v[i] >= 0 && v[i] < kMaxFrameWidth;
        }
        if (all) frame = QMargins(v[0], v[1], v[2], v[3]);
    }
    std::string placement = profile.read_string(section_settings, key_window_pos);
    if (!offset.isNull()) {
        QStringList n = QString::fromStdString(placement).split(',');
        bool ok = n.size() == 10;
        for (int i = 6; ok && i < 10; ++i)
            n[i] = QString::number(n[i].trimmed().toLongLong(&ok) + (i % 2 == 0 ? offset.x() : offset.y()));
        if (ok) placement = n.join(',').toStdString();
    }
    const bool placed = set_placement(placement, frame);
    const std::string state = profile.read_string(section_settings, key_bar_state);
    if (!state.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
    return placed;
}

void MainFrame::closeEvent(QCloseEvent* e) {
    // The placement is saved after the window has gone: what the screen shows now is kept.
    note_drawn_frame();
    if (documents_ && !documents_->close_all()) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

// ---- child frame ----

ChildFrame::ChildFrame(MainFrame& frame, View& view) : frame_(frame), view_(&view) {
    setWidget(&view);
    // The program's own picture, not the toolkit's, before the document's title.
    setWindowIcon(frame.windowIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    if (Document* d = view.document()) setWindowTitle(QString::fromStdString(d->title()));
    // A document that comes to stand for another file (the next stage) retitles its views.
    connect(&view, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
}

void ChildFrame::close_now() {
    closing_ = true;
    close();
}

void ChildFrame::closeEvent(QCloseEvent* e) {
    Document* d = view_ ? view_->document() : nullptr;
    if (!closing_ && d && frame_.documents()) {
        if (d->views().size() > 1) {
            d->remove_view(*view_);
        } else if (!frame_.documents()->close(*d, view_)) {
            e->ignore();
            return;
        }
    }
    QMdiSubWindow::closeEvent(e);
}

}  // namespace varl::framework
