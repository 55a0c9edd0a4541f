// What the option dialogs of the diagram programs share: fields built from UTF-8 labels, the edit
// and scroll-bar pairs that show one value (value = top + 1 - position, the bar's top is the
// largest value), the whole-number rule of their edits, and the stage range brought into the
// model's stages.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/runtime/answers.h"

namespace varl::diagrams {

// An edit field and the scroll bar tied to it (their ids in the dialog).
struct ScrollPair {
    const char* edit;
    const char* bar;
};

// A whole number written as optional sign and 1 to 9 digits (no blanks); nothing otherwise.
std::optional<int> whole_number(std::string_view text);

// A field of `kind` with its label converted to GBK.
DialogField dialog_field(DialogField::Kind kind, const char* id, const char* utf8_label);
// An edit field holding `text`.
DialogField edit_field(const char* id, const char* utf8_label, std::string text);
// A scroll bar of range 1..top at `position`.
DialogField scroll_field(const char* id, int top, int position);

// A dialog `id` with a Cancel button, titled `utf8_title`, whose pairs are kept in step
// (keep_pairs_in_step) and must hold whole numbers (check_whole_numbers); `pairs` must outlive it.
DialogSpec cancellable_dialog(const char* id, const char* utf8_title, std::span<const ScrollPair> pairs);
// The stage range's two pairs: "first" ("1", its bar "first_bar" at nstage) and "last" (nstage,
// "last_bar" at 1), both bars of range 1..nstage; `utf8_last_label` labels the last stage's edit.
std::vector<DialogField> stage_range_fields(int nstage, const char* utf8_last_label);

// Keeps each pair's edit and bar in step when the user changes field `id`: a bar moved to p writes
// top + 1 - p into its edit; an edit holding a whole number v moves its bar to top + 1 - v (brought
// into the bar's range); an edit that holds no whole number (blank, letters) leaves its bar alone.
void keep_pairs_in_step(std::span<const ScrollPair> pairs, const std::string& id, DialogValues& v);

// The start of a refusal in the dialog's words (GBK): "“<label>”一栏应填<what>"; a field's id is
// for the answer file alone, whose stop names it itself.
std::string field_wants(const DialogField& f, std::string_view utf8_what);

// Empty when every pair's edit holds a whole number; otherwise a GBK message naming the first
// field that does not (its label) and its text, which keeps the dialog open.
std::string check_whole_numbers(std::span<const ScrollPair> pairs, const DialogValues& v);

// Empty unless the stage range's edits (stage_range_fields) both hold whole numbers and the first,
// both brought into 1..NSTAGE, exceeds the last; then a GBK message naming the first stage's field and
// both stages as typed, which keeps the dialog open (a range that starts after its end would draw the
// start stage alone).
std::string check_stage_order(const DialogValues& v);

// The whole number of edit `id` (validated), `fallback` when it holds none.
int edit_number(const DialogValues& v, std::string_view id, int fallback);

struct StageRange {
    int first = 1, last = 1;
};
// first := min(max(first, 1), nstage); last := max(first, min(last, nstage)).
StageRange clamp_stage_range(int first, int last, int nstage);

}  // namespace varl::diagrams
