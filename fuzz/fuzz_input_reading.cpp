// Fuzz target of varl-in's reading routines: arbitrary bytes as a data file go through the clean
// copy, the version header, a real table with generation (curves on a reference table), an integer
// table with limits and generation, and a second real table. A RunStop is the normal end of a bad
// input; a crash, a sanitizer report, or a value in a table that is not finite is a finding.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/input/checks.h"
#include "analysis/input/grammar.h"
#include "analysis/input/input_run.h"
#include "analysis/input/table_reader.h"
#include "analysis/runtime/window.h"
#include "analysis/shell/shell.h"

namespace {

std::string g_dir;

std::string path_of(const char* name) {
    return g_dir + "/" + name;
}

// The pure text routines on every line, for the sanitizers' sake.
void exercise_line_routines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    varl::input::CleanCopy copy = varl::input::make_clean_input_copy(lines);
    for (const std::string& line : copy.lines) {
        const std::int32_t n = varl::input::count_values(line);
        const int i = static_cast<int>(std::min<std::int32_t>(std::max<std::int32_t>(n, 1), 100));
        const int p = varl::input::locate_value_column(line, i);
        if (p < 1 || p > 80) __builtin_trap();
        if (varl::input::caret_line(line, p).size() != static_cast<size_t>(p)) __builtin_trap();
        (void)varl::input::convert_number_field(line, 1, static_cast<int>(line.size()));
    }
}

template <class V>
void require_finite(const std::vector<V>& values) {
    for (V v : values) {
        if (!std::isfinite(static_cast<double>(v))) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("VARL_HEADLESS", "1", 1);
    // The window shows nothing and keeps nothing: no status texts on standard output, and no input
    // leaves events behind for the next (or for libFuzzer's leak check).
    varl::ModuleWindow::instance().set_backend(nullptr);
    varl::ModuleWindow::instance().set_keep(varl::Keep::Nothing);
    // Every input creates its files anew: a memory file system keeps that fast.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "varl-fuzz-reading-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    g_dir = tmpl;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_dir, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace varl;
    using namespace varl::input;
    exercise_line_routines(data, size);

    {
        std::ofstream out(path_of("data.txt"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<float> reference(40);
    for (int r = 0; r < 40; ++r)
        reference[static_cast<size_t>(r)] = 1.5f * static_cast<float>(r) + 0.25f * (r % 3);
    std::vector<float> first(3 * 40, 0.0f);
    std::vector<std::int32_t> integers(2 * 20, 0);
    std::vector<float> second(2 * 10, 0.0f);
    {
        InputRun run;
        run.clean.open(path_of("clean.tmp"), OpenMode::CreateNew);
        run.report.open(path_of("report.chk"), OpenMode::CreateNew);
        run.model_file.open(path_of("model.bin"), OpenMode::CreateNew);
        try {
            TextFile source(path_of("data.txt"), OpenMode::Existing);
            source.set_limits({kDataLineWidth, 0});  // as varl-in reads a data file
            make_clean_input_copy(source, run);
            read_version_header(run);
            RealTableOptions curves;
            curves.reference = ReferenceTable{reference, 1, 40};
            read_real_table(run, RealTable{first, 3, 40}, curves);
            ColumnLimits limits;
            set_column_limits(limits, 3, 1, 20, -1000, 1000);
            read_integer_table(run, IntegerTable{integers, 2, 20}, limits);
            RealTableOptions plain;
            plain.reference = ReferenceTable{first, 3, 40};
            read_real_table(run, RealTable{second, 2, 10}, plain);
            std::int32_t tail = 0;
            read_list(run, {&tail});
        } catch (const RunStop&) {
            // A bad input ends the run: the normal end of this input.
        }
        run.clean.close();
        run.report.close();
        run.model_file.close();
    }
    for (const char* name : {"clean.tmp", "report.chk", "model.bin"}) RunFiles::finished(path_of(name));
    require_finite(first);
    require_finite(second);
    return 0;
}
