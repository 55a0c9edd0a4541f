#include "analysis/static/static_model.h"

namespace varl::staged {

std::array<std::int32_t, 2> creep_code_selector(std::int32_t ifcreep) {
    if (ifcreep >= 4) return {-2, ifcreep - 4};
    if (ifcreep == 2 || ifcreep == 3) return {-1, ifcreep - 2};
    return {1, ifcreep};
}

EndSection end_section_of(const SectionData& s, std::int32_t ncell) {
    if (s.short_record) {
        const float h = s.plates[0];
        return {s.property[1], s.property[0], h / 2, -h / 2};
    }
    const float y0 = s.ten[2];
    float dy = y0 - s.plates[0];
    if (ncell >= 1 && ncell <= 99) dy = y0 - s.plates[0] - (s.plates[5] + s.plates[6]) / 2;
    return {s.property[1], s.property[0], y0, dy};
}

void build_end_section_tables(StaticModel& m) {
    const std::size_t n = m.sections.end_sections.size();
    m.end_base.assign(n, {});
    m.end_table.assign(n, {});
    for (std::size_t e = 0; e < n; ++e) {
        for (std::size_t end = 0; end < 2; ++end) {
            const std::int32_t s = m.sections.end_sections[e][end];
            if (s < 1 || s > static_cast<std::int32_t>(m.section_data.size())) continue;
            const EndSection t = end_section_of(m.section_data[static_cast<std::size_t>(s - 1)], m.sections.ncell);
            m.end_base[e][end] = {t.ix, t.a, t.y0};
            m.end_table[e][end] = t;
        }
    }
}

void refresh_end_section_table(StaticModel& m) {
    for (std::size_t e = 0; e < m.end_table.size() && e < m.end_base.size(); ++e) {
        for (std::size_t end = 0; end < 2; ++end) {
            const EndSection old = m.end_table[e][end];
            const EndSectionBase& b = m.end_base[e][end];
            m.end_table[e][end] = {b.ix, b.a, b.y0, b.y0 - (old.y0 - old.dy)};
        }
    }
}

}  // namespace varl::staged
