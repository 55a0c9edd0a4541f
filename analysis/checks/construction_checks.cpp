#include "analysis/checks/construction_checks.h"

#include <stdexcept>

namespace varl::checks {

ConstructionChecks::ConstructionChecks(const CheckData& d, std::span<const std::array<float, 2>> stresses,
                                       const StressLimitEdition& e, DesignCode code, const std::string& geometry_path,
                                       ConstructionProgress progress)
    : d_(d), stresses_(stresses), limits_(d.input.materials.size()) {
    const std::size_t total = d.construction_points();
    if (stresses.size() < total)
        throw std::invalid_argument("ConstructionChecks: fewer stage stresses than construction check points");
    std::size_t s = 0;  // the record of CheckSectionStageFile, advanced for every check section
    first_.reserve(d.points.construction.size());
    for (std::size_t i = 0; i < d.points.construction.size(); ++i) {
        first_.push_back(s);
        const std::vector<ConstructionPoint>& points = d.points.construction[i];
        for (std::size_t j = 0; j < points.size(); ++j, ++s) {
            const ConstructionPoint& p = points[j];
            if (progress != nullptr) progress(s + 1, total);
            if (!p.complete) continue;
            const ConcreteRecord c = d.concrete(p.material, i, j, geometry_path);
            // A grade the highway code does not admit stops here (the railway strengths take any grade).
            if (code != DesignCode::Railway) (void)concrete_strengths_by_grade(code, c.grade);
            std::optional<ConstructionLimits>& l = limits_[static_cast<std::size_t>(p.material - 1)];
            if (!l) l = construction_limits(e, c.grade, c.fc_data, c.ft_data);
        }
    }
}

std::vector<ConstructionRecord> ConstructionChecks::stage(std::size_t i) const {
    const std::vector<ConstructionPoint>& points = d_.points.construction.at(i);
    std::vector<ConstructionRecord> out(points.size());
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (!points[j].complete) continue;
        ConstructionRecord& r = out[j];
        const std::array<float, 2>& stress = stresses_[first_[i] + j];
        r.checked = true;
        r.limits = *limits_[static_cast<std::size_t>(points[j].material - 1)];
        r.top = stress[0] / 1000.0f;
        r.bottom = stress[1] / 1000.0f;
        r.marks = check_construction_edges(r.top, r.bottom, r.limits);
    }
    return out;
}

ConstructionStages ConstructionChecks::stages_in_turn() const {
    return {stages(), [this](std::size_t i) { return stage(i); }};
}

}  // namespace varl::checks
