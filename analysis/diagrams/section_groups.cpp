#include "analysis/diagrams/section_groups.h"

#include <algorithm>
#include <cmath>

#include "analysis/diagrams/plan_drawing.h"
#include "analysis/files/codec_support.h"
#include "analysis/files/stage_files.h"
#include "analysis/runtime/files.h"
#include "analysis/runtime/run_stop.h"
#include "common/gbk.h"

namespace varl::diagrams {

SectionGroups read_section_groups(const std::string& path) {
    files::RecordSource src(path, "StageForceFile");
    const files::StageForceHeader h = files::read_stage_force_model_records(src);
    if (h.check_points.empty())
        throw RunStop{kErrorExitCode, false, "StageForceFile " + path + ": the model has no check point to draw"};
    SectionGroups s;
    s.elements = h.check_points;
    s.bounds = h.group_bounds;
    for (const auto& level : h.check_point_levels) {
        s.x.push_back(level[0]);
        s.y.push_back(-level[1]);
    }
    return s;
}

GroupScaling scale_check_points(const SectionGroups& s, const std::string& path) {
    const auto [xlo, xhi] = std::minmax_element(s.x.begin(), s.x.end());
    const auto [ylo, yhi] = std::minmax_element(s.y.begin(), s.y.end());
    const float wx = *xhi - *xlo, wy = *yhi - *ylo;
    const float extent = std::max(wx, wy);
    if (!(extent > 0.0f))
        throw RunStop{kErrorExitCode, false, "StageForceFile " + path +
                                    ": all check points lie on one point in plan; the structure has no extent to draw"};
    const float f = kPlanSize / extent;
    GroupScaling g;
    for (std::size_t p = 0; p < s.x.size(); ++p) {
        g.x.push_back(f * s.x[p]);
        g.y.push_back(f * s.y[p]);
    }
    g.height = std::fabs(f * wy);
    return g;
}

float segment_length(std::span<const float> x, std::span<const float> y, int p, int q) {
    const float dx = x[static_cast<std::size_t>(q)] - x[static_cast<std::size_t>(p)];
    const float dy = y[static_cast<std::size_t>(q)] - y[static_cast<std::size_t>(p)];
    return std::sqrt(dx * dx + dy * dy);
}

void write_name_list(const std::string& path, std::string_view gbk_line) {
    TextFile list(path, OpenMode::CreateNew);
    list.write_line(gbk_line);
    list.close();
}

DialogSpec section_group_dialog(std::string_view id, std::string_view caption_utf8, int ng) {
    DialogSpec d;
    d.id = std::string(id);
    d.title = gbk(caption_utf8);
    d.cancel = true;
    DialogField groups;
    groups.kind = DialogField::Picks;
    groups.id = "groups";
    groups.label = gbk("欲绘图的验算截面组");
    groups.list_titles = {gbk("未选组号"), gbk("已选组号")};
    for (int k = 1; k <= ng; ++k) groups.options.push_back(std::to_string(k));
    DialogField values;
    values.id = "values";
    values.label = gbk("标数值？");
    values.checked = true;
    DialogField unchosen;
    unchosen.id = "unchosen";
    unchosen.label = gbk("是否画出未选组号所对应的结构");
    unchosen.checked = true;
    d.fields = {groups, values, unchosen};
    // In the dialog's words: the answer file's side names its lines itself.
    d.validate = [](const DialogValues& v) -> std::string {
        if (!v.picks("groups").empty()) return {};
        return gbk("请至少选择一个欲绘图的验算截面组");
    };
    return d;
}

bool GroupChoice::chosen(int g) const {
    return std::find(groups.begin(), groups.end(), g) != groups.end();
}

int GroupChoice::first_point(const SectionGroups& s) const {
    for (int g : groups)
        if (s.end(g) > s.first(g)) return s.first(g);
    return 0;
}

GroupChoice group_choice(const DialogValues& v) {
    GroupChoice c;
    for (int i : v.picks("groups")) c.groups.push_back(i + 1);
    c.values = v.checked("values");
    c.unchosen = v.checked("unchosen");
    return c;
}

}  // namespace varl::diagrams
