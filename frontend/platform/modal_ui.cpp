#include "frontend/platform/modal_ui.h"

#include <stdexcept>

#include "common/gbk.h"

namespace varl::platform {

ScriptedModalUi::Answer ScriptedModalUi::take(const char* kind, std::string_view title, std::string_view text,
                                              Answer::Kind expected, std::string_view id, Keeps keeps) {
    asked_.push_back({kind, std::string(title), std::string(text), std::string(id), keeps, {}});
    const std::string what = std::string(kind) + " \"" + gbk_to_utf8(title) + "\" (" + gbk_to_utf8(text) + ")";
    if (script_.empty()) throw std::logic_error("no scripted answer left for the " + what);
    Answer a = script_.front();
    if (a.kind != expected) throw std::logic_error("the next scripted answer does not fit the " + what);
    script_.pop_front();
    return a;
}

void ScriptedModalUi::message(std::string_view gbk_title, std::string_view gbk_text, Icon) {
    asked_.push_back({"message", std::string(gbk_title), std::string(gbk_text), {}, Keeps::Either, {}});
}

void ScriptedModalUi::message_utf8(std::string_view title, std::string_view text, Icon) {
    asked_.push_back({"message_utf8", std::string(title), std::string(text), {}, Keeps::Either, {}});
}

bool ScriptedModalUi::question(std::string_view gbk_title, std::string_view gbk_text, std::string_view id,
                               Keeps keeps) {
    return take("question", gbk_title, gbk_text, Answer::YesNo, id, keeps).yes;
}

bool ScriptedModalUi::live_question(std::string_view gbk_title, const std::function<std::string()>& text,
                                    std::string_view id, Keeps keeps) {
    std::vector<std::string> shown{text()};
    if (shown.back().empty()) return true;
    if (while_open) while_open();
    if (std::string now = text(); now != shown.back()) shown.push_back(std::move(now));
    if (shown.back().empty()) {
        asked_.push_back({"question", std::string(gbk_title), shown.front(), std::string(id), keeps, shown});
        return true;
    }
    // Answered as a question of the text it shows last (through question, which a test's own
    // double may extend).
    const bool yes = question(gbk_title, shown.back(), id, keeps);
    asked_.back().shown = std::move(shown);
    return yes;
}

ModalUi::Choice ScriptedModalUi::yes_no_cancel(std::string_view gbk_title, std::string_view gbk_text) {
    return take("yes_no_cancel", gbk_title, gbk_text, Answer::ThreeWay).choice;
}

std::optional<std::string> ScriptedModalUi::path_answer(const char* kind, std::string_view title,
                                                        std::string_view text) {
    Answer a = take(kind, title, text, Answer::Path);
    if (!a.yes) return std::nullopt;
    return a.path;
}

std::optional<std::string> ScriptedModalUi::open_file(std::string_view gbk_title, std::string_view,
                                                      std::string_view gbk_filter) {
    return path_answer("open_file", gbk_title, gbk_filter);
}

std::optional<std::string> ScriptedModalUi::save_file(std::string_view gbk_title, std::string_view,
                                                      std::string_view gbk_filter) {
    return path_answer("save_file", gbk_title, gbk_filter);
}

std::optional<std::string> ScriptedModalUi::folder(std::string_view gbk_title, std::string_view) {
    return path_answer("folder", gbk_title, {});
}

}  // namespace varl::platform
