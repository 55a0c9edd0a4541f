// The stage segments of ModelFile as the stage loop reads them, one stage at a time, with the
// stage header and the element loads echoed into the stage's report.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/files/codec_support.h"
#include "analysis/files/model_file.h"
#include "analysis/runtime/files.h"

namespace varl::staged {

// The boundary times of the stages (days): entry s - 1 is the start of stage s, entry s its end,
// which the next stage reads again as its start. NSTAGE + 1 entries.
using StageTimes = std::vector<float>;

// Reads the segment of stage s (1-based) and writes into its report the times line
//     10 blanks, "起始时间:", start (F8.1), "天", 5 blanks, "结束时间:", end (F8.1), "天"
// after an empty line, then " ***单元荷载***", the column line and one line per element load
// (NELD, NLDTP as I5; PQ, XPQ as F15.4). The times go into `times` at s - 1 and s.
files::ModelStage read_stage_segment(files::WordSource& w, const files::ModelCounts& c, int s, StageTimes& times,
                                     TextFile& report);

// Sets an m x n table of reals (m values per entry, n entries) to zero; nothing when m < 1 or
// n < 1.
void clear_real_matrix(int m, std::span<float> table, int n);

}  // namespace varl::staged
