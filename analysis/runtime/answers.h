// Questions, the Enter prompt and option dialogs, described as data and answered by the backend:
// the desktop window shows them; on a terminal they are asked as text; with VARL_ANSWERS=<file>
// they are answered from a script file (format documented in answers.cpp and the README).
// In headless mode a question without an answer ends the program with a message that names the
// question and how to answer it; the Enter prompt is skipped.
#pragma once

#include <string>
#include <string_view>

namespace varl {

// Asks a yes/no question identified by `id` (a stable ASCII name used in answer files).
bool ask_yes_no(std::string_view id, std::string_view gbk_text);

// Shows the text and waits for the Enter key (skipped when headless or answered by a script).
void prompt_enter(std::string_view gbk_text);

}  // namespace varl
