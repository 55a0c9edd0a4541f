// The three-span frame of the examples (a rigid joint of girder and pier, a master-slave pair to the
// second pier, a deck curved in plan, box piers), with the second pier framed rigidly into the
// girder as well (a second joint: the short element 5 -> 10 beside the pair), through varl-in and
// varl-dd: the structure varl-et
// assembles is the one whose stiffness varl-dd wrote to StiffnessMatrixFile, the element files keep
// every byte through a varl-et run, and SeismicForceFile's distortion values are E kz Ms of the
// reported kz.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "analysis/dynamics/seismic_response.h"
#include "analysis/dynamics/tests/seismic_chain.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/fem/transform.h"
#include "analysis/model/fem_tables.h"
#include "analysis/model/model_reading.h"

namespace varl::test {
namespace {

// The example's data with the second joint: element 11 from girder node 5 to the pier's top node
// 10 (box pier section, material 2, straight, cast on day 0 with the pier) and the joint row
// "5 5 10 11 0.5" (common node 5, elements 5 -> 10 and 10 -> 11; a pier head on one vertical line,
// which varl-in warns of, kept here for the files it writes).
std::string two_joint_frame() {
    std::string s = gbk_to_utf8(read_file(source_file("examples/three-span-frame/DATA/frame.dat")));
    const std::pair<const char*, const char*> edits[] = {
        {"   10   13    4     2     2     2     7", "   11   13    4     2     2     2     7"},
        {"10  8  13\nover", "10  8  13\n11  5  10\nover"},
        {"10  2  2\nover", "10  2  2\n11  2  2\nover"},
        {"10  2\nover", "10  2\n11  2\nover"},
        {"10  1.0E10\nover", "10  1.0E10\n11  1.0E10\nover"},
        {"10  30.0\nover", "10  30.0\n11  0.0\nover"},
        {"\n1\n3  12 8  13 0.5\n", "\n2\n3  12 8  13 0.5\n5  5  10  11  0.5\n"},
    };
    for (const auto& [from, to] : edits) {
        const std::size_t at = s.find(from);
        if (at == std::string::npos) return "";  // the example changed: the chain fails and says so
        s.replace(at, std::string(from).size(), to);
    }
    return gbk(s);
}

class SeismicFrame : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        chain_ = new SeismicChain(two_joint_frame());
        if (chain_->ok) chain_->write_random_loads(23);
    }
    static void TearDownTestSuite() {
        delete chain_;
        chain_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(chain_->ok) << chain_->log; }
    static std::string temp(const char* name) { return chain_->project.temp(name).string(); }

    // ModelFile's words, and the model as varl-et reads them.
    static files::WordSource model_words() {
        StreamFile stream(temp("1-2.001"), OpenMode::Existing);
        files::WordSource words(stream, "ModelFile");
        stream.close();
        return words;
    }
    static model::BridgeModel read_model(files::WordSource& words) {
        return model::read_bridge_model(words, {"", temp("1-2.003"), temp("1-2.004")}, model::seismic_reading_rules());
    }

    static SeismicChain* chain_;
};
SeismicChain* SeismicFrame::chain_ = nullptr;

// The stiffness assembled from the element blocks equals StiffnessMatrixFile's entry by entry
// within 1e-9 relative, with the same equation table and profile.
TEST_F(SeismicFrame, FinalStructureIsTheStaticAnalysisStiffness) {
    files::WordSource words = model_words();
    const model::BridgeModel m = read_model(words);
    ASSERT_EQ(m.elements.joints.size(), 2u);
    ASSERT_EQ(m.nodes.pairs.size(), 1u);
    const files::StiffnessMatrixFile k = files::read_stiffness_matrix_file(temp("2-3.007"), m.nelem());
    model::PlanGeometry plan;
    plan.theta = k.plan_angles;
    model::FemTables tables(m, plan);
    fem::ElementFiles element_files;
    element_files.open_read_only(temp("esm25"), temp("esm20"));
    fem::ElementWork w;
    files::ModelStage last;
    for (int s = 1; s <= m.counts().nstage; ++s) last = files::read_model_stage(words, m.counts(), s);
    const dynamics::FinalStructure s = dynamics::assemble_final_structure(
        last, m.counts().nstage, tables.model(), model::node_numbering(m), w, element_files);
    element_files.close();

    EXPECT_EQ(dynamics::equation_table_difference(s, k), "");
    ASSERT_EQ(std::vector<int>(k.id.begin(), k.id.end()), s.id);
    ASSERT_EQ(static_cast<std::size_t>(s.sky.length()), k.skyline.size());
    std::size_t nonzero = 0;
    for (std::size_t q = 0; q < k.skyline.size(); ++q) {
        const double a = s.sky.k[q], b = k.skyline[q];
        ASSERT_LE(std::fabs(a - b), 1e-9 * std::max(std::fabs(a), std::fabs(b))) << "skyline entry " << q + 1;
        nonzero += b != 0;
    }
    EXPECT_GT(nonzero, k.skyline.size() / 4);
}

// varl-et opens the element files for reading only: both keep every byte through its run.
TEST_F(SeismicFrame, ElementFilesKeepTheirBytes) {
    const std::string blocks = read_file(temp("esm20")), matrices = read_file(temp("esm25"));
    const RunResult r = chain_->run_seismic();
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(read_file(temp("esm20")), blocks);
    EXPECT_EQ(read_file(temp("esm25")), matrices);
}

