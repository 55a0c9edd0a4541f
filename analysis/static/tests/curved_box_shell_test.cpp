// A curved one-cell box girder with cantilevers: varl-dd's thin-walled girder against a CalculiX
// shell model of the same box (curved_box_shell.py: eight-node shells on the plates'
// mid-surfaces, diaphragms at the three supports only, or at every station between the shells).
// Two spans of 40 m on a circle of R = 60 m (one case straight); bearings at the three supports hold the girder
// vertically, radially and against twist (a fork) and the section against distortion.
//
// varl-dd's box (right half, Y up from the bottom centre): the same plates, deck 12 m wide and
// 0.25 m thick, bottom slab 0.25 m, webs 0.45 m wide (horizontally) sloping out by 0.25 in 1.55,
// small fillets at the cell's corners; "held" supports every node against distortion alone. Both
// models take Poisson's ratio 0, so that diaphragms at every station add no transverse restraint
// of their own to the plates.
//
// Loads: the girder's own weight; or, on the weightless girder, a line load of 100 kN/m along the
// deck's inner or outer edge (6 m off the axis) or over the inner web (3.045 m), the
// second-phase dead load at its eccentricity in varl-dd.
//
// Compared, per unit of load (the outline's area and the plates' differ at the junctions):
//   - how much the section's freedom to distort changes the response, free over held less 1, of
//     the midspan deflection, the pier moment and the end torque, within 2 percentage points, and
//     of the torque at the pier within 2 % of the end torque;
//   - with the section held, the torques and the pier moment within 2 %;
//   - the distortion at midspan (half the turn of the slabs less that of the webs) within half
//     the shell model's, within 5 % on the straight girder.
// Not compared: the deflection itself. The girder's is 11-13 % smaller than the shell model's, on
// a straight girder as on this one: shear deformation of the webs (6-7 % by a Timoshenko beam) and
// shear lag in the 12 m deck, which the girder theory leaves out; they also take 1.0-1.5 % off the
// shell model's pier moment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "analysis/static/tests/chain_run.h"

