#include "analysis/mechanics/node_lines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varl::mechanics {

namespace {

constexpr double kTol = 0.0001;  // equal coordinates and levels
constexpr double kPi = 3.1415927;
constexpr double kTwoPi = 6.2831855;

struct Crossing {
    double x;
    int edge;  // number of the horizontal edge it belongs to, 0 for none
};

// Crossings equal within the tolerance, with the horizontal edges they belong to.
struct CrossingGroup {
    double x;
    std::vector<int> edges;
};

bool share_edge(const CrossingGroup& a, const CrossingGroup& b) {
    for (int e : a.edges)
        for (int f : b.edges)
            if (e == f) return true;
    return false;
}

NodeLines failure(SectionStatus st, int type_number, const std::string& what) {
    NodeLines r;
    r.status = st;
    r.message = section_error_message(type_number, what);
    return r;
}

}  // namespace

int is_solid_section_type(int k, int nsect_girder, int nsect_box) {
    return k > nsect_girder + nsect_box ? 2 : 11;
}

bool point_in_outline(float x, float y, std::span<const float> xs, std::span<const float> ys) {
    const std::size_t n = std::min(xs.size(), ys.size());
    double sum = 0, last = 0;
    bool have_last = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = double(xs[i]) - x, dy = double(ys[i]) - y;
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len < 0.00001) continue;
        double theta;
        if (dx >= 0) {
            theta = std::asin(std::clamp(dy / len, -1.0, 1.0));
            if (theta < 0) theta += kTwoPi;
        } else {
            theta = kPi - std::asin(std::clamp(dy / len, -1.0, 1.0));
        }
        if (have_last) {
            double change = theta - last;
            if (change > kPi + 0.001) change -= kTwoPi;
            if (change < -(kPi + 0.001)) change += kTwoPi;
            sum += change;
        }
        last = theta;
        have_last = true;
    }
    return std::fabs(sum) > kPi;
}

