// The X connection of Qt's xcb platform, for what Qt does not tell (lock keys, window frames).
#pragma once

struct xcb_connection_t;

namespace varl::platform {

// Nothing on any other platform.
xcb_connection_t* x_connection();

}  // namespace varl::platform
