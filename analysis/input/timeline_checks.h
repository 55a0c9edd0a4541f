// The checks of varl-in on data that act on a part of the structure in a stage: a part must stand
// when something is put on it. An element is built in the stage whose time span holds its
// installation time DATEI (SDATE <= DATEI < EDATE) and stands from then on; a node stands from the
// first stage in which an element at it stands.
//
// What the stages cannot mean is refused, naming the data file's line and the stage in which the
// part is built: an element load of a stage on an element built in a later stage (the static
// analysis would drop it: the load is lost), a tendon group tensioned in a stage before the stage
// that builds a deck element it runs through (over more than kTendonIntoElementShare of the
// element's length along Z and more than 0.05 m, the reach within which the static analysis takes
// a tendon's end as reached: it would be jacked against concrete that is not there; a tendon end
// drawn a few centimetres past a construction joint is not), a master-slave link with a stiffness
// active in a stage in which one of its nodes does not stand (the static analysis cannot couple
// it and stops). What may be meant is left alone or warned about: a support placed before its node
// stands acts once the node does (a bearing set before its girder is placed), and so does a link
// without stiffness; one removed before its nodes ever stand never acts, and is warned about.
// Warned about as well: a tendon whose end reaches less than that share into a deck element built
// after its tensioning (an anchorage in concrete not yet cast), a second-stage dead load whose time
// lies after the last stage (q2 would act in no stage), two supports acting together on one node,
// and a stage whose acting supports leave the structure free to fall or to turn in its vertical
// plane (no vertical spring, or vertical springs at one node only and no rotational spring there).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/input/chapters_6_9.h"
#include "analysis/input/model.h"

namespace varl::input {

struct RunState;

inline constexpr double kTendonIntoElementShare = 0.1;

// The stage in which each element is built (index e - 1): the first stage whose time span holds
// its installation time; 0 for an element no stage holds.
std::vector<int> element_build_stages(const ModelTables& m, const StageTables& st);

// The first stage in which each node stands (index n - 1): the earliest build stage of the
// elements at it; 0 for a node at no built element.
std::vector<int> node_first_stages(const ModelTables& m, const std::vector<int>& element_stages);

// As chapter 9 reads stage s with the nodes of its structure (`nodes`, ascending): notes in
// st.link_node_missing the first node of each master-slave pair with a stiffness that acts in s
// (ISTGACT <= s < ISTGNOA) and is not among them, unless an earlier stage was noted for the pair.
void note_link_nodes(const ModelTables& m, int s, std::span<const std::int32_t> nodes, StageTables& st);

// The checks above, after chapter 9 has read every stage (run.stages.load_lines holds the
// element loads and run.stages.link_node_missing the links' missing nodes; run.tendons,
// run.supports and the master-slave pairs of run.model the rest):
// read_chapter9 runs them after read_chapter9_stages.
void check_stage_timeline(RunState& run);

}  // namespace varl::input
