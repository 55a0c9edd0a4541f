// Questions, the Enter prompt and option dialogs, described as data and answered by the backend:
// the desktop window shows them; on a terminal they are asked as text; with VARL_ANSWERS=<file>
// they are answered from a script file (format below and in docs/user-guide.md).
// In headless mode a question without an answer ends the program with a message that names the
// question and how to answer it; the Enter prompt is skipped.
//
// Answer file (VARL_ANSWERS), UTF-8 text, one entry a line:
//
//     # a comment: a line whose first non-blank character is '#'
//     influence = yes          question "influence" answered yes (yes/y/1/true/on/是, no/n/0/false/off/否)
//     combine.code = 2         dialog "combine", field "code": the 2nd option (1-based), or the
//     combine.code = 铁路       option's own text
//     combine.auto = off       a check field: on/off (or any of the yes/no words)
//     combine.title = 桥 A     an edit field: the text after '=' without surrounding blanks
//     manual.service = 1, 3    a multi-selection list: the items chosen by their numbers (from 1),
//     manual.service = 风荷载; 人群   or by their texts separated by ';' (an item's text may hold
//     manual.service = none    commas), or none (or nothing after '=') for no item chosen
//     df.first_bar = 8         a scroll field: its position, a whole number within its range
//     ef.groups = 3 1 4        an ordered choice: the item numbers (from 1) in the order chosen,
//                              separated by blanks or commas, each at most once; nothing after
//                              '=' chooses none
//     combine.cancel = yes     the dialog's Cancel: the program ends at once (exit code 2, nothing
//                              written, no done signal); "no" answers the dialog. Refused for a
//                              dialog without a Cancel button.
//
// The desktop window's exit question at the end of a run has the id close_window.
//
// The programs' questions and dialogs (ids and fields; docs/user-guide.md gives each with its meaning):
//     influence (varl-dd): a yes/no question
//     combine (varl-cmb, with Cancel): mode, code (Choice)
//     manual (varl-cmb, required, with Cancel): service, ultimate (MultiList)
//     df (varl-df, with Cancel): label, displacement (Choice), prestress (Check), first, last,
//        scale (Edit, whole numbers), first_bar, last_bar, scale_bar (Scroll)
//     sf (varl-sf, with Cancel): loads (Check), node_step, element_step, first, last (Edit, whole
//        numbers), node_step_bar, element_step_bar, first_bar, last_bar (Scroll)
//     ef (varl-ef) and pf (varl-pf), with Cancel: groups (Picks of the check-section groups),
//        values, unchosen (Check)
// Ids are letters, digits, '_' and '-', compared exactly. Blank lines are ignored; a line ended by
// "\r\n" is read as if ended by "\n". When an id appears more than once its answers are used in
// order, one per asking; once they are used up the last one keeps answering. Entries for questions
// that are never asked are ignored (one file can serve the whole chain), but a dialog entry that
// names a field the dialog does not have is an error. A file that cannot be read, a malformed line
// or an answer that does not fit its question stops the run with a message naming the file and line.
//
// Order of answering: an answer from the file first; otherwise a desktop window asks it (a Qt
// dialog); otherwise, when standard input is a terminal and the run is not headless, the question
// is asked as text; otherwise a question stops the run (RunStop, exit code 1) and a dialog keeps
// its initial values, which go through its `validate` as answered values do: a refusal stops the
// run naming the dialog and the answer lines that would answer it. Nothing ever waits in headless
// mode.
#pragma once

#include <algorithm>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varl {

// Asks a yes/no question identified by `id` (a stable ASCII name used in answer files); on the
// desktop its box bears `gbk_caption`, or the program window's title when none is given.
bool ask_yes_no(std::string_view id, std::string_view gbk_text, std::string_view gbk_caption = {});

// Shows the text and waits for the Enter key (skipped when headless or answered by a script).
void prompt_enter(std::string_view gbk_text);

// One field of an option dialog.
struct DialogField {
    enum Kind {
        Check,   // a check box: `checked`
        Choice,  // a group of option buttons, one chosen: `chosen` indexes `options`
        List,    // a drop-down list, one item chosen: `chosen` indexes `options`
        Edit,    // a one-line text: `text`
        MultiList,  // a list of which any number of items are chosen: `selected` (one per option)
        Scroll,  // a vertical scroll bar: `chosen` is its position, scroll_min (top) to scroll_max
        Picks    // an ordered choice from `options`: `picks`, the items chosen in the order chosen
    };
    Kind kind = Check;
    std::string id;                    // ASCII, unique within its dialog
    std::string label;                 // GBK
    std::vector<std::string> options;  // GBK, for Choice and List
    bool checked = false;              // Check: initial / answered state
    int chosen = 0;                    // Choice, List: 0-based index of the option chosen
    std::string text;                  // Edit: initial / answered text (GBK)
    std::vector<bool> selected = {};   // MultiList: per option, chosen or not (missing ones: not)
    int scroll_min = 1, scroll_max = 1;  // Scroll: the range of positions, scroll_min at the top
    std::vector<int> picks = {};         // Picks: 0-based indexes of `options`, in the order chosen
    // Picks: the captions of the list of items not chosen and of the list chosen (GBK).
    std::vector<std::string> list_titles = {};
};

