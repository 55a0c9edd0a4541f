#include "analysis/static/result_lines.h"

#include "analysis/runtime/run_stop.h"
#include "analysis/runtime/unwritable_values.h"

namespace varl::staged {

std::string stage_place(int stage, int k) {
    std::string place = "第" + std::to_string(stage) + "施工阶段";
    if (k >= 0) place += "第" + std::to_string(k) + "工况";
    return place;
}

void append_result_line(std::string& out, std::string_view format, std::span<const FmtItem> items,
                        const std::string& place, const std::string& what) {
    try {
        fformat_append(out, format, items);
    } catch (const UnwritableValueError&) {
        throw RunStop{kErrorExitCode, false,
                      "错误！" + place + what + "过大, 超出报告的输出宽度, 无法输出: 荷载或预加力是否过大"
                      "(张拉控制应力σk、钢筋面积、荷载集度、风压), 或数据的单位是否有误"};
    }
}

std::string result_line(std::string_view format, std::span<const FmtItem> items, const std::string& place,
                        const std::string& what) {
    std::string out;
    append_result_line(out, format, items, place, what);
    return out;
}

}  // namespace varl::staged
