// The member stiffness of the curved thin-walled girder model, in the member's own frame.
//
// Degrees of freedom of the 32-term element (1-based in the comments, 0-based in the arrays):
//   1,2 w mid value, slope   3,4 u   5,6 v   7,8 W2   9,10 kz   11,12 W1   13,14 theta_z
//   15..23 end i, 24..32 end j, each in the node order w, u, theta_y, v, theta_x, W2, kz, W1, theta_z
// w is the axial displacement, u the lateral (plan) and v the vertical displacement, theta_y = u'
// and theta_x = v' their slopes, theta_z the twist, W1 and W2 the warping and distortion-warping
// amplitudes and kz the distortion angle. The internal terms 1..14 are condensed out.
//
// u and v are quintic Hermite fields (value and slope at both ends and at the mid-point); w, W2,
// kz, W1 and theta_z are cubic (value at the ends, value and slope at the mid-point). The stiffness
// is K = sum_g w_g (L/2) B_g^T diag(RD) B_g over six Gauss points: the strain energy
//   U = 1/2 int sum_k RD_k e_k^2 dx
// of the eleven generalized strains (R the plan radius, positive towards the lateral axis u;
// g3, g4, g5 = Y0, Y10, Y20 the ordinates of the centroid, the shear centre and the distortion
// centre; h = g4 - g3):
//   e1 = w' - u/R - (RD3/RD1) kappa/R + (g5-g3) kz/R - h theta_z/R    RD1 = E A
//   e2 = -v'' - kz/R + theta_z/R                                        RD2 = E Ix
//   e3 = -kappa,  kappa = u'' + (w' - h v'')/R                          RD3 = E Iy
//   e4 = theta_z' + v'/R                                                RD4 = G Ic11 (1 - k1)
//   e5 = theta_z' + v'/R - W1                                           RD5 = G (k1 Ic11 - Ic12)
//   e6 = kz' - W2                                                       RD6 = G (Ic22 - Ic12)
//   e7 = theta_z' + v'/R + kz' - W2 - W1                                RD7 = G Ic12
//   e8 = W1'   e9 = W2'   e10 = W2' + W1'                               E(Iw11-Iw12), E(Iw22-Iw12), E Iw12
//   e11 = kz                                                            RD11 = E Ad
// u and v are the shear centre's displacements, w the centroid's along the axis, so the centroid
// moves u + h theta_z across the axis and the axial strain of the centroid line is
// eps = w' - (u + h theta_z)/R. kappa is the change of plan curvature of the shear-centre line, the
// linear curved-bar measure kappa = phi' with phi = u' + w_s/R the plan rotation and
// w_s = w - h v' the shear centre's movement along the axis (the section turns by -v' about the
// lateral axis): kappa = u'' + u/R^2 + eps/R + h (e2 + kz/R)/R. A rigid motion has
// eps = e2 = kz = 0 and u'' + u/R^2 = 0, so it leaves every strain zero, with and without h
// (u'' + u/R^2 alone leaves out eps/R, so that an axial strain bends the arc in plan; u'' + w'/R
// alone strains a rigid tilt of a member whose h is not 0). The term -(RD3/RD1) kappa/R of e1 is
// the coupling of the axial strain with the plan curvature in a bar of finite width (fibre
// strains (eps - y kappa)/(1 - y/R), y towards the centre, to first order in y/R): under a uniform
// axial stress N/A the arc lengthens along its own circle, kappa = eps/R, and a free strain of every
// fibre (temperature) acts on e1 and makes the free arc a scaled copy of itself. The plan moment
// conjugate to kappa is M = RD3 kappa - N Iy/(A R), N = RD1 e1; the end terms of kappa give the
// nodal w the force N + M/R and the nodal theta_x the moment -h M/R besides the bending moment,
// which is what a lateral moment applied to the section pays on its rotation phi
// (add_lateral_moment_curvature_terms).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/fem/model.h"