// The answered fields of a dialog, in the order the dialog lists them.
struct DialogValues {
    std::vector<DialogField> fields;
    // A desktop dialog ended by its Cancel button (only a dialog with `cancel` has one).
    bool cancelled = false;

    // The field with this id; throws std::logic_error when the dialog has none (a programming error).
    const DialogField& field(std::string_view id) const;
    bool checked(std::string_view id) const { return field(id).checked; }
    int chosen(std::string_view id) const { return field(id).chosen; }
    const std::string& text(std::string_view id) const { return field(id).text; }
    // MultiList: the 0-based indexes of the items chosen, in list order.
    std::vector<int> selected(std::string_view id) const;
    // Picks: the 0-based indexes of the items chosen, in the order chosen.
    const std::vector<int>& picks(std::string_view id) const { return field(id).picks; }
};

// The move of a Picks field's two lists (each a list of item indexes, shown in its order): the
// highlighted entries of `source` (0-based places, in any order; repeats count once) are appended
// to `destination` in ascending order of place; then they leave `source` from the last
// highlighted place back to the first, each removed place taking the source's current last entry
// (so the source is not kept in its order). Places outside the source are ignored.
// Inline: the desktop window's module, which holds none of the run-time, uses it too.
inline void move_group_items(std::vector<int>& source, std::vector<int>& destination, std::vector<int> highlighted) {
    std::sort(highlighted.begin(), highlighted.end());
    highlighted.erase(std::unique(highlighted.begin(), highlighted.end()), highlighted.end());
    std::erase_if(highlighted, [&](int h) { return h < 0 || static_cast<std::size_t>(h) >= source.size(); });
    for (int h : highlighted) destination.push_back(source[static_cast<std::size_t>(h)]);
    for (auto it = highlighted.rbegin(); it != highlighted.rend(); ++it) {
        source[static_cast<std::size_t>(*it)] = source.back();
        source.pop_back();
    }
}

// A modal option dialog described as data.
struct DialogSpec {
    std::string id;                   // ASCII, the dialog's name in answer files
    std::string title;                // GBK
    std::vector<DialogField> fields;  // with their initial values
    // Optional check of the answered values: an empty text when they are acceptable, otherwise a GBK
    // message in the dialog's words, naming fields by their labels, never their ids (the desktop
    // shows it in the dialog, the terminal asks again; an answer file's values stop the run with
    // that message followed by the answer keys of the fields whose labels it holds).
    std::function<std::string(const DialogValues&)> validate;
    // Optional reaction to the user changing field `id` in a desktop dialog: it may set other
    // fields in `values`, which the dialog then shows. Values set this way never call it again
    // (paired fields that set each other would otherwise loop).
    std::function<void(const std::string& id, DialogValues& values)> on_change;
    // A dialog whose initial values are no answer: in headless mode without an answer-file entry
    // for it the run stops naming the dialog and the lines that would answer it.
    bool required = false;
    // Texts shown with the fields (GBK; a note on the code, a warning), one paragraph each, its
    // lines separated by '\n'.
    std::vector<std::string> notes;
    // The dialog has a Cancel button (answer line "<id>.cancel = yes"): choosing it ends the
    // program at once with kCancelExitCode, no done signal and no exit question (cancel_run).
    bool cancel = false;
};

// The answer key of a dialog's Cancel, "<dialog>.cancel"; no field of a dialog may take this id.
inline constexpr std::string_view kCancelKey = "cancel";

// Ends the run as the user's Cancel in `dialog`: throws RunStop{kCancelExitCode, false} with a
// message naming the dialog.
[[noreturn]] void cancel_run(const DialogSpec& dialog);

// The questions of a desktop window (WindowBackend::dialogs()). Each returns nothing when it cannot
// ask (no screen anybody could look at); the asking then goes on as in headless mode.
class DesktopDialogs {
  public:
    virtual ~DesktopDialogs() = default;
    virtual std::optional<bool> ask_yes_no(std::string_view id, std::string_view gbk_text,
                                           std::string_view gbk_caption) = 0;
    virtual bool prompt_enter(std::string_view gbk_text) = 0;
    // The values answered, with `cancelled` set when the user pressed the dialog's Cancel.
    virtual std::optional<DialogValues> run_dialog(const DialogSpec& dialog) = 0;
};

// Answers a dialog: every field answered keeps its answer, every other its initial value. A dialog
// with `cancel` that is cancelled (the answer file's "<id>.cancel = yes", the desktop's Cancel
// button, the terminal's last question) ends the run through cancel_run.
DialogValues run_dialog(const DialogSpec& dialog);

// Reads the answer file named by VARL_ANSWERS (if any) now, so that a bad file stops the run at its
// start rather than at the first question; the next asking starts from the file's first answers.
// Throws RunStop when the file cannot be read or holds a malformed line.
void reload_answers();

namespace detail {
// The terminal forms, on the given streams: the question asked until answered y or n (the end of
// input stops the run), and the dialog asked field by field (an empty line keeps a field's value).
// A dialog with `cancel` then asks "OK or Cancel" (ok/cancel; an empty line or the end of input is
// OK); cancel ends the run through cancel_run.
bool ask_yes_no_text(std::istream& in, std::ostream& out, std::string_view id, std::string_view gbk_text);
DialogValues run_dialog_text(std::istream& in, std::ostream& out, const DialogSpec& dialog);
}  // namespace detail

}  // namespace varl
