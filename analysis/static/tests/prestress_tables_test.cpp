// The outputs of the stage prestress through varl-in and varl-dd: the prestress table and the loss
// rows of the stage reports, the loss scratch file, and the check-section records of the tendons
// (CheckSectionPrestressFile sta-seck.021, CheckSectionTendonFile sta-seck.022).
//
// The beams of beam_fixture.h (1.0 x 1.6 m rectangle, A = 1.6 m2, centroid 0.8 m above the bottom,
// spans of 30 m in members of 3 m) carry straight tendons of 10 strands (Ap = 1.4e-3 m2, ducts
// Ad = 10 x 4.24e-4 m2) jacked to sigma_k = 1395 MPa from the first end with wobble k = 0.0015 /m
// and mu = 0, without draw-in: at path length s from the jack the stress is
// sigma_k exp(-k s). The expected values below are those closed forms and the statics of the
// anchor forces on the net section (the ducts deducted), evaluated here by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "analysis/files/stage_files.h"
#include "analysis/static/tests/chain_run.h"

namespace varl::test {
namespace {

constexpr double kAp = 10 * 1.4e-4, kAd = 10 * 4.24e-4, kSigmaK = 1.395e6, kWobble = 0.0015;
constexpr double kEp = 1.95e5, kEc = 34500.0;
// The column headings as the report spells them: "单元", 2 blanks, "端点", 4 blanks, "弯矩 Mx",
// 7 blanks, "轴力 N ", 5 blanks, "剪力 Qy", then 6 blanks before each of the three last; with the
// loss rows, 3 blanks before "弯矩 Mx" and 6 before "剪力 Qy".
const std::string kHeadingA = " 单元  端点    弯矩 Mx       轴力 N      剪力 Qy      弯矩 My      扭矩 Mz      畸矩 Md";
const std::string kHeadingB = " 单元  端点   弯矩 Mx       轴力 N       剪力 Qy      弯矩 My      扭矩 Mz      畸矩 Md";
const std::string kLossTitle = "  ***本截面预应力损失累计值及有效预应力（MPa)***";
const std::string kLossHeading = " 钢束号      摩阻  锚具变形(反摩阻)  弹性压缩     钢筋松弛    收缩徐变   有效预应力";


// A weightless beam of `stages` stages with a straight tendon from (Z, Y) = (0, y0) to (z1, y1),
// Y above the bottom, at lateral offset x, jacked in stage 1.
BeamCase tendon_beam(double y0, double z1, double y1, double x = 0.0, int stages = 1) {
    BeamCase b;
    b.unit_weight = 0.0;
    b.stages = stages;
    b.tendons.push_back({{{0.0, y0, 0.0}, {z1, y1, 0.0}}});
    b.tendons.back().placement[4] = x;
    b.tendon_material[6] = kWobble;
    return b;
}

// A prestress row (I5, A4, 6F13.2) of member e, end 'i' or 'j' (empty when none).
std::vector<double> prestress_row(const std::vector<std::string>& lines, int e, char end) {
    const std::size_t title = find_line(lines, kPrestressTitle);
    for (std::size_t i = title == std::string::npos ? lines.size() : title; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.size() != 5 + 4 + 6 * 13 || !starts_with_number(l, 5) || l.substr(5, 3) != "   ") continue;
        if (std::stoi(l.substr(0, 5)) == e && l[8] == end) return fixed_fields(l, 9, 13, 6);
    }
    return {};
}

// The net section of a member end: the gross rectangle less ducts of area ad at height y above the
// bottom: area, centroid above the bottom, second moment.
struct Net {
    double a, yc, i;
};
Net net_section(double ad, double y) {
    const double a = kBeamArea - ad, yc = (kBeamArea * kBeamCentroid - ad * y) / a;
    const double i = kBeamInertia + kBeamArea * (yc - kBeamCentroid) * (yc - kBeamCentroid) - ad * (y - yc) * (y - yc);
    return {a, yc, i};
}

// An inclined tendon rising from 0.2 m to 0.6 m above the bottom over the 30 m span, 0.3 m off the
// axis: at abscissa z its path length is z sqrt(1 + s^2) (s = 0.4/30), its stress
// sigma_k exp(-k z sqrt(1 + s^2)), its anchor force on the section H = Ap sigma cos a and
// V = Ap sigma sin a (tan a = s), at height e = 0.2 + s z. The row: Mx = (yc_n - e) H, N = -H,
// |Qy| = V, My = -H x, Mz = Qy x, and Md = 0 (a section without cells drops the distortion).
// The report heads the table as the text spells it.
TEST(PrestressTables, RowsOfTheMemberEndsAgainstTheAnchorForces) {
    const double slope = 0.4 / 30.0, x = 0.3;
    ChainRun run(tendon_beam(0.2, 30.0, 0.6, x));
    ASSERT_TRUE(ran(run));
    const std::vector<std::string> lines = stage_report(run.project, 1);
    const std::size_t title = find_line(lines, kPrestressTitle);
    ASSERT_NE(title, std::string::npos);
    ASSERT_GE(title, 3u);
    EXPECT_EQ(lines[title - 3], "");
    EXPECT_EQ(lines[title - 2], std::string(79, '_'));
    EXPECT_EQ(lines[title - 1], "");
    EXPECT_EQ(lines[title], " " + kPrestressTitle + "  1)>>>");
    EXPECT_EQ(lines[title + 1], "");
    EXPECT_EQ(lines[title + 2], kHeadingA);
    EXPECT_EQ(find_line(lines, kLossTitle), std::string::npos) << "no loss rows without the loss option";

    const double cos_a = 1 / std::sqrt(1 + slope * slope), sin_a = slope * cos_a;
    struct End {
        int element;
        char end;
        double z;
    };
    for (const End c : {End{1, 'i', 0.0}, End{5, 'j', 15.0}, End{8, 'i', 21.0}, End{10, 'j', 30.0}}) {
        SCOPED_TRACE(std::to_string(c.element) + c.end);
        const std::vector<double> row = prestress_row(lines, c.element, c.end);
        ASSERT_EQ(row.size(), 6u);
        const double sigma = kSigmaK * std::exp(-kWobble * c.z / cos_a);
        const double h = kAp * sigma * cos_a, v = kAp * sigma * sin_a, e = 0.2 + slope * c.z;
        const Net n = net_section(kAd, e);
        EXPECT_NEAR(row[0], (n.yc - e) * h, 0.02) << "Mx";
        EXPECT_NEAR(row[1], -h, 0.02) << "N";
        EXPECT_NEAR(std::fabs(row[2]), v, 0.02) << "Qy";
        EXPECT_NEAR(row[3], -h * x, 0.02) << "My";
        EXPECT_NEAR(row[4], row[2] * x, 0.02) << "Mz";
        EXPECT_EQ(row[5], 0.0) << "Md";
    }
}

// Two stages, the losses shown in both (stage 1 always, stage 2 listed): tendon 1 jacked in stage
// 1, tendon 2 (same place) in stage 2, both 0.4 m above the bottom; RLEX = 0.3, fpk = 1860 MPa.
// At member end z (path length z):
//   stage 1, tendon 1: friction sigma_k (1 - exp(-k z)), nothing else; stress sigma_1;
//   stage 2, tendon 1 keeps its friction and adds the elastic shortening by tendon 2's force
//     P2 = Ap sigma_1 on the net section (both ducts deducted), n P2 (1/A_n + e_n^2 / I_n),
//     n = Ep / Ec, e_n = yc_n - 0.4, and the relaxation of the stage, r(30) R_inf with
//     R_inf = 0.3 (0.52 s / fpk - 0.26) s at the shortened stress s, r rising linearly from 0.5
//     at 2 days to 1 at 40 days; its stress is s less the relaxation;
//   stage 2, tendon 2: friction as tendon 1's in stage 1.
// The loss scratch file is gone after the run.
TEST(PrestressTables, LossRowsAccumulateOverTheStages) {
    BeamCase b = tendon_beam(0.4, 30.0, 0.4, 0.0, 2);
    b.tendons.push_back(b.tendons[0]);
    b.tendons[1].iasm = 2;
    b.tendon_material[4] = 0.3;
    b.loss_stages = {2};
    ChainRun run(b);
    ASSERT_TRUE(ran(run));
    const double z = 15.0, fpk = 1860.0;
    const double friction = 1395.0 * (1 - std::exp(-kWobble * z)), sigma1 = 1395.0 - friction;

    const std::vector<std::string> s1 = stage_report(run.project, 1);
    const std::size_t title = find_line(s1, kPrestressTitle);
    ASSERT_NE(title, std::string::npos);
    EXPECT_NE(s1[title + 2], kHeadingA) << "heading B before each row instead";
    std::vector<double> r = loss_row(s1, 5, 'j', 1);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_NEAR(r[0], friction, 0.002);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(r[static_cast<std::size_t>(k)], 0.0) << k;
    EXPECT_NEAR(r[5], sigma1, 0.002);
    EXPECT_TRUE(loss_row(s1, 1, 'i', 1).empty()) << "nothing lost at the jack";
    // Layout around a row: blank, heading B, row, blank, loss title, loss heading, rows, blank.
    const std::size_t row = find_line(s1, "    5   j");
    ASSERT_NE(row, std::string::npos);
    EXPECT_EQ(s1[row - 2], "");
    EXPECT_EQ(s1[row - 1], kHeadingB);
    EXPECT_EQ(s1[row + 1], "");
    EXPECT_EQ(s1[row + 2], kLossTitle);
    EXPECT_EQ(s1[row + 3], kLossHeading);
    EXPECT_EQ(s1[row + 5], "");

    const Net n = net_section(2 * kAd, 0.4);
    const double en = n.yc - 0.4;
    const double shortening = kEp / kEc * kAp * sigma1 * 1000.0 * (1 / n.a + en * en / n.i) / 1000.0;  // MPa
    const double s = sigma1 - shortening;
    const double r30 = 0.5 + 0.5 * (30.0 - 2.0) / (40.0 - 2.0);
    const double relaxation = r30 * 0.3 * (0.52 * s / fpk - 0.26) * s;
    const std::vector<std::string> s2 = stage_report(run.project, 2);
    r = loss_row(s2, 5, 'j', 1);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_NEAR(r[0], friction, 0.002) << "kept from the jacking stage";
    EXPECT_EQ(r[1], 0.0);
    EXPECT_NEAR(r[2], shortening, 0.002 + 2e-3 * shortening);
    EXPECT_NEAR(r[3], relaxation, 0.002 + 2e-3 * relaxation);
    EXPECT_EQ(r[4], 0.0) << "no creep or shrinkage in the model";
    EXPECT_NEAR(r[5], s - relaxation, 0.01);
    r = loss_row(s2, 5, 'j', 2);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_NEAR(r[0], friction, 0.002);
    EXPECT_NEAR(r[5], sigma1, 0.002);
    EXPECT_FALSE(fs::exists(run.project.temp("presloss.tmp")));
}

// ModelFile word index (0-based) of stage `stage`'s output flag on the 10-member beam whose every
// stage holds all members and nodes: the stage's times (30 (s - 1), 30 s) and the counts
// NACT 10, 1, 10, NNODE 11, 1, 11, NNEW, NELOD, flag.
std::size_t output_flag_word(const std::vector<std::uint32_t>& w, int stage) {
    const std::uint32_t t0 = real_word(30.0f * static_cast<float>(stage - 1)), t1 = real_word(30.0f * stage);
    const std::array<std::uint32_t, 6> counts = {10, 1, 10, 11, 1, 11};
    for (std::size_t i = 0; i + 11 <= w.size(); ++i) {
        if (w[i] == t0 && w[i + 1] == t1 && std::equal(counts.begin(), counts.end(), w.begin() + static_cast<long>(i) + 2))
            return i + 10;
    }
    return std::string::npos;
}

void set_output_flag(const TempProject& p, int stage, std::uint32_t flag) {
    const std::string bytes = read_file(p.temp("1-2.001"));
    std::vector<std::uint32_t> w(bytes.size() / 4);
    std::memcpy(w.data(), bytes.data(), w.size() * 4);
    const std::size_t at = output_flag_word(w, stage);
    ASSERT_NE(at, std::string::npos) << "stage " << stage;
    ASSERT_TRUE(w[at] == 0 || w[at] == 2) << w[at];
    w[at] = flag;
    write_words(p.temp("1-2.001"), w);
}

// Report option 1: no prestress table. Option 2 in stage 2 while stage 1's was 0 (no loss file):
// the plain heading and no loss rows.
TEST(PrestressTables, ReportOptions) {
    {
        ChainRun run(tendon_beam(0.4, 30.0, 0.4), "no", [](const TempProject& p) { set_output_flag(p, 1, 1); });
        ASSERT_TRUE(ran(run));
        EXPECT_EQ(find_line(stage_report(run.project, 1), kPrestressTitle), std::string::npos);
    }
    BeamCase b = tendon_beam(0.4, 30.0, 0.4, 0.0, 2);
    b.loss_stages = {2};
    ChainRun run(b, "no", [](const TempProject& p) { set_output_flag(p, 1, 0); });
    ASSERT_TRUE(ran(run));
    const std::vector<std::string> s2 = stage_report(run.project, 2);
    const std::size_t title = find_line(s2, kPrestressTitle);
    ASSERT_NE(title, std::string::npos);
    EXPECT_EQ(s2[title + 2], kHeadingA);
    EXPECT_EQ(find_line(s2, kLossTitle), std::string::npos);
    EXPECT_EQ(prestress_row(s2, 5, 'j').size(), 6u);
}

// CheckInputFile's pair counts and MAXNGS as the independent decoder reads them.
struct CheckCounts {
    long pairs = 0, maxngs = 0, npchk = 0;
};
CheckCounts check_counts(const TempProject& p) {
    const std::string py = env_or("VARL_PYTHON", "/usr/bin/python3") + " '" + env_or("VARL_SOURCE", ".") +
                           "/tools/ch1012dump/ch1012dump.py' ";
    const std::string files = " '" + p.temp("in-sechk.019").string() + "' '" + p.temp("in-sechk.023").string() + "'";
    const std::string groups = command_output(py + "groups" + files);
    const std::string service = command_output(py + "service" + files);
    const std::string header = python_output("tools/modeldump/modeldump.py", shell_quoted(p.temp("1-2.001")));
    return {printed_number(groups, "pairs"), printed_number(service, "MAXNGS"), printed_number(header, "NPCHK")};
}

// Check sections at member 5's end j (z = 15, reached by a tendon from z = 0 to 20) and member 9's
// end j (z = 27, beyond the tendon), both stages check stages: CheckSectionPrestressFile holds a
// record per check section and stage, (H, -V, eH, -V z) = (Ap sigma_k exp(-k 15), 0, 0.4, 0) at
// the reached one and zeros at the other; CheckSectionTendonFile holds MAXNGS (1) records per check
// section: tendon 1 at sigma_k exp(-k 15) (MPa), and the record of no tendon. A model without
// tendons: zero prestress records and no tendon records.
TEST(PrestressTables, CheckSectionRecords) {
    BeamCase b = tendon_beam(0.4, 20.0, 0.4, 0.0, 2);
    b.sections = {{5, 1}, {9, 1}};
    ChainRun run(b);
    ASSERT_TRUE(ran(run));
    const CheckCounts c = check_counts(run.project);
    ASSERT_EQ(c.pairs, 4);
    ASSERT_EQ(c.maxngs, 1);
    const std::vector<std::array<float, 4>> p =
        files::read_check_section_prestress_file(run.project.temp("sta-seck.021").string(), 4);
    const double sigma = kSigmaK * std::exp(-kWobble * 15.0);
    for (std::size_t r : {0u, 2u}) {
        EXPECT_NEAR(p[r][0], kAp * sigma, 1e-3 * kAp * sigma) << r;
        EXPECT_NEAR(p[r][1], 0.0, 1e-6);
        EXPECT_NEAR(p[r][2], 0.4, 1e-5);
        EXPECT_NEAR(p[r][3], 0.0, 1e-6);
        EXPECT_EQ(p[r + 1], (std::array<float, 4>{})) << "no tendon reaches member 9";
    }
    const std::vector<files::CheckSectionTendon> t =
        files::read_check_section_tendon_file(run.project.temp("sta-seck.022").string(), 2, 1);
    EXPECT_EQ(t[0].tendon, 1);
    EXPECT_NEAR(t[0].stress, sigma / 1000.0, 1e-3);
    EXPECT_EQ(t[1], (files::CheckSectionTendon{2, 0.0f}));

    BeamCase plain;
    plain.stages = 2;
    ChainRun none(plain);
    ASSERT_TRUE(ran(none));
    const CheckCounts n = check_counts(none.project);
    ASSERT_EQ(n.pairs, 4);
    for (const auto& r : files::read_check_section_prestress_file(none.project.temp("sta-seck.021").string(), 4))
        EXPECT_EQ(r, (std::array<float, 4>{}));
    EXPECT_EQ(fs::file_size(none.project.temp("sta-seck.022")), 0u);
}

// A CheckInputFile that reserves fewer tendon records per check section (MAXNGS, word 6 of its
// record 4; records 1 to 3 hold one integer each) than the tendons reaching one: the run stops
// (exit 1) naming the check section and both counts, and leaves no CheckSectionTendonFile.
TEST(PrestressTables, MoreTendonsThanMaxngsStopTheRun) {
    BeamCase b = tendon_beam(0.4, 30.0, 0.4);
    b.sections = {{5, 1}};
    ChainRun run(b, "no", [](const TempProject& p) {
        std::string bytes = read_file(p.temp("in-sechk.019"));
        const std::size_t at = 3 * 12 + 4 + 5 * 4;
        ASSERT_GT(bytes.size(), at + 4);
        std::int32_t maxngs = 0;
        std::memcpy(&maxngs, bytes.data() + at, 4);
        ASSERT_EQ(maxngs, 1);
        maxngs = 0;
        std::memcpy(bytes.data() + at, &maxngs, 4);
        write_file(p.temp("in-sechk.019"), bytes);
    });
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.result.exit_code, 1);
    EXPECT_NE(run.result.err.find("check section 1 (element 5, end j) in stage 1: 1 tendons reach it, but "
                                  "CheckInputFile reserves MAXNGS = 0"),
              std::string::npos)
        << run.result.err;
    EXPECT_FALSE(fs::exists(run.project.temp("sta-seck.022")));
}

