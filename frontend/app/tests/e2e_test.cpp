// A desktop run end to end on a real X server (Xvfb, Qt's xcb platform), in process: VARLW
// makes a project from the third template through its new-project dialog and runs the chain from
// the menus in the order of the chain's table (varl-chain-order), each program answered from one
// answer file that the children inherit. As the demo does, a program whose inputs come from a
// program that did not run to its end is not started, and a program the data asks for no run of
// ends with its own line and exit code 1. Then it opens the check report, the first dead-load
// report and the live-load and combination reports in report views, the first sketch, envelope
// and force drawings in graph views, and steps the force drawing to stage 2. At each step a
// screenshot goes to the artifact folder with a structural record (the active window's title and
// menu, the trees' entries against Python's listing of RESULT and GRAPH, and ink probes of the
// active view), which the test reads back and checks.
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/gbk.h"
#include "frontend/app/ids.h"
#include "frontend/app/tests/shell_fixture.h"
#include "frontend/platform/image_probe.h"
#include "frontend/sketchkit/message_view.h"

namespace varl::app::test {
namespace {

// The export dialog answered with a file name; the type stays the first one, DXF.
struct NamedExport : sketchkit::ExportRunner {
    std::string name;
    bool DoModal(sketchkit::CFileExportDialog& dlg, const std::string&) override {
        dlg.SetFileName(name);
        return true;
    }
};

// The drawings' 17-entry palette as RGB (the layout gives 0x00BBGGRR; written here as 0xRRGGBB).
constexpr QRgb kPalette[17] = {0x000000, 0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xD2D2D2,
                               0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0x289C00, 0xFFFFFF};

// Standard output and error go to a file while the object lives (a child started meanwhile
// keeps writing there), then back where they went before.
class OutputTo {
  public:
    explicit OutputTo(const std::string& file) {
        std::fflush(stdout);
        std::fflush(stderr);
        file_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file_ < 0) return;
        for (int fd : {1, 2}) {
            saved_[fd - 1] = ::dup(fd);
            ::dup2(file_, fd);
        }
    }
    ~OutputTo() {
        if (file_ < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        for (int fd : {1, 2}) {
            ::dup2(saved_[fd - 1], fd);
            ::close(saved_[fd - 1]);
        }
        ::close(file_);
    }
    OutputTo(const OutputTo&) = delete;
    OutputTo& operator=(const OutputTo&) = delete;

  private:
    int file_ = -1;
    int saved_[2] = {-1, -1};
};

struct DesktopRun : ShellTest {
    std::vector<std::string> record;
    std::string project;

    std::string output() { return gbk_to_utf8(frame().OutputView()->Text().Text()); }
    int done_lines() { return occurrences(output(), "完成!") - occurrences(output(), "初始化系统完成!"); }

    // A program started from its menu entry; its exit code as the output bar gives it (-1 when
    // the bar gives none). The program's own lines (VARLW's children write where VARLW writes) go
    // to e2e/<program>.log: standard output and error point there while it is started.
    int run(int command, const std::string& program) {
        const int before = done_lines();
        const std::string log = platform::artifact_folder() + "/e2e/" + program + ".log";
        fs::create_directories(fs::path(log).parent_path());
        {
            const OutputTo program_lines(log);
            frame().command(command)->trigger();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->runs()->Running() == 0; }, 120000)) << program;
        int code = -1;
        if (output().find("程序" + program + "结束(退出码0)") != std::string::npos) {
            code = 0;
            EXPECT_TRUE(QTest::qWaitFor([&] { return done_lines() == before + 1; }, 60000)) << program << output();
        } else {
            const std::string head = "程序" + program + "出错结束(退出码";
            const std::size_t at = output().find(head);
            if (at != std::string::npos) code = std::atoi(output().c_str() + at + head.size());
        }
        step("run-" + program);
        return code;
    }

    // How a program of the chain ends on the third template's data.
    enum class End {
        Done,           // exit code 0 and its done signal's "完成!"
        NotAsked,       // the data asks for no such run: exit code 1 and the program's line saying so
        NotStarted      // an input comes from a program that did not run to its end
    };
    struct ChainStep {
        int command;
        const char* program;
        End end;
        const char* not_asked = "";  // the program's line when the data asks for no run of it
    };