namespace varl::fem {

class ElementFiles;

using Mat32 = std::array<std::array<double, 32>, 32>;
using Mat18 = std::array<std::array<double, 18>, 18>;

// The radius of a straight member: the 4-byte real nearest to 1.0E20.
inline constexpr double kStraightRadius = static_cast<double>(mechanics::kStraightMemberRadius);

// One Gauss point with the shape-function tables at its abscissa.
struct GaussPoint {
    double xi = 0, weight = 0;
    std::array<double, 4> n4{}, dn4{};               // cubic family, value and d/dxi
    std::array<double, 6> h6{}, dh6{}, d2h6{};       // quintic family, value, d/dxi, d2/dxi2
};

// The six points and weights (seven-digit constants) with their tables.
std::array<GaussPoint, 6> set_gauss_points();

// Shape functions at xi in -1..1 (nodes at -1 end i, 0 mid-point, 1 end j). family 4: 1 - xi^2,
// xi - xi^3, (xi^2 - xi^3)/2, (xi^2 + xi^3)/2; family 6: the quintic Hermite functions for mid
// value, mid slope, end-i value, end-i slope, end-j value, end-j slope. order 0, 1 or 2 is the
// derivative by xi. `out` receives 4 or 6 values.
void shape_functions(double xi, int order, int family, double* out);

// Geometry of a member in the vertical plane and in plan.
struct MemberFrame {
    double L = 0;            // length, m
    double c1 = 0, c2 = 1;   // direction cosines: c1 = dy/L (vertical), c2 = dz/L
    double alpha_i = 0, alpha_j = 0;  // plan angles at the ends, rad
    double ei = 0, ej = 0;   // end eccentricities (node off the axis, m): element_geometry
    double ai = 0, aj = 0;   // arms along the axis from each node to its member end (m)
    double xi = 0, xj = 0;   // end offsets, m
    int offset_flag = 0;     // 1 when an end offset is not zero
    // A member curved in plan: 1/R (1/m, 0 straight) and the lever h = g4 - g3 (m) of its
    // stiffness (member_strains). Its end term theta_y is u', not the section's plan rotation
    // phi = u' + (w - h theta_x)/R that a node shares with every member meeting there; the
    // transformation (transform.h, P) turns one into the other at both ends.
    double plan_curvature = 0, plan_lever = 0;
};

// Length, direction cosines, end arms and end angles of element e. The member's axis runs between
// the centroids of its end sections, at d_i, d_j along y from its nodes (Model::centroid_offsets; 0
// where the node is on the centroid, as the input places deck nodes): dy = (y(j) + d_j) - (y(i) +
// d_i), dz = z(j) - z(i), c1 = dy/chord, c2 = dz/chord. The member ends at those centroids, so its
// length is the distance between them, L = chord (mechanics::member_length), and each node hangs on
// a rigid arm d along y to its end centroid: a = d c1 along the axis and e = -d c2 across it (ei,
// ej, ai, aj, taken by the arm transformation E of transform.h). A horizontal member
// (|dy/chord| < 0.001) takes c1 = 0 and c2 = sign(dz), so that a reversed member keeps its bending
// coupling. A member of a girder type curved in plan takes plan_curvature = 1/R and plan_lever
// = h of its mean section, so that its end terms meet the nodes' physical freedoms (a joint's link,
// a pair and the report frames set them to 0: they are straight). A chord below
// mechanics::kShortestMember throws FemError with the two lines
// " 错误！单元nnnn的长度…m小于0.001m…" and " 节点i,j与Y(i),Y(j),Z(i),Z(j): ...".
MemberFrame element_geometry(int e, const Model& model);

// Rigidities RD1..RD11 from E, G (kN/m2) and the mean constants p1..p11 (table above).
std::array<double, 11> scale_section_constants(double E, const std::array<double, 11>& p, double G);

// The 11 x 32 strain matrix B at Gauss point gp of a member of length L and radius R.
void element_stiffness_terms(const GaussPoint& gp, double L, double R, double g3, double g4,
                             double g5, const std::array<double, 11>& rd,
                             std::array<std::array<double, 32>, 11>& B);

// The entries of N at abscissa x of a member of length L (xi = x / (L/2) - 1, s = L/2): the
// cubic family's four (1 - xi^2, s (xi - xi^3), (xi^2 - xi^3)/2, (xi^2 + xi^3)/2) and, for the
// quintic family's six functions h, the value row's (h, s h for a slope function) and the slope
// row's (dh/dxi / s, dh/dxi for a slope function).
struct InterpolationFactors {
    std::array<double, 4> cubic{};
    std::array<double, 6> value{}, slope{};
};
InterpolationFactors interpolation_factors(double x, double L);
// F += N^T q (q and F apart) with the entries of N given: the same operations as add_interpolated_load at the
// abscissa the factors were formed for.
void add_interpolated_load(const InterpolationFactors& n, const double* q, double* F);

// The factors at N abscissae of a member, formed anew only when the length or an abscissa differs
// (bit for bit) from the last request's: loads taken at the same points of members of one length
// (the Gauss points, a member's twelfths) do not form the shape functions again.
template <std::size_t N>
class InterpolationMemo {
  public:
    const std::array<InterpolationFactors, N>& at(const std::array<double, N>& x, double L) {
        if (!valid_ || std::memcmp(&L, &length_, sizeof L) != 0 || std::memcmp(x.data(), x_.data(), sizeof x_) != 0) {
            for (std::size_t k = 0; k < N; ++k) factors_[k] = interpolation_factors(x[k], L);
            length_ = L;
            x_ = x;
            valid_ = true;
        }
        return factors_;
    }

