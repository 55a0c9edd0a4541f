// The stop on a structure that cannot stand: the solver met a pivot that does not hold (a
// mechanism). The stop names the stage, the node and the freedom of the failing equation in the
// user's numbering and, where the model shows it, the likely cause in the data.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "analysis/fem/model.h"
#include "analysis/fem/skyline.h"

namespace varl::fem {

// The nine degrees of freedom of a node in their order, each with what it moves (UTF-8).
inline constexpr std::array<std::string_view, 9> kFreedomNames = {
    "w(纵向位移)", "u(横向位移)", "θy(绕竖轴转角)", "v(竖向位移)", "θx(绕横轴转角)",
    "W2(翘曲W2)",  "κz(畸变)",    "W1(翘曲W1)",     "θz(扭转角)"};

// Why stage `stage`'s structure may be a mechanism at `node`, from the data (UTF-8, the reasons
// joined by "; ", empty when none shows): the part of the structure that holds the node (its
// members, rigid joints and active master-slave pairs of non-zero stiffness among the stage's
// elements `stage_elements`) has no active support, naming the members and pairs not yet built
// or active that touch it; or its supports all stand on one node; or none of them has stiffness
// in a direction of rigid motion: w, u, v, the torsion θz, a turn in the vertical plane (v held at
// fewer than two nodes and no θx stiffness), a turn in plan (w or u held at fewer than two nodes
// and no θy stiffness), or the failing freedom itself when it is a warping or distortion term.
std::string mechanism_causes(const Model& model, std::span<const int> stage_elements, int stage, int node, int slot);

// The text (UTF-8) of the stop of stage `stage` on pivot error `e`: the stage, the node and the
// freedom of the equation (through the equation numbers `id`; the equation itself when no node
// holds it), the pivot against the equation's diagonal before elimination, the causes
// (mechanism_causes, when `model` is given) and what to check, then the solver's lines.
std::string mechanism_text(const PivotError& e, std::span<const int> id, int stage, const Model* model = nullptr,
                           std::span<const int> stage_elements = {});

// The text (UTF-8) of the stop on `e` in stage `stage`: the element, its end sections and the
// likely cause (a plate of zero width or thickness in one of them), then the solver's lines.
std::string element_stiffness_text(const ElementStiffnessError& e, int stage, const Model& model);

}  // namespace varl::fem
