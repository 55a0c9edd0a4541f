// ModelFile: the codec round-trips a model with every segment filled, reads a stream built word by
// word by hand, and names the word and value of a damaged stream.
#include "analysis/files/model_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "analysis/files/tests/written_files.h"

namespace varl::files {
namespace {


std::uint32_t word_of(float v) {
    std::uint32_t w;
    std::memcpy(&w, &v, 4);
    return w;
}

// A model of two elements on three nodes with every list of every segment non-empty.
ModelFile small_model() {
    ModelFile m;
    m.header.version_flag = 1;
    m.header.n_values = 16;
    m.header.counts = {2, 2, 3, 1, 1, 1, 3, 2, 1, 1, 2, 1, 1, 1};
    m.header.extras = {0, 2};
    m.materials = {{3.45e7f, 0.2f, 1e-5f, 26.0f, 50.0f}};
    m.elements.end_nodes = {{1, 2}, {2, 3}};
    m.elements.materials = {1, 1};
    m.elements.radii = {1e20f, -350.5f};
    m.elements.install_times = {0.0f, 28.0f};
    m.elements.joints = {{1, 2, 3, 1, 1, 0.5f, 1, 2, 0}};
    m.nodes.deck_nodes = {1, 2, 3};
    m.nodes.pairs = {{1, 2, 1, 1, 2, 0.1f, 0.2f, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    m.nodes.displacement_nodes = {2};
    m.nodes.group_last_sections = {2};
    m.nodes.check_sections = {{1, 1}, {2, 0}};
    m.nodes.diaphragms = {{2, 1}};
    m.sections.end_sections = {{1, 1}, {1, 2}};
    m.sections.nsect_girder = 2;
    m.sections.ncell = 1;
    m.sections.node_zy = {{0, -1.5f}, {20, -1.5f}, {40, -1.6f}};
    m.sections.yr = {0.1f, 0.2f, 0.3f};
    m.supports.types = {{{1e10f, 1e10f, 1e10f, 0, 0, 0, 0, 0, 0}, 0.25f}};
    m.supports.supports = {{1, 1, 3, 1}};
    m.creep = {1, 1, 0.5f, 0.6f, 1.1f, 1.2f, 2e-4f, 7, 0.3f, 2.0f, 0.75f};
    m.tendons.nstlg = 1;
    m.tendons.nstlm = 1;
    m.tendons.types = {{{0, -0.2f, 1e12f}, {20, -1.2f, 40}, {40, -0.2f, 1e12f}}};
    m.tendons.groups = {{1, 1, 4, 1, 3, 2, 1, 0, -0.2f, 40, -0.2f, 0.3f}};
    m.tendons.materials = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    m.stages.date2 = 90;
    m.stages.q2 = 35;
    ModelStage s1;
    s1.sdate = 0;
    s1.edate = 28;
    s1.first_element = 1;
    s1.last_element = 1;
    s1.smallest_node = 1;
    s1.largest_node = 2;
    s1.active_elements = {1};
    s1.active_nodes = {1, 2};
    s1.new_elements = {1};
    s1.loads = {{1, 2, 10.5f, 3.0f}};
    ModelStage s2 = s1;
    s2.sdate = 28;
    s2.edate = 3650;
    s2.active_elements = {1, 2};
    s2.active_nodes = {1, 2, 3};
    s2.new_elements = {2};
    s2.loads.clear();
    s2.output_flag = 2;
    m.stages.stages = {s1, s2};
    m.temperature_resultants = {{1.5f, -0.25f}, {1.4f, -0.2f}};
    return m;
}

class ModelFileCodec : public ::testing::Test {
  protected:
    std::string path(const char* name) const { return dir_.path(name); }
    test::TempDir dir_;
};

TEST_F(ModelFileCodec, RoundTripsEverySegment) {
    const ModelFile m = small_model();
    write_model_file(path("1-2.001"), m);
    EXPECT_EQ(read_model_file(path("1-2.001")), m);

    ModelFile old_format = m;
    old_format.header.version_flag = 0;
    old_format.header.n_values = 0;
    old_format.header.extras.clear();
    old_format.tendons = ModelTendons{0, 0, 0, {}, {}, {}};
    write_model_file(path("old"), old_format);
    EXPECT_EQ(read_model_file(path("old")), old_format);
}

// A one-element model written word by word from its layout: old format, no tendons, one stage.
TEST_F(ModelFileCodec, ReadsAStreamMadeByHand) {
    std::vector<std::uint32_t> w = {0, 1, 1, 2, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};  // header
    for (float v : {3.0e7f, 0.2f, 1e-5f, 25.0f, 40.0f}) w.push_back(word_of(v));  // chapter 2
    w.insert(w.end(), {1, 2, 1, word_of(1e20f), word_of(7.0f), 0});                // chapter 3
    w.insert(w.end(), {1, 1, 1, 0, 0, 0, word_of(0), word_of(-1.2f), word_of(30), word_of(-1.2f),
                       word_of(0.1f), word_of(0.1f)});                                // chapter 5
    w.insert(w.end(), {0, 0});                                                        // chapter 7
    for (int k = 0; k < 9; ++k) w.push_back(word_of(static_cast<float>(k)));
    w.insert(w.end(), {0, 0, 0});                                                     // chapter 8
    w.insert(w.end(), {word_of(60), word_of(20), word_of(0)});                       // chapter 9
    w.insert(w.end(), {word_of(0), word_of(7), 1, 1, 1, 2, 1, 2, 1, 0, 1, 1, 1, 2, 1});
    w.insert(w.end(), {word_of(2.5f), word_of(-0.5f)});                              // chapter 12

    WordSource src(w, "ModelFile", "hand-made");
    const ModelFile m = read_model_file(src);
    EXPECT_EQ(m.header.counts.nelem, 1);
    EXPECT_EQ(m.header.counts.npoin, 2);
    EXPECT_EQ(m.materials.at(0).grade, 40.0f);
    EXPECT_EQ(m.elements.install_times.at(0), 7.0f);
    EXPECT_EQ(m.sections.node_zy.at(1)[0], 30.0f);
    EXPECT_EQ(m.creep.m, 8.0f);
    EXPECT_EQ(m.stages.q2, 20.0f);
    ASSERT_EQ(m.stages.stages.size(), 1u);
    EXPECT_EQ(m.stages.stages[0].active_nodes, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(m.stages.stages[0].output_flag, 1);
    ASSERT_EQ(m.temperature_resultants.size(), 1u);
    EXPECT_EQ(m.temperature_resultants[0][1], -0.5f);
}

// Damaged streams: each message names the file, the word and the value met.
TEST_F(ModelFileCodec, NamesTheWordOfADamagedStream) {
    write_model_file(path("good"), small_model());
    const std::vector<std::uint32_t> good = [&] {
        StreamFile f(path("good"), OpenMode::Existing);
        std::vector<std::int32_t> v(static_cast<std::size_t>(f.word_count()));
        f.get_i32s(v);
        return std::vector<std::uint32_t>(v.begin(), v.end());
    }();
    struct Case {
        const char* what;
        std::size_t word;       // 0-based word changed, or cut before
        std::int64_t value;     // new value, or -1000 to cut the stream, or -2000 to add a word
        const char* expected;   // part of the message
    };
    const Case cases[] = {
        {"version flag", 0, 7, "word 1: version flag = 7, expected 0 to 1"},
        {"N too large", 1, 99, "word 2: N, the number of chapter-1 values = 99, expected 0 to 34"},
        {"NELEM above the capacity", 3, 1501, "word 4: NELEM = 1501, expected 0 to 1500"},
        {"negative NSTAGE", 12, -1, "word 13: NSTAGE = -1, expected 0 to 300"},
        {"cut inside chapter 3", 30, -1000, "word 31: the file ends (30 words) before"},
        {"a word after the last", 0, -2000, "5 words remain where the temperature resultants of 2 girder types take 4"},
        // Numbers outside their tables and reals that are no numbers, each named with its entry.
        {"a support at node 0", 97, 0, "word 98: support 1 IPOIN = 0, expected 1 to 3"},
        {"a support of type 2", 100, 2, "word 101: support 1 ISUPT = 2, expected 1 to 1"},
        {"an element on node 4", 24, 4, "word 25: element 1 JPOIN = 4, expected 1 to 3"},
        {"a load on element 0", 168, 0, "word 169: stage 1 element load 1 IELEM = 0, expected 1 to 2"},
        {"a NaN unit weight", 21, 0x7fc00000, "word 22: material gamma = nan, expected a finite number"},
        {"a NaN installation time", 31, 0x7fc00000, "word 32: element installation times = nan, expected a finite"},
        {"an infinite load", 170, 0x7f800000, "word 171: stage 1 element load 1 PQ = inf, expected a finite"},
        {"a smallest node of -2^31", 159, INT32_MIN, "word 160: stage 1 smallest active node = -2147483648, expected 0 to 3"},
        {"a largest node of 2^31-1", 160, INT32_MAX, "word 161: stage 1 largest active node = 2147483647, expected 0 to 3"},
        {"a last element of 2^31-1", 157, INT32_MAX, "word 158: stage 1 last active element = 2147483647, expected 0 to 2"},
        {"an active node 0", 165, 0, "word 166: stage 1 active node 1 = 0, expected 1 to 3"},
        {"a tendon group of geometry type 2", 126, 2, "word 127: tendon group 1 ISTLG = 2, expected 1 to 1"},
        {"a diaphragm of type 0", 69, 0, "word 70: diaphragm 1 IDIATP = 0, expected 1 to 1"},
        // Values no bridge has, each refused with its range.
        {"a tendon group of no strands", 128, 0, "word 129: tendon group 1 INS = 0, expected 1 to 10000"},
        {"a tendon group tensioned in stage -1", 132, -1, "word 133: tendon group 1 stage = -1, expected 0 to 300"},
        {"ITENS a NaN's bits", 131, 0x7fc00000, "word 132: tendon group 1 ITENS = 2143289344, expected -1 to 3"},
        {"a support placed in stage 0", 98, 0, "word 99: support 1 IASM = 0, expected 1 to 10000"},
        {"a stage beginning at 1E38", 153, 0x7e967699, "word 154: stage 1 SDATE = 1E+38, expected -1000000 to 1000000"},
        {"a modulus of -1E38", 18, 0xfe967699, "word 19: material E = -1E+38, expected 0 to 1E+11"},
        {"a plan radius of 1E-40", 30, 0x000116c2, "word 31: element plan radii = 9.999946E-41"},
        {"a second dead load of 3.4E38", 151, 0x7f7fc99e, "word 152: q2 = 3.4E+38, expected -1E+11 to 1E+11"},
        {"a cell code of 100000", 77, 100000, "word 78: NCELL = 100000, expected -2147483648 to 170"},
        {"a spring of 1E30", 87, 0x7149f2ca, "word 88: support type stiffnesses = 1E+30, expected -1E+13 to 1E+13"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> w = good;
        if (c.value == -1000) {
            w.resize(c.word);
        } else if (c.value == -2000) {
            w.push_back(0);
        } else {
            w[c.word] = static_cast<std::uint32_t>(c.value);
        }
        WordSource src(w, "ModelFile", "damaged");
        try {
            read_model_file(src);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("ModelFile damaged"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST_F(ModelFileCodec, PatchesNsectInEitherFormat) {
    for (std::int32_t flag : {0, 1}) {
        ModelFile m = small_model();
        m.header.version_flag = flag;
        if (flag == 0) m.header.extras.clear();
        write_model_file(path("m"), m);
        patch_model_nsect(path("m"), flag, 5);
        EXPECT_EQ(read_model_file(path("m")).header.counts.nsect, 5);
    }
}

}  // namespace
}  // namespace varl::files
