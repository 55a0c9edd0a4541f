// Modal user interaction of the front end: message boxes, yes/no questions, file and folder
// dialogs. Code that needs an answer from the user asks through a ModalUi it is given, never by
// opening a dialog itself, so that tests answer from a script (ScriptedModalUi) and nothing ever
// waits for a click that cannot come.
//
// Texts are GBK; paths are file-system (UTF-8) paths. message_utf8 takes a text in UTF-8, so that
// a path in it is shown whole whatever its name (GBK cannot hold every name a file may have); so
// far the missing-file message of an open goes through it, VARLW's other messages that name a
// path still through message.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varl::platform {

class ModalUi {
  public:
    enum class Icon { Information, Warning, Error };
    enum class Choice { Yes, No, Cancel };
    // Of a yes/no question whose one answer can lose the user's work (unsaved text, a file that
    // another writer changed, a file not read whole, a program at work), the answer that keeps
    // it: that answer is the box's default (Return, Space) and Escape's, and a plain typed letter
    // never gives the other (its access key needs Alt). Either: neither answer loses work (the
    // default is yes, Escape no). Without a screen the keeping answer is given.
    enum class Keeps { Either, Yes, No };

    virtual ~ModalUi() = default;
    virtual void message(std::string_view gbk_title, std::string_view gbk_text, Icon icon) = 0;
    // The same message with title and text in UTF-8, for a text that holds a file-system path:
    // the path is shown as the file system spells it, whatever script its name is in.
    virtual void message_utf8(std::string_view title, std::string_view text, Icon icon) = 0;
    // True for yes. `id` names the question where a script or a person reading a log must tell it
    // from others (ASCII, as the programs' answer ids: letters, digits, '_' and '-').
    virtual bool question(std::string_view gbk_title, std::string_view gbk_text, std::string_view id = {},
                          Keeps keeps = Keeps::Either) = 0;
    // A question that follows what it asks about: `text` is asked for the text again while the
    // question is open and the shown text follows it; when it gives an empty text there is
    // nothing left to ask and the question closes by itself as if answered yes. Here: asked once.
    virtual bool live_question(std::string_view gbk_title, const std::function<std::string()>& text,
                               std::string_view id = {}, Keeps keeps = Keeps::Either) {
        const std::string now = text();
        return now.empty() || question(gbk_title, now, id, keeps);
    }
    // A question with yes, no and cancel buttons (the save-before-closing question): yes saves
    // and is the default, Escape cancels, and No, which lets the changes go, is never given by a
    // plain typed letter.
    virtual Choice yes_no_cancel(std::string_view gbk_title, std::string_view gbk_text) = 0;
    // A question with Cancel whose other two buttons are named by what they do (answer_labels of
    // `id`, which must have them): the answer `keeps` is the default (Return, Space), Escape
    // cancels, and the other answer is never given by a plain typed letter (its access key needs
    // Alt). Without a screen the keeping answer is given.
    virtual Choice named_question(std::string_view gbk_title, std::string_view gbk_text, std::string_view id,
                                  Keeps keeps) = 0;
    // `filter` in the form "数据文件 (*.dat);;所有文件 (*)" (GBK). Nothing when cancelled.
    virtual std::optional<std::string> open_file(std::string_view gbk_title, std::string_view start_folder,
                                                 std::string_view gbk_filter) = 0;
    virtual std::optional<std::string> save_file(std::string_view gbk_title, std::string_view start_folder,
                                                 std::string_view gbk_filter) = 0;
    virtual std::optional<std::string> folder(std::string_view gbk_title, std::string_view start_folder) = 0;
};

// The buttons of a question that can lose work, named by what they do: the labels (UTF-8, "&"
// before the access key) of the answers yes and no. One table for every such question of VARLW,
// by the question's id; the save question (yes_no_cancel) is "save_changes".
struct AnswerLabels {
    std::string_view id;
    std::string_view yes, no;
};
// The labels of question `id`; null for a question answered 是/否 (one that loses no work).
const AnswerLabels* answer_labels(std::string_view id);
// Every entry of the table, for the tests that go through them all.
const std::vector<AnswerLabels>& all_answer_labels();
inline constexpr std::string_view kSaveChangesQuestion = "save_changes";
// The question about replacing an existing file, of every dialog that writes one.
inline constexpr std::string_view kReplaceFileQuestion = "replace_file";

