// The test application started afresh on an INI file; prints what it read back.
//   framework_probe INI recent   the recent-file list, one path a line
//   framework_probe INI frame    the placement, then "<bar id> floating horizontal" per docking bar
#include <QApplication>
#include <cstdio>
#include <string>

#include "frontend/framework/tests/test_app.h"

using namespace varl::framework;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    testing::TestApp t(argv[1]);
    const std::string mode = argv[2];
    t.load_settings();
    if (mode == "recent") {
        for (const std::string& p : t.recent_files.entries()) std::printf("%s\n", p.c_str());
        return 0;
    }
    if (mode == "frame") {
        t.frame.show();
        QApplication::processEvents();
        std::printf("%s\n", t.frame.placement().c_str());
        for (int id : {testing::bar_workspace, testing::bar_output}) {
            DockingBar* b = t.frame.docking_bar(id);
            std::printf("%d %d %d\n", id, b->is_floating() ? 1 : 0, b->is_horz_docked() ? 1 : 0);
        }
        return 0;
    }
    return 2;
}
