#include "analysis/mechanics/tendon_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>

#include "common/gbk.h"

namespace varl::mechanics {
namespace {

using Kind = GeometryProblem::Kind;

// An element shorter than this along Z (m) has no length on the deck line (a pier, an arm).
constexpr double kElementLengthLimit = 0.0001;

// A problem with a message formatted from a UTF-8 printf pattern.
GeometryProblem make_problem(Kind kind, int owner, int point, const char* fmt_utf8, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt_utf8);
    std::vsnprintf(buf, sizeof buf, fmt_utf8, ap);
    va_end(ap);
    return GeometryProblem{kind, owner, point, gbk(buf)};
}

template <class T>
Checked<T> fail(GeometryProblem p) {
    Checked<T> c;
    c.problem = std::move(p);
    return c;
}

double clamp_unit(double v) {
    return std::clamp(v, -1.0, 1.0);
}

double distance(double z1, double y1, double z2, double y2) {
    return std::hypot(z2 - z1, y2 - y1);
}

bool is_straight(float r) {
    return std::fabs(r) >= kStraightTendonLimit || std::fabs(r) < 0.0001f;
}

// Checks every arc segment of a finished turning-point list.
std::optional<GeometryProblem> check_arcs(int type, std::span<const TurningPoint> p) {
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (is_straight(p[i].r)) continue;
        const int k = static_cast<int>(i) + 1;
        const double len = distance(p[i].z, p[i].y, p[i + 1].z, p[i + 1].y);
        if (len < 0.001) {
            return make_problem(Kind::arc_on_coincident_points, type, k,
                                " xxx错误! 几何类型%d的转折点%d--%d间距为零, 不能作圆弧", type, k, k + 1);
        }
        if (len / 2 > std::fabs(static_cast<double>(p[i].r)) * (1 + 1.0E-6)) {
            return make_problem(Kind::arc_too_tight, type, k,
                                " xxx错误! 几何类型%d的转折点%d--%d间圆弧半径%.4f小于弦长之半%.4f", type, k,
                                k + 1, static_cast<double>(p[i].r), len / 2);
        }
    }
    return std::nullopt;
}

// A computed radius as stored: straight when it is too large to matter.
float stored_radius(double r) {
    if (!std::isfinite(r) || std::fabs(r) >= static_cast<double>(kStraightTendonLimit)) return kStraightTendonRadius;
    return static_cast<float>(r);
}

}  // namespace

int decode_turn_count(int code) {
    if (code >= 1 && code <= 999) return code;
    if (code >= 1001 && code <= 1999) return code - 1000;
    if (code >= 2001 && code <= 9999) return code - 2000;
    if (code >= 10001 && code <= 99999) return code - 10000;
    return 0;
}

SegmentShape segment_length_and_slope(float z1, float y1, float z2, float y2) {
    SegmentShape s;
    s.length = distance(z1, y1, z2, y2);
    s.slope = s.length > 0 ? std::asin(clamp_unit((static_cast<double>(y2) - y1) / s.length)) : 0.0;
    return s;
}

Checked<ArcCentre> arc_centre(float z1, float y1, float z2, float y2, float r, int owner, int point) {
    const double dz = static_cast<double>(z2) - z1;
    const double dy = static_cast<double>(y2) - y1;
    const double len = std::hypot(dz, dy);
    const double rr = r;
    const double half = len / 2;
    if (len < 1.0E-9 || half > std::fabs(rr) * (1 + 1.0E-6)) {
        return fail<ArcCentre>(make_problem(Kind::arc_too_tight, owner, point,
                                            " xxx错误! 钢筋%d的转折点%d--%d间圆弧半径%.4f小于弦长之半%.4f",
                                            owner, point, point + 1, rr, half));
    }
    // The centre lies on the perpendicular bisector of the chord, q = sqrt(R² - (L/2)²) from the
    // chord's midpoint, carrying the sign of R: (dy, -dz) / L is the chord's normal turned clockwise,
    // so for R > 0 and a chord advancing in Z the centre comes below the chord and the arc bulges up.
    const double q = std::copysign(std::sqrt(std::max(0.0, rr * rr - half * half)), rr);
    Checked<ArcCentre> c;
    c.value.z = (static_cast<double>(z1) + z2) / 2 + q * dy / len;
    c.value.y = (static_cast<double>(y1) + y2) / 2 - q * dz / len;
    return c;
}

