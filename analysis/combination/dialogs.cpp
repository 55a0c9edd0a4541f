#include "analysis/combination/dialogs.h"

#include "analysis/program/program.h"
#include "common/gbk.h"

namespace varl::combination {

namespace {

constexpr const char* kServiceList = "service";
constexpr const char* kUltimateList = "ultimate";

constexpr std::string_view kCodeNote =
    "依据规范：  1.公路桥规 JTG D60-2004  2.公路桥规 JTJ 021-89  3.铁路桥规 TB 10002.1-99";
constexpr std::string_view kPrestressWarning =
    "注意：若用该组合进行截面验算，则当组合中包括自重\n"
    "      时，不应同时包括预应力初内力，因其值由程序\n"
    "      自动传递给验算模块。当组合中不包括自重时，\n"
    "      则程序不会自动传递预应力初内力给验算模块。";

DialogField choice(const char* id, std::string_view label, std::initializer_list<std::string_view> options) {
    DialogField f;
    f.kind = DialogField::Choice;
    f.id = id;
    f.label = gbk(label);
    for (std::string_view o : options) f.options.push_back(gbk(o));
    return f;
}

DialogField selection_list(const char* id, std::string_view label, const std::vector<ListItem>& items) {
    DialogField f;
    f.kind = DialogField::MultiList;
    f.id = id;
    f.label = gbk(label);
    for (const ListItem& i : items) f.options.push_back(gbk(i.name_utf8));
    f.selected.assign(items.size(), false);
    return f;
}

}  // namespace

DialogSpec mode_dialog() {
    DialogSpec d;
    d.id = "combine";
    d.title = gbk("内力组合");
    d.cancel = true;
    d.fields = {choice("mode", "内力组合方式", {"自动组合", "人工组合"}),
                choice("code", "依据的规范", {"公路或城市", "铁路"})};
    return d;
}

Mode mode_of(const DialogValues& v) {
    return v.chosen("mode") == 1 ? Mode::Manual : Mode::Automatic;
}

Family family_of(const DialogValues& v) {
    return v.chosen("code") == 1 ? Family::Railway : Family::Highway;
}

DialogSpec selection_dialog(const LoadData& d, Family family) {
    const std::vector<ListItem> items = selection_items(d);
    DialogSpec s;
    s.id = "manual";
    s.title = gbk("内力组合----人工组合");
    s.required = true;
    s.cancel = true;
    s.notes = {gbk(kCodeNote), gbk(kPrestressWarning)};
    s.fields = {selection_list(kServiceList, "使用极限状态或铁路组合  请选择组合内容：", items),
                selection_list(kUltimateList, "承载能力极限状态  请选择组合内容：",
                               family == Family::Highway ? items : std::vector<ListItem>{})};
    return s;
}

std::vector<int> chosen_items(const DialogValues& v, const char* id, const std::vector<ListItem>& items) {
    std::vector<int> out;
    for (int i : v.selected(id))
        if (static_cast<std::size_t>(i) < items.size()) out.push_back(items[static_cast<std::size_t>(i)].data);
    return out;
}

CombinationChoice choose_combination_contents(const LoadData& d, Edition e) {
    program::show_u8("内力组合", {15 * program::kCellWidth, 5 * program::kCellHeight, 9, 15, 2});
    CombinationChoice c;
    const DialogValues mode = run_dialog(mode_dialog());
    c.mode = mode_of(mode);
    c.family = family_of(mode);
    if (c.mode != Mode::Manual) return c;
    const std::vector<ListItem> items = selection_items(d);
    const DialogValues lists = run_dialog(selection_dialog(d, c.family));
    c.tables = manual_factor_tables(d, c.family, e, chosen_items(lists, kServiceList, items),
                                    chosen_items(lists, kUltimateList, items));
    return c;
}

}  // namespace varl::combination
