// The ModalUi of the desktop: Qt message boxes and file dialogs over a parent window.
// On a platform without a screen (QT_QPA_PLATFORM=offscreen) no dialog is opened, since nobody
// could answer it: a message is printed on standard error, a question is answered with the
// answer that keeps the work, else no (the note names its id), and a file or folder dialog is
// cancelled, each noted on standard error.
#pragma once

#include "frontend/platform/modal_ui.h"

class QMessageBox;
class QString;
class QWidget;

namespace varl::platform {

class QtModalUi : public ModalUi {
  public:
    // `unprompted`: the questions and messages come by themselves, not in answer to the user's
    // action (a program's question at the end of its run): they are shown without taking the
    // activation, and take keys only after a click on them, so that keys typed meanwhile in
    // another window never answer them, even where the window manager gives them the keyboard.
    explicit QtModalUi(QWidget* parent = nullptr, bool unprompted = false) : parent_(parent), unprompted_(unprompted) {}

    void message(std::string_view gbk_title, std::string_view gbk_text, Icon icon) override;
    void message_utf8(std::string_view title, std::string_view text, Icon icon) override;
    bool question(std::string_view gbk_title, std::string_view gbk_text, std::string_view id = {},
                  Keeps keeps = Keeps::Either) override;
    // A message box whose text is asked for again every refresh period while it is open.
    bool live_question(std::string_view gbk_title, const std::function<std::string()>& text,
                       std::string_view id = {}, Keeps keeps = Keeps::Either) override;
    // Without a screen the answer is cancel, which keeps whatever the question was about.
    Choice yes_no_cancel(std::string_view gbk_title, std::string_view gbk_text) override;
    // Buttons with the labels and Cancel, without the icons of Qt's standard buttons. So are
    // question's and live_question's of an id with labels, and the save question's.
    Choice named_question(std::string_view gbk_title, std::string_view gbk_text, std::string_view id,
                          Keeps keeps) override;
    std::optional<std::string> open_file(std::string_view gbk_title, std::string_view start_folder,
                                         std::string_view gbk_filter) override {
        return file_dialog(false, gbk_title, start_folder, gbk_filter);
    }
    std::optional<std::string> save_file(std::string_view gbk_title, std::string_view start_folder,
                                         std::string_view gbk_filter) override {
        return file_dialog(true, gbk_title, start_folder, gbk_filter);
    }
    std::optional<std::string> folder(std::string_view gbk_title, std::string_view start_folder) override;

  private:
    std::optional<std::string> file_dialog(bool save, std::string_view gbk_title, std::string_view start_folder,
                                           std::string_view gbk_filter);
    // Runs a message box by `show`, written to the standard error as it is shown and answered.
    int run(QMessageBox& box) const;
    // Runs a message box, shown without taking the activation when unprompted.
    int show(QMessageBox& box) const;
    QWidget* parent_;
    bool unprompted_ = false;
};

// Of a save dialog that chose the existing file `path`: whether to replace it (Yes), choose
// another name (No, the default: the dialog is shown again) or give up the save (Cancel). The
// question of every file dialog VARLW opens for saving, under the rule of the questions that can
// lose work; the dialogs' own question (which a plain "y" answers) is turned off.
ModalUi::Choice ask_replace_file(QWidget* parent, const QString& title, const QString& path);

// True when the Qt platform has no screen a user could look at (offscreen, minimal).
bool screenless_platform();

}  // namespace varl::platform
