#include "analysis/files/stage_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "analysis/files/value_ranges.h"
#include "analysis/mechanics/limits.h"

namespace varl::files {

namespace mx = varl::mechanics;

namespace {

constexpr const char* kForceName = "StageForceFile";
constexpr const char* kAuxName = "StageForceAuxFile";
constexpr const char* kFigureName = "StageFigureFile";
constexpr const char* kSectionName = "CheckSectionFile";
constexpr const char* kSectionStageName = "CheckSectionStageFile";
constexpr const char* kSectionPrestressName = "CheckSectionPrestressFile";
constexpr const char* kSectionTendonName = "CheckSectionTendonFile";

// The trailing six words of R1.
constexpr std::array<std::int32_t, 6> kHeaderTail = {1, 2, 3, 4, 5, 6};

std::string numbered(const std::string& what, std::size_t k) {
    return what + " " + std::to_string(k + 1);
}

// Exactly `records` records of N reals, each checked; those from the 0-based record `first` on kept.
template <std::size_t N>
std::vector<std::array<float, N>> read_real_records(const std::string& path, const char* name, std::size_t records,
                                                    RealRange range, std::size_t first = 0) {
    DirectFile f = open_exact(path, name, 4 * N, records);
    std::vector<std::array<float, N>> out(records - std::min(first, records));
    RecordReader x;  // every record in turn, in one storage
    for (std::size_t k = 0; k < records; ++k) {
        f.read(static_cast<long>(k) + 1, x);
        std::array<float, N> v{};
        x.f32s(v);
        check_real_range(x, "value", std::span<const float>(v), range);
        if (k >= first) out[k - first] = v;
    }
    f.close();
    return out;
}

}  // namespace

// ---- StageForceFile and StageForceAuxFile ------------------------------------------------------

void write_stage_force_model_records(RecordFile& f, const StageForceHeader& h) {
    const std::size_t npchk = h.check_points.size();
    if (npchk > 0) {
        require_length(kForceName, "group bounds NPIGR(0..NGROUP)", h.group_bounds.size(), size_of(h.ngroup) + 1);
        require_length(kForceName, "check-point levels", h.check_point_levels.size(), npchk);
    }
    require_length(kForceName, "end section types", h.end_sections.size(), h.radii.size());
    f.write(RecordBuilder()
                .i32(static_cast<std::int32_t>(npchk))
                .i32(h.ngroup)
                .i32(static_cast<std::int32_t>(h.displacement_nodes.size()))
                .i32(static_cast<std::int32_t>(h.kept_supports.size()))
                .i32(h.ncell)
                .i32(h.nsect_girder)
                .i32s(kHeaderTail));
    if (npchk > 0) {
        f.write(rows_record(h.check_points));
        f.write(RecordBuilder().i32s(h.group_bounds));
    }
    if (!h.displacement_nodes.empty()) f.write(RecordBuilder().i32s(h.displacement_nodes));
    if (!h.kept_supports.empty()) f.write(RecordBuilder().i32s(h.kept_supports));
    for (const auto& zy : h.check_point_levels) f.write(real_record(zy));
    f.write(RecordBuilder()
                .i32(h.largest_stage_loads)
                .i32(h.nsgeo)
                .i32(static_cast<std::int32_t>(h.radii.size()))
                .f32s(h.radii));
    if (!h.end_sections.empty()) f.write(rows_record(h.end_sections));
}

void write_section_force_record(RecordFile& f, const SectionForces& v) {
    f.write(real_record(v));
}

void write_distortion_record(RecordFile& f, float v) {
    f.write(RecordBuilder().f32(v));
}

void write_stage_force_file(const std::string& path, const StageForceFile& s) {
    RecordFile f(path, OpenMode::CreateNew);
    write_stage_force_model_records(f, s.header);
    const StageForceCases& c = s.cases;
    for (const SectionForces& v : c.dead_load) write_section_force_record(f, v);
    for (float v : c.distortion) write_distortion_record(f, v);
    for (const SectionForces& v : c.primary_prestress) write_section_force_record(f, v);
    for (const auto& set : c.further) {
        for (const SectionForces& v : set) write_section_force_record(f, v);
    }
    f.close();
}

StageForceHeader read_stage_force_model_records(RecordSource& src) {
    StageForceHeader h;
    RecordReader r = src.next_exact("R1, the counts", 12);
    const std::int32_t npchk = src.count(r, "NPCHK", 0, mx::kMaxCheckSections);
    h.ngroup = src.count(r, "NGROUP", 0, mx::kMaxCheckGroups);
    const std::int32_t npdis = src.count(r, "NPDIS", 0, mx::kMaxDisplacementNodes);
    const std::int32_t nkeep = src.count(r, "NKEEP", 0, mx::kMaxSupports);
    h.ncell = r.i32();
    h.nsect_girder = src.count(r, "NSECT_GIRDER", 0, mx::kMaxSectionTypes);
    std::string r2_where;
    if (npchk > 0) {
        r = src.next_exact("R2, the check points", 2 * size_of(npchk));
        r2_where = r.where();
        h.check_points.resize(size_of(npchk));
        for (auto& p : h.check_points) r.i32s(p);
        r = src.next_exact("R3, the group bounds NPIGR(0..NGROUP)", size_of(h.ngroup) + 1);
        h.group_bounds.resize(size_of(h.ngroup) + 1);
        std::int32_t previous = 0;
        for (std::size_t g = 0; g < h.group_bounds.size(); ++g) {
            h.group_bounds[g] = src.count(r, "NPIGR(" + std::to_string(g) + ")", previous, npchk);
            previous = h.group_bounds[g];
        }
    }
    if (npdis > 0) {
        r = src.next_exact("R4, the displacement nodes", size_of(npdis));
        h.displacement_nodes.resize(size_of(npdis));
        for (std::int32_t& n : h.displacement_nodes) n = src.count(r, "node", 1, mx::kMaxNodes);
    }
    if (nkeep > 0) {
        r = src.next_exact("R5, the supports of the operation stage", size_of(nkeep));
        h.kept_supports.resize(size_of(nkeep));
        std::int32_t previous = 0;
        for (std::int32_t& n : h.kept_supports) {
            n = src.count(r, "support (increasing)", previous + 1, mx::kMaxSupports);
            previous = n;
        }
    }
    for (std::size_t k = 0; k < h.check_points.size(); ++k) {
        h.check_point_levels.push_back(src.rows<float, 2>(numbered("R6, Z and YR of check point", k), 1)[0]);
        check_real_range(r2_where + ", R6 of check point " + std::to_string(k + 1), "Z, YR",
                         std::span<const float>(h.check_point_levels.back()), kLengthRange);
    }
    r = src.next("R7, NELOD, NSGEO, NELEM and the plan radii");
    h.largest_stage_loads = src.count(r, "NELOD", 0, mx::kMaxStageLoads);
    h.nsgeo = src.count(r, "NSGEO", 0, mx::kMaxSectionTypes);
    const std::int32_t nelem = src.count(r, "NELEM", 0, mx::kMaxElements);
    h.radii.resize(size_of(nelem));
    if (r.remaining() != 4 * h.radii.size()) {
        src.fail(r, "holds " + std::to_string(r.size() / 4) + " items, expected 3 + NELEM = " +
                        std::to_string(3 + h.radii.size()));
    }
    src.reals(r, h.radii, "plan radius", kRadiusRange);
    if (nelem > 0) {
        r = src.next_exact("R8, the end section types", 2 * size_of(nelem));
        h.end_sections.resize(size_of(nelem));
        for (auto& e : h.end_sections) {
            e[0] = src.count(r, "ISECT", 1, mx::kMaxSectionTypes);
            e[1] = src.count(r, "JSECT", 1, mx::kMaxSectionTypes);
        }
    }
    // The check points index the element table of R7.
    const std::string where = r2_where + ", check point";
    for (std::size_t k = 0; k < h.check_points.size(); ++k) {
        check_range(where, static_cast<long long>(k + 1), "element", h.check_points[k][0], 1, nelem);
        check_range(where, static_cast<long long>(k + 1), "end flag", h.check_points[k][1], 0, 1);
    }
    return h;
}

std::vector<SectionForces> read_section_force_set(RecordSource& src, std::size_t npchk, const std::string& set) {
    std::vector<SectionForces> out;
    out.reserve(npchk);
    RecordReader r;  // the set's records in turn, in one storage
    for (std::size_t k = 0; k < npchk; ++k) {
        src.next_exact(set + ", check point " + std::to_string(k + 1), 7, r);
        SectionForces f{};
        src.reals(r, f, "force", kLoadEffectRange);
        out.push_back(f);
    }
    return out;
}

StageForceFile read_stage_force_file(const std::string& path, const StageForceCaseCounts& c) {
    check_range(std::string(kForceName) + " " + path, "further force sets", c.further, 0,
                4 + mx::kMaxDisplacedSupports);
    RecordSource src(path, kForceName);
    StageForceFile s;
    s.header = read_stage_force_model_records(src);
    const std::size_t n = s.header.check_points.size();
    StageForceCases& k = s.cases;
    k.dead_load = read_section_force_set(src, n, "dead-load forces");
    for (std::size_t p = 0; p < n; ++p) {
        k.distortion.push_back(src.reals("distortion moment, check point " + std::to_string(p + 1), 1)[0]);
        if (!kLoadEffectRange.holds(k.distortion.back()))
            check_real_range(std::string(kForceName) + " " + path + " check point " + std::to_string(p + 1),
                             "distortion moment", k.distortion.back(), kLoadEffectRange);
    }
    if (c.primary_prestress) k.primary_prestress = read_section_force_set(src, n, "primary prestress");
    for (std::int32_t j = 0; j < c.further; ++j) {
        k.further.push_back(read_section_force_set(src, n, numbered("further force set", static_cast<std::size_t>(j))));
    }
    src.expect_end();
    return s;
}

void write_stage_force_aux_file(const std::string& path, const std::vector<SectionForces>& records) {
    RecordFile f(path, OpenMode::CreateNew);
    for (const SectionForces& v : records) write_section_force_record(f, v);
    f.close();
}

std::vector<SectionForces> read_stage_force_aux_file(const std::string& path, std::size_t npchk) {
    RecordSource src(path, kAuxName);
    std::vector<SectionForces> out = read_section_force_set(src, npchk, "-(B + C)");
    src.expect_end();
    return out;
}

// ---- StageFigureFile ---------------------------------------------------------------------------

void write_stage_figure_set(RecordFile& f, const StageFigureSet& s) {
    require_length(kFigureName, "records without prestress", s.without_prestress.size(), s.with_prestress.size());
    require_length(kFigureName, "fibre stresses", s.fibre_stresses.size(), s.with_prestress.size());
    f.write(rows_record(s.nodes));
    for (std::size_t e = 0; e < s.with_prestress.size(); ++e) {
        f.write(real_record(s.with_prestress[e]));
        f.write(real_record(s.without_prestress[e]));
    }
    f.write(rows_record(s.fibre_stresses));
}

StageFigureSet read_stage_figure_set(RecordSource& src, const StageFigureCounts& c, std::int32_t stage) {
    const std::string at = "stage " + std::to_string(stage);
    StageFigureSet s;
    const std::string where = src.name() + " " + at;
    s.nodes = src.rows<float, 2>(at + ", node displacements", size_of(c.npoin));
    check_real_range(where, "node displacement", s.nodes, kDisplacementRange);
    RecordReader r;  // the elements' records in turn, in one storage
    for (std::size_t e = 0; e < size_of(c.nelem); ++e) {
        const std::string el = at + ", element " + std::to_string(e + 1);
        const std::pair<const char*, std::vector<std::array<float, 14>>*> records[] = {
            {" with the primary prestress", &s.with_prestress}, {" without the primary prestress", &s.without_prestress}};
        for (const auto& [with, into] : records) {
            src.next_exact(el + with, 14, r);
            std::array<float, 14> f{};
            src.reals(r, f, "force", kLoadEffectRange);
            into->push_back(f);
        }
    }
    s.fibre_stresses = src.rows<float, 4>(at + ", fibre stresses", size_of(c.nelem));
    check_real_range(where, "fibre stress", s.fibre_stresses, kStressRange);
    return s;
}

std::vector<StageFigureSet> read_stage_figure_file(const std::string& path, const StageFigureCounts& c) {
    const std::string where = std::string(kFigureName) + " " + path;
    check_range(where, "NPOIN", c.npoin, 0, mx::kMaxNodes);
    check_range(where, "NELEM", c.nelem, 0, mx::kMaxElements);
    check_range(where, "NSTAGE", c.nstage, 0, mx::kMaxStages);
    RecordSource src(path, kFigureName);
    std::vector<StageFigureSet> out;
    for (std::int32_t s = 1; s <= c.nstage; ++s) out.push_back(read_stage_figure_set(src, c, s));
    src.expect_end();
    return out;
}

namespace {

// The bytes of a framed record of n four-byte items.
constexpr std::size_t framed(std::size_t items) {
    return 4 * items + 8;
}

// The n reals of the framed record at `p` into `out`, when its two length marks both give 4 n
// bytes and every value lies in `range` (a NaN or an infinity lies in none); false otherwise.
bool take_framed_reals(const unsigned char* p, std::span<float> out, RealRange range) {
    const std::uint32_t length = static_cast<std::uint32_t>(4 * out.size());
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + 4 + length, 4);
    if (head != length || tail != length) return false;
    if (!out.empty()) std::memcpy(out.data(), p + 4, length);
    for (float v : out)
        if (!range.holds(v)) return false;
    return true;
}

template <std::size_t N>
std::span<float> flat(std::vector<std::array<float, N>>& rows) {
    return {rows.empty() ? nullptr : rows.front().data(), N * rows.size()};
}

}  // namespace

