#include "analysis/static/end_sections.h"

namespace varl::staged {

EndSection end_section_of(const model::SectionData& s, std::int32_t ncell) {
    if (s.short_record) {
        const float h = s.solid.h;
        return {s.solid.ix, s.solid.a, h / 2, -h / 2};
    }
    const files::SectionPropertyRecord& r = s.property;
    const float y0 = r.y0;
    float dy = y0 - r.d[0];
    if (ncell >= 1 && ncell <= 99) dy = y0 - r.d[0] - (r.d[5] + r.d[6]) / 2;
    return {r.ix, r.a, y0, dy};
}

EndSectionTables gross_end_sections(const model::BridgeModel& m) {
    const std::size_t n = m.sections.end_sections.size();
    EndSectionTables t;
    t.base.assign(n, {});
    t.table.assign(n, {});
    for (std::size_t e = 0; e < n; ++e) {
        for (std::size_t end = 0; end < 2; ++end) {
            const std::int32_t s = m.sections.end_sections[e][end];
            if (s < 1 || s > static_cast<std::int32_t>(m.section_data.size())) continue;
            const EndSection g =
                end_section_of(m.section_data[static_cast<std::size_t>(s - 1)], m.sections.ncell);
            t.base[e][end] = {g.ix, g.a, g.y0};
            t.table[e][end] = g;
        }
    }
    return t;
}

void refresh_end_section_table(EndSectionTables& t) {
    for (std::size_t e = 0; e < t.table.size() && e < t.base.size(); ++e) {
        for (std::size_t end = 0; end < 2; ++end) {
            const EndSection old = t.table[e][end];
            const EndSectionBase& b = t.base[e][end];
            t.table[e][end] = {b.ix, b.a, b.y0, b.y0 - (old.y0 - old.dy)};
        }
    }
}

}  // namespace varl::staged
