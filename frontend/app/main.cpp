// VARLW, the front end: the application in the program's folder, with the projects root
// "../Project" beside that folder.
#include <QApplication>
#include <filesystem>

#include "frontend/app/application.h"
#include "frontend/app/dialogs.h"
#include "frontend/platform/application.h"
#include "frontend/platform/qt_modal_ui.h"
#include "frontend/sketchkit/dialogs.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    QApplication qapp(argc, argv);
    varl::platform::prepare_application();
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec || program.empty()) program = fs::current_path();
    const fs::path root = (program / ".." / "Project").lexically_normal();

    varl::platform::QtModalUi ui;
    varl::app::QtDialogRunner dialogs;
    varl::sketchkit::QtExportRunner exporter;
    varl::app::AppServices services;
    services.ui = &ui;
    services.dialogs = &dialogs;
    services.export_runner = &exporter;
    varl::app::CVARLWApp app(program.string(), root.string(), services);
    if (!app.InitInstance()) return 1;
    const int rc = qapp.exec();
    app.ExitInstance();
    return rc;
}
