// The lines of the stage reports' result tables (element forces, reactions, tendon losses). A value
// too wide for its field is an effect beyond any a bridge has: loads or prestress typed far too
// large, or in a wrong unit. It stops the run in Chinese, naming where it stands and the likely
// causes, in place of a table that shows no number.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "analysis/runtime/format.h"

namespace varl::staged {

// "第s施工阶段第k工况" (UTF-8): where a table's line stands (k < 0: no case).
std::string stage_place(int stage, int k = -1);

// The line of `items` through the Fortran `format`, appended to `out`; `place` and `what` (UTF-8)
// name the line's stage and the element, support or tendon for the stop.
void append_result_line(std::string& out, std::string_view format, std::span<const FmtItem> items,
                        const std::string& place, const std::string& what);
std::string result_line(std::string_view format, std::span<const FmtItem> items, const std::string& place,
                        const std::string& what);

}  // namespace varl::staged
