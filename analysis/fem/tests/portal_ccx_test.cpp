// A portal frame in the vertical plane against CalculiX (ccx, B32R beam elements).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "analysis/fem/tests/fem_structure.h"
#include "analysis/testing/support.h"

namespace varl::fem {
namespace {

// Columns 6 m (0.4 x 0.4), beam 10 m (0.5 x 0.5), fixed bases; H = 100 kN along the beam at the
// top of the left column, P = 400 kN down at midspan. Slender members, so that the shear
// deformation of the beam elements of CalculiX stays below 0.3 %.
constexpr double kH = 6.0, kSpan = 10.0, kE = 3.45e7, kNu = 0.2;
constexpr int kNc = 6, kNb = 10;  // members per column, per beam

struct Point {
    double z, y;
};

// Points of the frame: left column upwards, beam, right column downwards, with `per` points per
// member length step (1 for our members, 2 for the three-node beams of CalculiX).
std::vector<Point> frame_points(int per) {
    std::vector<Point> p;
    for (int k = 0; k <= kNc * per; ++k) p.push_back({0.0, kH * k / (kNc * per)});
    for (int k = 1; k <= kNb * per; ++k) p.push_back({kSpan * k / (kNb * per), kH});
    for (int k = 1; k <= kNc * per; ++k) p.push_back({kSpan, kH - kH * k / (kNc * per)});
    return p;
}

std::map<int, std::array<double, 3>> run_ccx(const std::string& ccx) {
    const auto pts = frame_points(2);
    const varl::testing::TempDir temp("varl-ccx");
    const std::filesystem::path& dir = temp.dir();
    {
        std::ofstream f(dir / "portal.inp");
        f << "*NODE, NSET=NALL\n";
        for (std::size_t k = 0; k < pts.size(); ++k)
            f << k + 1 << ", " << pts[k].z << ", " << pts[k].y << ", 0.0\n";
        const int ncol = kNc, nbeam = kNb;
        int eid = 1, n = 1;
        f << "*ELEMENT, TYPE=B32R, ELSET=COL\n";
        for (int k = 0; k < ncol; ++k, n += 2) f << eid++ << ", " << n << ", " << n + 1 << ", " << n + 2 << "\n";
        f << "*ELEMENT, TYPE=B32R, ELSET=BEAM\n";
        for (int k = 0; k < nbeam; ++k, n += 2) f << eid++ << ", " << n << ", " << n + 1 << ", " << n + 2 << "\n";
        f << "*ELEMENT, TYPE=B32R, ELSET=COL\n";
        for (int k = 0; k < ncol; ++k, n += 2) f << eid++ << ", " << n << ", " << n + 1 << ", " << n + 2 << "\n";
        f << "*MATERIAL, NAME=CONC\n*ELASTIC\n" << kE << ", " << kNu << "\n";
        f << "*BEAM SECTION, ELSET=COL, MATERIAL=CONC, SECTION=RECT\n0.4, 0.4\n0., 0., 1.\n";
        f << "*BEAM SECTION, ELSET=BEAM, MATERIAL=CONC, SECTION=RECT\n0.5, 0.5\n0., 0., 1.\n";
        f << "*BOUNDARY\n1, 1, 6\n" << pts.size() << ", 1, 6\n";
        f << "*STEP\n*STATIC\n*CLOAD\n" << 2 * kNc + 1 << ", 1, 100.\n"
          << 2 * kNc + kNb + 1 << ", 2, -400.\n";
        f << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    }
    const std::string cmd = "cd " + dir.string() + " && " + ccx + " -i portal > ccx.log 2>&1";
    std::map<int, std::array<double, 3>> u;
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream in(dir / "portal.dat");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream s(line);
            int node;
            std::array<double, 3> v;
            if (s >> node >> v[0] >> v[1] >> v[2]) u[node] = v;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return u;
}

TEST(PortalFrame, MatchesCalculixBeams) {
    const char* ccx = std::getenv("VARL_CCX");
    std::string exe = ccx && *ccx ? ccx : VARL_TEST_CCX;
    if (exe.empty() || exe.find("NOTFOUND") != std::string::npos) GTEST_SKIP() << "ccx not found";
    const auto ref = run_ccx(exe);
    ASSERT_FALSE(ref.empty()) << "ccx gave no displacements";

    const auto pts = frame_points(1);
    test::ModelData d;
    for (const Point& p : pts) d.nodes.push_back({static_cast<float>(p.y), static_cast<float>(p.z)});
    const int n_members = static_cast<int>(pts.size()) - 1;
    for (int k = 1; k <= n_members; ++k) {
        Element e;
        e.i = k;
        e.j = k + 1;
        e.si = e.sj = (k > kNc && k <= kNc + kNb) ? 2 : 1;
        e.material = 1;
        d.elements.push_back(e);
    }
    d.materials = {{static_cast<float>(kE), static_cast<float>(kE / (2 * (1 + kNu))), 25.0f}};
    auto square = [](double a) {
        SectionType s;
        const float I = static_cast<float>(a * a * a * a / 12);
        s.p = {static_cast<float>(a * a), I, I, static_cast<float>(0.1406 * a * a * a * a)};
        return s;
    };
    d.sections = {square(0.4), square(0.5)};
    d.counts = {0, 0, 2, 2, 0};  // solid members only
    SupportType fixed;
    fixed.k.fill(1.0e13f);
    d.support_types = {fixed};
    const int last = static_cast<int>(pts.size());
    d.supports = {{1, 1, 99, 1}, {last, 1, 99, 1}};
    const int top = kNc + 1, mid = kNc + kNb / 2 + 1;
    auto s = test::solve_stage(d, 1, [&](auto& load, auto id, auto&, auto&) {
        test::nodal_load(load, id, top, 0, 100.0);
        test::nodal_load(load, id, mid, 3, -400.0);
    });
    // ccx node of our node k: 2(k - 1) + 1; our w is along the beam (x), v vertical (y).
    struct Check {
        int node, comp, ccx_dir;
    };
    const Check checks[] = {{top, 0, 0}, {top, 3, 1}, {mid, 3, 1}, {mid, 0, 0}, {kNc + kNb + 1, 0, 0}};
    for (const Check& c : checks) {
        const double want = ref.at(2 * (c.node - 1) + 1)[c.ccx_dir];
        EXPECT_NEAR(s.at(c.node, c.comp), want, 0.01 * std::fabs(want))
            << "node " << c.node << " component " << c.comp;
    }
}

}  // namespace
}  // namespace varl::fem
