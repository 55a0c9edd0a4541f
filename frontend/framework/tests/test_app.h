// A small application over the framework for the tests: text documents under four templates
// (".dat", ".chk", ".bgf" and the fallback), a main frame with menus, two docking bars, toolbars
// with a drop-down list, a scripted modal UI and a profile in a given INI file.
#pragma once

#include <QMenu>
#include <string>
#include <vector>

#include "frontend/framework/documents.h"
#include "frontend/framework/frame.h"
#include "frontend/framework/settings.h"
#include "frontend/platform/modal_ui.h"

namespace varl::framework::testing {

// Commands of the test application.
enum TestCommand { cmd_open = 57601, cmd_save = 57603, cmd_print = 57607, cmd_probe = 33000, cmd_other = 33001 };
// Bars of the test application.
enum TestBar { bar_workspace = 200, bar_output = 201, toolbar_main = 128, toolbar_edit = 146, toolbar_view = 159 };

// A document holding its file's bytes.
class TextDocument : public Document {
  public:
    explicit TextDocument(std::string kind) : kind(std::move(kind)) {}
    std::string kind;  // the name of the template that made it
    std::string bytes;
    std::vector<std::string>* log = nullptr;  // commands handled, as "document"
    bool handles_probe = false;

    bool on_command(int id) override;

  protected:
    bool read_file(const std::string& path, std::string& error) override;
    bool write_file(const std::string& path, std::string& error) override;
};

class TextView : public View {
  public:
    std::vector<std::string>* log = nullptr;
    bool handles_probe = false;
    bool on_command(int id) override;
};

class TestApp : public CommandTarget {
  public:
    explicit TestApp(const std::string& ini_path);
    ~TestApp() override;

    TextDocument* open(const std::string& path);

    bool on_command(int id) override;
    bool on_update_command(int id, CommandState& state) override;

    platform::ScriptedModalUi ui;
    MainFrame frame{this};
    DocumentManager documents;
    Profile profile;
    RecentList recent_files{section_recent_files, entry_recent_file, 4};
    RecentList recent_projects{section_recent_projects, entry_recent_project, 4};
    std::vector<std::string> closed;  // paths of the documents whose closing was noticed
    std::vector<std::string> log;     // handlers reached
    bool app_handles_probe = true;
    bool probe_enabled = true;
    ToolCombo* combo = nullptr;
    QMenu* file_menu = nullptr;
    QMenu* view_menu = nullptr;

    // Saves the recent lists, the placement and the bar states.
    void save_settings();
    void load_settings();
};

}  // namespace varl::framework::testing
