/*
 * Maps each request to its fixed name and delivers requests to their targets: at once, returning
 * the receiver's answer, or, for the one queued request, posted to the owner's event loop.
 */
#include "frontend/framework/messages.h"

#include <array>

namespace varl::framework {

std::string_view message_name(Message m) {
    static constexpr std::array<std::string_view, message_count> names = {
        "Close ok",           "Close cancel",      "Show Message",     "Find Title",
        "Project Changed",    "Save Project",      "Open Tree Item",   "Font Changed",
        "commdlg_FindReplace", "Output file changed", "Auto show graph", "Font changed",
        "Font scale changed", "File reload",       "File load",        "File auto load",
        "Set draw erase flag", "Inquire data"};
    // Enumerators start at 1, so CloseOk takes index 0; a value outside 1 to 18 gives an empty
    // name.
    const int i = static_cast<int>(m) - 1;
    return i >= 0 && i < message_count ? names[i] : std::string_view{};
}

bool is_queued(Message m) { return m == Message::OpenTreeItem; }

std::optional<std::int64_t> deliver(QObject& owner, MessageTarget& target, Message m, MessageData data) {
    if (!is_queued(m)) return target.on_message(m, data);
    // The queued call runs only if `owner` still exists; `target` is captured by reference.
    QPointer<QObject> alive(&owner);
    QMetaObject::invokeMethod(
        &owner,
        [alive, &target, m, data = std::move(data)] {
            if (alive) target.on_message(m, data);
        },
        Qt::QueuedConnection);
    return std::nullopt;
}

}  // namespace varl::framework