std::vector<TurningPoint> mirror_turning_points(std::span<const TurningPoint> source) {
    const std::size_t n = source.size();
    std::vector<TurningPoint> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const TurningPoint& s = source[n - 1 - i];
        out[i].z = -s.z;
        out[i].y = s.y;
        // Radius i (1-based, i < n) is radius n - i of the source.
        out[i].r = (i + 1 < n) ? source[n - 2 - i].r : 0.0f;
    }
    return out;
}

Checked<GuideConversion> turning_points_from_guide_points(int type, std::span<const TurningPoint> g) {
    const int n = static_cast<int>(g.size());
    if (n < 2) {
        return fail<GuideConversion>(
            make_problem(Kind::too_few_points, type, 1, " xxx错误! 几何类型%d的导线点少于2个", type));
    }
    // Checks leg j..j+1 (1-based) and gives its length and inclination.
    auto leg = [&](int j, SegmentShape& s) -> std::optional<GeometryProblem> {
        const TurningPoint& a = g[j - 1];
        const TurningPoint& b = g[j];
        s = segment_length_and_slope(a.z, a.y, b.z, b.y);
        if (s.length < 0.0001) {
            return make_problem(Kind::guide_points_coincide, type, j,
                                " xxx错误! 几何类型%d的导线点%d--%d间距为零", type, j, j + 1);
        }
        // The bend geometry works with inclinations, which describe legs that advance in Z.
        if (b.z < a.z) {
            return make_problem(Kind::guide_leg_backwards, type, j,
                                " xxx错误! 几何类型%d的导线点%d--%d的Z坐标递减, 导线点应按Z从小到大排列",
                                type, j, j + 1);
        }
        return std::nullopt;
    };

    GuideConversion out;
    out.points.push_back(g[0]);  // the first point keeps its entered third value
    SegmentShape s;
    if (auto p = leg(1, s)) return fail<GuideConversion>(*p);
    double theta_prev = s.slope;
    double remaining = s.length;
    double last_length = s.length;
    double t = 0;
    for (int j = 2; j <= n - 1; ++j) {
        if (auto p = leg(j, s)) return fail<GuideConversion>(*p);
        const TurningPoint& pj = g[j - 1];
        const double theta = s.slope;
        // Half the deflection at guide point j (rad): positive where the line turns downward (a crest),
        // which needs an arc with R > 0 (bulging up), negative at a sag (R < 0). The arc tangent to both
        // legs touches them T = R tan(delta) from the guide point. `remaining` is what the previous arc
        // left of the incoming leg: a tangent length that does not fit in it or in the outgoing leg is
        // cut to 0.98 of the shorter, keeping a short straight between neighbouring arcs, and the radius
        // follows as T / tan(delta).
        const double delta = (theta_prev - theta) / 2;
        double r = pj.r;
        if (delta * r < 0) {
            out.warnings.push_back(
                {GuideWarning::Kind::radius_sign_reversed, j, pj.r, static_cast<float>(-r)});
            r = -r;
        }
        const double tan_delta = std::tan(delta);
        t = r * tan_delta;
        if (!(t < remaining && t < s.length)) {
            const float old_r = static_cast<float>(r);
            t = 0.98 * std::min(remaining, s.length);
            if (t < 0.001) t = 0;
            if (std::fabs(tan_delta) >= 0.00001) {
                r = t / tan_delta;
            } else {
                t = 0;
            }
            out.warnings.push_back({GuideWarning::Kind::arc_overlaps_leg, j, old_r, static_cast<float>(r)});
        }
        // Where no arc results, the point is a plain corner: its segment is straight.
        const float r_out = (t == 0) ? 0.0f : static_cast<float>(r);
        if (t < remaining) {
            out.points.push_back({static_cast<float>(pj.z - t * std::cos(theta_prev)),
                                  static_cast<float>(pj.y - t * std::sin(theta_prev)), r_out});
        }
        if (t != 0) {
            out.points.push_back({static_cast<float>(pj.z + t * std::cos(theta)),
                                  static_cast<float>(pj.y + t * std::sin(theta)), 0.0f});
        }
        remaining = s.length - t;
        last_length = s.length;
        theta_prev = theta;
    }
    if (!(t >= last_length)) out.points.push_back({g[n - 1].z, g[n - 1].y, 0.0f});
    Checked<GuideConversion> c;
    c.value = std::move(out);
    return c;
}

