// Questions, the Enter prompt and option dialogs. The answer file format is described in answers.h.
#include "analysis/runtime/answers.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "analysis/runtime/run_stop.h"
#include "analysis/runtime/window.h"
#include "common/gbk.h"

namespace varl {

namespace {

struct Entry {
    std::string value;  // UTF-8, blanks around it dropped
    int line = 0;
};

struct Keyed {
    std::vector<Entry> entries;
    std::size_t next = 0;  // the next entry to use; past the end the last one keeps answering
};

struct Script {
    bool loaded = false;
    std::string file;  // empty: no answer file
    std::map<std::string, Keyed, std::less<>> keys;
};

Script& script_state() {
    static Script s;
    return s;
}

[[noreturn]] void stop(std::string message) {
    throw RunStop{kErrorExitCode, false, std::move(message)};
}

[[noreturn]] void bad_line(const std::string& file, int line, const std::string& what) {
    stop("answer file " + file + ", line " + std::to_string(line) + ": " + what);
}

std::string_view trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool id_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool valid_id(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!id_char(c)) return false;
    return true;
}

bool valid_key(std::string_view key) {
    std::size_t dot = key.find('.');
    if (dot == std::string_view::npos) return valid_id(key);
    return valid_id(key.substr(0, dot)) && valid_id(key.substr(dot + 1));
}

void parse_script(Script& s, std::istream& in) {
    std::string raw;
    int line_no = 0;
    while (std::getline(in, raw)) {
        ++line_no;
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line_no == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            bad_line(
                s.file, line_no,
                "expected \"id = answer\" or \"dialog.field = value\", found \"" + std::string(line) + "\"");
        std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (!valid_key(key))
            bad_line(s.file, line_no,
                     "\"" + std::string(key) +
                         "\" is not an answer id (letters, digits, '_' and '-', with one '.' between a "
                         "dialog and its field)");
        if (!try_utf8_to_gbk(value))
            bad_line(s.file, line_no, "the answer is not UTF-8 text that GBK can hold");
        s.keys[std::string(key)].entries.push_back(Entry{std::string(value), line_no});
    }
    if (in.bad()) stop("cannot read the answer file " + s.file + " named by VARL_ANSWERS");
}

void load_script(Script& s) {
    s = Script{};
    s.loaded = true;
    const char* f = std::getenv("VARL_ANSWERS");
    if (f == nullptr || f[0] == '\0') return;
    s.file = f;
    std::ifstream in(s.file, std::ios::binary);
    if (!in) {
        stop("cannot read the answer file " + s.file + " named by VARL_ANSWERS: " + std::strerror(errno));
    }
    parse_script(s, in);
}

Script& script() {
    Script& s = script_state();
    if (!s.loaded) load_script(s);
    return s;
}

// The next answer for a key, or nothing when the file holds none.
const Entry* take(Script& s, std::string_view key) {
    auto it = s.keys.find(key);
    if (it == s.keys.end()) return nullptr;
    Keyed& k = it->second;
    const Entry* e = &k.entries[std::min(k.next, k.entries.size() - 1)];
    if (k.next < k.entries.size()) ++k.next;
    return e;
}

std::optional<bool> yes_no_word(std::string_view utf8) {
    std::string w(trim(utf8));
    for (char& c : w)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* y : {"yes", "y", "1", "true", "on", "是"})
        if (w == y) return true;
    for (const char* n : {"no", "n", "0", "false", "off", "否"})
        if (w == n) return false;
    return std::nullopt;
}

bool terminal_mode() {
    return isatty(STDIN_FILENO) == 1 && !headless();
}

DesktopDialogs* desktop() {
    WindowBackend* b = ModuleWindow::instance().backend();
    return b ? b->dialogs() : nullptr;
}

// ---- multi-selection lists ----

// The word that chooses no item of a multi-selection list (also an empty answer).
constexpr std::string_view kNoItem = "none";

bool item_number_answer(std::string_view v) {
    return v.find_first_not_of("0123456789, \t") == std::string_view::npos;
}

