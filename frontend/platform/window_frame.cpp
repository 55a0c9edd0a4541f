#include "frontend/platform/window_frame.h"

#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if VARL_HAVE_XCB_XKB
#include <xcb/xcb.h>

#include "frontend/platform/x_connection.h"
#endif

namespace varl::platform {

#if VARL_HAVE_XCB_XKB

std::optional<DrawnFrame> drawn_frame(const QWindow& window) {
    xcb_connection_t* c = x_connection();
    if (!c || !window.isVisible() || !window.handle()) return std::nullopt;
    const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
    const char name[] = "_NET_FRAME_EXTENTS";
    const xcb_intern_atom_cookie_t atom_cookie = xcb_intern_atom(c, 1, sizeof name - 1, name);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_translate_coordinates_cookie_t at_cookie = xcb_translate_coordinates(c, id, root, 0, 0);
    const xcb_get_geometry_cookie_t size_cookie = xcb_get_geometry(c, id);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, atom_cookie, nullptr);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(c, at_cookie, nullptr);
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, size_cookie, nullptr);
    xcb_get_property_reply_t* p = nullptr;
    if (atom && atom->atom != XCB_ATOM_NONE)
        p = xcb_get_property_reply(c, xcb_get_property(c, 0, id, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<DrawnFrame> f;
    // The property holds four 32-bit numbers: left, right, top, bottom.
    if (at && size && p && p->format == 32 && xcb_get_property_value_length(p) == 16) {
        std::uint32_t e[4];
        std::memcpy(e, xcb_get_property_value(p), sizeof e);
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

#else

std::optional<DrawnFrame> drawn_frame(const QWindow&) { return std::nullopt; }

#endif

}  // namespace varl::platform