Checked<int> resolve_turning_point_radii(int type, int code, std::span<TurningPoint> p) {
    int n;
    bool angle_mode = false;
    if (code > 10000) {
        n = code - 10000;
    } else {
        angle_mode = code > 1000;
        n = angle_mode ? code - 1000 : code;
    }
    n = std::max(n, 0);
    if (static_cast<std::size_t>(n) > p.size()) {
        return fail<int>(make_problem(Kind::too_few_points, type, n,
                                      " xxx错误! 几何类型%d的转折点数%d超过已输入的点数%zu", type, n,
                                      p.size()));
    }
    if (code <= 10000) {
        double theta_prev = 0;
        bool prev_backward = false;
        for (int i = 1; i <= n - 1; ++i) {
            TurningPoint& a = p[i - 1];
            const TurningPoint& b = p[i];
            const SegmentShape s = segment_length_and_slope(a.z, a.y, b.z, b.y);
            const bool backward = b.z < a.z;
            if (std::fabs(a.r) < 0.001f) {
                // Straight; a repeated point keeps the direction the line arrived in.
                if (s.length > 0) {
                    theta_prev = s.slope;
                    prev_backward = backward;
                }
                continue;
            }
            if (s.length < 0.001) {
                return fail<int>(make_problem(Kind::arc_on_coincident_points, type, i,
                                              " xxx错误! 几何类型%d的转折点%d--%d间距为零, 不能作圆弧", type,
                                              i, i + 1));
            }
            const double half = s.length / 2;
            if (angle_mode) {
                if (std::fabs(a.r) > 180.0f) {
                    return fail<int>(
                        make_problem(Kind::arc_beyond_half_circle, type, i,
                                     " xxx错误! 几何类型%d的转折点%d--%d间圆弧圆心角%.3f度超过180度", type, i,
                                     i + 1, static_cast<double>(a.r)));
                }
                // Angle mode: the entered central angle phi in degrees; alpha = phi / 2 in rad,
                // and the chord L of an arc of radius R subtends L / 2 = R sin(alpha).
                const double alpha = static_cast<double>(a.r) * (std::numbers::pi / 360.0);
                a.r = stored_radius(half / std::sin(alpha));
            } else if (i == 1) {
                const double ratio = half / a.r;
                if (std::fabs(ratio) > 1 + 1.0E-6) {
                    return fail<int>(
                        make_problem(Kind::arc_too_tight, type, i,
                                     " xxx错误! 几何类型%d的转折点%d--%d间圆弧半径%.4f小于弦长之半%.4f", type,
                                     i, i + 1, static_cast<double>(a.r), half));
                }
                // Radius mode, first arc: its tangent meets the chord at half the central angle,
                // alpha = asin(L / (2 R)); the line leaves the arc in the direction chord slope -
                // alpha (for R > 0 the direction turns downward along the arc), which the next arc
                // must take up.
                theta_prev = s.slope - std::asin(clamp_unit(ratio));
                prev_backward = backward;
            } else {
                if (backward || prev_backward) {
                    return fail<int>(make_problem(
                        Kind::arc_after_backward_segment, type, i,
                        " xxx错误! 几何类型%d的转折点%d--%d: 线段Z坐标递减, 不能按切线方向求圆弧半径", type,
                        i, i + 1));
                }
                // The arc leaves in the direction the line arrives in.
                // alpha, the angle between the arriving direction and this chord, is half the
                // central angle of the tangent arc, so R = (L / 2) / sin(alpha); the arc leaves at
                // slope - alpha.
                const double alpha = theta_prev - s.slope;
                if (std::fabs(alpha) >= std::numbers::pi / 2) {
                    return fail<int>(make_problem(Kind::arc_beyond_half_circle, type, i,
                                                  " xxx错误! 几何类型%d的转折点%d--%d间圆弧圆心角超过180度",
                                                  type, i, i + 1));
                }
                a.r = alpha == 0 ? kStraightTendonRadius : stored_radius(half / std::sin(alpha));
                theta_prev = s.slope - alpha;
                prev_backward = backward;
            }
        }
    }
    if (auto problem = check_arcs(type, p.first(static_cast<std::size_t>(n)))) return fail<int>(*problem);
    Checked<int> c;
    c.value = n;
    return c;
}

