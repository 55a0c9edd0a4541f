// VARL-HK: the section checks of a highway girder by the code edition its data name.
#include <array>
#include <string_view>

#include "analysis/checks/check_run.h"
#include "analysis/shell/shell.h"

namespace {

using varl::checks::CodeEdition;

int run() {
    static const std::array<CodeEdition, 2> editions = {{
        {85, "截面验算（按公路桥规JTJ 023-85）", varl::checks::DesignCode::Highway1985,
         &varl::checks::highway_1985_limits(), varl::checks::highway_1985_report_texts(),
         &varl::checks::highway_1985_service_rules()},
        {varl::checks::kAnyOtherYear, "截面验算（按公路桥规JTG D62-2004）", varl::checks::DesignCode::Highway2004,
         &varl::checks::highway_2004_limits(), varl::checks::highway_2004_report_texts(),
         &varl::checks::highway_2004_service_rules()},
    }};
    static const varl::checks::CheckProgram program{"VARL-HK", "截面验算（按公路桥规）", 34, editions};
    return varl::checks::run_check_module(program);
}

}  // namespace

int main() {
    return varl::run_module(&run);
}
