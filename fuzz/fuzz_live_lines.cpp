// Fuzz target of the live loading on influence lines: the input makes one line of one live load
// (the counts from the first bytes, the abscissae from non-negative steps, the ordinates from the
// rest as finite 4-byte reals, as the influence reader passes them), places every family's loader on
// it for the maximum and on the negated line for the minimum, finishes the results and writes them
// through the result codec, which refuses a value that is not finite. A FileError is that refusal,
// and a RunStop the refusal of a lane load's deck spans; a crash, a sanitizer report or any other
// exception is a finding.
#include <any>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/files/live_files.h"
#include "analysis/live/dispatch.h"
#include "analysis/live/line_sampling.h"
#include "analysis/live/loaders.h"
#include "analysis/live/results.h"
#include "analysis/live/vehicle_column.h"
#include "fuzz/fuzz_input_file.h"

namespace {

using namespace varl::live;

// Codes of every family: crowd, sway, a vehicle column, an urban and a 2004-code lane load, and of
// the single-vehicle family a trailer, the railway load, a train and the user vehicle.
constexpr int kCodes[] = {0, 51, 1, 11, 15, 7, 50, 60, 100};

// The vehicle column's preparation reads the installed table; the column of 汽车—超20 (every
// axle the layout has) stands in for it.
const VehicleColumn kColumn =
    user_column(104, {60, 240, 120, 140, 30}, {4.7f, 15.4f, 14.7f, 23.5f, 8.4f, 1.4f, 4.4f});

float real_at(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return std::isfinite(v) ? v : 0.0f;
}

void place(const uint8_t* data, size_t size) {
    const int code = kCodes[data[0] % (sizeof kCodes / sizeof kCodes[0])];
    const LoaderFamily* family = loader_family(code);
    if (family == nullptr) return;
    const int h4 = 1 + data[1] % 7, lanes = data[2] % 4, n = 1 + data[3] % 48;
    const LineKind kind = static_cast<LineKind>(1 + data[4] % 4);
    // The lane loads' deck-span record: division points at the first, the middle and the last
    // point, IsTruckOrLane and the urban lane count flag from the kind's byte.
    const int truck_or_lane = 1 + (data[4] / 4) % 3, lane_mark = (data[4] & 16) != 0 ? 4 : 1;
    data += 5;
    size -= 5;
    LineData line;
    line.components = h4;
    line.lanes = lanes;
    // Abscissae: steps of 0 to 2.55 m (a step of 0 is a doubled point).
    float x = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && size > 0) {
            x += static_cast<float>(*data++) / 100.0f;
            --size;
        }
        line.w.push_back(x);
    }
    line.ordinates.assign(static_cast<size_t>(h4) * static_cast<size_t>(n) * static_cast<size_t>(lanes), 0.0f);
    for (float& o : line.ordinates) {
        if (size < 4) break;
        o = real_at(data);
        data += 4;
        size -= 4;
    }
    varl::files::LiveLoadInputFile input;
    input.crowd = 3.5f;
    input.lane_mark = lane_mark;
    varl::files::DeckSpans spans;
    spans.truck_or_lane = truck_or_lane;
    for (int place : {1, 1 + n / 2, n})
        if (spans.nodes.empty() || place > spans.nodes.back()) spans.nodes.push_back(place);
    input.deck_spans = spans;
    LoadContext context;
    context.code = code;
    context.input = &input;
    context.kind = kind;
    context.deck = line.w;
    context.length = line.w.back();
    context.grid = line_grid(context.length);
    std::any prepared;
    if (family->prepare == &prepare_vehicle_column) prepared = PreparedColumn{kColumn, make_column_workspace()};
    context.prepared = &prepared;
    LoadResult maximum(h4), minimum(h4);
    dispatch_live_load(*family, context, line.table(), maximum);
    finish_live_results(maximum, code, input.crowd, 1.2f, kind);
    negate_values(line.ordinates);
    dispatch_live_load(*family, context, line.table(), minimum);
    negate_values(minimum.r);
    finish_live_results(minimum, code, input.crowd, 1.2f, kind);
    varl::DirectFile f(varl::fuzz::input_path(), varl::OpenMode::CreateNew,
                       varl::files::kLiveForceExtremesRecordLength);
    varl::files::LiveExtremeMatrix m{};
    for (const LoadResult* r : {&maximum, &minimum}) {
        std::copy(r->r.begin(), r->r.end(), m.begin());
        varl::files::write_live_force_extremes(f, 1, m);
    }
    f.close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    varl::fuzz::set_up_input_file("live-lines");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    try {
        place(data, size);
    } catch (const varl::FileError&) {
    } catch (const varl::RunStop&) {
        // a lane load's deck-span data refused (a deck of one point, no span longer than 1 m)
    }
    return 0;
}