StageFigureReader::StageFigureReader(std::string path, const StageFigureCounts& c)
    : path_(std::move(path)), counts_(c) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        const std::string why = std::strerror(errno);
        RecordSource refused(path_, kFigureName);  // throws as every reader of the file does
        throw FileError(std::string(kFigureName) + " " + path_ + ": cannot be opened (" + why + ")");
    }
    const std::size_t nelem = size_of(c.nelem);
    block_.resize(framed(2 * size_of(c.npoin)) + 2 * nelem * framed(14) + framed(4 * nelem));
}

StageFigureReader::~StageFigureReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool StageFigureReader::take_block(StageFigureSet& s) const {
    if constexpr (std::endian::native != std::endian::little) return false;
    const std::size_t nelem = size_of(counts_.nelem);
    s.nodes.resize(size_of(counts_.npoin));
    s.with_prestress.resize(nelem);
    s.without_prestress.resize(nelem);
    s.fibre_stresses.resize(nelem);
    const unsigned char* p = block_.data();
    if (!take_framed_reals(p, flat(s.nodes), kDisplacementRange)) return false;
    p += framed(2 * s.nodes.size());
    for (std::size_t e = 0; e < nelem; ++e) {
        if (!take_framed_reals(p, s.with_prestress[e], kLoadEffectRange)) return false;
        if (!take_framed_reals(p + framed(14), s.without_prestress[e], kLoadEffectRange)) return false;
        p += 2 * framed(14);
    }
    return take_framed_reals(p, flat(s.fibre_stresses), kStressRange);
}

