/*
 * Reads and moves the window manager's frame through Qt's X connection when built with xcb
 * support; otherwise each function gives its neutral answer (false, nothing, or 1 × 1). With xcb,
 * each public function first takes x_connection() and returns that neutral answer when there is
 * none. normal_hints decodes WM_NORMAL_HINTS for two users: place_inside reads its gravity and
 * size_increment its increments. drawn_frame sends all its independent requests before waiting on
 * any reply, so their round trips overlap. Every xcb reply is released with std::free once read.
 */
#include "frontend/platform/window_frame.h"

#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#if VARL_HAVE_XCB_XKB
#include <xcb/xcb.h>

#include "frontend/platform/x_connection.h"
#endif

namespace varl::platform {

#if VARL_HAVE_XCB_XKB

namespace {

// only_if_exists is 0, so the server creates the atom if no client has yet; XCB_ATOM_NONE comes
// back only when the reply fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t id = a ? a->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(a);
    return id;
}

// WM_NORMAL_HINTS (ICCCM 4.1.2.3): 18 numbers: the flags; x, y, width, height; the minimum and the
// maximum size; the size increments; the least and the greatest aspect (two numbers each); the
// base size; the gravity.
constexpr std::uint32_t kHintsLength = 18, kIncrementFlag = 1u << 6, kGravityFlag = 1u << 9;
// Indexes into the 18 numbers counted from the list above: flags 0, position and size 1–4, minimum
// 5–6, maximum 7–8, increments 9–10, aspects 11–14, base 15–16, gravity 17.
constexpr std::uint32_t kWidthIncrement = 9, kHeightIncrement = 10, kGravity = 17;
using NormalHints = std::array<std::uint32_t, kHintsLength>;

// The window's size hints, as set on it; nothing when it has none.
std::optional<NormalHints> normal_hints(xcb_connection_t* c, xcb_window_t id) {
    // Asks for 18 32-bit units of type WM_SIZE_HINTS; a property of another type brings back no
    // value.
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kHintsLength), nullptr);
    std::optional<NormalHints> hints;
    // Only a complete 32-bit property of exactly 18 numbers is decoded; a shorter or differently
    // formatted property, or a failed reply, yields nothing.
    if (p && p->format == 32 && xcb_get_property_value_length(p) == static_cast<int>(4 * kHintsLength)) {
        hints.emplace();
        std::memcpy(hints->data(), xcb_get_property_value(p), sizeof(NormalHints));
    }
    std::free(p);
    return hints;
}

}  // namespace

bool frame_extents_told() {
    xcb_connection_t* c = x_connection();
    if (!c) return false;
    // Both atoms are interned (created if absent), so NONE here means only that the server did not
    // answer.
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED"), extents = atom(c, "_NET_FRAME_EXTENTS");
    if (supported == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return false;
    // The root window of the connection's first screen, where the window manager publishes
    // _NET_SUPPORTED.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The list of atoms the window manager supports; a few hundred at most.
    constexpr std::uint32_t kMostAtoms = 4096;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, kMostAtoms), nullptr);
    bool told = false;
    if (p && p->format == 32) {
        const auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(p));
        // The value length is in bytes; each atom takes 4.
        const int n = xcb_get_property_value_length(p) / 4;
        told = std::find(list, list + n, extents) != list + n;
    }
    std::free(p);
    return told;
}