// Answers from a script that a test fills beforehand, and keeps what was asked.
// Each asking takes the next scripted answer; the answer's kind must fit the asking (a question
// takes a yes/no, a file or folder dialog a path or a cancel). An asking with no answer left, or
// with an answer of the wrong kind, throws std::logic_error naming the asking: a test never hangs.
// Messages take no answer; they are only kept.
class ScriptedModalUi : public ModalUi {
  public:
    struct Asked {
        std::string kind;   // "message", "message_utf8", "question", "open_file", "save_file", "folder"
        std::string title;  // GBK (UTF-8 for "message_utf8")
        std::string text;   // GBK: the message or question, or the filter (UTF-8 for "message_utf8")
        std::string id;     // a question's id (empty when it has none)
        Keeps keeps = Keeps::Either;  // a yes/no question: the answer that keeps the work
        std::vector<std::string> shown;  // a live question: each text it showed, in order (GBK)
    };

    // What happens while a live question is open (a program ends, say), before it is answered.
    std::function<void()> while_open;

    void answer_yes_no(bool yes) { script_.push_back({Answer::YesNo, yes, {}}); }
    void answer_path(std::string path) { script_.push_back({Answer::Path, true, std::move(path)}); }
    void answer_cancel() { script_.push_back({Answer::Path, false, {}}); }
    void answer_choice(Choice c) { script_.push_back({Answer::ThreeWay, false, {}, c}); }

    const std::vector<Asked>& asked() const { return asked_; }
    std::size_t unused_answers() const { return script_.size(); }

    void message(std::string_view gbk_title, std::string_view gbk_text, Icon icon) override;
    void message_utf8(std::string_view title, std::string_view text, Icon icon) override;
    bool question(std::string_view gbk_title, std::string_view gbk_text, std::string_view id = {},
                  Keeps keeps = Keeps::Either) override;
    // Shows the text, runs while_open (once), shows the text again when it changed, and takes the
    // next yes/no answer through question; a text gone empty closes it as yes without an answer.
    bool live_question(std::string_view gbk_title, const std::function<std::string()>& text,
                       std::string_view id = {}, Keeps keeps = Keeps::Either) override;
    Choice yes_no_cancel(std::string_view gbk_title, std::string_view gbk_text) override;
    // Kept as "named_question", with its id and the keeping answer; takes a three-way answer.
    // A question that can lose work (a yes/no one whose `keeps` is not Either, or a named one)
    // without button labels in answer_labels throws std::logic_error: every such question of
    // VARLW has its buttons named by what they do.
    Choice named_question(std::string_view gbk_title, std::string_view gbk_text, std::string_view id,
                          Keeps keeps) override;
    std::optional<std::string> open_file(std::string_view gbk_title, std::string_view start_folder,
                                         std::string_view gbk_filter) override;
    std::optional<std::string> save_file(std::string_view gbk_title, std::string_view start_folder,
                                         std::string_view gbk_filter) override;
    std::optional<std::string> folder(std::string_view gbk_title, std::string_view start_folder) override;

  private:
    struct Answer {
        enum Kind { YesNo, Path, ThreeWay } kind;
        bool yes = false;  // YesNo: the answer; Path: false for a cancel
        std::string path;
        Choice choice = Choice::Cancel;  // ThreeWay: the answer
    };
    Answer take(const char* kind, std::string_view title, std::string_view text, Answer::Kind expected,
                std::string_view id = {}, Keeps keeps = Keeps::Either);
    std::optional<std::string> path_answer(const char* kind, std::string_view title, std::string_view text);

    std::deque<Answer> script_;
    std::vector<Asked> asked_;
};

}  // namespace varl::platform
