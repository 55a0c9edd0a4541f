// The bridge model reader under the rules of the staged and the seismic analyses, on a small model
// written through the file codecs: a girder type with geometry, a solid pier, a diaphragm type,
// tendons and the operation-stage loads. The expected values are those written into the files and
// hand calculations (G = 0.5 E / (1 + nu)); the layouts are those of the writers.
#include "analysis/model/model_reading.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/files/load_files.h"
#include "analysis/files/section_files.h"
#include "analysis/model/fem_tables.h"
#include "analysis/testing/support.h"

namespace varl::model {
namespace {

// Two elements on three nodes: a girder of type 1 (with geometry) on nodes 1-2 and a solid pier of
// type 2 on nodes 2-3; one diaphragm type (section type 3), one tendon, one stage.
files::ModelFile written_model() {
    files::ModelFile m;
    m.header.version_flag = 0;
    //              NSECT NELEM NPOIN NSUPP NMATE NSUPT NPDEK NPCHK NGROUP NPMSU NSTAGE NPDIS NDIATP NDIAPH
    m.header.counts = {2, 2, 3, 1, 1, 1, 2, 0, 0, 0, 1, 0, 1, 1};
    m.materials = {{3.45e7f, 0.2f, 1e-5f, 26.0f, 50.0f}};
    m.elements.end_nodes = {{1, 2}, {2, 3}};
    m.elements.materials = {1, 1};
    m.elements.radii = {1e20f, 1e20f};
    m.elements.install_times = {0.0f, 0.0f};
    m.nodes.deck_nodes = {1, 2};
    m.nodes.diaphragms = {{2, 1}};
    m.sections.end_sections = {{1, 1}, {2, 2}};
    m.sections.nsect_girder = 1;
    m.sections.nsect_solid = 1;
    m.sections.ncell = 1;
    m.sections.node_zy = {{0, 0}, {20, 0}, {20, -8}};
    m.sections.yr = {0, 0, 0};
    m.supports.types = {{{1e10f, 1e10f, 1e10f, 1e10f, 1e10f, 1e10f, 0, 0, 0}, 0}};
    m.supports.supports = {{3, 1, 2, 1}};
    m.creep = {5, 1, 0.8f, 0.4f, 1.6f, 1.0f, 3e-4f, 7, 0.45f, 2.2f, 0.7f};
    m.tendons.nstlg = 1;
    m.tendons.nstlm = 1;
    m.tendons.types = {{{0, -0.5f, 1e12f}, {20, -0.5f, 1e12f}}};
    m.tendons.groups = {{1, 1, 12, 1, 2, 2, 1, 0, -0.5f, 20, -0.5f, 0}};
    m.tendons.materials = {
        {1.2e-4f, 1.39e-4f, 1.95e8f, 1.395e6f, 0.035f, 0.25f, 0.0015f, 0.006f, 1.86e6f, 1.26e6f, 3.9e5f, 2}};
    m.stages.date2 = 90;
    m.stages.q2 = 35;
    m.stages.ex2 = 0.1f;
    files::ModelStage s;
    s.sdate = 0;
    s.edate = 28;
    s.first_element = 1;
    s.last_element = 2;
    s.smallest_node = 1;
    s.largest_node = 3;
    s.active_elements = {1, 2};
    s.active_nodes = {1, 2, 3};
    s.new_elements = {1, 2};
    m.stages.stages = {s};
    m.temperature_resultants = {{1.5f, -0.25f}};
    return m;
}

// A full property record whose 36 values are 1..36 in file order, with ex1 (the 36th) as given.
files::SectionPropertyRecord numbered_record(float ex1) {
    std::array<float, 36> items{};
    for (std::size_t k = 0; k < items.size(); ++k) items[k] = static_cast<float>(k + 1);
    items[35] = ex1;
    return files::property_record_from(items);
}

struct WrittenProject {
    testing::TempDir dir;
    ModelSources sources{dir / "in-live.002", dir / "1-2.003", dir / "1-2.004"};

