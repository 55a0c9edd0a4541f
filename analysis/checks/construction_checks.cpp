#include "analysis/checks/construction_checks.h"

#include <stdexcept>

namespace varl::checks {

std::vector<std::vector<ConstructionRecord>> check_construction_stages(const CheckData& d,
                                                                        std::span<const std::array<float, 2>> stresses,
                                                                        const StressLimitEdition& e, DesignCode code,
                                                                        const std::string& geometry_path,
                                                                        ConstructionProgress progress) {
    if (stresses.size() < d.construction_points())
        throw std::invalid_argument("check_construction_stages: fewer stage stresses than construction check points");
    std::vector<std::vector<ConstructionRecord>> out;
    std::size_t s = 0;  // the record of CheckSectionStageFile, advanced for every check section
    const std::size_t total = d.construction_points();
    out.reserve(d.points.construction.size());
    for (std::size_t i = 0; i < d.points.construction.size(); ++i) {
        const std::vector<ConstructionPoint>& points = d.points.construction[i];
        std::vector<ConstructionRecord>& stage = out.emplace_back();
        stage.reserve(points.size());
        for (std::size_t j = 0; j < points.size(); ++j, ++s) {
            const ConstructionPoint& p = points[j];
            ConstructionRecord& r = stage.emplace_back();
            if (progress != nullptr) progress(s + 1, total);
            if (!p.complete) continue;
            const ConcreteRecord c = d.concrete(p.material, i, j, geometry_path);
            // A grade the highway code does not admit stops here (the railway strengths take any grade).
            if (code != DesignCode::Railway) (void)concrete_strengths_by_grade(code, c.grade);
            r.checked = true;
            r.limits = construction_limits(e, c.grade, c.fc_data, c.ft_data);
            r.top = stresses[s][0] / 1000.0f;
            r.bottom = stresses[s][1] / 1000.0f;
            r.marks = check_construction_edges(r.top, r.bottom, r.limits);
        }
    }
    return out;
}

}  // namespace varl::checks
