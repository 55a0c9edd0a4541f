// The check VARLW makes of its open documents' files each time its window becomes active
// (DocumentManager::check_files_on_disk), with three large reports open and unchanged: what it
// costs now, and what hashing the three files' bytes costs (each file's stamp as read, the work
// the check does only for a file rewritten with its size and time put back).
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
    for (auto _ : state) documents.check_files_on_disk();
    if (!ui.asked().empty()) state.SkipWithError("an unchanged file was asked about");
}
BENCHMARK(BM_ActivationCheck)->Unit(benchmark::kMillisecond);

void BM_HashingTheReports(benchmark::State& state) {
    Reports reports;
    for (auto _ : state)
        for (const std::string& p : reports.paths) benchmark::DoNotOptimize(framework::stamp_of(p));
}
BENCHMARK(BM_HashingTheReports)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