// The numbers of such an answer as written, in their order.
std::vector<std::string_view> item_number_texts(std::string_view v) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while ((at = v.find_first_of("0123456789", at)) != std::string_view::npos) {
        const std::size_t end = std::min(v.find_first_not_of("0123456789", at), v.size());
        out.push_back(v.substr(at, end - at));
        at = end;
    }
    return out;
}

// The item a number of such an answer names, from 1 to k, or 0 when it names none.
std::size_t item_number(std::string_view number, std::size_t k) {
    const long n = number.size() < 9 ? std::atol(std::string(number).c_str()) : 0;
    return n < 1 || static_cast<std::size_t>(n) > k ? 0 : static_cast<std::size_t>(n);
}

// Sets a multi-selection list from an answer: item numbers (from 1) separated by commas or
// blanks, or item texts separated by ';' (a text may hold commas), or none. Returns what was wrong.
std::optional<std::string> apply_multi_answer(DialogField& f, std::string_view utf8) {
    const std::size_t k = f.options.size();
    std::vector<bool> chosen(k, false);
    std::string_view v = trim(utf8);
    std::string lower(v);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string expected = "expected item numbers 1 to " + std::to_string(k) +
                                 " separated by commas, item texts separated by ';', or none, for the list \"" +
                                 f.id + "\"";
    if (v.empty() || lower == kNoItem) {
        f.selected = std::move(chosen);
        return std::nullopt;
    }
    if (item_number_answer(v)) {
        for (std::string_view number : item_number_texts(v)) {
            const std::size_t n = item_number(number, k);
            if (n == 0) return expected;
            chosen[n - 1] = true;
        }
    } else {
        for (std::size_t at = 0;;) {
            const std::size_t end = std::min(v.find(';', at), v.size());
            const std::string_view item = trim(v.substr(at, end - at));
            const auto g = try_utf8_to_gbk(item);
            bool found = false;
            for (std::size_t i = 0; g && i < k && !found; ++i) {
                found = trim_right(f.options[i]) == trim_right(*g);
                if (found) chosen[i] = true;
            }
            if (!found) return expected + ": \"" + std::string(item) + "\" is none of its items";
            if (end == v.size()) break;
            at = end + 1;
        }
    }
    f.selected = std::move(chosen);
    return std::nullopt;
}

// The items chosen as the answer file writes them: "1,3", or none.
std::string shown_multi_value(const DialogField& f) {
    std::string out;
    for (std::size_t i = 0; i < f.selected.size() && i < f.options.size(); ++i)
        if (f.selected[i]) out += (out.empty() ? "" : ",") + std::to_string(i + 1);
    return out.empty() ? std::string(kNoItem) : out;
}

// ---- ordered choices ----

// Sets an ordered choice from an answer: item numbers (from 1) in the order chosen, separated by
// blanks or commas, each at most once; an empty answer chooses none. Returns what was wrong.
std::optional<std::string> apply_picks_answer(DialogField& f, std::string_view utf8) {
    const std::size_t k = f.options.size();
    const std::string expected = "expected item numbers 1 to " + std::to_string(k) +
                                 " in the order chosen, each at most once, for the field \"" + f.id + "\"";
    std::string_view v = trim(utf8);
    if (!item_number_answer(v)) return expected;
    std::vector<int> picks;
    for (std::string_view number : item_number_texts(v)) {
        const std::size_t n = item_number(number, k);
        if (n == 0) return expected + ": " + std::string(number) + " is none";
        if (std::find(picks.begin(), picks.end(), static_cast<int>(n - 1)) != picks.end())
            return expected + ": " + std::string(number) + " is given twice";
        picks.push_back(static_cast<int>(n - 1));
    }
    f.picks = std::move(picks);
    return std::nullopt;
}

// The items chosen as the answer file writes them: "3 1 4", or nothing.
std::string shown_picks_value(const DialogField& f) {
    std::string out;
    for (int i : f.picks) out += (out.empty() ? "" : " ") + std::to_string(i + 1);
    return out;
}

