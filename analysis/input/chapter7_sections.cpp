// The section data chapter 7 takes from chapter 5: the girder and box-pier types with their half
// outlines and areas. Kept apart so that the creep chapter itself does not depend on chapter 5.
#include <algorithm>

#include "analysis/input/run_state.h"
#include "analysis/input/chapter5_sections.h"
#include "analysis/input/chapters_6_9.h"

namespace varl::input {

CreepSectionInput creep_sections_of_chapter5(RunState& run) {
    const SectionTables& s = run.sections;
    CreepSectionInput in;
    in.nsect_girder = s.nsect_girder;
    in.box_last = s.box_last;
    in.ncell = s.ncell;
    in.npt = s.npt;
    const std::size_t n = static_cast<std::size_t>(std::max(s.box_last, 0));
    for (std::size_t t = 1; t <= n; ++t) {
        in.outline.push_back(t <= s.outline.size() ? s.outline[t - 1] : SectionOutline{});
        in.area.push_back(t <= s.area_values.size() ? s.area_values[t - 1] : 0.0f);
    }
    return in;
}

}  // namespace varl::input
