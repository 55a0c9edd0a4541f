#include "analysis/diagrams/option_dialog.h"

#include <algorithm>

#include "common/gbk.h"

namespace varl::diagrams {

namespace {

DialogField& field_of(DialogValues& v, std::string_view id) {
    return const_cast<DialogField&>(v.field(id));
}

}  // namespace

std::string field_wants(const DialogField& f, std::string_view utf8_what) {
    return gbk("“") + std::string(trim_right(f.label)) + gbk("”一栏应填") + gbk(utf8_what);
}

std::optional<int> whole_number(std::string_view t) {
    std::size_t k = 0;
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        k = 1;
    }
    const std::size_t digits = t.size() - k;
    if (digits == 0 || digits > 9) return std::nullopt;
    int n = 0;
    for (; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
        n = n * 10 + (t[k] - '0');
    }
    return negative ? -n : n;
}

DialogField dialog_field(DialogField::Kind kind, const char* id, const char* utf8_label) {
    DialogField f;
    f.kind = kind;
    f.id = id;
    f.label = gbk(utf8_label);
    return f;
}

DialogField edit_field(const char* id, const char* utf8_label, std::string text) {
    DialogField f = dialog_field(DialogField::Edit, id, utf8_label);
    f.text = std::move(text);
    return f;
}

DialogField scroll_field(const char* id, int top, int position) {
    DialogField f = dialog_field(DialogField::Scroll, id, "");
    f.scroll_min = 1;
    f.scroll_max = top;
    f.chosen = position;
    return f;
}

void keep_pairs_in_step(std::span<const ScrollPair> pairs, const std::string& id, DialogValues& v) {
    for (const ScrollPair& p : pairs) {
        DialogField& bar = field_of(v, p.bar);
        DialogField& edit = field_of(v, p.edit);
        const int top = bar.scroll_max;
        if (id == p.edit) {
            if (auto n = whole_number(edit.text)) bar.chosen = std::clamp(top + 1 - *n, bar.scroll_min, top);
        } else if (id == p.bar) {
            edit.text = std::to_string(top + 1 - bar.chosen);
        }
    }
}

std::string check_whole_numbers(std::span<const ScrollPair> pairs, const DialogValues& v) {
    for (const ScrollPair& p : pairs) {
        const DialogField& f = v.field(p.edit);
        if (!whole_number(f.text))
            return field_wants(f, "整数") +
                   (trim_right(f.text).empty() ? gbk(", 现为空白") : gbk(", 现为“") + f.text + gbk("”"));
    }
    return {};
}

DialogSpec cancellable_dialog(const char* id, const char* utf8_title, std::span<const ScrollPair> pairs) {
    DialogSpec d;
    d.id = id;
    d.title = gbk(utf8_title);
    d.cancel = true;
    d.validate = [pairs](const DialogValues& v) { return check_whole_numbers(pairs, v); };
    d.on_change = [pairs](const std::string& field, DialogValues& v) { keep_pairs_in_step(pairs, field, v); };
    return d;
}

std::vector<DialogField> stage_range_fields(int nstage, const char* utf8_last_label) {
    return {edit_field("first", "从第几阶段开始？", "1"), scroll_field("first_bar", nstage, nstage),
            edit_field("last", utf8_last_label, std::to_string(nstage)), scroll_field("last_bar", nstage, 1)};
}

std::string check_stage_order(const DialogValues& v) {
    const std::optional<int> first = whole_number(v.text("first")), last = whole_number(v.text("last"));
    if (!first || !last) return {};
    // Both brought into the model's stages 1..NSTAGE (the top of the stage bars), as the range is drawn.
    const int nstage = v.field("first_bar").scroll_max;
    if (std::clamp(*first, 1, nstage) <= std::clamp(*last, 1, nstage)) return {};
    return field_wants(v.field("first"), "不大于结束阶段的阶段号") + gbk(", 现为从第" + std::to_string(*first) +
                                                                     "阶段开始、到第" + std::to_string(*last) + "阶段结束");
}

int edit_number(const DialogValues& v, std::string_view id, int fallback) {
    return whole_number(v.text(id)).value_or(fallback);
}

StageRange clamp_stage_range(int first, int last, int nstage) {
    StageRange r;
    r.first = std::min(std::max(first, 1), nstage);
    r.last = std::max(r.first, std::min(last, nstage));
    return r;
}

}  // namespace varl::diagrams
