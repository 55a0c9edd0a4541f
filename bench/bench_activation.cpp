// The check VARLW makes of its open documents' files each time its window becomes active
// (DocumentManager::check_files_on_disk), with three large reports open, unchanged or made
// read-only after they were opened: what it costs now, and what hashing the three files' bytes
// costs (each file's stamp as read, the work the check does once after a change of a file's inode
// alone, or of its content with its size and time put back).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frontend/framework/documents.h"
#include "frontend/platform/modal_ui.h"

namespace {

namespace fs = std::filesystem;
using namespace varl;

// Three reports of 15 MB each, as large as a long chain's stage reports grow.
constexpr int kReports = 3;
constexpr std::size_t kReportBytes = 15u << 20;

// A document that keeps nothing of its file: the check looks only at the file.
class FileOnly : public framework::Document {
  protected:
    bool read_file(const std::string&, std::string&) override { return true; }
    bool write_file(const std::string&, std::string&) override { return true; }
};

class NoWindows : public framework::ViewHost {
  public:
    void show_view(framework::View&) override {}
    void activate_view(framework::View&) override {}
    void close_view(framework::View&) override {}
};

struct Reports {
    fs::path folder = fs::temp_directory_path() / ("varl-bench-activation-" + std::to_string(::getpid()));
    std::vector<std::string> paths;
    Reports() {
        fs::create_directories(folder);
        const std::string line = " 施工阶段   单元    截面    轴力N(kN)    剪力Q(kN)    弯矩M(kN.m)\r\n";
        std::string text;
        while (text.size() < kReportBytes) text += line;
        for (int i = 1; i <= kReports; ++i) {
            paths.push_back((folder / ("dead00" + std::to_string(i) + ".out")).string());
            std::ofstream(paths.back(), std::ios::binary) << text;
        }
    }
    ~Reports() { fs::remove_all(folder); }
};

// Argument 0: the reports unchanged since they were opened. Argument 1: made read-only after they
// were opened (chmod a-w, which changes the inodes' change time but not the content); the first
// activation after it hashes them once, outside the timing, and the timed ones after it should not.
void BM_ActivationCheck(benchmark::State& state) {
    Reports reports;
    platform::ScriptedModalUi ui;
    NoWindows host;
    framework::DocumentManager documents(ui, host);
    framework::DocTemplate report;
    report.name = "BlackEdit";
    report.ending = ".out";
    report.make_document = [] { return std::make_unique<FileOnly>(); };
    documents.add_template(report);
    for (const std::string& p : reports.paths) documents.open(p);
    if (state.range(0) == 1) {
        for (const std::string& p : reports.paths)
            fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        documents.check_files_on_disk();
    }
    const std::uint64_t hashes = framework::content_hashes_taken();
    for (auto _ : state) documents.check_files_on_disk();
    state.counters["hashes_per_check"] =
        static_cast<double>(framework::content_hashes_taken() - hashes) / static_cast<double>(state.iterations());
    if (!ui.asked().empty()) state.SkipWithError("an unchanged file was asked about");
}
BENCHMARK(BM_ActivationCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HashingTheReports(benchmark::State& state) {
    Reports reports;
    for (auto _ : state)
        for (const std::string& p : reports.paths) benchmark::DoNotOptimize(framework::stamp_of(p));
}
BENCHMARK(BM_HashingTheReports)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
