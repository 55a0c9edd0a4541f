#include "analysis/program/data_line_note.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "analysis/shell/shell.h"

namespace varl::program {

std::optional<files::DataLines> stop_data_lines(const RunContext& project) {
    return files::read_data_lines_for_message(project.file(files::kDataLinesFileName), data_file_path(project));
}

std::optional<files::DataLines> stop_data_lines() {
    try {
        return stop_data_lines(run_context());
    } catch (const std::exception&) {
        return std::nullopt;  // no project found yet: the stop is told without its lines
    }
}

std::vector<long> lines_to_next(const files::DataLines& d, std::span<const long> lines,
                                std::span<const std::string_view> within) {
    if (lines.empty()) return {};
    const auto [low, high] = std::minmax_element(lines.begin(), lines.end());
    long next = std::numeric_limits<long>::max();
    for (const auto& [key, item] : d.items()) {
        if (key.first == static_cast<int>(files::DataItem::value) &&
            std::find(within.begin(), within.end(), key.second) != within.end())
            continue;
        const auto after = std::upper_bound(item.begin(), item.end(), *high);
        if (after != item.end()) next = std::min(next, *after);
    }
    return files::line_run(*low, next != std::numeric_limits<long>::max() ? next - 1 : *high);
}

std::string data_lines_note(std::span<const long> lines) {
    const std::string text = files::data_line_text(lines);
    return text.empty() ? text : "(" + text + ")";
}

std::string value_lines_note(std::string_view name) {
    const std::optional<files::DataLines> d = stop_data_lines();
    return d ? data_lines_note(d->value_lines(name)) : std::string();
}

std::string value_lines_text(std::string_view name) {
    const std::optional<files::DataLines> d = stop_data_lines();
    return d ? files::data_line_text(d->value_lines(name)) : std::string();
}

std::string item_lines_note(files::DataItem kind, long number) {
    const std::optional<files::DataLines> d = stop_data_lines();
    return d ? data_lines_note(d->lines(kind, number)) : std::string();
}

}  // namespace varl::program
