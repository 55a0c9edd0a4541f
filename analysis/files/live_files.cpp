#include "analysis/files/live_files.h"

#include "analysis/files/codec_support.h"
#include "analysis/files/value_ranges.h"

namespace varl::files {
namespace {

constexpr const char* kExtremesName = "LiveForceExtremesFile";
constexpr const char* kDistortionName = "LiveDistortionFile";

}  // namespace

void write_live_force_extremes(DirectFile& f, long record, const LiveExtremeMatrix& r) {
    const RecordBuilder b = real_record(r);
    b.require_finite(std::string(kExtremesName) + " " + f.path(), "record " + std::to_string(record));
    write_direct(f, record, b, kExtremesName);
}

std::vector<LiveExtremeMatrix> read_live_force_extremes_file(const std::string& path, std::size_t live_loads,
                                                             std::size_t lines) {
    const std::size_t records = 2 * live_loads * lines;
    DirectFile f = open_exact(path, kExtremesName, kLiveForceExtremesRecordLength, records);
    std::vector<LiveExtremeMatrix> out(records);
    RecordReader x;  // every record in turn, in one storage
    for (std::size_t k = 0; k < records; ++k) {
        const long rec = static_cast<long>(k) + 1;
        try {
            f.read(rec, x);
            x.f32s(out[k]);
            check_real_range(x.where(), "extreme", std::span<const float>(out[k].data(), out[k].size()),
                             kLoadEffectRange);
        } catch (const FileError& e) {
            throw FileError(std::string(kExtremesName) + " " + path + " record " + std::to_string(rec) + ": " +
                            e.what());
        }
    }
    f.close();
    return out;
}

void write_live_distortion(RecordFile& f, float value) {
    RecordBuilder b;
    b.f32(value);
    b.require_finite(std::string(kDistortionName) + " " + f.path(),
                     "record " + std::to_string(f.record_number() + 1));
    f.write(b);
}

std::vector<float> read_live_distortion_file(const std::string& path, std::size_t live_loads, std::size_t lines) {
    const std::size_t records = 2 * live_loads * lines;
    RecordSource src(path, kDistortionName);
    std::vector<float> out;
    out.reserve(records);
    RecordReader r;  // every record in turn, in one storage
    for (std::size_t k = 0; k < records; ++k) {
        src.next_exact(k % 2 == 0 ? "maximum" : "minimum", 1, r);
        out.push_back(src.real(r, "distortion moment", kLoadEffectRange));
    }
    src.expect_end();
    return out;
}

}  // namespace varl::files
