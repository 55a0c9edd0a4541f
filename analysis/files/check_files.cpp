#include "analysis/files/check_files.h"

#include "analysis/files/value_ranges.h"
#include "analysis/mechanics/limits.h"

namespace varl::files {

namespace mx = varl::mechanics;

namespace {

constexpr const char* kCheckName = "CheckInputFile";
constexpr const char* kStageListName = "CheckStageListFile";
constexpr const char* kPointName = "CheckPointGeometryFile";

void put_pairs(RecordBuilder& r, const std::vector<CheckPair>& pairs, bool last) {
    for (const CheckPair& p : pairs) {
        r.i32(p.ielem).i32(p.inode);
        if (last) r.i32(p.is_precast).f32(p.lo);
    }
}

std::vector<CheckPair> read_pairs(RecordReader& r, std::size_t n, bool last) {
    std::vector<CheckPair> pairs(n);
    for (std::size_t k = 0; k < n; ++k) {
        CheckPair& p = pairs[k];
        p.ielem = r.i32();
        check_range(r.where(), static_cast<long long>(k + 1), "pair's IELEM", p.ielem, 1, mx::kMaxElements);
        p.inode = r.i32();
        check_range(r.where(), static_cast<long long>(k + 1), "pair's INODE", p.inode, 0, 1);
        if (last) {
            p.is_precast = r.i32();  // the member class, checked by the checks that use it
            p.lo = r.f32();
            check_real_range(r.where(), "pair's Lo", p.lo, kLengthRange);
        }
    }
    return pairs;
}

std::string numbered(const char* what, std::size_t k) {
    return std::string(what) + " " + std::to_string(k + 1);
}

// A material's seven values: E x 1e-6, alpha, Ra1 / 1000, Rl1 / 1000, grade R, eps_cs, phi.
constexpr std::array<const char*, 7> kMaterialFields = {"E", "alpha", "Ra1", "Rl1", "R", "eps_cs", "phi"};
constexpr std::array<RealRange, 7> kMaterialRanges = {kModulusRange, kCoefficientRange, kStressRange, kStressRange,
                                                      kStressRange,  kCoefficientRange, kCoefficientRange};

}  // namespace

void read_torsion_steel(const RecordSource& src, RecordReader& r, std::span<float, 4> steel) {
    constexpr std::array<const char*, 4> fields = {"AKT", "RKT", "AZT", "RZT"};
    constexpr std::array<RealRange, 4> ranges = {kSteelAreaRange, kStressRange, kSteelAreaRange, kStressRange};
    for (std::size_t k = 0; k < 4; ++k) steel[k] = src.real(r, fields[k], ranges[k]);
}

namespace {

}  // namespace

// ---- CheckInputFile ----------------------------------------------------------------------------

void write_check_head(RecordFile& f, std::int32_t code_year, std::int32_t ifchk) {
    f.write(RecordBuilder().i32(code_year));
    f.write(RecordBuilder().i32(ifchk));
}

void write_check_estimate_records(RecordFile& f, std::int32_t code_year, std::int32_t ifchk) {
    write_check_head(f, code_year, ifchk);
    f.write(RecordBuilder().i32(0));
}

void write_check_counts(RecordFile& f, const CheckInputFile& c) {
    require_length(kCheckName, "PAIRCOUNT", c.pair_counts.size(), c.check_stages.size());
    f.write(RecordBuilder().i32(static_cast<std::int32_t>(c.check_stages.size())));
    f.write(RecordBuilder()
                .i32(c.nsect)
                .i32(c.nsect_girder)
                .i32(c.nstlm)
                .i32(c.nmate)
                .i32(c.i_vpres)
                .i32(c.maxngs)
                .i32(c.record4_code)
                .i32s(c.check_stages)
                .i32s(c.pair_counts));
}

void write_check_temperature(RecordFile& f, const CheckSectionLines& s) {
    f.write(RecordBuilder()
                .f32(s.rt1)
                .f32(s.s1)
                .f32(s.s2)
                .i32(static_cast<std::int32_t>(s.temperatures.size()))
                .f32s(s.temperatures));
}

void write_check_node_lines(RecordFile& f, const CheckSectionLines& s) {
    RecordBuilder r;
    r.i32(static_cast<std::int32_t>(s.lines.size())).f32(s.hsg).f32(s.hxg);
    for (const auto& l : s.lines) r.f32s(l);
    f.write(r);
}

void write_check_materials(RecordFile& f, const CheckInputFile& c) {
    for (const auto& m : c.materials) f.write(real_record(m));
    for (const CheckTendonMaterial& t : c.tendon_materials) {
        f.write(RecordBuilder().i32(t.ifstrand).f32(t.ey).f32(t.ryj).f32(t.ry).f32(t.ry2));
    }
    f.write(RecordBuilder().f32(c.akj).f32(c.rkj));
    if (c.i_vpres == 1) f.write(RecordBuilder().i32(c.vpres_code).f32s(c.vpres));
}

void write_check_torsion(RecordFile& f, const std::array<float, 4>& torsion, const std::vector<float>& widths) {
    f.write(RecordBuilder().f32s(torsion).f32s(widths));
}

void write_check_stage_pairs(RecordFile& f, const std::vector<CheckPair>& pairs, bool last) {
    RecordBuilder r;
    put_pairs(r, pairs, last);
    f.write(r);
}

void write_check_input_file(const std::string& path, const CheckInputFile& c) {
    RecordFile f(path, OpenMode::CreateNew);
    if (!c.check_mode()) {
        write_check_estimate_records(f, c.code_year, c.ifchk);
        f.close();
        return;
    }
    require_length(kCheckName, "section types", c.sections.size(), size_of(c.nsect));
    require_length(kCheckName, "materials", c.materials.size(), size_of(c.nmate));
    require_length(kCheckName, "tendon materials", c.tendon_materials.size(), size_of(c.nstlm));
    write_check_head(f, c.code_year, c.ifchk);
    write_check_counts(f, c);
    for (const CheckSectionLines& s : c.sections) {
        if (s.has_temperature) write_check_temperature(f, s);
        write_check_node_lines(f, s);
    }
    write_check_materials(f, c);
    if (c.ifchk == 11) write_check_torsion(f, c.torsion, c.torsion_widths);
    for (std::size_t j = 0; j < c.stage_pairs.size(); ++j) {
        write_check_stage_pairs(f, c.stage_pairs[j], j + 1 == c.stage_pairs.size());
    }
    f.close();
}

CheckInputFile read_check_input_head(const std::string& path) {
    RecordSource src(path, kCheckName);
    CheckInputFile c;
    c.code_year = src.one_i32("design-code year");
    c.ifchk = src.one_i32("IFCHK");
    return c;
}

CheckInputFile read_check_input_file(const std::string& path) {
    RecordSource src(path, kCheckName);
    CheckInputFile c;
    c.code_year = src.one_i32("design-code year");
    c.ifchk = src.one_i32("IFCHK");
    if (!c.check_mode()) {
        RecordReader r = src.next_exact("estimate mode's 0", 1);
        src.count(r, "the estimate mode's last value", 0, 0);
        src.expect_end();
        return c;
    }
    RecordReader r = src.next_exact("NCHKS", 1);
    const std::int32_t nchks = src.count(r, "NCHKS", 0, mx::kMaxStages);
    r = src.next("counts");
    c.nsect = src.count(r, "NSECT", 0, mx::kMaxSectionTypes);
    c.nsect_girder = src.count(r, "NSECT_GIRDER", 0, c.nsect);
    c.nstlm = src.count(r, "NSTLM", 0, mx::kMaxTendonMaterials);
    c.nmate = src.count(r, "NMATE", 0, mx::kMaxMaterials);
    c.i_vpres = src.count(r, "I_VPRES", 0, 1);
    c.maxngs = src.count(r, "MAXNGS", 0, mx::kMaxTendonElements);
    c.record4_code = src.count(r, "the record's code 3", 3, 3);
    c.check_stages.resize(size_of(nchks));
    for (std::int32_t& s : c.check_stages) s = src.count(r, "NSTGCHK", 1, mx::kMaxStages);
    c.pair_counts.resize(size_of(nchks));
    for (std::int32_t& p : c.pair_counts) p = src.count(r, "PAIRCOUNT", 0, mx::kMaxCheckSectionsPerStage);
    src.finish(r);
    c.sections.resize(size_of(c.nsect));
    for (std::size_t k = 0; k < c.sections.size(); ++k) {
        CheckSectionLines& s = c.sections[k];
        s.has_temperature = static_cast<std::int32_t>(k) < c.nsect_girder;
        if (s.has_temperature) {
            r = src.next(numbered("temperature of section type", k));
            s.rt1 = src.real(r, "rT1", kLoadEffectRange);
            s.s1 = src.real(r, "S1", kLoadEffectRange);
            s.s2 = src.real(r, "S2", kLoadEffectRange);
            s.temperatures.resize(size_of(src.count(r, "NL", 0, mx::kMaxLines)));
            src.reals(r, s.temperatures, "T", kCoefficientRange);
            src.finish(r);
        }
        r = src.next(numbered("node lines of section type", k));
        s.lines.resize(size_of(src.count(r, "NL", 0, mx::kMaxLines)));
        s.hsg = src.real(r, "HSG", kLengthRange);
        s.hxg = src.real(r, "HXG", kLengthRange);
        for (auto& l : s.lines) src.reals(r, l, "BX, HY", kLengthRange);
        src.finish(r);
    }
    c.materials.resize(size_of(c.nmate));
    for (std::size_t k = 0; k < c.materials.size(); ++k) {
        r = src.next_exact(numbered("material", k), 7);
        for (std::size_t j = 0; j < kMaterialRanges.size(); ++j)
            c.materials[k][j] = src.real(r, kMaterialFields[j], kMaterialRanges[j]);
    }
    c.tendon_materials.resize(size_of(c.nstlm));
    for (std::size_t k = 0; k < c.tendon_materials.size(); ++k) {
        r = src.next(numbered("tendon material", k));
        CheckTendonMaterial& t = c.tendon_materials[k];
        t.ifstrand = r.i32();
        t.ey = src.real(r, "Ey", kModulusRange);
        t.ryj = src.real(r, "Ryj", kStressRange);
        t.ry = src.real(r, "Ry", kStressRange);
        t.ry2 = src.real(r, "Ry'", kStressRange);
        src.finish(r);
    }
    const std::vector<float> stirrups = src.reals("stirrups Akj, Rkj", 2);
    c.akj = stirrups[0];
    c.rkj = stirrups[1];
    check_real_range(std::string(kCheckName) + " " + path + " stirrups", "Akj", c.akj, kSteelAreaRange);
    check_real_range(std::string(kCheckName) + " " + path + " stirrups", "Rkj", c.rkj, kStressRange);
    if (c.i_vpres == 1) {
        r = src.next("vertical prestress");
        c.vpres_code = r.i32();
        src.reals(r, c.vpres, "vertical prestress value", kStressRange);
        src.finish(r);
    }
    if (c.ifchk == 11) {
        r = src.next("torsion reinforcement");
        read_torsion_steel(src, r, c.torsion);
        c.torsion_widths.resize(size_of(c.nsect));
        src.reals(r, c.torsion_widths, "torsion width", kLengthRange);
        src.finish(r);
    }
    c.stage_pairs.resize(size_of(nchks));
    for (std::size_t j = 0; j < c.stage_pairs.size(); ++j) {
        r = src.next(numbered("pairs of check stage", j));
        c.stage_pairs[j] = read_pairs(r, size_of(c.pair_counts[j]), j + 1 == c.stage_pairs.size());
        src.finish(r);
    }
    src.expect_end();
    return c;
}

// ---- CheckStageListFile ------------------------------------------------------------------------

void write_check_stage_record(RecordFile& f, const CheckStageRecord& r, bool final_stage) {
    RecordBuilder b;
    b.i32(static_cast<std::int32_t>(r.pairs.size())).i32s(r.cpidx);
    put_pairs(b, r.pairs, final_stage);
    f.write(b);
}

void write_check_stage_list_file(const std::string& path, const std::vector<CheckStageRecord>& records,
                                 const CheckStageListCounts& c) {
    RecordFile f(path, OpenMode::CreateNew);
    std::size_t k = 0;
    for (std::size_t j = 0; j < c.check_stages.size() && j < c.pair_counts.size(); ++j) {
        if (c.pair_counts[j] <= 0) continue;
        if (k >= records.size()) break;
        write_check_stage_record(f, records[k++], c.check_stages[j] == c.nstage);
    }
    f.close();
}

std::vector<CheckStageRecord> read_check_stage_list_file(const std::string& path, const CheckStageListCounts& c) {
    const std::string where = std::string(kStageListName) + " " + path;
    check_range(where, "NPCHK", c.npchk, 0, mx::kMaxCheckSections);
    require_length(kStageListName, "PAIRCOUNT", c.pair_counts.size(), c.check_stages.size());
    RecordSource src(path, kStageListName);
    std::vector<CheckStageRecord> out;
    RecordReader r;  // the stages' records in turn, in one storage
    for (std::size_t j = 0; j < c.check_stages.size(); ++j) {
        if (c.pair_counts[j] <= 0) continue;
        src.next("check stage " + std::to_string(c.check_stages[j]), r);
        CheckStageRecord rec = read_check_stage_record(r, c.npchk, c.check_stages[j] == c.nstage);
        check_range(r.where(), "M, the pairs of the stage", static_cast<std::int32_t>(rec.pairs.size()),
                    c.pair_counts[j], c.pair_counts[j]);
        src.finish(r);
        out.push_back(std::move(rec));
    }
    src.expect_end();
    return out;
}

CheckStageRecord read_check_stage_record(RecordReader& r, std::int32_t npchk, bool final_stage) {
    const std::int32_t m = r.i32();
    check_range(r.where(), "M, the pairs of the stage", m, 0, mx::kMaxCheckSections);
    CheckStageRecord rec;
    rec.cpidx.resize(size_of(npchk));
    r.i32s(rec.cpidx);
    rec.pairs = read_pairs(r, size_of(m), final_stage);
    return rec;
}

// ---- CheckPointGeometryFile --------------------------------------------------------------------

void write_check_point_geometry(RecordFile& f, const CheckPointGeometry& g) {
    f.write(RecordBuilder()
                .i32(g.section_type)
                .f32(g.dyo)
                .f32(g.dix)
                .f32(g.da)
                .i32(static_cast<std::int32_t>(g.active.size()))
                .i32(g.material)
                .i32(static_cast<std::int32_t>(g.passing.size())));
    if (!g.active.empty()) {
        RecordBuilder r;
        for (const ActiveTendon& t : g.active) r.f32(t.astel).i32(t.ins).f32(t.level).f32(t.reversed_slope).i32(t.istlm);
        f.write(r);
    }
    if (!g.passing.empty()) {
        RecordBuilder r;
        for (const PassingTendon& t : g.passing) r.f32(t.atube).i32(t.ins).f32(t.level);
        f.write(r);
    }
}

void write_check_point_geometry_file(const std::string& path, const std::vector<CheckPointGeometry>& groups) {
    RecordFile f(path, OpenMode::CreateNew);
    for (const CheckPointGeometry& g : groups) write_check_point_geometry(f, g);
    f.close();
}

std::vector<CheckPointGeometry> read_check_point_geometry_file(const std::string& path) {
    std::vector<CheckPointGeometry> out;
    read_check_point_geometry_file(path, [&out](std::size_t, CheckPointGeometry&& g) { out.push_back(std::move(g)); });
    return out;
}

void read_check_point_geometry_file(const std::string& path,
                                    const std::function<void(std::size_t g, CheckPointGeometry&& group)>& take) {
    RecordSource src(path, kPointName);
    RecordReader r;  // every record of the file in turn, in one storage
    std::string group, part;  // the names of a group's records, their storage kept
    for (std::size_t count = 0; !src.at_end(); ++count) {
        group.assign("check section ").append(std::to_string(count + 1));
        src.next(group, r);
        CheckPointGeometry g;
        g.section_type = src.count(r, "section type", 1, mx::kMaxSectionTypes);
        g.dyo = src.real(r, "dYo", kLengthRange);
        g.dix = src.real(r, "dIx", kSectionConstantRange);
        g.da = src.real(r, "dA", kSectionConstantRange);
        const std::int32_t ngs = src.count(r, "ngs", 0, mx::kMaxTendonElements);
        g.material = src.count(r, "element material", 1, mx::kMaxMaterials);
        const std::int32_t nkdj = src.count(r, "nkdj", 0, mx::kMaxTendonElements);
        src.finish(r);
        if (ngs > 0) {
            src.next(part.assign(group).append(", active tendons"), r);
            g.active.resize(size_of(ngs));
            for (ActiveTendon& t : g.active) {
                t.astel = src.real(r, "ASTEL", kSteelAreaRange);
                t.ins = src.count(r, "INS", 0, mx::kMaxStrands);
                t.level = src.real(r, "level", kLevelRange);
                t.reversed_slope = src.real(r, "slope", kCoefficientRange);
                t.istlm = src.count(r, "ISTLM", 1, mx::kMaxTendonMaterials);
            }
            src.finish(r);
        }
        if (nkdj > 0) {
            src.next(part.assign(group).append(", passing tendons"), r);
            g.passing.resize(size_of(nkdj));
            for (PassingTendon& t : g.passing) {
                t.atube = src.real(r, "ATUBE", kSteelAreaRange);
                t.ins = src.count(r, "INS", 0, mx::kMaxStrands);
                t.level = src.real(r, "level", kLevelRange);
            }
            src.finish(r);
        }
        take(count, std::move(g));
    }
}

}  // namespace varl::files