void mark_straight_segments(std::span<TurningPoint> points) {
    for (TurningPoint& p : points) {
        if (std::fabs(p.r) < 0.0001f) p.r = kStraightTendonRadius;
    }
}

Checked<TurningPoint> tendon_local_to_bridge(float x, float radius, float y, const TendonPlacement& pl,
                                             int tendon) {
    const double dz = static_cast<double>(pl.zt1) - pl.zt0;
    const double dy = static_cast<double>(pl.yt1) - pl.yt0;
    const double len = std::hypot(dz, dy);
    if (len < 1.0E-6) {
        return fail<TurningPoint>(make_problem(Kind::placement_degenerate, tendon, 0,
                                               " xxx错误! 钢筋%d的局部坐标方位点(ZT0,YT0)与(ZT1,YT1)重合",
                                               tendon));
    }
    // (uz, uy) is the unit vector of the local axis: a local point (x, y) goes to
    // origin + x (uz, uy) + y (-uy, uz), a rotation by the axis's direction. A local axis pointing
    // towards smaller Z turns the arcs over, so their radii change sign.
    const double uz = dz / len;
    const double uy = dy / len;
    Checked<TurningPoint> c;
    c.value.z = static_cast<float>(pl.zt0 + x * uz - y * uy);
    c.value.y = static_cast<float>(pl.yt0 + x * uy + y * uz);
    c.value.r = pl.zt1 < pl.zt0 ? -radius : radius;
    return c;
}

namespace {
// Points in reverse order; radius i becomes that of the segment that now starts at point i.
template <class Point>
void reverse_with_segment_radii(std::span<Point> points) {
    const std::size_t n = points.size();
    if (n == 0) return;
    std::reverse(points.begin(), points.end());
    for (std::size_t i = 0; i + 1 < n; ++i) points[i].r = points[i + 1].r;
    points[n - 1].r = 0.0f;
}
}  // namespace

int reversed_tension_mode(int itens) {
    if (itens <= 0) return 1;
    return itens == 1 ? -1 : itens;
}

void reverse_tendon_points(std::span<TurningPoint> points) { reverse_with_segment_radii(points); }

void reverse_tendon_path(std::span<TendonPathPoint> path) { reverse_with_segment_radii(path); }

