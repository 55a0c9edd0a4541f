// The 1985 code with torsion and the reinforcement estimate on the example projects that stand for
// them, run through the chain's programs that they need (every example's whole chain is run by the
// chain table's test beside the data templates):
// - the 1985 example's torsion spacings cut to the detailing value;
// - varl-ps on the estimate example (a 30 m simple span, rectangle 1.0 x 1.6 m) against the hand
//   values of the kern and the lever-arm methods on the basic combination, which governs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {
namespace {

// A project of the data file's bytes, path.pth naming the installed programs' folder (which holds
// the vehicle table HIGHWAY.LOD) on its first line, as the front end writes it.
void set_up(const TempProject& p, const std::string& data) {
    write_file(p.data_file(), data);
    p.set_program_folder(installed_program_folder());
}

// The torsion spacings of VARL-HK's report (stirrups, bars per row of its torsion table).
std::vector<std::pair<double, double>> torsion_spacings(const TempProject& p) {
    const std::vector<std::string> lines = split_lines(gbk_to_utf8(read_file(p.result("varl-chk.out"))));
    std::vector<std::pair<double, double>> out;
    auto at = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("各截面抗扭钢筋间距计算值") != std::string::npos; });
    if (at == lines.end()) return out;
    for (at += 3; at != lines.end(); ++at) {
        std::istringstream row(*at);
        int element = 0;
        std::string end;
        double stirrup = 0, bar = 0;
        if (!(row >> element >> end >> stirrup >> bar)) break;
        out.emplace_back(stirrup, bar);
    }
    return out;
}

TEST(TorsionChain1985, TheDetailingSpacingIsPrinted) {
    TempProject p;
    set_up(p, read_file(source_file("examples/beam-1985-torsion/DATA/beam-1985-torsion.dat")));
    const std::vector<RunResult> runs = run_chain(
        p, {{"varl-in", ""}, {"varl-dd", "influence = yes\n"}, {"varl-liv", ""}, {"varl-cmb", ""}, {"VARL-HK", ""}});
    ASSERT_EQ(runs.size(), 5u);
    ASSERT_EQ(runs.back().exit_code, 0) << runs.back().out << runs.back().err;
    // JTJ 023-85: the girder's torque T / (10 Wt) stays below 0.038 Rl, so detailing steel
    // suffices and no spacing exceeds the detailing 1.0 m; where the torque asks for less
    // (a spacing above it by 1.52 A R bcor hcor / T) 1.000 is printed.
    const std::vector<std::pair<double, double>> s = torsion_spacings(p);
    ASSERT_FALSE(s.empty()) << "no torsion table in RESULT/varl-chk.out";
    bool cut = false;
    for (const auto& [stirrup, bar] : s) {
        EXPECT_LE(stirrup, 1.0);
        EXPECT_LE(bar, 1.0);
        cut = cut || stirrup == 1.0 || bar == 1.0;
    }
    EXPECT_TRUE(cut) << "no spacing cut to the detailing 1.000";
}

// The estimate example (IFCHK 10, the kern method; -10 the lever-arm method) through varl-in,
// varl-dd, varl-liv, varl-cmb and varl-ps; ReinforcementFigureFile's words.
std::vector<std::int32_t> estimate_words(const std::string& ifchk) {
    TempProject p;
    std::string data = read_file(source_file("examples/simple-span-estimate/DATA/simple-span-estimate.dat"));
    // IFCHK: the line "10" after chapter 12's comment on it.
    const std::string mode = "\n10\n";
    const std::size_t at = data.find(mode, data.find(gbk("; 12.1 IFCHK")));
    if (at == std::string::npos) {
        ADD_FAILURE() << "the example's IFCHK line is not where the test looks for it";
        return {};
    }
    data.replace(at, mode.size(), "\n" + ifchk + "\n");
    set_up(p, data);
    const std::vector<RunResult> runs =
        run_chain(p, {{"varl-in", ""}, {"varl-dd", "influence = yes\n"}, {"varl-liv", ""}, {"varl-cmb", ""},
                      {"varl-ps", ""}});
    EXPECT_EQ(runs.size(), 5u);
    if (runs.size() != 5u || runs.back().exit_code != 0) {
        ADD_FAILURE() << runs.back().out << runs.back().err;
        return {};
    }
    std::vector<std::int32_t> out;
    for (const auto& r : read_int_records(p.temp("pre-figc.025"))) out.insert(out.end(), r.begin(), r.end());
    return out;
}

TEST(EstimateChain, BasicCombinationSizesTheSteelByHand) {
    // Midspan (check point 1) of the 30 m span: dead load 26 x 1.0 x 1.6 x 30^2 / 8 = 4680 kN m;
    // 公路-I lane load (JTG D60-2004 4.3.1: qk 10.5 kN/m, Pk = 180 + 4 (30 - 5) = 280 kN) on a lane
    // of factor 0.5: 0.5 (10.5 x 30^2 / 8 + 280 x 30 / 4) = 1640.625 kN m, 1 + mu = 1.25. The
    // basic combination (gamma0 1.0 of grade 2): Mmax = 1.2 x 4680 + 1.4 x 1.25 x 1640.625 =
    // 8487.09375, Mmin = 1.0 x 4680; it is the header's last group, on S / 1.25 with
    // S = 280 MPa x 1 m^2 = 280000 kN.
    constexpr double kMmax = 1.2 * 4680 + 1.4 * 1.25 * 1640.625, kMmin = 4680;
    constexpr double kS = 280000 / 1.25;
    // Kern method: h = 1.6, a_t = a_b = 0.8 - 0.075 h = 0.68, k_u = k_l = I / (A y) =
    // (1.6^3 / 12) / (1.6 x 0.8) = 0.2666667, W_b = W_t = 0.4266667, Rl = 1830 kPa, Kf = 1.2:
    // P1 = max(1.2 Mmax - Rl W_b, Mmax) = 9403.7125, P2 = min(1.2 Mmin + Rl W_t, Mmin) = 4680;
    // (a_b - k_l) P1 = 3886.9 < (a_b + k_u) P2 = 4430.4, so no top steel and
    // bottom = P1 / ((a_b + k_u) S / 1.25) = 0.0443466 m^2. The service combinations need less:
    // the standard one (4680 + 1.25 x 1640.625) 7296.14 / (0.946667 x 280000) = 0.0275252 m^2.
    const double w = 1.6 * 1.6 * 1.6 / 12 / 0.8, ku = w / 1.6, ab = 0.68;
    const double p1 = std::max(1.2 * kMmax - 1830 * w, kMmax), p2 = std::min(1.2 * kMmin + 1830 * w, kMmin);
    ASSERT_LT((ab - ku) * p1, (ab + ku) * p2);
    const double kern = p1 / ((ab + ku) * kS) * 1e6;
    // Lever-arm method: Mmax / (0.85 h S / 1.25) = 0.0278594 m^2.
    const double lever = kMmax / (0.85 * 1.6 * kS) * 1e6;
    struct Case {
        const char* name;
        const char* ifchk;
        double bottom;  // mm^2
    };
    for (const Case& c : {Case{"kern method", "10", kern}, Case{"lever-arm method", "-10", lever}}) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int32_t> words = estimate_words(c.ifchk);
        ASSERT_EQ(words.size(), 4u);
        EXPECT_EQ(words[0], 0);
        EXPECT_NEAR(words[1], c.bottom, 0.001 * c.bottom);
    }
}

}  // namespace
}  // namespace varl::testing