  private:
    bool valid_ = false;
    double length_ = 0;
    std::array<double, N> x_{};
    std::array<InterpolationFactors, N> factors_{};
};

// What a member's strain matrix is formed from, as its stiffness takes it: length L, plan radius
// R (the member's for a girder type, kStraightRadius for any other), the mean ordinates g3, g4,
// g5 of the centroid, shear centre and distortion centre, the rigidities RD1..RD11 of the mean
// constants, and whether the section warps (section_warps; without, RD5..RD11 are 0 and the
// warping and distortion terms take no strain). A solid member (type beyond NSGEO, closed-form
// stiffness) is the straight member of its A, Ix, Iy, J on the centroid, without warping.
struct MemberStrains {
    double L = 0, R = kStraightRadius;
    double g3 = 0, g4 = 0, g5 = 0;
    std::array<double, 11> rd{};
    bool warps = false;
};
// A member's free-strain load matrices, formed once for its MemberStrains `key` (made again when
// the member's constants change): G = sum over the six Gauss points of (w L/2) B^T (32 x 11, kept
// by its columns: Gt[k][i] = G_ik), so that int B^T s0 dx = G s0; and, for a section that warps,
// Kf = sum (w L/2) RD_k B_k^T B_k over the strains k >= `first` (32 x 32), so that
// int B_k^T RD_k B_k d dx = Kf d. Kf is kept on the terms whose row or column holds an entry that
// is not 0 (22 of the 32: the field strains hold neither w nor u), kf_n of them at kf_terms
// (ascending), as a dense matrix by columns: entry (kf_terms[r], kf_terms[c]) at kf[c * kf_ld + r],
// kf_ld = kf_n rounded up to a multiple of 8 (the rows beyond kf_n are 0). Empty without warping.
struct StrainLoadMatrices {
    bool set = false;
    MemberStrains key;
    std::size_t first = 0;
    std::array<std::array<double, 32>, 11> Gt{};
    std::size_t kf_n = 0, kf_ld = 0;
    std::array<std::uint8_t, 32> kf_terms{};
    std::vector<double> kf;
};

// One member's working matrices, reused from member to member (nothing is allocated per member
// but the free-strain load matrices, kept by member number in strain_loads).
struct ElementWork {
    Mat32 K{};
    Mat18 K18{};
    Mat32 work{};
    std::array<std::array<double, 32>, 11> B{};
    std::array<GaussPoint, 6> gauss = set_gauss_points();
    MemberFrame frame;
    InterpolationMemo<6> gauss_factors;  // at the Gauss points (add_gauss_loads)
    std::vector<StrainLoadMatrices> strain_loads;  // by element (add_initial_stress_loads)
};

MemberStrains member_strains(int e, const Model& model);

// The 11 x 32 strain matrix B of the member at gp, as its stiffness integrates it:
// element_stiffness_terms, with the columns of W2, kz and W1 cleared when the section does not warp.
void member_strain_matrix(const GaussPoint& gp, const MemberStrains& m, std::array<std::array<double, 32>, 11>& B);

// The loads of a restrained free strain: F += int B^T s0 dx over the member (the six Gauss points
// of its stiffness), s0_k = RD_k e0_k the generalized stresses (N, kN m, kN m2 as the strains
// e1..e11 of the table above) that hold the free strain e0 (uniform along the member) at no
// deformation. With the member's own B these are the loads whose solution, less D e0, leaves no
// force where e0 can develop freely: a free strain of a statically determinate structure strains
// it without stress. The terms of warping and distortion (s0_5..s0_11) go when the section does
// not warp. F the member's 32 terms in its own frame.
// e the member's number (its matrices are kept in w.strain_loads).
void add_initial_stress_loads(ElementWork& w, int e, const MemberStrains& m, std::array<double, 11> s0, double* F);

// The loads of a strain field proportional to the member's own: F += scale int B_k^T RD_k B_k d dx
// over the strains k >= first (0-based, e1 is 0) at the six Gauss points, d the member's 32
// terms. A free strain e0_k = scale B_k d of those is a deformation of the member (d scaled), so
// that it strains a statically determinate structure without stress. Nothing when the section
// does not warp.
void add_strain_field_loads(ElementWork& w, int e, const MemberStrains& m, std::size_t first, double scale,
                            const double* d, double* F);

// The first of the strains that creep by their own field, e4 (0-based 3): the free twist e4 and
// the warping and distortion strains e5..e11, the frame's (e11 = kz) among them. They are
// hyperstatic within a member (the frame is the distortion's elastic foundation) and share the
// twist theta_z' + v'/R (e4, e5, e7): only the same factor on all of them is a deformation.
inline constexpr std::size_t kFirstFieldStrain = 3;

// The diaphragms' stiffness on the distortion kz of member e's end nodes (end i, end j), which the
// member's stiffness takes on its end terms: f t11 E Ad of each diaphragm at the node, f = 1 at
// the girder's first (end i) or last (end j) deck node, else 0.5 (shared by two members); 0
// where none, or where an end node is not a deck node.
std::array<double, 2> diaphragm_stiffness(int e, const Model& model);

// Whether a member's warping and distortion strains follow its own displacement field in the
// staged analysis: a thin-walled member that warps (member_strains) and shares the warping and
// distortion terms of its nodes at both ends (no own_warping_end), so that its 32 terms are
// recovered from its end terms and its internal loads (recover_internal_terms).
bool follows_strain_field(int e, const Model& model);

// Whether a member of section type si has warping and distortion rigidity of its own: the
// thin-walled types (si <= n_geo) of a box model (NCELL 1..99) and the thin-walled types beyond
// the girder types. Solid girders and slabs (NCELL <= 0), free outlines (NCELL >= 100) and solid
// types (si > n_geo) have none: their constants Ic11, Ic12, Iw, Ad are stand-ins, and such a
// member twists by Saint-Venant's torsion alone.
bool section_warps(int si, const SectionCounts& n);

// The plan radius a member's stiffness and loads take: its own radius for a girder type
// (si <= n_girder), kStraightRadius (straight) for any other.
double member_plan_radius(const Element& el, const Model& model);

// The uncondensed 32 x 32 thin-walled stiffness into w.K (full, symmetric) for the mean constants
// p, the mean ordinates g3..g5, moduli E and G, length L and radius R. warps false: the member has
// no warping rigidity of its own (section_warps); it carries Saint-Venant torsion G J on e4 with
// J = Ic11 (1 - k1) and nothing on e5..e11, its warping and distortion terms W1, W2, kz are
// decoupled from the rest (their internal terms take a unit diagonal of the matrix's largest
// diagonal, so the condensation leaves the other terms as they are; their end terms have no
// stiffness and the assembly holds them, fem::add_support_springs). Then the torsion stiffness is
// G J for any mesh, with no warping held at the nodes.
void thin_walled_stiffness(ElementWork& w, const std::array<double, 11>& p, double g3, double g4,
                           double g5, double E, double G, double L, double R, bool warps = true);

// Static condensation of the internal terms 1..14 (in order, no pivoting).
// flag 0: w.K becomes the condensed matrix: rows and columns 15..32 the 18 x 18 stiffness
//   K_bb - K_bi K_ii^-1 K_ib, rows and columns 13, 14 the reduced coupling of the last pair.
// flag 1: F (32 terms) is reduced with the current w.K, which is left unchanged:
//   F_b -= K_bi K_ii^-1 F_i; F(1..14) hold the scaled eliminated terms.
// A pivot that is not positive or below 1e-12 of the largest diagonal term throws
// ElementStiffnessError naming the element and the internal term.
class ElementStiffnessError : public FemError {
  public:
    ElementStiffnessError(std::vector<std::string> lines, int element, int term)
        : FemError(std::move(lines)), element_(element), term_(term) {}
    int element() const { return element_; }  // 1-based, the data's element number
    int term() const { return term_; }        // the internal term, 1..14

