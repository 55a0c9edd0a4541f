// The prestress of a construction stage in varl-dd: the stress of every tendon at both ends of
// every member it crosses, carried from stage to stage, and the equivalent loads of the stage's
// change of those stresses.
//
// A tendon t (NSTEL of them, ModelFile's tendon groups) acts from its tensioning stage IASM to its
// removal stage IRMV inclusive:
//   stage = IASM   it is jacked: its stress at a member end is the control stress less the
//                  friction and anchorage-deformation losses there (prestress_losses.h) and the
//                  elastic shortening of the batches jacked after it (batch_shortening), and its
//                  full force P = Ap sigma enters as equivalent loads (positive);
//   IASM < stage < IRMV  it acts; the tendons jacked in the stage shorten the concrete around it
//                  and its stress falls by n sigma_c, sigma_c the concrete stress at the tendon
//                  under the new tendons' force P' (after their own batch loss), n = Ep / Ec;
//                  over the stage's interval it loses the part of its final relaxation
//                      R_inf = RLEX (0.52 sigma / Ryj - 0.26) sigma  (never below 0)
//                  that develops between its ages t0 and t since jacking, and (with creep or
//                  shrinkage on in the model) the creep and shrinkage loss
//                      kc (db2 eps_cs Ep + 0.8 db1 phi n sigma_c) / (1 + n (rho + rho_e (yc - e_t)) (1 + phi/2))
//                  with sigma_c the concrete stress at the tendon after the stage's instantaneous
//                  actions: the member's end forces with the stage's own loads, plus the
//                  stress of the new tendons' force P' less that of the tendons removed in the
//                  stage (the stress the tendon creeps under over the stage); db1 the development
//                  of creep between the ages t0 and t since jacking, db2 that of shrinkage over
//                  the stage at the member's concrete ages (CEB-FIP rules, on the notional size
//                  2 A / u, creep_rules.h; the tabulated rules develop both alike since jacking),
//                  rho and rho_e the steel ratios of the tendons at the end;
//   stage = IRMV   it is removed: its full force is taken out by negative equivalent loads.
// Ap = INS ASTEL is the steel area of the group (m2), sigma in kN/m2, forces in kN.
//
// Ordinates and eccentricities (m): the tendon path is evaluated at the thirteen girder abscissae
// Z_i + k (Z_j - Z_i)/12 of the member (L cos b for Z_j - Z_i, member_stations), the points of its
// chord at the member abscissae x = k L/12. The eccentricity of the tendon at a point is measured
// vertically below the chord, the member's axis through its two end centroids (member_chord),
//     e = Y_i + d_i + slope x - y_t,   slope = sin b (0 when |slope| < 0.001),
// (Y the node's level, d the end's centroid offset fem::centroid_offset, sin b the stiffness's
// dy/chord), the value the equivalent loads take (tendon_loads.h). At a member end the tendon's
// ordinate is also taken from the end's reference ordinate Y_node + d - Y0 (Y0 the centroid
// ordinate of the end's section type): e_t = y_t - (Y_node + d - Y0).
//
// End resultants of the tendons that reach an end section (the anchor forces of the tendons on
// the section, each tendon P = Ap sigma at inclination a and lateral offset z):
//     H = sum P cos a,  -V = -sum P sin a,  eH = sum P cos a e_t / H,
//     -V z = -sum P sin a z,  -H z = -sum P cos a z.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/fem/element.h"
#include "analysis/fem/element_files.h"
#include "analysis/fem/element_loads.h"
#include "analysis/fem/model.h"
#include "analysis/mechanics/prestress_losses.h"
#include "analysis/model/bridge_model.h"
#include "analysis/runtime/files.h"
#include "analysis/static/end_sections.h"
#include "analysis/static/stage_tables.h"
#include "analysis/static/tendon_loads.h"

