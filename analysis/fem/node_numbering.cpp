#include "analysis/fem/node_numbering.h"

#include <cstdlib>

#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::fem {
namespace {

// The rows of one connection table that hold each node, in row order, so that a visit looks only
// at the rows of its node (the sweep would otherwise scan every row for every position).
struct RowIndex {
    std::vector<std::vector<int>> rows_of;  // per node 1..n (index node), the rows holding it

    template <std::size_t N>
    RowIndex(int n, std::span<const std::array<int, N>> rows, std::size_t columns) : rows_of(n + 1) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t k = 0; k < columns; ++k) {
                const int v = rows[r][k];
                if (v < 1 || v > n) continue;
                std::vector<int>& list = rows_of[v];
                if (list.empty() || list.back() != static_cast<int>(r)) list.push_back(static_cast<int>(r));
            }
        }
    }
};

struct Sweep {
    int n = 0;
    std::vector<int> order, number;  // 1-based, index 0 unused
    int m = 1;                       // nodes numbered so far
    int old_max = 0, new_max = 0;

    bool unnumbered(int l) const { return l >= 1 && l <= n && number[l] == 0; }

    // One visit of node g at position c to the rows of one table that hold g.
    template <std::size_t N>
    void visit(int g, int c, std::span<const std::array<int, N>> rows, std::size_t columns,
               const RowIndex& index) {
        for (int r : index.rows_of[g]) {
            const std::array<int, N>& row = rows[static_cast<std::size_t>(r)];
            bool done = false;
            for (std::size_t at = 0; at < columns && !done; ++at) {
                if (row[at] != g) continue;
                for (std::size_t k = 0; k < columns; ++k) {
                    if (k == at || !unnumbered(row[k])) continue;
                    const int l = row[k];
                    ++m;
                    order[m] = l;
                    number[l] = m;
                    old_max = std::max(old_max, std::abs(l - g));
                    new_max = std::max(new_max, std::abs(m - c));
                    done = true;
                    break;
                }
            }
        }
    }
};

}  // namespace

NodeNumbering renumber_nodes(const NumberingInput& in) {
    const int n = std::max(in.npoin, 0);
    NodeNumbering out;
    out.order.resize(static_cast<std::size_t>(n));
    out.number.resize(static_cast<std::size_t>(n));
    auto identity = [&] {
        for (int k = 1; k <= n; ++k) out.order[k - 1] = out.number[k - 1] = k;
    };
    if (!in.renumber || n == 0) {
        identity();
        return out;
    }

    Sweep s;
    s.n = n;
    s.order.assign(static_cast<std::size_t>(n) + 1, 0);
    s.number.assign(static_cast<std::size_t>(n) + 1, 0);
    s.order[1] = s.number[1] = 1;
    const RowIndex elements(n, in.element_ends, 2), pairs(n, in.pair_nodes, 2), joints(n, in.joint_nodes, 4);

    while (true) {
        for (int c = 1; c <= n; ++c) {
            const int g = s.order[c];
            if (g == 0) continue;  // a position not numbered yet matches no row
            s.visit(g, c, in.element_ends, 2, elements);
            s.visit(g, c, in.pair_nodes, 2, pairs);
            s.visit(g, c, in.joint_nodes, 4, joints);
        }
        if (s.m >= n) break;
        int next = 1;
        while (s.number[next] != 0) ++next;
        ++s.m;
        s.order[s.m] = next;
        s.number[next] = s.m;
    }

    const int w = in.equations_per_node_code == 3 ? 9 : 3;
    out.counted = true;
    out.before = w * (s.old_max + 1);
    out.after = w * (s.new_max + 1);
    out.improved = out.after < out.before;
    if (out.improved) {
        for (int k = 1; k <= n; ++k) {
            out.order[k - 1] = s.order[k];
            out.number[k - 1] = s.number[k];
        }
    } else {
        identity();
        out.after = out.before;
    }
    return out;
}

std::vector<std::string> bandwidth_report_lines(const NodeNumbering& n) {
    std::vector<std::string> lines = {"", gbk(" *******带宽优化结果*******")};
    if (!n.improved) {
        lines.push_back("");
        lines.push_back(gbk(" 原节点编号已经是最优编号"));
    }
    lines.push_back("");
    lines.push_back(fformat(gbk("('  优化前最大半带宽:',I5,5X,'优化后最大半带宽:',I5)"), {n.before, n.after}));
    lines.push_back("");
    return lines;
}

}  // namespace varl::fem
