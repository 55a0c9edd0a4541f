// varl-rk: the section checks of a railway girder by TB 10002.3-99, whatever design-code year the
// data name.
#include <array>
#include <string_view>

#include "analysis/checks/check_run.h"
#include "analysis/checks/railway_report.h"
#include "analysis/shell/shell.h"

namespace {

int run() {
    static const std::array<varl::checks::CodeEdition, 1> editions = {{
        {varl::checks::kAnyOtherYear, "截面验算（按铁路桥规）", varl::checks::DesignCode::Railway,
         &varl::checks::railway_limits(), varl::checks::railway_report_texts(), nullptr},
    }};
    static const varl::checks::CheckProgram program{
        "varl-rk", "截面验算（按铁路桥规）", 22, editions, "施工阶段验算", "运营阶段验算"};
    return varl::checks::run_check_module(program);
}

}  // namespace

int main() {
    return varl::run_module(&run);
}
