// ModelFile ("\temp\1-2.001"): the structural model that the input check hands to the analyses.
// A plain stream of little-endian 4-byte words without record marks: integers 32-bit signed,
// reals IEEE single. A reader knows from the counts already read how many words follow.
//
// The stream, in order (units as the data file gives them after the input check's conversions:
// moduli and stiffnesses in kPa, lengths in m, times in days):
//   header      version flag (1 for "NEW VERSION" data, else 0); N, the number of chapter-1 values
//               (flag 1 only); the 14 counts NSECT NELEM NPOIN NSUPP NMATE NSUPT NPDEK NPCHK NGROUP
//               NPMSU NSTAGE NPDIS NDIATP NDIAPH; N - 14 extra values (flag 1 and N > 14 only),
//               IFDDEX1 and the structure safety grade first. NSECT is the count after chapter 5's
//               renumbering: the input check writes it over its word (flag + 2, counted from 1) at
//               the end of the run.
//   chapter 2   per material: E, nu, alpha, gamma, grade R (5 reals)
//   chapter 3   element end nodes (2 x NELEM ints), materials (NELEM ints), plan radii (NELEM reals),
//               installation times (NELEM reals), NPRGD (int); per rigid-frame joint a b c d e (ints)
//               and r (real); then per joint T1 T2 T3 (ints)
//   chapter 4   deck nodes (NPDEK ints); per master-slave pair IPM IPSUB IMS ISTGACT ISTGNOA (ints),
//               ex ex1 and the 9 link stiffnesses (reals); displacement nodes (NPDIS ints); when
//               NPCHK > 0 the last check-section number of each group (NGROUP ints) and IELEM INODE per
//               check section (2 x NPCHK ints); per diaphragm IPOIN IDIATP (2 x NDIAPH ints)
//   chapter 5   element end section types after renumbering (2 x NELEM ints); NSECT_GIRDER NSECT_BOX
//               NSECT_SOLID NCELL (ints); node Z, Y (2 x NPOIN reals, deck nodes at their section's
//               centroid); the second ordinates YR (NPOIN reals)
//   chapter 6   per support type K11..K99 (9 reals) and ex; per support IPOIN IASM IRMV ISUPT (4 ints)
//   chapter 7   IFCREEP IFSHRINK (ints); FA FD K1 K2 eps_cs t0 h phi M (reals)
//   chapter 8   NSTLG NSTLM tendon flag (ints); when NSTLG x NSTLM != 0: NTURN per geometry type
//               (ints); per type and turning point Z Y R (reals, R = 1.0E12 for a straight segment);
//               NSTEL (int); per group ISTLG ISTLM INS IASM IRMV ITENS stage (7 ints); per group
//               ZT0 YT0 ZT1 YT1 X (5 reals); per tendon material its 12 reals
//   chapter 9   date2 q2 ex2 (reals); per stage SDATE EDATE (reals), NACT, first and last active
//               element, NNODE, smallest and largest active node, NNEW, NELOD, loss-output flag
//               (9 ints), the NACT active elements, NNODE active nodes and NNEW new elements (ints),
//               per element load IELEM ILDTP (ints) PQ ZPQ (reals)
//   chapter 12  per girder section type (NSECT_GIRDER of chapter 5) the temperature-gradient
//               resultants S1 S2 (2 reals)
//
// The input check writes the segments chapter by chapter into an open stream; the write_model_*
// functions append one segment each. read_model_file reads the whole stream and checks every count
// against the capacities of the chain (analysis/mechanics/limits.h) and the stream's end, every
// number of a node, element, material, section type, support type, diaphragm type or tendon type
// against its table, a stage's bounds against NELEM and NPOIN, and every real for finiteness.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/codec_support.h"
#include "analysis/files/value_ranges.h"
#include "analysis/runtime/files.h"

