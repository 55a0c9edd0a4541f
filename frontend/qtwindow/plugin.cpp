// The entry of the loadable desktop window (see load_desktop_backend in analysis/runtime/window.h):
// makes the program's QApplication when it has none, and its window.
#include <QApplication>

#include "frontend/qtwindow/window_backend.h"

extern "C" __attribute__((visibility("default"))) varl::WindowBackend* varl_create_desktop_backend() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "varl";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);  // lives as long as the program
    }
    return new varl::qtwindow::QtWindowBackend();
}
