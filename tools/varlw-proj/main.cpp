// varlw-proj: the front end's project operations from the command line, as VARLW performs them.
//
//   varlw-proj new [--type N] [--answer yes|no] [--program-dir DIR] LOCATION NAME
//   varlw-proj open [--program-dir DIR] PROJECT
//   varlw-proj add [--program-dir DIR] PROJECT DATAFILE
//   varlw-proj list PROJECT
//
// PROJECT is a project file (.bpj) or a project folder. The program folder written to path.pth is
// the folder of this program unless --program-dir names another. Exit code 0 on success, 1 when the
// operation failed (its message on standard error), 2 on a usage error.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/gbk.h"
#include "frontend/app/project/names.h"
#include "frontend/app/project/project.h"
#include "frontend/app/trees/workspace.h"

namespace {

namespace fs = std::filesystem;
using namespace varl;
using namespace varl::app;

const char kUsage[] =
    "usage: varlw-proj new [--type N] [--answer yes|no] [--program-dir DIR] LOCATION NAME\n"
    "       varlw-proj open [--program-dir DIR] PROJECT\n"
    "       varlw-proj add [--program-dir DIR] PROJECT DATAFILE\n"
    "       varlw-proj list PROJECT\n"
    "  new      makes the project NAME in the folder LOCATION/NAME from the data template of\n"
    "           bridge type N (1..4, default 1)\n"
    "  open     opens a project (rewrites its path.pth) and prints its data files\n"
    "  add      adds a data file to the project and makes it the current data file\n"
    "  list     prints the data-file list and the workspace trees of a project\n"
    "  --answer the answer to a question about an existing data file (yes keeps it)\n";

// Prints the message and then the whole usage text to standard error and returns 2, so each caller
// can end with `return usage_error(...)` to exit with the usage-error code.
int usage_error(const std::string& what) {
    std::fprintf(stderr, "varlw-proj: %s\n%s", what.c_str(), kUsage);
    return 2;
}

// Questions are answered from --answer; messages go to standard error, output-bar lines to
// standard output, both in UTF-8.
class TerminalHost : public ProjectHost {
  public:
    // Empty unless --answer was given; when set, every question gets this same answer.
    std::optional<Answer> answer;
    // Set when a question came in without --answer and was answered with Cancel.
    bool unanswered = false;

    // The second and third parameters are ignored; without --answer the question is printed with a
    // hint, and the operation gets Cancel.
    Answer ask(const std::string& question, bool, Answer) override {
        if (answer) return *answer;
        std::fprintf(stderr, "varlw-proj: %s\nvarlw-proj: answer with --answer yes or --answer no\n",
                     gbk_to_utf8(question).c_str());
        unanswered = true;
        return Answer::Cancel;
    }
    // Texts arrive in GBK and are converted to UTF-8; a newline is added only when the text lacks
    // one, so "done\n" and "done" both print one line.
    void message(const std::string& text) override {
        std::fprintf(stderr, "varlw-proj: %s", gbk_to_utf8(text).c_str());
        if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
    }
    // Output-bar lines are written as they are, with no newline added.
    void output(const std::string& line) override { std::fputs(gbk_to_utf8(line).c_str(), stdout); }
};

// Reads the /proc/self/exe link to find the folder of this program; if the link cannot be read,
// the current working directory is used.
std::string own_folder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path().string() : exe.parent_path().string();
}

// lexically_normal removes "." and ".." without touching the disk: "a/../b" run from /home gives
// "/home/b".
std::string absolute(const std::string& p) {
    return fs::absolute(p).lexically_normal().string();
}

// The project file a PROJECT argument names (a file-system path), or empty.
std::string project_file_of(const std::string& arg) {
    // The error_code overloads do not throw; a path that cannot be examined counts as neither a
    // folder nor a file, and the result is empty.
    std::error_code ec;
    if (fs::is_directory(arg, ec)) return find_project_file(absolute(arg));
    return fs::is_regular_file(arg, ec) ? absolute(arg) : std::string();
}

void print_data_files(const Project& p) {
    std::printf("project %s\n", gbk_to_utf8(p.project_file()).c_str());
    std::printf("current data file %s\n", gbk_to_utf8(p.data_file()).c_str());
    for (const DataFileEntry& e : p.data_file_order())
        std::printf("data file %d %s\n", e.list_index, gbk_to_utf8(e.path).c_str());
    const RunValues& r = p.run_values();
    // The four run values are printed in order with %ld.
    std::printf("run values %ld %ld %ld %ld\n", r.stage_count, r.combination_count, r.check_flag, r.reserved);
}

