#include "analysis/files/seismic_files.h"

#include <stdexcept>

#include "analysis/files/codec_support.h"
#include "analysis/files/value_ranges.h"

namespace varl::files {
namespace {

constexpr const char* kName = "SeismicForceFile";
constexpr std::array<const char*, kSeismicDirections> kDirectionNames = {"longitudinal", "transverse", "vertical"};

}  // namespace

void write_seismic_direction(RecordFile& f, const SeismicDirectionForces& d) {
    require_length(kName, "distortion values", d.distortion.size(), d.forces.size());
    for (const SectionForces& v : d.forces) {
        RecordBuilder r = real_record(v);
        r.require_finite(std::string(kName) + " " + f.path(), "section forces");
        f.write(r);
    }
    for (float v : d.distortion) {
        RecordBuilder r;
        r.f32(v);
        r.require_finite(std::string(kName) + " " + f.path(), "distortion value");
        f.write(r);
    }
}

void write_seismic_force_file(const std::string& path, const SeismicForceFile& s) {
    RecordFile f(path, OpenMode::CreateNew);
    for (const SeismicDirectionForces& d : s.directions) write_seismic_direction(f, d);
    f.close();
}

SeismicForceFile read_seismic_force_file(const std::string& path, std::size_t npchk) {
    RecordSource src(path, kName);
    SeismicForceFile s;
    for (std::size_t d = 0; d < kSeismicDirections; ++d) {
        const std::string dir = std::string(kDirectionNames[d]) + " direction";
        s.directions[d].forces = read_section_force_set(src, npchk, dir + " forces");
        RecordReader r;  // the records of the direction in turn, in one storage
        for (std::size_t k = 0; k < npchk; ++k) {
            src.next_exact(dir + " distortion value, check point " + std::to_string(k + 1), 1, r);
            s.directions[d].distortion.push_back(src.real(r, "distortion value", kLoadEffectRange));
        }
    }
    src.expect_end();
    return s;
}

}  // namespace varl::files
