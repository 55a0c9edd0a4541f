#include "analysis/input/run_state.h"
#include "analysis/input/model.h"

#include <cmath>
#include <string>

#include "analysis/input/checks.h"
#include "analysis/input/input_run.h"
#include "analysis/input/table_reader.h"
#include "analysis/mechanics/member_axis.h"
#include "analysis/runtime/format.h"
#include "common/gbk.h"

namespace varl::input {


double element_length(const ModelTables& m, int e) {
    const std::int32_t n1 = m.ipoin(e), n2 = m.jpoin(e);
    const auto npoin = static_cast<std::int32_t>(m.z.size());
    if (n1 < 1 || n1 > npoin || n2 < 1 || n2 > npoin) return 0;
    const std::size_t i = static_cast<std::size_t>(n1 - 1), j = static_cast<std::size_t>(n2 - 1);
    const std::size_t k = static_cast<std::size_t>(e - 1);
    const std::array<float, 2> d = k < m.centroid_offsets.size() ? m.centroid_offsets[k] : std::array<float, 2>{};
    return member_length(m.y[i], m.z[i], m.y[j], m.z[j], d[0], d[1]);
}

namespace {

std::vector<MemberEnds> member_ends(const ModelTables& m) {
    std::vector<MemberEnds> members(static_cast<std::size_t>(m.nelem()));
    for (int e = 1; e <= m.nelem(); ++e) members[static_cast<std::size_t>(e - 1)] = {m.ipoin(e), m.jpoin(e), m.isect(e), m.jsect(e)};
    return members;
}

}  // namespace

std::vector<std::array<float, 2>> element_centroid_offsets(const ModelTables& m, std::span<const float> yo) {
    return centroid_offsets(member_ends(m), m.deck_nodes, yo, static_cast<int>(m.z.size()));
}

std::vector<double> deck_node_levels(const ModelTables& m, std::span<const float> yo) {
    return mechanics::deck_node_levels(member_ends(m), m.deck_nodes, yo, static_cast<int>(m.z.size()));
}

bool is_straight_radius(float r) {
    return std::fabs(r) > kStraightElementRadius;
}

std::optional<RadiusFault> find_radius_fault(const ModelTables& m) {
    const int nelem = static_cast<int>(m.end_nodes.size() / 2);
    const int npoin = static_cast<int>(m.z.size());
    for (int e = 1; e <= nelem && e <= static_cast<int>(m.radius.size()); ++e) {
        const float r = m.radius[static_cast<std::size_t>(e - 1)];
        if (std::isfinite(r) && is_straight_radius(r)) continue;
        const int i = m.ipoin(e), j = m.jpoin(e);
        if (i < 1 || i > npoin || j < 1 || j > npoin) continue;
        const double chord = std::fabs(static_cast<double>(m.z[static_cast<std::size_t>(j - 1)]) -
                                       static_cast<double>(m.z[static_cast<std::size_t>(i - 1)]));
        // An arc of radius R spans a chord of at most 2|R|; R = 0 spans nothing and would divide
        // the element's length in the plan-angle sums of the static analysis.
        if (!std::isfinite(r) || r == 0.0f || std::fabs(static_cast<double>(r)) < 0.5 * chord) {
            return RadiusFault{e, r, static_cast<float>(chord)};
        }
    }
    return std::nullopt;
}

namespace {

// A formatted number without the blanks around it.
std::string trimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::vector<long> node_coordinate_lines(const ModelTables& m, std::int32_t n) {
    std::vector<long> lines = row_origin_lines(m.z_lines, m.z_run_lines, n);
    for (long l : row_origin_lines(m.y_lines, m.y_run_lines, n)) lines.push_back(l);
    return lines;
}

std::vector<long> element_node_lines(const ModelTables& m, std::int32_t e) {
    std::vector<long> lines;
    if (e < 1) return lines;
    const std::size_t at = 2 * static_cast<std::size_t>(e - 1);
    for (std::size_t k = at; k < at + 2 && k < m.end_nodes.size(); ++k) {
        for (long l : node_coordinate_lines(m, m.end_nodes[k])) lines.push_back(l);
    }
    return lines;
}

std::vector<long> element_row_lines(const ModelTables& m, std::int32_t e) {
    return row_origin_lines(m.end_node_lines, m.end_node_run_lines, e);
}

void check_element_radii(RunState& run) {
    const std::optional<RadiusFault> fault = find_radius_fault(run.model);
    if (!fault) return;
    const std::string r = trimmed(fformat("(G13.5)", {fault->radius}));
    const std::string half = trimmed(fformat("(F12.3)", {0.5f * fault->chord}));
    // The row that gave the radius, the generation run that wrote it, or the rows around it.
    const ModelTables& m = run.model;
    const std::string radius_place = row_origin(m.radius_lines, m.radius_run_lines, fault->element);
    // The chord comes from the coordinates of the element's two nodes.
    const std::vector<long> node_lines = element_node_lines(m, fault->element);
    fail_data_error(run,
                    {error_line(" 单元" + fixed_int(fault->element, 4) + "的曲率半径R=" + r +
                                "不能构成圆弧: |R|应不小于弦长的一半" + half +
                                radius_place + ", 弦长由两端节点的坐标" + at_data_line_list(node_lines) + "得出"),
                     gbk("        (直线单元请填|R|>10000的数, 如1.0E10; R=0不表示直线)")},
                    ErrorScreen::MarkError);
}

std::vector<std::uint8_t> deck_node_mask(const ModelTables& m) {
    const int npoin = static_cast<int>(m.z.size());
    std::vector<std::uint8_t> deck(static_cast<std::size_t>(npoin) + 1, 0);
    for (std::int32_t n : m.deck_nodes)
        if (n >= 1 && n <= npoin) deck[static_cast<std::size_t>(n)] = 1;
    return deck;
}

}  // namespace varl::input
