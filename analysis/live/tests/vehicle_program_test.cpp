// varl-liv with vehicle columns: the table found in the program folder of path.pth (its name in
// any letter case), read only for the codes that use it, and refused with the file and the line
// when it is missing, malformed or lacks the code's row; then varl-in, varl-dd and varl-liv on the
// 30 m simple span and the two 30 m spans with 汽车—20 (JTJ 021-89) and a user column, against the
// brute force of tools/vehicle_oracle on the beam's closed-form influence lines (within 0.5 %).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/live/tests/column_oracle.h"
#include "analysis/live/tests/live_fixture.h"

namespace varl::live::test {
namespace {

namespace fs = std::filesystem;
using varl::testing::read_file;

const std::string kVarlLiv = VARL_LIV;

// The folder of the installed programs, which holds HIGHWAY.LOD.
std::string program_folder() { return fs::path(varl::testing::bin_program("varl-liv")).parent_path().string(); }

void set_program_folder(const TempProject& p, const std::string& folder) { p.set_program_folder(folder); }

std::string installed_table() { return read_file(fs::path(program_folder()) / "HIGHWAY.LOD"); }

// One line of the first `lines` of the installed table replaced.
std::string table_with_line(int line, const std::string& text) {
    std::string t = installed_table();
    std::size_t at = 0;
    for (int k = 1; k < line; ++k) at = t.find('\n', at) + 1;
    return t.replace(at, t.find('\n', at) - at, text);
}

// 汽车—20 (JTJ 021-89): standard vehicle 70 + 130 kN, 4.0 m; heavy vehicle 60 kN front, 120 + 120
// kN rear axles 5.4 and 4.0 m behind it; 10 m between vehicles.
const ColumnFields kClass20 = {70, 130, 60, 120, 0, 4.0f, 14.0f, 14.0f, 15.4f, 5.4f, 1.4f, 0, 0};
// A user column 104: its fields from PSPLD and DISTS (d12 = DISTS(5) + DISTS(6),
// d13 = DISTS(5) + DISTS(7)).
const std::vector<float> kUserLoads = {25, 175, 100, 150, 45}, kUserSpacings = {3.8f, 15, 13.8f, 22.6f, 7.4f, 1.6f, 3.3f};
const ColumnFields kUser104 = {25, 175, 100, 150, 45, 3.8f, 15, 13.8f, 22.6f, 7.4f, 1.6f, 9.0f, 10.7f};

// A 20 m deck with one check point: the midspan moment of the 20 m span (a triangle of 5 at 10 m).
// The user record holds 汽车—20's loads without its second rear axle and `spacings`.
const std::string kUserSpacings101 = "[4.0, 14.0, 14.0, 15.4, 5.4]";
std::string fixture(const std::string& loads, const std::string& spacings = kUserSpacings101) {
    return "{\"deck\": {\"x0\": 0.0, \"length\": 20.0, \"step\": 0.5}, \"crowd\": 3.5, "
           "\"vehicle\": {\"loads\": [70, 130, 60, 120], \"spacings\": " + spacings + "}, "
           "\"loads\": [" + loads + "], \"forces\": [{\"end\": 0, \"at\": 10.0, \"number\": 1, \"components\": "
           "[[\"polyline\", [[0,0],[10,5],[20,0]]]]}], \"distortions\": [{\"end\": 0, \"at\": 10.0, \"number\": 1, "
           "\"components\": [[\"polyline\", [[0,0],[10,1],[20,0]]]]}]}";
}

std::string load(int code) { return "{\"code\": " + std::to_string(code) + ", \"lanes\": 1, \"impact\": 1.0}"; }

TEST(VehicleProgram, TheTableOfTheProgramFolder) {
    // 汽车—20 on the 20 m midspan moment: its rear axles at 11.4 and 10 m, its 60 kN axle at 6 m:
    // 120 x 4.3 + 120 x 5 + 60 x 3 = 1296 kN m (the moment falls when the rear axle moves on
    // either way). The user column 101 of the fixture has 汽车—20's loads without the second rear
    // axle, so its standard vehicle (200 kN) outweighs its heavy one (180 kN): the standard
    // vehicle's rear axle at midspan and its front axle at 6 m, 130 x 5 + 70 x 3 = 860 kN m, the
    // heavy vehicle 15.4 m behind it with its front axle on the span's end (the heavy vehicle alone
    // at midspan: 120 x 5 + 60 x 2.3 = 738).
    struct Case {
        const char* what;
        std::string code;
        std::function<std::string(const fs::path&)> folder;  // the program folder, from a temporary one
        int exit_code;
        std::string message;
        double mx;
        std::string spacings = kUserSpacings101;
    };
    const auto installed = [](const fs::path&) { return program_folder(); };
    const auto holding = [](const std::string& name, const std::string& text) {
        return [name, text](const fs::path& dir) {
            if (!text.empty()) varl::testing::write_file(dir / name, text);
            return dir.string();
        };
    };
    const Case cases[] = {
        {"the installed table", load(3), installed, 0, "", 1296},
        {"a user column", load(101), installed, 0, "", 860},
        {"the table's name in lower case", load(3), holding("highway.lod", installed_table()), 0, "", 1296},
        {"no table, and no code that reads it", load(0), holding("", ""), 0, "", 3.5 * 50},
        {"no table", load(3), holding("", ""), 1, "live load 1 (code 3): the vehicle table", 0},
        {"no table for a user column", load(101), holding("", ""), 1, "HIGHWAY.LOD does not exist", 0},
        {"no row of the code", load(3), holding("HIGHWAY.LOD", table_with_line(3, "0 0 70 130 60 120 0 4 14 14 15.4 5.4 1.4 0 0")),
         1, "HIGHWAY.LOD holds no row of code 3", 0},
        {"a value that is no number", load(2), holding("HIGHWAY.LOD", table_with_line(2, "2 0 50.0 100.0 seventy")), 1,
         "HIGHWAY.LOD, line 2", 0},
        // Standard vehicles 0 m apart would stand on one point.
        {"a user column that cannot be placed", load(102), installed, 1, "d7 (spacing) = 0 m is below the grid step",
         0, "[4.0, 0.0, 14.0, 15.4, 5.4]"},
    };
    for (const Case& c : cases) {
        TempProject p;
        const varl::testing::TempDir folder("varl-programs");
        write_fixture(p, fixture(c.code, c.spacings));
        set_program_folder(p, c.folder(folder.dir()));
        const RunResult r = p.run(kVarlLiv);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what << ": " << r.out << r.err;
        if (c.exit_code != 0) {
            EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.what << ": " << r.out << r.err;
            EXPECT_FALSE(fs::exists(p.temp("liv-forc.015"))) << c.what;
            continue;
        }
        const std::vector<Extremes> rec = read_extremes(p);
        ASSERT_EQ(rec.size(), 2u) << c.what;
        EXPECT_NEAR(r_of(rec[0], 1, 1), c.mx, 1e-3 * c.mx) << c.what;
        EXPECT_NEAR(r_of(rec[1], 1, 1), 0.0, 1e-6) << c.what;
    }
}

// ---- through the chain -----------------------------------------------------------------------------

// The example's data file with its crowd replaced by `codes` on one unit lane each, impact 1, and
// the user record of kUserLoads / kUserSpacings when a code is above 100.
std::string vehicle_data(const std::string& example, const std::vector<int>& codes) {
    std::ostringstream user;
    if (std::any_of(codes.begin(), codes.end(), [](int c) { return c > 100; })) {
        for (float x : kUserLoads) user << x << ' ';
        user << '\n';
        for (float x : kUserSpacings) user << x << ' ';
        user << '\n';
    }
    return example_with_live_loads(example, codes, user.str());
}

std::vector<Extremes> run_vehicles(const TempProject& p, const std::string& data) {
    p.write("DATA/bridge.dat", data);
    set_program_folder(p, program_folder());
    const std::vector<RunResult> runs =
        varl::testing::run_chain(p, {{"varl-in", ""}, {"varl-dd", "influence = yes\n"}, {"varl-liv", ""}});
    EXPECT_EQ(runs.size(), 3u);
    for (const RunResult& r : runs) EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    return read_extremes(p);
}

// The brute force's best value of a column on a closed-form line sampled every 0.05 m over 0..l.
double oracle(const ColumnFields& column, float l, const std::function<double(double)>& f) {
    std::vector<float> w, o;
    for (int i = 0; i <= static_cast<int>(std::lround(l / 0.05)); ++i) {
        w.push_back(0.05f * static_cast<float>(i));
        o.push_back(static_cast<float>(f(0.05 * i)));
    }
    return column_brute_force(column, w, o, o).best();
}

constexpr int kMx = 1, kQy = 3;

TEST(VehicleChain, SimpleSpanAndTwoSpans) {
    // Check points of the simple span: 1 the midspan, 2 the left end; of the two spans also 3
    // over the middle support, whose moment line is -x (L^2 - x^2) / (4 L^2) on each span.
    const auto midspan = [](double x) { return x <= 15 ? x / 2 : (30 - x) / 2; };
    const auto left_end = [](double x) { return 1 - x / 30; };
    const auto support = [](double x) {
        const double u = x <= 30 ? x : 60 - x;
        return u * (900 - u * u) / 3600;
    };
    {
        TempProject p;
        const std::vector<Extremes> rec = run_vehicles(p, vehicle_data("simple-span-crowd", {3, 104}));
        ASSERT_EQ(rec.size(), 8u);
        int k = 1;
        for (const ColumnFields& column : {kClass20, kUser104}) {
            const double mx = oracle(column, 30, midspan), qy = oracle(column, 30, left_end);
            EXPECT_NEAR(r_of(extremes_record(rec, k, 1, 2, true), kMx, kMx), mx, 0.005 * mx) << "live load " << k;
            EXPECT_NEAR(r_of(extremes_record(rec, k, 2, 2, true), kQy, kQy), qy, 0.005 * qy) << "live load " << k;
            ++k;
        }
    }
    {
        TempProject p;
        const std::vector<Extremes> rec = run_vehicles(p, vehicle_data("two-span-crowd", {3}));
        ASSERT_EQ(rec.size(), 6u);
        const double m = -oracle(kClass20, 60, support);
        EXPECT_NEAR(r_of(extremes_record(rec, 1, 3, 3, false), kMx, kMx), m, 0.005 * std::fabs(m));
    }
}

}  // namespace
}  // namespace varl::live::test
