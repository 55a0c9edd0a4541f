// The entry of the loadable desktop window (see load_desktop_backend in analysis/runtime/window.h):
// the program's window, with the QApplication it needs when the program has none. The window ends
// with the run: the run-time destroys it at the end of the run, inside main(), first the window's
// widgets and then the application made for it, so that nothing of Qt is left to the process's exit
// handlers (where Qt's thread storage is already gone).
#include <QApplication>
#include <memory>

#include "frontend/qtwindow/window_backend.h"

namespace {

// The application of a program that had none; a base of RunWindow, so that it is made before the
// window and destroyed after it.
struct OwnApplication {
    OwnApplication() {
        if (QCoreApplication::instance() == nullptr) app = std::make_unique<QApplication>(argc, argv);
    }
    int argc = 1;
    char name[5] = "varl";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
};

class RunWindow final : private OwnApplication, public varl::qtwindow::QtWindowBackend {
  public:
    bool ends_with_run() const override { return true; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) varl::WindowBackend* varl_create_desktop_backend() {
    return new RunWindow();
}