// Reads the data-file list and the project file directly, without a Project, so nothing is
// rewritten or saved.
int list_project(const std::string& file) {
    const std::string folder = fs::path(file).parent_path().string();
    DataFileList list;
    // The data-file list lies in the same folder as the project file.
    list.SetPath(folder + "/" + kDataFileListName);
    for (int i = 0; i < list.count(); ++i)
        std::printf("data file %d %s\n", i, gbk_to_utf8(list.GetAt(i).value_or("")).c_str());
    ProjectFileContent c = read_project_file(file);
    for (std::size_t t = 0; t < c.trees.size(); ++t) {
        std::printf("tree %zu\n", t + 1);
        // Each item is indented 2 × depth + 2 spaces: depth 0 gives 2 spaces, depth 1 gives 4.
        for (const TreeItem& item : c.trees[t])
            std::printf("%s%s  %d %d %d\n", std::string(2 * static_cast<std::size_t>(item.depth) + 2, ' ').c_str(),
                        gbk_to_utf8(item.text).c_str(), item.image, item.selected_image, item.data);
    }
    // Notes are printed as they are, without GBK conversion.
    for (const std::string& note : c.notes) std::fprintf(stderr, "varlw-proj: %s\n", note.c_str());
    return 0;
}

int run(int argc, char** argv) {
    if (argc < 2) return usage_error("no command");
    const std::string command = argv[1];
    std::vector<std::string> args;
    std::string program_dir = own_folder();
    int type = 1;
    TerminalHost host;
    // Options may come anywhere after the command; an option in last place has no value, so it
    // falls through to the "--" branch and is reported as unknown.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--type" && has_value) {
            const std::string v = argv[++i];
            // Only one digit from 1 to kBridgeTypes is accepted, so "10" is rejected by its
            // length.
            if (v.size() != 1 || v[0] < '1' || v[0] > '0' + kBridgeTypes) return usage_error("--type takes 1 to " + std::to_string(kBridgeTypes));
            type = v[0] - '0';
        } else if (a == "--answer" && has_value) {
            const std::string v = argv[++i];
            if (v != "yes" && v != "no") return usage_error("--answer takes yes or no");
            // If --answer is given more than once, the last one wins.
            host.answer = v == "yes" ? Answer::Yes : Answer::No;
        } else if (a == "--program-dir" && has_value) {
            program_dir = absolute(argv[++i]);
        } else if (a.rfind("--", 0) == 0) {
            return usage_error("unknown option " + a);
        } else {
            args.push_back(a);
        }
    }
    // stored_path gives the GBK form of a path, or nothing when the path has no GBK form; the
    // Project works with GBK paths only.
    std::optional<std::string> program_dir_g = stored_path(program_dir);
    if (!program_dir_g) return usage_error("the program folder " + program_dir + " cannot be stored in GBK");
    Project project(host, *program_dir_g);

    if (command == "new") {
        if (args.size() != 2) return usage_error("new takes LOCATION and NAME");
        const std::optional<std::string> name = checked_project_name(args[1]);
        // A name that checked_project_name rejects still forms the folder from the raw argument;
        // CreateProjectWithWorkspace then receives that raw name.
        const std::string folder = absolute(args[0]) + "/" + name.value_or(args[1]);
        Workspace workspace;
        if (!CreateProjectWithWorkspace(project, workspace, host, folder, args[1], type)) return 1;
        print_data_files(project);
        return 0;
    }
    if (command != "open" && command != "add" && command != "list") return usage_error("unknown command " + command);
    // add takes PROJECT and DATAFILE; open and list take PROJECT alone.
    if (args.size() != (command == "add" ? 2u : 1u)) return usage_error(command + ": wrong number of arguments");
    const std::string file = project_file_of(args[0]);
    if (file.empty()) {
        std::fprintf(stderr, "varlw-proj: no project file in %s\n", args[0].c_str());
        return 1;
    }
    // list returns here, before OpenProject, so the project's path.pth stays as it was.
    if (command == "list") return list_project(file);
    const std::optional<std::string> file_g = stored_path(file);
    if (!file_g || !project.OpenProject(*file_g)) {
        std::fprintf(stderr, "varlw-proj: cannot open the project %s\n", file.c_str());
        return 1;
    }
    if (command == "add") {
        const std::string data = absolute(args[1]);
        std::error_code ec;
        const std::optional<std::string> data_g = stored_path(data);
        // The data file must exist as a regular file and have a GBK path before it is given to the
        // project.
        if (!fs::is_regular_file(data, ec) || !data_g) {
            std::fprintf(stderr, "varlw-proj: %s is not a data file that can be added\n", data.c_str());
            return 1;
        }
        // The file is added first and then made current; if either step fails, the command exits
        // with 1 without saving.
        if (!project.AddDataFile(*data_g) || !project.SetCurrentDataFile(*data_g)) return 1;
    }
    // The project file is saved without asking when the front end ends.
    if (!project.SaveProject()) return 1;
    // Printed after the save, so the listing shows the state that was written.
    print_data_files(project);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Exceptions thrown by any operation turn into exit code 1, with their message on standard
    // error.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varlw-proj: %s\n", e.what());
        return 1;
    }
}