std::optional<DrawnFrame> drawn_frame(const QWindow& window) {
    xcb_connection_t* c = x_connection();
    if (!c || !window.isVisible() || !window.handle()) return std::nullopt;
    const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
    const char name[] = "_NET_FRAME_EXTENTS";
    // only_if_exists is 1: if no client has made the atom, no window can carry the property, so
    // NONE is returned and the property is never requested.
    const xcb_intern_atom_cookie_t atom_cookie = xcb_intern_atom(c, 1, sizeof name - 1, name);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Translating the window's (0, 0) to the root gives the inside's top-left in root coordinates,
    // the same for reparented windows.
    const xcb_translate_coordinates_cookie_t at_cookie = xcb_translate_coordinates(c, id, root, 0, 0);
    const xcb_get_geometry_cookie_t size_cookie = xcb_get_geometry(c, id);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, atom_cookie, nullptr);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(c, at_cookie, nullptr);
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, size_cookie, nullptr);
    xcb_get_property_reply_t* p = nullptr;
    // The property request needs the atom's id, so it alone waits for an earlier reply.
    if (atom && atom->atom != XCB_ATOM_NONE)
        p = xcb_get_property_reply(c, xcb_get_property(c, 0, id, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<DrawnFrame> f;
    // The property holds four 32-bit numbers: left, right, top, bottom.
    if (at && size && p && p->format == 32 && xcb_get_property_value_length(p) == 16) {
        std::uint32_t e[4];
        std::memcpy(e, xcb_get_property_value(p), sizeof e);
        // The property order is left, right, top, bottom; QMargins takes left, top, right, bottom,
        // hence e[0], e[2], e[1], e[3]. Example: 2, 2, 24, 2 gives margins (2, 24, 2, 2).
        const QMargins extents{static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]), static_cast<int>(e[3])};
        // All four nought: set before the frame is drawn (or a window without one).
        if (!extents.isNull())
            f = DrawnFrame{QRect(at->dst_x, at->dst_y, size->width, size->height).marginsAdded(extents), extents};
    }
    std::free(p);
    std::free(size);
    std::free(at);
    std::free(atom);
    return f;
}

bool place_inside(const QWindow& window, const QRect& inside, const QMargins& extents) {
    xcb_connection_t* c = x_connection();
    if (!c || !window.handle()) return false;
    const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
    // Without the gravity flag the gravity is north-west.
    std::uint32_t gravity = XCB_GRAVITY_NORTH_WEST;
    // The gravity is taken from the hints only when their flags word has the gravity bit set.
    if (const std::optional<NormalHints> hints = normal_hints(c, id); hints && ((*hints)[0] & kGravityFlag))
        gravity = (*hints)[kGravity];
    // With static gravity the window manager puts the inside where it is asked; with north-west
    // gravity the frame's corner.
    const QPoint at = gravity == XCB_GRAVITY_STATIC ? inside.topLeft()
                                                    : inside.topLeft() - QPoint(extents.left(), extents.top());
    const std::uint32_t values[] = {static_cast<std::uint32_t>(at.x()), static_cast<std::uint32_t>(at.y()),
                                    static_cast<std::uint32_t>(inside.width()), static_cast<std::uint32_t>(inside.height())};
    xcb_configure_window(c, id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // No reply is awaited, so the flush sends the request now; true means only that it was sent,
    // not that the window manager placed the window.
    xcb_flush(c);
    return true;
}

QSize size_increment(const QWindow& window) {
    xcb_connection_t* c = x_connection();
    if (!c || !window.handle()) return QSize(1, 1);
    const std::optional<NormalHints> hints = normal_hints(c, static_cast<xcb_window_t>(window.winId()));
    // Without the increment flag the numbers at 9 and 10 are not meaningful and 1 × 1 is returned.
    if (!hints || !((*hints)[0] & kIncrementFlag)) return QSize(1, 1);
    // An increment of 0 set by a client is raised to 1, so callers can divide or round by it.
    return QSize(std::max<int>(1, static_cast<int>((*hints)[kWidthIncrement])),
                 std::max<int>(1, static_cast<int>((*hints)[kHeightIncrement])));
}

#else

bool frame_extents_told() { return false; }
QSize size_increment(const QWindow&) { return QSize(1, 1); }
bool place_inside(const QWindow&, const QRect&, const QMargins&) { return false; }
std::optional<DrawnFrame> drawn_frame(const QWindow&) { return std::nullopt; }

#endif

}  // namespace varl::platform