// The answer-file lines that would answer a dialog, for the message of a required one.
// An answer that names items of a list of `count` that the list has: the first two (for an
// ordered choice the second first, to show that the order counts), the only one, or none.
std::string example_item_numbers(std::size_t count, bool ordered) {
    if (count == 0) return std::string(kNoItem);
    if (count == 1) return "1";
    return ordered ? "2 1" : "1,2";
}

std::string answer_lines(const DialogSpec& dialog) {
    std::string out;
    for (const auto& f : dialog.fields) {
        out += (out.empty() ? "\"" : ", \"") + dialog.id + "." + f.id + " = ";
        out += f.kind == DialogField::MultiList
                   ? example_item_numbers(f.options.size(), false) + " (item numbers, or none)"
               : f.kind == DialogField::Picks
                   ? example_item_numbers(f.options.size(), true) + " (item numbers in the order chosen)"
                   : "...";
        out += "\"";
    }
    if (dialog.cancel) out += ", or \"" + dialog.id + "." + std::string(kCancelKey) + " = yes\" to cancel the run";
    return out;
}

// The answer keys of the fields a refusal of `dialog` names by their labels, " (df.first)", or
// nothing: a refusal is in the dialog's words for the one who sees it, the scripter needs the keys.
std::string refused_keys(const DialogSpec& dialog, std::string_view gbk_problem) {
    std::string keys;
    for (const auto& f : dialog.fields) {
        const std::string_view label = trim_right(f.label);
        if (!label.empty() && gbk_problem.find(label) != std::string_view::npos)
            keys += (keys.empty() ? "" : ", ") + dialog.id + "." + f.id;
    }
    return keys.empty() ? keys : " (" + keys + ")";
}

// Stops a headless run at a dialog that nothing answers; `why` says why its opening values are no
// answer ("are none", "are not accepted (...)").
[[noreturn]] void stop_unanswered(const Script& s, const DialogSpec& dialog, const std::string& why) {
    std::string how = "add the line(s) " + answer_lines(dialog) + " to an answer file and name it in VARL_ANSWERS";
    if (!s.file.empty()) how = "the answer file " + s.file + " has no line for it; add " + answer_lines(dialog);
    stop("the dialog \"" + dialog.id + "\" (" + gbk_to_utf8(trim_right(dialog.title)) +
         ") has no answer and its opening values " + why + ": " + how);
}

// A scroll field's position from a whole number within its range; returns what was wrong, or nothing.
std::optional<std::string> apply_scroll_answer(DialogField& f, std::string_view utf8) {
    std::string_view v = trim(utf8);
    const std::string range = std::to_string(f.scroll_min) + " to " + std::to_string(f.scroll_max);
    if (!v.empty() && v.size() < 10 && v.find_first_not_of("0123456789") == std::string_view::npos) {
        const long n = std::atol(std::string(v).c_str());
        if (n >= f.scroll_min && n <= f.scroll_max) {
            f.chosen = static_cast<int>(n);
            return std::nullopt;
        }
    }
    return "expected a position " + range + " for the scroll field \"" + f.id + "\"";
}