    WrittenProject() {
        files::write_model_file(dir / "1-2.001", written_model());
        files::SectionGeometryRecord g;
        g.fm[0] = 0.75f;
        files::write_section_geometry_file(sources.section_geometry, {g});
        files::SectionPropertyFile p;
        p.box_types = {numbered_record(0.05f)};
        p.solid_types = {{4.0f, 1.3333f, 1.3333f, 2.25f, 1.0f, 26.0f, 2.0f, 2.0f}};
        p.diaphragm_types = {numbered_record(0.07f)};
        p.largest_stage_loads = 3;
        files::write_section_property_file(sources.section_properties, p);
    }
    void write_live_loads() const {
        files::LiveLoadInputFile live;
        live.itemp = 1;
        live.st1 = 10.0f;
        live.st2 = -5.0f;
        files::write_live_load_file(sources.live_loads, live);
    }
};

struct Read {
    BridgeModel model;
    std::vector<ModelPart> parts;
    files::ModelStage first_stage;  // read where the reader left the stream
};

Read read_with(const WrittenProject& p, const ReadingRules& rules) {
    StreamFile stream(p.dir / "1-2.001", OpenMode::Existing);
    files::WordSource w(stream, "ModelFile");
    Read r;
    r.model = read_bridge_model(w, p.sources, rules,
                                [&](ModelPart part, const BridgeModel&) { r.parts.push_back(part); });
    r.first_stage = files::read_model_stage(w, r.model.counts(), 1);
    return r;
}

TEST(ModelReading, RulesOfTheStagedAndTheSeismicAnalyses) {
    WrittenProject project;
    project.write_live_loads();
    const Read staged = read_with(project, staged_reading_rules());
    // The seismic response reads no LiveLoadInputFile: without one it still reads the model.
    std::filesystem::remove(project.sources.live_loads);
    const Read seismic = read_with(project, seismic_reading_rules());

    for (const Read* r : {&staged, &seismic}) {
        const BridgeModel& m = r->model;
        // Common rules: the diaphragm type follows the two ordinary types; G = 0.5 E / 1.2.
        EXPECT_EQ(m.nsect_data, 2);
        EXPECT_EQ(m.nsect, 3);
        ASSERT_EQ(m.section_data.size(), 3u);
        EXPECT_TRUE(m.section_data[0].has_geometry);
        EXPECT_EQ(m.section_data[0].geometry.fm[0], 0.75f);
        EXPECT_TRUE(m.section_data[1].short_record);
        EXPECT_EQ(m.section_data[1].solid.h, 2.0f);
        EXPECT_FALSE(m.section_data[2].has_geometry);
        EXPECT_EQ(m.section_data[2].property.a, 1.0f);
        EXPECT_EQ(m.section_data[2].property.d[13], 35.0f);
        ASSERT_EQ(m.materials.size(), 1u);
        EXPECT_FLOAT_EQ(m.materials[0].g, 1.4375e7f);
        EXPECT_EQ(m.materials[0].grade, 50.0f);
        EXPECT_EQ(m.creep_code, -2);
        EXPECT_EQ(m.creep.ifcreep, 1);
        EXPECT_EQ(m.largest_stage_loads, 3);
        EXPECT_EQ(m.q2, 35.0f);
        // Both leave ModelFile at the first stage segment.
        EXPECT_EQ(r->first_stage.edate, 28.0f);
        EXPECT_EQ(r->first_stage.active_nodes, (std::vector<std::int32_t>{1, 2, 3}));
    }

    // The staged analysis keeps the tendons, the operation-stage loads and ex1.
    EXPECT_EQ(staged.model.nstel, 1);
    EXPECT_EQ(staged.model.nturnmax, 2);
    ASSERT_EQ(staged.model.tendons.materials.size(), 1u);
    EXPECT_EQ(staged.model.service.itemp, 1);
    EXPECT_EQ(staged.model.service.dt2, -5.0f);
    EXPECT_EQ(staged.model.section_data[0].property.ex1, 0.05f);
    EXPECT_EQ(staged.model.section_data[2].property.ex1, 0.07f);
    EXPECT_EQ(staged.parts,
              (std::vector<ModelPart>{ModelPart::header, ModelPart::materials, ModelPart::elements,
                                      ModelPart::node_lists, ModelPart::sections, ModelPart::supports,
                                      ModelPart::creep, ModelPart::service_loads, ModelPart::tendons,
                                      ModelPart::second_dead_load, ModelPart::section_data}));

    // The seismic response reads past the tendons and keeps no ex1.
    EXPECT_EQ(seismic.model.nstel, 0);
    EXPECT_FALSE(seismic.model.tendons.has_tendons());
    EXPECT_TRUE(seismic.model.tendons.materials.empty());
    EXPECT_EQ(seismic.model.service.itemp, 0);
    EXPECT_EQ(seismic.model.section_data[0].property.ex1, 0.0f);
    EXPECT_EQ(seismic.model.section_data[2].property.ex1, 0.0f);
    EXPECT_EQ(seismic.parts.size(), staged.parts.size() - 1);

    // The staged rules need the operation-stage loads.
    EXPECT_THROW(read_with(project, staged_reading_rules()), FileError);
}

TEST(ModelReading, FiniteElementSectionTypesFollowTheRecordLayout) {
    // The property record in file order is P5..P15, Q1..Q10, D1..D14, ex1; the element routines
    // take p = P5..P15, g = Q1..Q10, t = D1..D14 and the eccentricity increment ex1.
    SectionData full;
    full.property = numbered_record(36.0f);
    const fem::SectionType t = fem_section_type(full);
    for (std::size_t k = 0; k < 11; ++k) EXPECT_EQ(t.p[k], static_cast<float>(k + 1)) << k;
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(t.g[k], static_cast<float>(k + 12)) << k;
    for (std::size_t k = 0; k < 14; ++k) EXPECT_EQ(t.t[k], static_cast<float>(k + 22)) << k;
    EXPECT_EQ(t.ecc_increment, 36.0f);

    // A solid pier: A, Ix, Iy, J, Wt, gamma in the first six property words, H and B as D1, D2.
    SectionData pier;
    pier.short_record = true;
    pier.solid = {4.0f, 1.5f, 1.25f, 2.25f, 1.0f, 26.0f, 2.0f, 3.0f};
    const fem::SectionType s = fem_section_type(pier);
    EXPECT_EQ(s.p, (std::array<float, 11>{4.0f, 1.5f, 1.25f, 2.25f, 1.0f, 26.0f, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.g, (std::array<float, 10>{}));
    EXPECT_EQ(s.t[0], 2.0f);
    EXPECT_EQ(s.t[1], 3.0f);
    EXPECT_EQ(s.t[2], 0.0f);
    EXPECT_EQ(s.ecc_increment, 0.0f);
}

}  // namespace
}  // namespace varl::model
