// The application run in the test's process: the program folder is the build's bin/, the
// projects root and the profile's XDG_CONFIG_HOME are in a temporary folder, every question is
// answered from a script and VARLW's own dialogs are filled and answered by a function.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>

#include "analysis/testing/support.h"
#include "frontend/app/application.h"
#include "frontend/app/dialogs.h"
#include "frontend/app/main_frame.h"
#include "frontend/platform/modal_ui.h"
#include "frontend/sketchkit/export_dialog.h"

namespace varl::app::test {

namespace fs = std::filesystem;

// How often `what` stands in `text`, the occurrences not overlapping.
inline int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class ScriptedRunner : public DialogRunner {
  public:
    std::function<bool(QDialog&)> answer;
    int runs = 0;
    bool Run(QDialog& dialog) override {
        ++runs;
        return answer ? answer(dialog) : false;
    }
};

struct ShellTest : ::testing::Test {
    testing::TempDir tmp{"varlw-shell"};
    std::string bin = testing::env_or("VARL_BIN", ".");
    std::string root = tmp / "Project";
    platform::ScriptedModalUi ui;
    platform::ModalUi* desktop_ui = nullptr;  // asks in place of `ui` when a test sets it
    ScriptedRunner runner;
    sketchkit::ExportRunner* export_runner = nullptr;  // the drawings' export dialog, when a test answers it
    std::unique_ptr<CVARLWApp> app;

