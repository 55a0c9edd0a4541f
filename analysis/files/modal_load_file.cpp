#include "analysis/files/modal_load_file.h"

#include <stdexcept>

#include "analysis/files/codec_support.h"
#include "analysis/files/value_ranges.h"

namespace varl::files {
namespace {

constexpr const char* kName = "ModalLoadFile";

}  // namespace

void write_modal_load_file(const std::string& path, const ModalLoadFile& f) {
    const std::size_t n = f.loads.empty() ? 0 : f.loads.front().size();
    for (const auto& mode : f.loads) require_length(kName, "mode load", mode.size(), n);
    // Every record is checked before the file is opened, so a refused load leaves no part of a file.
    std::vector<RecordBuilder> records(f.loads.size());
    for (std::size_t j = 0; j < f.loads.size(); ++j) {
        records[j].f64s(f.loads[j]);
        records[j].require_finite(static_cast<long>(j + 1), path, kName);
    }
    RecordFile out(path, OpenMode::CreateNew);
    for (const RecordBuilder& r : records) out.write(r);
    out.close();
}

ModalLoadFile read_modal_load_file(const std::string& path, std::int32_t modes, std::int32_t equations) {
    if (modes < 0 || equations < 0) {
        throw std::invalid_argument(std::string(kName) + ": negative mode or equation count asked for");
    }
    RecordSource src(path, kName);
    ModalLoadFile f;
    f.loads.resize(static_cast<std::size_t>(modes));
    RecordReader r;  // the modes' records in turn, in one storage
    for (std::int32_t j = 1; j <= modes; ++j) {
        src.next_exact("load of mode " + std::to_string(j), 2 * static_cast<std::size_t>(equations), r);
        auto& mode = f.loads[static_cast<std::size_t>(j - 1)];
        mode.resize(static_cast<std::size_t>(equations));
        r.f64s(mode);
        check_real_range(r, "modal load", std::span<const double>(mode), kLoadEffectRange);
    }
    src.expect_end();
    return f;
}

}  // namespace varl::files
