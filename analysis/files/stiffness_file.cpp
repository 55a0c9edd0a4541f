#include "analysis/files/stiffness_file.h"

#include "analysis/files/codec_support.h"
#include "analysis/files/value_ranges.h"
#include "analysis/mechanics/limits.h"

namespace varl::files {
namespace {

constexpr const char* kName = "StiffnessMatrixFile";

}  // namespace

void write_stiffness_matrix_file(const std::string& path, const StiffnessMatrixFile& k) {
    const std::size_t neq = k.maxa.size();
    if (neq > 0) require_length(kName, "skyline", k.skyline.size(), static_cast<std::size_t>(k.maxa.back()));
    RecordFile f(path, OpenMode::CreateNew);
    f.write(RecordBuilder()
                .i32(static_cast<std::int32_t>(k.skyline.size()))
                .i32(static_cast<std::int32_t>(neq))
                .i32(static_cast<std::int32_t>(k.id.size())));
    RecordBuilder r;
    for (double v : k.skyline) {
        r.clear();
        f.write(r.f64(v));
    }
    if (neq > 0) f.write(RecordBuilder().i32s(k.maxa));
    if (!k.id.empty()) f.write(RecordBuilder().i32s(k.id));
    if (!k.plan_angles.empty()) f.write(rows_record(k.plan_angles));
    f.close();
}

StiffnessMatrixFile read_stiffness_matrix_file(const std::string& path, std::int32_t nelem) {
    RecordSource src(path, kName);
    StiffnessMatrixFile k;
    RecordReader head = src.next_exact("counts", 3);
    const std::int32_t length = head.i32();
    const std::int32_t neq = head.i32();
    const std::int32_t nid = head.i32();
    const std::string where = std::string(kName) + " " + path + " record 1";
    constexpr long kMaxTerms = 9L * mechanics::kMaxNodes;
    check_range(where, "NEQ", neq, 0, kMaxTerms);
    check_range(where, "ID length", nid, 0, kMaxTerms);
    check_range(where, "skyline length", length, neq, static_cast<long long>(neq) * (neq + 1) / 2);
    if (nid % 9 != 0) throw FileError(where + ": ID length = " + std::to_string(nid) + ", expected 9 per node");
    k.skyline.reserve(static_cast<std::size_t>(length));
    RecordReader r;  // the terms in turn, in one storage
    for (std::int32_t t = 1; t <= length; ++t) {
        src.next_exact("skyline term", 2, r);
        k.skyline.push_back(r.f64());
        check_real_range(r, "skyline term", k.skyline.back(), kMatrixTermRange);
    }
    if (neq > 0) {
        k.maxa = src.ints("MAXA", static_cast<std::size_t>(neq));
        std::int32_t before = 0;
        for (std::size_t c = 0; c < k.maxa.size(); ++c) {
            const std::int32_t v = k.maxa[c];
            const std::int32_t lo = before + 1, hi = before + static_cast<std::int32_t>(c) + 1;
            if (v < lo || v > hi)
                check_range(where + " MAXA(" + std::to_string(c + 1) + ")", "diagonal position", v, lo, hi);
            before = v;
        }
        check_range(where, "MAXA(NEQ)", before, length, length);
    }
    if (nid > 0) {
        k.id = src.ints("ID", static_cast<std::size_t>(nid));
        for (std::size_t t = 0; t < k.id.size(); ++t)
            if (k.id[t] < 0 || k.id[t] > neq)
                check_range(where + " ID(" + std::to_string(t + 1) + ")", "equation number", k.id[t], 0, neq);
    }
    if (nelem > 0) {
        k.plan_angles = src.rows<float, 2>("plan angles", static_cast<std::size_t>(nelem));
        check_real_range(std::string(kName) + " " + path + " plan angles", "angle", k.plan_angles, kCoefficientRange);
    }
    src.expect_end();
    return k;
}

}  // namespace varl::files
