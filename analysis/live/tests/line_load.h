// One live load placed on a line a test makes: the context a run gives a loader, on a deck whose
// abscissae are the line's own, with the search grid of the line's length.
#pragma once

#include "analysis/files/load_files.h"
#include "analysis/live/dispatch.h"
#include "analysis/live/line_sampling.h"
#include "analysis/live/line_table.h"

namespace varl::live::test {

inline LoadResult load_on_line(int code, const LineTable& line, const files::LiveLoadInputFile& input) {
    LoadContext ctx;
    ctx.code = code;
    ctx.input = &input;
    ctx.deck = line.w;
    ctx.length = line.w.back();
    ctx.grid = line_grid(ctx.length);
    LoadResult r(line.components);
    dispatch_live_load(*loader_family(code), ctx, line, r);
    return r;
}

}  // namespace varl::live::test
