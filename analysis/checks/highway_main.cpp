// VARL-HK: the section checks of a highway girder by the code edition its data name.
#include <array>
#include <string_view>

#include "analysis/checks/check_run.h"
#include "analysis/shell/shell.h"

namespace {

using varl::checks::CodeEdition;

constexpr std::array<std::string_view, 5> kConstructionClause2004 = {
    "---根据桥规 JTG D62-2004 第7.2.8条",
    "---混凝土控制压应力  σcc≤0.70f′ck",
    "---混凝土控制拉应力  σct≤1.15f′tk",
    "  注意：当拉应力不超过上述控制值时，用户应按规范",
    "        第7.2.8条规定自行检验配筋率",
};

int run() {
    static const std::array<CodeEdition, 2> editions = {{
        {85, "截面验算（按公路桥规JTJ 023-85）", varl::checks::DesignCode::Highway1985, nullptr, {"JTJ 023-85", {}}},
        {varl::checks::kAnyOtherYear, "截面验算（按公路桥规JTG D62-2004）", varl::checks::DesignCode::Highway2004,
         &varl::checks::highway_2004_limits(), {"JTG D62-2004", kConstructionClause2004},
         &varl::checks::highway_2004_service_rules()},
    }};
    static const varl::checks::CheckProgram program{"VARL-HK", "截面验算（按公路桥规）", 34, editions, true};
    return varl::checks::run_check_module(program);
}

}  // namespace

int main() {
    return varl::run_module(&run);
}