namespace varl::staged {

class PrestressOutputs;

// The resultant of the tendons' forces on one member end section.
struct EndResultant {
    bool reached = false;  // some active tendon reaches the section
    double h = 0;          // H (kN)
    double minus_v = 0;    // -sum V (kN)
    double eh = 0;         // depth of the line of H below the end's reference ordinate (m)
    double minus_vz = 0;   // -sum V z (kN m)
    double minus_hz = 0;   // -sum H z (kN m)
};

// The elongation of a tendon at jacking (m) and the length of its path (m). Left is the end of
// smaller girder abscissa: the part of the tendon whose stress falls towards larger x stretches
// from the left end, the part whose stress rises from the right end.
struct TendonElongation {
    double left = 0, right = 0, length = 0;
    bool done = false;
    // The girder abscissa of node i of the member whose plan radius the friction took: of the
    // members the tendon crosses at jacking, the one where it begins along the deck, whatever
    // the members' numbers.
    double member_z = 0;
};

// The chord of a member's end centroids, from which its tendons' eccentricities are measured:
// the level y_i of end i's centroid (m), the chord's rise per metre of member sin b (0 when below
// 0.001 in size), node i's girder abscissa z_i (m), the member abscissae x of the 13 points (m)
// and cos b.
struct MemberChord {
    double y_i = 0, slope = 0, z_i = 0;
    PointValues x{};
    double cos_b = 1;
    // The member abscissa (m, along the chord) of the point of the chord at girder abscissa z.
    double abscissa(double z) const;
    // The depth y_i + slope x - y of ordinate y below the chord at member abscissa x (m), or
    // mechanics::kNotReachedEccentricity where y lies above the chord by more than
    // mechanics::kNotReachedLimit.
    double eccentricity(double x, double y) const;
};

// The chord of member e, from which its tendons' eccentricities are measured: the member's axis in
// the stiffness's frame f (element_tendon_frame), through the centroid of end i at node i's level
// plus its centroid offset d_i (fem::centroid_offset: not 0 at a step of the centroid line),
// y_i = Y_i + d_i, rising by sin b per metre of member.
MemberChord member_chord(int e, const fem::Model& model, const ElementTendonFrame& f);

// One tendon in one member: its path and where it meets the member's two ends.
struct TendonCrossing {
    TendonPath path;
    // At end d: the girder abscissa and ordinate where the tendon's stress at the end is taken
    // (the end point, or the path's end point when the tendon is anchored inside the member), its
    // inclination there, and whether it reaches the end section.
    std::array<double, 2> x{}, y{}, angle{};
    std::array<bool, 2> reaches{};
    // cos and sin of path.angle at the stations and of angle at the two ends (as anchors 0, 1).
    TendonInclinations inclinations;
    // The tendon in the member, its forces apart: the lateral offset, the eccentricities below
    // the member's chord at the 13 points and the inclinations there, and the anchor inside the
    // member where the tendon reaches only one end (at the path's end point, abscissa from node i).
    TendonInElement in_member;
};

// A member's geometry as its tendons take it, the same at every stage: its frame and girder
// stations, the chord of its end-node levels, its end section types and the reference ordinates
// Y_node - Y0 of its ends, whether its warping and distortion terms are dropped, and the modular
// ratio n = Ep / Ec of its concrete.
struct MemberTendonGeometry {
    ElementTendonFrame frame;
    PointValues stations{};
    MemberChord chord;
    std::array<const fem::SectionType*, 2> sections{};
    std::array<double, 2> reference{};
    bool drop_thin_walled = false;
    double ratio = 0;
};

// What lives from the first stage to the last: the tendon stresses at the member ends and their
// final relaxation losses, held in memory per member for the tendons that have acted at it (a
// tendon never met at a member reads as stress 0); the elongations and the end resultants of the
// last stage that computed them.
class PrestressState {
  public:
    // Tendon t at one member: sigma(t, d) and R_inf(t, d) at its two ends (kN/m2).
    struct TendonAtMember {
        int tendon = 0;
        std::array<float, 2> stress{}, relaxation{};
    };
    // A tendon that may cross a member, and once resolved (at the first stage that asks for it)
    // its crossing: nullptr when it does not cross the member.
    struct TendonSlot {
        int tendon = 0;
        bool resolved = false;
        const TendonCrossing* crossing = nullptr;
    };

