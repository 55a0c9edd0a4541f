// The frame layer: an MDI main window whose document windows are always maximised, docking bars,
// toolbars (with drop-down lists), menus whose items show the pictures of the toolbar buttons of
// the same command, popups inserted and removed, accelerators, the status bar, and the window
// placement and bar states kept in the profile.
#pragma once

#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "frontend/framework/commands.h"
#include "frontend/framework/documents.h"

class QMdiArea;

namespace varl::framework {

class Profile;
class StatusBar;

// A drop-down list on a toolbar. `on_chosen` hears the user's choice only; selections made by
// code stay quiet.
class ToolCombo : public QComboBox {
  public:
    explicit ToolCombo(QWidget* parent = nullptr);
    std::function<void(int index)> on_chosen;
};

class ToolBar : public QToolBar {
  public:
    ToolBar(int id, const QString& title, QWidget* parent = nullptr);
    int id() const { return id_; }
    // A drop-down list of the given width in place of a button.
    ToolCombo* add_combo(int width);

  private:
    int id_;
};

class DockingBar : public QDockWidget {
  public:
    DockingBar(int id, const QString& title, QWidget* parent = nullptr);
    int id() const { return id_; }
    bool is_floating() const { return isFloating(); }
    // Docked at the top or the bottom of the frame.
    bool is_horz_docked() const;
    // The menu the bar shows on a right click on it.
    void set_menu(QMenu* menu) { menu_ = menu; }
    QMenu* menu() const { return menu_; }
    // The pictures of the bar's buttons; returns the previous ones.
    std::vector<QIcon> set_button_images(std::vector<QIcon> images);
    const std::vector<QIcon>& button_images() const { return images_; }

  protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    int id_;
    QMenu* menu_ = nullptr;
    std::vector<QIcon> images_;
};

// The pictures of a row of toolbar buttons: one strip, `ids` naming the command of each button
// (0 for a separator, which has no picture).
struct ButtonStrip {
    QImage strip;
    int button_width = 16;
    std::vector<int> ids;
};

// Both lists of bars that a graph view asks the frame for.
struct BarLists {
    std::vector<QWidget*> docking_bars;
    std::vector<QWidget*> toolbars;
};

class ChildFrame;

// Whether a frame drawn at `outer` stands where it was asked to (`asked`), device pixels: at the
// same corner, and as large less than one of the window manager's size steps (`step`), as it gives
// no size between two steps.
bool stands_as_asked(const QRect& outer, const QRect& asked, const QSize& step);

class MainFrame : public QMainWindow, public CommandTable, public ViewHost {
  public:
    // `application` is the last target of the command chain.
    explicit MainFrame(CommandTarget* application = nullptr, QWidget* parent = nullptr);
    ~MainFrame() override;

    void set_documents(DocumentManager* documents) { documents_ = documents; }
    DocumentManager* documents() const { return documents_; }
    QMdiArea* mdi_area() const { return mdi_; }
    StatusBar* status() const { return status_; }

    // The one action of a command; made on first use.
    QAction* command(int id, const QString& text = {});
    // Runs a command through the chain; false when no target took it.
    bool route(int id);
    // Asks the chain for the state of every command and applies it to its action.
    void update_commands();
    // The same once the events now waiting are handled: what the states depend on (the text,
    // the selection, the undo steps, the clipboard, the documents open) has changed or may have.
    // Requests made meanwhile are served by one update.
    void request_update_commands();
    void set_accelerator(int id, const QKeySequence& keys);
    // Gives each command of the strips its button's picture (menus and buttons alike).
    void install_menu_pictures(const std::vector<ButtonStrip>& strips);

