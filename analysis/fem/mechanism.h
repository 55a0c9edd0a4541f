// The stop on a structure that cannot stand: the solver met a pivot that does not hold (a
// mechanism), or a solution moves the structure further than its own extent (a structure that
// barely stands, held by a spring of next to no stiffness). The stop names the stage, the node and
// the freedom in the user's numbering and, where the model shows it, the likely cause in the data.
// A pivot that fails in a matrix read back from a file the static analysis wrote (the structure
// stood when it was written) is the file's damage, and is told as such.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/fem/model.h"
#include "analysis/fem/skyline.h"
#include "analysis/files/data_lines.h"

namespace varl::fem {

// The nine degrees of freedom of a node in their order, each with what it moves (UTF-8).
inline constexpr std::array<std::string_view, 9> kFreedomNames = {
    "w(纵向位移)", "u(横向位移)", "θy(绕竖轴转角)", "v(竖向位移)", "θx(绕横轴转角)",
    "W2(翘曲W2)",  "κz(畸变)",    "W1(翘曲W1)",     "θz(扭转角)"};

// A support or link spring below this stiffness (kN/m, kN m/rad) holds nothing the structure
// leans on: the bearing of a bridge is stiffer by orders of magnitude (1.0E4 for the softest
// elastic bearing); a spring below it counts as free when the causes of a mechanism are sought.
inline constexpr double kHoldingSpring = 1.0e3;

// Why stage `stage`'s structure may be a mechanism at `node`, from the data (UTF-8, the reasons
// joined by "; ", empty when none shows): the part of the structure that holds the node (its
// members, rigid joints and active master-slave pairs of non-zero stiffness among the stage's
// elements `stage_elements`) has no active support, naming the members and pairs not yet built
// or active that touch it; or its supports all stand on one node; or none of them has stiffness
// in a direction of rigid motion: w, u, v, the torsion θz, a turn in the vertical plane (v held at
// fewer than two nodes and no θx stiffness), a turn in plan (w or u held at fewer than two nodes
// and no θy stiffness); a spring below kHoldingSpring holds nothing here, and is named with its
// value. All supports on one node is a cause only where they leave a turn free there. Active
// links of the part that leave a motion of the rigid body free (a hinge) are named with the
// freedoms they leave free; a warping or distortion term
// (W2, κz, W1) belongs to the sections of the members at the node (of both their ends), which are
// named (supports do not hold these terms in a sound structure). A negative spring of an active support type or pair
// is a cause of its own (it makes the matrix indefinite), named first; the supports of the part
// that do not act in the stage are named where the acting ones leave a motion free.
// With the index of the data lines `lines` (files::DataLines, varl-in's), each support, support
// type, member (its 3.5 and 3.1 rows), pair and section type a cause names is named with its data
// lines; a part without support names besides the members the stage builds in it, and, where no
// pair is named, the lines of every pair; where the supports leave a motion free, the members not
// built that would join the part to the rest; and wherever a support is blamed, the lines of every
// support (one typed at another node or stage holds another part).
std::string mechanism_causes(const Model& model, std::span<const int> stage_elements, int stage, int node, int slot,
                             const files::DataLines* lines = nullptr);

// The text (UTF-8) of the stop of stage `stage` on pivot error `e`: the stage, the node and the
// freedom of the equation (through the equation numbers `id`; the equation itself when no node
// holds it), the pivot against the equation's diagonal before elimination, the causes
// (mechanism_causes, when `model` is given) and what to check. The solver's own (English) lines
// are not repeated: the text says all they say. With `lines`, the causes name their data lines,
// and where no cause shows, the text names the data behind the node: its coordinates, the end
// nodes and section types of the members at it, the supports of its part and their types.
std::string mechanism_text(const PivotError& e, std::span<const int> id, int stage, const Model* model = nullptr,
                           std::span<const int> stage_elements = {}, const files::DataLines* lines = nullptr);

// The text (UTF-8) of the stop on `e` in stage `stage`: the element, its end sections and the
// likely cause (a plate of zero width or thickness in one of them); with `lines`, the data lines
// of the two section types' outlines and of the element's section types (3.2).
std::string element_stiffness_text(const ElementStiffnessError& e, int stage, const Model& model,
                                   const files::DataLines* lines = nullptr);

// The structure's own extent L (m): the larger span of the node coordinates along Z and along Y;
// 0 for a model whose nodes lie on one point.
double structure_extent(const Model& model);

// The largest motion of a solution against what a standing structure can show: a translation
// (w, u, v, m) larger than the extent L, or a rotation (θy, θx, θz, rad) larger than 1, which
// moves a point at the distance L by more than L. The warping and distortion terms are not
// lengths and are left out. The translation beyond L of the largest magnitude, else the rotation
// beyond 1 of the largest magnitude (the first in node order among equals); none when L is 0 or
// nothing lies beyond. With the load F that gave the solution d, none as well when the stiffness
// along the motion, |d^T F| / d^T d, is at least kHoldingSpring: the structure holds, and the
// loads are what is beyond reason (the outputs' own checks tell that).
struct ExcessiveMotion {
    int node = 0;  // 1-based
    int slot = 0;  // node order, 0-based
    double value = 0;
};
std::optional<ExcessiveMotion> motion_beyond_extent(std::span<const double> solution, std::span<const int> id,
                                                    double extent, std::span<const double> load = {});

// The same rule over node values as a report gives them, nine per node in the node order
// (values[i] those of node nodes[i]), such as the displacement totals the stages add up: the
// largest motion beyond the extent, none when nothing lies beyond. The stiffness along the motion
// is the caller's to judge (holds_along).
std::optional<ExcessiveMotion> values_beyond_extent(std::span<const int> nodes,
                                                    std::span<const std::array<double, 9>> values, double extent);

// Whether a structure holds a motion d: the stiffness along it, |W| / d^T d with W = d^T F = d^T K d
// the work of the load F that gives d (`work`) and `square` = d^T d, is at least kHoldingSpring.
bool holds_along(double work, double square);

// The text (UTF-8) of the stop of stage `stage`, load case `load_case` (its name, e.g. "恒载"), on
// the motion `m`: the stage, the case, the node and the freedom, the value against the extent,
// the causes (mechanism_causes) and what to check. With `lines`, the extent is named by the two
// nodes at the ends of the coordinate that sets it and their data lines (a coordinate typed wrong
// makes the extent), and the causes or the data behind the node as mechanism_text names them.
std::string excessive_motion_text(const ExcessiveMotion& m, double extent, int stage, std::string_view load_case,
                                  const Model& model, std::span<const int> stage_elements,
                                  const files::DataLines* lines = nullptr);

// Whether a pivot error is a matrix that is not positive definite (a pivot of 0, below 0 or not a
// number) rather than a small positive pivot: for a matrix read back from a file of a structure
// that stood, the mark of a damaged file.
bool not_positive_definite(const PivotError& e);

// The text (UTF-8) of the stop on pivot error `e` met in factorising the stiffness of the final
// structure assembled from files the static analysis solved that structure from, or wrote
// (`sources`: the files' kinds and paths): the equation's node and freedom (through `id`), the
// pivot and the diagonal, that the structure stood in the static analysis so that the files are
// damaged or altered, and `cure` (what to run again).
std::string damaged_stiffness_text(const PivotError& e, std::span<const int> id, std::string_view sources,
                                   std::string_view cure);

}  // namespace varl::fem