NodeLines cut_outline_into_node_lines(std::span<const float> xs, std::span<const float> ys,
                                      bool spread_two_cell, int type_number) {
    const int n = static_cast<int>(std::min(xs.size(), ys.size()));
    if (n > kOutlinePoints) {
        return failure(SectionStatus::TooManyPoints, type_number,
                       "截面轮廓点数 " + std::to_string(n) + " 超过 70.");
    }
    NodeLines result;
    auto X = [&](int k) { return double(xs[static_cast<std::size_t>(k - 1)]); };
    auto Y = [&](int k) { return double(ys[static_cast<std::size_t>(k - 1)]); };

    // Levels: the distinct Y values of points 1..n-1, from the highest down.
    std::vector<double> levels;
    while (true) {
        bool found = false;
        double next = 0;
        for (int k = 1; k <= n - 1; ++k) {
            const double yk = Y(k);
            if (!levels.empty() && !(yk < levels.back() - kTol)) continue;
            if (!found || yk > next) {
                next = yk;
                found = true;
            }
        }
        if (!found) break;
        if (static_cast<int>(levels.size()) == kMaxNodeLevels) {
            return failure(SectionStatus::TooManyPoints, type_number, "截面轮廓的不同高度超过 70 个.");
        }
        levels.push_back(next);
    }
    if (levels.empty()) return result;

    std::vector<Crossing> crossings;
    for (std::size_t li = 0; li < levels.size(); ++li) {
        const double ye = levels[li];
        crossings.clear();
        for (int i = 2; i <= n; ++i) {
            const double xa = X(i - 1), ya = Y(i - 1), xb = X(i), yb = Y(i);
            const bool on_a = std::fabs(ya - ye) <= kTol, on_b = std::fabs(yb - ye) <= kTol;
            if (on_a && on_b) {
                const bool cut = spread_two_cell && (i == 9 || i == 18);
                crossings.push_back({xa, cut ? 0 : i});
                crossings.push_back({xb, cut ? 0 : i});
            } else if (on_a) {
                crossings.push_back({xa, 0});
            } else if (on_b) {
                crossings.push_back({xb, 0});
            } else if ((ya - ye) * (yb - ye) < 0) {
                crossings.push_back({xa + (ye - ya) * (xb - xa) / (yb - ya), 0});
            }
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        // Merge equal crossings; a group keeps every horizontal edge that ends there.
        std::vector<CrossingGroup> groups;
        for (const Crossing& c : crossings) {
            if (groups.empty() || c.x - groups.back().x >= kTol) {
                groups.push_back({c.x, {}});
            }
            if (c.edge != 0) groups.back().edges.push_back(c.edge);
        }

        const bool outer_level = li == 0 || li + 1 == levels.size();
        double first = 0, second = 0;
        bool two = false;
        for (std::size_t g = 0; g + 1 < groups.size(); ++g) {
            const double gap = groups[g + 1].x - groups[g].x;
            const double xm = (groups[g].x + groups[g + 1].x) / 2;
            if (!share_edge(groups[g], groups[g + 1])) {
                if (point_in_outline(float(xm), float(ye), xs.first(static_cast<std::size_t>(n)),
                                     ys.first(static_cast<std::size_t>(n)))) {
                    first += gap;
                    second += gap;
                }
            } else if (outer_level) {
                first += gap;
            } else {
                // A horizontal edge inside the height: is the material above or below it?
                const double ymid = (ye + levels[li - 1]) / 2;
                if (point_in_outline(float(xm), float(ymid), xs.first(static_cast<std::size_t>(n)),
                                     ys.first(static_cast<std::size_t>(n)))) {
                    first += gap;
                } else {
                    second += gap;
                }
                two = true;
            }
        }
        const float depth = static_cast<float>(levels[0] - ye);
        result.lines.push_back({static_cast<float>(2 * first), depth});
        if (two) result.lines.push_back({static_cast<float>(2 * second), depth});
        if (static_cast<int>(result.lines.size()) > kMaxNodeLines) {
            return failure(SectionStatus::TooManyNodeLines, type_number, "截面节点线数超过 70.");
        }
    }
    return result;
}

namespace {

// Levels across one row of voids: cosine-spaced, denser where the chord changes fastest.
constexpr int kVoidIntervals = 16;

// Width of the node lines at `depth`, linear between the last line above it and the first below.
float width_at(const std::vector<NodeLine>& lines, double depth) {
    std::size_t below = 0;
    while (below < lines.size() && lines[below].depth < depth) ++below;
    if (below == 0) return lines.front().width;
    if (below == lines.size()) return lines.back().width;
    const NodeLine& a = lines[below - 1];
    const NodeLine& b = lines[below];
    if (b.depth - a.depth < kTol) return b.width;
    return static_cast<float>(a.width +
                              (depth - a.depth) * (double(b.width) - a.width) / (double(b.depth) - a.depth));
}

// The node lines of a voided slab: those of its solid outline with lines added at the tops and
// bottoms of its voids and at levels between, and the void chords taken off every width. Between
// two lines the widths are linear, so the voids are traced as polygons whose vertices lie on the
// circles at the levels d8 - r cos(pi k / N), k = 0..N (d8 the centres' depth below the highest
// point, r the radius); each chord is raised by pi / (N sin(pi / N)) so that the traced voids keep
// the area pi r^2 of the circles.
NodeLines add_slab_voids(NodeLines solid, const SectionOutline& o, int nvoid, int type_number) {
    if (!solid.ok() || solid.lines.size() < 2) return solid;
    const double r = o.X(9) / 2.0;
    double top = 0;
    for (int k = 1; k <= 7; ++k) top = std::max(top, double(o.Y(k)));
    const double centre = top - o.Y(7) + o.Y(8);
    if (!(r > 0)) return solid;
    std::vector<NodeLine>& lines = solid.lines;
    for (int k = 0; k <= kVoidIntervals; ++k) {
        const double depth = centre - r * std::cos(std::numbers::pi * k / kVoidIntervals);
        if (depth <= lines.front().depth + kTol || depth >= lines.back().depth - kTol) continue;
        std::size_t at = 0;
        while (at < lines.size() && lines[at].depth < depth - kTol) ++at;
        if (at < lines.size() && std::fabs(lines[at].depth - depth) <= kTol) continue;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                     NodeLine{width_at(lines, depth), static_cast<float>(depth)});
    }
    if (static_cast<int>(lines.size()) > kMaxNodeLines) {
        return failure(SectionStatus::TooManyNodeLines, type_number,
                       "空心板截面的节点线数 " + std::to_string(lines.size()) + " 超过 70.");
    }
    const double stretch = std::numbers::pi / (kVoidIntervals * std::sin(std::numbers::pi / kVoidIntervals));
    for (NodeLine& l : lines) {
        const double dz = l.depth - centre;
        if (std::fabs(dz) >= r) continue;
        const double chord = 2 * std::sqrt(r * r - dz * dz) * stretch;
        l.width = static_cast<float>(std::max(0.0, l.width - nvoid * chord));
    }
    return solid;
}

}  // namespace

