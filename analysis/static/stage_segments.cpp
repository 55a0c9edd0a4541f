#include "analysis/static/stage_segments.h"

#include <algorithm>

#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::staged {

files::ModelStage read_stage_segment(files::WordSource& w, const files::ModelCounts& c, int s, StageTimes& times,
                                     TextFile& report) {
    files::ModelStage st = files::read_model_stage(w, c, s);
    if (times.size() < static_cast<std::size_t>(s) + 1) times.resize(static_cast<std::size_t>(s) + 1, 0.0f);
    times[static_cast<std::size_t>(s - 1)] = st.sdate;
    times[static_cast<std::size_t>(s)] = st.edate;
    report.write_line("");
    report.write_line(fformat(gbk("(10X,'起始时间:',F8.1,'天',5X,'结束时间:',F8.1,'天')"), {st.sdate, st.edate}));
    report.write_line(gbk(" ***单元荷载***"));
    report.write_line(" (NELD(I),NLDTP(I),PQ(I),XPQ(I),I=1,NELOD)");
    for (const files::ModelStageLoad& l : st.loads) {
        report.write_line(fformat("(2I5,2F15.4)", {l.ielem, l.ildtp, l.pq, l.zpq}));
    }
    return st;
}

void clear_real_matrix(int m, std::span<float> table, int n) {
    if (m < 1 || n < 1) return;
    const std::size_t count = std::min(table.size(), static_cast<std::size_t>(m) * static_cast<std::size_t>(n));
    std::fill(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(count), 0.0f);
}

}  // namespace varl::staged