    // The profile and the done signal's sockets in the test's own folders.
    ShellTest() {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(tmp / "config"));
        const std::string run = tmp / "run";
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(run));
    }
    ~ShellTest() override {
        app.reset();
        qunsetenv("XDG_RUNTIME_DIR");
    }

    // A VARLW window of the test's own, not yet started, asking through `u`, its dialogs answered
    // by the test's runner, without a splash.
    std::unique_ptr<CVARLWApp> new_window(platform::ModalUi& u) {
        AppServices s;
        s.ui = &u;
        s.dialogs = &runner;
        s.export_runner = export_runner;
        s.splash = false;
        s.splash_pause_ms = 0;
        return std::make_unique<CVARLWApp>(bin, root, s);
    }

    CVARLWApp& start(bool splash = false, int pause_ms = 0) {
        AppServices s;
        s.ui = desktop_ui ? desktop_ui : &ui;
        s.dialogs = &runner;
        s.export_runner = export_runner;
        s.splash = splash;
        s.splash_pause_ms = pause_ms;
        app = std::make_unique<CVARLWApp>(bin, root, s);
        EXPECT_TRUE(app->InitInstance());
        QApplication::processEvents();
        return *app;
    }
    // A normal end: the frame closes, the profile is written.
    void stop() {
        app->frame()->close();
        app->ExitInstance();
        app.reset();
    }
    // An abnormal end: nothing is written.
    void crash() { app.reset(); }

    // Starts with the fixture project of tmp/fix open; the document of its data file a.dat.
    framework::Document* start_in_fixture() {
        const std::string project = fixture_project(tmp / "fix");
        start();
        EXPECT_TRUE(app->OpenProject(project));
        return app->LastOpenedDocument();
    }

    CMainFrame& frame() { return *app->frame(); }

    // The entries of the three trees' categories as the windows show them, one a line:
    // tree|category|entry.
    std::vector<std::string> shown_entries() {
        std::vector<std::string> shown;
        for (int t = 0; t < 3; ++t) {
            QTreeWidget* tree = frame().TreeView(t);
            for (int r = 0; r < tree->topLevelItemCount(); ++r)
                for (int c = 0; c < tree->topLevelItem(r)->childCount(); ++c) {
                    QTreeWidgetItem* cat = tree->topLevelItem(r)->child(c);
                    for (int e = 0; e < cat->childCount(); ++e)
                        shown.push_back(std::to_string(t) + "|" + cat->text(0).toStdString() + "|" +
                                        cat->child(e)->text(0).toStdString());
                }
        }
        return shown;
    }
    // The same entries as Python lists them from the files of project folder `d` (the data files,
    // the stage reports, the single reports, the stage sketches, displacement, force and stress
    // drawings, the dead-load envelopes, the envelope drawings of groups 1 to the combination
    // count of path.pth line 6, and the section-check report or else the estimate's report and
    // drawing by the check flag of line 7).
    static std::vector<std::string> listed_entries(const std::string& d) {
        return testing::split_lines(testing::python_code_output(
            "import os, re\n"
            "d = '" + d + "'\n"
            "pth = open(os.path.join(d, 'path.pth'), 'rb').read().split(b'\\n')\n"
            "groups, check = int(pth[5]), int(pth[6])\n"
            "singles = {'tendon.out': '0|其余计算结果|预应力钢筋伸长量', 'varl-liv.out': '0|活载计算结果|活载结果',\n"
            "           'varl-mod.out': '0|动力计算结果|自振特性计算结果', 'varl-et.out': '0|动力计算结果|地震响应分析结果',\n"
            "           'varl-cmb.out': '0|其余计算结果|组合结果'}\n"
            "if check == 1: singles['varl-chk.out'] = '0|其余计算结果|截面验算结果'\n"
            "else: singles['varl-ps.out'] = '0|其余计算结果|钢筋用量估算结果'\n"
            "for f in sorted(os.listdir(os.path.join(d, 'DATA'))): print('0|原始数据|' + f.lower())\n"
            "for f in sorted(os.listdir(os.path.join(d, 'RESULT'))):\n"
            "    m = re.fullmatch(r'dead(\\d+)\\.out', f.lower())\n"
            "    if m: print('0|恒载计算结果|施工阶段' + m.group(1))\n"
            "    if f.lower() in singles: print(singles[f.lower()])\n"
            "kinds = {'s': '1|结构简图|', 'dd': '1|恒载变形图|', 'df': '2|恒载内力图|', 'ds': '2|恒载应力图|'}\n"
            "for f in sorted(os.listdir(os.path.join(d, 'GRAPH'))):\n"
            "    m = re.fullmatch(r'([a-z]+)(\\d+)\\.bgf', f.lower())\n"
            "    if m and m.group(1) in kinds: print(kinds[m.group(1)] + '施工阶段' + m.group(2))\n"
            "    if m and m.group(1) == 'ef' and 1 <= int(m.group(2)) <= groups: print('2|内力包络图|包络图' + m.group(2))\n"
            "    if f.lower() == 'de.bgf': print('2|恒载内力包络图|恒载内力包络图')\n"
            "    if f.lower() == 'se.bgf': print('2|恒载内力包络图|恒载应力包络图')\n"
            "    if f.lower() == 'pf.bgf' and check == 0: print('1|钢筋用量图|钢筋用量图')\n"));
    }
    std::string ini() const { return tmp / "config/varl/VARLW.ini"; }

    // A project folder written from the file layouts: DATA/a.dat, b.dat and c.dat (the small
    // bridge's data), VARLW.dpr listing the three in that order, fix.bpj with three empty trees
    // and path.pth naming a.dat. Returns the project file.
    std::string fixture_project(const std::string& dir) const {
        testing::python_code_output(
            "import os, struct\n"
            "d = '" + dir + "'\n"
            "for s in ('DATA', 'TEMP', 'RESULT', 'GRAPH'): os.makedirs(os.path.join(d, s), exist_ok=True)\n"
            "src = open('" + testing::source_file("examples/small-bridge/DATA/small.dat") + "', 'rb').read()\n"
            "files = [os.path.join(d, 'DATA', n) for n in ('a.dat', 'b.dat', 'c.dat')]\n"
            "for f in files: open(f, 'wb').write(src)\n"
            "open(os.path.join(d, 'VARLW.dpr'), 'wb').write(struct.pack('<i', 3) + "
            "b''.join(f.encode('gbk').ljust(260, b'\\0') for f in files))\n"
            "open(os.path.join(d, 'fix.bpj'), 'wb').write(b'OVER\\r\\nOVER\\r\\nOVER\\r\\n')\n"
            "open(os.path.join(d, 'path.pth'), 'wb').write(('\\n'.join(['" + bin + "', d, files[0], "
            "'0', '0', '0', '0', '0']) + '\\n').encode('gbk'))\n");
        return dir + "/fix.bpj";
    }
};

}  // namespace varl::app::test