NodeLines prepare_standard_outline(const SectionOutline& o, SectionKind kind, int ncell, int type_number) {
    if (kind == SectionKind::SolidPier) {
        NodeLines r;
        r.lines = {{o.X(7), 0.0f}, {o.X(7), o.Y(7)}};
        return r;
    }
    int n = 0;
    if (kind == SectionKind::BoxPier) {
        n = 14;
    } else if (kind == SectionKind::Girder && ncell <= 0) {
        n = 8;
    } else if (kind == SectionKind::Girder && ncell == 1) {
        n = 14;
    } else if (kind == SectionKind::Girder && ncell == 2) {
        n = 19;
    } else {
        return failure(SectionStatus::BadOutline, type_number,
                       "截面形式代码 NCELL=" + std::to_string(ncell) + " 没有标准截面轮廓, 无法计算节点线.");
    }
    std::vector<float> x(o.x.begin(), o.x.begin() + n), y(o.y.begin(), o.y.begin() + n);
    if (n == 19) {
        // Two cells: open the cell contour at point 15 and join it to the axis along a cut.
        for (int k = 17; k >= 10; --k) {
            x[static_cast<std::size_t>(k - 1)] = o.X(k - 2);
            y[static_cast<std::size_t>(k - 1)] = o.Y(k - 2);
        }
        x[7] = 0.0f;
        y[7] = o.Y(15);
        x[8] = o.X(15);
        y[8] = o.Y(15);
        x[17] = 0.0f;
        y[17] = o.Y(15);
    }
    x[static_cast<std::size_t>(n - 1)] = x[0];
    y[static_cast<std::size_t>(n - 1)] = y[0];
    NodeLines lines = cut_outline_into_node_lines(x, y, n == 19, type_number);
    if (kind == SectionKind::Girder && ncell < 0)
        return add_slab_voids(std::move(lines), o, -ncell, type_number);
    return lines;
}

NodeLines section_node_lines(const SectionOutline& o, SectionKind kind, int ncell, int type_number) {
    if (kind == SectionKind::Girder && ncell >= 100) {
        const int n = ncell - 100;
        if (n > kOutlinePoints) {
            return failure(SectionStatus::TooManyPoints, type_number,
                           "截面轮廓点数 " + std::to_string(n) + " 超过 70.");
        }
        return cut_outline_into_node_lines(std::span<const float>(o.x.data(), static_cast<std::size_t>(n)),
                                           std::span<const float>(o.y.data(), static_cast<std::size_t>(n)),
                                           false, type_number);
    }
    return prepare_standard_outline(o, kind, ncell, type_number);
}

}  // namespace varl::mechanics
