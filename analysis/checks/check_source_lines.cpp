#include "analysis/checks/check_source_lines.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string_view>

#include "analysis/program/data_line_note.h"

namespace varl::checks {
namespace {

using files::DataItem;
using files::DataLines;

// The control values noted on each stage's own rows (its head's generation code and its load count).
constexpr std::array<std::string_view, 2> kStageValues = {files::value_name::kIauto, files::value_name::kNelod};

// The last number of a kind's items when all of them are meant.
constexpr long kEvery = std::numeric_limits<long>::max();

// The lines of every item of `kind` whose number lies in first..last (a kind's numbers are the
// keys of its items; a value's names are not numbers and never match).
std::vector<long> kind_lines(const DataLines& d, DataItem kind, long first, long last) {
    std::vector<long> v;
    for (const auto& [key, lines] : d.items()) {
        if (key.first != static_cast<int>(kind)) continue;
        const long number = std::stol(key.second);
        if (number >= first && number <= last) v.insert(v.end(), lines.begin(), lines.end());
    }
    std::sort(v.begin(), v.end());
    return v;
}

// The run of lines from the first of `lines` to the last: a block of the data file (a chapter's
// items with the comment lines between them).
std::vector<long> block(const std::vector<long>& lines) {
    return lines.empty() ? std::vector<long>() : files::line_run(lines.front(), lines.back());
}

// The lines of the items of `kind` numbered `numbers`, ascending.
std::vector<long> items_lines(const DataLines& d, DataItem kind, const std::vector<int>& numbers) {
    std::vector<long> v;
    for (const int n : numbers) {
        const std::span<const long> l = d.lines(kind, n);
        v.insert(v.end(), l.begin(), l.end());
    }
    return files::merged_lines({v});
}

std::string numbers_text(const std::vector<int>& numbers) {
    std::string t;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (std::find(numbers.begin(), numbers.begin() + static_cast<long>(k), numbers[k]) !=
            numbers.begin() + static_cast<long>(k))
            continue;
        t += (t.empty() ? "" : "、") + std::to_string(numbers[k]);
    }
    return t;
}

}  // namespace

std::string check_source_note(const DataLines& d, const CheckSource& s) {
    std::vector<std::string> parts;
    const auto part = [&](const std::string& what, std::span<const long> lines) {
        const std::string text = files::data_line_text(lines);
        if (!text.empty()) parts.push_back(what + "(" + text + ")");
    };
    const bool at_stage = s.stage > 0;
    if (s.element > 0) {
        const std::vector<long> element =
            at_stage ? files::merged_lines({d.lines(DataItem::element_nodes, s.element),
                                            d.lines(DataItem::element_sections, s.element),
                                            d.lines(DataItem::element_install, s.element)})
                     : std::vector<long>(d.lines(DataItem::element_sections, s.element).begin(),
                                         d.lines(DataItem::element_sections, s.element).end());
        part("单元" + std::to_string(s.element), element);
    }
    const auto numbered = [&](const std::string& word, DataItem kind, const std::vector<int>& numbers) {
        if (!numbers.empty()) part(word + numbers_text(numbers), items_lines(d, kind, numbers));
    };
    numbered("截面类型", DataItem::section_type, s.section_types);
    if (at_stage) {
        numbered("节点", DataItem::node, s.nodes);
        numbered("刚构结点", DataItem::joint, s.joints);
    }
    if (at_stage || s.tendons) part("钢束", program::lines_to_next(d, kind_lines(d, DataItem::tendon, 1, kEvery)));
    if (at_stage) {
        part(s.stage == 1 ? std::string("第1阶段") : "第1至" + std::to_string(s.stage) + "阶段",
             program::lines_to_next(d, kind_lines(d, DataItem::stage, 1, s.stage), kStageValues));
        part("支座类型", block(kind_lines(d, DataItem::support_type, 1, kEvery)));
        part("支座", block(kind_lines(d, DataItem::support, 1, kEvery)));
        numbered("支座处单元", DataItem::element_nodes, s.members);
    }
    if (parts.empty()) return "";
    std::string note = "; 该截面的数据: ";
    for (std::size_t k = 0; k < parts.size(); ++k) note += (k ? ", " : "") + parts[k];
    return note;
}

}  // namespace varl::checks