// Sets a field from a UTF-8 answer; returns what was wrong, or nothing.
std::optional<std::string> apply_answer(DialogField& f, std::string_view utf8) {
    switch (f.kind) {
        case DialogField::Check: {
            auto v = yes_no_word(utf8);
            if (!v) return "expected on or off (yes/no, 1/0) for the check field \"" + f.id + "\"";
            f.checked = *v;
            return std::nullopt;
        }
        case DialogField::Choice:
        case DialogField::List: {
            const int k = static_cast<int>(f.options.size());
            std::string_view v = trim(utf8);
            if (!v.empty() && v.find_first_not_of("0123456789") == std::string_view::npos && v.size() < 9) {
                int n = std::atoi(std::string(v).c_str());
                if (n >= 1 && n <= k) {
                    f.chosen = n - 1;
                    return std::nullopt;
                }
            } else if (auto g = try_utf8_to_gbk(v)) {
                for (int i = 0; i < k; ++i) {
                    if (trim_right(f.options[static_cast<std::size_t>(i)]) == trim_right(*g)) {
                        f.chosen = i;
                        return std::nullopt;
                    }
                }
            }
            return "expected 1 to " + std::to_string(k) + " or the text of an option for the field \"" +
                   f.id + "\"";
        }
        case DialogField::Edit: {
            auto g = try_utf8_to_gbk(utf8);
            if (!g) return "the text for the field \"" + f.id + "\" cannot be held in GBK";
            f.text = *g;
            return std::nullopt;
        }
        case DialogField::MultiList:
            return apply_multi_answer(f, utf8);
        case DialogField::Scroll:
            return apply_scroll_answer(f, utf8);
        case DialogField::Picks:
            return apply_picks_answer(f, utf8);
    }
    return std::nullopt;
}

// The value of a field as text (UTF-8), for the log and the terminal.
std::string shown_value(const DialogField& f) {
    switch (f.kind) {
        case DialogField::Check:
            return f.checked ? "on" : "off";
        case DialogField::Choice:
        case DialogField::List:
            if (f.chosen >= 0 && f.chosen < static_cast<int>(f.options.size()))
                return std::to_string(f.chosen + 1) + " " +
                       gbk_to_utf8(trim_right(f.options[static_cast<std::size_t>(f.chosen)]));
            return std::to_string(f.chosen + 1);
        case DialogField::Edit:
            return gbk_to_utf8(f.text);
        case DialogField::MultiList:
            return shown_multi_value(f);
        case DialogField::Scroll:
            return std::to_string(f.chosen);
        case DialogField::Picks:
            return shown_picks_value(f);
    }
    return {};
}

void log_dialog(const DialogSpec& dialog, const DialogValues& v) {
    for (const std::string& note : dialog.notes)
        for (std::size_t at = 0; at <= note.size();) {
            const std::size_t end = std::min(note.find('\n', at), note.size());
            ModuleWindow::instance().echo(note.substr(at, end - at));
            at = end + 1;
        }
    std::string line = gbk_to_utf8(dialog.title) + ":";
    for (const auto& f : v.fields) line += " " + f.id + "=" + shown_value(f);
    if (auto g = try_utf8_to_gbk(line)) ModuleWindow::instance().echo(*g);
}

std::string utf8_of(std::string_view gbk_text) {
    return gbk_to_utf8(trim_right(gbk_text));
}

// The terminal form's range of a scroll field, " (1..12)"; empty for other kinds.
std::string scroll_range_text(const DialogField& f) {
    if (f.kind != DialogField::Scroll) return {};
    return " (" + std::to_string(f.scroll_min) + ".." + std::to_string(f.scroll_max) + ")";
}

// Headless with no answer: the dialog's opening values, if its validate accepts them; otherwise
// the run stops naming the dialog and the answer lines that would answer it.
DialogValues opening_values(const Script& s, const DialogSpec& dialog) {
    DialogValues v{dialog.fields};
    if (!dialog.validate) return v;
    const std::string problem = dialog.validate(v);
    if (!problem.empty())
        stop_unanswered(s, dialog, "are not accepted (" + utf8_of(problem) + refused_keys(dialog, problem) + ")");
    return v;
}

// A field named like the Cancel key would make "<id>.cancel" mean two things.
void check_cancel_key_free(const DialogSpec& dialog) {
    for (const auto& f : dialog.fields)
        if (f.id == kCancelKey)
            throw std::logic_error("the dialog \"" + dialog.id + "\" has a field named \"" + f.id +
                                   "\", the key of its Cancel");
}

