// The bridge model as the finite-element library sees it: the tables of fem::Model built from
// the read model and the plan angles, with the numbering of the data (node, element, section-type
// and material numbers as read), so that every analysis assembles the same structure.
#pragma once

#include <array>
#include <vector>

#include "analysis/fem/model.h"
#include "analysis/fem/node_numbering.h"
#include "analysis/model/bridge_model.h"
#include "analysis/model/plan_geometry.h"

namespace varl::model {

// The finite-element section type of a section type's data, from the named records: for a full
// record p = (A, Ix, Iy, Ic11, Ic12, Ic22, Iw11, Iw12, Iw22, Ad, k1), g = (Q1, Q2, Y0, Y10, Y20, k,
// n1, Ms, n2, n3), t = D1..D14 and the eccentricity increment ex1; for a solid pier
// p = (A, Ix, Iy, J, Wt, gamma, 0, ...), g = 0, t = (H, B, 0, ...) and no increment.
fem::SectionType fem_section_type(const SectionData& s);

// The node numbering of the finite-element analyses: the nodes renumbered for a smaller
// half-bandwidth of the connectivity of the elements' end nodes, the master-slave pairs (master,
// slave) and the rigid-frame joints (JP, LP, MP, NP), nine equations per node.
fem::NodeNumbering node_numbering(const BridgeModel& m);

// Tables built from the model and the plan angles, and a fem::Model of spans over them (valid
// while this object lives and is not moved).
class FemTables {
  public:
    FemTables(const BridgeModel& m, const PlanGeometry& plan);
    FemTables(const FemTables&) = delete;
    FemTables& operator=(const FemTables&) = delete;
    const fem::Model& model() const { return model_; }

    std::vector<fem::Node> nodes;
    std::vector<fem::Element> elements;
    std::vector<fem::Material> materials;
    std::vector<fem::SectionType> sections;
    std::vector<fem::Support> supports;
    std::vector<fem::SupportType> support_types;
    std::vector<fem::NodePair> pairs;
    std::vector<fem::RigidJoint> joints;
    std::vector<int> deck_nodes;
    std::vector<fem::Diaphragm> diaphragms;
    std::vector<std::array<float, 2>> centroid_offsets;  // fem::centroid_offsets of the model
    std::vector<std::array<char, 2>> own_warping;          // fem::own_warping_ends of the model

  private:
    fem::SupportIndex support_index_;
    fem::DiaphragmIndex diaphragm_index_;
    fem::Model model_;
};

}  // namespace varl::model
