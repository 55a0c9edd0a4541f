// Fuzz target of the project files: arbitrary bytes read as a project file (.bpj), as a data-file
// list (VARLW.dpr, also through the list object with every entry fetched), as path.pth in both the
// programs' and the front end's reading, and as the chain's state (.varl.chain), which must read
// the same once written again. ProjectError, PathPthError and FileError are the normal end of a
// damaged file; a crash, a sanitizer report, a read outside the data, trees read that cannot be
// written back, or a state that changes when written and read again is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/files/chain_state.h"
#include "analysis/runtime/files.h"
#include "common/path_pth.h"
#include "frontend/app/project/data_file_list.h"
#include "frontend/app/project/names.h"
#include "frontend/app/project/project_file.h"
#include "fuzz/fuzz_input_file.h"

namespace {

using varl::fuzz::write_input;
const std::string& g_path = varl::fuzz::input_path();

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    varl::fuzz::set_up_input_file("project");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        varl::app::ProjectFileContent c = varl::app::parse_project_file(bytes, "fuzz.bpj");
        // The reader leaves out every item the writer would refuse: what was read is written again.
        try {
            (void)varl::app::project_file_bytes(c.trees);
        } catch (const varl::app::ProjectError&) {
            std::abort();
        }
    } catch (const varl::app::ProjectError&) {
    }
    try {
        (void)varl::app::parse_data_file_list(bytes, "fuzz.dpr");
    } catch (const varl::app::ProjectError&) {
    }
    try {
        const varl::files::ChainState state = varl::files::parse_chain_state(bytes, "fuzz.chain");
        if (varl::files::parse_chain_state(varl::files::format_chain_state(state), "again") != state) std::abort();
    } catch (const varl::FileError&) {
    }
    write_input(data, size);
    try {
        varl::app::DataFileList list;
        list.SetPath(g_path);
        for (int i = 0; i < list.count(); ++i) (void)list.GetAt(i);
    } catch (const varl::app::ProjectError&) {
    }
    for (varl::PathPthLine4 mode : {varl::PathPthLine4::Receiver, varl::PathPthLine4::Ignored}) {
        try {
            (void)varl::read_path_pth(g_path, 0, true, mode);
        } catch (const varl::PathPthError&) {
        }
    }
    return 0;
}