Checked<ElevationAt> tendon_elevation_at(std::span<const TurningPoint> p, double x, int tendon, SegmentSide side) {
    const int n = static_cast<int>(p.size());
    if (n < 2) {
        return fail<ElevationAt>(
            make_problem(Kind::too_few_points, tendon, 1, " xxx错误! 钢筋%d的转折点少于2个", tendon));
    }
    Checked<ElevationAt> c;
    const double z1 = p[0].z;
    const double zn = p[n - 1].z;
    if (x < z1 - 0.05 || x > zn + 0.05) {
        c.value = {x, kOutsideTendon, kOutsideInclination, true};
        return c;
    }
    if (zn < z1) {
        return fail<ElevationAt>(make_problem(Kind::points_not_increasing, tendon, 1,
                                              " xxx错误! 钢筋%d的转折点Z坐标不是递增的", tendon));
    }
    x = std::clamp(x, z1, zn);
    // 0-based first point of the segment: on a turning point the one ending there (before) or
    // starting there (after); at the path's first (last) point its first (last) segment.
    const bool after = side == SegmentSide::after;
    int i = after ? n - 2 : 0;
    if (after ? x < zn : x > z1) {
        i = -1;
        for (int k = 0; k + 1 < n; ++k) {
            const bool in = after ? p[k].z <= x && x < p[k + 1].z : p[k].z < x && x <= p[k + 1].z;
            if (in) {
                i = k;
                break;
            }
        }
        if (i < 0) {
            return fail<ElevationAt>(make_problem(Kind::points_not_increasing, tendon, 1,
                                                  " xxx错误! 钢筋%d的转折点Z坐标不是递增的", tendon));
        }
    }
    const TurningPoint& a = p[i];
    const TurningPoint& b = p[i + 1];
    const double dz = static_cast<double>(b.z) - a.z;
    const double dy = static_cast<double>(b.y) - a.y;
    const double len = std::hypot(dz, dy);
    if (len < 0.001) {
        return fail<ElevationAt>(
            make_problem(Kind::turning_points_coincide, tendon, i + 1, " xxx错误! 钢筋转折点间距为零"));
    }
    c.value.x = x;
    if (is_straight(a.r)) {
        const double run = std::fabs(dz) < 1.0E-5 ? 1.0E-5 : dz;
        c.value.y = a.y + dy * (x - a.z) / run;
        c.value.inclination = std::asin(clamp_unit(dy / len));
        return c;
    }
    Checked<ArcCentre> centre = arc_centre(a.z, a.y, b.z, b.y, a.r, tendon, i + 1);
    if (!centre.ok()) return fail<ElevationAt>(*centre.problem);
    const double r = a.r;
    // On an arc: y = yc + sqrt(R² - (x - zc)²) on the upper half of the circle for R > 0, the lower
    // half for R < 0. The inclination is the slope of the chord from (x, y) to an end of the segment
    // plus or minus the angle between tangent and chord, asin(d / (2 R)) (half the central angle over
    // that chord); the longer of the two sub-chords is used, since a short chord gives a poorly
    // conditioned slope.
    const double root = std::sqrt(std::max(0.0, r * r - (x - centre.value.z) * (x - centre.value.z)));
    const double y = r > 0 ? centre.value.y + root : centre.value.y - root;
    c.value.y = y;
    const double d = distance(x, y, b.z, b.y);
    if (d >= len / 2) {
        c.value.inclination = std::asin(clamp_unit((b.y - y) / d)) + std::asin(clamp_unit(d / (2 * r)));
    } else {
        const double d2 = distance(a.z, a.y, x, y);
        c.value.inclination = std::asin(clamp_unit((y - a.y) / d2)) - std::asin(clamp_unit(d2 / (2 * r)));
    }
    return c;
}

Checked<PlanAngles> compute_element_plan_angles(const DeckTables& t, const PlanAngleRules& rules) {
    const int nodes = static_cast<int>(t.node_z.size());
    for (int el = 1; el <= t.elements(); ++el) {
        for (int node : {t.ipoin(el), t.jpoin(el)}) {
            if (node < 1 || node > nodes) {
                return fail<PlanAngles>(make_problem(Kind::node_out_of_range, el, el,
                                                     " xxx错误! 单元%d的节点号%d超出节点表", el, node));
            }
        }
        if (std::fabs(t.r(el)) < 0.001f) {
            return fail<PlanAngles>(
                make_problem(Kind::element_radius_zero, el, el, " xxx错误! 单元%d的曲率半径为零", el));
        }
    }
    Checked<PlanAngles> c;
    c.value = plan_angles(t, rules);
    return c;
}

