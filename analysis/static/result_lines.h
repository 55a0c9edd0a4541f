// The lines of the stage reports' result tables (element forces, reactions, tendon losses). A value
// too wide for its field is an effect beyond any a bridge has: loads or prestress typed far too
// large, or in a wrong unit. It stops the run in Chinese, naming where it stands and the likely
// causes, in place of a table that shows no number.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "analysis/runtime/format.h"
#include "analysis/runtime/unwritable_values.h"

namespace varl::staged {

// "第s施工阶段第k工况" (UTF-8): where a table's line stands (k < 0: no case).
std::string stage_place(int stage, int k = -1);

// The stop of a line whose value is too wide for its field, naming `where` (UTF-8: the line's
// stage and the element, support or tendon) and the likely causes.
[[noreturn]] void stop_on_unwritable(const std::string& where);

// The line of `items` through the Fortran `format`, appended to `out`. `where` is a callable that
// makes the text of the stop (stage_place and what the line holds); it is called only on the stop,
// never for a line that is written.
template <class Where>
void append_result_line(std::string& out, std::string_view format, std::span<const FmtItem> items,
                        const Where& where) {
    try {
        fformat_append(out, format, items);
    } catch (const UnwritableValueError&) {
        stop_on_unwritable(where());
    }
}
template <class Where>
std::string result_line(std::string_view format, std::span<const FmtItem> items, const Where& where) {
    std::string out;
    append_result_line(out, format, items, where);
    return out;
}

}  // namespace varl::staged
