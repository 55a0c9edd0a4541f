#include "analysis/checks/check_inputs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "analysis/checks/check_error.h"
#include "analysis/runtime/files.h"

namespace varl::checks {

double data_decimal(float v) {
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, v);
    *r.ptr = '\0';
    return std::strtod(text, nullptr);
}

namespace {

// Beyond this depth (m) a tendon or duct does not reach the section; it is then put at 1 m.
constexpr double kFarDepth = 1e10, kNeutralDepth = 1.0;

}  // namespace

void neutralise_far_tendons(files::CheckPointGeometry& p) {
    for (files::ActiveTendon& t : p.active)
        if (std::fabs(t.level) > kFarDepth) t.astel = 0, t.ins = 0, t.level = static_cast<float>(kNeutralDepth);
    for (files::PassingTendon& t : p.passing)
        if (std::fabs(t.level) > kFarDepth) t.atube = 0, t.ins = 0, t.level = static_cast<float>(kNeutralDepth);
}

TorsionCore torsion_core(const files::CheckInputFile& input, int section_type, double depth) {
    const double w = data_decimal(input.torsion_widths.at(static_cast<std::size_t>(section_type - 1)));
    if (!(std::min(w, depth) > kTorsionCover)) {
        char text[160];
        std::snprintf(text, sizeof text, "截面类型%d的抗扭宽度%.3fm或梁高%.3fm不大于%.2fm, 抗扭核心无面积",
                      section_type, w, depth, kTorsionCover);
        fail((std::string("错误！") + text).c_str());
    }
    return {w, w - kTorsionCover, depth - kTorsionCover};
}

bool check_point_complete(const files::CheckPointGeometry& p) { return !p.active.empty() && !p.passing.empty(); }

ConstructionPoint construction_point(const files::CheckPointGeometry& p) {
    return {p.material, check_point_complete(p)};
}

std::size_t CheckData::construction_points() const {
    std::size_t n = 0;
    for (const std::vector<ConstructionPoint>& stage : points.construction) n += stage.size();
    return n;
}

ConcreteRecord CheckData::concrete(std::int32_t material, std::size_t stage, std::size_t section,
                                   const std::string& path) const {
    if (material < 1 || static_cast<std::size_t>(material) > input.materials.size())
        throw FileError("CheckPointGeometryFile " + path + ", check stage " + std::to_string(stage + 1) +
                        ", check section " + std::to_string(section + 1) + ": material " +
                        std::to_string(material) + " lies outside 1.." + std::to_string(input.materials.size()) +
                        ", the materials of CheckInputFile");
    const std::array<float, 7>& m = input.materials[static_cast<std::size_t>(material - 1)];
    return {data_decimal(m[2]), data_decimal(m[3]), data_decimal(m[4])};
}

ServiceRecords::ServiceRecords(std::span<const std::int32_t> cpidx, std::size_t m, const std::string& list_path)
    : point_(m, cpidx.size()), npchk_(cpidx.size()) {
    const std::string where = "CheckStageListFile " + list_path + ", the service stage's record: ";
    for (std::size_t g = 0; g < cpidx.size(); ++g) {
        const std::int32_t j = cpidx[g];
        if (j == 0) continue;
        if (j < 0 || static_cast<std::size_t>(j) > m)
            throw FileError(where + "CPIDX(" + std::to_string(g + 1) + ") = " + std::to_string(j) +
                            " lies outside 0.." + std::to_string(m) + ", the service check sections");
        if (point_[static_cast<std::size_t>(j - 1)] != npchk_)
            throw FileError(where + "CPIDX(" + std::to_string(g + 1) + ") = " + std::to_string(j) +
                            " names a place an earlier check point holds");
        point_[static_cast<std::size_t>(j - 1)] = g;
    }
    for (std::size_t j = 0; j < m; ++j)
        if (point_[j] == npchk_)
            throw FileError(where + "no check point holds place " + std::to_string(j + 1) + " of the " +
                            std::to_string(m) + " service check sections");
}

std::size_t ServiceRecords::record(std::size_t q, std::size_t j, std::size_t k) const {
    return 10 * npchk_ * q + 10 * point_[j] + k;
}

namespace {

// The checks of one group of CheckPointGeometryFile against CheckInputFile's tables.
void check_point_group(const files::CheckPointGeometry& p, const files::CheckInputFile& input, std::size_t g,
                       const std::string& path) {
    const std::string where = "CheckPointGeometryFile " + path + ", check section " + std::to_string(g + 1) +
                              " of the file: ";
    if (p.section_type < 1 || p.section_type > input.nsect)
        throw FileError(where + "section type " + std::to_string(p.section_type) + " lies outside 1.." +
                        std::to_string(input.nsect) + ", the section types of CheckInputFile");
    if (p.material < 1 || p.material > input.nmate)
        throw FileError(where + "material " + std::to_string(p.material) + " lies outside 1.." +
                        std::to_string(input.nmate) + ", the materials of CheckInputFile");
    for (const files::ActiveTendon& t : p.active)
        if (t.istlm < 1 || t.istlm > input.nstlm)
            throw FileError(where + "tendon steel " + std::to_string(t.istlm) + " lies outside 1.." +
                            std::to_string(input.nstlm) + ", the tendon materials of CheckInputFile");
}

std::string count_mismatch(const std::string& path, std::size_t groups, std::size_t total) {
    return "CheckPointGeometryFile " + path + " holds " + std::to_string(groups) +
           " check sections, but CheckInputFile's check stages list " + std::to_string(total) +
           "; run the input check (varl-in) again";
}

}  // namespace

CheckPoints read_points_by_stage(const std::string& path, const files::CheckInputFile& input) {
    std::vector<std::size_t> counts;  // per check stage, its check sections
    for (std::int32_t n : input.pair_counts) counts.push_back(static_cast<std::size_t>(std::max(n, 0)));
    const std::size_t total = std::accumulate(counts.begin(), counts.end(), std::size_t{0});
    CheckPoints out;
    if (!counts.empty()) {
        out.construction.resize(counts.size() - 1);
        for (std::size_t s = 0; s + 1 < counts.size(); ++s) out.construction[s].reserve(counts[s]);
        out.service.reserve(counts.back());
    }
    std::size_t stage = 0, placed = 0, groups = 0;  // placed: the groups of `stage` so far
    files::read_check_point_geometry_file(path, [&](std::size_t g, files::CheckPointGeometry&& p) {
        groups = g + 1;
        if (g >= total) return;  // counted only: the mismatch is reported once the file is read
        neutralise_far_tendons(p);
        check_point_group(p, input, g, path);
        for (; placed == counts[stage]; placed = 0) ++stage;
        ++placed;
        if (stage + 1 < counts.size())
            out.construction[stage].push_back(construction_point(p));
        else
            out.service.push_back(std::move(p));
    });
    if (groups != total) throw FileError(count_mismatch(path, groups, total));
    return out;
}

}  // namespace varl::checks
