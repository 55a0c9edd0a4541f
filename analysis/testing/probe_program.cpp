// varl-probe: the smallest analysis program on the program skeleton, built for the tests. It needs
// what every program of the chain needs and nothing more: the run's start in the project, its
// required inputs (ModelFile, whose absence means the input check has not run, and the input
// check's report), a report in RESULT whose head quotes line 4 of that report, and ModelFile's
// counts read through the codec.
#include <string_view>

#include "analysis/files/model_file.h"
#include "analysis/program/program.h"
#include "analysis/program/report.h"
#include "analysis/shell/shell.h"

namespace varl::testing {
namespace {

constexpr std::string_view kProbeReportName = "\\result\\probe.out";

constexpr std::string_view kKept[] = {kProbeReportName};

constexpr program::RequiredInput kInputs[] = {
    {files::kModelFileName, "ModelFile"},
    {program::kInputCheckReportName, "InputCheckReport"},
};

int run_probe() {
    program::show_u8("骨架示例程序", {20 * program::kCellWidth, 3 * program::kCellHeight, 9, 15, 2});
    static const ProgramFiles kFiles{"varl-probe", {}, kKept};
    RunContext& ctx = start_run(kFiles);
    program::remove_reports(ctx, kProbeReportName);
    const std::vector<std::string> inputs = program::require_inputs(ctx, kInputs);

    const std::string report_path = ctx.file(kProbeReportName);
    TextFile report(report_path, OpenMode::CreateNew);
    RunFiles::finished(report_path);  // a report stays when the run stops
    program::ReportWriter out(report);
    out.blank();
    out.banner(5);
    out.blank();
    out.source_line(program::read_report_source_line(inputs[1]));

    StreamFile model(inputs[0], OpenMode::Existing);
    files::WordSource words(model, "ModelFile");
    const files::ModelHeader header = files::read_model_header(words);
    out.line("(' NELEM=',I6,'  NPOIN=',I6,'  NSTAGE=',I6)",
             {header.counts.nelem, header.counts.npoin, header.counts.nstage});
    report.close();
    return 0;
}

}  // namespace
}  // namespace varl::testing

int main() {
    return varl::run_module(&varl::testing::run_probe);
}
