// Fuzz target of VARLW's start with its last project: the first byte picks the project's file that
// the rest of the input replaces (0 VARLW.dpr, 1 the project file, 2 path.pth; the other two are
// written whole each time), and the project is then opened and its workspace filled as the front
// end does at start (Project::ReopenLastProject, LoadProjectWorkspace). Whatever the file holds,
// the project opens and no exception escapes; a crash, a sanitizer report, an escaping exception or
// a project left closed is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/app/project/names.h"
#include "frontend/app/trees/workspace.h"

namespace {

namespace fs = std::filesystem;
using varl::app::Answer;

// Questions are never asked while a project opens; messages and output lines are dropped.
class SilentHost : public varl::app::ProjectHost {
  public:
    Answer ask(const std::string&, bool, Answer) override { std::abort(); }
    void message(const std::string&) override {}
    void output(const std::string&) override {}
};

std::string g_dir;  // the project folder (ASCII, so its GBK and UTF-8 forms agree)

void write(const std::string& name, const std::string& bytes) {
    std::ofstream(g_dir + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

// VARLW.dpr listing a.dat and b.dat: the count, then each path in its zero-padded entry.
std::string good_list() {
    std::string list;
    varl::app::put_int32(list, 2);
    for (const char* f : {"a.dat", "b.dat"}) {
        const std::string path = g_dir + "/DATA/" + f;
        list += path + std::string(varl::app::kDataFileListEntry - path.size(), '\0');
    }
    return list;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_dir = base + "/varl-fuzz-start-" + std::to_string(getpid());
    for (const char* s : {"DATA", "TEMP", "RESULT", "GRAPH"}) fs::create_directories(g_dir + "/" + s);
    for (const char* f : {"a.dat", "b.dat"}) write(std::string("DATA/") + f, "data\r\n");
    std::atexit([] { fs::remove_all(g_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    write("VARLW.dpr", data[0] % 3 == 0 ? bytes : good_list());
    write("p.bpj", data[0] % 3 == 1 ? bytes : "OVER\r\nOVER\r\nOVER\r\n");
    write("path.pth", data[0] % 3 == 2 ? bytes : "/bin\n" + g_dir + "\n" + g_dir + "/DATA/a.dat\n0\n0\n0\n0\n0\n");
    SilentHost host;
    varl::app::Project project(host, "/bin");
    varl::app::Workspace workspace;
    if (!project.ReopenLastProject(g_dir + "/p.bpj")) std::abort();
    varl::app::LoadProjectWorkspace(project, workspace, host);
    return 0;
}
