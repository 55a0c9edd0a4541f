// The state of the keyboard's lock keys (Caps Lock, Num Lock, Scroll Lock) as the display server
// keeps it. On X11 it is the XKB indicator state of the core keyboard, read by the indicators'
// names; other platforms (offscreen, Wayland) cannot tell, and give nothing.
#pragma once

#include <optional>

namespace varl::platform {

struct LockKeys {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// Nothing where the platform cannot tell the lock state.
std::optional<LockKeys> lock_keys();

}  // namespace varl::platform