    PrestressState(int nelem, int nstel);
    int nstel() const { return nstel_; }
    // Makes member e the one whose stresses stress() reaches.
    void load_member(int e) { member_ = e; }
    // sigma(t, d) of the member of load_member: tendon t (1-based), end d (0: i, 1: j), kN/m2.
    // The reference holds until the next tendon is first met at the member.
    float& stress(int t, int d) { return at(member_, t).stress[static_cast<std::size_t>(d)]; }
    // Tendon t's entry at member e, made (zero) at the first request. The reference holds until
    // the next tendon is first met at member e.
    TendonAtMember& at(int e, int t);
    std::array<EndResultant, 2>& resultants(int e) { return ends_[static_cast<std::size_t>(e - 1)]; }
    const std::array<EndResultant, 2>& resultants(int e) const { return ends_[static_cast<std::size_t>(e - 1)]; }
    // The final relaxation loss R_inf of member e, tendon t, end d once computed (kN/m2; 0 before).
    // The reference holds until the next tendon is first met at member e.
    float& relaxation(int e, int t, int d) { return at(e, t).relaxation[static_cast<std::size_t>(d)]; }
    // Whether member e's end d has its net section (the ducts deducted once).
    std::vector<char>::reference net_made(int e, int d) { return net_[2 * static_cast<std::size_t>(e - 1) + static_cast<std::size_t>(d)]; }
    TendonElongation& elongation(int t) { return elongations_[static_cast<std::size_t>(t - 1)]; }
    const std::vector<TendonElongation>& elongations() const { return elongations_; }
    // Member e's tendon geometry once kept (nullptr before): the model does not change over the run.
    const MemberTendonGeometry* geometry(int e) const;
    const MemberTendonGeometry& keep_geometry(int e, const MemberTendonGeometry& g);
    // Tendon t's path placed in the bridge (build_tendon_path without stations), built at its
    // first request and kept: the placement depends on the tendon, the mapping flag and the curved
    // line (and the rotation, none here), never on the member or the stage. A request with another
    // mapping flag, line or rotation builds the path anew. Throws what build_tendon_path throws.
    const TendonPath& placed_path(const TendonPathRequest& request);
    // The crossing of member e (its tendon geometry `member`) by the request's tendon: nullptr
    // when fewer than 4 of the 11 inner stations meet the tendon. Computed at the first request
    // and kept (the placed path and the member's stations do not change over the run): the
    // crossing stays where it is until the tendon's path is placed anew.
    const TendonCrossing* crossing(int e, const TendonPathRequest& request, const MemberTendonGeometry& member,
                                   double lateral_offset);
    // final_creep_shrinkage (time_effects.h) of these arguments, computed once per argument set.
    float final_coefficient(int kind, float rh, float t0, float h, float fcm, int selector);
    // Tendon t's placed path when a request of the same mapping flag and line, without
    // rotation, has built it; nullptr otherwise.
    const TendonPath* known_path(int t, int mapping_flag, const mechanics::CurvedLine* line) const;
    // The tendons 1..nstel, in order, that may cross member e (girder stations `stations`): those
    // whose path is not known yet and those whose known path reaches a station. Kept per member
    // and made anew, none resolved, when a path has been built since or the mapping differs; the
    // caller resolves them (a resolution holds as long as the slots are kept).
    std::span<TendonSlot> tendons_near(int e, const PointValues& stations, int nstel, int mapping_flag,
                                       const mechanics::CurvedLine* line);
    // Member e's slots kept (as tendons_near would return them), no slot is due to be resolved
    // before stage `due` (the caller's account, dropped with the slots). Stage s is idle at member
    // e when its slots are kept and s < due.
    void set_next_due(int e, int due) { near_[static_cast<std::size_t>(e - 1)].due = due; }
    bool idle(int e, int s, int nstel, int mapping_flag, const mechanics::CurvedLine* line) const;
    // The plan radii along the girder (girder_plan_radii of the model), formed at the first call.
    const mechanics::PlanRadii& girder_radii(const fem::Model& model);