// The node displacements on the curved deck, the joint's pier and the linked pier against numpy:
// K u = F per mode and direction from StiffnessMatrixFile and ModalLoadFile, each node's terms
// turned into the plan axes of its first element end (the lowest-numbered element that ends there,
// at that end's plan angle of StiffnessMatrixFile), the SRSS over the modes; within 1e-5 relative
// (1e-10 of the largest term for the terms at the solves' round-off).
// Nodes whose first element has an end offset there (the joint's common node, bearings with an
// offset) are left out: their reported terms move by the offset as well.
TEST_F(SeismicFrame, TurnedDisplacementsAgreeWithNumpy) {
    ASSERT_EQ(chain_->run_seismic().exit_code, 0);
    files::WordSource words = model_words();
    const model::BridgeModel m = read_model(words);
    const files::StiffnessMatrixFile k = files::read_stiffness_matrix_file(temp("2-3.007"), m.nelem());
    model::PlanGeometry plan;
    plan.theta = k.plan_angles;
    model::FemTables tables(m, plan);
    const fem::Model& model = tables.model();
    std::string first;
    std::vector<int> compared;
    for (int n = 1; n <= m.npoin(); ++n) {
        for (int e = 1; e <= m.nelem(); ++e) {
            const fem::Element& el = model.element(e);
            if (el.i != n && el.j != n) continue;
            fem::MemberFrame f = fem::element_geometry(e, model);
            fem::member_end_offsets(0, el.i, el.j, m.counts().nstage, model, f);
            const double offset = el.i == n ? f.xi : f.xj;
            if (offset == 0) {
                first.append(first.empty() ? "" : ",").append(std::to_string(n) + ":" + std::to_string(e) + ":" +
                                                        std::to_string(el.i == n ? 0 : 1));
                compared.push_back(n);
            }
            break;
        }
    }
    ASSERT_GE(compared.size(), 8u);
    std::istringstream out(python_output(kOracle, "srss " + shell_quoted(chain_->project.dir()) + " FIRST=" + first));
    std::map<std::pair<int, int>, std::vector<double>> want;
    for (std::string line; std::getline(out, line);) {
        std::istringstream s(line);
        std::string kind;
        int d = 0, n = 0;
        s >> kind >> d >> n;
        std::vector<double> v;
        for (double x; s >> x;) v.push_back(x);
        if (kind == "disp") want[{d, n}] = v;
    }
    const std::vector<std::string> report = chain_->report();
    for (int d = 0; d < 3; ++d) {
        const DirectionTables t = direction_tables(report, d);
        double all = 0;
        for (const int n : compared)
            for (double x : want.at({d, n})) all = std::max(all, x);
        for (const int n : compared) {
            ASSERT_EQ(t.displacements.count(n), 1u) << "node " << n;
            for (std::size_t q = 0; q < 9; ++q) {
                const double w = want.at({d, n})[q];
                // A term of zero (a pier head's warping where the pier keeps its own) is met by two
                // round-offs: the solves with springs of 1.0E12 leave 1E-12 of the largest term.
                EXPECT_NEAR(t.displacements.at(n)[q], w, std::max(1e-5 * w, 1e-10 * all))
                    << "direction " << d << " node " << n << " term " << q + 1;
            }
        }
    }
}

float real_of(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Each check point's single value of SeismicForceFile is E kz Ms: E of its element's material, kz
// the reported distortion of the end's node, Ms of the end's section type (the box girder's
// distortion is free, so the values are not 0).
TEST_F(SeismicFrame, DistortionValuesAreModulusTimesKzTimesMs) {
    ASSERT_EQ(chain_->run_seismic().exit_code, 0);
    files::WordSource words = model_words();
    const model::BridgeModel m = read_model(words);
    const std::size_t npchk = m.nodes.check_sections.size();
    ASSERT_GT(npchk, 0u);
    const auto records = file_records(temp("sta-forc.039"));
    ASSERT_EQ(records.size(), 6 * npchk);
    const std::vector<std::string> report = chain_->report();
    int nonzero = 0;
    for (int d = 0; d < 3; ++d) {
        const DirectionTables t = direction_tables(report, d);
        for (std::size_t k = 0; k < npchk; ++k) {
            const int e = m.nodes.check_sections[k][0], end = m.nodes.check_sections[k][1];
            const int node = m.elements.end_nodes[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(end)];
            const int section = m.sections.end_sections[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(end)];
            const double E = m.materials[static_cast<std::size_t>(m.elements.materials[static_cast<std::size_t>(e - 1)] - 1)].e;
            const double ms = m.section_data[static_cast<std::size_t>(section - 1)].property.ms;
            const double want = E * t.displacements.at(node)[6] * ms;
            const auto& single = records[2 * npchk * static_cast<std::size_t>(d) + npchk + k];
            ASSERT_EQ(single.size(), 1u);
            // kz is printed with six digits.
            EXPECT_NEAR(real_of(single[0]), want, 1e-6 * std::fabs(want) + 1e-3) << "direction " << d << " point " << k + 1;
            nonzero += want != 0;
        }
    }
    EXPECT_GT(nonzero, 0);
}

}  // namespace
}  // namespace varl::test
