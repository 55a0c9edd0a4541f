// Loads along the members: self weight, diaphragm weights, the element loads of a stage, the
// second-phase dead load and wind. Each load is expressed in the member frame as a 32-term vector F
// (the element's terms), reduced by static condensation with the member's stiffness, turned to the
// global directions and added to the load vector; the part that acts along the member, F - F'' (F''
// holds the loads placed exactly at the end nodes), is added to the member's fixed-end forces.
//
// Load components, one per node term in the node order: N, Qx, My, Qy, Mx, B1, Md, B2, Mz (on w,
// u, theta_y, v, theta_x, W2, kz, W1, theta_z); forces in kN, moments in kN m. N acts at the
// centroid, Qx and Qy at the shear centre (the member's w, u and v), so a radial load Qx on a
// member curved in plan bends it vertically by (Y10 - Y0) times the axial force it causes, as the
// reported Mx shows; a load acting elsewhere adds its torque about the shear centre.
#pragma once

#include <array>
#include <span>

#include "analysis/fem/element.h"

namespace varl::fem {

// Fixed-end force record of a member: 9 terms at end i, 9 at end j, the two internal torsion terms.
using ForceRecord = std::array<float, 20>;

// An element load: member, type ILDTP = 2c - 1 (concentrated PQ at distance ZPQ from end i) or 2c
// (PQ per metre over the first ZPQ metres), c = 1..9 the load component.
struct ElementLoad {
    int element = 0;
    int type = 0;
    float value = 0;     // PQ
    float position = 0;  // ZPQ, m
};

// What the loads of one stage need besides the model.
struct StageLoads {
    int stage = 0;
    std::span<const int> elements;       // the stage's members, in order
    std::span<const int> self_weight;    // the members new in the stage
    std::span<const ElementLoad> loads;  // the stage's element loads, in table order
    double t_start = 0, t_next = 0;      // start times of this stage and of the next
    double date2 = 0, q2 = 0, ex2 = 0;   // second-phase dead load: time, kN/m, eccentricity m
    int ifddex1 = 0;                     // 1: the per-section eccentricity adds to the self weight's
};

// Adds the load of each Gauss point g of w.gauss into F, in their order: q_at(gp, q) gives its nine
// components (q cleared before), taken at x = (1 + xi) L / 2 of the member of length L, so that q
// may hold a_g w_g L/2 of a load intensity a. The shape functions at the points are those of
// w.gauss_factors (formed once for members of one length).
template <class Fn>
void add_gauss_loads(ElementWork& w, double L, double* F, Fn&& q_at) {
    std::array<double, 6> x{};
    for (std::size_t g = 0; g < x.size(); ++g) x[g] = (1 + w.gauss[g].xi) * L / 2;
    const std::array<InterpolationFactors, 6>& n = w.gauss_factors.at(x, L);
    for (std::size_t g = 0; g < x.size(); ++g) {
        double q[9] = {};
        q_at(w.gauss[g], q);
        add_interpolated_load(n[g], q, F);
    }
}

// Where the reduced loads go: the load vector (per equation), the equation numbers and the
// members' fixed-end force records (index e - 1).
struct LoadTargets {
    std::span<double> load;
    std::span<const int> id;
    std::span<ForceRecord> forces;
    // When not empty, the members' internal load terms as the condensation leaves them (F(1..14),
    // scaled and eliminated: condense_load), summed per member (index e - 1), for the recovery of
    // the members' internal displacements (recover_internal_terms).
    std::span<std::array<double, 14>> internal{};
};

// Self weight and diaphragm weights of the new members, the element loads and the second-phase
// dead load of every member of the stage list. The second-phase dead load q2 at its eccentricity
// ex2 twists the member with Mz = ex2 q2 and, on a box girder, loads its distortion with
// Md = d(ex2) q2, the lever of mechanics::distortion_lever (the deck's turn in the unit distortion
// mode times e between the webs; a cantilever turns with the web-top corner of the transverse
// frame). The self weight of a member curved in
// plan acts at the offset -Iy / (A R) for the twist and -Id / (A R) for the distortion
// (distortion_weight_moment); the element loads of the stage give Mz and Md themselves. An element load with a type outside 1..18, or
// placed outside its member (ZPQ < 0 or more than 0.001 beyond its length), throws FemError naming
// the stage, the member and the load. Loads of members not in the list are ignored.
void apply_element_loads(const StageLoads& s, LoadTargets t, const Model& model, ElementWork& w,
                         ElementFiles& files);

// The curvature terms of a lateral moment My (kN m, component 3) acting on a member curved in plan
// with radius R (m): N += My / R and Mx -= h My / R, h (m) the lever of the Mx term at the point
// (Y10 - Y0 of the section there). They are the work of a couple on the section's plan rotation
// phi = u' + (w - h v')/R (fem::thin_walled_stiffness), whose nodal terms theta_y = u', w and
// theta_x = v' take My, My / R and -h My / R. `q` holds the nine components of one point in the
// order above.
inline void add_lateral_moment_curvature_terms(double my, double R, double h, double* q) {
    q[0] += my / R;
    q[4] -= h * my / R;
}

// One concentrated load (type 2c - 1) into F and, at an end (within 1 % of the half length), into
// F'' as well (node_placed set). h0 and h_slope give h(x) = h0 + h_slope x, the lever of the
// component-3 load's Mx term.
void concentrated_element_load(int type, double value, double position, double L, double R,
                               double h0, double h_slope, double* F, double* F2, bool& node_placed);
// One distributed load (type 2c) in 16 equal pieces over the first `position` metres.
void distributed_element_load(int type, double value, double position, double L, double R,
                              double h0, double h_slope, double* F);

// Reduces F (and F'' when node_placed) by the member's internal terms, F_b -= K_bi K_ii^-1 F_i,
// with the member's uncondensed stiffness (a solid member: the straight thin-walled one of its
// constants). The factors of the matrix are kept with the element files
// (ElementFiles::condensation): those the stiffness kept when it wrote the record, else the first
// call reads (or builds) the matrix into w.K and forms them; later calls use them and leave w.K as
// it is, until the member's matrix record is written anew.
void reduce_internal_loads(int e, bool node_placed, double* F, double* F2, const Model& model,
                           ElementWork& w, ElementFiles& files);
// The factors of member e's condensation as reduce_internal_loads takes them (kept with the element
// files, or formed from the member's matrix into w.K).
LoadCondensation& member_load_factors(int e, const Model& model, ElementWork& w, ElementFiles& files);

// Reduces F (and F'' when node_placed) with the member's stiffness (condense = true; else the
// caller has reduced them, reduce_internal_loads), adds F(1..14) to t.internal, turns a curved
// member's end terms to the section's plan rotation (transform.h, P: the record and the nodes
// take physical forces), applies the end arms (the record holds its terms at the nodes; member_end_values takes the arms off), adds
// F - F'' to the member's force record, applies the end offsets and the rotation and adds the end
// terms to the load vector.
void condense_element_loads(int e, bool condense, bool node_placed, double* F, double* F2,
                            int stage, LoadTargets t, const Model& model, ElementWork& w,
                            ElementFiles& files);

// Throws FemError when the load vector or the force records are smaller than the model.
void check_targets(const LoadTargets& t, const Model& model);

// Wind on every member of the list: pressure p (kN/m2), train height h_train (m).
void apply_wind_loads(std::span<const int> elements, double pressure, double h_train, int stage,
                      LoadTargets t, const Model& model, ElementWork& w, ElementFiles& files);

}  // namespace varl::fem
