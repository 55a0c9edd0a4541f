/*
 * Writes CheckFigureFile records. Both record shapes go through one helper, which builds a real
 * record, refuses a value that is not finite (naming the record's number, one past
 * record_number()), and appends it.
 */
#include "analysis/files/check_figure_file.h"

#include "analysis/files/codec_support.h"

namespace varl::files {
namespace {

constexpr const char* kName = "CheckFigureFile";

void write_figure_record(RecordFile& f, std::span<const float> values) {
    const RecordBuilder b = real_record(values);
    b.require_finite(f.record_number() + 1, f.path(), kName);
    f.write(b);
}

}  // namespace

void write_check_figure_record(RecordFile& f, const EdgeFigure& top_bottom) { write_figure_record(f, top_bottom); }
void write_check_figure_range_record(RecordFile& f, const EdgeRangeFigure& extremes) {
    write_figure_record(f, extremes);
}

}  // namespace varl::files
