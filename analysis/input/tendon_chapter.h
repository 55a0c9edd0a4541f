// The chapter-8 entries of the chapter table: the tendon reader and the tendon coordinate report
// of the "OUTPUT TENDON COOR" section. Their tables are in tendons.h; this header stays free of
// the geometry header so that it can sit next to model.h and control.h.
#pragma once

#include <span>

#include "analysis/input/driver.h"

namespace varl::input {

struct RunState;  // run_state.h

// Reads chapter 8 (prestressing tendons) and hands on the tendon flag.
void read_chapter8_tendons(RunState& run, ChapterHandoff& handoff);

// Lists every tendon geometry type's profile in the check report.
void report_tendon_coordinates(RunState& run, ChapterHandoff& handoff);

// The plan angles of elements 1..NELEM at their i-ends and j-ends (radians, measured from the
// chord of the deck line), computed at the start of chapter 8; chapter 9 writes them to
// DiagramModelFile. Empty before chapter 8 has run.
std::span<const float> element_plan_angles_i(RunState& run);
std::span<const float> element_plan_angles_j(RunState& run);

}  // namespace varl::input