DeckContinuation deck_line_continuation(const DeckTables& t) {
    const int ne = t.elements();
    const int nodes = static_cast<int>(t.node_z.size());
    DeckContinuation out;
    out.ahead.assign(static_cast<std::size_t>(std::max(ne, 0)), 0);
    out.behind.assign(out.ahead.size(), 0);
    std::vector<char> deck(out.ahead.size() + 1, 0);
    for (const int e : deck_elements(t)) deck[static_cast<std::size_t>(e)] = 1;
    struct Span {
        double zi, zj;
        bool deck;
        int e;
    };
    std::vector<Span> spans;  // every element with its end nodes in the table
    std::vector<Span> long_spans;  // those with a length along Z
    for (int e = 1; e <= ne; ++e) {
        const int ni = t.ipoin(e), nj = t.jpoin(e);
        if (ni < 1 || ni > nodes || nj < 1 || nj > nodes) continue;
        const Span s{t.node_z[static_cast<std::size_t>(ni - 1)], t.node_z[static_cast<std::size_t>(nj - 1)],
                     deck[static_cast<std::size_t>(e)] != 0, e};
        spans.push_back(s);
        if (s.zj - s.zi > kElementLengthLimit) long_spans.push_back(s);
    }
    // Forwards: by increasing Z_I, a deck element before another of the same Z_I, then by number.
    std::vector<Span> by_start = long_spans;
    std::sort(by_start.begin(), by_start.end(), [](const Span& a, const Span& b) {
        if (a.zi != b.zi) return a.zi < b.zi;
        if (a.deck != b.deck) return a.deck;
        return a.e < b.e;
    });
    // Backwards: by decreasing Z_J, the same order among equals.
    std::vector<Span> by_end = long_spans;
    std::sort(by_end.begin(), by_end.end(), [](const Span& a, const Span& b) {
        if (a.zj != b.zj) return a.zj > b.zj;
        if (a.deck != b.deck) return a.deck;
        return a.e < b.e;
    });
    for (const Span& s : spans) {
        const double from = s.zj - kElementLengthLimit;
        auto a = std::lower_bound(by_start.begin(), by_start.end(), from,
                                  [](const Span& x, double z) { return x.zi < z; });
        while (a != by_start.end() && a->e == s.e) ++a;
        if (a != by_start.end()) out.ahead[static_cast<std::size_t>(s.e - 1)] = a->e;
        const double to = s.zi + kElementLengthLimit;
        auto b = std::lower_bound(by_end.begin(), by_end.end(), to,
                                  [](const Span& x, double z) { return x.zj > z; });
        while (b != by_end.end() && b->e == s.e) ++b;
        if (b != by_end.end()) out.behind[static_cast<std::size_t>(s.e - 1)] = b->e;
    }
    return out;
}

