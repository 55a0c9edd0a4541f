#include "analysis/files/drawing_files.h"

#include <cstdlib>
#include <limits>

#include "analysis/files/value_ranges.h"
#include "analysis/mechanics/limits.h"

namespace varl::files {

namespace mx = varl::mechanics;

namespace {

constexpr const char* kSketchName = "SketchDataFile";
constexpr const char* kDiagramName = "DiagramModelFile";
constexpr const char* kElementListName = "DiagramElementListFile";

std::int32_t read_one_count(RecordSource& src, std::string_view what, std::int32_t lo, std::int32_t hi) {
    RecordReader r = src.next_exact(what, 1);
    return src.count(r, what, lo, hi);
}

// The kinds of a sketch's element loads: those of the static analysis, 1 to kMaxElementLoadType,
// then 19 triangular and 20 linearly varying.
constexpr std::int32_t kLargestSketchLoadKind = mx::kMaxElementLoadType + 2;

// ILDTP: an element load's kind with either sign; 0 and others are no kind the sketch knows.
std::int32_t read_load_type(const RecordSource& src, RecordReader& r) {
    const std::int32_t t = src.count(r, "ILDTP", -kLargestSketchLoadKind, kLargestSketchLoadKind);
    if (t == 0) src.fail(r, "ILDTP = 0, expected a load kind 1 to " + std::to_string(kLargestSketchLoadKind));
    return t;
}

}  // namespace

// ---- SketchDataFile ----------------------------------------------------------------------------

void write_sketch_outline(RecordFile& f, const SketchDataFile& s) {
    f.write(rows_record(s.outline_z));
    f.write(rows_record(s.outline_minus_y));
}

void write_sketch_tendons(RecordFile& f, const SketchDataFile& s) {
    f.write(RecordBuilder().i32(s.nstlg));
    if (s.nstlg <= 0) return;
    require_length(kSketchName, "tendon geometry types", s.tendon_types.size(), size_of(s.nstlg));
    require_length(kSketchName, "tendon placements", s.tendon_placements.size(), s.tendon_groups.size());
    f.write(RecordBuilder().i32(static_cast<std::int32_t>(s.tendon_groups.size())));
    RecordBuilder nturn;
    for (const auto& t : s.tendon_types) nturn.i32(static_cast<std::int32_t>(t.size()));
    f.write(nturn);
    for (const auto& t : s.tendon_types) f.write(rows_record(t));
    RecordBuilder groups;
    for (const SketchTendonGroup& g : s.tendon_groups) groups.i32(g.istlg).i32(g.istlm).i32(g.ins).i32(g.iasm).i32(g.irmv);
    f.write(groups);
    f.write(rows_record(s.tendon_placements));
}

void write_sketch_stage(RecordFile& f, const SketchStage& s) {
    f.write(RecordBuilder()
                .i32(static_cast<std::int32_t>(s.new_elements.size()))
                .i32(static_cast<std::int32_t>(s.loads.size()))
                .i32(static_cast<std::int32_t>(s.supports.size())));
    if (!s.supports.empty()) {
        RecordBuilder r;
        for (const auto& p : s.supports) r.i32s(p);
        f.write(r);
    }
    if (!s.new_elements.empty()) f.write(RecordBuilder().i32s(s.new_elements));
    if (!s.loads.empty()) {
        RecordBuilder r;
        for (const SketchStageLoad& l : s.loads) r.i32(l.ielem).i32(l.ildtp).f32(l.pq).f32(l.zpq);
        f.write(r);
    }
}

void write_sketch_file(const std::string& path, const SketchDataFile& s) {
    RecordFile f(path, OpenMode::CreateNew);
    write_sketch_outline(f, s);
    write_sketch_tendons(f, s);
    for (const SketchStage& st : s.stages) write_sketch_stage(f, st);
    f.close();
}

SketchDataFile read_sketch_file(const std::string& path, const SketchCounts& c) {
    const std::string where = std::string(kSketchName) + " " + path;
    check_range(where, "NELEM", c.nelem, 0, mx::kMaxElements);
    check_range(where, "NSTAGE", c.nstage, 0, mx::kMaxStages);
    RecordSource src(path, kSketchName);
    SketchDataFile s;
    s.outline_z = src.rows<float, 4>("SK1 outline Z", size_of(c.nelem));
    check_real_range(where + " record 1", "outline Z", s.outline_z, kLengthRange);
    s.outline_minus_y = src.rows<float, 4>("SK2 outline -Y", size_of(c.nelem));
    check_real_range(where + " record 2", "outline -Y", s.outline_minus_y, kLengthRange);
    s.nstlg = read_one_count(src, "SK3 NSTLG", 0, mx::kMaxTendonGroups);
    if (s.nstlg > 0) {
        s.tendon_groups.resize(size_of(read_one_count(src, "SK4 NSTEL", 0, mx::kMaxTendonElements)));
        RecordReader r = src.next("SK5 NTURN");
        std::vector<std::int32_t> nturn(size_of(s.nstlg));
        for (std::int32_t& n : nturn) n = src.count(r, "NTURN", 0, mx::kMaxTurningPoints);
        src.finish(r);
        for (std::size_t g = 0; g < nturn.size(); ++g) {
            s.tendon_types.push_back(
                src.rows<float, 4>("SK6 points of tendon type " + std::to_string(g + 1), size_of(nturn[g])));
            check_real_range(where + " SK6 tendon type " + std::to_string(g + 1), "point value", s.tendon_types.back(),
                             kLevelRange);
        }
        r = src.next("SK7 tendon groups");
        for (SketchTendonGroup& g : s.tendon_groups) {
            g.istlg = src.count(r, "ISTLG", 1, s.nstlg);
            g.istlm = src.count(r, "ISTLM", 1, mx::kMaxTendonMaterials);
            g.ins = src.count(r, "INS", 1, mx::kMaxStrands);
            g.iasm = src.count(r, "IASM", 1, mx::kMaxStageNumber);
            g.irmv = src.count(r, "IRMV", 1, mx::kMaxStageNumber);
        }
        src.finish(r);
        s.tendon_placements = src.rows<float, 4>("SK8 tendon placements", s.tendon_groups.size());
        check_real_range(where + " SK8", "tendon placement", s.tendon_placements, kLengthRange);
    }
    s.stages.resize(size_of(c.nstage));
    for (std::size_t k = 0; k < s.stages.size(); ++k) {
        const std::string stage = "stage " + std::to_string(k + 1);
        SketchStage& st = s.stages[k];
        RecordReader r = src.next("SK9a counts of " + stage);
        const std::int32_t nnew = src.count(r, "NNEW", 0, c.nelem);
        const std::int32_t nelod = src.count(r, "NELOD", 0, mx::kMaxStageLoads);
        const std::int32_t nsup = src.count(r, "NSUP", 0, mx::kMaxSupports);
        src.finish(r);
        if (nsup > 0) {
            r = src.next("SK9b supports of " + stage);
            st.supports.resize(size_of(nsup));
            for (auto& p : st.supports) r.i32s(p);
            src.finish(r);
        }
        if (nnew > 0) {
            st.new_elements = src.ints("SK9c new elements of " + stage, size_of(nnew));
            check_range(where + " SK9c of " + stage, "new element", st.new_elements, 1, c.nelem);
        }
        if (nelod > 0) {
            r = src.next("SK9d loads of " + stage);
            st.loads.resize(size_of(nelod));
            for (SketchStageLoad& l : st.loads) {
                l.ielem = src.count(r, "IELEM", 1, c.nelem);
                l.ildtp = read_load_type(src, r);
                l.pq = src.real(r, "PQ", kLoadEffectRange);
                l.zpq = src.real(r, "ZPQ", kLoadEffectRange);
            }
            src.finish(r);
        }
    }
    src.expect_end();
    return s;
}

// ---- DiagramModelFile --------------------------------------------------------------------------

void write_diagram_model(RecordFile& f, const DiagramModelFile& d) {
    require_length(kDiagramName, "element end nodes", d.end_nodes.size(), d.radii.size());
    require_length(kDiagramName, "node -YR", d.minus_yr.size(), d.node_z_minus_y.size());
    f.write(RecordBuilder()
                .i32(static_cast<std::int32_t>(d.node_z_minus_y.size()))
                .i32(static_cast<std::int32_t>(d.radii.size()))
                .i32(d.nstage)
                .f32(d.hmax)
                .f32s(d.radii));
    f.write(rows_record(d.node_z_minus_y));
    f.write(rows_record(d.end_nodes));
    f.write(RecordBuilder().f32s(d.minus_yr));
    f.write(RecordBuilder().i32(0));
    f.write(RecordBuilder().i32(static_cast<std::int32_t>(d.deck_nodes.size())));
    f.write(RecordBuilder().i32s(d.deck_nodes));
}

void write_diagram_stage(RecordFile& f, const DiagramStage& s) {
    f.write(RecordBuilder()
                .i32(static_cast<std::int32_t>(s.active_nodes.size()))
                .i32(static_cast<std::int32_t>(s.active_elements.size())));
    f.write(RecordBuilder().i32s(s.active_nodes));
    f.write(RecordBuilder().i32s(s.active_elements));
}

void write_diagram_plan_angles(RecordFile& f, const DiagramModelFile& d) {
    f.write(rows_record(d.plan_angles));
}

void write_diagram_file(const std::string& path, const DiagramModelFile& d) {
    RecordFile f(path, OpenMode::CreateNew);
    write_diagram_model(f, d);
    for (const DiagramStage& s : d.stages) write_diagram_stage(f, s);
    write_diagram_plan_angles(f, d);
    f.close();
}

DiagramModelFile read_diagram_file(const std::string& path) {
    RecordSource src(path, kDiagramName);
    DiagramModelFile d;
    RecordReader r = src.next("DM1 counts and radii");
    const std::int32_t npoin = src.count(r, "NPOIN", 0, mx::kMaxNodes);
    const std::int32_t nelem = src.count(r, "NELEM", 0, mx::kMaxElements);
    d.nstage = src.count(r, "NSTAGE", 0, mx::kMaxStages);
    d.hmax = src.real(r, "HMAX", kLengthRange);
    d.radii.resize(size_of(nelem));
    src.reals(r, d.radii, "radius", kRadiusRange);
    src.finish(r);
    const std::string where = std::string(kDiagramName) + " " + path;
    d.node_z_minus_y = src.rows<float, 2>("DM2 node Z, -Y", size_of(npoin));
    check_real_range(where + " DM2", "node Z, -Y", d.node_z_minus_y, kLengthRange);
    d.end_nodes = src.rows<std::int32_t, 2>("DM3 element end nodes", size_of(nelem));
    for (const auto& e : d.end_nodes) check_range(where + " DM3", "end node", e, 1, npoin);
    d.minus_yr = src.reals("DM4 node -YR", size_of(npoin));
    check_real_range(where + " DM4", "node -YR", std::span<const float>(d.minus_yr), kLengthRange);
    read_one_count(src, "DM5 0", 0, 0);
    const std::int32_t npdek = read_one_count(src, "DM6 NPDEK", 0, mx::kMaxDeckNodes);
    d.deck_nodes = src.ints("DM7 deck nodes", size_of(npdek));
    check_range(where + " DM7", "deck node", d.deck_nodes, 1, npoin);
    d.stages.resize(size_of(d.nstage));
    for (std::size_t k = 0; k < d.stages.size(); ++k) {
        const std::string stage = "stage " + std::to_string(k + 1);
        r = src.next("DM8a counts of " + stage);
        const std::int32_t nnode = src.count(r, "NNODE", 0, npoin);
        const std::int32_t nact = src.count(r, "NACT", 0, nelem);
        src.finish(r);
        d.stages[k].active_nodes = src.ints("DM8b active nodes of " + stage, size_of(nnode));
        check_range(where + " DM8b of " + stage, "active node", d.stages[k].active_nodes, 1, npoin);
        d.stages[k].active_elements = src.ints("DM8c active elements of " + stage, size_of(nact));
        check_range(where + " DM8c of " + stage, "active element", d.stages[k].active_elements, 1, nelem);
    }
    r = src.next("DM9 plan angles");
    if (r.size() % 8 != 0 || r.size() / 8 > size_of(nelem)) {
        src.fail(r, "holds " + std::to_string(r.size() / 4) + " items, expected two per deck element, at most " +
                        std::to_string(2 * size_of(nelem)));
    }
    d.plan_angles.resize(r.size() / 8);
    for (auto& a : d.plan_angles) src.reals(r, a, "plan angle", kCoefficientRange);
    src.expect_end();
    return d;
}

// ---- DiagramElementListFile --------------------------------------------------------------------

void write_diagram_element_list(RecordFile& f, const DiagramElementList& l) {
    require_length(kElementListName, "element numbers", l.elements.size(), size_of(l.n));
    f.write(RecordBuilder().i32(l.n));
    f.write(RecordBuilder().i32s(l.elements));
}

void write_diagram_element_list_file(const std::string& path, const DiagramElementList& l) {
    RecordFile f(path, OpenMode::CreateNew);
    write_diagram_element_list(f, l);
    f.close();
}

DiagramElementList read_diagram_element_list_file(const std::string& path) {
    RecordSource src(path, kElementListName);
    DiagramElementList l;
    RecordReader r = src.next("element count");
    l.n = src.count(r, "n", std::numeric_limits<std::int32_t>::min(), mx::kMaxElements);
    src.finish(r);
    l.elements = src.ints("element numbers", size_of(l.n));
    src.expect_end();
    return l;
}

}  // namespace varl::files
