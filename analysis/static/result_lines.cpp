#include "analysis/static/result_lines.h"

#include "analysis/runtime/run_stop.h"

namespace varl::staged {

std::string stage_place(int stage, int k) {
    std::string place = "第" + std::to_string(stage) + "施工阶段";
    if (k >= 0) place += "第" + std::to_string(k) + "工况";
    return place;
}

void stop_on_unwritable(const std::string& where) {
    throw RunStop{kErrorExitCode, false,
                  "错误！" + where + "过大, 超出报告的输出宽度, 无法输出: 荷载或预加力是否过大"
                  "(张拉控制应力σk、钢筋面积、荷载集度、风压), 或数据的单位是否有误"};
}

}  // namespace varl::staged
