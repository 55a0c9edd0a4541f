/*
 * Builds the application the tests run against: four text-document templates sharing one log,
 * menus, two toolbars with a drop-down list, menu pictures cut from generated strips, and two
 * docking bars whose bar menu also fills the view menu. A cmd_probe command is taken by the
 * document, the view or the application according to their handles_probe or app_handles_probe
 * flags, and each handler that takes it appends its own name to log. save_settings and
 * load_settings pass the profile through both recent lists and the frame in the same order, and
 * saving ends with a sync so that a new process can read the file.
 */
#include "frontend/framework/tests/test_app.h"

#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QTextEdit>
#include <fstream>
#include <sstream>

#include "common/gbk.h"

namespace varl::framework::testing {

// Takes cmd_probe only when handles_probe is set; the log is optional.
bool TextDocument::on_command(int id) {
    if (id != cmd_probe || !handles_probe) return false;
    if (log) log->push_back("document");
    return true;
}

// Read in binary mode, so the bytes are kept exactly; on failure the error is a GBK message.
bool TextDocument::read_file(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = gbk("无法读入");
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

bool TextDocument::write_file(const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The stream is checked after writing, so a failure to open or to write both set the error and
    // return false.
    if (!out) error = gbk("无法写出");
    return static_cast<bool>(out);
}

bool TextView::on_command(int id) {
    if (id != cmd_probe || !handles_probe) return false;
    if (log) log->push_back("view");
    return true;
}

namespace {
// name is copied into the template and captured by value in make_document, since ending is moved
// away; every document and view gets the same log pointer.
DocTemplate text_template(std::string name, std::string ending, std::vector<std::string>* log) {
    DocTemplate t;
    t.name = name;
    t.ending = std::move(ending);
    t.make_document = [name, log] {
        auto d = std::make_unique<TextDocument>(name);
        d->log = log;
        return d;
    };
    // The view is made without looking at the document.
    t.make_view = [log](Document&) {
        auto* v = new TextView;
        v->log = log;
        return v;
    };
    return t;
}

// A row of count tiles, each 16 x 15; hues step by 60 degrees, so up to six tiles differ, which
// lets the picture tests tell pictures apart.
QImage button_strip(int count) {
    QImage strip(16 * count, 15, QImage::Format_RGB32);
    QPainter p(&strip);
    for (int i = 0; i < count; ++i) p.fillRect(16 * i, 0, 16, 15, QColor::fromHsv(i * 60 % 360, 200, 220));
    return strip;
}
}  // namespace

TestApp::TestApp(const std::string& ini_path)
    : documents(ui, frame, [this](Document& d) { closed.push_back(d.path()); }), profile(ini_path) {
    documents.add_template(text_template("data", ".dat", &log));
    documents.add_template(text_template("check", ".chk", &log));
    documents.add_template(text_template("draw", ".bgf", &log));
    // The fallback template has an empty ending and takes files that no other template matches.
    documents.set_fallback(text_template("result", "", &log));
    frame.set_documents(&documents);
    frame.setWindowTitle("VARLW");

    file_menu = frame.menuBar()->addMenu(QString::fromUtf8("文件(&F)"));
    file_menu->addAction(frame.command(cmd_open, QString::fromUtf8("打开(&O)")));
    file_menu->addAction(frame.command(cmd_save, QString::fromUtf8("保存(&S)")));
    file_menu->addAction(frame.command(cmd_print, QString::fromUtf8("打印(&P)")));
    file_menu->addAction(frame.command(cmd_probe, QString::fromUtf8("试验命令")));
    view_menu = frame.menuBar()->addMenu(QString::fromUtf8("查看(&V)"));

    ToolBar* main_bar = frame.add_tool_bar(toolbar_main, QString::fromUtf8("标准"));
    main_bar->addAction(frame.command(cmd_open));
    main_bar->addAction(frame.command(cmd_save));
    main_bar->addAction(frame.command(cmd_probe));
    combo = main_bar->add_combo(160);
    combo->addItems({QString::fromUtf8("第一章 控制变量"), QString::fromUtf8("第二章 材料"),
                     QString::fromUtf8("第三章 截面")});
    ToolBar* edit_bar = frame.add_tool_bar(toolbar_edit, QString::fromUtf8("编辑"));
    edit_bar->addAction(frame.command(cmd_print));
    edit_bar->addAction(frame.command(cmd_other, QString::fromUtf8("其他")));
    // The first strip has 3 pictures for four ids: the 0 takes none, so cmd_probe gets the third;
    // the second strip serves cmd_print and cmd_other in order.
    frame.install_menu_pictures({{button_strip(3), 16, {cmd_open, cmd_save, 0, cmd_probe}},
                                 {button_strip(2), 16, {cmd_print, cmd_other}}});

    DockingBar* workspace = frame.add_docking_bar(bar_workspace, "Workspace", Qt::LeftDockWidgetArea);
    workspace->setWidget(new QTextEdit(QString::fromUtf8("项目")));
    DockingBar* output = frame.add_docking_bar(bar_output, QString::fromUtf8("输出"), Qt::BottomDockWidgetArea);
    output->setWidget(new QTextEdit(QString::fromUtf8("初始化系统完成!")));
    // Both docking bars share the frame's bar menu, whose actions are also added to the view menu.
    for (DockingBar* b : {workspace, output}) b->set_menu(frame.bar_menu());
    for (QAction* a : frame.bar_menu()->actions()) view_menu->addAction(a);
    frame.set_accelerator(cmd_open, QKeySequence(Qt::CTRL | Qt::Key_O));
    frame.resize(900, 640);
}

// The documents go first (their views are detached), then the frame with the windows; nothing
// is asked.
TestApp::~TestApp() = default;

TextDocument* TestApp::open(const std::string& path) {
    auto* d = static_cast<TextDocument*>(documents.open(path));
    // Only a successful open enters the recent list, under the path the document reports rather
    // than the argument.
    if (d) recent_files.add(d->path());
    return d;
}

bool TestApp::on_command(int id) {
    if (id != cmd_probe || !app_handles_probe) return false;
    log.push_back("application");
    return true;
}

// Reports a state only for cmd_probe, enabled as probe_enabled says.
bool TestApp::on_update_command(int id, CommandState& state) {
    if (id != cmd_probe) return false;
    state.enabled = probe_enabled;
    return true;
}

void TestApp::save_settings() {
    recent_files.save(profile);
    recent_projects.save(profile);
    frame.save_settings(profile);
    // The sync writes the file to disk, so a probe process started next reads what was saved.
    profile.sync();
}

void TestApp::load_settings() {
    recent_files.load(profile);
    recent_projects.load(profile);
    // Loads in the same order that save_settings saves.
    frame.restore_settings(profile);
}

}  // namespace varl::framework::testing
