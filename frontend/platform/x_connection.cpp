/*
 * Gives Qt's xcb connection only in a build with xcb support, while a QGuiApplication exists and
 * runs on the xcb platform; null in every other case.
 */
#include "frontend/platform/x_connection.h"

#include <QGuiApplication>

namespace varl::platform {

xcb_connection_t* x_connection() {
#if VARL_HAVE_XCB_XKB
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
#else
    return nullptr;
#endif
}

}  // namespace varl::platform
