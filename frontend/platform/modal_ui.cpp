#include "frontend/platform/modal_ui.h"

#include <stdexcept>

#include "common/gbk.h"

namespace varl::platform {

const std::vector<AnswerLabels>& all_answer_labels() {
    static const std::vector<AnswerLabels> table = {
        {kSaveChangesQuestion, "储存(&S)", "不储存(&N)"},
        {"end_running_programs", "退出VARLW(&Q)", "不退出(&N)"},
        {"reload_modified", "重新读入,放弃修改(&R)", "保留修改(&K)"},
        {"reload_changed_file", "重新读入(&R)", "保留本窗口的文本(&K)"},
        {"overwrite_changed_file", "用本窗口的内容覆盖(&O)", "不储存(&N)"},
        {"other_writers_project", "用本窗口的覆盖(&O)", "保留另一窗口的项目(&K)"},
        {"overwrite_unread_project", "用工作区的内容覆盖(&O)", "保留该文件(&K)"},
        {"write_read_only_file", "仍然写入(&W)", "不写入(&N)"},
        {"keep_existing_data_file", "保留原文件(&K)", "用模板覆盖(&O)"},
        {kReplaceFileQuestion, "替换原文件(&R)", "另选文件名(&N)"},
    };
    return table;
}

const AnswerLabels* answer_labels(std::string_view id) {
    for (const AnswerLabels& l : all_answer_labels())
        if (l.id == id) return &l;
    return nullptr;
}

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
    if (keeps != Keeps::Either && !answer_labels(id))
        throw std::logic_error("the question " + std::string(id) + " can lose work but has no button labels (" +
                               gbk_to_utf8(gbk_text) + ")");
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

ModalUi::Choice ScriptedModalUi::named_question(std::string_view gbk_title, std::string_view gbk_text,
                                                std::string_view id, Keeps keeps) {
    if (!answer_labels(id))
        throw std::logic_error("the question " + std::string(id) + " has no button labels (" + gbk_to_utf8(gbk_text) + ")");
    return take("named_question", gbk_title, gbk_text, Answer::ThreeWay, id, keeps).choice;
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
