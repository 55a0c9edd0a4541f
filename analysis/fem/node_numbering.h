// Node renumbering for a narrow stiffness profile.
//
// The nodes are renumbered by a breadth-first sweep over the connections of the model: element
// ends, master-slave pairs and rigid-frame joints. Old node 1 keeps number 1 and starts the sweep.
// Visiting the node g at position c, every connection row that holds g numbers at most one further
// node: the first node of the row not numbered yet gets the next number m. When a sweep reaches
// the end of the numbered positions, the first unnumbered node in old order gets the next number
// and the sweep starts again at position 1 (so a node of a four-node joint that one visit left out
// is reached on a later visit).
//
// The half-bandwidth in equations is w (M + 1), w the equations per node (9 for the thin-walled
// girder node, else 3) and M the largest node-number difference over the connections through which
// a node was numbered: |l - g| in old numbers ("before"), |m - c| in new numbers ("after"). The new
// numbering stands only when after < before; otherwise the identity numbering is kept and both
// figures are reported as "before".
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

namespace varl::fem {

struct NumberingInput {
    int npoin = 0;
    std::span<const std::array<int, 2>> element_ends;  // IPOIN, JPOIN per element
    std::span<const std::array<int, 2>> pair_nodes;    // master IPM, slave IPSUB per master-slave row
    std::span<const std::array<int, 4>> joint_nodes;   // JP, LP, MP, NP per rigid-frame joint
    bool renumber = true;    // false: the identity numbering, nothing counted
    int equations_per_node_code = 3;  // 3: nine equations per node; any other value: three
};

struct NodeNumbering {
    // order[k - 1]: the old node that receives new number k; number[i - 1]: the new number of
    // old node i. Inverse permutations of 1..npoin.
    std::vector<int> order, number;
    int before = 0, after = 0;  // half-bandwidths in equations (0 when not renumbered)
    bool improved = false;      // the new numbering stands
    bool counted = false;       // the sweep ran (renumber was true and npoin >= 1)
};

// Numbers the nodes as described above. A node number outside 1..npoin in a row is no node: it is
// never matched and never numbered, so no table is read or written outside its bounds.
NodeNumbering renumber_nodes(const NumberingInput& in);

// The report lines (GBK) of a renumbering that ran: the heading, the "already best" line when the
// numbering was kept, and the two half-bandwidths.
std::vector<std::string> bandwidth_report_lines(const NodeNumbering& n);

}  // namespace varl::fem