Checked<CurvedPosition> locate_on_curved_line(const CurvedLine& line, double b, double offset, int flag) {
    const DeckTables& t = line.tables;
    const double a = line.reference_angle;
    Checked<CurvedPosition> c;
    if (std::fabs(b) < 1.0E-6) {
        c.value = {0.0, a};
        return c;
    }
    const int ne = t.elements();
    const int nodes = static_cast<int>(t.node_z.size());
    const int d = line.reference_element;
    if (d < 1 || d > ne) {
        return fail<CurvedPosition>(make_problem(
            Kind::no_reference_element, 0, 0, " xxx错误! 没有跨越Z=0的桥面单元, 无法换算钢筋在曲线上的位置"));
    }
    // A line at the lateral offset x from the axis has, over an element of radius R, the radius
    // R - x (x positive towards the centre of curvature), so its length is dZ (1 - x / R) for an axis
    // length dZ, while the plan angle still changes by dZ / R. Flag 0 walks the axis Z and sums
    // lengths of the offset line; flag 1 walks lengths of the offset line and sums axis Z. The walk
    // starts in the reference element (the one across Z = 0) and goes from element to element along
    // the line towards b, whatever the elements' numbers.
    // End coordinates, radius and length factor t = 1 - offset / R of element e.
    struct Element {
        double zi, zj, r, t;
    };
    std::optional<GeometryProblem> problem;
    auto element = [&](int e) -> std::optional<Element> {
        const int ni = t.ipoin(e), nj = t.jpoin(e);
        if (ni < 1 || ni > nodes || nj < 1 || nj > nodes) {
            problem = make_problem(Kind::node_out_of_range, e, e, " xxx错误! 单元%d的节点号超出节点表", e);
            return std::nullopt;
        }
        const double r = t.radius[e - 1];
        if (std::fabs(r) < 0.001) {
            problem = make_problem(Kind::element_radius_zero, e, e, " xxx错误! 单元%d的曲率半径为零", e);
            return std::nullopt;
        }
        const double f = 1.0 - offset / r;
        if (f <= 1.0E-9) {
            problem =
                make_problem(Kind::offset_reaches_centre, e, e,
                             " xxx错误! 单元%d: 钢筋横向偏距X=%.3f达到或超过曲率中心(R=%.3f)", e, offset, r);
            return std::nullopt;
        }
        return Element{t.node_z[ni - 1], t.node_z[nj - 1], r, f};
    };

    const std::optional<Element> ref = element(d);
    if (!ref) return fail<CurvedPosition>(*problem);
    // Bounds of the reference element in the measure of b, its radius in that measure and the
    // factor from that measure to the result's.
    double g = ref->zi, f = ref->zj, rho = ref->r, k = ref->t;
    if (flag == 1) {
        g = ref->zi * ref->t;
        f = ref->zj * ref->t;
        rho = ref->r - offset;
        k = 1.0 / ref->t;
    }
    if (g - 1.0E-6 <= b && b <= f + 1.0E-6) {
        c.value = {b * k, a + b / rho};
        return c;
    }
    const int o = b >= 0 ? 1 : -1;
    const double start = o > 0 ? f : -g;  // length in the measure of b from Z = 0 to the element end
    double u = start * k;
    double angle = a + o * start / rho;
    double prev_lo = g, prev_hi = f;
    DeckContinuation worked_out;
    const DeckContinuation& order = line.continuation.ahead.size() == static_cast<std::size_t>(ne)
                                        ? line.continuation
                                        : (worked_out = deck_line_continuation(t));
    const std::vector<int>& next = o > 0 ? order.ahead : order.behind;
    // Each step moves to an element strictly further along; the count only guards the walk.
    int steps = 0;
    for (int e = next[static_cast<std::size_t>(d - 1)]; e >= 1 && e <= ne && steps < ne;
         e = next[static_cast<std::size_t>(e - 1)], ++steps) {
        const std::optional<Element> el = element(e);
        if (!el) return fail<CurvedPosition>(*problem);
        const double dz = el->zj - el->zi;
        double lo, hi, factor, rho_e, whole;
        if (flag == 1) {
            // Along the offset line the element is dZ * t long.
            const double len = dz * el->t;
            if (o > 0) {
                lo = prev_hi;
                hi = lo + len;
            } else {
                hi = prev_lo;
                lo = hi - len;
            }
            factor = 1.0 / el->t;
            rho_e = el->r - offset;
            whole = dz;
        } else {
            lo = el->zi;
            hi = el->zj;
            factor = el->t;
            rho_e = el->r;
            whole = dz * el->t;
        }
        if (hi <= lo + kElementLengthLimit) break;
        if (lo < b && b <= hi + 1.0E-6) {
            if (o > 0) {
                u += factor * (b - lo);
                angle += (b - lo) / rho_e;
            } else {
                u += factor * (hi - b);
                angle -= (hi - b) / rho_e;
            }
            c.value = {std::copysign(u, b), angle};
            return c;
        }
        u += whole;
        angle += o * dz / el->r;
        prev_lo = lo;
        prev_hi = hi;
    }
    c.value = {std::copysign(u, b), angle};
    return c;
}

Checked<CurvedPosition> tendon_on_curved_line(const CurvedLine& line, double z, double offset) {
    Checked<CurvedPosition> at = locate_on_curved_line(line, z, offset, 0);
    if (at.ok()) at.value.distance = z;
    return at;
}

