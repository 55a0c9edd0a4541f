/*
 * Writes and reads the two record files of the load combination. The combined-force file is one
 * header record (count, family, ids) followed by groups of seven records, one per component;
 * read_header is shared by the header-only reader and the whole-file reader, so both check the
 * header the same way. Groups are read until the file ends, and each component is read as npchk
 * (maximum, minimum) rows checked against the load-effect range. The check-force file is a run of
 * three-real records, also read until the file ends.
 */
#include "analysis/files/combination_files.h"

#include <stdexcept>

#include "analysis/files/codec_support.h"
#include "analysis/files/value_ranges.h"

namespace varl::files {
namespace {

constexpr const char* kFigureName = "CombinedForceFigureFile";
constexpr const char* kCheckForceName = "CheckForceFile";
constexpr const char* kComponentNames[kCombinedComponents] = {"Mx", "N", "Qy", "Qx", "My", "Mz", "Md"};

// The header record: n, the family, then n ids.
CombinedForceFigureFile read_header(RecordSource& src) {
    CombinedForceFigureFile out;
    RecordReader h = src.next("header");
    // n is limited to 1..kUltimateResultsId, so at most five ids are read, and each id is also
    // read with count so that it too lies in 1..5; finish then refuses a header that holds more
    // ids than n says.
    const std::int32_t n = src.count(h, "n, the number of ids", 1, kUltimateResultsId);
    out.family = src.count(h, "family", kHighwayFamily, kRailwayFamily);
    for (std::int32_t k = 0; k < n; ++k) out.ids.push_back(src.count(h, "combination id", 1, kUltimateResultsId));
    src.finish(h);
    return out;
}

}  // namespace

void write_combined_force_header(RecordFile& f, std::int32_t family, const std::vector<std::int32_t>& ids) {
    // A bad family or id here is a fault of the calling program, not of a file, so it raises
    // std::invalid_argument rather than FileError.
    if (family != kHighwayFamily && family != kRailwayFamily)
        throw std::invalid_argument("CombinedForceFigureFile: family must be 1 or 2");
    RecordBuilder b;
    b.i32(static_cast<std::int32_t>(ids.size())).i32(family);
    for (std::int32_t id : ids) {
        if (id < 1 || id > kUltimateResultsId)
            throw std::invalid_argument("CombinedForceFigureFile: combination id " + std::to_string(id));
        b.i32(id);
    }
    f.write(b);
}

void write_combined_force_group(RecordFile& f, const CombinedForceGroup& g) {
    for (std::size_t b = 0; b < kCombinedComponents; ++b) {
        // Every component is compared with component 0 (Mx), so all seven records of a group hold
        // the same number of check points; component 0 is compared with itself.
        require_length(kFigureName, kComponentNames[b], g[b].size(), g[0].size());
        RecordBuilder r = rows_record(g[b]);
        // A value that is not finite throws before the write, so the file is never given a record
        // holding one.
        r.require_finite(f.record_number() + 1, f.path(), kFigureName);
        f.write(r);
    }
}

CombinedForceFigureFile read_combined_force_header(const std::string& path) {
    RecordSource src(path, kFigureName);
    return read_header(src);
}

CombinedForceFigureFile read_combined_force_figure_file(const std::string& path, std::size_t npchk) {
    RecordSource src(path, kFigureName);
    CombinedForceFigureFile out = read_header(src);
    while (!src.at_end()) {
        CombinedForceGroup g;
        // Group numbers are 1-based and count the groups already read: the third group is "group
        // 3", and its records are named "group 3 Mx", "group 3 N" and so on.
        const std::string group = "group " + std::to_string(out.groups.size() + 1);
        for (std::size_t b = 0; b < kCombinedComponents; ++b) {
            // rows demands exactly 2 npchk items per record, so a file written for another number
            // of check points fails on the first record of its first group.
            g[b] = src.rows<float, 2>(group + " " + kComponentNames[b], npchk);
            check_real_range(std::string(kFigureName) + " " + path + " " + group + " " + kComponentNames[b],
                             "combined force", g[b], kLoadEffectRange);
        }
        out.groups.push_back(std::move(g));
    }
    // A header names at least one combination, whose group follows it: a file cut after its
    // header is refused.
    if (out.groups.empty()) {
        throw FileError(std::string(kFigureName) + " " + path + ": holds no group of combined forces after its "
                        "header, which names " + std::to_string(out.ids.size()) + " combinations");
    }
    return out;
}

void write_check_force_record(RecordFile& f, const std::array<float, 3>& tau) {
    const RecordBuilder b = real_record(tau);
    b.require_finite(f.record_number() + 1, f.path(), kCheckForceName);
    f.write(b);
}

std::vector<std::array<float, 3>> read_check_force_file(const std::string& path) {
    RecordSource src(path, kCheckForceName);
    std::vector<std::array<float, 3>> out;
    while (!src.at_end()) {
        // Each record is read as one row of three, so any record not holding exactly three reals
        // is refused, and r[0] is that row; an empty file gives an empty list and, unlike the
        // figure file, is not refused.
        const std::vector<std::array<float, 3>> r =
            src.rows<float, 3>("record " + std::to_string(out.size() + 1), 1);
        check_real_range(std::string(kCheckForceName) + " " + path + " record " + std::to_string(out.size() + 1),
                         "value", r, kLoadEffectRange);
        out.push_back(r[0]);
    }
    return out;
}

}  // namespace varl::files