  private:
    int element_, term_;
};
void condense_internal_dofs(ElementWork& w, int flag, double* F, int element);

// What the condensation of a load vector takes from a member's 32 x 32 matrix: the pivot of each
// internal term i (1..14, eliminated in order) and the entries of its column below the diagonal
// as the elimination leaves them, so that condense_load gives exactly what
// condense_internal_dofs(w, 1, F, e) gives, without eliminating the matrix again:
//   for i = 1..14:  F_i /= pivot_i;  F_c -= column_i(c) F_i  (c = i + 1..32).
struct LoadCondensation {
    bool valid = false;
    std::array<double, 14> pivot{};
    std::array<std::array<double, 32>, 14> column{};
    // The member's own warping and distortion terms (own_warping_ends), condensed out after the
    // internal ones: `released` of them at the 0-based terms `terms` (12..31, W2, kz, W1 of a
    // released end); load[k] the column K_rc K_cc^-1 of term k over the terms 12..31 of the
    // member's own frame (F_r -= load[k][r] F_c, then F_c = 0), and own[k] the row
    // K_cc^-1 K_cr of the stored (transformed) matrix, so that the member's own terms are
    // d_c = -own d_r (d the global end terms, 12..31) when no load acts on them.
    int released = 0;
    bool own_valid = false;  // own is filled (by the stiffness that wrote the member's block)
    std::array<int, 6> terms{};
    std::array<std::array<double, 32>, 6> load{}, own{};
};
// The factors of the matrix in w.K (lower triangle read; w.K unchanged); throws as
// condense_internal_dofs does.
void load_condensation(ElementWork& w, int element, LoadCondensation& out);
// condense_internal_dofs(w, 0, nullptr, element) that keeps in `factors` what
// load_condensation(w, element, factors) gives for the matrix before the condensation: one
// elimination serves the member's stiffness and the loads of later stages.
void condense_stiffness(ElementWork& w, int element, LoadCondensation& factors);
void condense_load(const LoadCondensation& c, double* F);
// The member's own warping and distortion terms (own_warping_ends) of member e condensed out:
// release_own_terms, on the condensed matrix in w.K in the member's own frame, fills c.terms,
// c.released and c.load (w.K unchanged); release_stored_terms, on the same matrix transformed
// (transform_element_matrix mode 0), fills c.own and takes the terms out of w.K,
// S - S_rc S_cc^-1 S_cr with their rows and columns 0: the member's ends there are free.
void release_own_terms(ElementWork& w, int e, const Model& model, LoadCondensation& c);
void release_stored_terms(ElementWork& w, LoadCondensation& c);
// The released terms of c taken out of F (terms 12..31 of the member's own frame):
// F_r -= K_rc K_cc^-1 F_c, F_c = 0. Nothing when c releases none.
void release_load(const LoadCondensation& c, double* F);
// condense_load of F and of F2 (apart from F) in one pass over the factors.
void condense_loads(const LoadCondensation& c, double* F, double* F2);
// The member's internal terms 1..14 from its end terms d(15..32) (member frame) and the internal
// loads y as the condensation leaves them (condense_load: F(1..14)), by back substitution:
//   d_i = y_i - sum_(c > i) column_i(c) / pivot_i d_c,  i = 14 .. 1.
// c must release none of the member's own terms.
void recover_internal_terms(const LoadCondensation& c, const double* y, double* d);

// The closed-form straight member (E, G in kN/m2; A, Ix, Iy, J section constants; L length) into
// rows and columns 15..32 of K (K cleared first): EA/L, 12EI/L^3, 6EI/L^2, 4EI/L, 2EI/L with Iy on
// (u, theta_y), Ix on (v, theta_x), GJ/L on theta_z.
void straight_member_terms(Mat32& K, double E, double G, double A, double Ix, double Iy, double J,
                           double L);

// Throws FemError naming the member when any of the n values is not finite (a zero radius or
// section constant in the member's data), so that no such value reaches a file.
void check_finite(const double* v, std::size_t n, int element, const char* what);

// Copies rows and columns 15..32 of K into K18 (flag 1) or back (flag 0).
void copy_condensed_block(int flag, Mat32& K, Mat18& K18);

// Thin-walled member e (pair == 0) or master-slave pair `pair` (1-based, active in `stage`):
// computes w.K, writes the element-matrix record (members only) and the element-block record, and
// leaves the mode-0 transformed matrix in w.K and the geometry in w.frame. Returns the element
// that gave the geometry (e itself, or for a pair the first element with a pair node at an end in
// report_member_order;
// 0 when none, and then nothing is computed or written).
int curved_element_stiffness(ElementWork& w, int e, int pair, int stage, const Model& model,
                             ElementFiles& files);

// The frame of a rigid joint's link from its further node up (or down) to its common node, for
// the joint's girder member g (g < 0: the link runs from the common node; RigidJoint): the link
// stands vertical (c1 = +-1, c2 = 0; a link between nodes at one level keeps g's direction), and
// its end at the common node's level lies above the further node, reached from the common node by
// a rigid arm of the horizontal distance, e = (z_further - z_common) c1 across the link's axis
// (an offset r = (rz, ry) from a node is a = rz c2 + ry c1 along the axis, e = rz c1 - ry c2
// across it). Both its ends take g's plan angle at the common node (a link is straight).
MemberFrame joint_link_frame(int g, int common, int further, const Model& model);

// Straight member: mode 1 ordinary member e; modes 2..4 a link member of a rigid joint, of e's
// section, with the given length (at least 0.01) and the direction and eccentricities already in
// w.frame (joint_link_frame, with its plan angles; mode 2 and 4: axial term only). Writes the element-matrix record (mode 1) and the element-block record
// (e, or for a link `record`, joint_link_record), leaving the mode-0 transformed matrix in w.K.
void straight_element_stiffness(ElementWork& w, int e, int mode, double length, long record,
                                int stage, const Model& model, ElementFiles& files);

// Interpolation matrix N (9 x 32) at xi with s = L/2: row r the r-th generalized displacement
// (w, u, theta_y, v, theta_x, W2, kz, W1, theta_z) from the 32 terms.
void element_interpolation_matrix(double xi, double s, std::array<std::array<double, 32>, 9>& N);

// F += N^T q for a nine-component load q (node order) at abscissa x (0..L) of a member of length L.
void add_interpolated_load(const double* q, double x, double L, double* F);

}  // namespace varl::fem