    // A toolbar with an id no other toolbar has; nothing when the id is taken.
    ToolBar* add_tool_bar(int id, const QString& title, Qt::ToolBarArea area = Qt::TopToolBarArea);
    ToolBar* tool_bar(int id) const;
    // Docks `bar` on the row of `neighbour`, directly to its left.
    void dock_left_of(ToolBar* bar, ToolBar* neighbour);
    // Docks `bar` on the row of `neighbour`, directly to its right; `neighbour` keeps its
    // visibility.
    void dock_right_of(ToolBar* bar, ToolBar* neighbour);
    DockingBar* add_docking_bar(int id, const QString& title, Qt::DockWidgetArea area);
    DockingBar* docking_bar(int id) const;
    BarLists bar_lists() const;
    // The menu listing the bars with their visibility.
    QMenu* bar_menu();

    // Menus of the menu bar: inserted before position `index` (appended when out of range).
    void insert_popup(QMenu* menu, int index);
    void remove_popup(QMenu* menu);

    // Shows a dialog that does not block; it is deleted when it closes.
    void show_modeless(QDialog* dialog);

    // The active document window's view, or nothing.
    View* active_view() const;
    ChildFrame* active_child() const;

    // ViewHost
    void show_view(View& v) override;
    void activate_view(View& v) override;
    void close_view(View& v) override;

    // Window placement as ten numbers "flags,show,minx,miny,maxx,maxy,left,top,right,bottom",
    // the last four the window's rectangle with its frame (title bar and borders) when shown
    // normally.
    std::string placement() const;
    // False (nothing changed) when the text does not hold ten numbers. `normal_frame`: the widths
    // of the frame the window had when last normal (placement_frame), by which a window placed
    // maximised is given the inside that the window manager gives back when it is made normal.
    bool set_placement(const std::string& text, std::optional<QMargins> normal_frame = std::nullopt);
    // The widths (logical pixels) of the frame of the window when last seen normal, or those it was
    // placed with; nothing when neither is known.
    std::optional<QMargins> placement_frame() const;
    // A window (not maximised) that with its frame is larger than its screen's free area, or
    // reaches out of it, made as large as the area allows and moved into it, frame and all. The
    // frame is known only once the window manager has framed the window: until then the window
    // is fitted with room kept for a frame, and given the rectangle set_placement asked for and
    // fitted again to the device pixel by the frame the window manager reports having drawn.
    // A window no longer maximised is fitted in the same way.
    void fit_to_screen();
    void save_settings(Profile& profile) const;
    // Restores placement and bar states, the placement moved by `offset` (logical pixels; fitted
    // to the screen as any placement); false when no valid placement was stored.
    bool restore_settings(const Profile& profile, QPoint offset = {});

  protected:
    void closeEvent(QCloseEvent* e) override;
    // Watches the input of every window of the application: a key or a click may change the
    // text, the selection or the focus, so the states follow it; before a key is matched against
    // the accelerators, and when a menu opens, the states are brought up to date at once.
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;
    // The window became the active one (after the activation's events are handled): the files of
    // the open documents changed on disk are asked about.
    virtual void on_activated();

  private:
    // The frame's widths (title bar and borders) as Qt has them; none while the window is not
    // framed yet.
    QMargins frame_margins() const;
    // Places the window so that its rectangle with the frame is `r` (as far as the frame is known).
    void place_frame(const QRect& r);
    // The screen's free area in device pixels, rounded inwards.
    QRect free_device_area() const;
    // When the window manager tells the frame it has drawn (platform::drawn_frame): the window
    // placed so that with that frame it is `wanted` (logical pixels), if given, and the frame,
    // if it leaves the screen's free area, fitted into it to the device pixel. False when the
    // frame is not told.
    bool fit_drawn_frame(std::optional<QRect> wanted = std::nullopt);
    // The window's rectangle with its frame in logical pixels, as shown normally: its inside as
    // Qt has it with the frame's widths as last drawn (kept, since a closed window has none), or
    // else as Qt has them. set_placement takes the same widths off again.
    QRect outer_rect() const;
    // A logical rectangle in device pixels as Qt maps it: about the screen's origin, corner and
    // size each rounded.
    QRect device_rect(const QRect& logical) const;
    // The window's inside put at `inside` (logical pixels) by the window manager, told the frame's
    // widths it has drawn (device pixels); `wanted`: as a placement asked for.
    void give_inside(const QRect& inside, const QMargins& device_extents, bool wanted);
    // A frame's widths told in device pixels, in logical pixels (each rounded).
    QMargins logical_extents(const QMargins& device_extents) const;
    void note_drawn_frame();
    // For a while after a placement the window is watched as the window manager frames and
    // places it (keep_on_screen, at every move and resize and at a short period).
    void start_settling();
    // While settling: once framed, the placement asked for is applied and the window fitted
    // again when, frame and all, it leaves the screen's free area.
    void keep_on_screen();

