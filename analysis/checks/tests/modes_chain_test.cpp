// The whole chain on the example projects that carry an answer file (examples/*/answers, found when
// the test runs): every program of the chain's table in its run order (varl-chain-order), each
// ending with exit code 0, or with exit code 1 and its line that the data ask for no such run, or,
// when a program it reads from did not run to its end, with exit code 1. The checker of the code
// the combinations are formed by runs (varl-rk after a railway combination, VARL-HK otherwise).
// The modes each of the examples must reach: the estimate to its drawing, the railway
// combination with varl-rk, the 1985 code with torsion.
//
// And varl-ps on the estimate example (a 30 m simple span, rectangle 1.0 x 1.6 m) against the
// hand values of the kern and the lever-arm methods on the basic combination, which governs.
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

// The lines by which a program says that the data ask for no run of it (exit code 1).
const std::map<std::string, std::string> kNotAsked = {
    {"varl-mod", "当前题目没要求计算自振特性和地震响应"},
    {"VARL-HK", "还没有读入数据或本题目没要求作截面验算"},
    {"varl-rk", "还没有读入数据或本题目没要求作截面验算"},
    {"varl-ps", "本计算题目没有要求进行钢筋估算"},
    {"varl-pf", "本计算题目没有要求进行钢筋估算"},
};

// The chain's table in its run order: each program with the programs whose files it reads.
std::vector<std::pair<std::string, std::vector<std::string>>> chain_table() {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (const std::string& line : split_lines(command_output(shell_quoted(bin_program("varl-chain-order"))))) {
        std::istringstream words(line);
        std::string program, from;
        if (!(words >> program)) continue;
        std::vector<std::string> up;
        while (words >> from) up.push_back(from);
        out.emplace_back(program, up);
    }
    return out;
}

// How each program of a chain run ended.
enum class End { Completed, NotAsked, NotStarted, OtherCode };

struct ChainRun {
    std::map<std::string, End> ends;
    std::string failures;  // programs that ended otherwise, with their output
};

// The chain over the project's data file, every program answered from `answers`.
ChainRun run_whole_chain(const TempProject& p, const std::string& answers) {
    const bool railway = answers.find("combine.code = 铁路") != std::string::npos;
    ChainRun run;
    for (const auto& [program, upstream] : chain_table()) {
        if (program == (railway ? "VARL-HK" : "varl-rk")) {
            run.ends[program] = End::OtherCode;
            continue;
        }
        const bool inputs_complete = std::all_of(upstream.begin(), upstream.end(), [&](const std::string& u) {
            return run.ends.count(u) && run.ends[u] == End::Completed;
        });
        const RunResult r = p.run_answered(bin_program(program), answers);
        const auto line = kNotAsked.find(program);
        if (r.exit_code == 0) {
            run.ends[program] = End::Completed;
        } else if (r.exit_code == 1 && line != kNotAsked.end() && r.out.find(line->second) != std::string::npos) {
            run.ends[program] = End::NotAsked;
        } else if (r.exit_code == 1 && !inputs_complete) {
            run.ends[program] = End::NotStarted;
        } else {
            run.failures += program + " ended with exit code " + std::to_string(r.exit_code) + ":\n" + r.out + r.err;
        }
    }
    return run;
}

// A project of the data file's bytes, path.pth naming the installed programs' folder (which holds
// the vehicle table HIGHWAY.LOD) on its first line, as the front end writes it.
void set_up(const TempProject& p, const std::string& data) {
    write_file(p.data_file(), data);
    const std::string text = p.path_pth();
    p.write_raw_path_pth(fs::absolute(fs::path(bin_program("varl-in")).parent_path()).string() +
                         text.substr(text.find('\n')));
}

// The examples with an answer file: the folder's name, its data file's bytes and the answers.
struct Example {
    std::string name, data, answers;
};
std::vector<Example> chain_examples() {
    std::vector<Example> out;
    for (const auto& folder : fs::directory_iterator(fs::path(source_file("examples")))) {
        const fs::path answers = folder.path() / "answers";
        if (!fs::is_regular_file(answers) || !fs::is_directory(folder.path() / "DATA")) continue;
        for (const auto& f : fs::directory_iterator(folder.path() / "DATA")) {
            if (f.path().extension() == ".dat")
                out.push_back({folder.path().filename().string(), read_file(f.path()), read_file(answers)});
        }
    }
    std::sort(out.begin(), out.end(), [](const Example& a, const Example& b) { return a.name < b.name; });
    return out;
}

// The programs an example must run to their end: the mode it stands for.
const std::map<std::string, std::vector<std::string>> kModes = {
    {"simple-span-estimate", {"varl-liv", "varl-cmb", "varl-ps", "varl-ef", "varl-pf"}},
    {"railway-beam", {"varl-liv", "varl-cmb", "varl-rk", "varl-ef"}},
    {"beam-1985-torsion", {"varl-liv", "varl-cmb", "VARL-HK", "varl-ef"}},
};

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

TEST(ExampleChains, EachRunsToTheLastProgramOfTheChain) {
    const std::vector<Example> examples = chain_examples();
    ASSERT_FALSE(examples.empty()) << "no examples/*/answers";
    std::set<std::string> seen;
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        seen.insert(e.name);
        TempProject p;
        set_up(p, e.data);
        const ChainRun run = run_whole_chain(p, e.answers);
        EXPECT_EQ(run.failures, "");
        EXPECT_EQ(run.ends.size(), chain_table().size()) << "a program of the chain did not end as it may";
        for (const char* first : {"varl-in", "varl-dd"}) EXPECT_EQ(run.ends.at(first), End::Completed) << first;
        const auto modes = kModes.find(e.name);
        if (modes == kModes.end()) continue;
        for (const std::string& program : modes->second) {
            ASSERT_TRUE(run.ends.count(program)) << program;
            EXPECT_EQ(run.ends.at(program), End::Completed) << program;
        }
        if (e.name != "beam-1985-torsion") continue;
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
    for (const auto& [name, programs] : kModes) EXPECT_TRUE(seen.count(name)) << "example " << name << " is missing";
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
