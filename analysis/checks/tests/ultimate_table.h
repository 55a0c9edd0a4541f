// The report's ultimate-strength table of a VARL-HK run against the library's strength check of
// the same inputs as strength_oracle.py decodes them from the project's files with numpy: the
// first ultimate group's forces of each checked service check section (the group after the service
// ones, the section's records at the StageForceFile point of its place), its profile, tendons,
// prestress and concrete; with IFCHK = 11 the torsion spacings 1.52 A f bt ht / T by hand.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/checks/check_inputs.h"
#include "analysis/checks/torsion_checks.h"
#include "analysis/checks/ultimate_pass.h"
#include "analysis/testing/support.h"
#include "common/gbk.h"

namespace varl::testing {

inline constexpr const char* kStrengthOracle = "analysis/checks/tests/strength_oracle.py";

// A row of the report's ultimate table.
struct UltimateRow {
    int element = 0;
    std::string node, mark, kind;
    double force = 0, capacity = 0;
};

inline std::vector<UltimateRow> ultimate_rows(const std::string& report) {
    static const std::regex row(R"(^ +(\d+) {7}([ij]) +(-?\d*\.\d\d)(\*?) +(-?\d*\.\d\d) {5}(\S+) *$)");
    std::vector<UltimateRow> out;
    for (const std::string& l : split_lines(report)) {
        std::smatch m;
        if (std::regex_match(l, m, row))
            out.push_back({std::stoi(m[1]), m[2], m[4], m[6], std::stod(m[3]), std::stod(m[5])});
    }
    return out;
}

// The torsion rows: element, node and the two spacings (m).
inline std::vector<std::array<double, 2>> torsion_rows(const std::string& report) {
    static const std::regex row(R"(^ +\d+ {7}[ij] +(\d*\.\d{3}) +(\d*\.\d{3})$)");
    std::vector<std::array<double, 2>> out;
    for (const std::string& l : split_lines(report)) {
        std::smatch m;
        if (std::regex_match(l, m, row)) out.push_back({std::stod(m[1]), std::stod(m[2])});
    }
    return out;
}

inline const char* const kKindTexts[] = {"受弯,内力M",       "小偏心受压,内力N", "大偏心受压,内力N", "小偏心受拉,内力N",
                                  "大偏心受拉,内力N", "轴心受压,内力N",   "轴心受拉,内力N"};

// The numbers strength_oracle.py prints, taken in turn.
struct Numbers {
    std::vector<double> v;
    std::size_t at = 0;
    double next() { return v.at(at++); }
    int integer() { return static_cast<int>(next()); }
};

// The check of one section by the library's routines on the decoded inputs: the bare section of
// the profile, the section with the tendons' transformed areas for the prestress stresses
// Np / A + Np (yc − eH) c(f), fcd and ξb of the grade, and the torsion by JTG D62-2004 when asked.
// `hand` receives the spacings 1.52 A f (W − 0.08) (h − 0.08) / T at the largest torque T of the
// cases (at least 1 kN m), before the section limits.
inline checks::UltimateCheck library_check(Numbers& x, int ifchk, const std::array<double, 4>& torsion,
                                    std::array<double, 2>& hand) {
    using namespace varl::checks;
    const double ec = x.next(), grade = x.next(), lo = x.next(), hsg = x.next(), hxg = x.next(), w = x.next();
    std::vector<NodeLine> profile(static_cast<std::size_t>(x.integer()));
    for (NodeLine& l : profile) l.width = static_cast<float>(x.next()), l.depth = static_cast<float>(x.next());
    const double np = x.next() / 1000, eh = x.next();
    std::vector<Tendon> tendons(static_cast<std::size_t>(x.integer()));
    std::vector<double> se;
    for (Tendon& t : tendons) {
        t.strand_area = x.next();
        t.strands = x.integer();
        t.depth = x.next();
        t.inclination = -x.next();
        t.material = x.integer();
        se.push_back(x.next());
    }
    std::vector<SteelMaterial> steels(static_cast<std::size_t>(x.integer()));
    for (SteelMaterial& s : steels) s = {x.next(), x.next(), x.next(), x.integer()};
    std::array<ForceRecord, kForceCases> forces;
    for (ForceRecord& f : forces) {
        f.mx = static_cast<float>(x.next()), f.n = static_cast<float>(x.next());
        f.qy = static_cast<float>(x.next()), f.mz = static_cast<float>(x.next());
    }
    const double h = profile.back().depth;
    double t_max = 1.0;
    for (const ForceRecord& f : forces) t_max = std::max(t_max, std::fabs(static_cast<double>(f.mz)));
    hand = {1.52 * torsion[0] * torsion[1] * (w - 0.08) * (h - 0.08) / (t_max / 1000),
            1.52 * torsion[2] * torsion[3] * (w - 0.08) * (h - 0.08) / (t_max / 1000)};
    const CutDepths cuts = corrected_cut_depths(hsg, hxg, h);
    const SectionRecord bare = section_property_pass(profile, cuts.hsg, cuts.hxg);
    const SectionState st = load_section_properties(bare, profile, cuts.hsg, cuts.hxg, tendons, steels, ec);
    const std::array<double, kFibres> sp = fibre_stresses(np * (st.props.yc - eh), np, st.props.area, st.c);
    const StrengthSection section{profile, bare.yc, bare.area, tendons, se, steels, ec, sp[0], sp[kFibres - 1]};
    StrengthCode code;
    code.fcd = concrete_strengths_by_grade(DesignCode::Highway2004, grade).fcd;
    code.grade = grade;
    code.kind = steels.at(static_cast<std::size_t>(tendons.front().material - 1)).kind;
    code.l0 = lo;
    code.factors.xi_limit = relative_depth_limit_2004(grade, code.kind);
    std::optional<TorsionInput> t;
    if (ifchk == 11) {
        // The core (W − 0.08) x (h − 0.08); Wt of the rectangle W x h; b the width at the centroid.
        t = TorsionInput{torsion[0], torsion[1], torsion[2],  torsion[3],
                         w - 0.08,   h - 0.08,   torsion_modulus(w, h), bare.width[1],
                         grade,      concrete_strengths_by_grade(DesignCode::Highway2004, grade).ftd,
                         np > 0 ? 1.25 : 1.0};
    }
    return ultimate_strength_check(section, code, forces, t);
}

// Every checked service check section's row against the library's check of the forces of the first
// ultimate group decoded by numpy (the group after the service ones, each section's records at the
// StageForceFile point of its place), and with torsion the spacings 1.52 AKT RKT bt ht / T by hand
// at the largest torque of the section's cases, unless the section limits cut them.
inline void expect_ultimate_table(const std::string& report, const std::string& decoded) {
    Numbers x;
    std::istringstream in(decoded);
    for (double v; in >> v;) x.v.push_back(v);
    const int ifchk = x.integer();
    const std::array<double, 4> torsion = {x.next(), x.next(), x.next(), x.next()};
    const std::size_t n = static_cast<std::size_t>(x.integer());
    const std::vector<UltimateRow> rows = ultimate_rows(report);
    const std::vector<std::array<double, 2>> spacings = torsion_rows(report);
    ASSERT_EQ(rows.size(), n) << report;
    ASSERT_GT(n, 0u);
    ASSERT_EQ(spacings.size(), ifchk == 11 ? n : 0u) << report;
    for (std::size_t k = 0; k < n; ++k) {
        const int element = x.integer();
        const std::string node = x.integer() == 0 ? "i" : "j";
        SCOPED_TRACE(std::to_string(element) + node);
        std::array<double, 2> hand{};
        const checks::UltimateCheck u = library_check(x, ifchk, torsion, hand);
        const UltimateRow& r = rows[k];
        EXPECT_EQ(r.element, element);
        EXPECT_EQ(r.node, node);
        EXPECT_EQ(r.kind, kKindTexts[static_cast<int>(u.result.kind) - 1]);
        EXPECT_NEAR(r.force, 1000 * static_cast<float>(u.result.force), 0.006);
        const bool depth_limit = u.result.kind == checks::StrengthCase::Bending && u.result.capacity < -0.001;
        EXPECT_NEAR(r.capacity, depth_limit ? 0.0 : 1000 * static_cast<float>(u.result.capacity), 0.006);
        EXPECT_EQ(r.mark, u.failed || depth_limit ? "*" : "");
        if (ifchk != 11) continue;
        EXPECT_NEAR(spacings[k][0], u.stirrup_spacing, 0.0006);
        EXPECT_NEAR(spacings[k][1], u.bar_spacing, 0.0006);
        for (std::size_t b = 0; b < 2; ++b) {
            const double want = u.torsion == checks::TorsionState::TooSmall    ? 0.0
                                : u.torsion == checks::TorsionState::Detailing ? std::min(hand[b], 1.0)
                                                                               : hand[b];
            EXPECT_NEAR(spacings[k][b], want, 0.0006) << b;
        }
    }
}

// The ultimate table of the project's report against the library on the files of its TEMP folder.
inline void expect_ultimate_table(const TempProject& p) {
    expect_ultimate_table(gbk_to_utf8(read_file(p.result("varl-chk.out"))),
                          python_output(kStrengthOracle, shell_quoted(p.dir() / "TEMP")));
}

}  // namespace varl::testing