    // The chain from the menus in the order of the chain's table. The third template asks for the
    // section checks (the railway check runs on its combinations too, to its end) but for no
    // reinforcement estimate, so varl-ps says so and varl-pf, which reads varl-ps's files, is not
    // started (as the demo does).
    void run_chain() {
        const char* no_estimate = "本计算题目没有要求进行钢筋估算";
        const ChainStep steps[] = {{kCmdRunInput, "varl-in", End::Done},
                                   {kCmdRunStatic, "varl-dd", End::Done},
                                   {kCmdRunLive, "varl-liv", End::Done},
                                   {kCmdRunModes, "varl-mod", End::Done},
                                   {kCmdRunSeismic, "varl-et", End::Done},
                                   {kCmdRunCombination, "varl-cmb", End::Done},
                                   {kCmdRunHighwayCheck, "VARL-HK", End::Done},
                                   {kCmdRunRailwayCheck, "varl-rk", End::Done},
                                   {kCmdRunDeadDiagram, "varl-df", End::Done},
                                   {kCmdRunSketch, "varl-sf", End::Done},
                                   {kCmdRunReinforcement, "varl-ps", End::NotAsked, no_estimate},
                                   {kCmdRunEnvelope, "varl-ef", End::Done},
                                   {kCmdRunQuantity, "varl-pf", End::NotStarted}};
        // The chain's table: "<program> <the programs it reads from>..." a line.
        std::map<std::string, std::vector<std::string>> inputs;
        for (const std::string& line :
             testing::split_lines(testing::command_output(testing::shell_quoted(bin + "/varl-chain-order")))) {
            std::istringstream words(line);
            std::string program, from;
            words >> program;
            std::vector<std::string>& from_list = inputs[program];
            while (words >> from) from_list.push_back(from);
        }
        ASSERT_FALSE(inputs.empty());
        std::set<std::string> completed, listed;
        for (const ChainStep& c : steps) {
            listed.insert(c.program);
            ASSERT_TRUE(inputs.count(c.program)) << c.program << " is not a line of the chain's table";
            const std::vector<std::string>& from = inputs[c.program];
            const bool ready = std::all_of(from.begin(), from.end(), [&](const std::string& p) { return completed.count(p) > 0; });
            EXPECT_EQ(ready, c.end != End::NotStarted) << c.program;
            if (!ready) continue;
            const int code = run(c.command, c.program);
            switch (c.end) {
            case End::Done: EXPECT_EQ(code, 0) << c.program; break;
            case End::NotAsked:
                EXPECT_EQ(code, 1) << c.program;
                EXPECT_NE(testing::read_file(platform::artifact_folder() + "/e2e/" + c.program + ".log").find(c.not_asked),
                          std::string::npos)
                    << c.program;
                break;
            case End::NotStarted: break;
            }
            if (code == 0) completed.insert(c.program);
        }
        // A program that joins the chain's table joins this run.
        for (const auto& [program, from] : inputs) EXPECT_TRUE(listed.count(program)) << program << " is not run";
    }

    // "all" when every palette colour of the drawing's line records (as bgfdump decodes them: the
    // colour is a line's fifth field) is a pixel of the view, else the missing indexes.
    static std::string line_colours_shown(const QImage& view, const std::string& drawing) {
        const std::vector<std::string> indexes = testing::split_lines(testing::python_code_output(
            "import sys\n"
            "sys.path.insert(0, '" + testing::source_file("tools/bgfdump") + "')\n"
            "import bgfdump\n"
            "for c in sorted({r['fields'][4] for r in bgfdump.decode(open('" + drawing + "', 'rb').read()) "
            "if r['code'] == 2}): print(c)\n"));
        std::set<QRgb> pixels;
        const QImage rgb = view.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) pixels.insert(rgb.pixel(x, y) & 0xFFFFFF);
        std::string missing;
        for (const std::string& i : indexes) {
            const int k = std::stoi(i);
            const QRgb want = k >= 0 && k <= 16 ? kPalette[k] : 0x000000;
            if (!pixels.count(want)) missing += " " + i;
        }
        return indexes.empty() ? "none" : missing.empty() ? "all" : "missing" + missing;
    }

    // The screenshot of the X screen and the record of what the window shows.
    void step(const std::string& name) {
        QApplication::processEvents();
        QTest::qWait(150);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        ASSERT_FALSE(screen.isNull());
        fs::create_directories(platform::artifact_folder() + "/e2e");
        platform::save_artifact(screen, "e2e/" + name);
        QMdiSubWindow* active = frame().mdi_area()->currentSubWindow();
        record.push_back(name + " active=" + (active ? active->windowTitle().toStdString() : std::string("-")) +
                         " menu=" + std::to_string(frame().MenuSetShown()));
        // Ink in the active view: some pixel differs from the colour at its top-left corner.
        if (active && active->widget()) {
            const QImage view = active->widget()->grab().toImage();
            const bool ink = platform::ink_box(view, platform::colour_at(view, 1, 1)).has_value();
            record.push_back(name + " ink=" + (ink ? "yes" : "no"));
            if (auto* v = dynamic_cast<framework::View*>(active->widget()); v && v->document() &&
                                                                          std::string(name).ends_with("BGF"))
                record.push_back(name + " line colours " + line_colours_shown(view, v->document()->path()));
        }
    }
};