namespace varl::test {
namespace {

constexpr double kSpan = 40.0;
constexpr int kPerSpan = 20;

// The box's right half, points 2..13 as X Y pairs.
const std::vector<double> kOutline = {3.00, 0.00, 3.25, 1.55, 4.50, 1.55, 6.00, 1.55, 6.00, 1.80, 0.00, 1.80,
                                      0.00, 1.55, 2.75, 1.55, 2.79194, 1.50, 2.59839, 0.30, 2.54, 0.25, 0.00, 0.25};

// The web's centre line at the top slab's mid-plane, 2.775 + 0.25 x 1.675 / 1.55 from the axis.
constexpr double kWebTop = 2.775 + 0.25 * 1.675 / 1.55;

struct Response {
    double deflection = 0;  // midspan of the first span, downwards (m)
    double twist = 0;       // midspan, the mean turn of slabs and webs (rad)
    double distortion = 0;  // midspan, half the turn of the slabs less that of the webs (rad)
    double pier_moment = 0, end_torque = 0, pier_torque = 0;  // kN m
    double load = 0;  // per metre, kN/m
};

// The girder's own weight, or a line load of 100 kN/m along the deck at `edge` from the axis
// (positive towards the centre of curvature, as varl-dd's eccentricity), on the girder of plan
// radius `radius`. `bending` bounds the difference of the distortion's share in the deflection
// and the pier moment, `distortion` the girder's distortion relative to the shell model's.
struct LoadCase {
    const char* name;
    bool weight;
    double edge = 0;
    double radius = 60.0;
    double bending = 0.02;
    double distortion = 0.5;
};

// The shell model's response from its script's "name value" lines. Its x runs outwards, its
// turns are positive about the tangent: the opposite senses of varl-dd's offsets and turns.
Response shell_response(const std::string& ccx, bool held, const LoadCase& c) {
    TempProject dir;
    char load[64];
    std::snprintf(load, sizeof load, "edge:%.17g:100", -c.edge);
    const std::string cmd = env_or("VARL_PYTHON", "/usr/bin/python3") + " '" + env_or("VARL_SOURCE", ".") +
                            "/analysis/static/tests/curved_box_shell.py' '" + ccx + "' '" +
                            (dir.dir() / "shell").string() + "' " + std::to_string(c.radius) + " " +
                            std::to_string(kSpan) + " " + std::to_string(kPerSpan) + " " + (held ? "1" : "0") +
                            " 0 " + (c.weight ? std::string("weight") : std::string(load));
    std::map<std::string, double> v;
    std::istringstream in(command_output(cmd));
    std::string name;
    double value;
    while (in >> name >> value) v[name] = value;
    Response r;
    r.deflection = v["deflection"];
    r.twist = -(v["phi_slabs"] + v["phi_webs"]) / 2;
    r.distortion = -(v["phi_slabs"] - v["phi_webs"]) / 2;
    r.pier_moment = v["M_pier"];
    r.end_torque = v["TA"];
    r.pier_torque = v["T_pier"];
    r.load = v["load_per_m"];
    return r;
}

Response girder_response(bool held, const LoadCase& c) {
    BeamCase b;
    b.spans = 2;
    b.span = kSpan;
    b.per_span = kPerSpan;
    b.radius = c.radius;
    b.ncell = 1;
    b.outline = kOutline;
    b.depth = 1.8;
    b.distortion_held = held;
    b.poisson = 0.0;
    if (!c.weight) {
        b.unit_weight = 0.0;
        b.q2 = 100.0;
        b.ex2 = c.edge;
    }
    ChainRun run(b);
    EXPECT_TRUE(ran(run));
    Response r;
    if (!run.complete()) return r;
    const ReportTables t = run.tables(1);
    const std::vector<double>& mid = t.nodes.at(run.layout.node_at(0, kPerSpan / 2));
    r.deflection = mid[3];
    r.twist = mid[8];
    r.distortion = mid[6];
    r.pier_moment = -t.elements.at(kPerSpan)[13];
    r.end_torque = t.elements.at(1)[8];
    r.pier_torque = t.elements.at(kPerSpan)[17];
    r.load = (t.supports.at(1)[1] + t.supports.at(2)[1] + t.supports.at(3)[1]) / (2 * kSpan);
    return r;
}

TEST(CurvedBoxShell, GirderAgainstTheShellModel) {
    const char* env = std::getenv("VARL_CCX");
    const std::string ccx = env && *env ? env : VARL_TEST_CCX;
    if (ccx.empty() || ccx.find("NOTFOUND") != std::string::npos) GTEST_SKIP() << "ccx not found";
    // Over a web the load distorts the box most: there the girder's distortion takes 6.2 % on the
    // deflection where the shell model's takes 4.2 % (both 3.6-3.9 % on the pier moment): the
    // distortion bends the curved girder about a third more than the shell model shows. On a
    // straight girder (R = 1e6 m) the same load distorts it without bending it, and the girder's
    // distortion comes within 3 % of the shell model's.
    for (const LoadCase& c : {LoadCase{"own weight", true}, LoadCase{"deck edge inside", false, 6.0},
                              LoadCase{"deck edge outside", false, -6.0},
                              LoadCase{"inner web", false, kWebTop, 60.0, 0.03},
                              LoadCase{"inner web, straight", false, kWebTop, 1.0e6, 0.02, 0.05}}) {
        SCOPED_TRACE(c.name);
        std::array<Response, 2> shell, girder;  // free, held
        for (int held = 0; held < 2; ++held) {
            shell[held] = shell_response(ccx, held == 1, c);
            girder[held] = girder_response(held == 1, c);
            ASSERT_GT(shell[held].load, 0.0);
            ASSERT_GT(girder[held].load, 0.0);
            // Per unit of the shell model's load.
            const double k = shell[held].load / girder[held].load;
            for (double* v : {&girder[held].deflection, &girder[held].pier_moment, &girder[held].end_torque,
                              &girder[held].pier_torque})
                *v *= k;
        }
        auto change = [](const std::array<Response, 2>& r, double Response::*f) { return r[0].*f / r[1].*f - 1; };
        const double torque_scale = std::fabs(shell[1].end_torque);
        std::printf("%s (shell / girder):\n", c.name);
        const char* names[] = {"deflection", "pier moment", "end torque", "pier torque"};
        const std::array<double Response::*, 4> fields = {&Response::deflection, &Response::pier_moment,
                                                          &Response::end_torque, &Response::pier_torque};
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const auto f = fields[i];
            std::printf("  %-12s held %12.6g / %12.6g  free %12.6g / %12.6g  free/held - 1 %+6.2f %% / %+6.2f %%\n",
                        names[i], shell[1].*f, girder[1].*f, shell[0].*f, girder[0].*f, 100 * change(shell, f),
                        100 * change(girder, f));
        }
        std::printf("  twist        held %12.6g / %12.6g  free %12.6g / %12.6g\n", shell[1].twist, girder[1].twist,
                    shell[0].twist, girder[0].twist);
        std::printf("  distortion   free %12.6g / %12.6g\n", shell[0].distortion, girder[0].distortion);

        for (const auto f : {&Response::deflection, &Response::pier_moment})
            EXPECT_NEAR(change(girder, f), change(shell, f), c.bending);
        EXPECT_NEAR(change(girder, &Response::end_torque), change(shell, &Response::end_torque), 0.02);
        EXPECT_NEAR(girder[0].pier_torque - girder[1].pier_torque, shell[0].pier_torque - shell[1].pier_torque,
                    0.02 * torque_scale);
        EXPECT_NEAR(girder[1].end_torque, shell[1].end_torque, 0.02 * torque_scale);
        EXPECT_NEAR(girder[1].pier_torque, shell[1].pier_torque, 0.02 * torque_scale);
        EXPECT_NEAR(girder[1].pier_moment, shell[1].pier_moment, 0.02 * std::fabs(shell[1].pier_moment));
        EXPECT_NEAR(girder[0].distortion, shell[0].distortion, c.distortion * std::fabs(shell[0].distortion));
    }
}

}  // namespace
}  // namespace varl::test