void StageFigureReader::next(StageFigureSet& s) {
    ++stage_;
    std::size_t got = 0;
    while (got < block_.size()) {
        const ssize_t n = ::read(fd_, block_.data() + got, block_.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got == block_.size() && take_block(s)) return;
    // Read again record by record: the fault is reported where it lies, or the stage is taken as
    // the record reader takes it (and then its bytes were this block's).
    RecordSource src(path_, kFigureName);
    for (std::int32_t k = 1; k < stage_; ++k) (void)read_stage_figure_set(src, counts_, k);
    s = read_stage_figure_set(src, counts_, stage_);
}

// ---- CheckSectionFile and CheckSectionStageFile ------------------------------------------------

void write_check_section_head(DirectFile& f, std::int32_t next_free) {
    write_direct(f, 1, RecordBuilder().i32(next_free).i32(next_free).i32(next_free).i32(next_free), kSectionName);
}

void write_check_section_forces(DirectFile& f, long record, const std::array<float, 4>& mx_n_qy_mz) {
    write_direct(f, record, real_record(mx_n_qy_mz), kSectionName);
}

void write_check_section_stage_record(DirectFile& f, long record, const std::array<float, 2>& values) {
    write_direct(f, record, real_record(values), kSectionStageName);
}

namespace {

// CheckSectionFile's records first..last, four reals each, each checked and handed to `take`.
template <class Take>
void for_section_rows(DirectFile& f, long first, long last, Take take) {
    RecordReader x;  // every record in turn, in one storage
    for (long rec = first; rec <= last; ++rec) {
        f.read(rec, x);
        std::array<float, 4> v{};
        x.f32s(v);
        check_real_range(x, "value", std::span<const float>(v), kStressRange);
        take(v);
    }
}

std::vector<std::array<float, 4>> read_section_rows(DirectFile& f, long first, long last) {
    std::vector<std::array<float, 4>> out;
    out.reserve(static_cast<std::size_t>(std::max(last - first + 1, 0L)));
    for_section_rows(f, first, last, [&out](const std::array<float, 4>& v) { out.push_back(v); });
    return out;
}

// Record 1 of CheckSectionFile: R0, within 1 .. records + 1, and its three copies.
std::int32_t read_next_free(DirectFile& f, const std::string& path) {
    const long records = f.record_count();
    const std::string where = std::string(kSectionName) + " " + path + " record 1";
    if (records < 1) throw FileError(where + ": the file holds no record");
    RecordReader r = f.read(1);
    const std::int32_t next_free = r.i32();
    check_range(where, "R0, the next free record", next_free, 1, records + 1);
    for (int k = 2; k <= 4; ++k) {
        check_range(where, "copy " + std::to_string(k) + " of R0", r.i32(), next_free, next_free);
    }
    return next_free;
}

}  // namespace

CheckSectionFile read_check_section_file(const std::string& path) {
    DirectFile f(path, OpenMode::Existing, kCheckSectionRecordLength);
    CheckSectionFile c;
    c.next_free = read_next_free(f, path);
    c.construction = read_section_rows(f, 2, c.next_free - 1);
    f.close();
    return c;
}

void write_check_section_flags(DirectFile& f, long record, const std::array<std::int32_t, 4>& flags) {
    write_direct(f, record, RecordBuilder().i32(flags[0]).i32(flags[1]).i32(flags[2]).i32(flags[3]), kSectionName);
}

CheckSectionCombinations read_check_section_combinations(const std::string& path) {
    DirectFile f(path, OpenMode::Existing, kCheckSectionRecordLength);
    const std::int32_t r0 = read_next_free(f, path);
    // The static analysis's records are checked as read_check_section_file checks them, not kept.
    for_section_rows(f, 2, r0 - 1, [](const std::array<float, 4>&) {});
    const long records = f.record_count();
    const std::string where = std::string(kSectionName) + " " + path + " record " + std::to_string(r0);
    if (records < r0) throw FileError(where + ": the file ends before the combination flags");
    CheckSectionCombinations c;
    RecordReader r = f.read(r0);
    for (std::int32_t& flag : c.flags) {
        flag = r.i32();
        check_range(where, "combination flag", flag, -1, 1);
    }
    c.rows = read_section_rows(f, r0 + 1, records);
    f.close();
    return c;
}

std::int32_t cut_check_section_file(const std::string& path) {
    const std::int32_t r0 = read_check_section_file(path).next_free;
    std::error_code ec;
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(r0 - 1) * kCheckSectionRecordLength, ec);
    if (ec)
        throw FileError(std::string(kSectionName) + " " + path + ": cannot cut it back to its " +
                        std::to_string(r0 - 1) + " records of the static analysis: " + ec.message());
    return r0;
}