// The answer file's "<id>.cancel" entry: true for yes; refused for a dialog without Cancel.
bool scripted_cancel(Script& s, const DialogSpec& dialog) {
    const std::string key = dialog.id + "." + std::string(kCancelKey);
    const Entry* e = take(s, key);
    if (e == nullptr) return false;
    if (!dialog.cancel)
        bad_line(s.file, e->line,
                 "the dialog \"" + dialog.id + "\" (" + utf8_of(dialog.title) +
                     ") has no Cancel button, so \"" + key + "\" cannot answer it");
    auto v = yes_no_word(e->value);
    if (!v) bad_line(s.file, e->line, "\"" + key + "\" takes yes or no, found \"" + e->value + "\"");
    return *v;
}

// The terminal form's last question of a dialog with Cancel: true when the user cancels.
bool cancel_asked_text(std::istream& in, std::ostream& out) {
    for (;;) {
        out << "OK or Cancel (ok/cancel) [ok]: " << std::flush;
        std::string line;
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string w(trim(line));
        for (char& c : w)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (w.empty() || w == "ok") return false;
        if (w == "cancel") return true;
        out << "Please answer ok or cancel.\n";
    }
}

}  // namespace

void cancel_run(const DialogSpec& dialog) {
    throw RunStop{kCancelExitCode, false,
                  "the dialog \"" + dialog.id + "\" (" + utf8_of(dialog.title) +
                      ") was cancelled: the program ends and has written nothing",
                  "已取消\"" + utf8_of(dialog.title) + "\": 程序结束, 没有写任何文件"};
}

const DialogField& DialogValues::field(std::string_view id) const {
    for (const auto& f : fields)
        if (f.id == id) return f;
    throw std::logic_error("the dialog has no field \"" + std::string(id) + "\"");
}

std::vector<int> DialogValues::selected(std::string_view id) const {
    const DialogField& f = field(id);
    std::vector<int> out;
    for (std::size_t i = 0; i < f.selected.size() && i < f.options.size(); ++i)
        if (f.selected[i]) out.push_back(static_cast<int>(i));
    return out;
}

void reload_answers() {
    Script& s = script_state();
    s.loaded = false;
    load_script(s);
}

namespace detail {

bool ask_yes_no_text(std::istream& in, std::ostream& out, std::string_view id, std::string_view gbk_text) {
    for (;;) {
        out << utf8_of(gbk_text) << " (y/n): " << std::flush;
        std::string line;
        if (!std::getline(in, line))
            stop("the question \"" + std::string(id) + "\" (" + utf8_of(gbk_text) +
                 ") was not answered: the input ended");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto v = yes_no_word(line)) return *v;
        out << "Please answer y or n.\n";
    }
}

DialogValues run_dialog_text(std::istream& in, std::ostream& out, const DialogSpec& dialog) {
    DialogValues v{dialog.fields};
    for (;;) {
        out << "== " << utf8_of(dialog.title) << " (Enter keeps a value)\n";
        for (const std::string& note : dialog.notes) out << utf8_of(note) << "\n";
        for (auto& f : v.fields) {
            for (;;) {
                if (f.kind == DialogField::Choice || f.kind == DialogField::List || f.kind == DialogField::MultiList ||
                    f.kind == DialogField::Picks)
                    for (std::size_t i = 0; i < f.options.size(); ++i)
                        out << "   " << (i + 1) << ". " << utf8_of(f.options[i]) << "\n";
                if (f.kind == DialogField::MultiList)
                    out << "   (item numbers separated by commas, texts separated by ';', or none)\n";
                if (f.kind == DialogField::Picks) out << "   (item numbers in the order chosen, separated by blanks)\n";
                out << utf8_of(f.label) << scroll_range_text(f) << " [" << shown_value(f) << "]: " << std::flush;
                std::string line;
                if (!std::getline(in, line)) break;  // the end of input keeps the values as they are
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (trim(line).empty()) break;
                auto err = apply_answer(f, line);
                if (!err) break;
                out << *err << "\n";
            }
        }
        if (dialog.cancel && cancel_asked_text(in, out)) cancel_run(dialog);
        if (!dialog.validate) return v;
        std::string problem = dialog.validate(v);
        if (problem.empty()) return v;
        out << utf8_of(problem) << "\n";
        if (in.eof())
            stop("the dialog \"" + dialog.id + "\" (" + utf8_of(dialog.title) + "): " + utf8_of(problem));
    }
}

}  // namespace detail

