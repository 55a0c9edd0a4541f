/*
 * Writes and reads the model stream one segment at a time. The write functions append segments in
 * a fixed order to an open StreamFile. The read functions take words from a WordSource in that
 * same order, using the header's ModelCounts to know how many entries follow and to bound every
 * count and index. read_model_file chains the readers, checks that exactly the temperature
 * resultants remain, and then checks for the stream's end. patch_model_nsect reopens a finished
 * file to overwrite NSECT in place. Each writer and its reader must keep the same word order, or
 * every later segment is read out of step.
 */
#include "analysis/files/model_file.h"

#include <algorithm>
#include <limits>

#include "analysis/files/value_ranges.h"
#include "analysis/mechanics/limits.h"
#include "analysis/mechanics/section_props.h"

namespace varl::files {

namespace mx = varl::mechanics;

namespace {

// Names the file in the messages of require_length, WordSource and FileError.
constexpr const char* kName = "ModelFile";

// The 14 counts in the order the header holds them.
std::array<std::int32_t*, 14> counts_in_order(ModelCounts& c) {
    // The order must match kCountRules entry by entry, because read_model_header pairs the two
    // lists by position. The pointers point into `c`, so `c` must outlive the returned array.
    return {&c.nsect, &c.nelem,  &c.npoin, &c.nsupp,  &c.nmate, &c.nsupt,  &c.npdek,
            &c.npchk, &c.ngroup, &c.npmsu, &c.nstage, &c.npdis, &c.ndiatp, &c.ndiaph};
}

// One header count's name in messages and its largest allowed value; the reader accepts 0..max.
struct CountRule {
    const char* name;
    int max;
};
// Same order as counts_in_order; reordering one list without the other checks each count against
// another count's capacity.
constexpr std::array<CountRule, 14> kCountRules = {{{"NSECT", mx::kMaxSectionTypes},
                                                    {"NELEM", mx::kMaxElements},
                                                    {"NPOIN", mx::kMaxNodes},
                                                    {"NSUPP", mx::kMaxSupports},
                                                    {"NMATE", mx::kMaxMaterials},
                                                    {"NSUPT", mx::kMaxSupportTypes},
                                                    {"NPDEK", mx::kMaxDeckNodes},
                                                    {"NPCHK", mx::kMaxCheckSections},
                                                    {"NGROUP", mx::kMaxCheckGroups},
                                                    {"NPMSU", mx::kMaxMasterSlavePairs},
                                                    {"NSTAGE", mx::kMaxStages},
                                                    {"NPDIS", mx::kMaxDisplacementNodes},
                                                    {"NDIATP", mx::kMaxDiaphragmTypes},
                                                    {"NDIAPH", mx::kMaxDiaphragms}}};

// Each pair goes out as two consecutive ints, so a list interleaves as IPOIN JPOIN IPOIN JPOIN,
// which is how index_pairs reads it back.
void put_pairs(StreamFile& f, const std::vector<std::array<std::int32_t, 2>>& pairs) {
    for (const auto& p : pairs) f.put_i32s(p);
}

// Field `field` of entry k (0-based) of a table, as messages name it ("<entry> <k> <field>").
EntryField entry_field(const char* entry, std::size_t k, const char* field = "") {
    // Builds the name of one field of entry k for WordSource messages; the field defaults to empty
    // for single-value entries.
    return EntryField{entry, k, field};
}

// The largest NCELL: 100 + the most outline points a girder section may have.
constexpr std::int32_t kLargestCellCode = 100 + mx::kOutlinePoints;

// n pairs of integers, field f of each in lo[f]..hi[f] (a 1-based number of an entry of a table
// of hi[f] entries when lo[f] is 1).
std::vector<std::array<std::int32_t, 2>> index_pairs(WordSource& w, std::int32_t n, const char* entry,
                                                      std::array<const char*, 2> fields,
                                                      std::array<std::int32_t, 2> hi,
                                                      std::array<std::int32_t, 2> lo = {1, 1}) {
    // Reads entry by entry, field 0 then field 1, matching put_pairs. For check sections lo is
    // {1,0} and hi is {NELEM,1}, so IELEM takes 1..NELEM and INODE takes 0 or 1.
    std::vector<std::array<std::int32_t, 2>> out(size_of(n));
    for (std::size_t k = 0; k < out.size(); ++k)
        for (std::size_t f = 0; f < 2; ++f) out[k][f] = w.count(entry_field(entry, k, fields[f]), lo[f], hi[f]);
    return out;
}

// n 1-based numbers of entries of a table of hi entries.
std::vector<std::int32_t> indexes(WordSource& w, std::int32_t n, const char* entry, std::int32_t hi) {
    std::vector<std::int32_t> out(size_of(n));
    // Each value is checked by w.index against hi, the size of the table it numbers.
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = w.index(entry_field(entry, k), hi);
    return out;
}

// n integers in one call, all named by `field` and not range-checked.
std::vector<std::int32_t> ints(WordSource& w, std::int32_t n, const char* field) {
    std::vector<std::int32_t> out(size_of(n));
    w.i32s(out, field);
    return out;
}

// n reals in one call, each checked against `range`.
std::vector<float> reals(WordSource& w, std::int32_t n, const char* field, RealRange range) {
    std::vector<float> out(size_of(n));
    w.f32s(out, field, range);
    return out;
}

}  // namespace

// ---- writing ---------------------------------------------------------------------------------

void write_model_header(StreamFile& f, const ModelHeader& h) {
    // The flag goes first because write_model_counts writes N only when the flag is 1.
    write_model_version_flag(f, h.version_flag);
    write_model_counts(f, h);
}

void write_model_version_flag(StreamFile& f, std::int32_t version_flag) {
    f.put_i32(version_flag);
}

void write_model_counts(StreamFile& f, const ModelHeader& h) {
    // Mirrors read_model_header. The extras are written as held, and the reader takes back N - 14
    // of them when N > 14, so a round trip needs extras of that length.
    if (h.version_flag == 1) f.put_i32(h.n_values);
    // A copy, because counts_in_order takes a non-const reference.
    ModelCounts c = h.counts;
    for (std::int32_t* p : counts_in_order(c)) f.put_i32(*p);
    f.put_i32s(h.extras);
}

void patch_model_nsect(const std::string& path, std::int32_t version_flag, std::int32_t nsect) {
    StreamFile model(path, OpenMode::Existing);
    // NSECT follows the flag, plus N when the flag is 1: flag 0 gives word 2 and flag 1 gives word
    // 3.
    const long word = model_nsect_word(version_flag);
    // The file must already reach the target word; otherwise FileError is thrown and nothing is
    // written.
    if (model.word_count() < word) {
        throw FileError(std::string(kName) + " " + path + " holds " + std::to_string(model.word_count()) +
                        " words, too short for its header word of NSECT (word " + std::to_string(word) + ")");
    }
    // seek_word counts from 0, so flag 1 seeks to index 2, the third word.
    model.seek_word(word - 1);
    model.put_i32(nsect);
    model.close();
}

void write_model_materials(StreamFile& f, const std::vector<ModelMaterial>& materials) {
    // Five reals per material and no count; the reader takes NMATE from the header.
    for (const ModelMaterial& m : materials) f.put_f32s(std::array<float, 5>{m.e, m.nu, m.alpha, m.gamma, m.grade});
}

void write_model_elements(StreamFile& f, const ModelElements& e) {
    // All four per-element lists must be as long as end_nodes. The checks run before any word is
    // written.
    const std::size_t n = e.end_nodes.size();
    require_length(kName, "element materials", e.materials.size(), n);
    require_length(kName, "element radii", e.radii.size(), n);
    require_length(kName, "installation times", e.install_times.size(), n);
    put_pairs(f, e.end_nodes);
    f.put_i32s(e.materials);
    f.put_f32s(e.radii);
    f.put_f32s(e.install_times);
    // NPRGD is written into the stream here, unlike the other chapter-3 lengths, which come from
    // the header.
    f.put_i32(static_cast<std::int32_t>(e.joints.size()));
    // The joints go out in two passes: a b c d e r for every joint, then all T1 T2 T3 triples.
    // read_model_elements reads them in the same two passes.
    for (const ModelRigidJoint& j : e.joints) {
        f.put_i32s(std::array<std::int32_t, 5>{j.a, j.b, j.c, j.d, j.e});
        f.put_f32(j.r);
    }
    for (const ModelRigidJoint& j : e.joints) f.put_i32s(std::array<std::int32_t, 3>{j.t1, j.t2, j.t3});
}

void write_model_node_lists(StreamFile& f, const ModelNodeLists& n) {
    write_model_node_lists_head(f, n);
    write_model_diaphragms(f, n);
}

void write_model_node_lists_head(StreamFile& f, const ModelNodeLists& n) {
    // No length is written; the reader takes NPDEK, NPMSU and NPDIS from the header.
    f.put_i32s(n.deck_nodes);
    // Each pair is 5 ints, ex, ex1 and 9 stiffnesses: 16 words.
    for (const ModelMasterSlavePair& p : n.pairs) {
        f.put_i32s(std::array<std::int32_t, 5>{p.ipm, p.ipsub, p.ims, p.istgact, p.istgnoa});
        f.put_f32(p.ex);
        f.put_f32(p.ex1);
        f.put_f32s(p.stiffness);
    }
    f.put_i32s(n.displacement_nodes);
    // Group ends and check sections are written only when check sections exist. The reader keys on
    // the header's NPCHK > 0, so NPCHK must agree with check_sections' size.
    if (!n.check_sections.empty()) {
        f.put_i32s(n.group_last_sections);
        put_pairs(f, n.check_sections);
    }
}

void write_model_diaphragms(StreamFile& f, const ModelNodeLists& n) {
    // The second chapter-4 part, written apart so the input check can write it later than the
    // head.
    put_pairs(f, n.diaphragms);
}

void write_model_sections(StreamFile& f, const ModelSections& s) {
    // YR must have one entry per node Z, Y pair. end_sections is not checked here.
    require_length(kName, "node second ordinates", s.yr.size(), s.node_zy.size());
    put_pairs(f, s.end_sections);
    // The four chapter-5 ints sit between the end sections and the node coordinates.
    f.put_i32s(std::array<std::int32_t, 4>{s.nsect_girder, s.nsect_box, s.nsect_solid, s.ncell});
    // Every node's Z, Y pair comes first, then all YR values in a separate block.
    for (const auto& zy : s.node_zy) f.put_f32s(zy);
    f.put_f32s(s.yr);
}

void write_model_supports(StreamFile& f, const ModelSupports& s) {
    // All support types (9 stiffnesses and ex, 10 reals each) precede all supports (4 ints each).
    for (const ModelSupportType& t : s.types) {
        f.put_f32s(t.k);
        f.put_f32(t.ex);
    }
    for (const ModelSupport& p : s.supports) f.put_i32s(std::array<std::int32_t, 4>{p.ipoin, p.iasm, p.irmv, p.isupt});
}

void write_model_creep(StreamFile& f, const ModelCreep& c) {
    // Two ints followed by nine reals, in the order read_model_creep reads them.
    f.put_i32(c.ifcreep);
    f.put_i32(c.ifshrink);
    f.put_f32s(std::array<float, 9>{c.fa, c.fd, c.k1, c.k2, c.shrinkage, c.t0, c.h, c.creep, c.m});
}

// The file order, which must match tendon_material_from and kTendonMaterialRanges position by
// position.
std::array<float, 12> tendon_material_items(const ModelTendonMaterial& m) {
    return {m.duct_area, m.strand_area, m.modulus,  m.control_stress,  m.relaxation,      m.friction,
            m.wobble,    m.draw_in,     m.strength, m.design_strength, m.second_strength, m.steel_kind};
}

ModelTendonMaterial tendon_material_from(const std::array<float, 12>& v) {
    // Aggregate initialisation in declaration order, so v[k] lands in the k-th member, the inverse
    // of tendon_material_items.
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
}

void write_model_tendons(StreamFile& f, const ModelTendons& t) {
    // The three ints are always written; the rest only when has_tendons(). With NSTLG 3 and NSTLM
    // 0, the chapter is just these 3 words.
    f.put_i32s(std::array<std::int32_t, 3>{t.nstlg, t.nstlm, t.tendon_flag});
    if (!t.has_tendons()) return;
    // types must have NSTLG entries and materials NSTLM, since the reader sizes both from these
    // counts.
    require_length(kName, "tendon geometry types", t.types.size(), size_of(t.nstlg));
    require_length(kName, "tendon materials", t.materials.size(), size_of(t.nstlm));
    // All NTURN counts first, then every type's turning points, each as Z Y R.
    for (const auto& type : t.types) f.put_i32(static_cast<std::int32_t>(type.size()));
    for (const auto& type : t.types) {
        for (const ModelTurningPoint& p : type) f.put_f32s(std::array<float, 3>{p.z, p.y, p.r});
    }
    // NSTEL is written from the number of groups and read back as that group count.
    f.put_i32(static_cast<std::int32_t>(t.groups.size()));
    for (const ModelTendonGroup& g : t.groups) {
        // The group's 7 ints, each group in turn; the reals of all groups follow in a separate
        // pass.
        f.put_i32s(std::array<std::int32_t, 7>{g.istlg, g.istlm, g.ins, g.iasm, g.irmv, g.itens, g.stage});
    }
    for (const ModelTendonGroup& g : t.groups) f.put_f32s(std::array<float, 5>{g.zt0, g.yt0, g.zt1, g.yt1, g.x});
    for (const ModelTendonMaterial& m : t.materials) f.put_f32s(tendon_material_items(m));
}

void write_model_stage_head(StreamFile& f, const ModelStages& s) {
    f.put_f32s(std::array<float, 3>{s.date2, s.q2, s.ex2});
}

void write_model_stage(StreamFile& f, const ModelStage& s) {
    // The nine ints hold three list lengths taken from the vectors themselves, plus the bounds and
    // the output flag as held.
    f.put_f32(s.sdate);
    f.put_f32(s.edate);
    f.put_i32s(std::array<std::int32_t, 9>{
        static_cast<std::int32_t>(s.active_elements.size()), s.first_element, s.last_element,
        static_cast<std::int32_t>(s.active_nodes.size()), s.smallest_node, s.largest_node,
        static_cast<std::int32_t>(s.new_elements.size()), static_cast<std::int32_t>(s.loads.size()), s.output_flag});
    f.put_i32s(s.active_elements);
    f.put_i32s(s.active_nodes);
    f.put_i32s(s.new_elements);
    // Each load is 4 words: IELEM ILDTP PQ ZPQ.
    for (const ModelStageLoad& l : s.loads) {
        f.put_i32(l.ielem);
        f.put_i32(l.ildtp);
        f.put_f32(l.pq);
        f.put_f32(l.zpq);
    }
}

void write_model_temperature_resultant(StreamFile& f, const std::array<float, 2>& s1_s2) {
    f.put_f32s(s1_s2);
}

void write_model_file(const std::string& path, const ModelFile& m) {
    // Creates a new file; the segments follow in the order read_model_file expects.
    StreamFile f(path, OpenMode::CreateNew);
    write_model_header(f, m.header);
    write_model_materials(f, m.materials);
    write_model_elements(f, m.elements);
    write_model_node_lists(f, m.nodes);
    write_model_sections(f, m.sections);
    write_model_supports(f, m.supports);
    write_model_creep(f, m.creep);
    write_model_tendons(f, m.tendons);
    write_model_stage_head(f, m.stages);
    // No stage count is written; the reader reads the header's NSTAGE stages, so the two must
    // agree.
    for (const ModelStage& s : m.stages.stages) write_model_stage(f, s);
    // expect_model_tail requires exactly NSECT_GIRDER pairs here, so this list's size must equal
    // sections.nsect_girder.
    for (const auto& t : m.temperature_resultants) write_model_temperature_resultant(f, t);
    f.close();
}

// ---- reading ---------------------------------------------------------------------------------

ModelHeader read_model_header(WordSource& w) {
    ModelHeader h;
    // The flag may only be 0 or 1.
    h.version_flag = w.count("version flag", 0, 1);
    // N is bounded by 14 + kMaxHeaderExtras, 34 values.
    if (h.version_flag == 1) h.n_values = w.count("N, the number of chapter-1 values", 0, 14 + kMaxHeaderExtras);
    std::size_t k = 0;
    for (std::int32_t* p : counts_in_order(h.counts)) {
        // The rule is taken by position, so the k-th pointer is checked against the k-th rule.
        const CountRule& rule = kCountRules[k++];
        *p = w.count(rule.name, 0, rule.max);
    }
    // Only flag 1 with N > 14 has extras. N = 16 gives 2 extras, and N of 14 or less gives none;
    // the 14 counts are read either way.
    const int extras = h.version_flag == 1 && h.n_values > 14 ? h.n_values - 14 : 0;
    h.extras = ints(w, extras, "the extra chapter-1 values");
    return h;
}

std::vector<ModelMaterial> read_model_materials(WordSource& w, const ModelCounts& c) {
    std::vector<ModelMaterial> out(size_of(c.nmate));
    for (ModelMaterial& m : out) {
        m.e = w.f32("material E", kModulusRange);
        m.nu = w.f32("material nu", kPoissonRange);
        m.alpha = w.f32("material alpha", kCoefficientRange);
        m.gamma = w.f32("material gamma", kLoadEffectRange);
        m.grade = w.f32("material grade R", kStressRange);
    }
    return out;
}

ModelElements read_model_elements(WordSource& w, const ModelCounts& c) {
    ModelElements e;
    // IPOIN and JPOIN must each number a node, 1..NPOIN.
    e.end_nodes = index_pairs(w, c.nelem, "element", {"IPOIN", "JPOIN"}, {c.npoin, c.npoin});
    e.materials.resize(size_of(c.nelem));
    // Each element's material must number an entry of chapter 2, 1..NMATE.
    for (std::size_t k = 0; k < e.materials.size(); ++k)
        e.materials[k] = w.index(entry_field("element", k, "material"), c.nmate);
    e.radii = reals(w, c.nelem, "element plan radii", kRadiusRange);
    e.install_times = reals(w, c.nelem, "element installation times", kDayRange);
    // NPRGD comes from the stream, not the header, and is bounded by kMaxRigidJoints.
    const std::int32_t nprgd = w.count("NPRGD", 0, mx::kMaxRigidJoints);
    e.joints.resize(size_of(nprgd));
    // a: the joint's common node; b, c, d: its further nodes; e: the member at node a, negative
    // when a is its end J, 0 when none.
    for (std::size_t k = 0; k < e.joints.size(); ++k) {
        ModelRigidJoint& j = e.joints[k];
        j.a = w.index(entry_field("joint", k, "a"), c.npoin);
        j.b = w.index(entry_field("joint", k, "b"), c.npoin);
        j.c = w.index(entry_field("joint", k, "c"), c.npoin);
        j.d = w.index(entry_field("joint", k, "d"), c.npoin);
        // e has a sign, so it is bounded by -NELEM..NELEM rather than checked as an index.
        j.e = w.count(entry_field("joint", k, "e"), -c.nelem, c.nelem);
        j.r = w.f32("joint r", kOffsetRange);
    }
    // T1 T2 T3: the members meeting at the joint, 0 where none.
    for (std::size_t k = 0; k < e.joints.size(); ++k) {
        ModelRigidJoint& j = e.joints[k];
        // The T fields allow 0 for "none", so they use count over 0..NELEM instead of index.
        j.t1 = w.count(entry_field("joint", k, "T1"), 0, c.nelem);
        j.t2 = w.count(entry_field("joint", k, "T2"), 0, c.nelem);
        j.t3 = w.count(entry_field("joint", k, "T3"), 0, c.nelem);
    }
    return e;
}

ModelNodeLists read_model_node_lists(WordSource& w, const ModelCounts& c) {
    ModelNodeLists n;
    n.deck_nodes = indexes(w, c.npdek, "deck node", c.npoin);
    n.pairs.resize(size_of(c.npmsu));
    for (std::size_t k = 0; k < n.pairs.size(); ++k) {
        ModelMasterSlavePair& p = n.pairs[k];
        p.ipm = w.index(entry_field("pair", k, "IPM"), c.npoin);
        p.ipsub = w.index(entry_field("pair", k, "IPSUB"), c.npoin);
        // These three are read without a range check.
        p.ims = w.i32("pair IMS");
        p.istgact = w.i32("pair ISTGACT");
        p.istgnoa = w.i32("pair ISTGNOA");
        p.ex = w.f32("pair ex", kOffsetRange);
        p.ex1 = w.f32("pair ex1", kOffsetRange);
        // Fills all nine stiffnesses of the pair's array, each checked against kStiffnessRange.
        w.f32s(p.stiffness, "pair link stiffnesses", kStiffnessRange);
    }
    n.displacement_nodes = indexes(w, c.npdis, "displacement node", c.npoin);
    // Mirrors the writer: group ends and check sections exist only when NPCHK > 0.
    if (c.npchk > 0) {
        n.group_last_sections.resize(size_of(c.ngroup));
        // Each group's last check section is 0..NPCHK.
        for (std::size_t k = 0; k < n.group_last_sections.size(); ++k)
            n.group_last_sections[k] = w.count(entry_field("check group", k, "last check section"), 0, c.npchk);
        // INODE: the element end, 0 for end I, 1 for end J.
        n.check_sections = index_pairs(w, c.npchk, "check section", {"IELEM", "INODE"}, {c.nelem, 1}, {1, 0});
    }
    // IPOIN numbers a node and IDIATP a diaphragm type, 1..NDIATP.
    n.diaphragms = index_pairs(w, c.ndiaph, "diaphragm", {"IPOIN", "IDIATP"}, {c.npoin, c.ndiatp});
    return n;
}

ModelSections read_model_sections(WordSource& w, const ModelCounts& c) {
    ModelSections s;
    // End section types are checked against the header's NSECT, the value patch_model_nsect writes
    // after renumbering.
    s.end_sections = index_pairs(w, c.nelem, "element", {"ISECT", "JSECT"}, {c.nsect, c.nsect});
    // Each of the three per-kind counts is bounded by the total capacity kMaxSectionTypes.
    s.nsect_girder = w.count("NSECT_GIRDER", 0, mx::kMaxSectionTypes);
    s.nsect_box = w.count("NSECT_BOX", 0, mx::kMaxSectionTypes);
    s.nsect_solid = w.count("NSECT_SOLID", 0, mx::kMaxSectionTypes);
    // NCELL: a negative code, 0 to 2 cells, or 100 + the girder's outline points.
    s.ncell = w.count("NCELL", std::numeric_limits<std::int32_t>::min(), kLargestCellCode);
    // One Z, Y pair per node, read as two reals each checked against kLengthRange.
    s.node_zy.resize(size_of(c.npoin));
    for (auto& zy : s.node_zy) w.f32s(zy, "node Z, Y", kLengthRange);
    s.yr = reals(w, c.npoin, "node second ordinates YR", kLengthRange);
    return s;
}

ModelSupports read_model_supports(WordSource& w, const ModelCounts& c) {
    ModelSupports s;
    // The 10 reals of every type are read before any support, matching the writer.
    s.types.resize(size_of(c.nsupt));
    for (ModelSupportType& t : s.types) {
        w.f32s(t.k, "support type stiffnesses", kStiffnessRange);
        t.ex = w.f32("support type ex", kOffsetRange);
    }
    s.supports.resize(size_of(c.nsupp));
    for (std::size_t k = 0; k < s.supports.size(); ++k) {
        ModelSupport& p = s.supports[k];
        p.ipoin = w.index(entry_field("support", k, "IPOIN"), c.npoin);
        // IASM and IRMV are stage numbers, 1..kMaxStageNumber.
        p.iasm = w.count(entry_field("support", k, "IASM"), 1, mx::kMaxStageNumber);
        p.irmv = w.count(entry_field("support", k, "IRMV"), 1, mx::kMaxStageNumber);
        // ISUPT must number a type read above, 1..NSUPT.
        p.isupt = w.index(entry_field("support", k, "ISUPT"), c.nsupt);
    }
    return s;
}

ModelCreep read_model_creep(WordSource& w) {
    ModelCreep c;
    // The creep and shrinkage flags are read without bounds.
    c.ifcreep = w.i32("IFCREEP");
    c.ifshrink = w.i32("IFSHRINK");
    c.fa = w.f32("FA", kCoefficientRange);
    c.fd = w.f32("FD", kCoefficientRange);
    c.k1 = w.f32("K1", kCoefficientRange);
    c.k2 = w.f32("K2", kCoefficientRange);
    c.shrinkage = w.f32("eps_cs", kCoefficientRange);
    c.t0 = w.f32("t0", kDayRange);
    c.h = w.f32("h", kLengthRange);
    c.creep = w.f32("phi", kCoefficientRange);
    c.m = w.f32("M", kCoefficientRange);
    return c;
}

ModelTendons read_model_tendons(WordSource& w) {
    ModelTendons t;
    t.nstlg = w.count("NSTLG", 0, mx::kMaxTendonGroups);
    t.nstlm = w.count("NSTLM", 0, mx::kMaxTendonMaterials);
    t.tendon_flag = w.i32("tendon flag");
    // Without tendons, types, groups and materials stay empty and no further chapter-8 words are
    // read.
    if (!t.has_tendons()) return t;
    std::vector<std::int32_t> nturn(size_of(t.nstlg));
    // All NTURN counts come before any turning point, so they are read into their own list first.
    for (std::int32_t& n : nturn) n = w.count("NTURN", 0, mx::kMaxTurningPoints);
    t.types.resize(nturn.size());
    for (std::size_t g = 0; g < nturn.size(); ++g) {
        t.types[g].resize(size_of(nturn[g]));
        for (ModelTurningPoint& p : t.types[g]) {
            p.z = w.f32("turning point Z", kLengthRange);
            p.y = w.f32("turning point Y", kLengthRange);
            p.r = w.f32("turning point R", kRadiusRange);
        }
    }
    // NSTEL is not stored apart from the groups; the size of groups holds it.
    t.groups.resize(size_of(w.count("NSTEL", 0, mx::kMaxTendonElements)));
    for (std::size_t k = 0; k < t.groups.size(); ++k) {
        ModelTendonGroup& g = t.groups[k];
        // ISTLG and ISTLM must number a geometry type and a tendon material read in this chapter.
        g.istlg = w.index(entry_field("tendon group", k, "ISTLG"), t.nstlg);
        g.istlm = w.index(entry_field("tendon group", k, "ISTLM"), t.nstlm);
        // INS strands (a group without strands has no area to stress), the stages it is placed
        // and removed in, ITENS the ends tensioned (-1 to 3) and the stage of its tensioning.
        g.ins = w.count(entry_field("tendon group", k, "INS"), 1, mx::kMaxStrands);
        g.iasm = w.count(entry_field("tendon group", k, "IASM"), 1, mx::kMaxStageNumber);
        g.irmv = w.count(entry_field("tendon group", k, "IRMV"), 1, mx::kMaxStageNumber);
        g.itens = w.count(entry_field("tendon group", k, "ITENS"), -1, 3);
        // The tensioning stage allows 0 and is bounded by kMaxStages, not kMaxStageNumber.
        g.stage = w.count(entry_field("tendon group", k, "stage"), 0, mx::kMaxStages);
    }
    for (ModelTendonGroup& g : t.groups) {
        g.zt0 = w.f32("group ZT0", kLengthRange);
        g.yt0 = w.f32("group YT0", kLengthRange);
        g.zt1 = w.f32("group ZT1", kLengthRange);
        g.yt1 = w.f32("group YT1", kLengthRange);
        g.x = w.f32("group X", kLengthRange);
    }
    t.materials.resize(size_of(t.nstlm));
    for (ModelTendonMaterial& m : t.materials) {
        std::array<float, 12> items;
        // Each value's range is chosen by its position in kTendonMaterialRanges.
        for (std::size_t k = 0; k < items.size(); ++k) items[k] = w.f32("tendon material values", kTendonMaterialRanges[k]);
        m = tendon_material_from(items);
    }
    return t;
}

void read_model_stage_head(WordSource& w, ModelStages& s) {
    s.date2 = w.f32("date2", kDayRange);
    s.q2 = w.f32("q2", kLoadEffectRange);
    s.ex2 = w.f32("ex2", kOffsetRange);
}

ModelStage read_model_stage(WordSource& w, const ModelCounts& c, std::int32_t stage) {
    const std::string at = "stage " + std::to_string(stage) + " ";
    // Prefixes each field name with the stage, e.g. "stage 3 NACT".
    auto field = [&at](const char* name) { return at + name; };
    ModelStage st;
    st.sdate = w.f32(field("SDATE"), kDayRange);
    st.edate = w.f32(field("EDATE"), kDayRange);
    // The three list lengths are read into locals; only the lists themselves are kept in the
    // stage.
    const std::int32_t nact = w.count(field("NACT"), 0, c.nelem);
    // A stage without members holds first NELEM, last 0, smallest NPOIN, largest 0.
    st.first_element = w.count(field("first active element"), 0, c.nelem);
    // The first and last element are bounded by 0..NELEM, and the smallest and largest node by
    // 0..NPOIN.
    st.last_element = w.count(field("last active element"), 0, c.nelem);
    const std::int32_t nnode = w.count(field("NNODE"), 0, c.npoin);
    st.smallest_node = w.count(field("smallest active node"), 0, c.npoin);
    st.largest_node = w.count(field("largest active node"), 0, c.npoin);
    const std::int32_t nnew = w.count(field("NNEW"), 0, c.nelem);
    const std::int32_t nelod = w.count(field("NELOD"), 0, mx::kMaxStageLoads);
    st.output_flag = w.i32(field("loss-output flag"));
    // The temporary name string lives until the end of the full expression, so its c_str() stays
    // valid throughout the call to indexes.
    st.active_elements = indexes(w, nact, field("active element").c_str(), c.nelem);
    st.active_nodes = indexes(w, nnode, field("active node").c_str(), c.npoin);
    st.new_elements = indexes(w, nnew, field("new element").c_str(), c.nelem);
    st.loads.resize(size_of(nelod));
    // Held in a named string so that c_str() stays valid across every iteration of the loop.
    const std::string load = field("element load");
    for (std::size_t k = 0; k < st.loads.size(); ++k) {
        ModelStageLoad& l = st.loads[k];
        l.ielem = w.index(entry_field(load.c_str(), k, "IELEM"), c.nelem);
        l.ildtp = w.i32(entry_field(load.c_str(), k, "ILDTP"));
        l.pq = w.f32(entry_field(load.c_str(), k, "PQ"), kLoadEffectRange);
        l.zpq = w.f32(entry_field(load.c_str(), k, "ZPQ"), kLengthRange);
    }
    return st;
}

ModelStages read_model_stages(WordSource& w, const ModelCounts& c) {
    ModelStages s;
    read_model_stage_head(w, s);
    s.stages.reserve(size_of(c.nstage));
    // Stages are numbered from 1 in messages.
    for (std::int32_t k = 0; k < c.nstage; ++k) s.stages.push_back(read_model_stage(w, c, k + 1));
    return s;
}

void expect_model_tail(const WordSource& w, std::int32_t nsect_girder) {
    // A negative NSECT_GIRDER counts as 0. With 3 girder types, exactly 6 words must remain.
    const long need = 2L * std::max<std::int32_t>(nsect_girder, 0);
    // Any other remainder, more or fewer words, is reported through w.fail at the current word.
    if (w.remaining() != static_cast<std::size_t>(need)) {
        w.fail(w.word(), "after the last stage segment " + std::to_string(w.remaining()) +
                             " words remain where the temperature resultants of " + std::to_string(nsect_girder) +
                             " girder types take " + std::to_string(need) + ": the stream is out of step");
    }
}

std::vector<std::array<float, 2>> read_model_temperature_resultants(WordSource& w, std::int32_t nsect_girder) {
    // One S1, S2 pair per girder section type, each value checked against kLoadEffectRange.
    std::vector<std::array<float, 2>> out(size_of(nsect_girder));
    for (auto& s : out) w.f32s(s, "temperature resultants S1, S2", kLoadEffectRange);
    return out;
}

ModelFile read_model_file(WordSource& w) {
    ModelFile m;
    m.header = read_model_header(w);
    const ModelCounts& c = m.header.counts;
    m.materials = read_model_materials(w, c);
    m.elements = read_model_elements(w, c);
    m.nodes = read_model_node_lists(w, c);
    m.sections = read_model_sections(w, c);
    m.supports = read_model_supports(w, c);
    m.creep = read_model_creep(w);
    m.tendons = read_model_tendons(w);
    m.stages = read_model_stages(w, c);
    // The tail is checked before the resultants are read, so a misaligned stream is reported as
    // such rather than as a short read or as trailing words.
    expect_model_tail(w, m.sections.nsect_girder);
    m.temperature_resultants = read_model_temperature_resultants(w, m.sections.nsect_girder);
    // Words left after the resultants are an error.
    w.expect_end();
    return m;
}

ModelFile read_model_file(const std::string& path) {
    StreamFile f(path, OpenMode::Existing);
    // `w` reads from `f`, which outlives it within this function.
    WordSource w(f, kName);
    return read_model_file(w);
}

}  // namespace varl::files