namespace varl::files {

// The chain names of the files (the project folder's suffix, resolved by RunContext::file).
// ModelFile.
inline constexpr std::string_view kModelFileName = "\\temp\\1-2.001";

// The largest number of extra chapter-1 values after the 14 counts.
inline constexpr int kMaxHeaderExtras = 20;

struct ModelCounts {
    std::int32_t nsect = 0, nelem = 0, npoin = 0, nsupp = 0, nmate = 0, nsupt = 0, npdek = 0, npchk = 0,
                 ngroup = 0, npmsu = 0, nstage = 0, npdis = 0, ndiatp = 0, ndiaph = 0;
    bool operator==(const ModelCounts&) const = default;
};

struct ModelHeader {
    std::int32_t version_flag = 0;       // 1 for "NEW VERSION" data
    std::int32_t n_values = 0;           // N (written when version_flag is 1)
    ModelCounts counts;
    std::vector<std::int32_t> extras;    // N - 14 values when version_flag is 1 and N > 14
    bool operator==(const ModelHeader&) const = default;
};

struct ModelMaterial {
    float e = 0, nu = 0, alpha = 0, gamma = 0, grade = 0;
    bool operator==(const ModelMaterial&) const = default;
};

struct ModelRigidJoint {
    std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    float r = 0;
    std::int32_t t1 = 0, t2 = 0, t3 = 0;
    bool operator==(const ModelRigidJoint&) const = default;
};

struct ModelElements {  // chapter 3, NELEM entries per list
    std::vector<std::array<std::int32_t, 2>> end_nodes;  // IPOIN, JPOIN
    std::vector<std::int32_t> materials;
    std::vector<float> radii;
    std::vector<float> install_times;
    std::vector<ModelRigidJoint> joints;  // NPRGD of them
    bool operator==(const ModelElements&) const = default;
};

struct ModelMasterSlavePair {
    std::int32_t ipm = 0, ipsub = 0, ims = 0, istgact = 0, istgnoa = 0;
    float ex = 0, ex1 = 0;
    std::array<float, 9> stiffness{};
    bool operator==(const ModelMasterSlavePair&) const = default;
};

struct ModelNodeLists {  // chapter 4
    std::vector<std::int32_t> deck_nodes;           // NPDEK
    std::vector<ModelMasterSlavePair> pairs;        // NPMSU
    std::vector<std::int32_t> displacement_nodes;   // NPDIS
    std::vector<std::int32_t> group_last_sections;  // NGROUP, present when NPCHK > 0
    std::vector<std::array<std::int32_t, 2>> check_sections;  // NPCHK: IELEM, INODE
    std::vector<std::array<std::int32_t, 2>> diaphragms;      // NDIAPH: IPOIN, IDIATP
    bool operator==(const ModelNodeLists&) const = default;
};

struct ModelSections {  // chapter 5
    std::vector<std::array<std::int32_t, 2>> end_sections;  // NELEM
    std::int32_t nsect_girder = 0, nsect_box = 0, nsect_solid = 0, ncell = 0;
    std::vector<std::array<float, 2>> node_zy;  // NPOIN: Z, Y
    std::vector<float> yr;                      // NPOIN
    bool operator==(const ModelSections&) const = default;
};

struct ModelSupportType {
    std::array<float, 9> k{};  // K11..K99
    float ex = 0;
    bool operator==(const ModelSupportType&) const = default;
};

struct ModelSupport {
    std::int32_t ipoin = 0, iasm = 0, irmv = 0, isupt = 0;
    bool operator==(const ModelSupport&) const = default;
};

struct ModelSupports {  // chapter 6
    std::vector<ModelSupportType> types;  // NSUPT
    std::vector<ModelSupport> supports;   // NSUPP
    bool operator==(const ModelSupports&) const = default;
};

struct ModelCreep {  // chapter 7
    std::int32_t ifcreep = 0, ifshrink = 0;
    float fa = 0, fd = 0, k1 = 0, k2 = 0, shrinkage = 0, t0 = 0, h = 0, creep = 0, m = 0;
    bool operator==(const ModelCreep&) const = default;
};

struct ModelTurningPoint {
    float z = 0, y = 0, r = 0;
    bool operator==(const ModelTurningPoint&) const = default;
};

struct ModelTendonGroup {
    std::int32_t istlg = 0, istlm = 0, ins = 0, iasm = 0, irmv = 0, itens = 0, stage = 0;
    float zt0 = 0, yt0 = 0, zt1 = 0, yt1 = 0, x = 0;
    bool operator==(const ModelTendonGroup&) const = default;
};

// One tendon material row of chapter 8: twelve reals, in this order in the file. Moduli,
// stresses and strengths in kN/m2 (entered in MPa), areas in m2 per strand.
struct ModelTendonMaterial {
    float duct_area = 0;        // ATUBE, duct area per strand
    float strand_area = 0;      // ASTEL, steel area per strand
    float modulus = 0;          // Ey
    float control_stress = 0;   // sigma_k, the jacking stress; 0 for a tendon that is not jacked
    float relaxation = 0;       // RLEX, the relaxation value
    float friction = 0;         // mu, friction coefficient per rad of the path's turn
    float wobble = 0;           // k, wobble coefficient per m of path
    float draw_in = 0;          // Delta L, anchorage deformation (m)
    float strength = 0;         // Ryj, characteristic strength
    float design_strength = 0;  // Ry
    float second_strength = 0;  // Ry"
    float steel_kind = 0;       // IFSTRAND, a whole-number code held as a real
    bool operator==(const ModelTendonMaterial&) const = default;
};
// The twelve values in file order, and back.
std::array<float, 12> tendon_material_items(const ModelTendonMaterial& m);
// The ranges of a tendon material's twelve values in the file's order, as the reader takes them
// (value_ranges.h): duct and strand areas (m2), modulus (kPa), control stress (kPa), relaxation,
// friction, wobble, draw-in (m), the three strengths (kPa) and the steel kind (a number).
inline constexpr std::array<RealRange, 12> kTendonMaterialRanges = {
    kSteelAreaRange,   kSteelAreaRange,   kModulusRange, kStressRange, kCoefficientRange, kCoefficientRange,
    kCoefficientRange, kLengthRange,      kStressRange,  kStressRange, kStressRange,      kCoefficientRange};
ModelTendonMaterial tendon_material_from(const std::array<float, 12>& items);

struct ModelTendons {  // chapter 8
    std::int32_t nstlg = 0, nstlm = 0, tendon_flag = 0;
    // Present when nstlg * nstlm != 0: nstlg types, NSTEL groups, nstlm materials.
    std::vector<std::vector<ModelTurningPoint>> types;
    std::vector<ModelTendonGroup> groups;
    std::vector<ModelTendonMaterial> materials;
    bool has_tendons() const { return nstlg != 0 && nstlm != 0; }
    bool operator==(const ModelTendons&) const = default;
};

struct ModelStageLoad {
    std::int32_t ielem = 0, ildtp = 0;
    float pq = 0, zpq = 0;
    bool operator==(const ModelStageLoad&) const = default;
};

struct ModelStage {
    float sdate = 0, edate = 0;
    std::int32_t first_element = 0, last_element = 0, smallest_node = 0, largest_node = 0, output_flag = 0;
    std::vector<std::int32_t> active_elements;  // NACT
    std::vector<std::int32_t> active_nodes;     // NNODE
    std::vector<std::int32_t> new_elements;     // NNEW
    std::vector<ModelStageLoad> loads;          // NELOD
    bool operator==(const ModelStage&) const = default;
};

struct ModelStages {  // chapter 9
    float date2 = 0, q2 = 0, ex2 = 0;
    std::vector<ModelStage> stages;  // NSTAGE
    bool operator==(const ModelStages&) const = default;
};

struct ModelFile {
    ModelHeader header;
    std::vector<ModelMaterial> materials;  // chapter 2, NMATE
    ModelElements elements;
    ModelNodeLists nodes;
    ModelSections sections;
    ModelSupports supports;
    ModelCreep creep;
    ModelTendons tendons;
    ModelStages stages;
    std::vector<std::array<float, 2>> temperature_resultants;  // chapter 12: S1, S2 per girder type
    bool operator==(const ModelFile&) const = default;
};

// ---- writing: each appends its segment to an open stream -------------------------------------
void write_model_header(StreamFile& f, const ModelHeader& h);
// The header in its two parts: the version flag (word 1, known before the counts), then N (flag 1
// only), the 14 counts and the extras.
void write_model_version_flag(StreamFile& f, std::int32_t version_flag);
void write_model_counts(StreamFile& f, const ModelHeader& h);
// Writes `nsect` over the header word of NSECT of the closed ModelFile at `path`.
void patch_model_nsect(const std::string& path, std::int32_t version_flag, std::int32_t nsect);
// The 1-based word number of NSECT in the header.
inline long model_nsect_word(std::int32_t version_flag) {
    return version_flag + 2;
}
void write_model_materials(StreamFile& f, const std::vector<ModelMaterial>& materials);
void write_model_elements(StreamFile& f, const ModelElements& e);
void write_model_node_lists(StreamFile& f, const ModelNodeLists& n);
// The chapter-4 segment in its two parts: the deck nodes to the check sections, which the input
// check writes before it checks the check-section groups' total, and the diaphragms.
void write_model_node_lists_head(StreamFile& f, const ModelNodeLists& n);
void write_model_diaphragms(StreamFile& f, const ModelNodeLists& n);
void write_model_sections(StreamFile& f, const ModelSections& s);
void write_model_supports(StreamFile& f, const ModelSupports& s);
void write_model_creep(StreamFile& f, const ModelCreep& c);
void write_model_tendons(StreamFile& f, const ModelTendons& t);
void write_model_stage_head(StreamFile& f, const ModelStages& s);  // date2 q2 ex2
void write_model_stage(StreamFile& f, const ModelStage& s);
void write_model_temperature_resultant(StreamFile& f, const std::array<float, 2>& s1_s2);
// The whole stream, created anew at `path`.
void write_model_file(const std::string& path, const ModelFile& m);

// ---- reading ---------------------------------------------------------------------------------
ModelHeader read_model_header(WordSource& w);
std::vector<ModelMaterial> read_model_materials(WordSource& w, const ModelCounts& c);
ModelElements read_model_elements(WordSource& w, const ModelCounts& c);
ModelNodeLists read_model_node_lists(WordSource& w, const ModelCounts& c);
ModelSections read_model_sections(WordSource& w, const ModelCounts& c);
ModelSupports read_model_supports(WordSource& w, const ModelCounts& c);
ModelCreep read_model_creep(WordSource& w);
ModelTendons read_model_tendons(WordSource& w);
ModelStages read_model_stages(WordSource& w, const ModelCounts& c);
// The chapter-9 segment piece by piece, as the stage loop reads it: date2 q2 ex2, then one stage.
void read_model_stage_head(WordSource& w, ModelStages& s);
// `stage` (1-based) names the stage in messages.
ModelStage read_model_stage(WordSource& w, const ModelCounts& c, std::int32_t stage);
// After the last stage exactly the temperature resultants (2 x NSECT_GIRDER words) remain;
// anything else means the reader and the writer are out of step, and throws.
void expect_model_tail(const WordSource& w, std::int32_t nsect_girder);
std::vector<std::array<float, 2>> read_model_temperature_resultants(WordSource& w, std::int32_t nsect_girder);
// The whole stream from its first word to its last; words after the last segment are an error.
ModelFile read_model_file(WordSource& w);
ModelFile read_model_file(const std::string& path);

}  // namespace varl::files