std::vector<std::array<float, 2>> read_check_section_stage_file(const std::string& path, std::size_t records) {
    return read_real_records<2>(path, kSectionStageName, records, kLoadEffectRange);
}

void write_check_section_prestress(DirectFile& f, long record, const std::array<float, 4>& values) {
    write_direct(f, record, real_record(values), kSectionPrestressName);
}

void write_check_section_tendon(DirectFile& f, long record, const CheckSectionTendon& t) {
    write_direct(f, record, RecordBuilder().i32(t.tendon).f32(t.stress), kSectionTendonName);
}

std::vector<std::array<float, 4>> read_check_section_prestress_file(const std::string& path, std::size_t records,
                                                                    std::size_t first) {
    return read_real_records<4>(path, kSectionPrestressName, records, kLoadEffectRange, first);
}

std::vector<CheckSectionTendon> read_check_section_tendon_file(const std::string& path, std::size_t records,
                                                               std::int32_t ntendons) {
    DirectFile f = open_exact(path, kSectionTendonName, kCheckSectionTendonRecordLength, records);
    std::vector<CheckSectionTendon> out(records);
    RecordReader x;  // every record in turn, in one storage
    for (std::size_t k = 0; k < records; ++k) {
        const long rec = static_cast<long>(k) + 1;
        f.read(rec, x);
        CheckSectionTendon& t = out[k];
        t.tendon = x.i32();
        t.stress = x.f32();
        const std::string where = std::string(kSectionTendonName) + " " + path + " record " + std::to_string(rec);
        check_real_range(where, "tendon stress", t.stress, kStressRange);
        if (t.tendon == rec && t.stress == 0.0f) continue;  // a record of no tendon
        check_range(where, "tendon number", t.tendon, 1, ntendons);
    }
    f.close();
    return out;
}

}  // namespace varl::files