    CommandTarget* application_;
    QTimer* update_timer_;
    bool activation_pending_ = false;
    // How long after the last placement the window is kept on its screen as the window manager
    // frames and places it: a window manager takes some hundred milliseconds at most.
    static constexpr qint64 kSettleMs = 3000;
    // How long a window not framed yet is waited for (no window manager may ever frame it).
    static constexpr qint64 kFramingLimitMs = 30000;
    // The room kept for a frame not drawn yet (a title bar and borders as window managers draw
    // them), so that a window placed before its frame is known has its title bar on the screen.
    static constexpr QMargins kReservedFrame{8, 32, 8, 8};
    // A frame's width beyond which a stored one is not taken (logical pixels).
    static constexpr int kMaxFrameWidth = 200;
    static constexpr int kSettlePollMs = 50;
    bool settling_ = false;
    QElapsedTimer settle_clock_;  // since the last placement
    QElapsedTimer settle_start_;  // since settling began
    std::optional<QRect> wanted_;    // the rectangle with frame that set_placement asked for
    // The frame's rectangle give_inside last asked for as a placement asked for (device pixels).
    std::optional<QRect> asked_outer_;
    // The widths of the frame the window manager drew, as last seen (logical pixels), and the
    // frame's widths as last seen on the normal window (drawn, else as Qt has them): a maximised
    // window's frame is another (no borders).
    std::optional<QMargins> drawn_extents_, normal_extents_;
    // The frame's widths place_frame took off the rectangle it was given: a maximised window that
    // was never normal saves its normal rectangle with them, so that the next start gives the
    // same inside again.
    QMargins placed_margins_;
    // The rectangle with frame a window restored maximised comes back to, as the profile saved it
    // (fitted to the screen), until it has been normal: it is saved as it came, since its normal
    // frame is known only once it is normal, and the inside worked out from a guess of that frame
    // would shift or grow the rectangle from start to start.
    // Also the rectangle a window maximised while it runs comes back to: the normal window's, as
    // last seen (normal_outer_), taken when it is maximised, so that it comes back to it as it does
    // across a restart (the geometry the toolkit has then may already be the maximised one).
    std::optional<QRect> restore_outer_;
    // The normal window's rectangle with its drawn frame, as last seen (logical pixels).
    std::optional<QRect> normal_outer_;
    QRect normal_inside_;  // the inside it was taken with
    // The normal frame's widths the rectangle above was placed with (from the profile).
    std::optional<QMargins> restore_extents_;
    DocumentManager* documents_ = nullptr;
    QMdiArea* mdi_;
    StatusBar* status_;
    std::map<int, QAction*> commands_;
    std::vector<ToolBar*> toolbars_;
    std::vector<DockingBar*> docking_bars_;
};

// A document window: one view, always maximised in the MDI area. Closing it closes its document
// after the save question; cancelled, the window stays.
class ChildFrame : public QMdiSubWindow, public CommandTable {
  public:
    ChildFrame(MainFrame& frame, View& view);
    View* view() const { return view_; }
    // Closes the window without asking (its document is being closed).
    void close_now();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    MainFrame& frame_;
    View* view_;
    bool closing_ = false;
};

}  // namespace varl::framework