Checked<std::vector<TurningPoint>> tendon_points_in_bridge(const SectionProfileRequest& rq,
                                                           std::vector<double>* plan_angles) {
    using Points = std::vector<TurningPoint>;
    Points pts;
    pts.reserve(rq.points.size());
    if (plan_angles) plan_angles->assign(rq.points.size(), 0.0);
    for (const TurningPoint& local : rq.points) {
        Checked<TurningPoint> bp = tendon_local_to_bridge(local.z, local.r, local.y, rq.placement, rq.tendon);
        if (!bp.ok()) return fail<Points>(*bp.problem);
        if (rq.mapping_flag == 0) {
            if (rq.line == nullptr) {
                return fail<Points>(make_problem(Kind::no_reference_element, rq.tendon, 0,
                                                 " xxx错误! 没有桥面曲线数据, 无法换算钢筋%d的位置",
                                                 rq.tendon));
            }
            Checked<CurvedPosition> at = tendon_on_curved_line(*rq.line, bp.value.z, rq.placement.x);
            if (!at.ok()) return fail<Points>(*at.problem);
            if (plan_angles) (*plan_angles)[pts.size()] = at.value.angle;
        }
        pts.push_back(bp.value);
    }
    const std::size_t n = pts.size();
    // Keep the end segments at least 0.001 long in Z, on the side of the point beyond them.
    if (n >= 3) {
        if (std::fabs(pts[0].z - pts[1].z) < 0.001f) {
            pts[1].z = pts[0].z >= pts[2].z ? pts[0].z - 0.001f : pts[0].z + 0.001f;
        }
        if (std::fabs(pts[n - 1].z - pts[n - 2].z) < 0.001f) {
            pts[n - 2].z = pts[n - 1].z >= pts[n - 3].z ? pts[n - 1].z - 0.001f : pts[n - 1].z + 0.001f;
        }
    }
    Checked<Points> c;
    c.value = std::move(pts);
    return c;
}

namespace {
// Z of a placed point in the stations' frame: the axes turned by the angle whose cosine and sine
// the request gives.
float station_frame_z(const TurningPoint& p, const SectionProfileRequest& rq) {
    const double z = p.z, y = p.y;
    return static_cast<float>(rq.cosine * z + rq.sine * y);
}
}  // namespace

Checked<SectionProfile> tendon_profile_from_bridge_points(std::vector<TurningPoint> pts,
                                                          const SectionProfileRequest& rq) {
    const std::size_t n = pts.size();
    for (TurningPoint& p : pts) {
        const double z = p.z, y = p.y;
        p.z = station_frame_z(p, rq);
        p.y = static_cast<float>(-rq.sine * z + rq.cosine * y);
    }
    Checked<SectionProfile> c;
    c.value.direction = rq.direction;
    if (n >= 2 && pts[0].z > pts[n - 1].z) {
        reverse_tendon_points(pts);
        c.value.direction = reversed_tension_mode(c.value.direction);
    }
    for (int s = 0; s < kStations; ++s) {
        Checked<ElevationAt> at = tendon_elevation_at(pts, rq.stations[s], rq.tendon);
        if (!at.ok()) return fail<SectionProfile>(*at.problem);
        c.value.elevation[s] = static_cast<float>(at.value.y);
        c.value.inclination[s] = static_cast<float>(at.value.inclination);
    }
    return c;
}

bool tendon_clear_of_stations(std::span<const TurningPoint> points, const SectionProfileRequest& rq) {
    if (points.size() < 2) return false;
    // The ends after the turn; the profile reverses points that run towards smaller Z, and
    // tendon_elevation_at marks x outside when x < Z1 - 0.05 or x > Zn + 0.05.
    const float a = station_frame_z(points.front(), rq), b = station_frame_z(points.back(), rq);
    if (std::isnan(a) || std::isnan(b)) return false;
    const double z1 = std::min(a, b), zn = std::max(a, b);
    for (const double x : rq.stations)
        if (!(x < z1 - 0.05 || x > zn + 0.05)) return false;
    return true;
}

Checked<SectionProfile> tendon_profile_at_section(const SectionProfileRequest& rq) {
    Checked<std::vector<TurningPoint>> pts = tendon_points_in_bridge(rq);
    if (!pts.ok()) return fail<SectionProfile>(*pts.problem);
    return tendon_profile_from_bridge_points(std::move(pts.value), rq);
}

bool tendon_crosses_member(const std::array<bool, kStations>& given) {
    int inner = 0;
    for (int k = 1; k + 1 < kStations; ++k) inner += given[static_cast<std::size_t>(k)] ? 1 : 0;
    const bool anchored_inside = given.front() != given.back() && inner >= 1;
    return inner >= 4 || anchored_inside;
}

}  // namespace varl::mechanics
