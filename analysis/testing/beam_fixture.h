// Data files of straight concrete beams whose static and dynamic response has a closed form
// (optionally with tendons of their own geometry types, BeamTendon): a solid rectangular section
// 1.0 m wide and 1.6 m deep (A = 1.6 m2, I = 1.0 x 1.6^3 / 12 = 0.341333 m4, centroid 0.8 m below
// the top), C50 concrete (E = 34500 MPa, unit weight 26 kN/m3, so the self
// weight is q = 41.6 kN/m), spans of 30 m in elements of 3 m, Z along the axis from 0, Y downwards.
//
// Supports: a fixed bearing at the first node (every term held but the two bending rotations) and
// longitudinally free bearings elsewhere. With `joined` the spans are built as simple spans with
// their own end nodes at each pier (two nodes at one Z, both supported, the second one fixed) and a
// rigid master-slave link between those nodes made active in stage 2: two simple spans made
// continuous.
#pragma once

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace varl::test {

// One tendon group of its own geometry type: turning points (Z, Y, R; R 0 straight) in the
// type's own axes, placed with the origin (ZT0, YT0) and a second point (ZT1, YT1) of that axis
// and the lateral offset X; INS strands, jacked in stage IASM, removed in IRMV, tension mode
// ITENS (0 from the first end, 2 both ends).
struct BeamTendon {
    std::vector<std::array<double, 3>> points;
    std::array<double, 5> placement = {0.0, 0.0, 1.0, 0.0, 0.0};
    int ins = 10, iasm = 1, irmv = 100, itens = 0;
};

// A pier under girder node `node`: `elements` members of a solid rectangular pier section (section
// type 2) reaching `height` m down from the girder, rigidly joined to it at that node and fixed at
// its foot (support type 3, every term held).
struct BeamPier {
    int node = 0;
    double height = 0.0;
    int elements = 1;
};

struct BeamCase {
    int spans = 1;
    int per_span = 10;
    double span = 30.0;
    bool joined = false;  // simple spans joined in stage 2 (needs stages >= 2)
    int stages = 1;       // 30 days each; the last is the operation stage
    double date2 = 0.0, q2 = 0.0;  // second-phase dead load: time (days) and kN/m
    double ex2 = 0.0;              // and its eccentricity (m; written only when not 0)
    int iearth = 0;
    // Chapter 11 when iearth > 0: the modes asked (NFREQ), then NSOIL C1 C2 LD.
    int nfreq = 1, nsoil = 1, intensity = 1;
    double c1 = 200.0, c2 = 0.5;
    bool check_sections = true;  // two check sections and every stage a check stage; else none
    double half_width = 0.5, depth = 1.6;  // the rectangle (m)
    bool fixed_both_ends = false;  // the last support holds the beam along its axis too
    // The transverse offset ex (m) of support types 1 (the fixed bearing, or with `cantilever` the
    // clamp) and 2 (the bearings free along the axis), and whether each holds the torsion (K99).
    std::array<double, 2> bearing_ex = {0.0, 0.0};
    std::array<bool, 2> bearing_torsion = {true, true};
    bool cantilever = false;       // only the first node supported, every term held (support type 2)
    // Every node that has no bearing held against distortion alone (a third support type that
    // holds kz and nothing else): the section keeps its shape, as with a diaphragm at every node.
    bool distortion_held = false;
    // A girder outline in place of the rectangle: the section form code NCELL and the points 2..NPT
    // as X Y pairs of the right half (Y up from the bottom centre); `depth` should be its depth.
    int ncell = 0;
    std::vector<double> outline;
    double torsion = 0.0;  // the torsion constant J of a free outline (NCELL >= 100), m4
    double dt1 = 0.0, dt2 = 0.0;   // uniform temperature changes of the operation stage (deg C)
    int settled_support = 0;       // a support settling by `settlement` (m, downwards) in service
    double settlement = 0.0;
    double gradient = 0.0;         // a linear temperature difference top to bottom (deg C, ITEMP 3)
    int ifcreep = 0;               // the creep rule of the data (5: CEB-FIP)
    int ifshrink = 0;              // shrinkage switch of the data
    double humidity = 0.75;        // relative humidity of the creep data (fraction)
    double last_stage_end = 0.0;   // > 0: the day the last stage ends (else 30 days after its start)
    // Check sections (element, end code 0 I / 1 J) in place of the two default ones.
    std::vector<std::pair<int, int>> sections;
    double unit_weight = 26.0;  // kN/m3 of the concrete
    double grade = 50;          // concrete grade (C number) of the material
    double poisson = 0.2;       // Poisson's ratio of the concrete (G = E / (2 (1 + nu)))
    double radius = 1.0e20;     // plan radius of every element (m)
    // Plan radii of the girder elements in stretches (last element of the stretch, radius m), in
    // element order, in place of `radius`: empty, `radius` everywhere.
    std::vector<std::pair<int, double>> radius_stretches;
    // Live loads of the service chapter: NLVLD, then per live load the type code 15 (which asks
    // for the deck-span block), NPOS and NPOS rows FV FH FL EX EY.
    std::vector<std::vector<std::array<double, 5>>> live_loads = {{{1.0, 0.0, 0.0, -1.875, 0.0},
                                                                    {1.0, 0.0, 0.0, 1.875, 0.0}}};
    // Element loads of the last stage: IELEM, ILDTP, PQ, ZPQ.
    std::vector<std::array<double, 4>> last_stage_loads;
    std::vector<double> node_z;  // Z of the nodes 1..npoin in place of the equal spacing (unjoined)
    // A girder of varying depth (unjoined spans, no piers, the rectangle): the depth of the
    // rectangle at each girder node 1..npoin, one section type per node, each member taking its
    // end nodes' types. Empty: `depth` everywhere.
    std::vector<double> node_depth;
    // With node_depth: each girder element's end section types (1-based into node_depth) in place
    // of (e, e + 1), so that two members meeting at a node may end in sections of different depth
    // there (a step of the centroid line).
    std::vector<std::array<int, 2>> end_types;
    // The deck top's Y (downwards) at each girder node 1..npoin: empty, 0 everywhere.
    std::vector<double> deck_top;
    int displacement_node = 0;  // the displacement node (0: the first span's midspan)
    // A last node at Z = 0 that no element joins, named as the displacement node (it is no deck node).
    bool loose_node = false;
    // Tendons (chapter 8), all of the one material `tendon_material`: none when empty.
    std::vector<BeamTendon> tendons;
    // Piers (unjoined spans only, not with distortion_held); with piers the girder rests on them and
    // on a longitudinally free bearing at its first node only. The pier section: B across the
    // bridge, H along it (A = B H, Ix = B H^3 / 12, Iy = H B^3 / 12).
    std::vector<BeamPier> piers;
    double pier_b = 2.0, pier_h = 1.5;
    // ATUBE ASTEL (m2) Ey sigma_k (MPa) RLEX mu k (1/m) dL (m) Ryj Ry Ry" (MPa) IFSTRAND
    std::array<double, 12> tendon_material = {4.24e-4, 1.4e-4, 1.95e5, 1395.0, 0.0, 0.0,
                                              0.0,     0.0,    1860.0, 1260.0, 390.0, 1.0};
    // Stages (besides stage 1) whose reports show the tendon losses (NOOUT and its list): none when
    // empty, and then no stage, not even stage 1, shows them.
    std::vector<int> loss_stages;
};

inline constexpr double kBeamArea = 1.6, kBeamInertia = 1.0 * 1.6 * 1.6 * 1.6 / 12.0, kBeamCentroid = 0.8;
// (for the default rectangle; another one has A = 2 b d and I = 2 b d^3 / 12, b the half width)
inline constexpr double kBeamModulus = 3.45e7, kBeamWeight = 26.0 * 1.6;

// Node numbers of the beam: with `joined` each span has its own end nodes.
struct BeamLayout {
    int nelem = 0, npoin = 0;
    int girder_elements = 0, girder_nodes = 0;  // the girder's (and the loose node's) before the piers'
    std::vector<int> span_first_node;  // first node of each span
    std::vector<int> pier_first_node, pier_first_element;  // the node under the girder, the top member
    int node_at(int span, int k) const { return span_first_node[static_cast<std::size_t>(span)] + k; }
};

inline BeamLayout beam_layout(const BeamCase& b) {
    BeamLayout l;
    l.nelem = b.spans * b.per_span;
    int node = 1;
    for (int s = 0; s < b.spans; ++s) {
        l.span_first_node.push_back(node);
        node += b.per_span + (b.joined ? 1 : 0);
    }
    l.npoin = (b.joined ? node - 1 : b.spans * b.per_span + 1) + (b.loose_node ? 1 : 0);
    l.girder_elements = l.nelem;
    l.girder_nodes = l.npoin;
    for (const BeamPier& p : b.piers) {
        l.pier_first_node.push_back(l.npoin + 1);
        l.pier_first_element.push_back(l.nelem + 1);
        l.npoin += p.elements;
        l.nelem += p.elements;
    }
    return l;
}

// The data file (UTF-8 text; GBK-safe: ASCII only).
inline std::string beam_data(const BeamCase& b) {
    const BeamLayout l = beam_layout(b);
    const double len = b.span / b.per_span;
    std::ostringstream s;
    // Supports: (node, type); type 1 fixed, 2 free along the axis.
    std::vector<std::pair<int, int>> supports = {{1, 1}};
    for (int k = 0; k < b.spans; ++k) {
        if (b.joined && k + 1 < b.spans) {
            supports.push_back({l.node_at(k, b.per_span), 2});
            supports.push_back({l.node_at(k + 1, 0), 1});
        } else {
            supports.push_back({l.node_at(k, b.per_span), 2});
        }
    }
    if (b.fixed_both_ends) supports.back().second = 1;
    if (b.cantilever) supports = {{1, 2}};
    if (!b.piers.empty()) {
        supports = {{1, 2}};
        for (std::size_t k = 0; k < b.piers.size(); ++k)
            supports.push_back({l.pier_first_node[k] + b.piers[k].elements - 1, 3});
    }
    if (b.distortion_held) {
        for (int n = 1; n <= l.npoin - (b.loose_node ? 1 : 0); ++n)
            if (std::none_of(supports.begin(), supports.end(), [n](const auto& p) { return p.first == n; }))
                supports.push_back({n, 3});
    }
    const int npmsu = b.joined ? b.spans - 1 : 0;
    s << "; a straight beam\n";
    const int deck = l.girder_nodes - (b.loose_node ? 1 : 0);
    const bool piers = !b.piers.empty();
    s << l.nelem << ' ' << l.npoin << ' ' << supports.size() << (b.distortion_held || piers ? " 3" : " 2")
      << ' ' << (b.node_depth.empty() ? 1 : b.node_depth.size()) + (piers ? 1 : 0) << " 1 " << deck
      << (b.check_sections ? ' ' + std::to_string(b.sections.empty() ? 2 : b.sections.size()) + " 1 " : " 0 0 ") << npmsu << ' ' << b.stages << " 1 0 0\n";
    s << "34500 " << b.poisson << " 1.0E-5 " << b.unit_weight << " 22.4 1.83 " << b.grade << "\n";
    // Element end nodes, one row per element (spans with their own nodes when joined).
    for (int k = 0; k < b.spans; ++k) {
        for (int e = 0; e < b.per_span; ++e) {
            const int el = k * b.per_span + e + 1;
            s << el << ' ' << l.node_at(k, e) << ' ' << l.node_at(k, e + 1) << '\n';
        }
    }
    // Pier members from the girder node down to the foot.
    for (std::size_t k = 0; k < b.piers.size(); ++k)
        for (int e = 0; e < b.piers[k].elements; ++e)
            s << l.pier_first_element[k] + e << ' ' << (e == 0 ? b.piers[k].node : l.pier_first_node[k] + e - 1) << ' '
              << l.pier_first_node[k] + e << '\n';
    if (b.node_depth.empty()) {
        s << "over\n1 1 1 1\n" << l.girder_elements << " 1 1\n";
    } else {
        s << "over\n";
        for (int e = 1; e <= l.girder_elements; ++e) {
            const bool given = static_cast<std::size_t>(e) <= b.end_types.size();
            const std::array<int, 2> t = given ? b.end_types[static_cast<std::size_t>(e - 1)] : std::array<int, 2>{e, e + 1};
            s << e << ' ' << t[0] << ' ' << t[1] << '\n';
        }
    }
    if (piers) s << l.girder_elements + 1 << " 2 2 1\n" << l.nelem << " 2 2\n";
    s << "over\n";
    s << "1 1 1\n" << l.nelem << " 1\nover\n";
    const std::string radius = b.radius >= 1.0e19 ? "1.0E20" : std::to_string(b.radius);
    if (b.radius_stretches.empty()) {
        s << "1 " << radius << " 1\n" << l.girder_elements << ' ' << radius << "\n";
    } else {
        int first = 1;
        for (const auto& [last, r] : b.radius_stretches) {
            s << first << ' ' << std::to_string(r) << " 1\n" << last << ' ' << std::to_string(r) << '\n';
            first = last + 1;
        }
    }
    if (piers) s << l.girder_elements + 1 << " 1.0E20 1\n" << l.nelem << " 1.0E20\n";
    s << "over\n";
    s << "1 1.0 1\n" << l.nelem << " 1.0\nover\n0\n";
    // Node Z, node Y, deck nodes.
    for (int k = 0; k < b.spans; ++k) {
        for (int e = 0; e <= b.per_span; ++e) {
            if (!b.joined && k > 0 && e == 0) continue;
            const int n = l.node_at(k, e);
            const double z = b.node_z.empty() ? k * b.span + e * len : b.node_z[static_cast<std::size_t>(n - 1)];
            s << n << ' ' << z << '\n';
        }
    }
    if (b.loose_node) s << l.girder_nodes << " 0.0\n";
    // A pier's nodes at the Z of its girder node, Y (downwards) to its foot.
    const auto node_z_of = [&](int n) { return b.node_z.empty() ? (n - 1) * len : b.node_z[static_cast<std::size_t>(n - 1)]; };
    for (std::size_t k = 0; k < b.piers.size(); ++k)
        for (int e = 1; e <= b.piers[k].elements; ++e) s << l.pier_first_node[k] + e - 1 << ' ' << node_z_of(b.piers[k].node) << '\n';
    if (b.deck_top.empty()) {
        s << "over\n1 0.0 1\n" << l.girder_nodes << " 0.0\n";
    } else {
        s << "over\n";
        for (std::size_t n = 0; n < b.deck_top.size(); ++n) s << n + 1 << ' ' << b.deck_top[n] << '\n';
    }
    for (std::size_t k = 0; k < b.piers.size(); ++k)
        for (int e = 1; e <= b.piers[k].elements; ++e)
            s << l.pier_first_node[k] + e - 1 << ' ' << b.piers[k].height * e / b.piers[k].elements << '\n';
    s << "over\n";
    s << "1 1 1\n" << deck << ' ' << deck << "\nover\n";
    for (int k = 0; k + 1 < b.spans && b.joined; ++k)
        s << k + 1 << ' ' << l.node_at(k, b.per_span) << ' ' << l.node_at(k + 1, 0) << " 111111111 2\n";
    if (npmsu > 0) s << "over\n";
    // Displacement node: the first span's midspan; check sections: the first span's midspan
    // (J end of its middle element) and the first element's I end.
    s << "1 "
      << (b.loose_node ? l.npoin : b.displacement_node > 0 ? b.displacement_node : l.node_at(0, b.per_span / 2))
      << "\nover\n";
    if (b.check_sections && b.sections.empty())
        s << "1 2 0 " << b.span << "\n1 " << b.per_span / 2 << " 1\n2 1 0\nover\n";
    if (b.check_sections && !b.sections.empty()) {
        s << "1 " << b.sections.size() << " 0 " << b.span << '\n';
        for (std::size_t k = 0; k < b.sections.size(); ++k)
            s << k + 1 << ' ' << b.sections[k].first << ' ' << b.sections[k].second << '\n';
        s << "over\n";
    }
    const double w = b.half_width, d = b.depth;
    const auto rectangle = [&](double h) {
        s << w << " 0.0 " << w << ' ' << h / 4 << ' ' << w << ' ' << h / 2 << ' ' << w << ' ' << 3 * h / 4 << ' ' << w
          << ' ' << h << " 0.0 " << h << '\n';
    };
    if (!b.node_depth.empty()) {
        s << b.node_depth.size() << " 0 0\n";
        for (double h : b.node_depth) rectangle(h);
    } else if (b.outline.empty()) {
        s << (piers ? "1 1 0\n" : "1 0 0\n");
        rectangle(d);
    } else {
        s << "1 0 " << b.ncell << '\n';
        for (double v : b.outline) s << v << ' ';
        s << '\n';
        if (b.ncell >= 100) s << b.torsion << '\n';
    }
    if (piers) s << b.pier_b << ' ' << b.pier_h << '\n';
    const auto torsion_and_ex = [&](int type) {
        const std::size_t t = static_cast<std::size_t>(type - 1);
        // An offset of 0 is written as the templates write it ("0.0"), so that a test can find the line.
        const std::string ex = b.bearing_ex[t] == 0.0 ? std::string("0.0") : std::to_string(b.bearing_ex[t]);
        return std::string(b.bearing_torsion[t] ? " 1.0E12 " : " 0.0 ") + ex + '\n';
    };
    s << "1 1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0" << torsion_and_ex(1)
      << (b.cantilever ? "2 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12" : "2 0.0 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0")
      << torsion_and_ex(2)
      << (b.distortion_held ? "3 0.0 0.0 0.0 0.0 0.0 0.0 1.0E12 0.0 0.0 0.0\n" : "")
      << (piers ? "3 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 1.0E12 0.0\n" : "") << "over\n";
    for (std::size_t k = 0; k < supports.size(); ++k)
        s << k + 1 << ' ' << supports[k].first << " 1 999 " << supports[k].second << '\n';
    s << "over\n" << b.ifcreep << ' ' << b.ifshrink << "\n0.8 0.4 " << b.humidity << " 7.0\n0.0\n";
    if (b.tendons.empty()) {
        s << "0 0\n";
    } else {
        s << b.tendons.size() << " 1\n";
        for (std::size_t k = 0; k < b.tendons.size(); ++k) s << k + 1 << ' ' << b.tendons[k].points.size() << '\n';
        s << "over\n";
        for (const BeamTendon& t : b.tendons)
            for (const auto& p : t.points) s << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
        s << "over\n" << b.tendons.size() << '\n';
        for (std::size_t k = 0; k < b.tendons.size(); ++k) {
            const BeamTendon& t = b.tendons[k];
            s << k + 1 << ' ' << k + 1 << " 1 " << t.ins << ' ' << t.iasm << ' ' << t.irmv << ' ' << t.itens << '\n';
        }
        s << "over\n";
        for (std::size_t k = 0; k < b.tendons.size(); ++k) {
            s << k + 1;
            for (double v : b.tendons[k].placement) s << ' ' << v;
            s << '\n';
        }
        s << "over\n1";
        for (double v : b.tendon_material) s << ' ' << v;
        s << '\n';
    }
    s << b.date2 << ' ' << b.q2;
    if (b.ex2 != 0.0) s << ' ' << b.ex2;
    s << '\n' << b.loss_stages.size() << '\n';
    for (std::size_t k = 0; k < b.loss_stages.size(); ++k)
        s << b.loss_stages[k] << (k + 1 == b.loss_stages.size() ? "\n" : " ");
    for (int st = 1; st <= b.stages; ++st) {
        const double end = st == b.stages && b.last_stage_end > 0 ? b.last_stage_end : 30.0 * st;
        s << st << ' ' << 30 * (st - 1) << ".0 " << end << " 0\n";
        const bool loaded = st == b.stages && !b.last_stage_loads.empty();
        s << (loaded ? b.last_stage_loads.size() : 0) << '\n';
        for (std::size_t k = 0; loaded && k < b.last_stage_loads.size(); ++k) {
            const auto& r = b.last_stage_loads[k];
            s << k + 1 << ' ' << r[0] << ' ' << r[1] << ' ' << r[2] << ' ' << r[3] << '\n';
        }
        if (loaded) s << "over\n";
    }
    // A user gradient: the temperature change per degree at the section's five node lines (the
    // outline's levels 0, d/4, d/2, 3d/4, d), linear from 1 at the top to 0 at the bottom.
    const bool temperature = b.dt1 != 0.0 || b.dt2 != 0.0 || b.gradient != 0.0;
    const int itemp = b.gradient != 0.0 ? 3 : temperature ? 1 : 0;
    s << itemp << ' ' << (b.settled_support > 0 ? 1 : 0) << " 0 " << b.iearth << '\n';
    if (temperature) s << b.dt1 << ' ' << b.dt2 << '\n';
    if (itemp == 3) s << b.gradient << "\n1 1.0 0.75 0.5 0.25 0.0\n";
    if (b.settled_support > 0) s << "1\n" << b.settled_support << " 0.0 " << b.settlement << " 0.0\n";
    s << b.live_loads.size() << '\n';
    for (const auto& lanes : b.live_loads) {
        s << "15 " << lanes.size() << '\n';
        for (const auto& p : lanes) s << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << p[3] << ' ' << p[4] << '\n';
    }
    s << "2 2\n1 " << deck << "\n";
    if (b.iearth > 0)
        s << b.nfreq << '\n' << b.nsoil << ' ' << b.c1 << ' ' << b.c2 << ' ' << b.intensity << " 0.0\n";
    // Chapter 12: check mode with every stage a check stage, or the estimate mode.
    if (!b.check_sections) {
        s << "0\n1200.0 280.0 280.0 0.2 1.0E-3\n";
        return s.str();
    }
    s << "1\n" << b.stages << '\n';
    for (int st = 1; st <= b.stages; ++st) s << st << (st == b.stages ? "\n" : " ");
    // The haunches' levels below the deck top of each section type: 0 and the depth.
    s << "0\n3.142E-4 280.0\n";
    if (b.node_depth.empty()) s << "0.0 " << d << '\n';
    for (double h : b.node_depth) s << "0.0 " << h << '\n';
    return s.str();
}

}  // namespace varl::test
