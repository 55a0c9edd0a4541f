#include "analysis/mechanics/section_props.h"

#include <algorithm>
#include <cmath>

#include "common/gbk.h"

namespace varl::mechanics {

namespace {

using LD = long double;

constexpr float kMicron = 1.0e-6f;

}  // namespace

std::string section_error_message(int type_number, const std::string& what_utf8) {
    std::string text = " xxx错误! ";
    if (type_number > 0) text += "截面类型 " + std::to_string(type_number) + ": ";
    text += what_utf8;
    return gbk(text);
}

int section_point_count(SectionKind kind, int ncell) {
    switch (kind) {
        case SectionKind::Girder:
            if (ncell <= 0) return 7;
            if (ncell == 1) return 13;
            if (ncell == 2) return 15;
            if (ncell >= 100) return ncell - 100;
            return 0;
        case SectionKind::BoxPier:
            return 13;
        case SectionKind::Diaphragm:
            if (ncell == 1) return 13;
            if (ncell == 2) return 15;
            return 7;
        case SectionKind::SolidPier:
            return 0;
    }
    return 0;
}

PlateDimensions box_plate_dimensions(SectionOutline& o, SectionKind kind, int ncell, int type_number) {
    PlateDimensions p;
    p.top_level = o.Y(7);
    auto set = [&p](int i, LD v) { p.d[static_cast<std::size_t>(i - 1)] = static_cast<float>(v); };
    const LD X1 = o.X(1), X2 = o.X(2), X3 = o.X(3), X4 = o.X(4), X5 = o.X(5), X6 = o.X(6), X7 = o.X(7);
    const LD Y1 = o.Y(1), Y2 = o.Y(2), Y3 = o.Y(3), Y4 = o.Y(4), Y5 = o.Y(5), Y6 = o.Y(6), Y7 = o.Y(7);
    // W: full width of the top face, twice the cantilever tip's distance from the axis (m).
    const LD W = 2 * (X6 - X7);

    auto points_4_to_6_at_3 = [&o]() {
        for (int k = 4; k <= 6; ++k) o.set(k, o.X(3), o.Y(3));
    };

    if (kind == SectionKind::Diaphragm && ncell <= 0) {
        // A diaphragm under a girder without cells: its outline is points 1, 2, 3 and 7 and its
        // thickness; there are no flanges, webs or fillets to measure.
        set(1, Y7 - Y1);
        set(2, W);
        set(3, 2 * X3);
        set(4, 2 * X2);
        set(11, X4);
        points_4_to_6_at_3();
        return p;
    }

    if (std::fabs(o.Y(3) - o.Y(2)) < kMicron) {
        p.status = SectionStatus::BadOutline;
        p.message = section_error_message(
            type_number, "外腹板点2与点3高度相同 (Y2 = Y3), 无法确定腹板斜率. 请检查截面点的顺序.");
        return p;
    }

    // Thicknesses and fillets straight from the outline (m): the top slab between the outer top face
    // (7) and the inner top face (8) on the axis, the bottom slab between the bottom face (1) and the
    // inner bottom face (13); the middle web is twice its half-width at the axis; the fillets are
    // the triangles 9-10 (upper) and 11-12 (lower), D9/D13 their heights, D10/D14 their widths. D1 is
    // the distance between the slab mid-planes.
    const LD D6 = Y7 - o.Y(8);
    const LD D7 = o.Y(13) - Y1;
    const LD D8 = 2 * LD(ncell == 2 ? o.X(14) : o.X(13));
    const LD D9 = LD(o.Y(9)) - o.Y(10);
    const LD D10 = LD(o.X(10)) - o.X(9);
    const LD D13 = LD(o.Y(11)) - o.Y(12);
    const LD D14 = LD(o.X(11)) - o.X(12);
    LD D1 = Y7 - Y1 - (D6 + D7) / 2;

    // A point of the web centre line: midway between point 3 on the outer face and point 10 on
    // the inner face (the faces are parallel, slope F = dX/dY).
    const LD F = (X3 - X2) / (Y3 - Y2);
    const LD Yc = (LD(o.Y(10)) + Y3) / 2;
    const LD Xc = (LD(o.X(10)) + X3) / 2 - X1;
    // D3 and D4: the web centre line carried from (Xc, Yc) to the top and bottom slab mid-planes at
    // the slope F, doubled for both webs. G is the web's horizontal width (outer face at point 2 less
    // inner face through point 11, both taken at the level Y = 0), and D5 = G cos(atan F) its
    // thickness square to the web.
    LD D3 = 2 * (Xc + F * (Y7 - Yc - D6 / 2));
    LD D4 = 2 * (Xc + F * (Y1 - Yc + D7 / 2));
    const LD G = X2 - o.X(11) + F * o.Y(11);
    const LD D5 = G / std::sqrt(F * F + 1);

    LD D2 = 0, D11 = 0, D12 = 0;
    LD d9 = D9, d10 = D10, d13 = D13, d14 = D14;
    if (kind != SectionKind::Girder) {
        // Box piers and diaphragms: no cantilevers; D11 carries X4 (a diaphragm's THICK). D12 has
        // no meaning for them and is written as 0.
        D2 = W;
        D11 = X4;
        points_4_to_6_at_3();
    } else {
        if (!(D6 > 0)) {
            p.status = SectionStatus::BadOutline;
            p.message = section_error_message(type_number, "顶板厚度 D6 = Y7 - Y8 不大于零.");
            return p;
        }
        // Cantilever area beyond the web line, as an equivalent width of both cantilevers at the
        // top flange thickness.
        // The cantilever outline 3-4-5-6 (beyond the web's outer face, slope F) is cut into
        // trapezoids: O is the horizontal step at point 4 past the web line; C the area of one
        // cantilever beyond the web line (m²), and R = 2 C / D6 the length that both cantilevers
        // would have as plates of the top slab's thickness. When R exceeds G + (W - D3), more than
        // the cantilevers' width holds at that thickness, the excess is haunch area: D2 is then
        // the full width W and each haunch is recorded as a height T (the upper fillet height, or
        // D6 when there is none) and the width D12 that holds its share of the excess area,
        // D6 (R - (W - D3) - G) / 2, at that height. Otherwise D2 = D3 + G + R, the top slab
        // widened by the equivalent cantilever length.
        const LD O = X4 - X3 - (Y4 - Y3) * F;
        const LD C = (X5 - X4) * ((Y6 - Y5) + (Y6 - Y4)) / 2 + (Y4 - Y3) * O / 2 +
                     (Y6 - Y4) * (2 * O - (Y6 - Y4) * F) / 2;
        const LD R = 2 * C / D6;
        if (R > G + (W - D3)) {
            D2 = W;
            const LD T = D9 > 0.001L ? D9 : D6;
            D11 = T;
            D12 = D6 * ((D3 + R - W - G) / 2) / T;
        } else {
            D11 = 0;
            D12 = 0;
            D2 = D3 + G + R;
        }
        // Slabs: no webs; D3 and D4 are the full widths of the top and bottom faces' straight parts,
        // D1 the full depth.
        if (ncell <= 0) {
            D3 = 2 * X3;
            D4 = 2 * X2;
            d9 = d10 = d13 = d14 = 0;
            D11 = D12 = 0;
            D1 = Y7;
        }
    }
    set(1, D1);
    set(2, D2);
    set(3, D3);
    set(4, D4);
    set(5, D5);
    set(6, D6);
    set(7, D7);
    set(8, D8);
    set(9, d9);
    set(10, d10);
    set(11, D11);
    set(12, D12);
    set(13, d13);
    set(14, d14);
    return p;
}

PlateDimensions free_outline_plate_dimensions(const SectionOutline& o, int count) {
    PlateDimensions p;
    // g: the largest half-width at the bottom level; e the highest point and f the largest
    // half-width met at a new highest level. The plate thicknesses are nominal (0.2 m): a free outline
    // is no box, and only its area properties and the given torsion constant are used.
    float g = o.X(2), f = o.X(3), e = o.Y(3);
    for (int k = 1; k <= count && k <= kOutlinePoints; ++k) {
        if (o.Y(k) == o.Y(1) && o.X(k) > g) g = o.X(k);
        if (o.Y(k) > e) {
            e = o.Y(k);
            if (o.X(k) > f) f = o.X(k);
        }
    }
    p.d[0] = e - o.Y(1);
    p.d[1] = p.d[2] = 2 * f;
    p.d[3] = 2 * g;
    p.d[4] = p.d[5] = p.d[6] = 0.2f;
    p.top_level = e;
    return p;
}

AreaProperties polygon_properties(const SectionOutline& o, int count, bool free_outline, double top_level,
                                  int type_number) {
    AreaProperties r;
    LD ah = 0, sy = 0, jy = 0, jx = 0;
    auto px = [&o](int k) -> LD { return k >= 1 && k <= kOutlinePoints ? o.X(k) : 0; };
    auto py = [&o](int k) -> LD { return k >= 1 && k <= kOutlinePoints ? o.Y(k) : 0; };
    // Green's theorem over the polygon, edge by edge from (xi, yi) to (xm, ym): the triangle with the
    // origin has signed area f = (xi ym - xm yi) / 2; over it the integrals of y, y² and x² are
    // f (yi + ym) / 3, f (yi² + yi ym + ym²) / 6 and f (xi² + xi xm + xm²) / 6. Summed: area ah (m²),
    // first moment sy about the x axis (m³), second moments jy about the x axis and jx about the y
    // axis (m⁴), all of the half section; doubling gives the whole.
    auto edge = [&](int i, int m) {
        const LD xi = px(i), yi = py(i), xm = px(m), ym = py(m);
        const LD f = (xi * ym - xm * yi) / 2;
        ah += f;
        sy += f * (yi + ym) / 3;
        jy += f * (yi * yi + ym * (ym + yi)) / 6;
        jx += f * (xi * xi + xm * (xi + xm)) / 6;
    };
    if (free_outline) {
        // Points from NPT on lie at the origin, which closes the outline along the axis.
        for (int i = 1; i < count; ++i) edge(i, i + 1);
        edge(count, kOutlinePoints + 1);
    } else {
        for (int i = 1; i <= 6; ++i) edge(i, i + 1);
        if (count > 7) {
            for (int i = 8; i < count; ++i) edge(i, i + 1);
            edge(count, 8);
        }
    }
    if (free_outline && ah < 0) {
        // The same region walked clockwise: every sum changes sign.
        ah = -ah;
        sy = -sy;
        jy = -jy;
        jx = -jx;
    }
    if (!(ah > 1.0e-10L)) {
        r.status = SectionStatus::BadOutline;
        r.message =
            section_error_message(type_number, "截面轮廓围成的面积不大于零. 请检查截面点的坐标和顺序.");
        return r;
    }
    // Centroid height yc above Y = 0; Ix by the parallel-axis rule about the centroid; Iy about
    // the symmetry axis directly; Yo the centroid's depth below the top face.
    const LD yc = sy / ah;
    r.yo = static_cast<double>(LD(top_level) - py(1) - yc);
    r.a = static_cast<double>(2 * ah);
    r.ix = static_cast<double>(2 * (jy - ah * yc * yc));
    r.iy = static_cast<double>(2 * jx);
    return r;
}

AreaProperties subtract_voids(const AreaProperties& solid, const SlabVoids& v, int type_number) {
    AreaProperties r = solid;
    const int n = v.n;
    const LD d = v.diameter, s = v.spacing, y8 = v.depth;
    // One void: area av = pi d² / 4 (0.785398163 is pi / 4 to nine figures, the value the void
    // area is defined with) and own inertia iv = pi d⁴ / 64 = av d² / 16 about any diameter. Ix
    // loses the voids' own inertia, their parallel-axis terms about the old centroid, and the shift
    // of the centroid from Yo to Yo' (the last term). Iy loses one void on the axis when n is odd and
    // pairs at x = s, 2 s, .. (odd n) or s / 2, 3 s / 2, .. (even n), each with iv + av x².
    const LD av = d * d * 0.785398163L;
    const LD iv = d * d * av * 0.0625L;
    const LD a = solid.a, yo = solid.yo;
    const LD a1 = a - n * av;
    if (!(a1 > 1.0e-10L)) {
        r.status = SectionStatus::BadOutline;
        r.message = section_error_message(type_number, "空心板的圆孔面积不小于板的面积. 请检查孔径和孔数.");
        return r;
    }
    const LD yo1 = (a * yo - n * av * y8) / a1;
    const LD ix1 = LD(solid.ix) - n * iv - n * av * (yo - y8) * (yo - y8) - a1 * (yo - yo1) * (yo - yo1);
    LD iy1 = solid.iy;
    if (n % 2 == 1) iy1 -= iv;
    for (int i = 0; i < n / 2; ++i) {
        const LD x = (n % 2 == 1 ? s : s / 2) + i * s;
        iy1 -= 2 * (iv + av * x * x);
    }
    r.yo = static_cast<double>(yo1);
    r.a = static_cast<double>(a1);
    r.ix = static_cast<double>(ix1);
    r.iy = static_cast<double>(iy1);
    return r;
}

RatioCoefficient interpolate_ratio_coefficient(float a, float b, int column) {
    // Saint-Venant torsion of a rectangle h x b (h >= b), ratio h / b: J = c1 h b³, the largest
    // shear stress (at the middle of the long side) T / (c2 h b²), the stress at the middle of the
    // short side c3 times that. Rows: the classical tabulated series solution at the ratios 1..10.
    static constexpr double kRatio[10] = {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 6.0, 8.0, 10.0};
    static constexpr double kColumn[3][10] = {
        {0.141, 0.166, 0.196, 0.229, 0.249, 0.263, 0.281, 0.299, 0.307, 0.313},
        {0.208, 0.219, 0.231, 0.246, 0.258, 0.267, 0.282, 0.299, 0.307, 0.313},
        {1.0, 0.93, 0.858, 0.796, 0.767, 0.753, 0.745, 0.743, 0.743, 0.743},
    };
    RatioCoefficient r;
    if (b <= a) {
        r.smaller = b;
        r.larger = a;
    } else {
        r.smaller = a;
        r.larger = b;
    }
    if (column < 1 || column > 3 || !(r.smaller > 0)) return r;
    const double ratio = double(r.larger) / double(r.smaller);
    const double* c = kColumn[column - 1];
    for (int i = 0; i < 9; ++i) {
        if (ratio >= kRatio[i] && ratio <= kRatio[i + 1]) {
            r.value = static_cast<float>(c[i] + (c[i + 1] - c[i]) * (ratio - kRatio[i]) /
                                                    (kRatio[i + 1] - kRatio[i]));
            return r;
        }
    }
    // Long rectangles: J = c h b^3 and Wt = c h b^2 with c = (1/3)(1 - 0.630 b / h), the first
    // terms of Saint-Venant's series (within 0.01 % of it from h / b = 6 on); the stress ratio keeps
    // its limit.
    r.value = column == 3 ? 0.743f : static_cast<float>((1.0 - 0.630 / ratio) / 3.0);
    return r;
}

double slab_torsion_constant(const SectionOutline& o, double ix_solid, double ix_voided) {
    // Body: the rectangle between the bottom corners (width 2 X2) over the full depth Y7.
    const double body_width = 2.0 * o.X(2), depth = o.Y(7);
    if (!(body_width > 0) || !(depth > 0)) return 0;
    const RatioCoefficient c =
        interpolate_ratio_coefficient(static_cast<float>(body_width), static_cast<float>(depth), 1);
    const double b = c.smaller, h = c.larger;
    double j = c.value * h * b * b * b;
    // Wings: what the half outline holds beyond x = X2, as a plate of its mean thickness t over its
    // length l, J = l t^3 / 3 for each.
    double half_area = 0, reach = 0;
    for (int k = 1; k <= 7; ++k) {
        const int m = k == 7 ? 1 : k + 1;
        half_area += (double(o.X(k)) * o.Y(m) - double(o.X(m)) * o.Y(k)) / 2;
        reach = std::max(reach, double(o.X(k)));
    }
    const double wing_area = half_area - o.X(2) * depth, length = reach - o.X(2);
    if (length > 1.0e-6 && wing_area > 0) {
        const double t = wing_area / length;
        j += 2 * length * t * t * t / 3;
    }
    // Voids: J = J_solid (Ix_voided / Ix_solid)^1.5. A wide solid slab carries torsion as
    // J = 4 Ix per unit of width, and so would one with a continuous slot at mid-depth; round voids
    // leave thin covers over their crowns that the shear flow must pass, which lowers J further
    // (the power 1.5 matches the stress-function solution within 3 % for void diameters of 0.35 to
    // 0.7 of the depth at spacings of 1.2 to 1.6 diameters).
    if (ix_solid > 0 && ix_voided > 0 && ix_voided < ix_solid) j *= std::pow(ix_voided / ix_solid, 1.5);
    return j;
}

SolidSection compute_solid_section(float b, float h, int type_number) {
    SolidSection s;
    s.b = b;
    s.h = h;
    if (!(b > 0) || !(h > 0)) {
        s.status = SectionStatus::BadOutline;
        s.message = section_error_message(type_number, "实心墩截面尺寸 B 和 H 必须大于零.");
        return s;
    }
    const double B = b, H = h;
    s.a = static_cast<float>(B * H);
    s.ix = static_cast<float>(B * H * H * H / 12);
    s.iy = static_cast<float>(H * B * B * B / 12);
    const RatioCoefficient c1 = interpolate_ratio_coefficient(h, b, 1);
    const RatioCoefficient c2 = interpolate_ratio_coefficient(h, b, 2);
    const RatioCoefficient c3 = interpolate_ratio_coefficient(h, b, 3);
    const double hs = c1.larger, bs = c1.smaller;
    s.j = static_cast<float>(c1.value * hs * bs * bs * bs);
    s.wt = static_cast<float>(c2.value * hs * bs * bs);
    s.gamma = c3.value;
    return s;
}

std::vector<float> solid_property_record_items(const SolidSection& s) {
    return {s.a, s.ix, s.iy, s.j, s.wt, s.gamma, s.h, s.b};
}

}  // namespace varl::mechanics