bool ask_yes_no(std::string_view id, std::string_view gbk_text, std::string_view gbk_caption) {
    Script& s = script();
    bool answer = false;
    if (const Entry* e = take(s, id)) {
        auto v = yes_no_word(e->value);
        if (!v)
            bad_line(s.file, e->line,
                     "the question \"" + std::string(id) + "\" takes yes or no, found \"" + e->value + "\"");
        answer = *v;
    } else if (auto d = desktop() ? desktop()->ask_yes_no(id, gbk_text, gbk_caption) : std::nullopt) {
        answer = *d;
    } else if (terminal_mode()) {
        answer = detail::ask_yes_no_text(std::cin, std::cout, id, gbk_text);
    } else {
        std::string how = "add the line \"" + std::string(id) +
                          " = yes\" (or no) to an answer file and name " + "it in VARL_ANSWERS";
        if (!s.file.empty())
            how = "the answer file " + s.file + " has no line for it; add \"" + std::string(id) +
                  " = yes\" (or no)";
        stop("the question \"" + std::string(id) + "\" (" + utf8_of(gbk_text) + ") has no answer: " + how);
    }
    ModuleWindow::instance().echo(std::string(trim_right(gbk_text)) + (answer ? "  -> yes" : "  -> no"));
    return answer;
}

void prompt_enter(std::string_view gbk_text) {
    ModuleWindow::instance().message(gbk_text);
    const Script& s = script();
    if (!s.file.empty()) return;
    if (desktop() && desktop()->prompt_enter(gbk_text)) return;
    if (!terminal_mode()) return;
    std::string line;
    std::getline(std::cin, line);
}

DialogValues run_dialog(const DialogSpec& dialog) {
    check_cancel_key_free(dialog);
    Script& s = script();
    const std::string prefix = dialog.id + ".";
    bool scripted = false;
    // Every entry of this dialog must name one of its fields.
    for (auto it = s.keys.lower_bound(prefix); it != s.keys.end() && it->first.starts_with(prefix); ++it) {
        scripted = true;
        std::string_view field = std::string_view(it->first).substr(prefix.size());
        bool known = field == kCancelKey;  // refused later for a dialog without Cancel
        for (const auto& f : dialog.fields) known = known || f.id == field;
        if (!known)
            bad_line(s.file, it->second.entries.front().line,
                     "the dialog \"" + dialog.id + "\" has no field \"" + std::string(field) + "\"");
    }

    DialogValues v;
    if (scripted) {
        if (scripted_cancel(s, dialog)) cancel_run(dialog);
        v.fields = dialog.fields;
        for (auto& f : v.fields) {
            if (const Entry* e = take(s, prefix + f.id)) {
                if (auto err = apply_answer(f, e->value)) bad_line(s.file, e->line, *err);
            }
        }
        if (dialog.validate) {
            std::string problem = dialog.validate(v);
            if (!problem.empty())
                stop("answer file " + s.file + ": the values for the dialog \"" + dialog.id + "\" (" +
                     utf8_of(dialog.title) + ") are not accepted: " + utf8_of(problem) +
                     refused_keys(dialog, problem) + "; its answer lines: " +
                     answer_lines(dialog));
        }
    } else if (auto d = desktop() ? desktop()->run_dialog(dialog) : std::nullopt) {
        if (d->cancelled) cancel_run(dialog);
        v = std::move(*d);
    } else if (terminal_mode()) {
        v = detail::run_dialog_text(std::cin, std::cout, dialog);
    } else if (dialog.required) {
        stop_unanswered(s, dialog, "are none");
    } else {
        v = opening_values(s, dialog);  // headless: the dialog is accepted as it opens, if valid
    }
    log_dialog(dialog, v);
    return v;
}

}  // namespace varl
