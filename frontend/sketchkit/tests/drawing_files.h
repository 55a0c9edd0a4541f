// Helpers of the drawing-view tests: drawings written by tools/bgfdump into a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/sketchkit/export_dialog.h"

namespace varl::sketchkit::test {

namespace fs = std::filesystem;

inline std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

inline std::string Shell(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    if (status) *status = st;
    return out;
}

// Writes GraphFiles with bgfdump: `script` is Python that builds `files`, a dict of name to a
// list of records {"code", "fields"}.
inline void WriteDrawings(const fs::path& dir, const std::string& script) {
    fs::create_directories(dir);
    const fs::path py = dir / "make.py";
    std::ofstream(py) << "import sys, os\nsys.path.insert(0, '" << Env("VARL_SOURCE", ".")
                      << "/tools/bgfdump')\nimport bgfdump\nfiles = {}\n"
                      << script
                      << "\nfor name, recs in files.items():\n"
                         "    open(os.path.join(sys.argv[1], name), 'wb').write(bgfdump.encode(recs))\n";
    int st = 0;
    Shell(Env("VARL_PYTHON", "/usr/bin/python3") + " " + py.string() + " " + dir.string(), &st);
    ASSERT_EQ(st, 0);
    fs::remove(py);
}

struct TempDir {
    fs::path path;
    TempDir() {
        static int n = 0;
        path = fs::temp_directory_path() / ("sketchkit_gui_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// The export dialog answered by a script: the name (and, when set, the type) the user would choose;
// the name the dialog proposed is kept.
struct ScriptedExport : ExportRunner {
    std::string name;
    int type = -1;
    std::string proposed;
    bool DoModal(CFileExportDialog& dlg, const std::string&) override {
        proposed = dlg.FileName();
        dlg.SetFileName(name);
        if (type >= 0) dlg.OnTypeChange(type);
        return true;
    }
};

}  // namespace varl::sketchkit::test