// Every template and example: varl-dd completes; CheckSectionPrestressFile holds a record for
// every check point of every check stage; at each check point of the service stage the tendons of
// CheckSectionTendonFile are varl-in's active tendons of CheckPointGeometryFile: the same group
// numbers (those varl-in writes for the check point into SectionFigureFile) in the same order,
// and as many with the same strand counts and materials (the model's tendon groups as the
// independent ModelFile decoder reads them). varl-in counts tendons on deck members only; so does
// varl-dd: template.003's check points at the tops and bottoms of its piers have none. The
// templates' girders are boxes (one or two cells) whose distortion is kept: in the prestress rows
// of their first stage Md = -sum V z = Mz (template.004's tendons lie off the axis: Mz != 0).
TEST(PrestressTables, TendonsOfTheServiceCheckPointsAreVarlInsActiveTendons) {
    const std::vector<fs::path> data = template_and_example_data_files();
    ASSERT_GE(data.size(), 7u);
    analyse_each(data, [](const fs::path& name, const TempProject& p, const RunResult&) {
        // A data file of the estimate mode (IFCHK, CheckInputFile's record 2, neither 1 nor 11)
        // has no check sections.
        const auto check_input = read_int_records(p.temp("in-sechk.019"));
        ASSERT_GE(check_input.size(), 2u);
        ASSERT_FALSE(check_input[1].empty());
        if (check_input[1][0] != 1 && check_input[1][0] != 11) return;
        const CheckCounts c = check_counts(p);
        ASSERT_GT(c.pairs, 0);
        EXPECT_EQ(files::read_check_section_prestress_file(p.temp("sta-seck.021").string(),
                                                           static_cast<std::size_t>(c.pairs))
                      .size(),
                  static_cast<std::size_t>(c.pairs));

        // The tendon groups: INS and ISTLM of each.
        const fs::path model = p.temp("1-2.001");
        const long chapter6 = chapter6_word(model);
        const std::string ch67 =
            python_output("tools/modeldump/segments_6_9.py", shell_quoted(model) + " --supports-at " + std::to_string(chapter6));
        const long at = chapter6 + printed_number(ch67, "segment 6 words") + printed_number(ch67, "segment 7 words");
        const std::string groups = python_output("tools/modeldump/modeldump.py", shell_quoted(model) + " --tendons-at " + std::to_string(at));
        const long nstel = std::max(0L, printed_number(groups, "NSTEL"));

        const std::string service = command_output(
            env_or("VARL_PYTHON", "/usr/bin/python3") + " '" + env_or("VARL_SOURCE", ".") +
            "/tools/ch1012dump/ch1012dump.py' service '" + p.temp("in-sechk.019").string() + "' '" +
            p.temp("in-sechk.023").string() + "' '" + p.temp("in_fig.sec").string() + "' " + std::to_string(c.npchk));
        const long points = printed_number(service, "service points");
        ASSERT_GT(points, 0);
        const std::vector<files::CheckSectionTendon> tendons = files::read_check_section_tendon_file(
            p.temp("sta-seck.022").string(), static_cast<std::size_t>(c.maxngs * c.npchk),
            static_cast<std::int32_t>(nstel));
        long compared = 0;
        for (long j = 1; j <= points; ++j) {
            const long ngs = printed_number(service, "ngs(" + std::to_string(j) + ")");
            // varl-in's active tendons: their group numbers, and each one's INS and ISTLM.
            std::string varl_in_groups;
            std::vector<std::string> varl_in, varl_dd;
            for (const std::string& l : split_lines(service)) {
                const std::string g = "groups(" + std::to_string(j) + ") = ";
                if (l.rfind(g, 0) == 0) varl_in_groups = l.substr(g.size());
                for (long k = 1; k <= ngs; ++k) {
                    const std::string key = "tendon(" + std::to_string(j) + "," + std::to_string(k) + ") = ";
                    if (l.rfind(key, 0) == 0) varl_in.push_back(l.substr(key.size()));
                }
            }
            // varl-dd's: the tendon records of the check point.
            std::string varl_dd_groups;
            for (long k = 1; k <= c.maxngs; ++k) {
                const long rec = (j - 1) * c.maxngs + k;
                const files::CheckSectionTendon& t = tendons[static_cast<std::size_t>(rec - 1)];
                if (t.tendon == rec && t.stress == 0.0f) continue;
                varl_dd_groups.append(varl_dd_groups.empty() ? "" : " ").append(std::to_string(t.tendon));
                const std::string g = '(' + std::to_string(t.tendon) + ")";
                varl_dd.push_back(std::to_string(printed_number(groups, "INS" + g)) + " " +
                                  std::to_string(printed_number(groups, "ISTLM" + g)));
            }
            EXPECT_EQ(varl_dd_groups, varl_in_groups) << "service check point " << j;
            EXPECT_EQ(varl_dd, varl_in) << "service check point " << j;
            compared += ngs;
        }
        if (name.filename().string().rfind("template.", 0) != 0) return;
        EXPECT_GT(compared, 0);
        int rows = 0, twisted = 0;
        for (const std::string& l : stage_report(p, 1)) {
            if (l.size() != 5 + 4 + 6 * 13 || !starts_with_number(l, 5) || l.substr(5, 3) != "   ") continue;
            EXPECT_EQ(l.substr(9 + 5 * 13, 13), l.substr(9 + 4 * 13, 13)) << l;
            ++rows;
            twisted += std::stod(l.substr(9 + 4 * 13, 13)) != 0.0 ? 1 : 0;
        }
        EXPECT_GT(rows, 0);
        if (name.filename() == "template.004") {
            EXPECT_GT(twisted, 0);
        }
    });
}

}  // namespace
}  // namespace varl::test
