// What the front end's application sets up once its QApplication exists, so that every window,
// dialog and view looks the same on any machine: the system's fonts loaded from their files, the
// window chrome (menus, bars, dialogs) in a sans-serif face that holds all of GBK, and Qt's own
// texts (the buttons of its dialogs: 是, 否, 确定, 取消) in Simplified Chinese.
#pragma once

#include <string>
#include <vector>

namespace varl::platform {

// Needs a QApplication. Returns what could not be set up (font files, the translation file);
// empty when everything was. Calling it again does nothing more.
std::vector<std::string> prepare_application();

}  // namespace varl::platform
