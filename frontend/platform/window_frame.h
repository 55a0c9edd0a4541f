// The frame a window manager draws around a top-level window (title bar and borders), as the
// window manager itself reports it. On X11 these are the window's _NET_FRAME_EXTENTS, which the
// window manager sets when it frames the window, and the window's place on the root window, both
// in device pixels. Qt's own frame margins are in logical pixels, rounded at a scale other than 1,
// and come from whatever Qt last read; this is what the screen shows now.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWindow;

namespace varl::platform {

struct DrawnFrame {
    QRect outer;       // the frame's outer rectangle on the root window, device pixels
    QMargins extents;  // the frame's widths beside the window's inside: left, top, right, bottom
};

// Whether a window manager runs that tells the frames it draws (lists _NET_FRAME_EXTENTS among
// what it supports): then a window's frame is known once the window manager has set that.
bool frame_extents_told();

// Asks the window manager to put the window's inside at `inside` (device pixels on the root
// window), its frame of `extents` around it: straight to the X server, as Qt would pass on only
// what differs from where it believes the window stands, and convert a frame's corner with the
// frame's widths it last read. False where the platform cannot (no X connection).
bool place_inside(const QWindow& window, const QRect& inside, const QMargins& extents);

// Nothing where the platform cannot tell (offscreen, Wayland), for a window not shown, before the
// window manager has framed the window, and for a window it draws no frame around.
std::optional<DrawnFrame> drawn_frame(const QWindow& window);

// The steps in which the window manager sizes the window's inside (WM_NORMAL_HINTS' size
// increments, device pixels): Qt sets them at a scale other than 1 (1 × 1 logical pixel, rounded);
// the window manager then gives a size a step at most short of one asked between two steps.
// 1 × 1 where none is set or the platform cannot tell.
QSize size_increment(const QWindow& window);

}  // namespace varl::platform
