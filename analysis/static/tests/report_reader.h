// Reading the tables of a stage report back by their columns: node displacement lines (I4 and
// E15.6 values, the last four on a continuation line), element force lines (I4, 4X, "I", F14.3
// values; continuation, "J" and continuation lines) and support reaction lines (I3, I4, F12.2
// values). A table is the block after the first heading line that holds `section` (for example
// "单元内力---") and the case title `title`; it ends at the next line of 79 "_". Also the loss rows
// that follow a member end's row of the prestress tables.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace varl::test {

struct ReportTables {
    std::map<int, std::vector<double>> nodes;     // node -> w u theta_y v theta_x W2 kz W1 theta_z
    std::map<int, std::vector<double>> elements;  // element -> end I nine values, end J nine values
    std::map<int, std::vector<double>> supports;  // support -> Rx Ry Rz Rmx Rmy Rmz EXo
};

inline std::vector<double> fixed_fields(const std::string& line, std::size_t from, std::size_t width, int n) {
    std::vector<double> out;
    for (int k = 0; k < n; ++k) {
        const std::size_t at = from + width * static_cast<std::size_t>(k);
        if (at >= line.size()) break;
        out.push_back(std::stod(line.substr(at, width)));
    }
    return out;
}

// The block of `lines` (UTF-8) that starts after the heading holding both `section` and `title`,
// up to the next rule of underscores.
inline std::vector<std::string> report_block(const std::vector<std::string>& lines, const std::string& section,
                                             const std::string& title) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : lines) {
        if (!in) {
            in = l.find(section) != std::string::npos && l.find(title) != std::string::npos;
            continue;
        }
        if (l.rfind(std::string(20, '_'), 0) == 0) break;
        out.push_back(l);
    }
    return out;
}

inline bool starts_with_number(const std::string& l, std::size_t width) {
    if (l.size() < width) return false;
    const std::string head = l.substr(0, width);
    const std::size_t p = head.find_first_not_of(' ');
    return p != std::string::npos && std::isdigit(static_cast<unsigned char>(head[p])) &&
           head.find_first_not_of("0123456789", p) == std::string::npos;
}

inline ReportTables read_report_tables(const std::vector<std::string>& lines, const std::string& title) {
    ReportTables t;
    const std::vector<std::string> nodes = report_block(lines, "节点位移---", title);
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        if (!starts_with_number(nodes[i], 4) || nodes[i].size() < 79) continue;
        std::vector<double> v = fixed_fields(nodes[i], 4, 15, 5);
        const std::vector<double> more = fixed_fields(nodes[i + 1], 4, 15, 4);
        v.insert(v.end(), more.begin(), more.end());
        t.nodes[std::stoi(nodes[i].substr(0, 4))] = v;
        ++i;
    }
    const std::vector<std::string> elements = report_block(lines, "单元内力---", title);
    for (std::size_t i = 0; i + 3 < elements.size(); ++i) {
        const std::string& l = elements[i];
        if (!starts_with_number(l, 4) || l.size() < 9 || l[8] != 'I') continue;
        std::vector<double> v = fixed_fields(l, 9, 14, 5);
        for (const std::string* m : {&elements[i + 1], &elements[i + 2], &elements[i + 3]}) {
            const std::vector<double> more = fixed_fields(*m, 9, 14, m == &elements[i + 2] ? 5 : 4);
            v.insert(v.end(), more.begin(), more.end());
        }
        t.elements[std::stoi(l.substr(0, 4))] = v;
        i += 3;
    }
    const std::vector<std::string> supports = report_block(lines, "支座反力---", title);
    for (const std::string& l : supports) {
        if (!starts_with_number(l, 3) || l.size() < 7 + 12 * 7) continue;
        t.supports[std::stoi(l.substr(0, 3))] = fixed_fields(l, 7, 12, 7);
    }
    return t;
}

// The title of the prestress tables of a stage report.
inline const std::string kPrestressTitle = "<<<单元预加力 PRESTRESSING LOADS OF ELEMENTS (阶段 STAGE: ";

// Index of the first line that holds `text` (npos when none).
inline std::size_t find_line(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return std::string::npos;
}

// The loss row (I4, 6F13.3) of tendon t that follows the prestress row of member e, end `end`.
inline std::vector<double> loss_row(const std::vector<std::string>& lines, int e, char end, int t) {
    char head[16];
    std::snprintf(head, sizeof head, "%5d   %c", e, end);
    const std::size_t row = find_line(lines, head, find_line(lines, kPrestressTitle));
    if (row == std::string::npos) return {};
    for (std::size_t i = row + 1; i < lines.size() && i < row + 40; ++i) {
        const std::string& l = lines[i];
        if (l.size() == 5 + 4 + 6 * 13) break;  // the next prestress row
        if (l.size() == 4 + 6 * 13 && starts_with_number(l, 4) && std::stoi(l.substr(0, 4)) == t)
            return fixed_fields(l, 4, 13, 6);
    }
    return {};
}

}  // namespace varl::test
