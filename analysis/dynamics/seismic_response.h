// The seismic response of the final structure by modes: the structure of the last construction
// stage numbered and assembled as the staged static analysis does it (so that the modes of the
// modal analysis, eigenvectors of that stiffness, act on the same structure), its stiffness
// factorised once, every mode's equivalent static load solved in each earthquake direction, and the
// modal node displacements, element end forces and support reactions combined by the square root
// of the sum of their squares (SRSS) over the modes:
//     R = sqrt(sum_j r_j^2),   r_j the response to mode j's load in the direction.
//
// Directions d (in this order): longitudinal (the w terms, along Z), transverse (u, along X),
// vertical (v, along Y). A mode's load in direction d is the mode's load vector of ModalLoadFile
// with every equation that is not a w, u or v term of direction d set to 0.
//
// Reported values, each per mode before it is squared:
//  - node displacements: the nine node terms in the axes of the element end the reports take at
//    the node (fem::report_ends: the deck's elements along the deck first, then the others by
//    number), as the stage reports show them; a node that ends no element keeps the global
//    directions;
//  - element end forces: fem::member_end_values (analysis/fem/end_forces.h) with the rigid joints'
//    member forces; B1, Md, B2 and Ms E kz are 0 where fem::reports_thin_walled says so;
//  - support reactions: P - K d over the supported equations (fem::add_support_loads,
//    fem::support_reactions), turned by fem::turned_reaction into the axes of the element end the
//    reports take at the support node among the final structure's elements (Rx, Ry, Rz, Rmx, Rmy,
//    Rmz).
// The sums of squares are held in double precision.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/fem/element_files.h"
#include "analysis/fem/end_forces.h"
#include "analysis/fem/node_numbering.h"
#include "analysis/fem/skyline.h"
#include "analysis/files/model_file.h"
#include "analysis/files/seismic_files.h"
#include "analysis/files/stiffness_file.h"
#include "analysis/model/bridge_model.h"
#include "analysis/program/work_areas.h"

namespace varl::dynamics {

// The report titles of the directions (GBK is written through their first seven bytes).
inline constexpr std::array<std::string_view, 3> kSeismicDirectionTitles = {"纵向(Zo", "横向(Xo", "竖向(Yo"};

// The work areas of the seismic response, in the order of its layout:
//   integers: end section types 2 NELEM; diaphragms 2 NDIAPH; check points 2 NPCHK; supports
//             4 NSUPP; stage element list NELEM; stage node list NPOIN; third stage list NELEM;
//             diagonal addresses 9 NPOIN; equation numbers 9 NPOIN; displacement nodes NPDIS; end
//             nodes 2 NELEM; element materials NELEM; deck nodes NPDEK; group pointers NGROUP + 1;
//             a counted reserve NELEM;
//   reals:    node Z NPOIN; node Y NPOIN; support types 500; installation times NELEM; stage
//             times NSTAGE + 1; node Y of the geometry NPOIN + 1; section records 11, 10 and 14
//             per section type (NSECT with the diaphragm types); geometry tables 20 and 20 and
//             geometry values 13 per geometry type (NSGEO); element sums 20 NELEM; node sums
//             9 NPOIN; support sums 9 NSUPP; one stiffness column 9 NPOIN; link forces 20 NELEM.
program::WorkAreas place_seismic_work_areas(const model::BridgeModel& m,
                                            long real_capacity = program::kRealWorkWords,
                                            long integer_capacity = program::kIntegerWorkWords);

// The structure of the last stage, assembled from the element-block records.
struct FinalStructure {
    int stage = 0;  // NSTAGE
    std::vector<int> elements, nodes;
    int first_node = 0, last_node = 0;
    std::vector<int> id;  // 9 per node
    fem::Skyline sky;     // assembled with the supports; factorised by factorise()
    fem::SupportColumns support_columns;  // -K columns of the supported equations, without springs

    int neq() const { return sky.neq; }
    // K = L D L^T in place; a pivot that does not hold (fem::pivot_holds) throws fem::PivotError
    // with the G-matrix text.
    void factorise();
};

// Numbers the equations of stage `last` (stage number `stage`) in the node order of `numbering`,
// profiles and assembles the stiffness as the staged analysis does for that stage (every member
// read from `files`, the rigid joints' members and the master-slave pairs built again), keeps the
// support columns, then adds the support springs and the warping locks. Not yet factorised.
FinalStructure assemble_final_structure(const files::ModelStage& last, int stage, const fem::Model& model,
                                        const fem::NodeNumbering& numbering, fem::ElementWork& w,
                                        fem::ElementFiles& files);

// Where the final structure's equation table or profile differs from StiffnessMatrixFile's (the
// numbering the modal loads were written in): a message naming the first difference (UTF-8), or
// "" when both are the same.
std::string equation_table_difference(const FinalStructure& s, const files::StiffnessMatrixFile& k);

// Mode j's load reduced to direction d (0, 1, 2): the entries of the direction's translation
// (kTranslationSlot[d]) of every node kept, every other entry 0.
std::vector<double> direction_load(std::span<const double> mode_load, std::span<const int> id, int d);

// Sums of squares over the modes of one direction.
struct SrssSums {
    std::vector<std::array<double, 20>> forces;        // per element: end I ten values, end J ten
    std::vector<std::array<double, 9>> displacements;  // per node, node order
    std::vector<std::array<double, 6>> reactions;      // per support: Rx, Ry, Rz, Rmx, Rmy, Rmz
    void reset(int nelem, int npoin, int nsupp);
};

// What the response of one mode needs besides the final structure.
struct ResponseModel {
    const fem::Model* model = nullptr;
    std::vector<std::array<int, 2>> joint_receivers;  // per rigid joint: its two girder elements
    // Per node (index node - 1): the element end the reports take there (fem::report_ends; element,
    // end 0 i, 1 j; {0, 0} none), over the whole model and over the final structure's elements.
    std::vector<std::array<int, 2>> first_end, reaction_ends;
};
ResponseModel response_model(const model::BridgeModel& m, const fem::Model& model,
                             std::span<const int> final_elements);

// The displacements K^-1 F of every load F (neq values each) with the factorised stiffness, all
// loads in one sweep of the profile (fem::solve_skyline_block).
std::vector<std::vector<double>> solve_modes(const FinalStructure& s, const std::vector<std::vector<double>>& loads);

// One mode in one direction, its load `load` and displacements `d` (neq values each): the squares
// of the mode's displacements, end forces and reactions are added to `sums`.
void add_mode_response(std::span<const double> load, std::span<const double> d, const FinalStructure& s,
                       const ResponseModel& r, fem::ElementFiles& files, SrssSums& sums);

// The combined values of a direction: the square roots of the sums.
struct DirectionResults {
    std::vector<std::array<double, 9>> displacements;  // per node
    std::vector<std::array<double, 20>> forces;        // per element
    std::vector<std::array<double, 6>> reactions;      // per support
};
DirectionResults combined(const SrssSums& sums);

// The direction's records of SeismicForceFile: per check point (element, end) of the model, the
// SectionForceRecord Mx, N, Qy, Qx, My, Mz, Md of that element end and E kz Ms with kz the
// combined distortion of the end's node, E of the element's material and Ms of the end's section
// type. An element outside the last stage gives zeros.
files::SeismicDirectionForces seismic_direction_forces(const DirectionResults& r, const model::BridgeModel& m,
                                                       const fem::Model& model);

}  // namespace varl::dynamics