TEST_F(DesktopRun, XcbProjectRunsAndResults) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform (an X server)";
    const std::string answers = tmp / "desktop.answers";
    // The influence surfaces for the live loading; the envelope dialog draws the first group.
    testing::write_file(answers, "influence = yes\nclose_window = yes\nef.groups = 1\npf.groups = 1\n");
    qputenv("VARL_ANSWERS", QByteArray::fromStdString(answers));
    qputenv("VARL_HEADLESS", "1");
    NamedExport dxf;
    dxf.name = tmp / "DF002.dxf";
    export_runner = &dxf;
    start();
    frame().setGeometry(20, 20, 1100, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));

    runner.answer = [&](QDialog& d) {
        auto* dlg = dynamic_cast<CNewProjectDialog*>(&d);
        if (!dlg) return true;  // the results dialog: OK on its first row
        dlg->TypeList()->setCurrentRow(2);
        dlg->SetName("desk");
        return true;
    };
    frame().route(kCmdNewProject);
    ASSERT_TRUE(app->project().is_open());
    project = root + "/desk";
    step("project");

    run_chain();
    qunsetenv("VARL_HEADLESS");
    qunsetenv("VARL_ANSWERS");

    const std::vector<std::string> shown = shown_entries(), want = listed_entries(project);
    EXPECT_EQ(std::multiset<std::string>(shown.begin(), shown.end()), std::multiset<std::string>(want.begin(), want.end()));

    const std::pair<int, const char*> opens[] = {{kCmdBrowseCheck, "input.chk"},
                                                 {kCmdReportDead, "DEAD001.OUT"},
                                                 {kCmdReportLive, "varl-liv.out"},
                                                 {kCmdReportCombination, "varl-cmb.out"},
                                                 {kCmdShowSketch, "S001.BGF"},
                                                 {kCmdShowEnvelope, "EF001.BGF"},
                                                 {kCmdShowDeadDiagram, "DF001.BGF"},
                                                 {kCmdNextStage, "DF002.BGF"}};
    for (const auto& [command, name] : opens) {
        frame().route(command);
        step(std::string("open-") + name);
    }

    // The stepped drawing exported: ezdxf audits it clean and finds, kind by kind, the entities
    // of the records bgfdump decodes (a label is its circle and its number; the layer marks 17
    // and 18 draw nothing).
    frame().route(kCmdExportDxf);
    const std::string graph = app->documents()->documents().back()->path();
    const std::string dxf_check = testing::python_code_output(
        "import sys, ezdxf\n"
        "from collections import Counter\n"
        "sys.path.insert(0, '" + testing::source_file("tools/bgfdump") + "')\n"
        "import bgfdump\n"
        "d = ezdxf.readfile('" + dxf.name + "')\n"
        "codes = Counter(r['code'] for r in bgfdump.decode(open('" + graph + "', 'rb').read()))\n"
        "kinds = Counter(e.dxftype() for e in d.modelspace())\n"
        "want = {'LINE': codes[2], 'CIRCLE': codes[3] + codes[15], 'TRACE': codes[6],\n"
        "        'TEXT': codes[12] + codes[13] + codes[14] + codes[15]}\n"
        "other = sum(v for k, v in codes.items() if k not in (2, 3, 6, 12, 13, 14, 15, 17, 18))\n"
        "print(len(d.audit().errors), other, {k: v for k, v in want.items() if v} == dict(kinds))\n");
    EXPECT_EQ(dxf_check, "0 0 True\n");

    const std::string file = platform::artifact_folder() + "/e2e/record.txt";
    {
        std::ofstream out(file);
        for (const std::string& line : record) out << line << '\n';
    }
    const std::vector<std::string> back = testing::split_lines(testing::read_file(file));
    // The titles as the files are named on disk, found without regard to letter case.
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::map<std::string, std::string> seen;
    for (const std::string& l : back) {
        const std::size_t sp = l.find(' ');
        const std::string rest = l.substr(sp + 1);
        const std::string kind = rest.starts_with("ink=") ? " ink" : rest.starts_with("line ") ? " line" : "";
        seen[l.substr(0, sp) + kind] = kind == " line" ? rest.substr(5) : rest;
    }
    for (const auto& [command, name] : opens) {
        const std::string key = std::string("open-") + name;
        const bool drawing = std::string(name).ends_with("BGF");
        EXPECT_EQ(lower(seen[key]), lower("active=" + std::string(name) + " menu=" +
                                          std::to_string(drawing ? kSetDraw : (command == kCmdBrowseCheck ? kSetCheck : kSetResult))))
            << key;
        EXPECT_EQ(seen[key + " ink"], "ink=yes") << key;
        if (drawing) {
            EXPECT_EQ(seen[key + " line"], "colours all") << key;
        }
    }
}

}  // namespace
}  // namespace varl::app::test
