// The element files: every member in its own record, read back as assembled; unwritten records.
#include <cmath>
#include <numeric>

#include "analysis/fem/element_files.h"
#include "analysis/fem/element_loads.h"
#include "analysis/fem/skyline.h"
#include "analysis/fem/tests/fem_structure.h"
#include "analysis/fem/transform.h"

namespace varl::fem {
namespace {

// Six girder members on nodes 1..7, two rigid joints (common nodes 3 and 5, each with three
// further nodes below the girder; one stored with a negative, one with a positive element number)
// and two master-slave pairs (nodes 1-14 and 7-15).
test::ModelData joints_and_pairs() {
    test::ModelData d = test::member_chain(30.0, 6, 1);
    for (int k = 0; k < 6; ++k) {
        d.elements[k].radius = 80.0f;
        d.elements[k].alpha_i = static_cast<float>(5.0 * k / 80.0);
        d.elements[k].alpha_j = static_cast<float>(5.0 * (k + 1) / 80.0);
    }
    // further nodes 8..13 (1.8 m below, offset along z), pair slaves 14, 15
    const float further[6][2] = {{-1.8f, 9.2f},  {-1.8f, 10.0f}, {-1.8f, 10.8f},
                                 {-1.8f, 19.2f}, {-1.8f, 20.0f}, {-1.8f, 20.8f}};
    for (const auto& f : further) d.nodes.push_back({f[0], f[1]});
    d.nodes.push_back({-0.5f, 0.0f});
    d.nodes.push_back({-0.5f, 30.0f});
    d.materials = {{3.45e7f, 1.4375e7f, 26.0f}};
    SectionType s;
    s.p = {6.52f, 4.21f, 25.3f, 8.14f, 0.9f, 1.6f, 2.1f, 0.45f, 1.6f, 0.31f, 0.12f};
    s.g = {0, 0, 1.1f, 1.6f, 0.4f, 0, 0, 0, 0, 0};
    d.sections = {s};
    d.counts = {1, 1, 1, 0, 0};
    d.joints = {{3, {8, 9, 10}, -2, 0.6f}, {5, {11, 12, 13}, 4, 0.4f}};
    NodePair p1{1, 14, 1, 5, 0.3f, 0.1f, {}};
    NodePair p2{7, 15, 1, 5, 0.0f, 0.0f, {}};
    for (int c = 0; c < 9; ++c) {
        p1.k[c] = 1.0e6f * (c + 1);
        p2.k[c] = 2.0e6f * (c + 1);
    }
    d.pairs = {p1, p2};
    return d;
}

// The model above with all its nodes and its six members in one stage, numbered and profiled.
struct OneStage {
    test::ModelData d = joints_and_pairs();
    Model model = d.model();
    int npoin = model.npoin();
    std::vector<int> id = std::vector<int>(9 * npoin), nodes = std::vector<int>(npoin), elems = std::vector<int>(6);
    Skyline sky;
    test::TempFiles tf;
    ElementWork w;
    OneStage() {
        std::iota(nodes.begin(), nodes.end(), 1);
        std::iota(elems.begin(), elems.end(), 1);
        const int neq = number_equations(id, 1, 9 * npoin, nodes, nodes);
        skyline_profile(sky, id, neq, 1, npoin, elems, nodes, 1, model);
    }
};

TEST(ElementFiles, JointMembersAndPairsEachInTheirOwnRecord) {
    OneStage st;
    const Model& model = st.model;
    std::vector<int>&id = st.id, &nodes = st.nodes, &elems = st.elems;
    Skyline& sky = st.sky;
    test::TempFiles& tf = st.tf;
    ElementWork& w = st.w;
    assemble_stiffness(sky, id, elems, elems, false, nodes, 1, model, w, tf.files);

    // Rebuild the global matrix from the records alone.
    Skyline again = sky;
    std::fill(again.k.begin(), again.k.end(), 0.0);
    auto add_record = [&](long r, MemberFrame f, int ni, int nj, double scale) {
        tf.files.read_block(r, w.K);
        copy_condensed_block(1, w.K, w.K18);
        transform_element_matrix(1, &w.K18[0][0], 0, 18, f);
        add_member_matrix(again, id, w.K18, ni, nj, scale);
    };
    for (int e = 1; e <= 6; ++e)
        add_record(e, element_geometry(e, model), model.elements[e - 1].i,
                   model.elements[e - 1].j, 1.0);
    const double scale[3] = {0.25, 0.5, 0.25};
    std::vector<long> records;
    // Each joint's common node is a girder node: the joint acts through the members on both sides
    // of it (-2 and 3, -4 and 5), its links built once with each, at half the scale.
    const std::vector<int> sides[2] = {{-2, 3}, {-4, 5}};
    for (int k = 1; k <= 2; ++k) {
        const RigidJoint& j = model.joints[k - 1];
        ASSERT_EQ(joint_through(model, k), sides[k - 1]);
        for (int side = 0; side < 2; ++side) {
            const int g = sides[k - 1][static_cast<std::size_t>(side)];
            for (int m = 2; m <= 4; ++m) {
                const long r = joint_link_record(model, k, side, m);
                const int f = j.further[m - 2];
                const bool neg = g < 0;
                add_record(r, joint_link_frame(g, j.common, f, model), neg ? j.common : f, neg ? f : j.common,
                           scale[m - 2] / 2);
                records.push_back(r);
            }
        }
    }
    for (int p = 1; p <= 2; ++p) {
        const NodePair& np = model.pairs[p - 1];
        const int e = p == 1 ? 1 : 6;  // the first member with a pair node at an end
        MemberFrame f = element_geometry(e, model);
        f.c1 = 0;
        f.c2 = 1;
        if (p == 1)
            f.alpha_j = f.alpha_i;
        else
            f.alpha_i = f.alpha_j;
        const long r = pair_record(6, 2, p);
        add_record(r, f, np.master, np.slave, 1.0);
        records.push_back(r);
    }
    // Records 7..20: the joints' first six links, the two pairs, then the joints' other six links.
    std::sort(records.begin(), records.end());
    std::vector<long> want(14);
    std::iota(want.begin(), want.end(), 7L);
    EXPECT_EQ(records, want);
    EXPECT_EQ(member_record_count(model), 20);
    double kmax = 0;
    for (double v : sky.k) kmax = std::max(kmax, std::fabs(v));
    for (std::size_t k = 0; k < sky.k.size(); ++k)
        ASSERT_NEAR(again.k[k], sky.k[k], 1e-12 * kmax) << "skyline entry " << k;
}

TEST(ElementFiles, UnwrittenRecordIsAFault) {
    test::TempFiles tf;
    Mat32 K{};
    K[20][20] = 5.0;
    tf.files.write_block(3, K);
    Mat32 back{};
    EXPECT_NO_THROW(tf.files.read_block(3, back));
    EXPECT_EQ(back[20][20], 5.0);
    EXPECT_THROW(tf.files.read_block(2, back), FemError);  // inside the file, never written
    EXPECT_THROW(tf.files.read_block(4, back), FemError);  // beyond the end
    EXPECT_THROW(tf.files.read_matrix(1, back), FemError);
}

// The load condensation kept with the files follows the member's matrix record: a matrix written
// anew condenses the next load with the new coupling. Internal terms uncoupled (K_ii diagonal) and
// one coupling c between internal term 1 and end term 15, so by hand
//   F_15 <- F_15 - c F_1 / K_11,  F_1 <- F_1 / K_11.
TEST(ElementFiles, LoadCondensationFollowsARewrittenMatrix) {
    const test::ModelData d = joints_and_pairs();
    const Model model = d.model();
    test::TempFiles tf;
    ElementWork w;
    auto matrix = [](double c) {
        Mat32 K{};
        for (int i = 0; i < 32; ++i) K[i][i] = i < 14 ? 2.0 + i : 100.0;
        K[14][0] = K[0][14] = c;
        return K;
    };
    struct Case {
        double c, f15;
    };
    const Case cases[] = {{5.0, 10.0 - 5.0 * 3.0 / 2.0}, {-4.0, 10.0 + 4.0 * 3.0 / 2.0}, {5.0, 2.5}};
    for (const Case& k : cases) {
        tf.files.write_matrix(1, matrix(k.c));
        double F[32] = {}, F2[32] = {};
        F[0] = 3.0;
        F[14] = 10.0;
        reduce_internal_loads(1, false, F, F2, model, w, tf.files);
        EXPECT_DOUBLE_EQ(F[14], k.f15) << "coupling " << k.c;
        EXPECT_DOUBLE_EQ(F[0], 1.5);
        // The same load again, now from the kept factors.
        double G[32] = {};
        G[0] = 3.0;
        G[14] = 10.0;
        reduce_internal_loads(1, false, G, F2, model, w, tf.files);
        EXPECT_DOUBLE_EQ(G[14], k.f15) << "coupling " << k.c << ", kept factors";
    }
}

// The assembly keeps each member's global matrix until its block record is written anew: after a
// block is rewritten, the assembly equals one made by files that never held the old block.
TEST(ElementFiles, AssemblyFollowsARewrittenBlock) {
    OneStage st;
    auto assemble = [&](Skyline& sky, ElementFiles& files, bool read_all) {
        assemble_stiffness(sky, st.id, st.elems, st.elems, read_all, st.nodes, 1, st.model, st.w, files);
    };
    assemble(st.sky, st.tf.files, false);
    const std::vector<double> computed = st.sky.k;
    assemble(st.sky, st.tf.files, true);  // from the records
    EXPECT_EQ(st.sky.k, computed);

    // Member 3 twice as stiff.
    st.tf.files.read_block(3, st.w.K);
    for (int r = 12; r < 32; ++r)
        for (int c = 12; c < 32; ++c) st.w.K[r][c] *= 2;
    st.tf.files.write_block(3, st.w.K);
    assemble(st.sky, st.tf.files, true);
    EXPECT_NE(st.sky.k, computed);

    ElementFiles fresh;
    fresh.open((st.tf.dir / "esm25").string(), (st.tf.dir / "esm20").string(), OpenMode::Existing);
    Skyline ref = st.sky;
    assemble(ref, fresh, true);
    fresh.close();
    EXPECT_EQ(st.sky.k, ref.k);
}


// A later analysis opens the files for reading only: the assembly builds the joint members and
// the pairs again, holds their blocks in memory and reads them from there, and the files keep
// every byte, even where a record differs from what the assembly builds (here joint member record
// 7, doubled in the file after the stage analysis wrote it).
TEST(ElementFiles, ReadOnlyFilesKeepTheirBytesThroughAnAssembly) {
    OneStage st;
    st.tf.files.close();
    st.tf.files.open((st.tf.dir / "esm25").string(), (st.tf.dir / "esm20").string(), OpenMode::CreateNew);
    assemble_stiffness(st.sky, st.id, st.elems, st.elems, false, st.nodes, 1, st.model, st.w, st.tf.files);
    const std::vector<double> computed = st.sky.k;
    const long joint_record = joint_member_record(6, 1, 2);
    st.tf.files.read_block(joint_record, st.w.K);
    const Mat32 built = st.w.K;
    for (int r = 12; r < 32; ++r)
        for (int c = 12; c < 32; ++c) st.w.K[r][c] *= 2;
    st.tf.files.write_block(joint_record, st.w.K);
    st.tf.files.close();
    const std::string matrix_bytes = varl::testing::read_file(st.tf.dir / "esm25");
    const std::string block_bytes = varl::testing::read_file(st.tf.dir / "esm20");

    ElementFiles reader;
    reader.open_read_only((st.tf.dir / "esm25").string(), (st.tf.dir / "esm20").string());
    assemble_stiffness(st.sky, st.id, st.elems, st.elems, true, st.nodes, 1, st.model, st.w, reader);
    EXPECT_EQ(st.sky.k, computed);
    Mat32 back{};
    reader.read_block(joint_record, back);
    for (int r = 12; r < 32; ++r)
        for (int c = 12; c < 32; ++c) ASSERT_EQ(back[r][c], built[r][c]) << r << ", " << c;
    EXPECT_THROW(reader.write_matrix(1, back), FemError);
    reader.close();
    EXPECT_EQ(varl::testing::read_file(st.tf.dir / "esm25"), matrix_bytes);
    EXPECT_EQ(varl::testing::read_file(st.tf.dir / "esm20"), block_bytes);
}

}  // namespace
}  // namespace varl::fem
