#include "frontend/platform/lock_keys.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if VARL_HAVE_XCB_XKB
#include <xcb/xcb.h>
// The XKB header names a member "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "frontend/platform/x_connection.h"
#endif

namespace varl::platform {

#if VARL_HAVE_XCB_XKB
namespace {

bool use_xkb(xcb_connection_t* c) {
    xcb_xkb_use_extension_reply_t* r =
        xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool ok = r && r->supported;
    std::free(r);
    return ok;
}

// The state of the core keyboard's indicator of that name; nothing when it has none.
std::optional<bool> indicator(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(atom);
    if (a == XCB_ATOM_NONE) return std::nullopt;
    xcb_xkb_get_named_indicator_reply_t* r = xcb_xkb_get_named_indicator_reply(
        c,
        xcb_xkb_get_named_indicator(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                    XCB_XKB_ID_DFLT_XI_ID, a),
        nullptr);
    std::optional<bool> on;
    if (r && r->found) on = r->on != 0;
    std::free(r);
    return on;
}

}  // namespace

std::optional<LockKeys> lock_keys() {
    xcb_connection_t* c = x_connection();
    if (!c || !use_xkb(c)) return std::nullopt;
    const std::optional<bool> caps = indicator(c, "Caps Lock");
    if (!caps) return std::nullopt;
    return LockKeys{*caps, indicator(c, "Num Lock").value_or(false), indicator(c, "Scroll Lock").value_or(false)};
}

#else

std::optional<LockKeys> lock_keys() { return std::nullopt; }

#endif

}  // namespace varl::platform
