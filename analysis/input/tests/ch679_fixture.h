// Test helper of chapters 6, 7 and 9: a run of one chapter reader on a clean copy, with the report,
// ModelFile and the record files the chapters write in a temporary folder, read back by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/input/chapters_6_9.h"
#include "analysis/input/driver.h"
#include "analysis/input/tests/reading_fixture.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl::input::test {

using varl::test::as_int;
using varl::test::as_real;
using varl::test::has_line;

// The run of a reader of chapters 6, 7 or 9, with the record files they write: "sketch.rec",
// "diagram.rec", "property.rec" and "temp88.tmp" (the stage scratch file).
class ChapterRun : public InProcessRun {
  public:
    explicit ChapterRun(const std::string& clean_text) : InProcessRun(clean_text) {
        InputFiles& f = state.files;
        add_record_file("sketch.rec", f.sketch);
        add_record_file("diagram.rec", f.diagram_model);
        add_record_file("property.rec", f.section_property);
        add_record_file("temp88.tmp", state.files.stage_scratch);
    }
};

// The index of the first line equal to `want`, or -1.
inline int line_index(const std::vector<std::string>& lines, const std::string& want) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == want) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace varl::input::test