  private:
    std::optional<mechanics::PlanRadii> girder_radii_;
    int nelem_ = 0, nstel_ = 0;
    int member_ = 1;
    std::vector<std::vector<TendonAtMember>> members_;  // by member, ascending tendon
    // Where at() found or made its last entry: members_[hint_member_][hint_].
    std::size_t hint_member_ = static_cast<std::size_t>(-1), hint_ = 0;
    std::vector<char> net_;
    std::vector<std::array<EndResultant, 2>> ends_;
    std::vector<TendonElongation> elongations_;
    std::vector<std::optional<MemberTendonGeometry>> geometry_;
    struct PlacedPath {
        bool built = false;
        int mapping_flag = 0;
        const mechanics::CurvedLine* line = nullptr;
        double cosine = 1, sine = 0;
        TendonPath path;
    };
    std::vector<PlacedPath> paths_;
    long paths_built_ = 0;
    struct NearTendons {
        long paths_built = -1;
        int nstel = 0, mapping_flag = 0;
        const mechanics::CurvedLine* line = nullptr;
        std::vector<TendonSlot> tendons;
        int due = 0;
    };
    std::vector<NearTendons> near_;
    // By member, ascending tendon: the crossing (nullptr: none).
    std::vector<std::vector<std::pair<int, const TendonCrossing*>>> crossings_;
    // The crossings themselves, kept one after another in blocks in the order they are made: a
    // member's crossings, made together at its first stage, lie together in memory, so that the
    // stages that read them again stream them in.
    static constexpr std::size_t kCrossingBlock = 64;
    std::vector<std::unique_ptr<TendonCrossing[]>> crossing_blocks_;
    std::size_t crossings_in_last_block_ = kCrossingBlock;
    const TendonCrossing* keep(TendonCrossing&& c);
    std::map<std::tuple<int, float, float, float, float, int>, float> coefficients_;
};

// The elongations of a tendon jacked along `path` (points in increasing x), from the stresses
// after friction (no draw-in) at ns + 1 equidistant points of its length Lp = x_last - x_first:
// ns = 50 when Lp <= 50 m, else Lp rounded to the nearest integer (halves to even) and made even.
// Between two points of stresses s0, s1 and path lengths l0, l1 the tendon stretches
// (s0 + s1)/2 (l1 - l0) / Ep, counted to the left end when s0 > s1, to the right end when s0 < s1;
// where s0 = s1 (no friction there) to the jacking end, half to each end for a tendon jacked at
// both ends. Jacked at both ends with the smaller of the two frictions (ITENS 2 and above 3), the
// point where the two frictions meet (the stress's valley, found by golden section) is one of the
// points, so that the step holding it is shared between the jacks at it.
// `plan` is where the tendon lies in plan (its lateral offset and the girder's radii).
TendonElongation tendon_elongation(const TendonPath& path, const files::ModelTendonMaterial& material,
                                   const mechanics::TendonPlanPosition& plan, int tendon);

// The plan radius along the girder abscissa (Z) of the model's girder members, each from the
// smaller Z of its end nodes on: its radius, straight for a member of another section type. A
// tendon over several members takes each one's R - X.
mechanics::PlanRadii girder_plan_radii(const fem::Model& model);

// TendonElongationReport: " 该结果对应的" and the report source line (GBK, 256 characters), an
// empty line, the headings, and per tendon its number (1X,I4,5X), left, right and total
// elongations in mm (3F14.1) and its length in m (F14.3).
void write_tendon_elongation_report(const std::string& path, const std::string& source_line,
                                    const std::vector<TendonElongation>& elongations);

// Sums over the tendons jacked in the stage that reach one member end section, each of steel area
// Ap, force P = s Ap sigma cos a (s = -1 for a tendon also removed in the stage), end ordinate e_t
// and lateral offset z: batches m, sum Ap, sum P, sum P e_t, sum Ap e_t, -sum P z, -sum Ap z.
struct NewTendonSums {
    int batches = 0;
    double ap = 0, p = 0, p_e = 0, ap_e = 0, p_z = 0, ap_z = 0;
};

// The section of a member end: A (m2), I about the horizontal axis and Ilat about the vertical one
// (m4), centroid depth yc below the end's reference ordinate (m).
struct SectionAtEnd {
    double a = 0, i = 0, ilat = 0, yc = 0;
};

// The elastic shortening of m batches jacked one after another: batch j shortens by the
// concrete's strain under the m - j batches jacked after it, on average (m - 1)/(2m) of the
// concrete stress sigma_pc at the tendons, taken with the force left after the loss:
//     loss = (m - 1)/(2m) n sigma_pc(P'),   P' = sum P - sum Ap loss,
//     sigma_pc(P) = P (1/A + e_s e_P / I + z_s z_P / Ilat),
// e_s = yc - sum Ap e_t / sum Ap, e_P = yc - sum P e_t / sum P (from the centroid), z_s, z_P the
// lateral offsets of the steel and of the force; so with X = (m - 1)/(2m) sum Ap n (...):
// P' = sum P / (1 + X), loss = P' X / sum Ap (kN/m2). n = Ep / Ec. Without batches, nothing.
struct BatchShortening {
    double loss = 0;   // (kN/m2)
    double force = 0;  // P' (kN)
    double e_p = 0, z_p = 0;
};
BatchShortening batch_shortening(const NewTendonSums& sums, const SectionAtEnd& section, double n);

// Areas concentrated at points of a section (tendons, ducts, grout), each area A_k at the depth e_k
// below the end's reference ordinate: sum A (m2), sum A e (m3), sum A e^2 (m4). Their second
// moment about the depth y is the sum of the parallel-axis terms of the points, each at its own
// depth: sum A_k (e_k - y)^2 = sum A e^2 - 2 y sum A e + y^2 sum A.
struct PointAreas {
    double a = 0, a_e = 0, a_ee = 0;
    void add(double area, double e) {
        a += area;
        a_e += area * e;
        a_ee += area * e * e;
    }
    double second_moment_about(double y) const { return a_ee - 2 * y * a_e + y * y * a; }
};

// The net section of a member end: the gross section `gross` less the ducts (each at its depth):
//     A_n = A - sum Ad,  yc_n = (A yc - sum Ad e) / A_n,
//     I_n = I + A (yc_n - yc)^2 - sum Ad (e - yc_n)^2.
// Ilat is kept. The gross section when sum Ad <= 1e-6.
SectionAtEnd net_section(const SectionAtEnd& gross, const PointAreas& ducts);

// The transformed section of a member end once new tendons of steel areas Ap are grouted: the net
// section plus (n - 1) Ap at each tendon and the grout Ag of each duct at its depth; without grout
// area (sum Ag < 1e-6) the grout is taken as 2.25 Ap at each tendon.
//     A_t = A_n + (n - 1) sum Ap + sum Ag,  yc_t = (A_n yc_n + (n - 1) sum Ap e + sum Ag e) / A_t,
//     I_t = I_n + A_n (yc_t - yc_n)^2 + (n - 1) sum Ap (e - yc_t)^2 + sum Ag (e - yc_t)^2.
// The net section when sum Ap <= 1e-6.
SectionAtEnd transformed_section(const SectionAtEnd& net, double n, const PointAreas& steel, const PointAreas& grout);

// One call of the stage.
struct PrestressCall {
    int stage = 0;
    int load_case = 0;                  // 0 or 1; the tendon stresses and loads are formed in case 1
    std::span<const int> elements;      // the stage's members
    std::span<const int> nodes;         // the stage's nodes: a member takes part when both ends are in it
    int mapping_flag = 0;               // 0: tendon Z moved onto the curved girder line
    const mechanics::CurvedLine* line = nullptr;
    std::span<const float> times;              // T(0) .. T(NSTAGE), days
    const files::ModelCreep* creep = nullptr;  // To, h (creep_size_factor), RH, the switches
    // The report tables, the loss file and the check-section records of case 1
    // (prestress_tables.h); none when null.
    PrestressOutputs* outputs = nullptr;
};

// The stage's prestress (see the top of this file). In case 1, for every member of the stage that
// the tendons of the stage cross: the stresses of the newly tensioned tendons at its ends after
// friction, anchorage and batch shortening; the losses of the older tendons; the equivalent loads
// of the stage's change (full forces of the tendons tensioned or removed in the stage, the losses
// of the others) assembled into targets.load, the members' fixed-end records (targets.forces) and
// the prestress table C of `results`; the end resultants; the stage sections of the member ends
// (end_sections.table) with the new tendons transformed. In either case, once per member end, the
// net section with the ducts of the tendons that pass it deducted (end_sections.base and .table).
// In case 1 with `call.outputs`, per member end that a tendon acts at, the report rows, the
// accumulated losses and the check-section records (prestress_tables.h). Throws RunStop on a fault
// of the tendon data or too many tendons at a check section, and fem::FemError on a load that is
// not finite.
void compute_stage_prestress(const PrestressCall& call, const model::BridgeModel& m, PrestressState& state,
                             EndSectionTables& end_sections, ResultTables& results, fem::LoadTargets targets,
                             const fem::Model& model, fem::ElementWork& w, fem::ElementFiles& files);

}  // namespace varl::staged
