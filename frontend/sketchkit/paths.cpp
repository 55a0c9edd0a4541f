/*
 * Splits a stage drawing's path into folder, non-digit prefix, stage number and extension,
 * rebuilds the name for another stage with the number zero-padded to three digits, and looks that
 * file up on disk without regard to letter case. SplitStagePath feeds StageFileName, which
 * FindStageFile resolves and checks. FormatNumber and the folder, name and extension splitters
 * serve that chain; SnapValue is a standalone rounding helper.
 */
#include "frontend/sketchkit/paths.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/project_path.h"

namespace varl::sketchkit {

namespace {

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatNumber(int value, int width, char fill) {
    const bool negative = value < 0;
    // Negating as long long keeps the smallest int from overflowing. Example: -5, width 3, fill
    // '0' gives digits "5", have 2, pad 1, so "-05".
    std::string digits = std::to_string(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
    const std::size_t need = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t have = digits.size() + (negative ? 1 : 0);
    const std::size_t pad = need > have ? need - have : 0;
    if (fill == '0') return std::string(negative ? "-" : "") + std::string(pad, '0') + digits;
    return std::string(pad, fill) + (negative ? "-" : "") + digits;
}

std::string ExtractDirectory(std::string_view path) {
    const std::size_t k = LastSeparator(path);
    return k == std::string_view::npos ? std::string() : std::string(path.substr(0, k));
}

std::string FileNameOf(std::string_view path) {
    const std::size_t k = LastSeparator(path);
    return std::string(k == std::string_view::npos ? path : path.substr(k + 1));
}

std::string GetFileExtension(std::string_view path) {
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

double SnapValue(float v, float step, float base) {
    if (!(step > 0)) return v;
    // Example with base 0: v 7, step 5 gives n 1, a 5, b 10; 10 is 3 away and 5 only 2, so 5. A
    // tie keeps a, because the test below is strict.
    const double n = std::trunc((static_cast<double>(v) - base) / step);
    const double a = n * step;
    const double b = v < 0 ? a - step : a + step;
    return std::fabs(b - v) < std::fabs(a - v) ? b : a;
}

StagePath SplitStagePath(std::string_view path) {
    StagePath p;
    p.folder = ExtractDirectory(path);
    std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        p.extension = name.substr(dot + 1);
        name.resize(dot);
    }
    std::size_t i = 0;
    while (i < name.size() && !IsDigit(name[i])) ++i;
    p.prefix = name.substr(0, i);
    long long stage = 0;
    // Example: "df012" leaves i at 2, so the prefix is "df" and the stage is 12.
    for (; i < name.size() && IsDigit(name[i]) && stage < 1000000000; ++i) stage = stage * 10 + (name[i] - '0');
    p.stage = static_cast<int>(stage);
    return p;
}

std::string StageFileName(const StagePath& p, int stage) {
    std::string name = p.prefix + FormatNumber(stage, 3, '0');
    if (!p.extension.empty()) name += "." + p.extension;
    return p.folder.empty() ? name : p.folder + "/" + name;
}

std::optional<std::string> FindStageFile(const StagePath& p, int stage) {
    std::string path;
    try {
        // A PathError from the lookup counts as no file.
        path = resolve_case_insensitive(StageFileName(p, stage));
    } catch (const PathError&) {
        return std::nullopt;
    }
    std::error_code ec;
    // The error_code form reports a failed status check as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

}  // namespace varl::sketchkit
